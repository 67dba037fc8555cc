/*
 * Checks the text and the returned count of wsprintfA, first through a helper that compares the
 * two on each call, then directly on an array too small for the result.
 */
#include "wsprintf.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

template <class... Args>
std::string Format(const char *format, Args... args) {
    char buffer[100];
    const int stored = wsprintfA(buffer, format, args...);
    // The count leaves out the terminating zero: "abc%" must return 4.
    EXPECT_EQ(stored, static_cast<int>(std::string(buffer).size()));
    return buffer;
}

}  // namespace

TEST(wsprintfA, FormatsTheConversionsInUse) {
    EXPECT_EQ(Format("[#%d] The Thread has number %d", 3, 17), "[#3] The Thread has number 17");
    EXPECT_EQ(Format("[#%d] The Thread has number %d", 9, 1000), "[#9] The Thread has number 1000");
    // INT_MIN has no positive int counterpart, so simply negating it would overflow.
    EXPECT_EQ(Format("%d %d", INT_MIN, INT_MAX), "-2147483648 2147483647");
    EXPECT_EQ(Format("%u %x %X", 4000000000u, 255u, 255u), "4000000000 ff FF");
    EXPECT_EQ(Format("%c%s%%", 'a', "bc"), "abc%");
    EXPECT_EQ(Format("[%5d|%-5d|%05d]", 42, 42, 42), "[   42|42   |00042]");
    EXPECT_EQ(Format("%ld %.2s", 7L, "xyz"), "7 xy");
    EXPECT_EQ(Format("no conversion"), "no conversion");
    EXPECT_EQ(Format("%q and %"), "%q and %");
    // What the standard library would take as another conversion, or an undefined one, stays text.
    EXPECT_EQ(Format("%n %p %f %ls %05s %.2c", 1), "%n %p %f %ls %05s %.2c");
}

TEST(wsprintfA, NeverWritesPastTheCallersArray) {
    // Char arrays need no padding, so a write one byte past buffer lands on the first X.
    struct {
        char buffer[8];
        char after[8];
    } memory;
    std::fill(std::begin(memory.after), std::end(memory.after), 'X');

    // The full text has 18 characters; 8 bytes hold 7 and the terminating zero.
    const int stored = wsprintfA(memory.buffer, "%s-%d", "a long text", 123456);

    EXPECT_EQ(stored, 7);
    EXPECT_STREQ(memory.buffer, "a long ");
    EXPECT_EQ(std::string(memory.after, 8), "XXXXXXXX");
}

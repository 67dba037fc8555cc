/*
 * Checks the string rules that callers lean on: indexes start at 1 and raise an Exception outside
 * the text, a write to a copy leaves its original unchanged, and the length counts stored bytes
 * instead of stopping at a zero.
 */
#include "AnsiString.h"
#include "Exception.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(AnsiString, IndexIsOneBasedAndRangeChecked) {
    AnsiString text("abc");
    EXPECT_EQ(text[1], 'a');
    EXPECT_EQ(text[3], 'c');
    for (int outside : {0, 4, -1}) EXPECT_THROW((void)text[outside], Exception) << outside;
    EXPECT_THROW((void)AnsiString()[1], Exception);
}

TEST(AnsiString, WritingThroughAnIndexLeavesCopiesAlone) {
    AnsiString original("line\r\n");
    AnsiString copy = original;
    // Length is 6, so this overwrites index 5, the '\r'; the '\n' stays behind the zero.
    copy[copy.Length() - 1] = '\0';

    EXPECT_STREQ(copy.c_str(), "line");
    EXPECT_EQ(copy.Length(), 6);  // a stored zero ends the text, not the string
    EXPECT_STREQ(original.c_str(), "line\r\n");
}

TEST(AnsiString, KeepsEveryByte) {
    const char bytes[] = {'a', '\0', '\xe9', '%'};
    // The length is passed because a plain C string would end after 'a'.
    AnsiString text(bytes, 4);
    EXPECT_EQ(text.Length(), 4);
    EXPECT_EQ(text.ToStdString(), std::string(bytes, 4));
    EXPECT_EQ(AnsiString("ab") + AnsiString("cd"), AnsiString("abcd"));
}

TEST(AnsiString, AppendingToACopyLeavesTheOriginalAlone) {
    const AnsiString original("[#3] The Thread has number ");
    AnsiString copy = original;
    copy += "17";
    EXPECT_STREQ(copy.c_str(), "[#3] The Thread has number 17");
    EXPECT_EQ(copy.Length(), original.Length() + 2);
    EXPECT_STREQ(original.c_str(), "[#3] The Thread has number ");
}

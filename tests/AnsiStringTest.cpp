#include "AnsiString.h"
#include "Exception.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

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

// Either side of the length a string keeps in itself, and far beyond it.
class AnsiStringOfLength : public testing::TestWithParam<int> {};

TEST_P(AnsiStringOfLength, CopiesMovesWritesAndAppendsKeepEveryCopyItsOwn) {
    const std::string text(static_cast<std::size_t>(GetParam()), 'a');
    std::string written = text;
    written[0] = 'b';
    AnsiString original(text);
    AnsiString copy = original;
    copy[1] = 'b';
    EXPECT_EQ(original.ToStdString(), text);
    EXPECT_EQ(copy.ToStdString(), written);

    AnsiString moved = std::move(copy);
    EXPECT_EQ(moved.ToStdString(), written);
    EXPECT_TRUE(copy.IsEmpty());  // NOLINT(bugprone-use-after-move): a moved-from string is empty
    EXPECT_STREQ(copy.c_str(), "");

    AnsiString doubled = original;
    doubled += doubled;
    EXPECT_EQ(doubled.ToStdString(), text + text);
    EXPECT_EQ(original.ToStdString(), text);
    original = original;
    EXPECT_EQ(original, AnsiString(text));
    EXPECT_EQ(std::strlen(doubled.c_str()), 2 * text.size());
}

INSTANTIATE_TEST_SUITE_P(AnsiString, AnsiStringOfLength,
                         testing::Values(1, AnsiString::InlineLength / 2 + 1, AnsiString::InlineLength,
                                         AnsiString::InlineLength + 1, 1000),
                         [](const testing::TestParamInfo<int> &length) { return "Length" + std::to_string(length.param); });

namespace {

// Whether the string's characters lie inside the object itself, not in a block of their own.
bool KeptInside(const AnsiString &string) {
    const auto *object = reinterpret_cast<const char *>(&string);
    return string.c_str() >= object && string.c_str() < object + sizeof string;
}

}  // namespace

TEST(AnsiString, AShortLineIsKeptInTheStringItselfAndALongerOneInABlock) {
    const std::string longest(AnsiString::InlineLength, 'x');
    AnsiString line(longest.c_str());
    AnsiString copy = line;
    AnsiString moved = std::move(copy);
    AnsiString joined = AnsiString("[#1] ") + AnsiString("The Thread has number 7");
    for (const AnsiString *string : {&line, &moved, &joined}) EXPECT_TRUE(KeptInside(*string)) << string->c_str();

    const AnsiString longer(std::string(AnsiString::InlineLength + 1, 'x'));
    EXPECT_FALSE(KeptInside(longer));
}

#include "TextOutFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

// The program driven by the keyboard alone, by the table of key sequences both builds read.

namespace {

enum class Pressed { None, Smart, Crazy };

// A key sequence from a fresh start, and what it is to do: press one button, or none and leave the
// text box holding `text` (the focus is then in the text box). A case that presses none gives the
// text: its copy shows when the program has handled the keys.
struct KeyCase {
    std::string name;
    std::string keys;  // xdotool's names; "away" gives the focus to the desktop, "back" to the window
    Pressed pressed = Pressed::None;
    std::string text;
};

// The table both builds' key tests read (see its head).
std::vector<KeyCase> KeyCases() {
    const auto trimmed = [](const std::string &field) {
        const std::size_t first = field.find_first_not_of(' '), last = field.find_last_not_of(' ');
        return first == std::string::npos ? std::string() : field.substr(first, last - first + 1);
    };
    std::vector<KeyCase> cases;
    std::ifstream table(KEY_TABLE_PATH);
    for (std::string row; std::getline(table, row);) {
        if (row.empty() || row[0] == '#') continue;
        std::vector<std::string> fields;
        std::istringstream columns(row);
        for (std::string field; std::getline(columns, field, '|');) fields.push_back(trimmed(field));
        if (fields.size() != 3) throw std::runtime_error("a row of the key table without three fields: " + row);
        KeyCase c{fields[0], fields[1], Pressed::None, fields[2]};
        if (c.text == "smart" || c.text == "crazy") {
            c.pressed = c.text == "smart" ? Pressed::Smart : Pressed::Crazy;
            c.text.clear();
        }
        std::string text;  // with its \n written as a line break
        for (std::size_t i = 0; i < c.text.size(); ++i) {
            const bool lineBreak = c.text.compare(i, 2, "\\n") == 0;
            text += lineBreak ? '\n' : c.text[i];
            if (lineBreak) ++i;
        }
        c.text = text;
        cases.push_back(c);
    }
    if (cases.empty()) throw std::runtime_error("no key table at " KEY_TABLE_PATH);
    return cases;
}

void PrintTo(const KeyCase &c, std::ostream *out) { *out << '"' << c.keys << '"'; }

}  // namespace

class KeySequence : public TextOut, public ::testing::WithParamInterface<KeyCase> {
public:
    // The row of buttons. Its look tells whether a button shows the focus, which it does only while
    // the window is active.
    // From Button1's left to Button2's right.
    std::string Buttons() {
        const DesignedForm::Bounds crazy = form.BoundsOf("Button1"), smart = form.BoundsOf("Button2");
        return x.Pixels(window, crazy.left, crazy.top, smart.Right() - crazy.left, crazy.height);
    }

    // Gives the window the focus, and takes the look of its buttons with none focused, once drawn.
    void Activate() {
        x.Focus(window);
        ASSERT_TRUE(Eventually([&] {
            unfocused = Buttons();
            return !unfocused.empty() && unfocused.find_first_not_of(unfocused.front()) != std::string::npos;  // not one colour
        })) << "the buttons were never drawn";
    }

    void Press(const std::string &key) {
        if (key == "away") {
            ASSERT_TRUE(Eventually([&] { return (focused = Buttons()) != unfocused; })) << "no button has the focus";
            x.Focus("");
            ASSERT_TRUE(Eventually([&] { return Buttons() != focused; })) << "the window still looks active";
        } else if (key == "back") {
            x.Focus(window);
            ASSERT_TRUE(Eventually([&] { return Buttons() == focused; }))
                << "active again, the window does not show the focus where it was";
        } else {
            x.Key(key);
        }
    }

    std::uintmax_t LogSize() { return std::filesystem::file_size(dir.File("Log.txt")); }

    std::string unfocused, focused;  // the looks of the buttons, active, without and with one focused
};

TEST_P(KeySequence, DoesWhatItShouldAndTheProgramClosesWithZero) {
    const KeyCase &c = GetParam();
    Start();
    ASSERT_NO_FATAL_FAILURE(Activate());
    std::istringstream keys(c.keys);
    for (std::string key; keys >> key;) ASSERT_NO_FATAL_FAILURE(Press(key));

    if (c.pressed == Pressed::Crazy) WaitForWorkersToEnd();
    if (c.pressed == Pressed::None) {
        x.Key("ctrl+a ctrl+c");
        std::string text;
        EXPECT_TRUE(Eventually([&] { return !(text = x.Clipboard()).empty(); })) << "nothing was copied";
        EXPECT_EQ(text, c.text);
    }
    if (c.pressed == Pressed::Smart) {
        EXPECT_TRUE(Eventually([&] { return LogSize() > 0; })) << "Smart Text Out was not pressed";
    } else {
        // The program has handled every key: those of the case came before the copy, or before the
        // workers of the button they pressed. A Smart Text Out run they wrongly started would now
        // show, its workers running or its first lines logged (a click starts its workers at once).
        EXPECT_EQ(LogSize(), 0u) << "Smart Text Out was pressed";
        EXPECT_TRUE(program->Running());
        EXPECT_EQ(program->OwnThreadCount(), idleThreads) << "workers run";
    }
    EXPECT_EQ(Close(), std::optional<int>(0));
}

INSTANTIATE_TEST_SUITE_P(Keys, KeySequence, ::testing::ValuesIn(KeyCases()), [](const auto &c) { return c.param.name; });

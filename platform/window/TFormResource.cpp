/*
 * Turns the text of a form resource into a tree of objects, properties and values by recursive
 * descent. One Parser makes a single pass over the text, its methods sharing a position and a line
 * count, and Object calls itself for each nested object. The first mistake ends the parse with an
 * Exception. ResourceError gives parse errors and those ReadResource finds later the same form.
 */
#include "TFormResource.h"

#include "Exception.h"

#include <cctype>

namespace {

class Parser {
public:
    // Both strings are held by reference and must outlive the parser.
    Parser(const std::string &text, const std::string &sourceName) : text_(text), source_(sourceName) {}

    TResourceObject Resource() {
        TResourceObject root = Object();
        SkipSpace();
        if (pos_ < text_.size()) Fail("text after the final 'end'");
        return root;
    }

private:
    // Names the line reached, which can be past the one where the mistake began, as a line break
    // counts as plain space. With "Left =" followed by a line "Top = 5", Top is read as the value
    // and the error falls on the second line, at its '='.
    [[noreturn]] void Fail(const std::string &message) const {
        throw Exception(ResourceError(source_, line_, message));
    }

    // Only here does line_ go up, so no other method may step over a line break. The casts to
    // unsigned char matter because the character tests are undefined for negative values.
    void SkipSpace() {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) {
            if (text_[pos_] == '\n') ++line_;
            ++pos_;
        }
    }

    bool AtIdentifier() {
        SkipSpace();
        return pos_ < text_.size() && (std::isalpha(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_');
    }

    std::string Identifier(const char *what) {
        if (!AtIdentifier()) Fail(std::string("expected ") + what);
        const std::size_t start = pos_;
        while (pos_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_'))
            ++pos_;
        return text_.substr(start, pos_ - start);
    }

    // Moves past the character only when it matches, so callers can try one after another; leading
    // space is skipped either way.
    bool Take(char c) {
        SkipSpace();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    void Expect(char c, const char *context) {
        if (!Take(c)) Fail(std::string("expected '") + c + "' " + context);
    }

    TResourceObject Object() {
        TResourceObject object;
        if (Identifier("'object'") != "object") Fail("expected 'object'");
        // Still the line of the word 'object', as reading an identifier never crosses a line.
        object.line = line_;
        object.name = Identifier("an object name");
        Expect(':', "after the object name");
        object.className = Identifier("a class name");
        for (;;) {
            if (!AtIdentifier()) Fail("expected a property, 'object' or 'end'");
            // The word must be read to tell a property from a nested object. For 'object' the
            // position goes back, since Object reads that keyword itself.
            const std::size_t mark = pos_;
            const int markLine = line_;
            const std::string word = Identifier("a property");
            if (word == "end") return object;
            if (word == "object") {
                pos_ = mark;
                line_ = markLine;
                object.children.push_back(Object());
                continue;
            }
            object.properties.push_back(Property(word));
        }
    }

    TResourceProperty Property(std::string name) {
        TResourceProperty property;
        // Taken before the value is read, so a list running over several lines is reported at its
        // property's name.
        property.line = line_;
        while (Take('.')) {
            name += '.';
            name += Identifier("a property name after '.'");
        }
        property.name = name;
        Expect('=', "after the property name");
        property.value = Value();
        return property;
    }

    TResourceValue Value() {
        TResourceValue value;
        SkipSpace();
        if (pos_ >= text_.size()) Fail("expected a value");
        // The first character alone decides the kind of value.
        const char c = text_[pos_];
        if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) {
            value.kind = TResourceValue::Kind::Integer;
            value.integer = Integer();
        } else if (c == '\'') {
            value.kind = TResourceValue::Kind::String;
            value.text = Quoted();
        } else if (Take('[')) {
            value.kind = TResourceValue::Kind::Set;
            if (!Take(']')) {
                // A comma must be followed by another member, so [a,] is an error, while [] has
                // been accepted above as an empty set.
                do value.items.push_back(Identifier("a set member")); while (Take(','));
                Expect(']', "to close the set");
            }
        } else if (Take('(')) {
            value.kind = TResourceValue::Kind::Strings;
            // Strings here are parted by space alone, without commas. The end of the text is
            // tested inside, or an unclosed list would never stop the loop.
            while (!Take(')')) {
                SkipSpace();
                if (pos_ >= text_.size() || text_[pos_] != '\'') Fail("expected a quoted string or ')'");
                value.items.push_back(Quoted());
            }
        } else {
            value.kind = TResourceValue::Kind::Identifier;
            value.text = Identifier("a value");
        }
        return value;
    }

    long Integer() {
        const std::size_t start = pos_;
        if (text_[pos_] == '-') ++pos_;
        if (pos_ >= text_.size() || !std::isdigit(static_cast<unsigned char>(text_[pos_]))) Fail("expected digits");
        while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) ++pos_;
        try {
            // The text is known to be digits with at most a leading minus, so only the range can
            // fail; the limits are those of long.
            return std::stol(text_.substr(start, pos_ - start));
        } catch (const std::out_of_range &) {
            Fail("number out of range");
        }
    }

    // Expects the position on the opening quote.
    std::string Quoted() {
        ++pos_;  // the opening quote
        std::string out;
        for (;;) {
            if (pos_ >= text_.size() || text_[pos_] == '\n') Fail("unterminated string");
            if (text_[pos_] == '\'') {
                // A doubled quote is looked for before a closing one: 'a''b' gives a'b, the last
                // quote closing because no other follows it.
                if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '\'') {
                    out += '\'';
                    pos_ += 2;
                    continue;
                }
                ++pos_;
                return out;
            }
            out += text_[pos_++];
        }
    }

    const std::string &text_;
    const std::string &source_;
    std::size_t pos_ = 0;
    int line_ = 1;
};

}  // namespace

TResourceObject ParseFormResource(const std::string &text, const std::string &sourceName) {
    return Parser(text, sourceName).Resource();
}

std::string ResourceError(const std::string &sourceName, int line, const std::string &message) {
    return sourceName + ":" + std::to_string(line) + ": " + message;
}

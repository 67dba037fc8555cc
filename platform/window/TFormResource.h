#pragma once

#include <string>
#include <vector>

// A form resource, in text: nested objects, each with one property a line.
//
//     object Form1: TForm1
//       Caption = 'Form1'
//       Font.Height = -11
//       Font.Style = []
//       object Memo1: TMemo
//         Lines.Strings = (
//           'Memo1')
//       end
//     end
//
// Values: integers, quoted strings ('' stands for one quote), identifiers, sets of identifiers in
// brackets, and lists of strings in parentheses.
struct TResourceValue {
    enum class Kind { Integer, String, Identifier, Set, Strings };
    Kind kind = Kind::Integer;
    long integer = 0;
    std::string text;                // String, Identifier
    std::vector<std::string> items;  // Set, Strings
};

struct TResourceProperty {
    std::string name;  // dotted, as written: "Font.Height"
    TResourceValue value;
    int line = 0;
};

struct TResourceObject {
    std::string name;
    std::string className;
    int line = 0;
    std::vector<TResourceProperty> properties;
    std::vector<TResourceObject> children;
};

// Parses one resource. A mistake raises Exception with "<sourceName>:<line>: <what is wrong>".
TResourceObject ParseFormResource(const std::string &text, const std::string &sourceName);

// The same "<sourceName>:<line>: <message>" text, for errors found after parsing.
std::string ResourceError(const std::string &sourceName, int line, const std::string &message);

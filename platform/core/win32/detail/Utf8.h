#pragma once

#include <string>

// The program holds its texts in UTF-8, paths among them as the file system names them; the
// system's wide API takes them in UTF-16. Bytes that are not UTF-8 become U+FFFD.
std::wstring WideFromUtf8(const std::string &text);
std::string Utf8FromWide(const std::wstring &text);

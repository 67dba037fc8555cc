#pragma once

#include <string>

// Writes `text`, UTF-8 as the program holds it, to stderr: to a console as the characters it
// names (a console shows bytes in a code page of its own), elsewhere byte for byte.
void WriteStandardError(const std::string &text);

#include "StandardError.h"

#include <cstdio>

// A terminal takes UTF-8 as it is.
void WriteStandardError(const std::string &text) { std::fwrite(text.data(), 1, text.size(), stderr); }

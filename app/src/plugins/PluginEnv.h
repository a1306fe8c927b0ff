#pragma once
// Environment switches of the program's own plug-ins.
#include <string>

namespace mivodaw::plugins
{
// True exactly when the variable is set and its value is the one character "0"
// (the switches that are on unless turned off).
bool envIsZero (const char* name) noexcept;

// True when the variable is set to anything (the debug switches).
bool envIsSet (const char* name) noexcept;

// The variable's value, or empty text when it is not set.
std::string envValue (const char* name);
} // namespace mivodaw::plugins

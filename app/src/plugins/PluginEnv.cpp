/*
 * Reads the process environment afresh on each call, so nothing is cached, and a variable set to
 * empty text still counts as set.
 */
#include "PluginEnv.h"
#include <cstdlib>
#include <cstring>

namespace mivodaw::plugins
{
bool envIsZero (const char* name) noexcept
{
    const char* v = std::getenv (name);
    return v != nullptr && std::strcmp (v, "0") == 0;
}

bool envIsSet (const char* name) noexcept { return std::getenv (name) != nullptr; }

std::string envValue (const char* name)
{
    const char* v = std::getenv (name);
    return v != nullptr ? std::string (v) : std::string();
}
} // namespace mivodaw::plugins

/*
 * Thin wrappers over the C environment calls, each looking the variable up afresh and copying its
 * text where text is returned. A null from getenv means unset and is kept apart from an empty
 * value, except in envValue and envHasText, which treat both alike.
 */
#include "base/Env.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace mivodaw::base
{
bool envIsSet (const char* name) noexcept { return std::getenv (name) != nullptr; }

bool envSaysOff (const char* name) noexcept
{
    const char* v = std::getenv (name);
    // The whole value is compared, so "00", "off" and an empty value do not count as off.
    return v != nullptr && std::strcmp (v, "0") == 0;
}

bool envHasText (const char* name) noexcept
{
    const char* v = std::getenv (name);
    return v != nullptr && *v != 0;
}

std::string envValue (const char* name)
{
    const char* v = std::getenv (name);
    return v != nullptr ? std::string (v) : std::string();
}

juce::String envText (const char* name, const juce::String& fallback)
{
    const char* v = std::getenv (name);
    return v != nullptr ? juce::String::fromUTF8 (v) : fallback;
}

std::optional<long> envLong (const char* name)
{
    const char* v = std::getenv (name);
    if (v == nullptr)
        return std::nullopt;
    // "12ab" gives 12, while "abc" and an empty value give 0 rather than nullopt.
    return std::strtol (v, nullptr, 10);
}

long envLongOr (const char* name, long fallback) { return envLong (name).value_or (fallback); }

std::optional<double> envDouble (const char* name)
{
    const char* v = std::getenv (name);
    if (v == nullptr)
        return std::nullopt;
    return std::strtod (v, nullptr);
}

void envSet (const char* name, const juce::String& value) { ::setenv (name, value.toRawUTF8(), 1); }

void envUnset (const char* name) { ::unsetenv (name); }

bool perfLinesOn() noexcept { return envIsSet ("MIVODAW_PERF"); }
} // namespace mivodaw::base

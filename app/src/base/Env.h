#pragma once
// The program's environment switches. Every read of the process environment
// goes through here, so the meaning of "set", "off" and a number is the same
// for every switch:
//  - a switch that is on unless turned off is off exactly when its value is
//    the one character "0" (envSaysOff);
//  - a debug or mode switch counts when it is set at all, even to empty text
//    (envIsSet);
//  - numbers are read like strtol/strtod: leading digits count, a text that
//    starts with none reads as 0.
// Values are read on every call (callers that want a value fixed for the life
// of the process keep it in a static). Any thread, but not the audio thread:
// read switches when preparing, never while rendering.
#include <juce_core/juce_core.h>
#include <optional>
#include <string>

namespace mivodaw::base
{
// True when the variable is set, whatever its value.
bool envIsSet (const char* name) noexcept;

// True exactly when the variable is set and its value is "0".
bool envSaysOff (const char* name) noexcept;

// True when the variable is set and not empty.
bool envHasText (const char* name) noexcept;

// The value as bytes, empty when unset.
std::string envValue (const char* name);

// The value as UTF-8 text; `fallback` when unset (an empty value is returned as it is).
juce::String envText (const char* name, const juce::String& fallback = {});

// Leading decimal integer of the value (strtol rules, saturating at the
// limits of long); nothing when unset.
std::optional<long> envLong (const char* name);
long envLongOr (const char* name, long fallback);

// Leading decimal number of the value (strtod rules); nothing when unset.
std::optional<double> envDouble (const char* name);

// Sets or removes a variable (tests and the composition roots only).
void envSet (const char* name, const juce::String& value);
void envUnset (const char* name);

// Timing lines for MIVODAW_PERF: when the switch is set at construction, the
// line the callback prints is written at the end of the scope with the time
// spent in milliseconds; cancel() drops it. Message thread or worker threads.
bool perfLinesOn() noexcept;

template <typename PrintLine>
class ScopedPerfLine
{
public:
    explicit ScopedPerfLine (PrintLine p)
        : print (std::move (p)), on (perfLinesOn()), started (juce::Time::getHighResolutionTicks()) {}

    ~ScopedPerfLine()
    {
        if (on)
        {
            print (elapsedMs());
            std::fflush (stdout);
        }
    }

    double elapsedMs() const
    {
        return juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - started) * 1000.0;
    }

    void cancel() noexcept { on = false; }
    bool isOn() const noexcept { return on; }

private:
    PrintLine print;
    bool on;
    juce::int64 started;

    JUCE_DECLARE_NON_COPYABLE (ScopedPerfLine)
};
} // namespace mivodaw::base

#pragma once
// The header and transport strip's hover hints, accessibility titles and
// style IDs, set once at construction, in this order. Keys name the window's
// controls; the window looks each one up.
#include <juce_core/juce_core.h>
#include <vector>

namespace header
{
struct ControlHint
{
    const char* control;
    const char* hint;
    const char* title;   // empty: none
    const char* styleId; // empty: none
};

const std::vector<ControlHint>& headerControlHints();
} // namespace header

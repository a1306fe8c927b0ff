#pragma once
// What a helper tool prints is outside text: its JSON is read from the first
// "{" of its output (from the start when there is none) with the program's
// strict reader, within limits that keep a hostile tool from nesting or
// growing it without bound.
#include "base/Json.h"
#include <juce_core/juce_core.h>

namespace mivodaw
{
constexpr int toolJsonMaxDepth = 64;
constexpr int toolJsonMaxBytes = 16 << 20;

// The limits every tool answer and agent record is read within.
inline base::JsonLimits toolJsonLimits (std::size_t maxBytes = (std::size_t) toolJsonMaxBytes)
{
    base::JsonLimits limits;
    limits.maxDepth = toolJsonMaxDepth;
    limits.maxBytes = maxBytes;
    return limits;
}

// Void when the text is not one JSON document or breaks a limit.
juce::var parseToolJson (const juce::String& output);

// A JSON object (juce::var counts an array as an object too).
inline bool isJsonObject (const juce::var& v) { return v.getDynamicObject() != nullptr; }

using base::isJsonNumber;
} // namespace mivodaw

/*
 * Drops text a tool printed ahead of its JSON, so `loading {"a":1}` parses as `{"a":1}`.
 */
#include "agentlink/ToolJson.h"
#include "base/Json.h"

namespace mivodaw
{
juce::var parseToolJson (const juce::String& output)
{
    const int brace = output.indexOfChar ('{');
    return base::parseJson (brace >= 0 ? output.substring (brace) : output, toolJsonLimits());
}
} // namespace mivodaw

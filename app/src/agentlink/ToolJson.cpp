#include "agentlink/ToolJson.h"
#include "base/Json.h"

namespace mivodaw
{
juce::var parseToolJson (const juce::String& output)
{
    const int brace = output.indexOfChar ('{');
    base::JsonLimits limits;
    limits.maxDepth = toolJsonMaxDepth;
    limits.maxBytes = (std::size_t) toolJsonMaxBytes;
    return base::parseJson (brace >= 0 ? output.substring (brace) : output, limits);
}
} // namespace mivodaw

#include "base/ProjectPaths.h"

namespace mivodaw::base
{
juce::File ProjectPaths::below (const juce::String& relativePath) const
{
    return hasRoot() ? root.getChildFile (relativePath) : juce::File();
}

juce::File ProjectPaths::resolve (const juce::String& text) const
{
    if (text.startsWith ("/") || text.startsWith ("~"))
        return juce::File (text);
    return below (text);
}
} // namespace mivodaw::base

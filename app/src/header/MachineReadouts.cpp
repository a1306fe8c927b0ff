/*
 * Formats the header's key, time signature and device texts from the numbers it is given and keeps
 * no state.
 */
#include "header/MachineReadouts.h"

namespace header
{
namespace
{
juce::String utf8 (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); }
} // namespace

juce::String statusLineText (const juce::String& key, int numerator, int denominator, double sampleRate, int blockSize)
{
    const auto dot = utf8 (" \xc2\xb7 ");
    juce::String line;
    if (key.isNotEmpty())
        line << key << dot;
    if (numerator > 0 && denominator > 0)
        line << juce::String (numerator) << "/" << juce::String (denominator) << dot;
    // Without a rate the separator left by the key or signature is cut off: "A minor · 4/4 · "
    // becomes "A minor · 4/4".
    if (sampleRate > 0.0)
        line << juce::String (juce::roundToInt (sampleRate / 1000.0)) << utf8 ("k\xc2\xb7") << juce::String (blockSize);
    else if (line.endsWith (dot))
        line = line.dropLastCharacters (dot.length());
    return line;
}

DeviceReadouts deviceReadouts (double sampleRate, int blockSize)
{
    if (sampleRate <= 0.0 || blockSize < 1)
        return {};

    // 256 frames at 48000 Hz last 256 * 1000 / 48000 = 5.33, shown as "5.3 ms".
    return { juce::String (juce::roundToInt (sampleRate / 1000.0)) + utf8 ("k \xc2\xb7 ") + juce::String (blockSize),
             juce::String (blockSize * 1000.0 / sampleRate, 1) + " ms" };
}

} // namespace header

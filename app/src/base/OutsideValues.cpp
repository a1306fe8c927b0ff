/*
 * Bounds text and numbers before other code uses them. Both text functions share one routine that
 * spells control characters as visible escapes and cuts at a length limit; they differ only in
 * whether newline and tab stay. For integers, a juce::var first becomes a finite double, which is
 * then clamped to the target range, with a fallback when there is no number.
 */
#include "base/OutsideValues.h"
#include <cmath>
#include <limits>

namespace mivodaw::base
{
namespace
{
bool isOutsideControl (juce::juce_wchar c) noexcept
{
    // U+2028 and U+2029 break lines too, so they count beside the C0 and C1 ranges and DEL.
    return c < 0x20 || (c >= 0x7f && c < 0xa0) || c == 0x2028 || c == 0x2029;
}

juce::String escaped (juce::juce_wchar c)
{
    switch (c)
    {
        case '\n': return "\\n";
        case '\r': return "\\r";
        case '\t': return "\\t";
        default: break;
    }
    if (c < 0x100)
        return "\\x" + juce::String::toHexString ((int) c).paddedLeft ('0', 2);
    return "\\u{" + juce::String::toHexString ((int) c) + "}";
}

juce::String cleaned (const juce::String& text, int maxChars, bool keepLineBreaks)
{
    maxChars = juce::jmax (1, maxChars);
    const auto needsEscape = [keepLineBreaks] (juce::juce_wchar c) {
        return isOutsideControl (c) && ! (keepLineBreaks && (c == '\n' || c == '\t'));
    };

    // The common case costs one walk: nothing to escape and short enough.
    int length = 0;
    bool clean = true;
    // Stops one character past the limit, so a huge text is not walked to its end here.
    for (auto p = text.getCharPointer(); ! p.isEmpty() && length <= maxChars; ++p, ++length)
        if (needsEscape (*p))
        {
            clean = false;
            break;
        }
    if (clean && length <= maxChars)
        return text;

    juce::String out;
    out.preallocateBytes ((size_t) maxChars * 4 + 32);
    int width = 0;
    auto p = text.getCharPointer();
    for (; ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (needsEscape (c))
        {
            const auto e = escaped (c);
            // An escape goes in whole or not at all. With maxChars 5, oneLine turns "abc", a
            // newline and "def" into abc\n... (+3 more); the suffix comes on top of the limit.
            if (width + e.length() > maxChars)
                break;
            out << e;
            width += e.length();
        }
        else
        {
            if (width + 1 > maxChars)
                break;
            out += c;
            ++width;
        }
    }
    if (! p.isEmpty())
    {
        // Counts source characters, not the width their escapes would take.
        int rest = 0;
        for (; ! p.isEmpty(); ++p)
            ++rest;
        out << "... (+" << rest << " more)";
    }
    return out;
}
} // namespace

juce::String oneLine (const juce::String& text, int maxChars) { return cleaned (text, maxChars, false); }

juce::String outsideBody (const juce::String& text, int maxChars) { return cleaned (text, maxChars, true); }

std::optional<double> outsideNumber (const juce::var& v)
{
    double d = 0.0;
    if (v.isInt())
        d = (double) (int) v;
    else if (v.isInt64())
        d = (double) (juce::int64) v;
    else if (v.isDouble())
        d = (double) v;
    else if (v.isBool())
        d = (bool) v ? 1.0 : 0.0;
    else if (v.isString())
        d = v.toString().getDoubleValue();
    else
        return std::nullopt;
    // A string can still parse to infinity or NaN.
    if (! std::isfinite (d))
        return std::nullopt;
    return d;
}

int saturatedInt (double value, int fallback) noexcept
{
    // NaN fails both range comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan (value))
        return fallback;
    constexpr double lo = (double) std::numeric_limits<int>::min(), hi = (double) std::numeric_limits<int>::max();
    if (value <= lo)
        return std::numeric_limits<int>::min();
    if (value >= hi)
        return std::numeric_limits<int>::max();
    return (int) value;
}

juce::int64 saturatedInt64 (double value, juce::int64 fallback) noexcept
{
    if (std::isnan (value))
        return fallback;
    // 2^63 is exact as a double; anything at or past it does not fit.
    constexpr double limit = 9223372036854775808.0;
    if (value >= limit)
        return std::numeric_limits<juce::int64>::max();
    if (value <= -limit)
        return std::numeric_limits<juce::int64>::min();
    return (juce::int64) value;
}

int outsideInt (const juce::var& value, int fallback)
{
    const auto n = outsideNumber (value);
    // The fallback serves void, arrays, objects and non-finite values; fractions truncate toward
    // zero.
    return n.has_value() ? saturatedInt (*n, fallback) : fallback;
}
} // namespace mivodaw::base

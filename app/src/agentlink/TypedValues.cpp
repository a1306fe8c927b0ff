/*
 * Turns typed text into a number, absolute or relative to the current value, and compares record
 * times. parseUnitValue() strips the units and leaves the reading of digits to leadingDecimal(),
 * which has no error result.
 */
#include "TypedValues.h"

namespace mivodaw
{
double leadingDecimal (const juce::String& text)
{
    auto p = text.getCharPointer();
    double sign = 1.0;
    if (*p == '-' || *p == '+')
        sign = (p.getAndAdvance() == '-') ? -1.0 : 1.0;

    double value = 0.0;
    bool digits = false;
    for (; *p >= '0' && *p <= '9'; ++p, digits = true)
        value = value * 10.0 + (double) (*p - '0');
    if (*p == '.')
    {
        ++p;
        double scale = 0.1;
        // "-3.25x" adds 2 * 0.1 and 5 * 0.01 to 3, stops at the "x" and returns -3.25.
        for (; *p >= '0' && *p <= '9'; ++p, scale *= 0.1, digits = true)
            value += scale * (double) (*p - '0');
    }
    return digits ? sign * value : 0.0;
}

double parseUnitValue (juce::String& text, double current)
{
    auto cleaned = text.trim().toLowerCase();
    for (const char* unit : { "bpm", "db", "hz", "ms", "%" })
        cleaned = cleaned.replace (unit, "");
    text = cleaned.trim();

    if (text.isEmpty())
        return current;
    // With a current value of 120, "+5 BPM" is cleaned to "+5" and gives 125, while "/ 2" gives
    // 60.
    const auto op = text[0];
    const auto operand = leadingDecimal (text.substring (1).trimStart());
    switch (op)
    {
        case '+': return current + operand;
        case '*': return current * operand;
        case '/': return operand == 0.0 ? current : current / operand;
        default:  return leadingDecimal (text);
    }
}

bool isAfterTime (const double& stored, const juce::var& record)
{
    const double recordTime = record.getProperty ("t", 0.0);
    return stored - 2.0 > recordTime;
}
} // namespace mivodaw

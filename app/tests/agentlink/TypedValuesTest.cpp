// Numbers typed with units and the time filter of conversation records.
#include "agentlink/TypedValues.h"
#include <gtest/gtest.h>

using namespace mivodaw;

TEST (ParseUnitValue, TypedTextsAgainstTheCurrentValue)
{
    struct Case { const char* text; double current; double expected; const char* cleaned; };
    // A leading +, * or / works on the current value, but a leading minus is a plain negative
    // number: "-3db" gives -3, while "+-5" takes 5 from 120. Dividing by zero and a text empty
    // after its units are stripped both keep the current value; a word such as "fast" gives 0.
    // Exponents are not read, so "1e3" is 1.
    const Case cases[] = {
        { "120 BPM", 90.0, 120.0, "120" },
        { "+5", 120.0, 125.0, "+5" },
        { "/0", 120.0, 120.0, "/0" },
        { "/4", 120.0, 30.0, "/4" },
        { "*2", 60.0, 120.0, "*2" },
        { "* 1.5", 100.0, 150.0, "* 1.5" },
        { "+-5", 120.0, 115.0, "+-5" },
        { "-3db", 0.0, -3.0, "-3" },
        { "  -3 dB  ", 6.0, -3.0, "-3" },
        { "fast", 120.0, 0.0, "fast" },
        { "", 99.0, 99.0, "" },
        { "  bpm ", 99.0, 99.0, "" },
        { "440Hz", 0.0, 440.0, "440" },
        { "250 ms", 0.0, 250.0, "250" },
        { "50%", 0.0, 50.0, "50" },
        { ".5", 0.0, 0.5, ".5" },
        { "12.25abc", 0.0, 12.25, "12.25abc" },
        { "1e3", 0.0, 1.0, "1e3" },
        { "+", 7.0, 7.0, "+" },
        { "-", 7.0, 0.0, "-" },
        { "+1dbms%", 1.0, 2.0, "+1" },
    };
    for (const auto& c : cases)
    {
        // The call strips spaces and known units from the string it is given, so each case needs
        // its own copy to compare with cleaned.
        juce::String text (c.text);
        EXPECT_DOUBLE_EQ (parseUnitValue (text, c.current), c.expected) << "'" << c.text << "'";
        EXPECT_EQ (text, juce::String (c.cleaned)) << "'" << c.text << "'";
    }
}

TEST (IsAfterTime, StoredMoreThanTwoSecondsAfterTheRecord)
{
    struct Case { double stored; juce::var record; bool expected; };
    // The var takes a reference to the new object and frees it with the last copy.
    auto rec = [] (juce::var t) { auto* o = new juce::DynamicObject(); o->setProperty ("t", t); return juce::var (o); };
    // The limit is strict: 100 - 97.9 = 2.1 passes, exactly 2 does not. A record later than the
    // stored time gives a negative gap and fails.
    const Case cases[] = {
        { 100.0, rec (97.9), true },
        { 100.0, rec (98.0), false },
        { 100.0, rec (98), false },
        { 100.0, rec (150.0), false },
        { 2.5, juce::var (new juce::DynamicObject()), true },  // no "t": 0
        { 2.0, juce::var (new juce::DynamicObject()), false },
        { 5.0, juce::var(), true },                           // not an object: 0
    };
    for (const auto& c : cases)
        EXPECT_EQ (isAfterTime (c.stored, c.record), c.expected) << c.stored << " vs " << juce::JSON::toString (c.record, true);
}

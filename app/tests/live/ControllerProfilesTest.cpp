// Controller profiles: the shipped file, patterns matched once per device
// (marks stripped, any case, searched anywhere), a rejected pattern that
// leaves the others, files that cannot be profiles (one line, no profiles),
// and the action lookup's order, channels, ranges and fall-through.
#include "TestSupport.h"
#include "live/ControllerProfiles.h"
#include <gtest/gtest.h>

using namespace mivodaw;
using namespace mivodaw::live;

namespace
{
// Checks how JSON text becomes a profile set and how a device name, message kind, channel and key
// are then resolved to an action string. Inline JSON goes through `parse` and files through
// `ControllerProfiles::load`; both collect the reported lines, so a test can check the reasons as
// well as the profiles kept. Lookups go through `actionFor`, which first narrows the set to the
// device and then asks `findAction`. The last test compares that two-step route with
// `findActionSearching`, which takes the device name with each message.
struct Loaded
{
    ControllerProfiles set;
    juce::StringArray lines;
};

// Lines arrive through the callback while parsing is still running, so `l` has to exist before the
// call; assigning `l.set` afterwards leaves the collected lines alone.
Loaded parse (const juce::String& text)
{
    Loaded l;
    l.set = ControllerProfiles::parse (text, [&l] (const juce::String& line) { l.lines.add (line); });
    return l;
}

// Turns a null answer into "(none)", so a table can compare plain strings and tell two outcomes
// apart: "(none)" means no profile claimed the message, while "consumed" means a matching profile
// without fall-through had no fitting control and still kept it.
juce::String actionFor (const ControllerProfiles& set, const juce::String& device, bool note, int channel, int key)
{
    const auto* a = findAction (set.forDevice (device), note, channel, key);
    return a == nullptr ? juce::String ("(none)") : *a;
}
} // namespace

TEST (ControllerProfiles, TheShippedFileLoadsWholeAndNamesItsControllers)
{
    juce::StringArray lines;
    const auto set = ControllerProfiles::load (test::sourceRoot().getChildFile ("agent/controller_profiles.json"),
                                               [&] (const juce::String& l) { lines.add (l); });
    EXPECT_TRUE (lines.isEmpty()) << lines.joinIntoString ("\n");
    // A lower bound, so profiles can be added to the shipped file without touching this test; the
    // table below pins the behaviour that matters.
    ASSERT_GE (set.profiles.size(), 4u);
    EXPECT_TRUE (set.loaded);

    struct Case
    {
        const char* device;
        bool note;
        int channel, key;
        const char* action;
    } cases[] = {
        { "Launchpad Mini MK3 MIDI 1", true, 1, 11, "pad.grid" },
        { "Launchpad Mini MK3 MIDI 1", false, 1, 92, "scene.next" },
        { "Launchpad Mini MK3 MIDI 1", false, 1, 5, "consumed" }, // its own profile swallows the rest
        { "MIDI Mix", true, 1, 60, "(none)" },
        { "MIDIMIX", false, 3, 19, "fader.track.1" },
        { "MIDIMIX", false, 1, 61, "fader.track.8" },
        { "MIDIMIX", false, 1, 62, "fader.master" },
        { "MIDIMIX", false, 1, 16, "knob.djfilter" },
        { "MIDIMIX", false, 1, 100, "(none)" }, // falls through to the default routes
        { "DDJ-200", false, 1, 8, "knob.djfilter" },
        { "Drum Pad 16", true, 10, 40, "pad.grid" },
        { "Drum Pad 16", true, 1, 40, "(none)" }, // pads only on the drum channel
        { "USB MIDI Keyboard", true, 1, 60, "(none)" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (actionFor (set, c.device, c.note, c.channel, c.key), c.action) << c.device << " " << c.key;
}

TEST (ControllerProfiles, PatternsLoseTheirMarksMatchAnyCaseAndAreSearchedAnywhere)
{
    // The case mark is doubled so that stripping just one would leave the other in the pattern.
    // All three profiles answer note 36 with a different action, so the action alone tells which
    // profile matched.
    const auto l = parse (R"({ "profiles": [
        { "id": "a", "match": "(?i)(?i)gridpad", "controls": [ { "type": "note", "num": 36, "action": "A" } ] },
        { "id": "b", "match": "(?i)(?i)launchpad", "controls": [ { "type": "note", "num": 36, "action": "B" } ] },
        { "id": "c", "controls": [ { "type": "note", "num": 36, "action": "C" } ] } ] })");
    ASSERT_TRUE (l.lines.isEmpty()) << l.lines.joinIntoString ("\n");
    ASSERT_EQ (l.set.profiles.size(), 3u);

    struct Case
    {
        const char* device;
        const char* action;
    } cases[] = {
        { "GridPad Mini", "A" },
        { "my GRIDPAD x", "A" },
        { "Launchpad Mini MK3", "B" },
        { "", "C" },     // no pattern matches only the empty name
        { " ", "(none)" },
        { "Grid Pad", "(none)" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (actionFor (l.set, c.device, true, 1, 36), c.action) << "'" << c.device << "'";
}

TEST (ControllerProfiles, ARejectedPatternLeavesTheOthers)
{
    const auto l = parse (R"({ "profiles": [
        { "id": "first", "match": "keys", "controls": [ { "num": 1, "action": "x" } ] },
        { "id": "broken", "match": "[", "controls": [ { "num": 1, "action": "y" } ] },
        { "id": "open", "match": "(a" },
        { "id": "last", "match": "pads", "controls": [ { "num": 1, "action": "z" } ] } ] })");
    // One line per rejected pattern, in the order of the profiles. The asserted count also guards
    // the indexing below.
    ASSERT_EQ (l.lines.size(), 2);
    EXPECT_TRUE (l.lines[0].startsWith ("[hw] controller profile 'broken' regex rejected: ")) << l.lines[0];
    EXPECT_GT (l.lines[0].length(), juce::String ("[hw] controller profile 'broken' regex rejected: ").length())
        << "the library's reason follows";
    EXPECT_TRUE (l.lines[1].startsWith ("[hw] controller profile 'open' regex rejected: ")) << l.lines[1];
    // The kept profiles close ranks but hold their file order, which decides who answers when
    // several match one device.
    ASSERT_EQ (l.set.profiles.size(), 2u);
    EXPECT_EQ (l.set.profiles[0].id, "first");
    EXPECT_EQ (l.set.profiles[1].id, "last");

    // A pattern past its length is refused before it reaches the compiler;
    // a nesting that deep inside the limit compiles.
    const auto deep = parse (R"({ "profiles": [ { "id": "deep", "match": ")" + juce::String::repeatedString ("(", 5000) + "x"
                             + juce::String::repeatedString (")", 5000) + R"(" } ] })");
    // The pattern is 5000 + 1 + 5000 = 10001 characters, far over the limit of 256; the nested one
    // below is 100 + 1 + 100 = 201 and stays inside it. The raw literals are cut in the middle of
    // the quoted "match" value, so the first opens the JSON string and the last closes it.
    ASSERT_EQ (deep.lines.size(), 1);
    EXPECT_EQ (deep.lines[0], "[hw] controller profile 'deep' regex rejected: longer than 256 characters");
    const auto nested = parse (R"({ "profiles": [ { "id": "n", "match": ")" + juce::String::repeatedString ("(", 100) + "x"
                               + juce::String::repeatedString (")", 100) + R"(" } ] })");
    EXPECT_TRUE (nested.lines.isEmpty()) << nested.lines.joinIntoString ("\n");
    EXPECT_EQ (nested.set.profiles.size(), 1u);
}

TEST (ControllerProfiles, FilesThatAreNotProfilesSayWhyOnceAndLoadNone)
{
    auto folder = test::makeTempFolder ("profiles");
    juce::MemoryBlock tenMegabytes;
    // The cast binds before the shift, giving 10 x 1048576 = 10485760 bytes. Filled with opening
    // brackets, the content would also nest without end if it were ever parsed.
    tenMegabytes.setSize ((size_t) 10 << 20, true);
    tenMegabytes.fillWith ('[');
    struct Case
    {
        const char* what;
        // Puts the case's content on disk; the "missing" case does nothing here, so its file never
        // exists when `load` runs.
        std::function<void (const juce::File&)> write;
        const char* reasonStart; // empty: no line at all
    } cases[] = {
        { "missing", [] (const juce::File&) {}, "" },
        { "broken", [] (const juce::File& f) { f.replaceWithText ("{ \"profiles\": [ {"); }, "[hw] controller profiles not loaded: " },
        { "an array", [] (const juce::File& f) { f.replaceWithText ("[ { \"match\": \"x\" } ]"); },
          "[hw] controller profiles not loaded: not a JSON object" },
        { "no list", [] (const juce::File& f) { f.replaceWithText ("{ \"profiles\": 3 }"); },
          "[hw] controller profiles not loaded: no \"profiles\" list" },
        { "100,000 [", [] (const juce::File& f) { f.replaceWithText (juce::String::repeatedString ("[", 100000)); },
          "[hw] controller profiles not loaded: refused: " },
        { "10 MB", [&] (const juce::File& f) { f.replaceWithData (tenMegabytes.getData(), tenMegabytes.getSize()); },
          "[hw] controller profiles not loaded: refused: " },
        { "empty", [] (const juce::File& f) { f.replaceWithText (""); }, "[hw] controller profiles not loaded: " },
    };
    for (const auto& c : cases)
    {
        // Each case gets a file of its own, so no content is left over from the case before.
        const auto file = folder.getChildFile (juce::String (c.what).replaceCharacter (' ', '_') + ".json");
        c.write (file);
        juce::StringArray lines;
        const auto set = ControllerProfiles::load (file, [&] (const juce::String& l) { lines.add (l); });
        // `loaded` is true even here, so it says that a load was carried out, not that it yielded
        // profiles; callers have to look at `profiles` for that.
        EXPECT_TRUE (set.loaded) << c.what;
        EXPECT_TRUE (set.profiles.empty()) << c.what;
        if (juce::String (c.reasonStart).isEmpty())
        {
            EXPECT_TRUE (lines.isEmpty()) << c.what;
            continue;
        }
        ASSERT_EQ (lines.size(), 1) << c.what;
        EXPECT_TRUE (lines[0].startsWith (c.reasonStart)) << c.what << ": " << lines[0];
        // Keeps the reason from quoting the file, which in the bracket cases runs to 100,000
        // characters and more.
        EXPECT_LT (lines[0].length(), 300) << c.what << ": one short line";
        // An empty set must not swallow messages: the answer is "(none)", not "consumed".
        EXPECT_EQ (actionFor (set, "Launchpad", true, 1, 36), "(none)") << c.what << ": default routes";
    }
}

// Lookup walks the profiles in order and, inside each, the controls in order. For CC 30 on channel
// 10 both "ten" and "any" fit and the earlier one wins; on channel 9 the first is skipped and
// "any" answers. CC 61 never reaches "late", because "rest" matches the device, has no control for
// it and ends the search.
TEST (ControllerProfiles, TheFirstFittingControlOfTheFirstMatchingProfileAnswers)
{
    const auto l = parse (R"({ "profiles": [
        { "id": "faders", "match": "box", "fallthrough": true, "controls": [
            { "type": "cc", "num": 20, "num_hi": 27, "action": "fader.master" },
            { "type": "cc", "ch": 10, "num": 30, "action": "ten" },
            { "type": "cc", "num": 30, "action": "any" },
            { "type": "note", "num": 30, "action": "note" },
            { "type": "cc", "action": "never" },
            { "type": "cc", "num": 50, "num_hi": 40, "action": "never" } ] },
        { "id": "rest", "match": "box", "controls": [ { "type": "cc", "num": 60, "action": "second" } ] },
        { "id": "late", "match": "box", "controls": [ { "type": "cc", "num": 61, "action": "third" } ] } ] })");
    // The two controls that can never fit are accepted without a line; only the lookups show that
    // they are inert.
    ASSERT_TRUE (l.lines.isEmpty());
    struct Case
    {
        bool note;
        int channel, key;
        const char* action;
    } cases[] = {
        { false, 1, 19, "consumed" },      // falls through to "rest", which swallows it
        { false, 1, 20, "fader.master" },
        { false, 16, 27, "fader.master" }, // channel 0 answers every channel
        { false, 1, 28, "consumed" },
        { false, 10, 30, "ten" },
        { false, 9, 30, "any" },
        { true, 1, 30, "note" },           // kinds kept apart
        { true, 1, 20, "consumed" },
        { false, 1, 45, "consumed" },
        { false, 1, 60, "second" },
        { false, 1, 61, "consumed" },      // "rest" did not fall through
    };
    // The device name differs from the pattern "box" in case and has text before it, so all three
    // profiles match.
    for (const auto& c : cases)
        EXPECT_EQ (actionFor (l.set, "Fader Box", c.note, c.channel, c.key), c.action) << c.key << " ch " << c.channel;
    // A control without "num", or with its range upside down, never fits.
    for (int key = 0; key < 128; ++key)
        EXPECT_NE (actionFor (l.set, "Fader Box", false, 1, key), "never") << key;
}

// Both routes must give the same answer, so the list can be built once per device and reused for
// its messages.
TEST (ControllerProfiles, TheSearchPerMessageAndTheListPerDeviceAgree)
{
    // No line callback is passed; the first test already checks that this file loads without a
    // line.
    const auto set = ControllerProfiles::load (test::sourceRoot().getChildFile ("agent/controller_profiles.json"), {});
    // Besides ordinary names, the list holds an empty one, one of 3 x 1400 = 4200 characters, and
    // one with quotes and a line break.
    const juce::String devices[] = { "Launchpad X", "MIDIMIX", "DDJ-400", "Pad Kontrol", "Keys", "",
                                     juce::String::repeatedString ("pad", 1400), "say \"pad\"\nnow" };
    for (const auto& device : devices)
    {
        // Made once per device and reused for all its keys; `set` has to outlive it.
        const auto matched = set.forDevice (device);
        for (int key = 0; key < 128; key += 3)
            for (bool note : { true, false })
            {
                // Channel 10 is where the shipped drum pad profile answers its notes, so controls
                // tied to that channel take part in the comparison too.
                const auto* a = findAction (matched, note, 10, key);
                const auto* b = findActionSearching (set, device, note, 10, key);
                // Compares text rather than pointers, with "-" standing for no answer, so a
                // missing action on one side shows up as a mismatch. The device name is cut to 20
                // characters to keep the long one out of the failure message.
                EXPECT_EQ (a == nullptr ? "-" : a->toStdString(), b == nullptr ? "-" : b->toStdString()) << device.substring (0, 20) << " " << key;
            }
    }
}

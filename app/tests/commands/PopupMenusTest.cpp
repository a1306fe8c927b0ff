// The export and metronome pop-up menus: what they list, tick and hold back,
// and what a metronome choice changes, stores and says.
#include "TestSupport.h"
#include "commands/PopupMenus.h"
#include <gtest/gtest.h>

using namespace mivodaw;
using commands::ClickPick;

namespace
{
// "[HEADER]", "caption*" (ticked), "caption-" (disabled), "caption >" then its items indented.
juce::StringArray linesOf (const juce::PopupMenu& menu, const juce::String& indent = {})
{
    juce::StringArray out;
    // Without a second argument the iterator stays on one level, so the recursion below enters
    // each sub-menu itself and can indent its lines by two more spaces.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& i = it.getItem();
        if (i.isSeparator)
            out.add (indent + "---");
        else if (i.isSectionHeader)
            out.add (indent + "[" + i.text + "]");
        else if (i.subMenu != nullptr)
        {
            // A sub-menu's own line carries no tick or disabled mark, so those states of the
            // sub-menu's entry don't show up in the expected strings.
            out.add (indent + i.text + " >");
            out.addArray (linesOf (*i.subMenu, indent + "  "));
        }
        else
            out.add (indent + i.text + (i.isTicked ? "*" : "") + (i.isEnabled ? "" : "-"));
    }
    return out;
}

// Runs the item with that caption (sub-menus searched); false when there is none.
bool runItem (const juce::PopupMenu& menu, const juce::String& caption)
{
    // The true makes the iterator go down into sub-menus. The first item with both the caption and
    // an action wins; isEnabled is not looked at, so a greyed item with an action would run too.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().text == caption && it.getItem().action)
            return it.getItem().action(), true;
    return false;
}
} // namespace

TEST (PopupMenus, TheExportMenuHoldsBackTheRendersWhileAMasterExportRuns)
{
    juce::ScopedJuceInitialiser_GUI gui;
    std::vector<commands::ExportPick> picks;
    const auto pick = [&picks] (commands::ExportPick p) { picks.push_back (p); };
    // The true means a master export is running. Only the two render lines end in "-"; the dashes
    // inside captions belong to their text.
    EXPECT_EQ (linesOf (commands::buildExportMenu (true, pick)).joinIntoString ("|"),
               "[RENDER]|Master WAV  -  C2PA-signed, loudness-true-|Stems  -  one wav per track-|[TAKE IT ANYWHERE]|"
               "Standard MIDI (.mid)|Ableton Live (.als)|FL Studio (.flp)|DAWproject - Bitwig / Cubase / S1|REAPER (.rpp)|"
               "[TRAVEL]|Suitcase (.zip)  -  song + every file it uses");
    const auto idle = commands::buildExportMenu (false, pick);
    // A disabled line that has another after it would leave "-|" in the joined text. The captions'
    // own dashes are followed by a space or a letter, so they can't match.
    EXPECT_FALSE (linesOf (idle).joinIntoString ("|").contains ("-|"));
    for (const char* caption : { "Master WAV  -  C2PA-signed, loudness-true", "FL Studio (.flp)", "Suitcase (.zip)  -  song + every file it uses" })
        EXPECT_TRUE (runItem (idle, caption)) << caption;
    using P = commands::ExportPick;
    // The callback appends each pick as its item runs, so the order here is the order of the
    // captions in the loop above.
    EXPECT_EQ (picks, (std::vector<P> { P::masterWav, P::flp, P::suitcase }));
}

TEST (PopupMenus, TheMetronomeMenuTicksTheStoredChoices)
{
    juce::ScopedJuceInitialiser_GUI gui;
    struct Case
    {
        float gain;
        int countIn;
        const char* ticked; // the ticked items, in menu order
    };
    // countIn is a code and not a number of beats: 3 is "2 beats", 4 is "1 beat", 2 is "2 bars"
    // and 0 is "none". A gain of 0.7 matches no listed volume, so the second case has no volume
    // ticked.
    const Case cases[] { { 0.62f, 3, "2 beats,normal,Emphasise bar downbeats" }, { 0.7f, 0, "none,Emphasise bar downbeats" },
                         { 0.26f, 2, "2 bars,quiet,Emphasise bar downbeats" }, { 1.0f, 4, "1 beat,loud,Emphasise bar downbeats" } };
    for (const auto& c : cases)
    {
        studio::MetronomeSettings s;
        s.gain = c.gain;
        s.countIn = c.countIn;
        juce::StringArray ticked;
        // The callback can be empty because this test reads the items and never runs one.
        const auto menu = commands::buildClickMenu (s, {});
        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
            if (it.getItem().isTicked)
                ticked.add (it.getItem().text);
        EXPECT_EQ (ticked.joinIntoString (","), c.ticked) << c.gain;
    }
    // Untouched settings pin the defaults: no count-in, normal volume, sounding outside recording
    // too, and bar downbeats emphasised.
    studio::MetronomeSettings s;
    EXPECT_EQ (linesOf (commands::buildClickMenu (s, {})).joinIntoString ("|"),
               "[METRONOME]|Count-in before recording >|  none*|  1 beat|  2 beats|  1 bar|  2 bars|Click volume >|  quiet|  normal*|"
               "  loud|Only while recording|Emphasise bar downbeats*");
}

TEST (PopupMenus, AMetronomeChoiceChangesTheSettingAndSaysSo)
{
    juce::ScopedJuceInitialiser_GUI gui;
    studio::MetronomeSettings s;
    std::vector<ClickPick> picks;
    const auto menu = commands::buildClickMenu (s, [&picks] (ClickPick p) { picks.push_back (p); });
    // Running an item only records its pick; s stays as it was until the picks are applied below.
    // That is why "Only while recording" can be run twice from one menu and still give true, then
    // false.
    for (const char* caption : { "2 beats", "none", "loud", "Only while recording", "Only while recording", "Emphasise bar downbeats" })
        ASSERT_TRUE (runItem (menu, caption)) << caption;

    struct Expect
    {
        const char* key;
        juce::var value;
        const char* status;
    };
    const Expect expected[] { { "clickCountIn", 3, "record counts in 2 beats of click first" },
                              { "clickCountIn", 0, "count-in off (record starts instantly)" },
                              { "clickGain", 1.0, "" },
                              { "clickRecOnly", true, "click sounds ONLY while recording" },
                              { "clickRecOnly", false, "click rides play + record" },
                              { "clickBars", false, "" } };
    // This has to be an ASSERT: the loop below indexes expected by the number of picks and would
    // read past its end if there were more.
    ASSERT_EQ (picks.size(), std::size (expected));
    for (size_t i = 0; i < picks.size(); ++i)
    {
        // Every pick is applied to the same s, so each result builds on the one before: the fourth
        // pick turns recordingOnly on and the fifth finds it on and turns it off.
        const auto out = commands::applyClickPick (s, picks[i]);
        EXPECT_EQ (out.key, expected[i].key) << i;
        EXPECT_EQ (out.value, expected[i].value) << i;
        EXPECT_EQ (out.status, expected[i].status) << i;
    }
    // What remains after all six picks: countIn went to 3 and back to 0, recordingOnly went on and
    // off again, and emphasiseBars was flipped once from its default of true.
    EXPECT_EQ (s.countIn, 0);
    EXPECT_FLOAT_EQ (s.gain, 1.0f);
    EXPECT_FALSE (s.recordingOnly);
    EXPECT_FALSE (s.emphasiseBars);
}

// The context pins: what the next ask carries, as the tray shows it.
#include "agentlink/ContextPins.h"
#include <gtest/gtest.h>

using namespace mivodaw;

namespace
{
// The position of a name in the list becomes its track index, the number the expected pins print
// after "#". Reordering the names in a test therefore changes its expected strings.
Song songWithTracks (std::initializer_list<const char*> names)
{
    Song s;
    for (auto* n : names)
    {
        SongTrack t;
        t.name = n;
        s.tracks.push_back (t);
    }
    return s;
}

// Gives the ids 0 to n-1. The pins checked here depend on how many ids a set holds, so n is simply
// the count to expect in the label.
std::set<int> notes (int n)
{
    std::set<int> out;
    for (int i = 0; i < n; ++i)
        out.insert (i);
    return out;
}
} // namespace

TEST (ContextPins, FocusPinsFollowTheSelection)
{
    const auto song = songWithTracks ({ "Kick", "Bass", "Keys", "Pad", "Lead" });

    UiSelection roll;
    roll.rollShowing = true;
    roll.rollTrack = 1;
    // With no notes picked in the roll, the pin names the whole track as key, "#", index, "|" and
    // label. Track 1 is "Bass" because indices start at 0.
    EXPECT_EQ (automaticPins (song, song, roll, 0), juce::StringArray ("track#1|Bass"));
    // A single picked note is enough to turn the track pin into a notes pin. The label counts
    // notes, not ids, so id 7 gives "1 notes", and the plural does not vary.
    roll.rollNotes = { 7 };
    EXPECT_EQ (automaticPins (song, song, roll, 0), juce::StringArray ("notes#1|Bass : 1 notes"));

    UiSelection three;
    // Up to three tracks keep a pin each, in ascending track order, with the size of each set as
    // the count.
    three.blockNotes = { { 0, notes (2) }, { 2, notes (3) }, { 4, notes (1) } };
    EXPECT_EQ (automaticPins (song, song, three, 0),
               juce::StringArray ({ "notes#0|Kick : 2 notes", "notes#2|Keys : 3 notes", "notes#4|Lead : 1 notes" }));

    UiSelection four;
    // A fourth track folds everything into one summary without a track index: 4 tracks of 3 notes
    // give "12 notes / 4 tracks".
    four.blockNotes = { { 0, notes (3) }, { 1, notes (3) }, { 2, notes (3) }, { 3, notes (3) } };
    EXPECT_EQ (automaticPins (song, song, four, 0), juce::StringArray ("notes|12 notes / 4 tracks"));

    // A track index the song does not hold is skipped, never labelled.
    UiSelection stale;
    stale.blockNotes = { { 1, notes (1) }, { 9, notes (2) } };
    EXPECT_EQ (automaticPins (song, song, stale, 0), juce::StringArray ("notes#1|Bass : 1 notes"));

    // The current track first, though it was selected last and has the lower index.
    UiSelection tracks;
    tracks.trackSelectionLive = true;
    // The song has five tracks, so index 12 is dropped. Current track 3 moves to the front and the
    // rest keep ascending order, giving 3, 1, 4.
    tracks.selectedTracks = { 1, 3, 4, 12 };
    EXPECT_EQ (automaticPins (song, song, tracks, 3), juce::StringArray ({ "track#3|Pad", "track#1|Bass", "track#4|Lead" }));
    // The indices are still filled in here. The flag alone decides whether they count, so a
    // leftover selection pins nothing.
    tracks.trackSelectionLive = false;
    EXPECT_TRUE (automaticPins (song, song, tracks, 3).isEmpty());
}

TEST (ContextPins, RangeRailMasterRackAndSlot)
{
    auto song = songWithTracks ({ "Kick", "Bass" });
    SongBus bus;
    bus.id = "verb";
    SongFx fx;
    fx.id = "";
    // The rack pin further down prints this type before the "@" and the id of the owning bus after
    // "bus:".
    fx.type = "eq";
    bus.fx.push_back (fx);
    song.buses.push_back (bus);

    struct Case { double start, end; const char* pin; };
    // The loop is in beats and the end is exclusive. At four beats to the bar, 2 to 6 starts
    // inside bar 1 and ends inside bar 2, so it reads "bars 1-2", while 4 to 8 stops exactly where
    // bar 3 begins and reads "bars 2-2". An empty range (5 to 5) and a negative start give no pin.
    for (const auto& c : { Case { 0, 16, "bars|bars 1-4" }, Case { 2, 6, "bars|bars 1-2" }, Case { 4, 8, "bars|bars 2-2" },
                           Case { 5, 5, nullptr }, Case { -1, 4, nullptr } })
    {
        UiSelection ui;
        ui.loopStart = c.start;
        ui.loopEnd = c.end;
        const auto pins = automaticPins (song, song, ui, 0);
        EXPECT_EQ (pins, c.pin == nullptr ? juce::StringArray() : juce::StringArray (c.pin)) << c.start;
    }

    // The bars come from the song being heard (a 3/4 take here).
    auto heard = song;
    // Only the heard copy gets this meter. Its 12 beats make 12 / 3 = 4 bars, whereas the first
    // song's four-beat bars would give "bars 1-3", so passing the two songs in the wrong order
    // fails here.
    heard.meterMap = { { 0.0, 3, 4 } };
    UiSelection range;
    range.loopStart = 0;
    range.loopEnd = 12;
    EXPECT_EQ (automaticPins (song, heard, range, 0), juce::StringArray ("bars|bars 1-4"));

    // Several sources at once show the fixed order of the pins: rail, master, rack, then grid
    // slot. The scene index counts from 0 and its label from 1, so gridScene 2 reads "scene 3".
    UiSelection ui;
    ui.railSection = "GROOVES";
    ui.railId = "mpc60";
    ui.masterPinned = true;
    ui.rackShowing = true;
    ui.rackHasSong = true;
    ui.rackTarget = UiSelection::RackTarget::bus;
    ui.rackOwner = 0;
    ui.rackSlot = 0;
    ui.gridTrack = 1;
    ui.gridScene = 2;
    EXPECT_EQ (automaticPins (song, song, ui, 0),
               juce::StringArray ({ "groove|mpc60", "master|master chain", "fx|eq @ bus:verb", "slot#1|Bass : scene 3" }));

    // The rail section picks the key: "GROOVES" gave "groove" and "SAMPLES" gives "lib" for the
    // same id. A rack slot without an effect keeps its pin but loses the label, while a scene of
    // -1 removes the slot pin altogether.
    ui.railSection = "SAMPLES";
    ui.rackSlot = 4; // no effect in that slot
    ui.gridScene = -1;
    ui.masterPinned = false;
    EXPECT_EQ (automaticPins (song, song, ui, 0), juce::StringArray ({ "lib|mpc60", "fx|" }));

    // The song has one bus and two tracks, so owner 5 fits neither. A missing bus keeps its "bus:"
    // prefix, a missing track is a bare "?", and the master label ignores the owner.
    ui.rackOwner = 5;
    EXPECT_EQ (rackTargetLabel (song, ui), "bus:?");
    ui.rackTarget = UiSelection::RackTarget::track;
    EXPECT_EQ (rackTargetLabel (song, ui), "?");
    ui.rackTarget = UiSelection::RackTarget::master;
    EXPECT_EQ (rackTargetLabel (song, ui), "MASTER");
    ui.rackHasSong = false;
    EXPECT_EQ (rackTargetLabel (song, ui), "");
}

TEST (ContextPins, ManualPinsComeFirstAndHideTheirAutomaticTwins)
{
    // The normal form cuts the "#index" out of the key only. A "#" after the "|" belongs to the
    // label and must survive, as in "1#notes".
    EXPECT_EQ (pinNormalForm ("track#3|Bass"), "track|Bass");
    EXPECT_EQ (pinNormalForm ("track|Bass"), "track|Bass");
    EXPECT_EQ (pinNormalForm ("notes#1|Bass : 1#notes"), "notes|Bass : 1#notes");

    const juce::StringArray manual ("track|Bass");
    // Twins are matched on the normal form, so the automatic "track#3|Bass" vanishes behind the
    // manual "track|Bass". The match is case-sensitive, which is why "track#3|bass" stays in the
    // next check.
    EXPECT_EQ (mergedPins (manual, { "track#3|Bass" }), juce::StringArray ("pin:track|Bass"));
    EXPECT_EQ (mergedPins (manual, { "track#3|bass", "bars|bars 1-4" }),
               juce::StringArray ({ "pin:track|Bass", "track#3|bass", "bars|bars 1-4" }));

    EXPECT_EQ (pinsSnapLine ({ "pin:track|Bass", "bars|bars 1-4" }), "[pins] merged=pin:track|Bass ; bars|bars 1-4");

    juce::StringArray pins;
    EXPECT_TRUE (addManualPin (pins, "fx|bass bus"));
    // A repeated pin is refused and the list keeps its length. Indices outside the list are
    // refused in the same way, so the size is still 2 before the real removal.
    EXPECT_FALSE (addManualPin (pins, "fx|bass bus"));
    EXPECT_TRUE (addManualPin (pins, "master|master chain"));
    EXPECT_FALSE (unpinManual (pins, 5));
    EXPECT_FALSE (unpinManual (pins, -1));
    EXPECT_EQ (pins.size(), 2);
    EXPECT_TRUE (unpinManual (pins, 0));
    EXPECT_EQ (pins, juce::StringArray ("master|master chain"));
}

TEST (ContextPins, MentionCompletionNeedsTheLastWordToBeTheMention)
{
    struct Case { const char* prompt; const char* kind; const char* name; const char* detail; const char* newPrompt; const char* pin; };
    // The "@" must open the prompt or follow whitespace, a tab included, and nothing may come
    // after the word. The typed part is replaced by the full name plus one space, in the name's
    // own casing ("@Ke" becomes "@Keys "). The pin's key is not always the kind: a bus pins as
    // "fx", and a section as "bars" with its detail in brackets.
    for (const auto& c : { Case { "make @ba", "bus", "bass bus", "", "make @bass bus ", "fx|bass bus" },
                           Case { "@ba", "bus", "bass bus", "", "@bass bus ", "fx|bass bus" },
                           Case { "louder @ch", "section", "chorus", "bars 9-16", "louder @chorus ", "bars|chorus (bars 9-16)" },
                           Case { "check @", "master", "master", "", "check @master ", "master|master chain" },
                           Case { "x\t@Ke", "track", "Keys", "", "x\t@Keys ", "track|Keys" },
                           Case { "hello@ba", "bus", "bass bus", "", nullptr, nullptr },
                           Case { "@ba then", "bus", "bass bus", "", nullptr, nullptr },
                           Case { "no mention", "bus", "bass bus", "", nullptr, nullptr } })
    {
        const auto done = completeMention (c.prompt, c.kind, c.name, c.detail);
        if (c.newPrompt == nullptr)
        {
            EXPECT_FALSE (done.has_value()) << c.prompt;
            continue;
        }
        // A fatal check, because the next lines dereference the optional.
        ASSERT_TRUE (done.has_value()) << c.prompt;
        EXPECT_EQ (done->prompt, c.newPrompt);
        EXPECT_EQ (done->pin, c.pin);
    }
}

TEST (ContextPins, TrayDropsAndChips)
{
    struct Case { const char* description; const char* key; const char* value; };
    // The first line of a description names where the drag came from. "CTX" needs two more lines,
    // key and value; with only one it falls back to "lib". For the other sources the second line
    // is the value and later lines are ignored. A lone first line has no value, so there is no
    // pin.
    for (const auto& c : { Case { "GROOVES\nmpc60", "groove", "mpc60" }, Case { "CTX\ntrack\nBass", "track", "Bass" },
                           Case { "SAMPLES\nkick_09\nextra", "lib", "kick_09" }, Case { "CTX\nonly", "lib", "only" },
                           Case { "GROOVES", nullptr, nullptr }, Case { "", nullptr, nullptr } })
    {
        const auto drop = pinForDrop (c.description);
        if (c.key == nullptr)
        {
            EXPECT_FALSE (drop.has_value()) << c.description;
            continue;
        }
        ASSERT_TRUE (drop.has_value()) << c.description;
        EXPECT_EQ (drop->key, c.key);
        EXPECT_EQ (drop->value, c.value);
    }

    // The "pin:" prefix only sets the manual flag and is not part of the key. The number after "#"
    // becomes the track index.
    auto chip = parsePinChip ("pin:track#3|Bass");
    EXPECT_TRUE (chip.manual);
    EXPECT_EQ (chip.key, "track");
    EXPECT_EQ (chip.trackIndex, 3);
    EXPECT_EQ (chip.label, "Bass");
    // An index that is not a number reads as -1, the same as no index at all, and the key is still
    // cut off before the "#".
    chip = parsePinChip ("slot#x|Bass : scene 1");
    EXPECT_FALSE (chip.manual);
    EXPECT_EQ (chip.key, "slot");
    EXPECT_EQ (chip.trackIndex, -1);
    chip = parsePinChip ("master|master chain");
    EXPECT_EQ (chip.key, "master");
    EXPECT_EQ (chip.trackIndex, -1);
}

TEST (ContextPins, MentionQueriesAndTargets)
{
    struct QueryCase { const char* prompt; const char* query; }; // null: no "@" word being typed
    for (const auto& c : { QueryCase { "@ba", "ba" }, QueryCase { "mix @", "" }, QueryCase { "mix\n@Dr", "Dr" },
                           QueryCase { "hello@ba", nullptr }, QueryCase { "@ba then", nullptr }, QueryCase { "plain", nullptr },
                           QueryCase { "", nullptr } })
    {
        const auto q = mentionQuery (c.prompt);
        EXPECT_EQ (q.has_value(), c.query != nullptr) << c.prompt;
        // Both sides are checked so that a wrong result, already reported by the line above, never
        // leads to reading an empty optional or a null query.
        if (q && c.query != nullptr)
        {
            EXPECT_EQ (*q, c.query) << c.prompt;
        }
    }

    Song song;
    song.lengthBars = 16.0;
    for (const char* name : { "Kick", "Bass", "Pad" })
    {
        SongTrack t;
        t.name = name;
        song.tracks.push_back (t);
    }
    song.tracks[1].sourceRef = "bass_mono";
    // Section starts are in bars counted from 0. A section runs to the start of the next one and
    // the last runs to lengthBars, so a start of 4.5 splits the 16 bars into 1-4 and 5-16.
    song.sections = { { "Intro", 0.0 }, { "Drop", 4.5 } };
    song.buses.push_back ({ "bass bus", 0.0, {}, {} });

    auto texts = [] (const std::vector<MentionTarget>& hits)
    {
        juce::StringArray out;
        for (const auto& h : hits)
            out.add (h.kind + ":" + h.name + ":" + h.detail);
        return out.joinIntoString (", ");
    };
    // Matching ignores case and hits come out as tracks, sections, buses, then master. A query can
    // also match the kind: "SECTION" returns both sections though neither name contains it.
    EXPECT_EQ (texts (findMentionTargets (song, "ba")), "track:Bass:bass_mono, bus:bass bus:return");
    EXPECT_EQ (texts (findMentionTargets (song, "SECTION")), "section:Intro:bars 1-4, section:Drop:bars 5-16");
    EXPECT_EQ (texts (findMentionTargets (song, "mast")), "master:master:the master chain");
    EXPECT_EQ (texts (findMentionTargets (song, "zzz")), "");
    // Three tracks, two sections, one bus and the master make seven, just under the limit tested
    // at the end.
    EXPECT_EQ (findMentionTargets (song, "").size(), 7u);
    EXPECT_EQ (texts (findMentionTargets (song, "kick")), "track:Kick:faust");

    // Twelve more tracks raise the candidates from 7 to 19, well past the limit.
    for (int i = 0; i < 12; ++i)
    {
        SongTrack t;
        t.name = "t" + juce::String (i);
        song.tracks.push_back (t);
    }
    EXPECT_EQ (findMentionTargets (song, "").size(), 8u) << "at most eight";
}

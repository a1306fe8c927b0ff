// A live card bound to the take's mirror: the snapshot, the notes that glow
// once, full card or settings-only strip, the roll's scale and view fit, and
// freezing on the snapshot. And the take as a rack: sections, changed marks,
// the ten-row cap, and the card's height from text widths alone.
#include "TestSupport.h"
#include "chat/CardBinding.h"
#include "chat/TakeRack.h"
#include "theme/Fonts.h"
#include <gtest/gtest.h>

using namespace mivodaw;
using namespace mivodaw::chat;

namespace
{
// Feeds hand-made songs and change lists to the two take cards and reads the card state back;
// nothing is painted. bindTakeCard is called repeatedly on one card with rising time stamps, since
// what glows depends on what the previous bind held; freezeTakeCard then ends that by giving the
// card its own copy. fillTakeRack compares the song with the take and writes sections of rows, and
// cardRowsHeight turns such rows into a height. Small helpers build the input and find a section
// by its title.
SongNote cardNote (double start, int pitch, double len = 0.5)
{
    SongNote n;
    n.start = start;
    n.pitch = pitch;
    n.len = len;
    n.vel = 0.8;
    return n;
}

Song songWith (const char* name, std::vector<SongNote> notes, const char* key = "Am")
{
    Song s;
    s.key = key;
    s.bpm = 97;
    SongTrack t;
    t.name = name;
    t.sourceRef = "bass_pluck";
    t.notes = std::move (notes);
    s.tracks.push_back (t);
    return s;
}
} // namespace

TEST (CardBinding, NewAddedNotesGlowOnceAndReturningOnesAgain)
{
    const auto song = songWith ("Bass", {});
    studio::TakeCardState card;
    TrackChanges entry;
    entry.added = { cardNote (0, 40), cardNote (1, 41), cardNote (2, 42) };
    bindTakeCard (card, song, 0, &entry, 1, 100, 400);
    EXPECT_EQ (card.flashNotes.size(), 3u);

    entry.added.push_back (cardNote (3, 43));
    entry.added.push_back (cardNote (4, 44));
    bindTakeCard (card, song, 0, &entry, 1, 200, 400);
    ASSERT_EQ (card.flashNotes.size(), 5u);
    // The fourth entry is the first of the new notes. It carries the time of the second bind, so a
    // note glows from when it arrived.
    EXPECT_EQ (card.flashNotes[3].second, 200u);
    EXPECT_EQ (card.flashNotes[4].first.pitch, 44);

    // One note goes away and comes back: it glows again.
    entry.added.erase (entry.added.begin());
    // This bind is where the card sees the list without the note. Without it the note would still
    // count as known and would not glow again.
    bindTakeCard (card, song, 0, &entry, 1, 300, 400);
    entry.added.push_back (cardNote (0, 40));
    bindTakeCard (card, song, 0, &entry, 1, 400, 400);
    ASSERT_EQ (card.flashNotes.size(), 6u);
    EXPECT_EQ (card.flashNotes.back().first.pitch, 40);
    EXPECT_EQ (card.flashNotes.back().second, 400u);
}

// A progress refresh binds every card again, mostly with nothing new: such a
// bind leaves the card as it was (no glow, the same counts and lines), and a
// track that moved on under the same changes still reaches the snapshot.
TEST (CardBinding, ABindWithNothingNewLeavesTheCardAsItWas)
{
    auto song = songWith ("Bass", { cardNote (0, 36) });
    studio::TakeCardState card;
    TrackChanges entry;
    entry.added = { cardNote (0, 40), cardNote (1, 41) };
    entry.removed = { cardNote (2, 30) };
    entry.lines.add ("Bass: 2 notes added");
    bindTakeCard (card, song, 0, &entry, 1, 100, 400);
    ASSERT_EQ (card.flashNotes.size(), 2u);

    // An equal copy at another address, so the card has to compare contents, not pointers. The
    // mode goes from 1 to 2 and must still come through.
    const auto again = entry;
    bindTakeCard (card, song, 0, &again, 2, 900, 400);
    EXPECT_EQ (card.flashNotes.size(), 2u);
    EXPECT_EQ (card.flashNotes.back().second, 100u);
    EXPECT_EQ (card.addedCount, 2);
    EXPECT_EQ (card.removedCount, 1);
    EXPECT_EQ (card.lines, entry.lines);
    EXPECT_EQ (card.mode, 2);
    EXPECT_EQ (card.snapshotChanges.added, entry.added);

    // Only the song changes here. A bind that returned early on equal changes would leave the
    // snapshot at one note.
    song.tracks[0].notes.push_back (cardNote (4, 38));
    bindTakeCard (card, song, 0, &again, 2, 1000, 400);
    ASSERT_EQ (card.snapshotSong.tracks.size(), 1u);
    EXPECT_EQ (card.snapshotSong.tracks[0].notes.size(), 2u);
    EXPECT_EQ (card.flashNotes.size(), 2u);
}

TEST (CardBinding, TheGlowListIsCutToTheNewest48)
{
    const auto song = songWith ("Bass", {});
    studio::TakeCardState card;
    TrackChanges entry;
    // Starts run from 0 to 96. The newest 48 are 49 to 96, so the front of the cut list starts at
    // 49.
    for (int i = 0; i < 97; ++i)
        entry.added.push_back (cardNote (i, 40 + i % 20));
    bindTakeCard (card, song, 0, &entry, 1, 1, 400);
    ASSERT_EQ (card.flashNotes.size(), 48u);
    EXPECT_DOUBLE_EQ (card.flashNotes.front().first.start, 49.0);
}

TEST (CardBinding, SnapshotCountsLinesAndSettingsOnly)
{
    // A card is settings-only when there are lines but no notes on the track, added or removed.
    // One note in any of the three lists brings the roll back, as each later row shows with one of
    // them.
    struct Case
    {
        const char* what;
        std::vector<SongNote> trackNotes, added, removed;
        bool settingsOnly, rollShown;
    } cases[] = {
        { "lines only on an empty track", {}, {}, {}, true, false },
        { "lines and removed notes", {}, {}, { cardNote (1, 50) }, false, true },
        { "added notes", {}, { cardNote (1, 50) }, {}, false, true },
        { "a track with notes", { cardNote (0, 45) }, {}, {}, false, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto song = songWith ("Bass", c.trackNotes);
        studio::TakeCardState card;
        TrackChanges entry;
        entry.added = c.added;
        entry.removed = c.removed;
        entry.lines.add ("gain -3.0 dB");
        bindTakeCard (card, song, 0, &entry, 2, 1, 400);
        EXPECT_EQ (card.settingsOnly, c.settingsOnly);
        EXPECT_EQ (card.roll.shown, c.rollShown);
        EXPECT_EQ (card.addedCount, (int) c.added.size());
        EXPECT_EQ (card.removedCount, (int) c.removed.size());
        EXPECT_EQ (card.lines, juce::StringArray ("gain -3.0 dB"));
        EXPECT_EQ (card.mode, 2);
        EXPECT_TRUE (card.snapshotValid);
        ASSERT_EQ (card.snapshotSong.tracks.size(), 1u);
        EXPECT_EQ (card.snapshotSong.key, "Am");
        EXPECT_EQ (card.trackName, "Bass");
        // The roll points at the caller's song, not at the snapshot, so that song has to stay
        // alive while the card uses it, until a freeze.
        EXPECT_EQ (card.roll.song, &song);
    }
}

TEST (CardBinding, ScaleOfTheKey)
{
    // Pitch classes count from C = 0 and are listed from the root up: F#m starts at 6 and wraps
    // past 11 to 1, 2, 4. Cmaj7 has an m but is major. H and the empty key are unknown and leave
    // the mask all false.
    struct Case
    {
        const char* key;
        bool known;
        std::vector<int> classes;
    } cases[] = {
        { "F#m", true, { 6, 8, 9, 11, 1, 2, 4 } },
        { "Bb", true, { 10, 0, 2, 3, 5, 7, 9 } },
        { "Cmaj7", true, { 0, 2, 4, 5, 7, 9, 11 } },
        { "H", false, {} },
        { "", false, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.key);
        const auto song = songWith ("Keys", { cardNote (0, 60) }, c.key);
        studio::TakeCardState card;
        bindTakeCard (card, song, 0, nullptr, 1, 1, 400);
        EXPECT_EQ (card.roll.scaleKnown, c.known);
        std::array<bool, 12> mask {};
        for (int pc : c.classes)
            mask[(size_t) pc] = true;
        EXPECT_EQ (card.roll.scaleMask, mask);
    }
}

TEST (CardBinding, ViewFit)
{
    // The span of the changed notes gets 2 beats on each side, then limits. Added 10 to 11 becomes
    // 8 to 13, and those 5 beats are widened to 8. Notes from 4 to 20.5 become 2 to 22.5, which is
    // 20.5 beats. A start before 0 is moved to 0, and the width stops at 128. The track's own
    // notes stop at 64 instead, and there the view starts 1 beat before the first note.
    struct Case
    {
        const char* what;
        std::vector<SongNote> trackNotes, added, removed;
        bool userScrolled;
        int rollWidth;
        double start, width; // width 0: no fit
    } cases[] = {
        { "added 10..11 widens to 8 beats", {}, { cardNote (10, 50, 1) }, {}, false, 414, 8, 8 },
        { "added over 300 beats stop at 128", {}, { cardNote (1, 50), cardNote (300, 50, 1) }, {}, false, 414, 0, 128 },
        { "removed notes count in the span", {}, { cardNote (20, 50) }, { cardNote (4, 50) }, false, 414, 2, 20.5 },
        { "the track's notes when nothing was added", { cardNote (3, 50), cardNote (90, 50, 1) }, {}, {}, false, 414, 2, 64 },
        { "a scrolled card keeps its view", {}, { cardNote (10, 50) }, {}, true, 414, 0, 0 },
        { "a roll too narrow keeps its view", {}, { cardNote (10, 50) }, {}, false, 74, 0, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto song = songWith ("Bass", c.trackNotes);
        studio::TakeCardState card;
        card.userScrolled = c.userScrolled;
        TrackChanges entry;
        entry.added = c.added;
        entry.removed = c.removed;
        bindTakeCard (card, song, 0, &entry, 1, 1, c.rollWidth);
        if (c.width == 0)
        {
            EXPECT_EQ (card.roll.pixelsPerBeat, 0.0);
            continue;
        }
        EXPECT_DOUBLE_EQ (card.roll.viewStart, c.start);
        // 14 px of the roll are not used for beats: 414 leaves 400, so 8 beats get 50 px each and
        // 128 get 3.125.
        EXPECT_NEAR (card.roll.pixelsPerBeat, (c.rollWidth - 14) / c.width, 1e-9);
    }
}

TEST (CardBinding, FrozenCardsAndMissingTracks)
{
    const auto song = songWith ("Bass", { cardNote (0, 40) });
    studio::TakeCardState card;
    TrackChanges entry;
    entry.added = { cardNote (1, 41) };
    bindTakeCard (card, song, 0, &entry, 1, 1, 400);
    const auto colour = card.roll.colour;

    // Past the song's tracks: no snapshot, the roll bound all the same, its colour kept.
    bindTakeCard (card, song, 3, nullptr, 1, 2, 400);
    EXPECT_FALSE (card.snapshotValid);
    EXPECT_EQ (card.roll.track, 3);
    EXPECT_EQ (card.roll.colour, colour);
    EXPECT_EQ (card.addedCount, 1); // the header keeps its last counts

    bindTakeCard (card, song, 0, &entry, 1, 3, 400);
    freezeTakeCard (card, 1);
    EXPECT_EQ (card.frozen, 1);
    EXPECT_TRUE (card.flashNotes.empty());
    EXPECT_EQ (card.roll.song, &card.frozenSong); // its own copy, not the take's mirror
    ASSERT_EQ (card.frozenSong.tracks.size(), 1u);
    EXPECT_EQ (card.frozenChanges.added.size(), 1u);

    // A frozen card ignores bindings and keeps its first mark.
    TrackChanges other;
    other.added = { cardNote (5, 60), cardNote (6, 61) };
    bindTakeCard (card, song, 0, &other, 2, 4, 400);
    freezeTakeCard (card, 2);
    EXPECT_EQ (card.addedCount, 1);
    EXPECT_EQ (card.frozen, 1);

    studio::TakeCardState unbound;
    // A card that was never bound has no roll song; the freeze must leave it null instead of
    // pointing it at an empty copy.
    freezeTakeCard (unbound, 3);
    EXPECT_EQ (unbound.roll.song, nullptr);
}

//==============================================================================
namespace
{
SongFx fx (const char* id, std::map<juce::String, float> params = {}, const char* preset = "")
{
    SongFx f;
    f.id = id;
    f.preset = preset;
    for (auto& [k, v] : params)
        f.params[k] = v;
    return f;
}

// Returns a pointer into card.sections, or null when no title matches exactly. Use it only until
// the card is filled again, which may rebuild the sections.
const studio::RackCardState::Section* section (const studio::RackCardState& card, const juce::String& title)
{
    for (const auto& s : card.sections)
        if (s.title == title)
            return &s;
    return nullptr;
}
} // namespace

TEST (TakeRack, MasterRows)
{
    // Master volume gets a row only when the gains differ by more than about a hundredth of a dB:
    // 0.005 gives none, 1.5 gives one with the take's value.
    struct Case
    {
        const char* what;
        double songGain, takeGain;
        bool sameChain, hasSection, hasVolume;
        const char* volume;
    } cases[] = {
        { "equal chains, equal gains", -3.0, -3.0, true, true, false, "" },
        { "within a hundredth of a dB", -3.0, -3.005, true, true, false, "" },
        { "a louder master", -3.0, -4.5, true, true, true, "-4.5 dB" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Song song, take;
        song.masterGainDb = c.songGain;
        take.masterGainDb = c.takeGain;
        // Three parameters go in and two come out, in name order: amount, drive, and no tone. The
        // label loses each fx_, and the tag is the preset's file name without path or extension.
        song.master = take.master = { fx ("fx_tape_fx_drive", { { "drive", 0.5f }, { "amount", 2.0f }, { "tone", 12.25f } }, "/p/warm.json") };
        studio::RackCardState card;
        fillTakeRack (card, song, take, {}, 2);
        const auto* master = section (card, "MASTER");
        ASSERT_NE (master, nullptr);
        const auto& row = master->rows.front();
        EXPECT_EQ (row.label, "tape_drive");
        EXPECT_EQ (row.value1, "amount 2");
        EXPECT_EQ (row.value2, "drive 0.5");
        EXPECT_EQ (row.tag, "warm");
        EXPECT_FALSE (row.changed);
        EXPECT_EQ (master->rows.size(), c.hasVolume ? 2u : 1u);
        if (c.hasVolume)
        {
            EXPECT_EQ (master->rows[1].label, "MASTER VOL");
            EXPECT_EQ (master->rows[1].value1, c.volume);
            EXPECT_TRUE (master->rows[1].changed);
        }
    }
    Song bare;
    studio::RackCardState card;
    fillTakeRack (card, bare, bare, {}, 1);
    EXPECT_TRUE (card.sections.empty());
}

TEST (TakeRack, BusesSoundsMotionAndSong)
{
    Song song, take;
    SongBus verb;
    verb.id = "verb";
    verb.gainDb = -6;
    verb.fx = { fx ("plate") };
    song.buses = { verb };
    SongBus fresh;
    fresh.id = "dly";
    fresh.fx = { fx ("echo"), fx ("vst3:Space Pro") };
    take.buses = { verb, fresh };

    // Three tracks for three cases: Pad is a plugin with no change, Lead has a source line, Bass
    // only a note line. Pad and Lead reach SOUNDS, Lead alone as changed, and Bass is left out.
    for (const char* name : { "Pad", "Lead", "Bass" })
    {
        SongTrack t;
        t.name = name;
        take.tracks.push_back (t);
    }
    take.tracks[0].sourceKind = "vst3";
    take.tracks[0].sourceRef = "vst3:Big Synth";
    SongModulator lfo;
    lfo.target = "tracks.Pad.cutoff";
    take.modulators = { lfo };

    SongChanges changes;
    changes.tracks.resize (3);
    changes.tracks[1].lines.add ("source saw -> pluck");
    changes.tracks[2].lines.add ("notes +4");
    // Of these four lines just the tempo line reaches SONG; the motion, master chain and buses
    // lines are kept out of it. The master line does not make a MASTER section by itself, as
    // chains and gains are equal here.
    changes.lines.add ("motion: 1 modulator");
    changes.lines.add ("tempo 120 -> 124");
    changes.lines.add ("master chain: +limiter");
    changes.lines.add ("buses: +dly");

    studio::RackCardState card;
    fillTakeRack (card, song, take, changes, 1);
    juce::StringArray titles;
    for (const auto& s : card.sections)
        titles.add (s.title);
    EXPECT_EQ (titles.joinIntoString (","), "BUS VERB,BUS DLY,SOUNDS,MOTION,SONG");

    const auto* unchangedBus = section (card, "BUS VERB");
    ASSERT_EQ (unchangedBus->rows.size(), 2u);
    EXPECT_FALSE (unchangedBus->rows[0].changed);
    EXPECT_EQ (unchangedBus->rows[1].value1, "-6.0 dB");
    EXPECT_FALSE (unchangedBus->rows[1].changed);

    const auto* newBus = section (card, "BUS DLY");
    ASSERT_EQ (newBus->rows.size(), 2u); // gain 0: no RETURN
    EXPECT_TRUE (newBus->rows[0].changed);
    EXPECT_EQ (newBus->rows[1].label, "Space Pro");

    const auto* sounds = section (card, "SOUNDS");
    ASSERT_EQ (sounds->rows.size(), 2u);
    EXPECT_EQ (sounds->rows[0].label, "Pad");
    EXPECT_EQ (sounds->rows[0].value1, "Big Synth");
    EXPECT_FALSE (sounds->rows[0].changed);
    EXPECT_EQ (sounds->rows[1].label, "Lead");
    EXPECT_TRUE (sounds->rows[1].changed);

    const auto* motion = section (card, "MOTION");
    EXPECT_EQ (motion->rows[0].tag, "0.50");
    EXPECT_TRUE (motion->rows[0].changed);
    const auto* lines = section (card, "SONG");
    ASSERT_EQ (lines->rows.size(), 1u);
    EXPECT_EQ (lines->rows[0].label, "tempo 120 -> 124");

    // A settled card keeps what it showed.
    card.state = 2;
    // State 2 makes fillTakeRack leave the card as it is: this empty take and mode 3 would
    // otherwise replace the five sections and the mode.
    fillTakeRack (card, song, Song(), {}, 3);
    EXPECT_EQ (card.sections.size(), 5u);
    EXPECT_EQ (card.mode, 1);
}

TEST (TakeRack, TenRowsASection)
{
    Song song, take;
    for (int i = 0; i < 15; ++i)
    {
        SongTrack t;
        t.name = "T" + juce::String (i);
        t.sourceKind = "vst3";
        take.tracks.push_back (t);
    }
    studio::RackCardState card;
    // The change list is empty while the take has 15 tracks, so a track index may lie beyond its
    // end.
    fillTakeRack (card, song, take, {}, 1);
    const auto* sounds = section (card, "SOUNDS");
    ASSERT_EQ (sounds->rows.size(), 10u);
    // The last of the ten rows is the summary: nine tracks are shown and 15 - 9 = 6 are counted.
    EXPECT_EQ (sounds->rows[9].label, "+6 more");
    EXPECT_EQ (sounds->rows[9].kind, 3);
    EXPECT_FALSE (sounds->rows[9].changed);
}

TEST (TakeRack, HeightFromTextWidths)
{
    studio::RackCardState card;
    EXPECT_EQ (cardRowsHeight (card, 300), 58);

    using Row = studio::RackCardState::Row;
    Row module;
    module.kind = 0;
    Row detailed = module;
    detailed.value1 = "drive 0.5";
    Row line;
    line.label = "tempo 120 -> 124";
    // The plain module is 28 high and the one with a value 46. Side by side the taller one sets
    // the line; stacked they add up with 6 between, 165 in all against 131.
    card.sections.push_back ({ "MASTER", {}, { module, detailed } });
    // One line: 56 + 17 + 46 + 10 + 2.
    EXPECT_EQ (cardRowsHeight (card, 300), 131);
    // Too narrow for two modules side by side: the second wraps (x + c >= a - 9).
    EXPECT_EQ (cardRowsHeight (card, 140), 56 + 17 + 28 + 6 + 46 + 10 + 2);

    card.sections.push_back ({ "SONG", {}, { line } });
    // The chip's width, at most 250, so at 300 the line needs one row. The assert below shows that
    // the font measures text at all; with a text width of 0 the heights would prove little.
    const float c = std::min (250.0f, theme::textWidth (theme::uiFontBold (9.5f), line.label) + 26);
    ASSERT_GT (c, 26.0f);
    EXPECT_EQ (cardRowsHeight (card, 300), 131 + 17 + 20 + 10);
}

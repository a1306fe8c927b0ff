// A lane's banked takes: the menu's items, making a take live (the live
// notes banked in its place, nothing lost), comping the loop's bars from a
// take, and banks written by hand or broken.
#include "takes/TakeBank.h"
#include "song/SongFile.h"
#include <gtest/gtest.h>

using namespace mivodaw;
using namespace mivodaw::takes;

namespace
{
// Notes keep the order of the starts given, so a test can pass them unsorted; each is half a beat
// long.
std::vector<SongNote> notesAt (std::initializer_list<double> starts, int pitch)
{
    std::vector<SongNote> notes;
    for (const auto s : starts)
    {
        SongNote n;
        n.start = s;
        n.len = 0.5;
        n.pitch = pitch;
        notes.push_back (n);
    }
    return notes;
}

// Builds one lane, "Keys", whose bank is the "takes" list in the track's extra. Entries go in
// unchecked, so a test can bank something that is not a take at all.
Song laneWithBank (std::vector<SongNote> live, std::vector<juce::var> bank)
{
    Song song;
    SongTrack t;
    t.name = "Keys";
    t.notes = std::move (live);
    // Reference counted: the juce::var made from it below takes ownership, so nothing deletes it
    // by hand. Copies of that var share this one object.
    auto* extra = new juce::DynamicObject();
    juce::Array<juce::var> list;
    for (auto& b : bank)
        list.add (b);
    extra->setProperty ("takes", list);
    t.extra = juce::var (extra);
    song.tracks.push_back (t);
    return song;
}

// Joins the first track's take names in bank order, so one comparison checks names, count and
// order. The string comes back wrapped in a var, hence toString() at the callers.
juce::var bankedNames (const Song& song)
{
    juce::StringArray names;
    for (const auto& t : bankedTakes (song.tracks[0]))
        names.add (t["name"].toString());
    return names.joinIntoString ("|");
}
} // namespace

TEST (TakeBank, MakingTheOnlyTakeLiveBanksTheLiveNotes)
{
    // The banked starts run 6 then 2, so finding 2.0 first after the swap shows the sort. Five
    // live notes against two banked tell the passes apart by count.
    const auto song = laneWithBank (notesAt ({ 0, 1, 2, 3, 4 }, 60), { notesToVar ("take 1 (rec)", notesAt ({ 6, 2 }, 64)) });
    const auto edit = swapLaneTake (song, 0, 0);
    ASSERT_TRUE (edit.changed);
    EXPECT_EQ (edit.status, "take 1 (rec) is live on Keys - the previous pass is banked as a take");
    const auto& t = edit.song.tracks[0];
    ASSERT_EQ (t.notes.size(), 2u);
    EXPECT_EQ (t.notes[0].start, 2.0) << "sorted by start";
    EXPECT_EQ (t.notes[0].pitch, 64);
    const auto bank = bankedTakes (t);
    ASSERT_EQ (bank.size(), 1);
    // The number fits the bank's size before the swap plus one: one take banked, so the live pass
    // becomes take 2.
    EXPECT_EQ (bank[0]["name"].toString(), "take 2 (was live)");
    EXPECT_EQ (notesFromVar (bank[0]).size(), 5u);
    // The song it came from (an undo snapshot) keeps its own bank.
    EXPECT_EQ (bankedNames (song).toString(), "take 1 (rec)");
    // Copied songs share the bank object through their vars, so a swap that edited it in place
    // would also change this song.
    EXPECT_EQ (song.tracks[0].notes.size(), 5u);

    // It survives the song file.
    const auto reread = [&]
    {
        Song s;
        // EXPECT, not ASSERT: a fatal assertion returns void, which a lambda returning a Song
        // cannot do.
        EXPECT_TRUE (songFromVar (parseSongText (songToText (edit.song)), s));
        return s;
    }();
    EXPECT_EQ (bankedNames (reread).toString(), "take 2 (was live)");
}

TEST (TakeBank, TwoSwapsOfTheLastTakeBringTheFirstNotesBack)
{
    const auto song = laneWithBank (notesAt ({ 0 }, 50),
                                    { notesToVar ("take 1 (rec)", notesAt ({ 1 }, 51)), notesToVar ("take 2 (rec)", notesAt ({ 2 }, 52)) });
    auto once = swapLaneTake (song, 0, 1);
    EXPECT_EQ (bankedNames (once.song).toString(), "take 1 (rec)|take 3 (was live)");
    // The same index again: slot 1 now holds the notes that were live at first, pitch 50.
    auto twice = swapLaneTake (once.song, 0, 1);
    EXPECT_EQ (twice.status, "take 3 (was live) is live on Keys - the previous pass is banked as a take");
    EXPECT_EQ (twice.song.tracks[0].notes[0].pitch, 50);
    // The name comes out as take 3 again because the bank still held two takes before this swap.
    // Names therefore don't identify notes: this entry now holds pitch 52, the earlier one held
    // pitch 50.
    EXPECT_EQ (bankedNames (twice.song).toString(), "take 1 (rec)|take 3 (was live)");
    EXPECT_EQ (notesFromVar (bankedTakes (twice.song.tracks[0])[1])[0].pitch, 52);
}

TEST (TakeBank, CompingReplacesTheLoopsBarsOnly)
{
    // Bars 5-8 are beats 16-32 in 4/4.
    const auto live = notesAt ({ 8.0, 15.9999995, 20.0, 31.9999995, 33.0 }, 60);
    // Only 17 and 24 fall inside: 10 is before the span, and 32 is out because the end is
    // exclusive.
    const auto take = notesToVar ("take 1 (rec)", notesAt ({ 10.0, 17.0, 24.0, 32.0 }, 70));
    const auto song = laneWithBank (live, { take });

    // Beat 16 opens bar 16 / 4 + 1 = 5, and the span ends with bar 32 / 4 = 8.
    const auto items = takesMenuItems (song, 0, song, 16.0, 32.0);
    ASSERT_EQ (items.size(), 4u);
    EXPECT_EQ (items[0].text, "KEYS - TAKES");
    EXPECT_EQ (items[1].text, "LIVE - 5 notes (playing)");
    EXPECT_EQ (items[2].text, "take 1 (rec) - 4 notes  (make it live)");
    EXPECT_EQ (items[3].text, "    comp bars 5-8 from it");
    EXPECT_EQ (items[3].kind, TakesMenuItem::comp);

    const auto edit = compTakeBars (song, 0, 0, 16.0, 32.0, song);
    ASSERT_TRUE (edit.changed);
    EXPECT_EQ (edit.status, "comped bars 5-8 of Keys from take 1 (rec) (2 notes)");
    juce::StringArray got;
    // Seven decimals write 31.9999995 out in full, so the kept live note can't pass for one at 32.
    for (const auto& n : edit.song.tracks[0].notes)
        got.add (juce::String (n.start, 7) + "/" + juce::String (n.pitch));
    EXPECT_EQ (got.joinIntoString (" "), "8.0000000/60 17.0000000/70 24.0000000/70 31.9999995/60 33.0000000/60");
    EXPECT_EQ (bankedNoteCount (bankedTakes (edit.song.tracks[0])[0]), 4) << "the take stays banked";

    // A take with nothing in the span: the span is emptied, 0 notes land.
    const auto empty = laneWithBank (live, { notesToVar ("take 1 (rec)", notesAt ({ 40.0 }, 70)) });
    const auto none = compTakeBars (empty, 0, 0, 16.0, 32.0, empty);
    EXPECT_EQ (none.status, "comped bars 5-8 of Keys from take 1 (rec) (0 notes)");
    // Left are 8, 31.9999995 and 33; the notes at 15.9999995 and 20 are gone although nothing
    // replaced them.
    EXPECT_EQ (none.song.tracks[0].notes.size(), 3u);
}

TEST (TakeBank, HandWrittenAndBrokenBanks)
{
    auto* nameless = new juce::DynamicObject();
    nameless->setProperty ("notes", juce::Array<juce::var> { juce::var (new juce::DynamicObject()) });
    auto* noteless = new juce::DynamicObject();
    noteless->setProperty ("name", "kept");
    // Three broken entries: a note with no fields and no take name, a name with no notes, and a
    // plain number. Each still gets a menu line, unnamed ones called by their position, so the
    // number 7 shows as take 3.
    const auto song = laneWithBank (notesAt ({ 0 }, 60), { juce::var (nameless), juce::var (noteless), juce::var (7) });

    // No loop (-1, -1) and an empty one (8, 8) offer no comp lines. Beats 0 to 4 are one bar,
    // written 1-1, and offer comping even from takes with 0 notes.
    struct Case
    {
        double loopStart, loopEnd;
        const char* items;
    } cases[] = {
        { -1.0, -1.0, "KEYS - TAKES|LIVE - 1 notes (playing)|take 1 - 1 notes  (make it live)|kept - 0 notes  (make it live)|"
                      "take 3 - 0 notes  (make it live)" },
        { 8.0, 8.0, "KEYS - TAKES|LIVE - 1 notes (playing)|take 1 - 1 notes  (make it live)|kept - 0 notes  (make it live)|"
                    "take 3 - 0 notes  (make it live)" },
        { 0.0, 4.0, "KEYS - TAKES|LIVE - 1 notes (playing)|take 1 - 1 notes  (make it live)|    comp bars 1-1 from it|"
                    "kept - 0 notes  (make it live)|    comp bars 1-1 from it|take 3 - 0 notes  (make it live)|    comp bars 1-1 from it" },
    };
    for (const auto& c : cases)
    {
        juce::StringArray texts;
        for (const auto& item : takesMenuItems (song, 0, song, c.loopStart, c.loopEnd))
            texts.add (item.text);
        EXPECT_EQ (texts.joinIntoString ("|"), c.items) << c.loopStart << " " << c.loopEnd;
    }

    // A nameless take read with the note defaults; swapped in as "take".
    const auto swapped = swapLaneTake (song, 0, 0);
    EXPECT_EQ (swapped.status, "take is live on Keys - the previous pass is banked as a take");
    ASSERT_EQ (swapped.song.tracks[0].notes.size(), 1u);
    EXPECT_EQ (swapped.song.tracks[0].notes[0].pitch, 60);
    // The length is the telling check: the default pitch 60 equals the live note's, but the live
    // note is 0.5 long.
    EXPECT_EQ (swapped.song.tracks[0].notes[0].len, 0.25);
    EXPECT_EQ (compTakeBars (song, 0, 0, 0.0, 4.0, song).status, "comped bars 1-1 of Keys from the take (1 notes)");

    // No bank, a bank that is no array, bad indexes, an empty span: nothing.
    auto plain = song;
    // Replaces the whole var instead of editing the object, which the copy shares with song; the
    // checks below still need song's bank.
    plain.tracks[0].extra = juce::var();
    EXPECT_TRUE (takesMenuItems (plain, 0, plain, 0.0, 4.0).empty());
    auto wrong = song;
    auto* obj = new juce::DynamicObject();
    obj->setProperty ("takes", "not a list");
    wrong.tracks[0].extra = juce::var (obj);
    EXPECT_TRUE (takesMenuItems (wrong, 0, wrong, 0.0, 4.0).empty());
    EXPECT_FALSE (swapLaneTake (wrong, 0, 0).changed);
    EXPECT_FALSE (swapLaneTake (song, 1, 0).changed);
    // Three takes are banked, so index 3 is the first one past the end.
    EXPECT_FALSE (swapLaneTake (song, 0, 3).changed);
    EXPECT_FALSE (compTakeBars (song, 0, 0, 4.0, 4.0, song).changed);
    EXPECT_FALSE (compTakeBars (song, -1, 0, 0.0, 4.0, song).changed);
    EXPECT_EQ (noBankedTakesText ("Keys"), "no banked takes on Keys");
}

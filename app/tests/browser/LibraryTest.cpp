// The library files: crate names and labels, keeping a loop, groove labels
// and pockets, broken files read as empty, and the library's song edits
// (placing, scenes, slots, lane drops) as one undo step each.
#include "../studio/StudioTestSupport.h"
#include "browser/Library.h"
#include "browser/LibraryOps.h"
#include "song/SongFile.h"
#include <gtest/gtest.h>

using namespace mivodaw;
using namespace mivodaw::browser;

namespace
{
// Feeds small songs and hand-written JSON to the library's free functions and to LibraryOps, then
// checks the returned values, the files on disk and the edited song. The helpers only make input:
// a grooves file, an offset array of a chosen length and a one-note loop. The first three tests
// need no Studio. The last one wires LibraryOps to a Studio and reads the outcome from its song,
// its undo history and the recorded callbacks. Its steps share that one session, so their order
// matters: later track indexes and undo counts rest on the earlier edits.
juce::File writeGrooves (const juce::File& root, const juce::String& text)
{
    const auto f = root.getChildFile ("library/grooves.json");
    f.getParentDirectory().createDirectory();
    f.replaceWithText (text);
    return f;
}

// Returns a JSON array of n offsets, 0.0 at even and 0.02 at odd positions. The length is a
// parameter so that a test can ask for 15 and get a profile that is one slot short.
juce::String sixteen (int n)
{
    juce::StringArray v;
    for (int i = 0; i < n; ++i)
        v.add (juce::String (i % 2 == 1 ? 0.02 : 0.0));
    return "[" + v.joinIntoString (", ") + "]";
}

// One track with a single note at beat 0, so the note count after a placement equals the number of
// times the loop was repeated. Tempo and key are set because the crate label is built from them.
Song loopSong (int bars = 1)
{
    Song loop;
    loop.bpm = 124;
    loop.key = "F# minor";
    loop.lengthBars = bars;
    loop.tracks.resize (1);
    loop.tracks[0].name = "kick";
    SongNote n;
    n.start = 0;
    loop.tracks[0].notes = { n };
    return loop;
}
} // namespace

TEST (Crate, NamesAndLabels)
{
    // Capitals are not lowered but fall out, so "Dark Techno" gives "ark_echno", and a run such as
    // ", " becomes one underscore. With nothing left the slug is "loop". The last case keeps its
    // trailing underscore because the length cut falls right behind it.
    struct Slug
    {
        const char* prompt;
        const char* slug;
    } slugs[] = { { "Dark Techno, 128 BPM!", "ark_echno_128" }, { "LOUD!!", "loop" }, { "", "loop" },
                  { "aaaaaaaaaaaaaaaaaaaaaaa bbb", "aaaaaaaaaaaaaaaaaaaaaaa_" } };
    for (const auto& c : slugs)
        EXPECT_EQ (crateSlug (c.prompt), c.slug) << c.prompt;
    // juce::Time counts months from 0, so 11 is December and the stamp reads 1219. The last
    // argument becomes the closing number of the name.
    EXPECT_EQ (crateFileName ("deep house", juce::Time (2026, 11, 19, 9, 5), 3), "deep_house-1219-0905-3.json");

    // A tempo of 0 or NaN is left out and 119.6 rounds to 120. "minor" shortens to "m", "major"
    // disappears, and " - " appears only when both halves are present.
    struct Label
    {
        double bpm;
        const char* key;
        const char* label;
    } labels[] = { { 0, "F# minor", "F#m" }, { 119.6, "", "120" }, { 0, "D major", "D" }, { 0, "Bb minor", "Bbm" },
                   { 120, "A minor", "120 - Am" }, { std::numeric_limits<double>::quiet_NaN(), "", "" } };
    for (const auto& c : labels)
        EXPECT_EQ (crateLabel (c.bpm, c.key), c.label) << c.key;

    // The import prefix and the extension go first, then the stem is cut to 14 characters:
    // "funky_break_take3" becomes "funky_break_ta".
    EXPECT_EQ (grooveLabel ("extracted-audio:import_funky_break_take3.wav"), "from funky_break_ta");
    EXPECT_EQ (grooveLabel ("a described feel (Some Long Description Of A Feel: extra)"), "Some Long");
    EXPECT_EQ (grooveLabel ("(MPC 60, 62% swing)"), "MPC 60");
    EXPECT_EQ (grooveLabel ("no source"), "");

    const auto root = test::makeProjectRoot();
    // A refused name comes back as an empty juce::File, so callers have to test the result before
    // they use it as a path.
    for (const char* hostile : { "../songs/demo", "a/b", "a\\b", "..", "" })
        EXPECT_EQ (crateFileFor (root, hostile), juce::File()) << hostile;
    EXPECT_EQ (crateFileFor (root, "kept-1219-1200-1").getParentDirectory(), crateFolder (root));
    // This lookup is stricter about characters: a dot or a space inside the name is enough for a
    // refusal.
    for (const char* hostile : { "../x", "a.b", "a b", "" })
        EXPECT_EQ (loopSongFile (root, hostile), juce::File()) << hostile;
}

TEST (Crate, KeepingALoopWritesItsProvenanceAndMovesItsAudioOnce)
{
    const auto root = test::makeProjectRoot();
    const auto loopFile = root.getChildFile ("songs/loop_1.json");
    ASSERT_TRUE (saveSong (loopSong(), loopFile));
    // The audio is found by its name, the loop's own with a wav extension. Its content does not
    // matter here, only whether the file moves.
    loopFile.withFileExtension ("wav").replaceWithText ("RIFF");
    const juce::Time now (2026, 11, 19, 12, 0);

    const auto first = keepLoopInCrate (root, loopFile, "Dark Techno, 128 BPM!", "demo", 1, now);
    ASSERT_TRUE (first.existsAsFile());
    EXPECT_EQ (first.getFileName(), "ark_echno_128-1219-1200-1.json");
    const auto text = first.loadFileAsString();
    // Checked on the raw text, since parsing skips whitespace and would not show which line
    // endings were written.
    EXPECT_TRUE (text.contains ("\r\n"));
    const auto doc = juce::JSON::parse (text);
    EXPECT_EQ (doc["_crate"]["prompt"].toString(), "Dark Techno, 128 BPM!");
    EXPECT_EQ (doc["_crate"]["fromSong"].toString(), "demo");
    EXPECT_TRUE (doc["_crate"]["keptAt"].toString().startsWith ("2026-12-19T12:00:00"));
    EXPECT_TRUE (first.withFileExtension ("wav").existsAsFile());
    EXPECT_FALSE (loopFile.withFileExtension ("wav").existsAsFile());

    // The loop's JSON is still in songs after the first keep, so a second keep of it succeeds.
    // Only the wav is gone by then, and that must not count as a failure.
    const auto second = keepLoopInCrate (root, loopFile, "other words", "demo", 2, now);
    ASSERT_TRUE (second.existsAsFile());
    EXPECT_FALSE (second.withFileExtension ("wav").existsAsFile()) << "the audio moved with the first keep";

    // A loop that does not read is kept nowhere.
    const auto broken = root.getChildFile ("songs/broken.json");
    broken.replaceWithText ("{ nope");
    EXPECT_EQ (keepLoopInCrate (root, broken, "x", "demo", 1, now), juce::File());

    // The rail's lists: the crate by path with labels (a broken crate file still
    // listed, without one), instruments without effects, kits by folder.
    crateFolder (root).getChildFile ("zz_broken.json").replaceWithText ("[[[[");
    // Only the folder becomes a kit; the plain file notes.txt beside it must not appear in the
    // list.
    root.getChildFile ("kits/909").createDirectory();
    root.getChildFile ("kits/notes.txt").replaceWithText ("x");
    // Of the five names, fx_chorus, master_limiter and test_sine are held back, which leaves the
    // two playable ones in the order given.
    const auto lists = readLibraryLists (root, { "acid303", "fx_chorus", "master_limiter", "test_sine", "pad" });
    EXPECT_EQ (lists.instruments.joinIntoString (","), "acid303,pad");
    EXPECT_EQ (lists.kits.joinIntoString (","), "909");
    EXPECT_EQ (lists.crateLoops.joinIntoString (","), "ark_echno_128-1219-1200-1,other_words-1219-1200-2,zz_broken");
    EXPECT_EQ (lists.crateLabels.at ("ark_echno_128-1219-1200-1"), "124 - F#m");
    // A missing label means no map entry at all, so readers of crateLabels need a lookup that
    // copes with an absent key; at() would throw for this loop.
    EXPECT_EQ (lists.crateLabels.count ("zz_broken"), 0u);
    EXPECT_TRUE (lists.snapshotLines.contains ("[rail] crate zz_broken label \"\""));
}

TEST (Grooves, PocketsNeedSixteenOffsetsAndBrokenFilesReadEmpty)
{
    const auto root = test::makeProjectRoot();
    // Four entries, each for another path: a full profile without "vel", one with 15 offsets, a
    // plain number in place of an object, and a full profile with its own velocities.
    writeGrooves (root, "{\"straight\": {\"off\": " + sixteen (16) + ", \"prov\": \"described (house feel)\"},"
                        " \"short\": {\"off\": " + sixteen (15) + "}, \"Odd\": 5,"
                        " \"funk\": {\"off\": " + sixteen (16) + ", \"vel\": [1, 0.5], \"prov\": \"extracted-audio:import_funk.wav\"}}");
    auto c = choosePocket (root, "straight");
    EXPECT_TRUE (c.ok);
    EXPECT_EQ (c.groove.offsets.size(), 16u);
    EXPECT_TRUE (c.groove.velocities.empty()) << "no \"vel\": the default tick heights";
    EXPECT_TRUE (c.status.startsWith ("POCKET: straight - "));
    c = choosePocket (root, "short");
    EXPECT_FALSE (c.ok);
    EXPECT_EQ (c.status, "pocket 'short' has no 16-slot profile");
    // Names match by exact case, so "Straight" misses "straight". "Odd" is in the file, but as a
    // number it counts as no pocket.
    for (const char* missing : { "Straight", "Odd", "nope" })
        EXPECT_EQ (choosePocket (root, missing).status, juce::String ("no pocket named '") + missing + "' in library/grooves.json");
    // The empty name is a valid choice: it is the name carried by the menu's Off item.
    EXPECT_TRUE (choosePocket (root, "").ok);

    // Off plus the four entries makes five. The menu follows the order of the file, so funk,
    // written last, is at index 4, while the sorted rail list further down puts it first.
    const auto menu = pocketMenuItems (root, "funk");
    ASSERT_EQ (menu.size(), 5u);
    EXPECT_TRUE (menu[0].name.isEmpty() && menu[0].enabled) << "Off, while a pocket shows";
    EXPECT_TRUE (menu[4].ticked);
    EXPECT_FALSE (pocketMenuItems (root, "")[0].enabled);

    const auto lists = readLibraryLists (root, {});
    EXPECT_EQ (lists.grooves.joinIntoString (","), "funk,Odd,short,straight") << "sorted ignoring case";
    EXPECT_EQ (lists.grooveLabels.at ("funk"), "from funk");
    EXPECT_EQ (lists.grooveLabels.at ("straight"), "house feel");

    // A recursive parser goes one level deeper for each bracket, so this text tests nesting depth
    // as well as bad syntax.
    const juce::String deep = juce::String::repeatedString ("[", 100000);
    juce::MemoryBlock big;
    big.setSize (50u << 20, true);
    for (const auto& text : { juce::String ("{ broken"), juce::String ("[1, 2]"), deep, juce::String ("\"text\""),
                              juce::String ("{\"g\": {\"off\": \"x\", \"vel\": {}}}") })
    {
        writeGrooves (root, text);
        const auto l = readLibraryLists (root, {});
        EXPECT_TRUE (l.grooveLabels.empty());
        EXPECT_FALSE (choosePocket (root, "g").ok);
        // Two items are allowed because the last text does hold an entry "g", which may be listed
        // beside Off even though its offsets are unusable.
        EXPECT_LE (pocketMenuItems (root, "").size(), 2u);
    }
    // Written as raw data because a juce::String ends at the first zero byte and could not carry
    // this block of zeros.
    root.getChildFile ("library/grooves.json").replaceWithData (big.getData(), big.getSize());
    EXPECT_TRUE (readGrooves (root).empty()) << "50 MB is refused before it is read";
}

TEST (LibraryOps, PlacementsAreOneUndoStepAndRefuseBadLoops)
{
    // Declared ahead of the Studio, so the variable is set when the Studio is built and is
    // released only after the Studio is destroyed.
    test::ScopedEnv nullAudio { "MIVODAW_NULL_AUDIO", "1" };
    const auto root = test::makeProjectRoot();
    studio::Studio studio { base::ProjectPaths { root } };
    auto& session = studio.songSession;
    session.song = test::smallSong (2);
    session.song.lengthBars = 8;
    session.song.tracks[1].name = "Kick 2";
    session.songFile = root.getChildFile ("songs/demo.json");
    session.songName = "demo";
    LibraryOps ops { studio, root };
    juce::StringArray said;
    ops.status = [&] (const juce::String& t) { said.add (t); };
    int auditionsEnded = 0;
    ops.endAudition = [&] { ++auditionsEnded; };

    crateFolder (root).createDirectory();
    const auto crate = crateFolder (root).getChildFile ("kept-1219-1200-1.json");
    ASSERT_TRUE (saveSong (loopSong(), crate));
    const int undoBefore = (int) session.history.undoTexts.size();
    EXPECT_TRUE (ops.placeIntoSong (crate));
    EXPECT_EQ (session.song.tracks.size(), 3u);
    // The song has 8 bars and the loop 1, so its single note is laid down 8 times, on a new track
    // behind the two existing ones.
    EXPECT_EQ (session.song.tracks[2].notes.size(), 8u);
    EXPECT_EQ ((int) session.history.undoTexts.size(), undoBefore + 1);
    EXPECT_EQ (auditionsEnded, 1) << "a loop audition ends before a placement";

    // A loop of no length, a broken file, a name out of the crate: "[ui] bad loop file", no undo step.
    auto zero = loopSong();
    zero.lengthBars = 0;
    const auto zeroFile = crateFolder (root).getChildFile ("zero.json");
    saveSong (zero, zeroFile);
    const auto broken = crateFolder (root).getChildFile ("broken.json");
    broken.replaceWithText ("{");
    // The third entry is the empty file that crateFileFor returns for a name leading out of the
    // folder. Three files through two calls make six refusals, and the undo count after them must
    // still be one above the start.
    for (const auto& f : { zeroFile, broken, crateFileFor (root, "../demo") })
    {
        EXPECT_FALSE (ops.placeIntoSong (f)) << f.getFullPathName();
        EXPECT_FALSE (ops.toLauncherScene (f));
    }
    EXPECT_EQ ((int) session.history.undoTexts.size(), undoBefore + 1);

    EXPECT_TRUE (ops.toLauncherScene (crate));
    EXPECT_EQ (session.song.scenes[session.song.scenes.size() - 1], "kept-1219-1200");

    // Beat 6.7 lies in the second bar, which starts at beat 4. The drop goes down to that bar
    // line; rounding to the nearest one would give 8.
    ops.laneDrop (1, "CRATE", "kept-1219-1200-1", 6.7);
    const auto& kick = session.song.tracks[1].notes;
    EXPECT_TRUE (std::any_of (kick.begin(), kick.end(), [] (const SongNote& n) { return n.start == 4.0; }));
    ops.laneDrop (1, "CRATE", "../songs/demo", 0.0);
    ops.laneDrop (9, "CRATE", "kept-1219-1200-1", 0.0);

    juce::String verb, args;
    ops.writeVerb = [&] (const juce::String& v, const juce::var& a) { verb = v; args = juce::JSON::toString (a, true); return true; };
    // The quotes in the name check that the arguments are built as JSON values and not by pasting
    // text. The track is passed by its name, "Kick 2", and not by its index.
    ops.laneDrop (1, "GROOVES", "mpc \"60\"", 0.0);
    EXPECT_EQ (verb, "groove");
    EXPECT_EQ (args, "{\"track\": \"Kick 2\", \"groove\": \"mpc \\\"60\\\"\"}");
    EXPECT_EQ (said[said.size() - 1], "applying groove 'mpc \"60\"' to Kick 2 (zero tokens)...");
    // Cleared first, because the verb left from the previous drop would otherwise look like a new
    // call.
    verb.clear();
    ops.laneDrop (2 + 5, "GROOVES", "mpc", 0.0);
    EXPECT_TRUE (verb.isEmpty()) << "a track past the song: nothing";

    ops.toSlot (0, 3, "CRATE", "kept-1219-1200-1");
    EXPECT_TRUE (session.song.tracks[0].slots[3].filled);
    // While a take is being auditioned, the same drop that filled slot 3 is answered with a hint
    // on the status line.
    ops.takeAuditioned = [] { return true; };
    ops.toSlot (0, 4, "CRATE", "kept-1219-1200-1");
    EXPECT_EQ (said[said.size() - 1], "this is the TAKE preview - KEEP to apply it, then drop");
}

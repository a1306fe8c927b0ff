// The song reader takes its tracks' note arrays straight from the text. Every
// song must read exactly as the generic path reads it (the whole text parsed
// into a tree, checked against the song limits, then converted): the same
// answer, the same refusal, the same song, each note's numbers to the bit.
#include "SongTestSupport.h"
#include "song/SongNoteArrays.h"
#include <cstring>

using namespace mivodaw;

namespace
{

// A song's document, checked and converted the generic way.
bool genericFromDocument (const juce::var& doc, Song& song, juce::String& refusal)
{
    // Returning false with the refusal left empty is an answer of its own: there is no song here,
    // as opposed to one that breaks a limit. The callers compare both the answer and the text.
    if (doc.isVoid())
        return false;
    // The limits are checked on the tree before any conversion, and in this order, since a song
    // that breaks two of them must be refused with the same words by both readers.
    if (const auto breach = songLimitBreach (doc); breach.isNotEmpty())
    {
        refusal = "it holds " + breach;
        return false;
    }
    if (const auto breach = slotLengthBreach (doc); breach.isNotEmpty())
    {
        refusal = "it holds " + breach;
        return false;
    }
    // Converted into a song of its own and moved over only on success, so a refusal leaves the
    // caller's song as it was.
    Song fresh;
    if (! songFromVar (doc, fresh))
    {
        // Tracks present although the conversion failed mean a position out of reach, and
        // songPositionBreach has the words for it. No tracks at all means there was no song, and
        // the refusal stays empty.
        if (! fresh.tracks.empty())
            refusal = songPositionBreach (fresh);
        return false;
    }
    song = std::move (fresh);
    return true;
}

bool genericLoad (const juce::File& file, Song& song, juce::String& refusal)
{
    auto result = juce::Result::ok();
    const auto doc = base::parseJsonFile (file, songJsonLimits(), result);
    // Only a limit the parser enforces comes back with a reason, the part after 'refused: '. Other
    // parse failures go on to genericFromDocument, which answers a void document with false and no
    // text.
    if (base::isJsonRefusal (result))
    {
        refusal = result.getErrorMessage().fromFirstOccurrenceOf ("refused: ", false, false);
        return false;
    }
    return genericFromDocument (doc, song, refusal);
}

// What songFromBytes says, the generic way: the parser's own message for a
// text that is not JSON.
juce::String genericBytesVerdict (const juce::MemoryBlock& bytes, Song& song)
{
    auto result = juce::Result::ok();
    const auto doc = base::parseJson (static_cast<const char*> (bytes.getData()), bytes.getSize(), songJsonLimits(), result);
    // The verdict is the tail of a message whose head is the take's name, so it starts with a
    // colon or a space; an empty one means the song was accepted. A void document counts as not
    // JSON even when the parser reports no failure.
    if (result.failed() || doc.isVoid())
        return base::isJsonRefusal (result) ? ": " + result.getErrorMessage().fromFirstOccurrenceOf ("refused: ", false, false)
                                            : " is not JSON (" + result.getErrorMessage() + ")";
    juce::String refusal;
    // 'it holds ' is 9 characters long: 'it holds X' becomes ' holds X', so that the name takes
    // the place of 'it'. Other reasons follow a colon.
    if (! genericFromDocument (doc, song, refusal))
        return refusal.isEmpty() ? juce::String (" holds no track") : refusal.startsWith ("it holds ") ? " holds " + refusal.substring (9) : ": " + refusal;
    return {};
}

// Unlike ==, this tells 0.0 from -0.0 and finds a NaN equal to the same NaN.
bool sameBits (double a, double b) { return std::memcmp (&a, &b, sizeof a) == 0; }

// The songs' texts agree, and so does every note of every track, bit for bit
// (the text rounds to 15 decimal places and would hide a last-bit slip).
void expectSameSong (const Song& read, const Song& reference, const juce::String& what)
{
    // The text covers the rest of the song as the writer puts it out; the loops below look only at
    // the tracks' notes.
    EXPECT_EQ (songToText (read), songToText (reference)) << what;
    // The sizes are asserted, not just expected, because the loops index both songs by the first
    // one's length.
    ASSERT_EQ (read.tracks.size(), reference.tracks.size()) << what;
    for (size_t t = 0; t < read.tracks.size(); ++t)
    {
        const auto& a = read.tracks[t].notes;
        const auto& b = reference.tracks[t].notes;
        ASSERT_EQ (a.size(), b.size()) << what << ", track " << t;
        for (size_t n = 0; n < a.size(); ++n)
        {
            const bool same = sameBits (a[n].start, b[n].start) && sameBits (a[n].len, b[n].len) && a[n].pitch == b[n].pitch
                              && sameBits (a[n].vel, b[n].vel) && sameBits (a[n].chance, b[n].chance) && a[n].id == b[n].id;
            EXPECT_TRUE (same) << what << ", track " << t << ", note " << n << ": start " << a[n].start << " / " << b[n].start
                               << ", len " << a[n].len << " / " << b[n].len << ", pitch " << a[n].pitch << " / " << b[n].pitch;
            // One differing note is enough; a slip in the reader could otherwise print a line for
            // thousands of them.
            if (! same)
                return;
        }
    }
}

// Reads the file both ways, and its bytes both ways, and compares.
void expectReadsAsGeneric (const juce::File& file, const juce::String& what)
{
    Song fast, generic;
    juce::String fastRefusal, genericRefusal;
    // Many songs here are meant to be refused, so whatever loadSong writes to stderr is caught and
    // dropped. Googletest allows one stderr capture at a time: nothing may leave the function
    // between these two calls.
    testing::internal::CaptureStderr();
    const bool fastOk = loadSong (file, fast, fastRefusal);
    testing::internal::GetCapturedStderr();
    const bool genericOk = genericLoad (file, generic, genericRefusal);
    EXPECT_EQ (fastOk, genericOk) << what;
    EXPECT_EQ (fastRefusal, genericRefusal) << what;
    if (fastOk && genericOk)
        expectSameSong (fast, generic, what);

    const auto bytes = test::fileBytes (file);
    Song fromBytes, genericBytes;
    juce::String whyNot;
    // The same text goes through the second entry point, which takes memory and a name for its
    // messages. 'the take' must come back as the head of whyNot, followed by the generic verdict.
    const bool bytesOk = songFromBytes (bytes.getData(), bytes.getSize(), fromBytes, "the take", whyNot);
    const auto verdict = genericBytesVerdict (bytes, genericBytes);
    EXPECT_EQ (bytesOk, verdict.isEmpty()) << what << ": " << verdict;
    if (! bytesOk)
    {
        EXPECT_EQ (whyNot, "the take" + verdict) << what;
    }
    else if (verdict.isEmpty())
    {
        expectSameSong (fromBytes, genericBytes, what + " (bytes)");
    }
}

bool notesTaken (const juce::File& file)
{
    const auto bytes = test::fileBytes (file);
    // Comparing songs alone can't show which way they were read: a reader that handed everything
    // to the generic path would pass. used() tells whether the note arrays were in fact read from
    // the text.
    return songtext::readTrackNoteArrays (bytes.getData(), bytes.getSize()).used();
}

juce::File writeText (const juce::File& folder, const juce::String& name, const juce::String& text)
{
    const auto f = folder.getChildFile (name);
    f.replaceWithText (text, false, false, "\n");
    return f;
}

juce::File writeBytes (const juce::File& folder, const juce::String& name, const void* data, size_t size)
{
    const auto f = folder.getChildFile (name);
    f.replaceWithData (data, size);
    return f;
}

// Songs the writer makes: random notes of every field, pattern clips with
// their generated and detached notes, launcher slots, many tracks.
Song randomSong (int tracks, int notesPerTrack)
{
    juce::Random random (97);
    Song song;
    song.bpm = 131;
    // 2000 bars of 4/4 are 8000 beats, enough for the notes pushed to 5000 and for the last clip
    // of 300 tracks, at 16 * 298 = 4768.
    song.lengthBars = 2000;
    SongPattern p;
    p.id = "groove";
    p.lengthBeats = 4;
    for (int i = 0; i < 8; ++i)
        p.notes.push_back (test::note (i * 0.5, 0.25, 36 + i, 0.5 + 0.05 * i));
    song.patterns.push_back (p);
    for (int t = 0; t < tracks; ++t)
    {
        SongTrack track;
        track.name = "Track " + juce::String (t + 1);
        track.sourceRef = "supersaw";
        for (int n = 0; n < notesPerTrack; ++n)
        {
            // Every 50th note is moved 5000 beats on, so the list is out of start order and the
            // starts have both few and many digits before the point. Every 7th has an id, the
            // others an empty one.
            auto note = test::note (n * 0.25 + random.nextDouble() * 0.01 + (n % 50 == 0 ? 5000.0 : 0.0), random.nextDouble() * 3,
                                    random.nextInt (128), random.nextDouble(), n % 7 == 0 ? juce::String ("n") + juce::String (n) : juce::String());
            note.chance = n % 3 == 0 ? random.nextDouble() : 1.0;
            track.notes.push_back (note);
        }
        // Three repeats of the 8-note pattern: once expanded, such a track gains 24 notes beside
        // its own.
        if (t % 2 == 0)
            track.clips.push_back ({ "groove", 16.0 * t, 3, {} });
        if (t % 3 == 0)
        {
            SongSlot slot;
            slot.filled = true;
            slot.name = "loop";
            slot.notes = { test::note (0, 1, 60, 0.7) };
            track.slots = { slot, SongSlot {} };
        }
        song.tracks.push_back (std::move (track));
    }
    Song loaded; // the clips expanded, as a song the window holds
    // Converting to a var and back is what expands the clips into 'pat:' notes. The answer is not
    // looked at; the check below covers a song that came back without tracks or notes.
    songFromVar (songToVar (song), loaded);
    if (! loaded.tracks.empty() && ! loaded.tracks[0].notes.empty())
        for (auto& n : loaded.tracks[0].notes)
            if (n.id.startsWith ("pat:"))
            {
                // Track 0 has a clip in every song made here, as 0 % 2 is 0, so there is a
                // generated note to change. The saved track then mixes generated, changed and free
                // notes.
                n.pitch += 1; // detached from its pattern
                break;
            }
    return loaded;
}
} // namespace

TEST (SongNoteArrays, EverySongFileReadsAsTheGenericReaderReadsIt)
{
    const auto folder = test::makeTempFolder ("notearrays");
    // False means only that nothing is claimed about the file, not that its notes must be left to
    // the generic path: the loop checks this for the true ones alone.
    std::vector<std::pair<juce::File, bool>> files; // and whether the notes are meant to be taken

    for (const auto& f : test::fixturesFolder().getChildFile ("song").findChildFiles (juce::File::findFiles, false, "*.json"))
        files.emplace_back (f, false);
    for (const auto& f : test::sourceRoot().getChildFile ("songs").findChildFiles (juce::File::findFiles, false, "*.json"))
        files.emplace_back (f, f.getFileName() == "demo_track.json");

    for (const auto& [name, song] : { std::pair { "random", randomSong (12, 900) }, std::pair { "one track", randomSong (1, 3) },
                                      std::pair { "many tracks", randomSong (300, 2) } })
    {
        const auto f = folder.getChildFile (juce::String (name).replace (" ", "_") + ".json");
        ASSERT_TRUE (saveSong (song, f)) << name;
        files.emplace_back (f, true);
    }

    // Three of the files are made here, so at least six must come from the two folders; a wrong
    // folder would otherwise leave the test passing on next to nothing.
    ASSERT_GT (files.size(), 8u);
    for (const auto& [file, taken] : files)
    {
        if (taken)
        {
            EXPECT_TRUE (notesTaken (file)) << file.getFileName();
        }
        expectReadsAsGeneric (file, file.getFileName());
    }

    // The song read this way saves to the same bytes it was read from.
    for (const auto& [file, taken] : files)
    {
        Song song;
        if (! taken || ! loadSong (file, song))
            continue;
        const auto again = folder.getChildFile ("again.json");
        ASSERT_TRUE (saveSong (song, again));
        EXPECT_TRUE (test::fileBytes (again) == test::fileBytes (file)) << file.getFileName();
    }
}

TEST (SongNoteArrays, OddNotesAndBrokenTextReadAsTheGenericReaderReadsThem)
{
    const auto folder = test::makeTempFolder ("notearrays");
    // notes is spliced in as raw text, so it may be broken JSON, and more goes after the tracks
    // array as further keys of the song.
    const auto song = [] (const juce::String& notes, const juce::String& more = {}) {
        return R"({"bpm": 120, "tracks": [{"name": "a", "notes": )" + notes + "}]" + more + "}";
    };
    // Four levels past the nesting limit, placed beside the notes so that the notes themselves are
    // sound and the rest is what breaks the limit.
    juce::String deep;
    for (int i = 0; i < maxSongNestingDepth + 4; ++i)
        deep << "[";
    for (int i = 0; i < maxSongNestingDepth + 4; ++i)
        deep << "]";
    // Different keys at the parser's limit: the notes' own keys are counted.
    const auto manyKeys = [] (int extra) {
        // Nine names come on top of the extra ones: provenance, tracks, notes, start, len, pitch,
        // vel, chance and id. So 99991 gives 100000 different keys and 99992 one more. Six of the
        // nine occur only inside a note, and a reader that left them out of its count would let
        // the second song through.
        std::string s = R"({"provenance": {)";
        for (int i = 0; i < extra; ++i)
            s += (i > 0 ? ",\"k" : "\"k") + std::to_string (i) + "\": 0";
        return juce::String (s + R"(}, "tracks": [{"notes": [{"start": 1, "len": 1, "pitch": 1, "vel": 1, "chance": 1, "id": "a"}]}]})");
    };

    const struct
    {
        const char* what;
        juce::String text;
        // True does not mean the song is accepted, only that its note arrays were read from the
        // text; expectReadsAsGeneric settles the rest. Odd numbers such as 1e400 or a pitch of 2.9
        // are still taken, while an unknown key, an escape, a string pitch or a syntax error sends
        // the text to the generic path.
        bool taken; // whether the notes are read beside the tree
    } cases[] = {
        { "plain notes", song (R"([{"start": 1.5, "len": 0.25, "pitch": 60, "vel": 0.8}, {"start": 2}])"), true },
        { "every key", song (R"([{"start": 0, "len": 1, "pitch": 61, "vel": 1, "chance": 0.5, "id": "pat:p:0:1"}])"), true },
        { "other order, tabs and no spaces", song ("[{\"id\":\"x\",\t\"vel\":0.1,\"pitch\":\n70,\"len\":\r\n2,\"start\":3}]"), true },
        { "empty notes", song ("[{}, { }]"), true },
        { "a key twice", song (R"([{"start": 1, "start": 2, "pitch": 3, "pitch": 4}])"), true },
        { "integers of every size",
          song (R"([{"start": 2147483647, "len": -2147483648, "vel": 9223372036854775807, "chance": -9223372036854775808},
                    {"start": 9223372036854775808, "len": 123456789012345678901234567890, "vel": -0, "chance": 0}])"), true },
        { "past the doubles", song (R"([{"start": 1e400, "len": -1e400, "vel": 1e-400, "chance": -1e-400}])"), true },
        { "within the doubles", song (R"([{"start": 0.5, "len": 1.7976931348623157e308, "vel": 4.9e-324, "chance": -0.0}])"), true },
        { "pitches beyond int", song (R"([{"pitch": 1e10}, {"pitch": -3000000000}, {"pitch": 2.9}, {"pitch": -2.9}, {"pitch": 1e400}])"), true },
        { "decimals at the edges",
          song (R"([{"start": 0.9007199254740992, "len": 0.9007199254740993, "vel": 0.0000000000000000000001, "chance": 0.00000000000000000000001},
                    {"start": 9007199254740993.5, "len": 1.0000000000000000000001, "vel": 0.1, "chance": 0.3},
                    {"start": 123.456, "len": 1E+2, "vel": 1e-2, "chance": 2.5e0},
                    {"start": 999.2512345678901, "len": 0.123456789012345, "vel": 12345678901234567890.5, "chance": 0.30000000000000004},
                    {"start": -0.75, "len": -123.456, "vel": -0.0000000000000000000001, "chance": -9007199254740992.0}])"), true },
        { "a string pitch", song (R"([{"pitch": "61"}])"), false },
        { "an unknown key", song (R"([{"start": 1, "foo": 2}])"), false },
        { "an escaped id", song (R"([{"id": "\u0041"}])"), false },
        { "a non-ASCII id", song ("[{\"id\": \"caf\xc3\xa9\"}]"), false },
        { "an id with a bracket", song (R"([{"id": "a]b"}, {"start": 1}])"), false },
        { "a number id", song (R"([{"id": 5}])"), false },
        { "a nested array", song (R"([{"start": [1]}])"), false },
        { "an array of arrays", song ("[[1, 2]]"), false },
        { "notes as an object", song (R"({"start": 1})"), false },
        { "notes as null", song ("null"), false },
        { "no notes", song ("[]"), false },
        { "blank notes", song ("[ \n ]"), false },
        { "a trailing comma", song (R"([{"start": 1},])"), false },
        { "a trailing comma in a note", song (R"([{"start": 1,}])"), false },
        { "a missing colon", song (R"([{"start" 1}])"), false },
        { "a leading zero", song (R"([{"start": 01}])"), false },
        { "a bare decimal point", song (R"([{"start": 1.}])"), false },
        { "no leading digit", song (R"([{"start": .5}])"), false },
        { "a plus sign", song (R"([{"start": +1}])"), false },
        { "NaN", song (R"([{"start": NaN}])"), false },
        { "a lone minus", song (R"([{"start": -}])"), false },
        { "an exponent without digits", song (R"([{"start": 1e}])"), false },
        { "cut short", R"({"tracks": [{"notes": [{"start": 1})", false },
        { "a bracket too many", song (R"([{"start": 1}]])"), false },
        { "text after the song", song (R"([{"start": 1}])") + " x", false },
        { "tracks given twice", R"({"tracks": [{"notes": [{"start": 1}]}], "tracks": [{"notes": [{"start": 2}]}]})", false },
        { "notes given twice", R"({"tracks": [{"notes": [{"start": 1}], "notes": [{"start": 2}]}]})", false },
        { "an escaped notes key", R"({"tracks": [{"n\u006ftes": [{"start": 1}]}]})", false },
        { "tracks that are not objects", R"({"tracks": [null, 5, {"notes": [{"start": 1}]}, "x", [], {"notes": [{"start": 2}]}]})", true },
        { "tracks not an array", R"({"tracks": {"notes": [{"start": 1}]}})", false },
        { "not an object", "[1, 2]", false },
        { "nesting too deep beside the notes", song (R"([{"start": 1}])", ", \"provenance\": " + deep), true },
        { "different keys at the limit", manyKeys (99991), true },
        { "different keys past the limit", manyKeys (99992), true },
        { "a note past the song's reach", song (R"([{"start": 1e12}])"), true },
        { "pattern notes and clips",
          R"({"patterns": [{"id": "p", "lengthBeats": 2, "notes": [{"start": 0}, {"start": 1}]}],
              "tracks": [{"clips": [{"pattern": "p", "startBeat": 4, "repeats": 2, "skip": ["1:0"]}],
                          "notes": [{"start": 4, "id": "pat:p:0:0"}, {"start": 9, "pitch": 70, "id": "pat:p:0:1"}, {"start": 0.5, "id": "det:pat:p:1:1"}]}]})", true },
        { "a short slot loop", song (R"([{"start": 1}])").replace (R"("name": "a",)", R"("name": "a", "slots": [{"lengthBeats": 0.001}],)"), true },
    };

    for (const auto& c : cases)
    {
        const auto file = writeText (folder, "odd.json", c.text);
        // Both checks are needed: the first pins which path is used, the second that the choice
        // can't be seen in the result.
        EXPECT_EQ (notesTaken (file), c.taken) << c.what;
        expectReadsAsGeneric (file, c.what);
    }

    // Bytes around the text: a byte-order mark, a name that is not UTF-8
    // (the text is then read as Windows-1252), UTF-16.
    const auto plain = song (R"([{"start": 1.25, "pitch": 62}])");
    {
        juce::MemoryOutputStream bom;
        bom.write ("\xEF\xBB\xBF", 3);
        bom << plain;
        const auto file = writeBytes (folder, "bom.json", bom.getData(), bom.getDataSize());
        EXPECT_TRUE (notesTaken (file));
        expectReadsAsGeneric (file, "a byte-order mark");
    }
    {
        auto latin = plain.toStdString();
        const std::string name = "\"name\": \"a\"";
        // 0xE9 is é in Windows-1252; followed by a quote it is not valid UTF-8, so it turns the
        // whole text over to the other encoding. The notes are plain ASCII and read the same in
        // both.
        latin.replace (latin.find (name), name.size(), "\"name\": \"Caf\xE9\"");
        const auto file = writeBytes (folder, "latin.json", latin.data(), latin.size());
        EXPECT_TRUE (notesTaken (file));
        expectReadsAsGeneric (file, "a Windows-1252 name");
        Song read;
        ASSERT_TRUE (loadSong (file, read));
        EXPECT_EQ (read.tracks[0].name, juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9")));
        EXPECT_DOUBLE_EQ (read.tracks[0].notes.at (0).start, 1.25);
    }
    {
        juce::MemoryOutputStream utf16;
        utf16.writeByte ((char) 0xFF);
        utf16.writeByte ((char) 0xFE);
        // The two bytes before are the little-endian mark, and writeShort puts the low byte first
        // to match. Casting a character to 16 bits is enough because the text is ASCII.
        for (auto p = plain.getCharPointer(); ! p.isEmpty();)
            utf16.writeShort ((short) p.getAndAdvance());
        const auto file = writeBytes (folder, "utf16.json", utf16.getData(), utf16.getDataSize());
        // With a zero byte after each character the keys can't be matched as plain bytes, so the
        // whole text goes the generic way.
        EXPECT_FALSE (notesTaken (file));
        expectReadsAsGeneric (file, "UTF-16");
    }
}

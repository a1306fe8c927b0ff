// The song's reach: no song file past 100,000 bars is read (a start, a
// length or lengthBars; 1e9, 1e12, 1e999, a negative length of the song, a
// value that is no number), each refused with one line naming the file and
// the value, nothing written; a song at the limit reads whole.
#include "SongTestSupport.h"

using namespace mivodaw;

namespace
{
// One track with one note and one audio clip, as song text; `patch` puts a
// value into it.
juce::String bandText (const juce::String& lengthBars, const juce::String& noteStart, const juce::String& noteLen,
                       const juce::String& clipStart, const juce::String& clipLen, const juce::String& extra = {})
{
    return R"({ "lengthBars": )" + lengthBars + extra + R"(, "tracks": [ { "name": "Bass",
      "notes": [ { "start": )" + noteStart + R"(, "len": )" + noteLen + R"(, "pitch": 40 } ],
      "audioClips": [ { "file": "a.wav", "startBeat": )" + clipStart + R"(, "lengthBeats": )" + clipLen + R"( } ] } ] })";
}

struct LimitCase
{
    const char* what;
    juce::String text;
    const char* says; // what the refusal names; "" : read whole
};
} // namespace

TEST (SongReach, FilesPastTheLimitAreRefusedWithTheValueAndFilesAtItRead)
{
    const LimitCase cases[] {
        // 100,000 bars of 4/4 are 400,000 beats.
        { "everything at the limit", bandText ("100000", "399999", "1", "0", "400000"), "" },
        { "a note before the start", bandText ("16", "-1", "1", "0", "4"), "" },
        { "a clip that runs to the song's end", bandText ("16", "0", "1", "0", "-1"), "" },
        { "lengthBars 1e9", bandText ("1e9", "0", "1", "0", "4"), "lengthBars 1000000000" },
        { "lengthBars just past", bandText ("100000.5", "0", "1", "0", "4"), "lengthBars 100000.5" },
        { "lengthBars -1", bandText ("-1", "0", "1", "0", "4"), "lengthBars -1" },
        { "lengthBars NaN", bandText ("\"NaN\"", "0", "1", "0", "4"), "lengthBars nan" },
        { "a note start at 1e9 beats", bandText ("16", "1e9", "1", "0", "4"), "track 'Bass' note 1 start 1000000000 beats" },
        { "a note start at -1e12", bandText ("16", "-1e12", "1", "0", "4"), "track 'Bass' note 1 start -1e+12 beats" },
        { "a note length 1e12", bandText ("16", "0", "1e12", "0", "4"), "track 'Bass' note 1 length 1e+12 beats" },
        { "a note ending past", bandText ("16", "399999", "2", "0", "4"), "track 'Bass' note 1 end 400001 beats" },
        { "a note of no length", bandText ("16", "0", "\"nan\"", "0", "4"), "track 'Bass' note 1 length nan beats" },
        { "a clip start 1e999", bandText ("16", "0", "1", "1e999", "4"), "track 'Bass' audio clip 1 start 1.797693135e+308 beats" },
        { "a clip length inf", bandText ("16", "0", "1", "0", "\"inf\""), "track 'Bass' audio clip 1 length inf beats" },
        { "a section far out", bandText ("16", "0", "1", "0", "4", R"(, "sections": [ { "name": "outro", "startBar": 1e9 } ])"),
          "section 'outro' startBar 1000000000" },
        { "a tempo point far out", bandText ("16", "0", "1", "0", "4", R"(, "tempoMap": [ { "bar": 2e5, "bpm": 90 } ])"),
          "tempoMap bar 200000" },
        { "song automation far out",
          bandText ("16", "0", "1", "0", "4", R"(, "automation": [ { "target": "masterGainDb", "points": [ [0, 0], [1e12, -6] ] } ])"),
          "song automation 'masterGainDb' point 1e+12 beats" },
        // Under 3/4 from the first bar the limit is 300,000 beats.
        { "a meter map moves the limit",
          bandText ("16", "300001", "1", "0", "4", R"(, "meterMap": [ { "bar": 0, "num": 3, "den": 4 } ])"),
          "track 'Bass' note 1 start 300001 beats" },
    };

    const auto folder = test::makeTempFolder ("reach");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto file = folder.getChildFile ("song.json");
        ASSERT_TRUE (file.replaceWithText (c.text));
        const auto before = test::fileBytes (file);

        Song song;
        song.bpm = 77; // the caller's song, left alone on a refusal
        juce::String refusal;
        testing::internal::CaptureStderr();
        const bool read = loadSong (file, song, refusal);
        const juce::String err (testing::internal::GetCapturedStderr());

        if (*c.says == 0)
        {
            EXPECT_TRUE (read) << err;
            EXPECT_TRUE (refusal.isEmpty());
            EXPECT_EQ (song.tracks.size(), 1u);
            continue;
        }
        EXPECT_FALSE (read);
        EXPECT_EQ (song.bpm, 77);
        EXPECT_TRUE (song.tracks.empty());
        EXPECT_EQ (refusal, juce::String (c.says) + " is past the limit of 100000 bars");
        EXPECT_EQ (err, "[song] refused: " + file.getFullPathName() + ": " + refusal + "\n");
        EXPECT_TRUE (test::fileBytes (file) == before) << "the file was written";
    }
}

// A value that is no number reaches the reader through a parsed tree too
// (an undo snapshot, a take); the tree reader refuses it as well.
TEST (SongReach, TheTreeReaderRefusesWhatTheFileReaderRefuses)
{
    auto tree = base::parseJson (bandText ("16", "0", "1", "0", "4"));
    Song s;
    ASSERT_TRUE (songFromVar (tree, s));
    tree["tracks"][0]["notes"][0].getDynamicObject()->setProperty ("start", std::nan (""));
    EXPECT_FALSE (songFromVar (tree, s));
    EXPECT_EQ (songPositionBreach (s), "track 'Bass' note 1 start nan beats is past the limit of 100000 bars");
    EXPECT_EQ (spanPositionBreach (s, "a pasted clip", 4.0e5 - 2.0, 4.0), "a pasted clip end 400002 beats is past the limit of 100000 bars");
    EXPECT_EQ (spanPositionBreach (s, "a pasted clip", 4.0e5 - 2.0, 2.0), "");
}

// A producer's take or preview is read from its bytes with the same reach and
// slot rules as a song file: past them it is refused as beyond a limit, with
// the value named, and the song handed in stays as it was.
TEST (SongReach, AProducersSongFromBytesKeepsTheSameRules)
{
    struct Row
    {
        const char* what;
        juce::String text;
        const char* says; // "" : read
        bool beyond;
    };
    const Row rows[] = {
        { "within", bandText ("16", "0", "1", "0", "4"), "", false },
        { "a billion bars", bandText ("1e9", "0", "1", "0", "4"), "lengthBars 1000000000 is past the limit of 100000 bars", true },
        { "a note far out", bandText ("16", "1e12", "1", "0", "4"), "note 1 start 1e+12 beats", true },
        { "a slot loop of 1e-7 beats",
          R"({ "tracks": [ { "name": "Pad", "slots": [ { "name": "a", "lengthBeats": 1e-7, "notes": [] } ] } ] })",
          "shorter than the shortest loop", true },
        { "no track", R"({ "lengthBars": 4, "tracks": [] })", "holds no track", false },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.what);
        Song song;
        song.bpm = 97.0;
        juce::String why;
        bool beyond = false;
        const auto bytes = r.text.toStdString();
        const bool read = songFromBytes (bytes.data(), bytes.size(), song, "the take", why, &beyond);
        EXPECT_EQ (read, juce::String (r.says).isEmpty()) << why;
        EXPECT_EQ (beyond, r.beyond) << why;
        EXPECT_TRUE (why.contains (r.says)) << why;
        if (! read)
        {
            EXPECT_EQ (song.bpm, 97.0);
        }
    }
}

// view_state.json: each song's folds, lane scale and canvas view under its
// own keys, written whole on one line; other songs' keys kept; values
// clamped on the way back in; a file that is not an object kept aside.
#include "StudioTestSupport.h"
#include "base/ActivitySink.h"
#include "base/Json.h"
#include "studio/ViewStateFile.h"

using namespace mivodaw;
using namespace mivodaw::studio;

namespace
{
// "kit,vocals" as a set of keys.
std::set<juce::String> keys (const char* text)
{
    // A set, so the order of the names in the text does not matter, and an empty text gives an
    // empty set because it has no tokens.
    std::set<juce::String> out;
    for (const auto& k : juce::StringArray::fromTokens (text, ",", {}))
        out.insert (k);
    return out;
}

// Reads the file back through the strict parser, so a file that is not valid JSON fails here with
// its text shown. EXPECT is used since ASSERT cannot be used in a function that returns a value;
// callers that need an object check for one themselves.
juce::var fileObject (const juce::File& f)
{
    juce::Result r = juce::Result::ok();
    auto v = base::parseJson (f.loadFileAsString(), {}, r);
    EXPECT_TRUE (r.wasOk()) << f.loadFileAsString();
    return v;
}
} // namespace

TEST (ViewState, KeysAreWrittenOnlyWhenTheyMeanSomething)
{
    const auto folder = test::makeTempFolder ("view_write");
    const auto file = folder.getChildFile ("mivodaw/view_state.json"); // the folder is made
    // One state to save and the three values expected in the file. getProperty gives a void value
    // for a missing key, so a default var in the last three members says that the key must not be
    // there.
    struct Case
    {
        const char* what;
        const char* folds;
        double scale;
        std::optional<std::pair<double, double>> view;
        juce::var foldsKey, scaleKey, viewKey; // void: the key is absent
    };
    // A scale is left out when it is as good as 1 (1.004 is, 1.02 is not) and rounded when
    // written: 1.12f widens to about 1.12000000477 but the file gets 1.12. A view whose second
    // number is 0 means fitted and is left out, even with a start of 3.0.
    const Case cases[] {
        { "nothing to keep", "", 1.0, std::nullopt, {}, {}, {} },
        { "scale within 0.01 of 1", "", 1.004, std::pair { 0.0, 0.0 }, {}, {}, {} },
        { "scale 1.02", "", 1.02, std::nullopt, {}, 1.02, {} },
        { "a float scale", "", (double) 1.12f, std::nullopt, {}, 1.12, {} },
        { "folds sorted", "vocals,kit", 1.0, std::nullopt, "kit,vocals", {}, {} },
        { "zoomed view, 4 decimals", "", 0.8, std::pair { 12.5, 38.2 }, {}, 0.8, "12.5000,38.2000" },
        { "fitted view", "", 1.0, std::pair { 3.0, 0.0 }, {}, {}, {} },
    };
    for (const auto& c : cases)
    {
        LaneViewState state;
        state.folds = keys (c.folds);
        state.scale = c.scale;
        state.view = c.view;
        // The cases share one file, so each write must also take away what the one before it left.
        // The "folds sorted" row, for example, follows a row that wrote a scale and expects that
        // key to be gone.
        ASSERT_TRUE (writeViewState (file, "demo", state)) << c.what;
        const auto text = file.loadFileAsString();
        EXPECT_FALSE (text.containsAnyOf ("\r\n")) << text;
        const auto parsed = fileObject (file);
        auto* o = parsed.getDynamicObject();
        ASSERT_NE (o, nullptr) << c.what;
        EXPECT_EQ (o->getProperty ("demo|folds"), c.foldsKey) << c.what;
        EXPECT_EQ (o->getProperty ("demo|scale"), c.scaleKey) << c.what;
        EXPECT_EQ (o->getProperty ("demo|view"), c.viewKey) << c.what;
        // Catches a key under some other name, which the three lookups above would miss.
        EXPECT_LE (o->getProperties().size(), 3) << c.what;
    }
    EXPECT_EQ (folder.getChildFile ("mivodaw").getNumberOfChildFiles (juce::File::findFiles, "*"), 1); // no temporary left
}

TEST (ViewState, OtherSongsKeysStayAndRoundTrip)
{
    const auto file = test::makeTempFolder ("view_two").getChildFile ("view_state.json");
    // The song being written already has a scale and a view that must be replaced, another song
    // has its own keys, and "x" has no song in its name at all.
    file.replaceWithText (R"({"other|folds":"drums","other|scale":2.5,"demo|scale":3.0,"demo|view":"1.0000,20.0000","x":[1]})");
    LaneViewState state;
    state.folds = { "kit" };
    state.scale = 0.7;
    state.view = std::pair { 8.25, 40.0 };
    ASSERT_TRUE (writeViewState (file, "demo", state));

    const auto demo = readViewState (file, "demo");
    EXPECT_EQ (demo.folds, (std::set<juce::String> { "kit" }));
    EXPECT_DOUBLE_EQ (demo.scale, 0.7);
    ASSERT_TRUE (demo.view.has_value());
    // Exact comparison works because 8.25 and 40.0 survive being written with four decimals. A
    // start such as 1.00005 would come back changed.
    EXPECT_EQ (*demo.view, (std::pair { 8.25, 40.0 }));

    const auto other = readViewState (file, "other");
    EXPECT_EQ (other.folds, (std::set<juce::String> { "drums" }));
    EXPECT_DOUBLE_EQ (other.scale, 2.5);
    EXPECT_FALSE (other.view.has_value());
    EXPECT_TRUE (fileObject (file).getDynamicObject()->hasProperty ("x")); // not ours: kept

    // Back to plain: the song's keys go, the other song's stay.
    ASSERT_TRUE (writeViewState (file, "demo", {}));
    const auto parsed = fileObject (file);
    auto* o = parsed.getDynamicObject();
    EXPECT_FALSE (o->hasProperty ("demo|folds") || o->hasProperty ("demo|scale") || o->hasProperty ("demo|view"));
    EXPECT_EQ (o->getProperty ("other|scale"), juce::var (2.5));

    // A song whose name is a prefix of another's reads only its own keys.
    EXPECT_EQ (readViewState (file, "oth").folds.size(), 0u);
}

TEST (ViewState, ValuesAreCheckedOnTheWayIn)
{
    const auto file = test::makeTempFolder ("view_read").getChildFile ("view_state.json");
    struct Case
    {
        const char* json;
        const char* folds;
        double scale;
        std::optional<std::pair<double, double>> view;
    };
    // Numbers out of range are pulled to the nearest limit: a scale of 9 gives 3.2, 0.1 gives
    // 0.55, and a negative half of a view gives 0. Text that does not read as exactly two numbers
    // drops the view as a whole, so "abc,40" does not keep its 40. A file that is no object, or is
    // cut off, gives the defaults.
    const Case cases[] {
        { R"({"s|folds":",kit,,vocals,"})", "kit,vocals", 1.0, std::nullopt },
        { R"({"s|scale":9})", "", 3.2, std::nullopt },
        { R"({"s|scale":0.1})", "", 0.55, std::nullopt },
        { R"({"s|scale":"2"})", "", 1.0, std::nullopt }, // not a number
        { R"({"s|view":"8,40,2"})", "", 1.0, std::nullopt },
        { R"({"s|view":"-4,40"})", "", 1.0, std::pair { 0.0, 40.0 } },
        { R"({"s|view":"3,-2"})", "", 1.0, std::pair { 3.0, 0.0 } },
        { R"({"s|view":"abc,40"})", "", 1.0, std::nullopt },
        { R"({"s|view":"1-2,40"})", "", 1.0, std::nullopt },
        { R"({"s|view":",40"})", "", 1.0, std::nullopt },
        { R"({"s|view":12})", "", 1.0, std::nullopt },
        { R"({"s|folds":7})", "", 1.0, std::nullopt },
        { R"(["s|scale", 2])", "", 1.0, std::nullopt },
        { R"({"s|scale": 2)", "", 1.0, std::nullopt },
        { "", "", 1.0, std::nullopt },
    };
    for (const auto& c : cases)
    {
        file.replaceWithText (c.json);
        const auto state = readViewState (file, "s");
        EXPECT_EQ (state.folds, keys (c.folds)) << c.json;
        EXPECT_DOUBLE_EQ (state.scale, c.scale) << c.json;
        EXPECT_EQ (state.view, c.view) << c.json;
    }
    file.deleteFile();
    // With the file gone, reading gives the defaults like any unreadable file.
    EXPECT_DOUBLE_EQ (readViewState (file, "s").scale, 1.0);
}

// A view state of many songs is a view state: a valid file over 1 MiB (once
// set aside as broken) is read whole, and the next write keeps it to
// 1 MiB by dropping the songs written longest ago, the song written last
// included. Only a file past 16 MiB is set aside, with the limit in its line.
TEST (ViewState, ALargeFileIsReadAndKeptToItsStatedSize)
{
    // The limits are fixed here because the activity lines checked below spell them out as "1 MiB"
    // and "16 MiB".
    EXPECT_EQ (maxViewStateBytes, (size_t) 1 << 20);
    EXPECT_EQ (maxViewStateReadBytes, (size_t) 16 << 20);
    const auto folder = test::makeTempFolder ("view_big");
    const auto file = folder.getChildFile ("view_state.json");
    // Builds the file text directly, two keys a song, in rising order. Position in the file stands
    // for age, so song number 0 counts as written longest ago and the highest number as the most
    // recent.
    auto manySongs = [] (int songs)
    {
        std::string text = "{";
        for (int i = 0; i < songs; ++i)
            text += std::string (i > 0 ? "," : "") + "\"song number " + std::to_string (i) + "|view\":\"" + std::to_string (i)
                    + ".0000,38.2000\",\"song number " + std::to_string (i) + "|scale\":1.25";
        return juce::String (text + "}");
    };
    LaneViewState state;
    state.scale = 1.5;

    // A song with a five-digit number takes about 77 bytes, so 18000 of them come to roughly 1.35
    // million bytes: over the size kept, far below the size read.
    const auto overOneMiB = manySongs (18000);
    ASSERT_GT (overOneMiB.getNumBytesAsUTF8(), (size_t) 1 << 20);
    file.replaceWithText (overOneMiB);
    // The last song in the text is found, so the read did not stop at 1 MiB.
    EXPECT_DOUBLE_EQ (readViewState (file, "song number 17999").scale, 1.25);
    // Cleared just before the write, so the comparison with a single line below speaks for this
    // write alone.
    activitySink().clearRecorded();
    ASSERT_TRUE (writeViewState (file, "demo", state));
    EXPECT_FALSE (file.getSiblingFile ("view_state.json.broken").exists());
    EXPECT_LE (file.getSize(), (juce::int64) maxViewStateBytes);
    // The lower bound shows that the write drops only as many songs as it must. Cutting the file
    // to half its size would also pass the check above.
    EXPECT_GT (file.getSize(), (juce::int64) maxViewStateBytes - 4096);
    EXPECT_DOUBLE_EQ (readViewState (file, "demo").scale, 1.5);
    EXPECT_DOUBLE_EQ (readViewState (file, "song number 17999").scale, 1.25);
    const auto recent = readViewState (file, "song number 15000");
    // Song 15000 is among the 3000 most recent of the 18000, so both its keys must have outlived
    // the trimming.
    EXPECT_EQ (recent.view, (std::optional<std::pair<double, double>> (std::pair { 15000.0, 38.2 })));
    EXPECT_DOUBLE_EQ (readViewState (file, "song number 0").scale, 1.0) << "written longest ago";
    EXPECT_EQ (activitySink().recordedTexts(),
               juce::StringArray { "[ui] view state file kept to 1 MiB: the songs written longest ago gave up their views" });

    // At about 80 bytes for a six-digit number this is some 20 million bytes, past the 16777216
    // that are read.
    const auto tooBig = manySongs (260000);
    ASSERT_GT (tooBig.getNumBytesAsUTF8(), maxViewStateReadBytes);
    file.replaceWithText (tooBig);
    // The text gives song number 1 a scale of 1.25. Getting 1.0 shows that an oversized file is
    // not read in part.
    EXPECT_DOUBLE_EQ (readViewState (file, "song number 1").scale, 1.0);
    activitySink().clearRecorded();
    ASSERT_TRUE (writeViewState (file, "demo", state));
    // The size in bytes shows that the copy set aside is complete, without loading it again.
    EXPECT_EQ (file.getSiblingFile ("view_state.json.broken").getSize(), (juce::int64) tooBig.getNumBytesAsUTF8());
    const auto lines = activitySink().recordedTexts();
    ASSERT_EQ (lines.size(), 1);
    EXPECT_TRUE (lines[0].contains ("at most 16 MiB")) << lines[0];
    EXPECT_DOUBLE_EQ (readViewState (file, "demo").scale, 1.5);
}

TEST (ViewState, AFileThatIsNotAnObjectIsKeptAside)
{
    const auto folder = test::makeTempFolder ("view_bad");
    const auto file = folder.getChildFile ("view_state.json");
    LaneViewState state;
    state.scale = 1.5;
    // Each copy goes beside those kept before: an earlier one is never
    // replaced (it once was deleted first).
    const std::pair<const char*, const char*> bads[] = { { "{ \"demo|scale\": 4", "view_state.json.broken" },
                                                         { "[1, 2]", "view_state.json2.broken" },
                                                         { "not json", "view_state.json3.broken" },
                                                         { "\"text\"", "view_state.json4.broken" } };
    for (const auto& [bad, aside] : bads)
    {
        file.replaceWithText (bad);
        activitySink().clearRecorded();
        ASSERT_TRUE (writeViewState (file, "demo", state)) << bad;
        // The rejected text is kept exactly as it was, including the cut-off object in the first
        // row.
        EXPECT_EQ (file.getSiblingFile (aside).loadFileAsString(), bad);
        EXPECT_DOUBLE_EQ (readViewState (file, "demo").scale, 1.5) << bad;
        const auto lines = activitySink().recordedTexts();
        ASSERT_EQ (lines.size(), 1) << bad;
        EXPECT_TRUE (lines[0].startsWith ("[ui] view state file ")) << lines[0];
        EXPECT_TRUE (lines[0].contains (juce::String ("kept it as ") + aside)) << lines[0];
    }
    // Checked again after all four writes, because a later write that replaced an earlier copy
    // would go unseen inside the loop.
    for (const auto& [bad, aside] : bads)
        EXPECT_EQ (file.getSiblingFile (aside).loadFileAsString(), bad);

    // An empty file is no loss: written over without a line.
    file.replaceWithText ("");
    activitySink().clearRecorded();
    ASSERT_TRUE (writeViewState (file, "demo", state));
    EXPECT_TRUE (activitySink().recordedTexts().isEmpty());

    // The folder cannot be made: one line, false, nothing else touched.
    const auto blocker = folder.getChildFile ("blocked");
    // A plain file stands where the folder would have to be, so creating the folder fails on every
    // platform and for every user.
    blocker.replaceWithText ("x");
    activitySink().clearRecorded();
    EXPECT_FALSE (writeViewState (blocker.getChildFile ("view_state.json"), "demo", state));
    ASSERT_EQ (activitySink().recordedTexts().size(), 1);
    EXPECT_TRUE (activitySink().recordedTexts()[0].startsWith ("[ui] view state not saved: "));
    EXPECT_EQ (blocker.loadFileAsString(), "x");
    // Every wheel step saves again: the failure is told once per run.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE (writeViewState (blocker.getChildFile ("view_state.json"), "demo", state));
    // The record was not cleared after the first failure, so a count of 1 means that the three
    // further failures added no line.
    EXPECT_EQ (activitySink().recordedTexts().size(), 1);
}

/*
 * Checks the helpers that set plug-in parameters and find SFZ instruments. applyPluginParams
 * matches names loosely on a hosted processor, while setPluginParameter accepts only an exact id.
 * resolveSfzProgram turns a file name or an installed program's name into a path and a gain,
 * reading the program list from a temporary library folder that the SfzLibrary fixture sets up for
 * each test.
 */
#include "BridgeTestSupport.h"
#include "Support/ProcessorStandIns.h"
#include "base/AppRoot.h"
#include "bridge/ParamHelpers.h"

using namespace mivodaw;
using namespace mivodaw::test;

namespace
{
// A hosted processor stand-in: an input gain listed before a plain gain, and
// a choice parameter whose text conversion reads nothing.
struct FakeProcessor : public ProcessorStandIn<juce::AudioProcessor>
{
    FakeProcessor()
    {
        // The order of registration matters: the name search takes the first match, and the first
        // test relies on "Input Gain" coming before "Gain". The processor owns the parameters it
        // is given, so the pointers kept below must not be deleted.
        addParameter (inputGain = new juce::AudioParameterFloat ({ "in", 1 }, "Input Gain", 0.0f, 10.0f, 0.0f));
        addParameter (gain = new juce::AudioParameterFloat ({ "g", 1 }, "Gain", 0.0f, 10.0f, 0.0f));
        addParameter (mode = new juce::AudioParameterChoice ({ "m", 1 }, "Filter-Mode", { "a", "b", "c" }, 0));
    }

    const juce::String getName() const override { return "Fake"; }
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}

    juce::AudioParameterFloat* inputGain;
    juce::AudioParameterFloat* gain;
    juce::AudioParameterChoice* mode;
};
} // namespace

TEST (ApplyPluginParams, LooseNamesAndTextConversion)
{
    FakeProcessor p;
    // The value passes through the parameter's text conversion, so 5.0 means 5 on the 0..10 range.
    // Read as a normalised value it would have been clamped to the top of the range.
    applyPluginParams (&p, { { "GAIN", 5.0f } }); // matches "Input Gain" first: it contains "gain"
    EXPECT_NEAR (p.inputGain->get(), 5.0f, 1.0e-4f);
    EXPECT_NEAR (p.gain->get(), 0.0f, 1.0e-6f);

    // Case and the hyphen do not count in the match. Three choices lie at 0, 0.5 and 1, so 0.7 * 2
    // = 1.4 rounds to index 1, which reads back as 0.5.
    applyPluginParams (&p, { { "filter mode", 0.7f } }); // text "0.700000" reads as nothing: taken as normalised
    EXPECT_NEAR (p.mode->convertTo0to1 ((float) p.mode->getIndex()), 0.5f, 0.01f);
    EXPECT_EQ (p.mode->getIndex(), 1);

    applyPluginParams (&p, { { "Filter-Mode", 3.0f } }); // above 1: clamped to 1
    EXPECT_EQ (p.mode->getIndex(), 2);

    // An unknown name and a null processor are ignored; these calls pass by returning.
    applyPluginParams (&p, { { "no such thing", 3.0f } });
    applyPluginParams (nullptr, { { "gain", 1.0f } });
}

class SfzLibrary : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = makeTempFolder ("root");
        env = std::make_unique<ScopedEnv> ("MIVODAW_ROOT", root.getFullPathName().toRawUTF8());
        library = root.getChildFile ("library/sfz");
        library.createDirectory();
        // Empty files are enough, since the tests only ask whether a path resolves to an existing
        // file.
        library.getChildFile ("piano/grand.sfz").create();
        library.getChildFile ("Strings.SFZ").create();
    }

    void writeInstalled (const juce::String& json)
    {
        auto f = library.getChildFile ("installed.json");
        f.replaceWithText (json);
        // Move the stamp on, whatever the file system's time resolution.
        f.setLastModificationTime (juce::Time (f.getLastModificationTime().toMilliseconds() + 2000 * ++edits));
    }

    juce::File root, library;
    std::unique_ptr<ScopedEnv> env;
    // The count makes each shift larger than the last. Two quick writes land at about +2 s and +4
    // s; with a fixed shift both could end up with the same stamp, and the second edit could go
    // unnoticed.
    int edits = 0;
};

TEST_F (SfzLibrary, FilesAndProgramsResolveToExistingFiles)
{
    juce::String path;
    // A starting value that no program uses, to show that resolving a plain file leaves the gain
    // alone.
    float gain = 7.0f;

    EXPECT_TRUE (resolveSfzProgram (library, "Strings.SFZ", path, gain));
    EXPECT_EQ (path, library.getChildFile ("Strings.SFZ").getFullPathName());
    EXPECT_EQ (gain, 7.0f);

    const auto absolute = library.getChildFile ("piano/grand.sfz").getFullPathName();
    EXPECT_TRUE (resolveSfzProgram (library, absolute, path, gain));
    EXPECT_EQ (path, absolute);

    EXPECT_FALSE (resolveSfzProgram (library, "missing.sfz", path, gain));
    EXPECT_FALSE (resolveSfzProgram (library, "   ", path, gain));

    // Ghost is listed, but its file does not exist, so it must fail like an unknown name. Program
    // names are case-sensitive: "grand" does not find "Grand".
    writeInstalled (R"({"programs": {"Grand": {"sfz": "piano/grand.sfz", "gainDb": -4.5}, "Ghost": {"sfz": "gone.sfz"}}})");
    EXPECT_TRUE (resolveSfzProgram (library, "Grand", path, gain));
    EXPECT_EQ (path, absolute);
    EXPECT_FLOAT_EQ (gain, -4.5f);
    EXPECT_FALSE (resolveSfzProgram (library, "grand", path, gain));
    EXPECT_FALSE (resolveSfzProgram (library, "Ghost", path, gain));

    // An edit of the library file takes effect at the next resolution.
    writeInstalled (R"({"programs": {"Grand": {"sfz": "piano/grand.sfz"}}})");
    EXPECT_TRUE (resolveSfzProgram (library, "Grand", path, gain));
    // A program without gainDb sets the gain to 0 and does not leave the caller's earlier -4.5 in
    // place.
    EXPECT_FLOAT_EQ (gain, 0.0f);

    // An unreadable list means no programs at all; the entries from the last good version are not
    // kept.
    writeInstalled ("{ not json");
    EXPECT_FALSE (resolveSfzProgram (library, "Grand", path, gain));
}

TEST_F (BridgeFixture, SetPluginParameterByExactIdOnly)
{
    registerEqAndCompressorStandIns (*engine);
    audio::Edit edit (*engine);
    auto comp = edit.getPluginCache().createNewPlugin ("compressor", {});
    ASSERT_NE (comp, nullptr);

    // The value goes in as given, and the second call, with a different value, must not change it.
    // The null plug-in at the end only has to be tolerated.
    setPluginParameter (comp.get(), "ratio", 0.25f);
    EXPECT_FLOAT_EQ (comp->getAutomatableParameterByID ("ratio")->getCurrentValue(), 0.25f);
    setPluginParameter (comp.get(), "Ratio", 0.5f); // a display name is not an id
    EXPECT_FLOAT_EQ (comp->getAutomatableParameterByID ("ratio")->getCurrentValue(), 0.25f);
    setPluginParameter (nullptr, "ratio", 1.0f);
}

// Forged audio files through the guarded opener: each is refused, or decoded
// as far as its bytes go. Every case runs in a child process bounded by an
// alarm, so a reader that never returns fails instead of hanging the run.
#include "ForkSupport.h"
#include "TestSupport.h"
#include "Support/ForgedAudio.h"
#include "base/AudioReaderGuard.h"
#include <gtest/gtest.h>
#include <cstring>

using namespace mivodaw;

using namespace mivodaw::test::forged;

class ForgedAudioFiles : public ::testing::TestWithParam<size_t>
{
};

TEST_P (ForgedAudioFiles, AreRefusedOrDecodedAsFarAsTheirBytesGo)
{
    const auto cases = forgedFiles();
    const auto& forged = cases[GetParam()];
    const auto folder = test::makeTempFolder ("forged");
    const juce::String name (forged.name);
    const auto file = folder.getChildFile (name.replace (" ", "_") + (name.contains ("aiff") ? ".aiff" : ".wav"));
    ASSERT_TRUE (writeForged (file, forged.bytes));

    // exit codes of the child: 0 refused, 1 opened and read within the bytes, 2 read past them
    const int status = test::runInChild ([&]
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        juce::String why;
        auto reader = base::openAudioReader (file, formats, &why);
        if (reader == nullptr)
            ::_exit (why.isNotEmpty() ? 0 : 3);
        const auto frameBytes = juce::jmax<juce::int64> (1, reader->numChannels * ((reader->bitsPerSample + 7) / 8));
        if (reader->lengthInSamples * frameBytes > file.getSize())
            ::_exit (2);
        juce::AudioBuffer<float> audio (static_cast<int> (reader->numChannels), static_cast<int> (reader->lengthInSamples));
        reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
        ::_exit (1);
    }, 20);
    ASSERT_TRUE (WIFEXITED (status)) << forged.name << ": the opener hung or crashed";
    const int code = WEXITSTATUS (status);
    if (forged.mayOpen)
        EXPECT_EQ (code, 1) << forged.name;
    else
        EXPECT_EQ (code, 0) << forged.name;
}

INSTANTIATE_TEST_SUITE_P (Table, ForgedAudioFiles, ::testing::Range<size_t> (0, forgedFiles().size()),
                          [] (const ::testing::TestParamInfo<size_t>& info)
                          {
                              auto n = juce::String (forgedFiles()[info.param].name).retainCharacters (
                                  "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ");
                              return n.replace (" ", "_").toStdString();
                          });

TEST (AudioReaderGuard, ARefusalNamesTheFileAndTheReasonInOneLine)
{
    const auto folder = test::makeTempFolder ("forged");
    const auto file = folder.getChildFile ("many.wav");
    const auto bytes = wav (2000, 48000, 10, 10);
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    juce::String why;
    EXPECT_EQ (base::openAudioReader (file, formats, &why), nullptr);
    EXPECT_EQ (why, "claims 2000 channels (1..64 are read)");

    // the header check alone, on a stream
    juce::MemoryInputStream in (bytes, false);
    EXPECT_EQ (base::checkAudioHeader (in), why);
    const auto fine = wav (64, 384000, 10, 10);
    juce::MemoryInputStream fineIn (fine, false);
    EXPECT_EQ (base::checkAudioHeader (fineIn), juce::String());
    juce::MemoryInputStream rfIn (rf64 ((juce::uint64) 1 << 40, 4096), true);
    EXPECT_TRUE (base::checkAudioHeader (rfIn).startsWith ("claims 4398046511104 bytes of audio")) << base::checkAudioHeader (rfIn);
}

// No code opens an audio file past the guard: the format readers are asked
// for a reader in the opener alone (later readers, such as a peak cache or a
// take review, must go through it too).
TEST (AudioReaderGuard, EveryReaderOfOutsideAudioGoesThroughTheOpener)
{
    const auto src = test::sourceRoot().getChildFile ("app/src");
    ASSERT_TRUE (src.isDirectory());
    juce::StringArray offenders;
    for (const auto& entry : juce::RangedDirectoryIterator (src, true, "*.cpp;*.h", juce::File::findFiles))
    {
        const auto file = entry.getFile();
        if (file.getParentDirectory().getFileName() == "base" && file.getFileNameWithoutExtension() == "AudioReaderGuard")
            continue;
        const auto text = file.loadFileAsString();
        for (const char* call : { "createReaderFor", "createMemoryMappedReader" })
            if (text.contains (call))
                offenders.add (file.getRelativePathFrom (src) + ": " + call);
    }
    EXPECT_TRUE (offenders.isEmpty()) << offenders.joinIntoString ("\n");
}

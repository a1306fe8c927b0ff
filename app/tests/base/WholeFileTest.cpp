/*
 * Exercises a writer that collects output in a temporary file beside the target and puts it in the
 * target's place on commit. The tests construct a writer, check that it opened, write, and then
 * commit, abandon or destroy it. Afterwards they compare the target's content and, in the main
 * cases, the names left in the folder. An audio format writer can take over the stream, but it
 * then has to be destroyed before the commit.
 */
#include "TestSupport.h"
#include "base/WholeFile.h"
#include <juce_audio_formats/juce_audio_formats.h>
#include <gtest/gtest.h>

using namespace mivodaw;
using base::WholeFileWriter;

namespace
{
// Hidden files are listed too, since the search does not ask to ignore them; a leftover
// ".mix.wav.tmp-" file would therefore show up. Sorting makes the result independent of directory
// order.
juce::StringArray namesIn (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no))
        names.add (f.getFileName());
    names.sort (false);
    return names;
}
} // namespace

TEST (WholeFileWriter, TheTargetIsTheOldFileUntilCommitThenTheWholeNewOne)
{
    for (auto naming : { WholeFileWriter::TemporaryName::hidden, WholeFileWriter::TemporaryName::part })
    {
        const auto folder = test::makeTempFolder ("whole");
        const auto target = folder.getChildFile ("mix.wav");
        target.replaceWithText ("old");

        WholeFileWriter writer (target, naming);
        ASSERT_TRUE (writer.openedOk()) << writer.getOpenError();
        // Staying in the target's folder keeps both files on one file system, where a rename can
        // replace the target in a single step.
        EXPECT_EQ (writer.getTemporaryFile().getParentDirectory(), folder);
        if (naming == WholeFileWriter::TemporaryName::part)
            EXPECT_EQ (writer.getTemporaryFile().getFileName(), "mix.wav.part");
        else
            EXPECT_TRUE (writer.getTemporaryFile().getFileName().startsWith (".mix.wav.tmp-"));

        writer.getStream()->writeText ("first piece, ", false, false, nullptr);
        // Flushing pushes the first piece out of the stream's buffer, so the next check covers
        // data already handed to the file and not merely held in memory.
        writer.getStream()->flush();
        EXPECT_EQ (target.loadFileAsString(), "old") << "pieces written so far never reach the target";
        writer.getStream()->writeText ("second piece", false, false, nullptr);

        EXPECT_TRUE (writer.commit().wasOk());
        EXPECT_EQ (target.loadFileAsString(), "first piece, second piece");
        EXPECT_EQ (namesIn (folder), juce::StringArray ("mix.wav")) << "no temporary file stays behind";
        EXPECT_TRUE (writer.commit().failed()) << "a writer commits once";
    }
}

TEST (WholeFileWriter, AFailedOrAbandonedWriteLeavesTheOldFile)
{
    const auto folder = test::makeTempFolder ("whole");
    const auto target = folder.getChildFile ("song.json");
    target.replaceWithText ("{ \"old\": true }");

    {
        // The block limits the writer's life: its destructor has to remove the temporary file
        // before the folder is listed below.
        WholeFileWriter writer (target);
        writer.getStream()->writeText ("{ \"half\":", false, false, nullptr);
        // the writer fails and never commits: destroyed here
    }
    EXPECT_EQ (target.loadFileAsString(), "{ \"old\": true }");
    EXPECT_EQ (namesIn (folder), juce::StringArray ("song.json"));

    {
        WholeFileWriter writer (target, WholeFileWriter::TemporaryName::part);
        writer.getStream()->writeText ("garbage", false, false, nullptr);
        // Abandoning is final. The commit after it must fail, otherwise the garbage would replace
        // the old file.
        writer.abandon();
        EXPECT_TRUE (writer.commit().failed());
    }
    EXPECT_EQ (target.loadFileAsString(), "{ \"old\": true }");
    EXPECT_EQ (namesIn (folder), juce::StringArray ("song.json"));

    // The target's folder is gone before the commit: the rename fails, the
    // result says so and nothing is left behind.
    const auto doomed = test::makeTempFolder ("doomed");
    WholeFileWriter writer (doomed.getChildFile ("out.wav"), WholeFileWriter::TemporaryName::part);
    ASSERT_TRUE (writer.openedOk());
    writer.getStream()->writeText ("data", false, false, nullptr);
    // The folder disappears while the stream is still open, which POSIX systems allow.
    ASSERT_TRUE (doomed.deleteRecursively());
    const auto result = writer.commit();
    EXPECT_TRUE (result.failed());
    EXPECT_FALSE (result.getErrorMessage().isEmpty());
}

TEST (WholeFileWriter, OpeningFailuresAreExplained)
{
    const auto folder = test::makeTempFolder ("whole");
    // The cases are a target in a missing folder, a target that is itself a folder, and an empty
    // juce::File. The last two share one message.
    const struct { juce::File target; const char* contains; } cases[] = {
        { folder.getChildFile ("missing/out.wav"), "does not exist" },
        { folder, "no file to write" },
        { juce::File(), "no file to write" },
    };
    for (const auto& c : cases)
    {
        WholeFileWriter writer (c.target);
        EXPECT_FALSE (writer.openedOk());
        EXPECT_TRUE (writer.getOpenError().contains (c.contains)) << writer.getOpenError();
        // Committing a writer that never opened reports a failure, so a caller that skipped
        // openedOk still learns of it.
        EXPECT_TRUE (writer.commit().failed());
    }
}

TEST (WholeFileWriter, AnAudioWriterThatOwnsTheStreamCommitsAWholeFile)
{
    const auto folder = test::makeTempFolder ("whole");
    const auto target = folder.getChildFile ("take.wav");
    target.replaceWithText ("not audio yet");

    WholeFileWriter file (target, WholeFileWriter::TemporaryName::part);
    juce::WavAudioFormat wav;
    // Ownership of the stream passes to the audio writer, which takes a raw pointer and deletes it
    // later. The WholeFileWriter keeps responsibility for the temporary file and the commit.
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.releaseStream().release(), 48000.0, 1, 24, {}, 0));
    ASSERT_NE (writer, nullptr);

    juce::AudioBuffer<float> buffer (1, 4800);
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        buffer.setSample (0, i, 0.5f * std::sin (0.1f * (float) i));
    ASSERT_TRUE (writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples()));
    EXPECT_EQ (target.loadFileAsString(), "not audio yet");

    // Destroying the audio writer also destroys the stream it owns, so the temporary file is
    // complete and closed before the commit.
    writer.reset(); // the header is finished when the audio writer goes
    ASSERT_TRUE (file.commit().wasOk());

    // The true argument makes the format delete the stream if it cannot open it, so the released
    // pointer has an owner either way.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (target.createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    // The length comes from the header, so 4800 shows that the header was finished before the file
    // took the target's place.
    EXPECT_EQ (reader->lengthInSamples, 4800);
    EXPECT_EQ (namesIn (folder), juce::StringArray ("take.wav"));
}

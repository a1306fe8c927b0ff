// The ears tap: measurement, the ears.jsonl line format and trimming, the ring,
// the consumer cycle and the room log.
#include "PluginTestSupport.h"
#include "plugins/ears/EarsTap.h"
#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

using namespace mivodaw;
using namespace mivodaw::plugins;
using mivodaw::test::ScopedEnv;

namespace
{
// The same tone goes into all channels, starting at phase zero. At the default amplitude of 0.5 it
// peaks at about -6.02 dB and has an RMS level of about -9.03 dB.
juce::AudioBuffer<float> earsSine (double hz, double rate, int frames, int channels = 2, float amp = 0.5f)
{
    juce::AudioBuffer<float> b (channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            b.setSample (c, i, amp * static_cast<float> (std::sin (2.0 * M_PI * hz * i / rate)));
    return b;
}

juce::StringArray linesOf (const juce::File& f)
{
    juce::StringArray lines;
    lines.addLines (f.loadFileAsString());
    // Drops the empty entry after the last line break, so the size is the number of lines written.
    lines.removeEmptyStrings();
    return lines;
}
} // namespace

TEST (EarsLine, FormatIsExact)
{
    // The values are chosen to show the rounding: levels go to one decimal, so -3.04 and -2.96
    // both become -3.0 and -25.55 becomes -25.6. Time, beat, seconds and CPU keep two.
    EarsLevels v;
    v.rmsDb = { -12.345, -13.0 };
    v.peakDb = { -3.04, -2.96 };
    v.truePeakDb = -2.96;
    v.bandsDb = { -20.0, -25.55, -30.0, -40.04 };
    v.crestDb = 9.7;
    EXPECT_EQ (formatEarsLine (1700000000.126, 12.5, 6.25, true, v, 3, 0.123456),
               "{\"t\":1700000000.13,\"beat\":12.50,\"sec\":6.25,\"playing\":true,\"rms_db\":[-12.3,-13.0],"
               "\"peak_db\":[-3.0,-3.0],\"dbtp_q\":-3.0,\"bands_db\":[-20.0,-25.6,-30.0,-40.0],\"crest_db\":9.7,"
               "\"xruns\":3,\"cpu\":0.12}\n");
    // Levels that were never measured print as -120, and a negative xrun count is written as 0.
    EXPECT_EQ (formatEarsLine (10.0, 0.0, 0.0, false, EarsLevels {}, -4, 0.0),
               "{\"t\":10.00,\"beat\":0.00,\"sec\":0.00,\"playing\":false,\"rms_db\":[-120.0,-120.0],"
               "\"peak_db\":[-120.0,-120.0],\"dbtp_q\":-120.0,\"bands_db\":[-120.0,-120.0,-120.0,-120.0],"
               "\"crest_db\":0.0,\"xruns\":0,\"cpu\":0.00}\n");
}

TEST (EarsMeasure, LevelsBandsAndDigitalSilence)
{
    EarsBands bands;
    bands.prepare (48000.0);
    // 2000 floats are 1000 stereo frames; measureEars takes interleaved data and a count of
    // frames.
    std::vector<float> silence (2000, 0.0f);
    const auto quiet = measureEars (silence.data(), 1000, bands);
    // Measured digital silence sits on a floor of -240 dB, apart from the -120 of levels never
    // measured. RMS and peak share that floor, so the crest is 0.
    EXPECT_DOUBLE_EQ (quiet.rmsDb[0], -240.0);
    EXPECT_DOUBLE_EQ (quiet.bandsDb[3], -240.0);
    EXPECT_DOUBLE_EQ (quiet.crestDb, 0.0);

    auto interleave = [] (const juce::AudioBuffer<float>& b)
    {
        std::vector<float> v (static_cast<size_t> (2 * b.getNumSamples()));
        for (int i = 0; i < b.getNumSamples(); ++i)
        {
            // Left goes to the even places and right to the odd ones, the order measureEars reads.
            v[static_cast<size_t> (2 * i)] = b.getSample (0, i);
            v[static_cast<size_t> (2 * i + 1)] = b.getSample (1, i);
        }
        return v;
    };
    auto measureTone = [&] (double hz)
    {
        // Each tone gets fresh filters, so nothing of an earlier tone rings on in its bands.
        EarsBands b;
        b.prepare (48000.0);
        auto data = interleave (earsSine (hz, 48000.0, 48000));
        measureEars (data.data(), 24000, b); // settle the filters
        // Offset 48000 counts floats and so points at frame 24000. The second half of the tone
        // follows straight on from the half that settled the filters.
        return measureEars (data.data() + 48000, 24000, b);
    };
    const auto low = measureTone (100.0);
    // A sine's RMS is its amplitude divided by the square root of 2, here about -9.03 dB. Its peak
    // lies 3.01 dB higher, which is the crest checked below.
    EXPECT_NEAR (low.rmsDb[0], 20.0 * std::log10 (0.5 / std::sqrt (2.0)), 0.01);
    EXPECT_NEAR (low.peakDb[1], 20.0 * std::log10 (0.5), 0.01);
    EXPECT_DOUBLE_EQ (low.truePeakDb, std::max (low.peakDb[0], low.peakDb[1]));
    EXPECT_NEAR (low.crestDb, 3.01, 0.02);
    // The bands run from low to high, so 100 Hz must stand out in the first and 9 kHz in the last.
    EXPECT_GT (low.bandsDb[0], low.bandsDb[2] + 15.0);
    const auto high = measureTone (9000.0);
    EXPECT_GT (high.bandsDb[3], high.bandsDb[0] + 30.0);
    const auto mid = measureTone (1789.0);
    EXPECT_NEAR (mid.bandsDb[2], mid.rmsDb[0], 0.1); // 0 dB at the band's centre
}

TEST (EarsLineLog, EntriesCountAndTrim)
{
    EXPECT_EQ (EarsLineLog::splitEntries ("").size(), 0);
    EXPECT_EQ (EarsLineLog::splitEntries ("a").size(), 1);
    // A line break opens a new entry even when nothing follows it, while wholly empty text has
    // none.
    EXPECT_EQ (EarsLineLog::splitEntries ("a\n").size(), 2);
    // "\r\n" counts as one break and a lone "\r" as another, which gives a, b, c and two empty
    // entries.
    EXPECT_EQ (EarsLineLog::splitEntries ("a\r\nb\rc\n\n").size(), 5);

    // Entries keep their characters whole, whatever their width in UTF-8.
    const auto wide = EarsLineLog::splitEntries (juce::String::fromUTF8 ("\xc3\xa9t\xc3\xa9\r\n\xe2\x86\x92x\r\xf0\x9f\x8e\xb5\n"));
    // The text mixes characters of one to four bytes with all three kinds of line break; the
    // fourth entry is the empty one after the last break.
    ASSERT_EQ (wide.size(), 4);
    EXPECT_EQ (wide[0], juce::String::fromUTF8 ("\xc3\xa9t\xc3\xa9"));
    EXPECT_EQ (wide[1], juce::String::fromUTF8 ("\xe2\x86\x92x"));
    EXPECT_EQ (wide[2], juce::String::fromUTF8 ("\xf0\x9f\x8e\xb5"));
    EXPECT_EQ (wide[3], juce::String());

    // A full log of long lines (what the trim reads) splits into its lines.
    juce::MemoryOutputStream longLog;
    const auto longLine = juce::String::repeatedString (juce::String::fromUTF8 ("{\"band\":\"\xc3\xa9\"}"), 30);
    for (int i = 0; i < 2000; ++i)
        longLog << longLine << i << "\r\n";
    const auto longEntries = EarsLineLog::splitEntries (longLog.toUTF8());
    // 2000 lines and the empty entry after the last break.
    ASSERT_EQ (longEntries.size(), 2001);
    EXPECT_EQ (longEntries[1234], longLine + "1234");

    const auto folder = test::makeTempFolder ("earslog");
    const auto file = folder.getChildFile ("ears.jsonl");
    juce::String text;
    for (int i = 0; i < 1990; ++i)
        text << "old" << i << "\n";
    // The null line ending makes JUCE write the text with its "\n" breaks as they are, so the
    // trim's change to "\r\n" can be seen later.
    file.replaceWithText (text, false, false, nullptr);

    EarsLineLog log;
    log.setFile (file);
    // The file begins with 1990 lines and the empty entry, 1991 in all. Ten appends bring it to
    // 2001; the tenth still finds 2000 and does not trim.
    for (int i = 0; i < 10; ++i)
        log.append ("new" + juce::String (i) + "\n");
    EXPECT_EQ (log.getLineCount(), 2001); // the empty entry after the last line break counts
    EXPECT_TRUE (file.loadFileAsString().endsWith ("old1989\nnew0\nnew1\nnew2\nnew3\nnew4\nnew5\nnew6\nnew7\nnew8\nnew9\n"));

    log.append ("new10\n"); // the eleventh triggers the trim first
    // The trim keeps the last 1500 of the 2001 entries and the new line makes 1501. The 501
    // dropped are old0 to old500, so old501 comes first.
    EXPECT_EQ (log.getLineCount(), 1501);
    const auto after = file.loadFileAsString();
    const auto entries = EarsLineLog::splitEntries (after);
    EXPECT_EQ (entries.size(), 1501 + 1); // 1500 kept, the new line, and the final empty entry
    EXPECT_TRUE (after.startsWith ("old501\r\nold502\r\n"));
    EXPECT_TRUE (after.endsWith ("new9\r\n\r\nnew10\n")); // the kept empty entry is an empty line
}

TEST (EarsTap, StallParsing)
{
    EXPECT_EQ (parseEarsStall ("-5"), 0);
    // The value is held to 0 to 20000. Leading spaces are skipped and reading stops at the first
    // character that is not a digit, so text without a number gives 0.
    EXPECT_EQ (parseEarsStall ("99999"), 20000);
    EXPECT_EQ (parseEarsStall ("abc"), 0);
    EXPECT_EQ (parseEarsStall ("150ms"), 150);
    EXPECT_EQ (parseEarsStall ("  42"), 42);
}

// The measurement file goes where the program runs: the exchange folder
// when one is named, else agent/ipc under the project root the engine knows,
// never under the build's own checkout.
TEST (EarsTap, ItsFileIsUnderTheRootItRunsWith)
{
    const auto root = test::makeTempFolder ("root");
    const auto ipc = test::makeTempFolder ("ipc");
    struct Case
    {
        bool exchangeNamed;
        juce::File expected;
    } cases[] = { { false, root.getChildFile ("agent/ipc/ears.jsonl") }, { true, ipc.getChildFile ("ears.jsonl") } };
    for (const auto& c : cases)
    {
        // A null value leaves the variable unset, which is the case that falls back to the project
        // root.
        ScopedEnv env ("MIVODAW_IPC", c.exchangeNamed ? ipc.getFullPathName().toRawUTF8() : nullptr);
        EarsTap tap;
        // The root must be set before initialise, which settles the file's place and creates its
        // folder.
        tap.projectRoot = root;
        // With false no consumer thread is started, so the test alone decides when a cycle runs.
        tap.initialise (48000.0, false);
        EXPECT_EQ (tap.getEarsFile(), c.expected);
        EXPECT_TRUE (c.expected.getParentDirectory().isDirectory());
        EXPECT_FALSE (tap.getEarsFile().isAChildOf (test::sourceRoot())) << tap.getEarsFile().getFullPathName();
    }
}

TEST (EarsTap, RingTakesFirstTwoChannelsAndDropsWhatDoesNotFit)
{
    const auto ipc = test::makeTempFolder ("ipc");
    ScopedEnv env ("MIVODAW_IPC", ipc.getFullPathName().toRawUTF8());
    EarsTap tap;
    tap.initialise (48000.0, false);
    EXPECT_EQ (tap.getEarsFile(), ipc.getChildFile ("ears.jsonl"));

    juce::AudioBuffer<float> mono (1, 4);
    for (int i = 0; i < 4; ++i)
        mono.setSample (0, i, 0.1f * (i + 1));
    // The last two arguments are the position in seconds and then in beats. Four mono frames take
    // eight floats, as the one channel is stored as both left and right.
    tap.pushBlock (mono, 0, 4, true, 2.0, 4.0);
    float newest[8];
    tap.readNewest (newest, 8);
    EXPECT_FLOAT_EQ (newest[6], 0.4f);
    EXPECT_FLOAT_EQ (newest[7], 0.4f);
    EXPECT_EQ (tap.writeHead.load(), 8);
    EXPECT_TRUE (tap.playing.load());

    juce::AudioBuffer<float> four (4, 2);
    for (int c = 0; c < 4; ++c)
        juce::FloatVectorOperations::fill (four.getWritePointer (c), static_cast<float> (c + 1), 2);
    tap.pushBlock (four, 0, 2, false, 0, 0);
    tap.readNewest (newest, 4);
    EXPECT_FLOAT_EQ (newest[0], 1.0f);
    EXPECT_FLOAT_EQ (newest[1], 2.0f);

    // Fill the ring: the audio thread returns at once and only whole frames are written.
    juce::AudioBuffer<float> big (2, 100000);
    big.clear();
    test::resetCountedAllocations();
    test::setCountAllocationsOnThisThread (true);
    // Nothing reads the ring here, so 600000 frames pushed in a row must run out of space. The
    // pushes have to drop the rest without waiting or allocating.
    for (int i = 0; i < 6; ++i)
        tap.pushBlock (big, 0, 100000, true, 0, 0);
    test::setCountAllocationsOnThisThread (false);
    EXPECT_EQ (test::countedAllocations(), 0);
    // The head counts floats, so an odd value would mean half a frame, and left and right would be
    // swapped from there on.
    EXPECT_EQ (tap.writeHead.load() % 2, 0);
    const int head = tap.writeHead.load();
    tap.pushBlock (big, 0, 10, true, 0, 0);
    EXPECT_EQ (tap.writeHead.load(), head); // full: nothing written (a grant of one float writes nothing)
}

TEST (EarsTap, CyclesWriteMeasuredAndSilentLines)
{
    const auto ipc = test::makeTempFolder ("ipc");
    ScopedEnv env ("MIVODAW_IPC", ipc.getFullPathName().toRawUTF8());
    EarsTap tap;
    // Supplies the xrun count and CPU load that end up in each line, as 2 and 0.25.
    tap.setStatsSource ([] { return EarsDeviceStats { 2, 0.25 }; });
    tap.initialise (48000.0, false);

    // The clock is passed in as milliseconds, so the cycles need no waiting; 5000 comes out as t
    // 5.00.
    tap.runCycle (5000); // no audio: a silent line
    tap.runCycle (5500); // less than a second later: nothing
    // A full second after the last line, so the next silent line is due.
    tap.runCycle (6000);
    auto lines = linesOf (tap.getEarsFile());
    ASSERT_EQ (lines.size(), 2);
    EXPECT_TRUE (lines[0].startsWith ("{\"t\":5.00,"));
    EXPECT_TRUE (lines[0].contains ("\"rms_db\":[-120.0,-120.0]"));
    EXPECT_TRUE (lines[0].contains ("\"xruns\":2,\"cpu\":0.25}"));

    auto tone = earsSine (440.0, 48000.0, 4800);
    tap.pushBlock (tone, 0, 4800, true, 1.5, 3.0);
    // Audio that has arrived gets its line at once, although only 100 ms have passed since the
    // silent one.
    tap.runCycle (6100);
    juce::AudioBuffer<float> one (2, 1);
    one.clear();
    tap.pushBlock (one, 0, 1, true, 1.6, 3.2); // a single frame: nothing unless a silent line is due
    tap.runCycle (6200);
    lines = linesOf (tap.getEarsFile());
    ASSERT_EQ (lines.size(), 3);
    // The line carries the position given with the block: beat 3 and second 1.5.
    EXPECT_TRUE (lines[2].contains ("\"beat\":3.00,\"sec\":1.50,\"playing\":true,\"rms_db\":[-9.0,-9.0]"));

    // digital silence that reaches the tap is measured, not a silent line
    juce::AudioBuffer<float> zeros (2, 480);
    zeros.clear();
    tap.pushBlock (zeros, 0, 480, false, 2.0, 4.0);
    tap.runCycle (6300);
    lines = linesOf (tap.getEarsFile());
    EXPECT_TRUE (lines[3].contains ("\"rms_db\":[-240.0,-240.0]"));
    EXPECT_TRUE (lines[3].contains ("\"crest_db\":0.0"));
}

TEST (EarsTap, RoomLogDumpLengths)
{
    const auto ipc = test::makeTempFolder ("ipc");
    ScopedEnv env ("MIVODAW_IPC", ipc.getFullPathName().toRawUTF8());
    EarsTap tap;
    // A low rate keeps the room log small: one second is 8000 frames.
    tap.initialise (8000.0, false);
    const auto out = test::makeTempFolder ("dump").getChildFile ("room.wav");

    tap.dumpRoomLog (out, 10.0); // empty room log
    // Status 3 means there was nothing to write, and no file is left behind.
    EXPECT_EQ (tap.dumpStatus.load(), 3);
    EXPECT_FALSE (out.existsAsFile());

    auto tone = earsSine (200.0, 8000.0, 8000 * 3);
    tap.pushBlock (tone, 0, 8000 * 3, true, 0, 0);
    // The room log is filled by the cycle, which takes the audio out of the ring; until it runs, a
    // dump would not include this tone.
    tap.runCycle (1000);
    // The count is in floats, two for each of the 24000 frames.
    EXPECT_EQ (tap.roomValid.load(), 2 * 8000 * 3);

    auto framesIn = [] (const juce::File& f)
    {
        juce::WavAudioFormat wav;
        // The reader takes over the stream, and the true has the stream deleted when no reader can
        // be made. That case returns a length of -1, which matches no expected value.
        std::unique_ptr<juce::AudioFormatReader> r (wav.createReaderFor (new juce::FileInputStream (f), true));
        return r != nullptr ? std::pair { r->lengthInSamples, static_cast<int> (r->bitsPerSample) } : std::pair { juce::int64 (-1), 0 };
    };
    // An existing file must be replaced as a whole, or the WAV reader would meet the old text.
    out.replaceWithText ("an older file");
    tap.dumpRoomLog (out, 0.2);
    EXPECT_EQ (tap.dumpStatus.load(), 2);
    EXPECT_EQ (framesIn (out), (std::pair { juce::int64 (8000), 24 })); // 0.2 s is taken as 1 s
    tap.dumpRoomLog (out, 600.0);
    EXPECT_EQ (framesIn (out).first, 8000 * 3); // 60 s asked, 3 s held

    // a request is served by the next cycle
    tap.requestDump (out, 2.0);
    // Status 1 means the request is waiting and 2 that the file has been written. The request
    // alone does no work.
    EXPECT_EQ (tap.dumpStatus.load(), 1);
    tap.runCycle (2000);
    EXPECT_EQ (tap.dumpStatus.load(), 2);
    EXPECT_EQ (framesIn (out).first, 16000);

    // a new rate empties and resizes the room log
    tap.initialise (16000.0, false);
    tap.pushBlock (tone, 0, 100, true, 0, 0);
    tap.runCycle (3000);
    // The 100 new frames are all it holds; the 24000 recorded at the old rate are gone.
    EXPECT_EQ (tap.roomValid.load(), 200);
}

TEST (EarsTap, TheConsumerThreadWritesAndTheRoomLogIsDumpedAtShutdown)
{
    const auto ipc = test::makeTempFolder ("ipc");
    const auto dump = test::makeTempFolder ("dumpenv").getChildFile ("shutdown.wav");
    ScopedEnv env ("MIVODAW_IPC", ipc.getFullPathName().toRawUTF8());
    ScopedEnv dumpEnv ("MIVODAW_ROOMLOG_DUMP", dump.getFullPathName().toRawUTF8());
    EarsTap tap;
    // Without the second argument the consumer thread starts, so from here on the cycles run on
    // their own.
    tap.initialise (48000.0);
    EXPECT_TRUE (tap.isConsumerRunning());
    auto tone = earsSine (440.0, 48000.0, 4800);
    tap.pushBlock (tone, 0, 4800, true, 0, 0);
    tap.requestDump (ipc.getChildFile ("asked.wav"), 60.0);
    // Waits at most 500 * 10 ms = 5 s and leaves as soon as the status is no longer 1, so a stuck
    // consumer fails the check instead of hanging the test.
    for (int i = 0; i < 500 && tap.dumpStatus.load() == 1; ++i)
        juce::Thread::sleep (10); // waits for the consumer's answer
    EXPECT_EQ (tap.dumpStatus.load(), 2);

    tap.pushBlock (tone, 0, 4800, false, 0, 0);
    // Stops the consumer and then, because MIVODAW_ROOMLOG_DUMP names a file, leaves the room log
    // there.
    tap.deinitialise();
    EXPECT_FALSE (tap.isConsumerRunning());
    EXPECT_TRUE (dump.existsAsFile());
    // How many cycles the thread got through depends on timing, so the test asks for one line or
    // more.
    EXPECT_GE (linesOf (tap.getEarsFile()).size(), 1);
}

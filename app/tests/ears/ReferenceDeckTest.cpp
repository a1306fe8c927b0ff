// The reference deck: the trim and its texts, loading, A/B, PLAY, MATCH and
// EJECT through the deck's hooks, late results of a replaced record, the
// render measured again when it changes, drops, seeking on the waveform, the
// band comparison and its ask, and records that cannot be measured.
#include "EarsTestSupport.h"
#include "ears/ReferenceRules.h"
#include "studio/ReferenceDecode.h"
#include <sys/stat.h>

using namespace mivodaw;
using namespace mivodaw::ears;
using test::RecordedDeck;

namespace
{
BandLevels refFlatBands (float dB)
{
    BandLevels b;
    b.fill (dB);
    return b;
}

// Raw bytes of a file.
juce::File refWriteBytes (const juce::File& f, const juce::MemoryBlock& bytes)
{
    f.replaceWithData (bytes.getData(), bytes.getSize());
    return f;
}

void refPut32 (juce::MemoryOutputStream& out, juce::uint32 v) { out.writeInt ((int) v); }

// A WAV header claiming `channels` at 48 kHz, 16 bits, `dataBytes` of data, then `actualBytes` of zeros.
juce::MemoryBlock refWavClaiming (int channels, juce::uint32 dataBytes, size_t actualBytes)
{
    juce::MemoryOutputStream out;
    out.write ("RIFF", 4);
    refPut32 (out, 36 + dataBytes);
    out.write ("WAVEfmt ", 8);
    refPut32 (out, 16);
    out.writeShort (1);
    out.writeShort ((short) channels);
    refPut32 (out, 48000);
    refPut32 (out, (juce::uint32) (48000 * channels * 2));
    out.writeShort ((short) (channels * 2));
    out.writeShort (16);
    out.write ("data", 4);
    refPut32 (out, dataBytes);
    juce::MemoryBlock zeros (actualBytes, true);
    out.write (zeros.getData(), zeros.getSize());
    return out.getMemoryBlock();
}

// An RF64 header whose 64-bit data length is 2^40 bytes, in 4 KB.
juce::MemoryBlock refRf64Claiming2To40()
{
    juce::MemoryOutputStream out;
    out.write ("RF64", 4);
    refPut32 (out, 0xffffffffu);
    out.write ("WAVEds64", 8);
    refPut32 (out, 28);
    out.writeInt64 ((juce::int64) 1 << 40);
    out.writeInt64 ((juce::int64) 1 << 40);
    out.writeInt64 ((juce::int64) 1 << 38);
    refPut32 (out, 0);
    out.write ("fmt ", 4);
    refPut32 (out, 16);
    out.writeShort (1);
    out.writeShort (2);
    refPut32 (out, 48000);
    refPut32 (out, 192000);
    out.writeShort (4);
    out.writeShort (16);
    out.write ("data", 4);
    refPut32 (out, 0xffffffffu);
    juce::MemoryBlock zeros (4096 - out.getDataSize(), true);
    out.write (zeros.getData(), zeros.getSize());
    return out.getMemoryBlock();
}

bool refAnyPlay (const juce::StringArray& calls)
{
    for (const auto& c : calls)
        if (c.startsWith ("play "))
            return true;
    return false;
}
} // namespace

TEST (ReferenceTrim, TheTargetTheClampsAndTheTexts)
{
    struct Case
    {
        float ref, mix;
        bool match;
        float trim;
        const char* status;
    };
    const Case cases[] = {
        { -8.0f, -12.5f, true, -4.5f, "reference: r.wav reads -8.0 LUFS - trim -4.5 dB toward MIX" },
        { -20.3f, 999.0f, true, 6.3f, "reference: r.wav reads -20.3 LUFS - trim +6.3 dB toward -14 LUFS" },
        { -40.0f, 999.0f, true, 12.0f, "reference: r.wav reads -40.0 LUFS - trim +12.0 dB toward -14 LUFS" },
        { 15.0f, 999.0f, true, -24.0f, "reference: r.wav reads 15.0 LUFS - trim -24.0 dB toward -14 LUFS" },
        { -8.0f, -12.5f, false, 0.0f, "reference: r.wav reads -8.0 LUFS - trim +0.0 dB toward MIX" },
        { 999.0f, -12.5f, true, 0.0f, "reference: r.wav could not be measured (unmatched)" },
    };
    for (const auto& c : cases)
    {
        EXPECT_NEAR (matchedGainDb (c.ref, c.mix, c.match), c.trim, 1e-4f) << c.status;
        EXPECT_EQ (measuredStatus ("r.wav", c.ref, c.mix, c.match), c.status);
    }
    EXPECT_EQ (deckReadingText (-8.0f, -12.5f, true, true), "MIX -12.5   REF -8.0   TRIM -4.5 dB  -> MIX");
    EXPECT_EQ (deckReadingText (999.0f, 999.0f, true, true), "MIX measuring   REF measuring   TRIM --  -> -14 LUFS");
    EXPECT_EQ (deckReadingText (-20.3f, 999.0f, false, false), "MIX --.- (no render)   REF -20.3   TRIM +0.0 dB  (unmatched)");
    EXPECT_EQ (signedOneDecimal (-0.04f), "-0.0");
    EXPECT_EQ (signedOneDecimal (0.0f), "+0.0");
}

TEST (ReferenceComparison, LevelAlignedRangesAndTheirTexts)
{
    float low = 9, mid = 9, high = 9;
    // Every band 2 dB up at equal loudness.
    auto ref = refFlatBands (-30.0f), mix = refFlatBands (-32.0f);
    ASSERT_TRUE (bandDelta ({ ref, true, mix, true, -14.0f, -14.0f }, low, mid, high));
    EXPECT_NEAR (low, 2.0f, 1e-5f);
    EXPECT_NEAR (mid, 2.0f, 1e-5f);
    EXPECT_NEAR (high, 2.0f, 1e-5f);
    EXPECT_EQ (comparisonStatusText (low, mid, high),
               "reference vs mix (level-aligned): LOW +2.0  MID +2.0  HIGH +2.0 dB - positive = the record carries more there");
    EXPECT_EQ (comparisonInfoText (low, mid, high), "REF vs MIX   LOW +2.0   MID +2.0   HIGH +2.0 dB");
    EXPECT_EQ (matchAskText ("a.b", low, mid, high),
               "Match the reference record 'a.b'. Level-aligned, it carries LOW +2.0 dB, MID +2.0 dB, HIGH +2.0 dB relative to the mix "
               "(positive = the record has more there). EQ the master, or the lanes that own those bands, toward it; keep the "
               "loudness and the arrangement.");
    // -8 against -14 with bands 6 dB up: nothing left once aligned.
    ref = refFlatBands (-24.0f);
    mix = refFlatBands (-30.0f);
    ASSERT_TRUE (bandDelta ({ ref, true, mix, true, -8.0f, -14.0f }, low, mid, high));
    EXPECT_EQ (signedOneDecimal (low) + signedOneDecimal (mid) + signedOneDecimal (high), "+0.0+0.0+0.0");
    // The ranges split at 200 Hz and 3 kHz: 22, 30 and 20 bands.
    for (int j = 0; j < 72; ++j)
        ref[(size_t) j] = -30.0f + (j < 22 ? 22.0f : j < 52 ? 30.0f : 20.0f);
    mix = refFlatBands (-30.0f);
    ASSERT_TRUE (bandDelta ({ ref, true, mix, true, -14.0f, -14.0f }, low, mid, high));
    EXPECT_FLOAT_EQ (low, 22.0f);
    EXPECT_FLOAT_EQ (mid, 30.0f);
    EXPECT_FLOAT_EQ (high, 20.0f);
    // Not available: either band set invalid, the record unmeasured, the mix above 900.
    low = mid = high = 7.0f;
    EXPECT_FALSE (bandDelta ({ ref, true, mix, false, -14.0f, -14.0f }, low, mid, high));
    EXPECT_FALSE (bandDelta ({ ref, false, mix, true, -14.0f, -14.0f }, low, mid, high));
    EXPECT_FALSE (bandDelta ({ ref, true, mix, true, 999.0f, -14.0f }, low, mid, high));
    EXPECT_FALSE (bandDelta ({ ref, true, mix, true, -14.0f, 999.0f }, low, mid, high));
    EXPECT_EQ (low, 7.0f);
}

TEST (ReferenceDeck, PlayABMatchAndEject)
{
    const auto folder = test::makeTempFolder ("deck");
    const auto record = test::writeRecord (folder.getChildFile ("record.wav"), 44100.0, 2, 1.0, test::sine (440.0, 44100.0, 0.3f));
    RecordedDeck d (folder);
    auto& deck = d.deck;

    // Nothing happens without a record.
    deck.pressPlay();
    deck.pressB();
    EXPECT_TRUE (d.calls.isEmpty());
    EXPECT_EQ (deck.heightWanted(), 44);
    EXPECT_FALSE (deck.isTimerRunning()) << "an empty deck has no clock to wake the program";

    ASSERT_TRUE (d.loadAndLand (record));
    EXPECT_EQ (deck.heightWanted(), 104);
    EXPECT_TRUE (deck.isTimerRunning());
    EXPECT_TRUE (d.statuses.contains ("reference: record.wav - measuring"));
    // Pretend the loudness: -20 LUFS, no render: +6 dB toward -14.
    deck.refLufs = -20.0f;
    d.calls.clear();
    deck.pressPlay();
    EXPECT_EQ (d.calls.joinIntoString (", "), "play record.wav 6.0, mute, gain 6.0");
    EXPECT_EQ (deck.playButton.getButtonText(), "STOP");
    EXPECT_TRUE (deck.sideB);
    EXPECT_EQ (d.statuses.strings.getLast(), "B - the reference, level-matched");

    // A: the record keeps running, silent; the mix back.
    d.calls.clear();
    deck.pressA();
    EXPECT_EQ (d.calls.joinIntoString (", "), "unmute, gain -100.0");
    EXPECT_EQ (d.statuses.strings.getLast(), "A - the mix");
    // MATCH in A changes nothing audible; in B it goes to 0 dB at once and back.
    d.calls.clear();
    deck.matchButton.setToggleState (false, juce::dontSendNotification);
    deck.matchToggled();
    EXPECT_EQ (d.calls.joinIntoString (", "), "gain -100.0");
    deck.pressB();
    d.calls.clear();
    deck.matchButton.setToggleState (true, juce::dontSendNotification);
    deck.matchToggled();
    EXPECT_EQ (d.calls.joinIntoString (", "), "gain 6.0");
    deck.matchButton.setToggleState (false, juce::dontSendNotification);
    deck.matchToggled();
    EXPECT_EQ (d.gainDb, 0.0f);
    deck.matchButton.setToggleState (true, juce::dontSendNotification);
    deck.matchToggled();

    // EJECT in B: stopped, the mix unmuted, "A - the mix", PLAY, back to 44 px.
    d.calls.clear();
    const int layouts = d.layouts;
    deck.eject();
    EXPECT_EQ (d.calls.joinIntoString (", "), "stop, unmute, gain -100.0");
    EXPECT_EQ (d.statuses.strings.getLast(), "A - the mix");
    EXPECT_EQ (deck.playButton.getButtonText(), "PLAY");
    EXPECT_FALSE (deck.loaded());
    EXPECT_FALSE (deck.isTimerRunning());
    EXPECT_EQ (deck.refLufs, unmeasuredLufs);
    EXPECT_TRUE (deck.waveform.empty());
    EXPECT_EQ (deck.heightWanted(), 44);
    EXPECT_GT (d.layouts, layouts);
    EXPECT_FALSE (deck.aButton.isVisible());
}

TEST (ReferenceDeck, BeforeTheLoudnessIsKnownTheRecordPlaysAtZero)
{
    const auto folder = test::makeTempFolder ("deck");
    const auto record = test::writeRecord (folder.getChildFile ("r.wav"), 44100.0, 1, 0.5, test::sine (440.0, 44100.0, 0.3f));
    RecordedDeck d (folder);
    d.deck.loadReference (record);
    for (bool match : { true, false })
    {
        d.deck.matchButton.setToggleState (match, juce::dontSendNotification);
        d.calls.clear();
        d.playing = false;
        d.deck.pressB();
        EXPECT_EQ (d.calls[0], "play r.wav 0.0") << match;
    }
    d.pumpUntil ([&] { return d.deck.refJob == nullptr || ! d.deck.refJob->isThreadRunning(); });
}

TEST (ReferenceDeck, ASecondRecordStopsTheFirstAndIgnoresItsLateResult)
{
    const auto folder = test::makeTempFolder ("deck");
    const auto first = test::writeRecord (folder.getChildFile ("first.wav"), 44100.0, 2, 1.0, test::sine (440.0, 44100.0, 0.9f));
    const auto second = test::writeRecord (folder.getChildFile ("second.wav"), 44100.0, 2, 1.0, test::sine (440.0, 44100.0, 0.1f));
    RecordedDeck d (folder);
    ASSERT_TRUE (d.loadAndLand (first));
    d.deck.pressPlay();
    d.calls.clear();
    d.deck.loadReference (second);
    EXPECT_EQ (d.calls.joinIntoString (", "), "stop, unmute, gain -100.0");
    EXPECT_FALSE (d.deck.sideB);
    EXPECT_EQ (d.deck.playButton.getButtonText(), "PLAY");
    EXPECT_EQ (d.deck.refLufs, unmeasuredLufs);
    // The first record's result arriving now stores nothing.
    d.deck.applyResult (first, false, std::vector<float> (640, 0.9f), refFlatBands (-3.0f), true, -3.0f);
    EXPECT_EQ (d.deck.refLufs, unmeasuredLufs);
    EXPECT_TRUE (d.deck.waveform.empty());
    ASSERT_TRUE (d.pumpUntil ([&] { return lufsMeasured (d.deck.refLufs); }));
    EXPECT_LT (d.deck.refLufs, -15.0f);
    EXPECT_EQ (d.deck.referenceFile, second);
}

TEST (ReferenceDeck, TheRenderIsMeasuredOnceLoadedAndAgainWhenRewritten)
{
    const auto folder = test::makeTempFolder ("deck");
    const auto record = test::writeRecord (folder.getChildFile ("r.wav"), 44100.0, 2, 1.0, test::sine (440.0, 44100.0, 0.5f));
    const auto render = folder.getChildFile ("songs/s.wav");
    render.getParentDirectory().createDirectory();
    test::writeRecord (render, 44100.0, 2, 1.0, test::sine (440.0, 44100.0, 0.5f));
    RecordedDeck d (folder);
    d.render = render;
    // Without a record the render is left alone.
    d.deck.timerCallback();
    EXPECT_EQ (d.deck.mixJob, nullptr);
    ASSERT_TRUE (d.loadAndLand (record));
    d.deck.timerCallback();
    ASSERT_NE (d.deck.mixJob, nullptr);
    EXPECT_EQ (d.deck.mixRenderFile, render);
    ASSERT_TRUE (d.pumpUntil ([&] { return lufsMeasured (d.deck.mixLufs); }));
    EXPECT_EQ (d.deck.heightWanted(), 152);
    // The comparison rows come with the tall height the owner then gives the
    // deck; held at its loaded height (a short column) it keeps its loaded form.
    EXPECT_FALSE (d.deck.toAgentButton.isVisible());
    d.deck.setSize (d.deck.getWidth(), 152 - 4);
    EXPECT_TRUE (d.deck.toAgentButton.isVisible());
    // Equal records: the comparison reads +0.0 and the ask goes out once asked.
    EXPECT_TRUE (d.statuses.strings.getLast().startsWith ("reference vs mix (level-aligned): LOW "));
    d.deck.toAgent();
    ASSERT_EQ (d.asks.size(), 1);
    EXPECT_TRUE (d.asks[0].startsWith ("Match the reference record 'r'. Level-aligned, it carries LOW "));
    auto* measuring = d.deck.mixJob.get();
    // Nothing changed: no new job.
    d.deck.timerCallback();
    EXPECT_EQ (d.deck.mixJob.get(), measuring);
    // Rewritten in place: measured again.
    test::writeRecord (render, 44100.0, 2, 1.0, test::sine (440.0, 44100.0, 0.05f));
    render.setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::seconds (5));
    d.deck.timerCallback();
    EXPECT_NE (d.deck.mixJob.get(), measuring);
    const float before = d.deck.mixLufs;
    ASSERT_TRUE (d.pumpUntil ([&] { return d.deck.mixLufs < before - 10.0f; }));
}

TEST (ReferenceDeck, DropsAndTheWaveformClick)
{
    const auto folder = test::makeTempFolder ("deck");
    RecordedDeck d (folder);
    const auto flac = folder.getChildFile ("song.flac");
    {
        juce::FlacAudioFormat format;
        juce::AudioBuffer<float> b (2, 44100);
        b.clear();
        std::unique_ptr<juce::AudioFormatWriter> w (format.createWriterFor (new juce::FileOutputStream (flac), 44100.0, 2, 16, {}, 0));
        w->writeFromAudioSampleBuffer (b, 0, b.getNumSamples());
    }
    const auto text = folder.getChildFile ("notes.txt");
    text.replaceWithText ("hello");
    const auto capital = test::writeRecord (folder.getChildFile ("LOUD.WAV"), 44100.0, 1, 0.5, test::sine (440.0, 44100.0, 0.5f));

    EXPECT_TRUE (d.deck.isInterestedInFileDrag ({ capital.getFullPathName() }));
    EXPECT_FALSE (d.deck.isInterestedInFileDrag ({ "/x/a.m4a", text.getFullPathName() }));
    EXPECT_TRUE (d.deck.isInterestedInFileDrag ({ text.getFullPathName(), "/x/b.Ogg" }));
    d.deck.fileDragEnter ({}, 0, 0);
    EXPECT_TRUE (d.deck.dragOver);
    d.deck.filesDropped ({ "/x/a.m4a" }, 0, 0);
    EXPECT_FALSE (d.deck.dragOver);
    EXPECT_FALSE (d.deck.loaded());
    d.deck.filesDropped ({ text.getFullPathName(), flac.getFullPathName(), capital.getFullPathName() }, 0, 0);
    EXPECT_EQ (d.deck.referenceFile, flac);
    d.deck.filesDropped ({ capital.getFullPathName() }, 0, 0);
    EXPECT_EQ (d.deck.referenceFile, capital);
    // A missing first choice loads nothing (later paths are not tried).
    d.deck.filesDropped ({ folder.getChildFile ("gone.wav").getFullPathName(), flac.getFullPathName() }, 0, 0);
    EXPECT_EQ (d.deck.referenceFile, capital);

    // A click on the strip's left edge seeks 0; at x + width (outside) nothing.
    const auto wave = d.deck.waveArea;
    ASSERT_EQ (wave, juce::Rectangle<int> (8, 52, 258, 22));
    const auto click = [&] (int x)
    {
        d.seekTo = -1.0;
        const juce::Point<float> p ((float) x, (float) wave.getCentreY());
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), p, juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f,
                                  0.0f, 0.0f, 0.0f, &d.deck, &d.deck, juce::Time(), p, juce::Time(), 1, false);
        d.deck.mouseDown (e);
        return d.seekTo;
    };
    EXPECT_EQ (click (wave.getX()), 0.0);
    EXPECT_NEAR (click (wave.getX() + 129), 0.5, 1e-9);
    EXPECT_EQ (click (wave.getRight()), -1.0);
    d.pumpUntil ([&] { return d.deck.refJob == nullptr || ! d.deck.refJob->isThreadRunning(); });
}

TEST (ReferenceDeck, RecordsThatCannotBeMeasuredSaySoAndOnlyReadableOnesPlay)
{
    const auto folder = test::makeTempFolder ("deck");
    struct Case
    {
        juce::String name;
        std::function<juce::File (const juce::File&)> make;
        bool readable;
    };
    const Case cases[] = {
        { "text.wav", [] (const juce::File& f) { f.replaceWithText ("not audio at all"); return f; }, false },
        { "empty.wav", [] (const juce::File& f) { return refWriteBytes (f, refWavClaiming (2, 0, 0)); }, false },
        { "wide.wav", [] (const juce::File& f) { return refWriteBytes (f, refWavClaiming (2000, 4000, 4000)); }, false },
        { "rf64.wav", [] (const juce::File& f) { return refWriteBytes (f, refRf64Claiming2To40()); }, false },
        { "short.wav", [] (const juce::File& f) { return test::writeRecord (f, 44100.0, 2, 0.35, test::sine (440.0, 44100.0, 0.5f)); },
          true },
        { "silence.wav", [] (const juce::File& f) { return test::writeRecord (f, 44100.0, 2, 2.0, [] (int, int) { return 0.0f; }); },
          true },
        // A hostile name as long as the file system allows: shown as it is, run as nothing.
        { "quote's $(touch x)\nname" + juce::String::repeatedString (".", 200) + ".wav",
          [] (const juce::File& f) { f.replaceWithText ("x"); return f; }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RecordedDeck d (folder);
        const auto file = c.make (folder.getChildFile (c.name));
        ASSERT_TRUE (file.existsAsFile());
        ASSERT_TRUE (d.loadAndLand (file));
        EXPECT_EQ (d.statuses.strings.getLast(),
                   c.readable ? "reference: " + file.getFileName() + " could not be measured (unmatched)"
                              : "reference: " + file.getFileName() + " could not be read - nothing to play (LOAD another, or EJECT it)");
        EXPECT_TRUE (d.deck.loaded());
        EXPECT_EQ (d.deck.trimDb(), 0.0f);
        // A readable one still plays, at 0 dB; one that could not be read offers no PLAY, and B plays nothing.
        EXPECT_EQ (d.deck.playButton.isVisible(), c.readable);
        EXPECT_EQ (d.deck.bButton.isVisible(), c.readable);
        EXPECT_TRUE (d.deck.ejectButton.isVisible());
        d.deck.pressPlay();
        d.deck.pressB();
        EXPECT_EQ (d.played, c.readable ? file : juce::File());
    }
    EXPECT_FALSE (folder.getChildFile ("x").exists());
    // A folder or a missing file loads nothing.
    RecordedDeck d (folder);
    d.deck.loadReference (folder);
    d.deck.loadReference (folder.getChildFile ("missing.wav"));
    EXPECT_FALSE (d.deck.loaded());
    EXPECT_TRUE (d.statuses.isEmpty());
}

// An MP3 record: decoded once by the decoder into the media folder's copy
// (its name reaching the decoder as one argument), measured and played as
// that copy while the deck keeps the MP3; without a decoder it lands unmeasured.
TEST (ReferenceDeck, AnMp3IsDecodedOnceAndPlayedAsItsCopy)
{
    const auto root = test::makeTempFolder ("mp3deck");
    const auto asFake = test::fakeRecordDecoder (root);
    const auto calls = root.getChildFile ("fake_ffmpeg.py.calls");
    const auto record = root.getChildFile ("it's $(touch pwned)\nrecord.mp3");
    record.replaceWithText ("ID3 not really an mp3");
    const auto copy = studio::recordDecodedCopy (root, record);
    for (int round = 0; round < 2; ++round)
    {
        RecordedDeck d (root);
        d.deck.decodeCommand = asFake;
        ASSERT_TRUE (d.loadAndLand (record)) << round;
        EXPECT_TRUE (d.statuses.strings.getLast().startsWith ("reference: " + record.getFileName() + " reads ")) << d.statuses.strings.getLast();
        EXPECT_EQ (d.deck.referenceFile, record);
        EXPECT_EQ (d.deck.playableFile, copy);
        d.deck.pressPlay();
        EXPECT_EQ (d.played, copy);
    }
    // One call, one argument each: the copy was reused the second time.
    const auto lines = juce::StringArray::fromLines (calls.loadFileAsString().trim());
    ASSERT_EQ (lines.size(), 1);
    const auto args = juce::JSON::parse (lines[0]);
    ASSERT_TRUE (args.isArray());
    juce::StringArray got;
    for (const auto& a : *args.getArray())
        got.add (a.toString());
    juce::StringArray expected { "-nostdin", "-loglevel", "error", "-nostats", "-y", "-i" };
    expected.addArray ({ record.getFullPathName(), "-ar", "44100", "-ac", "2" });
    // The work file last: one of the copy's own, gone once the copy is there.
    const juce::File work (got[got.size() - 1]);
    got.remove (got.size() - 1);
    EXPECT_EQ (got, expected);
    EXPECT_EQ (work.getParentDirectory(), copy.getParentDirectory());
    EXPECT_TRUE (work.getFileName().startsWith (copy.getFileNameWithoutExtension())) << work.getFileName();
    EXPECT_NE (work, copy);
    EXPECT_FALSE (work.exists());
    EXPECT_FALSE (root.getChildFile ("pwned").exists());

    // No decoder: the record loads, with nothing to play and no PLAY offered.
    const auto other = root.getChildFile ("other.MP3");
    other.replaceWithText ("x");
    RecordedDeck d (root);
    d.deck.decodeCommand = test::missingRecordDecoder (root);
    ASSERT_TRUE (d.loadAndLand (other));
    EXPECT_EQ (d.statuses.strings.getLast(), "reference: other.MP3 could not be decoded - nothing to play");
    EXPECT_TRUE (d.deck.loaded());
    EXPECT_FALSE (d.deck.playButton.isVisible());
}

// A record ejected while it is measured lands nothing; with the mix's bands
// not valid TO AGENT asks nothing.
TEST (ReferenceDeck, AnEjectedRecordsJobLandsNothingAndNoComparisonAsksNothing)
{
    const auto folder = test::makeTempFolder ("deck");
    const auto record = test::writeRecord (folder.getChildFile ("long.wav"), 48000.0, 2, 30.0, test::sine (440.0, 48000.0, 0.5f));
    RecordedDeck d (folder);
    d.deck.loadReference (record);
    d.deck.eject();
    ASSERT_EQ (d.deck.retiredJobs.size(), 1u);
    auto* job = d.deck.retiredJobs[0].get();
    ASSERT_TRUE (d.pumpUntil ([job] { return ! job->isThreadRunning(); }));
    // Whatever it posted before it ended runs before this marker.
    bool marker = false;
    juce::MessageManager::callAsync ([&marker] { marker = true; });
    ASSERT_TRUE (d.pumpUntil ([&marker] { return marker; }));
    for (const auto& s : d.statuses)
        EXPECT_FALSE (s.contains (" reads ") || s.contains ("could not be measured")) << s;
    EXPECT_EQ (d.deck.refLufs, unmeasuredLufs);

    // Measured record, mix bands not valid: no comparison, no ask.
    ASSERT_TRUE (d.loadAndLand (record));
    d.deck.mixLufs = -14.0f;
    d.deck.mixBandsValid = false;
    d.deck.toAgent();
    EXPECT_TRUE (d.asks.isEmpty());
    float low = 0, mid = 0, high = 0;
    EXPECT_FALSE (d.deck.bandDelta (low, mid, high));
}

// PLAY or B pressed on an MP3 before its decoded copy exists hand nothing to
// the player: the deck is armed (STOP, one line saying it still decodes, the
// mix not muted) and the copy starts once it lands, on the side selected by
// then; PLAY again disarms. A record decoded before plays at once; one that
// cannot be decoded never reaches the player.
TEST (ReferenceDeck, AnMp3PressedWhileDecodingStartsOnceItsCopyLands)
{
    const auto root = test::makeTempFolder ("mp3wait");
    const auto asFake = test::fakeRecordDecoder (root);
    struct Case
    {
        const char* presses; // p = PLAY, b = B, a = A
        bool starts, onB;
    };
    const Case cases[] = {
        { "p", true, true },
        { "b", true, true },
        { "pa", true, false },
        { "bb", true, true },
        { "pp", false, false },
    };
    int n = 0;
    for (const auto& c : cases)
    {
        const juce::String label (c.presses);
        const auto record = root.getChildFile ("case" + juce::String (n++) + ".mp3");
        record.replaceWithText ("ID3 " + label);
        const auto copy = studio::recordDecodedCopy (root, record);
        RecordedDeck d (root);
        d.deck.decodeCommand = asFake;
        d.deck.loadReference (record);
        // Nothing has been pumped: the copy cannot have landed yet.
        ASSERT_FALSE (copy.existsAsFile()) << label;
        d.calls.clear();
        for (const char* p = c.presses; *p != 0; ++p)
            *p == 'p' ? d.deck.pressPlay() : *p == 'b' ? d.deck.pressB() : d.deck.pressA();
        EXPECT_FALSE (refAnyPlay (d.calls)) << label << ": " << d.calls.joinIntoString (", ");
        EXPECT_FALSE (d.muted) << label;
        EXPECT_EQ (d.deck.playButton.getButtonText(), c.starts ? "STOP" : "PLAY") << label;
        const bool lastWasA = label.getLastCharacter() == 'a';
        EXPECT_EQ (d.statuses.strings.getLast(),
                   c.starts && ! lastWasA ? "reference: " + record.getFileName() + " - still decoding; it plays once decoded" : juce::String ("A - the mix"))
            << label;

        ASSERT_TRUE (d.pumpUntil ([&] { return ! d.deck.decoding; })) << label;
        ASSERT_TRUE (lufsMeasured (d.deck.refLufs)) << label;
        EXPECT_EQ (d.deck.playableFile, copy) << label;
        if (! c.starts)
        {
            EXPECT_FALSE (refAnyPlay (d.calls)) << label;
            EXPECT_EQ (d.deck.playButton.getButtonText(), "PLAY") << label;
            EXPECT_FALSE (d.muted) << label;
            continue;
        }
        EXPECT_EQ (d.played, copy) << label;
        const auto gain = juce::String (c.onB ? d.deck.matchedGainDb() : -100.0f, 1);
        EXPECT_TRUE (d.calls.joinIntoString (", ").endsWith ("play " + copy.getFileName() + " " + gain + (c.onB ? ", mute, gain " : ", unmute, gain ") + gain))
            << label << ": " << d.calls.joinIntoString (", ");
        EXPECT_EQ (d.deck.sideB, c.onB) << label;
        EXPECT_EQ (d.muted, c.onB) << label;
        EXPECT_EQ (d.gainDb, c.onB ? d.deck.matchedGainDb() : -100.0f) << label;
        EXPECT_EQ (d.deck.playButton.getButtonText(), "STOP") << label;
        // Playing now: PLAY stops it as usual.
        d.deck.pressPlay();
        EXPECT_FALSE (d.playing) << label;
        EXPECT_EQ (d.deck.playButton.getButtonText(), "PLAY") << label;
    }

    // EJECT or another record while armed: the armed start is forgotten.
    const auto wav = test::writeRecord (root.getChildFile ("other.wav"), 44100.0, 2, 1.0, test::sine (440.0, 44100.0, 0.3f));
    const std::function<void (ReferencePlayer&)> cancels[] = {
        [] (ReferencePlayer& deck) { deck.eject(); },
        [wav] (ReferencePlayer& deck) { deck.loadReference (wav); },
    };
    for (const auto& cancel : cancels)
    {
        const auto record = root.getChildFile ("case" + juce::String (n++) + ".mp3");
        record.replaceWithText ("ID3 cancelled");
        RecordedDeck d (root);
        d.deck.decodeCommand = asFake;
        d.deck.loadReference (record);
        d.deck.pressPlay();
        cancel (d.deck);
        EXPECT_EQ (d.deck.playButton.getButtonText(), "PLAY");
        std::vector<juce::Thread*> jobs;
        for (auto& j : d.deck.retiredJobs)
            jobs.push_back (j.get());
        if (d.deck.refJob != nullptr)
            jobs.push_back (d.deck.refJob.get());
        ASSERT_TRUE (d.pumpUntil ([&] { return std::none_of (jobs.begin(), jobs.end(), [] (juce::Thread* j) { return j->isThreadRunning(); }); }));
        // Whatever they posted before they ended runs before this marker.
        bool marker = false;
        juce::MessageManager::callAsync ([&marker] { marker = true; });
        ASSERT_TRUE (d.pumpUntil ([&marker] { return marker; }));
        EXPECT_FALSE (refAnyPlay (d.calls)) << d.calls.joinIntoString (", ");
        EXPECT_EQ (d.deck.playButton.getButtonText(), "PLAY");
    }

    // Decoded before: the copy plays at once, before the new job lands.
    {
        const auto record = root.getChildFile ("case0.mp3");
        RecordedDeck d (root);
        d.deck.decodeCommand = asFake;
        d.deck.loadReference (record);
        d.deck.pressPlay();
        EXPECT_EQ (d.played, studio::recordDecodedCopy (root, record));
        EXPECT_TRUE (d.muted);
        d.pumpUntil ([&] { return ! d.deck.decoding && (d.deck.refJob == nullptr || ! d.deck.refJob->isThreadRunning()); });
    }

    // No copy can be made: armed, then back to stopped with one line saying
    // why; pressed again, it still hands nothing to the player.
    const auto broken = root.getChildFile ("broken.mp3");
    broken.replaceWithText ("x");
    RecordedDeck d (root);
    d.deck.decodeCommand = test::missingRecordDecoder (root);
    d.deck.loadReference (broken);
    d.deck.pressPlay();
    ASSERT_TRUE (d.pumpUntil ([&] { return ! d.deck.decoding; }));
    const juce::String refusal = "reference: broken.mp3 could not be decoded - nothing to play";
    EXPECT_EQ (d.statuses.strings.getLast(), refusal);
    EXPECT_EQ (d.deck.playButton.getButtonText(), "PLAY");
    EXPECT_FALSE (d.deck.sideB);
    for (auto press : { &ReferencePlayer::pressPlay, &ReferencePlayer::pressB })
    {
        d.statuses.clear();
        (d.deck.*press)();
        EXPECT_EQ (d.statuses.strings.getLast(), refusal);
    }
    EXPECT_FALSE (refAnyPlay (d.calls)) << d.calls.joinIntoString (", ");
    EXPECT_FALSE (d.muted);
}

// Two decodes of one MP3 at once (the record loaded again while its first
// decode runs, here on two decks): the one told to stop cleans up only its
// own work file, and the other still lands its copy.
TEST (ReferenceDeck, TwoDecodesOfOneMp3KeepApart)
{
    const auto root = test::makeTempFolder ("mp3twice");
    const auto gate = root.getChildFile ("gate"), opened = root.getChildFile ("opened");
    const auto script = root.getChildFile ("held_ffmpeg.py");
    // Opens its output at once, says so, and writes it only once the gate exists.
    script.replaceWithText ("import math, os, struct, sys, time, wave\n"
                            "w = wave.open(sys.argv[-1], 'wb')\n"
                            "w.setnchannels(2); w.setsampwidth(2); w.setframerate(44100)\n"
                            "open(" + opened.getFullPathName().quoted ('\'') + ", 'a').write('x\\n')\n"
                            "while not os.path.exists(" + gate.getFullPathName().quoted ('\'') + "): time.sleep(0.01)\n"
                            "w.writeframes(b''.join(struct.pack('<hh', int(9000 * math.sin(i * 0.0627)), 0) for i in range(44100)))\n"
                            "w.close()\n");
    const auto held = [script] (const juce::File& source, const juce::File& work)
    {
        auto argv = studio::recordDecodeCommand (source, work);
        argv.removeRange (0, argv.indexOf ("-nostdin"));
        argv.insert (0, script.getFullPathName());
        argv.insert (0, "python3");
        return argv;
    };
    const auto record = root.getChildFile ("slow.mp3");
    record.replaceWithText ("ID3 slow");
    RecordedDeck first (root), second (root);
    first.deck.decodeCommand = held;
    second.deck.decodeCommand = held;
    first.deck.loadReference (record);
    second.deck.loadReference (record);
    ASSERT_TRUE (RecordedDeck::pumpUntil ([&] { return juce::StringArray::fromLines (opened.loadFileAsString().trim()).size() == 2; }));

    first.deck.eject();
    ASSERT_EQ (first.deck.retiredJobs.size(), 1u);
    auto* stopped = first.deck.retiredJobs[0].get();
    ASSERT_TRUE (RecordedDeck::pumpUntil ([stopped] { return ! stopped->isThreadRunning(); }));
    ASSERT_TRUE (gate.create());
    ASSERT_TRUE (second.pumpUntil ([&] { return ! second.deck.decoding; }));
    EXPECT_EQ (second.deck.playableFile, studio::recordDecodedCopy (root, record));
    EXPECT_TRUE (second.statuses.strings.getLast().startsWith ("reference: slow.mp3 reads ")) << second.statuses.strings.getLast();
    // No work file is left behind.
    EXPECT_EQ (root.getChildFile ("songs/media").getNumberOfChildFiles (juce::File::findFiles), 1);
}

// A record that is a pipe with no writer (named .mp3 or .wav) or a device is
// never read: its decode never starts and the deck says so in one line. A
// decode that never finishes (the decoder waits on its input for good) is
// stopped at the deck's limit, with one line, and leaves no work file.
TEST (ReferenceDeck, APipeOrADecodeThatNeverEndsEndsWithinTheLimitInOneLine)
{
    const auto root = test::makeTempFolder ("endless");
    const auto calls = root.getChildFile ("fake_ffmpeg.py.calls");
    for (const char* name : { "pipe.mp3", "pipe.wav" })
    {
        const auto pipe = root.getChildFile (name);
        ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
        RecordedDeck d (root);
        d.deck.decodeCommand = test::fakeRecordDecoder (root);
        d.deck.loadReference (pipe);
        const auto line = "reference: " + juce::String (name) + " is a named pipe - nothing to play";
        ASSERT_TRUE (d.pumpUntil ([&] { return d.statuses.contains (line); })) << d.statuses.joinIntoString ("\n");
        EXPECT_EQ (d.statuses.strings.getLast(), line);
        EXPECT_FALSE (calls.exists()); // no decoder was started on it
        d.deck.pressPlay();
        EXPECT_FALSE (refAnyPlay (d.calls)) << d.calls.joinIntoString (", ");
        EXPECT_EQ (d.statuses.strings.getLast(), line);
    }

    // A decoder that waits for good: stopped at the limit.
    // A shell that marks its start and becomes a sleep: it starts in a few
    // milliseconds even on a loaded machine, so the limit always finds it running.
    const auto stuck = root.getChildFile ("stuck_decoder");
    const auto record = root.getChildFile ("stream.mp3");
    record.replaceWithText ("ID3 a stream that never ends");
    RecordedDeck d (root);
    d.deck.decodeLimitMs = 400;
    d.deck.decodeCommand = [stuck] (const juce::File&, const juce::File& work)
    { return juce::StringArray { "/bin/sh", "-c", "printf x > '" + stuck.getFullPathName() + ".started'; exec sleep 3600", "stuck", work.getFullPathName() }; };
    d.deck.loadReference (record);
    const auto line = juce::String ("reference: stream.mp3 did not finish decoding within 0.4 s - nothing to play");
    ASSERT_TRUE (d.pumpUntil ([&] { return d.statuses.contains (line); })) << d.statuses.joinIntoString ("\n");
    EXPECT_TRUE (root.getChildFile ("stuck_decoder.started").exists());
    EXPECT_EQ (d.statuses.strings.getLast(), line);
    EXPECT_FALSE (d.deck.decoding);
    EXPECT_EQ (root.getChildFile ("songs/media").getNumberOfChildFiles (juce::File::findFiles), 0);
    // Pressed now, PLAY has nothing to play and says so.
    d.deck.pressPlay();
    EXPECT_FALSE (refAnyPlay (d.calls)) << d.calls.joinIntoString (", ");
    EXPECT_EQ (d.statuses.strings.getLast(), line);
}

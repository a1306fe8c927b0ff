// Spectral capture loading, the binary note copy and the spectral voice engine.
#include "PluginTestSupport.h"
#include "plugins/spectral/CaptureNotes.h"
#include "plugins/spectral/SpectralVoiceEngine.h"
#include <gtest/gtest.h>
#include <thread>

using namespace mivodaw;
using namespace mivodaw::plugins;

namespace
{
// The second partial has no length, velocity or "sp" object, which brings out the parser's
// defaults. The bend pair [1] lacks its value, and "odd" is a number where a list of notes
// belongs.
const char* captureJson = R"({
  "tracks": {
    "partials": [
      { "start": 1.0, "len": 0.5, "pitch": 60, "vel": 0.5,
        "sp": { "peak": 0.4, "bend": [[0, 0], [0.5, 100], [1]], "gain": [[0, 1], [0.5, 0.5]] } },
      { "start": 4.0, "pitch": 64 }
    ],
    "lead": [ { "start": 0.0, "len": 1.0, "pitch": 72, "vel": 1.0, "sp": { "peak": 0.3, "gain": [[0, 1]] } } ],
    "odd": 5
  }
})";

// The fixed modification time gives the binary copy a known stamp, and a test that sets another
// time is certain to change it.
juce::File writeCapture (const juce::File& folder, const juce::String& name = "take.capture.json")
{
    auto f = folder.getChildFile (name);
    f.replaceWithText (captureJson);
    f.setLastModificationTime (juce::Time (2022, 5, 1, 12, 0));
    return f;
}

// The cast selects the 0 to 127 overload of noteOn; the other one takes a float from 0 to 1.
juce::MidiMessage specOn (int note, int vel = 127) { return juce::MidiMessage::noteOn (1, note, static_cast<juce::uint8> (vel)); }
juce::MidiMessage specOff (int note) { return juce::MidiMessage::noteOff (1, note); }

// 120 beats per minute at 48 kHz: 24000 samples per beat.
struct VoiceRig
{
    explicit VoiceRig (juce::File root = {}) : engine (root) { engine.prepare (48000.0); }

    // Renders the next n samples of a running timeline. MIDI offsets are in samples from the start
    // of the block. The result is the rig's own buffer, so read it before the next call overwrites
    // it.
    juce::AudioBuffer<float>& block (std::initializer_list<std::pair<int, juce::MidiMessage>> midi = {}, int n = 480,
                                     bool playing = true, bool rendering = true, int channels = 2)
    {
        buffer.setSize (channels, n);
        buffer.clear();
        engine.beginBlock();
        // The engine takes event times in seconds within the block: offset 480 becomes 0.01.
        for (const auto& [offset, m] : midi)
            engine.addMidi (m, offset / 48000.0);
        // The block's range in beats: from position 12000, 12000 samples cover beats 0.5 to 1.0.
        const double b0 = position / 24000.0, b1 = (position + n) / 24000.0;
        engine.processBlock (buffer, 0, n, b0, b1, playing, rendering);
        // The position advances even when playing is false, so the beats handed over keep moving
        // on in a stopped block.
        position += n;
        return buffer;
    }

    SpectralVoiceEngine engine;
    juce::AudioBuffer<float> buffer;
    long long position = 0;
};
} // namespace

TEST (CaptureNotes, ReferencesSplitAtTheLastHash)
{
    auto r = splitCaptureReference ("caps/take.json");
    EXPECT_EQ (r.path, "caps/take.json");
    // Without a hash the track falls back to "partials".
    EXPECT_EQ (r.track, "partials");
    r = splitCaptureReference ("caps/a#b.json#lead");
    EXPECT_EQ (r.path, "caps/a#b.json");
    EXPECT_EQ (r.track, "lead");
    // The root applies to relative paths only; an absolute path stays as it is.
    const auto root = juce::File ("/projects/x");
    EXPECT_EQ (resolveCapturePath ("caps/t.json", root), juce::File ("/projects/x/caps/t.json"));
    EXPECT_EQ (resolveCapturePath ("/abs/t.json", root), juce::File ("/abs/t.json"));
}

TEST (CaptureNotes, JsonTracksWithDefaultsAndSkippedPairs)
{
    auto notes = parseCaptureJson (captureJson, "partials");
    ASSERT_EQ (notes.size(), 2u);
    EXPECT_DOUBLE_EQ (notes[0].length, 0.5);
    EXPECT_FLOAT_EQ (notes[0].peak, 0.4f);
    EXPECT_EQ (notes[0].bendTimes.size(), 2u); // the one-element pair is skipped
    EXPECT_FLOAT_EQ (notes[0].bendCents[1], 100.0f);
    // This note gives only start and pitch, so its length, velocity and peak are the defaults
    // 0.25, 0.8 and 0.1, and it has no contours.
    EXPECT_DOUBLE_EQ (notes[1].length, 0.25);
    EXPECT_FLOAT_EQ (notes[1].velocity, 0.8f);
    EXPECT_FLOAT_EQ (notes[1].peak, 0.1f);
    EXPECT_TRUE (notes[1].gains.empty());
    EXPECT_EQ (parseCaptureJson (captureJson, "lead").size(), 1u);
    // A track that is not a list, a track that does not exist and broken JSON all read as an empty
    // list, not as an error.
    EXPECT_TRUE (parseCaptureJson (captureJson, "odd").empty());
    EXPECT_TRUE (parseCaptureJson (captureJson, "absent").empty());
    EXPECT_TRUE (parseCaptureJson ("{ broken", "partials").empty());

    // Capture notes come from outside: nesting past any stack and text after
    // the document read as nothing, without a crash.
    EXPECT_TRUE (parseCaptureJson ("{\"tracks\": [-\"," + juce::String::repeatedString ("[", 100000), "partials").empty());
    EXPECT_TRUE (parseCaptureJson (juce::String (captureJson) + " trailing", "partials").empty());
}

TEST (CaptureNotes, BinaryCopyRoundTripsAndRejectsBadHeaders)
{
    const auto notes = parseCaptureJson (captureJson, "partials");
    const auto block = encodeCaptureCache (notes, 1234, 567);
    EXPECT_EQ (std::memcmp (block.getData(), "MDCN", 4), 0);

    CapturedNotes back;
    ASSERT_TRUE (decodeCaptureCache (block.getData(), block.getSize(), 1234, 567, back));
    EXPECT_EQ (back, notes);

    // Overwrites four bytes of a valid block, so each case below differs from it in one field. The
    // offsets follow the layout: magic at 0, version at 4, note count at 24, first note at 28. A
    // change to the format has to move them too.
    auto patched = [&] (size_t at, std::uint32_t value)
    {
        juce::MemoryBlock b (block);
        std::memcpy (static_cast<char*> (b.getData()) + at, &value, 4);
        return b;
    };
    // Starts with one note, so a decode that clears or fills its output before it fails shows up
    // as a changed size.
    CapturedNotes untouched { CapturedNote {} };
    const auto expectRejected = [&] (const juce::MemoryBlock& b, std::int64_t mtime, std::int64_t size, const char* why)
    {
        EXPECT_FALSE (decodeCaptureCache (b.getData(), b.getSize(), mtime, size, untouched)) << why;
        EXPECT_EQ (untouched.size(), 1u) << why;
    };
    // Stored little-endian, this value differs from the real magic in its first byte only.
    expectRejected (patched (0, 0x4e43444e), 1234, 567, "magic");
    expectRejected (patched (4, 2), 1234, 567, "version 2");
    // 0x4000001 is 2^26 + 1, far more notes than the block could hold; the count has to be refused
    // before it is trusted for reading or reserving memory.
    expectRejected (patched (24, 0x4000001), 1234, 567, "note count over the limit");
    expectRejected (block, 1235, 567, "modification time");
    expectRejected (block, 1234, 568, "size");
    // Three bytes short, the data ends inside the last note.
    expectRejected (juce::MemoryBlock (block.getData(), block.getSize() - 3), 1234, 567, "truncated");
    // The bend count lies 28 bytes into the first note's record; the value is 2^24 + 1.
    expectRejected (patched (28 + 28, 0x1000001), 1234, 567, "bend count over the limit");

    juce::MemoryBlock longer (block);
    longer.append ("extra", 5);
    EXPECT_TRUE (decodeCaptureCache (longer.getData(), longer.getSize(), 1234, 567, back)); // trailing bytes are ignored
}

TEST (CaptureNotes, CopyNamesNeverLeaveTheCaptureFolder)
{
    const auto capture = juce::File ("/data/caps/take.json");
    // A plain track name goes into the file name as it stands, between the capture's full name and
    // the suffix.
    EXPECT_EQ (captureCacheFile (capture, "lead"), juce::File ("/data/caps/take.json.lead.notes.bin"));
    // Names with separators or parent steps get the "track-" form, which keeps the copy in the
    // capture's own folder.
    for (const char* hostile : { "../../x", "a/b", "..", "x\\y" })
    {
        const auto f = captureCacheFile (capture, hostile);
        EXPECT_EQ (f.getParentDirectory(), capture.getParentDirectory()) << hostile;
        EXPECT_TRUE (f.getFileName().startsWith ("take.json.track-")) << hostile;
        EXPECT_TRUE (f.getFileName().endsWith (".notes.bin"));
    }
    // Two replaced names must still differ, or the tracks would overwrite each other's copies.
    EXPECT_NE (captureCacheFile (capture, "a/b"), captureCacheFile (capture, "a/c"));
}

TEST (CaptureNotes, LoadsThroughTheCacheAndTheBinaryCopy)
{
    const auto root = test::makeTempFolder ("capture");
    root.getChildFile ("caps").createDirectory();
    const auto capture = writeCapture (root.getChildFile ("caps"));

    auto a = loadCaptureNotes ("caps/take.capture.json", root);
    ASSERT_EQ (a->size(), 2u);
    const auto copy = captureCacheFile (capture, "partials");
    EXPECT_TRUE (copy.existsAsFile());
    // Naming the default track gives the same cache entry as naming none, so both calls return the
    // same pointer.
    auto b = loadCaptureNotes ("caps/take.capture.json#partials", root);
    EXPECT_EQ (a.get(), b.get()); // one shared list

    // A valid copy for the file's time and size is used instead of the JSON.
    auto lead = captureCacheFile (capture, "lead");
    // Three notes where the JSON track has one: the size of the result tells which source was
    // read.
    CapturedNotes fake (3);
    ASSERT_TRUE (writeCaptureCache (lead, fake, capture.getLastModificationTime().toMilliseconds(), capture.getSize()));
    EXPECT_EQ (loadCaptureNotes (capture.getFullPathName() + "#lead", root)->size(), 3u);

    // Touching the capture makes the next load parse again and rewrite the copy.
    capture.setLastModificationTime (juce::Time (2023, 1, 1, 0, 0));
    auto c = loadCaptureNotes ("caps/take.capture.json#lead", root);
    EXPECT_EQ (c->size(), 1u);
    CapturedNotes check;
    // Reading with the new stamp succeeds only if the load replaced the copy, as the fake one
    // carries the old time.
    EXPECT_TRUE (readCaptureCache (lead, capture.getLastModificationTime().toMilliseconds(), capture.getSize(), check));
    EXPECT_EQ (check.size(), 1u);

    // A missing capture gives an empty list, not a null pointer, so callers can dereference the
    // result.
    EXPECT_TRUE (loadCaptureNotes ("caps/missing.json", root)->empty());
}

TEST (CaptureNotes, TheBinaryCopyLandsWholeOrNotAtAll)
{
    const auto folder = test::makeTempFolder ("capture_copy");
    const auto copy = folder.getChildFile ("take.json.lead.notes.bin");
    // The different sizes show which of the two writes a later read returns.
    CapturedNotes two (2), five (5);
    ASSERT_TRUE (writeCaptureCache (copy, two, 1000, 10));
    ASSERT_TRUE (writeCaptureCache (copy, five, 2000, 20)); // replaces the old copy
    CapturedNotes back;
    // The stamp of the first write no longer matches, since the second replaced the whole file.
    EXPECT_FALSE (readCaptureCache (copy, 1000, 10, back));
    ASSERT_TRUE (readCaptureCache (copy, 2000, 20, back));
    EXPECT_EQ (back.size(), 5u);
    // Nothing but the copy is left beside it.
    EXPECT_EQ (folder.findChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, false).size(), 1);
    // Counts hidden files as well, so a hidden temporary file left by the write would fail here.
    EXPECT_EQ (folder.findChildFiles (juce::File::findFilesAndDirectories, false).size(), 1);

    // A copy that cannot be written leaves nothing behind.
    const auto nowhere = folder.getChildFile ("missing/take.json.lead.notes.bin");
    EXPECT_FALSE (writeCaptureCache (nowhere, two, 1000, 10));
    EXPECT_FALSE (nowhere.getParentDirectory().exists() && nowhere.existsAsFile());
    // The count includes folders: had the failed write created "missing", it would be 2.
    EXPECT_EQ (folder.findChildFiles (juce::File::findFilesAndDirectories, false).size(), 1);
}

TEST (CaptureNotes, AHostileTrackNameStillLoadsButWritesOnlyBesideTheCapture)
{
    const auto root = test::makeTempFolder ("hostile");
    root.getChildFile ("caps/deep").createDirectory();
    const auto capture = writeCapture (root.getChildFile ("caps/deep"), "t.json");
    auto notes = loadCaptureNotes (capture.getFullPathName() + "#../../lead", root);
    EXPECT_TRUE (notes->empty()); // no such track, but nothing breaks
    // Searches the whole tree under root, so a copy that landed in a folder above the capture
    // would be found as well. The empty result is still written as a copy, hence one file.
    const auto files = root.findChildFiles (juce::File::findFiles, true, "*.notes.bin");
    ASSERT_EQ (files.size(), 1);
    EXPECT_EQ (files[0].getParentDirectory(), capture.getParentDirectory());
}

// ---------------------------------------------------------------------------
// Engine

TEST (SpectralVoiceEngine, UnmatchedNotesPlayAShortBlip)
{
    VoiceRig rig;
    rig.engine.setCaptureReference ("");
    auto& out = rig.block ({ { 0, specOn (69, 127) } }, 4800); // 0.1 s
    // ramps to 0.2 over 10 ms, then decays as exp(-2t)
    EXPECT_NEAR (out.getMagnitude (0, 0, 240), 0.2f * 0.5f * std::exp (-2.0f * 0.005f), 0.01f);
    // Sample 4000 is 0.0833 s in, so the expected peak is 0.2 x exp(-0.167), about 0.169.
    EXPECT_NEAR (out.getMagnitude (0, 4000, 800), 0.2f * std::exp (-2.0f * 0.0833f), 0.01f);
    EXPECT_NEAR (test::zeroCrossingHz (out.getReadPointer (0), 4800, 48000.0), 440.0, 3.0);
    // a quarter beat (6000 samples) later it stops, even while held
    rig.block ({}, 4800);
    // The two blocks make 9600 samples, past the 6000 where the blip ends.
    EXPECT_EQ (rig.engine.getNumVoices(), 0);
}

TEST (SpectralVoiceEngine, MatchedNotesFollowTheCapturedContours)
{
    const auto root = test::makeTempFolder ("spectral");
    writeCapture (root);
    VoiceRig rig (root);
    rig.engine.setCaptureReference ("take.capture.json");
    rig.block ({}, 12000); // to beat 0.5: the note at beat 1 is 0.5 beats away
    ASSERT_NE (rig.engine.getNotes(), nullptr);
    // Starts at beat 0.5, and its 12000 samples last exactly as long as the captured half beat.
    auto& out = rig.block ({ { 0, specOn (60, 64) } }, 12000);
    ASSERT_EQ (rig.engine.getNumVoices(), 1);
    EXPECT_NE (rig.engine.getVoice (0).source, nullptr);
    // velocity 64/127 over the captured 0.5; level peak x gain contour (1 -> 0.5 over half a beat)
    const float v = (64.0f / 127.0f) / 0.5f;
    EXPECT_NEAR (out.getMagnitude (0, 0, 100), v * 0.4f, 0.01f);
    // The last 200 samples hold more than one period of the note (at most 184 samples), so the
    // peak covers a full swing. Expected is 1.008 x 0.4 x 0.5, about 0.2.
    EXPECT_NEAR (out.getMagnitude (0, 11800, 200), v * 0.4f * 0.5f, 0.01f);

    // The counterpart: same pitch and same capture, but a distance of one beat is too far to
    // match, so the voice has no source.
    VoiceRig far (root);
    far.engine.setCaptureReference ("take.capture.json");
    far.block ({ { 0, specOn (60) } }, 480); // beat 0: one beat away from the captured note
    EXPECT_EQ (far.engine.getVoice (0).source, nullptr);
}

TEST (SpectralVoiceEngine, ReleaseFadesInFourMillisecondsAndStopsOnTransport)
{
    VoiceRig rig;
    rig.block ({ { 0, specOn (60) }, { 0, specOn (64) } }, 480);
    rig.block ({ { 0, specOff (60) } }, 480);
    // Four milliseconds at 48 kHz are 192 samples, well inside the 480 of this block, so only note
    // 64 is left.
    EXPECT_EQ (rig.engine.getNumVoices(), 1); // 192 samples of fade, then gone

    // Live, with rendering false, a stopped transport ends the held note.
    VoiceRig live;
    live.block ({ { 0, specOn (60) } }, 480, true, false);
    live.block ({}, 480, false, false);
    EXPECT_EQ (live.engine.getNumVoices(), 0);

    // The same sequence while rendering offline keeps the voice.
    VoiceRig offline;
    offline.block ({ { 0, specOn (60) } }, 480, true, true);
    offline.block ({}, 480, false, true);
    EXPECT_EQ (offline.engine.getNumVoices(), 1);
}

TEST (SpectralVoiceEngine, FineVelocityVoiceLimitAndMonoOutput)
{
    {
        VoiceRig rig;
        // Controller 88 carries the low bits of the velocity for the note-on that follows. The
        // first pair is 50 samples apart, about 1 ms, and combines to 12810 / 16383, about 0.782.
        // The second is 100 samples apart, about 2 ms, so its prefix has lapsed and 100 / 127,
        // about 0.787, remains.
        rig.block ({ { 0, juce::MidiMessage::controllerEvent (1, 88, 10) }, { 50, specOn (60, 100) }, { 200, juce::MidiMessage::controllerEvent (1, 88, 10) }, { 300, specOn (62, 100) } });
        EXPECT_FLOAT_EQ (rig.engine.getVoice (0).velocity, (100.0f * 128.0f + 10.0f) / 16383.0f);
        EXPECT_FLOAT_EQ (rig.engine.getVoice (1).velocity, 100.0f / 127.0f); // 100 samples later: plain
    }
    {
        VoiceRig rig;
        juce::AudioBuffer<float> b (2, 64);
        rig.engine.beginBlock();
        // One hundred note-ons in one block, on pitches 20 to 99 with the first twenty repeated,
        // must end at exactly the voice limit.
        for (int i = 0; i < 100; ++i)
            rig.engine.addMidi (specOn (20 + i % 80), 0.0);
        rig.engine.processBlock (b, 0, 64, 0.0, 64 / 24000.0, true, true);
        EXPECT_EQ (rig.engine.getNumVoices(), SpectralVoiceEngine::maxVoices);
    }
    {
        VoiceRig rig;
        EXPECT_GT (rig.block ({ { 0, specOn (60) } }, 480, true, true, 1).getMagnitude (0, 480), 0.05f);
    }
}

TEST (SpectralVoiceEngine, CaptureLoadsOffTheAudioThreadAndInPlaceOffline)
{
    const auto root = test::makeTempFolder ("spectral-load");
    writeCapture (root);
    VoiceRig rig (root);
    rig.engine.setCaptureReference ("take.capture.json", false);

    // A block with rendering false, on a thread of its own, must not read the file; it may only
    // ask for the load. The join comes before the checks, so the engine is not used by two threads
    // at once.
    std::thread audio ([&] { rig.block ({}, 480, true, false); });
    audio.join();
    EXPECT_EQ (rig.engine.getNotes(), nullptr);
    EXPECT_TRUE (rig.engine.isLoadRequested());
    // Does the requested load here on the test's thread, without waiting for a background one.
    rig.engine.loadRequester().serviceNow();
    rig.block ({ { 0, specOn (60) } }, 480, true, false);
    ASSERT_NE (rig.engine.getNotes(), nullptr);
    EXPECT_EQ (rig.engine.getNotes()->size(), 2u);
    EXPECT_EQ (rig.engine.getNumVoices(), 1);

    // a new capture stops the sounding notes; offline it loads in place
    rig.engine.setCaptureReference ("take.capture.json#lead", false);
    // With rendering true the load happens inside this call, so reference, notes and voices have
    // all changed when it returns.
    rig.block ({}, 480, true, true);
    EXPECT_EQ (rig.engine.getLoadedReference(), "take.capture.json#lead");
    EXPECT_EQ (rig.engine.getNumVoices(), 0);
    EXPECT_EQ (rig.engine.getNotes()->size(), 1u);
}

TEST (SpectralVoiceEngine, ContoursInterpolateAndHoldTheirEnds)
{
    // Two points share time 1.0, which makes a step from 10 to 20. At 1.5 the value lies halfway
    // between 20 and 40, so the segment after the step has to be used.
    std::vector<float> t { 0.0f, 1.0f, 1.0f, 2.0f }, v { 0.0f, 10.0f, 20.0f, 40.0f };
    // Carries the last segment from call to call as a starting point for the search; the calls
    // below go backwards as well as forwards.
    size_t seg = 0;
    EXPECT_FLOAT_EQ (evaluateContour (t, v, -1.0, seg), 0.0f);
    EXPECT_FLOAT_EQ (evaluateContour (t, v, 0.5, seg), 5.0f);
    EXPECT_FLOAT_EQ (evaluateContour (t, v, 1.5, seg), 30.0f);
    EXPECT_FLOAT_EQ (evaluateContour (t, v, 0.25, seg), 2.5f); // moving back
    EXPECT_FLOAT_EQ (evaluateContour (t, v, 3.0, seg), 40.0f);
    // seg still holds an index from the four-point contour, which must not be used to read past an
    // empty or one-point one.
    EXPECT_FLOAT_EQ (evaluateContour ({}, {}, 1.0, seg), 0.0f);
    EXPECT_FLOAT_EQ (evaluateContour ({ 2.0f }, { 7.0f }, 0.0, seg), 7.0f);
}

TEST (SpectralVoiceEngine, TheAudioPathDoesNotAllocate)
{
    const auto root = test::makeTempFolder ("spectral-alloc");
    writeCapture (root);
    VoiceRig rig (root);
    rig.engine.setCaptureReference ("take.capture.json");
    // Folder, capture, engine and buffer are set up before counting starts. The loop calls the
    // engine directly because the rig's block() also resizes its buffer.
    juce::AudioBuffer<float> b (2, 1024);
    test::resetCountedAllocations();
    test::setCountAllocationsOnThisThread (true);
    // Each note-off hits the pitch started three blocks earlier, as i + 2 and i - 3 are equal
    // modulo 5, so voices overlap and release. The last ten blocks run with the transport stopped,
    // which covers that path too.
    for (int i = 0; i < 40; ++i)
    {
        rig.engine.beginBlock();
        rig.engine.addMidi (specOn (60 + i % 5), 0.001);
        rig.engine.addMidi (specOff (60 + (i + 2) % 5), 0.01);
        rig.engine.processBlock (b, 0, 1024, i * 1024 / 24000.0, (i + 1) * 1024 / 24000.0, i < 30, false);
    }
    // Counting ends before the check, so allocations made by the test framework are left out.
    test::setCountAllocationsOnThisThread (false);
    EXPECT_EQ (test::countedAllocations(), 0);
}

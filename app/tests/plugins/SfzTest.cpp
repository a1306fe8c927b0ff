// The SFZ player and the SFZ instrument core, with generated programs and samples.
#include "SfzTestSupport.h"
#include "plugins/sfz/SfzApi.h"
#include "plugins/sfz/SfzInstrumentCore.h"
#include "plugins/sfz/SfzProgram.h"
#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <functional>
#include <thread>

using namespace mivodaw;
using namespace mivodaw::plugins;

using namespace mivodaw::test::sfzt;

// ---------------------------------------------------------------------------
// Program parsing

TEST (SfzProgram, HeadersInheritDefinesAndPathsResolve)
{
    // The base folder need not exist: parseSfz gets the program as text and only uses the folder
    // to build sample paths. Finding out that a sample file is missing is left to the player.
    const auto base = juce::File ("/tmp/sfzbase");
    const auto program = sfz::parseSfz (R"(
        // a comment <region> sample=ignored.wav
        #define $LOW 36
        #define $LOWER 30
        <control> default_path=samples/
        <global> volume=-6 ampeg_release=0.3 /* block
        comment */
        <group> lovel=64 hivel=127
        <region> sample=piano C4.wav lokey=$LOWER hikey=c4 pitch_keycenter=c#4 tune=-12 transpose=1
        <region> sample=sub/b.wav key=$LOW pan=150 made_up_opcode=3 loop_mode=one_shot offset=44 trigger=release
        <group> ampeg_attack=0.01
        <region> sample=c.wav lokey=db5 hikey=127 another_unknown=1 loop_mode=sideways
        <region> lokey=1
        <curve> v000=0 v127=1
    )", base);

    // Four region headers stand outside the comments, and the one with no sample is dropped, which
    // leaves three. This is an ASSERT because the lines below index the list.
    ASSERT_EQ (program.regions.size(), 3u);
    const auto& a = program.regions[0];
    // A sample name may contain spaces, so its value runs on until the next opcode rather than to
    // the first blank. The default_path from the control header is put in front of it.
    EXPECT_EQ (a.sample, base.getChildFile ("samples/piano C4.wav"));
    // $LOWER begins with the name $LOW. Replacing the shorter name first would turn the value into
    // "36ER", so the longer define has to win to give 30.
    EXPECT_EQ (a.loKey, 30);
    EXPECT_EQ (a.hiKey, 60);
    EXPECT_EQ (a.pitchKeycenter, 61);
    EXPECT_FLOAT_EQ (a.tune, -12.0f);
    EXPECT_EQ (a.transpose, 1);
    // Volume and release come from the global header, while the velocity range comes from the
    // group. A region collects both levels before its own opcodes apply.
    EXPECT_FLOAT_EQ (a.volume, -6.0f);
    EXPECT_FLOAT_EQ (a.ampegRelease, 0.3f);
    EXPECT_EQ (a.loVel, 64);

    const auto& b = program.regions[1];
    // A single key opcode sets the low key, the high key and the pitch centre together, here all
    // to 36.
    EXPECT_EQ (b.loKey, 36);
    EXPECT_EQ (b.hiKey, 36);
    EXPECT_EQ (b.pitchKeycenter, 36);
    // Pan is clamped to its range, so 150 becomes 100 and is not counted as an unknown opcode.
    EXPECT_FLOAT_EQ (b.pan, 100.0f);
    EXPECT_EQ (b.loopMode, sfz::LoopMode::oneShot);
    EXPECT_EQ (b.offset, 44);
    EXPECT_EQ (b.trigger, sfz::Trigger::release);

    const auto& c = program.regions[2];
    // Flats count down from the natural: c5 is 72, d5 is 74, so db5 is 73.
    EXPECT_EQ (c.loKey, 73);
    EXPECT_FLOAT_EQ (c.ampegAttack, 0.01f);
    EXPECT_EQ (c.loVel, 1); // a new group drops the previous group's opcodes
    // The new group clears the old group's values but not the global ones, so -6 still reaches
    // this region.
    EXPECT_FLOAT_EQ (c.volume, -6.0f);
    // A known opcode with an unusable value leaves the field unset and is added to the unknown
    // count.
    EXPECT_EQ (c.loopMode, sfz::LoopMode::unset);

    EXPECT_EQ (program.unknownOpcodeCount, 3); // made_up_opcode, another_unknown, loop_mode=sideways
    EXPECT_TRUE (program.unknownOpcodes.contains ("made_up_opcode"));
    // The region holding just lokey=1 has no sample to play, so it is skipped and counted here
    // instead of failing the parse.
    EXPECT_EQ (program.skippedRegions, 1);
}

TEST (SfzProgram, NoteNames)
{
    // A note name works out as 12 x (octave + 1) plus the semitone. So c4 is 12 x 5 + 0 = 60, eb3
    // is 12 x 4 + 3 = 51, and a-1 is 0 + 9 = 9, where the minus belongs to the octave. Letter case
    // does not matter, and plain numbers pass through.
    EXPECT_EQ (sfz::parseNoteValue ("c4"), 60);
    EXPECT_EQ (sfz::parseNoteValue ("C#4"), 61);
    EXPECT_EQ (sfz::parseNoteValue ("eb3"), 51);
    EXPECT_EQ (sfz::parseNoteValue ("a-1"), 9);
    EXPECT_EQ (sfz::parseNoteValue ("69"), 69);
    // Text that is neither a note name nor a number gives -1, which lies outside the MIDI key
    // range and so cannot be mistaken for a key.
    EXPECT_EQ (sfz::parseNoteValue ("h2"), -1);
    EXPECT_EQ (sfz::parseNoteValue (""), -1);
}

TEST (SfzProgram, IncludesReadRelativeToTheProgram)
{
    SfzFolder f;
    // The included file has to be on disk before the main program is loaded, because includes are
    // read during loading.
    f.write ("<region> sample=samples/a440.wav key=69\n", "part.sfz");
    const auto main = f.write ("#include \"part.sfz\"\n<region> sample=samples/a440.wav key=70\n#include \"missing.sfz\"\n");
    sfz::Program program;
    ASSERT_TRUE (sfz::loadSfzFile (main, program));
    // One region comes from the include and one from the main file. The include that cannot be
    // found is noted as a problem, yet the load still succeeds.
    EXPECT_EQ (program.regions.size(), 2u);
    EXPECT_EQ (program.problems.size(), 1);
    // A missing top-level program, unlike a missing include, makes the load itself return false.
    EXPECT_FALSE (sfz::loadSfzFile (f.folder.getChildFile ("none.sfz"), program));
}

// ---------------------------------------------------------------------------
// Player

TEST (SfzPlayer, KeyAndVelocityRangesChooseRegions)
{
    SfzFolder f;
    const juce::String program = R"(
        <global> amp_veltrack=0
        <region> sample=samples/a440.wav lokey=60 hikey=69 pitch_keycenter=69 lovel=1 hivel=63 volume=-20
        <region> sample=samples/a440.wav lokey=60 hikey=69 pitch_keycenter=69 lovel=64 hivel=127
    )";
    // Velocity 0.3 is about 38 of 127, so the lower layer plays. Its -20 dB is a factor of 0.1,
    // which takes the sample's 0.5 peak down to 0.05. With amp_veltrack=0 the velocity picks the
    // layer without changing the level.
    EXPECT_NEAR (levelOfNote (f, program, 69, 0.3f), 0.05f, 0.002f);
    EXPECT_NEAR (levelOfNote (f, program, 69, 0.9f), 0.5f, 0.01f);
    // Keys 70 and 59 sit one step outside 60 to 69, which shows that both ends of the range are
    // inclusive limits.
    EXPECT_EQ (levelOfNote (f, program, 70, 0.9f), 0.0f);
    EXPECT_EQ (levelOfNote (f, program, 59, 0.9f), 0.0f);
    // a 14-bit velocity just below 64/127 stays in the lower layer
    EXPECT_NEAR (levelOfNote (f, program, 69, 63.9f / 127.0f), 0.05f, 0.002f);

    Player p (f.write (program));
    EXPECT_EQ (sfz::sfz_get_num_regions (p.synth), 2);
    // Both regions name the same file, so it is loaded once and shared.
    EXPECT_EQ (sfz::sfz_get_num_preloaded_samples (p.synth), 1);
}

TEST (SfzPlayer, PitchFollowsKeycenterTuneAndTranspose)
{
    SfzFolder f;
    struct Case
    {
        const char* opcodes;
        int note;
        double hz;
    };
    // Each expected pitch is 440 Hz shifted by the note's distance from the key centre, plus
    // transpose in semitones and tune in cents. Note 57 is 12 semitones below 69, giving 220 Hz.
    // With pitch_keytrack=0 the distance is ignored, so note 81 stays at 440 Hz instead of
    // reaching 880.
    const Case cases[] = {
        { "pitch_keycenter=69", 69, 440.0 },
        { "pitch_keycenter=69", 57, 220.0 },
        { "pitch_keycenter=69", 76, 440.0 * std::pow (2.0, 7.0 / 12.0) },
        { "pitch_keycenter=69 transpose=12", 69, 880.0 },
        { "pitch_keycenter=69 tune=100", 69, 440.0 * std::pow (2.0, 1.0 / 12.0) },
        { "pitch_keycenter=69 pitch_keytrack=0", 81, 440.0 },
    };
    for (const auto& c : cases)
    {
        Player p (f.write (juce::String ("<region> sample=samples/a440.wav ") + c.opcodes));
        sfz::sfz_send_hd_note_on (p.synth, 0, c.note, 1.0f);
        auto out = p.render (22050);
        // The measurement skips the first 2000 frames, keeping the onset out of it, and allows an
        // error of 0.1 percent, under two cents.
        EXPECT_NEAR (test::zeroCrossingHz (out.getReadPointer (0, 2000), 15000, rate), c.hz, c.hz * 0.001) << c.opcodes << " " << c.note;
    }
}

TEST (SfzPlayer, EnvelopeAttackAndRelease)
{
    SfzFolder f;
    Player p (f.write ("<region> sample=samples/a440.wav ampeg_attack=0.05 ampeg_release=0.1 loop_mode=loop_continuous"));
    sfz::sfz_send_hd_note_on (p.synth, 0, 60, 1.0f);
    auto held = p.render (8820); // 0.2 s
    EXPECT_LT (held.getMagnitude (0, 0, 441), 0.101f);     // first 10 ms of a 50 ms attack: at most a fifth of 0.5
    EXPECT_GT (held.getMagnitude (0, 1900, 300), 0.4f);
    EXPECT_GT (held.getMagnitude (0, 4410, 4410), 0.45f);  // sustained
    sfz::sfz_send_note_off (p.synth, 0, 60, 0);
    auto tail = p.render (8820);
    EXPECT_GT (tail.getMagnitude (0, 0, 441), 0.2f);       // still ringing just after the release
    EXPECT_LT (tail.getMagnitude (0, 2205, 441), 0.05f);   // 50 ms later: well down
    // The release lasts 4410 frames at 44100 Hz. The check begins 220 frames later and runs to the
    // end of the buffer, where the output must be exactly zero and not merely quiet.
    EXPECT_EQ (tail.getMagnitude (0, 4630, 4190), 0.0f);   // after 0.1 s: gone
    // A voice whose release has finished must be handed back, or ended notes would go on using up
    // the voice limit.
    EXPECT_EQ (sfz::sfz_get_num_active_voices (p.synth), 0);
}

TEST (SfzPlayer, LoopModes)
{
    SfzFolder f;
    {
        // no_loop: ends with the sample even while held
        Player p (f.write ("<region> sample=samples/short a440.wav pitch_keycenter=60"));
        sfz::sfz_send_hd_note_on (p.synth, 0, 60, 1.0f);
        auto out = p.render (8820);
        EXPECT_GT (out.getMagnitude (0, 4000, 400), 0.3f);
        // Note 60 on key centre 60 plays the file at its own speed. Sound up to frame 4400 and
        // silence from 4420 place the end at the sample's own length, with no note-off sent.
        EXPECT_EQ (out.getMagnitude (0, 4420, 4400), 0.0f);
    }
    {
        // one_shot: a note-off does not stop it
        Player p (f.write ("<region> sample=samples/short a440.wav pitch_keycenter=60 loop_mode=one_shot ampeg_release=0.001"));
        sfz::sfz_send_hd_note_on (p.synth, 0, 60, 1.0f);
        // With a 1 ms release, about 44 frames, an obeyed note-off at frame 10 would leave silence
        // long before the window at 4000.
        sfz::sfz_send_note_off (p.synth, 10, 60, 0);
        auto out = p.render (8820);
        EXPECT_GT (out.getMagnitude (0, 4000, 400), 0.3f);
        EXPECT_EQ (out.getMagnitude (0, 4420, 4400), 0.0f);
    }
    {
        // loop_continuous from the file's own loop: keeps sounding, at its pitch
        Player p (f.write ("<region> sample=samples/looped.wav pitch_keycenter=60"));
        sfz::sfz_send_hd_note_on (p.synth, 0, 60, 1.0f);
        auto out = p.render (44100);
        EXPECT_GT (out.getMagnitude (0, 40000, 4000), 0.45f);
        // 441 Hz is a period of exactly 100 frames at this rate. A loop that joined at the wrong
        // frame would shift the zero crossings and move the measured pitch.
        EXPECT_NEAR (test::zeroCrossingHz (out.getReadPointer (0, 20000), 20000, rate), 441.0, 0.5);
    }
    {
        // the region's loop points win over the file's; no_loop overrides the file loop
        Player p (f.write ("<region> sample=samples/looped.wav pitch_keycenter=60 loop_mode=no_loop"));
        sfz::sfz_send_hd_note_on (p.synth, 0, 60, 1.0f);
        auto out = p.render (8820);
        // The same file kept sounding past frame 40000 above, so silence here shows that the
        // region's mode beats the loop stored in the file.
        EXPECT_EQ (out.getMagnitude (0, 4420, 4400), 0.0f);
    }
}

TEST (SfzPlayer, OffsetStartsInsideTheSample)
{
    SfzFolder f;
    Player p (f.write ("<region> sample=samples/ramp.wav pitch_keycenter=60 offset=1000 amp_veltrack=0"));
    sfz::sfz_send_hd_note_on (p.synth, 0, 60, 1.0f);
    auto out = p.render (16);
    // The cosine of 45 degrees is 0.7071, and times the square root of 2 that is 1, so a centred
    // mono sample keeps its level.
    const float centre = std::sqrt (2.0f) * std::cos (0.5f * juce::MathConstants<float>::halfPi); // mono at the centre
    // The ramp climbs 0.0001 per frame: frame 1000 holds 0.1 and frame 1005 holds 0.1005. The
    // tolerance is a tenth of one step, so starting a single frame off would fail. The very first
    // output frame must also be at full level.
    EXPECT_NEAR (out.getSample (0, 0), 0.1f * centre, 1e-5f);
    EXPECT_NEAR (out.getSample (0, 5), 0.1005f * centre, 1e-5f);
}

TEST (SfzPlayer, ReleaseTriggeredRegionsPlayAtNoteOffAndUnknownOpcodesAreCounted)
{
    SfzFolder f;
    Player p (f.write ("<region> sample=samples/a440.wav trigger=release fancy=1\n<region> sample=samples/missing.wav"));
    // A region whose sample is missing is dropped and counted, but the program still loads with
    // the regions that remain.
    EXPECT_TRUE (p.loaded);
    EXPECT_EQ (sfz::sfz_get_num_regions (p.synth), 1);
    EXPECT_EQ (sfz::sfz_get_unknown_opcode_count (p.synth), 1);
    EXPECT_EQ (sfz::sfz_get_missing_sample_count (p.synth), 1);
    sfz::sfz_send_hd_note_on (p.synth, 0, 60, 1.0f);
    // The note-off lies 100 frames into the next render, so the two checks below split the buffer
    // exactly there.
    sfz::sfz_send_note_off (p.synth, 100, 60, 0);
    const auto out = p.render (4410);
    EXPECT_EQ (out.getMagnitude (0, 0, 100), 0.0f); // nothing while the note is held
    EXPECT_GT (out.getMagnitude (0, 100, 4310), 0.3f);
}

TEST (SfzPlayer, VoicesAreLimitedAndTheOldestIsStolen)
{
    SfzFolder f;
    Player p (f.write ("<region> sample=samples/looped.wav"));
    sfz::sfz_set_num_voices (p.synth, 8);
    // Twelve different keys start one frame apart against a limit of eight, so four voices have to
    // be stolen.
    for (int i = 0; i < 12; ++i)
        sfz::sfz_send_hd_note_on (p.synth, i, 40 + i, 1.0f);
    p.render (4410);
    EXPECT_EQ (sfz::sfz_get_num_active_voices (p.synth), 8); // stolen voices faded out
    sfz::sfz_all_sound_off (p.synth);
    // No render comes between the call and this count, so the voices must end immediately rather
    // than fade.
    EXPECT_EQ (sfz::sfz_get_num_active_voices (p.synth), 0);
}

TEST (SfzPlayer, SustainPedalHoldsReleasedNotes)
{
    SfzFolder f;
    Player p (f.write ("<region> sample=samples/looped.wav ampeg_release=0.01"));
    sfz::sfz_send_hdcc (p.synth, 0, 64, 1.0f);
    sfz::sfz_send_hd_note_on (p.synth, 0, 60, 1.0f);
    // The release is 0.01 s, or 441 frames. Without the pedal the note would be gone well before
    // the window at frame 4000.
    sfz::sfz_send_note_off (p.synth, 100, 60, 0);
    EXPECT_GT (p.render (4410).getMagnitude (0, 4000, 410), 0.3f);
    // Raising the pedal starts the release that was held back, and 441 frames later the note is
    // over, ahead of the window at 2000.
    sfz::sfz_send_cc (p.synth, 0, 64, 0);
    EXPECT_EQ (p.render (4410).getMagnitude (0, 2000, 2410), 0.0f);
}

TEST (SfzPlayer, OutputsRouteToStereoPairs)
{
    SfzFolder f;
    // The first region has no key limits, so note 72 sounds both regions while note 60 sounds just
    // the stereo one.
    Player p (f.write ("<region> sample=samples/stereo.wav output=1\n<region> sample=samples/a440.wav output=9 key=72"));
    sfz::sfz_send_hd_note_on (p.synth, 0, 60, 1.0f);
    sfz::sfz_send_hd_note_on (p.synth, 0, 72, 1.0f);
    auto out = p.render (2048, 4);
    EXPECT_GT (out.getMagnitude (2, 0, 2048), 0.3f); // output 1: channels 2 and 3
    EXPECT_EQ (out.getMagnitude (3, 0, 2048), 0.0f); // the stereo sample's silent right side
    EXPECT_GT (out.getMagnitude (0, 0, 2048), 0.3f); // output 9 does not exist: the first pair
}

TEST (SfzPlayer, SincInterpolationIsCleanerThanCubic)
{
    SfzFolder f;
    // Returns the interpolation error in dB relative to the wanted sine, for one sample quality
    // setting.
    auto errorOf = [&] (int quality)
    {
        Player p (f.write ("<region> sample=samples/k1000.wav pitch_keycenter=60 amp_veltrack=0"), quality);
        sfz::sfz_send_hd_note_on (p.synth, 0, 67, 1.0f); // a fifth up: 1498.3 Hz
        auto out = p.render (8192);
        const double hz = 1000.0 * std::pow (2.0, 7.0 / 12.0);
        // least-squares fit of a sine at the expected frequency; the residue is the error
        double ss = 0, sc = 0, cc = 0, ys = 0, yc = 0;
        const int from = 1000, n = 6000;
        for (int i = from; i < from + n; ++i)
        {
            const double s = std::sin (2 * M_PI * hz * i / rate), c = std::cos (2 * M_PI * hz * i / rate);
            const double y = out.getSample (0, i);
            // These sums form the normal equations for y = a sin + b cos. Fitting both parts
            // leaves amplitude and phase free, so a constant gain or delay in the player does not
            // count as error.
            ss += s * s; sc += s * c; cc += c * c; ys += y * s; yc += y * c;
        }
        // The two equations are solved by Cramer's rule. Over thousands of frames the sine and
        // cosine are nearly independent, which keeps the determinant far from zero.
        const double det = ss * cc - sc * sc;
        const double a = (ys * cc - yc * sc) / det, b = (yc * ss - ys * sc) / det;
        double err = 0, sig = 0;
        for (int i = from; i < from + n; ++i)
        {
            const double fit = a * std::sin (2 * M_PI * hz * i / rate) + b * std::cos (2 * M_PI * hz * i / rate);
            const double y = out.getSample (0, i);
            err += (y - fit) * (y - fit);
            sig += fit * fit;
        }
        // Both sums are energies, hence 10 and not 20 in front of the logarithm: -90 dB means an
        // error energy of one part in 10^9.
        return 10.0 * std::log10 (err / sig);
    };
    // Qualities 2 and 10 are the ones the instrument core uses for live playing and for
    // freewheeling.
    const double cubic = errorOf (2), sinc = errorOf (10);
    EXPECT_LT (cubic, -50.0);
    EXPECT_LT (sinc, -90.0);
}

// ---------------------------------------------------------------------------
// Instrument core

namespace
{
struct CoreRig
{
    explicit CoreRig (const juce::File& program, int voices = 0, float gainDb = 0.0f, int block = 512)
    {
        SfzSettings s;
        s.sfzPath = program.getFullPathName();
        s.voices = voices;
        s.gainDb = gainDb;
        // Settings go in before initialise, so a freshly built rig already has its program and
        // voice count without rendering a block.
        core.setSettings (s);
        core.initialise (rate, block);
    }

    juce::AudioBuffer<float>& block (std::initializer_list<std::pair<int, juce::MidiMessage>> midi = {}, int n = 512,
                                     bool playing = true, bool rendering = true, int channels = 2)
    {
        buffer.setSize (channels, n);
        buffer.clear();
        // Each block follows the same order: beginBlock, then the events, then processBlock. Event
        // times are in seconds from the start of the block, so frame 5000 is passed as about
        // 0.113.
        core.beginBlock();
        for (const auto& [offset, m] : midi)
            core.addMidi (m, offset / rate);
        // processBlock is expected to return true even with no program loaded, since the
        // failed-load and empty-path tests come through here too.
        EXPECT_TRUE (core.processBlock (buffer, 0, n, playing, rendering));
        // This is the rig's own buffer, so the next call overwrites what an earlier reference
        // shows.
        return buffer;
    }

    SfzInstrumentCore core;
    juce::AudioBuffer<float> buffer;
};

juce::MidiMessage sfzOn (int note, int vel = 100) { return juce::MidiMessage::noteOn (1, note, static_cast<juce::uint8> (vel)); }
juce::MidiMessage sfzOff (int note) { return juce::MidiMessage::noteOff (1, note); }
juce::MidiMessage cc (int n, int v) { return juce::MidiMessage::controllerEvent (1, n, v); }
} // namespace

TEST (SfzInstrumentCore, VoiceCountAndBlockSizeRules)
{
    SfzFolder f;
    const auto program = f.write ("<region> sample=samples/a440.wav");
    // Zero picks the default of 128. Other values are limited to 8 to 512, so 4 rises to 8, 1000
    // drops to 512 and 64 stays.
    for (auto [voices, expected] : { std::pair { 0, 128 }, std::pair { 4, 8 }, std::pair { 1000, 512 }, std::pair { 64, 64 } })
    {
        CoreRig rig (program, voices);
        EXPECT_EQ (sfz::sfz_get_num_voices (rig.core.getSynth()), expected);
    }
    // The two sizes have separate limits: a block of 32 is raised to 64, while the synth's samples
    // per block never go below 256 or above 4096.
    CoreRig small (program, 0, 0.0f, 32);
    EXPECT_EQ (small.core.getBlockSize(), 64);
    EXPECT_EQ (small.core.getSamplesPerBlock(), 256);
    CoreRig big (program, 0, 0.0f, 8192);
    EXPECT_EQ (big.core.getSamplesPerBlock(), 4096);
    EXPECT_EQ (sfz::sfz_get_sample_quality (big.core.getSynth(), sfz::SFZ_PROCESS_LIVE), 2);
    EXPECT_EQ (sfz::sfz_get_sample_quality (big.core.getSynth(), sfz::SFZ_PROCESS_FREEWHEELING), 10);
}

TEST (SfzInstrumentCore, RendersInChunksWithSampleAccurateEvents)
{
    SfzFolder f;
    CoreRig rig (f.write ("<region> sample=samples/a440.wav pitch_keycenter=69"), 0, 0.0f, 8192);
    // The synth takes at most 4096 frames at a time, so both events fall in the second chunk. The
    // note-on belongs at frame 5000 - 4096 = 904 of it, and forgetting that subtraction would
    // misplace the note.
    auto& out = rig.block ({ { 5000, sfzOn (69) }, { 7000, sfzOff (69) } }, 8192);
    EXPECT_EQ (out.getMagnitude (0, 0, 5000), 0.0f);
    EXPECT_GT (out.getMagnitude (0, 5000, 20), 0.0f);
    EXPECT_NEAR (test::zeroCrossingHz (out.getReadPointer (0, 5100), 1800, rate), 440.0, 2.0);
    EXPECT_LT (out.getMagnitude (0, 7300, 800), 0.001f);

    // a late event plays on the block's last sample
    CoreRig late (f.write ("<region> sample=samples/a440.wav"));
    // Frame 900 is beyond this 256-frame block. The event must be moved to frame 255 and not
    // dropped, otherwise the note would be lost.
    late.block ({ { 900, sfzOn (60) } }, 256);
    EXPECT_TRUE (late.core.isNoteHeld (60));
    EXPECT_GT (late.block().getMagnitude (0, 512), 0.1f);
}

TEST (SfzInstrumentCore, FineVelocityFromController88)
{
    SfzFolder f;
    // 100 x 128 + 5 over 16383 lies just below 100/127: the lower layer
    const auto program = f.write (R"(
        <global> amp_veltrack=0
        <region> sample=samples/a440.wav hivel=99 volume=-20
        <region> sample=samples/a440.wav lovel=100
    )");
    CoreRig rig (program);
    // Controller 88 carries the low 7 velocity bits for the note-on that follows, so it has to
    // come first. The result is 12805 / 16383 = 0.7816, just under 100/127 = 0.7874.
    rig.block ({ { 0, cc (88, 5) }, { 10, sfzOn (60, 100) } });
    EXPECT_LT (rig.buffer.getMagnitude (0, 100, 400), 0.1f);
    rig.block ({ { 0, sfzOff (60) } });
    // An extra block lets the first note die away, so the next measurement hears note 62 alone.
    rig.block();
    rig.block ({ { 10, sfzOn (62, 100) } });
    EXPECT_GT (rig.buffer.getMagnitude (0, 100, 400), 0.4f); // consumed: plain velocity
}

TEST (SfzInstrumentCore, ControllersStopsAndGain)
{
    SfzFolder f;
    const auto program = f.write ("<region> sample=samples/looped.wav ampeg_release=0.5");
    {
        CoreRig rig (program);
        rig.block ({ { 0, sfzOn (60) } });
        // Controller 120 cuts the sound at its own frame. An ordinary release would ring on for
        // 0.5 s, far past this block.
        rig.block ({ { 100, cc (120, 0) } });
        EXPECT_EQ (rig.buffer.getMagnitude (0, 101, 400), 0.0f); // at once, no release
        EXPECT_DOUBLE_EQ (sfz::sfz_get_cc_value (rig.core.getSynth(), 120), 0.0); // not forwarded
        EXPECT_FALSE (rig.core.isNoteHeld (60));
    }
    {
        CoreRig live (program);
        live.block ({ { 0, sfzOn (60) } }, 512, true, false);
        EXPECT_TRUE (live.core.isNoteHeld (60));
        // When the transport stops in live playback, held notes are let go. The offline case below
        // keeps them, so a render can continue past the stop.
        live.block ({}, 512, false, false);
        EXPECT_FALSE (live.core.isNoteHeld (60));
        CoreRig offline (program);
        offline.block ({ { 0, sfzOn (60) } }, 512, true, true);
        offline.block ({}, 512, false, true);
        EXPECT_TRUE (offline.core.isNoteHeld (60));
    }
    {
        // A gain of -100 dB counts as full silence, so the output is exactly zero rather than
        // 0.00001 of the signal. A gain of -6 dB is 10^(-0.3), about 0.501.
        CoreRig unity (program, 0, 0.0f), silent (program, 0, -100.0f), quiet (program, 0, -6.0f);
        unity.block ({ { 0, sfzOn (60) } });
        silent.block ({ { 0, sfzOn (60) } });
        quiet.block ({ { 0, sfzOn (60) } });
        EXPECT_EQ (silent.buffer.getMagnitude (0, 512), 0.0f);
        EXPECT_NEAR (quiet.buffer.getMagnitude (0, 512) / unity.buffer.getMagnitude (0, 512), 0.501f, 0.002f);
        CoreRig mono (program);
        mono.block ({ { 0, sfzOn (60) } }, 512, true, true, 1);
        EXPECT_GT (mono.buffer.getMagnitude (0, 512), 0.1f);
    }
}

TEST (SfzInstrumentCore, ControllerParametersAreSentByName)
{
    SfzFolder f;
    CoreRig rig (f.write ("<region> sample=samples/a440.wav"));
    // Values above 1 are read as 0 to 127 and divided by 127, so 64 becomes 0.504, while 0.5 is
    // taken as it is. Names without a number, or with one beyond 511, are ignored.
    rig.core.setControllerParams ({ { "cc74", 64.0f }, { "cc71", 0.5f }, { "cc600", 3.0f }, { "gain", 99.0f }, { "ccx", 1.0f } });
    rig.block();
    auto* s = rig.core.getSynth();
    EXPECT_NEAR (sfz::sfz_get_cc_value (s, 74), 64.0 / 127.0, 1e-6);
    EXPECT_NEAR (sfz::sfz_get_cc_value (s, 71), 0.5, 1e-6);
    EXPECT_EQ (SfzInstrumentCore::controllerNumberOf ("cc600"), -1);
    EXPECT_EQ (SfzInstrumentCore::controllerNumberOf ("gain"), -1);
    EXPECT_EQ (SfzInstrumentCore::controllerNumberOf ("cc511"), 511);
    // Results are clamped to 0 to 1: -2 gives 0, and 300 / 127 is about 2.36, which gives 1.
    EXPECT_FLOAT_EQ (SfzInstrumentCore::normaliseControllerValue (-2.0f), 0.0f);
    EXPECT_FLOAT_EQ (SfzInstrumentCore::normaliseControllerValue (300.0f), 1.0f);
}

TEST (SfzInstrumentCore, FailedLoadsPrintOnceAndNewPathsLoad)
{
    SfzFolder f;
    const auto missing = f.folder.getChildFile ("nope.sfz");
    // The capture has to exist before the rig, because building the rig already tries to load the
    // program.
    test::StderrCapture err;
    CoreRig rig (missing);
    rig.block ({ { 0, sfzOn (60) } });
    // Further blocks after the failure must not try again and print the line a second time.
    rig.block();
    EXPECT_EQ (err.text(), "[sfz] LOAD FAILED " + missing.getFullPathName().toStdString() + "\n");
    EXPECT_TRUE (rig.core.hasLoadFailed());

    // a new path loads at once offline ...
    SfzSettings s;
    s.sfzPath = f.write ("<region> sample=samples/a440.wav").getFullPathName();
    rig.core.setSettings (s);
    // The note at frame 0 already sounds in this block, so the offline load finishes before any
    // audio is rendered.
    EXPECT_GT (rig.block ({ { 0, sfzOn (60) } }).getMagnitude (0, 512), 0.1f);

    // ... and through the message thread in live playback
    s.sfzPath = f.write ("<region> sample=samples/a440.wav volume=-6", "other.sfz").getFullPathName();
    rig.core.setSettings (s);
    // A separate thread stands in for the audio thread, so the core cannot load on the spot as if
    // it were on the message thread. Joining before the checks keeps the two threads from touching
    // the core together.
    std::thread audio ([&] { rig.block ({}, 512, true, false); });
    audio.join();
    EXPECT_TRUE (rig.core.isLoadRequested());
    EXPECT_NE (rig.core.getLoadedPath(), s.sfzPath);
    // Until the request is serviced the previous program stays loaded. This call performs the
    // waiting load on the current thread.
    rig.core.loadRequester().serviceNow();
    EXPECT_EQ (rig.core.getLoadedPath(), s.sfzPath);
}

TEST (SfzInstrumentCore, EmptyPathIsSilentWithoutError)
{
    test::StderrCapture err;
    CoreRig rig { juce::File() };
    SfzSettings s;
    rig.core.setSettings (s);
    rig.core.initialise (rate, 512);
    EXPECT_EQ (rig.block ({ { 0, sfzOn (60) } }).getMagnitude (0, 512), 0.0f);
    // Having no program chosen is a normal state, unlike a path that cannot be loaded, so it
    // neither sets the failure flag nor prints.
    EXPECT_FALSE (rig.core.hasLoadFailed());
    EXPECT_EQ (err.text(), "");
}

TEST (SfzInstrumentCore, FreewheelingFollowsRendering)
{
    SfzFolder f;
    CoreRig rig (f.write ("<region> sample=samples/a440.wav"));
    // The rendering flag is applied block by block, so the synth can switch between offline and
    // live without a new initialise.
    rig.block ({}, 64, true, true);
    EXPECT_TRUE (sfz::sfz_is_freewheeling (rig.core.getSynth()));
    rig.block ({}, 64, true, false);
    EXPECT_FALSE (sfz::sfz_is_freewheeling (rig.core.getSynth()));
}

TEST (SfzInstrumentCore, TheAudioPathDoesNotAllocate)
{
    SfzFolder f;
    CoreRig rig (f.write ("<region> sample=samples/looped.wav ampeg_release=0.05"), 16);
    // At 6000 frames the buffer is larger than one synth chunk, so the splitting is covered as
    // well. It is allocated here, before counting starts.
    juce::AudioBuffer<float> big (2, 6000);
    std::vector<juce::MidiMessage> midi;
    // Two note-ons are followed by one note-off across keys 30 to 69, which overruns the 16 voices
    // and forces stealing.
    for (int i = 0; i < 100; ++i)
        midi.push_back (i % 3 == 2 ? sfzOff (30 + i % 40) : sfzOn (30 + i % 40));
    test::resetCountedAllocations();
    test::setCountAllocationsOnThisThread (true);
    for (int b = 0; b < 10; ++b)
    {
        big.clear();
        rig.core.beginBlock();
        // Stepping by 61 frames spreads the events over the block. The last one wraps to 99 x 61 -
        // 6000 = 39, so events also arrive out of time order.
        for (size_t i = 0; i < midi.size(); ++i)
            rig.core.addMidi (midi[i], static_cast<double> ((i * 61) % 6000) / rate);
        rig.core.addMidi (juce::MidiMessage::pitchWheel (1, 9000), 0.01);
        rig.core.addMidi (cc (88, 9), 0.02);
        // Blocks 8 and 9 run with the transport stopped, which brings the live stop handling into
        // the counted stretch.
        rig.core.processBlock (big, 0, 6000, b < 8, false);
    }
    // Counting ends before the EXPECT, so that allocations made by the test framework are not
    // included.
    test::setCountAllocationsOnThisThread (false);
    EXPECT_EQ (test::countedAllocations(), 0);
}

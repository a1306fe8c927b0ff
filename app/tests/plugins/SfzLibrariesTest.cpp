// What the instrument libraries users own ask of the SFZ player: region choice
// (round robins, release samples, key switches, controllers, channels, bend),
// voice groups and polyphony, envelope and velocity shapes, cross-fades,
// filters, and programs with values out of range. Every sample here is
// generated: constant levels tell which region sounds.
#include "SfzTestSupport.h"
#include "Support/ForgedAudio.h"
#include "plugins/sfz/SfzInstrumentCore.h"
#include "plugins/sfz/SfzProgram.h"
#include <gtest/gtest.h>
#include <set>

using namespace mivodaw;
using namespace mivodaw::test::sfzt;

namespace
{
// A folder whose samples dc1 .. dc9 hold the constant 0.1 .. 0.9 for two
// seconds, plus the usual sines.
struct LevelsFolder : SfzFolder
{
    LevelsFolder()
    {
        // 88200 samples are two seconds at 44.1 kHz, longer than the notes held in these tests, so
        // a constant level does not end by itself while it is being measured.
        for (int k = 1; k <= 9; ++k)
            writeWav (folder.getChildFile ("samples/dc" + juce::String (k) + ".wav"), 1, 88200, [k] (int, int) { return 0.1f * k; });
        // These sines lie two octaves above and two below 1000 Hz, the cutoff the filter tests
        // use, so the expected slopes can be read per octave.
        writeWav (folder.getChildFile ("samples/s4000.wav"), 1, 44100, sine (4000.0));
        writeWav (folder.getChildFile ("samples/s250.wav"), 1, 44100, sine (250.0));
    }
};

// Plays one short note and answers which dc sample sounded (its level x 10,
// read 100 samples in), 0 for silence.
int playedLevel (Player& p, int note = 60, float velocity = 1.0f)
{
    // The level is read at full velocity by default, because the normal velocity curve would scale
    // it. Regions that sound together add up: dc1 with dc2 would answer 3. The 256 samples after
    // the note-off let a short release finish, so that the next call starts from silence.
    sfz::sfz_send_hd_note_on (p.synth, 0, note, velocity);
    const auto out = p.render (128);
    sfz::sfz_send_note_off (p.synth, 0, note, 0);
    p.render (256);
    return static_cast<int> (std::lround (out.getSample (0, 100) * 10.0f));
}

// One millisecond is about 44 samples, well inside the 256 that playedLevel renders after the
// note-off.
constexpr const char* quick = "ampeg_release=0.001 ";

// The floor of 1.0e-9 keeps the logarithm finite: silence reads as -180 dB. A negative ratio lands
// on the floor too.
float dbOf (float ratio) { return 20.0f * std::log10 (juce::jmax (1.0e-9f, ratio)); }
} // namespace

// ---------------------------------------------------------------------------
// Region choice

TEST (SfzLibraries, ASequentialRoundRobinCyclesInOrder)
{
    LevelsFolder f;
    juce::String text = "<group> seq_length=4 ampeg_release=0.001\n";
    for (int k = 1; k <= 4; ++k)
        text << "<region> seq_position=" << k << " sample=samples/dc" << k << ".wav\n";
    Player p (f.write (text));
    ASSERT_EQ (sfz::sfz_get_num_regions (p.synth), 4);
    std::vector<int> order;
    // Nine notes are two full rounds and one more, so the wrap from position 4 back to 1 is seen
    // twice.
    for (int n = 0; n < 9; ++n)
        order.push_back (playedLevel (p));
    EXPECT_EQ (order, (std::vector<int> { 1, 2, 3, 4, 1, 2, 3, 4, 1 }));
}

TEST (SfzLibraries, ARandomRoundRobinSharesNotesFairlyAndNeverRepeatsTenTimes)
{
    LevelsFolder f;
    juce::String text = "<group> ampeg_release=0.001\n";
    // The four ranges touch without a gap, 0 to 0.25, 0.25 to 0.5 and so on, so each draw must
    // find a region. A draw that found none would show as level 0.
    for (int k = 0; k < 4; ++k)
        text << "<region> lorand=" << 0.25 * k << " hirand=" << 0.25 * (k + 1) << " sample=samples/dc" << k + 1 << ".wav\n";
    Player p (f.write (text));
    // With a fixed seed the thousand draws are the same on each run, so the bounds below cannot
    // fail by bad luck.
    sfz::sfz_set_random_seed (p.synth, 12345);
    int counts[5] {};
    int run = 0, longest = 0, last = -1;
    for (int n = 0; n < 1000; ++n)
    {
        const int level = playedLevel (p);
        ASSERT_GE (level, 1);
        ASSERT_LE (level, 4);
        ++counts[level];
        run = level == last ? run + 1 : 1;
        last = level;
        longest = std::max (longest, run);
    }
    for (int k = 1; k <= 4; ++k)
    {
        // An even share is 250. The margin of 50 is more than three standard deviations of such a
        // draw, about 13.7.
        EXPECT_GE (counts[k], 200) << "region " << k;
        EXPECT_LE (counts[k], 300) << "region " << k;
    }
    EXPECT_LT (longest, 10);

    // the same seed, the same choices
    Player again (f.write (text));
    sfz::sfz_set_random_seed (again.synth, 12345);
    Player third (f.write (text));
    sfz::sfz_set_random_seed (third.synth, 12345);
    // Two fresh players are compared with each other rather than with the first one, which has
    // already used up a thousand draws.
    for (int n = 0; n < 50; ++n)
        ASSERT_EQ (playedLevel (again), playedLevel (third));
}

TEST (SfzLibraries, AReleaseSampleSoundsAtNoteOffAtTheLevelRtDecayGives)
{
    LevelsFolder f;
    // output=1 sends the release sample to channels 2 and 3, so the attack on channel 0 and the
    // release on channel 2 can be read apart in the four-channel render.
    Player p (f.write ("<region> sample=samples/dc2.wav ampeg_release=0.001\n"
                       "<region> trigger=release rt_decay=6 sample=samples/dc5.wav output=1\n"));
    sfz::sfz_send_hd_note_on (p.synth, 0, 60, 1.0f);
    // 44100 samples hold the note for one second, the time that rt_decay multiplies: 6 dB per
    // second gives 0.5 down to about 0.25.
    auto held = p.render (44100, 4);
    EXPECT_NEAR (held.getSample (0, 1000), 0.2f, 1.0e-3f);
    EXPECT_EQ (held.getMagnitude (2, 0, 44100), 0.0f); // no release sample while held
    sfz::sfz_send_note_off (p.synth, 0, 60, 0);
    const auto after = p.render (2048, 4);
    // held one second: 6 dB down
    EXPECT_NEAR (dbOf (after.getSample (2, 500) / 0.5f), -6.0f, 0.1f);
    EXPECT_LT (std::abs (after.getSample (0, 500)), 1.0e-3f); // the attack sample has been released

    // a note released at once: the release sample at full level
    sfz::sfz_all_sound_off (p.synth);
    sfz::sfz_send_hd_note_on (p.synth, 0, 62, 1.0f);
    // The note is held for ten samples, which at 6 dB per second costs about a thousandth of a
    // decibel.
    sfz::sfz_send_note_off (p.synth, 10, 62, 0);
    EXPECT_NEAR (p.render (512, 4).getSample (2, 300), 0.5f, 0.01f);
}

// A release sample's note is already off: its loop_sustain loop plays out,
// a later note-off leaves it alone, and a choke in normal mode still stops it.
TEST (SfzLibraries, AReleaseSamplePlaysOutItsSustainLoop)
{
    LevelsFolder f;
    Player p (f.write ("<region> trigger=release group=1 off_by=2 off_mode=normal loop_mode=loop_sustain loop_start=100 loop_end=199 "
                       "ampeg_release=0.01 sample=samples/ramp.wav\n<region> key=40 group=2 sample=samples/dc1.wav output=1\n"));
    // The only region for key 60 waits for the release, so its voice starts at sample 10. At 400
    // it would be circling between 100 and 199 if its loop were held; the second note-off must
    // neither restart nor stop it.
    sfz::sfz_send_hd_note_on (p.synth, 0, 60, 1.0f);
    sfz::sfz_send_note_off (p.synth, 10, 60, 0);
    sfz::sfz_send_note_off (p.synth, 400, 60, 0);
    const auto out = p.render (6000);
    EXPECT_GT (out.getMagnitude (0, 4000, 900), 0.4f); // past the loop, on to the ramp's end
    EXPECT_EQ (out.getMagnitude (0, 5100, 900), 0.0f);

    sfz::sfz_send_hd_note_on (p.synth, 0, 62, 1.0f);
    sfz::sfz_send_note_off (p.synth, 10, 62, 0);
    // After 1000 samples the ramp still has a long way to go, so the silence checked below comes
    // from the choke and not from the sample's end.
    p.render (1000);
    sfz::sfz_send_hd_note_on (p.synth, 0, 40, 1.0f); // chokes it
    const auto choked = p.render (2000, 4);
    // off_mode=normal uses the region's own release of 0.01 s, about 441 samples, so it is over
    // well before sample 1000.
    EXPECT_EQ (choked.getMagnitude (0, 1000, 1000), 0.0f);
    // The voice that remains is the choking note itself; the choked one must have been given back.
    EXPECT_EQ (sfz::sfz_get_num_active_voices (p.synth), 1);
}

// An all-sound-off forgets the held notes: a "first" region plays again.
TEST (SfzLibraries, AllSoundOffForgetsHeldNotes)
{
    LevelsFolder f;
    Player p (f.write (juce::String ("<region> trigger=first ") + quick + " sample=samples/dc1.wav"));
    sfz::sfz_send_hd_note_on (p.synth, 0, 60, 1.0f);
    EXPECT_NEAR (p.render (256).getSample (0, 100), 0.1f, 1.0e-3f);
    sfz::sfz_all_sound_off (p.synth);
    // Note 60 never got its note-off. Were it still on the list of held notes, the trigger=first
    // region would refuse this one.
    sfz::sfz_send_hd_note_on (p.synth, 0, 62, 1.0f);
    EXPECT_NEAR (p.render (256).getSample (0, 100), 0.1f, 1.0e-3f);
}

TEST (SfzLibraries, FirstAndLegatoTriggersDependOnOtherHeldNotes)
{
    LevelsFolder f;
    // The legato region plays to the second output pair, so each trigger is read on its own
    // channel.
    Player p (f.write (juce::String ("<group> ") + quick + "\n<region> trigger=first sample=samples/dc1.wav\n"
                       "<region> trigger=legato sample=samples/dc3.wav output=1\n"));
    sfz::sfz_send_hd_note_on (p.synth, 0, 60, 1.0f);
    auto a = p.render (256, 4);
    EXPECT_NEAR (a.getSample (0, 100), 0.1f, 1.0e-3f);
    EXPECT_EQ (a.getMagnitude (2, 0, 256), 0.0f);
    sfz::sfz_send_hd_note_on (p.synth, 0, 64, 1.0f);
    auto b = p.render (256, 4);
    EXPECT_NEAR (b.getSample (2, 100), 0.3f, 1.0e-3f); // the second note: legato
    // Note 60 still sounds at 0.1. A second start of the trigger=first region would have made it
    // 0.2.
    EXPECT_NEAR (b.getSample (0, 100), 0.1f, 1.0e-3f); // only the first note's first sample
}

TEST (SfzLibraries, AKeySwitchSelectsItsGroupAndSwDefaultHoldsBeforeAnySwitch)
{
    LevelsFolder f;
    // The switches 24 to 26 lie outside the playing range of 48 to 72, so they choose a group
    // without sounding. playedLevel uses key 60, inside the range.
    Player p (f.write (juce::String ("<global> sw_lokey=24 sw_hikey=26 sw_default=25 lokey=48 hikey=72 ") + quick + "\n"
                       "<group> sw_last=24\n<region> sample=samples/dc1.wav\n"
                       "<group> sw_last=25\n<region> sample=samples/dc2.wav\n"
                       "<group> sw_last=26\n<region> sample=samples/dc3.wav\n"));
    EXPECT_EQ (playedLevel (p), 2); // sw_default
    EXPECT_EQ (playedLevel (p, 24), 0); // a key switch sounds nothing here
    EXPECT_EQ (playedLevel (p), 1);
    // playedLevel has already released the switch key, so the same answer twice shows that the
    // choice lasts until another switch is struck.
    EXPECT_EQ (playedLevel (p), 1);
    EXPECT_EQ (playedLevel (p, 26), 0);
    EXPECT_EQ (playedLevel (p), 3);
}

TEST (SfzLibraries, ControllerChannelAndBendRangesChooseRegions)
{
    LevelsFolder f;
    // The first three regions share hichan=8 and differ in controller 1 and bend; the fourth asks
    // only for the channel. Each step below changes one input, so exactly one region fits at a
    // time.
    Player p (f.write (juce::String ("<global> ") + quick + "\n"
                       "<region> locc1=0 hicc1=63 hichan=8 sample=samples/dc1.wav\n"
                       "<region> locc1=64 hicc1=127 hichan=8 lobend=-8192 hibend=0 sample=samples/dc2.wav\n"
                       "<region> locc1=64 hicc1=127 hichan=8 lobend=1 hibend=8192 sample=samples/dc4.wav\n"
                       "<region> lochan=9 sample=samples/dc7.wav\n"));
    EXPECT_EQ (playedLevel (p), 1);
    sfz::sfz_send_cc (p.synth, 0, 1, 100);
    // The bend is still at its centre, 0, which belongs to the lower range, -8192 to 0.
    EXPECT_EQ (playedLevel (p), 2);
    sfz::sfz_send_pitch_wheel (p.synth, 0, 4000);
    EXPECT_EQ (playedLevel (p), 4);
    // Controller 1 and the bend keep their values, but channel 10 is above hichan=8, which rules
    // out the first three regions.
    sfz::sfz_set_midi_channel (p.synth, 0, 10);
    EXPECT_EQ (playedLevel (p), 7);
}

// Through the instrument core: the channel of each MIDI message reaches the player.
TEST (SfzLibraries, TheCoreTellsThePlayerEachMessagesChannel)
{
    LevelsFolder f;
    plugins::SfzInstrumentCore core;
    plugins::SfzSettings s;
    s.sfzPath = f.write (juce::String ("<global> ") + quick + "\n<region> hichan=1 sample=samples/dc1.wav\n<region> lochan=2 sample=samples/dc6.wav\n")
                    .getFullPathName();
    core.setSettings (s);
    core.initialise (rate, 512);
    juce::AudioBuffer<float> out (2, 512);
    // One block holds the whole note: on at 0, off at sample 300, read at 100 while it is held.
    // The release ends before sample 512, so nothing is left over for the next call.
    auto play = [&] (int channel)
    {
        out.clear();
        core.beginBlock();
        core.addMidi (juce::MidiMessage::noteOn (channel, 60, 1.0f), 0.0);
        core.addMidi (juce::MidiMessage::noteOff (channel, 60), 300.0 / rate);
        core.processBlock (out, 0, 512, true, true);
        return static_cast<int> (std::lround (out.getSample (0, 100) * 10.0f));
    };
    EXPECT_EQ (play (1), 1);
    EXPECT_EQ (play (2), 6);
    // Going back to channel 1 shows that the channel follows each message and is not kept from the
    // first or the highest one.
    EXPECT_EQ (play (1), 1);
}

// ---------------------------------------------------------------------------
// Voices

struct ChokeCase
{
    const char* mode;
    float releaseSeconds;
    int cutWithinSamples; // the open hat is below -60 dB this long after the closed one starts
    int stillThereAt;     // and still sounds here (normal mode), -1 when not asked
};

class SfzChoke : public ::testing::TestWithParam<ChokeCase>
{
};

TEST_P (SfzChoke, AnOpenHiHatIsCutByTheClosedOneInItsOffByGroup)
{
    const auto c = GetParam();
    LevelsFolder f;
    // The open hat is key 46 in group 1 and is cut by group 2, where the closed hat on key 42
    // belongs. It plays to the second output pair, so its tail can be measured while the closed
    // hat sounds on the first.
    Player p (f.write (juce::String ("<region> key=46 group=1 off_by=2 off_mode=") + c.mode + " ampeg_release=" + juce::String (c.releaseSeconds)
                       + " sample=samples/dc5.wav output=1\n<region> key=42 group=2 ampeg_release=0.001 sample=samples/dc1.wav\n"));
    sfz::sfz_send_hd_note_on (p.synth, 0, 46, 1.0f);
    auto open = p.render (4410, 4);
    EXPECT_NEAR (open.getSample (2, 4000), 0.5f, 1.0e-3f);
    sfz::sfz_send_hd_note_on (p.synth, 0, 42, 1.0f);
    const auto after = p.render (c.cutWithinSamples + 2000, 4);
    EXPECT_NEAR (after.getSample (0, 1000), 0.1f, 1.0e-3f); // the closed hat sounds
    // 0.001 of the open hat's level of 0.5 is -60 dB.
    EXPECT_LT (after.getMagnitude (2, c.cutWithinSamples, 2000), 0.5f * 0.001f);
    if (c.stillThereAt >= 0)
    {
        EXPECT_GT (std::abs (after.getSample (2, c.stillThereAt)), 0.05f);
    }
}

INSTANTIATE_TEST_SUITE_P (Modes, SfzChoke,
                          ::testing::Values (ChokeCase { "fast", 2.0f, static_cast<int> (0.0055 * rate), -1 },
                                             ChokeCase { "normal", 0.1f, static_cast<int> (0.101 * rate), static_cast<int> (0.02 * rate) }),
                          [] (const auto& info) { return std::string (info.param.mode); });

TEST (SfzLibraries, PolyphonyAndNotePolyphonyLetTheOldestGo)
{
    LevelsFolder f;
    {
        // three notes of a group limited to two: the first fades within 5 ms
        Player p (f.write ("<region> group=3 polyphony=2 ampeg_release=1 sample=samples/dc1.wav\n"));
        for (int n : { 60, 62, 64 })
        {
            sfz::sfz_send_hd_note_on (p.synth, 0, n, 1.0f);
            p.render (64);
        }
        // Two voices of 0.1 make 0.2; a third would make 0.3. With a release of one second the
        // dropped voice would still be plain at sample 1000 if it had merely been released, so it
        // must have gone by the quick fade.
        EXPECT_NEAR (p.render (1024).getSample (0, 1000), 0.2f, 1.0e-3f);
    }
    {
        // one note struck three times, note_polyphony=1: one voice sounds
        Player p (f.write ("<region> note_polyphony=1 ampeg_release=1 sample=samples/dc1.wav\n"));
        for (int k = 0; k < 3; ++k)
        {
            sfz::sfz_send_hd_note_on (p.synth, 0, 60, 1.0f);
            p.render (64);
        }
        EXPECT_NEAR (p.render (1024).getSample (0, 1000), 0.1f, 1.0e-3f);
        sfz::sfz_send_hd_note_on (p.synth, 0, 61, 1.0f); // another note is not limited
        // The limit counts per key: one voice on 60 and one on 61 add up to 0.2.
        EXPECT_NEAR (p.render (1024).getSample (0, 1000), 0.2f, 1.0e-3f);
    }
}

// ---------------------------------------------------------------------------
// Shape

struct CrossfadeCase
{
    const char* curve;
    float expectedDb;
};

class SfzVelocityCrossfade : public ::testing::TestWithParam<CrossfadeCase>
{
};

TEST_P (SfzVelocityCrossfade, AtItsMidpointBothLayersSoundAtTheCurvesLevel)
{
    const auto c = GetParam();
    LevelsFolder f;
    // amp_veltrack=0 takes velocity out of the ordinary level, so only the cross-fade changes the
    // gain. The two layers use the same sample on separate outputs and are measured one by one.
    Player p (f.write (juce::String ("<global> amp_veltrack=0 xf_velcurve=") + c.curve
                       + "\n<region> xfout_lovel=40 xfout_hivel=80 sample=samples/dc5.wav\n"
                         "<region> xfin_lovel=40 xfin_hivel=80 sample=samples/dc5.wav output=1\n"));
    // Velocity 60 is the middle of the range from 40 to 80. There the power curve gives sqrt(0.5),
    // -3.01 dB, and the gain curve 0.5, -6.02 dB.
    sfz::sfz_send_hd_note_on (p.synth, 0, 60, 60.0f / 127.0f);
    const auto out = p.render (512, 4);
    EXPECT_NEAR (dbOf (out.getSample (0, 300) / 0.5f), c.expectedDb, 0.1f);
    EXPECT_NEAR (dbOf (out.getSample (2, 300) / 0.5f), c.expectedDb, 0.1f);

    // outside the fade each layer alone
    sfz::sfz_all_sound_off (p.synth);
    sfz::sfz_send_hd_note_on (p.synth, 0, 60, 100.0f / 127.0f);
    const auto loud = p.render (512, 4);
    // Velocity 100 is past 80, so the fading-out layer must be exactly silent, not just quiet.
    EXPECT_EQ (loud.getSample (0, 300), 0.0f);
    EXPECT_NEAR (loud.getSample (2, 300), 0.5f, 1.0e-3f);
}

INSTANTIATE_TEST_SUITE_P (Curves, SfzVelocityCrossfade,
                          ::testing::Values (CrossfadeCase { "power", -3.01f }, CrossfadeCase { "gain", -6.02f }),
                          [] (const auto& info) { return std::string (info.param.curve); });

TEST (SfzLibraries, KeyCrossfadesVelocityCurvesAndPitchVeltrack)
{
    LevelsFolder f;
    // key cross-fade in over 60..64: a quarter of the way at 61 (equal power: sqrt 0.25)
    Player key (f.write ("<region> amp_veltrack=0 xfin_lokey=60 xfin_hikey=64 sample=samples/dc8.wav"));
    sfz::sfz_send_hd_note_on (key.synth, 0, 61, 1.0f);
    EXPECT_NEAR (key.render (512).getSample (0, 300), 0.8f * 0.5f, 2.0e-3f);

    // amp_velcurve points: velocity 64 -> 0.8, straight lines between
    Player curve (f.write ("<region> amp_velcurve_64=0.8 amp_velcurve_127=1 sample=samples/dc5.wav"));
    sfz::sfz_send_hd_note_on (curve.synth, 0, 60, 32.0f / 127.0f);
    // Velocity 32 is halfway between 0 and the first point at 64, so the straight line gives half
    // of 0.8, which is 0.4.
    EXPECT_NEAR (curve.render (512).getSample (0, 300), 0.5f * 0.4f, 2.0e-3f);

    // the default curve is velocity squared; amp_veltrack=50 halves its reach
    Player track (f.write ("<region> amp_veltrack=50 sample=samples/dc5.wav"));
    sfz::sfz_send_hd_note_on (track.synth, 0, 60, 0.5f);
    // Half of the gain is fixed and half follows the curve: 0.5 + 0.5 * 0.252 = 0.626, times the
    // sample's 0.5 gives about 0.313.
    EXPECT_NEAR (track.render (512).getSample (0, 300), 0.5f * (0.5f + 0.5f * 0.2520f), 3.0e-3f);

    // pitch_veltrack: 1200 cents at full velocity plays an octave up
    Player pitch (f.write ("<region> pitch_keycenter=60 pitch_veltrack=1200 sample=samples/a440.wav"));
    sfz::sfz_send_hd_note_on (pitch.synth, 0, 60, 1.0f);
    const auto up = pitch.render (8192);
    // The first thousand samples are skipped, so the start of the note does not disturb the count
    // of zero crossings.
    EXPECT_NEAR (test::zeroCrossingHz (up.getReadPointer (0, 1000), 7000, rate), 880.0, 10.0);
}

TEST (SfzLibraries, EnvelopeStartHoldDelayAndOffsets)
{
    LevelsFolder f;
    // ampeg_start=50 with a 0.1 s attack: half level at once, rising
    Player start (f.write ("<region> ampeg_start=50 ampeg_attack=0.1 sample=samples/dc8.wav"));
    sfz::sfz_send_hd_note_on (start.synth, 0, 60, 1.0f);
    const auto a = start.render (4410);
    EXPECT_NEAR (a.getSample (0, 1), 0.4f, 0.01f);
    // Sample 2205 is 0.05 s, halfway through the attack. The envelope has gone from 50 to 75 per
    // cent, and 0.75 * 0.8 = 0.6.
    EXPECT_NEAR (a.getSample (0, 2205), 0.6f, 0.01f);

    // ampeg_hold keeps the top before a fast decay to 0 sustain... a 0.05 s hold
    Player hold (f.write ("<region> ampeg_hold=0.05 ampeg_decay=0.01 ampeg_sustain=0 sample=samples/dc8.wav"));
    sfz::sfz_send_hd_note_on (hold.synth, 0, 60, 1.0f);
    const auto h = hold.render (4410);
    // The hold lasts 2205 samples and the decay another 441. Sample 2000 is therefore still at the
    // top and sample 4000 well past the end of the decay.
    EXPECT_NEAR (h.getSample (0, 2000), 0.8f, 1.0e-3f);
    EXPECT_LT (std::abs (h.getSample (0, 4000)), 0.01f);

    // delay: nothing for 0.02 s, then the sample from its start
    Player delayed (f.write ("<region> delay=0.02 sample=samples/ramp.wav"));
    sfz::sfz_send_hd_note_on (delayed.synth, 0, 60, 1.0f);
    const auto d = delayed.render (2048);
    EXPECT_EQ (d.getMagnitude (0, 0, 880), 0.0f);
    // The delay of 0.02 s is 882 samples. A hundred samples later the ramp must stand at its own
    // sample 100, value 0.01, which shows that the delay did not eat into the sample.
    EXPECT_NEAR (d.getSample (0, 882 + 100), 100.0f / 10000.0f, 2.0e-4f);

    // offset_random: starts somewhere in offset .. offset + offset_random
    Player random (f.write ("<region> offset=1000 offset_random=2000 sample=samples/ramp.wav"));
    std::set<int> starts;
    for (int n = 0; n < 20; ++n)
    {
        sfz::sfz_send_hd_note_on (random.synth, 0, 60, 1.0f);
        const auto r = random.render (64);
        sfz::sfz_all_sound_off (random.synth);
        // The ramp's value tells its position: sample i holds i / 10000. Read ten samples in,
        // 0.1510 means position 1510 and a start at 1500. The bounds below leave one sample each
        // way for rounding.
        const int at = static_cast<int> (std::lround (r.getSample (0, 10) * 10000.0f)) - 10;
        EXPECT_GE (at, 999);
        EXPECT_LE (at, 3001);
        // The starts are gathered in steps of 100, so small differences do not count as new. More
        // than five different steps in twenty notes show a real spread.
        starts.insert (at / 100);
    }
    EXPECT_GT (starts.size(), 5u);
}

TEST (SfzLibraries, LoopSustainLoopsWhileHeldAndPlaysOutAfter)
{
    LevelsFolder f;
    // The release of five seconds keeps the level up after the note-off, so what ends the sound
    // below is the end of the sample and not the envelope.
    Player p (f.write ("<region> loop_mode=loop_sustain loop_start=100 loop_end=199 ampeg_release=5 sample=samples/ramp.wav"));
    sfz::sfz_send_hd_note_on (p.synth, 0, 60, 1.0f);
    const auto held = p.render (10000);
    // Within the loop the ramp does not rise above 199 / 10000. After 10000 samples without a loop
    // it would have run far past that.
    EXPECT_LT (held.getMagnitude (0, 5000, 5000), 200.0f / 10000.0f + 1.0e-3f); // still inside the loop
    sfz::sfz_send_note_off (p.synth, 0, 60, 0);
    const auto after = p.render (6000);
    EXPECT_GT (after.getMagnitude (0, 0, 6000), 0.3f); // played on to the end of the ramp
    EXPECT_EQ (after.getMagnitude (0, 5500, 500), 0.0f);
}

// ---------------------------------------------------------------------------
// Filter

struct FilterCase
{
    const char* type;
    float cutoff;
    const char* sample; // s4000, s250 or k1000
    float expectedDb, tolerance;
};

class SfzFilter : public ::testing::TestWithParam<FilterCase>
{
};

TEST_P (SfzFilter, AttenuatesAsItsTypeAndCutoffSay)
{
    const auto c = GetParam();
    LevelsFolder f;
    // The same sample plays twice, unfiltered on the second output pair and filtered on the first.
    // Their ratio is the filter's gain alone, whatever level the sample has.
    Player p (f.write (juce::String ("<region> amp_veltrack=0 sample=samples/") + c.sample + ".wav output=1\n<region> amp_veltrack=0 fil_type="
                       + c.type + " cutoff=" + juce::String (c.cutoff) + " sample=samples/" + c.sample + ".wav\n"));
    sfz::sfz_send_hd_note_on (p.synth, 0, 60, 1.0f);
    const auto out = p.render (16384, 4);
    // The first half of the render is left out, so the filter has settled before it is measured.
    const float filtered = out.getRMSLevel (0, 8192, 8192), plain = out.getRMSLevel (2, 8192, 8192);
    EXPECT_NEAR (dbOf (filtered / plain), c.expectedDb, c.tolerance) << c.type;
}

INSTANTIATE_TEST_SUITE_P (Types, SfzFilter,
                          ::testing::Values (FilterCase { "lpf_2p", 1000.0f, "s4000", -24.0f, 1.0f },
                                             FilterCase { "lpf_2p", 1000.0f, "k1000", -3.0f, 0.5f },
                                             FilterCase { "lpf_1p", 1000.0f, "s4000", -12.3f, 1.0f },
                                             FilterCase { "hpf_2p", 1000.0f, "s250", -24.0f, 1.0f },
                                             FilterCase { "bpf_2p", 1000.0f, "k1000", 0.0f, 0.5f },
                                             FilterCase { "bpf_2p", 1000.0f, "s4000", -9.2f, 1.0f }),
                          [] (const auto& info) { return std::string (info.param.type) + "_" + info.param.sample; });

TEST (SfzLibraries, FilterKeytrackVeltrackAndEnvelopeMoveTheCutoff)
{
    LevelsFolder f;
    auto levelAt = [&] (const juce::String& opcodes, int note, float velocity, int from)
    {
        // pitch_keytrack=0 keeps the sample at 4000 Hz on each key, so a change of note moves only
        // the cutoff. Each call builds its own player, so no voice or filter state carries over.
        Player p (f.write ("<region> amp_veltrack=0 pitch_keytrack=0 fil_type=lpf_2p cutoff=1000 " + opcodes + " sample=samples/s4000.wav"));
        sfz::sfz_send_hd_note_on (p.synth, 0, note, velocity);
        const auto out = p.render (from + 4096);
        // The reference is the RMS level of a sine with an amplitude of 0.5, so 0 dB means that
        // the filter takes nothing away.
        return dbOf (out.getRMSLevel (0, from, 4096) / (0.5f / std::sqrt (2.0f)));
    };
    EXPECT_NEAR (levelAt ("", 60, 1.0f, 4096), -24.0f, 1.0f);
    // two octaves of key tracking from fil_keycenter bring the cutoff to 4 kHz (-3 dB)
    EXPECT_NEAR (levelAt ("fil_keytrack=100", 84, 1.0f, 4096), -3.0f, 0.7f);
    // fil_veltrack=2400 at full velocity: the same
    EXPECT_NEAR (levelAt ("fil_veltrack=2400", 60, 1.0f, 4096), -3.0f, 0.7f);
    // At velocity 1 only 2400 / 127, about 19 cents, are added, so the cutoff stays near 1000 Hz
    // and the result near the -24 dB of the plain filter.
    EXPECT_NEAR (levelAt ("fil_veltrack=2400", 60, 0.0f + 1.0f / 127.0f, 4096), -23.5f, 1.5f);
    // the filter envelope: 2400 cents at its top, then decays to 0 sustain
    EXPECT_NEAR (levelAt ("fileg_depth=2400 fileg_attack=0 fileg_hold=0.2 fileg_decay=0.05 fileg_sustain=0", 60, 1.0f, 1024), -3.0f, 1.0f);
    // Sample 22050 is 0.5 s, twice the 0.25 s that hold and decay take together, so the cutoff is
    // back at 1000 Hz.
    EXPECT_NEAR (levelAt ("fileg_depth=2400 fileg_attack=0 fileg_hold=0.2 fileg_decay=0.05 fileg_sustain=0", 60, 1.0f, 22050), -24.0f, 1.0f);
    // a cutoff past half the rate stays stable
    EXPECT_NEAR (levelAt ("fileg_depth=12000 fileg_sustain=100", 60, 1.0f, 4096), 0.0f, 1.0f);
}

// ---------------------------------------------------------------------------
// Programs with what the player does not do, and values out of range

TEST (SfzLibraries, BadValuesAreClampedOrTheirRegionsSkippedWithOneLineNamingThem)
{
    LevelsFolder f;
    const auto file = f.write ("<region> seq_length=0 sample=samples/dc1.wav\n"
                               "<region> lorand=0.8 hirand=0.2 sample=samples/dc2.wav\n"
                               "<region> loop_mode=loop_continuous loop_start=500 loop_end=100 sample=samples/dc3.wav\n"
                               "<region> offset=999999 sample=samples/dc4.wav\n"
                               "<region> polyphony=-3 sample=samples/dc5.wav\n"
                               "<region> note_polyphony=-1 lokey=70 hikey=70 sample=samples/dc6.wav\n");
    // Capturing starts before the player is made, because the line is written while the program
    // loads.
    test::StderrCapture err;
    Player p (file);
    const auto text = err.text();
    ASSERT_TRUE (p.loaded);
    EXPECT_EQ (sfz::sfz_get_num_regions (p.synth), 4) << text; // lorand above hirand, offset past the end: skipped
    juce::StringArray lines;
    lines.addLines (juce::String (text).trim());
    // All the bad values share one line, so a program full of them cannot flood the log.
    ASSERT_EQ (lines.size(), 1) << text;
    for (const char* opcode : { "seq_length", "lorand", "loop_end", "offset", "polyphony" })
        EXPECT_TRUE (lines[0].contains (opcode)) << opcode << ": " << text;
    EXPECT_TRUE (lines[0].startsWith ("[sfz] " + file.getFullPathName() + ": "));
    // the rest plays
    sfz::sfz_send_hd_note_on (p.synth, 0, 60, 1.0f);
    // Three regions answer key 60: seq_length=0, the reversed loop and polyphony=-3 were mended
    // and play dc1, dc3 and dc5. dc2 and dc4 were skipped, and dc6 is limited to key 70.
    EXPECT_NEAR (p.render (512).getSample (0, 300), 0.1f + 0.3f + 0.5f, 2.0e-3f);
    sfz::sfz_send_hd_note_on (p.synth, 0, 70, 1.0f);
    EXPECT_GT (p.render (512).getSample (0, 300), 0.6f); // note_polyphony=-1 means no limit
}

TEST (SfzLibraries, OneLineAfterALoadListsTheTenMostUsedUnknownOpcodes)
{
    LevelsFolder f;
    juce::String text = "<region> sample=samples/dc1.wav";
    for (int k = 0; k < 12; ++k)
        for (int n = 0; n <= k; ++n)
            text << " unknown_" << k << "=1";
    test::StderrCapture err;
    Player p (f.write (text));
    const juce::String said (err.text());
    EXPECT_EQ (sfz::sfz_get_unknown_opcode_count (p.synth), 78);
    juce::StringArray lines;
    lines.addLines (said.trim());
    ASSERT_EQ (lines.size(), 1) << said;
    EXPECT_TRUE (lines[0].contains ("78 unknown opcodes ignored, most used: unknown_11 (12), unknown_10 (11), unknown_9 (10)")) << said;
    EXPECT_TRUE (lines[0].contains ("unknown_2 (3)"));
    // The opening bracket belongs to the search: without it "unknown_1" would also be found in
    // unknown_10 and unknown_11. Twelve names for ten places leave out the two rarest.
    EXPECT_FALSE (lines[0].contains ("unknown_1 ("));
    EXPECT_FALSE (lines[0].contains ("unknown_0 ("));
}

// Note-ons, note-offs and choices of every kind allocate nothing.
TEST (SfzLibraries, RegionChoiceAndVoiceLimitsAllocateNothing)
{
    LevelsFolder f;
    Player p (f.write ("<global> ampeg_release=0.01 fil_type=lpf_2p cutoff=2000 fileg_depth=1200 fileg_decay=0.1\n"
                       "<group> group=1 off_by=2 seq_length=2 polyphony=3\n<region> seq_position=1 sample=samples/dc1.wav\n"
                       "<region> seq_position=2 sample=samples/dc2.wav\n<region> trigger=release rt_decay=3 sample=samples/dc3.wav\n"
                       "<group> group=2 note_polyphony=1\n<region> lorand=0 hirand=0.5 key=42 sample=samples/dc4.wav\n"
                       "<region> lorand=0.5 hirand=1 key=42 sample=samples/dc5.wav\n"));
    // One block is rendered before counting begins, so the count covers running playback and not
    // the player's first block.
    p.render (512);
    juce::AudioBuffer<float> out (2, 512);
    // The write pointers are fetched once, outside the counted part, and serve for all forty
    // blocks.
    float* ptrs[2] = { out.getWritePointer (0), out.getWritePointer (1) };
    test::resetCountedAllocations();
    test::setCountAllocationsOnThisThread (true);
    for (int b = 0; b < 40; ++b)
    {
        sfz::sfz_send_hd_note_on (p.synth, 10, 60 + b % 5, 0.8f);
        sfz::sfz_send_hd_note_on (p.synth, 20, 42, 0.8f);
        // The key released is the one struck three blocks earlier: 60 starts at b = 0 and ends at
        // b = 3. The first three note-offs meet keys that have not been struck yet, so that case
        // is covered too. Key 42 is never released and runs into its limits instead.
        sfz::sfz_send_note_off (p.synth, 300, 60 + (b + 2) % 5, 0);
        sfz::sfz_render_block (p.synth, ptrs, 2, 512);
    }
    test::setCountAllocationsOnThisThread (false);
    EXPECT_EQ (test::countedAllocations(), 0);
}

// The player's samples open through the guarded opener: a forged sample is
// refused with its line and the rest of the program plays.
TEST (SfzLibraries, AForgedSampleIsRefusedAndTheRestPlays)
{
    LevelsFolder f;
    ASSERT_TRUE (test::forged::writeForged (f.folder.getChildFile ("samples/many.wav"), test::forged::wav (2000, 48000, 100, 100)));
    ASSERT_TRUE (test::forged::writeForged (f.folder.getChildFile ("samples/long.wav"), test::forged::rf64 ((juce::uint64) 1 << 40, 4096)));
    // The refusals are reported during the load, so the capture has to be in place before the
    // player is made.
    test::StderrCapture err;
    Player p (f.write ("<region> sample=samples/many.wav\n<region> sample=samples/long.wav\n<region> sample=samples/dc3.wav\n"));
    const juce::String said (err.text());
    ASSERT_TRUE (p.loaded);
    EXPECT_EQ (sfz::sfz_get_num_regions (p.synth), 1);
    // A refused sample counts as missing and its region is dropped, which leaves one region out of
    // three.
    EXPECT_EQ (sfz::sfz_get_missing_sample_count (p.synth), 2);
    EXPECT_TRUE (said.contains ("[audio] REFUSED " + f.folder.getChildFile ("samples/many.wav").getFullPathName() + ": claims 2000 channels")) << said;
    EXPECT_TRUE (said.contains ("[audio] REFUSED " + f.folder.getChildFile ("samples/long.wav").getFullPathName())) << said;
    // Exactly level 3 means that dc3 sounds alone: neither refused region adds anything, and
    // loading went on after them.
    EXPECT_EQ (playedLevel (p), 3);
}

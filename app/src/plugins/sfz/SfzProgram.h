#pragma once
// An SFZ instrument file read into regions: headers <control>, <global>,
// <master>, <group> and <region> with opcode inheritance, #define variables,
// #include, comments, note names. Unknown opcodes are counted by name and
// ignored. Values out of range are clamped, or the region skipped, and noted
// in `problems` with the opcode's name.
//
// The opcodes read, in their SFZ 1/2 meaning:
//   sample, lokey/hikey/key, lovel/hivel, pitch_keycenter, pitch_keytrack
//   (cents per key), pitch_veltrack (cents at full velocity), tune/pitch,
//   transpose, volume/gain (dB), pan, output, bend_up/bend_down;
//   region choice: lorand/hirand (the region plays when the note's random
//   number in [0, 1) lies in [lorand, hirand)); seq_length/seq_position (each
//   region counts the notes that reach it and plays on the seq_position-th of
//   every seq_length); trigger=attack|release|first|legato (release: plays at
//   note-off, attenuated by rt_decay dB for each second the note was held;
//   first: only when no other note is held; legato: only when one is);
//   sw_lokey/sw_hikey (the key-switch range), sw_last (the region plays when
//   that key switch was the last one pressed), sw_default (the key switch in
//   force before any is pressed); loccN/hiccN (controller N in 0..127),
//   lochan/hichan (MIDI channel 1..16), lobend/hibend (-8192..8192);
//   voices: group, off_by (a voice of this region stops when a note starts a
//   region whose group is off_by), off_mode=fast (a 5 ms fade) | normal (the
//   region's amplitude release), polyphony (voices of one group, or of one
//   region without a group; the oldest gives way), note_polyphony (voices of
//   one note within one group);
//   shape: ampeg_delay/start/attack/hold/decay/sustain/release, amp_veltrack,
//   amp_velcurve_N (gain at velocity N, straight lines between the points
//   given and 0 at 0 and 1 at 127 unless given; replaces the default
//   velocity-squared curve), xfin_lokey/hikey, xfout_lokey/hikey,
//   xfin_lovel/hivel, xfout_lovel/hivel with xf_keycurve/xf_velcurve=power
//   (equal power: sqrt of the position, -3 dB at the middle) | gain (the
//   position itself, -6 dB at the middle), loop_mode, loop_start/loop_end,
//   offset, offset_random (up to that many frames more, per note), end,
//   delay (seconds before the region starts);
//   filter: fil_type=lpf_1p|lpf_2p|hpf_2p|bpf_2p (on when cutoff is given),
//   cutoff (Hz), resonance (dB of Q above 0.707), fil_keytrack (cents per key
//   from fil_keycenter), fil_veltrack (cents at full velocity),
//   fileg_delay/start/attack/hold/decay/sustain/release and fileg_depth
//   (cents at the envelope's top).
#include <juce_core/juce_core.h>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace mivodaw::sfz
{
enum class LoopMode
{
    unset,          // the sample file decides (its loop, else no_loop)
    noLoop,
    oneShot,
    loopContinuous,
    loopSustain,
};

enum class Trigger
{
    attack,
    release,
    first,
    legato,
};

enum class FilterType
{
    none,
    lpf1p,
    lpf2p,
    hpf2p,
    bpf2p,
};

// One envelope's settings (seconds; start and sustain in percent).
struct EgSettings
{
    float delay = 0.0f, start = 0.0f, attack = 0.0f, hold = 0.0f, decay = 0.0f;
    float sustain = 100.0f;
    float release = 0.001f;
};

struct CcRange
{
    int cc = 0;
    float lo = 0.0f, hi = 127.0f;
};

struct Region
{
    juce::File sample;
    int loKey = 0, hiKey = 127;
    int loVel = 1, hiVel = 127;
    int pitchKeycenter = 60;
    float pitchKeytrack = 100.0f; // cents per key
    float tune = 0.0f;            // cents
    int transpose = 0;            // semitones
    float volume = 0.0f;          // dB
    float pan = 0.0f;             // -100..100
    float ampVeltrack = 100.0f;   // percent
    float ampegDelay = 0.0f, ampegAttack = 0.0f, ampegHold = 0.0f, ampegDecay = 0.0f;
    float ampegSustain = 100.0f;  // percent
    float ampegRelease = 0.001f;  // seconds
    float ampegStart = 0.0f;      // percent
    std::vector<std::pair<int, float>> ampVelcurve; // velocity -> gain points given
    float pitchVeltrack = 0.0f;   // cents at full velocity
    int xfinLokey = 0, xfinHikey = 0, xfoutLokey = 127, xfoutHikey = 127;
    int xfinLovel = 0, xfinHivel = 0, xfoutLovel = 127, xfoutHivel = 127;
    bool xfKeyPower = true, xfVelPower = true;
    std::int64_t offsetRandom = 0; // frames
    float delay = 0.0f;            // seconds
    // region choice
    float loRand = 0.0f, hiRand = 1.0f;
    int seqLength = 1, seqPosition = 1;
    float rtDecay = 0.0f; // dB per second held
    int swLokey = -1, swHikey = -1, swLast = -1, swDefault = -1;
    std::vector<CcRange> ccRanges;
    int loChan = 1, hiChan = 16;
    int loBend = -8192, hiBend = 8192;
    // voices
    int group = 0, offBy = 0;
    bool offFast = true;
    int polyphony = -1, notePolyphony = -1; // -1: no limit
    // filter
    FilterType filType = FilterType::lpf2p;
    float cutoff = -1.0f; // Hz; no filter when below 0
    float resonance = 0.0f, filKeytrack = 0.0f, filVeltrack = 0.0f;
    int filKeycenter = 60;
    EgSettings fileg;
    float filegDepth = 0.0f; // cents
    LoopMode loopMode = LoopMode::unset;
    std::int64_t loopStart = -1, loopEnd = -1; // frames; -1 = from the sample file
    std::int64_t offset = 0;      // first frame played
    std::int64_t end = -1;        // last frame played; -1 = the sample's end
    Trigger trigger = Trigger::attack;
    int output = 0;               // stereo output pair
    float bendUp = 200.0f, bendDown = -200.0f; // cents at full pitch wheel
};

struct Program
{
    std::vector<Region> regions;
    int unknownOpcodeCount = 0;
    juce::StringArray unknownOpcodes; // distinct names, in order of first use
    std::vector<int> unknownCounts;   // uses of each, in the same order
    int skippedRegions = 0;           // regions without a sample, or with values that rule them out
    juce::StringArray problems;       // includes that could not be read, values clamped or refused (naming the opcode)

    // "name (count), ..." of the ten most used unknown opcodes; empty when none.
    juce::String mostUsedUnknownOpcodes() const;
};

// Parses SFZ text; sample paths resolve against baseFolder (and <control>
// default_path). Includes resolve against baseFolder too.
Program parseSfz (const juce::String& text, const juce::File& baseFolder);

// Reads and parses a file; answers false when it cannot be read.
bool loadSfzFile (const juce::File& file, Program& out);

// "c4" = 60, "c#4" = 61, "db4" = 61, or a plain number; -1 when unreadable.
int parseNoteValue (const juce::String& text);
} // namespace mivodaw::sfz

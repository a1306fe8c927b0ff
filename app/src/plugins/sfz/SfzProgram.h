#pragma once
// An SFZ instrument file read into regions: headers <control>, <global>,
// <master>, <group> and <region> with opcode inheritance, #define variables,
// #include, comments, note names. Unknown opcodes are counted and ignored.
#include <juce_core/juce_core.h>
#include <string>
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
    release, // release-triggered regions are not played by this player
    first,
    legato,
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
    int skippedRegions = 0;           // regions without a sample
    juce::StringArray problems;       // includes that could not be read
};

// Parses SFZ text; sample paths resolve against baseFolder (and <control>
// default_path). Includes resolve against baseFolder too.
Program parseSfz (const juce::String& text, const juce::File& baseFolder);

// Reads and parses a file; answers false when it cannot be read.
bool loadSfzFile (const juce::File& file, Program& out);

// "c4" = 60, "c#4" = 61, "db4" = 61, or a plain number; -1 when unreadable.
int parseNoteValue (const juce::String& text);
} // namespace mivodaw::sfz

/*
 * Declares a polyphonic sample player and the state it keeps from one rendered block to the next.
 * Incoming notes, controllers, wheel and pressure carry a delay, and an Event record holds that
 * delay with a type, an int and a float for applyEvent to take one at a time. A Voice refers to a
 * PreparedRegion and that to a SampleData, both by raw pointer, so samples must outlive regions
 * and regions must outlive sounding voices. The class has no mutex or atomic member, so callers on
 * several threads must keep their calls from overlapping.
 */
#pragma once
// The SFZ player behind SfzApi.h.
#include "SfzProgram.h"
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace mivodaw::sfz
{
// A decoded sample with silent padding on both sides, so interpolation near
// its edges reads no further checks.
struct SampleData
{
    // In frames: at() adds this to the frame number, so frame 0 sits at index 64 and frame -64 at
    // index 0.
    static constexpr int pad = 64;
    juce::File file;
    int channels = 1;
    std::int64_t frames = 0;
    double rate = 44100.0;
    std::int64_t fileLoopStart = -1, fileLoopEnd = -1; // inclusive end
    std::vector<float> data[2];

    // A channel the sample lacks falls back to channel 0, so a mono sample feeds both sides.
    // Frames beyond the padding clamp to the first or last stored value, which needs a vector with
    // at least one element.
    float at (int channel, std::int64_t frame) const noexcept
    {
        const auto& d = data[channel < channels ? channel : 0];
        const std::int64_t i = juce::jlimit<std::int64_t> (0, static_cast<std::int64_t> (d.size()) - 1, frame + pad);
        return d[static_cast<size_t> (i)];
    }
};

struct PreparedRegion
{
    Region region;
    // Not owned: the SampleData must stay at its address for as long as this region is in use.
    const SampleData* sample = nullptr;
    LoopMode mode = LoopMode::noLoop;
    std::int64_t start = 0, end = 0;         // frames played: [start, end)
    // Unlike end, loopEnd belongs to the loop: 100 to 199 is a loop of 100 frames, while start 100
    // and end 199 play only 99.
    std::int64_t loopStart = 0, loopEnd = 0; // inclusive
    float gain = 1.0f;                       // volume
    EgSettings ampeg;                        // the amplitude envelope's settings
    std::array<float, 128> velocityGain {};  // amp_veltrack over the velocity curve, by velocity
    int sequence = 0;                        // notes that reached the region (seq_length)
};
class Synth
{
public:
    Synth();

    bool loadFile (const juce::File& file);

    void setSampleRate (float rate) noexcept;
    void setSamplesPerBlock (int n) noexcept { samplesPerBlock = juce::jmax (1, n); }
    // Clamps to 1..maxVoices, so 0 becomes 1 and 600 becomes 512. Only the limit changes here;
    // voices already sounding are not touched by this call.
    void setNumVoices (int n) noexcept { numVoices = juce::jlimit (1, maxVoices, n); }
    int getNumVoices() const noexcept { return numVoices; }
    void setSampleQuality (int mode, int quality) noexcept;
    // Mode 1 selects the freewheeling quality; every other value reads the live one.
    int getSampleQuality (int mode) const noexcept { return mode == 1 ? freewheelQuality : liveQuality; }
    void setFreewheeling (bool on) noexcept { freewheeling = on; }
    bool isFreewheeling() const noexcept { return freewheeling; }

    void noteOn (int delay, int note, float velocity) noexcept;
    void noteOff (int delay, int note) noexcept;
    void controller (int delay, int cc, float value) noexcept;
    void pitchWheel (int delay, int value) noexcept;
    void aftertouch (int delay, int value) noexcept;
    void polyAftertouch (int delay, int note, int value) noexcept;
    void allSoundOff() noexcept;
    void midiChannel (int delay, int channel) noexcept; // 1..16: the channel of the events that follow
    // A zero seed is swapped for the default value of randomState, so the state is never set to
    // zero here.
    void setRandomSeed (std::uint32_t seed) noexcept { randomState = seed != 0 ? seed : 0x9e3779b9u; }

    void renderBlock (float** buffers, int numChannels, int numFrames) noexcept;

    int getNumRegions() const noexcept { return static_cast<int> (regions.size()); }
    int getNumActiveVoices() const noexcept;
    int getNumSamples() const noexcept { return static_cast<int> (samples.size()); }
    int getUnknownOpcodeCount() const noexcept { return program.unknownOpcodeCount; }
    const Program& getProgram() const noexcept { return program; }
    int getMissingSampleCount() const noexcept { return missingSamples; }
    // Numbers outside 0..511 read as 0.0 instead of indexing past the array.
    double getCcValue (int cc) const noexcept { return cc >= 0 && cc < numControllers ? ccValues[static_cast<size_t> (cc)] : 0.0; }
    std::int64_t getDroppedEventCount() const noexcept { return droppedEvents; }

    static constexpr int maxVoices = 512;

private:
    enum class EventType : std::uint8_t { noteOn, noteOff, controller, pitchWheel, aftertouch, polyAftertouch, channel };
    // One flat record serves all seven event types, so the meaning of a and value depends on type.
    struct Event
    {
        int delay;
        EventType type;
        int a;
        float value;
    };

    enum class Stage : std::uint8_t { delay, attack, hold, decay, sustain, release, done };
    // Starts out as done, so an envelope is finished until it is started. stepEg receives no
    // sample rate, so whatever depends on the rate must already be in these fields when it runs.
    struct Eg
    {
        Stage stage = Stage::done;
        float level = 0.0f, attackStep = 1.0f, decayCoeff = 0.0f, sustain = 1.0f, releaseCoeff = 0.0f;
        int stageLeft = 0, holdSamples = 0, decaySamples = 0;
        bool endsAtZeroSustain = true;
    };
    struct Filter
    {
        FilterType type = FilterType::none;
        float baseCutoff = 1000.0f, q = 0.7071f, depthCents = 0.0f;
        // These defaults pass the signal through unchanged: b0 is 1 and the other coefficients are
        // 0.
        float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
        float z1[2] {}, z2[2] {};
        int countdown = 0;
        bool moving = false;
    };
    struct Voice
    {
        bool active = false;
        // Not owned. PreparedRegion objects live by value in a vector, so growing or clearing that
        // vector would leave a pointer to one of its elements dangling while the voice still
        // plays.
        const PreparedRegion* region = nullptr;
        int note = 0;
        std::uint64_t age = 0;
        double pos = 0.0;
        // With the wheel kept out, a bend can change without rewriting this value in each voice.
        double pitchRatio = 1.0; // without the pitch wheel
        float gainL = 1.0f, gainR = 1.0f;
        Eg amp, fil;
        Filter filter;
        int startDelay = 0; // samples before the region starts (delay)
        bool released = false, heldByPedal = false, fading = false, releaseTrigger = false;
    };

    struct HeldNote
    {
        bool held = false;
        float velocity = 0.0f;
        std::int64_t onTime = 0;
    };

    void pushEvent (int delay, EventType type, int a, float value) noexcept;
    void applyEvent (const Event& e) noexcept;
    void noteOnEvent (int note, float velocity) noexcept;
    void noteOffEvent (int note) noexcept;
    // Takes the region non-const, unlike startVoice, so a count kept in the region can change
    // during the test. The random number is passed in, so the caller decides whether several
    // regions share one draw.
    bool regionAccepts (PreparedRegion& r, int note, float vel127, float random) noexcept;
    void startVoice (const PreparedRegion& r, int note, float velocity, float extraGain, bool releaseTrigger) noexcept;
    void makeRoomFor (const PreparedRegion& r, int note) noexcept;
    void stopVoice (Voice& v, bool fast) noexcept;
    void releaseVoice (Voice& v, float seconds) noexcept;
    Voice* freeVoiceFor() noexcept;
    void renderVoices (float** buffers, int numChannels, int start, int length) noexcept;
    void renderVoice (Voice& v, float* left, float* right, int length) noexcept;
    void updateFilter (Voice& v) noexcept;
    static void startEg (Eg& eg, const EgSettings& s, double sr, bool endsAtZeroSustain) noexcept;
    static void releaseEg (Eg& eg, float seconds, double sr) noexcept;
    static float stepEg (Eg& eg) noexcept;
    float nextRandom() noexcept;
    void reportLoad (const juce::File& file) const;
    float readSample (const Voice& v, int channel, double pos, bool looping) const noexcept;
    void updatePanAndGain() noexcept;

    Program program;
    // Held through unique_ptr so that each SampleData keeps its address when the vector grows;
    // PreparedRegion::sample depends on that.
    std::vector<std::unique_ptr<SampleData>> samples;
    std::vector<PreparedRegion> regions;
    int missingSamples = 0;

    std::vector<Voice> voices; // maxVoices plus room for voices fading out after a steal
    std::uint64_t ageCounter = 0;
    std::vector<Event> events;
    std::int64_t droppedEvents = 0;

    static constexpr int numControllers = 512;
    std::array<double, numControllers> ccValues {};
    bool sustainDown = false;
    float pitchBend = 0.0f; // -1..1
    int bendValue = 0;      // -8192..8191
    int channel = 1;        // of the events being applied
    std::array<HeldNote, 128> heldNotes {};
    int heldCount = 0;
    std::array<bool, 128> isKeyswitch {};
    int lastKeyswitch = -1;
    std::int64_t clock = 0, eventTime = 0; // samples rendered; the time of the event being applied
    std::uint32_t randomState = 0x9e3779b9u;
    float masterGain = 1.0f;
    float panOffset = 0.0f;

    double sampleRate = 44100.0;
    int samplesPerBlock = 512;
    int numVoices = 64;
    int liveQuality = 2, freewheelQuality = 10;
    bool freewheeling = false;
};
} // namespace mivodaw::sfz

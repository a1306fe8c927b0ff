#pragma once
// The sound engine of the Faust instrument: the design built by name (the
// prototype) and its pool of cloned voices, voice allocation (poly, mono,
// legato, one-shot, choke), the block's MIDI turned into note starts and ends
// on the slots, and rendering in segments cut at the events. The engine
// plug-in wraps it: it supplies the settings, the parameters (through
// FaustParameterHost) and each block.
//
// Threads: settings, builds and teardown on the message thread (or the render
// thread during an offline render); processBlock on the audio thread, which
// tries the render lock once and skips the block while a build holds it. A
// rebuild the audio thread cannot run itself is served on the message thread
// by a polled request; nothing on the audio path allocates.
#include "FaustCoreCommon.h"
#include "FaustVoiceModes.h"
#include "PolledRequest.h"
#include "TimedEvents.h"
#include <juce_audio_basics/juce_audio_basics.h>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace mivodaw::plugins
{
struct VoiceState
{
    int note = -1;               // MIDI note held, -1 when none
    int serial = 0;              // noteSerial at the last start; smaller is older
    bool releasing = false;      // ringing out after its note ended
    int silentRuns = 0;          // released segments in a row that stayed below 1e-5
    bool gateDropPending = false; // gate lowered, the design has not computed since
    int tailSamples = 0;         // samples rendered since the note ended
};

struct FaustInstrumentSettings
{
    juce::String dspName;     // design or source name
    int voiceCount = 0;       // requested slots; 0 = the default
    int oneShotOverride = -1; // -1 follow the design, 0 off, 1 on
    int trackIndex = 0;       // the owner track's index (noise seed); 0 without a track
};

class FaustInstrumentCore
{
public:
    explicit FaustInstrumentCore (FaustParameterHost* host = nullptr);
    ~FaustInstrumentCore();

    FaustInstrumentCore (const FaustInstrumentCore&) = delete;
    FaustInstrumentCore& operator= (const FaustInstrumentCore&) = delete;

    // ---- message thread (or the render thread offline) -------------------
    // Replaces where designs come from (tests and benchmarks).
    void setDesignSource (FaustDesignSource source);

    // A changed name makes the next block rebuild; the other settings take
    // effect at the next build.
    void setSettings (const FaustInstrumentSettings& s);
    FaustInstrumentSettings getSettings() const;

    // Stores the rate and block size, reserves every buffer the audio path
    // uses, and runs a full build.
    // laterWork (the graph's, when the instrument joins its first one): the
    // voices' warm-ups go there instead of running before this returns.
    void initialise (double sampleRate, int maxBlockSize, int maxEventsPerBlock = 4096,
                     std::vector<std::function<void()>>* laterWork = nullptr);
    // Drops the prototype and every clone (parameters and stored values stay).
    void deinitialise();
    // Builds now: light builds bind the controls but make no voice pool.
    void rebuild (bool light);

    // Stores the value under the name and writes it into the zone of that
    // label of the prototype and every clone (the engine parameters are the
    // plug-in's to set).
    void setParameterByName (const juce::String& name, float value);

    // What the polled request runs: compiles outside the lock, then rebuilds
    // under it when the name changed or the design is missing.
    void serviceRebuild();
    bool isRebuildRequested() const noexcept { return rebuildRequest.isPending(); }
    PolledRequest& rebuildRequester() noexcept { return rebuildRequest; }

    // ---- audio thread -----------------------------------------------------
    void beginBlock() noexcept { events.clear(); }
    void addMidi (const juce::MidiMessage& m, double secondsFromBlockStart) noexcept
    {
        events.add (m, secondsFromBlockStart);
    }

    // Renders numSamples from startSample into dest (added, or copied into a
    // buffer marked clear). Answers false when the block was skipped because a
    // build held the lock; dest is then untouched.
    bool processBlock (juce::AudioBuffer<float>& dest, int startSample, int numSamples, bool playing,
                       bool rendering) noexcept;

    // ---- inspection (not while a block renders) ----------------------------
    bool hasPrototype() const noexcept { return prototype != nullptr; }
    bool isMuted() const noexcept { return muted; }
    bool isPrototypeBuiltIn() const noexcept { return prototypeIsBuiltIn; }
    const juce::String& getBuiltName() const noexcept { return builtName; }
    const VoiceModes& getModes() const noexcept { return modes; }
    int getNumSlots() const noexcept { return static_cast<int> (slots.size()); } // prototype + clones
    int getNumClones() const noexcept { return static_cast<int> (voices.size()); }
    const VoiceState& getSlotState (int slot) const { return *slots[static_cast<size_t> (slot)].state; }
    const FaustZoneUI& getSlotZones (int slot) const { return *slots[static_cast<size_t> (slot)].zones; }
    float getSlotZoneValue (int slot, const std::string& label) const;
    const FaustZoneUI& getPrototypeZones() const noexcept { return zones; }
    const std::vector<std::string>& getBoundLabels() const noexcept { return stored.labels(); }
    const std::map<juce::String, float>& getStoredValues() const noexcept { return stored.stored(); }
    std::uint32_t getNoiseSeed() const noexcept { return seed; }
    double getSampleRate() const noexcept { return sampleRate; }
    std::int64_t getSamplePosition() const noexcept { return samplePosition; }
    std::int64_t getDroppedEventCount() const noexcept { return events.droppedCount(); }

    // Any thread: segments a voice computed that held a non-finite sample or
    // one past runawayLevel and were silenced (the voice's design state
    // cleared), since construction.
    std::uint32_t getRunawayCount() const noexcept { return runawayEvents.load (std::memory_order_relaxed); }

private:
    struct Voice
    {
        FaustDspPtr clone;
        std::unique_ptr<FaustZoneUI> zones;
        VoiceState state;
    };

    struct Slot
    {
        ::dsp* design = nullptr;
        FaustZoneUI* zones = nullptr;
        VoiceState* state = nullptr;
        float* freq = nullptr;
        float* gain = nullptr;
        float* gate = nullptr;
        float* legato = nullptr;
        int numOutputs = 0;
    };

    bool needsRebuild() const noexcept;
    void rebuildLocked (bool light);
    void buildVoicesLocked();
    void buildSlotsAndParamZones();
    void dropDesigns();

    void renderSegment (juce::AudioBuffer<float>& dest, int destStart, int segStart, int length) noexcept;
    void renderSlot (Slot& slot, juce::AudioBuffer<float>& dest, int destPos, int length, int k, int destChannels) noexcept;
    void computeSlot (Slot& slot, int length, int k) noexcept;
    void handleEvent (const TimedEvent& e, juce::AudioBuffer<float>& dest, int destStart, int blockLength, int& pos) noexcept;
    void noteStart (int note, int velocity7, int offset, juce::AudioBuffer<float>& dest, int destStart, int blockLength,
                    int& pos) noexcept;
    void noteEnd (int note) noexcept;
    void allNotesOff() noexcept;
    int chooseSlot() const noexcept;
    bool anySlotHoldsNote() const noexcept;
    static bool gateRaised (const Slot& s) noexcept { return s.gate != nullptr && *s.gate > 0.5f; }

    FaustParameterHost* host;
    FaustDesignSource designSource;
    PolledRequest rebuildRequest;
    mutable juce::SpinLock renderLock;

    FaustInstrumentSettings wanted;
    juce::String builtName;
    bool muted = false;

    FaustDspPtr prototype;
    bool prototypeIsBuiltIn = false;
    FaustZoneUI zones;
    VoiceState prototypeState;
    std::vector<Voice> voices;
    std::vector<Slot> slots; // the prototype, then the clones in pool order
    int maxOutputs = 1;

    VoiceModes modes;
    bool sampleAccurate = true;
    bool noiseDecor = true;
    std::vector<std::function<void()>>* warmUpsLater = nullptr; // while initialise hands the warm-ups on
    bool chokeEnabled = true;
    std::uint32_t seed = 0;

    // The controls notes drive are the core's; every other control becomes a
    // parameter. A stored value reaches its zones held to the control's
    // declared range (as an engine parameter holds it from the first block
    // on), the note controls' too, so the rebuild's warm-up and the voices'
    // first notes never compute with a value a song got wrong. Notes write
    // their pitch and level themselves, as given.
    FaustStoredControls stored { { "freq", "gain", "gate", "legato" }, FaustStoredControls::holdToRange };
    std::vector<float*> paramZoneList;                 // every zone of every bound label
    std::vector<std::pair<int, int>> paramZoneRanges;  // per bound label: first index, count

    double sampleRate = 44100.0;
    int noteSerial = 0;
    int pendingVelocityLsb = -1;
    int pendingVelocityOffset = 0;
    std::int64_t samplePosition = 0;
    std::int64_t lastNoteOnSample = -1;
    std::vector<int> heldNotes; // legato mode, oldest first
    bool wasPlaying = false;

    TimedEventList events;
    std::atomic<std::uint32_t> runawayEvents { 0 };
    juce::AudioBuffer<float> voiceMix;
    float* channelPointers[2] {};
};
} // namespace mivodaw::plugins

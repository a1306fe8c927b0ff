#pragma once
// The compiled, immutable playback graph of an edit (engine internal).
//
// Built on the message thread (or the offline render thread) from the model;
// rendered by the audio threads; released on the message thread once no
// render pass can see it. Layout:
//   per track:  [clip players + live MIDI] -> plug-in chain in list order,
//               where an "auxsend" copies the signal to its bus and an
//               "auxreturn" mixes its bus in -> latency alignment
//   master:     sum of the tracks (by mix groups, below) -> master chain -> master volume
// Tracks render in dependency levels (a track that returns a bus comes after
// every track that sends to it); the tracks of one level run in parallel on
// the worker pool. Sums run in fixed mix groups (up to 8 consecutive tracks of
// one level): the thread that finishes a group's last track adds the group's
// tracks (for the master) and their sends (per bus) in order; a bus return
// then adds its groups' partial sums in group order, and the master the groups'
// sums. Every sum thus has one fixed order, so the output is the same bit for
// bit whatever the number of threads, and no extra barrier is needed.
//
// Latency compensation: each plug-in's getLatencySeconds (read at build) is
// summed along its path; every input of a sum (the sends of a bus, a bus and
// the signal it joins, the tracks at the master) is delayed by the difference
// to the slowest input through a delay line allocated at build time.
//
// Send loops (a bus feeding a track that sends back into it) cannot be
// rendered; the send that closes such a loop (found from the first track in
// order) is switched off. Mute silences a track's contribution to the master
// and its sends; with any track soloed, a track is heard when it is soloed or
// fed by a soloed track through a bus, and keeps sending when it is heard or
// feeds a soloed track. Meters show the signal before mute and solo.
#include "BuiltInPlugins.h"
#include "ClickTrack.h"
#include "ClipPlayer.h"
#include "InputDevices.h"
#include "MidiMessageArray.h"
#include "Realtime.h"
#include <map>
#include <memory>
#include <vector>

namespace mivodaw::audio
{
class Modifier;
class TrackRenderState;
class WorkerPool;

//==============================================================================
// A fixed delay for latency alignment.
class LatencyDelayLine : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<LatencyDelayLine>;

    LatencyDelayLine (int numChannels, int delaySamples);

    int getDelay() const noexcept { return delay; }

    // Delays the first numSamples of the buffer in place. Real-time safe.
    void process (juce::AudioBuffer<float>&, int numSamples) noexcept;

private:
    juce::AudioBuffer<float> line;
    int delay, writePos = 0;
    int zerosWritten; // consecutive silent input samples (line is silent once >= delay)
};

// Keeps delay lines alive across rebuilds so that a rebuild that keeps a
// path's delay keeps the audio in flight. Used by one graph build at a time:
// a live context's on the message thread, an offline render's on its thread.
class DelayLineRegistry
{
public:
    LatencyDelayLine::Ptr get (EditItemID owner, int slot, int delaySamples);
    void beginBuild() { used.clear(); }
    void endBuild() { lines.swap (used); used.clear(); }

private:
    std::map<std::pair<EditItemID, int>, LatencyDelayLine::Ptr> lines, used;
};

//==============================================================================
struct GraphBuildOptions
{
    double sampleRate = 44100.0;
    int blockSize = 512;  // the longest pass the graph accepts
    bool rendering = false;
    int numThreads = 1;   // the calling thread plus (numThreads - 1) workers

    // Tracks heard at the master (stems); empty means every track. Tracks not
    // listed still feed the buses they send to.
    juce::Array<EditItemID> outputTracks;
    bool useMasterPlugins = true;

    DelayLineRegistry* delayLines = nullptr; // null: fresh lines

    // The live context whose inputs the tracks can hear (null offline).
    EditPlaybackContext* context = nullptr;
    bool includeClick = true;
};

// One pass of the graph.
struct PassInfo
{
    std::int64_t startSample = 0;
    int numSamples = 0;
    bool playing = false;
    bool contiguous = true;        // follows the previous pass without a jump
    bool releaseClipNotes = false; // stop, seek or loop wrap: note-offs for every clip note first
    double startBeat = 0.0, endBeat = 0.0;
    const TempoTable* tempo = nullptr;

    // The device's inputs (for monitoring); this pass starts at inputOffset in them.
    const DeviceInputBlock* input = nullptr;
    int inputOffset = 0;
    bool recording = false; // the transport records
    bool countIn = false;   // a recording's count-in plays
};

class PlaybackGraph
{
public:
    static std::unique_ptr<PlaybackGraph> build (Edit&, const GraphBuildOptions&);
    ~PlaybackGraph();

    // Renders one pass (numSamples <= getBlockSize()); the master output (2
    // channels, samples 0..numSamples) is then in getOutput(), whose clear mark
    // tells when it is silent. Real-time: never allocates, locks or waits
    // (except on the worker barrier).
    void process (const PassInfo&) noexcept;
    const juce::AudioBuffer<float>& getOutput() const noexcept { return masterBuffer; }

    std::uint64_t getSerial() const noexcept { return serial; }
    double getSampleRate() const noexcept { return sampleRate; }
    int getBlockSize() const noexcept { return blockSize; }
    bool isRendering() const noexcept { return rendering; }
    int getNumThreads() const noexcept { return numThreads; }
    int getNumTracks() const noexcept { return (int) tracks.size(); }
    int getNumLevels() const noexcept { return (int) levels.size(); }
    // Samples between a source and the output.
    int getLatencySamples() const noexcept { return latencySamples; }
    // Whether a stopped context may stop rendering this graph once it has
    // been silent a while: nothing in it can sound unprompted (a hosted
    // plug-in) and no track hears an audio input.
    bool mayRest() const noexcept { return restAllowed; }

private:
    // Compiles the graph in named phases (PlaybackGraphBuilder.cpp).
    class Builder;
    static std::unique_ptr<PlaybackGraph> buildOnce (Edit&, const GraphBuildOptions&);
    bool latenciesMovedOnJoining() const;
    bool computeRestAllowed() const;
    // A plug-in's latency in samples (at most 10 s).
    static int secondsToSamples (double seconds, double sampleRate) noexcept;

    PlaybackGraph() = default;

    struct Op
    {
        enum class Type : juce::uint8 { plugin, send, ret };
        Type type = Type::plugin;
        Plugin* plugin = nullptr;
        int firstParam = 0, numParams = 0;
        bool clearInput = false;
        int send = -1;                          // send ops
        int bus = -1;                           // return ops
        LatencyDelayLine* preDelay = nullptr;   // return ops: delays the track's own signal
        LatencyDelayLine* busDelay = nullptr;   // return ops: delays the bus
        int scratch = -1;                       // return ops with a bus delay
        int latency = 0;                        // plugin ops, in samples
    };

    struct TrackNode
    {
        EditItemID trackID = 0;
        TrackRenderState* state = nullptr;
        juce::AudioBuffer<float> buffer;
        MidiMessageArray midi;
        std::vector<std::unique_ptr<ClipPlayer>> clips; // by start time
        std::vector<double> clipEndPrefixMax;
        int firstOp = 0, numOps = 0;
        bool toMaster = true;
        float masterTarget = 1.0f, sendTarget = 1.0f;
        LatencyDelayLine* outDelay = nullptr;
        int level = 0, latency = 0;
        std::vector<Modifier*> listeners; // modifiers hosted here that listen to the track

        struct InputRoute
        {
            InputDevice* device = nullptr;
            bool midi = false, recordEnabled = false;
            int deviceIndex = 0;
        };

        std::vector<InputRoute> inputs; // inputs routed to the track (heard when monitored)
    };

    void addInputs (TrackNode&, TrackRenderState&, const PassInfo&) noexcept;

    struct SendNode
    {
        AuxSendPlugin* plugin = nullptr;
        int track = -1, bus = -1;
        bool active = false;
        int latency = 0;
        juce::AudioBuffer<float> buffer;
        LatencyDelayLine* align = nullptr;

        // A send with nothing but sends after it in its chain and no delay is
        // summed straight from the track's buffer, with this pass's gains.
        bool direct = false;
        bool silent = true;
        float gainFrom = 0.0f, gainTo = 0.0f;
    };

    struct BusNode
    {
        int busNumber = 0;
        std::vector<int> sends;    // in track order, then chain order
        std::vector<int> returners;
        int latency = -1;
        std::vector<std::pair<int, int>> partials; // (mix group, its partial for this bus), in group order
    };

    struct BusPartial
    {
        int bus = -1;
        std::vector<int> sends; // the group's sends to this bus, in order
        juce::AudioBuffer<float> sum;
    };

    struct MixGroup
    {
        std::vector<int> tracks;
        juce::AudioBuffer<float> masterSum;
        std::vector<BusPartial> busPartials;
        std::atomic<int> remaining { 0 };
    };

    static constexpr int tracksPerMixGroup = 8;

    struct JobContext
    {
        PlaybackGraph* graph;
        const PassInfo* pass;
        const int* tracks;
    };

    static void trackJob (void* context, int index) noexcept;
    void finishMixGroup (MixGroup&, int numSamples) noexcept;
    void processTrack (int index, const PassInfo&) noexcept;
    void processOps (int firstOp, int numOps, TrackNode*, juce::AudioBuffer<float>&, MidiMessageArray&, const PassInfo&) noexcept;
    void renderClips (TrackNode&, ClipRenderContext&, const PassInfo&) noexcept;

    std::uint64_t serial = 0;
    double sampleRate = 44100.0;
    int blockSize = 512;
    bool rendering = false;
    int numThreads = 1;
    int latencySamples = 0;
    bool restAllowed = false;
    WorkerPool* pool = nullptr;

    std::vector<TrackNode> tracks;
    std::vector<SendNode> sends;
    std::vector<BusNode> buses;
    std::vector<Op> ops;
    std::vector<AutomatableParameter*> params;
    std::vector<std::vector<int>> levels;
    std::vector<juce::AudioBuffer<float>> scratchBuffers;

    std::vector<std::unique_ptr<MixGroup>> mixGroups; // by level, then track order
    std::vector<int> mixGroupOfTrack;

    // Modifiers: their values are settled before the tracks render; each link
    // adds one modifier's share to one parameter (graph parameter index).
    struct ModLink
    {
        int param = 0, modifier = 0;
        float value = 1.0f, offset = 0.0f, exponent = 1.0f;
    };

    void updateModifiers (const PassInfo&) noexcept;

    std::vector<Modifier*> modifiers;
    std::vector<ModLink> modLinks;
    std::vector<float> paramModulation;        // by graph parameter, normalised
    std::vector<std::uint8_t> paramModulated;

    // The metronome.
    ClickGenerator::Ptr click;
    bool clickEnabled = false, clickRecordingOnly = false, clickEmphasiseBars = true;
    float clickGain = 0.6f;

    int firstMasterOp = 0, numMasterOps = 0;
    juce::AudioBuffer<float> masterBuffer;
    MidiMessageArray masterMidi;

    // What the graph keeps alive.
    juce::ReferenceCountedArray<Plugin> plugins;
    juce::ReferenceCountedArray<TrackRenderState> states;
    juce::ReferenceCountedArray<LatencyDelayLine> delayLines;
    bool joinedPlugins = false;

    JUCE_DECLARE_NON_COPYABLE (PlaybackGraph)
};
} // namespace mivodaw::audio

#pragma once
// What the Faust instrument and effect cores share: the seam to the engine
// plug-in that exposes a design's controls as engine parameters, the control
// records handed over that seam, and the rule for where a rebuild may run.
#include "FaustDsp.h"
#include "FaustVisitors.h"
#include <juce_core/juce_core.h>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace mivodaw::plugins
{
// One ranged control of a design, as it is to become an engine parameter.
struct FaustControl
{
    std::string label; // parameter id and name
    float rangeStart = 0.0f;
    float rangeEnd = 1.0f;
    float value = 0.0f; // the stored value of the label, else the zone's value
    float init = 0.0f;  // the value the design declares for the control
};

// Implemented by the engine plug-in around a Faust core.
class FaustParameterHost
{
public:
    virtual ~FaustParameterHost() = default;

    // Inside a build (message thread, or the render thread offline): finds
    // or creates an engine parameter per control (id = name = label, the
    // given range, no interval, skew 1), sets it to the control's value
    // without notification, and marks which controls are bound.
    virtual void bindControls (const std::vector<FaustControl>& controls, std::vector<bool>& bound) = 0;

    // Audio thread, once per block under the core's lock: the current value
    // (automation followed) of bound control i.
    virtual float currentValue (int boundIndex) noexcept = 0;

    // Audio thread, first block rendered with a design: pushes a stored value
    // into bound control i.
    virtual void pushStoredValue (int boundIndex, float value) noexcept = 0;
};

// Where designs come from: by default the built-in registry, then the
// run-time compiler on the project's sources (buildFaustDsp).
using FaustDesignSource = std::function<FaustDspBuild (const std::string& name)>;
FaustDesignSource defaultDesignSource (const juce::File& projectRoot = {});

// The parameter range of a control: its own when max > min, else 0..init
// when init > 1, else 0..1.
std::pair<float, float> parameterRangeFor (const FaustZoneUI::ZoneRange& r);

// Controls of the zones in label order, except the excluded labels.
std::vector<FaustControl> controlsToBind (const FaustZoneUI& zones, const std::map<juce::String, float>& storedValues,
                                          const std::vector<std::string>& excluded);

// What both cores keep between builds of a design: the values stored by name
// (they survive rebuilds and are written into every new design), the labels
// of the controls the host bound as engine parameters, in bound order, and
// the one push of the stored values into those parameters when the first
// block renders with a design. Guarded by the owning core's render lock.
class FaustStoredControls
{
public:
    enum StoredValueWrite
    {
        asGiven,    // a stored value reaches its zones as it was stored
        holdToRange // a stored value is held to the control's declared range
    };

    // coreLabels: the controls the core drives itself (never parameters).
    explicit FaustStoredControls (std::initializer_list<const char*> coreLabels = {}, StoredValueWrite = asGiven);

    // ---- message thread (or the render thread offline) -------------------
    void store (const juce::String& name, float value) { values[name] = value; }
    // Writes every stored value into the zone of its name.
    void writeInto (FaustZoneUI& zones) const;
    // Writes one value into the zone of that label, by the same rule.
    void writeValue (FaustZoneUI& zones, const std::string& label, float value) const;
    // Offers the zones' controls (all but the core's) to the host and keeps
    // the labels it bound. Without a host nothing is bound.
    void bind (FaustParameterHost* host, const FaustZoneUI& zones);
    void clearBound() noexcept { boundLabels.clear(); }

    // ---- audio thread -------------------------------------------------------
    // The first call in the core's life pushes every stored value into the
    // host's bound control of that label; later calls do nothing.
    void pushOnce (FaustParameterHost* host) noexcept;

    const std::vector<std::string>& labels() const noexcept { return boundLabels; }
    const std::map<juce::String, float>& stored() const noexcept { return values; }

private:
    std::vector<std::string> coreLabels;
    StoredValueWrite write;
    std::map<juce::String, float> values;
    std::vector<std::string> boundLabels;
    bool pushed = false;
};

// Runs a design for `length` samples with no inputs into a throw-away buffer.
void warmUpDsp (::dsp& d, int length);

// Warms several designs up (each as warmUpDsp, with its own length), sharing
// the work with helper threads when there is enough of it; returns when all
// are done. Each design's samples are exactly those of warmUpDsp alone.
void warmUpAll (const std::vector<std::pair<::dsp*, int>>& designs);

// Warms up those of the designs that can take one another's state (each as
// warmUpDsp, with its own length) in about the time of the longest alone, and
// returns the others, not yet warmed, for the caller to warm as it would.
// Each design warmed here ends exactly as warmUpDsp alone would leave it.
std::vector<std::pair<::dsp*, int>> warmUpSharing (const std::vector<std::pair<::dsp*, int>>& designs);

// The integer rate given to a design: the rate truncated when above 0, else 44100.
int designRate (double sampleRate) noexcept;

// The host's guard against a design that leaves its range (a filter driven
// past half the sample rate, a recursion that blows up): after a design
// computes, its output is checked, and a piece that holds a non-finite value
// or a sample whose magnitude passes `runawayLevel` is silenced and the
// design's state cleared (instanceClear) before anything is mixed, so one bad
// voice never reaches the track, the buses or the master. An effect fed such
// a piece passes silence for it. Real-time safe: reads the samples' bits
// once, allocates nothing, never locks.
//
// The bound: +60 dBFS. No design of the program comes near it at any note or
// control setting (the loudest sit some 40 dB below), nor does a chain of
// effects at their extremes on a hot signal, while a design that runs away
// passes it within milliseconds of leaving its range.
inline constexpr float runawayLevel = 1000.0f;

// True when every sample is finite.
bool allFinite (float* const* channels, int numChannels, int numSamples) noexcept;

// True when every sample is finite and at most `runawayLevel` in magnitude.
bool withinRunawayLevel (float* const* channels, int numChannels, int numSamples) noexcept;

// Silences the computed samples and clears the design's state; answers true
// when it had to (a non-finite sample, or one past the bound).
bool silenceIfRunaway (::dsp& design, float* const* channels, int numChannels, int numSamples) noexcept;

// Silences the samples when they hold a non-finite value or one past the
// bound; answers whether it did.
bool silenceIfPastLevel (float* const* channels, int numChannels, int numSamples) noexcept;
} // namespace mivodaw::plugins

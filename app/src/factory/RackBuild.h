#pragma once
// The rebuild of the factory rack as a plain function: the song, the panel's
// width and row, the running plug-ins' parameters, the pot marks and the kept
// level traces go in; the units with their modules and a description of
// every pot (place, range, marks, what it reads and writes) come out. The
// panel turns the descriptions into pots; tests read them directly.
#include "factory/RackUnits.h"
#include "studio/EngineLink.h"
#include <functional>
#include <map>
#include <set>

namespace factory
{
// The hooks the window installs on a factory panel; every one may be empty
// (its feature is then inert). The pots' closures call them when they fire.
struct RackHooks
{
    const mivodaw::Song* song = nullptr; // the song shown; null when none

    std::function<float (int track)> trackLevelDb;
    std::function<float (int bus)> returnLevelDb;
    std::function<float()> masterLevelDb;
    std::function<mivodaw::audio::Plugin* (int track, int slot)> trackPluginAt; // slot -1: the instrument
    std::function<mivodaw::audio::Plugin* (int bus, int slot)> busPluginAt;
    std::function<mivodaw::audio::Plugin* (int slot)> masterPluginAt;
    std::function<void (int track, double dB)> setTrackGain;
    std::function<void (int track, double pan)> setTrackPan;
    std::function<void (double dB)> setMasterGain;
    std::function<void (int track, int slot, const juce::String& name, float value)> setTrackParam;
    std::function<void (int bus, int slot, const juce::String& name, float value)> setBusParam;
    std::function<void (int slot, const juce::String& name, float value)> setMasterParam;
    std::function<juce::String()> statusText;
    // Device row only.
    std::function<void()> toggleFold, cycleRow;
    std::function<void (int track, int clip, const juce::String& key, float value)> setClipParam;
    std::function<void()> beginEdit, endEdit;
    // The rack's pointer.
    std::function<juce::Colour (int track)> trackColour;
    std::function<void (int track, const juce::String& bus, double dB)> setSendDb;
    std::function<void (int track)> selectTrack;
    std::function<void (int track, int slot)> openTrackFace;
    std::function<void (int bus, int slot)> openBusFace;
    std::function<void (int slot)> openMasterFace;
    // The master scope: the newest master frames, the reference record's 72
    // bands, the last take's loudness text.
    std::function<int (float* left, float* right, int count)> masterSamples;
    std::function<bool (float* bands72)> referenceSpectrum;
    std::function<juce::String()> lastTakeText;
};

// One parameter of a running plug-in as a pot sees it.
struct ParamHandle
{
    juce::String name, id;
    float start = 0.0f, end = 1.0f;
    std::function<float()> read;
    std::function<void (float)> set;      // the live parameter, with notification
    std::function<juce::String()> text;   // its own value text
};

struct PluginParams
{
    bool present = false;
    bool hosted = false; // a hosted outside plug-in: edits move it, the song does not keep them
    std::vector<ParamHandle> params;
};

// A saved level trace of a unit, by (kind, index).
using HistoryMemory = std::map<std::pair<int, int>, std::pair<std::vector<float>, int>>;

struct PotSpec
{
    juce::String title;
    juce::Colour colour;
    float minimum = 0.0f, maximum = 1.0f;
    bool bipolar = false;
    juce::Rectangle<int> bounds;
    bool live = true, automated = false, handTouched = false, agentMarked = false, modulated = false;
    juce::uint32 capColour = 0;
    std::function<float()> read;
    std::function<void (float)> write;
    std::function<void()> grab, release;
    std::function<juce::String()> text;
    int unit = -1, module = -1; // where it sits (module -1: the head or the clip view)
    int headRole = 0;           // 1 the unit's volume pot, 2 its pan pot
    bool faceFollows = false;   // a change repaints its module's face
};

struct RackInput
{
    const mivodaw::Song* song = nullptr;
    int panelWidth = 0;
    bool isDeviceRow = false;
    int rowKind = 0, rowTrack = 0, clipIndex = 0; // device row: 0 the lane, 2 the master, 3 the lane's clip
    const RackHooks* hooks = nullptr;
    // The parameters of the running plug-in of a unit (kind, index) at a slot.
    std::function<PluginParams (int unitKind, int index, int slot)> plugins;
    const std::set<juce::String>* handTouched = nullptr; // unit key, "|", parameter path
    const std::set<juce::String>* agentMarks = nullptr;
    // The engine plays the take: plug-in pots move the take's plug-ins only.
    bool takeHeard = false;
    const HistoryMemory* history = nullptr;
};

struct RackBuild
{
    std::vector<Unit> units;
    std::vector<PotSpec> pots;
    juce::Rectangle<int> scopeArea, patchBayArea;
    int width = 0, height = 0;
    juce::String peaksFile; // the shown clip's file, when the row shows one
};

RackBuild buildRack (const RackInput&);

// The rack width for a panel width: at least 600.
inline int rackUnitWidth (int panelWidth) { return std::max (600, panelWidth - 28); }

// Whether an automation lane targets the name (ignoring case) with a point.
bool isAutomated (const std::vector<mivodaw::SongAuto>*, const juce::String& name);
// Whether a song modulator targets the unit's parameter path.
bool isModulated (const mivodaw::Song&, const juce::String& unitKey, const juce::String& path);
} // namespace factory

#pragma once
// The factory panel: the song as a rack of hardware units, one per track,
// return bus and the master, with VOL/PAN pots, a meter, the instrument
// module and the effect modules with their pots and face screens, a level
// monitor; above them the master's CRT and the patch bay. FACE|CIRCUIT turns
// the rack round: rear panels, jacks, CV and LFO cards and swaying cables,
// and the patch bay's pins patch or pull sends. The window has two: the
// factory page and the device row under the lanes (one unit: the selected
// lane, the master chain or the lane's audio clip).
//
// Pots move the running plug-in at once and hand the value to the window's
// write, which keeps it in the song and arms the save. Pots hold parameter
// handles, never engine pointers: rememberPotStates (before every delta or
// rebuild of the engine) drops every pot and clears `built`, and the next
// tick or layout builds the rack again, the units' level traces kept.
//
// The rack's records and rules are plain (RackUnits.h, RackBuild.h,
// ModuleFaces.h); this file is the component around them. Message thread,
// except the clip-peaks worker (FactoryPeaks.cpp).
//
// Other names for the same members, as some callers know them:
//   rowMode = isDeviceRow          folded = rowFolded
//   focusKind = rowKind            focusIndex = rowTrack
//   slackMode = cableTension       sway = swayScale
//   liveCables = swaying           persists = Pot::live
//   drawCable = theme::drawPatchCable
//   onRowFold = toggleFold         onRowModeCycle = cycleRow
//   onClipField = setClipParam     onPushUndo = beginEdit     onRowCommit = endEdit
//   onTrackGain = setTrackGain     onTrackPan = setTrackPan   onMasterGain = setMasterGain
//   onTrackParam = setTrackParam   onBusFxParam = setBusParam onMasterFxParam = setMasterParam
//   onPatchSend = setSendDb        onSelectTrack = selectTrack
//   trackLevel = trackLevelDb      busLevel = returnLevelDb   masterLevel = masterLevelDb
//   scopeFeed = masterSamples      referenceCurve = referenceSpectrum
//   loudnessText = lastTakeText    titleText = statusText
//   masterHistoryPos = masterHistoryIndex   masterPeakHold = masterPeakHoldDb
//   agentMarks = touchedPots       unitFaceColour = factory::plateColourFor
#include "factory/ModuleFaces.h"
#include "factory/Pot.h"
#include "factory/RackBuild.h"
#include "studio/PanelContext.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <array>
#include <functional>
#include <memory>
#include <set>

namespace mivodaw
{
struct SpectrumAnalyser;
}

class FactoryPanel : public juce::Component, private juce::Timer, public factory::RackHooks
{
public:
    using Pot = factory::Pot;
    using Unit = factory::Unit;
    using Module = factory::Module;
    using ModuleKind = factory::ModuleKind;

    explicit FactoryPanel (mivodaw::studio::PanelContext&);
    ~FactoryPanel() override;

    // The device row (the window marks it when it installs the row hooks).
    bool isDeviceRow = false, rowFolded = false;
    int rowKind = 0, rowTrack = 0, clipIndex = 0; // 0 the lane, 2 the master, 3 the lane's clip
    bool keyValid = false;                         // the window's mark that (rowKind, rowTrack) is built
    bool built = false;
    int rememberCount = 0, rebuildCount = 0;

    bool rearView = false;
    // Whether a double-click opens the device's face (the window sets it once
    // its face windows open faces); until then no text offers it.
    bool facesOpen = false;
    // The status line the window shows when the factory page opens.
    juce::String pageLine() const;
    int cableTension = 1; // 0 LOW, 1 MED, 2 HIGH
    float swayScale = 1.0f, swayVelocity = 0.0f;
    bool swaying = false;

    std::vector<Unit> units;
    juce::Rectangle<int> scopeArea, patchBayArea;
    std::array<float, 160> masterHistory;
    int masterHistoryIndex = 0;
    float masterPeakHoldDb = -100.0f;
    // What the scope showed when it last asked for a repaint.
    float scopeLevelShown = -100.0f;
    std::array<float, 144> scopeSpectrumShown {}; // levels then peaks
    juce::String scopeTakeShown;
    juce::OwnedArray<Pot> pots;
    factory::HistoryMemory historyMemory;

    const mivodaw::SpectrumAnalyser* spectrum = nullptr; // the factory page's master analyser

    // The marks: keys (unit key, "|", parameter) the agent's receipts of this
    // song touched, and those the user's own hand receipts name.
    std::function<juce::File()> receiptsFile;
    std::function<juce::String()> songName;
    std::function<std::set<juce::String> (const juce::File& receipts, const juce::String& songName)> readTouchedPots;
    std::function<std::set<juce::String> (const juce::File& receipts, const juce::String& songName)> readHandTouched;
    std::set<juce::String> touchedPots, handTouchedKeys;

    // Clip peaks of the device row's clip view.
    std::vector<float> peaks;
    juce::String peaksFile, wantedPeaksFile;

    // Keeps the level traces, drops every pot and unit, clears `built`.
    void rememberPotStates();
    void rememberHistories();
    // Builds the rack from the song (and the row's key); sets `built`.
    void rebuild();
    // Refills the marks through the providers (empty when one is missing).
    void collectTouchedPots();

    void setRearView (bool rear);
    // Starts the cable spring from `from` at once, the still-frames switch
    // or not (the harness's circuit view arms it for its own rule).
    void armSway (float from);
    void setCableTension (int tension);
    // One 30 Hz spring step (the clock's tick).
    void swayTick();
    bool swayRunning() const;

    // Asks for the peaks of a clip file (the result arrives on the message thread).
    void requestPeaks (const juce::String& path);
    // Whether a peaks worker still runs (tests).
    bool peaksWorking() const;

    // A module parameter: its pot by name (ignoring case), else the song's entry, else the fallback.
    float moduleParam (const Module&, const mivodaw::SongFx* entry, const juce::String& name, float fallback) const;
    // The song's effect entry of a unit's module; null when out of range.
    const mivodaw::SongFx* moduleEntry (const Unit&, const Module&) const;

    // The level monitor's screen and glass from kept pictures, only its trace
    // and label painted on every paint. Off: every layer afresh (to compare).
    static bool monitorPicturesOn;
    static int monitorPictureBakes; // pictures of the monitor baked so far (tests)
    // A unit meter's segments copied from the kept lit and unlit columns and
    // its window's shadow from a kept picture. Off: the meter baked into a
    // picture kept by its level (to compare).
    static bool meterColumnsOn;

    // The header's status screen shows from this width on.
    static constexpr int statusScreenMinWidth = 783;
    int headerHeight() const { return isDeviceRow ? 18 : 34; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void visibilityChanged() override;

    class Rack;
    Rack& rackComponent() { return *rack; }
    juce::Viewport& rackViewport() { return viewport; }

    struct PeaksJob;

    void timerCallback() override;
    // An owner whose own clock runs timerCallback at the panel's 12 Hz stops
    // the panel's clock, so the program wakes once for both.
    void runOnOwnersClock() { stopTimer(); }
    bool ownClockRunning() const { return isTimerRunning(); }

private:
    struct SwayClock : juce::Timer
    {
        explicit SwayClock (FactoryPanel& p) : panel (p) {}
        void timerCallback() override { panel.swayTick(); }
        FactoryPanel& panel;
    };

    mivodaw::studio::PanelContext& context;
    juce::Viewport viewport;
    std::unique_ptr<Rack> rack;
    SwayClock swayClock { *this };
    std::unique_ptr<PeaksJob> peaksJob;
    std::vector<std::unique_ptr<PeaksJob>> retiredPeaksJobs;

    factory::PluginParams pluginParams (int kind, int index, int slot) const;
    void mountPots (std::vector<factory::PotSpec>&);
    void startSway (float from);
    void pollPots();
    void advanceTraces();
    void paintFactoryHeader (juce::Graphics&);
    void paintHeaderPlate (juce::Graphics&, bool screen);
    void paintRowStrip (juce::Graphics&);
    void rowStripClick (juce::Point<int>);
    void factoryHeaderClick (juce::Point<int>);
    void stopPeaksJobs();
    void peaksArrived (const juce::String& path, std::vector<float> values);
    friend class Rack;

    JUCE_DECLARE_NON_COPYABLE (FactoryPanel)
};

// The rack: the component inside the viewport that paints the units (front
// or rear), the cables, the patch bay and the CRT, and answers the pointer.
class FactoryPanel::Rack : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit Rack (FactoryPanel& p) : owner (p) {}

    FactoryPanel& owner;
    int hoveredUnit = -1;

    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

    // The tooltip text for a point (rack coordinates).
    juce::String tooltipAt (juce::Point<int>) const;
    // The tooltip's face hint for a unit (empty while faces do not open there).
    juce::String faceHint (const Unit&, bool onModule) const;

    void paintUnit (juce::Graphics&, const Unit&, int position);
    void paintUnitRear (juce::Graphics&, const Unit&);
    // A rear panel itself, drawn into its kept picture.
    void paintUnitRearPicture (juce::Graphics&, const Unit&);
    void paintPatchBay (juce::Graphics&);
    // The bay itself, drawn into its kept picture.
    void paintPatchBayPicture (juce::Graphics&);
    void paintMasterScope (juce::Graphics&);
    void paintWires (juce::Graphics&);
    void paintClipView (juce::Graphics&, const Unit&);

private:
    void paintModule (juce::Graphics&, const Unit&, const Module&, bool first);
    void paintMonitor (juce::Graphics&, const Unit&);
    void paintBlank (juce::Graphics&, const Unit&);
    void paintLfoCards (juce::Graphics&, const Unit&, float cvX, float stripTop, float cy);
    int unitAt (juce::Point<int>) const;
};

#pragma once
// The lanes' binder: it runs the lane rebuild with the window's own steps
// as hooks and fills every new lane's callbacks for its row (a track of the
// song on show, a layer of a pending take, a bus row), with the refusals
// that apply while the take is heard. It owns the selection, the mute and
// solo operations and the automation point editor, keeps the headers'
// values with the song's notices, and acts on the window's lane stack
// (heights, height scale, vertical scroll). Commands nobody has bound stay
// unbound, which disables their menu items. Message thread.
#include "lanes/AutomationPointEdit.h"
#include "lanes/LaneRebuild.h"
#include "lanes/Marquee.h"
#include "lanes/PadLights.h"
#include "song/SongChanges.h"
#include "studio/MuteSolo.h"
#include "studio/Studio.h"
#include <map>
#include <optional>

namespace mivodaw::lanes
{
class LaneBinder
{
public:
    LaneBinder (studio::Studio&, juce::OwnedArray<TrackLane>&, juce::Component& window);

    studio::Selection& selection; // the studio's
    studio::MuteSolo muteSolo;
    lanes::AutomationPointEditor automationEditor;
    lanes::RowPlan plan;
    int gridId = 1;

    // The window's lane stack, which the height and wheel hooks act on. Each
    // part may be missing; a hook with nothing to act on does nothing.
    struct LaneStack
    {
        std::map<juce::String, int>* heights = nullptr; // by track name; absent: automatic
        float* scale = nullptr;                          // the lane-height scale (0.55..3.2)
        juce::ScrollBar* scrollBar = nullptr;            // the lanes' vertical scroll bar
        juce::File heightsFile;                          // where the heights are kept
        std::function<void()> saveViewState;
        // Restores the song's folds, scale and view; run by the rebuild
        // whenever it finds another song than the one it restored last.
        std::function<void()> loadViewState;
    };
    LaneStack stack;
    juce::String viewStateSong; // the song whose view was restored last

    // The pending take's per-track change records and whether the agent is
    // still composing it: the take side points these at its own state.
    const mivodaw::SongChanges* takeChanges = nullptr;
    const bool* agentComposing = nullptr;
    // The notes a review just changed, which the lanes pulse (stamp it with the
    // theme clock and the note keys by track name; the lanes ease them back).
    lanes::ReviewPulse reviewPulse;

    // The status line (the window's setStatus); the window's layout pass.
    std::function<void (const juce::String&)> setStatus;
    std::function<void()> layoutWindow;
    // A track lane's face items: the device face of its instrument (slot -1)
    // or of its effect slot.
    std::function<void (int track, int slot)> openFace;
    // After every rebuild: the window marks the new lanes (the routing glow).
    std::function<void()> afterRebuild;
    // A track lane's header drag (phases 0 press, 1 drag, 2 release): the lane stack's reorder.
    std::function<void (int track, const juce::MouseEvent&, int phase)> reorderDrag;
    // Fills a track lane's editing callbacks (block drag, clip edits, drum steps).
    std::function<void (TrackLane&, int track)> bindEditHooks;
    // Song editing on the other rows: a bus row's mute, automation points,
    // deletion and modulation menu (bus b, mute row = track count + b); a
    // take layer's read-only roll (its index among the take's tracks).
    std::function<void (TrackLane&, int bus, int row)> bindBusEditHooks;
    std::function<void (TrackLane&, int takeTrack)> bindLayerEditHooks;
    // The window's own rebuild steps (ruler, groups, pages, overlays ...).
    lanes::RebuildHooks windowSteps;

    void rebuild();
    void attachLevelMeters();

    // The pad controller's output (null without a controller: nothing is sent).
    std::unique_ptr<lanes::PadOutput> padOutput;
    // Closes the pad output, then opens it on the first recognised controller
    // among these outputs (the system's, opened by identifier, by default).
    void detectControllers (const juce::Array<juce::MidiDeviceInfo>& outputs, const lanes::PadOpener& = lanes::openMidiPadOutput);
    // Relights every scene pad from the song's filled slots and the grid
    // edit's playing clips (the live grid's song and edit, each may be null).
    void refreshPadLights (const mivodaw::Song* gridSong, mivodaw::audio::Edit* gridEdit);

    // Row callbacks, public for the window's other paths and the tests.
    void laneVolumeAction (int track, double dB);
    void lanePanAction (int track, double pan);
    void busRowVolumeAction (int bus, double dB);
    void laneHeightAction (int row, int height);
    void saveLaneHeightsAction();
    void laneHeightWheelAction (double delta, bool zoom);
    bool laneScrollWheelAction (double delta);
    // The change record lane `row` shows, or null.
    const mivodaw::TrackChanges* changesOfRow (int row) const;
    void laneMarqueeAction (const juce::MouseEvent&, int phase);
    // A live step of a drag (the notes found through the drag's note index)
    // or its final, exact selection.
    void marqueeSelect (juce::Rectangle<int>, bool live);
    // The edited song's notes indexed for the live steps of one drag: made at
    // the press (or the first live step), dropped at the release and at every
    // rebuild of the lanes.
    std::optional<lanes::MarqueeNoteIndex> marqueeIndex;
    void laneCarryOffsetAction (const TrackLane& from, double beats);

    // The block drag (window coordinates): the press and drag phases only
    // move the picture; the release hands the two points and whether alt
    // was held to the editing side. Lanes offer the drag only while that
    // hook is set at the rebuild.
    juce::Point<int> blockDragFrom, blockDragTo;
    bool blockDragging = false;
    std::function<void (juce::Point<int> from, juce::Point<int> to, bool clone)> onBlockDragRelease;
    void blockDragAction (const juce::MouseEvent&, int phase);
    void laneClickAction (int lane, bool ctrl);
    // Marks the lanes of the lane selection and the pointed one (which stays
    // marked while a ctrl-press empties the set); repaints those that changed.
    void markSelectedLanes (int pointed);
    // The window's pointing of a track (lanes, pins, the rail's cards): a
    // header press goes there instead of `laneClickAction` when it is set.
    std::function<void (int lane, bool toggle)> pointTrack;
    // After a ctrl-click toggled a note: the window's summary line and pins.
    std::function<void()> notesToggled;
    void syncSelection();
    // The whole window drawn again (a selection the window shows beyond the lanes).
    void repaintWindow() { window.repaint(); }

    // Self-test scenarios: each returns its one result line.
    juce::String pitchSweepSelfTest();
    // A final marquee over the rectangle ("x1,y1,x2,y2" in window
    // coordinates), left drawn; "" when the text does not hold four integers.
    juce::String marqueeSelfTest (const juce::String& corners);
    // A block drag held from the first corner to the second ("x1,y1,x2,y2"),
    // not released, left drawn; "" when the text does not hold four integers.
    juce::String blockDragSelfTest (const juce::String& corners);

    static constexpr const char* standMessage = "this is the TAKE preview - KEEP to apply it, then edit";
    static juce::String layerMessage (bool takePending);

private:
    void bindRow (TrackLane&, const lanes::LaneRow&);
    void bindTrackLane (TrackLane&, int i);
    void bindTakeLayer (TrackLane&, int i);
    void bindBusRow (TrackLane&, int b, int row);
    void bindStackHooks (TrackLane&);
    void refuseWhileAuditioning (TrackLane&);
    std::function<void()> status (juce::String text);
    lanes::RowPlanInput planInput() const;

    studio::Studio& studio;
    juce::OwnedArray<TrackLane>& lanes;
    juce::Component& window;
    studio::Connection following; // the headers' values follow the song's notices
};
} // namespace mivodaw::lanes

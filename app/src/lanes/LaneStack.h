#pragma once
// The arrangement's lane stack as one component of the window: the lanes
// and their binder, the lanes remade when the song is (the session's
// notices), the level meters held while the engine keeps its objects (the
// engine link's notices), the pulse's feed of playheads, clips, waveforms
// and meters, the header drag that reorders tracks with its marker, a lane
// brought into view, and the canvas: the ruler, the navigator and the
// horizontal scroll bar over the view state's viewport (zoom, fit, scroll,
// and the one sync that publishes it to all of them; the arithmetic is
// CanvasView.h's); the notes a merge on the take stand brought in pulse on
// the lanes, and the producer's run says whether the take is still being
// composed. The lanes' song edits (their clips, steps, header
// commands, bus rows, the header drag's move, the block drag, the family
// trim, the modulation menus) go through `edits`, which the editing side
// fills. What lies on other floors (the window's fold state and side
// columns, the ruler's copies, the hear strip, the song summary) comes in
// through the seams below; each may be empty. Message thread.
#include "lanes/GroupBar.h"
#include "lanes/LaneBinder.h"
#include "lanes/LaneFeed.h"
#include "lanes/LaneReorder.h"
#include "lanes/Navigator.h"
#include "lanes/Ruler.h"
#include "studio/LaneCanvas.h"
#include "studio/InlineAsk.h"
#include "studio/LaneEdits.h"
#include "studio/ServiceWatches.h"
#include "studio/Studio.h"
#include "studio/WindowActions.h"
#include <map>
#include <set>
#include <memory>
#include <optional>

namespace mivodaw::lanes
{
class LaneStack : private studio::EngineLink::Listener
{
public:
    // `window`: the component the lanes and the family headers are seated in
    // and the drag marker is drawn over, laid out again when the lanes'
    // heights or folds change; `actions`: the window's operations.
    LaneStack (studio::Studio&, studio::WindowActions& actions, juce::Component& window);
    ~LaneStack() override;
    juce::Component& seat() const { return window; } // the component the lanes are seated in

    // The canvas's widgets (the window seats them).
    Ruler ruler;
    Navigator navigator;
    juce::ScrollBar hScrollBar { false };
    juce::ScrollBar vScrollBar { true }; // the lanes' own, moved by the binder's scroll
    juce::OwnedArray<TrackLane> lanes;
    LaneBinder binder;

    // The stack's view of its lanes: the height scale, the heights by track
    // name, the families (made with their headers) and the folded ones, the
    // lanes the last layout pass hid, one header per family.
    float laneScale = 1.0f;
    std::map<juce::String, int> laneHeights;
    std::vector<studio::LaneFamily> laneFamilies;
    std::set<juce::String> foldedFamilies;
    std::vector<bool> laneHidden;
    juce::OwnedArray<GroupBar> familyHeaders;

    // The song edits every new lane's gestures are bound to (read when the
    // gesture runs; a member empty at the rebuild leaves that gesture unbound).
    studio::LaneEdits edits;

    //==============================================================================
    // Seams.
    // After every rebuild: the ruler's copies of the song on show (RulerDesk binds it).
    std::function<void()> afterLanes;
    // The canvas width the zoom works in (the window's, less its side columns;
    // bindLaneStack fills this seam and the ones below from the window's).
    std::function<int()> canvasWidth;
    // The take preview's refusal: while a take is on the stand a header's keys and fold only say so.
    std::function<void()> previewRefusal;
    // A page over the canvas that zooms itself (the piano roll): given the
    // zoom keys' factor (0 fits the song), true when it took the key.
    std::function<bool (double factor)> pageZoom;

    //==============================================================================
    // The lanes remade from the song on show.
    void rebuild();
    // The lanes follow every song put in place and every edit that remakes
    // them; `afterRemake` runs after each such rebuild. The connection is the caller's.
    [[nodiscard]] studio::Connection followSong (std::function<void()> afterRemake);
    void attachMeters();
    void detachMeters();
    // The window's shutdown: the meters let go and the engine's notices no longer heard.
    void releaseEngine();

    // One tick of the pulse: the playhead (a negative beat: none) and
    // everything that moves with it on the lanes. `snapshot`: no fades.
    void feed (double beat, bool snapshot);
    // A lane's track while it is one of the song's or the take's records; a
    // lane the next rebuild will renew may still point at a record that is gone.
    const SongTrack* liveTrackOf (const TrackLane&) const;
    double songLengthBeats() const; // the song's, or the take's while one is shown

    // The lane header drag (phases 0 press, 1 drag, 2 release), refused while
    // a take waits, and its marker: the source lane and the insertion point
    // (-1 none), and where the window draws it.
    void reorderDragAction (int source, const juce::MouseEvent&, int phase);
    std::pair<int, int> dragMarker { -1, -1 };
    std::optional<LaneReorder> reorderMarker() const;

    // Brings a lane into view (its family opened, the lanes scrolled) and
    // marks it for a moment.
    void revealLane (int lane);
    // Something landed on a lane (dropped audio): a folded family holding it
    // opens, kept in the song's view, so it is seen where it landed.
    void openFamilyOf (int lane);

    // The modulation menu of a track or a return bus, shown at its row's lane;
    // "track.duck" opens the selected track's (the command is the stack's).
    void modsMenu (int track);
    void busModsMenu (int bus);

    //==============================================================================
    // The canvas.
    int canvasW() const;
    double fitPixelsPerBeat() const;
    double visibleBeats() const;
    // Publishes the viewport (its start clamped) to the ruler, the lanes, the
    // scroll bar, the navigator and the hear strip.
    void syncHorizontalScroll();
    // A zoom about the anchor beat (byFactor), or a scroll by a quarter of the visible span per unit.
    void zoomCanvas (bool byFactor, double anchorBeat, double amount);
    void zoomAboutMiddle (double amount); // +1 in, -1 out
    void fitWholeSong();
    void home(); // the playhead and the view to the song's start
    // The home, zoom and fit keys; the zoom keys leave a focused text field
    // its own characters, and a page that zooms itself takes them first.
    void addCanvasCommands();
    void scrollCanvasTo (double startBeat);
    void refreshNavigator();
    // The pulse's steps: the ruler's playhead (the beat the lanes were given
    // while playing), then the navigator's, and its model once a second.
    void rulerStep (bool playing, double beat);
    void navigatorStep (int m);
    // Both, after the lanes' feed, on the engine's side of each tick: the
    // lanes take the playhead while playing (none while stopped, no fades
    // in snapshot mode), then the ruler and the navigator follow.
    void followEngineSide (studio::ServiceWatches&);
    // The lanes step back (the agent-first view, behind the stage veil); the
    // arrangement's next layout pass shows them again.
    void hideLanes();
    // The visible lane nearest a point of the window inside the lanes' area, or null.
    TrackLane* laneNearest (juce::Point<int>, juce::Rectangle<int> lanesArea) const;
    // The canvas's scroll bars moved (the window hears them): the lanes' own
    // bar lays the window out again, which seats the lanes by it; the
    // canvas's bar scrolls the viewport to its start (clamped by the sync).
    void scrollBarMoved (juce::ScrollBar*, double start);
    // A wheel over the window (the event in the window's coordinates) goes to
    // the lane nearest it inside the lanes' area, as if over that lane.
    void wheelOverLanes (const juce::MouseEvent&, const juce::MouseWheelDetails&, juce::Rectangle<int> lanesArea);
    // A drop over the lanes, in the window's coordinates: the lane under y
    // (-1: none), the beat under x on a lane (the first for none), the beat
    // under x on the first lane for a rail item, and the lane lit as the
    // drop's target while files hover (-1: none lit).
    int laneUnder (int y) const;
    double dropBeatOnLane (int lane, int x) const;
    double railDropBeat (int x) const;
    void lightDropTarget (int lane);
    // The lanes the routed ask names glow (`lit` answers for a lane's track:
    // whether it names a track of the song, and its name); only the lanes
    // whose flag changed repaint.
    void glowAskTargets (const std::function<bool (bool validTrack, const juce::String& trackName)>& lit);
    bool askTargetLit (int lane) const; // false for a lane the stack does not hold
    // The inline ask's reading of the lanes: how many, and a beat's point on
    // one in the coordinates of the component they are seated in.
    void placeAsk (studio::InlineAskInput&) const;

    //==============================================================================
    // The lane view of the song on show in view_state.json: folds, lane
    // scale, canvas view. Snapshot mode neither reads nor writes it.
    void saveViewState();
    void loadViewState();
    // The families made from the song, their headers' flags from the mute and
    // solo sets, the folds and the take; a header's fold toggle; the group
    // trim its drag sets (one gesture, saved when it ends) and its M and S keys.
    void rebuildGroups();
    void refreshGroupBars();
    void toggleFamilyFold (const juce::String& key);
    void familyTrimAction (const juce::String& group, double deltaDb);
    void familyMuteSoloAction (int first, int count, bool on, bool solo);
    bool laneTouchedByTake (int lane) const;
    // The lens over the families, the user's folds kept aside (the families
    // it opened; -1 none); fold all and unfold all; the folds applied again
    // after the lanes or the take changed.
    int setLens (const juce::String& kind);
    void lensOffAction();
    void foldAllAction();
    void unfoldAllAction();
    void applyFolds();
    // The fold and lens commands, with the View menu's items.
    void addLensCommands();
    // The row buttons: each steps the lane-height scale through the window's
    // operations, kept with the song's view like the wheel's steps; then the
    // heights kept by track name are read.
    void bindRowButtons (juce::Button& shorter, juce::Button& fit, juce::Button& taller);

private:
    void layout(); // the window's layout pass
    void stepRowScale (void (studio::WindowActions::*step)()); // a row button's press
    void bindCanvas(); // the ruler's and the navigator's seek, wheel, scroll and zoom
    void bindProviders (TrackLane&); // the clip, waveform and recent-change providers the feed reads
    // The binder's edit hooks over `edits`: a track lane's, a bus row's, a take layer's, the block drag's.
    void bindEdits();
    void bindTrackEdits (TrackLane&, int track);
    void bindBusEdits (TrackLane&, int bus, int row);
    void refreshBusRow (int bus); // the row's copy of the bus follows the song, and the row redraws
    void engineObjectsReleasing() override;
    void deltaApplied (const juce::String&) override;
    void editRebuilt() override;

    studio::Studio& studio;
    studio::WindowActions& actions;
    juce::Component& window;
    std::map<juce::String, ClipMemory> clipMemory; // by track name, for the song opened
    int clipGeneration = -1;
    NavigatorInputs navigatorInputs; // refreshNavigator's, kept for their storage
    std::shared_ptr<int> life = std::make_shared<int> (0); // the delayed unmarking checks it
    studio::Connection mergeFollow; // the take stand's merges pulse on the lanes
};
} // namespace mivodaw::lanes

#pragma once
// The performance view's clip launcher: one row per track of the song, one
// column per scene. A cell shows the track's launcher slot (its notes or
// waveform, follow glyph and progress); a click plays or stops it through the
// engine's clip launcher at the next bar, a header launches the whole scene,
// and REC captures the launches into the arrangement as one undo step.
//
// The grid draws and edits the song `song` points at; the window points it at
// the edited song, or at the take's song while the take plays (then
// `showingTake` refuses edits through onTakeBlocked; launches, "stop", REC
// and command-click still work). Every edit of the edited song is one undo
// step through the song session (snapshot, save with the journal, engine
// rebuilt), after which onSongEdited runs. The plain rules live in
// lanes/grid/. Message thread only.
#include "bridge/BridgeRoutines.h"
#include "lanes/grid/GridEdits.h"
#include "lanes/grid/GridModel.h"
#include "studio/PanelContext.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <array>
#include <cmath>
#include <map>

class LiveGrid : public juce::Component, public juce::Timer, public juce::DragAndDropTarget
{
public:
    explicit LiveGrid (mivodaw::studio::PanelContext&);
    ~LiveGrid() override;

    using LaunchEvent = mivodaw::lanes::grid::LaunchEvent;

    mivodaw::Song* song = nullptr; // shown and edited; null draws an empty grid
    bool showingTake = false;
    // The grid shows the song being heard: the take while it is auditioned,
    // else the edited song (repainted only when that changed); by itself
    // whenever the take stand says its deck came up or went.
    void followSongOnShow();
    juce::File projectRoot;        // relative slot audio files are below it

    // Hooks the window fills (each may be empty).
    std::function<void()> onTakeBlocked;
    std::function<mivodaw::audio::Edit*()> getEdit;
    std::function<void()> onSongEdited;
    std::function<void()> onLaunch;         // before a launch: the transport starts
    std::function<void()> onScenesLaunched; // after a scene launch: the pads relight
    std::function<double()> getPlayheadBeats;
    std::function<void (int track, int scene, const juce::String& kind, const juce::String& name)> onDropToSlot;
    std::function<bool()> isPlaying;
    std::function<void()> onSeedFromSong;
    std::function<double (double)> barsToBeats, beatsToBars;

    int currentScene = -1;
    // The cell pointed out to the producer (-1: none). It stays on its track
    // when tracks move, come or go (an edit, an undo or a redo), goes with its
    // track, and goes when another song is opened.
    int pointedTrack = -1, pointedScene = -1;
    bool recording = false;
    std::vector<LaunchEvent> launchEvents;
    double recordStartBeat = 0.0;
    juce::Rectangle<int> seedButton;
    bool seededByPress = false; // the last press seeded the grid from the banner
    int cellWidth = 118, cellHeight = 42;
    int scrollX = 0, scrollY = 0;
    int hoverTrack = -1, hoverScene = -1;
    bool dragOver = false;
    juce::Point<int> dragPosition;
    int tickCount = 0;
    std::unique_ptr<juce::TextEditor> renameEditor;
    // Self-test staging: this cell is drawn and lit as playing, with this progress.
    int stagedPlayingTrack = -1, stagedPlayingScene = -1;
    double stagedProgress = -1.0;

    //==============================================================================
    int sceneCount() const noexcept;
    mivodaw::lanes::grid::GridView view() const noexcept;
    std::shared_ptr<mivodaw::audio::LaunchHandle> launchHandleFor (int track, int scene) const;
    double nextBarBeat() const;

    // The current scene while one of its clips plays or waits to start; -1 otherwise.
    int playingScene() const;

    // Launching (the song does not change).
    void launchScene (int scene);
    void toggleSlot (int track, int scene);
    void stopAll();
    void beginSceneRename (int scene);

    // The capture: REC toggles, the commit writes the log into the song.
    void toggleCapture();
    void commitPerformance (double endBeat);

    // Slot edits, each one undo step when it changes the song.
    void seedLoop (int track, int scene);
    void clearSlot (int track, int scene);
    void clearColumn (int scene);
    void setFollow (int track, int scene, const juce::String& action);
    void setFollowChance (int track, int scene, int percent);
    void togglePointed (int track, int scene);

    // The four menus (each item carries its own action).
    juce::PopupMenu cornerMenu();
    juce::PopupMenu sceneMenu (int scene);
    juce::PopupMenu slotMenu (int track, int scene);
    juce::PopupMenu emptyCellMenu (int track, int scene);

    // The pulse playing and queued cells breathe with (0..1, about twice a
    // second), and the step of it a playing cell's glow shows.
    static float pulseAt (juce::uint32 nowMs) noexcept { return 0.5f + 0.5f * std::sin ((float) nowMs * 0.012f); }
    static constexpr int glowSteps = 8;
    static int glowStepOf (float pulse) noexcept { return juce::jlimit (0, glowSteps - 1, juce::roundToInt (pulse * (float) (glowSteps - 1))); }

    // What a timer tick repaints: the whole grid, or the playing and queued
    // cells (and the staged one); empty when nothing.
    std::vector<juce::Rectangle<int>> tickRepaintAreas();

    //==============================================================================
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void visibilityChanged() override;
    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;
    void timerCallback() override;
    void itemDragMove (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;

    // Menus open through this (tests replace it to read the menu).
    std::function<void (juce::PopupMenu)> showMenu;

private:
    mivodaw::studio::PanelContext& context;

    void followPointedCell (const mivodaw::studio::SongChange&);
    mivodaw::studio::Connection pointedFollow;
    mivodaw::studio::Connection takeFollow; // the take stand's deck notice

    void applyView (const mivodaw::lanes::grid::GridView&) noexcept;
    // Every cell's launch handle (null where none), row by row, looked up once
    // per paint or tick.
    std::vector<std::shared_ptr<mivodaw::audio::LaunchHandle>> handles;
    int handleScenes = 0;
    void collectHandles (int tracks, int scenes);
    const mivodaw::audio::LaunchHandle* handleAt (int track, int scene) const noexcept;
    void record (int track, int scene, bool on);
    bool editSong (const juce::String& label, const std::function<bool (mivodaw::Song&)>& change, bool allowedOnTake = false,
                   const mivodaw::studio::AfterEdit& steps = gridEditSteps);
    // A grid edit saves at once and rebuilds the engine from the edited song.
    static constexpr mivodaw::studio::AfterEdit gridEditSteps { mivodaw::studio::AfterEdit::Save::now,
                                                               mivodaw::studio::AfterEdit::Engine::rebuild,
                                                               mivodaw::studio::AfterEdit::Lanes::rebuild };
    void commitRename (int scene, bool keep);
    bool cellPlaying (int track, int scene, const mivodaw::audio::LaunchHandle*) const noexcept;

    // A cell that changes between whole repaints: playing (glow, progress) or queued (outline).
    struct LiveState
    {
        bool playing = false, queued = false;
        bool live() const noexcept { return playing || queued; }
    };
    LiveState liveStateOf (int track, int scene) const noexcept;
    struct LiveCell
    {
        int track, scene;
        bool playing, queued;
        juce::Rectangle<int> box;
    };
    std::vector<LiveCell> liveCells; // the paint's, kept to spare an allocation each tick
    int columnLed (int scene, int tracks) const noexcept; // 2 playing, 1 queued, 0 dark

    // Everything that stays between whole repaints is kept in one opaque
    // picture of the grid; only the parts that changed are painted into it
    // again. Playing cells are left out of it and drawn over it every paint.
    struct StillLayer
    {
        juce::Image image;
        std::int64_t frameKey = 0;
        std::uint64_t headerKey = 0;
        std::vector<std::int64_t> plateKeys, cellKeys;
        bool valid = false;
    };
    StillLayer layer;
    // Brings the picture up to date where `area` shows it (all of it when it must be painted afresh).
    void updateLayer (const mivodaw::lanes::grid::GridView&, float scale, juce::Rectangle<int> area);
    std::vector<std::int64_t> nextPlateKeys, nextCellKeys; // updateLayer's, kept to spare allocations
    std::vector<juce::Rectangle<int>> dirtyAreas;
    std::int64_t cellKeyOf (const mivodaw::lanes::grid::GridView&, int track, int scene, float scale);

    void paintStill (juce::Graphics&, const mivodaw::lanes::grid::GridView&);
    void paintLive (juce::Graphics&, const mivodaw::lanes::grid::GridView&, float pulse, bool underLayer, float scale);
    void paintHeaders (juce::Graphics&, const mivodaw::lanes::grid::GridView&);
    void paintCornerButtons (juce::Graphics&);
    void paintSeedBanner (juce::Graphics&);
    void paintRow (juce::Graphics&, const mivodaw::lanes::grid::GridView&, int track);
    void paintEmptyCell (juce::Graphics&, juce::Rectangle<int> box, juce::Colour, bool hovered);
    void paintFilledCell (juce::Graphics&, juce::Rectangle<int> box, int track, int scene, juce::Colour, bool hovered, bool playing);
    // withGlowAndFace false leaves those to a ring picture drawn before.
    void paintLiveCell (juce::Graphics&, juce::Rectangle<int> box, int track, int scene, LiveState, float pulse, bool withGlowAndFace = true,
                        bool withProgress = true);

    // A playing cell's glow breathes in a few steps. For each step the cell
    // keeps an opaque picture of its grown box as the still picture, the glow
    // and its face show it there: a paint copies that one picture into the
    // ring instead of laying the three over each other. Kept per cell while it
    // plays, dropped when the still picture changes under it.
    static float glowPulseOf (int step) noexcept { return (float) step / (float) (glowSteps - 1); }
    struct RingPictures
    {
        std::int64_t cellKey = 0;
        juce::Rectangle<int> box;
        std::array<juce::Image, glowSteps> steps;
        int lastPaint = 0;
    };
    std::map<std::pair<int, int>, RingPictures> rings; // by (track, scene)
    int paintCount = 0;
    const juce::Image* ringPicture (const mivodaw::lanes::grid::GridView&, int track, int scene, juce::Rectangle<int> box, int step);
    void dropRingsUnder (juce::Rectangle<int> area);
    void repaintCell (int track, int scene);

    JUCE_DECLARE_NON_COPYABLE (LiveGrid)
};

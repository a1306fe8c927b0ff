#pragma once
// One row of the arrangement canvas: a header (name, M and S keys, volume
// and pan sliders, chips) and a body with the track's notes, clips and
// automation. The same class serves a track of the song on show, an extra
// layer a pending take adds and a bus row. A lane holds no song data: it
// points at a record the window owns and reports every user action through
// its callbacks, which the lane rebuild fills per row; an empty callback
// means the action is not offered on that row.
//
// The decisions live in plain functions (LaneGeometry, LanePress,
// LaneGestures, LaneMenus); the component gathers their inputs and calls the
// callbacks they name. Message thread.
#include "lanes/LaneGestures.h"
#include "lanes/LaneGeometry.h"
#include "lanes/LaneMenus.h"
#include "lanes/LanePaint.h"
#include "lanes/LanePress.h"
#include "lanes/LaneRows.h"
#include "studio/PanelContext.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <optional>
#include <set>

class TrackLane : public juce::Component, public juce::DragAndDropTarget
{
public:
    explicit TrackLane (mivodaw::studio::PanelContext&);
    // A lane showing its own copy of a track (for panels that have no window
    // records to point at).
    TrackLane (mivodaw::studio::PanelContext&, const mivodaw::SongTrack&);
    ~TrackLane() override;

    //==============================================================================
    // Header children, in creation order.
    juce::TextButton muteButton { "M" }, soloButton { "S" };
    juce::Slider volumeSlider, panSlider;
    // The name: a click on it is the header's (the lane is selected); a
    // double click renames.
    juce::Label nameLabel;
    bool sliderDragging = false;

    //==============================================================================
    // What the rebuild sets.
    int trackIndex = -1; // -1 on bus rows
    const mivodaw::SongTrack* track = nullptr;
    double tempo = 120.0;
    double lengthBeats = 16.0;
    std::vector<double> sectionBeats;
    std::vector<mivodaw::lanes::PatternBlock> patternBlocks;
    int modulatorCount = 0;
    double snapBeats = 0.25;
    int colourIndex = -1;

    // The view the canvas hands every lane (pixels per beat <= 0: fit).
    double viewStartBeat = 0.0, pixelsPerBeat = 0.0;
    int hitTop = 0, hitBottom = 16777216; // the slice on screen, lane-relative
    // The slice of the lane the scrolled lanes show (lane-relative): the
    // lane paints and takes the mouse only there, and a header control that
    // is not wholly inside it is hidden, so none is drawn over what lies
    // above or below the lanes.
    void setVisibleSlice (int top, int bottom);
    // Whether nothing lies under the lane but its parent's stored backdrop (the
    // parent says). Such a lane, shown whole (its slice is all of it), is opaque:
    // its parent does not paint under it, and it paints that backdrop itself, kept
    // with its body as one picture.
    void standOnBackdrop (bool alone);
    double playheadBeat = -1.0; // -1 while stopped

    // Selection mirrors (the window fills them).
    bool laneSelected = false;
    bool pictureStale = true;
    std::set<size_t> selectedNotes;
    std::set<int> selectedClips;
    bool clipsSelectedElsewhere = false, mixedSelection = false;
    double groupMoveDelta = 0.0; // how far selected clips show moved while another lane's clip is dragged
    bool dropHover = false;

    // Header chips, as the painter placed them.
    juce::Rectangle<int> fxChipRect, takesChipRect, modsChipRect, moreChipRect;
    int hiddenChipCount = 0;

    //==============================================================================
    // Level meter: reads the engine measurer of the lane's track, when
    // attached (a measurer that goes with its edit lets the lane go).
    mivodaw::audio::LevelMeasurer::Client levelClient;
    float levelDb = -100.0f;


    // Fed by the window's pulse: the painted playhead and the meter.
    double paintedPlayheadBeat = -1.0;
    float meterLevel = -100.0f, meterPeak = -100.0f;
    int meterHold = 0;
    // Lane meter repaint: takes the pulse's level and peak and repaints only the
    // header parts whose look changed since the last paint (the meter's column,
    // or the whole header when the lights and wash step).
    void showLevels (float level, float peak);

    // Fed by the lane stack on the pulse (LaneStack::feed): the audio clip under
    // the playhead, its waveform and the lane's recent clip changes, asked once
    // a tick through these providers (each may be empty: not asked), and the
    // waveform's fade in (it arrives) or out (it goes) over 180 ms.
    struct RecentClips
    {
        std::set<int> clips;   // the audio clips that changed
        juce::uint32 atMs = 0; // when (theme clock)
    };
    std::function<int (double beat)> clipAtBeat;                     // -1: none
    std::function<std::shared_ptr<const mivodaw::lanes::Peaks>()> waveformData; // null: none
    std::function<RecentClips()> recentChanges;
    bool playheadFed = false;
    int currentClip = -1;
    std::shared_ptr<const mivodaw::lanes::Peaks> currentWave;
    struct WaveFade
    {
        static constexpr float lengthMs = 180.0f;
        int target = -1;       // 1 present, 0 absent, -1 not yet seen
        float from = 0.0f;     // where this fade starts
        juce::uint32 startMs = 0;
        bool started = false;  // a change has been seen (the first state is only recorded)

        // The fade's value at a time: from `from` to the target over 180 ms.
        float valueAt (juce::uint32 now) const noexcept
        {
            if (target < 0)
                return 0.0f;
            if (! started)
                return (float) target;
            const float x = std::min (1.0f, (float) (now - startMs) / lengthMs);
            return from + ((float) target - from) * mivodaw::lanes::smoothstep (x);
        }
        // Follows the wave's presence: a change starts a fade from where the
        // previous one has reached.
        void follow (bool present, juce::uint32 now) noexcept
        {
            const int next = present ? 1 : 0;
            if (target < 0 || next == target)
            {
                target = next;
                return;
            }
            from = valueAt (now);
            target = next;
            startMs = now;
            started = true;
        }
        bool running (juce::uint32 now) const noexcept { return started && (float) (now - startMs) < lengthMs; }
    } waveFade;

    void attachMeter (mivodaw::audio::LevelMeasurer&);
    void detachMeter();
    bool isAttached() const noexcept { return levelClient.isAttached(); }

    //==============================================================================
    // Callbacks (each may be empty).
    std::function<double (double)> barToBeat, beatToBar;
    std::function<const mivodaw::SongTrack*()> trackSource;
    std::function<const mivodaw::TrackChanges*()> changesSource;
    // The take's changes to the lane's track (null: none) as the take stand
    // holds them now. They are asked of changesSource at every read: a clear
    // or the next take replaces the record, so the lane keeps no pointer
    // into it.
    const mivodaw::TrackChanges* changes() const { return changesSource ? changesSource() : nullptr; }
    std::function<void()> onOpenRoll, onDeleteTrack, onDuplicateLoopBars, onClearLoopNotes, onHistory;
    std::function<void (int slot)> onOpenFace;
    std::function<void()> onOpenRack, onTakesChip, onModsChip;
    std::function<void (juce::PopupMenu&)> fillSoundMenu, fillSelectionMenu;
    std::function<void()> onDuplicateTrack;
    std::function<void (int direction)> onMoveTrack;
    std::function<void()> onSelectAllNotes;
    std::function<void (bool ctrl)> onLaneClicked;
    std::function<void (const juce::String& kind, const juce::String& payload, double beat)> onItemDropped;
    std::function<void (const juce::MouseEvent&, int phase)> onMarquee, onBlockDrag, onReorderDrag;
    std::function<void (int clip, int op, double value)> onClipEdit;
    std::function<void (std::vector<int> clips, double deltaBeats, bool copy)> onClipsEdit;
    std::function<void (int clip, bool extend)> onClipClicked;
    std::function<void (double deltaBeats)> onCarryOffset;
    std::function<void (int note)> onNoteToggled;
    std::function<void (int height)> onHeightChanged;
    std::function<void()> onHeightsCommitted;
    std::function<void (int lane, int point, double beat, double value, int op)> onAutomationEdit;
    // A press grabbed an automation point (a new drag begins).
    std::function<void()> onAutomationGrab;
    std::function<void (bool on)> onMute, onSolo;
    std::function<void (double dB)> onVolume;
    std::function<void (double pan)> onPan;
    std::function<void()> onEditStart;
    std::function<void (const juce::String&)> onRename, onColour;
    std::function<void (double beat)> onAccentEdit, onAccentCycle;
    std::function<void (double beat, double delta, bool ctrl)> onCanvasWheel;
    std::function<void (double delta, bool zoom)> onHeightWheel;
    std::function<bool (double delta)> onScrollWheel;

    //==============================================================================
    // Points the lane at a record (null: none) and sets the header from it.
    void setTrack (const mivodaw::SongTrack*, double songLengthBeats);
    juce::Colour accentColour() const;
    // Whether the body shows drum steps (a drum-like track with notes).
    bool showsDrumSteps() const;

    mivodaw::lanes::LaneView view() const noexcept;
    float beatToX (double beat) const noexcept { return mivodaw::lanes::beatToX (view(), beat); }
    double xToBeat (int x) const noexcept { return mivodaw::lanes::xToBeat (view(), x); }

    // The lane menu and the clip menu (shown asynchronously); the chosen id acts.
    void showLaneMenu();
    void clipMenu (int clip);
    void laneMenuAction (int id);

    // Gesture state.
    bool resizing = false, reordering = false, marqueeActive = false, blockDragActive = false;
    bool contextDragStarted = false;
    int resizeStartHeight = 0;
    mivodaw::lanes::ClipDrag clipDrag;
    int autoDragLane = -1, autoDragPoint = -1;
    double autoValueMin = 0.0, autoValueMax = 1.0;

    //==============================================================================
    // Painting (lanes/LanePaint.h): the baked faces, the canvas image and the
    // decisions that persist between paints; the animation switches the
    // window's pulse sets on every tick; where clip files are resolved.
    using Peaks = mivodaw::lanes::Peaks;
    mivodaw::lanes::LanePaintCache paintCache;
    bool askTarget = false;
    bool animateGhosts = false, arrivalAnimation = false;
    juce::File projectRoot;
    mivodaw::lanes::LanePaintState paintState() const;
    // The window's review pulse (the notes a review just changed); may be empty.
    std::function<const mivodaw::lanes::ReviewPulse*()> reviewSource;
    // On every tick of the window's pulse: repaints the canvas while a fade,
    // an easing or the review pulse still moves it.
    void animationStep();
    // The peaks of an audio file from the program-wide cache; a pending
    // request repaints the requester when they arrive. Message thread.
    static std::shared_ptr<Peaks> peaksFor (const juce::File&, juce::Component* requester);

    //==============================================================================
    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

    // The K key, read at the press (tests stand in for the keyboard).
    std::function<bool()> isKHeld;

private:
    void refreshSources();
    const mivodaw::TrackChanges* shownChanges = nullptr; // what the picture shows (compared, never read)
    void refreshOpaque();
    bool onBackdropAlone = false;
    void runPress (const mivodaw::lanes::PressOutcome&, const juce::MouseEvent&);
    void startClipDrag (const mivodaw::lanes::PressOutcome&);
    void finishClipDrag (const juce::MouseEvent&);
    void startContextDrag (const juce::MouseEvent&);
    void wireChildren();
    void showHeaderChildren();

    mivodaw::studio::PanelContext& context;
    std::optional<mivodaw::SongTrack> ownTrack;
    mutable juce::String colourText; // the track's colour text last read, and its colour
    mutable juce::Colour colourOfText;

    JUCE_DECLARE_WEAK_REFERENCEABLE (TrackLane)
    JUCE_DECLARE_NON_COPYABLE (TrackLane)
};

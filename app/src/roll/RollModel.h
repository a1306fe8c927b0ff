#pragma once
// The piano roll as a plain model: the song and track it is bound to, its
// three layouts (piano, compact, drum) with their rows, the geometry every
// painter and hit test shares, scrolling, zoom and following the playhead,
// the small texts, the mouse gestures (as plain pointer states) and note
// entry. `PianoRollEditor` is this model as a component; the tests drive the
// model without one.
//
// The roll never owns the song: it edits the bound track's notes in place
// and reports through its callbacks (the owner, asked before the first
// change of a gesture, meets the take guard and pushes the undo step, and
// marks the song edited afterwards; a refused gesture changes nothing). Every
// stored index (the track, the active note, the selection, the gesture's
// origins, a proposal note) is checked against the current sizes before use.
// Message thread only.
#include "roll/RollRows.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <map>
#include <set>

namespace mivodaw::roll
{
// The shortest note the edits leave (beats); the latest start is the song's
// length less this.
constexpr double shortestNote = 0.05;

// A mouse event as the roll reads it: the point (the roll's own pixels) and
// the buttons and modifier keys.
struct Pointer
{
    juce::Point<int> at;
    bool left = true, right = false, shift = false, ctrl = false, alt = false;

    static Pointer rightAt (juce::Point<int> p) { return { p, false, true }; }
};

// Beats and bars over a song's meter map, the same answers as
// Song::barToBeat and Song::beatToBar, but each a table lookup: a painter asks
// for every line and label it draws, and a map may hold a point per bar.
class BarMap
{
public:
    explicit BarMap (const Song* song);
    double barToBeat (double bar) const;
    double beatToBar (double beat) const;

private:
    struct Segment
    {
        double bar = 0, beat = 0, beatsPerBar = 4;
    };
    const Song* song = nullptr;
    bool table = false; // false: an unordered map, asked of the song itself
    std::vector<Segment> segments; // one per meter point, ascending
};

// The sizes of one pass over the notes (a paint or a hit test), worked out
// once: the note area, the horizontal scale, the row height, the song's
// length and the right edge of the view in beats.
struct Frame
{
    juce::Rectangle<int> area; // the note grid
    int width = 0, height = 0; // the roll's
    int keyStrip = 0, band = 0, margin = 0;
    double songBeats = 16, ppb = 1, scrollBeat = 0, endBeat = 16;
    double scrollY = 0;
    float rowH = 1;

    float x (double beat) const noexcept { return (float) (ppb * (beat - scrollBeat)) + (float) area.getX(); }
    float rowTop (int row) const noexcept { return rowH * (float) row + (float) area.getY() - (float) scrollY; }
};

// What a press does, decided from its inputs before anything changes.
enum class PressKind
{
    nothing,
    overview,       // the overview strip scrolls the rows
    keyFly,         // the key strip: sound the key, then fly the rows
    proposalNote,   // a right-click on a proposal note (read-only rolls, empty grid)
    followChip,
    chaseChip,
    scaleChip,
    selectionChip,  // PITCH, VEL, AT or LEN: a scrub
    keyChip,
    velocityLane,
    knife,
    opsMenu,        // ctrl + right-click on a note
    eraseNote,      // right-click on a note
    toggleNote,     // shift + click on a note
    grabNote,       // move or resize (`mode`)
    marquee,
    eraseDrag,      // right-click on empty grid
    newNote,        // click on empty grid (a brush with B held)
    stepGrid        // the drum layout's own press
};

struct PressDecision
{
    PressKind kind = PressKind::nothing;
    int index = -1; // the note, proposal note or chip
    int mode = 0;   // grabNote: 1 move, 2 resize the ends, 3 resize the starts
};

class RollModel
{
public:
    RollModel();
    virtual ~RollModel();

    //==============================================================================
    // Fields.
    int barLabelLevel = -1; // density of the bar numbers, kept between paints
    std::function<void()> onNotesChanged;
    std::function<void (int)> onKitTrackChanged; // another kit track changed
    // What the roll shows changed: a song or track bound, the bound track
    // followed to another index, the page shown or hidden.
    std::function<void()> onShowChanged;
    Song* song = nullptr;                        // not owned
    int trackIndex = -1;
    bool readOnly = false, compact = false, drumMode = false;
    // The pending proposal's note changes for the bound track (its added
    // notes, then its removed ones); null or empty: none. Asked each time it
    // is needed, so a take replaced under the roll leaves nothing dangling.
    std::function<const TrackChanges*()> proposal;
    std::set<std::size_t> heldBack; // indexes into the proposal's added notes
    std::function<void (std::size_t)> onProposalNoteClicked;
    std::function<void (int pitch, int velocity)> onPreviewNote; // velocity 1..127
    std::function<void()> onPreviewStop;
    std::function<bool (const juce::KeyPress&)> onKeyPress;
    std::function<bool()> onKeyStateChange;
    int previewPitch = -1;
    bool scaleKnown = false;
    std::array<bool, 12> scaleMask {};
    int scaleRoot = 0;
    double scrollBeat = 0;
    double zoom = 0; // requested pixels per beat; 0 or less: automatic
    double scrollY = 0;
    double rowZoom = 14;
    bool fitPending = false;
    double grid = 0.25; // beats; 0 or less: no snap
    juce::Colour trackColour;
    double playheadBeat = -1;
    double regionStart = -1, regionEnd = -1;
    bool follow = true, followSuspended = false, chase = true, jumpPending = false;
    juce::Rectangle<float> followChip, chaseChip;
    juce::Rectangle<float> hintPill; // as last painted (empty: not drawn)
    int scaleMode = 1; // 0 SCALE ALL, 1 SCALE TINT, 2 SCALE FOLD
    juce::Rectangle<float> scaleChip;
    juce::String pocketName;
    std::vector<double> pocketOffsets, pocketAccents;
    std::function<void (juce::PopupMenu&)> fillPocketMenu;
    int velDragNote = -1;
    int velDragStartY = 0;
    double velDragStartVel = 0.8;
    int velDragTrack = -1;
    std::vector<int> kitTracks;
    bool scaleLock = false, chordLock = false;
    int stampMode = 0; // 0 none, 1..8 maj, min, 7, m7, maj7, sus2, sus4, add9, 9 spine
    juce::Rectangle<float> keyChip;
    // The start of an edit, before anything changes: the owner's take guard,
    // then its undo step. False refuses the edit: the roll changes nothing,
    // and a refused mouse gesture stays refused until the next press. Empty:
    // every edit may go ahead.
    std::function<bool()> onBeforeEdit;
    std::function<int (int, const std::vector<std::size_t>&, const juce::String&)> humanizeKernel;
    std::function<void (const juce::String&, int, const juce::String&)> onReceipt;
    juce::String humanizeSeed;
    bool undoTaken = false;
    bool gestureRefused = false; // the owner refused this press's edit
    std::map<std::size_t, double> wheelBase;
    double wheelFactor = 1.0;
    juce::uint32 wheelTime = 0;
    juce::String wheelMessage;
    juce::Point<int> wheelMessageAt;
    struct View
    {
        double scrollBeat = 0, pixelsPerBeat = 0, scrollY = 0;
    } savedView;
    bool zoomedByKey = false;
    std::array<juce::Rectangle<float>, 4> infoChips; // PITCH, VEL, AT, LEN
    int scrubChip = -1;
    juce::Point<int> pressPoint;
    int propEditorChip = -1;
    double flyStartY = 0, flyStartScroll = 0;
    int brushRow = -1;
    double brushBeat = -1;
    std::vector<int> rows;                  // pitch of each row, top row first
    PitchRows rowOfPitch = pitchRowTable ({}); // row of each pitch (-1: none)
    int activeNote = -1;
    std::set<std::size_t> selection;
    std::vector<std::pair<std::size_t, SongNote>> dragOrigins;
    std::vector<SongNote>* sharedClipboard = nullptr; // not owned
    std::function<void()> onNotesCopied;
    std::vector<SongNote> ownClipboard;
    juce::Point<int> marqueeFrom, marqueeTo;
    SongNote activeOrigin;
    int dragMode = 0; // 0 none, 1 move, 2 resize ends, 3 resize starts, 4 velocity lane,
                      // 5 marquee, 6 brush, 7 overview, 8 key fly, 9 chip scrub
    bool edited = false, erasing = false, erasedAny = false;

    // The roll's size in pixels (the component's bounds; tests set it).
    int viewWidth = 0, viewHeight = 0;
    // Whether a key is held now (B brushes, K cuts); juce::KeyPress by default.
    std::function<bool (int keyCode)> keyHeld;
    // How many times the rows were rebuilt (the window's tests watch it).
    int rowRebuilds = 0;

    //==============================================================================
    // Binding, key, rows.
    void bindTrack (Song* song, int trackIndex, bool readOnly);
    // The bound track (null when unbound or the index names no track).
    SongTrack* boundTrack() const;
    juce::String boundTrackName() const;
    const TrackChanges* proposalChanges() const { return proposal ? proposal() : nullptr; }
    void rebuildRows();
    void refreshNotes();
    // The owner replaced the song under the roll (an undo, an adopted save, a
    // kept take): the gesture under way ends without reporting and the rows
    // follow the song; indices past the notes leave the selection.
    void songReplaced();
    // The bound track is at another index now (tracks moved, came or went
    // around it): the roll stays on it, in the colour of its new place, and
    // its rows follow the song as songReplaced's do.
    void followTrack (int index);
    // The highlighted range (the loop); true when it changed.
    bool setRegion (double start, double end);
    // The held-back proposal notes; true when the set changed.
    bool setHeldBack (std::set<std::size_t> held);

    //==============================================================================
    // Geometry.
    double songBeats() const;
    int keyStripWidth() const;
    int bandHeight() const;
    int rightMargin() const;
    juce::Rectangle<int> noteArea() const;
    double pixelsPerBeat() const;
    float beatToX (double beat) const;
    double xToBeat (double x) const;
    float rowHeight() const;
    int rowAtY (double y) const;
    Frame frame() const;
    juce::Rectangle<float> noteBounds (const SongNote&) const;
    juce::Rectangle<float> noteBounds (const SongNote&, const Frame&) const;
    void updateScrollRange();
    void clampVerticalScroll();
    // The component's new size, then both clamps.
    void resizedTo (int width, int height);
    void setPlayheadBeat (double beat);
    void revealPitches (int lowPitch, int highPitch);
    juce::Rectangle<int> stepGridArea() const;
    juce::Rectangle<float> overviewStripArea() const;
    // The song chord in force at a beat (null: none).
    const SongChord* chordAt (double beat) const;
    // The chords the roll shows and locks to: the song's own, else (for a
    // song without chords) what the chord vote heard in it, when the owner
    // offers that.
    const std::vector<SongChord>& songChords() const;
    std::function<const std::vector<SongChord>*()> votedChords;
    // The first paint's fit of the rows to the notes.
    void fitRowsToNotes();

    //==============================================================================
    // Texts.
    static juce::String noteName (int pitch);
    static juce::String lengthText (double beats);
    juce::String positionText (double beat) const;

    //==============================================================================
    // Mouse editing (the piano layouts) and entry.
    int noteAt (juce::Point<int>, bool& onRightEdge, bool* onLeftEdge = nullptr) const;
    int proposalNoteAt (juce::Point<int>) const;
    void previewKey (int pitch, double velocity);
    void splitNoteAt (int noteIndex, double beat);
    void scrollFromOverview (int y);
    void beginChipScrub (int chip);
    void dragNotes (int dx);
    PressDecision decidePress (const Pointer&) const;
    void press (const Pointer&);
    void drag (const Pointer&);
    void release();
    void doubleClick (const Pointer&);
    // Whether the point is in an edge zone of a note (the resize cursor).
    bool overEdgeZone (juce::Point<int>) const;
    // The value editor's first text over a selection chip (0..3).
    juce::String valueEditorText (int chip) const;
    // A typed value for the selected notes: a pitch ("C#4", "61"), a velocity
    // 1..127, a position ("3.2", "3.2.3", "12b") or a length ("1/8", "0.5").
    // Text that does not read changes nothing (roll/RollValues.cpp).
    void applyPropText (int chip, const juce::String& text);

    int lockPitch (int pitch, double beat) const;
    void stampChord (int pitch, double start, double length);
    int addNoteAtCell (int row, double beat);
    int removeNoteAtCell (int row, double beat);
    void velocityLaneEdit (const Pointer&);

    //==============================================================================
    // Note operations (roll/RollOps.cpp). Each edit runs: guards, the undo
    // callback, the change in place, the receipt, the notes-changed callback,
    // a repaint. The operation set is the selection, or every note without one.
    struct OnsetGroup
    {
        double onset = 0;
        std::vector<std::size_t> indices;
    };
    std::vector<std::size_t> operationSet() const;
    std::vector<OnsetGroup> onsetGroups() const;
    // The song's length in beats as the operations clamp to it.
    double operationLength() const;
    void quantizeNotes (double strength);
    void humanizeNotes();
    void mirrorNotes();
    void retrogradeNotes();
    void stretchNotes (double factor);
    void velocityRamp (bool upward);
    void strumNotes (bool upward, double milliseconds);
    void arpeggiateNotes (int mode);
    void repeatRight();
    void selectSamePitch (int pitch);
    void selectStacked();
    int matchPattern();
    void legato();
    void invertSelection();
    int detachSelection();

    // The note-operation menu for a note (-1: none), its items numbered from
    // `firstId` into `actions` (the pocket's provider numbers its own from 1).
    // Opening it selects the note when it is not selected.
    struct OpsMenu
    {
        static constexpr int firstId = 10000;
        juce::PopupMenu menu;
        std::vector<std::function<void()>> actions;
    };
    OpsMenu buildOpsMenu (int noteIndex);

    //==============================================================================
    // The roll's keys and wheel (roll/RollKeys.cpp).
    enum class KeyAction
    {
        none, hooked, invert, repeat, selectAll, copy, paste, duplicate, legato, quantize, quantizeHalf,
        humanize, matchPattern, detach, zoomFit, zoomSong, follow, nudge, transpose, remove, deselect
    };
    // What a key does in the roll's current state (none: not consumed).
    KeyAction decideKey (const juce::KeyPress&) const;
    // Decides and runs a key; true when it was consumed.
    bool handleKey (const juce::KeyPress&);
    void selectAllNotes();
    void copyNotes();
    bool pasteNotes();
    void duplicateNotes();
    void nudgeNotes (bool right, bool fine);
    void transposeNotes (int delta);
    void deleteSelectedNotes();
    void zoomToFit (bool wholeSong);
    // The shared clipboard as the desktop's clipboard text (other instances
    // paste it); nothing without a shared clipboard.
    void publishClipboard();
    // The notes of the desktop's clipboard text (empty when it holds none).
    std::vector<SongNote> readClipboardText() const;
    // A wheel event: the velocity burst with alt over a selection, else
    // scrolling and zoom.
    void wheel (juce::Point<int> at, double deltaX, double deltaY, bool shift, bool ctrl, bool alt);
    void velWheelNotch (int direction, bool fine, juce::Point<int> at);
    // The readout bubble's end, 460 ms after a notch (the component starts it).
    void wheelMessageTimeout();

protected:
    // Repaints an area of the roll (empty: all of it); the component's.
    virtual void repaintArea (juce::Rectangle<int> area);
    // The note-operation menu (ctrl + right-click on a note); the component
    // shows it, the model alone has none.
    virtual void opsMenu (int noteIndex);
    // Starts the one-shot that ends the wheel's readout (the component's).
    virtual void scheduleWheelMessageEnd() {}
    // The value editor over a selection chip (a double-click on it); waits
    // for the typed values to be applied, as the note-operation menu does.
    virtual void openValueEditor (int chip);

private:
    void readKey();
    bool held (int keyCode) const;
    // The start of an edit (onBeforeEdit); false when it is refused.
    bool mayBeginEdit();
    // The same once per gesture: the first change of a press asks, the rest
    // of the gesture follows the answer.
    bool beforeEdit();
    void notesChanged();
    std::vector<SongNote>* notes() const;
    bool eraseNote (std::size_t index);
    void grab (int index, int mode);
    void newNoteAt (const Pointer&);
    void brushStep (const Pointer&);
    void moveOrResize (const Pointer&);
    void marqueeStep (const Pointer&);
    void selectAllOfPitch (int pitch, bool regionOnly);
    void stepPress (const Pointer&);
    void stepDrag (const Pointer&);
    void stepRelease();
    int cellTrack (int row) const;
    int findCellNote (int track, int pitch, double beat) const;
    bool chipHit (const juce::Rectangle<float>&, juce::Point<int>) const;
};
} // namespace mivodaw::roll

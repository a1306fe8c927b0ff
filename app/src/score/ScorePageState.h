#pragma once
// The score page's plain state: the song shown, the engraving and its
// layout, the display settings the header chips set, the take marks, the
// pointer and step-input state, and the rules that work on them (chip
// clicks and their strip, zoom, wheel, the playhead follower, beats to x,
// the status texts). ScorePage is this state plus its component, children,
// callbacks and painters; these rules are tested without a component.
//
// Other names the page's readers use for its members:
//   dirty = layoutDirty, gridChoice = displayGrid, (the engraving's)
//   displayGrid = engravedGrid, mergeKit = mergeKitStaff, takeMarks =
//   takeAddedKeys, takeGhosts = takeRemovedNotes, focusTrack = focusStaff,
//   barPlaces = measureLayouts, exporting = printing, exportWidth =
//   viewWidthOverride, playing = transportPlaying, keysAndHands =
//   helpCardOpen, stepBeat = stepCursorBeat, hoverNote = hoverNoteKey,
//   hover = insertTarget, mousePoint = lastMousePos, draggingNotes =
//   noteDragActive, bandSelecting = marqueeActive, dottedInsert =
//   insertDotted, tripletInsert = insertTriplet, lyricEditBar =
//   lyricEditIndex, harmonyEditBars = harmonyEditBar, composeScope =
//   composeScopeTrack, paperLight = lightTheme; the sheet's contentLeft and
//   contentWidth = pageLeft and pageWidth.
#include "score/ScoreFrame.h"
#include "score/SystemLayout.h"
#include "theme/MusicFont.h"
#include <map>

namespace mivodaw
{
namespace studio
{
struct TrackFollow;
}

// A note of the song by its place: track index and note index.
struct NoteRef
{
    int track = -1, note = -1;
    bool operator== (const NoteRef&) const = default;
};
inline juce::String noteRefKey (NoteRef r) { return juce::String (r.track) + ":" + juce::String (r.note); }

// Where a note would go under the mouse.
struct InsertTarget
{
    bool valid = false;
    int system = -1, staff = -1, bar = -1;
    double beat = 0.0, exactBeat = 0.0;
    int line = 0;
    int track = -1, pitch = 60;
    juce::String label;
};

// A dragged note as it was at the press.
struct DragOrigin
{
    int track = -1, note = -1;
    double start = 0.0, length = 0.0;
    int pitch = 60;
};

struct ClipboardNote
{
    int track = 0;
    double offset = 0.0, length = 0.25, velocity = 0.8;
    int pitch = 60;
};

struct HeaderChip
{
    juce::Rectangle<float> bounds;
    juce::String tooltip;
    int id = 0;
    bool on = false;
    juce::String label;
};

struct SelectionActionChip
{
    juce::Rectangle<float> bounds;
    juce::String label, askText;
};

// The chart's hit boxes.
struct FormChipHit
{
    juce::Rectangle<float> bounds;
    double beat = 0.0;
};
struct ChartRowHit
{
    juce::Rectangle<float> bounds;
    int index = 0; // a form entry (harmony rows) or a bar counted from 0 (lyric lines)
};

struct ScorePageState
{
    // The song shown (not owned); null shows the empty stand.
    Song* song = nullptr; // the page writes on it in place
    theme::MusicFontCache engravingFontCache;

    // The engraving.
    std::vector<ScoreStaff> staves;
    int barCount = 0;
    ScoreKey scoreKey;
    std::vector<BarLabel> chordMarks, sectionMarks;
    std::vector<TempoMark> tempoMarks;
    std::vector<LyricItem> lyricItems;
    int lyricStaff = -1;
    bool swingFeel = false;
    double engravedGrid = 0.25;
    ScoreMetrics metrics;      // the layout's measures of this engraving
    int engravingNumber = 0;   // counts the engravings (the layout and fit follow it)

    // The layout.
    std::vector<MeasureLayout> measureLayouts;
    std::vector<SystemLayout> systems;
    std::vector<NoteHeadHit> noteHeadHits;
    std::vector<TieLink> tieLinks;
    std::vector<StaffHeader> staffHeaders;
    double totalHeight = 0.0;
    float pageLeft = 0.0f, pageWidth = 0.0f, contentLeft = 58.0f;

    // Display settings.
    bool layoutDirty = true;
    float staffSpace = 5.0f;
    bool fitToDesk = true;
    bool chartMode = false;
    double chartHeight = 0.0;
    std::vector<FormChipHit> formChipHits;
    std::vector<ChartRowHit> lyricLineHits, harmonyRowHits;
    int lyricEditIndex = -1;
    double scrollY = 0.0;
    double displayGrid = 0.0; // 0 AUTO, 0.5, 0.25, 0.125
    bool mergeKitStaff = true;
    int insertLength = 8;
    bool insertDotted = false, insertTriplet = false;
    int composeScopeTrack = -1;
    bool lightTheme = true;
    bool printing = false;
    int viewWidthOverride = 0;
    bool helpCardOpen = false;
    int focusStaff = -2; // a track index, -1 the kit staff, -2 none
    juce::Rectangle<int> headerStripArea;
    std::vector<HeaderChip> headerChips;
    std::vector<SelectionActionChip> selectionActions;

    // The take under review: shown read-only with the notes it adds marked
    // (by note key, per track) and the notes it removes crossed.
    bool takeOnStand = false;
    const Song* takeSong = nullptr;
    TakeMarkKeys takeAddedKeys;
    TakeGhostNotes takeRemovedNotes;

    // The note selection, by noteRefKey; kept through an undo or redo while held.
    std::map<juce::String, NoteRef> selection;
    bool selectionHeld = false;

    // The transport as the last paint read it.
    double playheadBeat = -1.0;
    bool transportPlaying = false;
    juce::uint32 userScrollUntil = 0;
    double followTo = -1.0; // the scroll offset the follower eases to; -1 none

    // Pointer and step-input state (the page's editing gestures fill them).
    juce::String hoverNoteKey;
    bool previewSounding = false;
    bool noteDragActive = false, noteDragMoved = false, marqueeActive = false, lengthDragMode = false;
    NoteRef dragAnchorNote, hoveredNote;
    juce::Point<float> dragStart, dragCurrent, lastMousePos;
    int dragPitchSteps = 0, dragChromaticSteps = 0;
    double dragBeatOffset = 0.0;
    std::vector<DragOrigin> dragOrigins;
    InsertTarget insertTarget;
    bool stepMode = false;
    double stepCursorBeat = 0.0;
    int stepTrack = -1, stepLastPitch = -1;
    std::vector<ClipboardNote> noteClipboard;
    double clipboardSpan = 0.0, clipboardStart = 0.0;
    int harmonyEditBar[2] { -1, -1 };

    //==============================================================================
    const score::PagePalette& palette() const { return score::pagePalette (lightTheme || printing); }
    score::ScorePrefs prefs() const { return { lightTheme, staffSpace, fitToDesk }; }
    void applyPrefs (const score::ScorePrefs& p);

    // The chips of the header strip, left to right; a chip that would pass
    // the strip's right end less 4 is left out. `labelWidth` measures a label.
    std::vector<HeaderChip> layoutHeaderChips (juce::Rectangle<int> strip, bool musicFont,
                                               const std::function<float (const juce::String&)>& labelWidth) const;

    // A click on chip `id`: the change it makes. True when the preferences
    // are to be saved.
    bool clickChip (int id);
    // The COMPOSE scope's next track: SONG, each staff's track in page order, SONG.
    int nextScopeTrack() const;
    // The engraving size times a factor within 3.2..10; FIT released.
    void zoomBy (float factor);

    // The wheel: a scroll by 120 pixels a unit (the follower waits 1.8 s), or
    // with Ctrl a zoom by 1.12 / 0.89 that keeps the point under the mouse.
    // True when the preferences are to be saved.
    bool wheel (float deltaY, bool ctrl, float eventY, juce::uint32 now, int componentHeight);
    // Where the scroll bar's drag left the page: the follower waits 1.8 s.
    void scrolledTo (double offset, juce::uint32 now);

    // One tick of the playhead follower; true when the page is to repaint.
    // When the playing bar's system leaves the band from 8 % to 88 % of the
    // view, the page eases until that system's top stands 18 % below the view's
    // top (or the content ends); a scroll by hand lets go of it.
    bool followPlayhead (bool showing, bool playing, double playhead, juce::uint32 now, int componentHeight);

    // The bar holding an absolute beat, and the x of a beat inside a bar.
    int barAtBeat (double beat) const;
    float xAtBeat (int bar, double beatInBar) const;
    double barStart (int bar) const;
    double barLength (int bar) const;

    // A staff's name as its header shows it: whole and upper-cased in the
    // score's first system, its first three characters in later ones.
    juce::String staffLabel (int staff, int system) const;

    // The status line's two halves.
    juce::String statusLeftText() const;
    juce::String statusRightText() const;

    // The song's tracks moved, came or went: the focused staff, the COMPOSE
    // scope, the step input's track and the notes held selected stay on
    // their tracks; those whose track went are let go.
    void followTracks (const studio::TrackFollow&);
};
} // namespace mivodaw

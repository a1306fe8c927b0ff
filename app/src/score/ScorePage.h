#pragma once
// The score page: the song's MIDI tracks engraved as sheet music on a music
// stand (a staff per melodic track, the drums on one kit staff or one each),
// fitted to the desk, the take's new notes lilac and its removed ones
// crossed, the playhead and the loop band over it; or THE CHART (form,
// harmony, lyrics). The header's chips set the display grid, insert length,
// theme, KIT, scope, size and CHART; MIDI, XML and PDF export, the PDF
// written by the page itself (exportPdf).
//
// Each paint re-engraves when the page is marked (layoutDirty), lays the
// staves out and, with FIT, picks the largest staff space that fits; the
// layout and the fit are kept while nothing they read changes.
//
// The state lives in ScorePageState; this class adds the component, its
// children, the owner's callbacks and the painters. Message thread.
//
// Callbacks by other names: onPushUndo = onBeforeEdit, onSongEdited =
// onNotesEdited, onAuditionNote = auditionNoteOn, onAuditionStop =
// auditionNoteOff, onAsk = onSelectionAction, trackColourOf = trackColour,
// playheadProvider = getPlayheadBeat, playingProvider = isPlaying,
// songTitle = getTitle, seekToBeat = onSeek, loopRangeBeats = loopRange,
// setTrackMute / setTrackSolo = setTrackMuted / setTrackSoloed,
// onLyricEdit / onHarmonyEdit = onLyricEdited / onHarmonyEdited; the
// painters paintToolbar = paintChipStrip, paintHeader = paintTitleBlock,
// paintFooter = paintStatusLine, paintKeysCard = paintHelpCard,
// paintSelectionMarks = paintSelectionBar, updateEngraving = updateLayout,
// renderScorePage / renderChartPage = renderNotationPrintPage /
// renderChartPrintPage, drawGlyphAt = drawGlyph, beatX = xAtBeat.
#include "score/ScorePageState.h"
#include "studio/PanelContext.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <map>
#include <set>

namespace mivodaw
{
class ScorePage : public juce::Component,
                  public juce::Timer,
                  public juce::ScrollBar::Listener,
                  public ScorePageState
{
public:
    explicit ScorePage (studio::PanelContext&);
    ~ScorePage() override;

    //==============================================================================
    // The owner's callbacks; each may be empty, and the page does without.
    std::function<void()> onBeforeEdit, onNotesEdited;
    std::function<void (int track, int pitch, float velocity)> auditionNoteOn;
    std::function<void()> auditionNoteOff;
    std::function<void (const std::map<int, std::set<int>>& notesByTrack)> onSelectionChanged;
    std::function<void (const juce::String& askText)> onSelectionAction;
    std::function<void (const juce::String& format)> onExport; // "pdf", "xml" or "midi"
    std::function<juce::Colour (int track)> trackColour;
    std::function<double()> getPlayheadBeat; // negative when none
    std::function<bool()> isPlaying;
    std::function<juce::String()> getTitle;
    std::function<void (double beat)> onSeek;
    std::function<std::pair<double, double>()> loopRange;
    std::function<void (int track, bool on)> setTrackMuted, setTrackSoloed;
    std::function<bool (int track)> isTrackMuted, isTrackSoloed;
    std::function<void (int bar, const juce::String& text)> onLyricEdited;
    std::function<void (int firstBar, int lastBar, const juce::String& chords)> onHarmonyEdited;

    //==============================================================================
    // Children.
    juce::TextEditor inlineEditor, vibeEditor, instrumentsEditor;
    juce::TextButton composeButton { "COMPOSE" }, midiButton { "MIDI" }, xmlButton { "XML" }, pdfButton { "PDF" };
    juce::ScrollBar scrollBar { true };

    //==============================================================================
    // Hands the selection to onSelectionChanged (track -> note indices).
    void publishSelection();

    // Re-engraves when marked, lays out, fits (run at the start of every paint).
    void updateLayout();
    // The engraving pass alone (clears layoutDirty); then the focus filter.
    void engrave();
    // Lays the staves out at the current staff space (a call that changes
    // nothing the layout reads keeps the last one).
    void layoutSystems();
    // The fit to the desk; prints the "[score] " line under MIVODAW_SNAPSHOT.
    // It runs when the engraving, the page's size or its mode changed since
    // the last fit (or when asked again).
    void fitToView (bool again = false);

    // Writes the score (or in chart mode THE CHART) as A4 pages; false with
    // no song or nothing to print, or when the file could not be written
    // (the previous file then stays).
    bool exportPdf (const juce::File& target);
    juce::Image renderNotationPrintPage (int page);
    juce::Image renderChartPrintPage (int page);

    //==============================================================================
    // Writing on the score. Every change is bracketed by onBeforeEdit and
    // onNotesEdited and marks the page for engraving; locked tracks are
    // never changed, stale references skipped.
    double insertLengthBeats() const;
    // Where a note would go under a page point (y includes scrollY).
    InsertTarget insertTargetAt (juce::Point<float> pagePoint) const;
    void insertAt (juce::Point<float> pagePoint);
    void auditionNote (int track, int pitch, float velocity);
    // Ends the audition after a delay, unless it ended already.
    void releasePreviewLater (int ms);
    void deleteSelectedNotes();
    void deleteNote (NoteRef);
    void copySelection();
    void pasteAt (double beat);
    void selectAllNotes();
    void selectStaffNotes (int staff);
    void toggleStaffMuteSolo (int staff, bool mute);
    void scrollToBeat (double beat);
    void clearSelection();
    // A song replaced under the page (undo, an outside save, a kept take)
    // ends any drag or marquee in progress.
    void endGesture();
    // After an undo or redo: the gesture ends and, while the page shows, its
    // selection lets go (unless held; said once, and not when the rebuild of
    // the lanes let go of it already) and the page lays out again.
    void songRestored();
    // Step input: starts at the playhead snapped to the insert length; a
    // letter (0 a .. 6 g) writes the key's note nearest the last one.
    void startStepMode();
    void stepInsertLetter (int letterIndex);

    // THE CHART's editors: the one inline editor opened on a lyric line (a
    // bar counted from 0) or a harmony row (a form entry), rectangles in
    // page coordinates. Return commits through onLyricEdited /
    // onHarmonyEdited, Escape and a lost focus cancel.
    void beginLyricEdit (int bar, juce::Rectangle<float> pageRect);
    void beginHarmonyEdit (int formEntry, juce::Rectangle<float> pageRect);
    void commitLyricEdit();
    void commitHarmonyEdit();
    void cancelInlineEdit();
    // The song's lyrics or chords were rewritten: the page's selection lets
    // go (unless a take is on the stand, whose review keeps it) and the page
    // engraves again.
    void chartTextEdited();
    // COMPOSE: asks the producer to build the production around the notes
    // as written, limited to the scope's track, with the vibe and
    // instruments the header's fields hold.
    void composeFromScore();

    // Writes the preferences (theme, scale, fit).
    void saveScorePrefs();

    //==============================================================================
    // Painters (the page paint calls them in order; the PDF pages too).
    void paint (juce::Graphics&) override;
    void paintDesk (juce::Graphics&);
    void paintChipStrip (juce::Graphics&);
    void paintSheet (juce::Graphics&);
    void paintTitleBlock (juce::Graphics&, float top);
    void paintEmptyStand (juce::Graphics&);
    void paintStatusLine (juce::Graphics&);
    void paintSelectionBar (juce::Graphics&);
    void paintHelpCard (juce::Graphics&);
    void paintSystem (juce::Graphics&, int system);
    void paintStaffBars (juce::Graphics&, int system, int staff);
    void paintSystemMarks (juce::Graphics&, int system);
    void paintDynamics (juce::Graphics&, int system);
    void paintLyricLine (juce::Graphics&, int system, int staff);
    void paintRest (juce::Graphics&, const ScoreEvent&, float x, float top, const MeasureLayout&);
    void paintNoteEvent (juce::Graphics&, int system, int staff, int bar, const ScoreEvent&, float x);
    void paintBeamGroup (juce::Graphics&, int system, int staff, int bar, const BeamGroup&);
    float beamYAt (int system, int staff, int bar, int beamGroup, float x) const;
    // The lowest ink of a staff's notes in a system (heads, and the stems and
    // beams that point down); the staff's top when it has none.
    float lowestNoteInk (int system, int staff) const;
    // How far the staff's dynamics (and the lyric line under them) move down
    // in a system so that no mark overprints a note: 0 when they clear it.
    float dynamicsDrop (int system, int staff);
    // The box of a dynamic mark's ink with its origin at x, in a system's staff.
    juce::Rectangle<float> dynamicMarkBox (int system, int staff, int level, float x);
    void paintChart (juce::Graphics&);
    void drawTimeSigDigits (juce::Graphics&, int number, float x, float y);

    // The engraving font at a staff space (the page's cache), and one glyph
    // drawn with its baseline at (x, y).
    const juce::Font& engravingFont (float staffSpace);
    void drawGlyph (juce::Graphics&, juce::juce_wchar codePoint, float x, float y, float staffSpace);
    static juce::Typeface::Ptr engravingTypeface();

    // The view width the layout uses (the print width while printing).
    int viewWidth() const { return viewWidthOverride > 0 ? viewWidthOverride : getWidth(); }

    //==============================================================================
    void resized() override;
    void parentSizeChanged() override;
    void visibilityChanged() override;
    void timerCallback() override;
    void scrollBarMoved (juce::ScrollBar*, double newRangeStart) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool keyPressed (const juce::KeyPress&) override;

    // The header's parts as the last resized placed them.
    score::HeaderSlots slots;

    // The song session's notices the page hears (its binding connects them,
    // score/ScoreBindings.h); dropped with the page.
    std::vector<studio::Connection> songListening;

private:
    studio::PanelContext& context;

    // What the last layout and fit were made from.
    struct LayoutKey
    {
        int engraving = -1, width = 0, height = 0;
        float staffSpace = 0.0f;
        bool printing = false, takeOnStand = false;
        bool operator== (const LayoutKey&) const = default;
    };
    LayoutKey laidOutFor, fittedFor;
    // The desk's picture and what it was painted for.
    struct DeskKey
    {
        int width = 0, height = 0;
        float scale = 0.0f;
        bool wood = false;
        bool operator== (const DeskKey&) const = default;
    };
    DeskKey deskFor;
    juce::Image deskPicture;
    LayoutKey layoutKey() const;
    void applyLayout (ScoreLayout&&);
    void resetDrag();
    int headAt (juce::Point<float> pagePoint) const; // index into noteHeadHits, -1 none
    bool pressStaffHeader (const juce::MouseEvent&, juce::Point<float> pagePoint);
    void pressHead (const juce::MouseEvent&, const NoteHeadHit&);
    void dragNotes (const juce::MouseEvent&);
    bool arrowKey (const juce::KeyPress&);
    bool ctrlKey (const juce::KeyPress&);
    void edited(); // the end of an edit: engrave, onNotesEdited, repaint
    void openInlineEditor (const juce::String& text, juce::Rectangle<float> pageRect, std::function<void()> commit);
    void closeInlineEditor();
    void setScrollRange();
    // Paints one printed page's content (page coordinates of the print layout).
    juce::Image blankPrintPage() const;
    std::vector<score::PrintPage> printPages;

    JUCE_DECLARE_NON_COPYABLE (ScorePage)
};
} // namespace mivodaw

#pragma once
// The proposal deck as plain data and rules: what the deck shows of the take
// (loudness, the producer's checks, span, counts, hunk walker, track chips,
// sections), its mode and fades, where its buttons, badge, note box, reason
// chips and items bar sit for given bounds, which painted control a click
// hits, the mode the take's state asks for, the PASS gesture, the deck's
// texts and the check cells. ProposalDeck paints this and owns the widgets.
// Message thread.
#include <juce_gui_basics/juce_gui_basics.h>
#include <vector>

namespace mivodaw::chat
{
struct DeckChip
{
    juce::String text;
    juce::Colour colour;
};

// Everything the deck shows, written by the take workflow and the agent's
// events, read by the painter. Times are millisecond-counter values.
struct DeckData
{
    int mode = 0; // 0 hidden, 1 streaming, 2 on the stand, 3 auditioned
    juce::Rectangle<int> infoArea;
    std::vector<DeckChip> trackChips;
    juce::StringArray sectionNames;
    int notesAdded = 0, notesRemoved = 0, notesChanged = 0, propertyChanges = 0;
    bool runClockShown = false;
    int runSeconds = 0;
    bool courtsShown = false, qualityShown = false;
    bool keyOk = true, pocketOk = true, flowOk = true, contractsOk = true, worldClass = true, lowConfidence = false;
    double inKeyPct = 1.0;
    int holes = 0, crashed = 0, hardTraps = 0;
    juce::String gateVerdict, vocalVerdict;
    int proBad = -1;
    juce::String proAxes;
    int roundCount = 0, roundFirst = 0, roundLast = 0;
    juce::StringArray roundLines;
    int bandIn = -1, bandJudged = 0;
    juce::StringArray bandLines;
    // The producer's compose progress while it composes: the step under way
    // (1-based), the steps its plan has, the attempt at that step (a retry
    // counts 2), and the labels of the plan's moves ("arc/late_hook").
    int composeStep = 0, composeSteps = 0, composeTry = 0;
    juce::StringArray planLabels;
    double spanStartBeat = -1.0, spanEndBeat = -1.0;
    juce::String spanLabel;
    juce::Rectangle<int> spanChipArea;
    bool earsShown = false, earsStale = false;
    double peakDb = 0.0, lufs = 0.0;
    int clipped = 0;
    bool matchJewelShown = false, levelMatched = true;
    bool matchWaiting = false; // heard unmatched, its reading on the way: "matching..." 
    double matchGainDb = 0.0;
    int hunkIndex = 0, hunkCount = 0, loudHunks = -1;
    juce::Rectangle<int> prevHunkArea, nextHunkArea, matchJewelArea;
    bool noteOpen = false;
    std::vector<juce::Rectangle<int>> reasonChipAreas;
    juce::Rectangle<int> noteHintArea;
    int repaintTick = 0;
    int previousMode = 0;
    juce::uint32 modeChangedAt = 0, shownAt = 0, earsAt = 0, noteOpenedAt = 0, earsStaleAt = 0, flashAt = 0;
    float flash = 0.0f;
    juce::uint32 fadeOutAt = 0, keepStartedAt = 0;
    float alpha = 1.0f;
    bool animate = false, fadingOut = false, relaidOut = false, keepInFlight = false;
};

// The PASS reasons, in chip order.
const juce::StringArray& passReasons();
inline constexpr const char* noteBoxPlaceholder = "give it a note - one line teaches the producer; Enter sends, Esc keeps deciding";

//==============================================================================
// Layout. Slots are cut from the right: PASS, KEEP, Audition, Explain (each
// only when shown), then the badge; the rest is the painted info area.
struct DeckLayoutIn
{
    juce::Rectangle<int> bounds;
    bool passShown = false, keepShown = false, auditionShown = false, explainShown = false;
    bool badgeShown = false;
    int badgeWidth = 0; // its current width
    bool itemsBarShown = false;
    bool noteOpen = false, earsShown = false;
};

struct DeckLayout
{
    juce::Rectangle<int> pass, keep, audition, explain, badge, info, noteBox, itemsBar, noteHint;
    std::vector<juce::Rectangle<int>> reasonChips;
    int strip = 0, inner = 0;
};

// The wanted slot widths.
int passSlotWidth (bool noteOpen);
inline constexpr int keepSlotWidth = 76, auditionSlotWidth = 104, explainSlotWidth = 74;

// The width of a reason chip's text (bold 9, glyph bounding box).
float reasonTextWidth (const juce::String& reason);

DeckLayout layoutDeck (const DeckLayoutIn&);

//==============================================================================
// Clicks on the painted controls; the first rule that applies wins.
struct DeckClick
{
    enum Kind
    {
        none,
        levelMatch,
        walkHunk,  // step -1 or +1
        showSpan,
        reason     // index into passReasons()
    } kind = none;
    int value = 0;
};

// Which callbacks are set: a rule whose callback is missing is passed over.
struct DeckHooksSet
{
    bool levelMatch = false, walkHunk = false, showSpan = false, note = false;
};

DeckClick deckClickAt (const DeckData&, juce::Point<int>, DeckHooksSet);

//==============================================================================
// The mode the take's state asks for: 3 heard (audition or listen live);
// streaming 1, or 2 with a take on the stand too; on the stand 2; else 0.
int wantedDeckMode (bool auditioning, bool listening, bool streaming, bool onStand) noexcept;

// What one refresh did, for the deck to carry out.
struct DeckRefresh
{
    bool closeNote = false;       // close the note box
    bool relayoutWindow = false;  // the mode went to or from 0
    bool layoutDeck = false;      // the deck lays itself out again
    bool layoutChanged = false;   // a fade-out ended at once: tell the window once
    bool setAlpha = false;        // the component alpha becomes `alpha`
};

// One refresh of the deck for the wanted mode `c` at `now`; `animated` is the
// deck's `animate` when not in snapshot mode. A mode of 0 clears the take's data.
DeckRefresh refreshDeck (DeckData&, int c, juce::uint32 now, bool animated);

// Clears what the deck shows of a take (the flash starts when it showed counts).
void clearDeckTakeData (DeckData&, juce::uint32 now, bool animated);


//==============================================================================
// The PASS gesture.
enum class PassTrigger
{
    button, // the PASS button or the menu item
    key,    // the PASS key
    enter,  // Enter in the note box
    escape, // Escape in the note box
    chip    // a reason chip
};

struct PassStep
{
    enum Kind
    {
        nothing,
        openNote,     // the box opens; PASS reads "PASS anyway"
        passTrimmed,  // PASS reads "PASS"; passes with the box's trimmed text
        passText,     // passes with the text as it is (Enter, a chip)
        closeNote,
        passEmpty     // passes with no reason
    } kind = nothing;
};

PassStep passGesture (bool takeOnStand, bool noteOpen, PassTrigger) noexcept;

//==============================================================================
// Texts.
// "KEEP", or "KEEP <kept>/<total>" while some items are held back.
juce::String keepButtonText (int total, int heldBack);
// "step 1/3", "step 2/3 try 2"; empty while the plan's step count is 0.
juce::String composeStepText (int step, int steps, int attempt);
// "b5" or "b5-8".
juce::String spanLabelFor (int firstBar, int lastBar);
// "+3 / -2 / ~1"; empty when all are 0.
juce::String noteCountsText (int added, int removed, int changed);
// Wide walker: "2/5 - 3 loud"; narrow: "-/5 hunk".
bool wideHunkWalker (int loudHunks, int hunkCount) noexcept;
int hunkWalkerWidth (int loudHunks, int hunkCount) noexcept; // 0: none
juce::String hunkWalkerText (int hunkIndex, int hunkCount, int loudHunks);
// "MATCHED +1.5 dB" / "RAW -4.5 dB".
juce::String matchJewelText (bool levelMatched, double gainDb);
inline constexpr const char* matchWaitingText = "matching...";
// The loudness accent: 2 pink (clipped), 1 orange (peak above -0.95), 0 green.
int loudnessAccent (int clipped, double peakDb) noexcept;
float loudnessLevel (double lufs) noexcept; // (lufs + 30) / 22 within 0..1
juce::String runClockText (int seconds);

// One cell of the checks section.
struct CheckCell
{
    juce::String label;
    int state = 2; // 2 good, 1 caution, 0 bad, -1 broken
    juce::String value;
    int width = 30;
};
std::vector<CheckCell> checkCells (const DeckData&);
// Width wanted by the checks section, 0 when there is none.
int checksSectionWidth (const DeckData&);
juce::String gateBadgeText (const juce::String& verdict);
bool gatePassed (const juce::String& verdict);
} // namespace mivodaw::chat

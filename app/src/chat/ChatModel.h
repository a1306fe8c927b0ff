#pragma once
// The chat transcript as a plain model: the entry list and its invariants (at
// most 400 entries, the oldest 100 trimmed, totalHeight = 6 + the heights),
// the routing of activity lines by prefix, the merging append (repeat counts,
// the streamed reply becoming the final reply, status lines about one wait,
// ledger summaries), the plan, turn folding, the entry layout with its
// markdown reader (text measured once, runs stored), text positions, the
// selection, the copy texts, the link table and what a link does, the
// transcript menu as an item list, and the run-status texts of the header.
// ChatPanel shows this and routes the mouse and keys to it; the painters draw
// what layout stored. Message thread.
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <memory>
#include <set>
#include <vector>

class ChatModel
{
public:
    // Entry kinds (the values of Entry::type).
    enum Kind
    {
        userLine = 0,
        producerLine = 1,
        toolLine = 2,
        actChip = 3,
        statusLine = 4,
        errorLine = 5,
        takeCard = 6,
        earsCard = 7,
        hearsCard = 8,
        reportCard = 9,
        cardEntry = 10,
        blindRound = 11,
        ledgerEntry = 12
    };

    static constexpr int maxEntries = 400;
    static constexpr int trimCount = 100;
    // Longer texts are kept whole but only this much is laid out and drawn.
    static constexpr int layoutLimit = 65536;

    struct Run
    {
        juce::String text;
        juce::Font font;
        juce::Colour colour;
        float x = 0, width = 0;
    };

    struct Row
    {
        float y = 0, height = 0;
        int charOffset = 0;
        std::vector<Run> runs;
    };

    struct MdRun
    {
        juce::String text;
        juce::Font font;
        juce::Colour colour;
    };

    struct Entry
    {
        int type = 0;
        juce::String text;
        juce::StringArray items;
        float height = 20;
        bool expanded = false, live = false, compact = false, hidden = false;
        int turn = 0;
        juce::int64 created = 0;
        std::vector<float> levels;
        std::vector<Row> rows;
        juce::String plainText;
        float textWidth = 0, textHeight = 0;
        float textOriginX = 0, textOriginY = 0, top = 0;
        std::unique_ptr<juce::Component> card;
        int cardHeight = 0;
        int cutCharacters = 0; // characters beyond the laid-out part (0 for most entries)
        int storedActions = 0; // a replayed reply: the tool actions of its run (they are not replayed)

        // Lays the entry out for a transcript of width W.
        void layout (int W);
        void wrapText (const juce::String& text, juce::Colour colour, bool plain, float wrapWidth);
        bool hasText() const { return ! rows.empty(); }
        bool isLedger() const { return type == ledgerEntry && items.size() > 0 && items[0] == "ledger"; }
        bool isFoldLine() const { return type == ledgerEntry && ! isLedger(); }
    };

    struct TextPos
    {
        int entry = -1, offset = 0;
        bool operator== (const TextPos& o) const { return entry == o.entry && offset == o.offset; }
    };

    struct Link
    {
        float x = 0, y = 0, w = 0, h = 0;
        int id = 0;
        bool contains (float px, float py) const { return px >= x && py >= y && px < x + w && py < y + h; }
    };

    ChatModel();
    ~ChatModel();

    //==============================================================================
    // What the panel installs: the link actions, the card report, and how the
    // panel follows a change (content size, card places, scroll; a repaint).
    std::function<void()> onAudition, onKeep, onPass, onPlayRenderedTake, onRetry;
    std::function<void (int)> onMakeTrack;
    std::function<void (const juce::String&)> onPlayBlindTake, onPickVariant;
    std::function<void (juce::Component*)> onCardRemoved;
    std::function<void()> onLayout, onRepaint;

    // Milliseconds since the epoch for the creation stamps (tests fix it).
    std::function<juce::int64()> epochMs;
    // The stamp of the replayed line being added (0: none).
    juce::int64 replayStampMs = 0;
    int replayActions = 0;

    //==============================================================================
    std::vector<Entry> entries;
    int width = 400; // the transcript width W (max(60, view width - 12))
    float totalHeight = 6;

    bool planGuard = false;
    juce::String planText;
    juce::StringArray planSteps;
    std::set<int> planDone;
    int keptTurns = 3;
    bool ledgerGrouping = true;
    bool busy = false, offline = false, streamOpen = false;
    juce::uint32 runStartMs = 0, lastStreamMs = 0, lastActivityMs = 0;
    double tokenRate = 0;
    int lastStreamLength = 0;
    bool runLatched = false;
    float statusFade = 0;
    int idleTicks = 0;

    // The transcript's view state (the content component's fields).
    std::vector<Link> links;
    float topPad = 0;
    int hoverLink = -1;
    TextPos selStart, selEnd;
    bool selecting = false, dragged = false;
    int flashEntry = -1;
    juce::uint32 flashTime = 0;
    juce::String flashText;

    //==============================================================================
    // Adding to the transcript.
    void logLine (const juce::String& line);
    void addLine (int kind, const juce::String& text, const juce::StringArray& items = {});
    // A line of a stored conversation: created at its own time (ms since the
    // epoch; 0: now), standing for that many tool actions.
    void addReplayedLine (int kind, const juce::String& text, juce::int64 createdMs, int actions);
    void appendEntry (int kind, const juce::String& text, const juce::StringArray& items = {});
    void setStreamingText (const juce::String& text, bool thinking);
    void addFinalReply (const juce::String& text);
    void ledgerSummary (int index);
    void addCard (std::unique_ptr<juce::Component> card, int height);
    void setEntryLevels (int kind, const std::vector<float>& levels);
    // The newest blind round shows the label as the take picked.
    void markVariantPicked (const juce::String& label);

    // Turns and the list as a whole.
    void foldOldTurns();
    void toggleTurnFold (int turn);
    void trimOldest();
    void clearTranscript();
    void layoutAllEntries();
    // Lays one entry out again and corrects totalHeight by its change.
    void relayout (int index);

    static juce::String normalise (const juce::String& text);
    static std::vector<MdRun> markdownRuns (const juce::String& line, juce::Colour colour);
    static void inlineRuns (std::vector<MdRun>& out, const juce::String& text, const juce::Font& base, juce::Colour colour);
    static juce::Font entryFont (int styleFlags, float height);

    //==============================================================================
    // Selection and copying.
    TextPos positionAt (float x, float y) const;
    bool hasSelection() const { return selStart.entry >= 0 && selEnd.entry >= 0; }
    bool selectionNonEmpty() const { return hasSelection() && ! (selStart == selEnd); }
    void clearSelection();
    juce::String selectedText() const;
    juce::String conversationText() const;
    // The text "Copy message" copies (the whole text of a long entry).
    juce::String messageText (int index) const;
    void selectMessage (int index);
    bool selectAll();

    // Mouse and keys (content coordinates). press answers true when the menu
    // should open (a right-button press).
    bool press (float x, float y, int clicks, bool rightButton);
    void drag (float x, float y);
    void release (float x, float y, bool rightButton);
    void followLink (int id);
    // Ctrl+C: true when consumed (something was copied).
    bool copySelection();
    // Escape: true when a selection was cleared.
    bool escape();
    enum class Cursor
    {
        arrow,
        pointing,
        text
    };
    Cursor hover (float x, float y);
    void exit();

    struct MenuItem
    {
        int id;
        juce::String text;
        bool enabled;
    };
    // The transcript menu for a press at content y; `entry` gets the index under it (-1 none).
    std::vector<MenuItem> menuItems (float y, int& entry) const;
    void menuResult (int result, int entry);
    int entryAt (float y) const;

    //==============================================================================
    // The run status (header and floating pill).
    juce::String elapsedText (juce::uint32 now) const;
    juce::String sideNote (juce::uint32 now) const;
    struct TickRepaint
    {
        bool header = false, band = false, content = false;
    };
    // One tick of the 24 Hz timer.
    TickRepaint tick (juce::uint32 now);
    // Whether a tick has anything to move: a run, the status fading, the
    // offline header, a copied flash.
    bool animating() const noexcept { return busy || offline || statusFade > 0 || flashEntry != -1; }

    // The width W for a view width.
    static int transcriptWidth (int viewWidth) { return std::max (60, viewWidth - 12); }

private:
    // Appends and lays the entry out; false when the append trimmed the oldest instead.
    bool pushEntry (Entry&& e);
    void plainAppend (int kind, const juce::String& text, const juce::StringArray& items);
    bool removeCompactNearEnd();
    int ledgerAbove() const;
    int turnCount() const;
    void layoutChanged();
    void repaint();
    void stamp (Entry&);
    void selectWord (TextPos p);
};

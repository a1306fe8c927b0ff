#pragma once
// The strip above the lanes: bars and beats through the meter map, the
// song's sections, tempo and meter chips, chords, the energy curve, the loop
// with its /2 and x2 keys, the take's hunks, a highlighted span and the
// playhead. It is also an editor: it keeps its own copies of the sections,
// tempo points and meter points, edits them in place and tells the owner
// through the callbacks; the owner commits them to the song with undo and
// pushes fresh copies back. The numbers live in RulerModel. Message thread.
#include "lanes/RulerModel.h"
#include "studio/PanelContext.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <set>

class Ruler : public juce::Component
{
public:
    explicit Ruler (mivodaw::studio::PanelContext&);
    ~Ruler() override;

    struct BeatSpan
    {
        double start = 0.0, end = 0.0;
    };
    struct ChordMark
    {
        double beat = 0.0;
        juce::String symbol;
    };

    std::function<void (double startBeat, double endBeat)> onLoopChanged; // (-1, -1): no loop
    std::function<void (double beat, double delta, bool ctrl)> onWheel;
    std::function<void (double beat)> onSeek;
    std::function<void()> onSectionsChanged;
    std::set<juce::String> briefedSections;
    double highlightStart = -1.0, highlightEnd = -1.0;
    std::function<void()> onTempoMapChanged, onMeterMapChanged;
    double baseBpm = 120.0;
    std::function<void (const juce::String& command, int section)> onSectionCommand;
    std::function<void (const juce::String& section, float amount)> onIntensify;
    std::vector<float> energy;
    double totalBeats = 16.0;
    double loopStart = -1.0, loopEnd = -1.0;
    double playheadBeat = -1.0;
    juce::Rectangle<int> halveButton, doubleButton;
    double viewStartBeat = 0.0, pixelsPerBeat = 0.0;
    std::vector<mivodaw::SongSection> sections;
    std::vector<BeatSpan> hunkSpans;
    int focusedHunk = -1;
    std::vector<juce::uint8> inaudibleHunks;
    std::vector<mivodaw::SongTempoPoint> tempoPoints;
    std::vector<mivodaw::SongMeterPoint> meterPoints;
    std::vector<ChordMark> chords;
    int headerWidth = 214;
    std::function<double (double bar)> barToBeat, beatToBar, beatUnitAt;
    std::unique_ptr<juce::TextEditor> tempoEditor;
    double pressBeat = 0.0;
    int pressedSection = -1;
    bool sectionDragged = false;
    bool intensifying = false;
    int intensifySection = -1;
    float intensifyAmount = 0.0f;
    std::unique_ptr<juce::TextEditor> renameEditor;

    mivodaw::lanes::RulerView view() const;
    int xOf (double beat) const { return (int) view().xOf (beat); }

    // The take's marks, pushed by the owner: the hunk spans with their
    // nulled-out flags and the looped hunk (-1 none), and the highlighted span
    // ((-1, -1) none). Each stores and repaints only when something differs
    // (a highlight end by 1e-9 or more); true when it did.
    bool setHunkMarks (std::vector<BeatSpan> spans, std::vector<juce::uint8> inaudible, int focused);
    bool setHighlight (double startBeat, double endBeat);

    void beginTempoEdit (int index);
    void beginRename (int index);
    // Menu actions by item id (the menus call these; tests too).
    void sectionMenuAction (int section, int id);
    void tempoMenuAction (int point, int id);
    void meterMenuAction (int point, int id);
    void emptyMenuAction (double beat, int id);
    // What the last opened menu listed (for tests), and whether menus open at all.
    std::vector<mivodaw::lanes::RulerMenuItem> lastMenu;
    bool showMenus = true;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    static void drawLoopButton (juce::Graphics&, juce::Rectangle<int>, const juce::String& label);

    // What the ruler shows but the playhead, as one image, and what it was made for.
    // Marked opaque (by the window, where nothing lies under it but the window's
    // stored backdrop), the window does not paint under the ruler: the image then
    // holds that backdrop too, and is copied whole by rows.
    juce::Image stillImage;
    juce::uint64 stillKey = 0;
    int stillRenders = 0;

private:
    void paintStill (juce::Graphics&, const mivodaw::lanes::RulerView&, const std::vector<mivodaw::lanes::BarMark>&);
    juce::uint64 stillFingerprint (const mivodaw::lanes::RulerView&, const std::vector<mivodaw::lanes::BarMark>&, float scale) const;
    std::vector<mivodaw::lanes::BarMark> shownMarks; // the last paint's bars, their room kept
    juce::Rectangle<int> stillHalve, stillDouble;
    void openMenu (std::vector<mivodaw::lanes::RulerMenuItem>, std::function<void (int)> act);
    void commitTempoEdit (int index);
    void commitRename (int index);
    void closeEditor (std::unique_ptr<juce::TextEditor>&);

    mivodaw::studio::PanelContext& context;
    int editingTempo = -1, renamingSection = -1;

    JUCE_DECLARE_WEAK_REFERENCEABLE (Ruler)
    JUCE_DECLARE_NON_COPYABLE (Ruler)
};

#pragma once
// The engine-room flip panel that rises at the bottom of the stage: the song's
// strips as hardware on its front, the signal routing on its back. It owns no
// model: the window's 30 Hz feed fills its fields and its callbacks carry the
// gestures back. The expensive screen is kept in an image drawn again only
// when what it shows changes; what moves is drawn over it on every paint.
// Layout, hit regions and gestures are factory/PortModel's. Message thread.
#include "factory/PortModel.h"
#include "song/Song.h"
#include "song/SongChanges.h"
#include <array>
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <set>

class FactoryPort : public juce::Component
{
public:
    using Layout = factory::port::Layout;
    using SectionChip = factory::port::View::SectionChip;

    FactoryPort();
    ~FactoryPort() override;

    // Hooks the window fills (each may be empty).
    std::function<void()> onDive;                           // back to the lanes
    std::function<void()> onPlayPause, onStop;              // the transport
    std::function<void (double beat)> onSeek;               // a song beat
    std::function<void (int track, bool add)> onSelectTrack;
    std::function<void (int track)> onToggleMute, onToggleSolo;
    std::function<void (double startBeat, double endBeat)> onLoop; // (-1, -1) clears it
    std::function<void (int track, double gainDb)> onStripGain;
    std::function<void()> onGestureStart;                   // an undo point before a fader drag

    // What the feed hands the panel.
    const mivodaw::Song* song = nullptr;
    const mivodaw::SongChanges* takeNotes = nullptr; // the take's notes while it streams or waits
    double songLengthBeats = 0.0, playheadBeat = -1.0, bpm = 120.0;
    float levelDb = -100.0f;
    bool playing = false, hovered = false;
    int state = 0; // 0 live, 1 composing, 2 take pending, 3 hearing
    juce::String songName, songKey;
    float glowPhase = 0.0f, sweepPhase = 0.0f; // 0..2 pi and 0..1

    juce::Image screenImage;   // the kept screen
    bool screenDirty = true;   // what it shows changed: draw it again
    juce::int64 signature = 0; // the content signature it was drawn for
    int selectedTrack = -1;    // the window's selected track
    int hoverRegion = 0;

    // The output level over the last 96 ticks, its held peak and the clip lamp.
    std::array<float, 96> levelHistory {};
    int levelHistoryIndex = 0;

    // Hit lists of the last rendered face.
    std::vector<juce::Rectangle<float>> stripRects;
    std::vector<int> stripTracks;
    std::vector<SectionChip> sectionChips;

    std::set<int> selectedTracks, soloTracks;
    bool flipTarget = false;    // the side it turns to (true: the back)
    float flipProgress = 0.0f;  // 0 front .. 1 back
    bool renderedBack = false;  // the kept screen shows the back
    double loopStart = -1.0, loopEnd = -1.0;
    float peakHoldDb = -100.0f;
    int peakHoldTicks = 0;
    bool clipLatched = false;
    std::vector<juce::Rectangle<float>> faderRects;
    std::vector<int> faderTracks;

    // Where the wires of the patch field end: each drawn lane (panel coordinates).
    struct Strip
    {
        juce::Rectangle<float> area;
        int track = -1;
    };
    std::vector<Strip> strips;
    juce::Point<float> masterPoint;

    // One cable of the back face: collected with its rows, drawn after them.
    struct Cable
    {
        juce::Point<float> start, end, direction; // direction: out of the end along its last stretch
        juce::Colour colour;
        float sag = 1.0f, alpha = 1.0f, thickness = 2.0f;
    };
    std::vector<Cable> cables; // those of the last rendered back face

    // A signature of everything the kept screen shows. Asked every tick: the
    // texts' hashes are kept, each made again only when its text changed
    // (a text still shared with the song compares at once).
    juce::int64 contentSignature() const;

    Layout layout() const;
    int hitRegion (juce::Point<float>) const;
    double beatAtX (float x) const;
    int screenRenders = 0; // how often the kept screen was drawn
    bool renderEveryPaint;  // MIVODAW_LAG_LEGACY: no kept screen, for comparing costs

    void paintScreen (juce::Graphics&);
    void paintFrontFace (juce::Graphics&, const Layout&);
    void paintBackFace (juce::Graphics&, const Layout&);
    void paintOverlay (juce::Graphics&);

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;

    // The press in progress (the model's).
    factory::port::Press press;

private:
    struct HashedText
    {
        juce::String text;
        juce::int64 hash = 0;
    };
    mutable std::vector<HashedText> textHashes; // in the order the signature visits the texts
    factory::port::View view() const;
    factory::port::Pointer pointerOf (const juce::MouseEvent&) const;
    void perform (const std::vector<factory::port::Call>&);

    JUCE_DECLARE_NON_COPYABLE (FactoryPort)
};

#pragma once
// The song overview above the lanes: the whole song at once, one row per
// track with the bars that hold notes or audio, the sections, arcs joining
// repeated material, the master gain curve, the loop, the playhead and a box
// around what the canvas shows. Dragging the box scrolls the canvas,
// dragging outside it selects a range the canvas zooms to, the wheel scrolls
// (or zooms with ctrl), a double click seeks. The model is built from the
// song by buildNavigatorModel and committed only when its signature changes;
// the drawing is cached in an image. Message thread only.
#include "song/Song.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <cstdint>
#include <functional>

namespace mivodaw
{
struct NavigatorInputs;

class Navigator : public juce::Component
{
public:
    Navigator();
    ~Navigator() override;

    struct TrackRow
    {
        juce::uint32 colour = 0xff7aa2f7;
        bool muted = false;
        std::vector<float> density;         // per bar, 0..1
        std::vector<std::uint8_t> audio;    // per bar
    };
    struct Arc
    {
        double from = 0.0, to = 0.0;
        int colour = 0;
        int run = 0;
    };
    struct Model
    {
        double lengthBeats = 16.0;
        double loopStart = -1.0, loopEnd = -1.0;
        std::vector<TrackRow> tracks;
        std::vector<std::pair<juce::String, double>> sections;
        std::vector<Arc> arcs;
        std::vector<std::pair<double, double>> gainPoints;
        std::vector<double> barStarts;
    };

    std::function<void (double startBeat)> onScroll;
    std::function<void (double beat)> onSeek;
    std::function<void (double anchorBeat, float wheelDelta)> onZoom;
    std::function<void (float wheelDelta)> onWheel;
    std::function<void (double startBeat, double spanBeats)> onShowRange;

    double lengthBeats = 16.0;
    double loopStart = -1.0, loopEnd = -1.0;
    std::vector<TrackRow> tracks;
    std::vector<std::pair<juce::String, double>> sections;
    std::vector<Arc> arcs;
    std::vector<std::pair<double, double>> gainPoints;
    std::vector<double> barStarts;
    std::uint64_t signature = 0;
    juce::Image image;
    bool modelValid = false;
    bool imageStale = true;
    bool dragging = false;
    bool selecting = false;
    double viewStart = 0.0, viewBeats = 0.0;
    double playheadBeat = -1.0;
    double hoverBeat = -1.0;
    double grabOffset = 0.0;
    double selectionAnchor = 0.0, selectionEnd = 0.0;
    int imageDraws = 0; // how often the cached image was drawn

    // Commits a model unless its signature equals the committed one; true
    // when it was committed.
    bool commit (Model&& model, std::uint64_t signature);

    // Builds and commits the model of these inputs, unless they are the ones
    // the committed model was built from (a hash of what the model reads is
    // far cheaper than the model); true when it committed.
    bool refresh (const NavigatorInputs& in);
    std::uint64_t inputSignature = 0;
    bool inputsKnown = false; // inputSignature names the committed model's inputs

    // What each track gave the last model built here (its row and its bar-run
    // arcs), kept so that a rebuild after an edit works only on the tracks
    // that changed: a song of 100,000 bars rebuilds in the time of its edited track.
    struct TrackPart
    {
        std::uint64_t key = 0; // the track's digest and all else its part reads
        TrackRow row;
        std::vector<Arc> runs;
    };
    std::vector<TrackPart> trackParts;
    std::vector<std::uint64_t> digests; // the last refresh's, kept for its room

    // The window the canvas shows; repaints only when it moved.
    void setView (double startBeat, double visibleBeats);

    float xOf (double beat) const;
    double beatAt (float x) const;

    // Gestures by position (the mouse overrides call these).
    void pressAt (float x, bool rightButton);
    void dragTo (float x);
    void releaseAt (float x);
    void wheelAt (float x, float deltaY, bool ctrl);

    // Marked opaque (by the window, where nothing lies under it but the window's
    // stored backdrop), the window does not paint under the navigator: it keeps
    // that backdrop, the song's picture and the view's box as one opaque picture
    // (`kept`, made again when any of them changes).
    juce::Image kept;
    std::uint64_t keptKey = 0;
    int keptBakes = 0;

    void resized() override;
    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

private:
    void drawImage();
    void paintViewAndLoop (juce::Graphics&);
    void drawArcsAndSections (juce::Graphics&, float arcBase);
    void drawBarLines (juce::Graphics&, float barTop);
    void drawRowsAndGain (juce::Graphics&, float rowTop, float rowArea);

    JUCE_DECLARE_NON_COPYABLE (Navigator)
};

// The navigator's model of a song (`lengthBeats` = max (song length, 4)),
// with the loop and sections given in beats and bars, and its signature.
struct NavigatorInputs
{
    const Song* song = nullptr;
    double lengthBeats = 0.0;   // the canvas's song length
    double loopStart = -1.0, loopEnd = -1.0;
    std::vector<std::pair<juce::String, double>> sectionBars; // name, start bar
};
Navigator::Model buildNavigatorModel (const NavigatorInputs& in, std::uint64_t& signature);
// The same, taking the parts of unchanged tracks from `parts` (and keeping
// the new ones there); `digests` are navigatorTrackDigests of the song.
Navigator::Model buildNavigatorModel (const NavigatorInputs& in, std::uint64_t& signature,
                                      std::vector<Navigator::TrackPart>& parts, const std::vector<std::uint64_t>& digests);
// A hash of each track's part of everything buildNavigatorModel reads.
std::vector<std::uint64_t> navigatorTrackDigests (const Song&);
// The same into `digests` (cleared first; a vector kept between calls keeps
// its room, so an unchanged song costs no allocation).
void navigatorTrackDigests (const Song&, std::vector<std::uint64_t>& digests);
// A hash of everything buildNavigatorModel reads of its inputs.
std::uint64_t navigatorInputSignature (const NavigatorInputs& in);
std::uint64_t navigatorInputSignature (const NavigatorInputs& in, const std::vector<std::uint64_t>& digests);
} // namespace mivodaw

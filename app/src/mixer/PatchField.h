#pragma once
// The patch field over the agent-first view: thick rubber cables between two
// jacks, hanging free or following a route, that swing when plugged or moved
// and carry small light pulses along them. The window hands it the cables on
// every tick it shows, moves `phase` and lets each cable's wobble die away;
// the field keeps a cable's swing across the rebuilds by its key. It takes
// no mouse input. Message thread.
#include <juce_gui_basics/juce_gui_basics.h>
#include <map>
#include <vector>

struct PatchCable
{
    juce::Point<float> from, to;       // the jacks, in the field's coordinates
    juce::Point<float> fromDir, toDir; // unit directions the cable leaves each jack in
    std::vector<juce::Point<float>> waypoints; // the route; empty hangs free
    juce::Colour colour;
    float flow = 0.0f;  // pulse speed; none at 0.001 or less
    float slack = 1.0f; // on a free cable's hang
    bool thin = false;  // 3.4 px instead of 6.2, fainter, dimmed jacks
    bool fromBody = false, toBody = false; // the jacks with their socket boxes
    juce::String key;   // the cable's identity from one rebuild to the next
    float wobble = 0.0f; // swing, set by setCables and decayed by the owner
    float seed = 0.0f;   // phase offset from the key
};

class PatchField : public juce::Component
{
public:
    PatchField() { setInterceptsMouseClicks (false, false); }

    std::vector<PatchCable> cables;
    float phase = 0.0f; // advanced by the owner, 0.033 a tick

    // Replaces the cables: a kept key keeps its wobble (at least 5 when an
    // end moved more than 14 px), a new one swings with 8. An empty list
    // after cables repaints at once; otherwise the owner repaints.
    void setCables (std::vector<PatchCable> next);

    void paint (juce::Graphics&) override;
    // One cable's seven-stroke body along a path.
    static void drawCable (juce::Graphics&, const juce::Path&, juce::Colour, bool thin);
    // The path a cable takes now (routed or hanging free), at the field's phase.
    juce::Path cablePath (const PatchCable&) const;
    // Where a free cable's low point is (its leg ends 24 px out of the jacks).
    static juce::Point<float> hangPoint (const PatchCable&, float phase);

    // Bodies drawn into their pictures so far (for tests and benches). A
    // cable's body is kept as a picture under its key while the shape it
    // shows stays: the sway and the bob are held to half pixels, so a
    // cable at rest is drawn again every few seconds and a swinging one every
    // tick. Past `maxPictures` cables they are stroked every paint.
    int bakes = 0;
    static constexpr int maxPictures = 32;
    bool keepPictures = true; // false: every body stroked every paint
    int pictureCount() const { return (int) pictures.size(); }

private:
    struct Picture
    {
        std::vector<float> shape; // every input of the picture
        // The body in pieces: where it has pixels, a run of cells along a
        // row, each at its place in the field.
        std::vector<std::pair<juce::Point<int>, juce::Image>> runs;
    };
    std::map<juce::String, Picture> pictures;
    juce::Image scratch;
    void drawBody (juce::Graphics&, const PatchCable&, const juce::Path&, float sway, float bob);

    JUCE_DECLARE_NON_COPYABLE (PatchField)
};

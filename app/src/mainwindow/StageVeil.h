#pragma once
// The dark "stage" the window raises over the lanes when it shows its device
// rack or a selected voice: a graded backdrop with grid and violet glow, an
// optional framed rack with rails and screw holes, an optional light band over
// one column, a top grille with corner screws and brackets, all fading in with
// one reveal amount; with a "SESSION" card at the left listing tempo, key,
// length, track count and the arrangement's sections (a press on a section row
// reports its start). The static stage is cached and re-rendered only when its
// inputs change; the card is drawn live over it.
#include <juce_gui_basics/juce_gui_basics.h>
#include <cstdint>
#include <functional>
#include <vector>

namespace mivodaw { struct Song; }
namespace mivodaw::studio { class HookRegistry; class WindowActions; }

class StageVeil : public juce::Component
{
public:
    StageVeil();

    float reveal = 0.0f;
    juce::Rectangle<int> spotlight; // column lit by a violet band; width 0 for none
    juce::Rectangle<int> rack;      // frame of the rack on the stage; width 0 for none
    bool hideCard = false;
    juce::String songName;
    juce::String key;
    double bpm = 120.0;
    int lengthBars = 0;
    int trackCount = 0;
    int currentSection = -1;
    juce::StringArray sectionNames;
    juce::StringArray sectionNotes;
    std::vector<double> sectionStarts;
    std::vector<juce::Rectangle<float>> sectionHitAreas;
    std::function<void (double)> onPick;
    juce::Image stageCache;
    juce::String stageCacheKey;

    void paint (juce::Graphics&) override;
    void renderStage (juce::Graphics&);
    void paintSongCard (juce::Graphics&);
    void mouseDown (const juce::MouseEvent&) override;

    // The card follows the song on show, on the pulse: its fields and the
    // section starts on every tick, the chord lines when the song's name,
    // track or section count moves and once a second (tick m % 30 == 0) its
    // chords; only what changed is repainted. `beat` is the playhead's, -1
    // with no edit.
    void follow (const mivodaw::Song& song, const juce::String& name, double beat, int m);

    // Handles a press at a local position (what mouseDown does).
    void pressAt (juce::Point<float> position);

    // The cache key of the static stage for a size and display scale.
    juce::String cacheKeyFor (juce::Rectangle<int> bounds, float scale) const;

    // The colour of a section row, from its name.
    static juce::Colour sectionColour (const juce::String& name);

private:
    // What the chord lines were last made from.
    struct ChordKey
    {
        juce::String songName;
        int tracks = -1, sections = -1;
        std::uint64_t inputs = 0;
    } chordKey;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StageVeil)
};

// A press on a rung of the veil's section ladder seeks the song to that
// section's start (never before the first beat); the hook is listed in the
// registry.
void bindStageVeil (StageVeil&, mivodaw::studio::WindowActions&, mivodaw::studio::HookRegistry&);

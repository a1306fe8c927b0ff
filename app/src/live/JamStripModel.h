#pragma once
// What the jam strip shows, worked out apart from painting: the session's
// length, each phrase's block, how much of it has sounded, the punch sparks
// and where the band's playhead stands. A bar is 4 beats on the strip.
#include <juce_graphics/juce_graphics.h>
#include <vector>

namespace mivodaw::live
{
struct JamPhrase
{
    double startBeat = 0.0; // beats from the jam's start
    double bars = 0.0;      // at least 0.25 once set; 0 for a placeholder
    bool repeat = false;    // the band repeats earlier material
    bool human = false;     // the phrase answers the human
};

// Beats of every phrase that has bars (placeholders take no width).
double jamStripTotal (const std::vector<JamPhrase>& phrases);

// The inner area of a strip of these bounds, where beats are mapped.
juce::Rectangle<float> jamStripInner (juce::Rectangle<int> bounds);

// A phrase's block inside the inner area, for a session of `total` beats.
juce::Rectangle<float> jamStripBlock (const JamPhrase&, juce::Rectangle<float> inner, double total);

// Width of the played part of a block: 0 before the phrase, at least 2 once
// it has begun, the whole block once it is over.
float jamStripFill (const JamPhrase&, juce::Rectangle<float> block, double playheadBeats);

// The four-pointed spark of a punch at x, its centre 3 pixels under the top.
juce::Path jamStripSpark (float x, float top);

// The band's place in beats: whole phrases before the slot playing, plus the
// part of that one sounded (position over its length, at least 1 sample).
double jamStripPlayhead (const std::vector<JamPhrase>& phrases, int current, int position,
                         const std::vector<int>& slotLengths);

// The strip and live view as one line of state: "blocks=<n> follow=<n>
// repeats=<n> punches=<n> playedBeats=<beats, 1 decimal> liveVis=<0|1>
// padVis=<0|1> stripVis=<0|1> lanesVisible=<n> liveBtn=<0|1> vibeIdx=<n>".
struct JamStripView
{
    bool liveGridVisible = false, padGridVisible = false, stripVisible = false;
    int lanesVisible = 0;
    bool liveButtonOn = false;
    int vibeIndex = -1;
};
juce::String jamStripState (const std::vector<JamPhrase>& phrases, const std::vector<double>& punchBeats,
                            double playedBeats, const JamStripView& view);

// The live jam as one line: "btn=<button text> running=<0|1> ending=<0|1>
// phrases=<n> kept=<kept text, "-" when empty> " and then the strip's first
// five fields (blocks to playedBeats).
juce::String jamLiveState (const juce::String& buttonText, bool running, bool ending, int phrasesReceived,
                           const juce::String& kept, const std::vector<JamPhrase>& phrases,
                           const std::vector<double>& punchBeats, double playedBeats);
} // namespace mivodaw::live

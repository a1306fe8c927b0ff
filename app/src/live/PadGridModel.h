#pragma once
// The pad grid's numbers: one pad per scene, eight to a page; the pads of
// the page shown share the width in whole pixels; a page badge at the top
// right while there are more than eight scenes. The same geometry serves the
// painting and every mouse handler.
#include <juce_graphics/juce_graphics.h>

namespace mivodaw::live
{
struct PadLayout
{
    int count = 0;    // scenes (0 or less: the empty state)
    int pages = 1;
    int page = 0;     // the page shown, limited to the pages
    int first = 0;    // first scene on it
    int end = 0;      // one past its last scene
    int padWidth = 0; // whole pixels
    int width = 0, height = 0;

    // The pad of scene i; sunk by 1.6 px while pressed.
    juce::Rectangle<float> padBounds (int scene, bool pressed) const noexcept;
    // The scene under x on this page, or -1.
    int sceneAt (int x) const noexcept;
    // What to repaint of the pad of scene i.
    juce::Rectangle<int> redrawArea (int scene) const noexcept;
    bool shows (int scene) const noexcept { return scene >= first && scene < end; }
    bool hasBadge() const noexcept { return count > 8; }
    juce::Rectangle<int> badge() const noexcept { return { width - 40, 2, 36, 14 }; }
    // The band a click on the badge falls in.
    bool onBadge (int x, int y) const noexcept;
    // "2/2".
    juce::String badgeText() const;
};

PadLayout padLayout (int sceneCount, int page, int width, int height) noexcept;

// The scene (0-based over all pages) of the pad under x on a grid `width`
// wide showing `page`, or -1. A count of 0 or less still lays out one pad; a
// negative page reads as the first; a page past the last as the last.
int padSceneAt (int sceneCount, int page, int width, int x) noexcept;

// The page a wheel turn shows: down (a negative vertical delta) the next,
// anything else the previous, within the pages.
int pageAfterWheel (const PadLayout&, float deltaY) noexcept;

// What an 8 Hz tick does, given the playing scene (negative: none) and the
// count it sees against those it saw last.
struct PadTick
{
    enum class Repaint { nothing, all, playingPad };
    Repaint repaint = Repaint::nothing;
    int page = 0; // the page to show (the playing scene's page when it changed)
};
PadTick padTick (int playing, int count, int lastPlaying, int lastCount, int page) noexcept;

// A scene's base colour: its palette colour, the hue turned by 0.02.
juce::Colour padColour (int scene) noexcept;

// The glow's pulse, 0..1, one cycle in about 1.26 s.
float padPulse (juce::uint32 nowMs) noexcept;

constexpr const char* noScenesText = "no scenes yet \xe2\x80\x94 MAKE a track, import a song, or build a loop machine";
} // namespace mivodaw::live

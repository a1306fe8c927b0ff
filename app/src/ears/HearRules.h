#pragma once
// The hear strip's rules without its component: what the hearing tool's
// output holds, the tools' argument vectors, where the columns, bar lines and
// the playhead stand, where a press seeks, the ears panel's text and the
// placeholder pattern of an empty strip. Plain values; any thread.
#include <juce_graphics/juce_graphics.h>
#include <functional>
#include <optional>
#include <vector>

namespace mivodaw::ears
{
// Levels 0..9 per time column, row 0 the lowest band, and the onset level per
// column; the number of columns is the length of row 0.
struct HearPicture
{
    std::vector<std::vector<int>> grid;
    std::vector<int> onsets;
    double durationSeconds = 0.0;
    double tempo = 0.0;
};

// The object from the output's first "{" on (text before it is the tool's
// chatter). Nothing when there is no object or it has no "grid" array.
// Levels are truncated to whole numbers and clamped to 0..9; a row that is no
// array is empty.
std::optional<HearPicture> parseHearOutput (const juce::String& output);

// The most output the strip reads of one hearing; more is dropped whole.
constexpr std::size_t hearOutputCap = std::size_t (16) << 20;

// The tempo as the hearing tool's "--bpm" takes it: six significant digits,
// no trailing zeros (120, 93.5, 128.123).
juce::String bpmArgument (double bpm);

// The interpreter for the tools under the root: its ".venv/bin/python" when
// that is a file, else "python3" from the path.
juce::String toolInterpreter (const juce::File& root);
// interpreter, tools/hear.py, the audio, "--json" [, "--bpm", B when B > 0].
juce::StringArray hearArguments (const juce::String& interpreter, const juce::File& root, const juce::File& audio, double bpm);
// interpreter, tools/render_cache.py, "render", the song, the render target.
juce::StringArray renderArguments (const juce::String& interpreter, const juce::File& root, const juce::File& song,
                                   const juce::File& out);

// The timeline the columns are laid on: song beats while the strip knows the
// song (its length above 0.5 beat and a seconds-to-beats map), else the heard
// audio's own seconds.
struct HearTimeline
{
    double songLengthBeats = 0.0;
    std::function<double (double)> secondsToBeats;
    double durationSeconds = 0.0;
    bool songMode() const { return songLengthBeats > 0.5 && secondsToBeats != nullptr; }
};
// The C + 1 column boundaries over (x0, x0 + W): boundary k at k x dur / C,
// placed by the song's beats (clamped to 0..1.5 of the song) or by the audio's
// time (clamped to 0..1).
std::vector<float> columnBoundaries (int columns, const HearTimeline& timeline, float x0, float W);

// The bar lines' x (whole pixels) and whether each is a fourth one. In song
// mode up to 800 lines from the bar map (4 beats a bar without one); else,
// with a tempo and more than half a second of audio, one line per bar of
// 240 / tempo seconds when there are 1 to 400 of them; else none.
struct BarLine
{
    int x = 0;
    bool strong = false;
};
std::vector<BarLine> barLines (double songLengthBeats, const std::function<double (int)>& beatOfBar,
                               double durationSeconds, double tempo, float x0, float W);

// The left edge of the seek and playhead span: the ears panel's width when
// there is one (more than 6 pixels), else 6.
inline int timelineLeft (int earsWidth) { return earsWidth > 6 ? earsWidth : 6; }

// The playhead's x in a strip `width` wide, mapped through the visible window
// when there is one; nothing when hidden (below 0) or outside the window.
std::optional<float> playheadX (double playhead, double windowStart, double windowEnd, int earsWidth, int width);

// Where a press at whole-pixel x seeks, as a fraction 0..1 of the song or
// audio; nothing when the span is 1 pixel or less.
std::optional<double> seekFraction (int x, int earsWidth, int width);

// The ears panel's text: "EARS" while nothing is heard; with a picture the
// length ("1:35") and, with a tempo, " | 47 BARS"; "EARS" again for half a
// second or less of audio.
// `songBars` above 0 (the song the strip's bar lines follow) is the bar count
// shown, so it agrees with the overview's; else the bars the tempo counts in
// the audio.
juce::String earsPanelText (bool heard, double durationSeconds, double tempo, juce::int64 songBars = 0);

// The song's whole bars: the last bar line n (after n whole bars, at
// beatOfBar (n), four beats a bar without it) at or before the song's end;
// 0 without a song length (half a beat or less).
juce::int64 songBarCount (double songLengthBeats, const std::function<double (int)>& beatOfBar);

// The empty strip's faint pattern over (x0, y0, W, H): two soft humps at 30 %
// and 74 % of the width fading upward, each cell with its alpha.
struct PlaceholderCell
{
    juce::Rectangle<float> area;
    float alpha = 0.0f;
};
std::vector<PlaceholderCell> placeholderCells (float x0, float y0, int W, int H);

// A cell's colour at level 1..9: deep blue to violet to near white.
juce::Colour levelColour (int level);

// The columns a playhead moving from one fraction to another repaints (where
// it was and where it is, each 9 pixels wide; none for a hidden playhead or
// one outside the visible window).
std::vector<juce::Rectangle<int>> hearPlayheadStrips (double from, double to, int width, int height, int inset,
                                                      double zoomStart, double zoomEnd);
} // namespace mivodaw::ears

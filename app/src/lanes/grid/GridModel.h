#pragma once
// The live grid's plain model: scene count, cell sizes and scroll clamps, the
// geometry of cells and headers, hit tests, the wheel, the next bar line,
// scene colours and titles, and the small facts the painter draws (filled
// counts, the seed banner's hint, the note window, progress). Everything is a
// function of a GridView and the song shown, so it is tested without a
// component. Message thread.
#include "song/Song.h"
#include <juce_graphics/juce_graphics.h>
#include <array>
#include <functional>
#include <optional>

namespace mivodaw::lanes::grid
{
// The fixed frame: the track-name column left of x = 140, the header row
// above y = 34, the first cell at (143, 39), 5 px between cells.
inline constexpr int nameColumn = 140;
inline constexpr int headerRow = 34;
inline constexpr int firstCellX = 143;
inline constexpr int firstCellY = 39;
inline constexpr int cellGap = 5;
inline constexpr int cornerRight = 137; // presses at x <= 137 above y = 34 are the corner buttons
inline constexpr int stopRight = 80;    // ... and x <= 80 of them "stop"
inline constexpr int wheelStep = 120;   // pixels per wheel unit
inline constexpr int dragScrollStep = 14;

// The size of the grid, its cells and its scroll offsets.
struct GridView
{
    int width = 0, height = 0;
    bool hasSong = false;
    int scenes = 4, tracks = 0;
    int cellWidth = 118, cellHeight = 42;
    int scrollX = 0, scrollY = 0;
};

// The view of a song at a size, keeping the scroll offsets given (clamped);
// the scene count is studio::sceneCountFor's.
GridView viewFor (const Song*, int width, int height, int scrollX = 0, int scrollY = 0) noexcept;

// Cell sizes from the component size, then the scroll offsets clamped.
void fitCells (GridView&) noexcept;
void clampScroll (GridView&) noexcept;
int maxScrollX (const GridView&) noexcept;
int maxScrollY (const GridView&) noexcept;

int cellLeft (const GridView&, int scene) noexcept;
int cellTop (const GridView&, int track) noexcept;
// A cell's drawn box: cellWidth by cellHeight - 2.
juce::Rectangle<int> cellBox (const GridView&, int track, int scene) noexcept;

struct Cell
{
    int track = -1, scene = -1;
    bool operator== (const Cell&) const = default;
    bool valid() const noexcept { return track >= 0 && scene >= 0; }
};

// The cell whose box holds the point, only where cells are shown (right of
// the name column, below the header row); (-1, -1) for none.
Cell cellAt (const GridView&, int x, int y) noexcept;

// The scene column of a header point: (x + scrollX - 143) / (cellWidth + 5),
// truncated toward zero (may be negative or past the scene count).
int headerColumnAt (const GridView&, int x) noexcept;

bool inCorner (int x, int y) noexcept;     // y < 34 and x <= 137
bool onStopButton (int x, int y) noexcept; // the corner's x <= 80
bool inHeaderRow (int x, int y) noexcept;  // y < 34 and x > 137

// The wheel: true when a scroll offset changed.
bool applyWheel (GridView&, float deltaX, float deltaY, bool shift) noexcept;

// One tick of the drag's edge scrolling: true when a scroll offset changed.
bool dragEdgeScroll (GridView&, juce::Point<int> dragPosition) noexcept;

// The next bar line at or after the playhead in song beats. Missing
// conversions count four beats to the bar.
double nextBarBeat (double playheadBeat, const std::function<double (double)>& beatsToBars,
                    const std::function<double (double)>& barsToBeats);

// Scene i's colour: the default track palette's entry (i + 3) mod 10 with
// its hue turned by 0.02.
juce::Colour sceneColour (int scene) noexcept;

// Scene i's title: the name entry when there is one (even an empty one),
// else "Scene " + (i + 1).
juce::String sceneTitle (const Song&, int scene);

// Tracks whose slot in the column is filled; whether any slot is filled.
int filledInColumn (const Song&, int scene) noexcept;
int filledInTrack (const SongTrack&) noexcept;
bool anySlotFilled (const Song&) noexcept;
const SongSlot* slotAt (const Song&, int track, int scene) noexcept;
bool isFilled (const Song&, int track, int scene) noexcept;

// The seed banner: shown only with no filled slot and no take shown; its
// hint depends on whether the song has sections.
bool showsSeedBanner (const Song&, bool showingTake) noexcept;
juce::String seedBannerHint (const Song&);
juce::Rectangle<int> seedBannerBox (int width) noexcept;

// The header's filled-slot dots: up to eight dots, the number written when
// there are more than eight.
struct HeaderDots
{
    int dots = 0;
    bool showsCount = false;
};
HeaderDots headerDots (int filled) noexcept;

// The width of a filled cell's name box.
int slotNameWidth (int cellWidth, const SongSlot&) noexcept;
// "~" + the tempo + "bpm", empty without a source tempo.
juce::String slotTempoLabel (const SongSlot&);

// The note window of a filled cell (empty when it is not drawn) and its bars:
// only notes starting inside the loop.
juce::Rectangle<float> noteWindow (juce::Rectangle<int> cell, int cellWidth, const SongSlot&) noexcept;
struct NoteBar
{
    juce::Rectangle<float> box;
    float alpha = 1.0f;
};
std::vector<NoteBar> noteWindowBars (juce::Rectangle<float> window, const SongSlot&, bool playing);

// The progress fraction of a playing slot: the staged fraction when not
// negative, else the played range (song beats) modulo the loop, else none.
std::optional<double> progressFraction (double stagedProgress, std::optional<std::pair<double, double>> playedSongBeats,
                                        double lengthBeats) noexcept;

// The played range of a launched clip, engine beats, as song beats through
// the bridge's world-beat walk: under 6/8 an engine beat is an eighth note.
std::pair<double, double> playedSongBeats (const Song&, double engineStart, double engineEnd);

// The controllers' scene stepping ("scene.next" +1, "scene.prev" -1): from
// max(current, 0), clamped to the scene count (at least 4).
int steppedScene (int currentScene, int delta, int sceneCount) noexcept;

// Whether a timer tick repaints the whole grid (every sixth tick, or every
// tick while recording) rather than only the playing and queued cells.
bool tickRepaintsWholeGrid (int tickCount, bool recording) noexcept;

// What a tick repaints of a playing cell: the ring its glow breathes in
// (4 px out, 3 px in over the face's rounded edge) and the bottom band with
// the progress bar; the face between stays as painted.
std::array<juce::Rectangle<int>, 4> playingCellStrips (juce::Rectangle<int> box) noexcept;
// The face between those strips: what a playing cell shows there stays put
// while it plays (the still picture keeps it).
juce::Rectangle<int> playingCellFace (juce::Rectangle<int> box) noexcept;
// The rows (tracks) and columns (scenes) whose cells, grown by `margin`,
// reach into [low, high) of y or x: [first, end), empty when none.
struct Span
{
    int first = 0, end = 0;
};
Span rowsIn (const GridView&, int low, int high, int margin) noexcept;
Span columnsIn (const GridView&, int low, int high, int margin) noexcept;

// Drops: a description of interest holds a newline and does not begin with
// "CTX\n"; a drop needs at least two lines (the kind and the name).
bool isInterestingDrop (const juce::String& description);
std::optional<std::pair<juce::String, juce::String>> dropKindAndName (const juce::String& description);
} // namespace mivodaw::lanes::grid

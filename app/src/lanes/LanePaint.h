#pragma once
// The lane painter as plain functions: everything a lane shows is a function
// of a LanePaintState (what the lane points at, its size, zoom, levels and
// the clock) and a LanePaintCache (the baked face images, the canvas image
// and the few decisions that persist between paints so zooming near a
// threshold does not flicker). TrackLane::paint gathers the state and calls
// paintLane; tests render a state into a juce::Image at a fixed time.
//
// The header's static parts are baked into two face images (pass 0 and 1)
// keyed by everything that changes them; the live parts (level wash, lights,
// chips, meter, canvas, playhead) are drawn on every paint (pass 2 and 3).
// The canvas (everything right of the header) is rendered into its own
// image only when it is marked stale or its size or scale changed. Right of
// the header the faces and the canvas are baked together into one body image,
// so a paint copies one image there; the header keeps its two faces because the
// level wash is drawn between them.
// Message thread.
#include "lanes/LaneGestures.h"
#include "theme/PaintKey.h"
#include "lanes/LaneRows.h"
#include "song/Song.h"
#include "song/SongChanges.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <set>

namespace mivodaw::lanes
{
// The peak envelope of one audio file (see PeakCache.h).
struct Peaks
{
    std::vector<float> bins;    // 1,024 peak magnitudes of the left channel; empty until decoded
    double lengthSeconds = 0.0; // 0 until decoded
    int state = 0;              // 0 pending, 1 ready, -1 failed or missing
    juce::int64 stamp = -1;     // the file version it was made for; -1 for a missing file
    std::vector<juce::Component::SafePointer<juce::Component>> waiters;
};
using PeaksLookup = std::function<std::shared_ptr<const Peaks> (const juce::File&)>;

// The notes a review just changed, by track name (note keys), and when: the
// lanes show them in green for a moment, easing back to their own colour.
struct ReviewPulse
{
    double stampMs = 0.0; // 0: none
    std::map<juce::String, std::set<juce::String>> notesByTrack;
    static constexpr double lengthMs = 470.0;
};

struct LanePaintState
{
    int width = 0, height = 0;
    const SongTrack* track = nullptr;
    const TrackChanges* changes = nullptr;
    int trackIndex = -1;
    juce::Colour colour;                  // the lane colour
    bool selected = false, askTarget = false, dropHover = false;
    int modulatorCount = 0;
    float meterDb = -100.0f, peakHoldDb = -100.0f;
    int visibleTop = 0, visibleBottom = 1 << 24; // the band inside the scrolled viewport
    juce::Rectangle<int> volumeBounds, panBounds;
    bool volumeVisible = false, panVisible = false;

    // Canvas view.
    double viewStartBeat = 0.0, pixelsPerBeat = 0.0, lengthBeats = 16.0;
    double playheadBeat = -1.0;
    double tempo = 120.0;
    const std::vector<double>* sectionBeats = nullptr;
    const std::vector<PatternBlock>* patternBlocks = nullptr;
    const std::set<int>* selectedClips = nullptr;
    const std::set<size_t>* selectedNotes = nullptr;
    // The lane's own bar maps (null or empty: 4 beats a bar), pointed at, not copied:
    // a copy of their captures would allocate on every paint.
    const std::function<double (double)>* barToBeat = nullptr;
    const std::function<double (double)>* beatToBar = nullptr;

    // Clip drag ghosts.
    const ClipDrag* clipDrag = nullptr;
    double groupMoveDelta = 0.0; // selected clips shown moved while a clip is dragged

    // Audio clip files: absolute, or relative to this root.
    juce::File projectRoot;
    PeaksLookup peaks;
    float waveAlpha = 1.0f;      // the waveforms' fade in or out, 0..1
    bool waveProofLines = false; // print "[waves] paint=" lines

    const ReviewPulse* reviewPulse = nullptr;

    // An opaque lane (one the window does not paint under) paints what lies under
    // it itself: `paintUnder` draws that in the lane's coordinates, and `underKey`
    // changes whenever it does (what it is, where the lane sits on it). Empty: the
    // lane is see-through and its parent painted under it.
    std::function<void (juce::Graphics&)> paintUnder;
    std::uint64_t underKey = 0;

    // Time and animation switches.
    double nowMs = 0.0;
    bool stillMode = false;        // snapshots: no fades, no easing
    bool animateGhosts = false;    // set by every tick of the window's pulse
    bool arrivalAnimation = false; // likewise
};

// Pitch rows of the canvas over the track's notes and the take's.
struct PitchLayout
{
    int low = 60, range = 12;
    float noteHeight = 8.0f;
    int canvasHeight = 0;
    float yOf (int pitch) const noexcept;
};
struct ChipRects
{
    juce::Rectangle<int> fx, takes, mods, more;
    int hiddenChipCount = 0;
};

// What a cached image was made from (shared with the window's stored pictures).
using PaintKey = ::theme::PaintKey;

// What the header shows of a level: the meter's lit segments and colour, the
// peak mark's row and colour, and the step the level lights and the plate's wash
// follow (see levelLookOf). Equal looks draw the same pixels.
struct LevelLook
{
    int meterLit = -1;
    juce::uint32 meterColour = 0;
    int peakRow = -1; // -1: no mark
    juce::uint32 peakColour = 0;
    int levelStep = -1;
    int width = 0, height = 0; // the header's width and the lane's height
};

// A part of a cached image, cut out to be drawn alone (see LanePaintCache's rims).
struct ImagePiece
{
    juce::Image image;
    juce::Point<int> at; // where its top left corner sits in the image it came from
};

struct LanePaintCache
{
    // Face images A (pass 0) and B (pass 1) and the key they were baked for. Where
    // the header's edge falls on a whole device pixel they are only as wide as the
    // header, and passes 0 and 1 right of it are drawn one after the other straight
    // into the body face; elsewhere they cover the whole lane (and there is no body face).
    std::uint64_t faceKey = 0;
    juce::Image faceA, faceB, bodyFace;
    // The faces and the wash come from the program's sheet store, keyed by what they
    // show: lanes that look the same (size, colours, state) share one picture of each,
    // and lanes made again (a rebuild) find theirs there. Off: each lane bakes its own.
    bool shareFaces = true;
    // At display scale 1 the faces' large fills (the body's gradients, the tape glass)
    // are written into their pixels (the same pixels). Off: all through the renderer.
    bool directPixelsOn = true;
    juce::Image wash; // the header's level wash at full strength, drawn at the level's strength
    float washScale = 1.0f;
    int faceBakes = 0;

    // The canvas image and what it was rendered for.
    juce::Image canvas;
    int canvasWidth = -1, canvasHeight = -1;
    float canvasScale = 0.0f;
    // The palette it was drawn in: the colour-safe switch draws it again, as
    // the window only repaints the lanes for it.
    bool canvasColourSafe = false;
    bool needsRedraw = true;
    int canvasRenders = 0;
    int gridLevel = -1, stepModeState = -1;
    PitchLayout pitch; // the rows of the last render (canvasHeight 0 before one)
    // What every render starts from, as an image: the tint, phrase stripes, grid,
    // section marks, pattern brackets, edge shading and, on a lane without audio
    // clips, the note blocks. Kept until what it shows changes (a hash of that,
    // walked on each render): a render for a selection, an edit inside the blocks
    // or a take's fade copies it instead of drawing it again.
    // It is stored from the second render that shows it (`backgroundSeenKey`: what the
    // last render's background showed).
    juce::Image background;
    std::uint64_t backgroundKey = 0, backgroundSeenKey = 0;
    int backgroundRenders = 0;
    // Narrow notes written straight into the canvas's pixels on whole pixels
    // (display scale 1). Off: each is filled through the renderer (as at other scales).
    bool directNotesOn = true;
    // The background's tint and edge shading (gradients straight down) written row by
    // row on whole pixels (display scale 1): each row one colour, as the renderer's
    // gradient gives it. Off: both filled through the renderer.
    bool rowFillsOn = true;
    // The track's own automation curves as a layer over the canvas, kept until
    // the curves, the view or the size change (a hash of those). The first render
    // of new curves draws them straight onto the canvas; the layer is made by the
    // next render that shows the same curves.
    // Off: the curves are drawn straight onto the canvas on every render.
    juce::Image curves;
    std::uint64_t curvesKey = 0;
    std::vector<std::array<int, 3>> curveRuns; // the layer's drawn pixels: row, first column, end column
    int curvesRenders = 0; // times the curves were drawn (onto a canvas or into the layer)
    bool curvesLayerOn = true;

    // The header (faces, level wash, chips) as one image and what it was made for.
    juce::Image header;
    std::uint64_t headerKey = 0;
    ChipRects headerChips;
    // The header's opaque middle (display scale 1 only): its rows copied into the
    // target, not blended, like the body's (theme::drawOpaqueImageAt).
    juce::Image headerCore;
    juce::Rectangle<int> headerCoreArea;
    // Around an opaque middle, the pixels that are not transparent, as a few small
    // pieces (the rounded ends, the edge rows), blended one by one.
    std::vector<ImagePiece> headerRims;
    // The last headers drawn for these faces, by key: a playing meter moves up and
    // down through the level steps, and each is drawn once. With the current one they
    // hold every step of the lights (17), a header each (about 70 kB a lane of 80 px).
    static constexpr size_t spareHeaderLimit = 16;
    struct SpareHeader
    {
        std::uint64_t key = 0;
        int faceBakes = -1;
        juce::Image header, headerCore;
        juce::Rectangle<int> headerCoreArea;
        std::vector<ImagePiece> headerRims;
        ChipRects headerChips;
    };
    std::vector<SpareHeader> spareHeaders;
    int headerBakes = 0;

    // Faces A and B and the canvas right of the header, baked together (see paintLane).
    juce::Image body;
    int bodyLeft = 0; // the body's first column in the faces' pixels
    // The body's opaque middle (all but its rounded ends and edge rows), in lane
    // pixels: its rows copied into the target, not blended (display scale 1 only).
    juce::Image bodyCore;
    juce::Rectangle<int> bodyCoreArea;
    std::vector<ImagePiece> bodyRims; // in the body image's pixels
    bool bodyCoreOn = true;
    int bodyFaceBakes = -1, bodyCanvasRenders = -1;

    // An opaque lane's strip: what lies under the lane (paintUnder) with the body image
    // over it, as one opaque picture of the whole lane at display scale 1, so right of
    // the header a paint copies each row of it once and draws only the live parts (the
    // playhead, the selection) over that. The header's columns hold what lies under
    // the lane alone (the header is drawn over them). Made again when what lies under
    // it, the faces or the canvas change (`stripKey`). Off: what lies under the lane,
    // then the body, on every paint.
    // Kept as tiles of 128 columns, each its own piece of memory (a column's rows lie
    // together, not a lane's width apart).
    static constexpr int stripTileWidth = 128;
    std::vector<juce::Image> strip;
    std::uint64_t stripKey = 0;
    juce::Image under; // what lies under the lane alone, and what it was made for
    std::uint64_t underKey = 0;
    bool underOpaque = false;
    bool stripOpaque = false; // every pixel of the strip is (else it is not used)
    int stripBakes = 0;
    bool stripOn = true;

    // Ghost easing.
    float ghostMix = 0.0f, ghostFrom = 0.0f;
    int ghostTarget = -1; // -1 undecided
    double ghostSinceMs = 0.0;

    // Arrival stamps of a take's elements (note keys, "R" + key, "C" + target).
    std::map<juce::String, double> arrivals;
    // The canvas moves (arrivals, ghost easing, a review pulse) until this
    // time; it is rendered again on each paint until one lands after it.
    double animateUntil = 0.0;
    double renderedAtMs = 0.0;

    // The playhead's echo of the notes behind it: the track's notes as coverage,
    // in tiles of 128 lane columns made when the playhead first reaches them and
    // dropped when what they were made from changes (notes, view, rows). Off:
    // the echo is filled as one path on every paint (as at other display scales).
    std::map<int, std::vector<juce::uint8>> echoTiles; // 128 columns x the canvas height, by rows
    std::uint64_t echoKey = 0;
    juce::Image echoStrip;
    // The playhead's own columns: the coverage of the notes that started there.
    std::vector<juce::uint8> echoOwnCover;
    std::vector<int> echoOwnNotes;
    std::uint64_t echoOwnKey = 0;
    int echoTileBuilds = 0;
    bool echoTilesOn = true;
    // Each tile's notes by their left edge (the own columns find the notes under them
    // by a search), and which of its rows hold any coverage, by column.
    struct EchoTileNote
    {
        float left = 0.0f, right = 0.0f;
        int note = 0;
    };
    struct EchoTileIndex
    {
        std::vector<EchoTileNote> byLeft;
        float widest = 0.0f;
        std::vector<std::pair<short, short>> rowsOf; // first and end row with coverage, by column
    };
    std::map<int, EchoTileIndex> echoTileIndex;
    // The outlines of the notes under the playhead's own columns as the renderer's edge
    // table adds them (row, x in 1/256 px, winding x row share), made once a note: the own
    // columns' coverage is summed from these instead of filling the notes' path each
    // tick. Kept for one tile (`echoEdgeTile`), by the note's place in its byLeft list.
    struct EchoEdge
    {
        int row = 0, x = 0, level = 0;
    };
    int echoEdgeTile = std::numeric_limits<int>::min();
    std::vector<std::pair<int, int>> echoEdgeSpans; // first edge (-1: not made yet) and count
    std::vector<EchoEdge> echoEdges;
    std::vector<std::pair<short, short>> echoOwnRows;
    // The own columns' edges by row, for the columns last summed (`echoOwnWindow`), and the
    // notes (places in byLeft) summed into them: while the columns stay, a playhead moving on
    // only adds notes, and only the rows those touch are run through again.
    std::uint64_t echoOwnWindow = 0;
    std::vector<std::vector<EchoEdge>> echoOwnRowEdges;
    std::vector<int> echoOwnSummed;
    std::vector<int> echoOwnTouched; // the rows the notes added by a paint touch
    // The echo gradient's colours as the renderer looks them up, for one colour and length.
    std::vector<juce::PixelARGB> echoTable;
    std::uint64_t echoTableKey = 0;
    // Off: the own columns are filled from the notes' path (to compare).
    bool echoEdgesOn = true;

    // The playhead's glow (the gradient left of it) from one-row images in the program's
    // sheet store, shared by every lane (see playheadGlow).
    // Off: the gradient is filled on every paint (as at other display scales).
    bool glowImagesOn = true;

    // Results of the last paint.
    ChipRects chips;
    float shownMeterDb = -100.0f;
    LevelLook shownLevels; // as the last paint drew the meter (meterLit -1: not drawn yet)
    double shownPlayheadBeat = -1.0;
    const SongTrack* lastTrack = nullptr;
    const TrackChanges* lastChanges = nullptr;
};

//==============================================================================
// The whole lane: face bake, the four passes, the canvas.
void paintLane (juce::Graphics&, const LanePaintState&, LanePaintCache&);
void paintLayer (juce::Graphics&, const LanePaintState&, LanePaintCache&, int pass);
std::uint64_t faceKeyFor (const LanePaintState&, float scale);
// Face pictures (A, B, body face, wash) baked since the program started: what the
// lanes did not find in the sheet store.
int faceBakeCount() noexcept;
// The lanes' body pictures: how many were handed out and how many of those reused the
// pixels of a body a lane let go of; releaseSpareBodies lets go of the spares.
std::pair<int, int> bodyPoolCounts() noexcept;
void releaseSpareBodies();

// The lane colour of a track: its "color" when set, else entry index mod 10
// of the ten-colour table, else orange.
juce::Colour laneColourFor (const SongTrack*, int trackIndex);

// Meter colours: pink above -3 dB, yellow above -10, else green2.
juce::Colour meterLevelColour (float db);
// The peak mark: pink above -3 dB, else the text colour.
juce::Colour peakMarkColour (float db);

// A lane's header look for a level and peak (lane width and height).
LevelLook levelLookOf (float meterDb, float peakDb, int width, int height);
// What a playing tick repaints when the look moves from `shown` to `now`: nothing
// when they look the same, the meter's column when only the meter or peak mark
// moved, the whole header (and that column) when the lights and wash step changed.
juce::Rectangle<int> levelRepaintArea (const LevelLook& shown, const LevelLook& now);

// The chips of the header: laid out left to right within the budget; the
// optional ones fold into a "+n" chip when they do not fit.
struct ChipPlan
{
    struct Chip
    {
        juce::String kind, text;
        juce::Rectangle<float> area;
        juce::Colour colour;
    };
    std::vector<Chip> chips;
    ChipRects rects;
};
ChipPlan planChips (const LanePaintState&, int headerWidth);

//==============================================================================
// The canvas.
void renderCanvas (const LanePaintState&, LanePaintCache&, int canvasWidth, int canvasHeight, float scale);
// Whether the canvas is still moving: a fade, an easing or the lane's review
// pulse has not had its last render yet.
bool canvasAnimating (const LanePaintCache&, const ReviewPulse*, const SongTrack*);
double canvasPixelsPerBeat (const LanePaintState&);

// Whether a drum lane shows 16th-note step cells at this zoom (state: -1
// undecided, 0 notes, 1 steps; updated).
bool isDrumLane (const SongTrack*);
bool decideDrumSteps (const SongTrack*, double pixelsPerBeat, int& stepModeState);
// The grid density 0..2 with 10 % hysteresis (level: -1 undecided; updated).
int decideGridLevel (double pixelsPerBeat, int& level);
// The lane colour lifted toward white to a relative luminance of at least 0.205.
juce::Colour noteColourFor (juce::Colour);
double relativeLuminance (juce::Colour);

PitchLayout pitchLayoutFor (const SongTrack*, const TrackChanges*, int canvasHeight);

// The note blocks behind the notes: notes merged while gaps stay under a bar,
// snapped out to whole bars and split at section starts.
struct BeatSpan
{
    double start = 0.0, end = 0.0;
};
std::vector<BeatSpan> noteBlocks (const std::vector<SongNote>&, const std::vector<double>& sectionBeats,
                                  const std::function<double (double)>& barToBeat,
                                  const std::function<double (double)>& beatToBar);

// One note, as both the lane canvas and its menus' previews draw it. `amount`
// (0..1) multiplies the colour's alpha and lifts a filled note by
// (1 - amount) x 4 px: a velocity or a fade-in.
struct NoteBox
{
    float x = 0, y = 0, w = 2, h = 8;
};
void paintNote (juce::Graphics&, NoteBox, juce::Colour, bool outlineOnly, bool highlighted, float amount,
                float displayScale);
// A narrow note (not highlighted, 4.5 px wide or less) on whole device pixels: its
// body and the shine along its top, each a rectangle in one colour.
struct NarrowNote
{
    juce::Rectangle<float> body, shine;
    juce::Colour bodyColour, shineColour;
};
NarrowNote narrowNote (NoteBox, juce::Colour, float displayScale);

// The same note placed by the lane's pitch rows (content height t, pitch span
// and lowest pitch, block height r): x from the first visible beat.
struct NoteContext
{
    double firstBeat = 0.0, pixelsPerBeat = 1.0, visibleEndBeat = 1.0e9;
    int lowestPitch = 60, pitchSpan = 12;
    float contentHeight = 40.0f, blockHeight = 8.0f;
    float displayScale = 1.0f;
};
NoteBox noteBoxFor (const NoteContext&, const SongNote&);
void paintLaneNote (juce::Graphics&, const NoteContext&, const SongNote&, juce::Colour, bool outlineOnly,
                    bool highlighted, float velocity);

// A highlighted beat range over a lane (x from the lane's content left).
void paintBeatRange (juce::Graphics&, int laneX, int laneWidth, int laneHeight, double firstBeat,
                     double pixelsPerBeat, double startBeat, double lengthBeats);

// Automation curves: straight segments through the points, handles at
// least 5 px apart, a name chip per lane 12 px apart, hues 0.13 turn apart.
struct CurveView
{
    double viewStartBeat = 0.0, pixelsPerBeat = 1.0, visibleEndBeat = 16.0;
    double nowMs = 0.0;
    float areaHeight = 40.0f;
    // The handles filled in batches of ones that share no pixel (off: one by one).
    bool batchHandles = true;
    // Set where the graphics draws on whole pixels into these (display scale 1, no
    // offset or clip): the lines and handles of plain, fully shown curves are
    // written straight into them, within a level or two of the renderer's strokes.
    juce::Image::BitmapData* pixels = nullptr;
};
struct CurveDrawn
{
    int handles = 0;      // handles drawn
    int lanes = 0;        // lanes drawn
    float lastAlpha = 1.0f;
};
CurveDrawn paintAutomationCurves (juce::Graphics&, const std::vector<SongAuto>&, juce::Colour base, bool dashed,
                                  bool animate, const CurveView&, const std::map<juce::String, double>& arrivals,
                                  bool arrivalAnimation, bool stillMode);

// Stamps the take's added notes, removed notes ("R") and changed automation
// lanes ("C") with the time first seen (240 ms earlier without the arrival
// animation, so they count as arrived).
void stampArrivals (LanePaintCache&, const TrackChanges*, double nowMs, bool arrivalAnimation, bool stillMode);

inline constexpr double arrivalFadeMs = 240.0;
inline constexpr double ghostEaseMs = 180.0;
float smoothstep (float t) noexcept;
} // namespace mivodaw::lanes

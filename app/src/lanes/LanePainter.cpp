// The lane painter: the face key and bake, the four passes and the chips.
#include "lanes/LanePaint.h"
#include "lanes/LaneBlends.h"
#include "lanes/LaneGeometry.h"
#include "lanes/LaneLed.h"
#include "lanes/PixelBlend.h"
#include "theme/DeviceStyle.h"
#include "theme/Fonts.h"
#include "theme/Hardware.h"
#include "theme/OpaqueCopy.h"
#include "theme/LaneTints.h"
#include "theme/PaintReach.h"
#include "theme/PaintTiming.h"
#include "theme/Painters.h"
#include "theme/Palette.h"
#include "theme/SheetStore.h"
#include "theme/SoundCategories.h"
#include "theme/TrackColour.h"
#include <cmath>
#include <cstring>
#include <limits>
#include <algorithm>
#include <map>
#include <tuple>

namespace mivodaw::lanes
{
namespace
{
struct TimedPaint
{
    explicit TimedPaint (const char* label) : timer (label) {}
    ~TimedPaint() { theme::notePaintTime (timer); }
    theme::PaintTimer timer;
};

juce::Rectangle<float> innerRect (const LanePaintState& s)
{
    return { 1.0f, 1.0f, (float) juce::jmax (0, s.width - 2), (float) juce::jmax (0, s.height - 2) };
}

// The level the header's lights and plate wash show, in steps of 1/16 over the
// top 42 dB (2.6 dB each): between steps they stay as drawn, so a playing meter
// repaints the whole header only when a step changes.
int levelStep (float meterDb)
{
    return (int) std::lround (juce::jlimit (0.0f, 1.0f, (meterDb + 42.0f) / 42.0f) * 16.0f);
}

float levelLight (float meterDb)
{
    return (float) levelStep (meterDb) / 16.0f;
}

// A target row's pixels as the 32-bit words they are stored in (PixelARGB is a packed
// 32-bit pixel; the rows the renderer hands out are word aligned).
juce::uint32* wordsOf (void* pixels)
{
    return static_cast<juce::uint32*> (pixels);
}

bool inPlaceBlendsOn = true;

// Draws an ARGB picture with its top left corner at (x, y) as g.drawImageAt draws it at
// full opacity. Where the renderer hands out the target's rows (the software renderer
// with a translation and a rectangle clip), each pixel is blended in place with the
// renderer's own arithmetic, without its edge table: the same pixels, a fraction of the
// work for the small pictures a playing tick draws (meter, LED, glow, rims).
void blendPictureAt (juce::Graphics& g, const juce::Image& picture, int x, int y)
{
    g.setOpacity (1.0f); // an image is drawn at the current colour's alpha
    if (inPlaceBlendsOn && picture.getFormat() == juce::Image::ARGB)
    {
        const juce::Image::BitmapData in (picture, juce::Image::BitmapData::readOnly);
        auto row = [&] (int ty, int tx, int width, juce::PixelARGB* target) {
            blendPixels (wordsOf (target),
                         reinterpret_cast<const juce::uint32*> (in.getPixelPointer (tx - x, ty - y)), width);
        };
        if (theme::forEachTargetRow (g, { x, y, picture.getWidth(), picture.getHeight() }, std::ref (row)))
            return;
    }
    g.drawImageAt (picture, x, y);
}

bool hasContent (const LanePaintState& s)
{
    return s.track != nullptr && (! s.track->notes.empty() || ! s.track->audioClips.empty() || s.changes != nullptr);
}

juce::Path plateShape (int hw, float rh)
{
    juce::Path p;
    p.addRoundedRectangle (1.0f, 1.0f, (float) juce::jmax (0, hw - 2), rh, 9.0f, 9.0f, true, false, true, false);
    return p;
}

juce::Colour soundColour (const SongTrack& t)
{
    if (t.sourceKind == "faust")
        return theme::soundCategoryColour (t.sourceRef);
    if (t.sourceKind == "sample" || t.sourceKind == "sfz")
        return theme::green;
    if (t.sourceKind == "audio")
        return theme::yellow;
    return theme::orange;
}

int takesCount (const SongTrack& t)
{
    static const juce::Identifier takesKey ("takes"); // looked up in the string pool once, not on every paint
    if (auto* takes = t.extra.getProperty (takesKey, {}).getArray())
        return takes->size();
    return 0;
}

void drawFace (juce::Graphics& g, const juce::Image& image, float scale)
{
    if (std::abs (scale - 1.0f) < 0.0005f)
        g.drawImageAt (image, 0, 0);
    else
    {
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / scale));
    }
}

// How many of the lane meter's segments (3 px each) a level (0..1) lights.
int litSegments (float barHeight, float level)
{
    level = juce::jlimit (0.0f, 1.0f, level);
    const int n = juce::jmax (1, (int) (barHeight / 3.0f));
    return juce::jmax (0, juce::jmin (n, (int) ((float) n * level + 0.15f)));
}

float meterFill (float db)
{
    return juce::jlimit (0.0f, 1.0f, (db + 48.0f) / 48.0f);
}

// The peak mark's top row (whole pixels, so a falling mark moves a pixel at a time).
int peakMarkRow (float peakDb, float barHeight)
{
    return (int) std::lround (4.0f + (1.0f - meterFill (peakDb)) * barHeight);
}

// The lane meter from a sprite. It shows the level by its lit segments: the bar is
// drawn for the level at the top of its last lit segment (so its glow, too, moves only
// with a segment), and each such look is drawn once (at one display scale, on whole
// pixels) and copied after that. Message thread.
void drawLaneMeter (juce::Graphics& g, juce::Rectangle<float> area, float level, juce::Colour low, juce::Colour high)
{
    const int lit = litSegments (area.getHeight(), level);
    level = (float) lit / (float) juce::jmax (1, (int) (area.getHeight() / 3.0f));
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (std::abs (scale - 1.0f) > 1.0e-4f || area.getX() != std::floor (area.getX()) || area.getY() != std::floor (area.getY()))
    {
        theme::drawMeterBar (g, area, level, low, high);
        return;
    }
    struct Key
    {
        float w, h;
        int lit;
        juce::uint32 low, high;
        bool operator< (const Key& o) const
        {
            return std::tie (w, h, lit, low, high) < std::tie (o.w, o.h, o.lit, o.low, o.high);
        }
    };
    static std::map<Key, juce::Image> sprites;
    constexpr int margin = 3; // the glow reaches 2.2 px beyond the bar
    const Key key { area.getWidth(), area.getHeight(), lit, low.getARGB(), high.getARGB() };
    auto it = sprites.find (key);
    if (it == sprites.end())
    {
        if (sprites.size() > 2048)
            sprites.clear();
        juce::Image sprite (juce::Image::ARGB, (int) std::ceil (area.getWidth()) + 2 * margin,
                            (int) std::ceil (area.getHeight()) + 2 * margin, true);
        {
            juce::Graphics gs (sprite);
            theme::drawMeterBar (gs, area.withPosition ((float) margin, (float) margin), level, low, high);
        }
        it = sprites.emplace (key, sprite).first;
    }
    blendPictureAt (g, it->second, (int) area.getX() - margin, (int) area.getY() - margin);
}

bool ledPicturesOn = true;
int ledPicturesMade = 0;

// The LED: on whole pixels a copy of a picture of it, drawn once per look (lit or dark).
void drawLaneLed (juce::Graphics& g, const LanePaintState& s, float cx, float cy)
{
    const auto colour = s.selected ? juce::Colour (0xffe05555) : juce::Colour (0xff2a2f3a);
    constexpr float radius = 3.4f;
    if (! ledPicturesOn || std::abs (theme::displayScale (g) - 1.0f) > 1.0e-4f || cx != std::floor (cx)
        || cy != std::floor (cy))
    {
        theme::drawLed (g, colour, s.selected, cx, cy, radius);
        return;
    }
    // The lit glow reaches 2.2 radii, the dome's picture 9.5 px, from the centre. The
    // picture's centre keeps the parity of the LED's: the dome lands on the pixel that
    // rounding half to even gives it, so the picture moves only by even steps.
    constexpr int half = 12;
    const int x = (int) cx, y = (int) cy;
    const int px = half + (x & 1), py = half + (y & 1);
    constexpr int side = 2 * half + 2;
    constexpr std::int64_t tagLed = (std::int64_t) 0xE8 << 56;
    // The colour tells lit from dark; the two low bits carry the centre's parity.
    const auto key = tagLed ^ theme::firstSizeField (side) ^ theme::colourField (colour) ^ (x & 1) ^ ((y & 1) << 1);
    bool fresh = false;
    auto& picture = theme::sheetStore (key, side, side, fresh);
    if (fresh)
    {
        ++ledPicturesMade;
        juce::Graphics gl (picture);
        theme::drawLed (gl, colour, s.selected, (float) px, (float) py, radius);
    }
    blendPictureAt (g, picture, x - px, y - py);
}

// A dark LED (an unselected lane's) sits still under nothing that moves while the faces
// stay: it is baked into the header picture. A lit one is drawn on every paint, on top of
// the selection's outline and the meter's glow that its own glow meets.
bool ledInHeader (const LanePaintState& s)
{
    return s.track != nullptr && s.height >= 34 && ! s.selected && ! s.dropHover;
}

void drawHeaderLed (juce::Graphics& g, const LanePaintState& s, int hw)
{
    drawLaneLed (g, s, (float) hw - (float) juce::jmin (hw, 6) - 9.0f, 9.0f);
}

void meterAndLed (juce::Graphics& g, const LanePaintState& s, LanePaintCache& cache, int hw, bool ledBaked)
{
    const int h = s.height;
    const float m = (float) juce::jmin (hw, 6);
    const float barH = (float) juce::jmax (0, h - 8);
    drawLaneMeter (g, { (float) hw - m, 4.0f, m, barH }, meterFill (s.meterDb), theme::green2, meterLevelColour (s.meterDb));
    if (s.peakHoldDb > -47.0f)
    {
        g.setColour (peakMarkColour (s.peakHoldDb));
        g.fillRect ((float) hw - m - 1.0f, (float) peakMarkRow (s.peakHoldDb, barH), m + 2.0f, 2.0f);
    }
    cache.shownMeterDb = s.meterDb;
    // What the meter's column now shows (a paint clipped away from it shows nothing new there).
    if (g.clipRegionIntersects ({ hw - (int) m - 3, 0, (int) m + 6, h }))
        cache.shownLevels = levelLookOf (s.meterDb, s.peakHoldDb, s.width, s.height);
    if (h >= 34 && ! (ledBaked && ledInHeader (s)))
        drawHeaderLed (g, s, hw);
    if (h >= 22 && h <= 33 && ! s.selected)
        theme::drawCategoryIcon (g, trackStyleFor (s.track->name, s.track->sourceRef), s.colour.brighter (0.25f),
                                 { 8.0f, (float) h / 2.0f - 6.0f, 12.0f, 12.0f });
    if (s.selected && h < 34)
    {
        g.setColour (juce::Colour (0xffd04a4a).withAlpha (0.3f));
        g.fillEllipse (12.5f, (float) h / 2.0f - 5.5f, 11.0f, 11.0f);
        g.setColour (juce::Colour (0xffe05555));
        g.fillEllipse (15.0f, (float) h / 2.0f - 3.0f, 6.0f, 6.0f);
    }
}

// The notes that end within 72 px before the playhead, drawn again in the lane colour
// fading in toward the playhead (alpha 0 at x - 72, k at x).
struct EchoLook
{
    PitchLayout rows;
    float k = 0.42f;
};
EchoLook echoLook (const LanePaintState& s, const LanePaintCache& cache, juce::Rectangle<float> canvas)
{
    EchoLook e;
    e.rows = cache.pitch.canvasHeight == (int) canvas.getHeight() ? cache.pitch
                                                                  : pitchLayoutFor (s.track, s.changes, (int) canvas.getHeight());
    const float chh = canvas.getHeight();
    if (chh >= 44.0f)
    {
        const float sz = (chh - 10.0f) / (float) (e.rows.range + 1);
        e.k = sz < 8.0f ? 0.42f : (sz > 22.0f ? 0.17181818f : 0.42f * juce::jlimit (0.32f, 1.0f, 9.0f / sz));
    }
    return e;
}

// A note's left and right edges on the lane, held to a band around the canvas.
struct NoteEdges
{
    float left, right;
};
NoteEdges noteEdges (const SongNote& n, juce::Rectangle<float> canvas, double viewStartBeat, double ppb)
{
    const auto span = theme::heldSpan ((n.start - viewStartBeat) * ppb, n.len * ppb, canvas.getWidth());
    const float left = canvas.getX() + span.start;
    return { left, left + juce::jmax (2.0f, span.width - 1.0f) };
}

juce::Rectangle<float> echoNoteBox (const SongNote& n, const PitchLayout& rows, juce::Rectangle<float> canvas,
                                    double viewStartBeat, double ppb)
{
    const auto edges = noteEdges (n, canvas, viewStartBeat, ppb);
    return { edges.left, canvas.getY() + rows.yOf (n.pitch), edges.right - edges.left, rows.noteHeight };
}

void addEchoNote (juce::Path& p, juce::Rectangle<float> box)
{
    p.addRoundedRectangle (box.getX(), box.getY(), box.getWidth(), box.getHeight(), juce::jmin (2.5f, 0.42f * box.getWidth()));
}

// The echo as one path, clipped to the 73 px behind the playhead within the canvas
// (or to the lane columns [fromColumn, toColumn) of them). With the view scrolled,
// notes that started before it lie left of the canvas, under the header.
void echoByPath (juce::Graphics& g, const LanePaintState& s, const EchoLook& e, float x, juce::Rectangle<float> canvas,
                 double ppb, int fromColumn = std::numeric_limits<int>::min(), int toColumn = std::numeric_limits<int>::max(),
                 const std::vector<int>* candidates = nullptr)
{
    juce::Path echo;
    const auto& notes = s.track->notes;
    const size_t count = candidates != nullptr ? candidates->size() : notes.size();
    for (size_t k = 0; k < count; ++k)
    {
        const auto& n = notes[candidates != nullptr ? (size_t) (*candidates)[k] : k];
        // Placed across first: most notes lie elsewhere and need no row.
        const auto [nx, right] = noteEdges (n, canvas, s.viewStartBeat, ppb);
        if (nx > x || x - 72.0f > right || right < (float) fromColumn || nx > (float) toColumn)
            continue;
        addEchoNote (echo, echoNoteBox (n, e.rows, canvas, s.viewStartBeat, ppb));
    }
    if (echo.isEmpty())
        return;
    juce::Graphics::ScopedSaveState save (g);
    auto clip = juce::Rectangle<float> (x - 72.0f, canvas.getY(), 73.0f, canvas.getHeight()).toNearestInt()
                    .getIntersection (canvas.toNearestInt());
    clip = clip.withLeft (juce::jmax (clip.getX(), fromColumn)).withRight (juce::jmin (clip.getRight(), toColumn));
    if (! g.reduceClipRegion (clip))
        return;
    g.setGradientFill (juce::ColourGradient (s.colour.withAlpha (0.0f), x - 72.0f, 0, s.colour.withAlpha (e.k), x, 0, false));
    g.fillPath (echo);
}

// Writes a path's coverage (as a fill rasterises it) into rows of `width` bytes from
// column `left` and row `top`.
struct CoverWriter
{
    std::vector<juce::uint8>& out;
    int left, top, width;
    juce::uint8* line = nullptr;
    void setEdgeTableYPos (int y) noexcept { line = out.data() + (size_t) ((y - top) * width); }
    void handleEdgeTablePixel (int x, int level) noexcept { put (x, level); }
    void handleEdgeTablePixelFull (int x) noexcept { put (x, 255); }
    void handleEdgeTableLine (int x, int n, int level) noexcept
    {
        while (--n >= 0)
            put (x++, level);
    }
    void handleEdgeTableLineFull (int x, int n) noexcept { handleEdgeTableLine (x, n, 255); }
    void put (int x, int level) noexcept
    {
        if (x >= left && x < left + width)
            line[x - left] = (juce::uint8) juce::jlimit (0, 255, level);
    }
};

// A path's outline as juce::EdgeTable's constructor adds it to rows [top, top + rows):
// each flattened segment cut into steps of at most a row, each step an edge at x (in
// 1/256 px, not yet cut to any columns) with its winding times its share of the row.
void addOutlineEdges (const juce::Path& path, int top, int rows, std::vector<LanePaintCache::EchoEdge>& out)
{
    const int topLimit = 256 * top, heightLimit = 256 * rows;
    juce::PathFlatteningIterator iter (path, {});
    while (iter.next())
    {
        int y1 = juce::roundToInt (iter.y1 * 256.0f), y2 = juce::roundToInt (iter.y2 * 256.0f);
        if (y1 == y2)
            continue;
        y1 -= topLimit;
        y2 -= topLimit;
        const int startY = y1;
        int direction = -1;
        if (y1 > y2)
        {
            std::swap (y1, y2);
            direction = 1;
        }
        y1 = juce::jmax (0, y1);
        y2 = juce::jmin (heightLimit, y2);
        if (y1 >= y2)
            continue;
        const double startX = 256.0f * iter.x1;
        const double multiplier = (iter.x2 - iter.x1) / (iter.y2 - iter.y1);
        const int stepSize = juce::jlimit (1, 256, 256 / (1 + (int) std::abs (multiplier)));
        do
        {
            const int step = juce::jmin (stepSize, y2 - y1, 256 - (y1 & 255));
            out.push_back ({ y1 / 256, juce::roundToInt (startX + multiplier * ((y1 + (step >> 1)) - startY)), direction * step });
            y1 += step;
        } while (y1 < y2);
    }
}

// One row's coverage of outlines (edges as addOutlineEdges makes them) over the columns
// [left, left + width), pixel for pixel as juce::EdgeTable fills their path with non-zero
// winding: the row's edges, cut to the columns and sorted by x, are summed (equal
// positions merged) and run through into `line` (width bytes; null: the row lies outside,
// nothing is written). The edges are overwritten.
void coverOneRow (LanePaintCache::EchoEdge* edges, size_t count, int left, int width, juce::uint8* line)
{
    if (count == 0)
        return;
    auto put = [&] (int x, int level) {
        if (x >= left && x < left + width)
            line[x - left] = (juce::uint8) juce::jlimit (0, 255, level);
    };
    // Relative windings to levels: equal positions merged, the running sum's size, at most 255.
    size_t n = 0;
    int level = 0;
    const int row = edges[0].row;
    for (size_t k = 0; k < count;)
    {
        const int x = edges[k].x;
        while (k < count && edges[k].x == x)
            level += edges[k++].level;
        const int size = std::abs (level);
        edges[n++] = { row, x, size >= 256 ? 255 : size };
    }
    edges[n - 1].level = 0;
    if (line == nullptr || n < 2)
        return;
    int x = edges[0].x, sum = 0;
    for (size_t k = 0; k + 1 < n; ++k)
    {
        const int lvl = edges[k].level, endX = edges[k + 1].x;
        const int endOfRun = endX / 256;
        if (endOfRun == x / 256)
            sum += (endX - x) * lvl;
        else
        {
            sum += (0x100 - (x & 0xff)) * lvl;
            sum /= 256;
            x /= 256;
            if (sum > 0)
                put (x, sum >= 255 ? 255 : sum);
            if (lvl > 0)
                for (int px = x + 1; px < endOfRun; ++px)
                    put (px, lvl);
            sum = (endX & 0xff) * lvl;
        }
        x = endX;
    }
    sum /= 256;
    if (sum > 0)
        put (x / 256, sum >= 255 ? 255 : sum);
}

// The first and end row holding any coverage in each of `width` columns (rows x width bytes).
void coveredRows (const std::vector<juce::uint8>& cover, int width, int rows, std::vector<std::pair<short, short>>& out)
{
    out.assign ((size_t) width, { (short) rows, (short) 0 });
    for (int y = 0; y < rows; ++y)
        for (int c = 0; c < width; ++c)
            if (cover[(size_t) (y * width + c)] != 0)
            {
                auto& r = out[(size_t) c];
                r.first = (short) juce::jmin ((int) r.first, y);
                r.second = (short) (y + 1);
            }
}

// The echo from coverage tiles: on whole pixels (display scale 1), a playing tick
// costs one small image instead of filling hundreds of rounded notes. A note that
// could start inside the playhead's own pixel column, after the playhead: that
// column is filled from the notes that started, as a path.
bool echoByTiles (juce::Graphics& g, const LanePaintState& s, LanePaintCache& cache, const EchoLook& e, float x,
                  juce::Rectangle<float> canvas, double ppb)
{
    constexpr int tileWidth = 128;
    if (! cache.echoTilesOn || std::abs (theme::displayScale (g) - 1.0f) > 1.0e-4f
        || canvas.getY() != std::floor (canvas.getY()))
        return false;
    auto area = juce::Rectangle<float> (x - 72.0f, canvas.getY(), 73.0f, canvas.getHeight()).toNearestInt()
                    .getIntersection (canvas.toNearestInt())
                    .getIntersection (g.getClipBounds());
    const int areaRight = area.getRight();
    if (area.isEmpty())
        return true;
    if (area.getWidth() > 80)
        return false;

    const auto key = PaintKey()
                         .add ((std::uint64_t) reinterpret_cast<std::uintptr_t> (s.track))
                         .add ((std::uint64_t) s.track->notes.size())
                         .add (s.viewStartBeat)
                         .add (ppb)
                         .add (e.rows.low)
                         .add (e.rows.range)
                         .add ((double) e.rows.noteHeight)
                         .add ((int) canvas.getY())
                         .add ((int) canvas.getHeight())
                         .add ((int) canvas.getX())
                         .value;
    if (key != cache.echoKey)
    {
        cache.echoKey = key;
        cache.echoTiles.clear();
        cache.echoTileIndex.clear();
        cache.echoEdgeTile = std::numeric_limits<int>::min();
    }
    const int top = (int) canvas.getY(), rows = juce::jmax (1, (int) std::ceil (canvas.getHeight()));
    auto coverOf = [&] (const juce::Path& path, juce::Rectangle<int> bounds, std::vector<juce::uint8>& out) {
        out.assign ((size_t) (bounds.getWidth() * bounds.getHeight()), 0);
        if (path.isEmpty() || bounds.isEmpty())
            return;
        CoverWriter writer { out, bounds.getX(), bounds.getY(), bounds.getWidth() };
        juce::EdgeTable table (bounds, path, {});
        table.iterate (writer);
    };
    auto tileFor = [&] (int index) -> const std::vector<juce::uint8>& {
        auto it = cache.echoTiles.find (index);
        if (it != cache.echoTiles.end())
            return it->second;
        const int left = index * tileWidth;
        std::vector<juce::uint8> tile;
        juce::Path notes;
        auto& indexOfTile = cache.echoTileIndex[index];
        indexOfTile = {};
        for (size_t i = 0; i < s.track->notes.size(); ++i)
        {
            const auto& n = s.track->notes[i];
            const auto [nx, right] = noteEdges (n, canvas, s.viewStartBeat, ppb);
            if (right < (float) left - 1.0f || nx > (float) (left + tileWidth + 1))
                continue;
            addEchoNote (notes, echoNoteBox (n, e.rows, canvas, s.viewStartBeat, ppb));
            indexOfTile.byLeft.push_back ({ nx, right, (int) i });
            indexOfTile.widest = juce::jmax (indexOfTile.widest, right - nx);
        }
        std::sort (indexOfTile.byLeft.begin(), indexOfTile.byLeft.end(),
                   [] (const auto& a, const auto& b) { return a.left < b.left; });
        coverOf (notes, { left, top, tileWidth, rows }, tile);
        coveredRows (tile, tileWidth, rows, indexOfTile.rowsOf);
        if (cache.echoEdgeTile == index)
            cache.echoEdgeTile = std::numeric_limits<int>::min();
        ++cache.echoTileBuilds;
        return cache.echoTiles.emplace (index, std::move (tile)).first->second;
    };
    auto tileIndexOf = [] (int column) { return column >= 0 ? column / tileWidth : -((-column + tileWidth - 1) / tileWidth); };

    // Columns left of the playhead's own come from the tiles. Its own columns (a note
    // could start inside them, after the playhead) from the notes that started there,
    // their coverage kept until the columns or those notes change. (Each note's own
    // coverage cannot simply be added up: where notes overlap inside a pixel, a fill
    // of both covers less than the sum.) Within one tile the notes are found by a search
    // of its notes by left edge, and their coverage is summed from their stored outlines.
    const int tilesEnd = juce::jlimit (area.getX(), area.getRight(), (int) std::floor (x));
    const int ownWidth = areaRight - tilesEnd;
    if (ownWidth > 0)
    {
        const int index = tileIndexOf (tilesEnd);
        const bool oneTile = tileIndexOf (areaRight - 1) == index;
        const auto& notes = s.track->notes;
        PaintKey k;
        k.add (cache.echoKey).add (tilesEnd).add (areaRight);
        auto& started = cache.echoOwnNotes; // note indices, or with the stored outlines places in byLeft
        started.clear();
        auto isStarted = [&] (float nx, float right) {
            return ! (nx > x || x - 72.0f > right || right < (float) tilesEnd || nx > (float) areaRight);
        };
        const bool fromEdges = oneTile && cache.echoEdgesOn;
        if (oneTile)
        {
            tileFor (index);
            const auto& byLeft = cache.echoTileIndex[index].byLeft;
            const float from = (float) tilesEnd - cache.echoTileIndex[index].widest - 1.0f;
            auto it = std::lower_bound (byLeft.begin(), byLeft.end(), from, [] (const auto& n, float v) { return n.left < v; });
            for (; it != byLeft.end() && it->left <= juce::jmin (x, (float) areaRight); ++it)
                if (isStarted (it->left, it->right))
                {
                    started.push_back (fromEdges ? (int) (it - byLeft.begin()) : it->note);
                    k.add (it->note);
                }
        }
        else
            for (size_t i = 0; i < notes.size(); ++i)
            {
                const auto& n = notes[i];
                const auto edges = noteEdges (n, canvas, s.viewStartBeat, ppb);
                if (isStarted (edges.left, edges.right))
                {
                    started.push_back ((int) i);
                    k.add ((int) i);
                }
            }
        if (k.value != cache.echoOwnKey)
        {
            cache.echoOwnKey = k.value;
            if (fromEdges)
            {
                const auto& byLeft = cache.echoTileIndex[index].byLeft;
                const bool newTile = cache.echoEdgeTile != index;
                if (newTile)
                {
                    cache.echoEdgeTile = index;
                    cache.echoEdges.clear();
                    cache.echoEdgeSpans.assign (byLeft.size(), { -1, 0 });
                }
                // While the columns stay, no note leaves them as the playhead moves on: the
                // notes summed last time are kept, the new ones added to the rows they touch.
                auto& rowEdges = cache.echoOwnRowEdges;
                auto& summed = cache.echoOwnSummed;
                const auto window = PaintKey().add (cache.echoKey).add (index).add (tilesEnd).add (areaRight).add (rows).value;
                const bool adds = ! newTile && window == cache.echoOwnWindow && (int) cache.echoOwnCover.size() == ownWidth * rows
                                  && (int) rowEdges.size() == rows
                                  && std::includes (started.begin(), started.end(), summed.begin(), summed.end());
                if (! adds)
                {
                    cache.echoOwnWindow = window;
                    summed.clear();
                    rowEdges.resize ((size_t) rows);
                    for (auto& r : rowEdges)
                        r.clear();
                    cache.echoOwnCover.assign ((size_t) (ownWidth * rows), 0);
                }
                auto& touched = cache.echoOwnTouched;
                touched.clear();
                const int leftLimit = 256 * tilesEnd, rightLimit = 256 * areaRight;
                for (const int j : started)
                {
                    if (std::binary_search (summed.begin(), summed.end(), j))
                        continue;
                    auto& span = cache.echoEdgeSpans[(size_t) j];
                    if (span.first < 0)
                    {
                        juce::Path outline;
                        addEchoNote (outline, echoNoteBox (notes[(size_t) byLeft[(size_t) j].note], e.rows, canvas, s.viewStartBeat, ppb));
                        span.first = (int) cache.echoEdges.size();
                        addOutlineEdges (outline, top, rows, cache.echoEdges);
                        span.second = (int) cache.echoEdges.size() - span.first;
                        std::sort (cache.echoEdges.begin() + span.first, cache.echoEdges.end(),
                                   [] (const auto& a, const auto& b) { return a.row != b.row ? a.row < b.row : a.x < b.x; });
                    }
                    // A curved corner leaves dozens of edges a row; those left or right of the
                    // columns land on their first or last position, so each side is one sum.
                    const auto* edge = cache.echoEdges.data() + span.first;
                    for (int a = 0; a < span.second;)
                    {
                        const int row = edge[a].row;
                        int leftSum = 0, rightSum = 0;
                        auto* into = row >= 0 && row < rows ? &rowEdges[(size_t) row] : nullptr;
                        for (; a < span.second && edge[a].row == row; ++a)
                        {
                            if (edge[a].x <= leftLimit)
                                leftSum += edge[a].level;
                            else if (edge[a].x >= rightLimit - 1)
                                rightSum += edge[a].level;
                            else if (into != nullptr)
                                into->push_back (edge[a]);
                        }
                        if (into == nullptr)
                            continue;
                        if (leftSum != 0)
                            into->push_back ({ row, leftLimit, leftSum });
                        if (rightSum != 0)
                            into->push_back ({ row, rightLimit - 1, rightSum });
                        touched.push_back (row);
                    }
                }
                summed.assign (started.begin(), started.end());
                // Every row when the columns changed, else the rows the new notes touch.
                auto runRow = [&] (int row) {
                    static std::vector<LanePaintCache::EchoEdge> scratch; // message thread
                    const auto& edges = rowEdges[(size_t) row];
                    scratch.assign (edges.begin(), edges.end());
                    std::sort (scratch.begin(), scratch.end(), [] (const auto& a, const auto& b) { return a.x < b.x; });
                    auto* line = cache.echoOwnCover.data() + (size_t) (row * ownWidth);
                    std::fill (line, line + ownWidth, (juce::uint8) 0);
                    coverOneRow (scratch.data(), scratch.size(), tilesEnd, ownWidth, line);
                };
                if (! adds)
                {
                    for (int row = 0; row < rows; ++row)
                        if (! rowEdges[(size_t) row].empty())
                            runRow (row);
                }
                else
                {
                    std::sort (touched.begin(), touched.end());
                    for (size_t i = 0; i < touched.size(); ++i)
                        if (i == 0 || touched[i] != touched[i - 1])
                            runRow (touched[i]);
                }
            }
            else
            {
                juce::Path path;
                for (const int i : started)
                    addEchoNote (path, echoNoteBox (notes[(size_t) i], e.rows, canvas, s.viewStartBeat, ppb));
                coverOf (path, { tilesEnd, top, ownWidth, rows }, cache.echoOwnCover);
            }
            coveredRows (cache.echoOwnCover, ownWidth, rows, cache.echoOwnRows);
        }
    }

    // The strip, row by row over runs of columns that share a coverage source; only
    // the part holding any coverage is drawn.
    // The gradient's colour per column as the renderer looks it up: alpha 0 at x - 72
    // rising to k at x, from a table of three entries a pixel.
    // The table depends on the colours and the gradient's length alone: kept while they last.
    const int tableSize = juce::jlimit (1, 256, 3 * (int) juce::Point<float> (x - 72.0f, 0.0f).getDistanceFrom ({ x, 0.0f }));
    const auto tableKey = PaintKey().add (s.colour).add ((double) e.k).add (tableSize).value;
    if (tableKey != cache.echoTableKey || (int) cache.echoTable.size() != tableSize)
    {
        cache.echoTableKey = tableKey;
        cache.echoTable.resize ((size_t) tableSize);
        juce::ColourGradient (s.colour.withAlpha (0.0f), x - 72.0f, 0, s.colour.withAlpha (e.k), x, 0, false)
            .createLookupTable (cache.echoTable.data(), tableSize);
    }
    const auto* table = cache.echoTable.data();
    const int entries = tableSize - 1;
    const int step = juce::roundToInt ((double) ((juce::int64) entries << 12) / (double) 72.0f);
    const int start = juce::roundToInt ((x - 72.0f) * (float) step);
    struct Run
    {
        int from, to; // strip columns
        const juce::uint8* cover; // at row 0, strip column `from`
        int stride;
        const std::pair<short, short>* rowsOf; // the covered rows of strip column `from` on
    };
    std::array<Run, 4> runs;
    int runCount = 0;
    for (int column = area.getX(); column < areaRight && runCount < (int) runs.size();)
    {
        if (column < tilesEnd)
        {
            const int index = tileIndexOf (column);
            const int end = juce::jmin (tilesEnd, (index + 1) * tileWidth);
            const auto* tile = tileFor (index).data();
            runs[(size_t) runCount++] = { column - area.getX(), end - area.getX(), tile + (column - index * tileWidth), tileWidth,
                                          cache.echoTileIndex[index].rowsOf.data() + (column - index * tileWidth) };
            column = end;
        }
        else
        {
            runs[(size_t) runCount++] = { column - area.getX(), areaRight - area.getX(), cache.echoOwnCover.data() + (column - tilesEnd),
                                          ownWidth, cache.echoOwnRows.data() + (column - tilesEnd) };
            column = areaRight;
        }
    }
    std::array<juce::PixelARGB, 80> colours; // per strip column (the strip is 73 wide)
    std::array<juce::uint32, 80> words; // the same colours as stored words
    for (int i = 0; i < juce::jmin (area.getWidth(), (int) colours.size()); ++i)
    {
        colours[(size_t) i] = table[juce::jlimit (0, entries, ((area.getX() + i) * step - start) >> 12)];
        words[(size_t) i] = colours[(size_t) i].getNativeARGB();
    }
    // First the box of columns and rows that hold any coverage, then the pixels inside it.
    auto coverRow = [&] (const Run& run, int j) -> const juce::uint8* {
        const int ty = area.getY() + j - top;
        return ty >= 0 && ty < rows ? run.cover + (size_t) (ty * run.stride) - run.from : nullptr;
    };
    int boxLeft = area.getWidth(), boxRight = 0, boxTop = area.getHeight(), boxBottom = 0;
    const int rowFrom = area.getY() - top; // the coverage row of strip row 0
    for (int k = 0; k < runCount; ++k)
    {
        const auto& run = runs[(size_t) k];
        for (int i = run.from; i < run.to; ++i)
        {
            const auto covered = run.rowsOf[i - run.from];
            const int first = juce::jmax ((int) covered.first, rowFrom, 0) - rowFrom;
            const int end = juce::jmin ((int) covered.second, area.getBottom() - top, rows) - rowFrom;
            if (first < end)
            {
                boxLeft = juce::jmin (boxLeft, i), boxRight = juce::jmax (boxRight, i + 1);
                boxTop = juce::jmin (boxTop, first), boxBottom = juce::jmax (boxBottom, end);
            }
        }
    }
    if (boxRight <= boxLeft || boxBottom <= boxTop)
        return true;
    // A strip pixel, premultiplied, as the renderer fills a partly covered pixel: each
    // channel x cover / 256.
    auto pixelOf = [&] (juce::uint32 level, int i) {
        const auto c = colours[(size_t) i];
        if (level >= 255)
            return c;
        juce::PixelARGB p;
        p.setARGB ((juce::uint8) ((level * c.getAlpha()) >> 8), (juce::uint8) ((level * c.getRed()) >> 8),
                   (juce::uint8) ((level * c.getGreen()) >> 8), (juce::uint8) ((level * c.getBlue()) >> 8));
        return p;
    };
    g.setOpacity (1.0f);
    const juce::Rectangle<int> box (area.getX() + boxLeft, area.getY() + boxTop, boxRight - boxLeft, boxBottom - boxTop);
    // Blended straight into the target where the renderer allows it: the pixels drawing
    // the strip as an image gives, with the uncovered ones not touched at all.
    auto blendRow = [&] (int y, int x, int width, juce::PixelARGB* target) {
        const int j = y - area.getY(), first = x - area.getX();
        for (int k = 0; k < runCount; ++k)
        {
            const auto& run = runs[(size_t) k];
            const auto* cover = coverRow (run, j);
            if (cover == nullptr)
                continue;
            // pixelOf and PixelARGB::blend in one, two channels a word: a pixel with no
            // coverage blends nothing, so every pixel takes the same steps.
            auto* out = wordsOf (target) - first;
            for (int i = juce::jmax (run.from, first), to = juce::jmin (run.to, first + width); i < to; ++i)
            {
                const juce::uint32 level = cover[i], c = words[(size_t) i];
                const juce::uint32 part = ((((c & 0x00ff00ffu) * level) >> 8) & 0x00ff00ffu)
                                          | ((((c >> 8) & 0x00ff00ffu) * level) & 0xff00ff00u);
                out[i] = blendedPixel (out[i], level >= 255 ? c : part);
            }
        }
    };
    // Through a reference: the callable is too big for std::function's own storage.
    const bool blended = theme::forEachTargetRow (g, box, std::ref (blendRow));
    if (blended)
        return true;
    if (cache.echoStrip.getWidth() < area.getWidth() || cache.echoStrip.getHeight() < area.getHeight())
        cache.echoStrip = juce::Image (juce::Image::ARGB, juce::jmax (area.getWidth(), cache.echoStrip.getWidth()),
                                       juce::jmax (area.getHeight(), cache.echoStrip.getHeight()), false);
    {
        juce::Image::BitmapData out (cache.echoStrip, juce::Image::BitmapData::writeOnly);
        for (int j = boxTop; j < boxBottom; ++j)
        {
            auto* line = reinterpret_cast<juce::PixelARGB*> (out.getLinePointer (j));
            for (int k = 0; k < runCount; ++k)
            {
                const auto& run = runs[(size_t) k];
                const auto* cover = coverRow (run, j);
                for (int i = juce::jmax (run.from, boxLeft); i < juce::jmin (run.to, boxRight); ++i)
                {
                    const juce::uint32 level = cover != nullptr ? cover[i] : 0u;
                    if (level == 0)
                        line[i].setARGB (0, 0, 0, 0);
                    else
                        line[i] = pixelOf (level, i);
                }
            }
        }
    }
    g.drawImage (cache.echoStrip, box.getX(), box.getY(), box.getWidth(), box.getHeight(), boxLeft, boxTop, box.getWidth(),
                 box.getHeight());
    return true;
}

void noteEcho (juce::Graphics& g, const LanePaintState& s, LanePaintCache& cache, float x, juce::Rectangle<float> canvas,
               double ppb)
{
    const auto e = echoLook (s, cache, canvas);
    if (! echoByTiles (g, s, cache, e, x, canvas, ppb))
        echoByPath (g, s, e, x, canvas, ppb);
}

// The glow left of the playhead: 34 px of the accent rising to the playhead, or
// from the canvas's left edge when the playhead is nearer to it than that. On
// whole pixels, one row of it from the program's sheet store blended into each of
// the canvas's rows (the glow is the same down the canvas), shared by every lane (a
// tick draws the same glow on each): made for the playhead's sub-pixel phase (in
// 16ths, so within a 32nd of a pixel) or, near the left edge, for the trail's width
// in 16ths of a pixel.
void playheadGlow (juce::Graphics& g, const LanePaintCache& cache, float x, juce::Rectangle<float> canvas)
{
    const auto gradient = [] (float from, float to) {
        return juce::ColourGradient (theme::accent.withAlpha (0.0f), from, 0, theme::accent.withAlpha (0.22f), to, 0, false);
    };
    const float from = juce::jmax (x - 34.0f, canvas.getX());
    const bool wholePixels = canvas.getX() == std::floor (canvas.getX()) && canvas.getY() == std::floor (canvas.getY())
                             && canvas.getHeight() == std::floor (canvas.getHeight());
    if (! cache.glowImagesOn || ! wholePixels || canvas.getHeight() < 1.0f || std::abs (theme::displayScale (g) - 1.0f) > 1.0e-4f)
    {
        g.setGradientFill (gradient (from, x));
        g.fillRect (juce::Rectangle<float> (from, canvas.getY(), x - from, canvas.getHeight()));
        return;
    }
    int column = (int) std::floor (x);
    int phase = juce::roundToInt ((x - (float) column) * 16.0f);
    if (phase == 16)
        ++column, phase = 0;
    // Away from the edge the row spans columns column - 35 .. column + 1 (the glow
    // spans x - 34 .. x); near it, from the edge's column to column + 1.
    const int edge = (int) canvas.getX();
    const bool nearEdge = x - 34.0f < canvas.getX();
    const int sixteenths = nearEdge ? (column - edge) * 16 + phase : phase;
    if (nearEdge && sixteenths <= 0)
        return; // no trail yet
    const int left = nearEdge ? edge : column - 35;
    const int width = nearEdge ? column - edge + 2 : 37, top = (int) canvas.getY(), rows = (int) canvas.getHeight();
    constexpr std::int64_t tagGlow = (std::int64_t) 0xE7 << 56;
    const auto key = tagGlow ^ theme::firstSizeField (sixteenths) ^ theme::secondSizeField (1) ^ theme::colourField (theme::accent)
                     ^ (nearEdge ? 1 : 0);
    bool fresh = false;
    const auto glow = theme::sheetStore (key, width, 1, fresh); // a copy (its pixels shared): baking may store other pictures
    if (fresh)
    {
        juce::Graphics gi (glow);
        const float to = nearEdge ? (float) sixteenths / 16.0f : 35.0f + (float) phase / 16.0f;
        const float start = nearEdge ? 0.0f : to - 34.0f;
        gi.setGradientFill (gradient (start, to));
        gi.fillRect (juce::Rectangle<float> (start, 0.0f, to - start, 1.0f));
    }
    // The row blended into each row, as drawing a picture of the whole glow blends it.
    g.setOpacity (1.0f);
    const juce::Image::BitmapData in (glow, juce::Image::BitmapData::readOnly);
    const auto* pixels = reinterpret_cast<const juce::uint32*> (in.getLinePointer (0));
    auto row = [&] (int, int tx, int n, juce::PixelARGB* target) { blendPixels (wordsOf (target), pixels + (tx - left), n); };
    if (inPlaceBlendsOn && theme::forEachTargetRow (g, { left, top, width, rows }, std::ref (row)))
        return;
    const auto reach = g.getClipBounds().getIntersection ({ left, top, width, rows });
    for (int y = reach.getY(); y < reach.getBottom(); ++y)
        g.drawImageAt (glow, left, y);
}

void paintLiveCanvasParts (juce::Graphics& g, const LanePaintState& s, LanePaintCache& cache)
{
    const int w = s.width, h = s.height, hw = juce::jmin (w, 210);
    const auto r = innerRect (s);
    const auto lc = s.colour;
    const juce::Rectangle<float> canvas ((float) hw + 4.0f, 4.0f, (float) juce::jmax (0, w - hw - 8),
                                         (float) juce::jmax (0, h - 8));
    const double ppb = canvasPixelsPerBeat (s);
    auto xOf = [&] (double b) { return canvas.getX() + theme::heldCoordinate ((b - s.viewStartBeat) * ppb, canvas.getWidth()); };
    if (s.selected)
    {
        g.setColour (lc.withAlpha (0.16f));
        g.drawRoundedRectangle (r.getX() - 0.5f, r.getY() - 0.5f, r.getWidth() + 1.0f, r.getHeight() + 1.0f, 9.5f, 2.6f);
        g.setColour (lc.withAlpha (0.75f));
        g.drawRoundedRectangle (r, 9.0f, 1.2f);
    }
    if (s.dropHover)
    {
        g.setColour (theme::accent.withAlpha (0.14f));
        g.fillRoundedRectangle (0.0f, 0.0f, (float) w, (float) h, 4.0f);
        g.setColour (theme::accent.withAlpha (0.8f));
        g.drawRoundedRectangle (1.0f, 1.0f, (float) w - 2.0f, (float) h - 2.0f, 4.0f, 1.5f);
    }
    if (s.playheadBeat > 0.0 && s.playheadBeat < s.lengthBeats)
    {
        const float x = xOf (s.playheadBeat);
        // All the playhead draws (the echo 72 px left of it, the glow, the band 3 px right
        // of it) lies in these columns of the canvas's rows: a paint that misses them (a
        // meter's, a header's) leaves them out.
        const auto reach = juce::Rectangle<int>::leftTopRightBottom ((int) std::floor (x) - 74, (int) std::floor (canvas.getY()),
                                                                     (int) std::floor (x) + 6, (int) std::ceil (canvas.getBottom()));
        if (x >= canvas.getX() && x <= canvas.getRight() && g.clipRegionIntersects (reach))
        {
            playheadGlow (g, cache, x, canvas);
            g.setColour (theme::accent.withAlpha (0.34f));
            g.fillRect (x - 2.0f, canvas.getY(), 5.0f, canvas.getHeight());
            g.setColour (juce::Colours::white.withAlpha (0.95f));
            g.fillRect (x, canvas.getY(), 1.0f, canvas.getHeight());
            if (s.track != nullptr && ! s.track->notes.empty())
                noteEcho (g, s, cache, x, canvas, ppb);
        }
    }
    cache.shownPlayheadBeat = s.playheadBeat;

    // Clip drag ghosts.
    if (s.track != nullptr && s.clipDrag != nullptr)
    {
        const auto& clips = s.track->audioClips;
        auto lengthOf = [&] (const SongAudioClip& c) { return c.lengthBeats > 0.0 ? c.lengthBeats : juce::jmax (0.5, s.lengthBeats - c.startBeat); };
        auto ghost = [&] (double start, double length) {
            const float x0 = xOf (start), x1 = juce::jmax (x0 + 3.0f, xOf (start + length));
            const juce::Rectangle<float> box (x0, 6.0f, x1 - x0, (float) h - 12.0f);
            g.setColour (theme::accent.withAlpha (0.16f));
            g.fillRoundedRectangle (box, 4.0f);
            g.setColour (theme::accent.withAlpha (0.9f));
            g.drawRoundedRectangle (box, 4.0f, 1.4f);
        };
        const auto& d = *s.clipDrag;
        const size_t selectedCount = s.selectedClips != nullptr ? s.selectedClips->size() : 0;
        if (d.clip >= 0)
        {
            ghost (d.previewStart, d.previewLength);
            const double delta = d.previewStart - d.origStart;
            if (d.zone == 1 && selectedCount > 1)
                for (int i : *s.selectedClips)
                    if (i != d.clip && i >= 0 && i < (int) clips.size())
                        ghost (juce::jmax (0.0, clips[(size_t) i].startBeat + delta), lengthOf (clips[(size_t) i]));
        }
        else if (selectedCount > 0 && std::abs (s.groupMoveDelta) > 1.0e-9)
            for (int i : *s.selectedClips)
                if (i >= 0 && i < (int) clips.size())
                    ghost (juce::jmax (0.0, clips[(size_t) i].startBeat + s.groupMoveDelta), lengthOf (clips[(size_t) i]));
    }
}
} // namespace

void setInPlaceBlends (bool on) noexcept
{
    inPlaceBlendsOn = on;
}

void setLedPictures (bool on) noexcept
{
    ledPicturesOn = on;
}

int ledPictureCount() noexcept
{
    return ledPicturesMade;
}

juce::Colour laneColourFor (const SongTrack* t, int trackIndex)
{
    if (t != nullptr && t->color.isNotEmpty())
        return juce::Colour::fromString ("ff" + t->color.removeCharacters ("#"));
    if (trackIndex < 0)
        return theme::orange;
    return juce::Colour (defaultTrackColours[(size_t) (trackIndex % 10)]);
}

juce::Colour meterLevelColour (float db)
{
    return db > -3.0f ? theme::pink : (db > -10.0f ? theme::yellow : theme::green2);
}

juce::Colour peakMarkColour (float db)
{
    return db > -3.0f ? theme::pink : theme::text.withAlpha (0.9f);
}

LevelLook levelLookOf (float meterDb, float peakDb, int width, int height)
{
    const int hw = juce::jmin (width, 210);
    const float barH = (float) juce::jmax (0, height - 8);
    LevelLook look;
    look.meterLit = litSegments (barH, meterFill (meterDb));
    look.meterColour = meterLevelColour (meterDb).getARGB();
    if (peakDb > -47.0f)
    {
        look.peakRow = peakMarkRow (peakDb, barH);
        look.peakColour = peakMarkColour (peakDb).getARGB();
    }
    look.levelStep = levelStep (meterDb);
    look.width = hw;
    look.height = height;
    return look;
}

juce::Rectangle<int> levelRepaintArea (const LevelLook& shown, const LevelLook& now)
{
    const int hw = now.width, h = now.height;
    const int m = juce::jmin (hw, 6);
    // The meter's sprite reaches 3 px beyond the bar on each side.
    const juce::Rectangle<int> meter (hw - m - 3, 0, m + 6, h);
    if (shown.levelStep != now.levelStep || shown.width != hw || shown.height != h)
        return juce::Rectangle<int> (0, 0, hw, h).getUnion (meter);
    if (shown.meterLit != now.meterLit || shown.meterColour != now.meterColour
        || shown.peakRow != now.peakRow || shown.peakColour != now.peakColour)
        return meter;
    return {};
}

std::uint64_t faceKeyFor (const LanePaintState& s, float scale)
{
    PaintKey k;
    k.add (s.width).add (s.height).add (s.colour).add (s.selected).add (s.askTarget).add (juce::roundToInt (scale * 1000.0f));
    if (s.track != nullptr)
        k.add (s.track->name).add (s.track->sourceRef).add (s.track->sourceKind).add (hasContent (s))
            .add (s.volumeVisible).add (s.volumeVisible ? s.volumeBounds : juce::Rectangle<int>())
            .add (s.panVisible).add (s.panVisible ? s.panBounds : juce::Rectangle<int>());
    return k.value;
}

ChipPlan planChips (const LanePaintState& s, int hw)
{
    ChipPlan plan;
    if (s.track == nullptr)
        return plan;
    const auto& t = *s.track;
    const auto font = theme::uiFontBold (8.5f);
    auto tw = [&] (const juce::String& text) { return theme::textWidth (font, text); };
    float budget = (float) juce::jmax (0, hw - 18);
    float x = 9.0f;
    const auto row = chipRow (s.height);
    const float top = (float) row.y, tall = (float) row.height;
    auto place = [&] (const juce::String& kind, const juce::String& text, float w, juce::Colour colour) {
        w = juce::jmax (0.0f, w);
        plan.chips.push_back ({ kind, text, { x, top, w, tall }, colour });
        x += w;
        budget -= w;
        const float gap = juce::jmin (4.0f, juce::jmax (0.0f, budget));
        x += gap;
        budget -= gap;
        return plan.chips.back().area.toNearestInt();
    };

    const auto sound = t.sourceRef.isNotEmpty() ? t.sourceRef : t.sourceKind;
    place ("sound", sound, juce::jmin (tw (sound) + 24.0f, budget - 34.0f), soundColour (t));
    if (t.grooveName.isNotEmpty())
    {
        auto part = t.grooveName.fromLastOccurrenceOf ("_", false, false);
        if (part.isEmpty())
            part = t.grooveName;
        const auto text = "~" + part.substring (0, 8);
        place ("groove", text, juce::jmin (tw (text) + 26.0f, budget), theme::violet);
    }
    const int nfx = (int) t.fx.size();
    const auto fxText = nfx == 0 ? juce::String ("+fx") : "+" + juce::String (nfx) + " fx";
    plan.rects.fx = place ("fx", fxText, juce::jmin (tw (fxText) + 16.0f, budget), theme::textDim);
    if (t.locked)
        place ("lock", {}, juce::jmin (15.0f, budget), theme::orange.withAlpha (0.9f));

    const int takes = takesCount (t);
    const int mods = s.modulatorCount;
    const int sends = (int) t.sends.size();
    const int changed = s.changes != nullptr ? s.changes->lines.size() : 0;
    const auto takesText = juce::String (takes) + (takes == 1 ? " take" : " takes");
    const auto modsText = "~" + juce::String (mods) + (mods == 1 ? " mod" : " mods");
    const auto sendsText = "s" + juce::String (sends);
    const auto changedText = juce::String::fromUTF8 ("\xce\x94 ") + juce::String (changed);
    float need = 0.0f;
    int due = 0;
    if (takes >= 1) { need += tw (takesText) + 20.0f; ++due; }
    if (mods > 0) { need += tw (modsText) + 20.0f; ++due; }
    if (sends > 0) { need += tw (sendsText) + 18.0f; ++due; }
    if (changed > 0) { need += tw ("D 9") + 20.0f; ++due; }

    juce::Rectangle<float> more;
    if (budget < need && due > 0)
    {
        const float w = juce::jmin (budget, 26.0f);
        more = { x + budget - w, top, w, tall };
        budget -= w;
    }
    int shown = 0;
    if (takes >= 1 && budget > 40.0f)
    {
        plan.rects.takes = place ("takes", takesText, juce::jmin (tw (takesText) + 16.0f, budget), theme::violet);
        ++shown;
    }
    if (mods > 0 && budget > 40.0f)
    {
        plan.rects.mods = place ("mods", modsText, juce::jmin (tw (modsText) + 16.0f, budget), theme::lilac);
        ++shown;
    }
    if (sends > 0 && budget > 30.0f)
    {
        place ("sends", sendsText, juce::jmin (tw (sendsText) + 14.0f, budget), theme::orange);
        ++shown;
    }
    if (changed > 0 && budget > 44.0f)
    {
        place ("changes", changedText, juce::jmin (tw (changedText) + 16.0f, budget - 4.0f), theme::green);
        ++shown;
    }
    plan.rects.hiddenChipCount = due - shown;
    if (plan.rects.hiddenChipCount >= 1)
    {
        if (more.isEmpty())
            more = { x, top, juce::jmin (26.0f, juce::jmax (0.0f, budget)), tall };
        plan.chips.push_back ({ "more", "+" + juce::String (plan.rects.hiddenChipCount), more, theme::textDim });
        plan.rects.more = more.toNearestInt();
    }
    return plan;
}

namespace
{
// Renders the canvas when it is stale or its size or scale changed.
void refreshCanvas (const LanePaintState& s, LanePaintCache& cache, float scale)
{
    const int hw = juce::jmin (s.width, 210);
    const int cw = juce::jmax (0, s.width - hw - 8), ch = juce::jmax (0, s.height - 8);
    if (cache.needsRedraw || cw != cache.canvasWidth || ch != cache.canvasHeight || std::abs (scale - cache.canvasScale) > 0.001f
        || cache.canvasColourSafe != theme::colourSafe || canvasAnimating (cache, s.reviewPulse, s.track))
        renderCanvas (s, cache, cw, ch, scale);
}

// The level lights at the header's left edge: a glow and a bar, brighter with the level.
struct LightColours
{
    juce::Colour glow, bar;
};
LightColours levelLightColours (const LanePaintState& s)
{
    const float light = levelLight (s.meterDb);
    return { light > 0.03f ? s.colour.withAlpha (light * 0.45f) : juce::Colours::transparentBlack,
             s.colour.brighter (light * 0.65f).withAlpha (s.selected ? 1.0f : light * 0.15f + 0.85f) };
}
void levelLights (juce::Graphics& g, const LanePaintState& s)
{
    TimedPaint t ("lane.lights");
    const int h = s.height;
    const auto c = levelLightColours (s);
    if (levelLight (s.meterDb) > 0.03f)
    {
        g.setColour (c.glow);
        g.fillRoundedRectangle (0.0f, 2.5f, 8.5f, (float) h - 5.0f, 4.0f);
    }
    g.setColour (c.bar);
    g.fillRoundedRectangle (2.0f, 4.0f, 3.5f, (float) h - 8.0f, 1.75f);
}

// The header's chips (their hit rectangles into the cache) and the take's property lines.
void chipsAndProps (juce::Graphics& g, const LanePaintState& s, LanePaintCache& cache, bool headerVisible)
{
    const int h = s.height;
    const int hw = juce::jmin (s.width, 210);
    if (s.track != nullptr && headerVisible && h >= chipsMinHeight)
    {
        TimedPaint t ("lane.chips");
        const auto plan = planChips (s, hw);
        const auto font = theme::uiFontBold (8.5f);
        for (const auto& chip : plan.chips)
        {
            if (chip.area.getWidth() <= 0.0f)
                continue;
            if (chip.kind == "sound")
                theme::drawLabelChip (g, chip.colour, chip.area, 0.13f, 0.45f, chip.text, font);
            else if (chip.kind == "groove")
                theme::drawLabelChip (g, chip.colour, chip.area, 0.14f, 0.5f, chip.text, font);
            else if (chip.kind == "lock")
            {
                // The padlock keeps to its chip's top; a shortened chip crops only the
                // space under the body.
                const float x = chip.area.getX(), y = chip.area.getY();
                g.setColour (chip.colour);
                g.drawEllipse (x + 4.0f, y + 2.0f, 7.0f, 8.0f, 1.4f);
                g.fillRoundedRectangle (x + 2.5f, y + 7.0f, 10.0f, 7.0f, 2.0f);
            }
            else
            {
                const float amount = chip.kind == "fx" ? 0.1f : (chip.kind == "sends" ? 0.12f : (chip.kind == "takes" || chip.kind == "mods" ? 0.14f : 0.16f));
                const float tally = chip.kind == "fx" ? 0.35f : (chip.kind == "sends" ? 0.4f : (chip.kind == "takes" || chip.kind == "mods" ? 0.45f : 0.5f));
                theme::drawLabelPlate (g, chip.colour, chip.text, font, true, chip.area, amount, tally);
            }
        }
        cache.chips = plan.rects;
    }
    else
        cache.chips = {};
    if (s.changes != nullptr && ! s.changes->lines.isEmpty())
    {
        TimedPaint t ("lane.props");
        const int a = juce::jmax (0, h - 4), top = juce::jmin (a, 40), b = a - top - juce::jmin (a - top, 19);
        if (b > 8)
        {
            g.setColour (theme::green.withAlpha (0.9f));
            g.setFont (theme::fontOf (9.0f));
            g.drawText (s.changes->lines.joinIntoString ("  "), 9, top + 2, juce::jmax (0, hw - 18), b,
                        juce::Justification::topLeft, true);
        }
    }
}

// bodyBaked: the faces and canvas right of the header come from the body image, so the
// top pass leaves the canvas image out. headerBaked: the chips and property lines come
// from the header image.
// direct: passes 0 and 1 write their large fills straight into this image's pixels
// (display scale 1; `g` draws into it).
void layer (juce::Graphics& g, const LanePaintState& s, LanePaintCache& cache, int pass, bool bodyBaked,
            bool headerBaked = false, const PixelTarget* direct = nullptr)
{
    const int w = s.width, h = s.height;
    const int hw = juce::jmin (w, 210);
    const auto r = innerRect (s);
    const auto lc = s.colour;
    const bool headerVisible = g.clipRegionIntersects ({ 0, 0, hw, h });
    const float light = levelLight (s.meterDb);

    if (pass != 3)
        cache.chips = {};

    if (pass == 0)
    {
        TimedPaint t ("lane.body");
        fillRoundedInPlace (g, direct, r.toNearestInt(), 9.0f, true, true,
                            juce::ColourGradient (theme::base3.brighter (0.075f), 0, r.getY(), theme::base3.darker (0.06f), 0,
                                                  r.getBottom(), false));
        if (s.askTarget)
        {
            g.setColour (theme::green.withAlpha (0.5f));
            g.drawRoundedRectangle (r.getX() + 0.5f, r.getY() + 0.5f, juce::jmax (0.0f, r.getWidth() - 1.0f),
                                    juce::jmax (0.0f, r.getHeight() - 1.0f), 9.0f, 1.4f);
        }
        g.setColour (juce::Colours::white.withAlpha (0.03f));
        g.drawHorizontalLine ((int) (r.getY() + 1.0f), r.getX() + 8.0f, r.getRight() - 8.0f);
        fillRoundedInPlace (g, direct, r.toNearestInt(), 9.0f, true, true,
                            juce::ColourGradient (lc.withAlpha (s.selected ? 0.17f : 0.115f), r.getX(), 0, lc.withAlpha (0.0f),
                                                  r.getX() + 0.88f * r.getWidth(), 0, false));
        g.setGradientFill (juce::ColourGradient (lc.withAlpha (s.selected ? 0.5f : 0.32f), r.getX() + 8.0f, 0,
                                                 lc.withAlpha (0.0f), r.getX() + 8.0f + 0.62f * r.getWidth(), 0, false));
        g.fillRect (r.getX() + 8.0f, r.getBottom() - 2.4f, 0.62f * r.getWidth(), 1.5f);
    }

    if ((pass == 0 || pass == 2) && s.track != nullptr && headerVisible)
    {
        TimedPaint t ("lane.plate");
        const auto plate = plateShape (hw, r.getHeight());
        if (pass == 2)
        {
            const float alpha = light * 0.16f + (s.selected ? 0.18f : 0.11f);
            if (cache.wash.isValid())
            {
                // The wash baked at full strength, drawn at the level's strength.
                juce::Graphics::ScopedSaveState save (g);
                g.setOpacity (alpha);
                drawFace (g, cache.wash, cache.washScale);
            }
            else
            {
                g.setGradientFill (juce::ColourGradient (lc.withAlpha (alpha), 1.0f, 0, lc.withAlpha (0.0f), (float) hw - 1.0f, 0, false));
                g.fillPath (plate);
            }
        }
        else if (h > 29)
        {
            const auto [top, bottom] = theme::plateColoursFor (s.track->sourceRef + " " + s.track->name);
            g.setGradientFill (juce::ColourGradient (top, 0, 1.0f, bottom, 0, 1.0f + r.getHeight(), false));
            g.fillPath (plate);
            g.setColour (juce::Colours::white.withAlpha (0.07f));
            g.drawHorizontalLine (2, 9.0f, (float) hw - 4.0f);
            g.setColour (juce::Colours::black.withAlpha (0.35f));
            g.drawHorizontalLine (h - 2, 7.0f, (float) hw - 3.0f);
            if (h > 33)
                theme::drawCategoryIcon (g, trackStyleFor (s.track->name, s.track->sourceRef), lc.brighter (0.25f),
                                         { 7.0f, 5.0f, 13.0f, 13.0f });
        }
    }

    if (pass == 1)
    {
        {
            TimedPaint t ("lane.seam");
            g.setColour (juce::Colours::black.withAlpha (0.3f));
            g.fillRect (209.0f, r.getY() + 2.0f, 1.0f, r.getHeight() - 4.0f);
            g.setColour (juce::Colours::white.withAlpha (0.045f));
            g.fillRect (210.0f, r.getY() + 2.0f, 1.0f, r.getHeight() - 4.0f);
        }
        if (h > 39)
        {
            TimedPaint t ("lane.tray");
            g.setColour (juce::Colours::white.withAlpha (0.09f));
            g.drawHorizontalLine (1, 3.0f, (float) w - 3.0f);
            g.setColour (juce::Colours::black.withAlpha (0.4f));
            g.drawHorizontalLine (h - 2, 3.0f, (float) w - 3.0f);
            theme::drawScrew (g, 1, 8.0f, 9.0f, 1.9f);
            theme::drawScrew (g, 2, 8.0f, (float) h - 9.0f, 1.9f);
        }
        const float gw = r.getWidth() + 1.0f - 212.0f;
        if (h > 29 && gw > 24.0f)
        {
            TimedPaint t ("lane.tapeglass");
            const juce::Rectangle<int> glass (211, 2, (int) gw, (int) r.getHeight() - 2);
            fillRoundedInPlace (g, direct, glass, 8.0f, false, true, juce::Colours::black.withAlpha (0.16f));
            fillRoundedInPlace (g, direct, glass, 8.0f, false, true,
                                juce::ColourGradient (juce::Colours::black.withAlpha (0.22f), 0, 2.0f,
                                                      juce::Colours::transparentBlack, 0, 8.0f, false));
            g.setColour (juce::Colours::white.withAlpha (0.028f));
            g.drawHorizontalLine (h - 4, 217.0f, 205.0f + gw);
            if (s.track != nullptr && ! hasContent (s) && gw > 320.0f && h > 39)
                theme::drawEngravedText (g, juce::Rectangle<float> (227.0f, 2.0f, gw - 32.0f, r.getHeight() - 2.0f).toNearestInt(),
                                         theme::labelFont (8.0f),
                                         "EMPTY  -  double-click to draw, drop a loop, or ask the producer",
                                         juce::Justification::centredLeft, theme::textFaint.withAlpha (0.5f));
        }
        if (s.selected)
        {
            g.setColour (lc.withAlpha (0.35f));
            g.fillRoundedRectangle (1.0f, 3.0f, 6.0f, (float) h - 6.0f, 3.0f);
        }
        if (h > 43 && s.volumeVisible)
        {
            TimedPaint t ("lane.legends");
            g.setFont (theme::labelFont (7.5f));
            g.setColour (theme::textFaint.withAlpha (0.72f));
            const auto& v = s.volumeBounds;
            g.drawText ("VOL", v.getX() + 2, v.getBottom() - 8, 24, 8, juce::Justification::centredLeft, false);
            if (s.panVisible)
            {
                const auto& p = s.panBounds;
                g.drawText ("PAN", p.getX() + 4, p.getBottom() - 8, 24, 8, juce::Justification::centredLeft, false);
            }
        }
    }

    if (pass == 3)
    {
        if (headerVisible && ! headerBaked)
            levelLights (g, s);
        if (headerBaked)
            cache.chips = headerVisible ? cache.headerChips : ChipRects {};
        else
            chipsAndProps (g, s, cache, headerVisible);
        {
            TimedPaint t ("lane.canvas+rest");
            if (! bodyBaked)
            {
                const float scale = juce::jlimit (0.5f, 4.0f, theme::displayScale (g));
                refreshCanvas (s, cache, scale);
                if (cache.canvas.isValid())
                    theme::drawImageScaled (g, cache.canvas, hw + 4, 4, scale);
            }
            paintLiveCanvasParts (g, s, cache);
        }
    }

    // The meter, peak mark and LED sit in the header: nothing to draw when it is clipped away. Only
    // the top pass draws them: a copy under it would be hidden, and a copy baked into a face
    // could show a stale level through the meter's unlit segments.
    if (pass == 3 && s.track != nullptr && headerVisible)
        meterAndLed (g, s, cache, hw, headerBaked);
}

// The pixels of an image around its opaque middle `core` that are not transparent:
// the bands above, below, left and right of it, each cut to what it shows.
std::vector<ImagePiece> rimPieces (const juce::Image& image, juce::Rectangle<int> core)
{
    std::vector<ImagePiece> pieces;
    const int w = image.getWidth(), h = image.getHeight();
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    for (const auto band : { juce::Rectangle<int> (0, 0, w, core.getY()),
                             juce::Rectangle<int> (0, core.getBottom(), w, h - core.getBottom()),
                             juce::Rectangle<int> (0, core.getY(), core.getX(), core.getHeight()),
                             juce::Rectangle<int> (core.getRight(), core.getY(), w - core.getRight(), core.getHeight()) })
    {
        int x0 = band.getRight(), y0 = band.getBottom(), x1 = band.getX(), y1 = band.getY();
        for (int y = band.getY(); y < band.getBottom(); ++y)
            for (int x = band.getX(); x < band.getRight(); ++x)
                if (data.getPixelPointer (x, y)[juce::PixelARGB::indexA] != 0)
                    x0 = juce::jmin (x0, x), x1 = juce::jmax (x1, x + 1), y0 = juce::jmin (y0, y), y1 = juce::jmax (y1, y + 1);
        if (x1 > x0 && y1 > y0)
        {
            const juce::Rectangle<int> shown (x0, y0, x1 - x0, y1 - y0);
            pieces.push_back ({ image.getClippedImage (shown).createCopy(), shown.getPosition() });
        }
    }
    return pieces;
}

void drawPieces (juce::Graphics& g, const std::vector<ImagePiece>& pieces, juce::Point<int> origin)
{
    for (const auto& piece : pieces)
    {
        const auto at = origin + piece.at;
        if (g.clipRegionIntersects ({ at.x, at.y, piece.image.getWidth(), piece.image.getHeight() }))
            blendPictureAt (g, piece.image, at.x, at.y);
    }
}

// The lanes' body pictures: a lane made again (a rebuild) writes into the pixels of
// one that went (no fresh memory to fault in). 48 MB of spares: a screenful of 1,920
// px lanes of 120 px, twice over.
PicturePool& bodyPictures()
{
    static PicturePool pool (64, (size_t) 48 << 20);
    return pool;
}

// The body face (passes 0 and 1 right of the header) with the canvas laid over it,
// as one body image, so a paint copies one image there instead of three. Its pixels
// start at column bodyLeft of the lane's device pixels; it is rebuilt when the faces
// or the canvas are.
void refreshBody (const LanePaintState& s, LanePaintCache& cache, float scale)
{
    const int hw = juce::jmin (s.width, 210);
    const int left = juce::roundToInt (hw * scale);
    // Only where the header's edge falls on a whole pixel (the faces were split there):
    // elsewhere the lane keeps the three images.
    if (! cache.bodyFace.isValid())
    {
        cache.body = {};
        return;
    }
    const int bw = cache.bodyFace.getWidth(), bh = cache.bodyFace.getHeight();
    if (cache.body.isValid() && cache.bodyFaceBakes == cache.faceBakes && cache.bodyCanvasRenders == cache.canvasRenders
        && cache.body.getWidth() == bw && cache.body.getHeight() == bh)
        return;
    TimedPaint t ("lane.bodyBake");
    // The body's pixels are used again when its size stays (its opaque middle is a
    // view into them, not a copy). The body face is copied in whole, so nothing is cleared.
    if (! cache.body.isValid() || cache.body.getWidth() != bw || cache.body.getHeight() != bh)
    {
        cache.bodyCore = {};
        cache.body = {}; // back to the pool first: this lane may take it again
        cache.body = bodyPictures().take (bw, bh);
    }
    cache.bodyLeft = left;
    cache.bodyFaceBakes = cache.faceBakes;
    cache.bodyCanvasRenders = cache.canvasRenders;
    copyImageInto (cache.body, 0, 0, cache.bodyFace, cache.bodyFace.getBounds());
    if (cache.canvas.isValid())
    {
        if (std::abs (scale - 1.0f) < 0.0005f)
            // As drawImageAt lays it, without the renderer's edge table: each pixel blended.
            blendImageInto (cache.body, hw + 4 - left, 4, cache.canvas, cache.canvas.getBounds());
        else
        {
            juce::Graphics gb (cache.body);
            gb.addTransform (juce::AffineTransform::scale (scale).translated ((float) -left, 0.0f));
            theme::drawImageScaled (gb, cache.canvas, hw + 4, 4, scale);
        }
    }

    // The opaque middle: the lane body's rounded rectangle is opaque between its
    // corners (corner 9) and inside its first and last rows; kept only when every
    // pixel there is.
    cache.bodyCore = {};
    cache.bodyCoreArea = {};
    cache.bodyRims.clear();
    const juce::Rectangle<int> core (left, 1, juce::jmax (0, (s.width - 10) - left), juce::jmax (0, s.height - 2));
    if (cache.bodyCoreOn && std::abs (scale - 1.0f) < 0.0005f && core.getWidth() > 16 && core.getHeight() > 0
        && cache.body.getHeight() >= core.getBottom())
    {
        if (allOpaque (cache.body, core.withX (0)))
        {
            cache.bodyCoreArea = core;
            cache.bodyCore = cache.body.getClippedImage (core.withX (0));
            cache.bodyRims = rimPieces (cache.body, core.withX (0));
        }
    }
}

void drawBody (juce::Graphics& g, const LanePaintCache& cache, float scale);

// The opaque lane's strip (see LanePaintCache): what lies under the lane with the body
// over it, as drawBody lays it there. Only at display scale 1 with a body image;
// returns whether the strip is there to be copied.
bool refreshStrip (const LanePaintState& s, LanePaintCache& cache, float scale)
{
    if (! cache.stripOn || std::abs (scale - 1.0f) >= 0.0005f || ! cache.body.isValid() || s.width <= 0 || s.height <= 0)
    {
        cache.strip.clear();
        return false;
    }
    const auto key = PaintKey().add (s.underKey).add (s.width).add (s.height).add (cache.faceBakes).add (cache.canvasRenders)
                         .add (cache.bodyLeft).add (cache.bodyCore.isValid()).value;
    if (key == cache.stripKey && ! cache.strip.empty())
        return cache.stripOpaque;
    TimedPaint t ("lane.stripBake");
    ++cache.stripBakes;
    cache.stripKey = key;
    // What lies under the lane, kept apart: a new canvas (an edit, a fade's step) lays
    // the body over a copy of it instead of asking for it again.
    const auto underKey = PaintKey().add (s.underKey).add (s.width).add (s.height).value;
    if (underKey != cache.underKey || ! cache.under.isValid())
    {
        cache.underKey = underKey;
        cache.under = juce::Image (juce::Image::ARGB, s.width, s.height, true, juce::SoftwareImageType());
        juce::Graphics gu (cache.under);
        s.paintUnder (gu);
        // What lies under the lane may leave pixels unpainted: they are then not opaque
        // and the strip is not used.
        cache.underOpaque = allOpaque (cache.under, cache.under.getBounds());
    }
    cache.stripOpaque = cache.underOpaque;
    // Cut into tiles of whole rows: a tick's column is copied from one or two pieces
    // of memory of their own instead of rows a lane's width apart.
    const int tiles = (s.width + LanePaintCache::stripTileWidth - 1) / LanePaintCache::stripTileWidth;
    cache.strip.resize ((size_t) tiles);
    for (int i = 0; i < tiles; ++i)
    {
        const int x = i * LanePaintCache::stripTileWidth, w = juce::jmin (LanePaintCache::stripTileWidth, s.width - x);
        auto& tile = cache.strip[(size_t) i];
        if (! tile.isValid() || tile.getWidth() != w || tile.getHeight() != s.height)
            tile = juce::Image (juce::Image::ARGB, w, s.height, false, juce::SoftwareImageType());
        copyImageInto (tile, 0, 0, cache.under, { x, 0, w, s.height });
        juce::Graphics gt (tile);
        gt.setOrigin ({ -x, 0 });
        drawBody (gt, cache, scale);
    }
    return cache.stripOpaque;
}

// The strip's tiles the clip reaches, their rows copied (every pixel opaque), but for
// the pixels inside `covered` (what is copied over them next).
void drawStrip (juce::Graphics& g, const LanePaintCache& cache, juce::Rectangle<int> covered)
{
    g.setColour (juce::Colours::black); // a plain opaque fill, whatever the caller left: the rows are copied
    const auto reach = g.getClipBounds();
    for (size_t i = 0; i < cache.strip.size(); ++i)
    {
        const int x = (int) i * LanePaintCache::stripTileWidth;
        const auto& tile = cache.strip[i];
        const juce::Rectangle<int> placed (x, 0, tile.getWidth(), tile.getHeight());
        if (! reach.intersects (placed))
            continue;
        if (covered.intersects (placed))
        {
            const juce::Image::BitmapData in (tile, juce::Image::BitmapData::readOnly);
            auto row = [&] (int y, int left, int width, juce::PixelARGB* target) {
                auto copy = [&] (int from, int to) {
                    if (from < to)
                        std::memcpy (wordsOf (target) + (from - left), in.getPixelPointer (from - x, y), (size_t) (to - from) * 4);
                };
                if (y < covered.getY() || y >= covered.getBottom())
                    return copy (left, left + width);
                copy (left, juce::jmin (left + width, covered.getX()));
                copy (juce::jmax (left, covered.getRight()), left + width);
            };
            if (theme::forEachTargetRow (g, placed, std::ref (row)))
                continue;
        }
        theme::drawOpaqueImageAt (g, tile, x, 0);
    }
}

// What the header's chips and property lines are made of, beyond the face key.
void addChipsKey (PaintKey& k, const LanePaintState& s)
{
    k.add (theme::colourSafe);
    if (s.track == nullptr)
        return;
    const auto& t = *s.track;
    k.add (t.grooveName).add ((int) t.fx.size()).add (t.locked).add (takesCount (t)).add (s.modulatorCount).add ((int) t.sends.size());
    if (s.changes != nullptr)
    {
        k.add (s.changes->lines.size());
        for (const auto& line : s.changes->lines)
            k.add (line);
    }
}

// The header as one image: face A, the level wash at the level's strength, face B,
// the level lights, the chips and the property lines. Rebuilt when the faces, the
// wash's strength or the lights' colours (as drawn, in 256 steps) or the chips
// change; the meter goes on top.
void refreshHeader (const LanePaintState& s, LanePaintCache& cache, float scale)
{
    const int hw = juce::jmin (s.width, 210);
    const float alpha = levelLight (s.meterDb) * 0.16f + (s.selected ? 0.18f : 0.11f);
    const int washByte = s.track != nullptr && cache.wash.isValid() ? (int) juce::Colours::white.withAlpha (alpha).getAlpha() : -1;
    const auto lights = levelLightColours (s);
    PaintKey k;
    k.add (cache.faceBakes).add (washByte).add (lights.glow).add (lights.bar);
    addChipsKey (k, s);
    k.add (ledInHeader (s)).add (ledPicturesOn); // the LED baked in, and how it was drawn
    const auto key = k.value;
    if (key == cache.headerKey && cache.header.isValid())
    {
        cache.chips = cache.headerChips;
        return;
    }
    // The current header becomes a spare; a spare drawn for this key becomes the current one.
    auto swapWith = [&cache] (LanePaintCache::SpareHeader& spare) {
        std::swap (spare.key, cache.headerKey);
        std::swap (spare.header, cache.header);
        std::swap (spare.headerCore, cache.headerCore);
        std::swap (spare.headerCoreArea, cache.headerCoreArea);
        std::swap (spare.headerRims, cache.headerRims);
        std::swap (spare.headerChips, cache.headerChips);
    };
    auto& spares = cache.spareHeaders;
    spares.erase (std::remove_if (spares.begin(), spares.end(),
                                  [&cache] (const auto& spare) { return spare.faceBakes != cache.faceBakes; }),
                  spares.end());
    if (cache.header.isValid())
    {
        // A spare drawn for this key trades places with the current one, which goes first.
        for (size_t i = 0; i < spares.size(); ++i)
            if (spares[i].key == key)
            {
                swapWith (spares[i]);
                std::rotate (spares.begin(), spares.begin() + (std::ptrdiff_t) i, spares.begin() + (std::ptrdiff_t) i + 1);
                cache.chips = cache.headerChips;
                return;
            }
        if (spares.size() >= LanePaintCache::spareHeaderLimit)
            spares.pop_back();
        spares.insert (spares.begin(), LanePaintCache::SpareHeader {});
        spares.front().faceBakes = cache.faceBakes;
        swapWith (spares.front());
    }
    TimedPaint t ("lane.headerBake");
    ++cache.headerBakes;
    cache.headerKey = key;
    cache.header = juce::Image (juce::Image::ARGB, juce::jmax (1, (int) std::ceil (hw * scale - 0.001f)),
                                cache.faceA.getHeight(), true);
    juce::Graphics gh (cache.header);
    gh.drawImageAt (cache.faceA, 0, 0);
    if (washByte >= 0)
    {
        gh.setOpacity ((float) washByte / 255.0f);
        gh.drawImageAt (cache.wash, 0, 0);
        gh.setOpacity (1.0f);
    }
    gh.drawImageAt (cache.faceB, 0, 0);
    gh.addTransform (juce::AffineTransform::scale (scale));
    levelLights (gh, s);
    chipsAndProps (gh, s, cache, true);
    cache.headerChips = cache.chips;
    if (ledInHeader (s))
        drawHeaderLed (gh, s, hw);

    // The opaque middle (inside the lane body's rounded corners and its first and
    // last rows), kept only when every pixel there is.
    cache.headerCore = {};
    cache.headerCoreArea = {};
    cache.headerRims.clear();
    const juce::Rectangle<int> core (10, 1, hw - 10, juce::jmax (0, s.height - 2));
    if (cache.bodyCoreOn && std::abs (scale - 1.0f) < 0.0005f && core.getWidth() > 16 && core.getHeight() > 0
        && cache.header.getHeight() >= core.getBottom() && cache.header.getWidth() >= core.getRight())
    {
        if (allOpaque (cache.header, core))
        {
            cache.headerCoreArea = core;
            // A view into the header's pixels, not a copy (the header is this lane's own).
            cache.headerCore = cache.header.getClippedImage (core);
            cache.headerRims = rimPieces (cache.header, core);
        }
    }
}

// The header image: its opaque middle copied, the rest blended.
void drawHeader (juce::Graphics& g, const LanePaintCache& cache, float scale)
{
    if (std::abs (scale - 1.0f) < 0.0005f && cache.headerCore.isValid())
    {
        theme::drawOpaqueImageAt (g, cache.headerCore, cache.headerCoreArea.getX(), cache.headerCoreArea.getY());
        drawPieces (g, cache.headerRims, {});
    }
    else
        drawFace (g, cache.header, scale);
}

void drawBody (juce::Graphics& g, const LanePaintCache& cache, float scale)
{
    if (! cache.body.isValid())
        return;
    if (std::abs (scale - 1.0f) < 0.0005f && cache.bodyCore.isValid())
    {
        theme::drawOpaqueImageAt (g, cache.bodyCore, cache.bodyCoreArea.getX(), cache.bodyCoreArea.getY());
        drawPieces (g, cache.bodyRims, { cache.bodyLeft, 0 });
    }
    else if (std::abs (scale - 1.0f) < 0.0005f)
        g.drawImageAt (cache.body, cache.bodyLeft, 0);
    else
    {
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        g.drawImageTransformed (cache.body, juce::AffineTransform::translation ((float) cache.bodyLeft, 0.0f).scaled (1.0f / scale));
    }
}
} // namespace

namespace
{
int faceBakesMade = 0;

// What each face shows, beyond its size and the display scale: face A the body, its
// wash and the plate (by its colours and icon, not the track's name); face B the
// seam, tray, glass, hint, selection bar and legends; the body face passes 0 and 1
// right of the header; the wash its colour.
struct FaceLooks
{
    PaintKey a, b, body, wash;
};
FaceLooks faceLooksOf (const LanePaintState& s)
{
    FaceLooks looks;
    PaintKey common;
    common.add (s.width).add (s.height).add (s.track != nullptr).add (s.selected);
    looks.a = common;
    looks.a.add (s.colour).add (s.askTarget);
    if (s.track != nullptr)
    {
        const auto [top, bottom] = theme::plateColoursFor (s.track->sourceRef + " " + s.track->name);
        looks.a.add (top).add (bottom).add (trackStyleFor (s.track->name, s.track->sourceRef));
    }
    looks.b = common;
    looks.b.add (s.selected ? s.colour : juce::Colour()).add (hasContent (s))
        .add (s.volumeVisible).add (s.volumeVisible ? s.volumeBounds : juce::Rectangle<int>())
        .add (s.panVisible).add (s.panVisible ? s.panBounds : juce::Rectangle<int>());
    looks.body = looks.b;
    looks.body.add (s.colour).add (s.askTarget);
    looks.wash.add (s.width).add (s.height).add (s.colour);
    return looks;
}
} // namespace

int faceBakeCount() noexcept
{
    return faceBakesMade;
}

std::pair<int, int> bodyPoolCounts() noexcept
{
    return { bodyPictures().takeCount(), bodyPictures().reuseCount() };
}

void releaseSpareBodies()
{
    bodyPictures().releaseSpares();
}

void paintLayer (juce::Graphics& g, const LanePaintState& s, LanePaintCache& cache, int pass)
{
    layer (g, s, cache, pass, false);
}

void paintLane (juce::Graphics& g, const LanePaintState& s, LanePaintCache& cache)
{
    const int w = s.width, h = s.height;
    if (s.visibleTop > 0 || s.visibleBottom < h)
    {
        if (! g.reduceClipRegion (0, s.visibleTop, w, juce::jmax (0, s.visibleBottom - s.visibleTop)))
            return;
    }
    if (g.getClipBounds().isEmpty())
        return;
    TimedPaint all ("lane.all");
    // The stored pictures are drawn at the current colour's opacity: whatever colour the
    // caller's context was left with, a lane draws them whole.
    g.setOpacity (1.0f);
    const float scale = juce::jlimit (0.5f, 4.0f, theme::displayScale (g));
    const auto key = faceKeyFor (s, scale);
    if (key != cache.faceKey || ! cache.faceA.isValid() || ! cache.faceB.isValid())
    {
        TimedPaint bake ("lane.faceBake");
        cache.faceKey = key;
        const int pw = juce::jmax (1, (int) std::ceil (w * scale - 0.001f));
        const int ph = juce::jmax (1, (int) std::ceil (h * scale - 0.001f));
        // Where the header's edge falls on a whole device pixel, the faces are only as
        // wide as the header and passes 0 and 1 right of it are drawn straight into one
        // body face; elsewhere the faces cover the whole lane.
        const int left = juce::roundToInt (juce::jmin (w, 210) * scale);
        const bool split = pw - left > 0 && std::abs ((float) left - juce::jmin (w, 210) * scale) <= 0.001f;
        const bool wholePixels = std::abs (scale - 1.0f) < 0.0005f && cache.directPixelsOn;
        const int hw = juce::jmin (w, 210);
        // Each picture from the program's sheet store, keyed by what it shows (lanes that
        // look the same share it), baked only when no lane has it yet.
        auto faceOf = [&] (std::int64_t tag, PaintKey look, int width, int fromX, std::initializer_list<int> passes) {
            look.add (width).add (fromX).add (ph).add (juce::roundToInt (scale * 1000.0f)).add (theme::colourSafe);
            const auto key = tag ^ (std::int64_t) (look.value & 0x00ffffffffffffffull);
            bool fresh = true;
            // A copy of the stored image (its pixels shared): baking may store other pictures.
            auto image = cache.shareFaces ? theme::sheetStore (key, width, ph, fresh)
                                          : juce::Image (juce::Image::ARGB, width, ph, true);
            if (fresh)
            {
                ++faceBakesMade;
                juce::Graphics gf (image);
                gf.addTransform (juce::AffineTransform::scale (scale).translated ((float) -fromX, 0.0f));
                const PixelTarget target { image, { -fromX, 0 } };
                for (const int pass : passes)
                {
                    if (pass < 0)
                    {
                        gf.setGradientFill (juce::ColourGradient (s.colour, 1.0f, 0, s.colour.withAlpha (0.0f), (float) hw - 1.0f, 0, false));
                        gf.fillPath (plateShape (hw, innerRect (s).getHeight()));
                    }
                    else
                        layer (gf, s, cache, pass, false, false, wholePixels ? &target : nullptr);
                }
            }
            return image;
        };
        const auto looks = faceLooksOf (s);
        // One device column more than the header: the renderer cuts a shape at an
        // image's right edge with its last column a little short, and the header's
        // last column must be whole.
        const int faceWidth = split ? juce::jmin (pw, left + 1) : pw;
        constexpr std::int64_t tagFaceA = (std::int64_t) 0xE9 << 56, tagFaceB = (std::int64_t) 0xEA << 56,
                               tagBody = (std::int64_t) 0xEB << 56, tagWash = (std::int64_t) 0xEC << 56;
        cache.faceA = faceOf (tagFaceA, looks.a, faceWidth, 0, { 0 });
        cache.faceB = faceOf (tagFaceB, looks.b, faceWidth, 0, { 1 });
        cache.bodyFace = split ? faceOf (tagBody, looks.body, pw - left, left, { 0, 1 }) : juce::Image();
        // The header's level wash at full strength (pass 2 draws it at the level's).
        cache.wash = s.track != nullptr ? faceOf (tagWash, looks.wash, juce::jmax (1, (int) std::ceil (hw * scale - 0.001f)), 0, { -1 })
                                        : juce::Image();
        cache.washScale = scale;
        ++cache.faceBakes;
    }
    // The header: face A, the level wash, face B. Right of it: the body image.
    refreshCanvas (s, cache, scale);
    refreshBody (s, cache, scale);
    // An opaque lane: what lies under it, then the lane. Where the strip holds both,
    // one copy of its rows lays them, and the header goes over its columns.
    const bool fromStrip = s.paintUnder && refreshStrip (s, cache, scale);
    const juce::Rectangle<int> headerArea (0, 0, juce::jmin (w, 210), h);
    const bool headerShown = cache.body.isValid() && g.clipRegionIntersects (headerArea);
    if (headerShown)
        refreshHeader (s, cache, scale);
    if (fromStrip)
        // The header's opaque middle is copied over the strip there: the strip's pixels
        // under it are left out (a meter's column, a header, written once).
        drawStrip (g, cache, headerShown && cache.headerCore.isValid() && std::abs (scale - 1.0f) < 0.0005f
                                 ? cache.headerCoreArea : juce::Rectangle<int>());
    else if (s.paintUnder)
        s.paintUnder (g);
    if (! cache.body.isValid())
    {
        drawFace (g, cache.faceA, scale);
        layer (g, s, cache, 2, false);
        drawFace (g, cache.faceB, scale);
        layer (g, s, cache, 3, false);
        return;
    }
    {
        juce::Graphics::ScopedSaveState save (g);
        if (headerShown && g.reduceClipRegion (headerArea))
            drawHeader (g, cache, scale);
        else
            cache.chips = {};
    }
    if (! fromStrip)
        drawBody (g, cache, scale);
    layer (g, s, cache, 3, true, true);
}
} // namespace mivodaw::lanes

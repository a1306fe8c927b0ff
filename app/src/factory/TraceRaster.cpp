#include "factory/TraceRaster.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <limits>
#include <vector>

namespace factory::traceRaster
{
namespace
{
// A scanline table of the shape in the renderer's own terms: on each pixel
// row the points where an edge crosses it, at 1/256 of a pixel, each with the
// part of the row's height it crosses (signed by its direction). A row's
// points, sorted and summed from the left, give the coverage of the runs
// between them under the non-zero rule, clamped at a whole pixel.
using Item = Runs::Item;

// The renderer's scanline table: an edge from p0 to p1 (pixels) adds, on
// each row it crosses, points at its x with the part of the row's height it
// spans, signed by its direction; finer steps where it runs flat.
void addEdge (std::vector<std::vector<Item>>& rows, int width, int height, juce::Point<float> p0, juce::Point<float> p1, int& top, int& bottom)
{
    int y1 = juce::roundToInt (p0.y * 256.0f), y2 = juce::roundToInt (p1.y * 256.0f);
    if (y1 == y2)
        return;
    const int startY = y1;
    int direction = -1;
    if (y1 > y2)
    {
        std::swap (y1, y2);
        direction = 1;
    }
    y1 = std::max (y1, 0);
    y2 = std::min (y2, 256 * height);
    if (y1 >= y2)
        return;
    const double startX = 256.0f * p0.x;
    const double multiplier = (p1.x - p0.x) / (p1.y - p0.y);
    const int stepSize = juce::jlimit (1, 256, 256 / (1 + (int) std::abs (multiplier)));
    const int rightLimit = 256 * width;
    top = std::min (top, y1 >> 8);
    bottom = std::max (bottom, (y2 - 1) >> 8);
    do
    {
        const int step = std::min ({ stepSize, y2 - y1, 256 - (y1 & 255) });
        int x = juce::roundToInt (startX + multiplier * ((y1 + (step >> 1)) - startY));
        x = x < 0 ? 0 : x >= rightLimit ? rightLimit - 1 : x;
        rows[(size_t) (y1 >> 8)].push_back ({ x, direction * step });
        y1 += step;
    } while (y1 < y2);
}

// A row's points sorted and their relative windings turned into levels under
// the non-zero rule (points at one place merged, a whole winding or more a
// full level), the last level 0.
void sanitise (std::vector<Item>& items)
{
    if (items.empty())
        return;
    if (items.size() <= 12) // a few points, mostly in order
        for (size_t i = 1; i < items.size(); ++i)
        {
            const Item item = items[i];
            size_t j = i;
            for (; j > 0 && item.x < items[j - 1].x; --j)
                items[j] = items[j - 1];
            items[j] = item;
        }
    else
        std::sort (items.begin(), items.end());
    size_t n = 0;
    int winding = 0;
    for (size_t i = 0; i < items.size();)
    {
        const int x = items[i].x;
        while (i < items.size() && items[i].x == x)
            winding += items[i++].level;
        const int level = std::abs (winding);
        items[n++] = { x, level >= 256 ? 255 : level };
    }
    items.resize (n);
    items.back().level = 0;
}

// The row's runs cut by the clip's runs on that row, each level scaled by
// the clip's level there, as the renderer intersects two tables.
void intersect (const std::vector<Item>& shape, const std::vector<Item>& clip, int right, std::vector<Item>& out)
{
    out.clear();
    if (shape.empty() || clip.empty())
        return;
    size_t i1 = 0, i2 = 0;
    int x1 = shape[0].x, x2 = clip[0].x, level1 = 0, level2 = 0;
    int lastX = std::numeric_limits<int>::min(), lastLevel = 0;
    const auto nextX = [] (const std::vector<Item>& v, size_t i) { return i < v.size() ? v[i].x : std::numeric_limits<int>::max(); };
    while (i1 < shape.size() && i2 < clip.size())
    {
        int x;
        if (x1 <= x2)
        {
            if (x1 == x2)
            {
                level2 = clip[i2].level;
                x2 = nextX (clip, ++i2);
            }
            x = x1;
            level1 = shape[i1].level;
            x1 = nextX (shape, ++i1);
        }
        else
        {
            x = x2;
            level2 = clip[i2].level;
            x2 = nextX (clip, ++i2);
        }
        if (x > lastX)
        {
            if (x >= right)
                break;
            lastX = x;
            const int level = (level1 * (level2 + 1)) >> 8;
            if (level != lastLevel)
            {
                out.push_back ({ x, level });
                lastLevel = level;
            }
        }
    }
    if (lastLevel > 0)
        out.push_back ({ right, 0 });
}

struct Cells
{
    std::vector<std::vector<Item>> rows;
    std::vector<Item> cut;
    int width = 0, height = 0;
    int top = 0, bottom = -1; // the rows touched
    juce::Point<float> origin;
    float scale = 1.0f;

    void begin (const Target& t)
    {
        width = t.image->getWidth();
        height = t.image->getHeight();
        if ((int) rows.size() < height)
            rows.resize ((size_t) height);
        origin = t.origin;
        scale = t.scale;
        top = height, bottom = -1;
    }

    juce::Point<float> toCell (float x, float y) const { return { (x - origin.x) * scale, (y - origin.y) * scale }; }

    void edge (juce::Point<float> p0, juce::Point<float> p1) { addEdge (rows, width, height, p0, p1, top, bottom); }

    // Blends the colour over the picture by each pixel's level as the
    // renderer's solid fill does (a whole pixel takes the colour as it is, a
    // run the colour scaled by its level, a part pixel the colour blended at
    // its level), and clears the rows.
    void finish (const Target& t, juce::Colour colour)
    {
        if (bottom < top)
            return;
        const juce::PixelARGB source = colour.getPixelARGB();
        const juce::Image::BitmapData pixels (*t.image, 0, top, width, bottom - top + 1, juce::Image::BitmapData::readWrite);
        std::optional<juce::Image::BitmapData> covered;
        if (t.covered != nullptr && t.covered->getBounds() == t.image->getBounds())
            covered.emplace (*t.covered, 0, top, width, bottom - top + 1);
        for (int y = top; y <= bottom; ++y)
        {
            auto& raw = rows[(size_t) y];
            sanitise (raw);
            const std::vector<Item>* runs = &raw;
            if (t.clip != nullptr)
            {
                static const std::vector<Item> none;
                intersect (raw, y < (int) t.clip->rows.size() ? t.clip->rows[(size_t) y] : none, 256 * width, cut);
                runs = &cut;
            }
            const auto& items = *runs;
            if (items.size() >= 2)
            {
                auto* line = reinterpret_cast<juce::PixelARGB*> (pixels.getLinePointer (y - top));
                const auto* coveredLine = covered ? reinterpret_cast<const juce::PixelARGB*> (covered->getLinePointer (y - top)) : nullptr;
                auto pixel = [&] (int x, int level)
                {
                    if (level >= 255)
                        line[x].blend (source);
                    else
                        line[x].blend (source, (juce::uint32) level);
                };
                int x = items.front().x, accumulated = 0;
                for (size_t i = 0; i + 1 < items.size(); ++i)
                {
                    const int level = items[i].level, endX = items[i + 1].x;
                    const int endOfRun = endX >> 8;
                    if (endOfRun == (x >> 8))
                        accumulated += (endX - x) * level;
                    else
                    {
                        accumulated += (0x100 - (x & 0xff)) * level;
                        accumulated >>= 8;
                        x >>= 8;
                        if (accumulated > 0)
                            pixel (x, accumulated);
                        if (level >= 255 && coveredLine != nullptr && endOfRun - (x + 1) > 0)
                            std::memcpy (line + x + 1, coveredLine + x + 1, (size_t) (endOfRun - (x + 1)) * sizeof (juce::PixelARGB));
                        else if (level > 0 && endOfRun - (x + 1) > 0)
                        {
                            auto p = source;
                            p.multiplyAlpha (level);
                            for (int i2 = x + 1; i2 < endOfRun; ++i2)
                                line[i2].blend (p);
                        }
                        accumulated = (endX & 0xff) * level;
                    }
                    x = endX;
                }
                accumulated >>= 8;
                if (accumulated > 0 && (x >> 8) < width)
                    pixel (x >> 8, accumulated);
            }
            raw.clear();
        }
    }
};

Cells& cells()
{
    thread_local Cells c;
    return c;
}

struct Section
{
    float x1, y1, x2, y2, lx1, ly1, lx2, ly2, rx1, ry1, rx2, ry2;
};

// Where the lines (x1, y1)-(x2, y2) and (x3, y3)-(x4, y4) cross, and whether
// that is within both (a stroke's inner side at a joint).
bool crossing (float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, float& jx, float& jy)
{
    if (x2 == x3 && y2 == y3)
    {
        jx = x2, jy = y2;
        return true;
    }
    const float dx1 = x2 - x1, dy1 = y2 - y1, dx2 = x4 - x3, dy2 = y4 - y3;
    const float divisor = dx1 * dy2 - dx2 * dy1;
    if (divisor == 0.0f)
    {
        if (! ((dx1 == 0.0f && dy1 == 0.0f) || (dx2 == 0.0f && dy2 == 0.0f)))
        {
            if (dy1 == 0.0f && dy2 != 0.0f)
            {
                const float along = (y1 - y3) / dy2;
                jx = x3 + along * dx2, jy = y1;
                return along >= 0.0f && along <= 1.0f;
            }
            if (dy2 == 0.0f && dy1 != 0.0f)
            {
                const float along = (y3 - y1) / dy1;
                jx = x1 + along * dx1, jy = y3;
                return along >= 0.0f && along <= 1.0f;
            }
            if (dx1 == 0.0f && dx2 != 0.0f)
            {
                const float along = (x1 - x3) / dx2;
                jx = x1, jy = y3 + along * dy2;
                return along >= 0.0f && along <= 1.0f;
            }
            if (dx2 == 0.0f && dx1 != 0.0f)
            {
                const float along = (x3 - x1) / dx1;
                jx = x3, jy = y1 + along * dy1;
                return along >= 0.0f && along <= 1.0f;
            }
        }
        jx = 0.5f * (x2 + x3), jy = 0.5f * (y2 + y3);
        return false;
    }
    const float along1 = ((y1 - y3) * dx2 - (x1 - x3) * dy2) / divisor;
    jx = x1 + along1 * dx1, jy = y1 + along1 * dy1;
    if (along1 >= 0.0f && along1 <= 1.0f)
    {
        const float along2 = ((y1 - y3) * dx1 - (x1 - x3) * dy1) / divisor;
        if (along2 >= 0.0f && along2 <= 1.0f)
            return true;
    }
    return false;
}

// An outline traced point by point into the cells.
struct Outline
{
    Cells& c;
    juce::Point<float> first, last;

    void moveTo (float x, float y) { first = last = c.toCell (x, y); }
    void lineTo (float x, float y)
    {
        const auto p = c.toCell (x, y);
        c.edge (last, p);
        last = p;
    }
    void close() { c.edge (last, first); }

    // The joint from the side line (x1, y1)-(x2, y2) to the next one
    // (x3, y3)-(x4, y4) round the polyline's point (mx, my): the inner side
    // meets where the lines cross, the outer one turns round an arc of the
    // stroke's half width in steps of a tenth of a radian.
    void joint (float w, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, float mx, float my)
    {
        if ((x3 == x4 && y3 == y4) || (x1 == x2 && y1 == y2))
        {
            lineTo (x2, y2);
            lineTo (x3, y3);
            return;
        }
        float jx, jy;
        if (crossing (x1, y1, x2, y2, x3, y3, x4, y4, jx, jy))
        {
            lineTo (jx, jy);
            return;
        }
        lineTo (x2, y2);
        // Both ends lie a half width from the point: within a tenth of a
        // radian of each other no step of the arc falls between them.
        const float ax = x2 - mx, ay = y2 - my, bx = x3 - mx, by = y3 - my;
        const float dot = ax * bx + ay * by, lengths = std::sqrt ((ax * ax + ay * ay) * (bx * bx + by * by));
        if (dot < 0.995004165f * lengths)
        {
            float angle1 = std::atan2 (ax, ay), angle2 = std::atan2 (bx, by);
            constexpr float step = 0.1f;
            if (std::abs (angle1 - angle2) > step)
            {
                if (angle2 > angle1 + juce::MathConstants<float>::pi
                    || (angle2 < angle1 && angle2 >= angle1 - juce::MathConstants<float>::pi))
                {
                    if (angle2 > angle1)
                        angle2 -= juce::MathConstants<float>::twoPi;
                    for (angle1 -= step; angle1 > angle2; angle1 -= step)
                        lineTo (mx + w * std::sin (angle1), my + w * std::cos (angle1));
                }
                else
                {
                    if (angle1 > angle2)
                        angle1 -= juce::MathConstants<float>::twoPi;
                    for (angle1 += step; angle1 < angle2; angle1 += step)
                        lineTo (mx + w * std::sin (angle1), my + w * std::cos (angle1));
                }
            }
        }
        lineTo (x3, y3);
    }
};
} // namespace

Runs clipRuns (const juce::Path& path, const juce::AffineTransform& toPixels, int width, int height)
{
    Runs runs;
    runs.rows.resize ((size_t) std::max (0, height));
    int top = height, bottom = -1;
    for (juce::PathFlatteningIterator it (path, toPixels); it.next();)
        addEdge (runs.rows, width, height, { it.x1, it.y1 }, { it.x2, it.y2 }, top, bottom);
    for (auto& row : runs.rows)
        sanitise (row);
    return runs;
}

void fillPolygon (const Target& t, const juce::Point<float>* points, int count, juce::Colour colour)
{
    if (t.image == nullptr || ! t.image->isValid() || count < 3)
        return;
    auto& c = cells();
    c.begin (t);
    Outline o { c, {}, {} };
    o.moveTo (points[0].x, points[0].y);
    for (int i = 1; i < count; ++i)
        o.lineTo (points[i].x, points[i].y);
    o.close();
    c.finish (t, colour);
}

void fillPath (const Target& t, const juce::Path& path, juce::Colour colour)
{
    if (t.image == nullptr || ! t.image->isValid())
        return;
    auto& c = cells();
    c.begin (t);
    for (juce::PathFlatteningIterator it (path, juce::AffineTransform::translation (-t.origin.x, -t.origin.y).scaled (t.scale)); it.next();)
        c.edge ({ it.x1, it.y1 }, { it.x2, it.y2 });
    c.finish (t, colour);
}

void strokePolyline (const Target& t, const juce::Point<float>* points, int count, float thickness, juce::Colour colour)
{
    if (t.image == nullptr || ! t.image->isValid() || count < 2 || thickness <= 0.0f)
        return;
    // The side lines of each piece, a half width either side; pieces shorter
    // than a hundredth of a unit join the next (the last always counts).
    thread_local std::vector<Section> sections;
    sections.clear();
    const float w = 0.5f * thickness;
    Section l {};
    l.x1 = points[0].x, l.y1 = points[0].y;
    for (int i = 1; i < count; ++i)
    {
        l.x2 = points[i].x, l.y2 = points[i].y;
        float dx = l.x2 - l.x1, dy = l.y2 - l.y1;
        const float hyp = dx * dx + dy * dy;
        if (hyp <= 0.0001f && i < count - 1)
            continue;
        const float len = std::sqrt (hyp);
        if (len == 0.0f)
        {
            l.rx1 = l.rx2 = l.lx1 = l.lx2 = l.x1;
            l.ry1 = l.ry2 = l.ly1 = l.ly2 = l.y1;
        }
        else
        {
            const float offset = w / len;
            dx *= offset, dy *= offset;
            l.rx2 = l.x1 - dy, l.ry2 = l.y1 + dx;
            l.lx1 = l.x1 + dy, l.ly1 = l.y1 - dx;
            l.lx2 = l.x2 + dy, l.ly2 = l.y2 - dx;
            l.rx1 = l.x2 - dy, l.ry1 = l.y2 + dx;
        }
        sections.push_back (l);
        l.x1 = l.x2, l.y1 = l.y2;
    }
    if (sections.empty())
        return;

    auto& c = cells();
    c.begin (t);
    Outline o { c, {}, {} };
    // Out along the left side, across the butt end, back along the right.
    const auto& head = sections.front();
    o.moveTo (head.rx2, head.ry2);
    float lx1 = head.lx1, ly1 = head.ly1, lx2 = head.lx2, ly2 = head.ly2;
    o.lineTo (lx1, ly1);
    for (size_t i = 1; i < sections.size(); ++i)
    {
        const auto& s = sections[i];
        o.joint (w, lx1, ly1, lx2, ly2, s.lx1, s.ly1, s.lx2, s.ly2, s.x1, s.y1);
        lx1 = s.lx1, ly1 = s.ly1, lx2 = s.lx2, ly2 = s.ly2;
    }
    const auto& tail = sections.back();
    o.lineTo (lx2, ly2);
    o.lineTo (tail.rx1, tail.ry1);
    lx1 = tail.rx1, ly1 = tail.ry1, lx2 = tail.rx2, ly2 = tail.ry2;
    for (size_t i = sections.size() - 1; i-- > 0;)
    {
        const auto& s = sections[i];
        o.joint (w, lx1, ly1, lx2, ly2, s.rx1, s.ry1, s.rx2, s.ry2, s.x2, s.y2);
        lx1 = s.rx1, ly1 = s.ry1, lx2 = s.rx2, ly2 = s.ry2;
    }
    o.lineTo (lx2, ly2);
    o.close();
    c.finish (t, colour);
}
} // namespace factory::traceRaster

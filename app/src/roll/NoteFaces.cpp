/*
 * Draws notes, note heads and rounded boxes by baking each distinct look once into a small image
 * and then copying pixels. Looks are rounded to coarse steps so that many notes share one picture,
 * held in three stores keyed by look, width and display scale. A `FaceCanvas` collects the copies
 * in one shared off-screen picture in device pixels, and its destructor draws the touched part
 * into the graphics context. Nothing appears in the context before then, so the canvas must end
 * before anything meant to lie on top is drawn.
 */
#include "roll/NoteFaces.h"
#include "theme/PaintReach.h"
#include "theme/SheetStore.h"
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

namespace mivodaw::roll
{
namespace
{
constexpr int glowMargin = 2;                  // the glow around the body
constexpr int leftEnd = 6, rightEnd = 4;   // body pixels of the rounded ends
constexpr int middle = 64;                 // body pixels between them in a long face
// 6 + 64 + 4 = 74 body pixels, the one picture that notes of many widths are cut from.
constexpr int longBody = leftEnd + middle + rightEnd;
// Each store holds at most this many pictures (a few megabytes) before it starts again.
constexpr std::size_t maxNoteFaces = 3000;

// Every field that changes the pixels has to take part in the comparison, or two different looks
// would share one picture. Scale is kept in quarters: 1.25 is stored as 5 and 1.5 as 6.
struct FaceKey
{
    NoteLook look;
    int width = 0; // 0: the long face
    int scale = 0; // display scale x 4
    bool operator< (const FaceKey& o) const { return std::tie (look, width, scale) < std::tie (o.look, o.width, o.scale); }
};

struct HeadKey
{
    // The initialiser in `headImage` follows the order of these fields, not the order of the
    // comparison.
    juce::uint32 colour = 0;
    int vel = 0, scale = 0;
    bool marked = false, glow = true;
    bool operator< (const HeadKey& o) const
    {
        return std::tie (colour, vel, marked, glow, scale) < std::tie (o.colour, o.vel, o.marked, o.glow, o.scale);
    }
};

struct BoxKey
{
    BoxLook look;
    int width = 0, scale = 0;
    bool operator< (const BoxKey& o) const { return std::tie (look, width, scale) < std::tie (o.look, o.width, o.scale); }
};

std::map<BoxKey, juce::Image>& boxes()
{
    static std::map<BoxKey, juce::Image> store;
    return store;
}

std::map<FaceKey, juce::Image>& faces()
{
    static std::map<FaceKey, juce::Image> store;
    return store;
}

std::map<HeadKey, juce::Image>& heads()
{
    static std::map<HeadKey, juce::Image> store;
    return store;
}

// Velocities are held in 64ths, so 64 is full strength and 32 is 0.5.
float velOf (int v) { return (float) v / 64.0f; }

// The face of a body `w` x `h` with its top-left at (glowMargin, glowMargin).
void paintFace (juce::Graphics& g, const NoteLook& look, int w, int h)
{
    const auto colour = juce::Colour (look.colour);
    const float vel = velOf (look.vel), c = (float) look.chance / 64.0f;
    // Chance fades the whole note, down to 0.28 of its strength at zero, while velocity moves the
    // alpha only between 0.78 and 1. Velocity 32 with full chance gives 0.11 + 0.78 = 0.89.
    const float k = 0.28f + 0.72f * c, a = (0.22f * vel + 0.78f) * k;
    const float x = (float) glowMargin, y = (float) glowMargin, fw = (float) w, fh = (float) h;
    // The glow reaches 2 px past the body, which is what `glowMargin` leaves room for; a larger
    // one would be cut at the picture's edge.
    if (vel >= 0.6f && c > 0.9f)
    {
        g.setColour (colour.withAlpha ((vel - 0.6f) * 0.75f));
        g.fillRoundedRectangle (x - 2, y - 2, fw + 4, fh + 4, 4.0f);
    }
    g.setGradientFill (juce::ColourGradient (colour.interpolatedWith (juce::Colours::white, 0.12f + 0.26f * vel).withAlpha (a), 0, y,
                                             colour.darker (0.1f).withAlpha (a), 0, y + fh, false));
    g.fillRoundedRectangle (x, y, fw, fh, 3.0f);
    g.setColour (juce::Colours::white.withAlpha (0.22f * a));
    g.fillRect (x + 2, y + 1, std::max (0.0f, fw - 4), 1.0f);
    // Only certain notes get a solid outline in the picture; `FaceCanvas::face` adds dashes for
    // the rest, as dashes cannot be stretched with the middle.
    if (look.chance >= 64)
    {
        g.setColour (look.marked ? juce::Colours::white.withAlpha (0.9f) : colour.darker (0.45f).withAlpha (0.9f));
        g.drawRoundedRectangle (x + 0.5f, y + 0.5f, std::max (fw - 1, 0.0f), std::max (fh - 1, 0.0f), 3.0f, look.marked ? 1.4f : 1.0f);
    }
    if (look.velocityBar)
    {
        g.setColour (juce::Colours::white.withAlpha (0.35f * vel + 0.35f));
        g.fillRoundedRectangle (x + 2, y + 2, 3, std::max (fh - 4, 2.0f), 1.5f);
    }
    if (look.copyMark)
    {
        g.setColour ((colour.getPerceivedBrightness() > 0.55f ? juce::Colours::black : juce::Colours::white).withAlpha (0.65f));
        // The mark grows with the note but is never under 2 px: a 12 px body gives 0.22 x 15 = 3.3
        // px.
        const float markH = std::max (0.22f * (fh + 3), 2.0f);
        g.fillRect (x + 2, y + 2, 1.4f, markH);
        g.fillRect (x + 4.4f, y + 2, 1.4f, markH);
    }
}

// Finds or bakes a picture. The reference stays good while other pictures are added, but a later
// miss may clear the whole store, so it has to be used before the next lookup.
const juce::Image& faceImage (const NoteLook& look, int width, float S)
{
    auto& store = faces();
    const FaceKey key { look, width, juce::roundToInt (S * 4) };
    if (const auto it = store.find (key); it != store.end())
        return it->second;
    // Tested on a miss and before the new picture goes in, so the one returned is never among
    // those cleared.
    if (store.size() > maxNoteFaces)
        store.clear();
    const int w = width > 0 ? width : longBody;
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) (w + 2 * glowMargin) * S), juce::roundToInt ((float) (look.height + 2 * glowMargin) * S), true,
                       juce::SoftwareImageType());
    {
        // The block ends the drawing context before the image is moved into the store.
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (S));
        paintFace (g, look, w, look.height);
    }
    return store.emplace (key, std::move (image)).first->second;
}

// The picture every canvas draws into, kept between passes (it only grows).
juce::Image& canvasPicture (int w, int h)
{
    // One picture serves every canvas, so two of them must not be in use at once. It is made
    // without clearing and keeps old pixels, which is why `FaceCanvas::touch` wipes bands before
    // they are drawn into.
    static juce::Image picture;
    if (! picture.isValid() || picture.getWidth() < w || picture.getHeight() < h)
        picture = juce::Image (juce::Image::ARGB, std::max (w, picture.isValid() ? picture.getWidth() : 1),
                               std::max (h, picture.isValid() ? picture.getHeight() : 1), false, juce::SoftwareImageType());
    return picture;
}

const juce::Image& headImage (juce::Colour colour, int v, bool marked, bool glow, float S)
{
    const HeadKey key { colour.getARGB(), v, juce::roundToInt (S * 4), marked, glow };
    auto& store = heads();
    if (const auto it = store.find (key); it != store.end())
        return it->second;
    if (store.size() > maxNoteFaces)
        store.clear();
    // 12 by 13 px holds the head, its mark and its glow around the stem's top at (5, 6), the same
    // offsets `stemHead` takes off when it places the picture.
    juce::Image image (juce::Image::ARGB, juce::roundToInt (12 * S), juce::roundToInt (13 * S), true, juce::SoftwareImageType());
    {
        juce::Graphics hg (image);
        hg.addTransform (juce::AffineTransform::scale (S));
        const float vel = velOf (v), hx = 5, st = 6; // the stem's x and top inside the picture
        if (glow && vel >= 0.6f)
        {
            hg.setColour (colour.withAlpha ((vel - 0.6f) * 0.85f));
            hg.fillEllipse (hx - 4.5f, st - 5.0f, 11.0f, 11.0f);
        }
        hg.setColour (colour.interpolatedWith (juce::Colours::white, 0.25f * vel).withAlpha (marked ? 1.0f : 0.9f));
        hg.fillEllipse (hx - 2.0f, st - 2.5f, 6.0f, 6.0f);
        if (marked)
        {
            hg.setColour (juce::Colours::white.withAlpha (0.85f));
            hg.drawEllipse (hx - 2.5f, st - 3.0f, 7.0f, 7.0f, 1.0f);
        }
    }
    return store.emplace (key, std::move (image)).first->second;
}

// Corners are stored in half pixels. The end must hold the whole curve plus a pixel, so that the
// middle repeats cleanly: a corner of 10 is 5 px and gives an end of 6, while small corners get 4.
int boxEnd (const BoxLook& look) { return std::max (4, (int) std::ceil ((float) look.corner / 2.0f) + 1); }

const juce::Image& boxImage (const BoxLook& look, int width, float S)
{
    const int end = boxEnd (look);
    const int bodyW = width > 0 ? width : 2 * end + middle;
    const BoxKey key { look, width, juce::roundToInt (S * 4) };
    auto& store = boxes();
    if (const auto it = store.find (key); it != store.end())
        return it->second;
    if (store.size() > maxNoteFaces)
        store.clear();
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) bodyW * S), juce::roundToInt ((float) look.height * S), true, juce::SoftwareImageType());
    {
        juce::Graphics bg (image);
        bg.addTransform (juce::AffineTransform::scale (S));
        const juce::Rectangle<float> r (0, 0, (float) bodyW, (float) look.height);
        const float corner = (float) look.corner / 2.0f;
        // The top byte is alpha, so a fully transparent fill or outline is left undrawn.
        if ((look.fill >> 24) != 0)
        {
            bg.setColour (juce::Colour (look.fill));
            bg.fillRoundedRectangle (r, corner);
        }
        if ((look.outline >> 24) != 0)
        {
            bg.setColour (juce::Colour (look.outline));
            bg.drawRoundedRectangle (r.getX() + 0.5f, r.getY() + 0.5f, std::max (r.getWidth() - 1, 0.0f), std::max (r.getHeight() - 1, 0.0f), corner,
                                     (float) look.thickness / 10.0f);
        }
    }
    return store.emplace (key, std::move (image)).first->second;
}
} // namespace

NoteLook noteLook (juce::Colour colour, double vel, double chance, bool marked, bool velocityBar, bool copyMark, float height)
{
    NoteLook look;
    look.colour = colour.getARGB();
    // Velocity and chance in 32nds (two steps of 64ths): no eye tells them apart.
    look.vel = 2 * juce::roundToInt (theme::shownShare (vel) * 32);
    // 64 is kept for notes that are certain to play. A share of 0.99 would round up to 64 too, so
    // it is held at 62 and still gets its dashed edges.
    look.chance = chance >= 0.999 ? 64 : juce::jlimit (0, 62, 2 * juce::roundToInt (theme::shownShare (chance) * 32));
    look.marked = marked;
    look.velocityBar = velocityBar;
    look.copyMark = copyMark;
    look.height = std::max (1, juce::roundToInt (height));
    return look;
}

//==============================================================================
FaceCanvas::FaceCanvas (juce::Graphics& context) : g (context)
{
    S = theme::displayScale (g);
    clip = g.getClipBounds();
    // The clip in device pixels, rounded outwards; all canvas coordinates are counted from its
    // top-left corner.
    device = (clip.toFloat() * S).getSmallestIntegerContainer();
    if (device.isEmpty())
        return;
    auto& picture = canvasPicture (device.getWidth(), device.getHeight());
    pixels = new juce::Image::BitmapData (picture, 0, 0, device.getWidth(), device.getHeight(), juce::Image::BitmapData::readWrite);
    // One flag per band of `bandRows` rows, rounded up so that a last partial band has its own.
    cleared.assign ((size_t) (device.getHeight() + bandRows - 1) / bandRows, false);
}

// Has to be called before any pixel of `part` is written, since a band's first touch wipes it.
// `part` must already be clipped to the canvas, because its rows index the band flags directly.
void FaceCanvas::touch (juce::Rectangle<int> part)
{
    dirty = dirty.isEmpty() ? part : dirty.getUnion (part);
    for (int band = part.getY() / bandRows; band * bandRows < part.getBottom(); ++band)
        if (! cleared[(size_t) band])
        {
            cleared[(size_t) band] = true;
            // Wipes just the rows and width this canvas uses; the shared picture may be larger.
            for (int y = band * bandRows; y < std::min (device.getHeight(), (band + 1) * bandRows); ++y)
                std::memset (pixels->getLinePointer (y), 0, (size_t) device.getWidth() * (size_t) pixels->pixelStride);
        }
}

FaceCanvas::~FaceCanvas()
{
    // Bands between the ones drawn into are cleared too: the composite spans them.
    if (! dirty.isEmpty())
        touch ({ dirty.getX(), dirty.getY(), 1, dirty.getHeight() });
    // The pixel access is released before the same picture is read as an image below.
    delete pixels;
    pixels = nullptr;
    if (dirty.isEmpty())
        return;
    // Asking for 1 by 1 never makes a new picture, so this returns the one just drawn into. Only
    // the touched part is composited.
    const auto part = canvasPicture (1, 1).getClippedImage (dirty);
    const auto at = device.getPosition() + dirty.getPosition();
    // (An image is drawn at the context's current opacity: the last colour's alpha.)
    juce::Graphics::ScopedSaveState state (g);
    g.setOpacity (1.0f);
    // At other scales the part is placed in device pixels and then shrunk by 1 / S, which cancels
    // the context's scale so the pixels are not resampled in size. At scale 2, device x 100 lands
    // at 50 in the context.
    if (std::abs (S - 1.0f) < 0.0005f)
        g.drawImageAt (part, at.x, at.y);
    else
        g.drawImageTransformed (part, juce::AffineTransform::translation ((float) at.x, (float) at.y).scaled (1.0f / S));
}

namespace
{
// Premultiplied "over" on packed ARGB words, two channels at a time: the
// result is src + dst x (256 - src alpha) / 256.
inline juce::uint32 over (juce::uint32 dst, juce::uint32 src) noexcept
{
    // Counting from 256 lets the division be a shift. A source alpha of 0 leaves the pixel as it
    // was, and 255 leaves a factor of 1, which shifts away to nothing.
    const juce::uint32 inv = 256u - (src >> 24);
    const juce::uint32 rb = (((dst & 0x00ff00ffu) * inv) >> 8) & 0x00ff00ffu;
    // Alpha and green are shifted down before the multiplication, so their results already stand
    // in the right bytes and need only the mask.
    const juce::uint32 ag = (((dst >> 8) & 0x00ff00ffu) * inv) & 0xff00ff00u;
    // The plain sum cannot carry into the next channel as long as the source is premultiplied: no
    // channel exceeds its alpha, and the scaled destination adds at most 255 minus that alpha.
    return src + rb + ag;
}
} // namespace

// Copies columns `from` to `to` of a baked picture, given in unscaled pixels, with column `from`
// landing at `x`.
void FaceCanvas::blit (const juce::Image& image, int from, int to, int x, int y)
{
    if (pixels == nullptr || to <= from)
        return;
    // The width is the difference of two rounded edges, so neighbouring slices of the picture meet
    // without a gap. At scale 1.25, columns 8 to 72 become 10 to 90.
    const int sx = juce::roundToInt ((float) from * S), sw = juce::roundToInt ((float) to * S) - sx;
    juce::Rectangle<int> dest (juce::roundToInt ((float) x * S) - device.getX(), juce::roundToInt ((float) y * S) - device.getY(), sw, image.getHeight());
    const auto shown = dest.getIntersection ({ 0, 0, device.getWidth(), device.getHeight() });
    if (shown.isEmpty())
        return;
    touch (shown);
    const juce::Image::BitmapData src (image, juce::Image::BitmapData::readOnly);
    // When the left or top is clipped away, the source starts as much further in.
    const int offX = sx + shown.getX() - dest.getX(), offY = shown.getY() - dest.getY();
    const int w = shown.getWidth();
    for (int row = 0; row < shown.getHeight(); ++row)
    {
        // Pixels are handled as whole 32-bit words, which needs both pictures to be ARGB, as every
        // one made here is.
        auto* d = reinterpret_cast<juce::uint32*> (pixels->getPixelPointer (shown.getX(), shown.getY() + row));
        const auto* s = reinterpret_cast<const juce::uint32*> (src.getPixelPointer (offX, offY + row));
        for (int col = 0; col < w; ++col)
            d[col] = over (d[col], s[col]);
    }
}

void FaceCanvas::fill (juce::Rectangle<int> r, juce::Colour colour)
{
    if (pixels == nullptr || colour.getAlpha() == 0)
        return;
    const auto d = (r.toFloat() * S).toNearestInt().translated (-device.getX(), -device.getY()).getIntersection ({ 0, 0, device.getWidth(), device.getHeight() });
    if (d.isEmpty())
        return;
    touch (d);
    // The premultiplied form of the colour, which `over` relies on.
    const auto p = colour.getPixelARGB().getNativeARGB();
    const int w = d.getWidth();
    for (int row = 0; row < d.getHeight(); ++row)
    {
        auto* line = reinterpret_cast<juce::uint32*> (pixels->getPixelPointer (d.getX(), d.getY() + row));
        for (int col = 0; col < w; ++col)
            line[col] = over (line[col], p);
    }
}

void FaceCanvas::face (const NoteLook& look, int x, int y, int width)
{
    width = std::max (1, width);
    // Tested before any lookup, so notes outside the drawn area bake no pictures. The margin
    // counts, as a glow may reach in from outside.
    if (! reaches ({ x - glowMargin, y - glowMargin, width + 2 * glowMargin, look.height + 2 * glowMargin }))
        return;
    // Under 10 px there is no room for both ends, so such a note gets a picture of its own exact
    // width.
    if (width < leftEnd + rightEnd)
        blit (faceImage (look, width, S), 0, width + 2 * glowMargin, x - glowMargin, y - glowMargin);
    else
    {
        // The left end with as much of the middle as fits, more of the middle, the right end.
        const auto& image = faceImage (look, 0, S);
        const int mid = width - leftEnd - rightEnd;
        // A note 150 px wide has a middle of 140: this slice covers 64 of it, the loop adds 64 at
        // x + 70 and 12 at x + 134, and the right end goes at x + 146.
        blit (image, 0, glowMargin + leftEnd + std::min (mid, middle), x - glowMargin, y - glowMargin);
        for (int done = std::min (mid, middle); done < mid; done += middle)
            blit (image, glowMargin + leftEnd, glowMargin + leftEnd + std::min (middle, mid - done), x + leftEnd + done, y - glowMargin);
        // The slice runs past the body by `glowMargin`, so the glow on the right comes along with
        // the end.
        blit (image, glowMargin + longBody - rightEnd, glowMargin + longBody + glowMargin, x + width - rightEnd, y - glowMargin);
    }
    if (look.chance < 64)
    {
        // Dashed top and bottom edges (3 on, 2 off) where a note plays only by chance.
        const auto colour = juce::Colour (look.colour);
        const auto edge = look.marked ? juce::Colours::white.withAlpha (0.9f) : colour.darker (0.45f).withAlpha (0.9f);
        for (int t = 0; t < width; t += 5)
        {
            // The last dash is cut at the note's end: a width of 12 gives dashes of 3, 3 and 2.
            const int len = std::min (3, width - t);
            fill ({ x + t, y, len, 1 }, edge);
            fill ({ x + t, y + look.height - 1, len, 1 }, edge);
        }
    }
}

void FaceCanvas::stemHead (juce::Colour colour, double velocity, bool marked, int x, int top, bool glow)
{
    if (! reaches ({ x - 5, top - 6, 12, 13 }))
        return;
    // Rounded in the same steps as `noteLook`, so heads of nearly equal velocity share a picture.
    const int v = 2 * juce::roundToInt (theme::shownShare (velocity) * 32);
    blit (headImage (colour, v, marked, glow, S), 0, 12, x - 5, top - 6);
}

void FaceCanvas::box (const BoxLook& look, int x, int y, int width)
{
    width = std::max (1, width);
    if (! reaches ({ x, y, width, look.height }))
        return;
    const int end = boxEnd (look);
    // Needs both ends and at least one pixel between them to be put together from slices; with an
    // end of 4, that is from 9 px on.
    if (width < 2 * end + 1)
        return blit (boxImage (look, width, S), 0, width, x, y);
    const auto& image = boxImage (look, 0, S);
    const int mid = width - 2 * end;
    blit (image, 0, end + std::min (mid, middle), x, y);
    for (int done = std::min (mid, middle); done < mid; done += middle)
        blit (image, end, end + std::min (middle, mid - done), x + end + done, y);
    // In the long picture the right end starts after the left end and the full 64 px middle.
    blit (image, end + middle, 2 * end + middle, x + width - end, y);
}

void FaceCanvas::box (juce::Rectangle<float> r, juce::Colour fill, juce::Colour outline, float corner, float thickness)
{
    BoxLook look;
    look.fill = fill.getARGB();
    look.outline = outline.getARGB();
    // Half pixels for the corner and tenths for the line keep the key in whole numbers: a corner
    // of 3 becomes 6, and a thickness of 1.2 becomes 12.
    look.corner = juce::roundToInt (corner * 2);
    look.thickness = juce::roundToInt (thickness * 10);
    look.height = std::max (1, juce::roundToInt (r.getHeight()));
    box (look, juce::roundToInt (r.getX()), juce::roundToInt (r.getY()), juce::roundToInt (r.getWidth()));
}

// Counts the pictures held now in all three stores; it drops when one of them starts again.
int bakedNoteFaces() { return (int) (faces().size() + heads().size() + boxes().size()); }
} // namespace mivodaw::roll

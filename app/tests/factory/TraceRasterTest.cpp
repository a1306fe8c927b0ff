// The glow trace and the polygons drawn straight into a picture's pixels
// against the same shapes drawn through a graphics context.
#include "factory/ModuleFaces.h"
#include "factory/TraceRaster.h"
#include <gtest/gtest.h>
#include <cmath>
#include <functional>

namespace
{
// The largest difference of one premultiplied channel of one pixel.
int largestStep (const juce::Image& a, const juce::Image& b)
{
    // Both pictures must be ARGB and of one size: the loops run over a's width and height and read
    // b at the same places. Picture::blank gives both sides of a comparison the same size and
    // format.
    const juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly), pb (b, juce::Image::BitmapData::readOnly);
    int most = 0;
    for (int y = 0; y < pa.height; ++y)
        for (int x = 0; x < pa.width; ++x)
        {
            // Each picture is addressed through its own BitmapData, so the two may lay out their
            // rows differently. The byte order of the channels doesn't matter, as just the largest
            // of the four differences counts.
            const auto* p = pa.getPixelPointer (x, y);
            const auto* q = pb.getPixelPointer (x, y);
            for (int c = 0; c < 4; ++c)
                most = std::max (most, std::abs ((int) p[c] - (int) q[c]));
        }
    return most;
}

// Counts the pixels that differ from the ground. The tests need it beside largestStep: two
// pictures left blank would agree perfectly, so a comparison alone would pass with nothing drawn.
int inkedPixels (const juce::Image& a, const juce::Image& before)
{
    int n = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            n += a.getPixelAt (x, y) != before.getPixelAt (x, y) ? 1 : 0;
    return n;
}

// A screen of the monitor's size somewhere in its rack, in its own units.
const juce::Rectangle<float> screen (203.0f, 41.0f, 118.0f, 52.0f);

// One input curve for the glow: a label for failure messages, a height function and the number of
// points to sample from it.
struct Trace
{
    const char* what;
    std::function<float (int, int)> height; // 0 at the floor, 1 at the top, by point and count
    int count;
};

// Spreads the points evenly from the left edge to the right and maps height 0 to 1 onto the box
// less 3 units at top and bottom. For the 118 by 52 screen at (203, 41) the floor is y = 90 and
// the top y = 44, so a height of 0.5 lands on y = 67.
std::vector<juce::Point<float>> tracePoints (const Trace& t, juce::Rectangle<float> I)
{
    std::vector<juce::Point<float>> points;
    const float base = I.getBottom() - 3.0f;
    // The divisor is one less than the count, so the last point falls exactly on the right edge.
    // The max keeps a single point from dividing by zero and puts it on the left edge.
    for (int i = 0; i < t.count; ++i)
        points.push_back ({ I.getX() + (float) i * I.getWidth() / (float) std::max (1, t.count - 1),
                            base - t.height (i, t.count) * (I.getHeight() - 6.0f) });
    return points;
}

// The noise comes from integer remainders, so each run gets the same points: in "noise", i = 1
// gives 7932 % 101 = 54, a height of 0.54. The 240 points of "dense noise" lie about half a unit
// apart, so at scale 1 about two of them share a pixel column.
const std::vector<Trace> traces {
    { "flat", [] (int, int) { return 0.5f; }, 64 },
    { "silence at the floor", [] (int, int) { return 0.08f; }, 64 },
    { "a ramp", [] (int i, int n) { return (float) i / (float) (n - 1); }, 64 },
    { "clip at the top", [] (int, int) { return 1.0f; }, 64 },
    { "spikes from the floor to the top", [] (int i, int) { return i % 2 == 0 ? 0.08f : 1.0f; }, 64 },
    { "lone spikes", [] (int i, int) { return i % 9 == 4 ? 0.95f : 0.2f; }, 64 },
    { "a wave", [] (int i, int) { return 0.5f + 0.45f * std::sin (0.37f * (float) i); }, 64 },
    { "noise", [] (int i, int) { return (float) ((i * 7919 + 13) % 101) / 100.0f; }, 64 },
    { "few wide steps", [] (int i, int) { return i % 2 == 0 ? 0.3f : 0.7f; }, 9 },
    { "dense noise", [] (int i, int) { return (float) ((i * 4111 + 5) % 97) / 96.0f; }, 240 },
    { "two points", [] (int i, int) { return i == 0 ? 0.2f : 0.9f; }, 2 },
};

struct Ground
{
    const char* what;
    juce::Colour colour;
};

// Alphas of 0, 255 and 128: blending has to be right for the picture's own alpha as well as its
// colours, which an opaque ground alone would not show.
const Ground grounds[] { { "clear", juce::Colours::transparentBlack }, { "dark glass", juce::Colour (0xff0b1a14u) },
                         { "half seen", juce::Colour (0x80304050u) } };

// A picture of the screen's box at the scale, as the monitor keeps one.
struct Picture
{
    // In screen units. The screen has whole coordinates, so its smallest integer container is the
    // same rectangle.
    juce::Rectangle<int> box;
    float scale;

    juce::Image blank (juce::Colour ground) const
    {
        // The software image type keeps the reference on JUCE's software renderer. At scale 2 the
        // 118 by 52 box becomes 236 by 104 pixels.
        juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) box.getWidth() * scale), juce::roundToInt ((float) box.getHeight() * scale),
                           true, juce::SoftwareImageType());
        // clear replaces the pixels instead of blending, so a half transparent ground keeps its
        // own alpha.
        image.clear (image.getBounds(), ground);
        return image;
    }
    // Maps screen units to pixels as (point - box corner) * scale. The transform added last is
    // applied to a point first, hence the scale before the shift: at scale 2, (204, 43) goes to
    // (1, 2) and then to (2, 4). Swapping the two calls would shift by unscaled pixels.
    void place (juce::Graphics& g) const
    {
        g.addTransform (juce::AffineTransform::translation (0.0f, 0.0f).scaled (scale));
        g.addTransform (juce::AffineTransform::translation ((float) -box.getX(), (float) -box.getY()));
    }
};
} // namespace

TEST (TraceRaster, TheGlowInPixelsShowsWhatItsStrokesShow)
{
    for (const float scale : { 1.0f, 2.0f })
        for (const float width : { 1.1f, 1.3f })
            for (const auto& ground : grounds)
                for (const bool clipped : { false, true })
                    for (const auto& trace : traces)
                    {
                        SCOPED_TRACE (juce::String (trace.what) + " on " + ground.what + " at scale " + juce::String (scale) + ", width "
                                      + juce::String (width) + (clipped ? ", clipped" : ""));
                        const Picture picture { screen.getSmallestIntegerContainer(), scale };
                        const auto points = tracePoints (trace, screen);
                        const auto colour = juce::Colour (0xff5ad1a0u);
                        juce::Path outline;
                        outline.addRoundedRectangle (screen, 3.0f);

                        auto stroked = picture.blank (ground.colour);
                        {
                            // The context lives in this block alone, so it has ended before the
                            // picture's pixels are compared.
                            juce::Graphics g (stroked);
                            picture.place (g);
                            // The clip follows place(), so the outline is given in screen units
                            // and passes through the same transform as the trace.
                            if (clipped)
                                g.reduceClipRegion (outline);
                            factory::moduleFaces::drawGlowTrace (g, points, colour, width);
                        }
                        // The mask is in pixels, so its transform has to be the one place() sets
                        // up, and its size that of the picture. It is built in both cases but
                        // handed over just when clipped.
                        const auto mask = factory::traceRaster::clipRuns (
                            outline,
                            juce::AffineTransform::translation ((float) -picture.box.getX(), (float) -picture.box.getY()).scaled (scale),
                            stroked.getWidth(), stroked.getHeight());
                        auto inPixels = picture.blank (ground.colour);
                        // The points stay in screen units; the target carries the scale and the
                        // box's corner that turn them into pixels. A null mask means no clip, and
                        // a given one is held by pointer, so it must outlive the call.
                        factory::moduleFaces::drawGlowTrace (
                            factory::traceRaster::Target { &inPixels, scale, picture.box.getPosition().toFloat(), clipped ? &mask : nullptr }, points,
                            colour, width);
                        // One step of 255 per channel is the allowance for the two ways of
                        // drawing.
                        EXPECT_LE (largestStep (stroked, inPixels), 1);
                        EXPECT_GT (inkedPixels (inPixels, picture.blank (ground.colour)), 0) << "the glow drew";
                    }
}

TEST (TraceRaster, PolygonsFillAsTheRendererFillsThem)
{
    struct Shape
    {
        const char* what;
        std::vector<juce::Point<float>> points;
    };
    // The sliver and the needle are less than one unit thick, so at scale 1 they have partly
    // covered pixels. The bow tie's two lobes wind in opposite directions, yet both must fill.
    const std::vector<Shape> shapes {
        { "a triangle", { { 210.3f, 45.7f }, { 300.9f, 60.2f }, { 240.0f, 90.6f } } },
        { "a sliver", { { 205.0f, 50.0f }, { 318.0f, 50.4f }, { 318.0f, 51.1f }, { 205.0f, 50.9f } } },
        { "a needle", { { 250.2f, 42.0f }, { 250.7f, 42.0f }, { 251.1f, 91.5f } } },
        { "a bow tie (crossing edges)", { { 210.0f, 45.0f }, { 300.0f, 88.0f }, { 300.0f, 45.0f }, { 210.0f, 88.0f } } },
        { "a shape past the picture's edges", { { 190.0f, 30.0f }, { 340.0f, 47.5f }, { 260.0f, 110.0f } } },
        { "the area under a trace", [] {
              // A closed area: from the floor's left end along 40 points of a sine to the floor's
              // right end. The peaks reach about y = 40, just above the picture's top at 41.
              std::vector<juce::Point<float>> p { { 203.0f, 90.0f } };
              for (int i = 0; i < 40; ++i)
                  p.push_back ({ 203.0f + (float) i * 118.0f / 39.0f, 60.0f + 20.0f * std::sin (0.5f * (float) i) });
              p.push_back ({ 321.0f, 90.0f });
              return p;
          }() },
    };
    for (const float scale : { 1.0f, 2.0f })
        for (const auto& ground : grounds)
            for (const auto& shape : shapes)
            {
                SCOPED_TRACE (juce::String (shape.what) + " on " + ground.what + " at scale " + juce::String (scale));
                const Picture picture { screen.getSmallestIntegerContainer(), scale };
                const auto colour = juce::Colour (0x40ffb86bu);
                auto filled = picture.blank (ground.colour);
                {
                    juce::Graphics g (filled);
                    picture.place (g);
                    juce::Path p;
                    // The loop below visits the first point again, which adds a segment of no
                    // length and so no area.
                    p.startNewSubPath (shape.points.front());
                    for (const auto& q : shape.points)
                        p.lineTo (q);
                    p.closeSubPath();
                    g.setColour (colour);
                    g.fillPath (p);
                }
                auto inPixels = picture.blank (ground.colour);
                factory::traceRaster::fillPolygon (factory::traceRaster::Target { &inPixels, scale, picture.box.getPosition().toFloat(), nullptr },
                                                   shape.points.data(), (int) shape.points.size(), colour);
                EXPECT_LE (largestStep (filled, inPixels), 1);
                EXPECT_GT (inkedPixels (inPixels, picture.blank (ground.colour)), 0);

                // With the ground under the colour at full cover given, the
                // whole pixels are copied from it: the same pixels.
                auto covered = picture.blank (ground.colour);
                {
                    // Blends the colour over the whole ground, as a fully covered pixel would get
                    // it. On the dark glass, red is 64 premultiplied plus 11 * 192 / 256, about
                    // 72.
                    const juce::Image::BitmapData pixels (covered, juce::Image::BitmapData::readWrite);
                    for (int y = 0; y < pixels.height; ++y)
                        for (int x = 0; x < pixels.width; ++x)
                            reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (x, y))->blend (colour.getPixelARGB());
                }
                auto copied = picture.blank (ground.colour);
                factory::traceRaster::Target target { &copied, scale, picture.box.getPosition().toFloat(), nullptr };
                // Optional and held by pointer: the picture must have the target's size and stay
                // alive during the fill.
                target.covered = &covered;
                factory::traceRaster::fillPolygon (target, shape.points.data(), (int) shape.points.size(), colour);
                // No allowance here, unlike against the renderer: copying is a shortcut and must
                // not change a single channel.
                EXPECT_EQ (largestStep (inPixels, copied), 0) << "copied from the covered picture";
            }
}

// A path's fill in pixels, a dot's as the glow's head draws one, against the
// renderer's fillEllipse: small and larger dots inside the screen, on half
// pixels, over its edges and on its rounded corners, with the screen's
// outline as a clip and without.
TEST (TraceRaster, DotsFillAsTheRendererFillsEllipses)
{
    struct Dot
    {
        const char* what;
        juce::Point<float> centre;
    };
    // The last dot's centre is 1.41 units from the picture's corner, so radius 1.1 misses the
    // picture and 2.6 reaches it. With the clip, the rounded corner is about 2.66 units away and
    // even the larger dot stays out.
    const std::vector<Dot> dots {
        { "inside", { 251.3f, 66.8f } },
        { "on half pixels", { 240.5f, 70.5f } },
        { "on the right edge", { 321.0f, 60.2f } },
        { "on the top right corner", { 320.4f, 41.6f } },
        { "on the bottom left corner", { 203.2f, 92.7f } },
        { "mostly past the picture", { 322.0f, 40.0f } },
    };
    for (const float scale : { 1.0f, 2.0f })
        for (const float radius : { 1.1f, 2.6f })
            for (const auto& ground : grounds)
                for (const bool clipped : { false, true })
                    for (const auto& dot : dots)
                    {
                        SCOPED_TRACE (juce::String (dot.what) + ", radius " + juce::String (radius) + " on " + ground.what + " at scale "
                                      + juce::String (scale) + (clipped ? ", clipped" : ""));
                        const Picture picture { screen.getSmallestIntegerContainer(), scale };
                        const auto colour = juce::Colour (0xd9fff0e0u);
                        // The square around the dot; the renderer and the path below both take
                        // their ellipse from it, so they start from the same shape.
                        const juce::Rectangle<float> area (dot.centre.x - radius, dot.centre.y - radius, 2.0f * radius, 2.0f * radius);
                        juce::Path outline;
                        outline.addRoundedRectangle (screen, 3.0f);
                        auto filled = picture.blank (ground.colour);
                        {
                            juce::Graphics g (filled);
                            picture.place (g);
                            if (clipped)
                                g.reduceClipRegion (outline);
                            g.setColour (colour);
                            g.fillEllipse (area);
                        }
                        const auto mask = factory::traceRaster::clipRuns (
                            outline,
                            juce::AffineTransform::translation ((float) -picture.box.getX(), (float) -picture.box.getY()).scaled (scale),
                            filled.getWidth(), filled.getHeight());
                        auto inPixels = picture.blank (ground.colour);
                        juce::Path ellipse;
                        ellipse.addEllipse (area);
                        factory::traceRaster::fillPath (
                            factory::traceRaster::Target { &inPixels, scale, picture.box.getPosition().toFloat(), clipped ? &mask : nullptr }, ellipse,
                            colour);
                        EXPECT_LE (largestStep (filled, inPixels), 1);
                        // Some dots rightly leave no ink, so the pixel fill has to draw only where
                        // the renderer did.
                        if (inkedPixels (filled, picture.blank (ground.colour)) > 0)
                        {
                            EXPECT_GT (inkedPixels (inPixels, picture.blank (ground.colour)), 0) << "the dot drew";
                        }
                    }
}

#include "header/HeaderMeters.h"
#include "header/OutputMeter.h"
#include "theme/Fonts.h"
#include "theme/Hardware.h"
#include "theme/OpaqueCopy.h"
#include "theme/PaintKey.h"
#include "theme/Palette.h"
#include "theme/SheetStore.h"
#include "theme/Spectrum.h"
#include "theme/StatusLed.h"
#include <limits>
#include <array>
#include <cmath>
#include <cstring>

namespace header
{
bool captionPicturesOn = true;
bool barPicturesOn = true;

bool isVuMeter (int width) { return width >= 60; }

bool spectrumOnShow (juce::Rectangle<int> outMeterRect, bool bandPageShown)
{
    return bandPageShown || (! outMeterRect.isEmpty() && isVuMeter (outMeterRect.getWidth()));
}

juce::Colour barHotColour (float db)
{
    return db > -1.5f ? theme::pink : db > -8.0f ? theme::yellow : theme::green2;
}

juce::String levelReadout (float db)
{
    return db <= -99.0f ? juce::String ("-inf") : juce::String (db, 1) + " dB";
}

float needleAngleDegrees (float v)
{
    if (! (v >= -0.02f))
        return -52.0f;
    if (v > 1.02f)
        return 52.0f;
    return 100.0f * v - 50.0f;
}

int cpuSegmentsLit (double load)
{
    load = juce::jlimit (0.0, 1.0, std::isfinite (load) ? load : 0.0);
    int lit = 0;
    for (int i = 1; i <= 6; ++i)
        if (! ((double) i / 6.0 - 0.08 > load))
            ++lit;
    return lit;
}

ChipFace chipFace (int burst, juce::uint32 now, juce::uint32 until, double cpu, int xruns, int windowWidth)
{
    if (burst >= 1 && now < until)
        return { ChipFace::xrun, "XRUN " + juce::String (burst), theme::orange };
    if (cpu > 0.85)
        return { ChipFace::cpu, "CPU " + juce::String (juce::roundToInt (cpu * 100.0)) + "%", theme::pink };
    if (windowWidth >= 1640)
        return { ChipFace::total, "XR " + juce::String (std::max (xruns, 0)),
                 theme::textFaint.withAlpha (xruns < 1 ? 0.4f : 0.85f) };
    return {};
}

namespace
{
using F = juce::Rectangle<float>;
const juce::Colour ink (0xff3d4452), red (0xffb03a2e);

juce::Point<float> onArc (float px, float py, float r, float degrees)
{
    const float a = juce::degreesToRadians (degrees);
    return { px + r * std::sin (a), py - r * std::cos (a) };
}

// The face's fixed layers, baked once per face size and display scale: what
// lies under the spectrum (shadow and face), what lies between the spectrum and
// the needle (scale ticks, numbers and the "VU" mark) and the glass over both.
// Each sprite covers the face grown by `vuPad` pixels and is drawn at the
// face's top-left corner minus that pad.
// A bar face has one fixed layer, over its segments: the rim and the two marks.
enum class VuLayer { under = 1, scale = 2, glass = 3, barMarks = 4 };
// How far outside its area a header readout draws at most (shadow, bezel,
// caption row, inset screen).
constexpr int meterReach = 8;
constexpr int vuPad = 3;

void bakeVuLayer (juce::Graphics& g, VuLayer layer, F face)
{
    const float X = face.getX(), Y = face.getY(), W = face.getWidth(), H = face.getHeight();
    const float px = X + W / 2, py = Y + H + 10, R = H + 9;
    if (layer == VuLayer::barMarks)
    {
        g.setColour (theme::base7.brighter (0.14f));
        g.drawRoundedRectangle (X - 1.5f, Y - 1.5f, W + 3, H + 3, 4.0f, 1.0f);
        g.setColour (theme::textFaint.withAlpha (0.55f));
        for (const float mark : { -12.0f, -3.0f })
        {
            const float y = Y + (float) (int) ((1.0f - (mark + 48.0f) / 48.0f) * H);
            g.drawHorizontalLine ((int) y, X + 1.5f, X + W - 1.5f);
        }
        return;
    }
    if (layer == VuLayer::under)
    {
        g.setColour (juce::Colours::black.withAlpha (0.4f));
        g.fillRoundedRectangle (X - 1.2f, Y - 0.2f, W + 2.4f, H + 2.4f, 4.0f);
        g.setColour (juce::Colour (0xffe8dfc8).withAlpha (0.92f));
        g.fillRoundedRectangle (face, 3.0f);
        g.setGradientFill ({ juce::Colour (0xfff6efdc).withAlpha (0.85f), X, Y, juce::Colour (0xffd9cfb4).withAlpha (0.55f), X, Y + H,
                             false });
        g.fillRoundedRectangle (face, 3.0f);
        return;
    }
    if (layer == VuLayer::scale)
    {
        for (int i = 0; i <= 10; ++i)
        {
            const float th = (float) (10 * i - 50);
            g.setColour (i <= 7 ? ink.withAlpha (0.8f) : red);
            g.drawLine ({ onArc (px, py, R - 4.5f, th), onArc (px, py, R - 1.5f, th) }, 1.0f);
        }
        if (W >= 100)
        {
            g.setFont (theme::labelFont (5.0f));
            const std::pair<float, const char*> numbers[] = { { 0.1f, "20" }, { 0.42f, "10" }, { 0.66f, "5" }, { 0.84f, "0" }, { 1.0f, "3" } };
            for (const auto& [pos, text] : numbers)
            {
                const auto p = onArc (px, py, R - 10, 100.0f * pos - 50.0f);
                g.setColour (pos < 0.84f ? ink.withAlpha (0.85f) : red);
                g.drawText (text, (int) p.x - 6, (int) p.y - 4, 12, 8, juce::Justification::centred, false);
            }
        }
        // The mark sits top left, clear of the needle's swing and the lamp.
        if (W >= 80)
        {
            g.setColour (ink);
            g.setFont (theme::labelFont (5.5f));
            g.drawText ("VU", juce::roundToInt (X) + 4, juce::roundToInt (Y) + 2, juce::roundToInt (W) - 8, juce::roundToInt (H) - 4,
                        juce::Justification::topLeft, false);
        }
        return;
    }
    {
        juce::Graphics::ScopedSaveState saved (g);
        juce::Path clip;
        clip.addRoundedRectangle (face, 3.0f);
        g.reduceClipRegion (clip);
        juce::Path glare;
        glare.startNewSubPath (X + 0.1f * W, Y);
        glare.lineTo (X + 0.34f * W, Y);
        glare.lineTo (X + 0.16f * W, Y + H);
        glare.lineTo (X - 0.06f * W, Y + H);
        glare.closeSubPath();
        g.setGradientFill ({ juce::Colours::white.withAlpha (0.2f), X, Y, juce::Colours::white.withAlpha (0.04f), X, Y + H, false });
        g.fillPath (glare);
        g.setGradientFill ({ juce::Colours::black.withAlpha (0.1f), X + W, Y + H, juce::Colours::transparentBlack, X + 0.65f * W, Y, false });
        g.fillRect (face);
    }
    g.setGradientFill ({ juce::Colours::white.withAlpha (0.15f), X, Y, juce::Colours::white.withAlpha (0.0f), X, Y + H, false });
    g.fillRoundedRectangle (face, 3.0f);
    g.setColour (juce::Colours::white.withAlpha (0.28f));
    g.drawRoundedRectangle (X + 0.6f, Y + 0.6f, W - 1.2f, H - 1.2f, 2.6f, 0.9f);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawRoundedRectangle (X - 1, Y - 1, W + 2, H + 2, 4.0f, 1.2f);
}

// Draws one fixed layer of a face whose corner lies on whole pixels.
void drawVuLayer (juce::Graphics& g, VuLayer layer, F face)
{
    const float S = theme::displayScale (g);
    const int W = juce::roundToInt (face.getWidth()), H = juce::roundToInt (face.getHeight());
    const std::int64_t key = (0xA1LL << 56) ^ theme::scaleField (S) ^ theme::firstSizeField (W) ^ theme::secondSizeField (H)
                             ^ (std::int64_t) layer;
    bool fresh = false;
    auto& image = theme::sheetStore (key, theme::spritePixels (S, (float) (W + 2 * vuPad)), theme::spritePixels (S, (float) (H + 2 * vuPad)),
                                     fresh);
    if (fresh)
    {
        juce::Graphics ig (image);
        ig.addTransform (juce::AffineTransform::scale (S));
        bakeVuLayer (ig, layer, { (float) vuPad, (float) vuPad, (float) W, (float) H });
    }
    theme::blitSprite (g, image, juce::roundToInt (face.getX()) - vuPad, juce::roundToInt (face.getY()) - vuPad, S);
}

// The spectrum trace of a face, its outlines built again only when the bands or the box moved.
void paintVuTrace (juce::Graphics& g, F face, const OutputMeterView& v)
{
    const float X = face.getX(), Y = face.getY(), W = face.getWidth(), H = face.getHeight();
    static struct
    {
        float bands[2 * mivodaw::SpectrumAnalyser::numBands] {};
        theme::FilledTraceShape shape;
        bool built = false;
    } trace;
    const F box { X + 6, Y + 9, W - 12, std::max (H - 8, 0.0f) - 5 };
    const auto* lp = v.spectrum->levelsAndPeaks();
    if (! trace.built || box != trace.shape.bounds || std::memcmp (lp, trace.bands, sizeof (trace.bands)) != 0)
    {
        std::memcpy (trace.bands, lp, sizeof (trace.bands));
        trace.shape.build (trace.bands, box);
        trace.built = true;
    }
    trace.shape.draw (g, ink, 0.3f);
}

// The face's layers under the needle: the face, the spectrum and the scale.
void paintVuUnderNeedle (juce::Graphics& g, F face, const OutputMeterView& v)
{
    drawVuLayer (g, VuLayer::under, face);
    if (v.spectrum != nullptr && v.spectrum->ready && g.clipRegionIntersects (vuTraceArea (face.toNearestInt())))
        paintVuTrace (g, face, v);
    drawVuLayer (g, VuLayer::scale, face);
}

// The needle, the peak lamp and the glass over them.
void paintVuOverFace (juce::Graphics& g, F face, const OutputMeterView& v)
{
    const float X = face.getX(), Y = face.getY(), W = face.getWidth(), H = face.getHeight();
    const float px = X + W / 2, py = Y + H + 10, R = H + 9;
    // The needle's stroke held to its own sweep (where the tick repaints it):
    // the renderer builds a path's edge table as tall as the clip, and a
    // repaint of the old and new sweeps together spans the whole face.
    theme::paintWithin (g, vuNeedleArea (face.toNearestInt(), v.vuNeedle), [&]
    {
        g.setColour (juce::Colours::black.withAlpha (0.8f));
        g.drawLine ({ { px, py }, onArc (px, py, R - 2, needleAngleDegrees (v.vuNeedle)) }, 1.3f);
    });

    // The lamp's gradients cost more than the rest of a small repaint: drawn
    // only where the repaint reaches it (the tick repaints it every tick
    // while it fades, so its fade steps as often as before).
    if (g.clipRegionIntersects (vuLampArea (face.toNearestInt())))
        theme::drawStatusLed (g, theme::pink, std::max (v.peakHoldDb[0], v.peakHoldDb[1]) > -1.5f, X + W - 7, Y + 6, 2.6f);
    drawVuLayer (g, VuLayer::glass, face);
}

void paintVuFace (juce::Graphics& g, F face, const OutputMeterView& v)
{
    paintVuUnderNeedle (g, face, v);
    paintVuOverFace (g, face, v);
}

void paintBarFace (juce::Graphics& g, F face, float db)
{
    const float level = juce::jlimit (0.0f, 1.0f, (db + 48.0f) / 48.0f);
    if (barPicturesOn)
    {
        // The face lies on whole pixels: its segments are copied from the kept
        // lit and unlit columns, the rim and the marks from their picture.
        theme::drawMeterColumn (g, face.toNearestInt(), level, theme::green2, barHotColour (db));
        drawVuLayer (g, VuLayer::barMarks, face);
        return;
    }
    theme::drawMeterBar (g, face, level, theme::green2, barHotColour (db));
    g.setColour (theme::base7.brighter (0.14f));
    g.drawRoundedRectangle (face.getX() - 1.5f, face.getY() - 1.5f, face.getWidth() + 3, face.getHeight() + 3, 4.0f, 1.0f);
    g.setColour (theme::textFaint.withAlpha (0.55f));
    for (const float mark : { -12.0f, -3.0f })
    {
        const float y = face.getY() + (float) (int) ((1.0f - (mark + 48.0f) / 48.0f) * face.getHeight());
        g.drawHorizontalLine ((int) y, face.getX() + 1.5f, face.getRight() - 1.5f);
    }
}
} // namespace

std::uint64_t barFaceLook (juce::Rectangle<int> area, float db)
{
    // As paintBarFace draws it: the column's look at the face's size, and the face's place.
    const auto face = vuFaceOf (area);
    const float level = juce::jlimit (0.0f, 1.0f, (db + 48.0f) / 48.0f);
    return theme::PaintKey().add (theme::meterBarLook ({ (float) face.getWidth(), (float) face.getHeight() }, level, theme::green2, barHotColour (db)))
        .add (face).value;
}

juce::Rectangle<int> vuFaceOf (juce::Rectangle<int> area) { return area.withHeight (std::max (area.getHeight() - 10, 0)); }

juce::Rectangle<int> vuTraceArea (juce::Rectangle<int> face)
{
    const float X = (float) face.getX(), Y = (float) face.getY(), W = (float) face.getWidth(), H = (float) face.getHeight();
    return F (X + 6, Y + 9, std::max (0.0f, W - 12), std::max (0.0f, std::max (H - 8, 0.0f) - 5)).expanded (3.0f).getSmallestIntegerContainer();
}

juce::Rectangle<int> vuNeedleArea (juce::Rectangle<int> face, float vuNeedle)
{
    const float X = (float) face.getX(), Y = (float) face.getY(), W = (float) face.getWidth(), H = (float) face.getHeight();
    const float px = X + W / 2, py = Y + H + 10, R = H + 9;
    return F ({ px, py }, onArc (px, py, R - 2, needleAngleDegrees (vuNeedle))).expanded (2.0f).getSmallestIntegerContainer();
}

juce::Rectangle<int> vuLampArea (juce::Rectangle<int> face)
{
    const float cx = (float) face.getRight() - 7, cy = (float) face.getY() + 6, r = 2.6f;
    return juce::Rectangle<int> ((int) (cx - 3 * r) - 2, (int) (cy - 3 * r) - 2, (int) (6 * r) + 5, (int) (6 * r) + 5);
}

juce::Rectangle<int> meterCaptionArea (juce::Rectangle<int> area)
{
    return { area.getX() - 6, area.getBottom() - 9, area.getWidth() + 12, 9 };
}

MeterRepaints meterRepaintAreas (OutputMeter& m, juce::Rectangle<int> area, const mivodaw::SpectrumAnalyser& s, bool dead, bool stepMoved,
                                 float needleBefore, float levelBefore, juce::uint32 now)
{
    MeterRepaints r;
    if (area.isEmpty())
        return r;
    const auto whole = area.expanded (5);
    const bool bar = ! isVuMeter (area.getWidth());
    if (dead != m.deadShown)
    {
        m.deadShown = dead;
        m.barLookShown = bar && ! dead ? barFaceLook (area, m.levelPaintedDb) : 0;
        r.add (whole);
        return r;
    }
    if (dead)
    {
        if (stepMoved)
            r.add (whole);
        return r;
    }
    if (bar)
    {
        // The bar's pixels are its look's (its caption is the fixed "OUT").
        if (const auto look = barFaceLook (area, m.levelPaintedDb); look != m.barLookShown)
        {
            m.barLookShown = look;
            r.add (whole);
        }
        return r;
    }
    const auto face = vuFaceOf (area);
    static_assert (sizeof (m.bandsShown) == sizeof (float) * 2 * mivodaw::SpectrumAnalyser::numBands);
    if (s.ready != m.traceShown || (s.ready && std::memcmp (m.bandsShown, s.levelsAndPeaks(), sizeof (m.bandsShown)) != 0))
    {
        m.traceShown = s.ready;
        std::memcpy (m.bandsShown, s.levelsAndPeaks(), sizeof (m.bandsShown));
        r.add (vuTraceArea (face));
    }
    if (m.vuNeedlePainted != needleBefore)
        r.add (vuNeedleArea (face, needleBefore).getUnion (vuNeedleArea (face, m.vuNeedlePainted)));
    if (m.levelPaintedDb != levelBefore && area.getWidth() >= 90)
        r.add (meterCaptionArea (area));
    const bool lamp = std::max (m.peakHoldDb[0], m.peakHoldDb[1]) > -1.5f;
    if (lamp != m.lampShown)
    {
        m.lampShown = lamp;
        m.lampChangedMs = now == 0 ? 1 : now;
    }
    if (m.lampChangedMs != 0 && now - m.lampChangedMs <= 800)
        r.add (vuLampArea (face));
    return r;
}

namespace
{
// The caption's texts drawn from kept pictures of them: the needle's reach
// takes in the caption row, so nearly every repaint of the meter draws them,
// and laying out and filling the glyphs costs more than the rest of it. Each
// picture holds one text in one colour and font at the caption's size, made
// when first shown; the few last shown are kept (the readout steps through a
// handful while a level hovers). Drawn in place at display scale 1 (the same pixels, within a
// rounding step where two glyphs share one); elsewhere the text itself.
struct CaptionPicture
{
    std::uint64_t key = 0;
    juce::Image image;
    std::uint32_t shownAt = 0;
};
std::array<CaptionPicture, 12> captionPictures;
std::uint32_t captionClock = 0;

void drawCaptionText (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Colour colour,
                      juce::Rectangle<int> area, juce::Justification justification)
{
    if (area.isEmpty())
        return;
    if (! captionPicturesOn || std::abs (theme::displayScale (g) - 1.0f) > 1.0e-4f)
    {
        g.setColour (colour);
        g.setFont (font);
        g.drawText (text, area, justification, false);
        return;
    }
    const auto key = theme::PaintKey().add (text).add ((double) font.getHeight()).add (font.getTypefaceName()).add (font.getStyleFlags())
                         .add ((double) font.getExtraKerningFactor()).add (colour).add (justification.getFlags())
                         .add (area.getWidth()).add (area.getHeight()).value;
    ++captionClock;
    CaptionPicture* picture = nullptr;
    for (auto& p : captionPictures)
        if (p.key == key && p.image.isValid())
            picture = &p;
    if (picture == nullptr)
    {
        picture = &captionPictures[0];
        for (auto& p : captionPictures)
            if (p.shownAt < picture->shownAt)
                picture = &p;
        picture->key = key;
        theme::blankPicture (picture->image, area.getWidth(), area.getHeight());
        juce::Graphics pg (picture->image);
        pg.setColour (colour);
        pg.setFont (font);
        pg.drawText (text, area.withZeroOrigin(), justification, false);
    }
    picture->shownAt = captionClock;
    g.setOpacity (1.0f); // a picture is drawn at the current colour's alpha
    if (! theme::blendImageAt (g, picture->image, area.getX(), area.getY()))
        g.drawImageAt (picture->image, area.getX(), area.getY());
}

template <typename VuFace>
void paintMeterWith (juce::Graphics& g, juce::Rectangle<int> area, const OutputMeterView& v, VuFace&& vuFace)
{
    if (area.isEmpty())
        return;
    // Held to the meter's own surroundings: under a repaint of scattered
    // strips each path and picture is then clipped against a small region.
    juce::Graphics::ScopedSaveState nearby (g);
    g.reduceClipRegion (area.expanded (meterReach));
    const int x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const F face ((float) x, (float) y, (float) w, (float) std::max (h - 10, 0));
    const juce::Rectangle<int> caption (x - 6, y + h - 9, w + 12, 9);
    auto captionColour = theme::textDim;

    if (v.deadOutput)
    {
        g.setColour (theme::pink.withAlpha (0.85f));
        g.drawRoundedRectangle (face.expanded (1.5f), 4.0f, 1.2f);
        g.drawLine (face.getX() + 1, face.getBottom() - 1, face.getRight() - 1, face.getY() + 1, 1.4f);
        captionColour = theme::pink;
    }
    else if (isVuMeter (w))
        vuFace (face);
    else
        paintBarFace (g, face, v.masterLevelDb);

    if (! g.clipRegionIntersects (caption.expanded (2))) // the texts' ink stays within a pixel of their row
        return;
    if (w < 90 || v.deadOutput)
    {
        drawCaptionText (g, "OUT", theme::labelFont (6.5f), captionColour, caption, juce::Justification::centred);
        return;
    }
    drawCaptionText (g, "OUT", theme::labelFont (6.5f), captionColour, caption, juce::Justification::centredLeft);
    // The readout's text made again only when the level it shows moved (the
    // needle's repaints reach the caption row every tick). Message thread.
    static float readoutDb = std::numeric_limits<float>::quiet_NaN();
    static juce::String readout;
    if (! (v.masterLevelDb == readoutDb))
    {
        readoutDb = v.masterLevelDb;
        readout = levelReadout (readoutDb);
    }
    drawCaptionText (g, readout, theme::monoFont (7.0f), captionColour, caption, juce::Justification::centredRight);
}
} // namespace

void paintOutputMeter (juce::Graphics& g, juce::Rectangle<int> area, const OutputMeterView& v)
{
    paintMeterWith (g, area, v, [&] (F face) { paintVuFace (g, face, v); });
}

juce::Rectangle<int> vuUnderPictureArea (juce::Rectangle<int> area) { return area.expanded (meterReach); }

bool meterCoversItsReach (juce::Rectangle<int> area, const OutputMeterView& v, float displayScale)
{
    return ! area.isEmpty() && ! v.deadOutput && std::abs (displayScale - 1.0f) <= 1.0e-4f;
}

void paintOutputMeter (juce::Graphics& g, juce::Rectangle<int> area, const OutputMeterView& v, VuUnderPicture& kept,
                       const std::function<void (juce::Graphics&)>& drawUnder, std::uint64_t underStamp)
{
    if (! isVuMeter (area.getWidth()) && drawUnder && meterCoversItsReach (area, v, theme::displayScale (g)))
    {
        // A bar: its pixels are its look's, so the whole reach is one kept picture a look.
        const auto reach = vuUnderPictureArea (area);
        if (! g.clipRegionIntersects (reach))
            return;
        const auto key = theme::PaintKey().add (barFaceLook (area, v.masterLevelDb)).add (reach).add (underStamp).value;
        auto* look = &theme::keptSlotFor (kept.barLook, key, kept.barClock);
        if (look->key != key || ! look->image.isValid() || look->image.getBounds() != reach.withZeroOrigin())
        {
            look->key = key;
            ++kept.barBakes;
            if (! look->image.isValid() || look->image.getBounds() != reach.withZeroOrigin())
                look->image = juce::Image (juce::Image::ARGB, reach.getWidth(), reach.getHeight(), false, juce::SoftwareImageType());
            juce::Graphics pg (look->image);
            pg.setOrigin (-reach.getPosition());
            drawUnder (pg);
            paintOutputMeter (pg, area, v);
        }
        theme::drawOpaqueSprite (g, look->image, reach.getX(), reach.getY(), 1.0f); // within the reach, its rows copied
        return;
    }
    paintMeterWith (g, area, v, [&] (F face)
    {
        if (std::abs (theme::displayScale (g) - 1.0f) > 1.0e-4f || ! drawUnder)
            return paintVuFace (g, face, v);
        const auto reach = vuUnderPictureArea (area);
        const bool trace = v.spectrum != nullptr && v.spectrum->ready;
        const auto* bands = trace ? v.spectrum->levelsAndPeaks() : nullptr;
        static_assert (sizeof (kept.bands) == sizeof (float) * 2 * mivodaw::SpectrumAnalyser::numBands);
        const auto key = theme::PaintKey().add (reach).add (underStamp).add (trace).value;
        if (key != kept.key || kept.area != reach || ! kept.image.isValid()
            || (trace && std::memcmp (bands, kept.bands, sizeof (kept.bands)) != 0))
        {
            kept.key = key;
            kept.area = reach;
            if (trace)
                std::memcpy (kept.bands, bands, sizeof (kept.bands));
            if (! kept.image.isValid() || kept.image.getWidth() != reach.getWidth() || kept.image.getHeight() != reach.getHeight())
                kept.image = juce::Image (juce::Image::ARGB, reach.getWidth(), reach.getHeight(), false, juce::SoftwareImageType());
            ++kept.bakes;
            juce::Graphics pg (kept.image);
            pg.setOrigin (-reach.getPosition());
            drawUnder (pg);
            paintVuUnderNeedle (pg, face, v);
        }
        theme::drawOpaqueImageAt (g, kept.image, reach.getX(), reach.getY());
        paintVuOverFace (g, face, v);
    });
}

namespace
{
void paintCpuSegments (juce::Graphics& g, juce::Rectangle<int> area, int lit)
{
    theme::drawInsetScreen (g, area.toFloat(), 3.0f);
    const float x = (float) area.getX(), y = (float) area.getY(), w = (float) area.getWidth(), h = (float) area.getHeight();
    const float s = (h - 4) / 6;
    for (int i = 1; i <= 6; ++i)
    {
        const auto colour = i == 6 ? theme::pink : i == 5 ? theme::orange : theme::green;
        g.setColour (i > lit ? colour.withAlpha (0.1f) : colour);
        g.fillRoundedRectangle (x + 2, y + h - 2 - (float) i * s, w - 4, s - 1, 1.5f);
    }
}
} // namespace

bool cpuPicturesOn = true;

void paintCpuMeter (juce::Graphics& g, juce::Rectangle<int> area, double load)
{
    if (area.isEmpty())
        return;
    const auto reach = area.expanded (meterReach);
    const int lit = cpuSegmentsLit (load);
    if (! cpuPicturesOn)
    {
        juce::Graphics::ScopedSaveState nearby (g);
        g.reduceClipRegion (reach);
        paintCpuSegments (g, area, lit);
        return;
    }
    // The meter sits beside the output meter, whose repaints reach over it
    // nearly every tick: its screen and segments as one kept picture of its
    // reach per lit count and size, blended where the repaint meets it,
    // instead of its screen's gradients and six segments filled again. The
    // area lies on whole pixels, so the picture holds the same coverage.
    if (! g.clipRegionIntersects (reach))
        return;
    const float S = theme::displayScale (g);
    const std::int64_t key = ((std::int64_t) 0xB4 << 56) ^ theme::scaleField (S) ^ theme::firstSizeField (area.getWidth())
                             ^ theme::secondSizeField (area.getHeight()) ^ (std::int64_t) lit;
    bool fresh = false;
    // Held by its own reference while it bakes (the bakers' sprites may empty the store).
    juce::Image picture = theme::sheetStore (key, theme::spritePixels (S, (float) reach.getWidth()), theme::spritePixels (S, (float) reach.getHeight()), fresh);
    if (fresh)
    {
        juce::Graphics pg (picture);
        pg.addTransform (juce::AffineTransform::translation ((float) -reach.getX(), (float) -reach.getY()).scaled (S));
        paintCpuSegments (pg, area, lit);
    }
    theme::blitSprite (g, picture, reach.getX(), reach.getY(), S);
}

void paintEarsChip (juce::Graphics& g, juce::Rectangle<int> area, const ChipFace& face)
{
    if (area.isEmpty() || face.kind == ChipFace::none)
        return;
    juce::Graphics::ScopedSaveState nearby (g);
    g.reduceClipRegion (area.expanded (meterReach));
    const auto r = area.toFloat();
    if (face.kind == ChipFace::total)
    {
        theme::drawInsetScreen (g, r, 5.0f);
        g.setColour (face.colour);
        g.setFont (theme::monoFont (8.0f));
        g.drawText (face.text, area, juce::Justification::centred, false);
        return;
    }
    g.setColour (face.colour.withAlpha (0.16f));
    g.fillRoundedRectangle (r, 6.0f);
    g.setColour (face.colour);
    g.drawRoundedRectangle (r.reduced (0.5f), 6.0f, 1.0f);
    g.setColour (theme::text);
    g.setFont (theme::labelFont (8.0f));
    g.drawText (face.text, area, juce::Justification::centred, false);
}
} // namespace header

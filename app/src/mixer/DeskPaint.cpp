// The desk's paint: the room, the hull with its cheeks, the bridge meters,
// the track strips (scrolling), the return strips, the add-bus button, the
// master, the send trough, the MIDI-learn pulse and the producer frame. The
// hull and the trough are kept as images at the display scale under keys of
// everything they show; the strips are drawn by StripPaint.cpp.
#include "mixer/MixerPanel.h"
#include "mixer/ClipParts.h"
#include "theme/Backdrops.h"
#include "theme/Fonts.h"
#include "theme/Glass.h"
#include "theme/Hardware.h"
#include "theme/PaintTiming.h"
#include "theme/Painters.h"
#include "theme/Palette.h"
#include "theme/Plates.h"
#include "theme/Relief.h"
#include "theme/SheetStore.h"
#include "theme/TrackColour.h"
#include <cmath>

using namespace mivodaw;

namespace
{
// Sits in the top byte of the sheet key, above the variant that is shifted in at bit 26, so the
// two can't overlap.
constexpr std::int64_t tagHullScrew = (std::int64_t) 0x4C << 56;

// A cleared ARGB image of a logical size at a display scale.
juce::Image deskImage (float w, float h, float scale)
{
    // The 0.001 absorbs float rounding: a product a hair above 150 stays 150 pixels instead of
    // becoming 151, while 151.5 still rounds up to 152. The floor of 1 keeps the image valid for
    // an empty size.
    return { juce::Image::ARGB, std::max (1, (int) std::ceil (w * scale - 0.001f)),
             std::max (1, (int) std::ceil (h * scale - 0.001f)), true };
}

// Draws the soft shadow directly and the screw from a stored sprite, which is baked once for each
// scale and variant. The variant sets only the slot's angle, so the screws on the hull don't all
// point the same way.
void drawHullScrew (juce::Graphics& g, float cx, float cy, int variant)
{
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.5f), cx, cy, juce::Colours::transparentBlack,
                                             cx + 5.32f, cy, true));
    g.fillEllipse (cx - 4.9f, cy - 4.9f, 9.8f, 9.8f);

    const float S = theme::displayScale (g);
    const int n = theme::spritePixels (S, 16.0f);
    bool fresh = false;
    auto& img = theme::sheetStore (tagHullScrew ^ theme::scaleField (S) ^ ((std::int64_t) variant << 26), n, n, fresh);
    if (fresh)
    {
        // The angle is in radians: variant 2 gives 0.7 * 2 + 0.35 = 1.75, about 100 degrees.
        const float a = 0.7f * (float) variant + 0.35f;
        theme::ScrewRelief s;
        s.centre = 8.0f;
        s.radius = 2.8f;
        s.slotX = std::cos (a);
        s.slotY = std::sin (a);
        theme::bakeScrewRelief (img, s, S, 0.78f, 1.504f, 2.26f, 0.4f);
    }
    theme::blitSprite (g, img, juce::roundToInt (cx - 8.0f), juce::roundToInt (cy - 8.0f), S, 1.0f);
}

// Fixed decimals give the image keys a stable text, 1.25 becoming 1.250. Scales that round to the
// same three decimals share one image.
juce::String scaleText (float s)
{
    return juce::String (s, 3);
}
} // namespace

//==============================================================================
void MixerPanel::paint (juce::Graphics& g)
{
    if (song == nullptr || ! laneCount)
    {
        const theme::ScopedPaintTime t ("mix.backdrop");
        mixer::paintInTiles (g, getLocalBounds(), [&] { theme::drawRoomBackdrop (g, getLocalBounds()); });
        return;
    }

    const int T = (int) song->tracks.size(), B = (int) song->buses.size();
    stripWidth = mixer::DeskLayout::stripWidthFor (getWidth(), getHeight(), T, B);
    auto d = layout();
    // Written back to the panel and into this paint's layout, so a scroll left too large by a
    // wider window or fewer tracks is corrected before anything is placed.
    scrollX = d.clampScroll (scrollX);
    d.scrollX = scrollX;
    const float scale = theme::displayScale (g);
    const int clipRight = d.busAreaX() - 4;

    // Has to come before paintStill, which copies the hull image and builds its own key on the
    // hull's key.
    prepareHull (d, scale);
    if ((int) knobRowA.size() != T)
        rebuildKnobSets();
    const int nT = drawnTracks(), nB = B;
    // One meter for each drawn track and bus, plus the master. It must precede collectStrips,
    // since follow gives -100 for a strip without an entry. A changed count starts all holds and
    // hot flags afresh.
    meters.fit (nT + nB + 1);

    int visible = 0;
    const auto strips = collectStrips (d, nT, nB, visible);
    // The list holds the tracks in view, then all buses, then the master. With 5 tracks in view
    // and 2 buses it has 8 entries and the first bus is at 5.
    const size_t firstBus = strips.size() - (size_t) nB - 1;

    // The still picture covers the whole panel, so it goes down first and the moving parts are
    // drawn over it.
    paintStill (g, d, strips, scale);
    if (d.tall())
        paintBridge (g, d, nT, nB, false);

    {
        const theme::ScopedPaintTime t ("strip.all");
        juce::Graphics::ScopedSaveState state (g);
        // Scrolled tracks must not run into the fixed bus area, so their layers are cut 4 short of
        // it. The scope ends before the returns and the master are drawn.
        g.reduceClipRegion (0, 0, std::max (0, clipRight), getHeight());
        for (size_t k = 0; k < firstBus; ++k)
            if (g.clipRegionIntersects (strips[k].bounds.expanded (6)))
                drawStripLayer (g, strips[k], 1);
    }

    paintDeskMarks (g, d, nT, visible);

    // Return strips.
    if (nB > 0)
    {
        g.setColour (theme::base7);
        g.drawVerticalLine (d.busBounds (0).getX() - 4, 10.0f, (float) d.stripHeight());
    }
    for (size_t k = firstBus; k + 1 < strips.size(); ++k)
    {
        const auto& r = strips[k].bounds;
        // The lower edge is extended to 14 below the strip because the RETURN caption stands
        // there; a repaint of the caption alone would otherwise be skipped.
        if (! g.clipRegionIntersects (r.expanded (6).withBottom (r.getBottom() + 14)))
            continue;
        drawStripLayer (g, strips[k], 1);
        const juce::Rectangle<int> caption (r.getX(), r.getBottom() + 2, r.getWidth(), 10);
        mixer::paintWithin (g, caption, [&] {
            g.setColour (theme::orange.withAlpha (0.75f));
            g.setFont (theme::labelFont (7.0f));
            g.drawText ("RETURN", caption, juce::Justification::centred, false);
        });
    }

    // The master's separator and the add-bus button.
    const auto& master = strips.back();
    g.setColour (theme::base7);
    g.drawVerticalLine (master.bounds.getX() - 8, 10.0f, (float) d.stripHeight());
    paintAddBus (g, d);
    if (g.clipRegionIntersects (master.bounds.expanded (6)))
        drawStripLayer (g, master, 1);

    // The signal view, between the master and the trough.
    paintSignalView (g, nT, nB);

    paintTrough (g, d, nT, scale);
    paintLearnPulse (g, d);
    paintProducerContext (g, d);
}

//==============================================================================
std::vector<MixerPanel::Strip> MixerPanel::collectStrips (const mixer::DeskLayout& d, int nT, int nB, int& visible)
{
    // Every strip's meter follows its level; the strips in view are drawn:
    // their faces in the still picture, their live layers over it.
    std::vector<Strip> strips;
    // The strips keep pointers into the song's tracks and effects, so the list is good for this
    // paint only and the song must not change while it is in use.
    strips.reserve ((size_t) (nB + 24));
    visible = 0;
    const int T = (int) song->tracks.size();
    const int clipRight = d.busAreaX() - 4;
    for (int i = 0; i < nT; ++i)
    {
        const auto& t = song->tracks[(size_t) i];
        const float level = levelOfRow (i);
        // Comes before the visibility test, so the hold of a track scrolled out of view goes on
        // rising and falling and is right when the track comes back.
        const float hold = meters.follow (i, level);
        const auto r = d.stripBounds (i);
        if (r.getRight() < 0 || r.getX() >= clipRight)
            continue;
        ++visible;
        Strip s;
        s.bounds = r;
        s.name = t.name;
        s.colour = trackColour (t, i);
        s.gainDb = t.gainDb;
        s.pan = t.pan;
        s.levelDb = level;
        s.holdDb = hold;
        s.flags = stripFlags (i);
        s.hasPan = true;
        s.track = &t;
        s.fx = &t.fx;
        s.stripIndex = i;
        strips.push_back (s);
    }
    for (int j = 0; j < nB; ++j)
    {
        const auto& bus = song->buses[(size_t) j];
        const int row = busLane (j);
        const float level = row >= 0 ? levelOfRow (row) : -100.0f;
        Strip s;
        s.bounds = d.busBounds (j);
        s.name = bus.id;
        s.colour = theme::orange;
        s.gainDb = bus.gainDb;
        s.levelDb = level;
        // Meters count buses after the drawn tracks, nT + j, while stripFlags counts them after
        // all the song's tracks, T + j. The two differ whenever fewer tracks are drawn than the
        // song has, so don't merge them.
        s.holdDb = meters.follow (nT + j, level);
        s.flags = row >= 0 ? stripFlags (T + j) : 0;
        s.fx = &bus.fx;
        s.stripIndex = nT + j;
        strips.push_back (s);
    }
    {
        const float level = masterLevel ? masterLevel() : -100.0f;
        // follow replaces a non-finite level itself, but the strip also keeps the level for
        // drawing, so it is cleaned here for both uses.
        const float safeLevel = std::isfinite (level) ? level : -100.0f;
        Strip s;
        s.bounds = d.masterBounds();
        s.name = "MASTER";
        s.colour = theme::accent.interpolatedWith (theme::text, 0.55f);
        s.gainDb = song->masterGainDb;
        s.levelDb = safeLevel;
        s.holdDb = meters.follow (nT + nB, safeLevel);
        s.isMaster = true;
        // The master gets -1 in place of a flag set. Masked like the others it would read as every
        // flag on, so code that uses the flags has to tell it apart first.
        s.flags = -1;
        s.hasPan = true;
        s.fx = &song->master;
        s.stripIndex = nT + nB;
        strips.push_back (s);
    }
    return strips;
}

void MixerPanel::paintDeskMarks (juce::Graphics& g, const mixer::DeskLayout& d, int nT, int visible)
{
    const int clipRight = d.busAreaX() - 4;
    const int nB = d.buses;
    // Shows how many drawn tracks are out of view: with 12 tracks and 5 visible it says +7, just
    // left of the first bus, or of the master when there are no buses.
    if (visible < nT)
    {
        const int x0 = nB > 0 ? d.busBounds (0).getX() : d.masterBounds().getX();
        const juce::Rectangle<int> box (x0 - 40, 8, 30, d.stripHeight());
        mixer::paintWithin (g, box, [&] {
            g.setColour (theme::textFaint);
            g.setFont (theme::labelFont (8.0f));
            g.drawText ("+" + juce::String (nT - visible), box, juce::Justification::centred, false);
        });
    }

    if (d.scrollRange() > 0)
    {
        const auto t = d.scrollThumb();
        mixer::paintWithin (g, { 0, (int) t.getY() - 4, std::max (0, clipRight), (int) t.getHeight() + 8 }, [&] {
            g.setColour (theme::base7.withAlpha (0.45f));
            g.fillRoundedRectangle (8.0f, t.getCentreY() - 1.5f, std::max (0.0f, (float) clipRight - 16.0f), 3.0f, 1.5f);
            g.setColour (theme::textDim.withAlpha (gesture.scrollHot ? 1.0f : 0.8f));
            // A hot thumb grows by 1.5 at the top and 1.5 at the bottom, so it stays centred on
            // its groove.
            g.fillRoundedRectangle (gesture.scrollHot ? t.withTrimmedTop (-1.5f).withHeight (t.getHeight() + 3.0f) : t, 3.0f);
        });
    }
}

void MixerPanel::paintAddBus (juce::Graphics& g, const mixer::DeskLayout& d)
{
    mixer::paintWithin (g, { d.busAreaX() - 2, d.top() - 2, 24, d.stripHeight() + 4 }, [&] {
        const float bx = (float) d.busAreaX(), by = (float) d.top(), bh = (float) d.stripHeight();
        g.setColour (theme::base4.withAlpha (0.55f));
        g.fillRoundedRectangle (bx, by, 20.0f, bh, 5.0f);
        g.setColour (theme::orange.withAlpha (0.35f));
        g.drawRoundedRectangle (bx + 0.5f, by + 0.5f, 19.0f, std::max (0.0f, bh - 1.0f), 5.0f, 1.0f);
        g.setColour (theme::orange.withAlpha (0.8f));
        g.setFont (theme::labelFont (10.0f));
        g.drawText ("+", juce::Rectangle<float> (bx, by, 20.0f, 22.0f), juce::Justification::centred, false);
        juce::Graphics::ScopedSaveState state (g);
        // A quarter turn anticlockwise about the text's own start point, so BUS begins there and
        // runs upward. The saved state takes the turn off again.
        g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, bx + 13.0f, by + bh / 2.0f + 12.0f));
        g.setFont (theme::labelFont (6.5f));
        g.drawSingleLineText ("BUS", juce::roundToInt (bx + 13.0f), juce::roundToInt (by + bh / 2.0f + 12.0f));
    });
}

// Bakes everything that holds still into one image and redraws it only when the key changes; other
// paints just copy it. Whatever is added to the picture needs its share in the key, or the old
// image stays on screen.
void MixerPanel::paintStill (juce::Graphics& g, const mixer::DeskLayout& d, const std::vector<Strip>& strips, float scale)
{
    const int clipRight = d.busAreaX() - 4;
    juce::String key;
    key.preallocateBytes (256 + strips.size() * 160);
    // The hull's key already carries the panel size, the hull height and the scale, so a change in
    // any of them renews this picture as well.
    key << hullKey << "|" << clipRight << "|" << (int) song->tracks.size();
    for (const auto& s : strips)
        key << "|" << s.bounds.getX() << "@" << stripFaceKey (s, scale) << "@" << stripSetKey (s);

    if (key != stillKey || ! stillImage.isValid())
    {
        const theme::ScopedPaintTime t ("mix.still");
        stillKey = key;
        ++stillBakes;
        const int W = d.width, H = d.height;
        const int pw = std::max (1, (int) std::ceil ((float) W * scale - 0.001f)), ph = std::max (1, (int) std::ceil ((float) H * scale - 0.001f));
        // The image is reused while its pixel size fits, and it isn't cleared. The room backdrop
        // is therefore painted first, over the whole area.
        if (! stillImage.isValid() || stillImage.getWidth() != pw || stillImage.getHeight() != ph)
            stillImage = juce::Image (juce::Image::RGB, pw, ph, false);
        juce::Graphics sg (stillImage);
        sg.addTransform (juce::AffineTransform::scale (scale));
        theme::drawRoomBackdrop (sg, { 0, 0, W, H });
        // The -20 offset cancels the margin of 20 that prepareHull leaves around the hull, so the
        // plate lands at 2, 2 on the panel.
        theme::drawImageScaled (sg, hullImage, -20, -20, scale);
        if (d.tall())
            paintBridge (sg, d, drawnTracks(), d.buses, true);
        {
            juce::Graphics::ScopedSaveState state (sg);
            sg.reduceClipRegion (0, 0, std::max (0, clipRight), H);
            // Only track strips carry a track pointer. They are drawn under the clip, and the
            // returns and the master follow without it.
            for (const auto& s : strips)
                if (s.track != nullptr)
                {
                    drawStripFace (sg, s, scale);
                    drawStripLayer (sg, s, 2);
                }
        }
        for (const auto& s : strips)
            if (s.track == nullptr)
            {
                drawStripFace (sg, s, scale);
                drawStripLayer (sg, s, 2);
            }
    }
    const theme::ScopedPaintTime t ("mix.backdrop");
    mixer::paintInTiles (g, getLocalBounds(), [&] { theme::drawImageScaled (g, stillImage, 0, 0, scale); });
}

//==============================================================================
void MixerPanel::prepareHull (const mixer::DeskLayout& d, float scale)
{
    const theme::ScopedPaintTime t ("mix.hull+cheeks");
    const int W = d.width, H = d.height;
    // With a strip height of 400 a tall desk gets a hull of 456, or 522 with the signal view open,
    // unless the panel's height less 4 is smaller. The open state needs no place in the key,
    // because it acts only through this height.
    const int hullH = d.tall() ? std::min (H - 4, d.stripHeight() + (signalOpen ? 96 : 30) + 26)
                               : std::min (H - 4, d.stripHeight() + 26);
    const int cheek = d.tall() && W >= 1150 ? 24 : 9;
    const auto key = juce::String (W) + "x" + juce::String (H) + "|" + juce::String (hullH) + "|" + juce::String (cheek) + "|"
                     + scaleText (scale);
    if (key != hullKey || ! hullImage.isValid())
    {
        hullKey = key;
        hullImage = deskImage ((float) W + 40.0f, (float) hullH + 44.0f, scale);
        juce::Graphics hg (hullImage);
        // The shift is applied before the scale, so the margin is in logical units: at scale 1.5
        // the plate's corner at 2, 2 lands on pixel 33, 33.
        hg.addTransform (juce::AffineTransform::translation (20.0f, 20.0f).scaled (scale));
        paintHull (hg, 2.0f, 2.0f, (float) W - 4.0f, (float) hullH, (float) cheek);
    }
}

// Draws the face plate, then a wooden cheek over each end. Cheeks wider than 12 get closer grain,
// a light stripe, a sheen and two screws each; with narrow ones the plate carries two screws at
// its lower corners instead. A panel too low for a hull gives a height of 0 or less and draws
// nothing.
void MixerPanel::paintHull (juce::Graphics& g, float x, float y, float w, float h, float c)
{
    if (w <= 0.0f || h <= 0.0f)
        return;
    theme::drawFacePlate (g, true, { x, y, w, h }, 13.0f, 1.0f);
    const bool wideCheek = c > 12.0f;
    const float grainAlpha = wideCheek ? 0.2f : 0.3f, step = wideCheek ? 5.0f : 7.0f;

    for (const bool leftCheek : { true, false })
    {
        const float x0 = leftCheek ? x : x + w - c;
        // Only the outer side is curved.
        juce::Path cheekPath;
        cheekPath.addRoundedRectangle (x0, y, c, h, 11.0f, 11.0f, leftCheek, ! leftCheek, leftCheek, ! leftCheek);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff5a3d24u), x0, y, juce::Colour (0xff2e1d12u), x0, y + h, false));
        g.fillPath (cheekPath);
        {
            juce::Graphics::ScopedSaveState state (g);
            // The grain lines run straight across and slope down by a quarter of the cheek's
            // width, so without this clip they would show outside the rounded corners.
            g.reduceClipRegion (cheekPath);
            g.setColour (juce::Colours::black.withAlpha (grainAlpha));
            for (float yy = y + 5.0f; yy < y + h - 4.0f; yy += step)
                g.drawLine (x0 + 1.5f, yy, x0 + c - 1.5f, yy + 0.25f * c, 0.6f);
            if (wideCheek)
            {
                g.setColour (juce::Colour (0xff7a5230u).withAlpha (0.35f));
                g.fillRect (x0 + 0.36f * c, y, 0.16f * c, h);
                g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.1f), x0, y, juce::Colours::transparentWhite,
                                                         x0 + c, y, false));
                g.fillRect (x0, y, c, h);
            }
        }
        g.setColour (juce::Colours::white.withAlpha (0.08f));
        // A faint light line along the inner edge, where the cheek meets the plate: the right side
        // of the left cheek and the left side of the right one.
        g.drawVerticalLine (juce::roundToInt (leftCheek ? x0 + c - 1.0f : x0), y + 3.0f, y + h - 3.0f);
        if (wideCheek)
        {
            drawHullScrew (g, x0 + c / 2.0f, y + 16.0f, leftCheek ? 0 : 3);
            drawHullScrew (g, x0 + c / 2.0f, y + h - 12.0f, leftCheek ? 2 : 1);
        }
    }
    if (! wideCheek)
    {
        theme::drawScrew (g, 0, x + 11.0f, y + h - 10.0f, 2.8f);
        theme::drawScrew (g, 3, x + w - 11.0f, y + h - 10.0f, 2.8f);
    }
}

//==============================================================================
//==============================================================================
void MixerPanel::paintTrough (juce::Graphics& g, const mixer::DeskLayout& d, int nT, float scale)
{
    if (! d.hasTrough())
        return;
    const int W = d.width, H = d.height;
    const int base = d.troughBase(), top = d.troughTop();
    g.setColour (juce::Colours::white.withAlpha (0.05f));
    g.drawHorizontalLine (base + 11, 8.0f, (float) W - 8.0f);

    // At most 150 high, and less when the panel ends sooner, leaving 4 free at the bottom.
    const int troughH = std::min (150, H - top - 4);
    const int clipRight = d.busAreaX() - 4;
    juce::String key;
    key.preallocateBytes (64 + (size_t) nT * 16);
    key << W << "x" << H << "|" << top << "|" << troughH << "|" << clipRight << "|" << scaleText (scale) << "|";
    // Positions come from the scrolled layout, so scrolling or recolouring a track changes the key
    // and bakes the trough again.
    for (int i = 0; i < nT; ++i)
        key << d.stripBounds (i).getX() << ":" << trackColour (song->tracks[(size_t) i], i).toDisplayString (true) << ",";
    key << "|";
    for (int j = 0; j < d.buses; ++j)
        key << d.busBounds (j).getX() << ",";
    key << "|" << d.masterBounds().getX();

    if (key != troughKey || ! troughImage.isValid())
    {
        troughKey = key;
        troughImage = deskImage ((float) W, (float) troughH + 8.0f, scale);
        juce::Graphics tg (troughImage);
        // Lets the funnels be drawn in panel coordinates although the image starts at base + 10.
        // With a base of 500, y = 510 becomes row 0, and the copy below puts it back at the same
        // height.
        tg.addTransform (juce::AffineTransform::translation (0.0f, -(float) (base + 10)).scaled (scale));
        const float ft = (float) top, fh = (float) troughH;
        {
            juce::Graphics::ScopedSaveState state (tg);
            tg.reduceClipRegion (0, base + 10, std::max (0, clipRight), troughH + 8);
            for (int i = 0; i < nT; ++i)
                if (d.trackVisible (i))
                {
                    const auto r = d.stripBounds (i);
                    drawStripFunnel (tg, ft, fh, (float) r.getX(), (float) r.getWidth(), trackColour (song->tracks[(size_t) i], i), 0.13f);
                }
        }
        for (int j = 0; j < d.buses; ++j)
        {
            const auto r = d.busBounds (j);
            drawStripFunnel (tg, ft, fh, (float) r.getX(), (float) r.getWidth(), theme::orange, 0.09f);
        }
        const auto m = d.masterBounds();
        drawStripFunnel (tg, ft, fh, (float) m.getX(), (float) m.getWidth(), theme::accent, 0.15f);
    }
    mixer::paintInTiles (g, { 0, base + 10, W, troughH + 8 }, [&] { theme::drawImageScaled (g, troughImage, 0, base + 10, scale); });
}

// Fills a shape that narrows downward under one strip and fades to nothing at its foot. For a
// strip 64 wide it is 60 across at the top and 19.2 at the bottom, since half is 0.16 * 60 = 9.6.
void MixerPanel::drawStripFunnel (juce::Graphics& g, float top, float height, float x, float w, juce::Colour colour, float topAlpha)
{
    const float cx = x + w / 2.0f, half = 0.16f * (w - 4.0f);
    juce::Path p;
    p.startNewSubPath (x + 2.0f, top);
    p.lineTo (x + w - 2.0f, top);
    p.lineTo (cx + half, top + height);
    p.lineTo (cx - half, top + height);
    p.closeSubPath();
    g.setGradientFill (juce::ColourGradient (colour.withAlpha (topAlpha), x, top, colour.withAlpha (0.0f), x, top + height, false));
    g.fillPath (p);
}

//==============================================================================
void MixerPanel::paintLearnPulse (juce::Graphics& g, const mixer::DeskLayout& d)
{
    // Also covers the state where nothing is being learned with an index outside the tracks, such
    // as a negative one, before it is used for the layout.
    if (! juce::isPositiveAndBelow (learnStrip, (int) song->tracks.size()))
        return;
    juce::Graphics::ScopedSaveState state (g);
    // A learning strip can be scrolled partly out of view, so its frame is kept off the fixed bus
    // area like the strips themselves.
    g.reduceClipRegion (0, 0, std::max (0, d.busAreaX() - 4), d.height);
    const auto rows = mixer::stripLayout (d.stripBounds (learnStrip), false);
    const auto target = learnPan ? rows.panRow : rows.faderZone;
    if (target.isEmpty())
        return;
    const auto r = target.toFloat().expanded (3.0f);
    // Swings between 0 and 1 about once every 0.9 s, as 2 pi / 0.007 is near 898 ms. The phase
    // comes from the clock, not from a counter, so uneven paints don't change the speed.
    const float pulse = 0.5f + 0.5f * std::sin ((float) context.nowMs() * 0.007f);
    theme::drawOutline (g, theme::red, r, 5.0f, 2.0f + 1.5f * pulse);
    g.setColour (theme::red.withAlpha (0.45f + 0.35f * pulse));
    g.drawRoundedRectangle (r, 5.0f, 1.6f);
}

// Painted last, so the frame and its caption lie over the master strip and the trough.
void MixerPanel::paintProducerContext (juce::Graphics& g, const mixer::DeskLayout& d)
{
    if (! producerContext)
        return;
    const auto m = d.masterBounds();
    g.setColour (theme::lilac.withAlpha (0.9f));
    g.drawRoundedRectangle (m.toFloat().expanded (1.5f), 8.0f, 1.6f);
    g.setFont (theme::labelFont (8.0f));
    g.drawText ("PRODUCER CONTEXT", juce::Rectangle<int> (m.getX(), m.getBottom() + 3, m.getWidth(), 12), juce::Justification::centred,
                true);
}

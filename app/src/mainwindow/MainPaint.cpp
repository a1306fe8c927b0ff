/*
 * Paints the window's fixed scenery and the few small parts of it that change while the layout
 * stands still. BackgroundCache::paint first brings a stored image of the room, header band,
 * plates and agent card up to date, copies it to the window, then lays small opaque pictures of
 * the logo, the link and clock lamps and the undo counter over it. Such a picture starts from a
 * piece of the stored image, so a new stored image makes the pictures stale too. The free paint
 * functions keep no state and read MainPaintView; the job pill and the drop hint are drawn without
 * the cache.
 */
#include "mainwindow/MainPaint.h"
#include "mainwindow/WindowOverlays.h"
#include "theme/PaintKey.h"
#include "theme/Backdrops.h"
#include "theme/Fonts.h"
#include "theme/Hardware.h"
#include "theme/OpaqueCopy.h"
#include "theme/Painters.h"
#include "theme/Palette.h"
#include "theme/Plates.h"
#include "theme/SheetStore.h"

namespace mainwindow
{
namespace
{
using RF = juce::Rectangle<float>;

// A negative width or height becomes 0 while the position stays, so callers can subtract margins
// from small boxes without a check of their own.
RF boxF (float x, float y, float w, float h) { return { x, y, std::max (0.0f, w), std::max (0.0f, h) }; }

void paintHeaderBand (juce::Graphics& g, const MainPaintView& v, float top)
{
    const float W = (float) v.width;
    // The plate runs 2 px past both sides of the window, so its left and right edges fall outside
    // the picture.
    theme::drawFacePlate (g, false, { -2.0f, top, W + 4.0f, 113.0f }, 0.0f, 0.92f);
    g.setGradientFill (juce::ColourGradient (theme::base5.withAlpha (0.18f), 0.0f, top, theme::base4.withAlpha (0.06f), 0.0f, top + 113.0f, false));
    g.fillRect (0.0f, top, W, 113.0f);
    if (g.clipRegionIntersects (juce::Rectangle<int> (0, (int) top, v.width, 113)))
    {
        juce::ColourGradient sheen (theme::accent.withAlpha (0.05f), 0.0f, top + 56.5f, theme::violet.withAlpha (0.10f), W, top, false);
        sheen.addColour (0.55, theme::accent.withAlpha (0.045f));
        g.setGradientFill (sheen);
        g.fillRect (0.0f, top, W, 113.0f);
        const auto& P = v.transportPlateRect;
        // With a transport plate laid out, a round glow sits behind its middle and fades to
        // nothing 460 px away: a plate at x 600, 400 wide, has its centre at 800 and glows from
        // 340 to 1260. An empty rectangle gives no glow.
        if (! P.isEmpty())
        {
            const float cx = (float) P.getX() + (float) P.getWidth() / 2.0f;
            g.setGradientFill (juce::ColourGradient (theme::accent.withAlpha (0.14f), cx, top + 56.5f, theme::accent.withAlpha (0.0f),
                                                     cx + 460.0f, top + 56.5f, true));
            g.fillRect (0.0f, top, W, 113.0f);
        }
    }
    g.setColour (juce::Colours::white.withAlpha (0.05f));
    // Row top + 112 is the last of the band's 113 rows; the coloured strip that follows starts at
    // top + 110.5 and is laid over this line.
    g.drawHorizontalLine ((int) top + 112, 0.0f, W);
    g.setGradientFill (juce::ColourGradient (theme::accent.withMultipliedAlpha (0.6f), 0.0f, top + 111.0f,
                                             theme::violet.withMultipliedAlpha (0.6f), W, top + 111.0f, false));
    g.fillRect (0.0f, top + 110.5f, W, 1.6f);
}

void paintProductPlate (juce::Graphics& g, const MainPaintView& v, float top)
{
    if (! productPlateShown (v.width))
        return;
    g.setColour (theme::text);
    g.setFont (theme::uiFontBold (18.0f));
    g.drawText ("MIVO DAW", juce::Rectangle<float> (52.0f, top + 7.0f, 130.0f, 22.0f), juce::Justification::centredLeft, true);
    // The chip takes the subtitle's place, which is why hasPendingTake is part of the stored
    // image's key.
    if (v.hasPendingTake)
        theme::drawLabelChip (g, theme::green, { 52.0f, top + 30.0f, 82.0f, 13.0f }, 0.18f, 0.7f, "TAKE", theme::labelFont (7.5f));
    else
    {
        g.setColour (theme::textFaint);
        g.setFont (theme::labelFont (7.5f));
        g.drawText ("A SESSION STUDIO", juce::Rectangle<float> (52.0f, top + 30.0f, 160.0f, 12.0f), juce::Justification::centredLeft, false);
    }
}
} // namespace

namespace
{
// The logo's outer and inner glow at a breath level: all of the logo that breathes.
std::pair<juce::Colour, juce::Colour> logoGlows (float breathLevel)
{
    // At breath 0 the alphas are 0.07 and 0.22, at breath 1 they are 0.14 and 0.30. The painter
    // and the picture's key both take the colours from here, so a change to them cannot leave an
    // old picture in use.
    return { theme::lilac.withAlpha (0.07f + 0.07f * breathLevel), theme::lilac.withAlpha (0.22f + 0.08f * breathLevel) };
}
} // namespace

// What is drawn here has to stay inside logoArea, 48 by 48 from the band's top, because the cached
// picture is cut to that size: the widest glow spans 2 to 45 across and 1 to 44 down.
void paintLogo (juce::Graphics& g, const MainPaintView& v, float top)
{
    const auto [outer, inner] = logoGlows (v.breathLevel);
    g.setColour (outer);
    g.fillEllipse (2.0f, top + 1.0f, 43.0f, 43.0f);
    g.setColour (inner);
    g.fillEllipse (10.0f, top + 9.0f, 27.0f, 27.0f);
    theme::fillSquircle (g, theme::lilac, { 16.0f, top + 15.0f, 15.0f, 15.0f });
}


// From a width of 1400 the header band starts at the window's top edge; at 1399 and below it
// starts 26 px lower.
int headerBandTop (int width) { return width > 1399 ? 0 : 26; }

juce::Rectangle<int> logoArea (int width) { return { 0, headerBandTop (width), 48, 48 }; }

// Asked twice per repaint: the cache asks whether to bake the frame into the logo's picture, and
// paintOverChildren asks whether to report the frame as held there. Both need the same size, scale
// and logoClearOfChildren, or the two passes disagree about who draws the frame.
bool logoHoldsFrame (const MainPaintView& v, float S)
{
    return v.logoClearOfChildren && std::abs (S - 1.0f) < 0.0005f
           && machinedFrameShows (v.width, v.height, logoArea (v.width).getIntersection ({ 0, 0, v.width, v.height }));
}

// The name is left out in one band of widths: shown at 1399, hidden from 1400 to 1599, shown again
// at 1600.
bool productPlateShown (int width) { return ! (width >= 1400 && width <= 1599); }

juce::String linkLampText (bool linkEnabled, int peers)
{
    return linkEnabled && peers >= 1 ? "LINK " + juce::String (peers) : juce::String ("LINK");
}

// 125000 ms at progress 0.42 reads "2:05  42%". Minutes are not carried into hours, so 3725
// seconds read "62:05". A negative progress means it is unknown, and the percentage is left out.
juce::String jobClockText (juce::uint32 elapsedMs, float progress)
{
    const int seconds = (int) (elapsedMs / 1000);
    auto text = juce::String (seconds / 60) + ":" + juce::String (seconds % 60).paddedLeft ('0', 2);
    if (progress >= 0.0f)
        text << "  " << juce::roundToInt (progress * 100.0f) << "%";
    return text;
}

// The 14 is the height paintDropHint takes off the zone for its margins. The hint needs a zone at
// least 201 wide and 39 high (39 - 14 = 25); the full version with the plus sign starts at a
// height of 111.
bool dropHintShown (juce::Rectangle<int> z) { return z.getWidth() > 200 && z.getHeight() - 14 > 24; }
bool dropHintIsFull (juce::Rectangle<int> z) { return z.getHeight() - 14 > 96; }

void paintStaticBackground (juce::Graphics& g, const MainPaintView& v)
{
    theme::drawRoomBackdrop (g, { 0, 0, v.width, v.height });
    const auto& D = v.dropVeilRect;
    // The dark panel behind the drop area appears from a window width of 1560; the same rectangle
    // in a narrower window draws nothing.
    if (v.width > 1559 && ! D.isEmpty() && g.clipRegionIntersects (D))
    {
        const auto d = D.toFloat();
        g.setColour (juce::Colours::black.withAlpha (0.42f));
        g.fillRoundedRectangle (d, 8.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.06f), d.getX(), d.getY(), juce::Colours::white.withAlpha (0.0f),
                                                 d.getX(), d.getY() + 140.0f, false));
        g.fillRoundedRectangle (d, 8.0f);
    }
    const float top = (float) headerBandTop (v.width);
    paintHeaderBand (g, v, top);
    paintProductPlate (g, v, top);
}

// The uncached way to the same background: here the logo is painted straight on, while the cache
// keeps it out of the stored image because its glow changes with the breath.
void paintWindowBackground (juce::Graphics& g, const MainPaintView& v)
{
    paintStaticBackground (g, v);
    paintLogo (g, v, (float) headerBandTop (v.width));
}

// The view fields read here (plate, swing slider, BPM label, wells) are all in
// BackgroundCache::keyFor. A new field read here must be added there as well, or the stored image
// keeps showing the old value.
void paintStaticPlates (juce::Graphics& g, const MainPaintView& v)
{
    if (const auto P = v.transportPlateRect.toFloat(); ! P.isEmpty())
    {
        const float x = P.getX(), y = P.getY(), w = P.getWidth(), h = P.getHeight();
        g.setColour (juce::Colours::black.withAlpha (0.3f));
        g.fillRoundedRectangle (x - 3.0f, y - 1.5f, w + 6.0f, h + 6.0f, 19.0f);
        g.setColour (juce::Colours::black.withAlpha (0.45f));
        g.drawRoundedRectangle (x - 1.2f, y - 1.2f, w + 2.4f, h + 2.4f, 17.0f, 1.6f);
        theme::drawFacePlate (g, false, P, 16.0f, 1.0f);
        g.setColour (theme::accent.withAlpha (0.12f));
        g.drawHorizontalLine ((int) y + 1, x + 16.0f, x + w - 16.0f);
        theme::drawEngravedText (g, { v.swingSlider.getX(), (int) y + 3, v.swingSlider.getWidth(), 9 }, theme::labelFont (7.0f), "SWING",
                                 juce::Justification::centred, theme::textFaint);
        // The BPM screen belongs to the transport plate: without a plate it is not drawn, whatever
        // the label's rectangle says.
        const auto b = v.bpmLabel.toFloat();
        if (! b.isEmpty())
        {
            theme::drawInsetScreen (g, boxF (b.getX() - 1.0f, b.getY(), b.getWidth() + 2.0f, b.getHeight()), 6.0f);
            g.setColour (theme::accent.withAlpha (0.08f));
            g.fillRoundedRectangle (boxF (b.getX() + 1.0f, b.getY() + 2.0f, b.getWidth() - 2.0f, b.getHeight() - 4.0f), 4.5f);
        }
    }
    for (const auto& well : v.headerWells)
    {
        const auto r = well.toFloat();
        g.setColour (theme::base0.withAlpha (0.3f));
        g.fillRoundedRectangle (r, 9.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.18f), r.getX(), r.getY(), juce::Colours::black.withAlpha (0.0f),
                                                 r.getX(), r.getY() + 7.0f, false));
        g.fillRoundedRectangle (r, 9.0f);
        g.setColour (juce::Colours::white.withAlpha (0.04f));
        g.drawRoundedRectangle (r.reduced (0.5f), 9.0f, 1.0f);
        g.setColour (theme::accent.withAlpha (0.3f));
        // A small upright tick 5 px in from the well's left edge, centred on its height: a well at
        // y 10 and 30 high has it from 21.5 to 28.5.
        g.fillRoundedRectangle (r.getX() + 5.0f, r.getY() + r.getHeight() / 2.0f - 3.5f, 2.0f, 7.0f, 1.0f);
    }
}

void paintHeaderPlates (juce::Graphics& g, const MainPaintView& v)
{
    paintStaticPlates (g, v);
    paintLampsAndCounter (g, v);
}

juce::Rectangle<int> lampsReach (juce::Rectangle<int> S)
{
    if (S.isEmpty())
        return {};
    // Two lamps of radius 3.2 (glow to 3 r) at x + 5 and x + 56 on the middle row; the texts end at x + 89.
    const int cy = S.getY() + S.getHeight() / 2;
    // The glow reaches 9.6 px around a lamp's centre, which can be more than a low status box
    // holds, so the area is joined with 27 rows around the middle. A box at y 20, 10 high, has its
    // middle at 25 and a reach from 12 to 39.
    return juce::Rectangle<int> (S.getX() - 8, S.getY(), 98, S.getHeight()).getUnion ({ S.getX() - 8, cy - 13, 98, 27 });
}

// The empty case is kept apart because expanding an empty 0 by 0 rectangle would give a 6 by 6
// one, and a hidden counter would then get a picture.
juce::Rectangle<int> undoCounterReach (juce::Rectangle<int> U) { return U.isEmpty() ? U : U.expanded (3); }

// Paints both the lamps and the counter on every call. The cache uses it for both pictures, and
// each picture's own edges cut away what lies outside its area.
void paintLampsAndCounter (juce::Graphics& g, const MainPaintView& v)
{
    const auto& S = v.headerStatusRect;
    theme::paintWithin (g, lampsReach (S), [&]
    {
        const float cy = (float) (S.getY() + S.getHeight() / 2);
        g.setFont (theme::labelFont (6.2f));
        theme::drawLed (g, theme::accent, v.linkEnabled, (float) S.getX() + 5.0f, cy, 3.2f);
        g.setColour (v.linkEnabled ? theme::text : theme::textFaint.withAlpha (0.8f));
        g.drawText (linkLampText (v.linkEnabled, v.linkPeers), juce::Rectangle<int> (S.getX() + 12, S.getY(), 42, S.getHeight()),
                    juce::Justification::centredLeft, false);
        theme::drawLed (g, theme::green, v.clockOut, (float) S.getX() + 56.0f, cy, 3.2f);
        g.setColour (v.clockOut ? theme::text : theme::textFaint.withAlpha (0.8f));
        g.drawText ("CLK", juce::Rectangle<int> (S.getX() + 63, S.getY(), 26, S.getHeight()), juce::Justification::centredLeft, false);
    });
    const auto& U = v.undoCountRect;
    theme::paintWithin (g, undoCounterReach (U), [&]
    {
        theme::drawInsetScreen (g, U.toFloat(), 3.5f);
        // A depth of 0 still shows its digit, but dimmed.
        g.setColour (theme::accent.brighter (0.2f).withAlpha (v.undoDepth == 0 ? 0.35f : 0.9f));
        g.setFont (theme::monoFont (8.5f));
        g.drawText (juce::String (v.undoDepth), U, juce::Justification::centred, false);
    });
}

// Shares the inner width from left to right: the stage, a gap, the detail text above its progress
// bar, and the clock at the right end.
void paintJobPill (juce::Graphics& g, juce::Rectangle<int> label, const JobPillView& job)
{
    if (label.isEmpty())
        return;
    // The pill is 2 px wider on both sides and 4 px taller above and below than the label given.
    // paintOverChildren passes the status area reduced by (2, 4), so the pill fills that area
    // exactly.
    const auto P = juce::Rectangle<int> (label.getX() - 2, label.getY() - 4, label.getWidth() + 4, label.getHeight() + 8).toFloat();
    g.setColour (theme::base0.withAlpha (0.94f));
    g.fillRoundedRectangle (P, 9.0f);
    g.setColour (theme::accent.withAlpha (0.4f));
    g.drawRoundedRectangle (P.reduced (0.5f), 9.0f, 1.0f);

    // a is the width still free. For a 300 px pill it starts at 278; a stage text 62 px wide takes
    // 70, the gap 8, which leaves 200. The clock gets the last 74 of these and the detail 118,
    // ending 4 px before the clock.
    float a = P.getWidth() - 22.0f;
    const float t = P.getY() + 4.0f, r = P.getHeight() - 8.0f, cx = P.getX() + 11.0f;
    const auto stage = job.stage.isNotEmpty() ? job.stage : juce::String ("WORKING");
    const auto stageFont = theme::labelFont (8.5f);
    // The stage gets at most 42% of the width, so a long name is cut with dots instead of pushing
    // out the clock. The outer max catches a pill narrower than 22 px, where a is negative.
    const float sw = std::max (0.0f, std::min ({ theme::textWidth (stageFont, stage) + 8.0f, 0.42f * a, a }));
    g.setColour (theme::accent.brighter (0.1f));
    g.setFont (stageFont);
    g.drawText (stage, boxF (cx, t, sw, r), juce::Justification::centredLeft, true);
    a -= sw;
    const float gap = std::max (0.0f, std::min (a, 8.0f));
    a -= gap;

    const float cw = std::max (0.0f, std::min (a, 74.0f));
    g.setColour (theme::text.withAlpha (0.9f));
    g.setFont (theme::monoFont (9.0f));
    g.drawText (jobClockText (job.elapsedMs, job.progress), boxF (cx + sw + gap + a - cw, t, cw, r), juce::Justification::centredRight, false);

    const float x = cx + sw + gap + 4.0f, d = std::max (0.0f, a - cw - 8.0f), q = r - 2.0f, lh = std::min (q, 10.0f);
    auto detail = job.detail;
    if (detail.isEmpty())
    {
        // Without a detail the title is shortened: "Import: packs/drums.wav" gives "drums.wav",
        // and "Import: loop" gives "loop". A title without ": " yields an empty string here and is
        // then shown whole.
        detail = job.title.fromFirstOccurrenceOf (": ", false, false).fromLastOccurrenceOf ("/", false, false);
        if (detail.isEmpty())
            detail = job.title;
    }
    g.setColour (theme::textFaint);
    g.setFont (theme::uiFont (8.0f));
    g.drawText (detail, boxF (x, t + 1.0f, d, lh), juce::Justification::centredLeft, true);

    // The text takes its height first and the bar gets the rest: a 26 px high pill has q = 16, so
    // 10 for the text, 2 for the gap and 4 for the bar. At 20 px q is 10 and the bar's height
    // falls to 0.
    const float gapBar = std::max (0.0f, std::min (q - lh, 2.0f));
    const float y = t + 1.0f + lh + gapBar, bh = std::max (0.0f, std::min (q - lh - gapBar, 5.0f));
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.fillRoundedRectangle (boxF (x, y, d, bh), 2.5f);
    if (job.progress >= 0.0f)
    {
        // The filled part is at least 5 px wide, so a job at 0 still shows a start, and progress
        // above 1 is drawn as a full bar.
        const float f = std::max (5.0f, d * std::min (job.progress, 1.0f));
        g.setGradientFill (theme::glowGradient ({ x, y }, f, 0.95f));
        g.fillRoundedRectangle (boxF (x, y, f, bh), 2.5f);
        g.setColour (juce::Colours::white.withAlpha (0.55f));
        g.fillRoundedRectangle (boxF (x + f - 2.5f, y, 2.5f, bh), 1.2f);
    }
    else
    {
        // With progress unknown a 90 px block crosses the track every 1400 ms, entering from
        // outside the left end and leaving past the right. On a 118 px track, at 700 ms, it starts
        // at 208 * 0.5 - 90 = 14 px from the left. The next lines cut it to the track.
        const float left = (d + 90.0f) * ((float) (job.nowMs % 1400) / 1400.0f) + x - 90.0f;
        const float from = std::max (left, x), to = std::min (left + 90.0f, x + d);
        if (to > from)
        {
            g.setGradientFill (theme::glowGradient ({ from, y }, to - from, 0.85f));
            g.fillRoundedRectangle (boxF (from, y, to - from, bh), 2.5f);
        }
    }
}

void paintAgentCard (juce::Graphics& g, juce::Rectangle<int> card)
{
    if (card.isEmpty())
        return;
    const auto c = card.toFloat();
    theme::drawRaisedCard (g, theme::base4.interpolatedWith (theme::lilac, 0.09f), c, 10.0f, 1.1f);
    g.setGradientFill (theme::glowGradient (c.getTopLeft(), c.getWidth(), 0.6f));
    // The bright top edge stops 8 px short of both sides, near where the 10 px corners begin to
    // curve away.
    g.fillRect (boxF (c.getX() + 8.0f, c.getY(), c.getWidth() - 16.0f, 1.4f));
    g.setColour (theme::lilac.withAlpha (0.18f));
    g.drawRoundedRectangle (c.reduced (0.5f), 10.0f, 1.0f);
}

void paintDropHint (juce::Graphics& g, const MainPaintView& v)
{
    const auto& Z = v.dropZoneRect;
    if (! v.dropHintAllowed || ! dropHintShown (Z) || ! g.clipRegionIntersects ({ Z.getX(), Z.getY() + 8, Z.getWidth(), Z.getHeight() - 14 }))
        return;
    // The box is inset 1 px at the sides, 8 at the top and 6 at the bottom: a zone at y 500, 120
    // high, gives a box from 508 to 614. The clip test above uses the same rows.
    const RF A ((float) Z.getX() + 1.0f, (float) Z.getY() + 8.0f, (float) Z.getWidth() - 2.0f, (float) Z.getHeight() - 14.0f);
    const float cx = A.getCentreX(), H = A.getHeight();
    // Hovering changes just the dashed outline's colour. The drag position has to be in the same
    // coordinates as the drop zone.
    const bool hovered = v.fileDragOver && Z.contains (v.fileDragPos);
    g.setColour (juce::Colours::white.withAlpha (0.018f));
    g.fillRoundedRectangle (A, 9.0f);
    // The glow's centre lies 40 px below the box and it fades out 30% of the way down from the
    // top, so the light seems to rise from the lower edge.
    g.setGradientFill (juce::ColourGradient (theme::accent.withAlpha (0.1f), cx, A.getY() + H + 40.0f, theme::accent.withAlpha (0.0f), cx,
                                             A.getY() + 0.3f * H, true));
    g.fillRoundedRectangle (A, 9.0f);
    juce::Path outline, dashed;
    outline.addRoundedRectangle (A, 9.0f);
    const float dashes[] = { 5.0f, 6.0f };
    juce::PathStrokeType (1.0f).createDashedStroke (dashed, outline, dashes, 2);
    g.setColour (hovered ? theme::accent.withAlpha (0.45f) : juce::Colours::white.withAlpha (0.11f));
    // createDashedStroke returns the dashes as closed shapes, so they are filled here, not
    // stroked.
    g.fillPath (dashed);

    if (! dropHintIsFull (Z))
    {
        g.setColour (theme::text.withAlpha (0.75f));
        g.setFont (theme::uiFont (12.0f));
        g.drawText ("drop a sound or loop here - or click for a new track", A, juce::Justification::centred, true);
        return;
    }
    // Whole pixels from here on. The three circles share a centre 9 px above cy, which leaves room
    // for the line of text under them.
    const int icx = (int) cx, cy = (int) (A.getY() + H / 2.0f - 4.0f);
    g.setColour (theme::accent.withAlpha (0.08f));
    g.fillEllipse ((float) icx - 30.0f, (float) cy - 39.0f, 60.0f, 60.0f);
    g.setColour (theme::accent.withAlpha (0.2f));
    g.fillEllipse ((float) icx - 22.0f, (float) cy - 31.0f, 44.0f, 44.0f);
    g.setColour (theme::accent.withAlpha (0.7f));
    g.drawEllipse ((float) icx - 14.0f, (float) cy - 23.0f, 28.0f, 28.0f, 1.4f);
    g.setColour (juce::Colours::white.withAlpha (0.92f));
    g.setFont (theme::uiFont (19.0f));
    g.drawText ("+", juce::Rectangle<int> (icx - 14, cy - 24, 28, 28), juce::Justification::centred, false);
    g.setColour (theme::text.withAlpha (0.8f));
    g.setFont (theme::uiFont (12.5f));
    g.drawText ("drop a sound or loop here - or ask the producer for one", juce::Rectangle<int> ((int) A.getX(), cy + 14, (int) A.getWidth(), 17),
                juce::Justification::centred, true);
    // The two extra lines are for a song without lanes. The lower one ends at cy + 66, which in a
    // box just over 150 high is about 137 px down, still inside it.
    if (v.laneCount == 0 && H > 150.0f)
    {
        g.setColour (theme::textFaint.withAlpha (0.8f));
        g.setFont (theme::labelFont (7.5f));
        g.drawText ("TYPE AN IDEA BELOW - ONE ENTER BUILDS A FULL TRACK", juce::Rectangle<int> ((int) A.getX(), cy + 38, (int) A.getWidth(), 12),
                    juce::Justification::centred, true);
        g.drawText ("PRESS  /  FOR EVERY VERB - THE CRATE HOLDS READY LOOPS",
                    juce::Rectangle<int> ((int) A.getX(), cy + 54, (int) A.getWidth(), 12), juce::Justification::centred, true);
    }
}
} // namespace mainwindow

namespace mainwindow
{
// Holds the view values the stored image is drawn from. The breath, link, clock and undo values
// are left out on purpose: they belong to the live pictures, and adding them would bake the whole
// window again at every breath.
std::uint64_t BackgroundCache::keyFor (const MainPaintView& v, float scale)
{
    theme::PaintKey key;
    key.add (v.width).add (v.height).add ((double) scale).add (v.hasPendingTake).add (v.dropVeilRect).add (v.transportPlateRect)
        .add (v.swingSlider).add (v.bpmLabel).add ((int) v.headerWells.size());
    for (const auto& w : v.headerWells)
        key.add (w);
    key.add (v.agentOn);
    // The card's rectangle counts only while the card is drawn, so moving it with the agent off
    // does not cause a new bake.
    if (v.agentOn)
        key.add (v.agentCardRect);
    return key.value;
}

void BackgroundCache::update (const MainPaintView& v, float S)
{
    const auto k = keyFor (v, S);
    // The validity test covers the first call, when there is no image yet whatever the key holds.
    if (k == key && image.isValid())
        return;
    key = k;
    scale = S;
    // The count is part of the live pictures' keys, so raising it makes them start again from the
    // new stored image.
    ++bakes;
    // ARGB with every pixel opaque (the room backdrop is), so drawing it back
    // onto the window's ARGB image is a plain copy of rows.
    image = juce::Image (juce::Image::ARGB, theme::spritePixels (S, (float) v.width), theme::spritePixels (S, (float) v.height), true,
                         juce::SoftwareImageType());
    juce::Graphics ig (image);
    // The image has S times the window's size in pixels; with this transform the painters go on
    // working in window coordinates.
    ig.addTransform (juce::AffineTransform::scale (S));
    paintStaticBackground (ig, v);
    paintStaticPlates (ig, v);
    // The card behind the agent column's composer moves only with the layout.
    if (v.agentOn)
        paintAgentCard (ig, v.agentCardRect);
}

// Uses the scale of the last bake, so update has to run before it.
void BackgroundCache::drawStored (juce::Graphics& g) const { theme::drawOpaqueSprite (g, image, 0, 0, scale); }

// The key is made from the resulting colours, not the breath level: two levels that round to the
// same colours share one picture.
std::uint64_t BackgroundCache::logoLook (float breathLevel)
{
    const auto [outer, inner] = logoGlows (breathLevel);
    return theme::PaintKey().add (outer).add (inner).value;
}

BackgroundCache::LivePicture& BackgroundCache::logoPictureFor (std::uint64_t look)
{
    // Keyed as drawLive keys it, so a picture of the same look under an older
    // stored image is made again in its own place.
    const auto k = theme::PaintKey().add (look).add (bakes).add (juce::roundToInt (scale * 1000.0f)).value;
    // Picks the place in logoPictures; the painting is left to drawLive. Were the two keys built
    // differently, drawLive would find its picture stale and paint it anew on each repaint.
    return theme::keptSlotFor (logoPictures, k, logoClock);
}

void BackgroundCache::paint (juce::Graphics& g, const MainPaintView& v)
{
    // Comes first because everything below reads the scale and the bake count it sets.
    update (v, theme::displayScale (g));
    const juce::Rectangle<int> window (0, 0, v.width, v.height);
    const auto logo = logoArea (v.width).getIntersection (window);
    const auto lamps = lampsReach (v.headerStatusRect).getIntersection (window);
    const auto counter = undoCounterReach (v.undoCountRect).getIntersection (window);
    {
        // The live pictures are opaque and laid over the stored image whole: at
        // display scale 1 the stored image is not copied under them first.
        const juce::Graphics::ScopedSaveState keep (g);
        // At other scales an area's edges can fall between device pixels, so there the stored
        // image is drawn beneath the pictures as well.
        if (std::abs (scale - 1.0f) < 0.0005f)
            for (const auto& live : { logo, lamps, counter })
                if (! live.isEmpty() && g.clipRegionIntersects (live))
                    g.excludeClipRegion (live);
        // Drawn while the exclusions hold; they end with this block, otherwise the live pictures
        // below would be clipped away themselves.
        drawStored (g);
    }
    using theme::PaintKey;
    if (! logo.isEmpty() && g.clipRegionIntersects (logo))
    {
        // With nothing over the logo, its picture holds the window's machined
        // frame too, as the frame drawn over it would leave it: a breath then
        // copies one picture, and the frame is not blended there again.
        const bool withFrame = logoHoldsFrame (v, scale);
        // The same breath with and without the frame makes two different pictures. The window's
        // size, which shapes the frame, needs no place here: it is in the stored image's key and
        // so reaches the picture through the bake count.
        const auto look = PaintKey().add (logoLook (v.breathLevel)).add (withFrame).value;
        auto& picture = logoPictureFor (look);
        const auto before = picture.key;
        if (withFrame)
            drawLive (g, picture, logo, look, v, [] (juce::Graphics& pg, const MainPaintView& view)
            {
                paintLogo (pg, view, (float) headerBandTop (view.width));
                drawMachinedFrame (pg, view.width, view.height);
            });
        else
            drawLive (g, picture, logo, look, v,
                      [] (juce::Graphics& pg, const MainPaintView& view) { paintLogo (pg, view, (float) headerBandTop (view.width)); });
        // drawLive writes the new key when it paints a picture again, so a key that differs after
        // the call is counted as one logo bake.
        logoBakes += picture.key != before ? 1 : 0;
    }
    const auto lampsLook = PaintKey().add (v.linkPeers).add (v.linkEnabled).add (v.clockOut).add (v.headerStatusRect).value;
    drawLive (g, lampsPicture, lamps, lampsLook, v, paintLampsAndCounter);
    drawLive (g, counterPicture, counter, PaintKey().add (v.undoDepth).add (v.undoCountRect).value, v, paintLampsAndCounter);
}

// Copies a small picture to the window, first painting it again if it is out of date. It relies on
// a current stored image, which paint provides by calling update before it.
void BackgroundCache::drawLive (juce::Graphics& g, LivePicture& picture, juce::Rectangle<int> reach, std::uint64_t look, const MainPaintView& v,
                                LivePainter painter)
{
    const auto area = reach.getIntersection ({ 0, 0, v.width, v.height });
    // A picture outside the clip is left as it is, even if stale; the keys are compared again the
    // next time its area is painted.
    if (area.isEmpty() || ! g.clipRegionIntersects (area))
        return;
    // Keyed on the look, the layout's stored image under it (its bakes) and the scale.
    const auto k = theme::PaintKey().add (look).add (bakes).add (juce::roundToInt (scale * 1000.0f)).value;
    // The area is compared on its own because the look need not contain it, as with the logo's.
    if (k != picture.key || area != picture.area || ! picture.image.isValid())
    {
        picture.key = k;
        picture.area = area;
        picture.image = juce::Image (juce::Image::ARGB, theme::spritePixels (scale, (float) area.getWidth()),
                                     theme::spritePixels (scale, (float) area.getHeight()), true, juce::SoftwareImageType());
        juce::Graphics pg (picture.image);
        // The area's corner is moved to the origin first and the result scaled after: with a
        // corner at (900, 40) and scale 2, the window point (910, 45) lands on pixel (20, 10).
        pg.addTransform (juce::AffineTransform::translation ((float) -area.getX(), (float) -area.getY()).scaled (scale));
        drawStored (pg); // every pixel opaque: copied back by rows
        painter (pg, v);
    }
    theme::drawOpaqueSprite (g, picture.image, area.getX(), area.getY(), scale);
}
} // namespace mainwindow

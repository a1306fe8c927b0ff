// The page paint in its order (desk, chip strip, sheet, title, the visible
// systems or THE CHART, the cursors, the status line, the marquee, the
// selection bar, the hover hint, the help card) and the frame's painters.
#include "score/ScorePage.h"
#include "score/ScorePaintSupport.h"
#include "score/Spelling.h"
#include "theme/Fonts.h"
#include "theme/Palette.h"
#include "theme/Plates.h"
#include "theme/SheetStore.h"

namespace mivodaw
{
using namespace scorepaint;

namespace
{

// The paper grain: 96 x 96 pixels of warm specks, made once.
const juce::Image& paperGrain()
{
    // The static is built on the first call and shared by every later one, so the pixel loop runs
    // once per program run.
    static const juce::Image grain = []
    {
        juce::Image image (juce::Image::ARGB, 96, 96, true, juce::SoftwareImageType());
        // A fixed seed makes the specks the same on each run. The unsigned multiplication below is
        // meant to wrap at 32 bits, which is well defined for this type.
        juce::uint32 x = 625341585u;
        const juce::Colour speck (0xff6a5a3au);
        for (int py = 0; py < 96; ++py)
            for (int px = 0; px < 96; ++px)
            {
                x = x * 1664525u + 1013904223u;
                // Dropping the low 8 bits leaves 24, and dividing by 2 to the power of 24 gives a
                // value from 0 up to but not including 1.
                const float r = (float) (x >> 8) / 16777216.0f;
                // The cube pushes values towards zero, so strong specks are rare: 0.5 gives an
                // alpha of 0.16 x 0.125 = 0.02, while values near 1 approach 0.16.
                image.setPixelAt (px, py, speck.withAlpha (0.16f * r * r * r));
            }
        return image;
    }();
    return grain;
}

// The ivory paper with its grain as one opaque tile (the grain blended once).
const juce::Image& grainedPaper()
{
    static const juce::Image tile = []
    {
        juce::Image image (juce::Image::RGB, 96, 96, false, juce::SoftwareImageType());
        juce::Graphics g (image);
        // The light palette is asked for by name, so this tile does not follow the current theme.
        // It must be used only where the light paper is wanted.
        g.fillAll (score::pagePalette (true).paper);
        g.drawImageAt (paperGrain(), 0, 0);
        return image;
    }();
    return tile;
}

// The desk under the sheet: the wooden music stand (planks, grain and a warm
// light from above), or the plain dark gradient.
void drawDesk (juce::Graphics& g, juce::Rectangle<float> b, bool wood)
{
    if (! wood)
    {
        // The gradient ends at 70 percent of the height, and the rest of the desk keeps its end
        // colour.
        g.setGradientFill (juce::ColourGradient (theme::base2, b.getX(), b.getY(), theme::base1, b.getX(), b.getBottom() * 0.7f, false));
        g.fillRect (b);
        return;
    }
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff5b3f27u), 0.0f, b.getY(), juce::Colour (0xff33221au), 0.0f, b.getBottom(), false));
    g.fillRect (b);
    const float w = b.getWidth(), h = b.getHeight();
    if (w > 90.0f)
        for (float x = 90.0f; x < w; x += 180.0f)
        {
            g.setColour (juce::Colours::black.withAlpha (0.26f));
            g.fillRect (x, 0.0f, 1.0f, h);
            g.setColour (juce::Colours::white.withAlpha (0.05f));
            g.fillRect (x + 1.0f, 0.0f, 1.0f, h);
        }
    if (h > 14.0f)
    {
        g.setColour (juce::Colours::black.withAlpha (0.1f));
        // Each grain line falls 9 pixels across the width. The box handed to within() starts one
        // pixel above the line and is 11 high, so it encloses the whole slope.
        for (float y = 14.0f; y < h; y += 17.0f)
            within (g, { 0.0f, y - 1.0f, w, 11.0f }, [&] { g.drawLine (0.0f, y, w, y + 9.0f, 0.6f); });
    }
    const juce::Colour warm (0xffd8b06au);
    // This gradient is radial: its centre is at mid-width, 120 pixels down, and it fades to
    // nothing at a radius that reaches the bottom edge.
    g.setGradientFill (juce::ColourGradient (warm.withAlpha (0.2f), b.getX() + w / 2.0f, 120.0f, warm.withAlpha (0.0f), b.getX() + w / 2.0f,
                                             b.getBottom(), true));
    g.fillRect (b);
}

juce::Rectangle<float> sheetArea (const ScorePageState& s, int width, int height)
{
    // While the layout has set no page width, the sheet fills the view with a margin of 2 pixels
    // on either side.
    const float left = s.pageWidth > 0.0f ? s.pageLeft : 2.0f;
    const float w = s.pageWidth > 0.0f ? s.pageWidth : (float) width - 4.0f;
    const double content = s.chartMode ? std::max (s.totalHeight, s.chartHeight) : s.totalHeight;
    // The sheet starts at 40 and ends 10 pixels short of the content, but never above 500 or above
    // 8 pixels short of the view height. Content of 300 in a small view gives a height of 500 - 40
    // = 460; content of 2000 gives 1950.
    const double h = std::max (content - 10.0, (double) std::max (500, score::viewHeightOf (height) - 8)) - 40.0;
    return { left, 40.0f, w, (float) h };
}
} // namespace

void ScorePage::paint (juce::Graphics& g)
{
    // This must come first. The painters below read the systems, bar positions and page edges that
    // the layout holds, and the edit handlers only mark it stale.
    updateLayout();
    // A playhead of -1 means there is none, and step mode reads the same callback in the same way.
    playheadBeat = getPlayheadBeat ? getPlayheadBeat() : -1.0;
    transportPlaying = isPlaying ? isPlaying() : false;

    paintDesk (g);
    paintChipStrip (g);
    {
        juce::Graphics::ScopedSaveState state (g);
        // The clip keeps the page out of the 34-pixel chip strip and the 22-pixel status line,
        // which together make the 56. At a height of 600 it runs from 34 to 578. It is set before
        // the scroll transform, so it stays fixed in the view.
        g.reduceClipRegion (0, 34, getWidth(), std::max (0, getHeight() - 56));
        // From here to the end of the block everything is drawn in page coordinates. Painters
        // called after the block work in view coordinates and must subtract scrollY themselves.
        g.addTransform (juce::AffineTransform::translation (0.0f, (float) -scrollY));
        if (song != nullptr && ! staves.empty())
        {
            paintSheet (g);
            paintTitleBlock (g, 64.0f);
            if (chartMode)
                paintChart (g);
            else
                for (int i = 0; i < (int) systems.size(); ++i)
                {
                    const auto& s = systems[(size_t) i];
                    // Systems outside the view are skipped. The 60-pixel margin still lets in a
                    // system just past an edge, whose outlying marks may reach into view.
                    if (s.y - scrollY <= getHeight() + 60 && s.y - scrollY + s.height >= -60)
                        paintSystem (g, i);
                }
            const auto& P = palette();
            const float S = staffSpace;
            // The insert target under the mouse: its ledger lines and a faint head.
            const auto& t = insertTarget;
            // The faint head shows only when the pointer is over no note and no other mode has the
            // page. The indexes are tested again because the stored target may be older than the
            // layout just updated.
            if (t.valid && hoverNoteKey.isEmpty() && ! takeOnStand && ! stepMode && ! helpCardOpen && ! noteDragActive && ! marqueeActive
                && ! printing && juce::isPositiveAndBelow (t.system, (int) systems.size())
                && juce::isPositiveAndBelow (t.staff, (int) systems[(size_t) t.system].staffTops.size()))
            {
                const float top = systems[(size_t) t.system].staffTops[(size_t) t.staff];
                // xAtBeat() wants the beat counted from the start of the bar, so the bar's start
                // is taken off the song position.
                const float x = xAtBeat (t.bar, t.beat - barStart (t.bar));
                // This is the reverse of the position formula in insertTargetAt(): position 8 lies
                // on the top line and each step down adds half a staff space.
                const auto yOf = [&] (int p) { return (float) (8 - p) * S * 0.5f + top; };
                g.setColour (P.accent.withAlpha (0.28f));
                // Ledger lines sit on even positions outside the staff, starting at 10 above and
                // -2 below. A head at 13 gets lines at 10 and 12, one at -5 gets -2 and -4, and
                // one inside the staff gets none.
                for (int p = 10; p <= t.line; p += 2)
                    g.fillRect (x - 0.45f * S, yOf (p) - 0.5f, 2.15f * S, 1.0f);
                for (int p = -2; p >= t.line; p -= 2)
                    g.fillRect (x - 0.45f * S, yOf (p) - 0.5f, 2.15f * S, 1.0f);
                g.setColour (P.accent.withAlpha (0.42f));
                // The insert length picks one of three heads: 4 and up, exactly 2, or anything
                // else. Without the engraving typeface a plain ellipse stands in for all three.
                if (engravingTypeface() != nullptr)
                    drawGlyph (g, insertLength >= 4 ? 0xE0A4 : insertLength == 2 ? 0xE0A3 : 0xE0A2, x, yOf (t.line), S);
                else
                {
                    const juce::Rectangle<float> head (x, yOf (t.line) - 0.62f * S, 1.25f * S, 1.24f * S);
                    within (g, head, [&] { g.fillEllipse (head); });
                }
            }
            // The step-input cursor.
            if (stepMode && ! printing && ! measureLayouts.empty() && ! systems.empty())
            {
                // Stepping can carry the cursor past the last bar that has been laid out, so the
                // bar is held to the last entry to keep the index valid.
                const int bar = std::min (barAtBeat (stepCursorBeat), (int) measureLayouts.size() - 1);
                // The cursor belongs on the staff that shows the step track, as its own track or
                // as one of its members. If none does, it falls back to the first staff.
                int staff = 0;
                for (int i = 0; i < (int) staves.size(); ++i)
                {
                    const auto& tr = staves[(size_t) i].tracks;
                    if (staves[(size_t) i].track == stepTrack || std::find (tr.begin(), tr.end(), stepTrack) != tr.end())
                    {
                        staff = i;
                        break;
                    }
                }
                const int sys = measureLayouts[(size_t) bar].system;
                if (juce::isPositiveAndBelow (sys, (int) systems.size()) && staff < (int) systems[(size_t) sys].staffTops.size()
                    && systems[(size_t) sys].staffTops[(size_t) staff] >= 0.0f)
                {
                    const float top = systems[(size_t) sys].staffTops[(size_t) staff];
                    const float x = xAtBeat (bar, stepCursorBeat - barStart (bar));
                    juce::Path line, dash;
                    // The staff is four staff spaces high, so going from 1.4 above the top to 5.4
                    // below it lets the cursor stick out equally at both ends.
                    line.startNewSubPath (x, top - 1.4f * S);
                    line.lineTo (x, top + 5.4f * S);
                    const float pattern[] { 4.0f, 3.0f };
                    juce::PathStrokeType (1.6f).createDashedStroke (dash, line, pattern, 2);
                    g.setColour (P.accent.withAlpha (0.85f));
                    within (g, dash.getBounds(), [&] { g.fillPath (dash); });
                    const juce::Rectangle<float> tag (x + 3.0f, top - 1.4f * S - 13.0f, 40.0f, 12.0f);
                    g.setColour (P.accent.withAlpha (0.18f));
                    within (g, tag, [&] { g.fillRoundedRectangle (tag, 3.0f); });
                    g.setColour (P.accent);
                    g.setFont (theme::labelFont (6.5f));
                    g.drawText ("STEP", tag, juce::Justification::centred, false);
                }
            }
        }
        else
            paintEmptyStand (g);
    }
    paintStatusLine (g);
    if (marqueeActive)
    {
        // The rectangle is built from two opposite corners and sorts them itself, so dragging up
        // or to the left works as well. It is drawn after the scrolled block, in view coordinates.
        const auto band = juce::Rectangle<float> (dragStart, dragCurrent);
        g.setColour (theme::accent.withAlpha (0.1f));
        g.fillRect (band);
        g.setColour (theme::accent.withAlpha (0.6f));
        g.drawRect (band, 1.0f);
    }
    paintSelectionBar (g);
    if (insertTarget.valid && hoverNoteKey.isEmpty() && insertTarget.label.isNotEmpty() && ! takeOnStand && ! stepMode && ! helpCardOpen
        && ! noteDragActive && ! marqueeActive)
    {
        const auto font = theme::monoFontPlain (9.0f);
        auto bubble = juce::Rectangle<float> (lastMousePos.x + 16.0f, lastMousePos.y - 24.0f,
                                              theme::textWidth (font, insertTarget.label) + 14.0f, 17.0f);
        // Near the right or top edge the bubble is pushed back so that it stays 4 pixels inside
        // the page and its label remains readable.
        bubble = bubble.constrainedWithin (getLocalBounds().toFloat().reduced (4.0f));
        framedBox (g, bubble, theme::base4.withAlpha (0.95f), 4.0f);
        g.setColour (theme::text);
        g.setFont (font);
        g.drawText (insertTarget.label, bubble, juce::Justification::centred, false);
    }
    paintHelpCard (g);
}

void ScorePage::paintDesk (juce::Graphics& g)
{
    // The desk changes only with the page's size, theme and display scale:
    // it is painted once into a picture and copied from there.
    const bool wood = lightTheme && ! printing;
    const float S = theme::displayScale (g);
    const DeskKey key { getWidth(), getHeight(), S, wood };
    // Any change in size, scale or desk style repaints the picture. The validity test covers the
    // first paint, when no picture exists yet.
    if (! (key == deskFor) || ! deskPicture.isValid())
    {
        // The picture is measured in display pixels, not page units, so it stays sharp on a scaled
        // display. At least one pixel each way keeps the image valid when the page has no size
        // yet.
        deskPicture = juce::Image (juce::Image::RGB, std::max (1, theme::spritePixels (S, (float) getWidth())),
                                   std::max (1, theme::spritePixels (S, (float) getHeight())), false, juce::SoftwareImageType());
        juce::Graphics pg (deskPicture);
        // Scaling the picture's own context lets drawDesk() keep working in page units.
        pg.addTransform (juce::AffineTransform::scale (S));
        drawDesk (pg, getLocalBounds().toFloat(), wood);
        deskFor = key;
    }
    theme::blitSprite (g, deskPicture, 0, 0, S);
}

void ScorePage::paintChipStrip (juce::Graphics& g)
{
    const float band = (float) std::min (getHeight(), 34);
    theme::drawFacePlate (g, false, { 0.0f, 0.0f, (float) getWidth(), band }, 0.0f, 0.92f);
    g.setColour (theme::base7);
    g.fillRect (0.0f, band - 1.0f, (float) getWidth(), 1.0f);

    const auto font = theme::labelFont (8.5f);
    const bool musicFont = engravingTypeface() != nullptr;
    // The chips are laid out anew on each paint and kept in the member with their bounds. The
    // measuring function uses the same font that draws the labels, so the widths fit the text.
    headerChips = layoutHeaderChips (headerStripArea, musicFont, [&font] (const juce::String& t) { return theme::textWidth (font, t); });
    for (const auto& chip : headerChips)
    {
        const auto r = chip.bounds;
        const juce::Graphics::ScopedSaveState keep (g);
        // The clip ends at 32, so a chip's shadow cannot spill over the line along the bottom of
        // the strip.
        g.reduceClipRegion (r.expanded (2.0f).withBottom (32.0f).getSmallestIntegerContainer());
        g.setColour (juce::Colours::black.withAlpha (0.42f));
        g.fillRoundedRectangle (r.withY (6.2f), 5.0f);
        const auto base = chip.on ? theme::base5.interpolatedWith (theme::accent, 0.3f) : juce::Colour (0xff353c49u);
        g.setGradientFill (juce::ColourGradient (base.brighter (0.12f), 0.0f, r.getY(), base.darker (0.16f), 0.0f, 29.0f, false));
        g.fillRoundedRectangle (r, 5.0f);
        g.setColour (chip.on ? theme::accent.withAlpha (0.55f) : juce::Colours::black.withAlpha (0.5f));
        g.drawRoundedRectangle (r.reduced (0.5f), 5.0f, 1.0f);
        g.setColour (chip.on ? theme::text : theme::textDim);
        // Chips with ids from 201 to 299 carry a music glyph as the first character of their
        // label. They need the engraving typeface, and without it the label is drawn as ordinary
        // text.
        if (musicFont && chip.id > 200 && chip.id < 300)
        {
            const float s = 4.6f;
            drawGlyph (g, chip.label[0], r.getCentreX() - 0.65f * s, 23.0f, s);
        }
        else
        {
            g.setFont (font);
            g.drawText (chip.label, r, juce::Justification::centred, false);
        }
    }
}

void ScorePage::paintSheet (juce::Graphics& g)
{
    const auto sheet = sheetArea (*this, getWidth(), getHeight());
    const bool light = lightTheme || printing;
    {
        // The shadows show only around the sheet.
        const juce::Graphics::ScopedSaveState keep (g);
        // The inside of the sheet is cut out of the clip, because the paper will cover it anyway.
        // The cut stays well within the edge, so no gap shows between shadow and paper at the
        // rounded corners.
        g.excludeClipRegion (sheet.reduced (8.0f).getSmallestIntegerContainer().reduced (1));
        // Three layers build a soft edge, from tight and dark to wide and faint. On a light page
        // the first reaches out 2.4 at an alpha of 0.135 and the last 7.2 at 0.045, each shifted
        // further down.
        for (int n = 3; n >= 1; --n)
        {
            const float out = 2.4f * (float) (4 - n);
            g.setColour (juce::Colours::black.withAlpha ((float) n * (light ? 0.045f : 0.085f)));
            fillTallRoundedRect (g, sheet.expanded (out).translated (0.0f, (float) (4 - n) * 1.5f), 11.0f);
        }
    }
    const auto& P = palette();
    // The paper: in the light theme with its grain, in the dark with the accent's wash.
    if (lightTheme && ! printing)
        g.setTiledImageFill (grainedPaper(), (int) sheet.getX(), (int) sheet.getY(), 1.0f);
    else
        g.setColour (lightTheme ? P.paper : P.paper.overlaidWith (theme::accent.withAlpha (0.055f)));
    // This uses whichever fill was set just above, the tiled paper or the plain colour, so no
    // other fill may be set in between.
    fillTallRoundedRect (g, sheet, 8.0f);
    if (printing)
    {
        // Printing lays a thin white over the paper colour to lighten it. The grain follows after
        // that, so the white does not wash out its specks.
        g.setColour (juce::Colours::white.withAlpha (0.3f));
        fillTallRoundedRect (g, sheet, 8.0f);
        if (lightTheme)
        {
            // The tile is anchored to the sheet's corner, not the view's, so the grain moves with
            // the paper.
            g.setTiledImageFill (paperGrain(), (int) sheet.getX(), (int) sheet.getY(), 1.0f);
            fillTallRoundedRect (g, sheet, 8.0f);
        }
    }
}

void ScorePage::paintTitleBlock (juce::Graphics& g, float top)
{
    const auto& P = palette();
    // Print output enlarges the title block by 1.6. Offsets, box sizes and fonts all use the same
    // factor, so the lines keep their spacing.
    const float k = printing ? 1.6f : 1.0f;
    const auto title = getTitle ? getTitle() : juce::String ("score");
    g.setColour (P.ink);
    g.setFont (theme::fontOf (19.0f * k, juce::Font::bold));
    // The title leaves 220 pixels free for the mark on the right, but never gets less than 220
    // itself. Longer titles end in an ellipsis.
    g.drawText (title, juce::Rectangle<float> (contentLeft, top, std::max (220.0f, pageWidth - 220.0f), 24.0f * k),
                juce::Justification::centredLeft, true);
    const auto info = kerned (std::max (7.0f, 8.5f * k), juce::Font::bold);
    g.setFont (info);
    g.setColour (P.label);
    // With no song the tempo falls back to 120, so the line can still be composed.
    g.drawText (score::titleInfoLine (scoreKey.text, song != nullptr ? song->bpm : 120.0, barCount, swingFeel, focusStaff != -2),
                juce::Rectangle<float> (contentLeft, top + 26.0f * k, 780.0f * k, 12.0f * k), juce::Justification::centredLeft, true);
    if (takeOnStand)
    {
        g.setColour (P.lilac);
        g.drawText ("TAKE ON THE STAND - read-only - the deck holds the verdict",
                    juce::Rectangle<float> (contentLeft, top + 40.0f * k, 780.0f * k, 12.0f * k), juce::Justification::centredLeft, true);
    }
    // The right edge follows the same rule as sheetArea(), with the view less 2 pixels when no
    // page width is set. Change both together or the mark drifts off the sheet.
    const float sheetRight = pageWidth > 0.0f ? pageLeft + pageWidth : (float) getWidth() - 2.0f;
    g.setColour (P.label.withAlpha (0.7f));
    g.setFont (kerned (std::max (7.0f, 7.5f * k), juce::Font::bold));
    g.drawText ("MIVO DAW", juce::Rectangle<float> (sheetRight - 140.0f * k, top + 3.0f, 116.0f * k, 12.0f * k), juce::Justification::centredRight,
                true);
}

void ScorePage::paintEmptyStand (juce::Graphics& g)
{
    const float left = pageWidth > 0.0f ? pageLeft : 2.0f;
    const float width = pageWidth > 0.0f ? pageWidth : (float) getWidth() - 4.0f;
    // The empty page uses the same sheet as a filled one and is drawn inside the scrolled block,
    // so the fixed heights below are page coordinates.
    paintSheet (g);
    const auto& P = palette();
    // The large sign needs the engraving typeface. Without it the text still appears in the same
    // place, since its position does not depend on the sign.
    if (engravingTypeface() != nullptr)
    {
        g.setColour (P.ink.withAlpha (0.16f));
        drawGlyph (g, 0xE050, left + width / 2.0f - 40.0f, 300.0f, 24.0f);
    }
    g.setColour (P.inkSoft);
    g.setFont (theme::uiFont (15.0f));
    g.drawText ("nothing on the stand yet", juce::Rectangle<float> (left, 344.0f, width, 22.0f), juce::Justification::centred, true);
    g.setColour (P.label);
    g.setFont (theme::uiFont (11.5f));
    g.drawText ("MIDI tracks appear here as engraved sheet music - ask the agent below,", juce::Rectangle<float> (left, 372.0f, width, 16.0f),
                juce::Justification::centred, true);
    g.drawText ("drop a .mid / .musicxml anywhere, or add a track and write notes", juce::Rectangle<float> (left, 390.0f, width, 16.0f),
                juce::Justification::centred, true);
}

void ScorePage::paintStatusLine (juce::Graphics& g)
{
    // The 22 pixels here are part of the 56 that paint() takes from the page's clip. If the height
    // changes, that clip and the limits in paintSelectionBar() must follow.
    const float w = (float) getWidth(), y = (float) getHeight() - 22.0f;
    g.setColour (theme::base4.withAlpha (0.92f));
    g.fillRect (0.0f, y, w, 22.0f);
    g.setColour (theme::base7);
    g.fillRect (0.0f, y, w, 1.0f);
    g.setColour (theme::textDim);
    g.setFont (theme::fontOf (10.0f));
    // Each text has its own half of the line with a 10-pixel outer margin, and a long one is
    // shortened with an ellipsis instead of running into the other.
    g.drawText (statusLeftText(), juce::Rectangle<float> (10.0f, y, w / 2.0f - 10.0f, 22.0f), juce::Justification::centredLeft, true);
    g.setColour (theme::textFaint);
    g.setFont (kerned (7.0f, juce::Font::bold));
    g.drawText (statusRightText(), juce::Rectangle<float> (w / 2.0f, y, w / 2.0f - 10.0f, 22.0f), juce::Justification::centredRight, true);
}

void ScorePage::paintSelectionBar (juce::Graphics& g)
{
    // The list is emptied before any early return, so a bar that is not drawn leaves no chip areas
    // behind from the last paint.
    selectionActions.clear();
    if (selection.empty() || takeOnStand || stepMode || printing || helpCardOpen)
        return;
    juce::Rectangle<float> box;
    for (const auto& hit : noteHeadHits)
        if (selection.count (noteRefKey ({ hit.track, hit.note })) > 0)
        {
            // Note heads are stored in page coordinates, while this bar is drawn in the view, so
            // the scroll offset comes off here.
            const auto r = hit.box.translated (0.0f, (float) -scrollY);
            // The first box is taken as it is. A union with the empty starting rectangle would
            // stretch the box to the view's top left corner.
            box = box.isEmpty() ? r : box.getUnion (r);
        }
    // There is no bar when none of the selected notes has a drawn head, or when they all lie
    // behind the chip strip or the status line.
    if (box.isEmpty() || box.getBottom() < 34.0f || box.getY() > (float) getHeight() - 22.0f)
        return;
    // The first entry of the selection decides for all of it: if its track has a drum voice below
    // 12, the drum set of chips is offered, even when pitched notes are selected too.
    const auto first = selection.begin()->second;
    const bool drums = song != nullptr && juce::isPositiveAndBelow (first.track, (int) song->tracks.size())
                       && drumVoiceOf (song->tracks[(size_t) first.track]) < 12;
    struct Chip
    {
        const char *label, *ask;
    };
    // Each chip pairs its label with the request text it stands for. The tables are static, so the
    // pointers collected below stay valid.
    static const Chip melodic[] {
        { "HARMONIZE", "Harmonize the selected notes: add chord-tone harmony under the selected melody on the same track. Keep every selected note exactly as written." },
        { "COUNTER", "Write a counter-melody that answers the selected phrase, on a NEW track in a complementary register. Do not change the selected notes." },
        { "VARY", "Recompose the selected notes as a variation: keep the harmony and groove skeleton, refresh the contour and rhythm, land in the same bars on the same track." },
        { "CONTINUE", "Continue the music from the end of the selection for 8 bars in the same style, developing the selected motif. Do not change existing notes." },
    };
    static const Chip drum[] {
        { "VARY", "Vary the selected drum bars: same pulse, new detail - ghost notes, hat variation, small displacements. Keep the kick anchors." },
        { "FILL", "Write a drum fill in the last bar of the selection that leads into what follows. Keep everything else as written." },
        { "COUNTER", "Add a counter-rhythm percussion line against the selected drums on a NEW track: a complementary subdivision that locks with the groove." },
    };
    const auto font = kerned (7.5f, juce::Font::bold);
    std::vector<std::pair<const Chip*, float>> chips;
    float width = 16.0f;
    const Chip* set = drums ? drum : melodic;
    // These counts must match the lengths of the two tables, because the loop below indexes them
    // without another check.
    const int count = drums ? 3 : 4;
    for (int i = 0; i < count; ++i)
    {
        const float w = theme::textWidth (font, set[i].label);
        chips.emplace_back (&set[i], w);
        // The bar has 8 pixels at each end, and each chip adds its text, 14 of padding and a gap
        // of 4. Texts of 50 and 40 give 16 + 68 + 58 = 142.
        width += w + 18.0f;
    }
    // The bar is centred on the selection and kept on the page. The inner maximum keeps the upper
    // limit from dropping below the lower one when the page is narrower than the bar.
    const float x = juce::jlimit (8.0f, std::max (8.0f, (float) getWidth() - width - 18.0f), box.getCentreX() - width / 2.0f);
    float y = box.getY() - 34.0f;
    // Too close to the chip strip, the bar moves below the notes instead. Its lowest place is 50
    // above the bottom edge, which leaves 2 pixels between its 26-pixel height and the status
    // line.
    if (y <= 40.0f)
        y = std::min (box.getBottom() + 8.0f, (float) getHeight() - 50.0f);
    const juce::Rectangle<float> bar (x, y, width, 26.0f);
    within (g, bar, [&]
    {
        g.setColour (theme::base4.withAlpha (0.94f));
        g.fillRoundedRectangle (bar, 13.0f);
        g.setColour (theme::accent.withAlpha (0.45f));
        g.drawRoundedRectangle (bar, 13.0f, 1.0f);
    });
    float cx = bar.getX() + 8.0f;
    g.setFont (font);
    for (const auto& [chip, w] : chips)
    {
        const juce::Rectangle<float> r (cx, bar.getY() + 4.0f, w + 14.0f, 18.0f);
        g.setColour (theme::accent.withAlpha (0.14f));
        within (g, r, [&] { g.fillRoundedRectangle (r, 9.0f); });
        g.setColour (theme::text);
        g.drawText (chip->label, r, juce::Justification::centred, false);
        // The area is recorded as the chip is drawn, in view coordinates, so the stored rectangle
        // matches what is on screen.
        selectionActions.push_back ({ r, chip->label, chip->ask });
        cx += w + 14.0f + 4.0f;
    }
}

void ScorePage::paintHelpCard (juce::Graphics& g)
{
    if (! helpCardOpen)
        return;
    // The card is painted last, so this shade dims the whole page, including the chip strip and
    // the status line.
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.fillAll();
    const auto& P = palette();
    const auto card = juce::Rectangle<float> (680.0f, 356.0f).withCentre (getLocalBounds().toFloat().getCentre());
    g.setColour (P.paper);
    g.fillRoundedRectangle (card, 10.0f);
    g.setColour (P.paperShade);
    g.drawRoundedRectangle (card, 10.0f, 1.2f);
    g.setColour (P.ink);
    g.setFont (theme::fontOf (14.0f, juce::Font::bold));
    g.drawText ("THE SCORE - keys and hands", juce::Rectangle<float> (card.getX() + 24.0f, card.getY() + 14.0f, 600.0f, 20.0f),
                juce::Justification::centredLeft, false);
    int i = 0;
    for (const auto& row : score::helpCardRows())
    {
        // Rows that are not ready are skipped before the counter moves, so they leave no gap in
        // the card.
        if (! row.ready)
            continue;
        // Eight rows fill the left column and the next eight the right one. The tenth shown row
        // has i = 9, so it sits at x 346 and y 52 + 19 = 71 within the card. More than sixteen
        // ready rows would need another layout, as i % 8 starts again at the top.
        const float x = card.getX() + (i < 8 ? 24.0f : 346.0f), y = card.getY() + 52.0f + 19.0f * (float) (i % 8);
        g.setColour (P.ink.withAlpha (0.95f));
        g.setFont (theme::monoOf (9.0f));
        g.drawText (row.key, juce::Rectangle<float> (x, y, 118.0f, 16.0f), juce::Justification::centredLeft, true);
        g.setColour (P.ink.withAlpha (0.65f));
        g.setFont (theme::fontOf (10.0f));
        g.drawText (row.meaning, juce::Rectangle<float> (x + 122.0f, y, 196.0f, 16.0f), juce::Justification::centredLeft, true);
        ++i;
    }
    g.setColour (P.ink.withAlpha (0.5f));
    g.setFont (kerned (7.0f, juce::Font::bold));
    g.drawText ("any click or key closes this card", card.withTop (card.getBottom() - 26.0f), juce::Justification::centred, false);
}
} // namespace mivodaw

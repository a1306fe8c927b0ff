// One channel strip in layers. The face (plate, colour band, name plate, pan
// slot, mute and solo keys, knob captions, insert chips, dB well, fader
// scale, colour foot) changes only with the strip's identity and is baked
// once into an image kept under its key. Over it the set layer shows what
// only an edit moves (the pan marker, the send knobs, the fader cap with its
// ink) and the live layer what moves with the audio (the lamps, the knob
// values, the master's VU or scope, the gain readout, the level meter with
// its clip lamp and hold line). The desk keeps faces and set layers in its
// still picture; a paint draws the live layers over it.
#include "mixer/MixerPanel.h"
#include "mixer/ClipParts.h"
#include "mixer/StripFaces.h"
#include "theme/Fonts.h"
#include "theme/Glass.h"
#include "theme/Goniometer.h"
#include "theme/Hardware.h"
#include "theme/PaintTiming.h"
#include "theme/Painters.h"
#include "theme/Palette.h"
#include "theme/Plates.h"
#include "theme/Relief.h"
#include "theme/SheetStore.h"
#include "theme/SoundCategories.h"
#include "theme/StatusLed.h"
#include <cmath>

using namespace mivodaw;

namespace
{
// Sits in the top byte of the sheet key, which keeps these sprites apart from those in the same
// store that carry another tag.
constexpr std::int64_t tagStripKey = (std::int64_t) 0x4B << 56;
// Compared before a bake, so the cache can reach 97 faces before it is emptied.
constexpr int maxFaces = 96;

using Rect = juce::Rectangle<int>;
using RectF = juce::Rectangle<float>;

} // namespace

// What both knob rows of one strip share during a paint. It holds the Graphics by reference, so it
// must not outlive the call that builds it.
struct MixerPanel::KnobRowPaint
{
    juce::Graphics& g;
    int stripIndex = -1;
    int layer = 0;
};

//==============================================================================
juce::String MixerPanel::stripFaceKey (const Strip& s, float scale) const
{
    // Gathers what layer 0 draws from. A new input to the face has to be added here as well, or
    // stripFace goes on handing out the old picture.
    mixer::FaceKeyParts parts;
    parts.width = s.bounds.getWidth();
    parts.height = s.bounds.getHeight();
    parts.name = s.name;
    parts.colour = s.colour;
    parts.isMaster = s.isMaster;
    parts.hasPan = s.hasPan;
    parts.flags = s.flags;
    parts.buses = song != nullptr ? (int) song->buses.size() : 0;
    parts.scale = scale;
    parts.fx = s.fx;
    // The same test as in paintStripControls, which gives other strips no knob set and so no names
    // to bake.
    parts.withKnobs = s.track != nullptr && s.stripIndex >= 0;
    if (parts.withKnobs)
        for (auto* row : { &knobRowA, &knobRowB })
        {
            auto& names = row == &knobRowA ? parts.knobsA : parts.knobsB;
            for (int k = 0; k < 3; ++k)
            {
                // Adds a name for each of the three slots, empty where the row or the set is too
                // short, so a knob keeps its place in the key.
                const bool has = (size_t) s.stripIndex < row->size() && k < (*row)[(size_t) s.stripIndex].count;
                names.add (has ? (*row)[(size_t) s.stripIndex].params[(size_t) k].name() : juce::String());
            }
        }
    return mixer::faceKey (parts);
}

// Returns a reference into faceCache, baking on a miss. Use it before the next call, which may
// empty the cache and leave the reference dangling.
const juce::Image& MixerPanel::stripFace (const Strip& s, float scale)
{
    const auto key = stripFaceKey (s, scale);
    auto found = faceCache.find (key);
    if (found != faceCache.end())
        return found->second;

    const theme::ScopedPaintTime bake ("strip.faceBake");
    // The whole cache is dropped at the limit instead of single old faces; strips still on show
    // are baked again when they are next drawn.
    if ((int) faceCache.size() > maxFaces)
        faceCache.clear();
    const int x = s.bounds.getX(), y = s.bounds.getY(), w = s.bounds.getWidth(), h = s.bounds.getHeight();
    // The image has an 8 px margin on each side for what is drawn past the strip's edge: a 60 px
    // strip at scale 1.5 gives 114 pixels. The 0.001 stops a rounding error just over a whole
    // number from adding a pixel, and the minimum of 1 avoids an empty image.
    juce::Image face (juce::Image::ARGB, std::max (1, (int) std::ceil ((float) (w + 16) * scale - 0.001f)),
                      std::max (1, (int) std::ceil ((float) (h + 16) * scale - 0.001f)), true);
    {
        juce::Graphics fg (face);
        // Puts the strip's corner at (8, 8) before scaling. drawStripFace blits at the strip's
        // corner less 8, so the two offsets have to match.
        fg.addTransform (juce::AffineTransform::translation ((float) (8 - x), (float) (8 - y)).scaled (scale));
        paintStrip (fg, s, 0);
    }
    ++faceBakes;
    return faceCache.emplace (key, face).first->second;
}

void MixerPanel::drawStripFace (juce::Graphics& g, const Strip& s, float scale)
{
    if (const auto& face = stripFace (s, scale); face.isValid())
        mixer::paintInTiles (g, s.bounds.expanded (8),
                             [&] { theme::blitSprite (g, face, s.bounds.getX() - 8, s.bounds.getY() - 8, scale, 1.0f); });
}

void MixerPanel::drawStripLayer (juce::Graphics& g, const Strip& s, int layer)
{
    // Only the strip's part of the repaint is worked through.
    const juce::Graphics::ScopedSaveState clip (g);
    // The 8 px match the margin of the baked face, so the other layers may overrun the strip as
    // far as the face does.
    g.reduceClipRegion (s.bounds.expanded (8));
    paintStrip (g, s, layer);
}

// Paints the layers in the order 0, 2, 1, which is not their numbering: the set layer lies on the
// baked face and the live layer on top.
void MixerPanel::drawStrip (juce::Graphics& g, const Strip& s)
{
    const theme::ScopedPaintTime timer ("strip.all");
    drawStripFace (g, s, theme::displayScale (g));
    drawStripLayer (g, s, 2);
    drawStripLayer (g, s, 1);
}

// Spells out the values layer 2 shows, so it changes when one of them is edited. A bus the track
// does not send to adds -100, which keeps the levels in bus order.
juce::String MixerPanel::stripSetKey (const Strip& s) const
{
    juce::String k;
    k << s.gainDb << "/" << s.pan;
    if (s.track != nullptr && song != nullptr)
        for (const auto& bus : song->buses)
            k << "/" << mixer::sendLevelDb (*s.track, bus.id);
    return k;
}

void MixerPanel::paintStrip (juce::Graphics& g, const Strip& s, int layer)
{
    if (s.bounds.isEmpty())
        return;
    // The top goes first because in layer 0 it fills the plate that the rows are painted on.
    paintStripTop (g, s, layer);
    paintStripRows (g, s, mixer::stripLayout (s.bounds, s.isMaster), layer);
}

void MixerPanel::paintStripTop (juce::Graphics& g, const Strip& s, int layer)
{
    const bool face = layer == 0;
    const float x = (float) s.bounds.getX(), y = (float) s.bounds.getY(), w = (float) s.bounds.getWidth(),
                h = (float) s.bounds.getHeight();
    if (w <= 0.0f || h <= 0.0f)
        return;
    const auto plate = mixer::plateColour (mixer::stripCategory (s.track, s.isMaster), s.colour);
    const RectF inner (x + 1.0f, y + 1.0f, std::max (0.0f, w - 2.0f), std::max (0.0f, h - 2.0f));

    if (face)
    {
        // The master and strips under 260 px get the flat plate with a thin tint of the category
        // colour; taller strips get the inset plate, whose colour is mixed 35% towards a dark
        // grey.
        if (h < 260.0f || s.isMaster)
        {
            theme::drawFacePlate (g, false, s.bounds.toFloat(), 7.0f, 1.0f);
            g.setColour (plate.withAlpha (s.isMaster ? 0.22f : 0.13f));
            g.fillRoundedRectangle (inner, 7.0f);
        }
        else
        {
            const theme::ScopedPaintTime t ("strip.plate");
            theme::drawInsetPlate (g, plate.interpolatedWith (juce::Colour (0xff2a3039u), 0.35f), s.bounds.toFloat(), 7.0f, 1.0f);
        }
        g.setColour (s.colour.withAlpha (s.isMaster ? 0.06f : 0.08f));
        g.fillRoundedRectangle (inner, 7.0f);
        g.setColour (juce::Colours::white.withAlpha (0.07f));
        g.fillRect (x + 1.0f, y + 4.0f, 1.0f, std::max (0.0f, h - 8.0f));
        g.setColour (juce::Colours::black.withAlpha (0.3f));
        g.fillRect (x + w - 2.0f, y + 4.0f, 1.0f, std::max (0.0f, h - 8.0f));
        g.setGradientFill (juce::ColourGradient (s.colour.withAlpha (0.3f), x + 8.0f, 0.0f, s.colour.withAlpha (0.0f), x + w - 8.0f, 0.0f,
                                                 false));
        g.fillRect (x + 8.0f, y + h - 3.0f, std::max (0.0f, w - 16.0f), 1.5f);
        if (s.isMaster)
        {
            g.setGradientFill (theme::glowGradient ({ x, y }, w, 0.55f));
            g.drawRoundedRectangle (x + 0.5f, y + 0.5f, std::max (0.0f, w - 1.0f), std::max (0.0f, h - 1.0f), 7.0f, 1.2f);
        }
    }

    {
        const theme::ScopedPaintTime t ("strip.band+lamps");
        if (face)
        {
            juce::Path band;
            band.addRoundedRectangle (x, y, w, std::min (22.0f, h), 7.0f, 7.0f, true, true, false, false);
            g.setGradientFill (juce::ColourGradient (plate.brighter (0.3f).withAlpha (0.9f), x, y, plate.darker (0.25f).withAlpha (0.9f), x,
                                                     y + 22.0f, false));
            g.fillPath (band);
            g.setColour (juce::Colours::white.withAlpha (0.14f));
            theme::drawHLine (g, y + 1.0f, x + 7.0f, x + w - 7.0f);
            g.setColour (juce::Colours::black.withAlpha (0.4f));
            theme::drawHLine (g, y + 21.0f, x + 2.0f, x + w - 2.0f);
            g.setColour (s.colour.withAlpha (0.9f));
            g.fillRoundedRectangle (x + 10.0f, y + 1.5f, std::max (0.0f, w - 20.0f), 2.5f, 1.25f);
        }
        else if (layer == 1 && s.stripIndex >= 0 && (size_t) s.stripIndex < meters.peakHold.size())
        {
            // The index has been checked against peakHold before meters.hot is asked about this
            // strip. The green lamp is lit above -60 dB, and the box keeps the painting to the
            // band's right end.
            mixer::paintWithin (g, Rect ((int) (x + w) - 28, (int) y + 2, 28, 18), [&] {
                theme::drawStatusLed (g, theme::green, s.levelDb > -60.0f, x + w - 19.0f, y + 11.0f, 2.4f);
                theme::drawStatusLed (g, theme::pink, meters.hot (s.stripIndex), x + w - 8.5f, y + 11.0f, 2.4f);
            });
        }
    }
}

// Works down the upper rows of the strip. Each block tests its own row, which may be empty, and
// picks the layers it draws in, so one call paints just the parts that belong to the given layer.
void MixerPanel::paintStripControls (juce::Graphics& g, const Strip& s, const mixer::StripRows& rows, int layer)
{
    const bool face = layer == 0, set = layer == 2;

    if (face && ! rows.nameRow.isEmpty())
    {
        const theme::ScopedPaintTime t ("strip.nameplate");
        const auto plateArea = rows.nameRow.toFloat().expanded (2.0f, 1.0f);
        theme::drawReliefBox (g, juce::Colour (0xff171a23u), plateArea, 1.6f, 1.2f, 0.2f, 0.35f, 14.0f, 0.2f, 1.0f, 0.3f);
        g.setColour (s.colour.withAlpha (0.85f));
        g.fillRoundedRectangle (plateArea.getX(), plateArea.getY(), plateArea.getWidth(), 1.6f, 0.8f);
        auto nameBox = rows.nameRow;
        if (rows.nameRow.getWidth() > 63 && s.track != nullptr)
        {
            const RectF icon ((float) rows.nameRow.getX() + 4.0f, (float) rows.nameRow.getCentreY() - 5.5f, 11.0f, 11.0f);
            theme::drawCategoryIcon (g, mixer::stripCategory (s.track, false), s.colour.brighter (0.3f), icon);
            // The icon covers 4 to 15 px from the left, so the name is centred in what remains.
            nameBox = nameBox.withTrimmedLeft (15);
        }
        g.setColour (theme::text.withAlpha (0.9f));
        g.setFont (s.isMaster ? theme::labelFont (9.5f) : theme::uiFontBold (10.5f));
        g.drawText (s.name, nameBox, juce::Justification::centred, true);
    }

    if (! rows.panRow.isEmpty())
    {
        const theme::ScopedPaintTime t ("strip.pan");
        const auto slot = rows.panRow.toFloat().reduced (4.0f, 2.0f);
        if (face)
        {
            theme::drawInsetScreen (g, slot, 3.0f);
            g.setColour (theme::base6.brighter (0.4f));
            g.drawVerticalLine ((int) slot.getCentreX(), slot.getY() + 2.0f, slot.getBottom() - 2.0f);
            // The slot is the pan: its sides say which is which.
            if (s.hasPan && ! s.isMaster && slot.getWidth() >= 40.0f)
            {
                g.setColour (theme::textFaint.withAlpha (0.7f));
                g.setFont (theme::labelFont (5.5f));
                g.drawText ("L", slot.withWidth (9.0f).translated (2.0f, 0.0f), juce::Justification::centred, false);
                g.drawText ("R", slot.withTrimmedLeft (slot.getWidth() - 9.0f).translated (-2.0f, 0.0f), juce::Justification::centred, false);
            }
        }
        else if (set && s.hasPan && ! s.isMaster && slot.getWidth() > 0.0f)
        {
            const juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (rows.panRow.expanded (2));
            const float pan = std::isfinite (s.pan) ? (float) juce::jlimit (-1.0, 1.0, s.pan) : 0.0f;
            // Pan -1, 0 and 1 fall on the slot's left edge, middle and right edge; 0.5 in a 52 px
            // slot lies 39 px in. A non-finite pan has become 0 and shows centred.
            const float px = slot.getX() + (pan * 0.5f + 0.5f) * slot.getWidth();
            g.setColour (s.colour.withAlpha (0.3f));
            // The glow is 8 px wide, so at full pan half of it leaves the slot, by the same 4 px
            // the slot is inset from the row.
            g.fillRoundedRectangle (px - 4.0f, slot.getY(), 8.0f, slot.getHeight(), 3.0f);
            g.setColour (s.colour.brighter (0.35f));
            g.fillRoundedRectangle (px - 1.25f, slot.getY() + 1.5f, 2.5f, std::max (0.0f, slot.getHeight() - 3.0f), 1.25f);
        }
    }

    // The master's flags are -1, which has every bit set and would read as muted and soloed, so
    // negative values are kept out. The keys can be baked because the flags are in the face key.
    if (face && s.flags >= 0 && ! rows.toggleRow.isEmpty())
    {
        const theme::ScopedPaintTime t ("strip.ms");
        const auto& r = rows.toggleRow;
        // The pair measures 40 px, two 18 px keys and a 4 px gap, and is centred in the row.
        const float kx = (float) r.getX() + (float) (r.getWidth() - 40) / 2.0f, ky = (float) r.getY() + (float) (r.getHeight() - 12) / 2.0f;
        drawStripToggle (g, juce::Colour (0xfff0a35cu), (s.flags & 1) != 0, "M", kx, ky, 18.0f, 12.0f);
        drawStripToggle (g, theme::green, (s.flags & 2) != 0, "S", kx + 22.0f, ky, 18.0f, 12.0f);
    }

    if (! s.isMaster && ! rows.knobsA.isEmpty())
    {
        const theme::ScopedPaintTime t ("strip.knobs");
        const KnobRowPaint ctx { g, s.stripIndex, layer };
        const bool own = s.track != nullptr && s.stripIndex >= 0;
        // Null for a strip without a track or one the row has no set for; drawKnobRow then shows
        // three dim knobs in the face.
        auto setOf = [&] (const std::vector<KnobSet>& row) -> const KnobSet* {
            return own && (size_t) s.stripIndex < row.size() ? &row[(size_t) s.stripIndex] : nullptr;
        };
        drawKnobRow (ctx, rows.knobsA, setOf (knobRowA), s.colour, 0);
        // The second row starts at slot 3, so its knobs count as 3 to 5 when compared with the
        // hovered and the dragged slot.
        if (! rows.knobsB.isEmpty())
            drawKnobRow (ctx, rows.knobsB, setOf (knobRowB),
                         mixer::knobRowBColour (s.track != nullptr ? &s.track->fx : nullptr, theme::textFaint), 3);
    }
}

void MixerPanel::paintStripRows (juce::Graphics& g, const Strip& s, const mixer::StripRows& rows, int layer)
{
    const bool face = layer == 0, live = layer == 1;
    const float x = (float) s.bounds.getX(), y = (float) s.bounds.getY(), w = (float) s.bounds.getWidth(),
                h = (float) s.bounds.getHeight();

    paintStripControls (g, s, rows, layer);

    // paintSends divides by the number of buses and reads the track and the song unchecked, so
    // these tests are its preconditions. It runs for both the set and the live layer.
    if (! face && s.track != nullptr && ! rows.sendRow.isEmpty() && song != nullptr && ! song->buses.empty())
        paintSends (g, s, rows, layer);

    if (face && ! rows.chipRow.isEmpty())
        paintChips (g, s, rows.chipRow);

    if (live && s.isMaster && ! rows.scopeRow.isEmpty())
        paintMasterScope (g, s, rows.scopeRow);

    if (! rows.dbWell.isEmpty())
    {
        const auto& r = rows.dbWell;
        if (face)
        {
            const theme::ScopedPaintTime t ("strip.dbwell");
            const float side = 0.18f * (float) r.getWidth() > 2.0f ? 0.18f * (float) r.getWidth() : 2.0f;
            theme::drawInsetScreen (g, r.toFloat().reduced (side, 1.0f), 3.0f);
        }
        else if (live)
        {
            const juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (r);
            // The text is the gain but its colour follows the level, which is why it belongs to
            // the live layer.
            g.setColour (s.levelDb > -3.0f ? theme::pink : theme::text.withAlpha (s.isMaster ? 0.9f : 0.82f));
            g.setFont (theme::monoFont (9.0f));
            // A non-finite gain reads 0.0, and the limits keep the text short.
            const double gain = std::isfinite (s.gainDb) ? juce::jlimit (-999.0, 999.0, s.gainDb) : 0.0;
            g.drawText (juce::String (gain, 1) + " dB", r, juce::Justification::centred, false);
        }
    }

    if (! rows.faderZone.isEmpty())
        paintFaderAndMeter (g, s, rows.faderZone, layer);

    if (face)
    {
        const float fh = std::min (5.0f, h - 3.0f);
        if (fh > 0.0f)
        {
            juce::Path foot;
            foot.addRoundedRectangle (x + 1.5f, y + h - 1.5f - fh, std::max (0.0f, w - 3.0f), fh, 6.0f, 6.0f, false, false, true, true);
            g.setColour (s.colour.withAlpha (s.isMaster ? 0.6f : 0.8f));
            g.fillPath (foot);
            g.setColour (juce::Colours::white.withAlpha (0.2f));
            g.fillRect (x + 4.5f, y + h - 1.5f - fh, std::max (0.0f, w - 9.0f), 1.0f);
        }
    }
}

//==============================================================================
void MixerPanel::drawKnobRow (const KnobRowPaint& ctx, Rect row, const KnobSet* set, juce::Colour colour, int base)
{
    auto& g = ctx.g;
    // Takes the same names in the same order as stripFaceKey, so a changed caption comes with a
    // changed key. Unused slots still need an entry, as captions are matched to knobs by position.
    juce::StringArray names;
    for (int k = 0; k < 3; ++k)
        names.add (set != nullptr && k < set->count ? set->params[(size_t) k].name() : juce::String());
    const auto captions = mixer::knobCaptions (names);

    // Whole pixels per slot; up to 2 px left over stay empty at the row's right end.
    const int slotW = row.getWidth() / 3;
    int sx = row.getX();
    for (int k = 0; k < 3; ++k)
    {
        const int width = std::min (row.getRight() - sx, slotW);
        const RectF knob ((float) sx + (float) (width - 16) / 2.0f, (float) row.getY() + 1.0f, 16.0f, 16.0f);
        const bool has = set != nullptr && k < set->count;
        const auto cap = set != nullptr ? set->capColour : juce::Colour();
        // The slot reaches 14 px above the row to take in the value text shown during a drag.
        // Slots outside the repaint are skipped before their parameter is read.
        if (has && ctx.layer == 1 && g.clipRegionIntersects (Rect (sx, row.getY() - 14, width, row.getHeight() + 14)))
        {
            const juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (Rect (sx, row.getY() - 14, width, row.getHeight() + 14));
            const auto& p = set->params[(size_t) k];
            // base tells the two rows apart: k = 1 in the second row is slot 4, in the first row
            // slot 1.
            if (hoverKnobStrip == ctx.stripIndex && hoverKnobSlot == base + k)
                theme::drawOutline (g, colour, knob.expanded (1.0f), 9.0f, 1.2f);
            theme::drawSmallKnob (g, colour, cap, knob, p.normalisedBaseValue(), 1.0f);
            if (gesture.dragKnobSlot == base + k && gesture.dragStrip == ctx.stripIndex)
            {
                g.setColour (colour.brighter (0.4f));
                g.setFont (theme::monoFont (8.5f));
                g.drawText (p.baseValueText(), Rect (sx, row.getY() - 14, width, 11), juce::Justification::centred, true);
            }
        }
        else if (ctx.layer == 0)
        {
            // A knob with a parameter leaves just its caption in the face, as its body turns with
            // the value and is painted live. An unused one does not move, so the whole dim knob is
            // baked.
            if (has)
                theme::drawEngravedText (g, Rect (sx, row.getBottom() - 8, width, 8), theme::labelFont (7.0f), captions[k], juce::Justification::centred,
                          theme::textDim.withAlpha (0.85f));
            else
                theme::drawSmallKnob (g, colour, cap, knob, 0.0f, 0.28f);
        }
        sx += width;
    }
}

void MixerPanel::drawStripToggle (juce::Graphics& g, juce::Colour colour, bool on, const juce::String& letter, float x, float y,
                                  float w, float h)
{
    if (on)
    {
        g.setColour (colour.withAlpha (0.3f));
        g.fillRoundedRectangle (x - 2.0f, y - 2.0f, w + 4.0f, h + 4.0f, 5.5f);
    }
    const auto body = on ? colour.brighter (0.05f) : juce::Colour (0xff232837u);
    const float light = on ? 0.75f : 0.55f, shade = on ? 0.2f : 0.35f;

    const float S = theme::displayScale (g);
    const int pw = theme::spritePixels (S, w + 8.0f), ph = theme::spritePixels (S, h + 8.0f);
    bool fresh = false;
    // The key carries the scale, the size and the body colour. light and shade are not in it, but
    // they follow the on state, which changes the body colour as well. Keys of one size that are
    // off have the same body and share one sprite.
    auto& img = theme::sheetStore (tagStripKey ^ theme::scaleField (S) ^ theme::firstSizeField (juce::roundToInt (w))
                                       ^ theme::secondSizeField (juce::roundToInt (h)) ^ theme::colourField (body),
                                   pw, ph, fresh);
    if (fresh)
    {
        theme::BoxRelief r;
        // Centred in a sheet that is 4 px larger than the key on each side; the blit below takes
        // off the same 4 px.
        r.centreX = (w + 8.0f) / 2.0f;
        r.centreY = (h + 8.0f) / 2.0f;
        r.halfWidth = w / 2.0f;
        r.halfHeight = h / 2.0f;
        // For a 12 px key this gives a corner of 3.6 px, while the bevel is held at 2.2 px instead
        // of 2.64.
        r.cornerRadius = std::min (0.3f * h, 4.5f);
        r.bevelWidth = std::min (0.22f * h, 2.2f);
        r.bevelHeight = 1.6f;
        r.crownHeight = 0.35f;
        r.colour = body;
        r.specularStrength = light;
        r.specularPower = 18.0f;
        r.gloss = shade;
        theme::bakeBoxRelief (img, r, S, 1.0f, 1.8f, 3.0f, 0.42f);
    }
    theme::blitSprite (g, img, juce::roundToInt (x - 4.0f), juce::roundToInt (y - 4.0f), S, 1.0f);

    g.setColour (on ? theme::base0 : theme::textFaint);
    g.setFont (theme::fontOf (9.0f, juce::Font::bold));
    g.drawText (letter, RectF (x, y, w, h), juce::Justification::centred, false);
}

//==============================================================================
void MixerPanel::paintSends (juce::Graphics& g, const Strip& s, const mixer::StripRows& rows, int layer)
{
    const auto& row = rows.sendRow;
    const int nB = (int) song->buses.size();
    const int slotW = row.getWidth() / nB;
    const auto captionFont = theme::labelFont (6.5f);
    int sx = row.getX();
    for (int j = 0; j < nB && slotW > 0; ++j)
    {
        const int width = std::min (slotW, row.getRight() - sx);
        // How far the caption line reaches below the knobs, 0 without one. The slot spans from 13
        // px above the row, for the drag readout, down to there.
        const int below = rows.sendCaption.isEmpty() ? 0 : rows.sendCaption.getBottom() - row.getBottom();
        const Rect slot (sx, row.getY() - 13, width, row.getHeight() + 13 + below);
        if (! g.clipRegionIntersects (slot))
        {
            // A skipped slot still moves sx on, or the next knobs would be drawn in the wrong
            // place.
            sx += width;
            continue;
        }
        const juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (slot);
        const auto& bus = song->buses[(size_t) j];
        // A bus without a send gives -100: the knob then sits at 0 with a faint letter and gets no
        // drag readout.
        const double sendDb = mixer::sendLevelDb (*s.track, bus.id);
        const float v = mixer::sendKnobValue (sendDb);
        const RectF knob ((float) sx + (float) (width - 17) / 2.0f, (float) row.getCentreY() - 8.5f, 17.0f, 17.0f);
        if (layer == 2)
        {
            theme::drawSmallKnob (g, theme::orange, juce::Colour(), knob, v, 1.0f);
            g.setColour ((sendDb > -99.0 ? theme::orange.brighter (0.3f) : theme::textFaint).withAlpha (0.6f));
            g.setFont (theme::labelFont (5.8f));
            g.drawText (bus.id.substring (0, 1).toUpperCase(), knob, juce::Justification::centred, false);
            // Under the knob, where the strip has room: which bus and how much.
            if (below > 0)
            {
                const Rect caption (sx, rows.sendCaption.getY(), width, rows.sendCaption.getHeight());
                g.setColour ((sendDb > -99.0 ? theme::orange.brighter (0.2f) : theme::textFaint).withAlpha (0.8f));
                g.setFont (captionFont);
                g.drawText (mixer::sendCaption (bus.id, sendDb, (float) width - 2.0f, captionFont), caption, juce::Justification::centred, false);
            }
        }
        else if (gesture.draggingSend && gesture.dragSendBus == j && gesture.dragStrip == s.stripIndex && sendDb > -99.0)
        {
            // The live layer adds only this readout above the knob being dragged; the knob itself
            // comes with the set layer.
            g.setColour (theme::orange);
            g.setFont (theme::monoFont (8.5f));
            g.drawText (juce::String (sendDb, 1), Rect (sx, row.getY() - 13, width, 11), juce::Justification::centred, false);
        }
        sx += width;
    }
}

void MixerPanel::paintChips (juce::Graphics& g, const Strip& s, Rect row)
{
    const theme::ScopedPaintTime t ("strip.chips");
    auto area = row.toFloat().reduced (3.0f, 2.0f);
    const int inserts = s.fx != nullptr ? (int) s.fx->size() : 0;
    // No list and an empty list look alike: a faint placeholder.
    if (inserts == 0)
    {
        g.setColour (juce::Colours::white.withAlpha (0.035f));
        g.fillRoundedRectangle (area, 3.0f);
        g.setColour (theme::textFaint.withAlpha (0.4f));
        g.setFont (theme::labelFont (5.8f));
        g.drawText ("INSERTS", area, juce::Justification::centred, false);
        return;
    }
    if (inserts > 3)
    {
        // removeFromRight also narrows area, so the chips share what is left: with five inserts,
        // "+2" takes 12 px.
        const auto more = area.removeFromRight (12.0f);
        g.setColour (theme::textDim);
        g.setFont (theme::monoFont (7.0f));
        g.drawText ("+" + juce::String (inserts - 3), more, juce::Justification::centred, false);
    }
    const int chips = std::min (3, inserts);
    // The chips share the width less 2 px between neighbours: three in 54 px get about 16.7 px
    // each.
    const float cw = (area.getWidth() - 2.0f * (float) (chips - 1)) / (float) chips;
    if (cw <= 0.0f)
        return;
    for (int k = 0; k < chips; ++k)
    {
        const auto& fx = (*s.fx)[(size_t) k];
        const RectF chip (area.getX() + (float) k * (cw + 2.0f), area.getY(), cw, area.getHeight());
        // A bypassed insert keeps its chip, dimmed. The face key records the bypass, so switching
        // it leads to a new face.
        const bool active = ! fx.bypass;
        theme::drawReliefBox (g, juce::Colour (0xff262c3au), chip, 1.2f, 1.0f, 0.2f, 0.3f, 14.0f, 0.2f, 1.0f, 0.25f);
        theme::drawLed (g, active ? theme::green : theme::textFaint, active, chip.getX() + 4.0f, chip.getCentreY(), 1.8f);
        g.setColour (active ? theme::text : theme::textFaint);
        g.setFont (theme::monoFont (6.8f));
        g.drawText (mixer::chipCaption (fx), chip.withTrimmedLeft (8.0f), juce::Justification::centred, false);
    }
}

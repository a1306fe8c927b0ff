// A rack module's face: plate, rails, screws, the target's level meter,
// category stripe, header controls (bypass LED, arrows, cross, name), the
// picture screen, and the bypassed and crashed washes.
#include "rack/FxRackPanel.h"
#include "theme/Fonts.h"
#include "theme/Hardware.h"
#include "theme/OpaqueCopy.h"
#include "theme/PaintKey.h"
#include "theme/Palette.h"
#include "theme/Plates.h"
#include "theme/SheetStore.h"
#include <cmath>

using namespace mivodaw;
namespace rk = mivodaw::rack;

// Draws the stored picture first and the live meter over it. The meter's level is not part of the
// picture's key, so a moving level costs one blit and never a rebake of the face.
void FxRackPanel::Module::paint (juce::Graphics& g)
{
    // The header's hit areas follow the size at every paint, cached or not.
    paintHeaderAreas ((float) getWidth());
    const float S = theme::displayScale (g);
    theme::drawOpaqueSprite (g, keptPicture (S), 0, 0, S);
    if (entry() != nullptr)
        paintMeter (g, (float) getWidth(), (float) getHeight());
}

// Repaints only the strip's columns of the module. It asks for the same kept picture as paint()
// and shifts it left by the strip's own x, so each pixel lands where the full paint would put it.
// No vertical shift is made, so the strip has to start at the module's top edge.
void FxRackPanel::Module::LevelStrip::paint (juce::Graphics& g)
{
    auto& m = module;
    const int left = getX();
    const float S = theme::displayScale (g);
    theme::drawOpaqueSprite (g, m.keptPicture (S), -left, 0, S);
    if (m.entry() == nullptr)
        return;
    // From here the origin is the module's corner again, which lets paintMeter work in module
    // coordinates; the strip's own bounds clip the rest.
    g.setOrigin (-left, 0);
    m.paintMeter (g, (float) m.getWidth(), (float) m.getHeight());
}

// Draws the face without the rack's pixels under it, which keptPicture would bake in, so whatever
// the face leaves uncovered stays transparent. Without an entry nothing is drawn.
void FxRackPanel::Module::paintSeeThrough (juce::Graphics& g)
{
    const auto* fx = entry();
    if (fx == nullptr)
        return;
    paintHeaderAreas ((float) getWidth());
    paintFaceOf (g, *fx);
    paintMeter (g, (float) getWidth(), (float) getHeight());
}

// Sums up the changeable state that paintFace reads. A new input to the face has to be added here
// too, or the cache goes on showing the old picture. The size is left out because both callers
// hand it on separately.
std::uint64_t FxRackPanel::Module::faceKey (const SongFx& fx) const
{
    // A bypassed face gets no hover wash, so hover is forced to false there and the mouse passing
    // over it does not change the key.
    const bool hovered = ! fx.bypass && isMouseOverOrDragging (true);
    const int n = panel.pluginList() != nullptr ? (int) panel.pluginList()->size() : 0;
    // The same proportion paintMiniScreen draws from, 0.5 without knobs. It is keyed in steps of
    // 1/2000: 0.25 becomes 500, and a move too small to change the rounded number keeps the
    // picture.
    const float first = knobs.isEmpty() ? 0.5f : (float) knobs[0]->valueToProportionOfLength (knobs[0]->getValue());
    // What the face shows, hashed without building a text.
    theme::PaintKey key;
    // The comparison with n decides the right arrow's brightness. In a rack of three, index 2
    // gives false; adding a fourth plugin turns it true and redraws this module, although nothing
    // of its own changed.
    key.add (displayName).add (fxIndex).add (fxIndex + 1 < n).add (fx.bypass).add (hovered).add (panel.dragFrom == fxIndex)
        .add (panel.contextModule == fxIndex).add (juce::roundToInt (first * 2000.0f)).add (knobs.size()).add (isVst3).add (fx.preset)
        .add (panel.tint());
    return key.value;
}

// A quarantined face is painted directly. faceKey carries no quarantine flag, so in the cache the
// crashed and the normal face would share one key.
void FxRackPanel::Module::paintFaceOf (juce::Graphics& g, const SongFx& fx)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    if (quarantined)
        return paintFace (g, fx, w, h);
    // Two pointers: small enough for the function to hold without allocating.
    const auto* f = &fx;
    // The lambda holds a bare pointer to fx, so it has to run before the caller's entry goes away.
    panel.drawCached (g, faceKey (fx), getWidth(), getHeight(), [this, f] (juce::Graphics& pg) { paintFace (pg, *f, (float) getWidth(), (float) getHeight()); });
}

// Returns the rack background and the face baked into one bitmap at scale S, rebuilt only when the
// key changes. The reference is to the member, so the next bake changes what it shows. paint() and
// the level strip share it.
const juce::Image& FxRackPanel::Module::keptPicture (float S)
{
    const auto* fx = entry();
    // Where the module sits in the rack picks the rack's pixels under it.
    const auto at = panel.getLocalPoint (this, juce::Point<int>());
    const auto view = panel.viewport.getBounds();
    theme::PaintKey key;
    // Position, panel size and viewport bounds are keyed because the background under the module
    // depends on them; scrolling or resizing the rack therefore rebakes. The scale is keyed to a
    // thousandth: 1.25 becomes 1250.
    key.add (at.x).add (at.y).add (getWidth()).add (getHeight()).add (panel.getWidth()).add (panel.getHeight())
        .add (view.getX()).add (view.getY()).add (view.getWidth()).add (view.getHeight()).add (panel.tint())
        .add (juce::roundToInt (S * 1000.0f)).add (fx != nullptr).add (quarantined);
    if (fx != nullptr)
        key.add (quarantined ? (std::uint64_t) 0 : faceKey (*fx));
    if (picture.isValid() && key.value == pictureKey)
        return picture;
    const int pw = theme::spritePixels (S, (float) getWidth()), ph = theme::spritePixels (S, (float) getHeight());
    // With the pixel size unchanged the bitmap is wiped and used again, so a hover or a knob turn
    // allocates no new image.
    if (picture.isValid() && picture.getWidth() == pw && picture.getHeight() == ph)
        picture.clear (picture.getBounds());
    else
        picture = juce::Image (juce::Image::ARGB, pw, ph, true, juce::SoftwareImageType());
    pictureKey = key.value;
    juce::Graphics pg (picture);
    pg.addTransform (juce::AffineTransform::scale (S));
    {
        // The shift brings the module's place in the panel to the picture's corner: with the
        // module at (120, 40), that panel point lands on (0, 0). The saved state ends with this
        // block, so the face after it is drawn unshifted and on top.
        const juce::Graphics::ScopedSaveState keep (pg);
        pg.setOrigin (-at);
        panel.paintUnderModules (pg);
    }
    if (fx != nullptr)
        paintFaceOf (pg, *fx);
    return picture;
}

void FxRackPanel::Module::paintMeter (juce::Graphics& g, float w, float h)
{
    if (! panel.targetLevel)
        return;
    const float R = w - 1.0f;
    const float v = panel.targetLevel();
    const juce::Rectangle<float> screen (R - 7.7f, 12.5f, 6.6f, std::max (h - 25.0f, 0.0f));
    const juce::Rectangle<float> bar (R - 6.2f, 14.0f, 3.6f, std::max (h - 28.0f, 0.0f));
    // The limits are exclusive: exactly -3 is still yellow and exactly -10 still green.
    const auto tip = v > -3.0f ? theme::pink : v > -10.0f ? theme::yellow : theme::green;
    // Maps -48..0 onto 0..1: -12 gives 0.75, while -60 is held at 0 and +3 at 1.
    const float level = juce::jlimit (0.0f, 1.0f, (v + 48.0f) / 48.0f);
    // The screen and its bar as one stored picture per look (lit segments, glow
    // step, tip colour) and size: a bar drawn segment by segment costs two path
    // fills a segment. The picture spans the module's last 12 columns and is
    // baked at the bar's own sub-pixel place, so it holds the same coverage.
    const int left = getWidth() - meterPictureWidth;
    const float S = theme::displayScale (g);
    theme::PaintKey look;
    look.add (getWidth()).add (getHeight()).add (juce::roundToInt (S * 1000.0f))
        .add (theme::meterBarLook ({ bar.getWidth(), bar.getHeight() }, level, theme::green, tip));
    // The tag fills the top byte and the mask below clears that byte of the hash, so the XOR
    // leaves 0xD7 intact and the look keeps 56 bits.
    constexpr std::int64_t tagRackMeter = (std::int64_t) 0xD7 << 56;
    bool fresh = false;
    auto& picture = theme::sheetStore (tagRackMeter ^ (std::int64_t) (look.value & 0x00ffffffffffffffull),
                                       theme::spritePixels (S, (float) meterPictureWidth), theme::spritePixels (S, h), fresh);
    if (fresh)
    {
        juce::Graphics pg (picture);
        // The shift is applied before the scale. In a module 100 wide with a 12 wide picture, left
        // is 88, so x = 90 becomes 2 and, at scale 2, pixel column 4.
        pg.addTransform (juce::AffineTransform::translation ((float) -left, 0.0f).scaled (S));
        theme::drawInsetScreen (pg, screen, 2.0f);
        theme::drawMeterBar (pg, bar, level, theme::green, tip);
    }
    theme::blitSprite (g, picture, left, 0, S);
}

// Paints from the bottom up, and the order is part of the look: plate and hover wash, rails and
// screws, stripe, drag and context marks, header, screen, text. The crashed wash comes last so
// that it tints everything beneath it.
void FxRackPanel::Module::paintFace (juce::Graphics& g, const SongFx& fxRef, float w, float h)
{
    const auto* fx = &fxRef;
    const float R = w - 1.0f, B = h - 1.0f;
    const bool bypassed = fx->bypass;
    const float opacity = bypassed ? 0.55f : 1.0f;
    // The floor at zero keeps a module under 2 pixels wide or high from making a negative
    // rectangle.
    const juce::Rectangle<float> plate (1.0f, 1.0f, std::max (w - 2.0f, 0.0f), std::max (h - 2.0f, 0.0f));
    theme::drawFacePlate (g, false, plate, 7.0f, opacity);
    if (! bypassed && isMouseOverOrDragging (true))
    {
        g.setColour (juce::Colours::white.withAlpha (0.035f));
        g.fillRoundedRectangle (plate, 7.0f);
    }
    g.setColour (juce::Colours::black.withAlpha (0.2f * opacity));
    g.fillRoundedRectangle (2.0f, 2.0f, 6.5f, h - 4.0f, 3.0f);
    g.fillRoundedRectangle (R - 7.5f, 2.0f, 6.5f, h - 4.0f, 3.0f);
    // Neighbours share screw numbers: module 0 uses 0 to 3 and module 1 uses 2 to 5, so the right
    // pair of one has the numbers of the left pair of the next.
    theme::drawScrew (g, 2 * fxIndex, 5.6f, 7.5f, 2.4f);
    theme::drawScrew (g, 2 * fxIndex + 1, 5.6f, B - 6.5f, 2.4f);
    theme::drawScrew (g, 2 * fxIndex + 2, R - 4.6f, 7.5f, 2.4f);
    theme::drawScrew (g, 2 * fxIndex + 3, R - 4.6f, B - 6.5f, 2.4f);

    theme::drawInsetPlate (g, fxCategoryColour (displayName.toLowerCase()), { 9.5f, 6.0f, 3.5f, std::max (h - 12.0f, 0.0f) }, 1.75f,
                           bypassed ? 0.35f : 1.0f);
    if (panel.dragFrom == fxIndex)
    {
        g.setColour (panel.tint().withAlpha (0.14f));
        g.fillRoundedRectangle (plate, 8.0f);
    }
    if (panel.contextModule == fxIndex)
    {
        g.setColour (theme::lilac.withAlpha (0.495f));
        g.drawRoundedRectangle (1.6f, 1.6f, w - 3.2f, h - 3.2f, 8.0f, 1.5f);
    }
    paintHeader (g, *fx, w);
    // At a height of exactly 103 the screen is still left out.
    if (h > 103.0f)
        paintMiniScreen (g, w, bypassed);
    // A VST3 module gets this text even when it has knobs.
    if (isVst3 || knobs.isEmpty())
        paintNoKnobs (g, *fx, w, h);
    if (bypassed)
    {
        g.setColour (theme::textFaint);
        g.setFont (theme::labelFont (8.0f));
        // The label takes the bottom 11 pixels. At a height of 8 it takes all 8 and starts at 0,
        // never above the module.
        g.drawText ("BYPASSED", juce::Rectangle<float> (0.0f, h - std::min (h, 11.0f), w, std::min (h, 11.0f)),
                    juce::Justification::centred, false);
    }
    if (quarantined)
    {
        const juce::Colour amber (0xffc9822e);
        g.setColour (amber.withAlpha (0.16f));
        g.fillRoundedRectangle (plate, 8.0f);
        g.setColour (amber);
        g.setFont (theme::labelFont (8.0f));
        g.drawFittedText ("CRASHED LAST SESSION\nclick to retry",
                          juce::Rectangle<float> (8.0f, 24.0f, w - 16.0f, h - 32.0f).toNearestInt(), juce::Justification::centred, 2);
    }
}

// Shares out the header by priority: LED, cross, right arrow, left arrow, and the name gets what
// is left. At w = 100 the LED spans 14 to 26, the name 26 to 49, the arrows 49 to 61 and 61 to 73,
// the cross 73 to 86. At w = 60 only 7 pixels remain for the right arrow, and the left arrow and
// the name are empty. paintHeader draws into these rectangles, so they are set before a face is
// painted.
void FxRackPanel::Module::paintHeaderAreas (float w)
{
    const float IW = std::max (w - 28.0f, 0.0f);
    const float S1 = std::min (IW, 12.0f), S2 = std::min (IW - S1, 13.0f), P = IW - S1 - S2;
    const float right = std::min (P, 12.0f), left = std::min (P - right, 12.0f);
    bypassArea = { 14.0f, 3.0f, S1, 14.0f };
    removeArea = { 14.0f + IW - S2, 3.0f, S2, 14.0f };
    moveRightArea = { removeArea.getX() - right, 3.0f, right, 14.0f };
    moveLeftArea = { moveRightArea.getX() - left, 3.0f, left, 14.0f };
    nameArea = { bypassArea.getRight(), 3.0f, std::max (moveLeftArea.getX() - bypassArea.getRight(), 0.0f), 14.0f };
}

void FxRackPanel::Module::paintHeader (juce::Graphics& g, const SongFx& fx, float)
{

    theme::drawLed (g, fx.bypass ? theme::textFaint : theme::green, ! fx.bypass, bypassArea.getCentreX(), 10.0f, 3.4f);
    g.setColour (theme::textDim);
    const auto cross = removeArea.reduced (3.0f);
    g.drawLine (cross.getX(), cross.getY(), cross.getRight(), cross.getBottom(), 1.3f);
    g.drawLine (cross.getX(), cross.getBottom(), cross.getRight(), cross.getY(), 1.3f);

    const int n = panel.pluginList() != nullptr ? (int) panel.pluginList()->size() : 0;
    g.setFont (theme::uiFontBold (9.0f));
    // An arrow with nowhere to go is only dimmed; its area keeps its size.
    g.setColour (theme::textDim.withAlpha (fxIndex > 0 ? 0.9f : 0.3f));
    // The arrows are not ASCII, so they go through fromUTF8; the plain char constructor of
    // juce::String expects ASCII.
    g.drawText (juce::String::fromUTF8 ("\xe2\x97\x80"), moveLeftArea, juce::Justification::centred, false);
    g.setColour (theme::textDim.withAlpha (fxIndex + 1 < n ? 0.9f : 0.3f));
    g.drawText (juce::String::fromUTF8 ("\xe2\x96\xb6"), moveRightArea, juce::Justification::centred, false);
    theme::drawEngravedText (g, nameArea.toNearestInt(), theme::uiFontBold (10.0f), displayName, juce::Justification::centredLeft,
                             fx.bypass ? theme::textDim : panel.tint().brighter (0.25f));
}

void FxRackPanel::Module::paintNoKnobs (juce::Graphics& g, const SongFx& fx, float w, float h)
{
    const float R = w - 1.0f, B = h - 1.0f;
    g.setColour (theme::textDim);
    g.setFont (theme::uiFont (9.0f));
    g.drawFittedText (rk::noKnobText (fx, isVst3), juce::Rectangle<float> (13.0f, 22.0f, w - 26.0f, h - 26.0f).toNearestInt(),
                      juce::Justification::topLeft, 3);
    // Three grooves counted up from the bottom edge. At h = 101 their tops are near 83.8, 87.5 and
    // 91.1, each about 2 high with a light line at its lower edge.
    for (int i = 0; i < 3; ++i)
    {
        const float top = B - 17.0f + 0.8066667f + (float) i * 3.6666667f;
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff05060a), 0.0f, top, juce::Colour (0xff191d26), 0.0f, top + 2.0533333f,
                                                 false));
        g.fillRoundedRectangle (R - 38.0f, top, 26.0f, 2.0533333f, 1.0266667f);
        g.setColour (juce::Colours::white.withAlpha (0.09f));
        g.drawHorizontalLine ((int) (top + 2.0533333f), R - 38.0f + 1.5f, R - 38.0f + 24.5f);
    }
}

// Chooses a picture from words in the display name and bends it by the first knob's position. It
// is a drawing only: no audio is read.
void FxRackPanel::Module::paintMiniScreen (juce::Graphics& g, float w, bool bypassed)
{
    // Below a width of 86 there is no screen. Past this point e is at least 54, so the divisions
    // by e cannot meet zero.
    if (w - 26.0f < 60.0f)
        return;
    const float e = w - 32.0f;
    const auto name = displayName.toLowerCase();
    const auto c = fxCategoryColour (name);
    const float v = knobs.isEmpty() ? 0.5f : (float) knobs[0]->valueToProportionOfLength (knobs[0]->getValue());
    theme::drawInsetScreen (g, { 13.0f, 20.0f, w - 26.0f, 25.0f }, 4.0f);
    // Restores the clip on return; without it, whatever paintFace draws next would be cut to the
    // screen.
    juce::Graphics::ScopedSaveState saved (g);
    juce::Path clip;
    clip.addRoundedRectangle (16.0f, 22.5f, e, 20.0f, 2.5f);
    g.reduceClipRegion (clip);
    const auto stroke = [&g] (const juce::Path& p, juce::Colour colour, float thickness)
    {
        g.setColour (colour);
        g.strokePath (p, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
    };
    // Matches parts of words, and case counts, hence the lowered name. "sequencer" contains "eq"
    // and would get the curve.
    const auto has = [&name] (std::initializer_list<const char*> words)
    {
        for (auto* word : words)
            if (name.contains (word))
                return true;
        return false;
    };

    // The first matching group wins, so a name such as "filter delay" gets the filter curve and
    // not the delay bars.
    if (has ({ "eq", "filter" }))
    {
        g.setColour (juce::Colours::white.withAlpha (0.05f));
        for (const float f : { 0.25f, 0.5f, 0.75f })
            g.drawVerticalLine ((int) (16.0f + e * f), 22.5f, 42.5f);
        const bool filter = name.contains ("filter");
        juce::Path p;
        p.startNewSubPath (16.0f, 34.5f);
        for (float x = 16.0f; x <= 16.0f + e; x += 2.0f)
        {
            const float t = (x - 16.0f) / e;
            float y;
            if (filter)
            {
                // Flat up to t = v, then falling 44 pixels per full width until it rests at 44.5,
                // below the clip's edge at 42.5. The exponential adds a peak at the corner: with v
                // = 0.5 the line is at 28.9 for t = 0.5 and near 38.1 for t = 0.6.
                const float drop = 44.0f * (t - v);
                const float base = t <= v ? 34.5f : drop < 10.0f ? 34.5f + drop : 44.5f;
                y = base - 5.6f * std::exp (-std::pow (14.0f * (t - v), 2.0f));
            }
            else
                y = 34.5f - 4.8f * std::sin (6.28f * t + 3.0f * v) * std::exp (-std::pow (2.2f * (t - 0.5f), 2.0f));
            p.lineTo (x, y);
        }
        stroke (p, c.withAlpha (0.3f), 2.6f);
        stroke (p, c.brighter (0.3f), 1.1f);
    }
    else if (has ({ "comp", "limiter", "truepeak", "trim", "saturate", "transient", "crush" }))
    {
        const juce::Rectangle<float> face (16.0f, 22.5f, e, 20.0f);
        g.setColour (juce::Colour (0xffe8dfc8).withAlpha (bypassed ? 0.35f : 0.9f));
        g.fillRect (face);
        // The pivot lies below the visible screen, which ends at 42.5, so only the upper arc of
        // the dial and the needle's outer part show.
        const float cx = 16.0f + e / 2.0f, cy = 51.5f;
        for (int i = 0; i < 9; ++i)
        {
            const float a = juce::degreesToRadians (-48.0f + 12.0f * (float) i);
            g.setColour (i < 7 ? juce::Colour (0xff3d4452).withAlpha (0.8f) : juce::Colour (0xffb03a2e));
            g.drawLine (cx + 24.0f * std::sin (a), cy - 24.0f * std::cos (a), cx + 26.5f * std::sin (a), cy - 26.5f * std::cos (a), 1.0f);
        }
        // The knob sweeps the needle over the ticks' range: 0.25 gives -24 degrees, 0.5 points
        // straight up.
        const float a = juce::degreesToRadians (juce::jlimit (-48.0f, 48.0f, 96.0f * v - 48.0f));
        g.setColour (juce::Colours::black.withAlpha (0.75f));
        g.drawLine (cx, cy, cx + 26.0f * std::sin (a), cy - 26.0f * std::cos (a), 1.2f);
        g.setColour (juce::Colour (0xff3d4452));
        g.setFont (theme::labelFont (5.5f));
        g.drawText ("VU", juce::Rectangle<float> (19.0f, 23.0f, (float) std::max (juce::roundToInt (e) - 6, 0), 18.0f),
                    juce::Justification::topLeft, false);
        // The sheen goes on last so that it lies over the needle and the lettering like glass.
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.16f), 0.0f, 22.5f, juce::Colours::white.withAlpha (0.0f),
                                                 0.0f, 42.5f, false));
        g.fillRect (face);
    }
    else if (has ({ "reverb", "delay", "verb" }))
    {
        for (int i = 0; i < 14; ++i)
        {
            const float gi = (float) i / 13.0f;
            // Bars shrink from left to right, and a higher v slows the decay. The first is always
            // 17 high; the last is about 0.5 at v = 0 and about 6.2 at v = 1.
            const float height = 20.0f * (0.85f - 0.16f * gi) * std::exp (-(3.4f - 2.6f * juce::jlimit (0.0f, 1.0f, v)) * gi);
            g.setColour (c.withAlpha (0.5f * std::exp (-2.0f * gi) + 0.22f));
            g.fillRoundedRectangle (19.0f + gi * (e - 9.0f), 42.5f - height, 3.0f, height, 1.2f);
        }
    }
    else
    {
        juce::Path p;
        p.startNewSubPath (16.0f, 32.5f);
        // About two sine periods across the screen. v shifts the phase by roughly one full period,
        // so both ends of the knob look nearly alike.
        for (float x = 16.0f; x <= 16.0f + e; x += 2.0f)
            p.lineTo (x, 32.5f - 6.0f * std::sin (12.6f * (x - 16.0f) / e + 6.3f * v));
        stroke (p, c.withAlpha (0.28f), 2.2f);
        stroke (p, c.brighter (0.25f).withAlpha (0.85f), 1.0f);
    }
}

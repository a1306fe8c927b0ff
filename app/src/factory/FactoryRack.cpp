// The rack's front: the units' faces (head, meter, modules with their
// faces, blank plate, level monitor), the front bolts, the paint order, and
// the rack's pointer (hover, tooltips, select, patch, faces).
#include "factory/FactoryPanel.h"
#include "theme/Fonts.h"
#include "theme/Goniometer.h"
#include "theme/Hardware.h"
#include "theme/PaintTiming.h"
#include "theme/Palette.h"
#include "theme/Plates.h"
#include "theme/RackHardware.h"
#include "theme/SheetStore.h"
#include "factory/RackBake.h"
#include "theme/StatusLed.h"
#include "theme/PaintKey.h"
#include "theme/Relief.h"
#include "theme/OpaqueCopy.h"
#include <array>
#include <bit>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

using namespace mivodaw;
using factory::moduleFaces::drawGlowTrace;
using factory::moduleFaces::drawScreenGlass;

namespace
{
juce::Point<float> pt (float x, float y) { return { x, y }; }

void plateRim (juce::Graphics& g, juce::Rectangle<int> area)
{
    const auto R = area.toFloat().expanded (2.5f);
    g.setColour (juce::Colours::black.withAlpha (0.136f));
    g.fillRoundedRectangle (R.getX() - 2.75f, R.getY() + 1.0f, R.getWidth() + 9.0f, R.getHeight() + 9.0f, 11.0f);
    g.setColour (juce::Colours::black.withAlpha (0.238f));
    g.fillRoundedRectangle (R.getX() - 1.25f, R.getY() + 0.75f, R.getWidth() + 4.5f, R.getHeight() + 4.5f, 8.75f);
    g.setColour (juce::Colours::black.withAlpha (0.4675f));
    g.fillRoundedRectangle (R.getX(), R.getY() + 1.5f, R.getWidth(), R.getHeight(), 6.5f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3d4452u), 0.0f, R.getY(), juce::Colour (0xff171b24u), 0.0f, R.getBottom(), false));
    g.fillRoundedRectangle (R, 6.5f);
    const auto r = R.reduced (0.5f);
    theme::drawBevel (g, r.getPosition(), { r.getWidth(), r.getHeight() }, 6.5f, 0.26f, 0.6f);
}

void potShadow (juce::Graphics& g, const factory::Pot* pot)
{
    if (pot == nullptr)
        return;
    const auto b = pot->getBounds().toFloat();
    const float s = std::max (0.0f, std::min (b.getWidth() - 3.0f, b.getHeight() - 23.0f));
    const auto box = juce::Rectangle<float> (b.getX() + 1.5f, b.getY() + 1.5f, b.getWidth() - 3.0f, b.getHeight() - 23.0f);
    const float kx = box.getCentreX() - s / 2.0f, ky = box.getCentreY() - s / 2.0f;
    g.setColour (juce::Colours::black.withAlpha (0.12f));
    g.fillEllipse (kx - 1.5f, ky + 0.9f, s + 5.4f, s + 5.4f);
    g.setColour (juce::Colours::black.withAlpha (0.225f));
    g.fillEllipse (kx - 0.45f, ky + 0.9f, s + 2.4f, s + 2.4f);
    g.setColour (juce::Colours::black.withAlpha (0.375f));
    g.fillEllipse (kx, ky + 1.05f, s, s);
}

void ventSlot (juce::Graphics& g, juce::Rectangle<float> r)
{
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff05060au), 0.0f, r.getY(), juce::Colour (0xff191d26u), 0.0f, r.getBottom(), false));
    g.fillRoundedRectangle (r, r.getHeight() / 2.0f);
    g.setColour (juce::Colours::white.withAlpha (0.09f));
    g.fillRect (r.getX() + 1.5f, std::floor (r.getBottom()), std::max (r.getWidth() - 3.0f, 0.0f), 1.0f);
}

void drawValve (juce::Graphics& g, bool lit, juce::Rectangle<float> a, float level)
{
    g.setColour (juce::Colour (0xff1a1410u));
    g.fillRoundedRectangle (a.getX() - 2.0f, a.getBottom() - 7.0f, a.getWidth() + 4.0f, 7.0f, 2.0f);
    g.setColour (juce::Colours::white.withAlpha (0.1f));
    g.fillRect (a.getX() - 1.0f, a.getBottom() - 7.0f, a.getWidth() + 2.0f, 1.0f);
    const juce::Rectangle<float> env (a.getX(), a.getY(), a.getWidth(), a.getHeight() - 6.0f);
    juce::Path glass;
    glass.addRoundedRectangle (env.getX(), env.getY(), env.getWidth(), env.getHeight(), env.getWidth() / 2.0f, env.getWidth() / 2.0f,
                               true, true, false, false);
    g.setColour (juce::Colour (0xff0e0c0au).withAlpha (0.85f));
    g.fillPath (glass);
    const float cx = env.getCentreX();
    if (lit)
    {
        const float k = level < 0.0f ? 0.25f : level > 1.0f ? 1.0f : 0.25f + 0.75f * level;
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffff9a3cu).withAlpha (0.55f * k), env.getCentreX(), env.getCentreY(),
                                                 juce::Colours::transparentBlack, env.getX(), env.getY(), true));
        g.fillPath (glass);
        g.setColour (juce::Colour (0xffffd9a0u).withAlpha (k));
        g.drawLine (cx - 2.5f, a.getY() + a.getHeight() - 10.0f, cx - 2.5f, a.getY() + 9.0f, 1.2f);
        g.drawLine (cx + 2.5f, a.getY() + a.getHeight() - 10.0f, cx + 2.5f, a.getY() + 9.0f, 1.2f);
        g.setColour (juce::Colour (0xffffe6c0u).withAlpha (0.9f * k));
        g.fillEllipse (cx - 1.5f, a.getY() + 7.0f, 3.0f, 3.0f);
    }
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.fillRect (a.getX() + 3.0f, a.getY() + 12.0f, a.getWidth() - 6.0f, 1.5f);
    g.setColour (juce::Colours::white.withAlpha (0.16f));
    g.strokePath (glass, juce::PathStrokeType (0.8f));
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.2f), env.getX(), 0.0f, juce::Colours::transparentWhite, cx, 0.0f, false));
    g.fillPath (glass);
}

float unitLevel (const FactoryPanel& p, const factory::Unit& u)
{
    if (u.kind == 0)
        return p.trackLevelDb ? p.trackLevelDb (u.index) : -100.0f;
    if (u.kind == 1)
        return p.returnLevelDb ? p.returnLevelDb (u.index) : -100.0f;
    return p.masterLevelDb ? p.masterLevelDb() : -100.0f;
}
} // namespace

//==============================================================================
void FactoryPanel::Rack::paint (juce::Graphics& g)
{
    if (owner.song == nullptr)
        return;
    const theme::ScopedPaintTime all ("row.all");
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.fillRect (6, 0, 8, getHeight());
    g.fillRect (getWidth() - 14, 0, 8, getHeight());
    {
        const theme::ScopedPaintTime section ("row.units");
        for (size_t i = 0; i < owner.units.size(); ++i)
            if (g.clipRegionIntersects (owner.units[i].bounds.expanded (12)))
            {
                if (owner.rearView)
                    paintUnitRear (g, owner.units[i]);
                else
                    paintUnit (g, owner.units[i], (int) i);
            }
    }
    {
        const theme::ScopedPaintTime section ("row.wires");
        if (owner.rearView)
            paintWires (g);
        else
        {
            bool anyBus = false;
            for (const auto& u : owner.units)
                anyBus = anyBus || u.kind == 1;
            for (const auto& u : owner.units)
            {
                const auto& h = u.headArea;
                if (! g.clipRegionIntersects (h.expanded (12)))
                    continue;
                if (u.kind == 1)
                    theme::drawHexBolt (g, (float) h.getX() + 14.0f, (float) h.getY() + 12.0f, 4.5f);
                else if (anyBus && u.kind == 0 && juce::isPositiveAndBelow (u.index, (int) owner.song->tracks.size())
                         && ! owner.song->tracks[(size_t) u.index].sends.empty())
                    theme::drawHexBolt (g, (float) h.getRight() - 12.0f, (float) h.getBottom() - 9.0f, 4.5f);
            }
        }
    }
    if (! owner.patchBayArea.isEmpty())
    {
        const theme::ScopedPaintTime section ("row.patchbay");
        paintPatchBay (g);
    }
    if (! owner.scopeArea.isEmpty())
    {
        const theme::ScopedPaintTime section ("row.crt");
        paintMasterScope (g);
    }
}

namespace
{
// The relief screw of a module's left corners (12 px sprite) or a patch
// socket (14 px), over its dark hole, from the sprite store by variant and scale.
void drawReliefScrew (juce::Graphics& g, float cx, float cy, int variant, bool socket)
{
    const float hole = socket ? 3.23f : 3.04f, disc = socket ? 5.95f : 5.6f;
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.5f), cx, cy, juce::Colours::transparentBlack, cx + hole, cy, true));
    g.fillEllipse (cx - disc / 2.0f, cy - disc / 2.0f, disc, disc);
    const float S = theme::displayScale (g);
    const float side = socket ? 14.0f : 12.0f;
    const int n = theme::spritePixels (S, side);
    const std::int64_t tag = (std::int64_t) (socket ? 0x73 : 0x72) << 56;
    bool fresh = false;
    auto& img = theme::sheetStore (tag ^ theme::scaleField (S) ^ ((std::int64_t) variant << 26), n, n, fresh);
    if (fresh)
    {
        const float a = 0.7f * (float) variant + 0.35f;
        theme::ScrewRelief r;
        r.centre = side / 2.0f;
        r.radius = socket ? 1.7f : 1.6f;
        r.slotX = std::cos (a);
        r.slotY = std::sin (a);
        if (socket)
            theme::bakeScrewRelief (img, r, S, 0.67f, 1.306f, 1.765f, 0.4f);
        else
            theme::bakeScrewRelief (img, r, S, 0.66f, 1.288f, 1.72f, 0.4f);
    }
    theme::blitSprite (g, img, juce::roundToInt (cx - side / 2.0f), juce::roundToInt (cy - side / 2.0f), S, 1.0f);
}

int fiveOf (int v) { return ((v % 5) + 5) % 5; }

// The parts of a module plate that change only with the rack's layout: the
// rim, the plate, its screws and sockets, the pots' shadows, the name and the
// title, the louvers, the signal arrow. Rack coordinates.
void paintModuleStatic (juce::Graphics& g, const FactoryPanel& owner, const factory::Unit& u, const factory::Module& m, bool first)
{
    const auto b = m.bounds.toFloat();
    const float x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();
    {
        const theme::ScopedPaintTime rim ("module.rim");
        plateRim (g, m.bounds);
    }
    const bool source = m.fxIndex < 0;
    theme::drawInsetPlate (g, source ? u.plateColour.brighter (0.06f) : factory::modulePlateColour (m.kind), b, 5.0f, 1.0f);
    theme::drawBevel (g, b.getPosition(), { w, h }, 5.0f, 0.1f, 0.35f);
    {
        const juce::Graphics::ScopedSaveState save (g);
        juce::Path outline;
        outline.addRoundedRectangle (b, 5.0f);
        g.reduceClipRegion (outline);
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.3f), 0.0f, y, juce::Colours::transparentBlack, 0.0f, y + 5.0f, false));
        g.fillRect (x, y, w, 5.0f);
    }
    const int f = m.fxIndex;
    drawReliefScrew (g, x + 5.5f, y + 5.5f, fiveOf (4 * f + 31), false);
    drawReliefScrew (g, x + 5.5f, b.getBottom() - 5.5f, fiveOf (4 * f + 33), false);
    theme::drawScrew (g, 4 * f + 32, b.getRight() - 5.5f, y + 5.5f, 1.6f);
    theme::drawScrew (g, 4 * f + 34, b.getRight() - 5.5f, b.getBottom() - 5.5f, 1.6f);
    for (int i = m.firstPot; i < m.endPot && i < owner.pots.size(); ++i)
        potShadow (g, owner.pots[i]);
    const auto accent = source ? u.colour : m.colour;
    theme::drawEngravedText (g, juce::Rectangle<float> (x + 24.0f, y + 2.0f, w - 44.0f, 12.0f).toNearestInt(), theme::labelFont (8.2f),
                             m.label.replace ("_", " ").toUpperCase().substring (0, 18), juce::Justification::centredLeft,
                             source ? theme::text : theme::text.withAlpha (0.88f));
    theme::drawEngravedText (g, juce::Rectangle<float> (x + 24.0f, y + 13.0f, w - 44.0f, 9.0f).toNearestInt(), theme::labelFont (7.0f),
                             factory::moduleTitle (u, m), juce::Justification::centredLeft, accent.brighter (0.25f).withAlpha (0.85f));
    drawReliefScrew (g, b.getRight() - 8.0f, y + 7.5f, fiveOf (f + 31), true);
    drawReliefScrew (g, x + 8.0f, b.getBottom() - 7.5f, fiveOf (f + 57), true);
    if (m.firstPot == m.endPot)
    {
        const theme::ScopedPaintTime louvers ("module.louvers");
        for (int i = 0; i < 4; ++i)
            ventSlot (g, { x + 12.0f, y + 29.21f + 5.5f * (float) i, w - 24.0f, 3.08f });
    }
    if (! first)
    {
        juce::Path chevron;
        const float cy = y + h / 2.0f;
        chevron.startNewSubPath (x - 5.5f, cy - 3.5f);
        chevron.lineTo (x - 2.0f, cy);
        chevron.lineTo (x - 5.5f, cy + 3.5f);
        g.setColour (theme::textFaint.withAlpha (0.7f));
        g.strokePath (chevron, juce::PathStrokeType (1.3f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}

// The blank plate's place, empty when the gap is too small for one.
juce::Rectangle<float> blankArea (const factory::Unit& u)
{
    int left = u.modules.empty() ? u.headArea.getRight() + 14 : u.modules.back().bounds.getRight() + 14 + (u.hiddenFxCount > 0 ? 42 : 0);
    if (! u.clipArea.isEmpty())
        left = u.contentRight + 14;
    const int right = u.monitorArea.isEmpty() ? u.bounds.getRight() - 16 : u.monitorArea.getX() - 14;
    int top = u.bounds.getY() + 16, bottom = u.bounds.getBottom() - 16;
    if (! u.modules.empty())
        top = u.modules.back().bounds.getY(), bottom = u.modules.back().bounds.getBottom();
    else if (! u.monitorArea.isEmpty())
        top = u.monitorArea.getY(), bottom = u.monitorArea.getBottom();
    const float w = (float) (right - left), h = (float) (bottom - top);
    if (w < 100.0f || h < 40.0f)
        return {};
    return { (float) left, (float) top, w, h };
}

void paintBlankPlate (juce::Graphics& g, const factory::Unit& u)
{
    const theme::ScopedPaintTime section ("unit.blank");
    const auto r = blankArea (u);
    if (r.isEmpty())
        return;
    const float w = r.getWidth(), h = r.getHeight();
    theme::drawPlateShadow (g, r.getPosition(), { w, h }, 5.0f, 3.0f, 0.55f);
    theme::drawInsetPlate (g, juce::Colour (0xff20242eu), r, 5.0f, 1.0f);
    theme::drawBevel (g, r.getPosition(), { w, h }, 5.0f, 0.1f, 0.4f);
    const int v = 4 * u.index + 53;
    theme::drawScrew (g, v, r.getX() + 6.0f, r.getY() + 6.0f, 1.7f);
    theme::drawScrew (g, v + 1, r.getRight() - 6.0f, r.getY() + 6.0f, 1.7f);
    theme::drawScrew (g, v + 2, r.getX() + 6.0f, r.getBottom() - 6.0f, 1.7f);
    theme::drawScrew (g, v + 3, r.getRight() - 6.0f, r.getBottom() - 6.0f, 1.7f);
    const int count = juce::jlimit (3, 6, (int) std::floor (0.56f * h / 9.0f));
    const float pitch = 0.56f * h / (float) count;
    for (int i = 0; i < count; ++i)
        ventSlot (g, { r.getX() + 0.18f * w, r.getY() + 0.22f * h + (float) i * pitch + 0.22f * pitch, 0.64f * w, 0.56f * pitch });
    theme::drawEngravedText (g, r.reduced (10.0f, 3.0f).toNearestInt(), theme::labelFont (5.5f), "MIVO BLANK", juce::Justification::bottomRight,
                             theme::textFaint.withAlpha (0.55f));
}

// Everything of a unit's front that changes only with the rack's layout and
// the song: the plate, its screws and badge, the head with its texts, the
// meter's and the monitor's windows, the module plates, the "+N" chip and
// the blank plate. Rack coordinates.
void paintUnitStatic (juce::Graphics& g, const FactoryPanel& owner, const factory::Unit& u)
{
    const auto b = u.bounds.toFloat();
    const float x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();
    theme::drawPlateShadow (g, b.getPosition(), { w, h }, 7.0f, 7.0f, 0.75f);
    theme::drawFacePlate (g, true, b, 7.0f, 1.0f);
    theme::drawBevel (g, pt (x + 0.5f, y + 0.5f), { w - 1.0f, h - 1.0f }, 7.0f, 0.16f, 0.45f);
    g.setColour (juce::Colours::black.withAlpha (0.22f));
    g.fillRoundedRectangle (x + 1.0f, y + 1.0f, 22.0f, h - 2.0f, 3.0f);
    const int i = u.index;
    theme::drawScrew (g, 2 * i, x + 11.0f, y + 12.0f, 3.0f);
    theme::drawScrew (g, 2 * i + 1, x + 11.0f, b.getBottom() - 12.0f, 3.0f);
    theme::drawScrew (g, 2 * i + 2, b.getRight() - 11.0f, y + 12.0f, 3.0f);
    theme::drawScrew (g, 2 * i + 3, b.getRight() - 11.0f, b.getBottom() - 12.0f, 3.0f);
    const juce::String badge = u.kind == 0 ? juce::String (i + 1).paddedLeft ('0', 2) : u.kind == 1 ? "R" : "M";
    theme::drawEngravedText (g, { (int) x + 2, (int) (y + h / 2.0f) - 7, 20, 14 }, theme::monoFont (7.5f), badge,
                             juce::Justification::centred, theme::textFaint);
    {
        const theme::ScopedPaintTime head ("unit.head");
        const auto& ha = u.headArea;
        const float hx = (float) ha.getX(), hy = (float) ha.getY(), hw = (float) ha.getWidth();
        plateRim (g, ha);
        theme::drawInsetPlate (g, u.plateColour, ha.toFloat(), 5.0f, 1.0f);
        theme::drawBevel (g, ha.toFloat().getPosition(), { hw, (float) ha.getHeight() }, 5.0f, 0.1f, 0.35f);
        theme::drawScrew (g, 4 * i + 7, hx + 6.0f, hy + 6.0f, 1.7f);
        theme::drawScrew (g, 4 * i + 8, hx + hw - 6.0f, hy + 6.0f, 1.7f);
        theme::drawScrew (g, 4 * i + 9, hx + 6.0f, (float) ha.getBottom() - 6.0f, 1.7f);
        theme::drawScrew (g, 4 * i + 10, hx + hw - 6.0f, (float) ha.getBottom() - 6.0f, 1.7f);
        potShadow (g, u.volumePot);
        potShadow (g, u.panPot);
        g.setColour (u.colour.withAlpha (0.85f));
        g.fillRoundedRectangle (hx + 13.0f, hy + 5.0f, hw - 41.0f, 2.5f, 1.25f);
        theme::drawEngravedText (g, juce::Rectangle<float> (hx + 8.0f, hy + 10.0f, hw - 34.0f, 16.0f).toNearestInt(), theme::uiFontBold (11.5f),
                                 u.name.toUpperCase().substring (0, 14), juce::Justification::centredLeft, theme::text);
        theme::drawInsetScreen (g, { hx + 8.0f, hy + 30.0f, hw - 36.0f, 13.0f }, 3.0f);
        g.setColour (u.colour.brighter (0.35f));
        g.setFont (theme::monoFontPlain (7.5f));
        g.drawText (u.sourceLabel.substring (0, 18), juce::Rectangle<float> (hx + 12.0f, hy + 30.0f, hw - 44.0f, 13.0f), juce::Justification::centredLeft, true);
    }
    theme::drawInsetScreen (g, u.meterArea.toFloat().expanded (2.0f), 3.0f);
    for (size_t m = 0; m < u.modules.size(); ++m)
    {
        const auto& module = u.modules[m];
        if (module.bypassed)
            g.beginTransparencyLayer (0.38f);
        paintModuleStatic (g, owner, u, module, m == 0);
        if (module.bypassed)
            g.endTransparencyLayer();
    }
    if (u.hiddenFxCount > 0 && ! u.modules.empty())
        theme::drawLabelChip (g, theme::textDim, { (float) u.modules.back().bounds.getRight() + 8.0f, y + h / 2.0f - 7.0f, 34.0f, 14.0f }, 0.12f, 0.5f,
                              "+" + juce::String (u.hiddenFxCount), theme::labelFont (7.0f));
    paintBlankPlate (g, u);
    if (! u.monitorArea.isEmpty())
    {
        const auto M = u.monitorArea.toFloat();
        theme::drawInsetScreen (g, M, 5.0f);
        theme::drawInnerShadow (g, M.getPosition() + pt (1.0f, 1.0f), { M.getWidth() - 2.0f, M.getHeight() - 2.0f }, 5.0f, 0.9f);
        theme::drawBevel (g, M.getPosition(), { M.getWidth(), M.getHeight() }, 5.0f, 0.1f, 0.5f);
    }
}

// What the static picture of a unit is made from, relative to its plate.
theme::PaintKey unitLook (const FactoryPanel& owner, const factory::Unit& u)
{
    const auto o = u.bounds.getPosition();
    theme::PaintKey k;
    k.add ((std::uint64_t) 0x756e6974).add (u.kind).add (u.index).add (u.name).add (u.sourceLabel).add (u.colour).add (u.plateColour);
    k.add (u.bounds.getWidth()).add (u.bounds.getHeight()).add (u.headArea - o).add (u.meterArea - o).add (u.monitorArea - o);
    k.add (u.clipArea - o).add (u.hiddenFxCount).add (u.contentRight - o.x);
    auto potAt = [&] (const factory::Pot* pot) { k.add (pot != nullptr ? pot->getBounds() - o : juce::Rectangle<int>()); };
    potAt (u.volumePot);
    potAt (u.panPot);
    for (const auto& m : u.modules)
    {
        k.add (m.bounds - o).add (m.fxIndex).add (m.label).add (m.bypassed).add (m.colour).add (m.valve).add ((int) m.kind);
        k.add (factory::moduleTitle (u, m)).add (m.endPot - m.firstPot);
        for (int i = m.firstPot; i < m.endPot && i < owner.pots.size(); ++i)
            potAt (owner.pots[i]);
    }
    return k;
}

// A status lamp: while it fades it is drawn as it is, once settled (fully on
// or off, nearly always) from a kept picture of that state.
void drawKeptLed (juce::Graphics& g, juce::Colour colour, bool on, float cx, float cy, float r)
{
    const float level = theme::statusLedLevel (colour, on, cx, cy, r);
    if (level >= 0.02f && level <= 0.98f)
    {
        theme::drawStatusLed (g, colour, on, cx, cy, r);
        return;
    }
    const bool lit = level > 0.98f;
    const auto box = factory::keptLedBox (cx, cy, r);
    theme::PaintKey k;
    k.add ((std::uint64_t) 0x6c6564).add (colour).add ((double) r).add (lit).add ((double) (cx - (float) box.getX())).add ((double) (cy - (float) box.getY()));
    factory::drawBaked (g, k.value, box, 0, [&] (juce::Graphics& ig)
    {
        const float lx = cx - (float) box.getX(), ly = cy - (float) box.getY();
        if (lit)
            theme::drawLitLed (ig, colour, lx, ly, r);
        else
            theme::drawLed (ig, colour, false, lx, ly, r);
    });
}

theme::PaintKey& addHistory (theme::PaintKey& k, const factory::Unit& u)
{
    k.add (u.historyIndex);
    for (float v : u.levelHistory)
        k.add ((std::uint64_t) std::bit_cast<std::uint32_t> (v));
    return k;
}

juce::Rectangle<int> monitorCover (const factory::Unit&, bool stereo, float S);
} // namespace

void FactoryPanel::Rack::paintUnit (juce::Graphics& g, const Unit& u, int position)
{
    const theme::ScopedPaintTime section ("unit.all");
    const auto b = u.bounds.toFloat();
    const auto origin = u.bounds.getPosition().toFloat();
    {
        // The plate is left out under the monitor screen's opaque middle,
        // which the screen's picture covers whenever the repaint reaches it
        // (a step of its trace repaints the screen alone).
        std::optional<juce::Graphics::ScopedSaveState> save;
        if (const auto cover = g.clipRegionIntersects (u.monitorArea)
                                   ? monitorCover (u, u.kind == 2 && owner.masterSamples != nullptr, theme::displayScale (g))
                                   : juce::Rectangle<int>();
            ! cover.isEmpty() && g.clipRegionIntersects (cover))
        {
            save.emplace (g);
            g.excludeClipRegion (cover);
        }
        factory::drawBakedPlate (g, unitLook (owner, u).value, u.bounds, 16, [&] (juce::Graphics& ig)
        {
            ig.addTransform (juce::AffineTransform::translation (-origin.x, -origin.y));
            paintUnitStatic (ig, owner, u);
        });
    }
    // What moves is painted only where the repaint reaches it (a monitor's
    // step repaints its screen alone).
    const auto ledBox = juce::Rectangle<int> (u.headArea.getRight() - 22, u.headArea.getY() - 4, 26, 26);
    if (g.clipRegionIntersects (u.meterArea.expanded (4)) || g.clipRegionIntersects (ledBox))
    {
        const theme::ScopedPaintTime meter ("unit.meter");
        const float L = unitLevel (owner, u);
        const auto win = u.meterArea.toFloat().expanded (2.0f);
        const auto top = L > -3.0f ? juce::Colour (0xffff6b8au) : L > -10.0f ? juce::Colour (0xffffd36bu) : juce::Colour (0xff3ddc97u);
        const float level = juce::jlimit (0.0f, 1.0f, (L + 48.0f) / 48.0f);
        const auto box = win.getSmallestIntegerContainer();
        const auto at = box.getPosition().toFloat();
        if (meterColumnsOn)
        {
            // The segments from the kept lit and unlit columns, the window's
            // shadow over them from its picture: nothing baked as the level
            // moves. The glow round the lit run stays in the window, as it
            // stayed in the meter's picture.
            {
                const juce::Graphics::ScopedSaveState inWindow (g);
                g.reduceClipRegion (box);
                theme::drawMeterColumn (g, u.meterArea, level, juce::Colour (0xff3ddc97u), top);
            }
            factory::drawBaked (g, theme::PaintKey().add ((std::uint64_t) 0x6d73686164).add (box.getWidth()).add (box.getHeight()).value, box, 0,
                                [&] (juce::Graphics& ig)
            {
                ig.addTransform (juce::AffineTransform::translation (-at.x, -at.y));
                theme::drawInnerShadow (ig, win.getPosition(), { win.getWidth(), win.getHeight() }, 3.0f, 0.7f);
            });
        }
        else
        {
            theme::PaintKey k;
            k.add ((std::uint64_t) 0x6d65746572).add ((std::uint64_t) std::bit_cast<std::uint32_t> (level)).add (top);
            factory::drawBaked (g, k.value, box, 0, [&] (juce::Graphics& ig)
            {
                ig.addTransform (juce::AffineTransform::translation (-at.x, -at.y));
                theme::drawMeterBar (ig, u.meterArea.toFloat(), level, juce::Colour (0xff3ddc97u), top);
                theme::drawInnerShadow (ig, win.getPosition(), { win.getWidth(), win.getHeight() }, 3.0f, 0.7f);
            });
        }
        theme::drawLed (g, u.colour, L > -60.0f, (float) u.headArea.getRight() - 10.0f, (float) u.headArea.getY() + 9.0f, 2.6f);
    }
    for (size_t m = 0; m < u.modules.size(); ++m)
        if (g.clipRegionIntersects (u.modules[m].bounds.expanded (12)))
            paintModule (g, u, u.modules[m], m == 0);
    if (! u.clipArea.isEmpty() && g.clipRegionIntersects (u.clipArea.expanded (12)))
        paintClipView (g, u);
    if (! u.monitorArea.isEmpty() && g.clipRegionIntersects (u.monitorArea))
        paintMonitor (g, u);
    if (hoveredUnit == position)
    {
        g.setColour (juce::Colours::white.withAlpha (0.035f));
        g.fillRoundedRectangle (b, 7.0f);
    }
}

void FactoryPanel::Rack::paintModule (juce::Graphics& g, const Unit& u, const Module& m, bool)
{
    const theme::ScopedPaintTime section ("module.all");
    const auto b = m.bounds.toFloat();
    const float y = b.getY(), h = b.getHeight();
    if (m.bypassed)
        g.beginTransparencyLayer (0.38f);
    const auto accent = m.fxIndex < 0 ? u.colour : m.colour;
    drawKeptLed (g, accent, ! m.bypassed, b.getX() + 16.0f, y + 9.0f, 2.4f);
    const int n = (int) u.levelHistory.size();
    const float newest = n > 0 ? u.levelHistory[(size_t) ((u.historyIndex - 1 + n) % n)] : -100.0f;
    const auto lamp = factory::signalLampCentre (m);
    drawKeptLed (g, juce::Colour (0xff3ddc97u), newest > factory::signalLampFloorDb && ! m.bypassed, lamp.x, lamp.y, factory::signalLampRadius);
    const bool face = m.kind != ModuleKind::plain;
    if (m.valve && m.firstPot < m.endPot && m.firstPot < owner.pots.size())
    {
        auto* pot = owner.pots[m.firstPot];
        const float level = (float) pot->valueToProportionOfLength (pot->getValue());
        const juce::Rectangle<float> valve (b.getRight() - (face ? 110.0f : 26.0f), y + 26.0f, 18.0f, 46.0f);
        const auto box = valve.getSmallestIntegerContainer().expanded (3);
        theme::PaintKey k;
        k.add ((std::uint64_t) 0x76616c7665).add (m.bypassed).add ((double) level);
        factory::drawBaked (g, k.value, box, 0, [&] (juce::Graphics& ig)
        {
            ig.addTransform (juce::AffineTransform::translation ((float) -box.getX(), (float) -box.getY()));
            drawValve (ig, ! m.bypassed, valve, level);
        });
    }
    if (face)
    {
        const theme::ScopedPaintTime faceTime ("module.face");
        const auto* entry = owner.moduleEntry (u, m);
        const juce::Rectangle<float> area (b.getRight() - 81.0f, y + 25.0f, 75.0f, h - 30.0f);
        // The face shows the module's pots, else its song entry, and a limiter
        // the unit's recent level: its picture is kept by all of them.
        theme::PaintKey k;
        k.add ((std::uint64_t) 0x66616365).add ((int) m.kind).add (m.label).add (m.colour).add (u.colour).add (m.fxIndex).add (area.toNearestInt().getWidth())
            .add (area.toNearestInt().getHeight());
        for (int i = m.firstPot; i < m.endPot && i < owner.pots.size(); ++i)
            k.add (owner.pots[i]->title).add (owner.pots[i]->getValue()).add (owner.pots[i]->valueToProportionOfLength (owner.pots[i]->getValue()));
        if (entry != nullptr)
            for (const auto& [name, value] : entry->params)
                k.add (name).add ((double) value);
        if (m.kind == ModuleKind::wall)
            addHistory (k, u);
        const auto box = area.getSmallestIntegerContainer();
        factory::drawBaked (g, k.value, box, 0, [&] (juce::Graphics& ig)
        {
            ig.addTransform (juce::AffineTransform::translation ((float) -box.getX(), (float) -box.getY()));
            factory::moduleFaces::paintModuleFace (
                ig, u, m, area, [&] (const juce::String& name, float fallback) { return owner.moduleParam (m, entry, name, fallback); },
                [&] (const juce::String& name) -> std::optional<float>
                {
                    for (int i = m.firstPot; i < m.endPot && i < owner.pots.size(); ++i)
                        if (owner.pots[i]->title.equalsIgnoreCase (name))
                            return (float) owner.pots[i]->valueToProportionOfLength (owner.pots[i]->getValue());
                    return std::nullopt;
                });
        });
    }
    if (m.bypassed)
        g.endTransparencyLayer();
}

void FactoryPanel::Rack::paintBlank (juce::Graphics& g, const Unit& u) { paintBlankPlate (g, u); }

namespace
{
void clipToScreen (juce::Graphics& g, juce::Rectangle<float> I)
{
    juce::Path clip;
    clip.addRoundedRectangle (I, 3.0f);
    g.reduceClipRegion (clip);
}

// How far up the screen's trace lifts a level (dB): 0.08 for silence, 1 at 0 dB.
float traceLift (float levelDb)
{
    const float v = (levelDb + 48.0f) / 48.0f;
    return v < 0.0f ? 0.08f : v > 1.0f ? 1.0f : 0.08f + 0.92f * v;
}

// The colour the trace's area is filled with.
juce::Colour traceFillColour (juce::Colour colour) { return colour.withAlpha (0.14f); }

// The monitor's screen under its trace: the glow panel and the grid.
void paintMonitorBack (juce::Graphics& g, juce::Colour colour, juce::Rectangle<float> I)
{
    theme::drawGlowPanel (g, colour, I, 1.0f);
    factory::moduleFaces::drawGraticule (g, colour, I, 6, 30);
}

// What a kept picture of the monitor's screen at I is drawn from besides
// its own inputs: the screen's place in the rack as well as its size, since
// its outline and layers are rasterised in rack coordinates and come out a
// rounding step apart on their edge pixels from one place to another.
theme::PaintKey screenPlaceKey (juce::Rectangle<float> I, float S)
{
    return theme::PaintKey().add ((double) I.getX()).add ((double) I.getY()).add ((double) I.getWidth()).add ((double) I.getHeight()).add ((double) S);
}

// A rack's worth of monitors, each with its own place.
constexpr size_t keptScreenPlaces = 48;

// The screen's rounded outline as a clip of a picture of its box at scale S.
const factory::traceRaster::Runs& screenClip (juce::Rectangle<float> I, float S, juce::Rectangle<int> box, int width, int height)
{
    thread_local std::map<std::uint64_t, factory::traceRaster::Runs> kept;
    const auto key = screenPlaceKey (I, S).add (box).add (width).add (height).value;
    if (auto found = kept.find (key); found != kept.end())
        return found->second;
    if (kept.size() >= keptScreenPlaces)
        kept.clear();
    juce::Path outline;
    outline.addRoundedRectangle (I, 3.0f);
    return kept.emplace (key, factory::traceRaster::clipRuns (outline,
                                                              juce::AffineTransform::translation ((float) -box.getX(), (float) -box.getY()).scaled (S),
                                                              width, height))
        .first->second;
}

// The unit's level history, oldest first, as the trace's points.
const std::vector<juce::Point<float>>& tracePoints (const factory::Unit& u, juce::Rectangle<float> I)
{
    const int n = (int) u.levelHistory.size();
    thread_local std::vector<juce::Point<float>> points;
    points.clear();
    const float base = I.getBottom() - 3.0f;
    for (int i = 0; i < n; ++i)
        points.push_back (pt (I.getX() + (float) i * I.getWidth() / (float) std::max (1, n - 1),
                              base - traceLift (u.levelHistory[(size_t) ((u.historyIndex + i) % n)]) * (I.getHeight() - 6.0f)));
    return points;
}

// The unit's level history filled down to the base line and traced, on a
// context already clipped to the screen.
void paintMonitorTrace (juce::Graphics& g, const factory::Unit& u, juce::Rectangle<float> I)
{
    const auto& points = tracePoints (u, I);
    if (! points.empty())
    {
        const float base = I.getBottom() - 3.0f;
        juce::Path area;
        area.startNewSubPath (points.front().x, base);
        for (auto p : points)
            area.lineTo (p);
        area.lineTo (points.back().x, base);
        area.closeSubPath();
        g.setColour (traceFillColour (u.colour));
        g.fillPath (area);
    }
    drawGlowTrace (g, points, u.colour, 1.1f);
}

// The same fill and glow drawn straight into the pixels of a picture of the
// screen's box at scale S holding the back where they reach (`filled`: the
// back under the fill's colour): the same pixels, without the paths. The
// screen's rounded outline clips them only when they reach a corner (on
// whole pixels the outline covers all but its corners).
void rasteriseMonitorTrace (juce::Image& picture, const factory::Unit& u, juce::Rectangle<float> I, juce::Rectangle<int> box, float S,
                            const juce::Image& filled)
{
    const auto& points = tracePoints (u, I);
    const float base = I.getBottom() - 3.0f;
    factory::traceRaster::Target target { &picture, S, box.getPosition().toFloat(), nullptr };
    // The glow's stroke and head dot reach 3 units round the points; the
    // fill ends on the base line, above the lower corners.
    float top = base, bottom = I.getY();
    for (auto p : points)
        top = std::min (top, p.y), bottom = std::max (bottom, p.y);
    const bool whole = I == I.toNearestInt().toFloat();
    if (! whole || top - 4.0f < I.getY() + 3.0f || bottom + 4.0f > I.getBottom() - 3.0f)
        target.clip = &screenClip (I, S, box, picture.getWidth(), picture.getHeight());
    if (! points.empty())
    {
        thread_local std::vector<juce::Point<float>> area;
        area.clear();
        area.push_back ({ points.front().x, base });
        area.insert (area.end(), points.begin(), points.end());
        area.push_back ({ points.back().x, base });
        auto fill = target;
        fill.covered = &filled;
        factory::traceRaster::fillPolygon (fill, area.data(), (int) area.size(), traceFillColour (u.colour));
    }
    drawGlowTrace (target, points, u.colour, 1.1f);
}

// The screen's label, over the trace.
void paintMonitorLabel (juce::Graphics& g, bool stereo, juce::Rectangle<float> I)
{
    g.setColour (theme::textFaint.withAlpha (0.55f));
    g.setFont (theme::labelFont (5.5f));
    g.drawText (stereo ? "STEREO" : "MONITOR", I.reduced (4.0f, 1.0f), juce::Justification::topLeft, true);
}

// The monitor's fixed layers, kept: the screen under the trace (per colour
// and place), the label and each layer of the glass alone (per place), baked at the
// display scale into clear pictures as the whole screen was baked, with the
// screen's top left corner at the origin. A paint copies the screen into a
// working picture, draws the trace into it and blends the label and the
// glass's layers over it in their order, as the renderer would have blended
// them: the same pixels as a screen painted whole, without its gradients and
// glyphs.
// A layer over the trace and the runs of its rows that hold any ink (the
// scanlines fill every third row, the rim only the edges).
struct ScreenLayer
{
    struct Run
    {
        int y, x, end;
    };
    juce::Image image;
    std::vector<Run> runs;
    std::vector<size_t> rowStarts; // where each row's runs start in `runs`, and their end

    explicit ScreenLayer (juce::Image picture = {}) : image (std::move (picture))
    {
        if (! image.isValid())
            return;
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < pixels.height; ++y)
        {
            rowStarts.push_back (runs.size());
            const auto* row = reinterpret_cast<const juce::uint32*> (pixels.getLinePointer (y));
            for (int x = 0; x < pixels.width;)
            {
                if (row[x] == 0)
                {
                    ++x;
                    continue;
                }
                int end = x + 1, clear = 0;
                for (int i = end; i < pixels.width && clear < 8; ++i)
                    if (row[i] != 0)
                        end = i + 1, clear = 0;
                    else
                        ++clear;
                runs.push_back ({ y, x, end });
                x = end;
            }
        }
        rowStarts.push_back (runs.size());
    }
};

struct MonitorPictures
{
    struct Back
    {
        juce::Image image;
        std::uint32_t shownAt = 0;
        // Made when first asked: the back with the glass's layers blended
        // over it, and the back as the trace's fill turns a pixel it covers
        // whole.
        juce::Image glassed, filled;
        juce::Rectangle<int> opaque; // where every pixel is opaque (pixels)
    };
    std::map<std::uint64_t, Back> backs;
    struct Glass
    {
        std::array<ScreenLayer, 1 + factory::moduleFaces::screenGlassLayers> layers; // the label, then the glass
        std::uint32_t shownAt = 0;
    };
    std::map<std::uint64_t, Glass> glasses;
    juce::Image screen; // the working picture
    std::uint32_t clock = 0;
};
MonitorPictures& monitorPictures()
{
    static MonitorPictures pictures;
    return pictures;
}

// Paints `paint` into a clear picture of the screen's box at scale S, as the
// screen's own picture was painted.
juce::Image bakeScreenPicture (juce::Rectangle<int> box, float S, const std::function<void (juce::Graphics&)>& paint)
{
    juce::Image image (juce::Image::ARGB, theme::spritePixels (S, (float) box.getWidth()), theme::spritePixels (S, (float) box.getHeight()),
                       true, juce::SoftwareImageType());
    juce::Graphics ig (image);
    ig.addTransform (juce::AffineTransform::translation (0.0f, 0.0f).scaled (S));
    ig.addTransform (juce::AffineTransform::translation ((float) -box.getX(), (float) -box.getY()));
    paint (ig);
    ++FactoryPanel::monitorPictureBakes;
    return image;
}

// Blends `layer` over `target` (a picture of its size) pixel by pixel as the
// renderer blends a picture drawn at full opacity, along the layer's runs (a
// clear pixel leaves the target as it was).
void blendPicture (juce::Image& target, const ScreenLayer& layer)
{
    const juce::Image::BitmapData to (target, juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData from (layer.image, juce::Image::BitmapData::readOnly);
    for (const auto& run : layer.runs)
    {
        auto* t = reinterpret_cast<juce::uint32*> (to.getLinePointer (run.y));
        const auto* f = reinterpret_cast<const juce::uint32*> (from.getLinePointer (run.y));
        for (int x = run.x; x < run.end; ++x)
            t[x] = theme::blendedPixel (t[x], f[x]);
    }
}

// The monitor's finished screen row by row: above the traced rows the back
// under the glass, kept; in them the working picture (the back with the
// trace drawn into it) with the glass's layers blended over it along their
// runs, as blendPicture blends them.
class ScreenGlass
{
public:
    using Layers = std::array<ScreenLayer, 1 + factory::moduleFaces::screenGlassLayers>;

    ScreenGlass (const MonitorPictures::Back& back, const Layers& glassLayers, const juce::Image& working, int firstTraced)
        : layers (glassLayers), work (working, readOnly), plainGlassed (back.glassed, readOnly), traced (firstTraced)
    {
        for (size_t i = 0; i < layers.size(); ++i)
            glass[i].emplace (layers[i].image, readOnly);
    }

    // Row y's finished pixels from x0 to x1 into `out` (which may be the
    // working row itself).
    void row (int y, int x0, int x1, juce::uint32* out) const
    {
        const auto* from = line (y < traced ? plainGlassed : work, y);
        if (out != from)
            std::memcpy (out + x0, from + x0, (size_t) (x1 - x0) * sizeof (juce::uint32));
        if (y < traced)
            return;
        for (size_t i = 0; i < layers.size(); ++i)
        {
            const auto& layer = layers[i];
            if ((size_t) y + 1 >= layer.rowStarts.size())
                continue;
            const auto* f = line (*glass[i], y);
            for (size_t r = layer.rowStarts[(size_t) y]; r < layer.rowStarts[(size_t) y + 1]; ++r)
            {
                const int a = std::max (x0, layer.runs[r].x), e = std::min (x1, layer.runs[r].end);
                for (int x = a; x < e; ++x)
                    out[x] = theme::blendedPixel (out[x], f[x]);
            }
        }
    }

private:
    static constexpr auto readOnly = juce::Image::BitmapData::readOnly;
    static const juce::uint32* line (const juce::Image::BitmapData& data, int y) { return reinterpret_cast<const juce::uint32*> (data.getLinePointer (y)); }

    const Layers& layers;
    const juce::Image::BitmapData work, plainGlassed;
    std::array<std::optional<juce::Image::BitmapData>, 1 + factory::moduleFaces::screenGlassLayers> glass;
    int traced;
};

void copyPicture (juce::Image& target, const juce::Image& source, juce::Range<int> rows)
{
    const juce::Image::BitmapData to (target, juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData from (source, juce::Image::BitmapData::readOnly);
    for (int y = std::max (0, rows.getStart()); y < std::min (to.height, rows.getEnd()); ++y)
        std::memcpy (to.getLinePointer (y), from.getLinePointer (y), (size_t) to.width * sizeof (juce::uint32));
}

const std::array<ScreenLayer, 1 + factory::moduleFaces::screenGlassLayers>& glassPictures (juce::Rectangle<float> I, float S, bool stereo)
{
    auto& kept = monitorPictures();
    const auto box = I.getSmallestIntegerContainer();
    const auto key = screenPlaceKey (I, S).add (stereo).value;
    ++kept.clock;
    if (auto found = kept.glasses.find (key); found != kept.glasses.end())
    {
        found->second.shownAt = kept.clock;
        return found->second.layers;
    }
    if (kept.glasses.size() >= keptScreenPlaces) // the longest unseen goes
        kept.glasses.erase (std::min_element (kept.glasses.begin(), kept.glasses.end(),
                                              [] (const auto& a, const auto& b) { return a.second.shownAt < b.second.shownAt; }));
    std::array<ScreenLayer, 1 + factory::moduleFaces::screenGlassLayers> layers;
    layers[0] = ScreenLayer (bakeScreenPicture (box, S, [&] (juce::Graphics& ig)
    {
        clipToScreen (ig, I);
        paintMonitorLabel (ig, stereo, I);
    }));
    for (int layer = 0; layer < factory::moduleFaces::screenGlassLayers; ++layer)
        layers[(size_t) layer + 1] = ScreenLayer (bakeScreenPicture (box, S, [&] (juce::Graphics& ig)
        {
            clipToScreen (ig, I);
            factory::moduleFaces::drawScreenGlassLayer (ig, layer, true, I, 3.0f);
        }));
    return kept.glasses.emplace (key, MonitorPictures::Glass { std::move (layers), kept.clock }).first->second.layers;
}

MonitorPictures::Back& backPicture (juce::Colour colour, juce::Rectangle<float> I, float S)
{
    auto& kept = monitorPictures();
    const auto box = I.getSmallestIntegerContainer();
    const auto key = screenPlaceKey (I, S).add (colour).value;
    ++kept.clock;
    if (auto found = kept.backs.find (key); found != kept.backs.end())
    {
        found->second.shownAt = kept.clock;
        return found->second;
    }
    if (kept.backs.size() >= keptScreenPlaces) // the longest unseen goes
        kept.backs.erase (std::min_element (kept.backs.begin(), kept.backs.end(),
                                            [] (const auto& a, const auto& b) { return a.second.shownAt < b.second.shownAt; }));
    auto image = bakeScreenPicture (box, S, [&] (juce::Graphics& ig)
    {
        clipToScreen (ig, I);
        paintMonitorBack (ig, colour, I);
    });
    const auto opaque = theme::largestOpaqueRectangle (image);
    return kept.backs.emplace (key, MonitorPictures::Back { image, kept.clock, {}, {}, opaque }).first->second;
}

void drawScreenPicture (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> box, float S)
{
    g.setOpacity (1.0f); // images are drawn at the context's current opacity
    if (std::abs (S - 1.0f) < 0.0005f)
        g.drawImageAt (image, box.getX(), box.getY());
    else
        g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / S).translated ((float) box.getX(), (float) box.getY()));
}

// Where the monitor's screen picture covers what lies under it (rack
// coordinates): wherever its back is opaque the trace and the glass blended
// over it keep it so, and the picture is blended in place at scale 1. Empty
// where the screen is drawn any other way.
juce::Rectangle<int> monitorCover (const factory::Unit& u, bool stereo, float S)
{
    if (! FactoryPanel::monitorPicturesOn || stereo || std::abs (S - 1.0f) >= 0.0005f || u.monitorArea.isEmpty())
        return {};
    const auto M = u.monitorArea.toFloat();
    const juce::Rectangle<float> I (M.getX() + 5.0f, M.getY() + 4.0f, M.getWidth() - 10.0f, M.getHeight() - 8.0f);
    if (I.isEmpty())
        return {};
    return backPicture (u.colour, I, S).opaque + I.getSmallestIntegerContainer().getPosition();
}
} // namespace

bool FactoryPanel::monitorPicturesOn = true;
bool FactoryPanel::meterColumnsOn = true;
int FactoryPanel::monitorPictureBakes = 0;

void FactoryPanel::Rack::paintMonitor (juce::Graphics& g, const Unit& u)
{
    const theme::ScopedPaintTime section ("unit.monitor");
    const auto M = u.monitorArea.toFloat();
    const juce::Rectangle<float> I (M.getX() + 5.0f, M.getY() + 4.0f, M.getWidth() - 10.0f, M.getHeight() - 8.0f);
    if (I.isEmpty())
        return;
    const bool stereo = u.kind == 2 && owner.masterSamples != nullptr;
    const float S = theme::displayScale (g);
    const bool pictures = monitorPicturesOn;
    const auto box = I.getSmallestIntegerContainer();
    if (stereo)
    {
        // The master's last frames, new on every paint, drawn in place; the
        // glass's layers blended over them one by one as the glass draws them.
        const bool layers = pictures && std::abs (S - 1.0f) < 0.0005f;
        {
            juce::Graphics::ScopedSaveState save (g);
            clipToScreen (g, I);
            thread_local std::vector<float> left (1024), right (1024);
            const int n = juce::jlimit (0, 1024, owner.masterSamples (left.data(), right.data(), 1024));
            theme::drawGoniometer (g, u.colour, left.data(), right.data(), n, I);
            if (! layers)
            {
                paintMonitorLabel (g, true, I);
                drawScreenGlass (g, true, I, 3.0f);
            }
        }
        if (layers)
            for (const auto& layer : glassPictures (I, S, true))
                if (! theme::blendImageAt (g, layer.image, box.getX(), box.getY()))
                    drawScreenPicture (g, layer.image, box, S);
        return;
    }
    auto& kept = monitorPictures();
    const int pw = theme::spritePixels (S, (float) box.getWidth()), ph = theme::spritePixels (S, (float) box.getHeight());
    if (! kept.screen.isValid() || kept.screen.getWidth() != pw || kept.screen.getHeight() != ph)
        kept.screen = juce::Image (juce::Image::ARGB, pw, ph, false, juce::SoftwareImageType());
    // The rows the trace can reach (its glow and head 4 units round its
    // points, its fill down to the base line); above them the screen shows
    // the back under the glass alone, kept blended.
    juce::Range<int> traced { 0, ph };
    MonitorPictures::Back* shown = nullptr;
    const ScreenGlass::Layers* layers = pictures ? &glassPictures (I, S, false) : nullptr;
    if (pictures)
    {
        auto& back = backPicture (u.colour, I, S);
        shown = &back;
        if (! back.glassed.isValid())
        {
            back.glassed = back.image.createCopy();
            back.filled = back.image.createCopy();
            {
                const juce::Image::BitmapData pixels (back.filled, juce::Image::BitmapData::readWrite);
                const auto fill = traceFillColour (u.colour).getPixelARGB();
                for (int y = 0; y < pixels.height; ++y)
                {
                    auto* row = reinterpret_cast<juce::PixelARGB*> (pixels.getLinePointer (y));
                    for (int x = 0; x < pixels.width; ++x)
                        row[x].blend (fill);
                }
            }
            for (const auto& layer : *layers)
                blendPicture (back.glassed, layer);
        }
        float loudest = -100.0f;
        for (float v : u.levelHistory)
            loudest = std::max (loudest, v);
        const float top = I.getBottom() - 3.0f - traceLift (loudest) * (I.getHeight() - 6.0f) - 4.0f;
        traced.setStart (juce::jlimit (0, ph, (int) std::floor ((top - (float) box.getY()) * S) - 1));
        copyPicture (kept.screen, back.image, traced);
    }
    else
        kept.screen.clear (kept.screen.getBounds());
    if (pictures)
        rasteriseMonitorTrace (kept.screen, u, I, box, S, shown->filled);
    else
    {
        juce::Graphics ig (kept.screen);
        ig.addTransform (juce::AffineTransform::translation (0.0f, 0.0f).scaled (S));
        ig.addTransform (juce::AffineTransform::translation ((float) -box.getX(), (float) -box.getY()));
        clipToScreen (ig, I);
        paintMonitorBack (ig, u.colour, I);
        paintMonitorTrace (ig, u, I);
        paintMonitorLabel (ig, false, I);
        drawScreenGlass (ig, true, I, 3.0f);
    }
    if (! pictures)
    {
        if (! (std::abs (S - 1.0f) < 0.0005f && theme::blendImageAt (g, kept.screen, box.getX(), box.getY())))
            drawScreenPicture (g, kept.screen, box, S);
        return;
    }
    const ScreenGlass glass (*shown, *layers, kept.screen, traced.getStart());
    // At scale 1 the finished rows go straight onto the target: copied where
    // the screen is opaque, blended over what lies under it at the corners.
    if (std::abs (S - 1.0f) < 0.0005f)
    {
        thread_local std::vector<juce::uint32> finished;
        finished.resize ((size_t) pw);
        const auto cover = shown->opaque;
        auto onto = [&] (int ty, int tx, int width, juce::PixelARGB* target)
        {
            void* pixels = target; // the packed pixels as words
            auto* to = static_cast<juce::uint32*> (pixels);
            const int y = ty - box.getY(), x0 = tx - box.getX(), x1 = x0 + width;
            glass.row (y, x0, x1, finished.data());
            const bool coveredRow = y >= cover.getY() && y < cover.getBottom();
            const int c0 = coveredRow ? juce::jlimit (x0, x1, cover.getX()) : x1, c1 = coveredRow ? juce::jlimit (c0, x1, cover.getRight()) : x1;
            for (int x = x0; x < c0; ++x)
                to[x - x0] = theme::blendedPixel (to[x - x0], finished[(size_t) x]);
            std::memcpy (to + (c0 - x0), finished.data() + c0, (size_t) (c1 - c0) * sizeof (juce::uint32));
            for (int x = c1; x < x1; ++x)
                to[x - x0] = theme::blendedPixel (to[x - x0], finished[(size_t) x]);
        };
        if (theme::forEachTargetRow (g, box, std::ref (onto))) // by reference: no copy to allocate
            return;
    }
    {
        const juce::Image::BitmapData pixels (kept.screen, juce::Image::BitmapData::readWrite);
        for (int y = 0; y < ph; ++y)
            glass.row (y, 0, pw, reinterpret_cast<juce::uint32*> (pixels.getLinePointer (y)));
    }
    drawScreenPicture (g, kept.screen, box, S);
}

//==============================================================================
int FactoryPanel::Rack::unitAt (juce::Point<int> p) const
{
    for (size_t i = 0; i < owner.units.size(); ++i)
        if (owner.units[i].bounds.contains (p))
            return (int) i;
    return -1;
}

juce::String FactoryPanel::Rack::faceHint (const Unit& unit, bool onModule) const
{
    // Offered only where a double-click opens one: a track's instrument or
    // module, a bus's or the master's module.
    if (! owner.facesOpen)
        return {};
    const bool opens = unit.kind == 0 ? (bool) owner.openTrackFace
                                      : onModule && (unit.kind == 1 ? (bool) owner.openBusFace : (bool) owner.openMasterFace);
    return opens ? juce::String ("  -  dbl-click = its face") : juce::String();
}

juce::String FactoryPanel::Rack::tooltipAt (juce::Point<int> p) const
{
    const auto& scope = owner.scopeArea;
    if (scope.getWidth() >= 1 && scope.getHeight() >= 1 && scope.contains (p))
        return "CRT - the master's live spectrum (30 Hz..18 kHz, peak hold) while the room plays; MASTER dB, PEAK HOLD, the ears' verdict on the last take";
    const auto& bay = owner.patchBayArea;
    if (owner.song != nullptr && bay.getWidth() > 0 && bay.getHeight() > 0 && bay.contains (p))
    {
        const auto pin = factory::pinAt (*owner.song, bay, p);
        if (! pin)
            return "PATCHBAY - sends x returns; a lit pin is a live send";
        const auto& song = *owner.song;
        const double dB = factory::sendLevelDb (song, pin->track, pin->row);
        juce::String text = "PATCHBAY  " + song.tracks[(size_t) pin->track].name + " -> RET " + song.buses[(size_t) pin->row].id.toUpperCase();
        text += factory::sendLive (dB) ? "  (" + juce::String (dB, 1) + " dB)  -  click to PULL" : juce::String ("  -  click to PATCH at -12 dB");
        if (! owner.rearView)
            text += "  (turn to CIRCUIT to patch)";
        return text;
    }
    const int u = unitAt (p);
    if (u < 0)
        return {};
    const auto& unit = owner.units[(size_t) u];
    for (const auto& m : unit.modules)
        if (m.bounds.contains (p))
            return unit.name + "  -  " + m.label.toUpperCase() + (m.valve ? "  (the VALVE glows with this module's drive)" : "")
                   + faceHint (unit, true);
    return unit.name + "  -  " + unit.sourceLabel + faceHint (unit, false);
}

void FactoryPanel::Rack::mouseMove (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    const auto text = tooltipAt (p);
    if (text != getTooltip())
        setTooltip (text);
    const int u = unitAt (p);
    if (u != hoveredUnit)
    {
        if (juce::isPositiveAndBelow (hoveredUnit, (int) owner.units.size()))
            repaint (owner.units[(size_t) hoveredUnit].bounds);
        if (u >= 0)
            repaint (owner.units[(size_t) u].bounds);
        hoveredUnit = u;
    }
}

void FactoryPanel::Rack::mouseExit (const juce::MouseEvent&)
{
    if (juce::isPositiveAndBelow (hoveredUnit, (int) owner.units.size()))
        repaint (owner.units[(size_t) hoveredUnit].bounds);
    hoveredUnit = -1;
}

void FactoryPanel::Rack::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    if (owner.rearView && owner.song != nullptr && ! owner.patchBayArea.isEmpty())
        if (const auto pin = factory::pinAt (*owner.song, owner.patchBayArea, p))
        {
            const double dB = factory::sendLive (factory::sendLevelDb (*owner.song, pin->track, pin->row)) ? -100.0 : -12.0;
            if (owner.setSendDb)
                owner.setSendDb (pin->track, owner.song->buses[(size_t) pin->row].id, dB);
            repaint (owner.patchBayArea);
            return;
        }
    const int u = unitAt (p);
    if (u >= 0 && owner.units[(size_t) u].kind == 0 && owner.selectTrack)
        owner.selectTrack (owner.units[(size_t) u].index);
}

void FactoryPanel::Rack::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (! owner.facesOpen)
        return;
    const int u = unitAt (e.getPosition());
    if (u < 0)
        return;
    const auto& unit = owner.units[(size_t) u];
    const Module* hit = nullptr;
    for (const auto& m : unit.modules)
        if (hit == nullptr && m.bounds.contains (e.getPosition()))
            hit = &m;
    if (unit.kind == 0 && owner.openTrackFace)
        owner.openTrackFace (unit.index, hit != nullptr ? hit->fxIndex : -1);
    else if (unit.kind == 1 && hit != nullptr && owner.openBusFace)
        owner.openBusFace (unit.index, hit->fxIndex);
    else if (unit.kind == 2 && hit != nullptr && owner.openMasterFace)
        owner.openMasterFace (hit->fxIndex);
}

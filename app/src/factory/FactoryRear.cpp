// The rack's rear and its top rows: the units' back panels (vents, label,
// mains, digital block, jack strip, CV and LFO cards), the rear view's
// cables, the patch bay and the master's CRT.
#include "factory/FactoryPanel.h"
#include "factory/ModuleFaces.h"
#include "factory/RackBake.h"
#include "theme/Fonts.h"
#include "theme/Goniometer.h"
#include "theme/Hardware.h"
#include "theme/Palette.h"
#include "theme/PatchCable.h"
#include "theme/PaintKey.h"
#include "theme/Plates.h"
#include <array>
#include <optional>
#include "theme/PortGlyph.h"
#include "theme/RackHardware.h"
#include "theme/Spectrum.h"
#include "theme/StatusLed.h"

using namespace mivodaw;

namespace
{
// CV jacks and their labels, the LFO cards' waves and titles, and the patch cables from those
// cards share this yellow, so control voltage reads apart from the orange sends and the grey audio
// labels.
const juce::Colour cvColour (0xfff0cf60u);

juce::Point<float> rp (float x, float y) { return { x, y }; }

// Puts the arguments into drawEngravedText's order and centres the text unless told otherwise. The
// int box means that callers cut their float coordinates to whole pixels first.
void threeLayer (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> box, const juce::Font& font, juce::Colour colour,
                 juce::Justification just = juce::Justification::centred)
{
    theme::drawEngravedText (g, box, font, text, just, colour);
}

// Centres a 40 by 10 box on the jack: cx = 100 gives a box from 80 to 120. Neighbouring jacks
// stand 34 apart, so the boxes overlap by 6 and long names have to be cut by the caller.
void jackLabel (juce::Graphics& g, const juce::String& text, float cx, float boxY, juce::Colour colour)
{
    threeLayer (g, text, { (int) cx - 20, (int) boxY, 40, 10 }, theme::labelFont (7.0f), colour);
}

// Order matters here: the shadow lies under the plate and the bevel goes over its edge. The bevel
// is inset by half a pixel so that its thin line falls inside the plate, and its size is held at
// zero or more for blocks under one pixel.
void insetBlock (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour colour)
{
    theme::drawPlateShadow (g, r.getPosition(), { r.getWidth(), r.getHeight() }, 4.0f, 3.0f, 0.7f);
    theme::drawInsetPlate (g, colour, r, 4.0f, 1.0f);
    theme::drawBevel (g, r.getPosition() + rp (0.5f, 0.5f), { std::max (r.getWidth() - 1.0f, 0.0f), std::max (r.getHeight() - 1.0f, 0.0f) },
                      4.0f, 0.18f, 0.5f);
}

// Draws a hex nut with five pins in it and the label 11 pixels below the centre.
void roundConnector (juce::Graphics& g, const char* label, float cx, float cy)
{
    theme::drawHexBolt (g, cx, cy, 7.0f);
    g.setColour (juce::Colour (0xffc8ccd6u).withAlpha (0.9f));
    // The angles are radians measured from straight up, since x uses sin and y subtracts cos. The
    // pins fan out to about 126 degrees on both sides and leave the gap at the bottom; 0 puts a
    // pin 3.6 above the centre.
    for (float a : { -2.2f, -1.1f, 0.0f, 1.1f, 2.2f })
        g.fillEllipse (cx + 3.6f * std::sin (a) - 0.8f, cy - 3.6f * std::cos (a) - 0.8f, 1.6f, 1.6f);
    threeLayer (g, label, { (int) cx - 20, (int) cy + 11, 40, 10 }, theme::labelFont (7.0f), theme::textFaint);
}

void vent (juce::Graphics& g, juce::Rectangle<float> r, float corner)
{
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff05060au), 0.0f, r.getY(), juce::Colour (0xff191d26u), 0.0f, r.getBottom(), false));
    g.fillRoundedRectangle (r, corner);
    g.setColour (juce::Colours::white.withAlpha (0.09f));
    g.fillRect (r.getX() + 1.5f, std::floor (r.getBottom()), std::max (r.getWidth() - 3.0f, 0.0f), 1.0f);
}
} // namespace

// Builds a key from what the picture shows and lets drawBaked call paintUnitRearPicture for it.
// Whatever new value the picture comes to read must be added to the key too, or the panel keeps
// showing its old state.
void FactoryPanel::Rack::paintUnitRear (juce::Graphics& g, const Unit& u)
{
    // Nothing on a rear panel moves: one picture per unit, kept by what it shows.
    theme::PaintKey k;
    // The size is in the key but the position is not: the picture is drawn relative to the unit's
    // corner, so a unit that merely moves up or down the rack keeps its picture.
    k.add ((std::uint64_t) 0x72656172).add (u.kind).add (u.index).add (u.name).add (u.sourceLabel).add (u.bounds.getWidth()).add (u.bounds.getHeight());
    k.add (owner.song != nullptr);
    if (owner.song != nullptr)
    {
        // The same limit of four buses as in paintUnitRearPicture, which draws one send jack per
        // bus. A fifth bus changes nothing on the panel and so leaves the key alone.
        const int B = std::min ((int) owner.song->buses.size(), 4);
        k.add (B);
        for (int i = 0; i < B; ++i)
            k.add (owner.song->buses[(size_t) i].id);
        // All modulators go in, not just those aimed at this unit, so an edit to one of them gives
        // every unit a new key. That costs some extra drawing but spares matching the targets
        // here.
        for (const auto& m : owner.song->modulators)
            k.add (m.kind).add (m.target).add (m.sync).add (m.rateHz).add (m.depth).add (m.phase).add (m.bipolar);
    }
    const auto origin = u.bounds.getPosition().toFloat();
    factory::drawBaked (g, k.value, u.bounds, 16, [&] (juce::Graphics& ig)
    {
        // The painter below works in rack coordinates, while the baked image starts at its own
        // corner. Moving by minus the origin brings the two together.
        ig.addTransform (juce::AffineTransform::translation (-origin.x, -origin.y));
        paintUnitRearPicture (ig, u);
    });
}

// Draws from back to front: plate, ears and vents, then the mains group, the digital block if it
// fits, the jack strip with its jacks, and last the LFO cards, whose cables must lie over the
// jacks. It reads the unit and the song without changing them.
void FactoryPanel::Rack::paintUnitRearPicture (juce::Graphics& g, const Unit& u)
{
    const auto b = u.bounds.toFloat();
    const float x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();
    // cyJack uses the halved integer height and cy the exact one: for a height of 101 they are y +
    // 50 and y + 50.5. Jacks sit on cyJack, and the blocks around them are placed from cy.
    const float cyJack = y + (float) (u.bounds.getHeight() / 2), cy = y + h / 2.0f;
    // V is the vents' width, 22% of the unit up to 260, and P the anchor for everything right of
    // them. With w = 1000, V is 220 and P is x + 246; with w = 1200, V stops at 260 and P is x +
    // 286.
    const float V = std::min (0.22f * w, 260.0f), P = x + 26.0f + V;
    const int B = owner.song != nullptr ? std::min ((int) owner.song->buses.size(), 4) : 0;

    {
        juce::Graphics& ig = g;
        // The move to the unit's corner holds for this block alone. The saved state brings back
        // rack coordinates at its end, and the code after it adds x and y itself.
        const juce::Graphics::ScopedSaveState save (ig);
        ig.addTransform (juce::AffineTransform::translation (x, y));
        const juce::Rectangle<float> r (0.0f, 0.0f, w, h);
        theme::drawPlateShadow (ig, { 0.0f, 0.0f }, { w, h }, 7.0f, 7.0f, 0.75f);
        theme::drawFacePlate (ig, true, r, 7.0f, 0.92f);
        ig.setColour (juce::Colours::black.withAlpha (0.18f));
        ig.fillRoundedRectangle (2.0f, 2.0f, w - 4.0f, h - 4.0f, 6.0f);
        theme::drawBevel (ig, rp (0.5f, 0.5f), { w - 1.0f, h - 1.0f }, 7.0f, 0.14f, 0.45f);
        theme::drawRackEar (ig, r, 11.0f, 3.0f);
        // Twelve slots share the height left after 46 pixels of margin. For h = 166 the pitch p is
        // 10: each slot is 5.6 high and starts 2.2 into its step, which leaves 4.4 between slots.
        // The corner of 0.28 p is half the slot's height, so the ends are fully round.
        const float p = (h - 46.0f) / 12.0f;
        for (int i = 0; i < 12; ++i)
            vent (ig, { 32.0f, 30.0f + (float) i * p + 0.22f * p, V, 0.56f * p }, 0.28f * p);
    }
    theme::drawEngravedText (g, { (int) x + 30, (int) y + 8, 220, 14 }, theme::labelFont (8.0f), u.name.toUpperCase(), juce::Justification::centredLeft,
                             theme::textDim);

    // Kind 0 is a track, 1 a return, and any other value the master. The index counts from zero
    // and the plate from one, so the track with index 4 reads TRK-005.
    const juce::String tag = juce::String (u.kind == 0 ? "TRK" : u.kind == 1 ? "RET" : "MST") + "-" + juce::String (u.index + 1).paddedLeft ('0', 3);
    theme::drawInsetScreen (g, { P + 26.0f, y + 32.0f, 250.0f, 44.0f }, 3.0f);
    theme::drawInnerShadow (g, rp (P + 27.0f, y + 33.0f), { 248.0f, 42.0f }, 3.0f, 0.6f);
    const int lx = juce::roundToInt (P + 26.0f) + 6, ly = juce::roundToInt (y + 32.0f);
    g.setFont (theme::labelFont (6.2f));
    g.setColour (theme::orange.withAlpha (0.9f));
    g.drawText ("CAUTION  RISK OF ELECTRIC SHOCK  -  DO NOT OPEN", juce::Rectangle<int> (lx, ly + 3, 238, 14), juce::Justification::centredLeft, true);
    g.setFont (theme::monoFontPlain (7.0f));
    g.setColour (theme::textFaint.withAlpha (0.85f));
    g.drawText ("MIVO AUDIO LABS   MODEL " + tag + "   " + u.sourceLabel.toUpperCase().substring (0, 12), juce::Rectangle<int> (lx, ly + 17, 238, 12),
                juce::Justification::centredLeft, true);
    g.drawText ("100-240V~ 50/60Hz 0.4A   SN 2026-09-" + juce::String (u.index + 1).paddedLeft ('0', 2) + "   MADE IN THE FACTORY",
                juce::Rectangle<int> (lx, ly + 29, 238, 12), juce::Justification::centredLeft, true);
    theme::drawScrew (g, 3 * u.index + 1, P + 30.0f, y + 36.0f, 1.4f);
    theme::drawScrew (g, 3 * u.index + 2, P + 272.0f, y + 72.0f, 1.4f);

    theme::drawInsetScreen (g, { P + 288.0f, y + 34.0f, 36.0f, 28.0f }, 4.0f);
    theme::drawInnerShadow (g, rp (P + 289.0f, y + 35.0f), { 34.0f, 26.0f }, 4.0f, 0.8f);
    g.setColour (juce::Colour (0xffb8bcc6u));
    g.fillRoundedRectangle (P + 304.0f, y + 40.0f, 4.0f, 8.0f, 1.0f);
    g.fillRoundedRectangle (P + 296.0f, y + 50.0f, 4.0f, 7.0f, 1.0f);
    g.fillRoundedRectangle (P + 312.0f, y + 50.0f, 4.0f, 7.0f, 1.0f);
    threeLayer (g, "MAINS IN", { (int) (P + 288.0f) - 6, (int) (y + 62.0f) + 2, 48, 10 }, theme::labelFont (5.6f), theme::textFaint);
    // Three discs stand in for a blurred shadow: the largest is the faintest and lies furthest
    // down and right, the smallest is the darkest and nearly centred. Their overlap darkens
    // towards the middle. Pins, bezel and readout plate use the same trick.
    for (auto [radius, dx, dy, alpha] : { std::array<float, 4> { 7.35f, 0.6f, 1.8f, 0.096f }, std::array<float, 4> { 6.6f, 0.375f, 1.05f, 0.18f },
                                          std::array<float, 4> { 6.0f, 0.0f, 0.525f, 0.3f } })
    {
        g.setColour (juce::Colours::black.withAlpha (alpha));
        g.fillEllipse (P + 340.0f + dx - radius, y + 48.0f + dy - radius, 2.0f * radius, 2.0f * radius);
    }
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2a2f3au), P + 334.0f, y + 42.0f, juce::Colour (0xff0e1016u), P + 346.0f, y + 54.0f, false));
    g.fillEllipse (P + 334.0f, y + 42.0f, 12.0f, 12.0f);
    g.setColour (juce::Colours::white.withAlpha (0.22f));
    g.drawEllipse (P + 334.0f, y + 42.0f, 12.0f, 12.0f, 1.0f);
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.fillRect (P + 335.5f, y + 47.2f, 9.0f, 1.6f);
    threeLayer (g, "T1A", { (int) (P + 340.0f) - 16, (int) (y + 62.0f) + 2, 32, 10 }, theme::labelFont (5.6f), theme::textFaint);
    theme::drawInsetScreen (g, { P + 354.0f, y + 39.0f, 14.0f, 18.0f }, 2.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffd8dce6u), 0.0f, y + 41.0f, juce::Colour (0xff6d7482u), 0.0f, y + 48.0f, false));
    g.fillRoundedRectangle (P + 356.0f, y + 41.0f, 10.0f, 5.0f, 1.5f);
    g.setColour (juce::Colour (0xff1a1e28u));
    g.fillRoundedRectangle (P + 356.0f, y + 48.0f, 10.0f, 7.0f, 1.5f);
    g.setFont (theme::monoFont (7.0f));
    g.setColour (juce::Colours::black.withAlpha (0.8f));
    g.drawText ("I", juce::Rectangle<int> ((int) (P + 354.0f), (int) (y + 39.0f), 14, 9), juce::Justification::centred, false);
    g.setColour (theme::textFaint);
    g.drawText ("O", juce::Rectangle<int> ((int) (P + 354.0f), (int) (y + 39.0f) + 9, 14, 9), juce::Justification::centred, false);

    // The block starts at P + 400 and is 372 wide, so it reaches to P + 772. On a narrower unit it
    // would run into the right edge, hence the minimum width.
    if (u.bounds.getWidth() >= factory::rearDigitalBlockMinWidth)
    {
        const juce::Rectangle<float> D (P + 400.0f, cy - 24.0f, 372.0f, 50.0f);
        insetBlock (g, D, juce::Colour (0xff23272fu));
        threeLayer (g, "DIGITAL / SYNC", { (int) D.getX() + 6, (int) D.getY() - 1, 366, 10 }, theme::labelFont (5.4f), theme::textFaint,
                    juce::Justification::centredLeft);
        // r is the height of the connectors' common centre line, not a radius. The sockets, screws
        // and pins in this block are placed from it, so they move together.
        const float r = D.getY() + 29.0f;
        theme::drawInsetScreen (g, { D.getX() + 10.0f, r - 8.0f, 58.0f, 16.0f }, 3.0f);
        theme::drawInnerShadow (g, rp (D.getX() + 11.0f, r - 7.0f), { 56.0f, 14.0f }, 3.0f, 0.5f);
        g.setColour (juce::Colour (0xffc8ccd6u).withAlpha (0.9f));
        // Two staggered pin rows, 13 over 12. The lower row starts 1.8 further right, half of the
        // 3.6 pitch, so its pins sit between the upper ones.
        for (int j = 0; j < 13; ++j)
            g.fillEllipse (D.getX() + 16.0f + 3.6f * (float) j, r - 4.0f, 1.6f, 1.6f);
        for (int j = 0; j < 12; ++j)
            g.fillEllipse (D.getX() + 17.8f + 3.6f * (float) j, r + 1.0f, 1.6f, 1.6f);
        theme::drawScrew (g, u.index + 11, D.getX() + 6.0f, r, 2.2f);
        theme::drawScrew (g, u.index + 12, D.getX() + 72.0f, r, 2.2f);
        threeLayer (g, "BRIDGE DB25", { (int) (D.getX() + 10.0f) - 6, (int) (r + 8.0f) + 2, 70, 10 }, theme::labelFont (5.4f), theme::textFaint);
        roundConnector (g, "MIDI IN", D.getX() + 100.0f, r);
        roundConnector (g, "MIDI OUT", D.getX() + 142.0f, r);
        const float wc = D.getX() + 178.0f;
        theme::drawHexBolt (g, wc, r, 6.0f);
        g.setColour (juce::Colour (0xffd8dce6u));
        g.fillEllipse (wc - 1.4f, r - 1.4f, 2.8f, 2.8f);
        g.setColour (juce::Colour (0xffb8bcc6u));
        g.fillRect (wc - 8.5f, r - 1.0f, 3.0f, 2.0f);
        g.fillRect (wc + 5.5f, r - 1.0f, 3.0f, 2.0f);
        threeLayer (g, "WORD CLK", { (int) wc - 24, (int) r + 11, 48, 10 }, theme::labelFont (5.4f), theme::textFaint);
        theme::drawInsetScreen (g, { wc + 26.0f, r - 6.0f, 12.0f, 12.0f }, 2.0f);
        g.setColour (juce::Colour (0xffc8ccd6u).withAlpha (0.8f));
        g.drawRoundedRectangle (wc + 29.0f, r - 3.0f, 6.0f, 6.0f, 1.0f, 1.0f);
        threeLayer (g, "USB", { (int) (wc + 26.0f) - 8, (int) r + 11, 28, 10 }, theme::labelFont (5.4f), theme::textFaint);
        const float gx = wc + 60.0f;
        theme::drawScrew (g, u.index + 13, gx, r, 3.4f);
        g.setColour (theme::textFaint.withAlpha (0.9f));
        g.fillRect (gx - 5.0f, r + 7.0f, 10.0f, 1.0f);
        g.fillRect (gx - 3.0f, r + 9.0f, 6.0f, 1.0f);
        g.fillRect (gx - 1.2f, r + 11.0f, 2.4f, 1.0f);
    }

    // The jack strip.
    const float t0 = cy - 22.0f;
    // The strip's ends depend on the kind. For a track it is anchored on the right and grows left
    // by 34 per send: with two buses it runs from x + w - 230 to x + w - 40. A return's strip
    // spans nearly the whole unit, and the master's has a fixed width of 244.
    float left, right;
    juce::String caption;
    if (u.kind == 0)
    {
        right = x + w - 40.0f;
        left = x + w - 128.0f - 34.0f * (float) (B + 1);
        caption = "AUDIO  OUT / SENDS  1/4\" TRS   -   CV OUT 3.5 mm";
    }
    else if (u.kind == 1)
    {
        right = x + w - 40.0f;
        // For a unit at least 116 wide the min picks x + 52, the IN jack's centre, so the strip
        // starts at x + 30. On a narrower one the strip follows the RET OUT jack instead.
        left = std::min (x + w - 64.0f, x + 52.0f) - 22.0f;
        caption = "RETURN  IN / OUT  1/4\" TRS";
    }
    else
    {
        left = x + 30.0f;
        right = x + 274.0f;
        caption = "MASTER  IN RAIL  1/4\" TRS";
    }
    // The floor of 60 keeps a very narrow unit from handing a negative width to the plate.
    const float width = std::max (right - left, 60.0f);
    insetBlock (g, { left, t0, width, 46.0f }, juce::Colour (0xff23272fu));
    threeLayer (g, caption, { (int) left + 4, (int) t0 - 1, std::max ((int) width - 4, 0), 10 }, theme::labelFont (5.4f), theme::textFaint,
                juce::Justification::centredLeft);
    // Tracks have no audio input on their rear. Returns and the master get one 52 from the left
    // edge, inside the strip drawn just above.
    if (u.kind != 0)
    {
        theme::drawHexBolt (g, x + 52.0f, cyJack, 6.5f);
        jackLabel (g, "IN", x + 52.0f, cyJack + 12.0f, theme::textDim.withAlpha (0.85f));
    }
    // The master ends here: it has no output jack, CV input or LFO cards. Code added below
    // therefore runs for tracks and returns, and paintLfoCards relies on that when it treats every
    // kind but 0 as a return.
    if (u.kind == 2)
        return;
    theme::drawHexBolt (g, x + w - 64.0f, cyJack, 6.5f);
    jackLabel (g, u.kind == 0 ? "OUT" : "RET OUT", x + w - 64.0f, cyJack + 12.0f, theme::textDim.withAlpha (0.85f));
    // A track's CV input takes the place that the audio IN has on a return, where it moves 28 to
    // the right to clear that jack. Xc also anchors the LFO cards and their cables.
    const float Xc = u.kind == 0 ? x + 52.0f : x + 80.0f;
    insetBlock (g, { Xc - 18.0f, t0, 36.0f, 46.0f }, juce::Colour (0xff23272fu));
    threeLayer (g, "CV", { (int) (Xc - 18.0f), (int) t0 - 1, 36, 10 }, theme::labelFont (5.0f), theme::textFaint);
    theme::drawHexBolt (g, Xc, cyJack, 4.6f);
    jackLabel (g, "CV IN", Xc, cyJack + 10.0f, cvColour.withAlpha (0.85f));
    if (u.kind == 0)
    {
        // Jacks stand in steps of 34 leftwards from OUT at x + w - 64. Sends take steps 1 to B and
        // CV OUT takes step B + 1: with two buses the sends are at x + w - 98 and x + w - 132, and
        // CV OUT is at x + w - 166.
        const float cvOut = x + w - 64.0f - 34.0f * (float) (B + 1);
        theme::drawHexBolt (g, cvOut, cyJack, 4.6f);
        jackLabel (g, "CV OUT", cvOut, cyJack + 10.0f, cvColour.withAlpha (0.85f));
        if (owner.song != nullptr)
            for (int k = 0; k < B; ++k)
            {
                const float jx = x + w - 64.0f - 34.0f * (float) (k + 1);
                theme::drawHexBolt (g, jx, cyJack, 6.5f);
                // The bus id is cut to five characters to suit the narrow label box: an id of
                // "reverb" gives SEND REVER.
                jackLabel (g, "SEND " + owner.song->buses[(size_t) k].id.substring (0, 5).toUpperCase(), jx, cyJack + 12.0f,
                           theme::orange.withAlpha (0.85f));
            }
    }
    if (owner.song != nullptr)
        paintLfoCards (g, u, Xc, t0, cyJack);
}

// Draws up to two cards for the LFOs that drive this unit, each patched to the CV IN jack at (Xc,
// cy). It needs a song, which the caller checks, and a track or return unit.
void FactoryPanel::Rack::paintLfoCards (juce::Graphics& g, const Unit& u, float Xc, float t0, float cy)
{
    // A modulator belongs to this unit if its target starts with this path. A track named Kick
    // gives "tracks.kick." and a unit named RETURN ROOM gives "buses.room.". The closing dot
    // matters: without it the targets of a track "Kick 2" would match "Kick" as well. Both sides
    // are lowered, so case makes no difference.
    juce::String prefix;
    if (u.kind == 0)
        prefix = "tracks." + u.name + ".";
    else
    {
        const int at = u.name.indexOfIgnoreCase ("RETURN ");
        prefix = "buses." + (at >= 0 ? u.name.substring (at + 7) : juce::String()) + ".";
    }
    prefix = prefix.toLowerCase();
    int k = 0;
    for (const auto& mod : owner.song->modulators)
    {
        // k counts cards drawn, not modulators seen, so skipped ones use up no place. Two cards
        // are the limit; further LFOs on the unit get no card.
        if (k >= 2)
            break;
        if (mod.kind != "lfo" || ! mod.target.toLowerCase().startsWith (prefix))
            continue;
        // Cards are 118 wide in steps of 124, which leaves 6 between them. On a track Xc is x +
        // 52, so the first card runs from x + 78 to x + 196 and the second starts at x + 202.
        const juce::Rectangle<float> C (Xc + 26.0f + 124.0f * (float) k, t0, 118.0f, 46.0f);
        insetBlock (g, C, juce::Colour (0xff2a2418u));
        theme::drawScrew (g, 5 * u.index + k, C.getX() + 5.0f, t0 + 5.0f, 1.4f);
        theme::drawScrew (g, 5 * u.index + k + 1, C.getX() + 113.0f, t0 + 41.0f, 1.4f);
        theme::drawInsetScreen (g, { C.getX() + 8.0f, t0 + 8.0f, 30.0f, 14.0f }, 2.0f);
        juce::Path wave;
        // One full sine over 24 pixels. The sign is turned because y grows downwards: at j = 6 the
        // sine is 1 and the point lies at t0 + 10.52, inside the little screen from t0 + 8 to t0 +
        // 22. The shape is the same on every card and does not follow rate, depth or phase.
        for (int j = 0; j <= 24; ++j)
        {
            const auto q = rp (C.getX() + 11.0f + (float) j, t0 + 15.0f - 4.48f * std::sin (juce::MathConstants<float>::twoPi * (float) j / 24.0f));
            j == 0 ? wave.startNewSubPath (q) : wave.lineTo (q);
        }
        g.setColour (cvColour.withAlpha (0.95f));
        g.strokePath (wave, juce::PathStrokeType (1.1f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
        threeLayer (g, factory::lfoCardTitle (mod), { (int) C.getX() + 42, (int) t0 + 6, 74, 10 }, theme::labelFont (5.6f), cvColour.withAlpha (0.9f),
                    juce::Justification::centredLeft);
        // Shows the last part of the target path, at most nine characters long:
        // "tracks.kick.volume" becomes "> VOLUME".
        threeLayer (g, "> " + mod.target.fromLastOccurrenceOf (".", false, false).toUpperCase().substring (0, 9),
                    { (int) C.getX() + 42, (int) t0 + 17, 74, 10 }, theme::labelFont (5.2f), theme::textDim, juce::Justification::centredLeft);
        threeLayer (g, "DEPTH " + juce::String (mod.depth, 2) + (mod.bipolar ? "  BIPOLAR" : "") + "  PH " + juce::String (mod.phase, 1),
                    { (int) C.getX() + 8, (int) (t0 + 46.0f) - 15, 104, 10 }, theme::monoFontPlain (6.4f), theme::textFaint,
                    juce::Justification::centredLeft);
        const auto O = rp (C.getX() + 109.0f, t0 + 15.0f);
        theme::drawHexBolt (g, O.x, O.y, 3.6f);
        // The cable goes over the card and the plugs over the cable, so both cable ends are hidden
        // under a plug. With two cards, both cables end in the same CV IN jack.
        theme::drawPatchCable (g, cvColour.withAlpha (0.9f), O, rp (Xc, cy), 3.0f, 0.55f);
        theme::drawPortGlyph (g, cvColour, false, false, O, rp (0.0f, 1.0f));
        theme::drawPortGlyph (g, cvColour, false, false, rp (Xc, cy), rp (0.0f, 1.0f));
        ++k;
    }
}

namespace
{
// Finds the two inner control points of a cable's cubic curve. Both lie below the lower end, at
// 30% and 70% of the way across, which makes it hang. From (0, 0) to (200, 100) with s = 0.1 the
// sag is 6 + 20 + 8 = 34, so the points are (60, 134) and (140, 134). The sag stops at 120 so that
// long cables don't droop without limit.
void cableControls (const factory::Cable& c, float s, juce::Point<float>& c1, juce::Point<float>& c2)
{
    const float dx = c.end.x - c.start.x, sag = std::min (120.0f, std::abs (c.end.y - c.start.y) * 0.06f + std::abs (dx) * s + 8.0f);
    const float Y = sag + std::max (c.start.y, c.end.y);
    c1 = rp (c.start.x + 0.3f * dx, Y);
    c2 = rp (c.start.x + 0.7f * dx, Y);
}

// Where a cable can draw: the hull of its ends and control points, grown by
// its width, shadow, plugs and label.
juce::Rectangle<int> cableHull (const factory::Cable& c, float s)
{
    juce::Point<float> c1, c2;
    cableControls (c, s, c1, c2);
    // The temporary array lives until the end of this full expression, so the pointer from data()
    // is valid during the call but must not be kept.
    const auto hull = juce::Rectangle<float>::findAreaContainingPoints (std::array { c.start, c.end, c1, c2 }.data(), 4);
    return hull.expanded (4.0f * c.thickness + 30.0f).getSmallestIntegerContainer();
}

// The cables with their plugs and labels: drawn live (stroked) while they
// sway, else from the cable painter's sprites. Only those whose hull meets
// the clip are drawn.
void paintCableSet (juce::Graphics& g, const std::vector<factory::Cable>& cables, float s, bool live)
{
    auto controls = [s] (const factory::Cable& c, juce::Point<float>& c1, juce::Point<float>& c2) { cableControls (c, s, c1, c2); };
    // Reused between calls, so a swaying rack does not allocate a new list for each frame. assign
    // resets every entry, and nothing carries over from an earlier call.
    thread_local std::vector<char> shown;
    shown.assign (cables.size(), 0);
    for (size_t i = 0; i < cables.size(); ++i)
        shown[i] = g.clipRegionIntersects (cableHull (cables[i], s)) ? 1 : 0;
    // Three passes over the list: all cables, then all plugs, then all labels. In a single loop a
    // later cable would cover the plugs and labels of the earlier ones.
    for (size_t i = 0; i < cables.size(); ++i)
    {
        if (! shown[i])
            continue;
        const auto& c = cables[i];
        const float w = 2.2f * c.thickness;
        if (live)
        {
            juce::Point<float> c1, c2;
            controls (c, c1, c2);
            juce::Path path;
            path.startNewSubPath (c.start);
            path.cubicTo (c1, c2, c.end);
            const juce::PathStrokeType stroke (1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::butt);
            // Three strokes along one path give a round look: a wider soft shadow moved right and
            // down, the body, and a thin highlight moved up. On a level stretch the highlight
            // reaches 0.28 w + 0.175 w = 0.455 w from the middle, just inside the body's half
            // width of 0.5 w.
            g.setColour (juce::Colours::black.withAlpha (0.3f * c.alpha));
            g.strokePath (path, juce::PathStrokeType (1.0f + w, juce::PathStrokeType::curved, juce::PathStrokeType::butt),
                          juce::AffineTransform::translation (1.0f, 3.0f));
            g.setColour (c.colour.darker (0.4f).withAlpha (c.alpha));
            g.strokePath (path, juce::PathStrokeType (w, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
            g.setColour (c.colour.brighter (0.35f).withAlpha (0.55f * c.alpha));
            g.strokePath (path, juce::PathStrokeType (0.35f * w, juce::PathStrokeType::curved, juce::PathStrokeType::butt),
                          juce::AffineTransform::translation (0.0f, -0.28f * w));
        }
        else
            theme::drawCable (g, c.colour.withAlpha (c.alpha), c.start, c.end, w, s);
    }
    // Gives a direction of length one. If the two points coincide there is nothing to divide by,
    // so it falls back to straight down, the way a cable hangs.
    auto dir = [] (juce::Point<float> d) { const float l = d.getDistanceFromOrigin(); return l <= 0.001f ? rp (0.0f, 1.0f) : d / l; };
    for (size_t i = 0; i < cables.size(); ++i)
    {
        if (! shown[i])
            continue;
        const auto& c = cables[i];
        juce::Point<float> c1, c2;
        controls (c, c1, c2);
        // A cubic curve leaves each end towards its nearest control point, so aiming the plug that
        // way lines it up with the cable, also while the slack changes.
        theme::drawPortGlyph (g, c.colour, c.alpha < 0.4f, false, c.start, dir (c1 - c.start));
        theme::drawPortGlyph (g, c.colour, c.alpha < 0.4f, false, c.end, dir (c2 - c.end));
    }
    const auto font = theme::labelFont (7.0f);
    for (size_t i = 0; i < cables.size(); ++i)
    {
        const auto& c = cables[i];
        // Cables dimmed below an alpha of 0.4 keep their plugs but lose their label.
        if (! shown[i] || c.label.isEmpty() || c.alpha < 0.4f)
            continue;
        juce::Point<float> c1, c2;
        controls (c, c1, c2);
        auto bez = [&] (float t)
        {
            const float v = 1.0f - t;
            return c.start * (v * v * v) + c1 * (3.0f * v * v * t) + c2 * (3.0f * v * t * t) + c.end * (t * t * t);
        };
        const float d = c.start.getDistanceFrom (c.end);
        // Places the label near the start of the cable. An end distance of 100 gives t = 0.26;
        // long cables stop at 0.04 and short ones at 0.4, so the label neither slides under the
        // plug nor passes the middle.
        const float t = d > 40.0f ? juce::jlimit (0.04f, 0.4f, 26.0f / d) : 0.4f;
        // The slope comes from two points 0.02 either side of t. As t is at least 0.04 and at most
        // 0.4, both stay on the curve.
        const auto C = bez (t), along = bez (t + 0.02f) - bez (t - 0.02f);
        // Opened anew for each label, so that one label's rotation is undone before the next is
        // drawn.
        juce::Graphics::ScopedSaveState save (g);
        g.addTransform (juce::AffineTransform::rotation (std::atan2 (along.y, along.x), C.x, C.y));
        // The 13 extra pixels hold the 5 pixel colour band and some air: text 20 wide gives a
        // label of 33. The upper limit of 48 is what the hull's margin has to cover, 24 to each
        // side of the curve.
        const float tw = juce::jlimit (24.0f, 48.0f, theme::textWidth (font, c.label) + 13.0f);
        const float left = C.x - tw / 2.0f, top = C.y - 4.0f;
        g.setColour (juce::Colours::black.withAlpha (0.45f));
        g.fillRoundedRectangle (left + 0.6f, top + 1.0f, tw, 8.0f, 2.0f);
        g.setColour (juce::Colour (0xffe9e6dau));
        g.fillRoundedRectangle (left, top, tw, 8.0f, 2.0f);
        g.setColour (c.colour.withAlpha (0.95f));
        g.fillRect (left, top, 5.0f, 8.0f);
        g.setColour (juce::Colour (0xff1a1d24u));
        g.setFont (font);
        g.drawText (c.label, juce::Rectangle<float> (left + 5.0f, top, tw - 5.0f, 8.0f).toNearestInt(), juce::Justification::centred, false);
    }
}
} // namespace

// Draws the cables stroke by stroke while they sway and from baked bands at rest. It uses the song
// without a check, so the caller must make sure there is one.
void FactoryPanel::Rack::paintWires (juce::Graphics& g)
{
    const auto cables = factory::rackCables (*owner.song, owner.units);
    // With stillFrames on, the sway is ignored twice: the live path is not taken and the slack
    // uses a scale of 1. The picture then depends on tension, song and layout, not on the moment
    // it is taken.
    const bool live = owner.swaying && ! theme::stillFrames;
    const float s = factory::cableSlack (owner.cableTension, theme::stillFrames ? 1.0f : owner.swayScale);
    if (live)
    {
        paintCableSet (g, cables, s, true);
        return;
    }
    // At rest the cables of the whole rack are kept as bands of the rack's
    // width, each baked once per cable list and slack: a paint copies the
    // bands it shows instead of blending every long cable's sprite.
    theme::PaintKey k;
    k.add ((std::uint64_t) 0x7769726573).add ((double) s).add (getWidth());
    // These are the cable fields that paintCableSet draws from. A field newly used there belongs
    // here as well, or a change to it leaves the old bands on show.
    for (const auto& c : cables)
        k.add ((double) c.start.x).add ((double) c.start.y).add ((double) c.end.x).add ((double) c.end.y).add (c.colour).add ((double) c.alpha)
            .add ((double) c.thickness).add (c.label);
    constexpr int bandHeight = 256;
    const auto clip = g.getClipBounds();
    // Rounds the clip's top down to a band edge by integer division: 600 / 256 * 256 gives 512.
    // Bands thus start at the same places for every clip, which lets later paints find them again.
    // The max keeps a clip above the rack from starting at a negative band.
    for (int top = std::max (0, clip.getY() / bandHeight * bandHeight); top < std::min (clip.getBottom(), getHeight()); top += bandHeight)
    {
        const juce::Rectangle<int> band (0, top, getWidth(), bandHeight);
        bool any = false;
        for (const auto& c : cables)
            any = any || cableHull (c, s).intersects (band);
        // A band that no cable touches is neither drawn nor kept as an image.
        if (! any)
            continue;
        // Copies the finished key and adds the band's top, so the cable list is gone through once
        // and not again for each band.
        theme::PaintKey bandKey = k;
        bandKey.add (top);
        factory::drawBaked (g, bandKey.value, band, 0, [&] (juce::Graphics& ig)
        {
            ig.addTransform (juce::AffineTransform::translation (0.0f, (float) -top));
            // Set after the translation, so the band is given in rack coordinates. paintCableSet
            // tests hulls against this clip and so leaves out cables from other bands. One that
            // crosses an edge is drawn in both bands at the same rack position, and the halves
            // meet.
            ig.reduceClipRegion (band);
            paintCableSet (ig, cables, s, false);
        });
    }
}

// Does nothing without a song or while the bay has no area. Otherwise it keys the picture and
// leaves the drawing to paintPatchBayPicture, which relies on both checks.
void FactoryPanel::Rack::paintPatchBay (juce::Graphics& g)
{
    if (owner.song == nullptr || owner.patchBayArea.isEmpty())
        return;
    // The bay shows the sends, the buses, the track colours and the side:
    // one picture per state of them.
    const auto& song = *owner.song;
    const auto a = owner.patchBayArea;
    theme::PaintKey k;
    k.add ((std::uint64_t) 0x626179).add (owner.rearView).add (a.getWidth()).add (a.getHeight());
    const int T = (int) song.tracks.size(), R = factory::patchRows (song);
    k.add (T).add (R);
    // Rows index straight into the buses, so patchRows must not return more than the song has.
    for (int r = 0; r < R; ++r)
        k.add (song.buses[(size_t) r].id);
    // Stops at the first column that pinDrawn turns down. The picture's own loops use the same
    // condition, so the key covers exactly the columns that get drawn.
    for (int t = 0; t < T && factory::pinDrawn (a, t); ++t)
    {
        k.add (owner.trackColour ? owner.trackColour (t) : factory::paletteColour (t));
        // Adds whether the send is live, not its level. Turning a send up or down leaves the
        // picture as it is until the send goes live or dead.
        for (int r = 0; r < R; ++r)
            k.add (factory::sendLive (factory::sendLevelDb (song, t, r)));
    }
    factory::drawBaked (g, k.value, a, 14, [&] (juce::Graphics& ig)
    {
        ig.addTransform (juce::AffineTransform::translation ((float) -a.getX(), (float) -a.getY()));
        paintPatchBayPicture (ig);
    });
}

void FactoryPanel::Rack::paintPatchBayPicture (juce::Graphics& g)
{
    const auto& song = *owner.song;
    const auto a = owner.patchBayArea;
    const float px = (float) a.getX(), py = (float) a.getY(), pw = (float) a.getWidth(), ph = (float) a.getHeight();
    // The bare plate is kept on its own, inside the bay's picture. It depends on nothing but the
    // size, so patching a pin gives a new bay picture without the many streaks being drawn again.
    factory::drawBaked (g, "patchbay", a, 14, [pw, ph] (juce::Graphics& ig)
    {
        theme::drawPlateShadow (ig, rp (0.0f, 0.0f), { pw, ph }, 7.0f, 6.0f, 0.7f);
        theme::drawFacePlate (ig, true, { 0.0f, 0.0f, pw, ph }, 7.0f, 0.92f);
        theme::drawBevel (ig, rp (0.5f, 0.5f), { std::max (pw - 1.0f, 0.0f), std::max (ph - 1.0f, 0.0f) }, 7.0f, 0.16f, 0.45f);
        juce::Random random (16609); // the same streaks on every bake
        const float span = std::max (pw - 56.0f, 0.0f);
        for (int y = 7; (float) y < 6.0f + std::max (ph - 12.0f, 0.0f); ++y)
        {
            // The four numbers are drawn for each line in the written order. Adding, removing or
            // swapping a draw changes every streak after it.
            const float a1 = random.nextFloat(), a2 = random.nextFloat(), a3 = random.nextFloat(), a4 = random.nextFloat();
            ig.setColour ((a4 < 0.82f ? juce::Colours::white : juce::Colours::black).withAlpha ((0.03f * a1 + 0.006f) * 0.55f));
            // Each streak starts in the first quarter of the span and ends in the last. For pw =
            // 600 the span is 544: starts fall between 28 and 164, ends between 436 and 572, so
            // every line crosses the middle.
            ig.drawHorizontalLine (y, 28.0f + 0.25f * a2 * span, 28.0f + span - 0.25f * a3 * span);
        }
        theme::drawRackEar (ig, { 0.0f, 0.0f, pw, ph }, 11.0f, 3.0f);
    });
    theme::drawEngravedText (g, { (int) px + 30, (int) py + 8, 300, 14 }, theme::labelFont (8.0f),
                             owner.rearView ? "PATCHBAY  -  SENDS x RETURNS  -  click a pin to patch / pull"
                                            : "PATCHBAY  -  SENDS x RETURNS  -  turn to CIRCUIT to patch",
                             juce::Justification::centredLeft, theme::textDim);
    const int T = (int) song.tracks.size(), R = factory::patchRows (song);
    for (int t = 0; t < T && factory::pinDrawn (a, t); ++t)
        theme::drawEngravedText (g, { (int) px + 144 + 30 * t, (int) py + 17, 30, 12 }, theme::monoFont (7.0f),
                                 juce::String (t + 1).paddedLeft ('0', 2), juce::Justification::centred, theme::textFaint);
    for (int r = 0; r < R; ++r)
    {
        const float yr = py + 30.0f + 24.0f * (float) r;
        const auto label = ("RET " + song.buses[(size_t) r].id.toUpperCase()).substring (0, 14);
        g.setFont (theme::labelFont (7.0f));
        // The name is drawn three times: dark one pixel above, light one pixel below, then orange
        // between them. The orange has to come last, as the other two are its engraved edges.
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.drawText (label, juce::Rectangle<float> (px + 30.0f, yr + 4.0f, 108.0f, 14.0f), juce::Justification::centredLeft, true);
        g.setColour (juce::Colours::white.withAlpha (0.1f));
        g.drawText (label, juce::Rectangle<float> (px + 30.0f, yr + 6.0f, 108.0f, 14.0f), juce::Justification::centredLeft, true);
        g.setColour (theme::orange.withAlpha (0.85f));
        g.drawText (label, juce::Rectangle<float> (px + 30.0f, yr + 5.0f, 108.0f, 14.0f), juce::Justification::centredLeft, true);
        for (int t = 0; t < T && factory::pinDrawn (a, t); ++t)
        {
            const auto centre = factory::pinCentre (a, t, r).toFloat();
            const float cx = centre.x, cy = centre.y;
            const auto c = owner.trackColour ? owner.trackColour (t) : factory::paletteColour (t);
            theme::drawHexBolt (g, cx, cy, 4.2f);
            // A dead send shows just the empty hole. A live one gets the plug in the track's
            // colour and a lit lamp at its upper right, so patched pins stand out.
            if (! factory::sendLive (factory::sendLevelDb (song, t, r)))
                continue;
            g.setColour (juce::Colours::black.withAlpha (0.112f));
            g.fillEllipse (cx + 0.6f - 4.71f, cy + 1.8f - 4.71f, 9.42f, 9.42f);
            g.setColour (juce::Colours::black.withAlpha (0.21f));
            g.fillEllipse (cx + 0.375f - 3.96f, cy + 1.05f - 3.96f, 7.92f, 7.92f);
            g.setColour (juce::Colours::black.withAlpha (0.35f));
            g.fillEllipse (cx - 3.36f, cy + 0.525f - 3.36f, 6.72f, 6.72f);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xffe6eaf2u), cx - 2.1f, cy - 2.52f, juce::Colour (0xff5a6070u), cx + 2.94f, cy + 3.36f, false));
            g.fillEllipse (cx - 3.36f, cy - 3.36f, 6.72f, 6.72f);
            g.setColour (c.withAlpha (0.95f));
            g.fillEllipse (cx - 2.1f, cy - 2.1f, 4.2f, 4.2f);
            g.setColour (juce::Colours::black.withAlpha (0.7f));
            g.fillEllipse (cx - 0.924f, cy - 0.924f, 1.848f, 1.848f);
            g.setColour (juce::Colours::white.withAlpha (0.55f));
            g.fillEllipse (cx - 1.89f, cy - 2.31f, 1.47f, 1.05f);
            // The lamp sits 8 right of the hole and 7 above it, still inside this pin's cell of 30
            // by 24. It is built from the back: dark socket, halo, body, glint and rim.
            const float lx = cx + 8.0f, ly = cy - 7.0f;
            g.setColour (juce::Colours::black.withAlpha (0.55f));
            g.fillEllipse (lx - 3.2f, ly - 3.2f, 6.4f, 6.4f);
            g.setColour (c.withAlpha (0.3f));
            g.fillEllipse (lx - 3.74f, ly - 3.74f, 7.48f, 7.48f);
            g.setGradientFill (juce::ColourGradient (c.brighter (0.55f), lx - 0.51f, ly - 0.595f, c.darker (0.25f), lx + 1.7f, ly + 1.7f, true));
            g.fillEllipse (lx - 1.7f, ly - 1.7f, 3.4f, 3.4f);
            g.setColour (juce::Colours::white.withAlpha (0.55f));
            g.fillEllipse (lx - 0.935f, ly - 1.054f, 0.935f, 0.935f);
            g.setColour (juce::Colours::white.withAlpha (0.12f));
            g.drawEllipse (lx - 2.7f, ly - 2.7f, 5.4f, 5.4f, 0.8f);
        }
    }
}

namespace
{
const juce::Colour phosphorGreen (0xff35c98au);

// The CRT's screen rectangle for its row.
juce::Rectangle<float> crtScreen (juce::Rectangle<float> a) { return { a.getX() + 34.0f, a.getY() + 10.0f, 0.62f * a.getWidth(), a.getHeight() - 20.0f }; }

// The front and the rear share the plate, four screws and the CRT mark. The rear then gets
// shading, vents and a nameplate; the front returns early, and crtFrontStatic draws the screen
// over it.
void crtChassis (juce::Graphics& g, juce::Rectangle<float> a, bool rear)
{
    const float x = a.getX(), y = a.getY(), w = a.getWidth(), h = a.getHeight();
    theme::drawFacePlate (g, true, a, 7.0f, rear ? 0.92f : 1.0f);
    theme::drawScrew (g, 0, x + 11.0f, y + 11.0f, 3.0f);
    theme::drawScrew (g, 1, a.getRight() - 11.0f, y + 11.0f, 3.0f);
    theme::drawScrew (g, 2, x + 11.0f, a.getBottom() - 11.0f, 3.0f);
    theme::drawScrew (g, 3, a.getRight() - 11.0f, a.getBottom() - 11.0f, 3.0f);
    theme::drawEngravedText (g, { (int) x + 2, (int) (y + h / 2.0f) - 7, 20, 14 }, theme::monoFont (7.5f), "CRT", juce::Justification::centred, theme::textFaint);
    if (! rear)
        return;
    g.setColour (juce::Colours::black.withAlpha (0.18f));
    g.fillRoundedRectangle (x + 2.0f, y + 2.0f, w - 4.0f, h - 4.0f, 6.0f);
    // Six slots at a fixed pitch of 10, ending 71.8 below the top. Unlike a unit's vents they do
    // not scale with the height.
    for (int j = 0; j < 6; ++j)
        vent (g, { x + 34.0f, y + 16.2f + 10.0f * (float) j, 140.0f, 5.6f }, 2.8f);
    theme::drawInsetScreen (g, { x + 196.0f, y + h / 2.0f - 8.0f, 150.0f, 16.0f }, 3.0f);
    g.setColour (theme::textFaint.withAlpha (0.8f));
    g.setFont (theme::monoFontPlain (7.0f));
    g.drawText ("MIVO MON-001  master scope", juce::Rectangle<float> (x + 201.0f, y + h / 2.0f - 8.0f, 140.0f, 16.0f), juce::Justification::centredLeft, true);
}

// One readout cell's screen with its shading and its label (the value is drawn live).
void readoutCell (juce::Graphics& g, const juce::String& label, float x, float y, float w, float h)
{
    const float sh = h <= 12.0f ? 0.0f : h - 12.0f;
    theme::drawInsetScreen (g, { x, y, w, sh }, 3.0f);
    const juce::Rectangle<float> in (x + 1.0f, y + 1.0f, w - 2.0f, sh - 2.0f);
    if (in.getWidth() > 0.0f && in.getHeight() > 0.0f)
    {
        // The shading is drawn as plain rectangles, so the rounded clip is what keeps them out of
        // the corners. It is undone before the label, which lies outside it.
        juce::Graphics::ScopedSaveState save (g);
        juce::Path clip;
        clip.addRoundedRectangle (in, 3.0f);
        g.reduceClipRegion (clip);
        // Depth of the inner shadow: 16% of the shorter side, but at least 4, so that small cells
        // still look sunken.
        const float d = std::max (4.0f, 0.16f * std::min (in.getWidth(), in.getHeight()));
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.336f), 0.0f, in.getY(), juce::Colours::transparentBlack, 0.0f, in.getY() + d, false));
        g.fillRect (in.withHeight (d));
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.24f), in.getX(), 0.0f, juce::Colours::transparentBlack, in.getX() + d, 0.0f, false));
        g.fillRect (in.withWidth (d));
        g.setGradientFill (juce::ColourGradient (juce::Colours::transparentWhite, 0.0f, in.getBottom() - 0.6f * d, juce::Colours::white.withAlpha (0.056f), 0.0f, in.getBottom(), false));
        g.fillRect (in.withTop (in.getBottom() - 0.6f * d));
        juce::Path streak;
        streak.startNewSubPath (in.getX() + 0.05f * in.getWidth(), in.getY());
        streak.lineTo (in.getX() + 0.3f * in.getWidth(), in.getY());
        streak.lineTo (in.getX() + 0.12f * in.getWidth(), in.getBottom());
        streak.lineTo (in.getX(), in.getBottom());
        streak.closeSubPath();
        g.setColour (juce::Colours::white.withAlpha (0.04f));
        g.fillPath (streak);
    }
    const float lh = std::min (h, 12.0f);
    theme::drawEngravedText (g, juce::Rectangle<float> (x, y + h - lh, w, lh).toNearestInt(), theme::labelFont (7.0f), label, juce::Justification::centred,
                             theme::textFaint);
}

// The readout cells' slots (x, width) right of the screen; none when the panel has no room.
struct ReadoutPanel
{
    juce::Rectangle<float> plate;
    float cellX[3] {}, cellW[3] {}, cellH = 0.0f;
};

// Serves both the baked empty cells and the live values, which is what keeps the numbers inside
// their cells. For a row 1000 wide the screen ends at 654, the plate starts at 668 and is 316
// wide, and each cell comes out about 92.7. Rows of about 221 or less get no panel.
std::optional<ReadoutPanel> readoutPanel (juce::Rectangle<float> a)
{
    const auto S = crtScreen (a);
    const float rx = S.getRight() + 14.0f, rw = a.getRight() - 16.0f - rx;
    if (rw <= 20.0f)
        return std::nullopt;
    ReadoutPanel p;
    p.plate = { rx, S.getY(), rw, S.getHeight() };
    const float T = std::max (0.0f, rw - 20.0f);
    p.cellH = std::max (0.0f, S.getHeight() - 16.0f);
    float cx = rx + 10.0f;
    for (int i = 0; i < 3; ++i)
    {
        // The last cell takes what the first two leave, so the three together fill T without a
        // rounding gap.
        const float cw = i < 2 ? T / 3.0f : T - 2.0f * T / 3.0f;
        p.cellX[i] = cx + 3.0f;
        p.cellW[i] = std::max (0.0f, cw - 6.0f);
        cx += cw;
    }
    return p;
}

// The front's parts that never change: chassis, bezel, recess, glass,
// texture, graticule and the readout panel with its empty cells.
void crtFrontStatic (juce::Graphics& g, juce::Rectangle<float> a)
{
    crtChassis (g, a, false);
    const auto S = crtScreen (a);
    const auto B = S.expanded (8.0f);
    g.setColour (juce::Colours::black.withAlpha (0.112f));
    g.fillRoundedRectangle (B.getX() - 2.2f, B.getY() + 0.8f, B.getWidth() + 7.2f, B.getHeight() + 7.2f, 14.6f);
    g.setColour (juce::Colours::black.withAlpha (0.196f));
    g.fillRoundedRectangle (B.getX() - 1.0f, B.getY() + 0.6f, B.getWidth() + 3.6f, B.getHeight() + 3.6f, 12.8f);
    g.setColour (juce::Colours::black.withAlpha (0.385f));
    g.fillRoundedRectangle (B.translated (0.0f, 1.2f), 11.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2b303bu), 0.0f, B.getY(), juce::Colour (0xff0f1218u), 0.0f, B.getBottom(), false));
    g.fillRoundedRectangle (B, 11.0f);
    theme::drawBevel (g, B.reduced (0.5f).getPosition(), { B.getWidth() - 1.0f, B.getHeight() - 1.0f }, 11.0f, 0.24f, 0.6f);
    const auto recess = S.expanded (3.0f);
    theme::drawInsetScreen (g, recess, 9.0f);
    theme::drawBevel (g, recess.getPosition(), { recess.getWidth(), recess.getHeight() }, 9.0f, 0.55f, 0.2f);
    g.setColour (juce::Colour (0xff06110cu));
    g.fillRoundedRectangle (S, 7.0f);
    // A radial glow from the centre to the corner, ending in the colour of the fill below it, so
    // no edge shows where it fades out.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1a3a2au).withAlpha (0.9f), S.getCentreX(), S.getCentreY(), juce::Colour (0xff06110cu), S.getX(), S.getY(), true));
    g.fillRoundedRectangle (S, 7.0f);
    const auto tex = S.reduced (2.0f);
    if (tex.getWidth() >= 4.0f && tex.getHeight() >= 4.0f)
    {
        g.setTiledImageFill (theme::glowGrainTile (phosphorGreen), (int) tex.getX(), (int) tex.getY(), 0.14f);
        g.fillRect (tex);
    }
    // The grid's area is the screen less 6 on each side. paintMasterScope works out the same
    // rectangle for its traces; changing one without the other would shift the traces against the
    // grid.
    const juce::Rectangle<float> G (S.getX() + 6.0f, S.getY() + 6.0f, S.getWidth() - 12.0f, S.getHeight() - 12.0f);
    factory::moduleFaces::drawGraticule (g, phosphorGreen, G, 8, 40);
    const auto panel = readoutPanel (a);
    if (! panel)
        return;
    const auto R = panel->plate;
    g.setColour (juce::Colours::black.withAlpha (0.128f));
    g.fillRoundedRectangle (R.getX() - 2.2f, R.getY() + 0.8f, R.getWidth() + 7.2f, R.getHeight() + 7.2f, 8.6f);
    g.setColour (juce::Colours::black.withAlpha (0.224f));
    g.fillRoundedRectangle (R.getX() - 1.0f, R.getY() + 0.6f, R.getWidth() + 3.6f, R.getHeight() + 3.6f, 6.8f);
    g.setColour (juce::Colours::black.withAlpha (0.44f));
    g.fillRoundedRectangle (R.translated (0.0f, 1.2f), 5.0f);
    theme::drawInsetPlate (g, juce::Colour (0xff2c3240u), R, 5.0f, 1.0f);
    theme::drawBevel (g, R.reduced (0.5f).getPosition(), { R.getWidth() - 1.0f, R.getHeight() - 1.0f }, 5.0f, 0.22f, 0.55f);
    theme::drawScrew (g, 61, R.getX() + 5.5f, R.getY() + 5.5f, 1.6f);
    theme::drawScrew (g, 62, R.getRight() - 5.5f, R.getY() + 5.5f, 1.6f);
    theme::drawScrew (g, 63, R.getX() + 5.5f, R.getBottom() - 5.5f, 1.6f);
    theme::drawScrew (g, 64, R.getRight() - 5.5f, R.getBottom() - 5.5f, 1.6f);
    const char* labels[] { "MASTER dB", "PEAK HOLD", "LAST TAKE" };
    for (int i = 0; i < 3; ++i)
        readoutCell (g, labels[i], panel->cellX[i], S.getY() + 8.0f, panel->cellW[i], panel->cellH);
}

// The glass over the screen: scanlines, vignette, highlight, rim, reflection, sheen.
void crtGlass (juce::Graphics& g, juce::Rectangle<float> S)
{
    {
        juce::Graphics::ScopedSaveState save (g);
        juce::Path clip;
        clip.addRoundedRectangle (S, 7.0f);
        g.reduceClipRegion (clip);
        g.setColour (juce::Colours::black.withAlpha (0.16f));
        // One dark line in every three pixels. The step is fixed, so a taller screen gets more
        // lines, not wider ones.
        for (float sy = S.getY() + 1.0f; sy < S.getBottom(); sy += 3.0f)
            g.fillRect (S.getX(), sy, S.getWidth(), 1.0f);
        // The gradient's radius runs from the centre to a corner, so the darkening is nothing in
        // the middle and reaches its full 0.55 in the corners.
        g.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack, S.getCentreX(), S.getCentreY(), juce::Colours::black.withAlpha (0.55f), S.getX(), S.getY(), true));
        g.fillRect (S);
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.14f), S.getX() + 0.22f * S.getWidth(), S.getY() + 0.12f * S.getHeight(),
                                                 juce::Colours::transparentWhite, S.getX() + 0.62f * S.getWidth(), S.getY() + 0.85f * S.getHeight(), true));
        g.fillRect (S);
    }
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.drawRoundedRectangle (S.reduced (1.5f), 6.0f, 3.0f);
    {
        juce::Graphics::ScopedSaveState save (g);
        // Clips to the top 28% of the screen, so of the whole rounded outline just the upper edge
        // and the starts of its sides appear, like a lamp's reflection.
        g.reduceClipRegion (juce::Rectangle<float> (S.getX(), S.getY(), S.getWidth(), std::floor (0.28f * S.getHeight())).toNearestInt());
        g.setColour (juce::Colours::white.withAlpha (0.16f));
        g.drawRoundedRectangle (S.getX() + 5.0f, S.getY() + 4.0f, S.getWidth() - 10.0f, S.getHeight() - 8.0f, 6.0f, 1.4f);
    }
    juce::Path screen;
    screen.addRoundedRectangle (S, 7.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.1f), 0.0f, S.getY(), juce::Colours::transparentWhite, 0.0f, S.getCentreY(), false));
    g.fillPath (screen);
}
} // namespace

// Lays the picture down in order: baked chassis, live trace, baked glass, then the readout values.
// The trace must come before the glass, or the scanlines and reflections would lie behind it. The
// rear has no screen and stops after the chassis.
void FactoryPanel::Rack::paintMasterScope (juce::Graphics& g)
{
    const auto a = owner.scopeArea.toFloat();
    const auto area = owner.scopeArea;
    const float fx = (float) area.getX(), fy = (float) area.getY();
    // The chassis and everything fixed on it, kept per side and size; the
    // traces and values over it are live.
    theme::PaintKey k;
    k.add ((std::uint64_t) 0x637274).add (owner.rearView).add (area.getWidth()).add (area.getHeight());
    factory::drawBaked (g, k.value, area, 12, [&] (juce::Graphics& ig)
    {
        ig.addTransform (juce::AffineTransform::translation (-fx, -fy));
        if (owner.rearView)
            crtChassis (ig, a, true);
        else
            crtFrontStatic (ig, a);
    });
    if (owner.rearView)
        return;
    const auto S = crtScreen (a);
    const juce::Rectangle<float> G (S.getX() + 6.0f, S.getY() + 6.0f, S.getWidth() - 12.0f, S.getHeight() - 12.0f);
    const auto* spectrum = owner.spectrum;
    // Without a ready spectrum the screen falls back to the master's level history in the else
    // branch, so it is not left empty.
    if (spectrum != nullptr && spectrum->ready)
    {
        float specW = G.getWidth();
        // The goniometer needs a sample source and more than 420 pixels. For a grid area of 608 by
        // 88 it takes 98 on the right, a gap takes 12, and the spectrum keeps 498. The dividing
        // line is 6 past the spectrum, in the middle of the gap.
        if (owner.masterSamples && G.getWidth() > 420.0f)
        {
            const float ws = std::min (G.getWidth(), G.getHeight() + 10.0f);
            // Kept between paints so that no frame has to allocate them.
            thread_local std::vector<float> left (1024), right (1024);
            // The count is held to the buffers' size, so a source that reports more than 1024 or a
            // negative number cannot lead the drawing outside them.
            const int n = juce::jlimit (0, 1024, owner.masterSamples (left.data(), right.data(), 1024));
            theme::drawGoniometer (g, phosphorGreen, left.data(), right.data(), n, { G.getRight() - ws, G.getY(), ws, G.getHeight() });
            specW = G.getWidth() - ws - std::min (G.getWidth() - ws, 12.0f);
            g.setColour (phosphorGreen.withAlpha (0.18f));
            g.fillRect (G.getX() + specW + 6.0f, G.getY(), 1.0f, G.getHeight());
        }
        const juce::Rectangle<float> SA (G.getX(), G.getY(), specW, G.getHeight());
        theme::drawFilledTrace (spectrum->levelsAndPeaks(), g, phosphorGreen, SA, 1.0f);
        // Starts uninitialised and is read when the callback returns true, so the callback must
        // fill it before doing so. On false no reference trace is drawn.
        float ref[72];
        if (owner.referenceSpectrum && owner.referenceSpectrum (ref))
            theme::drawTraceWithLabel (g, ref, juce::Colour (0xffffb86bu), SA);
        g.setColour (phosphorGreen.withAlpha (0.55f));
        g.setFont (theme::monoFontPlain (7.0f));
        // Dividing by 71 puts band 0 on the left edge and band 71, the last of 72, on the right
        // one: with specW = 710, band 27 is at 270. Below 1000 Hz the label is cut to a whole
        // number, so 440.7 reads 440; from there on it is given in thousands with a k.
        for (int band : { 8, 27, 45, 63 })
        {
            const float f = spectrum->bandHz[band];
            const auto text = f < 1000.0f ? juce::String ((int) std::floor (f)) : juce::String (f / 1000.0f) + "k";
            g.drawText (text, juce::Rectangle<float> (std::floor (G.getX() + (float) band * specW / 71.0f) - 14.0f, std::floor (S.getBottom()) - 11.0f, 28.0f, 10.0f),
                        juce::Justification::centred, false);
        }
    }
    else
    {
        thread_local std::vector<juce::Point<float>> pts;
        pts.clear();
        for (int j = 0; j < 160; ++j)
        {
            // Reads the 160 values as a ring: the slot at masterHistoryIndex goes to the left edge
            // and the slot just before it to the right edge.
            const float v = owner.masterHistory[(size_t) ((owner.masterHistoryIndex + j) % 160)];
            // Maps -60 to 0 dB onto 0.06 to 1: -30 dB gives 0.53. Lower levels rest at 0.06, so
            // silence still shows as a line, and levels above 0 dB stay at the top edge.
            const float av = (v + 60.0f) / 60.0f, t = av < 0.0f ? 0.06f : av > 1.0f ? 1.0f : 0.06f + 0.94f * av;
            pts.push_back (rp (G.getX() + (float) j * G.getWidth() / 159.0f, G.getBottom() - 3.0f - t * (G.getHeight() - 3.0f)));
        }
        factory::moduleFaces::drawGlowTrace (g, pts, phosphorGreen, 1.3f);
        // The held peak as a share of the grid's height, clamped so the mark stays on the screen:
        // -6 dB gives 0.9.
        const float ph = juce::jlimit (0.0f, 1.0f, (owner.masterPeakHoldDb + 60.0f) / 60.0f);
        g.setColour (juce::Colour (0xffffe08au).withAlpha (0.8f));
        g.fillRect (G.getRight() - 30.0f, std::floor (G.getBottom() - ph * G.getHeight()), 30.0f, 1.0f);
    }
    const auto screenBox = S.getSmallestIntegerContainer().expanded (2);
    theme::PaintKey glassKey;
    // The screen's width can be a fraction, so the box around it is rounded out to whole pixels.
    // Size and offset within that box decide how the edges fall, and the position on the rack does
    // not matter.
    glassKey.add ((std::uint64_t) 0x676c617373).add (S.getWidth()).add (S.getHeight()).add (S.getX() - (float) screenBox.getX());
    factory::drawBaked (g, glassKey.value, screenBox, 0, [&] (juce::Graphics& ig)
    {
        ig.addTransform (juce::AffineTransform::translation ((float) -screenBox.getX(), (float) -screenBox.getY()));
        crtGlass (ig, S);
    });

    const auto panel = readoutPanel (a);
    if (! panel)
        return;
    // Without a level source, or at -99 dB and below, the cell reads -inf. Other levels get one
    // decimal, so -12.34 reads -12.3.
    const float level = owner.masterLevelDb ? owner.masterLevelDb() : -100.0f;
    const juce::String values[] { ! owner.masterLevelDb || level <= -99.0f ? juce::String ("-inf") : juce::String (level, 1),
                                  owner.masterPeakHoldDb <= -99.0f ? juce::String ("-inf") : juce::String (owner.masterPeakHoldDb, 1),
                                  owner.lastTakeText ? owner.lastTakeText() : juce::String ("--") };
    g.setColour (theme::text);
    g.setFont (theme::monoFont (11.0f));
    // The labels are already in the baked chassis, so the value is centred in the cell less the 12
    // pixels of its label, the same split as in readoutCell.
    for (int i = 0; i < 3; ++i)
        g.drawText (values[i], juce::Rectangle<float> (panel->cellX[i], S.getY() + 8.0f, panel->cellW[i], std::max (0.0f, panel->cellH - 12.0f)),
                    juce::Justification::centred, true);
}

/*
 * Paints an overlay with a card of import and export tiles, and turns clicks and Escape into
 * callbacks. Each paint computes the layout from the current size and stores the card and the hit
 * areas, so the mouse handlers test against what was last drawn. mouseMove puts the id under the
 * pointer into hoverId, and the painters compare it with their own ids to light up. The sync mode
 * is not kept here: it is read through syncMode and changed through setSyncMode, while closing and
 * picking are left to onClose and onPick.
 */
#include "chat/ConnectorBay.h"
#include "theme/Fonts.h"
#include "theme/Hardware.h"
#include "theme/Palette.h"
#include "theme/Relief.h"
#include "theme/SheetStore.h"
#include <cmath>

using namespace connectorbay;

ConnectorBay::ConnectorBay (mivodaw::studio::PanelContext& c) : context (c)
{
    // Without keyboard focus keyPressed would not receive Escape.
    setWantsKeyboardFocus (true);
    setInterceptsMouseClicks (true, true);
    setAlwaysOnTop (true);
}

ConnectorBay::~ConnectorBay() = default;

void ConnectorBay::paint (juce::Graphics& g)
{
    hits.clear();
    g.fillAll (theme::base0.withAlpha (0.62f));

    // The sync screen exists only when a reader for its mode is set. The same flag goes into the
    // layout and guards the call below, since an unset callback must not be called.
    const bool withSync = syncMode != nullptr;
    const auto layout = layoutBay ((float) getWidth(), (float) getHeight(), withSync);
    card = layout.card;
    paintCard (g, card);

    const auto header = card.reduced (22.0f, 0.0f).withTrimmedTop (16.0f);
    g.setColour (theme::text);
    g.setFont (theme::labelFont (13.0f).boldened().withExtraKerningFactor (0.09f));
    g.drawText ("CONNECTORS", header.withHeight (16.0f), juce::Justification::topLeft, false);
    g.setColour (theme::textFaint);
    g.setFont (juce::Font (10.0f));
    g.drawText ("bridges between this song and every other world", header.withTrimmedTop (17.0f).withHeight (13.0f),
                juce::Justification::topLeft, false);

    paintClose (g, layout.close);
    if (withSync)
        paintSync (g, layout.sync, syncMode());

    // Taken from the same layout that is being drawn, so the clickable areas follow a resize or a
    // change of the sync screen at the next paint.
    hits = hitsOf (layout);

    g.setColour (theme::textFaint.withAlpha (0.75f));
    g.setFont (juce::Font (9.5f));
    g.drawText ("or just drop any .als / .flp / .rpp / .dawproject / .mid / audio file straight onto the canvas", layout.hint,
                juce::Justification::centred, true);

    paintColumn (g, layout.imports, importTiles(), false);
    paintColumn (g, layout.exports, exportTiles(), true);
}

// Painted from back to front: a shadow shifted 6 down, the body, a white sheen that fades out over
// the top 90 units, then the two outlines. Another order would let the body cover the shadow's or
// the sheen's effect.
void ConnectorBay::paintCard (juce::Graphics& g, juce::Rectangle<float> c)
{
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.fillRoundedRectangle (c.expanded (2.0f).translated (0.0f, 6.0f), 16.0f);
    g.setColour (theme::base4.withAlpha (0.985f));
    g.fillRoundedRectangle (c, 14.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.075f), c.getX(), c.getY(),
                                             juce::Colours::transparentWhite, c.getX(), c.getY() + 90.0f, false));
    g.fillRoundedRectangle (c, 14.0f);
    g.setColour (theme::accent.withAlpha (0.3f));
    g.drawRoundedRectangle (c, 14.0f, 1.2f);
    g.setColour (juce::Colours::white.withAlpha (0.06f));
    g.drawRoundedRectangle (c.reduced (2.5f), 12.0f, 1.0f);
}

void ConnectorBay::paintClose (juce::Graphics& g, juce::Rectangle<float> r)
{
    const bool hovered = hoverId == "close";
    g.setColour (theme::base0.withAlpha (hovered ? 1.0f : 0.75f));
    g.fillRoundedRectangle (r, 7.0f);
    g.setColour ((hovered ? theme::text : theme::textDim).withAlpha (0.9f));
    const auto c = r.getCentre();
    g.drawLine (c.x - 4.0f, c.y - 4.0f, c.x + 4.0f, c.y + 4.0f, 1.4f);
    g.drawLine (c.x - 4.0f, c.y + 4.0f, c.x + 4.0f, c.y - 4.0f, 1.4f);
}

void ConnectorBay::paintSync (juce::Graphics& g, juce::Rectangle<float> screen, int mode)
{
    theme::drawInsetScreen (g, screen, 8.0f);
    // The knob takes a position from 0 to 1, so modes 0, 1 and 2 become 0, 0.5 and 1.
    theme::drawKnob (g, { screen.getX() + 3.0f, screen.getY() + 3.0f, 28.0f, 28.0f }, (float) mode * 0.5f, 1.0f, theme::accent,
                     false, theme::base5);
    const juce::Colour leds[] = { theme::accent, theme::green, theme::orange };
    // Three equal segments share 118 units, about 39.3 each, starting 40 in from the left to clear
    // the knob, which ends at 31. The second segment therefore starts near 79.3.
    const float segment = 118.0f / 3.0f;
    for (int i = 0; i < 3; ++i)
    {
        const float x = screen.getX() + 40.0f + segment * (float) i;
        theme::drawLed (g, leds[i], i == mode, x + 6.0f, screen.getCentreY(), 2.5f);
        g.setColour (i == mode ? theme::text : theme::textFaint);
        g.setFont (juce::Font (7.0f).boldened());
        g.drawText (syncLabel (i), juce::Rectangle<float> (x + 11.0f, screen.getY(), segment - 11.0f, screen.getHeight()),
                    juce::Justification::centredLeft, false);
    }

    const juce::Rectangle<float> word (screen.getX() - 4.0f - 40.0f, screen.getY() + 17.0f - 6.0f, 40.0f, 12.0f);
    g.setFont (theme::labelFont (7.0f).boldened());
    // Gives the word an engraved look: a dark copy one unit up, a light one a unit down, and the
    // real text last so that it covers both.
    const std::pair<juce::Colour, float> passes[] = { { juce::Colours::black.withAlpha (0.5f), -1.0f },
                                                      { juce::Colours::white.withAlpha (0.1f), 1.0f },
                                                      { theme::textDim, 0.0f } };
    for (auto& [colour, dy] : passes)
    {
        g.setColour (colour);
        g.drawText ("SYNC", word.translated (0.0f, dy), juce::Justification::centredRight, false);
    }
}

// Draws one heading and its tiles. Imports and exports differ in colour, in heading, in the
// direction of the arrow and in the song name, which shares the header's rectangle at its right
// end.
void ConnectorBay::paintColumn (juce::Graphics& g, const Column& column, const std::vector<Tile>& tiles, bool exports)
{
    const auto colour = exports ? theme::green : theme::accent;
    g.setColour (colour.withAlpha (0.9f));
    g.setFont (theme::labelFont (9.0f).boldened());
    g.drawText (exports ? "EXPORT THIS SONG" : "IMPORT A WORLD", column.header, juce::Justification::centredLeft, false);
    if (exports && songName.isNotEmpty())
    {
        g.setColour (theme::textFaint);
        g.setFont (theme::monoFont (9.0f));
        g.drawText (songName, column.header, juce::Justification::centredRight, true);
    }
    g.setColour (theme::base7.withAlpha (0.7f));
    g.fillRect (column.header.getX(), column.header.getBottom(), column.header.getWidth(), 1.0f);

    // Rows and tiles are paired by index, and the loop stops at the shorter list, so a tile
    // without a row is not drawn.
    for (size_t i = 0; i < column.rows.size() && i < tiles.size(); ++i)
        paintTile (g, column.rows[i], tiles[i], colour, exports);
}

void ConnectorBay::paintTile (juce::Graphics& g, juce::Rectangle<float> row, const Tile& tile, juce::Colour colour, bool exports)
{
    const bool hovered = hoverId == tile.id;
    if (hovered)
    {
        // The hover glow is three outlines, each a little larger and fainter than the one before.
        const float grow[] = { 0.4f, 0.8f, 1.2f }, alpha[] = { 0.165f, 0.11f, 0.055f };
        for (int i = 0; i < 3; ++i)
        {
            g.setColour (colour.withAlpha (alpha[i]));
            g.drawRoundedRectangle (row.expanded (grow[i]), 7.5f, 1.4f);
        }
    }
    g.setColour (theme::base5.withAlpha (hovered ? 1.0f : 0.96f));
    g.fillRoundedRectangle (row, 9.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (hovered ? 0.09f : 0.05f), row.getX(), row.getY(),
                                             juce::Colours::transparentWhite, row.getX(), row.getCentreY(), false));
    g.fillRoundedRectangle (row, 9.0f);
    g.setColour (colour.withAlpha (hovered ? 0.75f : 0.28f));
    g.drawRoundedRectangle (row, 9.0f, 1.0f);

    // The slot narrows with the row but the plate inside keeps its size. In a row 300 wide the
    // slot is 60, and the text starts 10 + 60 + 14 = 84 from the row's left edge.
    const float slotWidth = std::min (row.getWidth() - 20.0f, 60.0f);
    const juce::Rectangle<float> slot (row.getX() + 10.0f, row.getY(), slotWidth, row.getHeight());
    const auto plate = juce::Rectangle<float> (58.0f, 22.0f).withCentre (slot.getCentre());
    paintBadge (g, plate, tile, colour, hovered);

    // The arrow: out of the song for exports, into it for imports.
    const float ax = plate.getRight() + 6.0f, ay = plate.getCentreY();
    juce::Path arrow;
    if (exports)
        arrow.addTriangle (ax, ay - 3.4f, ax, ay + 3.4f, ax + 5.4f, ay);
    else
        arrow.addTriangle (ax + 5.4f, ay - 3.4f, ax + 5.4f, ay + 3.4f, ax, ay);
    g.setColour (colour.withAlpha (hovered ? 0.9f : 0.5f));
    g.fillPath (arrow);

    // Starts with no width and is then stretched to 10 short of the row's right edge.
    auto text = juce::Rectangle<float> (slot.getRight() + 14.0f, row.getY() + 6.0f, 0.0f, row.getHeight() - 12.0f)
                    .withRight (row.getRight() - 10.0f);
    // Cutting the title off the top leaves the subtitle in the rest of text. One is aligned to the
    // bottom and the other to the top, so the two lines meet at the split.
    const auto titleArea = text.removeFromTop (text.getHeight() * 0.52f);
    g.setColour (hovered ? theme::text : theme::text.withAlpha (0.92f));
    g.setFont (juce::Font (12.0f).boldened());
    g.drawText (tile.title, titleArea, juce::Justification::bottomLeft, true);
    g.setColour (theme::textFaint.withAlpha (hovered ? 1.0f : 0.85f));
    g.setFont (juce::Font (9.5f));
    g.drawText (tile.subtitle, text, juce::Justification::topLeft, true);
}

// The bezel is baked once into a stored image and then only copied, while the jewel, LED and text
// are drawn afresh because they change with hover and tile.
void ConnectorBay::paintBadge (juce::Graphics& g, juce::Rectangle<float> plate, const Tile& tile, juce::Colour colour, bool hovered)
{
    const float S = theme::displayScale (g);
    // The image is the 58 by 22 plate plus a margin of 2 on each side, the same 2 taken off when
    // it is drawn. The small subtraction keeps a rounding error from adding a pixel: at scale 1.5
    // the width is exactly 93 and stays 93.
    const int pw = std::max (1, (int) std::ceil (62.0f * S - 0.001f)), ph = std::max (1, (int) std::ceil (26.0f * S - 0.001f));
    constexpr std::int64_t tagBadge = (std::int64_t) 0xB7 << 56;
    // Scale and base colour are part of the key, so a change of either asks for another image
    // instead of reusing one baked for the old look. The scale counts in steps of 1/32: 1.5
    // becomes 48.
    const std::int64_t key = tagBadge ^ ((std::int64_t) juce::jlimit (1, 127, juce::roundToInt (S * 32.0f)) << 50)
                             ^ theme::colourField (theme::base0) ^ 0x5bad;
    bool fresh = false;
    auto& img = theme::sheetStore (key, pw, ph, fresh);
    if (fresh)
    {
        // The relief is given in unscaled units, with its centre at half of 62 by 26, and S scales
        // it in the bake.
        theme::BezelRelief r;
        r.centreX = 31.0f;
        r.centreY = 13.0f;
        r.halfWidth = 27.8f;
        r.halfHeight = 9.8f;
        r.cornerRadius = 5.0f;
        r.frameWidth = 1.6f;
        r.depth = 1.8f;
        r.colour = theme::base0;
        theme::bakeBezelRelief (img, r, S, 0.0f, 0.0f, 1.0f, 0.0f);
    }
    theme::blitSprite (g, img, juce::roundToInt (plate.getX()) - 2, juce::roundToInt (plate.getY()) - 2, S, 1.0f);

    // A hexagonal jewel, a small LED and the badge text.
    const auto jewel = plate.withWidth (22.0f).reduced (6.0f, 5.0f);
    juce::Path hex;
    // Six corners 60 degrees apart on a circle of radius 5, starting at the right. The first opens
    // the path and the others extend it.
    for (int i = 0; i < 6; ++i)
    {
        const float a = juce::MathConstants<float>::pi / 3.0f * (float) i;
        const juce::Point<float> p (jewel.getCentreX() + 5.0f * std::cos (a), jewel.getCentreY() + 5.0f * std::sin (a));
        i == 0 ? hex.startNewSubPath (p) : hex.lineTo (p);
    }
    hex.closeSubPath();
    g.setColour (colour.withAlpha (hovered ? 0.85f : 0.45f));
    g.fillPath (hex);
    theme::drawLed (g, colour, hovered, plate.getRight() - 5.0f, plate.getY() + 4.5f, 1.6f);
    g.setColour (hovered ? theme::text : theme::textDim);
    g.setFont (theme::monoFont (9.0f).boldened());
    g.drawText (tile.badge, plate.withTrimmedLeft (22.0f), juce::Justification::centred, false);
}

// Repaints only when the id under the pointer changes, so moving within one tile costs no redraw.
// An empty id means that nothing clickable is there.
void ConnectorBay::mouseMove (const juce::MouseEvent& e)
{
    const auto id = hitAt (hits, e.position);
    if (id == hoverId)
        return;
    hoverId = id;
    setMouseCursor (id.isNotEmpty() ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void ConnectorBay::mouseExit (const juce::MouseEvent&)
{
    hoverId.clear();
    repaint();
}

// Acts on the position of the release alone; where the button went down plays no part.
void ConnectorBay::mouseUp (const juce::MouseEvent& e)
{
    const auto click = clickAt (hits, card, e.position);
    switch (click.kind)
    {
        case Click::Kind::stepSync:
            // Stepping needs both the reader and the writer. The modes run 0, 1, 2 and back to 0,
            // since (2 + 1) % 3 is 0.
            if (syncMode && setSyncMode)
            {
                setSyncMode ((syncMode() + 1) % 3);
                repaint();
            }
            break;
        case Click::Kind::close:
            if (onClose)
                onClose();
            break;
        case Click::Kind::pick:
            if (onPick)
                onPick (click.id);
            break;
        case Click::Kind::nothing:
            break;
    }
}

// Takes Escape only without modifier keys, and reports it as used even when onClose is not set.
// Any other key returns false and can travel on to the parent component.
bool ConnectorBay::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() != juce::KeyPress::escapeKey || key.getModifiers().isAnyModifierKeyDown())
        return false;
    if (onClose)
        onClose();
    return true;
}

/*
 * Draws the settings plate and turns mouse releases into row actions. Rows come from a callback
 * into `items`; paint() lays them out and records a hit zone for each one that is not a heading,
 * and the mouse code reads only those zones. A zone names its row by index, so items and zones
 * belong together until the next paint. Becoming visible fetches rows and starts a timer that
 * keeps the lamps current, and hiding stops it.
 */
#include "commands/SettingsVault.h"
#include "theme/Fonts.h"
#include "theme/Painters.h"
#include "theme/Palette.h"
#include "theme/Hardware.h"
#include "theme/Plates.h"
#include "theme/Relief.h"
#include "theme/SheetStore.h"

SettingsVault::SettingsVault (mivodaw::studio::PanelContext& c) : context (c)
{
    // Without the keyboard focus Escape would not reach keyPressed().
    setWantsKeyboardFocus (true);
    setInterceptsMouseClicks (true, true);
}

SettingsVault::~SettingsVault() { stopTimer(); }

void SettingsVault::refresh()
{
    // The item source wins over the plain labels. Rows made from labels are enabled but have no
    // action, menu or lamp, so a release on one does nothing.
    if (itemSource)
        items = itemSource();
    else if (rowsHook)
    {
        rows = rowsHook();
        items.clear();
        for (const auto& r : rows)
            items.push_back ({ r, {}, true, false, false, false, {}, {} });
    }
    repaint();
}

void SettingsVault::menuClosedAction()
{
    if (itemSource)
        items = itemSource();
    repaint();
}

// The refresh timer runs only while the vault is visible.
void SettingsVault::visibilityChanged()
{
    if (isVisible())
    {
        // Fetched at once, so the plate does not wait half a second for the timer's first tick.
        refresh();
        startTimer (500);
    }
    else
    {
        stopTimer();
    }
}

void SettingsVault::timerCallback()
{
    // Rows swapped between press and release could put another row under the mouse, so a held
    // button skips this tick and a later one catches up.
    if (isVisible() && ! (mouseButtonHeld && mouseButtonHeld()))
        refresh();
}

int SettingsVault::zoneIndexAt (juce::Point<float> p) const
{
    // The first match wins, and paint() records the close box before the rows. Zones exclude their
    // right and bottom edges, so two that touch cannot both claim a point.
    for (const auto& z : zones)
        if (z.contains (p))
            return z.index;
    return -1;
}

void SettingsVault::mouseMove (const juce::MouseEvent& e)
{
    const int hot = zoneIndexAt (e.position);
    // Repaints only when the zone under the mouse changes, not on every pixel of movement.
    if (hot == hotIndex)
        return;
    hotIndex = hot;
    setMouseCursor (hot != -1 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void SettingsVault::mouseExit (const juce::MouseEvent&)
{
    hotIndex = -1;
    repaint();
}

void SettingsVault::mouseUp (const juce::MouseEvent& e) { releaseAt (e.position); }

void SettingsVault::releaseAt (juce::Point<float> p)
{
    for (const auto& z : zones)
    {
        if (! z.contains (p))
            continue;
        // The close box has a negative index, so it has to be handled before the range check
        // below, which would swallow it.
        if (z.index == -2)
        {
            if (onClose)
                onClose();
            return;
        }
        // The zones date from the last paint while the items may have been replaced since, hence
        // the range check. A disabled row also ends here: the release is used up and the plate
        // stays open.
        if (z.index < 0 || z.index >= (int) items.size() || ! items[(size_t) z.index].enabled)
            return;
        auto& item = items[(size_t) z.index];
        if (item.hasMenu)
        {
            // The menu is shown asynchronously and must outlive this call and any refresh of the
            // items, so it is a heap copy that the callback deletes. The callback does so even
            // when the vault has gone meanwhile, which the safe pointer detects.
            auto* menu = new juce::PopupMenu (item.menu);
            const auto area = localAreaToGlobal (juce::Rectangle<float> (z.x, z.y, z.width, z.height).toNearestInt());
            juce::Component::SafePointer<SettingsVault> safe (this);
            menu->showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea (area),
                                 [menu, safe] (int)
                                 {
                                     delete menu;
                                     if (safe != nullptr)
                                         safe->menuClosedAction();
                                 });
            return;
        }
        if (item.action)
        {
            auto action = item.action; // the refresh replaces the rows
            action();
            // Fetches the rows again straight away, so a switch shows its new lamp without waiting
            // for the timer.
            if (itemSource)
                refresh();
            else
                repaint();
        }
        return;
    }
    // Reached when no zone was hit: a heading or bare metal inside the plate does nothing, the
    // dimmed surround closes.
    if (! cardArea.contains (p) && onClose)
        onClose();
}

bool SettingsVault::keyPressed (const juce::KeyPress& key)
{
    // Other keys are reported as unused, so JUCE can offer them further up.
    if (key != juce::KeyPress::escapeKey)
        return false;
    if (onClose)
        onClose();
    return true;
}

juce::Rectangle<float> SettingsVault::plateFor (int width, int height)
{
    // A 1000 px wide window gives min(940, 760) = 760, starting at x = 120; a 700 px one gives
    // 640, starting at x = 30. At 60 px or less the size is 0 and paint() draws no plate.
    const float w = (float) std::max (0, std::min (width - 60, 760));
    const float h = (float) std::max (0, std::min (height - 60, 720));
    return { ((float) width - w) / 2.0f, ((float) height - h) / 2.0f, w, h };
}

SettingsVault::Bands SettingsVault::bandsFor (float plateHeight, int headers, int others)
{
    Bands b;
    // For a 720 px plate with 4 headings and 20 rows: header 36, spare 648, gap 6, row area 642,
    // and rows of (642 - 96) / 20 = 27.3 px. With 30 rows the share is 18.2, held at 22; with 5 it
    // is 109.2, held at 30.
    b.header = plateHeight > 36.0f ? std::min (plateHeight - 36.0f, 36.0f) : 0.0f;
    const float spare = std::max (0.0f, plateHeight - 72.0f);
    b.gap = std::min (spare, 6.0f);
    b.rowArea = spare - b.gap;
    // Counting at least one row avoids a division by zero when the list is empty or holds only
    // headings.
    b.rowHeight = juce::jlimit (22.0f, 30.0f, (b.rowArea - 24.0f * (float) headers) / (float) std::max (1, others));
    return b;
}

namespace
{
// Text pressed into the plate: a dark edge above, a faint light one below.
void drawEngraved (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box, juce::Colour colour,
                   juce::Justification just)
{
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawText (text, box.translated (0.0f, -1.0f), just, true);
    g.setColour (juce::Colours::white.withAlpha (0.1f));
    g.drawText (text, box.translated (0.0f, 1.0f), just, true);
    // The coloured text goes last, covering both offset copies except for their one-pixel edges.
    g.setColour (colour);
    g.drawText (text, box, just, true);
}

// A row's lamp: socket, glow when lit, the baked disc, its ring.
void drawLamp (juce::Graphics& g, float x, float centreY, juce::Colour lamp, bool lit)
{
    const float cx = x + 12.0f;
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.fillEllipse (cx - 4.1f, centreY - 4.1f, 8.2f, 8.2f);
    juce::Colour disc;
    if (lit)
    {
        g.setColour (lamp.withAlpha (0.3f));
        g.fillEllipse (cx - 5.72f, centreY - 5.72f, 11.44f, 11.44f);
        disc = lamp.brighter (0.25f);
    }
    else
    {
        // An unlit lamp keeps a trace of its own colour: 22% of its brightness, mixed half and
        // half with a dark grey.
        disc = lamp.withMultipliedBrightness (0.22f).interpolatedWith (juce::Colour (0xff14161c), 0.5f);
    }

    const float S = theme::displayScale (g);
    // The key covers the display scale, the sprite size and the disc colour, so lit and unlit
    // discs or another screen scale get their own image. Anything new that alters the baked look
    // has to enter the key as well.
    const std::int64_t key = (0x76LL << 56) ^ theme::scaleField (S) ^ theme::firstSizeField (16) ^ theme::colourField (disc);
    bool fresh = false;
    auto& img = theme::sheetStore (key, theme::spritePixels (S, 16.0f), theme::spritePixels (S, 16.0f), fresh);
    // Baking is done only for a new image; later paints reuse it.
    if (fresh)
    {
        theme::DiscRelief relief;
        relief.centre = 8.0f;
        relief.radius = 3.4f;
        relief.colour = disc;
        relief.glossy = true;
        theme::bakeDiscRelief (img, relief, S, 0.6f, 0.9f, 1.4f, 0.4f);
    }
    // The sprite is 16 px wide with the disc at its middle, so starting at x + 4 puts the disc at
    // x + 12, the socket's centre, give or take the rounding.
    theme::blitSprite (g, img, juce::roundToInt (x + 4.0f), juce::roundToInt (centreY - 8.0f), S, 1.0f);
    g.setColour (juce::Colours::white.withAlpha (0.12f));
    g.drawEllipse (cx - 3.6f, centreY - 3.6f, 7.2f, 7.2f, 0.8f);
}
} // namespace

// The machined plate: title, subtitle, close box, then the rows (headings,
// and rows with a lamp, their text and a chevron or key hint). The paint
// records where each row and the close box are.
void SettingsVault::paint (juce::Graphics& g)
{
    // Cleared before the early return below, so a window too small for the plate keeps no old
    // zones that could still be hit.
    zones.clear();
    g.fillAll (theme::base0.withAlpha (0.62f));
    const auto plate = plateFor (getWidth(), getHeight());
    cardArea = plate;
    if (plate.isEmpty())
        return;

    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.fillRoundedRectangle (plate.getX() - 2.0f, plate.getY() + 6.0f, plate.getWidth() + 4.0f, plate.getHeight() + 4.0f, 16.0f);
    theme::drawFacePlate (g, false, plate, 14.0f, 1.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.06f), 0.0f, plate.getY(),
                                             juce::Colours::white.withAlpha (0.0f), 0.0f, plate.getY() + 90.0f, false));
    g.fillRoundedRectangle (plate, 14.0f);
    g.setColour (theme::accent.withAlpha (0.3f));
    g.drawRoundedRectangle (plate.reduced (0.5f), 14.0f, 1.2f);
    const auto screws = plate.reduced (2.0f);
    for (auto [sx, sy] : { std::pair { screws.getX() + 11.0f, screws.getY() + 11.0f }, std::pair { screws.getRight() - 11.0f, screws.getY() + 11.0f },
                           std::pair { screws.getX() + 11.0f, screws.getBottom() - 11.0f },
                           std::pair { screws.getRight() - 11.0f, screws.getBottom() - 11.0f } })
        theme::drawScrew (g, 1, sx, sy, 2.8f);

    const float contentX = plate.getX() + 26.0f, contentW = plate.getWidth() - 52.0f, contentR = contentX + contentW;
    const float titleTop = plate.getY() + 18.0f;
    int headers = 0;
    for (const auto& item : items)
        headers += item.isHeader ? 1 : 0;
    // Needs the heading count first, because headings take their space before the other rows share
    // the rest.
    const auto bands = bandsFor (plate.getHeight(), headers, (int) items.size() - headers);

    g.setFont (theme::labelFont (13.0f));
    drawEngraved (g, "THE ROOM", { contentX, titleTop, contentW, 18.0f }, theme::text, juce::Justification::topLeft);
    g.setFont (theme::fontOf (10.0f));
    g.setColour (theme::textFaint);
    g.drawText ("every switch of the studio on one plate  -  the lamps read the room  -  esc closes",
                juce::Rectangle<float> (contentX, titleTop + 19.0f, contentW, std::max (0.0f, bands.header - 19.0f)),
                juce::Justification::topLeft, true);

    const juce::Rectangle<float> closeBox (contentR - 24.0f, titleTop - 2.0f, 24.0f, 24.0f);
    const bool closeHot = hotIndex == -2;
    g.setColour (theme::base0.withAlpha (closeHot ? 1.0f : 0.75f));
    g.fillRoundedRectangle (closeBox, 7.0f);
    g.setColour ((closeHot ? theme::text : theme::textDim).withAlpha (0.9f));
    const auto c = closeBox.getCentre();
    g.drawLine (c.x - 4.0f, c.y - 4.0f, c.x + 4.0f, c.y + 4.0f, 1.4f);
    g.drawLine (c.x - 4.0f, c.y + 4.0f, c.x + 4.0f, c.y - 4.0f, 1.4f);
    // Recorded before the rows, so it is found first in the zone searches.
    zones.push_back ({ closeBox.getX(), closeBox.getY(), closeBox.getWidth(), closeBox.getHeight(), -2 });

    float y = titleTop + bands.header + bands.gap;
    for (size_t i = 0; i < items.size(); ++i)
    {
        const auto& item = items[i];
        if (item.isHeader)
        {
            // The extra space parts a heading from the rows above it; a heading that opens the
            // list has none.
            if (i > 0)
                y += 6.0f;
            g.setFont (theme::labelFont (8.5f));
            drawEngraved (g, item.label, { contentX, y, contentW, 18.0f }, theme::accent.withAlpha (0.9f), juce::Justification::centredLeft);
            g.setColour (theme::base7.withAlpha (0.7f));
            g.fillRect (contentX, y + 17.0f, contentW, 1.0f);
            y += 22.0f;
            // Headings record no zone, so they neither light up nor take a release.
            continue;
        }

        // The box is 2 px shorter than the row's step, and the zone below uses the box, so the
        // slit between two rows belongs to neither.
        const juce::Rectangle<float> box (contentX, y, contentW, bands.rowHeight - 2.0f);
        const bool hot = (int) i == hotIndex && item.enabled;
        g.setGradientFill (juce::ColourGradient (theme::accent.withAlpha (hot ? 0.14f : 0.05f), 0.0f, box.getY(),
                                                 theme::accent.withAlpha (hot ? 0.03f : 0.01f), 0.0f, box.getBottom(), false));
        g.fillRoundedRectangle (box, 5.0f);
        if (hot)
        {
            g.setColour (juce::Colours::white.withAlpha (0.1f));
            g.fillRect (box.getX() + 5.0f, box.getY() + 1.0f, box.getWidth() - 10.0f, 1.0f);
        }
        // The lamp's colour tells the kind of row, faint for a sub-menu and green for a switch,
        // while `lit` sets its state.
        drawLamp (g, contentX, box.getCentreY(), item.hasMenu ? theme::textFaint : theme::green, item.lit);

        g.setFont (theme::fontOf (11.5f));
        g.setColour (hot ? theme::text : item.enabled ? theme::text.withAlpha (0.88f) : theme::textFaint);
        // Of the 116 px taken off, 26 are the lamp's side and 90 are kept free on the right for
        // the chevron or the value.
        g.drawText (item.label, juce::Rectangle<float> (contentX + 26.0f, box.getY(), std::max (0.0f, contentW - 116.0f), box.getHeight()),
                    juce::Justification::centredLeft, true);
        if (item.hasMenu)
        {
            juce::Path chevron;
            const float cy = box.getCentreY();
            chevron.startNewSubPath (contentR - 16.5f, cy - 4.0f);
            chevron.lineTo (contentR - 12.0f, cy);
            chevron.lineTo (contentR - 16.5f, cy + 4.0f);
            g.setColour ((hot ? theme::text : theme::textDim).withAlpha (0.85f));
            g.strokePath (chevron, juce::PathStrokeType (1.4f));
        }
        else if (item.value.isNotEmpty())
        {
            g.setFont (theme::monoFontPlain (8.5f));
            g.setColour (theme::textFaint.withAlpha (0.85f));
            g.drawText (item.value, box.withTrimmedRight (10.0f), juce::Justification::centredRight, true);
        }
        // This is the position in `items` with headings counted, because releaseAt() indexes the
        // list with it directly.
        zones.push_back ({ box.getX(), box.getY(), box.getWidth(), box.getHeight(), (int) i });
        y += bands.rowHeight;
    }
}

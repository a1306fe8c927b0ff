/*
 * Runs the controller strip: pots for the selected lane's device, two level faders, two track
 * buttons and a small text screen. A timer compares the selected device with the bound one,
 * rebuilds the pots when they differ and otherwise refreshes their values. Turns and fader moves
 * go out through hooks, and painting reads names and levels back through hooks, so the strip shows
 * what was accepted. Layout is computed once per resize or rebuild and shared by painting and
 * mouse handling.
 */
#include "live/LiveDeck.h"
#include <algorithm>
#include "theme/DeviceStyle.h"
#include "theme/Fonts.h"
#include "theme/Hardware.h"
#include "theme/Palette.h"
#include "theme/Plates.h"

namespace mivodaw::live
{
LiveDeck::LiveDeck()
{
    setTooltip ("CONTROLLER STRIP - Q-LINK pots = the selected lane's money parameters (drag, shift = fine, dbl-click = default); "
                "TRACK < > step the lane; MASTER + BAND faders are the real levels");
}

// The pots' callbacks point back at the deck, so the pots are removed here while its other members
// still exist.
LiveDeck::~LiveDeck()
{
    stopTimer();
    pots.clear();
}

// The result holds indexes into names, and rebind uses them directly on its parameter list, so
// each must lie within that list.
std::vector<int> LiveDeck::potOrder (const juce::String& kind, const juce::StringArray& names)
{
    if (kind.isEmpty()) // no kind: the device's order
    {
        std::vector<int> order ((size_t) names.size());
        for (int i = 0; i < names.size(); ++i)
            order[(size_t) i] = i;
        return order;
    }
    return mivodaw::rankParameters (kind, names);
}

// Cheap when nothing has changed, as the timer calls it at each tick. It returns early if the
// device is the same, its parameters still belong to it and the pots fit the width. A bound device
// without pots does not return early, so its parameters are asked for again on the next tick,
// which catches ones that appear late.
void LiveDeck::rebind()
{
    auto* d = selectedInstrument ? selectedInstrument() : nullptr;
    const int limit = potLimit (getWidth());
    // The same address can come back for a new device after an engine
    // rebuild: pots whose parameters lost their device are stale either way.
    const bool stale = std::any_of (boundParameters.begin(), boundParameters.end(),
                                    [d] (const auto& p) { return ! p.owner || p.owner() != d; });
    if (d == boundDevice && ! stale)
    {
        if (d == nullptr || ! pots.isEmpty())
            if (pots.size() <= limit)
                return;
    }
    else
    {
        boundDevice = d;
    }
    // Cleared before the pots, since it may point at one of them.
    heldPot = nullptr;
    pots.clear();
    boundParameters.clear();
    if (d == nullptr)
    {
        repaint();
        return;
    }

    const auto kind = styleLabel ? styleLabel() : juce::String();
    const auto colour = accentColour ? accentColour() : theme::accent;
    const auto params = parametersOf ? parametersOf (d) : std::vector<DeckParameter>();
    juce::StringArray names;
    for (const auto& p : params)
        names.add (p.name);
    // The best ranked parameters come first, so the ones that do not fit are those at the end of
    // the order.
    for (int index : potOrder (kind, names))
    {
        if (pots.size() >= limit)
            break;
        const auto param = params[(size_t) index];
        // The callbacks below live in the pot and hold their own copy of the parameter, so neither
        // depends on boundParameters keeping its place in memory.
        auto* pot = pots.add (new factory::Pot (param.name, colour, param.minimum, param.maximum, false));
        boundParameters.push_back (param);
        // A pot reads, starts a turn from and stores the set value: a
        // modulator's swing on top of it is what the device plays, and
        // writing it back would shift the song's value by it on every turn.
        pot->readValue = param.baseValue;
        // The guard comes before the device is touched. If it refuses, the pot jumps back to the
        // stored value, without a notification that would start another write. Otherwise the value
        // is read back after the set, so the song stores what the device took, not what the pot
        // asked for.
        pot->writeValue = [this, pot, param] (float v) {
            if (mayTurn && ! mayTurn())
                return pot->setValue (param.baseValue(), juce::dontSendNotification);
            param.set (v);
            if (setFxParam)
                setFxParam (param.name, (double) param.baseValue());
        };
        pot->valueText = [param] { return param.text (param.baseValue()); };
        pot->onGrab = [this, pot] { heldPot = pot; };
        pot->onRelease = [this] { heldPot = nullptr; };
        pot->setValue (param.baseValue(), juce::dontSendNotification);
        addAndMakeVisible (pot);
    }
    // New pots have no bounds yet, and the deck's size has not changed, so the layout is run by
    // hand.
    resized();
    repaint();
}

// The 6 Hz follow has nothing to do while the deck is hidden: its timer
// runs only while the deck is visible.
void LiveDeck::visibilityChanged()
{
    if (isVisible())
    {
        // Rebinding at once shows the right pots immediately instead of after the first tick,
        // about a sixth of a second later.
        rebind();
        startTimerHz (6);
    }
    else
    {
        stopTimer();
    }
}

void LiveDeck::timerCallback()
{
    if (! isVisible())
        return;
    // This comes before the loop because it may replace the pots.
    rebind();
    // Changes made elsewhere reach the pots here. A pot under the hand is skipped so the refresh
    // does not pull against the drag, and the others are set without a notification so that
    // following a value does not write it.
    for (auto* pot : pots)
        if (pot->readValue && pot != heldPot && ! pot->isMouseButtonDown())
            pot->setValue (pot->readValue(), juce::dontSendNotification);
    repaint (screenBounds);
}

// The outer 8 pixels at each end are margin for the cap. In a box 100 high the travel is 84: 8
// below the top gives 1, 50 gives 0.5, 92 gives 0, and positions beyond are clamped. A box with no
// travel divides by 1 instead of 0.
double LiveDeck::faderValueAt (int index, int y) const
{
    const auto box = faderBounds[juce::jlimit (0, 1, index)];
    const int travel = juce::jmax (box.getHeight() - 16, 0);
    const double f = (double) (box.getY() + travel + 8 - y) / (travel == 0 ? 1.0 : (double) travel);
    return juce::jlimit (0.0, 1.0, f);
}

void LiveDeck::applyFader (int index, int y)
{
    const double f = faderValueAt (index, y);
    if (index == 0)
    {
        if (setMasterLevel)
            setMasterLevel (f * 30.0 - 24.0);
    }
    else if (setBandLevel)
        setBandLevel (f * 1.5);
    // The area is stretched to the deck's full height so that the caption under the fader is
    // redrawn too.
    repaint (faderBounds[index].expanded (2).withTop (0).withBottom (getHeight()));
}

void LiveDeck::mouseDown (const juce::MouseEvent& e)
{
    draggedFader = -1;
    for (int k = 0; k < 2; ++k)
        if (faderBounds[k].contains (e.getPosition()))
        {
            // The undo step is taken before the level moves, so undoing returns to the level
            // before the press. The fader jumps to the pointer at once, and the drags that follow
            // add no steps.
            draggedFader = k;
            if (pushUndo)
                pushUndo(); // one undo step for the whole press
            applyFader (k, e.y);
            return;
        }
    if (prevBounds.contains (e.getPosition()) && stepSelection)
        stepSelection (-1);
    else if (nextBounds.contains (e.getPosition()) && stepSelection)
        stepSelection (+1);
}

// Once a fader is held, the pointer may leave its box: x is ignored and y is clamped.
void LiveDeck::mouseDrag (const juce::MouseEvent& e)
{
    if (draggedFader >= 0)
        applyFader (draggedFader, e.y);
}

void LiveDeck::mouseUp (const juce::MouseEvent&) { draggedFader = -1; }

// Space is handed out from the outside in: faders at the right, buttons at the left, then the
// screen, then the pots. For 1000 by 80 with four pots, the faders start at x 922 and 958, the
// buttons at 12, the 283 wide screen at 46, and the pots at 345, 405, 465 and 525. The clamps to 0
// keep sizes from going negative on a small deck.
LiveDeck::Geometry LiveDeck::geometryFor (int w, int h, int numPots)
{
    Geometry g;
    const int x = 0, y = 0;
    const int c = juce::jmax (h - 8, 0);
    const int faderH = juce::jmax (c - 4, 0);
    const int d = juce::jmax (w - 20, 0);
    const int e = juce::jmin (d, 84);
    const int f = juce::jmin (d, 36);
    const int gg = juce::jmin (e - f, 36);
    g.faders[0] = { x + d - f + 14 - gg, y + 6, juce::jmax (gg - 8, 0), faderH };
    g.faders[1] = { x + d - f + 14, y + 6, juce::jmax (f - 8, 0), faderH };

    const int half = c / 2;
    const int d2 = d - e - juce::jmin (d - e, 10);
    const int m = juce::jmin (d2, 30);
    const int buttonW = d2 < 4 ? 0 : m - 4;
    g.prev = { x + 12, y + 6, buttonW, juce::jmax (half - 4, 0) };
    g.next = { x + 12, y + half + 6, buttonW, juce::jmax (c - half - 4, 0) };

    const int g2 = juce::jmin (d2 - m, 6);
    const int d3 = d2 - m - g2;
    // The screen takes a third of what is left, up to a limit that depends on the width: here 850
    // / 3 = 283, under the 300 allowed below 1100 pixels.
    const int u = juce::jmax (0, juce::jmin (w < 1100 ? 300 : 430, d3 / 3));
    g.screen = { x + m + 10 + g2, y + 4, u, juce::jmax (c - 12, 0) };

    const int a = juce::jmax (0, juce::jmin (d3 - u, 14));
    int px = g.screen.getRight() + a;
    int r = d3 - u - a;
    // Exactly numPots rectangles are added, even when the space runs out, so resized can index
    // them by pot.
    for (int i = 0; i < numPots; ++i)
    {
        const int s = juce::jmax (0, juce::jmin (r, 52));
        g.pots.emplace_back (px + (s - 48) / 2, y + 4 + (c - 64) / 2, 48, 64);
        const int gap = juce::jmax (0, juce::jmin (r - s, 8));
        px += s + gap;
        r -= s + gap;
    }
    return g;
}

void LiveDeck::resized()
{
    // paint and mouseDown both use these stored bounds, so a control reacts where it is drawn.
    const auto g = geometryFor (getWidth(), getHeight(), pots.size());
    screenBounds = g.screen;
    prevBounds = g.prev;
    nextBounds = g.next;
    faderBounds[0] = g.faders[0];
    faderBounds[1] = g.faders[1];
    for (int i = 0; i < pots.size(); ++i)
        pots[i]->setBounds (g.pots[(size_t) i]);
}

// Turns a level into a position from 0 to 1: 0 dB is 24 / 30 = 0.8, and a gain of -40 dB is
// clamped to 0. Without its hook the master rests at 0 dB and the band at about 1.0.
double LiveDeck::faderPosition (int index) const
{
    double v = index == 0 ? (masterGainDb ? (masterGainDb() + 24.0) / 30.0 : 0.8)
                          : (bandAmount ? bandAmount() / 1.5 : 0.67);
    return juce::jlimit (0.0, 1.0, v);
}

void LiveDeck::paintFaderStrip (juce::Graphics& g, int index)
{
    const auto fb = faderBounds[juce::jlimit (0, 1, index)].toFloat();
    const float fx = fb.getX(), fy = fb.getY(), fw = fb.getWidth(), fh = fb.getHeight();
    theme::drawInsetScreen (g, { fx + (fw - 8.0f) / 2.0f, fy, 8.0f, fh }, 3.0f);

    const float t = std::max (fh - 16.0f, 0.0f);
    const float v = (float) faderPosition (index);
    const float cl = fx + fw / 2.0f - 11.0f;
    // The cap's centre, 5 below ct, follows the same travel as faderValueAt, so a pressed cap
    // settles under the pointer. At 0.8 in a box 100 high, ct is 19.8 below the top and the centre
    // 24.8.
    const float ct = fy + 8.0f + t - t * v - 5.0f;
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillRoundedRectangle (cl, ct + 1.2f, 22.0f, 10.0f, 3.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff4d5670u), cl, ct, juce::Colour (0xff1c202au), cl, ct + 10.0f, false));
    g.fillRoundedRectangle (cl, ct, 22.0f, 10.0f, 3.0f);
    g.setColour (juce::Colours::white.withAlpha (0.22f));
    g.drawHorizontalLine ((int) ct + 1, cl + 3.0f, cl + 19.0f);
    g.setColour ((index == 0 ? theme::accent : theme::violet).withAlpha (0.95f));
    g.fillRoundedRectangle (cl + 3.0f, ct + 4.0f, 16.0f, 2.0f, 1.0f);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawRoundedRectangle (cl, ct, 22.0f, 10.0f, 3.0f, 0.9f);

    const int H = getHeight();
    const juce::Rectangle<int> cap ((int) fx - 6, 0, (int) fw + 12, 10);
    const juce::String caption = index == 0 ? "MASTER" : "BAND";
    g.setFont (theme::labelFont (7.0f));
    // A dark copy one pixel higher and a light one a pixel lower make the caption look engraved;
    // the readable text goes on last.
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawText (caption, cap.withY (H - 14), juce::Justification::centred, true);
    g.setColour (juce::Colours::white.withAlpha (0.1f));
    g.drawText (caption, cap.withY (H - 12), juce::Justification::centred, true);
    g.setColour (theme::textFaint);
    g.drawText (caption, cap.withY (H - 13), juce::Justification::centred, true);
}

// Returns three lines in every case, which paint relies on when it indexes them. The entries are
// numbered from 1 and cut short to fit: a pot titled Filter Cutoff reads "1 FILTER C". Values run
// in the same order without numbers, and a pot with no text of its own shows two decimals.
juce::StringArray LiveDeck::screenLines() const
{
    juce::StringArray lines;
    const auto name = trackName ? trackName() : juce::String();
    lines.add ("Q-LINK  " + (name.isNotEmpty() ? name.toUpperCase() : juce::String ("--")));
    juce::String titles, values;
    for (int i = 0; i < pots.size(); ++i)
    {
        const auto* pot = pots[i];
        if (i > 0)
        {
            titles << "   ";
            values << "   ";
        }
        titles << juce::String (i + 1) << " " << pot->title.toUpperCase().substring (0, 8);
        const auto vt = pot->valueText ? pot->valueText() : juce::String();
        values << (vt.isNotEmpty() ? vt : juce::String (pot->getValue(), 2)).substring (0, 9);
    }
    // With no pots the title line says why: a device without parameters, or no device at all.
    if (pots.isEmpty())
        titles = (hasBoundDevice ? hasBoundDevice() : boundDevice != nullptr) ? "no automatable parameters" : "select a lane - its voice lands here";
    lines.add (titles);
    lines.add (values);
    return lines;
}

void LiveDeck::paint (juce::Graphics& g)
{
    const auto b = getLocalBounds().toFloat();
    const float x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();
    const int H = getHeight();
    theme::drawFacePlate (g, false, b, 9.0f, 1.0f);
    // This simplifies to 11 pixels in from the right and bottom edges, mirroring the screws at the
    // left and top.
    const float rx = x + 3.0f + std::max (0.0f, w - 6.0f) - 8.0f, by = y + 3.0f + std::max (0.0f, h - 6.0f) - 8.0f;
    theme::drawScrew (g, 0, x + 11.0f, y + 11.0f, 2.6f);
    theme::drawScrew (g, 1, rx, y + 11.0f, 2.6f);
    theme::drawScrew (g, 2, x + 11.0f, by, 2.6f);
    theme::drawScrew (g, 3, rx, by, 2.6f);

    const auto A = accentColour ? accentColour() : theme::accent;

    for (int i = 0; i < 2; ++i)
    {
        const auto bb = (i == 0 ? prevBounds : nextBounds).toFloat();
        if (bb.isEmpty())
            continue;
        g.setColour (juce::Colours::black.withAlpha (0.45f));
        g.fillRoundedRectangle (bb.translated (0.0f, 1.0f), 4.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3a3f4eu), bb.getX(), bb.getY(), juce::Colour (0xff1c202au),
                                                 bb.getX(), bb.getBottom(), false));
        g.fillRoundedRectangle (bb, 4.0f);
        g.setColour (juce::Colours::white.withAlpha (0.14f));
        g.drawHorizontalLine ((int) (bb.getY() + 1.0f), bb.getX() + 3.0f, bb.getRight() - 3.0f);
        g.setColour (theme::text.withAlpha (0.85f));
        g.setFont (theme::labelFont (8.0f));
        g.drawText (i == 0 ? "<" : ">", bb, juce::Justification::centred, true);
    }
    theme::drawEngravedText (g, { prevBounds.getX() - 6, H - 13, 42, 10 }, theme::labelFont (7.0f), "TRACK",
                             juce::Justification::centred, theme::textFaint);

    const auto sb = screenBounds.toFloat();
    if (! sb.isEmpty())
    {
        theme::drawInsetScreen (g, sb, 5.0f);
        g.setColour (juce::Colour (0xff0d1a16u));
        g.fillRoundedRectangle (sb.getX() + 2.0f, sb.getY() + 2.0f, std::max (0.0f, sb.getWidth() - 4.0f),
                                std::max (0.0f, sb.getHeight() - 4.0f), 4.0f);
        auto area = juce::Rectangle<int> (juce::roundToInt (sb.getX() + 8.0f), juce::roundToInt (sb.getY() + 4.0f),
                                          juce::roundToInt (std::max (0.0f, sb.getWidth() - 16.0f)),
                                          juce::roundToInt (std::max (0.0f, sb.getHeight() - 8.0f)));
        const auto lines = screenLines();
        const juce::Colour ink (0xff9fe0c0u);
        // Each row takes no more than the height left, so on a low screen the later rows shrink to
        // nothing.
        const auto row1 = area.removeFromTop (juce::jmin (16, area.getHeight()));
        const auto row2 = area.removeFromTop (juce::jmin (14, area.getHeight()));
        const auto row3 = area;
        g.setColour (ink);
        g.setFont (theme::monoOf (10.5f, juce::Font::bold));
        g.drawText (lines[0], row1, juce::Justification::centredLeft, true);
        g.setColour (ink.withAlpha (0.8f));
        g.setFont (theme::monoOf (8.5f));
        g.drawText (lines[1], row2, juce::Justification::centredLeft, true);
        g.drawText (lines[2], row3, juce::Justification::centredLeft, true);
        // The glass highlight goes over the text, from faint white at the top to clear halfway
        // down.
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.1f), sb.getX(), sb.getY(),
                                                 juce::Colours::white.withAlpha (0.0f), sb.getX(), sb.getY() + sb.getHeight() / 2.0f,
                                                 false));
        g.fillRoundedRectangle (sb, 5.0f);
        theme::drawLed (g, A, hasBoundDevice ? hasBoundDevice() : boundDevice != nullptr, sb.getRight() - 7.0f, sb.getY() + 7.0f, 2.2f);
    }
    theme::drawEngravedText (g, { screenBounds.getX(), H - 13, 300, 10 }, theme::labelFont (7.0f),
                             "Q-LINK 1-4  -  the selected lane's money parameters, live + saved",
                             juce::Justification::centredLeft, theme::textFaint);

    paintFaderStrip (g, 0);
    paintFaderStrip (g, 1);
}
} // namespace mivodaw::live

#include "roll/MidiCard.h"
#include "theme/Fonts.h"
#include "theme/Hardware.h"
#include "theme/Painters.h"
#include "theme/Palette.h"
#include <cmath>

MidiCard::MidiCard() { setOpaque (false); }
MidiCard::~MidiCard() = default;

void MidiCard::stateChanged() { repaint(); }

juce::Rectangle<int> MidiCard::rollArea() const
{
    const int top = state.automation.empty() ? 24 : 50;
    return { 5, top, std::max (0, getWidth() - 10), std::max (0, getHeight() - top - 5) };
}

juce::Colour MidiCard::statusColour() const
{
    switch (state.frozen)
    {
        case 2: return theme::green2;
        case 3: return theme::pink;
        case 1: return theme::textFaint;
        default: break;
    }
    return state.mode == 1 ? theme::violet : state.mode == 3 ? theme::green2 : theme::accent;
}

namespace
{
void strokeMark (juce::Graphics& g, bool tick, juce::Rectangle<float> box, juce::Colour colour)
{
    juce::Path p;
    const float x = box.getX(), y = box.getY();
    if (tick)
    {
        p.startNewSubPath (x, y + 6.5f);
        p.lineTo (x + 4.5f, y + 10);
        p.lineTo (x + 11, y);
    }
    else
    {
        p.startNewSubPath (x, y);
        p.lineTo (x + 11, y + 11);
        p.startNewSubPath (x + 11, y);
        p.lineTo (x, y + 11);
    }
    g.setColour (colour.withAlpha (0.95f));
    g.strokePath (p, juce::PathStrokeType (1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// A tag at the right end of the room; false when it does not fit.
bool tagAtRight (juce::Graphics& g, float& right, float left, const juce::String& text, const juce::Font& font, juce::Colour colour,
                 float top, float height)
{
    const float tw = theme::textWidth (font, text);
    if (tw + 15 >= right - left)
        return false;
    const float box = std::min (right - left, tw + 14);
    const juce::Rectangle<float> r (right - box, top, box, height);
    g.setColour (colour.withAlpha (0.16f));
    g.fillRoundedRectangle (r, 7);
    g.setColour (colour);
    g.setFont (font);
    g.drawText (text, r, juce::Justification::centred, false);
    right -= box + 4;
    return true;
}
} // namespace

void MidiCard::paintHeader (juce::Graphics& g, float w, float h)
{
    const auto S = statusColour();
    const float r = std::min (h, 24.0f);
    theme::drawLitLed (g, state.colour, 14.5f, r / 2, 3.6f);

    const float o = std::max (0.0f, w - 36);
    auto titleFont = theme::uiFontBold (10).withExtraKerningFactor (0.09f);
    const auto title = state.trackName.toUpperCase();
    const float t = std::min ({ o, theme::textWidth (titleFont, title) + 8, o / 2 });
    g.setColour (theme::text);
    g.setFont (titleFont);
    g.drawText (title, juce::Rectangle<float> (26, 0, t, r), juce::Justification::centredLeft, true);

    const float left = 26 + t;
    float right = 26 + o;
    playButton = {};
    if (state.frozen == 2 || state.frozen == 3)
    {
        const float room = std::min (right - left, 18.0f);
        strokeMark (g, state.frozen == 2, { right - room / 2 - 5.5f, r / 2 - 5.5f, 11, 11 }, S);
        right -= room + std::min (4.0f, right - left - room);
    }
    if (state.frozen == 0 && onHear && right - left > 40)
    {
        playButton = juce::Rectangle<float> (right - 18, 0, 18, r).toNearestInt();
        juce::Path tri;
        tri.addTriangle (right - 18 + 4.5f, r / 2 - 5, right - 18 + 4.5f, r / 2 + 5, right - 18 + 13.5f, r / 2);
        g.setColour (theme::lilac.withAlpha (0.9f));
        g.fillPath (tri);
        right -= 22;
    }
    const auto mono = theme::monoFont (9.5f);
    if (state.removedCount > 0)
        tagAtRight (g, right, left, "-" + juce::String (state.removedCount), mono, theme::pink, 5, r - 10);
    if (state.addedCount > 0)
        tagAtRight (g, right, left, "+" + juce::String (state.addedCount), mono, theme::green2, 5, r - 10);

    const int shown = std::min (state.lines.size(), state.settingsOnly ? 4 : 2);
    const auto tagFont = theme::uiFontBold (9);
    for (int i = 0; i < shown; ++i)
    {
        auto text = state.lines[i];
        if (text.length() >= 23)
            text = text.substring (0, 21) + "..";
        if (! tagAtRight (g, right, left, text, tagFont, theme::textDim.brighter (0.2f), 5, r - 10))
            break;
    }
    if (state.lines.size() > shown)
        tagAtRight (g, right, left, "+" + juce::String (state.lines.size() - shown), tagFont, theme::textFaint, 5, r - 10);

    if (state.trackSource.isNotEmpty() && right - left > 60)
    {
        g.setColour (theme::textFaint);
        g.setFont (theme::monoFontPlain (8.5f));
        g.drawText (state.trackSource, juce::Rectangle<float> (left, 0, right - left, r), juce::Justification::centredRight, true);
    }
}

void MidiCard::paintMotion (juce::Graphics& g, float w)
{
    if (state.automation.empty())
        return;
    g.setColour (theme::base0.withAlpha (0.55f));
    g.fillRoundedRectangle (6, 26, std::max (0.0f, w - 12), 22, 6);
    auto label = state.automation.front().target;
    if (state.automation.size() > 1)
        label << " +" << (int) state.automation.size() - 1;
    const auto font = theme::labelFont (7);
    const float chip = std::min (theme::textWidth (font, label) + 16, 92.0f);
    theme::drawLabelChip (g, theme::green2, { 10, 30.5f, chip, 13 }, 0.5f, 0.8f, label, font);
    const float x0 = chip + 24, x1 = w - 12;
    if (x1 <= x0)
        return;
    for (size_t i = 0; i < state.automation.size(); ++i)
    {
        const auto& points = state.automation[i].points;
        if (points.empty())
            continue;
        double b0 = points.front().beat, b1 = b0, v0 = points.front().v, v1 = v0;
        for (const auto& p : points)
            b0 = std::min (b0, p.beat), b1 = std::max (b1, p.beat), v0 = std::min (v0, p.v), v1 = std::max (v1, p.v);
        if (b1 - b0 < 1e-9)
            b1 = b0 + 1;
        if (v1 - v0 < 1e-9)
            v0 -= 1, v1 += 1;
        juce::Path path;
        for (size_t k = 0; k < points.size(); ++k)
        {
            const float x = x0 + (float) ((points[k].beat - b0) / (b1 - b0)) * (x1 - x0);
            const float y = 44 - (float) ((points[k].v - v0) / (v1 - v0)) * 14;
            if (k == 0)
                path.startNewSubPath (x, y);
            else
                path.lineTo (x, y);
        }
        const auto colour = theme::green2.withRotatedHue ((float) i * 0.13f);
        g.setColour (colour.withAlpha (0.2f));
        g.strokePath (path, juce::PathStrokeType (3.2f));
        g.setColour (colour.withAlpha (0.95f));
        g.strokePath (path, juce::PathStrokeType (1.3f));
    }
}

void MidiCard::paintNotes (juce::Graphics& g)
{
    const auto area = rollArea().toFloat();
    const auto& roll = state.roll;
    if (! roll.shown || area.getWidth() < 8 || area.getHeight() < 8)
        return;
    theme::drawInsetScreen (g, area, 4);
    if (roll.song == nullptr || roll.track < 0 || roll.track >= (int) roll.song->tracks.size())
        return;
    const auto& notes = roll.song->tracks[(size_t) roll.track].notes;
    const auto* changes = roll.changes;

    int lo = 127, hi = 0;
    const auto span = [&lo, &hi] (const std::vector<mivodaw::SongNote>& list)
    {
        for (const auto& n : list)
            lo = std::min (lo, n.pitch), hi = std::max (hi, n.pitch);
    };
    span (notes);
    if (changes != nullptr)
        span (changes->added), span (changes->removed);
    if (lo > hi)
        return;
    lo -= 1, hi += 1;

    const float keys = (float) (state.drumLayout ? 6 : 14);
    const auto inner = area.reduced (2).withTrimmedLeft (keys);
    const double ppb = roll.pixelsPerBeat > 0 ? roll.pixelsPerBeat : inner.getWidth() / std::max (8.0, roll.song->lengthBars * 4.0);
    const float rowH = std::max (1.5f, inner.getHeight() / (float) (hi - lo + 1));
    const auto rect = [&] (const mivodaw::SongNote& n)
    {
        const float x = inner.getX() + (float) ((n.start - roll.viewStart) * ppb);
        const float y = inner.getBottom() - (float) (n.pitch - lo + 1) * rowH;
        return juce::Rectangle<float> (x, y, std::max (2.0f, (float) (n.len * ppb) - 1), std::max (1.5f, rowH - 1));
    };
    juce::Graphics::ScopedSaveState save (g);
    g.reduceClipRegion (inner.toNearestInt());
    if (roll.scaleKnown)
        for (int p = lo; p <= hi; ++p)
            if (! roll.scaleMask[(size_t) (((p % 12) + 12) % 12)])
            {
                g.setColour (juce::Colours::black.withAlpha (0.16f));
                g.fillRect (inner.getX(), inner.getBottom() - (float) (p - lo + 1) * rowH, inner.getWidth(), rowH);
            }
    g.setColour (roll.colour.withAlpha (0.45f));
    for (const auto& n : notes)
        g.fillRect (rect (n));
    if (changes != nullptr)
    {
        g.setColour (theme::pink.withAlpha (0.9f));
        for (const auto& n : changes->removed)
            g.drawRect (rect (n), 1.0f);
        g.setColour (theme::green2);
        for (const auto& n : changes->added)
            g.fillRect (rect (n));
    }
}

void MidiCard::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const juce::Rectangle<float> P (0.5f, 0.5f, std::max (w - 1, 0.0f), std::max (h - 1, 0.0f));
    theme::drawRaisedCard (g, theme::base5, P, 10, 1);
    const auto S = statusColour();
    const float alpha = state.frozen != 0 ? 0.3f : (std::sin (pulse) * 0.5f + 0.5f) * 0.26f + 0.26f;
    g.setColour (S.withAlpha (alpha));
    g.drawRoundedRectangle (P, 10, 1.2f);
    paintHeader (g, w, h);
    paintMotion (g, w);
    paintNotes (g);
}

void MidiCard::mouseUp (const juce::MouseEvent& e)
{
    if (state.frozen == 0 && onHear && ! playButton.isEmpty() && playButton.contains (e.getPosition()))
    {
        onHear (state.trackName);
        return;
    }
    if (e.y <= 24 && ! e.mods.isRightButtonDown() && onOpen && state.trackIndex >= 0)
        onOpen (state.trackIndex, state.trackName);
}

void MidiCard::mouseEnter (const juce::MouseEvent&)
{
    if (onHover)
        onHover (state.trackName, true);
}

void MidiCard::mouseExit (const juce::MouseEvent&)
{
    if (onHover)
        onHover (state.trackName, false);
}

void MidiCard::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    state.userScrolled = true;
    if (auto* parent = getParentComponent())
        parent->mouseWheelMove (e.getEventRelativeTo (parent), wheel);
}

#include "roll/MidiCard.h"
#include "theme/Fonts.h"
#include "theme/Hardware.h"
#include "theme/Painters.h"
#include "theme/Palette.h"
#include "theme/Plates.h"
#include "theme/UiClock.h"
#include <algorithm>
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
                 float top, float height, juce::Colour fill)
{
    const float tw = theme::textWidth (font, text);
    if (tw + 15 >= right - left)
        return false;
    const float box = std::min (right - left, tw + 14);
    const juce::Rectangle<float> r (right - box, top, box, height);
    g.setColour (fill);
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
    auto titleFont = theme::fontOf (10, juce::Font::bold).withExtraKerningFactor (0.09f);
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
    const auto mono = theme::monoOf (9.5f, juce::Font::bold);
    const auto count = [&] (const juce::String& text, juce::Colour colour)
    { tagAtRight (g, right, left, text, mono, colour, 5, r - 10, colour.withAlpha (0.16f)); };
    if (! state.heldNotes.empty())
        count ("held " + juce::String ((int) state.heldNotes.size()), theme::pink);
    if (state.removedCount > 0)
        count ("-" + juce::String (state.removedCount), theme::pink);
    if (state.addedCount > 0)
        count ("+" + juce::String (state.addedCount), theme::green2);

    const int shown = std::min (state.lines.size(), state.settingsOnly ? 4 : 2);
    const auto tagFont = theme::fontOf (9, juce::Font::bold);
    const auto tagFill = theme::textDim.withAlpha (0.14f);
    for (int i = 0; i < shown; ++i)
    {
        auto text = state.lines[i];
        if (text.length() >= 23)
            text = text.substring (0, 21) + "..";
        if (! tagAtRight (g, right, left, text, tagFont, theme::textDim.brighter (0.2f), 5, r - 10, tagFill))
            break;
    }
    if (state.lines.size() > shown)
        tagAtRight (g, right, left, "+" + juce::String (state.lines.size() - shown), tagFont, theme::textFaint, 5, r - 10, tagFill);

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
        if (state.mode == 1 && state.frozen == 0) // a lane still being written: its end breathes
        {
            const auto end = path.getCurrentPosition();
            g.setColour (colour.withAlpha ((std::sin (pulse) * 0.5f + 0.5f) * 0.45f + 0.25f));
            g.fillEllipse (juce::Rectangle<float> (8, 8).withCentre (end));
            g.setColour (juce::Colours::white.withAlpha (0.9f));
            g.fillEllipse (juce::Rectangle<float> (3, 3).withCentre (end));
        }
    }
}

juce::Rectangle<float> MidiCard::NoteGeometry::rect (const mivodaw::SongNote& n) const
{
    const float x = inner.getX() + (float) ((n.start - viewStart) * ppb);
    const float y = inner.getBottom() - (float) (n.pitch - lo + 1) * rowH;
    return { x, y, std::max (2.0f, (float) (n.len * ppb) - 1), std::max (1.5f, rowH - 1) };
}

MidiCard::NoteGeometry MidiCard::noteGeometry() const
{
    NoteGeometry geo;
    const auto area = rollArea().toFloat();
    const auto& roll = state.roll;
    if (! roll.shown || area.getWidth() < 8 || area.getHeight() < 8)
        return geo;
    if (roll.song == nullptr || roll.track < 0 || roll.track >= (int) roll.song->tracks.size())
        return geo;
    int lo = 127, hi = 0;
    const auto span = [&lo, &hi] (const std::vector<mivodaw::SongNote>& list)
    {
        for (const auto& n : list)
            lo = std::min (lo, n.pitch), hi = std::max (hi, n.pitch);
    };
    span (roll.song->tracks[(size_t) roll.track].notes);
    if (roll.changes != nullptr)
        span (roll.changes->added), span (roll.changes->removed);
    if (lo > hi)
        return geo;
    geo.valid = true;
    geo.lo = lo - 1;
    geo.hi = hi + 1;
    const float keys = (float) (state.drumLayout ? 6 : 14);
    geo.inner = area.reduced (2).withTrimmedLeft (keys);
    geo.viewStart = roll.viewStart;
    geo.ppb = roll.pixelsPerBeat > 0 ? roll.pixelsPerBeat : geo.inner.getWidth() / std::max (8.0, roll.song->lengthBars * 4.0);
    geo.rowH = std::max (1.5f, geo.inner.getHeight() / (float) (geo.hi - geo.lo + 1));
    return geo;
}

int MidiCard::addedNoteAt (juce::Point<float> p) const
{
    const auto geo = noteGeometry();
    const auto* changes = state.roll.changes;
    if (! geo.valid || changes == nullptr || ! geo.inner.contains (p))
        return -1;
    // The topmost drawn note wins: the last one in drawing order.
    for (size_t i = changes->added.size(); i-- > 0;)
        if (geo.rect (changes->added[i]).expanded (1.0f).contains (p))
            return (int) i;
    return -1;
}

void MidiCard::paintNotes (juce::Graphics& g)
{
    const auto area = rollArea().toFloat();
    const auto& roll = state.roll;
    if (! roll.shown || area.getWidth() < 8 || area.getHeight() < 8)
        return;
    theme::drawInsetScreen (g, area, 4);
    const auto geo = noteGeometry();
    if (! geo.valid)
        return;
    const auto& notes = roll.song->tracks[(size_t) roll.track].notes;
    const auto* changes = roll.changes;
    const auto& inner = geo.inner;

    juce::Graphics::ScopedSaveState save (g);
    g.reduceClipRegion (inner.toNearestInt());
    if (roll.scaleKnown)
        for (int p = geo.lo; p <= geo.hi; ++p)
            if (! roll.scaleMask[(size_t) (((p % 12) + 12) % 12)])
            {
                g.setColour (juce::Colours::black.withAlpha (0.16f));
                g.fillRect (inner.getX(), inner.getBottom() - (float) (p - geo.lo + 1) * geo.rowH, inner.getWidth(), geo.rowH);
            }
    g.setColour (roll.colour.withAlpha (0.45f));
    for (const auto& n : notes)
        g.fillRect (geo.rect (n));
    if (changes == nullptr)
        return;
    g.setColour (theme::pink.withAlpha (0.9f));
    for (const auto& n : changes->removed)
        g.drawRect (geo.rect (n), 1.0f);
    const auto& held = state.heldNotes;
    for (size_t i = 0; i < changes->added.size(); ++i)
    {
        const auto r = geo.rect (changes->added[i]);
        if (! std::binary_search (held.begin(), held.end(), i))
        {
            g.setColour (theme::green2);
            g.fillRect (r);
            continue;
        }
        // Held back from the take: pink and struck through.
        g.setColour (theme::pink.withAlpha (0.1f));
        g.fillRoundedRectangle (r, 3);
        g.setColour (theme::pink.withAlpha (0.85f));
        g.drawRoundedRectangle (r.getX() + 0.5f, r.getY() + 0.5f, std::max (r.getWidth() - 1, 0.0f), std::max (r.getHeight() - 1, 0.0f), 3,
                                1.3f);
        g.drawLine (r.getX() + 1.5f, r.getBottom() - 1.5f, r.getRight() - 1.5f, r.getY() + 1.5f, 1.2f);
    }
}

void MidiCard::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const juce::Rectangle<float> P (0.5f, 0.5f, std::max (w - 1, 0.0f), std::max (h - 1, 0.0f));
    theme::drawFacePlate (g, false, P, 10, 1);
    theme::drawScrew (g, 1, P.getRight() - 8, P.getY() + 8, 2.1f);
    theme::drawScrew (g, 2, P.getX() + 8, P.getBottom() - 8, 2.1f);
    theme::drawScrew (g, 3, P.getRight() - 8, P.getBottom() - 8, 2.1f);
    const auto S = statusColour();
    const float alpha = state.frozen != 0 ? 0.3f : (std::sin (pulse) * 0.5f + 0.5f) * 0.26f + 0.26f;
    g.setColour (S.withAlpha (alpha));
    g.drawRoundedRectangle (P, 10, 1.2f);
    paintHeader (g, w, h);
    paintMotion (g, w);
    paintNotes (g);
}

// While the card is live: the rings of the notes that just arrived, and the
// write-head where the producer is writing.
void MidiCard::paintOverChildren (juce::Graphics& g)
{
    if (state.frozen != 0)
        return;
    const auto geo = noteGeometry();
    if (! geo.valid)
        return;
    const auto now = theme::nowMs();
    const auto visible = geo.inner;
    for (const auto& [n, at] : state.flashNotes)
    {
        const auto age = now - at;
        if (age >= glowMs || n.pitch < geo.lo || n.pitch > geo.hi)
            continue;
        const float d = 1.0f - (float) age / (float) glowMs;
        const float x = visible.getX() + (float) ((n.start - geo.viewStart) * geo.ppb);
        const float y = visible.getBottom() - (float) (n.pitch - geo.lo + 1) * geo.rowH;
        const juce::Rectangle<float> note (x, y, std::max ((float) (n.len * geo.ppb) - 1, 4.0f), std::max (geo.rowH - 3, 4.0f));
        if (! note.intersects (visible))
            continue;
        g.setColour (juce::Colours::white.withAlpha (d * 0.55f));
        g.drawRoundedRectangle (note.expanded ((1.0f - d) * 2.5f + 1.5f), 3.5f, 1.4f);
    }

    const double head = state.addedEnd;
    if (state.mode != 1 || head <= 0.0)
        return;
    const float x = visible.getX() + (float) ((head - geo.viewStart) * geo.ppb);
    const float w = (float) getWidth(), h = (float) getHeight();
    if (x <= visible.getX() || x >= w - 4)
        return;
    const float top = rollArea().toFloat().getY() + 2, bottom = h - 7;
    const float glow = (std::sin (pulse) * 0.5f + 0.5f) * 0.1f + 0.16f;
    g.setGradientFill (juce::ColourGradient (theme::violet.withAlpha (0.0f), x - 26, top, theme::violet.withAlpha (glow), x, top, false));
    g.fillRect (juce::Rectangle<float> (x - 26, top, 26, std::max (0.0f, bottom - top)));
    g.setColour (theme::violet.withAlpha (0.85f));
    g.drawLine (x, top, x, bottom, 1.0f);
    theme::fillSquircle (g, theme::violet.withAlpha (0.9f), { x - 4.5f, top + 1, 9, 9 });
}

void MidiCard::mouseUp (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
    {
        // A right-click on a take note holds it back (or gives it back).
        if (state.frozen == 0 && onHold)
            if (const int note = addedNoteAt (e.position); note >= 0)
                onHold (state.trackName, (size_t) note);
        return;
    }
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

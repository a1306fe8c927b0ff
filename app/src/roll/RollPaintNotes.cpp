// The roll's content layers in its piano and compact layouts: the velocity
// lane, the other tracks' notes as faint context, the bound track's notes
// with their velocity stems, the proposal (added notes green, held-back and
// removed ones struck through in pink), the playhead with its trail and the
// sheen it leaves on the notes just played, and the marquee.
#include "roll/RollPass.h"
#include "theme/Fonts.h"
#include "theme/Palette.h"
#include "theme/TrackColour.h"
#include <cmath>

namespace mivodaw::roll
{
namespace
{
// The note's row top (the row must exist).
float rowTopOf (const Pass& pass, int pitch) { return pass.f.rowTop (pass.m.rowOfPitch[(size_t) pitch]); }

bool hasRow (const Pass& pass, int pitch) { return juce::isPositiveAndBelow (pitch, 128) && pass.m.rowOfPitch[(size_t) pitch] >= 0; }

void paintVelocityLane (juce::Graphics& g, const Pass& pass)
{
    const auto& f = pass.f;
    if (f.band <= 0 || f.height < f.band)
        return;
    const float top = (float) (f.height - f.band);
    g.setColour (theme::base0.withAlpha (0.75f));
    g.fillRect ((float) f.area.getX(), top, (float) f.area.getWidth(), (float) f.band);
    g.setColour (juce::Colours::white.withAlpha (0.06f));
    g.fillRect ((float) f.area.getX(), top, (float) f.area.getWidth(), 1.0f);
    if (pass.piano)
    {
        g.setColour (theme::textFaint);
        g.setFont (theme::uiFontBold (8.5f));
        g.drawText ("VEL", juce::Rectangle<float> ((float) f.area.getX() - 50, top + 3, 44, 10), juce::Justification::centredRight, false);
    }
}

void paintOtherTracks (juce::Graphics& g, const Pass& pass)
{
    const auto& f = pass.f;
    const auto& tracks = pass.m.song->tracks;
    const float gridTop = (float) f.area.getY(), gridBottom = (float) f.area.getBottom();
    for (std::size_t t = 0; t < tracks.size(); ++t)
    {
        if ((int) t == pass.m.trackIndex)
            continue;
        juce::Path boxes;
        for (const auto& n : tracks[t].notes)
        {
            if (! pass.beatsVisible (n) || ! hasRow (pass, n.pitch))
                continue;
            const float y = rowTopOf (pass, n.pitch);
            if (y + f.rowH <= gridTop || y >= gridBottom)
                continue;
            const auto r = keptInView ({ f.x (n.start), y + 2.5f, std::max ((float) (f.ppb * n.len) - 1.0f, 3.0f), std::max (f.rowH - 5.0f, 3.0f) }, f);
            boxes.addRoundedRectangle (r, 2.0f);
        }
        if (boxes.isEmpty())
            continue;
        g.setColour (mivodaw::trackColour (tracks[t], (int) t).withAlpha (0.16f));
        g.fillPath (boxes);
    }
}

void paintBoundNotes (juce::Graphics& g, const Pass& pass)
{
    const auto& f = pass.f;
    const auto& m = pass.m;
    const auto& notes = pass.track->notes;
    const float h = f.rowH;
    const float gridTop = (float) f.area.getY(), gridBottom = (float) f.area.getBottom();
    const bool stems = pass.piano || f.height > 149;
    const float stemMax = pass.piano ? 52.0f : 18.0f;
    const float H = (float) f.height;
    const auto nameFont = theme::monoFont (juce::jlimit (8.0f, 10.5f, 0.42f * h));
    const float dash[] = { 3.0f, 2.0f };
    for (std::size_t i = 0; i < notes.size(); ++i)
    {
        const auto& n = notes[i];
        if (! pass.beatsVisible (n) || ! hasRow (pass, n.pitch))
            continue;
        const float rowTop = rowTopOf (pass, n.pitch);
        if (rowTop + h <= gridTop || rowTop >= gridBottom)
            continue;
        const bool marked = m.selection.count (i) > 0 || (int) i == m.activeNote;
        const auto colour = marked ? theme::orange : m.trackColour;
        const float vel = (float) juce::jlimit (0.0, 1.0, n.vel);
        const float c = (float) juce::jlimit (0.0, 1.0, n.chance);
        const float k = 0.28f + 0.72f * c;
        const float a = (0.22f * vel + 0.78f) * k;
        const float x = f.x (n.start), y = rowTop + 1.5f;
        const float nw = std::max ((float) (f.ppb * n.len) - 1.0f, 4.0f), nh = std::max (h - 3.0f, 4.0f);
        const auto box = keptInView ({ x, y, nw, nh }, f);

        if (vel >= 0.6f && c > 0.9f)
        {
            g.setColour (colour.withAlpha ((vel - 0.6f) * 0.75f));
            g.fillRoundedRectangle (box.expanded (2.0f), 4.0f);
        }
        g.setGradientFill (juce::ColourGradient (colour.interpolatedWith (juce::Colours::white, 0.12f + 0.26f * vel).withAlpha (a), 0, y,
                                                 colour.darker (0.1f).withAlpha (a), 0, y + nh, false));
        g.fillRoundedRectangle (box, 3.0f);
        g.setColour (juce::Colours::white.withAlpha (0.22f * a));
        g.fillRect (box.getX() + 2.0f, (float) (int) y + 1.0f, std::max (0.0f, box.getWidth() - 4.0f), 1.0f);

        const auto outline = marked ? juce::Colours::white.withAlpha (0.9f) : colour.darker (0.45f).withAlpha (0.9f);
        g.setColour (outline);
        if (c < 0.999f)
        {
            g.drawDashedLine ({ box.getX(), y + 0.5f, box.getRight(), y + 0.5f }, dash, 2, 1.0f);
            g.drawDashedLine ({ box.getX(), y + nh - 0.5f, box.getRight(), y + nh - 0.5f }, dash, 2, 1.0f);
        }
        else
            g.drawRoundedRectangle (box.getX() + 0.5f, y + 0.5f, std::max (box.getWidth() - 1.0f, 0.0f), std::max (nh - 1.0f, 0.0f), 3.0f,
                                    marked ? 1.4f : 1.0f);

        if (nw > 14 && h > 7)
        {
            g.setColour (juce::Colours::white.withAlpha (0.35f * vel + 0.35f));
            g.fillRoundedRectangle (x + 2.0f, y + 2.0f, 3.0f, std::max (nh - 4.0f, 2.0f), 1.5f);
        }
        const bool light = colour.getPerceivedBrightness() > 0.55f;
        if (pass.piano && n.id.startsWith ("pat:") && nw >= 8 && h >= 6)
        {
            g.setColour ((light ? juce::Colours::black : juce::Colours::white).withAlpha (0.65f));
            const float markH = std::max (0.22f * h, 2.0f);
            g.fillRect (x + 2.0f, y + 2.0f, 1.4f, markH);
            g.fillRect (x + 4.4f, y + 2.0f, 1.4f, markH);
        }
        if (pass.piano && h >= 15 && nw >= 34)
        {
            g.setColour ((light ? juce::Colours::black : juce::Colours::white).withAlpha (std::min ((0.28f * c + 0.4f) * (marked ? 1.25f : 1.0f), 1.0f)));
            g.setFont (nameFont);
            g.drawText (RollModel::noteName (n.pitch), juce::Rectangle<int> ((int) x + 7, (int) y, (int) std::min (nw, 4096.0f) - 10, (int) nh),
                        juce::Justification::centredLeft, false);
        }

        if (! stems)
            continue;
        const float s = stemMax * vel, st = H - 5.0f - s;
        if (vel >= 0.6f)
        {
            g.setColour (colour.withAlpha ((vel - 0.6f) * 0.85f));
            g.fillEllipse (x - 4.5f, st - 5.0f, 11.0f, 11.0f);
        }
        g.setColour (colour.withAlpha (marked ? 0.95f : 0.7f));
        g.fillRoundedRectangle (x, st, 2.0f, s, 1.0f);
        g.setColour (colour.interpolatedWith (juce::Colours::white, 0.25f * vel).withAlpha (marked ? 1.0f : 0.9f));
        g.fillEllipse (x - 2.0f, st - 2.5f, 6.0f, 6.0f);
        if (marked)
        {
            g.setColour (juce::Colours::white.withAlpha (0.85f));
            g.drawEllipse (x - 2.5f, st - 3.0f, 7.0f, 7.0f, 1.0f);
        }
    }
}

void strikeBox (juce::Graphics& g, juce::Rectangle<float> r, float corner, float outline, float strike)
{
    g.drawRoundedRectangle (r.getX() + 0.5f, r.getY() + 0.5f, std::max (r.getWidth() - 1.0f, 0.0f), std::max (r.getHeight() - 1.0f, 0.0f), corner,
                            outline);
    g.drawLine (r.getX() + 1.5f, r.getBottom() - 1.5f, r.getRight() - 1.5f, r.getY() + 1.5f, strike);
}

void paintProposal (juce::Graphics& g, const Pass& pass)
{
    const auto* p = pass.proposal;
    if (p == nullptr)
        return;
    const auto& m = pass.m;
    const auto& f = pass.f;
    for (std::size_t i = 0; i < p->added.size(); ++i)
    {
        const auto& n = p->added[i];
        const auto r = keptInView (m.noteBounds (n, f), f);
        if (r.isEmpty())
            continue;
        if (m.heldBack.count (i) > 0)
        {
            g.setColour (theme::pink.withAlpha (0.1f));
            g.fillRoundedRectangle (r, 3.0f);
            g.setColour (theme::pink.withAlpha (0.85f));
            strikeBox (g, r, 3.0f, 1.3f, 1.2f);
            continue;
        }
        const float vel = (float) juce::jlimit (0.0, 1.0, n.vel);
        if (pass.piano)
        {
            g.setColour (theme::green.withAlpha (0.22f * vel + 0.16f));
            g.fillRoundedRectangle (r, 3.0f);
            g.setColour (theme::green.withAlpha (0.9f));
            g.drawRoundedRectangle (r.getX() + 0.5f, r.getY() + 0.5f, std::max (r.getWidth() - 1.0f, 0.0f), std::max (r.getHeight() - 1.0f, 0.0f),
                                    3.0f, 1.2f);
        }
        else
        {
            g.setColour (theme::green.interpolatedWith (juce::Colours::white, 0.3f * vel).withAlpha (0.5f * vel + 0.45f));
            g.fillRoundedRectangle (r, 2.5f);
            g.setColour (theme::green.withAlpha (0.5f));
            g.drawRoundedRectangle (r.getX() + 0.5f, r.getY() + 0.5f, std::max (r.getWidth() - 1.0f, 0.0f), std::max (r.getHeight() - 1.0f, 0.0f),
                                    2.5f, 0.8f);
        }
    }
    g.setColour (theme::pink.withAlpha (0.85f));
    for (const auto& n : p->removed)
    {
        const auto r = keptInView (m.noteBounds (n, f), f);
        if (! r.isEmpty())
            strikeBox (g, r, 3.0f, 1.3f, 1.2f);
    }
}

void paintPlayhead (juce::Graphics& g, const Pass& pass)
{
    const auto& f = pass.f;
    const double beat = pass.m.playheadBeat;
    if (beat < 0 || beat < f.scrollBeat || beat > f.endBeat)
        return;
    const float px = f.x (beat), bottom = (float) f.height - 2.0f, top = (float) f.area.getY();
    const float trailLeft = std::max (px - 34.0f, (float) f.area.getX());
    if (px > trailLeft)
    {
        g.setGradientFill (juce::ColourGradient (theme::accent.withAlpha (0.0f), trailLeft, 0, theme::accent.withAlpha (0.16f), px, 0, false));
        g.fillRect (trailLeft, top, px - trailLeft, bottom - top);
    }
    g.setColour (theme::accent.withAlpha (0.26f));
    g.fillRect (px - 2.0f, top, 5.0f, bottom - top);
    g.setColour (juce::Colours::white.withAlpha (0.95f));
    g.fillRect ((float) (int) px, top, 1.0f, bottom - top);

    // The sheen on the notes the playhead just passed.
    juce::Graphics::ScopedSaveState save (g);
    g.reduceClipRegion ((int) px - 72, (int) top, 73, (int) (bottom - top));
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.0f), px - 72, 0, juce::Colours::white.withAlpha (0.45f), px, 0, false));
    const double behind = beat - 72 / f.ppb;
    for (const auto& n : pass.track->notes)
    {
        if (n.start > beat || n.start + n.len < behind)
            continue;
        const auto r = pass.m.noteBounds (n, f);
        if (! r.isEmpty())
            g.fillRoundedRectangle (keptInView (r, f), 3.0f);
    }
}

void paintMarquee (juce::Graphics& g, const Pass& pass)
{
    const auto& m = pass.m;
    if (m.dragMode != 5)
        return;
    const auto r = juce::Rectangle<int>::leftTopRightBottom (std::min (m.marqueeFrom.x, m.marqueeTo.x), std::min (m.marqueeFrom.y, m.marqueeTo.y),
                                                             std::max (m.marqueeFrom.x, m.marqueeTo.x), std::max (m.marqueeFrom.y, m.marqueeTo.y));
    g.setColour (theme::accent.withAlpha (0.15f));
    g.fillRect (r);
    g.setColour (theme::accent.withAlpha (0.7f));
    g.drawRect (r, 1);
}
} // namespace

void paintNoteLayers (juce::Graphics& g, Pass& pass)
{
    {
        Stage stage ("roll.velocityLane");
        paintVelocityLane (g, pass);
    }
    {
        Stage stage ("roll.otherTracks");
        paintOtherTracks (g, pass);
    }
    {
        Stage stage ("roll.notes");
        paintBoundNotes (g, pass);
    }
    {
        Stage stage ("roll.proposal");
        paintProposal (g, pass);
    }
    {
        Stage stage ("roll.playhead");
        paintPlayhead (g, pass);
    }
    paintMarquee (g, pass);
}
} // namespace mivodaw::roll

/*
 * Turns a panel size into rectangles and pointer events into lists of calls, with no component
 * involved. mouseDown starts a fresh Press, and mouseDrag and mouseUp then read and change it, so
 * one gesture must pass the same Press through them in that order. Buttons, section chips and
 * track selection act on release, while ruler seeks, mutes and solos act on the press. An x under
 * the pointer becomes a beat through beatAtX, limited to the span totalBeats gives.
 */
#include "factory/PortModel.h"

namespace factory::port
{
namespace
{
juce::Rectangle<float> nonNegative (float x, float y, float w, float h) { return { x, y, std::max (w, 0.0f), std::max (h, 0.0f) }; }

int stripAt (const std::vector<juce::Rectangle<float>>& rects, const std::vector<int>& tracks, juce::Point<float> p)
{
    for (size_t i = 0; i < rects.size() && i < tracks.size(); ++i)
        if (rects[i].contains (p))
            return tracks[i];
    return -1;
}

double beatOf (const View& v, float x)
{
    if (v.song == nullptr)
        return 0.0;
    return beatAtX (v.layout, x, totalBeats (v.song, v.songLengthBeats));
}
} // namespace

Layout layoutFor (float w, float h)
{
    // Rectangles not assigned below stay empty, which is how hitRegion knows that a button or the
    // side panel is absent.
    Layout l;
    l.frame = nonNegative (1.0f, 1.0f, w - 2.0f, h - 2.0f);
    l.pad = juce::jlimit (9.0f, 13.0f, 0.085f * l.frame.getHeight());
    l.inner = nonNegative (l.frame.getX() + l.pad, l.frame.getY() + l.pad, l.frame.getWidth() - 2.0f * l.pad, l.frame.getHeight() - 2.0f * l.pad);
    l.half = l.inner.getHeight() / 2.0f;
    l.knobRadius = std::max (18.0f, 0.62f * l.half);
    const float W0 = std::max (l.inner.getWidth() - 2.0f * l.knobRadius, 0.0f);
    const float ch = std::max (l.inner.getHeight() - 32.0f, 0.0f);
    const float cx = l.inner.getX() + l.knobRadius, top = l.inner.getY() + 24.0f;
    // At 800 x 150 the pad is 12.58, the knob radius about 38.1 and W0 about 696.7, so the centre
    // gets 534.7 and the side 148, with 14 between them.
    l.centre = { cx, top, W0 > 640.0f ? W0 - 162.0f : W0, ch };
    if (W0 > 640.0f)
        l.side = { cx + W0 - 148.0f, top, 148.0f, ch };
    if (l.knobRadius >= 36.0f)
    {
        const float cy = l.inner.getY() + l.half, k = 0.52f * l.knobRadius;
        l.playButton = { l.inner.getX() + k - 14.0f, cy - 26.0f, 28.0f, 28.0f };
        l.stopButton = { l.inner.getX() + k - 9.0f, cy + 9.0f, 18.0f, 18.0f };
        l.diveButton = { l.inner.getRight() - k - 14.0f, cy - 14.0f, 28.0f, 28.0f };
        if (l.inner.getBottom() - (cy + 14.0f) > 22.0f)
            l.flipTab = { l.diveButton.getX() - 2.0f, cy + 19.0f, 32.0f, 13.0f };
    }
    return l;
}

int hitRegion (const Layout& l, juce::Point<float> p, bool clipLatched)
{
    const std::pair<const juce::Rectangle<float>*, int> buttons[] { { &l.playButton, playRegion }, { &l.stopButton, stopRegion },
                                                                    { &l.diveButton, diveRegion }, { &l.flipTab, flipRegion } };
    for (const auto& [r, region] : buttons)
        if (! r->isEmpty() && r->contains (p))
            return region;
    if (juce::Rectangle<float> (l.inner.getRight() - 27.0f, l.inner.getY() + 1.0f, 26.0f, 16.0f).contains (p))
        return cornerRegion;
    if (clipLatched && ! l.side.isEmpty())
    {
        const float w = std::min (l.side.getWidth() - 4.0f, 13.0f);
        const juce::Rectangle<float> lamp (l.side.getRight() - w, l.side.getY() + 21.0f, w, l.side.getHeight() - 27.0f);
        if (lamp.contains (p))
            return clipRegion;
    }
    return noRegion;
}

bool inRulerBand (const Layout& l, juce::Point<float> p)
{
    return p.x >= l.centre.getX() && p.x < l.centre.getRight() && p.y >= l.inner.getY() + 3.0f && p.y < l.inner.getY() + 24.0f;
}

bool inSectionBand (const Layout& l, juce::Point<float> p)
{
    return p.x >= l.centre.getX() && p.x < l.centre.getRight() && p.y >= l.centre.getY() && p.y < l.centre.getY() + 13.0f;
}

double totalBeats (const mivodaw::Song* song, double songLengthBeats)
{
    const double fromSong = song != nullptr ? song->barToBeat (song->lengthBars) : 0.0;
    // The floor of 1 keeps the limits in beatAtX and wheel in order even with no song.
    return std::max ({ 1.0, fromSong, songLengthBeats });
}

double beatAtX (const Layout& l, float x, double total)
{
    const double w = l.centre.getWidth();
    // With the centre at 50 and 500 wide, x = 175 in 64 beats gives 16. A width of 1 or less skips
    // the division, and the limit below holds drags past either edge at the ends.
    const double t = w <= 1.0 ? (x - l.centre.getX()) * total : (x - l.centre.getX()) / w * total;
    return juce::jlimit (0.0, total, t);
}

std::vector<Call> mouseDown (Press& s, const View& v, const Pointer& e)
{
    // Clears whatever the last gesture left, such as a dragged flag that would swallow this click.
    s = Press {};
    s.pressedRegion = hitRegion (v.layout, e.at, v.clipLatched);
    s.pressedAt = e.at;
    if (e.right || e.middle)
    {
        // Drops the region found above, so the release of a right or middle press cannot fire a
        // button.
        s.pressedRegion = -1;
        const int t = stripAt (v.stripRects, v.stripTracks, e.at);
        if (t < 0)
            return {};
        return { { e.right ? Call::toggleMute : Call::toggleSolo, t } };
    }
    if (s.pressedRegion != noRegion)
        return {};
    if (inRulerBand (v.layout, e.at))
    {
        const double b = beatOf (v, e.at.x);
        if (e.shift)
        {
            s.loopDragging = true;
            // Start and end begin equal, so a release without movement counts as too short and
            // clears the loop.
            s.loopAnchor = s.dragLoopStart = s.dragLoopEnd = b;
            return {};
        }
        s.scrubbing = true;
        return { { Call::seek, -1, b } };
    }
    if (v.flipProgress < 0.5f)
        if (const int t = stripAt (v.faderRects, v.faderTracks, e.at); t >= 0)
        {
            s.faderTrack = t;
            s.faderStartY = e.at.y;
            s.faderStartGainDb = v.song != nullptr && juce::isPositiveAndBelow (t, (int) v.song->tracks.size())
                                     ? v.song->tracks[(size_t) t].gainDb
                                     : 0.0;
            return { { Call::gestureStart } };
        }
    return {};
}

std::vector<Call> mouseDrag (Press& s, const View& v, const Pointer& e)
{
    // Once set it stays set, so returning to the press point does not make the gesture a click
    // again.
    if (e.at.getDistanceFrom (s.pressedAt) > 4.0f)
        s.dragged = true;
    if (s.loopDragging)
    {
        const double b = beatOf (v, e.at.x);
        s.dragLoopStart = std::min (b, s.loopAnchor);
        s.dragLoopEnd = std::max (b, s.loopAnchor);
        return {};
    }
    if (s.faderTrack >= 0)
    {
        // Counted from the press, not from the last event, so overshooting a limit is undone by
        // moving back. From -6 dB, 20 units up gives -1.6.
        const double gain = juce::jlimit (-60.0, 6.0, s.faderStartGainDb + (double) (s.faderStartY - e.at.y) * 0.22);
        return { { Call::stripGain, s.faderTrack, gain } };
    }
    if (s.pressedRegion > noRegion)
        return {};
    // A press in the centre becomes a scrub only past the 4 unit threshold; the ruler started its
    // own on the press.
    if (! s.scrubbing && s.dragged && v.layout.centre.contains (s.pressedAt))
        s.scrubbing = true;
    if (s.scrubbing)
        return { { Call::seek, -1, beatOf (v, e.at.x) } };
    return {};
}

std::vector<Call> mouseUp (Press& s, const View& v, const Pointer& e)
{
    const int pressed = s.pressedRegion;
    const bool scrubbed = s.scrubbing;
    s.scrubbing = false;
    s.pressedRegion = -1;
    if (s.loopDragging)
    {
        s.loopDragging = false;
        // Read before the reset below wipes them. An anchor at 12 dragged to beat 8 loops 8 to 12;
        // a span under half a beat sends -1, -1 instead.
        const double a = s.dragLoopStart, b = s.dragLoopEnd;
        s.dragLoopStart = s.dragLoopEnd = -1.0;
        if (b - a >= 0.5)
            return { { Call::loop, -1, a, b } };
        return { { Call::loop, -1, -1.0, -1.0 } };
    }
    if (s.faderTrack >= 0)
    {
        s.faderTrack = -1;
        return {};
    }
    // The release of a double click makes no call here, so a button does not fire a second time.
    if (s.dragged || e.doubleClick)
        return {};
    if (pressed > noRegion)
    {
        if (hitRegion (v.layout, e.at, v.clipLatched) != pressed)
            return {};
        switch (pressed)
        {
            case playRegion: return { { Call::playPause } };
            case stopRegion: return { { Call::stop } };
            case flipRegion: return { { Call::toggleFlip } };
            case clipRegion: return { { Call::clearClip } };
            // Left here are the dive button and the corner tab, which both dive.
            default: return { { Call::dive } };
        }
    }
    if (scrubbed)
        return {};
    if (inSectionBand (v.layout, e.at))
        for (const auto& chip : v.sectionChips)
            if (chip.x0 <= e.at.x && e.at.x < chip.x1)
                return { { Call::seek, -1, chip.startBeat } };
    if (e.left)
        if (const int t = stripAt (v.stripRects, v.stripTracks, e.at); t >= 0)
            return { { Call::selectTrack, t, 0.0, 0.0, e.ctrl } };
    return {};
}

std::vector<Call> doubleClick (const View& v, const Pointer& e)
{
    if (hitRegion (v.layout, e.at, v.clipLatched) == noRegion)
        return { { Call::dive } };
    return {};
}

std::vector<Call> wheel (const View& v, float deltaY, bool shift)
{
    if (v.song == nullptr || deltaY == 0.0f)
        return {};
    const double step = shift ? 16.0 : 4.0;
    // Only the sign of deltaY counts. A playhead of -1 starts from 0; from beat 6 a notch back
    // gives 2, or 0 with Shift.
    const double from = std::max (0.0, v.playheadBeat);
    const double to = juce::jlimit (0.0, totalBeats (v.song, v.songLengthBeats), deltaY > 0.0f ? from - step : from + step);
    return { { Call::seek, -1, to } };
}

juce::String barReadout (const mivodaw::Song* song, double beat)
{
    beat = std::max (beat, 0.0);
    int n = 0, m = 0;
    if (song == nullptr)
    {
        n = (int) std::floor (beat / 4.0) + 1;
        m = (int) std::floor (beat - 4.0 * (n - 1)) + 1;
    }
    else
    {
        // The small addition keeps a beat that rounding left just under a bar line from showing
        // the bar before.
        const double bar = std::floor (song->beatToBar (beat) + 1e-9);
        n = (int) bar + 1;
        int den = 4;
        // The last entry at or before the bar wins, so the map has to be in bar order.
        for (const auto& p : song->meterMap)
            if (p.bar <= bar + 1e-9)
                den = p.den;
        // One count lasts 4 / den beats: with den 8 that is 0.5, so 1.5 beats into the bar reads
        // as count 4.
        const double u = std::max (4.0 / std::max (den, 1), 0.05);
        m = (int) std::floor (std::max (beat - song->barToBeat (bar), 0.0) / u + 1e-9) + 1;
    }
    return "BAR " + juce::String (n) + "." + juce::String (m);
}

juce::String chainText (const std::vector<mivodaw::SongFx>& fx)
{
    juce::StringArray ids;
    for (size_t i = 0; i < fx.size() && i < 3; ++i)
    {
        auto id = juce::String (fx[i].id);
        // The prefix goes before the cut to nine, so fx_compressor becomes COMPRESSO.
        if (id.startsWith ("fx_"))
            id = id.substring (3);
        ids.add (id.toUpperCase().substring (0, 9));
    }
    auto text = ids.joinIntoString (" > ");
    if (fx.size() > 3)
        text << " +" << (int) (fx.size() - 3);
    return text;
}

float levelBarShare (float levelDb)
{
    const float v = juce::jlimit (0.0f, 1.0f, (levelDb + 60.0f) / 60.0f);
    return v > 0.003f ? v : 0.0f;
}

bool levelBarHot (float levelDb) { return levelBarShare (levelDb) > 0.9f; }
} // namespace factory::port

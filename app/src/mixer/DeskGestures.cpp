/*
 * Translates pointer presses, drags, releases and double clicks on the desk into a list of effects
 * for the caller to carry out; it changes only the GestureState. A press tries the desk-wide
 * controls first, then the track strips, the buses and the master, and the first one to claim it
 * ends the search. A drag takes the same route with isPress false, but finds its strip by the
 * owner stored at the press instead of by position. The release closes scroll, send and knob
 * drags. The two lookups at the end only report which control lies under a point.
 */
#include "mixer/DeskGestures.h"

namespace mivodaw::mixer
{
namespace
{
// GestureState::dragStrip holds one number for every kind of strip: a track's index, 999 for the
// master, or 1000 + j for bus j. The kinds stay apart as long as track indices remain below 999.
constexpr int masterIndex = 999, busBase = 1000;

void add (DeskEffects& out, DeskDo what, int index = -1, double value = 0.0, int slot = -1, juce::String text = {})
{
    out.push_back ({ what, index, slot, value, std::move (text) });
}

// The slot is looked up only inside the two knob rows; anywhere else the answer is -1.
int knobSlotIn (const StripRows& rows, juce::Point<int> p)
{
    return (rows.knobsA.contains (p) || rows.knobsB.contains (p)) ? knobAt (rows, p) : -1;
}

struct StripCall
{
    GestureState& s;
    const GestureDesk& desk;
    const Pointer& p;
    bool isPress;
    DeskEffects& out;

    void faderStep (const StripRows& rows, int i, bool isMaster)
    {
        const auto z = rows.faderZone;
        // Height above the zone's bottom as a fraction, shifted by the grab distance. In a 100 px
        // zone, a point 60 px up with no grab gives 0.6, which is -6 dB on a track.
        const double f = juce::jlimit (0.0, 1.0, (double) (z.getBottom() + s.faderGrab - p.pos.y) / std::max (1, z.getHeight()));
        if (isMaster)
            add (out, DeskDo::masterGain, -1, masterGainAt (f));
        else
            add (out, DeskDo::laneGain, i, trackGainAt (f));
    }

    // The press and drag logic of one track strip (index = track) or the master (999).
    bool strip (juce::Rectangle<int> r, int i, bool isMaster)
    {
        const auto pos = p.pos;
        const bool inside = r.contains (pos);
        // A press is claimed by position, a drag by ownership, so the pointer may leave the strip
        // without losing the control.
        if (isPress ? ! inside : s.dragStrip != i)
            return false; // a drag over a neighbour stays with the pressed strip
        // The top of the strip opens the rack and returns before dragStrip is set, so no drag
        // follows from it.
        if (isPress && pos.y <= r.getY() + 21 && desk.canOpenRack)
        {
            add (out, DeskDo::openRack, isMaster ? -1 : i);
            return true;
        }
        if (isPress)
            s.dragStrip = i;
        const auto rows = stripLayout (r, isMaster);
        if (! isMaster)
        {
            // Track controls go first and may claim the event; what they leave can still reach the
            // fader. The master skips them.
            if (trackControls (rows, i))
                return true;
        }
        if (isPress && rows.faderZone.contains (pos))
        {
            s.faderDragging = true;
            add (out, DeskDo::gestureStart);
            if (isMaster)
                s.faderGrab = 0; // the master jumps to the pointer
            else
            {
                const auto& t = desk.song->tracks[(size_t) i];
                const auto z = rows.faderZone;
                // This inverts trackGainAt: -6 dB gives 0.6, so the cap sits 60 px up a 100 px
                // zone. The grab is the distance from cap to pointer, so a press on a track keeps
                // its gain to within a pixel's rounding instead of jumping.
                const double f0 = juce::jlimit (0.0, 1.0, (t.gainDb + 24.0) / 30.0);
                const double capY = z.getBottom() - f0 * z.getHeight();
                s.faderGrab = (int) (pos.y - capY);
            }
        }
        // The press falls through to here as well, so it already emits a gain right after
        // gestureStart.
        if (s.faderDragging && s.dragStrip == i)
        {
            faderStep (rows, i, isMaster);
            return true;
        }
        // A press on a bare part of the strip is still claimed, which stops the search.
        return inside && isPress;
    }

    bool trackControls (const StripRows& rows, int i)
    {
        const auto pos = p.pos;
        // Knobs.
        if (! rows.knobsA.isEmpty() && i < desk.knobSets)
        {
            const int k = isPress ? knobSlotIn (rows, pos) : -1;
            if (k >= 0)
            {
                s.dragKnobSlot = k;
                s.dragStrip = i;
                s.dragStartY = pos.y;
                const auto v = desk.knobValue ? desk.knobValue (i, k) : std::nullopt;
                // A knob without a value starts from 0; the drag below then emits nothing while it
                // still has none.
                s.dragStartValue = v.value_or (0.0f);
                add (out, DeskDo::gestureStart);
                return true;
            }
            if (! isPress && s.dragKnobSlot >= 0 && s.dragStrip == i)
            {
                if (desk.knobValue && desk.knobValue (i, s.dragKnobSlot).has_value())
                {
                    // The full range takes 160 px, or 900 px with shift. The value is worked out
                    // from the press and not from the last move: 80 px up from 0.25 gives 0.75
                    // without shift.
                    const double d = p.shift ? 900.0 : 160.0;
                    const double v = juce::jlimit (0.0, 1.0, s.dragStartValue + (s.dragStartY - pos.y) / d);
                    add (out, DeskDo::knob, i, v, s.dragKnobSlot);
                }
                return true;
            }
        }
        // Sends.
        const int B = desk.buses();
        // With no buses the column width would divide by zero and the bus index would have no
        // valid range.
        if (B >= 1)
        {
            bool level = false;
            if (isPress && rows.sendRow.contains (pos))
            {
                s.dragStrip = i;
                // Whole-pixel columns leave a remainder that goes to the last bus: 50 px over 4
                // buses makes 12 px columns, and x = 49 gives 4, held to 3.
                s.dragSendBus = juce::jlimit (0, B - 1, (pos.x - rows.sendRow.getX()) / std::max (1, rows.sendRow.getWidth() / B));
                add (out, DeskDo::sendGestureStart);
                level = true;
            }
            else if (! isPress && s.dragSendBus >= 0 && s.dragStrip == i)
                level = true;
            if (level)
            {
                // The bus is held in range again because the count is read anew for each event.
                // The drag stays with the bus chosen at the press and only y sets the level.
                add (out, DeskDo::sendLevel, i, sendLevelAt (rows.sendRow, pos.y), -1,
                     desk.song->buses[(size_t) juce::jlimit (0, B - 1, s.dragSendBus)].id);
                // Tells releaseDesk to report the sends as changed once, at the end of the drag.
                s.draggingSend = true;
                return true;
            }
        }
        // Knobs and sends were tested above, so a shift press on them starts their drag instead.
        // Slot 1 stands for the pan row and 0 for anywhere else on the strip.
        if (isPress && p.shift && desk.canMidiLearn)
        {
            add (out, DeskDo::midiLearn, i, 0.0, rows.panRow.contains (pos) ? 1 : 0);
            return true;
        }
        if (isPress && rows.toggleRow.contains (pos))
        {
            const auto& row = rows.toggleRow;
            add (out, pos.x < row.getX() + row.getWidth() / 2 ? DeskDo::toggleMute : DeskDo::toggleSolo, i);
            return true;
        }
        if (isPress && rows.panRow.contains (pos))
        {
            s.panDragging = true;
            add (out, DeskDo::gestureStart);
        }
        // Reached by the press too, so the pan moves to the pointer at once.
        if (s.panDragging && s.dragStrip == i && ! rows.panRow.isEmpty())
        {
            add (out, DeskDo::lanePan, i, panAt (rows.panRow, pos.x));
            return true;
        }
        return false;
    }
};

bool busGesture (GestureState& s, const GestureDesk& desk, const Pointer& p, bool isPress, DeskEffects& out)
{
    const auto& d = desk.layout;
    const int B = desk.buses();
    for (int j = 0; j < B; ++j)
    {
        const auto r = d.busBounds (j);
        // A press inside the strip, or a drag of the fader it took.
        if (isPress ? ! r.contains (p.pos) : s.dragStrip != busBase + j)
            continue;
        const auto rows = stripLayout (r, false);
        // The buses own the last B lanes: with 10 lanes and 3 buses, bus 0 is row 7. With fewer
        // lanes than buses the row is -1 and the gain goes out as busGain instead.
        const int row = desk.laneCount >= B ? desk.laneCount - B + j : -1;
        if (isPress && p.pos.y <= r.getY() + 21 && desk.canOpenRack)
        {
            add (out, DeskDo::openRack, -2 - j);
            return true;
        }
        const juce::Rectangle<int> band (r.getX() + 6, rows.toggleRow.getY(), desk.layout.stripWidth - 12, rows.toggleRow.getHeight());
        if (isPress && band.contains (p.pos))
        {
            // Without a lane there is nothing to mute or solo, but the press is still used up so
            // that it does not reach the fader below.
            if (row >= 0)
                add (out, p.pos.x < band.getCentreX() ? DeskDo::toggleMute : DeskDo::toggleSolo, row);
            add (out, DeskDo::repaint);
            return true;
        }
        if (isPress)
            s.dragStrip = busBase + j;
        // No zone test here: a press elsewhere on the strip also sets the gain from its height,
        // and above or below the zone it gives 6 or -24 dB.
        const auto z = rows.faderZone;
        const double f = (double) (z.getBottom() - p.pos.y) / std::max (1, z.getHeight());
        const double dB = f < 0.0 ? -24.0 : f > 1.0 ? 6.0 : 30.0 * f - 24.0;
        add (out, row >= 0 ? DeskDo::laneGain : DeskDo::busGain, row >= 0 ? row : j, dB);
        add (out, DeskDo::repaint);
        return true;
    }
    return false;
}

DeskEffects routeGesture (GestureState& s, const GestureDesk& desk, const Pointer& p, bool isPress)
{
    DeskEffects out;
    if (desk.song == nullptr || desk.laneCount <= 0)
        return out;
    const auto& d = desk.layout;
    if (isPress && p.ctrl && d.masterBounds().contains (p.pos))
    {
        add (out, DeskDo::producerContext);
        add (out, DeskDo::repaint);
        return out;
    }
    // A new press drops the previous owner and its fader, pan and knob flags before a strip can
    // claim it. Without this an old flag could steer the new drag.
    if (isPress)
    {
        s.dragStrip = -1;
        s.panDragging = s.faderDragging = false;
        s.dragKnobSlot = -1;
    }
    StripCall call { s, desk, p, isPress, out };
    const int nT = desk.servedTracks();
    // Scrolled track strips can reach under the bus area, so they are tried only to the left of
    // it.
    if (p.pos.x < d.busAreaX() - 4 && nT >= 1)
        for (int i = 0; i < nT; ++i)
            if (call.strip (d.stripBounds (i), i, false))
            {
                add (out, DeskDo::repaint);
                return out;
            }
    if (busGesture (s, desk, p, isPress, out))
        return out;
    if (call.strip (d.masterBounds(), masterIndex, true))
        add (out, DeskDo::repaint);
    return out;
}
} // namespace

int GestureDesk::servedTracks() const
{
    if (song == nullptr)
        return 0;
    // The smaller of the two counts, so an index below it is valid both as a lane and as a track.
    return std::max (0, std::min (laneCount, (int) song->tracks.size()));
}

// Tracks run from -24 to 6 dB and the master from -12 to 6, so half way is -9 dB on a track and -3
// on the master.
double trackGainAt (double f) { return 30.0 * juce::jlimit (0.0, 1.0, f) - 24.0; }
double masterGainAt (double f) { return 18.0 * juce::jlimit (0.0, 1.0, f) - 12.0; }

double sendLevelAt (juce::Rectangle<int> row, int y)
{
    // Each pixel is 1.4 dB. The floor of -60 lies 14 px below the row, so the row's bottom edge
    // gives about -40 dB, and 0 is reached about 29 px above that edge.
    return juce::jlimit (-60.0, 0.0, (row.getBottom() + 14 - y) * 1.4 - 60.0);
}

double panAt (juce::Rectangle<int> row, int x)
{
    // An empty row counts as centred and avoids the division. Otherwise 75 px into a 100 px row
    // gives 0.5.
    if (row.getWidth() <= 0)
        return 0.0;
    return juce::jlimit (-1.0, 1.0, ((double) (x - row.getX()) / row.getWidth() - 0.5) * 2.0);
}

juce::Rectangle<int> lampBox (const DeskLayout& d, juce::Rectangle<int> strip)
{
    const int S = d.stripWidth;
    const int w = std::min (S, 26);
    return { strip.getX() + S - w, d.top(), w, 22 };
}

DeskEffects pressDesk (GestureState& s, const GestureDesk& desk, const Pointer& p)
{
    DeskEffects out;
    const auto& d = desk.layout;
    const auto pos = p.pos;
    const int top = d.top(), busX = d.busAreaX();
    // The order of these tests settles overlaps. This 20 px column comes before the right button
    // test, so either button opens the bus menu there.
    if (pos.x >= busX && pos.x < busX + 20 && pos.y >= top && pos.y < top + d.stripHeight())
    {
        add (out, DeskDo::busMenu);
        return out;
    }
    if (p.right)
    {
        add (out, DeskDo::stripMenu);
        return out;
    }
    if (d.tall() && d.signalButton().contains (pos))
    {
        add (out, DeskDo::toggleSignal);
        return out;
    }
    if (desk.song != nullptr && desk.scopeLive)
    {
        const auto scope = stripLayout (d.masterBounds(), true).scopeRow;
        if (! scope.isEmpty() && scope.contains (pos))
        {
            add (out, DeskDo::toggleScope);
            return out;
        }
    }
    // Hot lamps: a lit one goes out and the press ends there.
    if (desk.song != nullptr && desk.laneCount > 0 && desk.hotFlags != nullptr)
    {
        const int nT = desk.servedTracks(), B = desk.buses();
        // Flags are numbered tracks, buses, master. The loop stops at the shorter of flags and
        // strips, so a list that lags behind the song is not read past its end.
        const int n = std::min ((int) desk.hotFlags->size(), nT + B + 1);
        for (int k = 0; k < n; ++k)
        {
            const auto strip = k < nT ? d.stripBounds (k) : k < nT + B ? d.busBounds (k - nT) : d.masterBounds();
            if ((*desk.hotFlags)[(size_t) k] != 0 && lampBox (d, strip).contains (pos))
            {
                add (out, DeskDo::clearHot, k);
                return out;
            }
        }
    }
    if (d.scrollRange() > 0)
    {
        const auto thumb = d.scrollThumb();
        // The hit area reaches beyond the thumb, from 5 px above its top to 11 px below it, and
        // runs along the whole track.
        if (pos.x >= 8 && pos.x < busX - 12 && pos.y >= thumb.getY() - 5 && pos.y < thumb.getY() + 11)
        {
            s.scrollHot = true;
            // A press on the thumb keeps its grip point; a press beside it centres the thumb on
            // the pointer.
            s.scrollGrab = thumb.contains (pos.toFloat()) ? (float) pos.x - thumb.getX() : thumb.getWidth() / 2.0f;
            add (out, DeskDo::scrollTo, -1, pos.x - s.scrollGrab);
            return out;
        }
    }
    return routeGesture (s, desk, p, true);
}

DeskEffects dragDesk (GestureState& s, const GestureDesk& desk, const Pointer& p)
{
    if (p.right)
        return {};
    // Once the scroll thumb is held, the drag never reaches the strips, wherever the pointer goes.
    if (s.scrollHot)
    {
        DeskEffects out;
        add (out, DeskDo::scrollTo, -1, p.pos.x - s.scrollGrab);
        return out;
    }
    return routeGesture (s, desk, p, false);
}

DeskEffects releaseDesk (GestureState& s)
{
    DeskEffects out;
    if (s.scrollHot)
    {
        s.scrollHot = false;
        add (out, DeskDo::scrollEnd);
    }
    if (s.draggingSend)
        add (out, DeskDo::sendsChanged);
    s.draggingSend = false;
    s.dragSendBus = -1;
    if (s.dragKnobSlot >= 0)
    {
        s.dragKnobSlot = -1;
        add (out, DeskDo::repaint);
    }
    return out;
}

DeskEffects doubleClickDesk (const GestureDesk& desk, const Pointer& p)
{
    DeskEffects out;
    if (desk.song == nullptr)
        return out;
    const auto& d = desk.layout;
    const auto pos = p.pos;
    const int T = (int) desk.song->tracks.size(), B = desk.buses();
    if (pos.x < d.busAreaX() - 4)
        for (int i = 0; i < T; ++i)
        {
            const auto r = d.stripBounds (i);
            if (! r.contains (pos))
                continue;
            const auto rows = stripLayout (r, false);
            if (rows.panRow.contains (pos))
            {
                add (out, DeskDo::gestureStart);
                add (out, DeskDo::lanePan, i, 0.0);
            }
            else if ((rows.knobsA.contains (pos) || rows.knobsB.contains (pos)))
            {
                const int k = knobAt (rows, pos);
                // Only a knob that has a value is reset. Otherwise the double click yields just
                // the repaint below.
                if (i < desk.knobSets && desk.knobValue && desk.knobValue (i, k).has_value())
                {
                    add (out, DeskDo::gestureStart);
                    add (out, DeskDo::knobDefault, i, 0.0, k);
                }
            }
            else if (rows.faderZone.contains (pos))
            {
                add (out, DeskDo::gestureStart);
                add (out, DeskDo::laneGain, i, 0.0);
            }
            else
                add (out, DeskDo::openFace, i);
            add (out, DeskDo::repaint);
            return out;
        }
    for (int j = 0; j < B; ++j)
    {
        const auto r = d.busBounds (j);
        if (! r.contains (pos))
            continue;
        // A bus fader returns to 0 dB through its lane when there is one, by the same last-B-lanes
        // rule as in busGesture. A double click elsewhere on the bus does nothing.
        if (stripLayout (r, false).faderZone.contains (pos))
        {
            if (desk.laneCount >= B)
                add (out, DeskDo::laneGain, desk.laneCount - B + j, 0.0);
            else
                add (out, DeskDo::busGain, j, 0.0);
            add (out, DeskDo::repaint);
        }
        return out;
    }
    const auto m = d.masterBounds();
    if (m.contains (pos) && stripLayout (m, true).faderZone.contains (pos))
    {
        add (out, DeskDo::gestureStart);
        add (out, DeskDo::masterGain, -1, 0.0);
        add (out, DeskDo::repaint);
    }
    return out;
}

StripControl sendOrPanUnder (const DeskLayout& d, int tracks, juce::Point<int> p)
{
    if (p.x >= d.busAreaX() - 4)
        return {};
    for (int i = 0; i < tracks; ++i)
    {
        const auto r = d.stripBounds (i);
        if (! r.contains (p))
            continue;
        const auto rows = stripLayout (r, false);
        // The caption counts as part of the send row. The bus column is found as in the press, so
        // the two must change together to name the same bus.
        if (d.buses > 0 && ! rows.sendRow.isEmpty() && (rows.sendRow.contains (p) || rows.sendCaption.contains (p)))
            return { StripControl::Kind::send, i,
                     juce::jlimit (0, d.buses - 1, (p.x - rows.sendRow.getX()) / std::max (1, rows.sendRow.getWidth() / d.buses)) };
        if (rows.panRow.contains (p))
            return { StripControl::Kind::pan, i, -1 };
        return {};
    }
    return {};
}

std::pair<int, int> knobUnder (const DeskLayout& d, int tracks, juce::Point<int> p)
{
    if (p.x >= d.busAreaX() - 4)
        return { -1, -1 };
    for (int i = 0; i < tracks; ++i)
    {
        const auto r = d.stripBounds (i);
        if (! r.contains (p))
            continue;
        const auto rows = stripLayout (r, false);
        // A point on a strip but off its knobs ends the search with { -1, -1 }, the same answer as
        // for no strip.
        const int k = knobSlotIn (rows, p);
        return k >= 0 ? std::pair { i, k } : std::pair { -1, -1 };
    }
    return { -1, -1 };
}
} // namespace mivodaw::mixer

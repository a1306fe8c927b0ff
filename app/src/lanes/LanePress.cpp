/*
 * Turns a mouse press on a lane into a PressOutcome, an action plus the data it needs, without
 * carrying anything out. pressOutcome tests the two grips first, then shift, then alt, and each
 * handler passes what it does not claim to a plainer one, ending in header or body. Handlers share
 * no state: they read PressInput, including an automation hit already found. The free functions
 * above them convert between pointer positions, beats and automation values.
 */
#include "lanes/LanePress.h"
#include <cmath>

namespace mivodaw::lanes
{
std::pair<double, double> automationRange (const SongAuto& lane) noexcept
{
    // An empty lane still gets a usable span, so the first point can be placed between 0 and 1.
    if (lane.points.empty())
        return { 0.0, 1.0 };

    double lo = lane.points.front().v, hi = lo;
    for (const auto& p : lane.points)
    {
        lo = juce::jmin (lo, p.v);
        hi = juce::jmax (hi, p.v);
    }
    // A flat lane is widened to keep the span from being zero: points all at 0.5 give -0.5 to 1.5,
    // with the value in the middle.
    if (hi - lo < 1e-9)
        return { lo - 1.0, hi + 1.0 };
    return { lo, hi };
}

std::optional<AutomationHit> automationHit (const LaneView& v, const SongTrack* track, int x, int y)
{
    if (track == nullptr)
        return std::nullopt;

    std::optional<AutomationHit> best;
    // The limit is exclusive, so a point exactly 8 pixels away is missed. It then shrinks to the
    // best distance so far, and on a tie the earlier lane and point win.
    double bestDistance = 8.0;
    for (int l = 0; l < (int) track->automation.size(); ++l)
    {
        const auto& lane = track->automation[(size_t) l];
        // Each lane is scaled to its own range, which is returned with the hit.
        const auto [lo, hi] = automationRange (lane);
        for (int p = 0; p < (int) lane.points.size(); ++p)
        {
            const auto& pt = lane.points[(size_t) p];
            const double px = beatToX (v, pt.beat);
            const double py = automationY (v.height, lo, hi, pt.v);
            const double distance = std::hypot (px - x, py - y);
            if (distance < bestDistance)
            {
                bestDistance = distance;
                best = AutomationHit { l, p, lo, hi };
            }
        }
    }
    return best;
}

double automationPressValue (int y, int laneHeight, double lo, double hi) noexcept
{
    // With height 96 the divisor is 80, so y 8 gives hi, y 48 the midpoint and y 88 lo. Presses
    // beyond either end are clamped.
    const double divisor = juce::jmax (laneHeight - 8, 0) - 8;
    double t = y - 8;
    // In a very short lane t stays in pixels, which avoids dividing by zero or a negative number;
    // y 8 then gives hi and y 9 gives lo.
    if (divisor > 1.0)
        t /= divisor;
    if (t < 0.0)
        return hi;
    if (t > 1.0)
        return lo;
    return lo + (hi - lo) * (1.0 - t);
}

double drumStepOf (double beat) noexcept
{
    // Rounds down to a quarter beat: 1.6 becomes 6.4, then 6, then 1.5.
    return std::floor (beat * 4.0) * 0.25;
}

namespace
{
using Out = PressOutcome;

Out make (Out::Action a)
{
    Out o;
    o.action = a;
    return o;
}

Out clipToggle (const PressInput& in)
{
    auto o = make (Out::toggleClip);
    o.clip = in.clip.clip;
    return o;
}

// Rule 9: the header's own targets.
Out header (const PressInput& in, bool clicked)
{
    Out o;
    const juce::Point<int> p (in.x, in.y);
    if (in.right)
        o.action = Out::laneMenu;
    else if (in.fxChip.contains (p))
        o.action = Out::openRack;
    else if (in.takesChip.contains (p))
        o.action = Out::takesChip;
    else if (in.hiddenChipCount > 0 && ! in.moreChip.isEmpty() && in.moreChip.contains (p))
        o.action = Out::moreMenu;
    else if (in.modsChip.contains (p))
        o.action = Out::modsChip;
    o.laneClicked = clicked;
    return o;
}

// Rule 10: the body after a lane click.
Out body (const PressInput& in)
{
    const double beat = xToBeat (in.view, in.x);
    // Drum steps are tested before clips, so a left press here never reaches a clip while accent
    // editing is available. Ctrl without accentCycle support falls through to accentEdit.
    if (in.showsDrumSteps && ! in.right && in.ctrl && in.haveAccentCycle)
        return [&] { auto o = make (Out::accentCycle); o.beat = drumStepOf (beat); return o; }();
    if (in.showsDrumSteps && ! in.right && in.haveAccentEdit)
        return [&] { auto o = make (Out::accentEdit); o.beat = drumStepOf (beat); return o; }();

    if (in.haveClipEdit && in.clip.clip >= 0)
    {
        Out o;
        o.clip = in.clip.clip;
        if (in.right)
            o.action = Out::clipMenu;
        else if (in.kHeld)
        {
            o.action = Out::splitClip;
            o.beat = beat;
        }
        else if (in.shift)
            return clipToggle (in);
        else
        {
            o.action = Out::dragClip;
            o.zone = in.clip.zone;
            // Set just when the pressed clip is not yet in the selection.
            o.selectClip = ! in.clipIsSelected;
            o.beat = beat;
        }
        return o;
    }

    if (in.right)
        return make (Out::laneMenu);
    if (in.hasClipSelection)
        return make (Out::clearClips);
    return {};
}

// Rule 7: a lane click, then the header or the body.
Out laneClick (const PressInput& in)
{
    if (in.x < headerColumn)
        return header (in, true);
    auto o = body (in);
    // Set beside the action, so the click is reported even when body finds nothing to do.
    o.laneClicked = true;
    return o;
}

// Rule 6.
Out plain (const PressInput& in)
{
    if (in.x < headerColumn)
        return header (in, true);
    if (in.right)
        return laneClick (in);
    // Ctrl with no note under the pointer goes on to laneClick, where it can still cycle an
    // accent.
    if (in.ctrl && in.haveNoteToggled && in.noteUnder >= 0)
    {
        auto o = make (Out::toggleNote);
        o.note = in.noteUnder;
        return o;
    }
    if (! in.ctrl && in.haveBlockDrag && in.onSelectedBlock)
        return make (Out::blockDrag);
    return laneClick (in);
}

// Rule 5.
Out automation (const PressInput& in)
{
    if (in.x < headerColumn)
        return header (in, true);
    if (in.track == nullptr || ! in.haveAutomationEdit)
        return plain (in);

    if (! in.right)
    {
        if (in.autoHit)
        {
            auto o = make (Out::grabPoint);
            o.point = *in.autoHit;
            return o;
        }
        if (in.track->automation.empty())
            return {};
        auto o = make (Out::addPoint);
        const auto [lo, hi] = automationRange (in.track->automation.front());
        // Index -1 marks a point that does not exist yet; new points go to the first automation
        // lane.
        o.point = { 0, -1, lo, hi };
        o.value = automationPressValue (in.y, in.view.height, lo, hi);
        // A press left of the start is held at beat 0.
        o.beat = juce::jmax (0.0, xToBeat (in.view, in.x));
        return o;
    }
    if (in.autoHit)
    {
        auto o = make (Out::deletePoint);
        o.point = *in.autoHit;
        return o;
    }
    // A right press that misses every point behaves as if alt were not held.
    return plain (in);
}

// Rule 4.
Out shifted (const PressInput& in)
{
    if (in.x < headerColumn)
        return header (in, true);
    if (in.right)
        return in.alt ? (in.track != nullptr ? automation (in) : plain (in)) : laneClick (in);
    // Alt counts for a left press only when there is no marquee; otherwise shift takes precedence.
    if (! in.haveMarquee)
        return in.alt && in.track != nullptr ? automation (in) : plain (in);
    if (in.clip.clip >= 0)
        return clipToggle (in);
    return make (Out::marquee);
}
} // namespace

PressOutcome pressOutcome (const PressInput& in)
{
    // Grips come before modifiers, so shift or alt does not stop a resize, while a right press
    // passes through to the menus.
    if (inHeightGrip (in.view, in.x, in.y) && ! in.right)
        return make (Out::resize);
    if (inReorderGrip (in.view, in.x, in.y) && in.track != nullptr && ! in.right && in.haveReorder)
        return make (Out::reorder);
    if (in.shift)
        return shifted (in);
    if (in.alt)
        return automation (in);
    return plain (in);
}
} // namespace mivodaw::lanes

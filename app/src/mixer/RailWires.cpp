/*
 * Turns a rail's cards into routed patch cables, and works out the area to repaint for a wire.
 * collectRailWires first picks the cards whose anchor shows, then finds an end for each by its
 * target, lays out the corners and appends the cable to `out`, leaving what is already there.
 */
#include "mixer/RailWires.h"

namespace mivodaw::mixer
{
void collectRailWires (const RailView& rail, bool firstRail, const FlipEnds& ends, std::vector<PatchCable>& out)
{
    using P = juce::Point<float>;
    const int most = firstRail ? 5 : 4;
    std::vector<const RailCardView*> candidates;
    // Goes from the last card backwards. The limit counts candidates, so a card dropped in the
    // second loop still uses up a place.
    for (auto it = rail.cards.rbegin(); it != rail.cards.rend() && (int) candidates.size() < most; ++it)
    {
        const auto& card = *it;
        // Skips states 0 and 2; a state of 3 passes, because bit 0 remains.
        if ((card.state & ~2) == 0)
            continue;
        const float anchorY = card.bounds.getBottom() - 12.0f;
        const float anchorX = firstRail ? card.bounds.getX() + 4.0f : card.bounds.getRight() - 4.0f;
        if (anchorY < rail.visible.getY() + 4.0f || anchorY >= rail.visible.getBottom() || anchorX < rail.visible.getX()
            || anchorX > rail.visible.getRight())
            continue;
        candidates.push_back (&card);
    }

    // k counts only the wires made, so skipped cards leave no gap between the lanes.
    int k = 0, toMaster = 0;
    std::map<juce::String, int> toTrack;
    for (const auto* card : candidates)
    {
        if (card->kind == 5 || card->kind == 6 || card->kind == 7)
            continue;
        P end;
        juce::Colour colour = ends.promptColour;
        if (card->target == "master")
        {
            // Wires to the master sit side by side, 9 px apart: at -4.5, 4.5, 13.5 and so on.
            end = ends.master.translated (9.0f * (float) toMaster - 4.5f, 0.0f);
            ++toMaster;
        }
        else if (const auto strip = ends.strips.find (card->target); strip != ends.strips.end())
        {
            const int n = toTrack[card->target]++;
            // Every second wire to the same strip ends 3 px lower, so that two do not fully cover
            // each other.
            end = { strip->second.getX() + 2.5f, strip->second.getCentreY() + (n % 2 == 1 ? 3.0f : 0.0f) };
            if (const auto c = ends.colours.find (card->target); c != ends.colours.end())
                colour = c->second;
        }
        else
            continue;

        PatchCable w;
        w.from = { firstRail ? card->bounds.getX() + 4.0f : card->bounds.getRight() - 4.0f, card->bounds.getBottom() - 12.0f };
        w.to = end;
        if (firstRail)
        {
            // Out to the left of the rail, down, and into the strip from its left.
            const float x = std::max (12.0f, rail.bounds.getX() - 16.0f - 6.0f * (float) k);
            // Each wire has its own lane, 6 px further out than the last: with the rail at 100, x
            // is 84, then 78, and never less than 12.
            w.waypoints = { P (x, w.from.y), P (x, end.y) };
            w.fromDir = w.toDir = { -1.0f, 0.0f };
        }
        else
        {
            // Out to the right, up over the flip panel, and down into the jack.
            const float x = std::min (rail.bounds.getRight() + 16.0f + 6.0f * (float) k, ends.fieldWidth - 10.0f);
            const float over = ends.panelTop - 8.0f;
            // The last corner is right above the jack, which matches toDir pointing up.
            w.waypoints = { P (x, w.from.y), P (x, over), P (end.x, over) };
            w.fromDir = { 1.0f, 0.0f };
            w.toDir = { 0.0f, -1.0f };
        }
        w.colour = colour;
        w.flow = card->pulsing && ends.streaming ? 0.45f : 0.0f;
        w.thin = ! card->pulsing && ! card->ownFlag;
        w.toBody = true;
        // k keeps keys apart when two cards share target and kind. A card whose k changes gets a
        // new key, so setCables treats its cable as newly plugged and it swings.
        w.key = juce::String (firstRail ? "L:" : "R:") + card->target + ":" + juce::String (card->kind) + ":" + juce::String (k);
        out.push_back (std::move (w));
        ++k;
    }
}

juce::Rectangle<int> wireRepaintArea (juce::Point<float> start, juce::Point<float> end,
                                      const std::vector<juce::Point<float>>& corners)
{
    float left = std::min (start.x, end.x), right = std::max (start.x, end.x);
    float top = std::min (start.y, end.y), bottom = std::max (start.y, end.y);
    for (const auto& p : corners)
    {
        left = std::min (left, p.x);
        right = std::max (right, p.x);
        top = std::min (top, p.y);
        bottom = std::max (bottom, p.y);
    }
    // The larger margin below leaves room for a hanging cable: at slack 1 its low point is at most
    // about 70 px under the lower end (24 of leg, 46 of sag), and the shadow adds about 10.
    return juce::Rectangle<float>::leftTopRightBottom (left - 32.0f, top - 32.0f, right + 32.0f, bottom + 86.0f)
        .getSmallestIntegerContainer();
}
} // namespace mivodaw::mixer

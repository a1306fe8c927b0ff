/*
 * Works out one InlineAsk from the window's state: the note count decides first whether the box
 * opens at all, then its position is chosen. The default spot near the top middle gives way to one
 * by the roll's corner, or to one just above the block's first lane.
 */
#include "studio/InlineAsk.h"
#include <algorithm>
#include <limits>

namespace mivodaw::studio
{
InlineAsk inlineAskFor (const InlineAskInput& in)
{
    InlineAsk ask;
    const auto* block = in.block;
    if (in.rollVisible)
        ask.count = (int) std::min<std::size_t> (in.rollSelected, (std::size_t) std::numeric_limits<int>::max());
    else if (block != nullptr)
    {
        std::size_t total = 0;
        for (const auto& [track, notes] : *block)
            total += notes.size();
        ask.count = (int) std::min<std::size_t> (total, (std::size_t) std::numeric_limits<int>::max());
    }
    // A visible roll with nothing selected ends here even when the block holds notes.
    if (ask.count == 0)
    {
        ask.status = "select notes first - then Cmd+Enter asks about them";
        return ask;
    }
    ask.open = true;
    ask.status = "ask about " + juce::String (ask.count) + (ask.count == 1 ? " note" : " notes") + " - enter sends, esc cancels";
    const int trackCount = in.song != nullptr ? (int) in.song->tracks.size() : 0;
    juce::Point<int> at { in.windowWidth / 2 - 200, 118 };
    if (in.rollVisible)
        at = in.rollTopLeft + juce::Point<int> (56, 34);
    else if (block != nullptr && ! block->empty() && in.laneAt)
    {
        const int first = block->begin()->first;
        if (first >= 0 && first < in.laneCount && first < trackCount)
        {
            // The earliest start over the whole block, not just its first lane. Indices past a
            // track's notes are skipped; with none left, laneAt gets no beat.
            std::optional<double> earliest;
            for (const auto& [track, notes] : *block)
            {
                if (track < 0 || track >= trackCount)
                    continue;
                const auto& list = in.song->tracks[(std::size_t) track].notes;
                for (const auto i : notes)
                    if (i < list.size())
                        earliest = std::min (earliest.value_or (list[i].start), list[i].start);
            }
            const auto p = in.laneAt (first, earliest);
            // At a width of 1200 a point at x = 1000 is pulled to 790, so the 400 wide box ends 10
            // short of the edge. The inner max keeps a narrow window from pushing the box left of
            // 56.
            const int x = p.x < 56 ? 56 : std::min (p.x, std::max (56, in.windowWidth - 410));
            const int y = p.y - 33 <= 59 ? 60 : std::min (p.y - 33, in.windowHeight - 120);
            at = { x, y };
        }
    }
    ask.bounds = { at.x, at.y, 400, 30 };
    return ask;
}
} // namespace mivodaw::studio

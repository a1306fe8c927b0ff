#pragma once
// "The window lays itself out again", asked by whoever changed what the
// layout places: a panel opened or closed, a strip or a row came or went, a
// deck changed its height. One request for every desk, so none needs a seam
// of its own to the window's layout pass.
//
// The window listens once, with its layout pass (and its whole repaint when
// the ask wants it), for as long as it is hooked to the services; with no
// one listening (a studio without a window, as in tests, or a window taking
// itself down) every ask does nothing. `relayoutAndRepaint` is for a change
// that leaves marks the layout pass alone does not clear (the rack or the
// tune lab closed). Message thread.
#include "studio/Listeners.h"

namespace mivodaw::studio
{
class LayoutRequest
{
public:
    // The listener hears each ask; `repaintToo` is true for relayoutAndRepaint.
    Connection listen (std::function<void (bool repaintToo)> listener)
    {
        return asks.add ([heard = std::move (listener)] (const bool& repaintToo) { heard (repaintToo); });
    }

    void relayout() const { asks.broadcast (false); }
    void relayoutAndRepaint() const { asks.broadcast (true); }

private:
    Listeners<bool> asks;
};
} // namespace mivodaw::studio

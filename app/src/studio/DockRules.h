#pragma once
// Why the docked mixer finds no place under the lanes: another page covers
// them, or the side panels open beside it (the rack, History, the tune panel)
// leave it no room, or the window is too short. F10 on a dock that is on but
// unseen says so rather than turning it off unseen. Message thread.
#include "studio/ViewState.h"

namespace mivodaw::studio
{
juce::String mixDockRefusal (const ViewState&, bool arrangementShown);
} // namespace mivodaw::studio

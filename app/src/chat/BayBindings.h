#pragma once
// The connector bay binds itself: a pick runs the connector through the
// producer's desk, the sync row sets the clock's source through the window's
// operations and shows the source the live side follows, read through the
// seam (the panel floor may not reach the live side). Every hook is listed
// in the hook registry. Message thread.
#include "chat/ConnectorBay.h"
#include "chat/ProducerDesk.h"
#include "studio/HookRegistry.h"
#include "studio/WindowActions.h"

namespace mivodaw::chat
{
struct BaySeams
{
    std::function<int()> syncSource; // 0 internal, 1 Link, 2 MIDI clock
};

void bindConnectorBay (ConnectorBay&, ProducerDesk&, studio::WindowActions&, studio::HookRegistry&, BaySeams);
// The same with the sync row showing the source the operations read (the live side's).
void bindConnectorBay (ConnectorBay&, ProducerDesk&, studio::WindowActions&, studio::HookRegistry&);
} // namespace mivodaw::chat

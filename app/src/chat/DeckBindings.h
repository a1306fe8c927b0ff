#pragma once
// The proposal deck's hooks, bound once when the window is built: its span,
// PASS note, hunk walker and MATCH jewel to the take review's operations, its
// items bar to the take's item switches, its note box's PASS key to the
// command table. Each binding is a row of the hook registry. Message thread.
#include "chat/ProposalDeck.h"
#include "studio/HookRegistry.h"
#include "studio/PanelContext.h"
#include "studio/WindowActions.h"

namespace mivodaw::chat
{
// What the deck asks of the window beside the services: a new layout once
// it came up, went, or changed its height.
struct DeckSeams
{
    std::function<void()> relayout;
};

void bindProposalDeck (ProposalDeck&, studio::PanelContext&, studio::WindowActions&, studio::HookRegistry&, DeckSeams);
} // namespace mivodaw::chat

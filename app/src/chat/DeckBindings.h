#pragma once
// The proposal deck's hooks, bound once when the window is built: its span,
// PASS note, hunk walker and MATCH jewel to the take review's operations, its
// items bar to the take's item switches, its note box's PASS key to the
// command table (each a row of the hook registry), and the take's readouts
// the take desk sends through the stand's feed. Message thread.
#include "chat/ProposalDeck.h"
#include "chat/TakeCardsFlow.h"
#include "studio/HookRegistry.h"
#include "studio/PanelContext.h"
#include "studio/Studio.h"
#include "studio/WindowActions.h"

namespace mivodaw::chat
{
// The deck asks the window's layout again (the view's layout request) once
// it came up, went, or changed its height.
void bindProposalDeck (ProposalDeck&, studio::PanelContext&, studio::WindowActions&, studio::HookRegistry&);

// The take's readouts the take desk sends through the stand's feed, shown on
// the deck: the hunk walker, the gap record, the court's rounds and the
// change summary; and its PASS note box, opened and read by the review
// (bindProposalDeck binds them).
void bindTakeReadouts (ProposalDeck&, studio::ProposalFeed&);
// The change summary on the deck: chips, sections, totals and the bar span;
// the deck flashes when the totals or the number of chips moved (never
// before its first tick, nor in snapshot runs).
void showTakeSummary (ProposalDeck&, const studio::TakeSummary&);
// The deck following the stand: the summary again while a take shows, the
// MATCH jewel, the run clock (only while a run goes), the items bar and the
// mode; true when the window must lay out again.
bool followTakeStand (ProposalDeck&, const studio::TakeStand&, bool agentBusy);
// The deck as above while the producer's run shows (the agent hooks' run
// state), the view's layout request when it asks for one, then the take's
// cards in the transcript with their held-back notes.
void followTakeStand (ProposalDeck&, TakeCardsFlow&, studio::Studio&);
} // namespace mivodaw::chat

// The round card: a pending blind round is found, crowned "B" and ruled all
// far with a sentence of his words, engraved through the ledger tool, and
// retired once the ledger names it. The waits run the message loop, so the
// strip's timer, the tool and the window's callbacks keep working.
#include "rigs/SnapshotHarness.h"
#include "mainwindow/MainComponent.h"
#include "ears/RoundModel.h"
#include <cstdio>

namespace mivodaw
{
namespace
{
constexpr int roundCardTurnMs = 50;

// Runs the message loop a turn at a time while `stillWaiting` holds, at most `turns` turns.
template <typename Condition>
void turnWhile (int turns, Condition stillWaiting)
{
    auto* mm = juce::MessageManager::getInstance();
    for (int i = 0; i < turns && stillWaiting(); ++i)
        mm->runDispatchLoopUntil (roundCardTurnMs);
}
} // namespace

void SnapshotHarness::roundCardSelfTest (juce::Component& main)
{
    auto* w = dynamic_cast<::MainComponent*> (&main);
    if (w == nullptr)
        return notBuilt ("roundCardSelfTest", {}, false);
    auto& strip = w->roundStrip;

    turnWhile (120, [&strip] { return strip.roundId.isEmpty(); });
    const bool open = strip.roundId.isNotEmpty();
    const int letters = strip.letters.size();

    strip.pick = "B";
    strip.repaint();
    strip.verdictKind = ears::verdictAllFar; // rejected
    strip.repaint();
    strip.words.setText ("rig words, verbatim", true);

    strip.engraveVerdict();
    const bool spawned = strip.engraving;
    turnWhile (1200, [&strip] { return strip.engraving; });
    turnWhile (120, [&strip] { return strip.roundId.isNotEmpty(); });
    const bool retired = strip.roundId.isEmpty();

    const bool ok = letters == 2 && open && retired && spawned;
    std::printf ("[roundcard] open=%d letters=%d spawned=%d retired=%d ok=%d\n", (int) open, letters, (int) spawned,
                 (int) retired, (int) ok);
    std::fflush (stdout);
}
} // namespace mivodaw

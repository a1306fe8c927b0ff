// The deck cycle: a streaming take, its proposal, KEEP, a second streaming
// take, and where the proposal deck lays out its take buttons at the
// proposal and at the second take (every shown button starts at or right of
// the painted row on its left).
#include "rigs/SnapStaging.h"
#include "rigs/SnapshotHarness.h"
#include "mainwindow/MainComponent.h"
#include <cstdio>

namespace mivodaw
{
namespace
{
// The x of a take button in the window, or "off" while it is hidden.
juce::String deckButtonX (::MainComponent& w, juce::Button* b, int chipRight, bool& ok)
{
    if (b == nullptr || ! b->isVisible())
        return "off";
    const int x = w.getLocalArea (b->getParentComponent(), b->getBounds()).getX();
    ok = ok && x >= chipRight;
    return juce::String (x);
}

// "[deckcycle] <phase> chipR=<n> aud=<x|off> acc=<x|off> rej=<x|off> ok=<0|1>"; the row on the
// buttons' left is the reason chips while they show, else the deck's painted info.
void printDeckLine (::MainComponent& w, const char* phase)
{
    auto& deck = w.proposalDeck;
    juce::Rectangle<int> row;
    for (const auto& chip : deck.reasonChipAreas)
        row = row.isEmpty() ? chip : row.getUnion (chip);
    if (row.isEmpty())
        row = deck.infoArea;
    const int chipRight = w.getLocalArea (&deck, row).getRight();
    bool ok = true;
    const auto aud = deckButtonX (w, deck.auditionButton, chipRight, ok);
    const auto acc = deckButtonX (w, deck.keepButton, chipRight, ok);
    const auto rej = deckButtonX (w, deck.passButton, chipRight, ok);
    std::printf ("[deckcycle] %s chipR=%d aud=%s acc=%s rej=%s ok=%d\n", phase, chipRight, aud.toRawUTF8(), acc.toRawUTF8(),
                 rej.toRawUTF8(), (int) ok);
    std::fflush (stdout);
}

// The first stage moves the staged streaming take away; the second
// streaming take streams that version again, so the deck is up (streaming)
// when its compose state is set, measured and captured.
juce::File songsFile (::MainComponent& w, const juce::String& name) { return w.paths.root.getChildFile ("songs").getChildFile (name + ".json"); }
juce::File stagedStream (::MainComponent& w) { return songsFile (w, w.session.songName + ".s1"); }
} // namespace

void SnapshotHarness::deckCycleRig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("deckCycleRig", value, true);
    setStagingKeepsTake (true); // the take stays on the stand for the capture
    const auto stream = stagedStream (*w).existsAsFile() ? stagedStream (*w).loadFileAsString() : juce::String();
    snapInjectStage (context, 1);
    sceneStepLater (*this, context, 500, [context, stream] (SnapshotHarness& h, MainComponent&)
    {
        h.snapInjectStage (context, 4);
        sceneStepLater (h, context, 500, [context, stream] (SnapshotHarness& h2, MainComponent& w2)
        {
            printDeckLine (w2, "pending");
            h2.snapInjectStage (context, 5);
            sceneStepLater (h2, context, 600, [context, stream] (SnapshotHarness& h3, MainComponent& w3)
            {
                if (stream.isNotEmpty() && ! stagedStream (w3).existsAsFile())
                    stagedStream (w3).replaceWithText (stream);
                h3.snapInjectStage (context, 1);
                sceneStepLater (h3, context, 500, [context] (SnapshotHarness& h4, MainComponent& w4)
                {
                    // A made-up loudness reading on the deck, as the producer's ears give one.
                    auto& deck = w4.proposalDeck;
                    if (! deck.earsShown)
                        deck.earsAt = juce::Time::getMillisecondCounter();
                    deck.earsShown = true;
                    deck.earsStale = false;
                    deck.clipped = 0;
                    deck.peakDb = -6.16;
                    deck.lufs = -24.65;
                    deck.repaint();
                    // And where the producer is in its plan.
                    deck.composeStep = 1;
                    deck.composeSteps = 3;
                    deck.composeTry = 1;
                    deck.planLabels = { "arc/late_hook" };
                    deck.repaint();
                    printDeckLine (w4, "compose2");
                    h4.snapshotView (context, "arrange", "deck_cycle.png");
                    // The second take's streaming file: no producer is there to clear it.
                    songsFile (w4, "_prop_" + w4.session.songName + ".ghost").deleteFile();
                    requestQuit();
                });
            });
        });
    });
}
} // namespace mivodaw

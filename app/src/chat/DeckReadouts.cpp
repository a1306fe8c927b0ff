// The producer's desk, the take's readings on the proposal deck: the
// loudness (its first reading's time, going stale when a newer version
// streams in), the contract court's four checks, the floor, the pro court
// and the gate; the live rack card in the transcript shows the loudness too,
// and the ears' readings land as cards on the stage's second action rail.
#include "chat/ProducerDesk.h"
#include "theme/UiClock.h"

namespace mivodaw::chat
{
namespace
{
void showReadouts (DeckData& d, const ReviewReadouts& r, juce::uint32 now)
{
    const auto& ears = r.ears;
    if (ears.hasReading && ! d.earsShown)
        d.earsAt = ears.firstReadingMs;
    if (ears.stale && ! d.earsStale)
        d.earsStaleAt = now;
    d.earsShown = ears.hasReading;
    d.earsStale = ears.hasReading && ears.stale;
    d.peakDb = ears.peakDb;
    d.lufs = ears.lufs;
    d.clipped = ears.clipped;

    const auto& c = r.contract;
    d.courtsShown = c.hasReading;
    d.keyOk = c.keyOk;
    d.pocketOk = c.pocketOk;
    d.flowOk = c.flowOk;
    d.contractsOk = c.contractsOk;
    d.inKeyPct = c.inKeyShare;
    d.holes = c.holes;
    d.crashed = c.crashed;
    d.qualityShown = r.quality.hasReading;
    d.worldClass = r.quality.worldClass;
    d.hardTraps = r.quality.hard;
    d.gateVerdict = r.gate;
    d.vocalVerdict = r.vocalVerdict;
    d.lowConfidence = r.lowConfidence;
    d.proBad = r.proBad;
    d.proAxes = r.proAxes;
}
} // namespace

void ProducerDesk::bindDeckReadouts (ProposalDeck& deck, TakeCardsFlow& flow)
{
    studio.agentHooks.onReviewReadouts = [this, &deck, &flow]
    {
        const auto& readouts = studio.agent.events.readouts;
        // The live rack card shows the producer's loudness readings of the take too.
        const auto& ears = readouts.ears;
        if (auto* rack = flow.liveRackCard(); rack != nullptr && ears.hasReading)
        {
            rack->state.lufs = ears.lufs;
            rack->state.truePeak = ears.peakDb;
            rack->state.clipped = ears.clipped;
            rack->stateChanged();
        }
        if (deck.mode == 0)
            return; // no take shown: the next one starts clean
        showReadouts (deck, readouts, theme::nowMs());
        deck.earsLufs = deck.earsShown ? deck.lufs : 999.0;
        deck.resized(); // the note box's loudness room
        deck.repaint();
    };
}

void ProducerDesk::bindRailReadings (ActionRail& rail)
{
    studio.agentHooks.onRailCard = [this, &rail] (int kind, const juce::String& verb, const juce::String& subject, const juce::var& event)
    {
        auto* card = rail.addCard (kind, verb, subject, {}, studio.songOnShow());
        if (kind == rails::ears)
        {
            card->earsTarget = subject;
            card->peakDb = event["peak"].toString().getDoubleValue();
            card->clippedCount = event["clipped"].toString().getIntValue();
            card->lufs = event["lufs"].toString().getDoubleValue();
        }
        card->dataChanged();
    };
}
} // namespace mivodaw::chat

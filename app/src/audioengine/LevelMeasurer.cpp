/*
 * Measures the peak of each audio block and merges it into every attached client, from which
 * another thread takes it out again. addClient claims a free slot in a fixed array of atomic
 * pointers, processBuffer walks those slots without a lock and passes its peaks to updateLevel,
 * and getAndClearAudioLevel swaps the stored level for silence. Attaching and detaching belong to
 * the message thread; removing a client clears its slot first and then waits for running passes.
 */
#include "LevelMeasurer.h"
#include "base/Threads.h"
#include "Realtime.h"

namespace mivodaw::audio
{
LevelMeasurer::Client::Client() noexcept { reset(); }

LevelMeasurer::Client::~Client() { detach(); }

void LevelMeasurer::Client::detach()
{
    if (source != nullptr)
        source->removeClient (*this);
}

void LevelMeasurer::Client::reset() noexcept
{
    for (auto& l : levels)
        l.store (silenceDb);

    for (auto& t : times)
        t.store (0);
}

LevelMeasurer::DbTimePair LevelMeasurer::Client::getAndClearAudioLevel (int channel) noexcept
{
    if (! juce::isPositiveAndBelow (channel, maxChannels))
        return {};

    DbTimePair p;
    p.time = times[(size_t) channel].load();
    p.dB = levels[(size_t) channel].exchange (silenceDb);
    return p;
}

void LevelMeasurer::Client::updateLevel (int channel, float dB, juce::uint32 time) noexcept
{
    auto& level = levels[(size_t) channel];
    auto current = level.load (std::memory_order_relaxed);

    // A failed exchange reloads current, so the level only ever rises between reads: with -12 dB
    // stored, -20 leaves it alone and -6 replaces it.
    while (dB > current && ! level.compare_exchange_weak (current, dB, std::memory_order_relaxed))
    {
    }

    // Stored even when the level did not rise, so the time is that of the latest block measured,
    // not of the loudest one.
    times[(size_t) channel].store (time, std::memory_order_relaxed);
}

//==============================================================================
LevelMeasurer::LevelMeasurer (std::shared_ptr<RealtimeReclaimer> r) : reclaimer (std::move (r))
{
    for (auto& c : clients)
        c.store (nullptr);
}

LevelMeasurer::~LevelMeasurer()
{
    // No pass runs this measurer any more (its plug-in has left every graph);
    // its clients are told it is gone.
    for (auto& slot : clients)
        if (auto* c = slot.exchange (nullptr))
            c->source = nullptr;
}

void LevelMeasurer::addClient (Client& c)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    // Without this a client attached twice would take a second slot.
    if (c.source == this)
        return;
    c.detach();

    for (auto& slot : clients)
    {
        Client* expected = nullptr;

        if (slot.compare_exchange_strong (expected, &c))
        {
            c.source = this;
            return;
        }
    }
}

void LevelMeasurer::removeClient (Client& c)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    bool found = false;

    for (auto& slot : clients)
    {
        Client* expected = &c;

        if (slot.compare_exchange_strong (expected, nullptr))
            found = true;
    }

    if (c.source == this)
        c.source = nullptr;

    // A pass that loaded the pointer before its slot was cleared may still be writing to the
    // client, so the caller may destroy it only after this wait.
    if (found && reclaimer != nullptr)
        reclaimer->waitForRunningPasses();
}

int LevelMeasurer::getNumClients() const noexcept
{
    int n = 0;

    for (auto& slot : clients)
        if (slot.load() != nullptr)
            ++n;

    return n;
}

void LevelMeasurer::processBuffer (const juce::AudioBuffer<float>& buffer, int startSample, int numSamples) noexcept
{
    bool anyClient = false;

    for (auto& slot : clients)
        anyClient = anyClient || slot.load (std::memory_order_relaxed) != nullptr;

    if (! anyClient)
        return; // nobody is looking

    const int numChannels = juce::jmin (maxChannels, buffer.getNumChannels());
    std::array<float, maxChannels> dB;
    dB.fill (silenceDb);

    // A buffer flagged as cleared is not scanned; its channels keep the silence filled in above.
    if (! buffer.hasBeenCleared() && numSamples > 0)
    {
        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto range = juce::FloatVectorOperations::findMinAndMax (buffer.getReadPointer (ch, startSample), numSamples);
            auto peak = juce::jmax (std::abs (range.getStart()), std::abs (range.getEnd()));
            dB[(size_t) ch] = juce::Decibels::gainToDecibels (peak, silenceDb);
        }
    }

    const auto now = juce::Time::getMillisecondCounter();

    // At least two channels are written: a mono buffer gives min (1, 0) = 0 for the second, so
    // both sides of a stereo meter show channel 0.
    for (auto& slot : clients)
        if (auto* c = slot.load (std::memory_order_acquire))
            for (int ch = 0; ch < juce::jmax (2, numChannels); ++ch)
                c->updateLevel (ch, dB[(size_t) juce::jmin (ch, juce::jmax (0, numChannels - 1))], now);
}
} // namespace mivodaw::audio

#include "PitchShifter.h"
#include <rubberband/RubberBandStretcher.h>
#include <algorithm>

namespace mivodaw::plugins
{
struct PitchShifter::Stretcher
{
    explicit Stretcher (double rate, int channels)
        : rb (static_cast<size_t> (rate), static_cast<size_t> (channels),
              RubberBand::RubberBandStretcher::OptionProcessRealTime | RubberBand::RubberBandStretcher::OptionEngineFiner
                  | RubberBand::RubberBandStretcher::OptionWindowShort | RubberBand::RubberBandStretcher::OptionFormantPreserved
                  | RubberBand::RubberBandStretcher::OptionPitchHighConsistency
                  | RubberBand::RubberBandStretcher::OptionChannelsTogether
                  | RubberBand::RubberBandStretcher::OptionThreadingNever,
              1.0, 1.0)
    {
    }
    RubberBand::RubberBandStretcher rb;
};

PitchShifter::PitchShifter() = default;
PitchShifter::~PitchShifter() = default;

void PitchShifter::configure (double sampleRate, int numChannels, int maxBlockSize)
{
    channels = std::max (1, numChannels);
    chunk = std::clamp (maxBlockSize, 64, 1024);
    stretcher = std::make_unique<Stretcher> (sampleRate > 0.0 ? sampleRate : 44100.0, channels);
    auto& rb = stretcher->rb;
    rb.setMaxProcessSize (static_cast<size_t> (chunk));
    rb.setPitchScale (1.0);
    ratio = 1.0;
    formant = 1.0;

    const int pad = static_cast<int> (rb.getPreferredStartPad());
    startDelay = static_cast<int> (rb.getStartDelay());
    const int required = static_cast<int> (rb.getSamplesRequired());
    // The stretcher holds back up to about one analysis block plus a resampler
    // margin; measured shortfalls stay below required + 1/16 of it.
    fifoFill = required + std::max (256, required / 8);

    fifoSize = fifoFill + 4 * chunk + 4 * required + 8192;
    fifo.assign (static_cast<size_t> (channels), std::vector<float> (static_cast<size_t> (fifoSize), 0.0f));
    readPos = 0;
    count = fifoFill; // pre-filled with silence
    toDiscard = startDelay;
    underruns = 0;

    scratch.assign (static_cast<size_t> (channels), std::vector<float> (8192, 0.0f));
    scratchPtrs.resize (static_cast<size_t> (channels));
    for (int c = 0; c < channels; ++c)
        scratchPtrs[static_cast<size_t> (c)] = scratch[static_cast<size_t> (c)].data();
    inPtrs.assign (static_cast<size_t> (channels), nullptr);

    // prime with the preferred start pad of silence
    std::vector<float> zeros (static_cast<size_t> (chunk), 0.0f);
    std::vector<const float*> zp (static_cast<size_t> (channels), zeros.data());
    for (int left = pad; left > 0;)
    {
        const int n = std::min (left, chunk);
        rb.process (zp.data(), static_cast<size_t> (n), false);
        left -= n;
        pull();
    }
}

void PitchShifter::setTransposeFactor (double r) noexcept
{
    if (stretcher == nullptr || r <= 0.0 || r == ratio)
        return;
    ratio = r;
    stretcher->rb.setPitchScale (r);
    if (formant != 1.0)
        stretcher->rb.setFormantScale (formant / r);
}

void PitchShifter::setFormantFactor (double f) noexcept
{
    if (stretcher == nullptr || f <= 0.0)
        return;
    formant = f;
    // 0 lets the stretcher keep the formants in place as the pitch moves
    stretcher->rb.setFormantScale (f == 1.0 ? 0.0 : f / ratio);
}

void PitchShifter::pull() noexcept
{
    auto& rb = stretcher->rb;
    for (;;)
    {
        const int available = rb.available();
        if (available <= 0)
            return;
        const int room = fifoSize - count;
        const int want = std::min ({ available, static_cast<int> (scratch[0].size()), room + static_cast<int> (std::min<long long> (toDiscard, 1 << 30)) });
        if (want <= 0)
            return;
        const int got = static_cast<int> (rb.retrieve (scratchPtrs.data(), static_cast<size_t> (want)));
        if (got <= 0)
            return;
        int from = 0;
        if (toDiscard > 0)
        {
            from = static_cast<int> (std::min<long long> (toDiscard, got));
            toDiscard -= from;
        }
        const int keep = std::min (got - from, fifoSize - count);
        int write = (readPos + count) % fifoSize;
        for (int i = 0; i < keep; ++i)
        {
            for (int c = 0; c < channels; ++c)
                fifo[static_cast<size_t> (c)][static_cast<size_t> (write)] = scratch[static_cast<size_t> (c)][static_cast<size_t> (from + i)];
            write = write + 1 == fifoSize ? 0 : write + 1;
        }
        count += keep;
    }
}

void PitchShifter::process (const float* const* in, float* const* out, int n) noexcept
{
    if (stretcher == nullptr)
    {
        for (int c = 0; c < channels; ++c)
            std::copy (in[c], in[c] + n, out[c]);
        return;
    }
    auto& rb = stretcher->rb;
    for (int done = 0; done < n;)
    {
        const int len = std::min (chunk, n - done);
        for (int c = 0; c < channels; ++c)
            inPtrs[static_cast<size_t> (c)] = in[c] + done;
        rb.process (inPtrs.data(), static_cast<size_t> (len), false);
        pull();

        const int give = std::min (len, count);
        for (int i = 0; i < give; ++i)
        {
            for (int c = 0; c < channels; ++c)
                out[c][done + i] = fifo[static_cast<size_t> (c)][static_cast<size_t> (readPos)];
            readPos = readPos + 1 == fifoSize ? 0 : readPos + 1;
        }
        count -= give;
        if (give < len)
        {
            // Short: silence now, and drop as much later so the delay stays fixed.
            for (int c = 0; c < channels; ++c)
                std::fill (out[c] + done + give, out[c] + done + len, 0.0f);
            underruns += len - give;
            toDiscard += len - give;
        }
        done += len;
    }
}
} // namespace mivodaw::plugins

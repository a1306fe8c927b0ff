#include "PitchShifter.h"
#include <rubberband/RubberBandStretcher.h>
#include <algorithm>
#include <cmath>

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

namespace
{
    using Stretch = RubberBand::RubberBandStretcher;

    // Feeds the input (one channel, copied to all) in pieces of chunk and
    // hands every retrieved block of channel 0 to sink.
    template <typename Sink>
    void feed (Stretch& rb, const std::vector<float>& input, int chunk, int channels, Sink&& sink)
    {
        std::vector<std::vector<float>> out (static_cast<size_t> (channels), std::vector<float> (16384));
        std::vector<float*> outPtrs (static_cast<size_t> (channels));
        for (int c = 0; c < channels; ++c)
            outPtrs[static_cast<size_t> (c)] = out[static_cast<size_t> (c)].data();
        std::vector<const float*> inPtrs (static_cast<size_t> (channels));
        for (size_t at = 0; at < input.size(); at += static_cast<size_t> (chunk))
        {
            const size_t n = std::min (static_cast<size_t> (chunk), input.size() - at);
            std::fill (inPtrs.begin(), inPtrs.end(), input.data() + at);
            rb.process (inPtrs.data(), n, false);
            while (rb.available() > 0)
            {
                const size_t got = rb.retrieve (outPtrs.data(), static_cast<size_t> (std::min (rb.available(), 16384)));
                sink (out[0].data(), static_cast<int> (got));
            }
        }
    }

    void runSilence (Stretch& rb, int chunk, int channels, double ratio, int length)
    {
        rb.setPitchScale (ratio);
        feed (rb, std::vector<float> (static_cast<size_t> (length), 0.0f), chunk, channels, [] (const float*, int) {});
    }

    // How many samples later than the stretcher promises (its start pad in,
    // its start delay out) a click comes out at ratio 1.
    int alignmentOffset (Stretch& rb, int chunk, int channels)
    {
        rb.setPitchScale (1.0);
        const int pad = static_cast<int> (rb.getPreferredStartPad());
        const int startDelay = static_cast<int> (rb.getStartDelay());
        std::vector<float> input (static_cast<size_t> (pad + 16384), 0.0f);
        input[static_cast<size_t> (pad)] = 1.0f;
        std::vector<float> collected;
        feed (rb, input, chunk, channels, [&] (const float* data, int n) { collected.insert (collected.end(), data, data + n); });
        int peak = startDelay;
        for (int i = startDelay; i < static_cast<int> (collected.size()); ++i)
            if (std::abs (collected[static_cast<size_t> (i)]) > std::abs (collected[static_cast<size_t> (peak)]))
                peak = i;
        return peak < static_cast<int> (collected.size()) ? std::max (0, peak - startDelay) : 0;
    }
} // namespace

PitchShifter::PitchShifter() = default;
PitchShifter::~PitchShifter() = default;

void PitchShifter::configure (double sampleRate, int numChannels, int maxBlockSize)
{
    channels = std::max (1, numChannels);
    chunk = std::clamp (maxBlockSize, 64, 1024);
    stretcher = std::make_unique<Stretcher> (sampleRate > 0.0 ? sampleRate : 44100.0, channels);
    auto& rb = stretcher->rb;
    rb.setMaxProcessSize (static_cast<size_t> (chunk));

    // The stretcher's resampler builds a phase table for every new ratio and
    // grows its two tables the first time a ratio needs a longer one, which in
    // the retuner's glide would allocate (about 1.5 MB) on the audio thread.
    // Ratios just off 1/2 need the longest tables it ever makes: running two of
    // them here (long enough for the resampler to run) reserves that room for
    // good; reset() keeps it. The resampler then stays in the signal path, so
    // the stream's alignment is measured afresh.
    runSilence (rb, chunk, channels, 0.500004538, 8192);
    runSilence (rb, chunk, channels, 0.500001063, 8192);
    rb.reset();
    const int offset = alignmentOffset (rb, chunk, channels);
    rb.reset();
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
    toDiscard = startDelay + offset;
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

/*
 * Filters audio in place through four second-order sections in series: a low shelf, two bells and
 * a high shelf. For each block, applyToBuffer first has updateSections turn changed parameter
 * values into double-precision coefficients and their float copies in the stages. It then picks
 * the stages that have an effect or still ring, and runCascade runs them. The filter memory lives
 * in the stages, so it carries over from block to block and through coefficient changes until
 * initialise clears it. The response curve is worked out separately from the current parameter
 * values, without touching the stages.
 */
#include "EqualiserPlugin.h"
#include "base/Threads.h"
#include <cmath>
#include <complex>

namespace mivodaw::audio
{
const char* EqualiserPlugin::xmlTypeName = "4bandEq";

namespace
{
juce::NormalisableRange<float> frequencyRange()
{
    // The skew puts 1000 Hz at the middle of the normalised range: 0.5 maps to 1 kHz, where a
    // linear range would give about 10 kHz.
    juce::NormalisableRange<float> r (20.0f, 20000.0f);
    r.setSkewForCentre (1000.0f);
    return r;
}

// The unit is chosen before rounding: 1500 gives "1.50 kHz", while 999.6 still counts as below
// 1000 and shows as "1000 Hz".
juce::String hz (float v) { return v >= 1000.0f ? juce::String (v / 1000.0f, 2) + " kHz" : juce::String (juce::roundToInt (v)) + " Hz"; }
juce::String db (float v) { return juce::String (v, 1) + " dB"; }

constexpr double twoPi = juce::MathConstants<double>::twoPi;
} // namespace

//==============================================================================
// Second-order sections after the usual analogue prototypes (bilinear
// transform with pre-warping).
void EqualiserPlugin::Section::setBell (double sr, double f, double q, double dB) noexcept
{
    // A is the square root of the linear gain, because it is applied once in the numerator and
    // once in the denominator. At the centre the response is A * A: for +20 dB, A is about 3.16
    // and the gain 10.
    const double A = std::pow (10.0, dB / 40.0);
    // The limit keeps w below pi. At or past half the sample rate sin (w) would be zero or
    // negative, and the poles would no longer lie inside the unit circle. At 32 kHz, for example,
    // a setting of 20000 Hz is held at 15680 Hz.
    const double w = twoPi * juce::jlimit (10.0, sr * 0.49, f) / sr;
    const double alpha = std::sin (w) / (2.0 * q);
    const double c = std::cos (w), a0 = 1.0 + alpha / A;
    // Dividing by a0 scales the recursion so that its leading coefficient is 1, which magnitudeAt
    // and runCascade both assume.
    b0 = (1.0 + alpha * A) / a0;
    b1 = -2.0 * c / a0;
    b2 = (1.0 - alpha * A) / a0;
    a1 = -2.0 * c / a0;
    a2 = (1.0 - alpha / A) / a0;
}

// The gain is A * A towards 0 Hz and 1 towards half the sample rate. At the corner f it is A, half
// the decibels: a +12 dB shelf gives +6 dB there.
void EqualiserPlugin::Section::setLowShelf (double sr, double f, double q, double dB) noexcept
{
    const double A = std::pow (10.0, dB / 40.0);
    const double w = twoPi * juce::jlimit (10.0, sr * 0.49, f) / sr;
    const double c = std::cos (w), alpha = std::sin (w) / (2.0 * q), s = 2.0 * std::sqrt (A) * alpha;
    const double a0 = (A + 1.0) + (A - 1.0) * c + s;
    b0 = A * ((A + 1.0) - (A - 1.0) * c + s) / a0;
    b1 = 2.0 * A * ((A - 1.0) - (A + 1.0) * c) / a0;
    b2 = A * ((A + 1.0) - (A - 1.0) * c - s) / a0;
    a1 = -2.0 * ((A - 1.0) + (A + 1.0) * c) / a0;
    a2 = ((A + 1.0) + (A - 1.0) * c - s) / a0;
}

// The mirror image of the low shelf: the terms in c change sign, so the gain is 1 towards 0 Hz and
// A * A towards half the sample rate.
void EqualiserPlugin::Section::setHighShelf (double sr, double f, double q, double dB) noexcept
{
    const double A = std::pow (10.0, dB / 40.0);
    const double w = twoPi * juce::jlimit (10.0, sr * 0.49, f) / sr;
    const double c = std::cos (w), alpha = std::sin (w) / (2.0 * q), s = 2.0 * std::sqrt (A) * alpha;
    const double a0 = (A + 1.0) - (A - 1.0) * c + s;
    b0 = A * ((A + 1.0) + (A - 1.0) * c + s) / a0;
    b1 = -2.0 * A * ((A - 1.0) + (A + 1.0) * c) / a0;
    b2 = A * ((A + 1.0) + (A - 1.0) * c - s) / a0;
    a1 = 2.0 * ((A - 1.0) - (A + 1.0) * c) / a0;
    a2 = ((A + 1.0) - (A - 1.0) * c - s) / a0;
}

// Evaluates the transfer function on the unit circle, where a delay of one sample is a rotation by
// -2 pi f / sr. Default coefficients give exactly 1.
double EqualiserPlugin::Section::magnitudeAt (double sr, double f) const noexcept
{
    const std::complex<double> z1 = std::polar (1.0, -twoPi * f / sr);
    const auto z2 = z1 * z1;
    return std::abs ((b0 + b1 * z1 + b2 * z2) / (1.0 + a1 * z1 + a2 * z2));
}

//==============================================================================
// One pass over the block: every sample goes through the active sections in
// order, both channels side by side (2 x N independent recursions in flight).
// The two channels share one vector (left in lane 0, right in lane 1, the
// other lanes idle at 0), so each step of a section is one operation for
// both: the same single-precision operations in the same order as two
// scalar recursions, so the same bits, in half the instructions (left to
// itself the compiler keeps the channels apart and spills coefficients).
template <int N>
void EqualiserPlugin::runCascade (Stage* const* st, float* left, float* right, int n, bool stereo) noexcept
{
    using Lanes = float __attribute__ ((vector_size (16)));
    // Coefficients and state are worked on in local copies; the state goes back to the stages
    // after the last sample.
    Lanes b0[N], b1[N], b2[N], a1[N], a2[N], s1[N], s2[N];

    for (int k = 0; k < N; ++k)
    {
        const auto& s = *st[k];
        b0[k] = Lanes { s.b0, s.b0, s.b0, s.b0 };
        b1[k] = Lanes { s.b1, s.b1, s.b1, s.b1 };
        b2[k] = Lanes { s.b2, s.b2, s.b2, s.b2 };
        a1[k] = Lanes { s.a1, s.a1, s.a1, s.a1 };
        a2[k] = Lanes { s.a2, s.a2, s.a2, s.a2 };
        s1[k] = Lanes { s.s1[0], s.s1[1], 0.0f, 0.0f };
        s2[k] = Lanes { s.s2[0], s.s2[1], 0.0f, 0.0f };
    }

    for (int i = 0; i < n; ++i)
    {
        Lanes x { left[i], right[i], 0.0f, 0.0f };

        for (int k = 0; k < N; ++k)
        {
            const Lanes y = b0[k] * x + s1[k];
            // This needs the s2 of the previous sample, so it must come before the next line
            // overwrites it.
            s1[k] = b1[k] * x - a1[k] * y + s2[k];
            s2[k] = b2[k] * x - a2[k] * y;
            x = y;
        }

        left[i] = x[0];

        if (stereo)
            right[i] = x[1];
    }

    // Flush what would decay into denormals (whatever the thread's FPU mode).
    const auto flush = [] (float v) { return std::abs (v) < 1.0e-12f ? 0.0f : v; };

    for (int k = 0; k < N; ++k)
    {
        // Flushing to exact zero also lets hasState() turn false, so that a section at 0 dB can
        // leave the cascade. In mono the second lane only duplicates the first, and its state is
        // zeroed so that no stale right-channel tail remains.
        st[k]->s1[0] = flush (s1[k][0]);
        st[k]->s2[0] = flush (s2[k][0]);
        st[k]->s1[1] = stereo ? flush (s1[k][1]) : 0.0f;
        st[k]->s2[1] = stereo ? flush (s2[k][1]) : 0.0f;
    }
}

//==============================================================================
EqualiserPlugin::EqualiserPlugin (const PluginCreationInfo& info) : Plugin (info)
{
    const juce::NormalisableRange<float> gainRange (-20.0f, 20.0f), qRange (0.1f, 4.0f);

    // The ids say low-pass and high-pass, but these parameters drive the two shelves. All gains
    // start at 0 dB, so a new instance leaves the sound unchanged.
    loFreq = addParam ("Low-pass freq", "Low Frequency", frequencyRange(), 80.0f);
    loGain = addParam ("Low-pass gain", "Low Gain", gainRange, 0.0f);
    loQ = addParam ("Low-pass Q", "Low Q", qRange, 0.5f);
    midFreq1 = addParam ("Mid freq 1", "Mid Frequency 1", frequencyRange(), 500.0f);
    midGain1 = addParam ("Mid gain 1", "Mid Gain 1", gainRange, 0.0f);
    midQ1 = addParam ("Mid Q 1", "Mid Q 1", qRange, 1.0f);
    midFreq2 = addParam ("Mid freq 2", "Mid Frequency 2", frequencyRange(), 3000.0f);
    midGain2 = addParam ("Mid gain 2", "Mid Gain 2", gainRange, 0.0f);
    midQ2 = addParam ("Mid Q 2", "Mid Q 2", qRange, 1.0f);
    hiFreq = addParam ("High-pass freq", "High Frequency", frequencyRange(), 12000.0f);
    hiGain = addParam ("High-pass gain", "High Gain", gainRange, 0.0f);
    hiQ = addParam ("High-pass Q", "High Q", qRange, 0.5f);

    for (auto* p : { loFreq.get(), midFreq1.get(), midFreq2.get(), hiFreq.get() })
        p->valueToStringFunction = hz;

    for (auto* p : { loGain.get(), midGain1.get(), midGain2.get(), hiGain.get() })
        p->valueToStringFunction = db;
}

// Runs while the parameter members still exist, since they are destroyed after this body.
EqualiserPlugin::~EqualiserPlugin() { notifyListenersOfDeletion(); }

void EqualiserPlugin::initialise (const PluginInitialisationInfo& info)
{
    sampleRate = info.sampleRate;
    stages = {};
    // No parameter range reaches this value, so the next call must recompute. Without it, a new
    // sample rate with unchanged settings would leave the stages at their default coefficients,
    // because the rate is not part of the comparison.
    lastSettings.fill (-1.0e9f);
    updateSections();
}

void EqualiserPlugin::updateSections() noexcept
{
    // Three values per section, in the order frequency, gain, Q. The setters below take Q before
    // gain, hence the swapped indices.
    const std::array<float, 12> settings { loFreq->getCurrentValue(), loGain->getCurrentValue(), loQ->getCurrentValue(),
                                           midFreq1->getCurrentValue(), midGain1->getCurrentValue(), midQ1->getCurrentValue(),
                                           midFreq2->getCurrentValue(), midGain2->getCurrentValue(), midQ2->getCurrentValue(),
                                           hiFreq->getCurrentValue(), hiGain->getCurrentValue(), hiQ->getCurrentValue() };

    if (settings == lastSettings)
        return;

    lastSettings = settings;
    sections[0].setLowShelf (sampleRate, settings[0], settings[2], settings[1]);
    sections[1].setBell (sampleRate, settings[3], settings[5], settings[4]);
    sections[2].setBell (sampleRate, settings[6], settings[8], settings[7]);
    sections[3].setHighShelf (sampleRate, settings[9], settings[11], settings[10]);

    for (size_t k = 0; k < stages.size(); ++k)
    {
        // Only coefficients are replaced; s1 and s2 stay, so a moving parameter does not cut off
        // the sound in the filter.
        auto& st = stages[k];
        const auto& s = sections[k];
        st.b0 = (float) s.b0;
        st.b1 = (float) s.b1;
        st.b2 = (float) s.b2;
        st.a1 = (float) s.a1;
        st.a2 = (float) s.a2;
        // Index k * 3 + 1 is the section's gain: for k = 2 it is 7, the second bell's. Only
        // exactly 0 dB counts as identity.
        st.identity = settings[k * 3 + 1] == 0.0f;
    }
}

float EqualiserPlugin::getDBGainAtFrequency (float f) const
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    // Uses its own sections, since the member ones are rewritten during rendering.
    std::array<Section, 4> s;
    s[0].setLowShelf (sampleRate, loFreq->getCurrentValue(), loQ->getCurrentValue(), loGain->getCurrentValue());
    s[1].setBell (sampleRate, midFreq1->getCurrentValue(), midQ1->getCurrentValue(), midGain1->getCurrentValue());
    s[2].setBell (sampleRate, midFreq2->getCurrentValue(), midQ2->getCurrentValue(), midGain2->getCurrentValue());
    s[3].setHighShelf (sampleRate, hiFreq->getCurrentValue(), hiQ->getCurrentValue(), hiGain->getCurrentValue());
    double m = 1.0;

    // Sections in series multiply their magnitudes: two that each give 2 at f make 4, about +12
    // dB. The result is floored at -200 dB.
    for (auto& section : s)
        m *= section.magnitudeAt (sampleRate, f);

    return (float) juce::Decibels::gainToDecibels (m, -200.0);
}

void EqualiserPlugin::applyToBuffer (const PluginRenderContext& rc)
{
    updateSections();

    if (rc.destBuffer == nullptr || rc.bufferNumSamples <= 0)
        return;

    auto& buffer = *rc.destBuffer;

    // Silence in: only the filters' tails remain.
    bool tails = false;

    for (auto& st : stages)
        tails = tails || st.hasState();

    // Returning before getWritePointer also keeps the buffer marked as cleared, because asking for
    // a write pointer drops that mark.
    if (buffer.hasBeenCleared() && ! tails)
        return;

    const int n = rc.bufferNumSamples;
    float* left = buffer.getWritePointer (0, rc.bufferStartSample);
    // With one channel both pointers are the same, which is how mono is recognised. Channels
    // beyond the second are left as they are.
    float* right = buffer.getNumChannels() > 1 ? buffer.getWritePointer (1, rc.bufferStartSample) : left;
    const bool stereo = right != left;

    std::array<Stage*, 4> active {};
    int numActive = 0;

    // A section at 0 dB passes its input unchanged once its state has died away.
    for (auto& st : stages)
        if (! st.identity || st.hasState())
            active[(size_t) numActive++] = &st;

    // The section count becomes a template argument, so the inner loops have a fixed length. With
    // none active the buffer already holds the result.
    switch (numActive)
    {
        case 1: runCascade<1> (active.data(), left, right, n, stereo); break;
        case 2: runCascade<2> (active.data(), left, right, n, stereo); break;
        case 3: runCascade<3> (active.data(), left, right, n, stereo); break;
        case 4: runCascade<4> (active.data(), left, right, n, stereo); break;
        default: break;
    }
}
} // namespace mivodaw::audio

#pragma once
// "4bandEq": a low shelf, two bells and a high shelf (second-order sections).
//
// Parameters (ids as the program sets them):
//   "Low-pass freq"  "Low-pass gain"  "Low-pass Q"      the low shelf
//   "Mid freq 1"     "Mid gain 1"     "Mid Q 1"         the first bell
//   "Mid freq 2"     "Mid gain 2"     "Mid Q 2"         the second bell
//   "High-pass freq" "High-pass gain" "High-pass Q"     the high shelf
// Frequencies 20..20000 Hz, gains -20..+20 dB, Q 0.1..4. A bell's gain is its
// exact gain at its centre frequency; a shelf reaches its gain far from its
// corner. Settings are read once per block; the coefficients are computed
// again only when one of them has moved.
#include "Plugin.h"

namespace mivodaw::audio
{
class EqualiserPlugin : public Plugin
{
public:
    static const char* xmlTypeName; // "4bandEq"

    explicit EqualiserPlugin (const PluginCreationInfo&);
    ~EqualiserPlugin() override;

    juce::String getName() const override { return "4-Band Equaliser"; }
    juce::String getPluginType() override { return xmlTypeName; }
    void initialise (const PluginInitialisationInfo&) override;
    void applyToBuffer (const PluginRenderContext&) override;

    AutomatableParameter::Ptr loFreq, loGain, loQ, midFreq1, midGain1, midQ1, midFreq2, midGain2, midQ2, hiFreq, hiGain, hiQ;

    // The magnitude of the whole response at a frequency, in dB (for curves
    // in the user interface; message thread).
    float getDBGainAtFrequency (float hz) const;

    struct Section
    {
        double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
        void setLowShelf (double sr, double f, double q, double dB) noexcept;
        void setHighShelf (double sr, double f, double q, double dB) noexcept;
        void setBell (double sr, double f, double q, double dB) noexcept;
        double magnitudeAt (double sr, double f) const noexcept;
    };

private:
    void updateSections() noexcept;

    // The sections as the audio thread runs them: single precision, both
    // channels side by side, transposed direct form II. A section at 0 dB is
    // the identity and is skipped.
    struct Stage
    {
        float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
        float s1[2] {}, s2[2] {};
        bool identity = true;

        bool hasState() const noexcept { return s1[0] != 0.0f || s1[1] != 0.0f || s2[0] != 0.0f || s2[1] != 0.0f; }
    };

    template <int N>
    static void runCascade (Stage* const*, float* left, float* right, int n, bool stereo) noexcept;

    double sampleRate = 44100.0;
    std::array<Section, 4> sections;
    std::array<Stage, 4> stages;
    std::array<float, 12> lastSettings {};
};
} // namespace mivodaw::audio

/*
 * Pure arithmetic and file choices for auditioning and for the reference curve, with no state kept
 * between calls. Odd input such as NaN, a zero length or an unmeasured loudness gets a fixed
 * fallback instead of spreading into gains, positions or drawing. The curve is built from the
 * offset rule and the band height rule, applied band by band.
 */
#include "studio/PreviewRules.h"
#include <cmath>

namespace mivodaw::studio
{
double previewGainFor (double dB) noexcept
{
    // Written as a negated comparison so that NaN also ends up silent. Above that, -6 dB gives
    // about 0.5, and the cap at 40 dB limits the gain to 100.
    if (! (dB > -100.0))
        return 0.0;
    return std::pow (10.0, std::min (dB, 40.0) / 20.0);
}

double previewFraction (double positionSeconds, double lengthSeconds) noexcept
{
    return lengthSeconds > 0.0 ? positionSeconds / lengthSeconds : 0.0;
}

double previewSeekSeconds (double fraction, double lengthSeconds) noexcept
{
    if (! std::isfinite (fraction) || ! (lengthSeconds > 0.0))
        return 0.0;
    return juce::jlimit (0.0, lengthSeconds, fraction * lengthSeconds);
}

// A record at -9 with an unmeasured mix gets -14 + 9 = -5 dB; a record at -30 under a mix at -10
// would need 20 and is held at 12.
double referenceOffsetDb (bool matchOn, double recordLufs, double mixLufs) noexcept
{
    if (! matchOn || ! isMeasured (recordLufs))
        return 0.0;
    const double target = isMeasured (mixLufs) ? mixLufs : -14.0;
    return juce::jlimit (-24.0, 12.0, target - recordLufs);
}

// A band at -36 dB with no offset draws at 36 / 72 = 0.5.
float referenceBandHeight (double levelDb, double offsetDb) noexcept
{
    const double h = (levelDb + offsetDb + 72.0) / 72.0;
    return std::isfinite (h) ? (float) juce::jlimit (0.0, 1.0, h) : 0.0f;
}

bool referenceCurve (bool recordFileExists, bool bandsMeasured, const float* bandsDb, bool matchOn, double recordLufs,
                     double mixLufs, float* out) noexcept
{
    if (! recordFileExists || ! bandsMeasured || bandsDb == nullptr || out == nullptr)
        return false;
    const double offset = referenceOffsetDb (matchOn, recordLufs, mixLufs);
    for (int i = 0; i < 72; ++i)
        out[i] = referenceBandHeight (bandsDb[i], offset);
    return true;
}

juce::File songRenderFile (const juce::File& root, const juce::String& songName)
{
    return root.getChildFile ("songs").getChildFile (songName + ".wav");
}

MasterRender findMasterRender (const juce::File& root, const juce::String& songName, const juce::File& songFile,
                               bool snapshotRun)
{
    if (songName.isEmpty())
        return {};
    const auto songs = root.getChildFile ("songs");
    for (const auto& audio : { songs.getChildFile (songName + "_master.wav"), songRenderFile (root, songName) })
        if (audio.existsAsFile())
            return { MasterRender::Kind::audio, audio };
    if (! songName.startsWith ("_") && ! snapshotRun && songFile.existsAsFile())
        return { MasterRender::Kind::renderFirst, songFile };
    return {};
}

// The inner clamp keeps the product within int's range before the cast, which would be undefined
// for huge values. 0.8 gives 101.6, cut to 101; zero or less gives 1.
int guideVelocity (double velocity01) noexcept
{
    if (! std::isfinite (velocity01))
        return 1;
    return juce::jlimit (1, 127, (int) juce::jlimit (-1.0, 1000.0, velocity01 * 127.0));
}
} // namespace mivodaw::studio

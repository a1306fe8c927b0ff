// The device row's clip view: the peaks worker and the picture.
#include "factory/PeaksJob.h"
#include "base/AppRoot.h"
#include "base/AudioReaderGuard.h"
#include "theme/Fonts.h"
#include "theme/Goniometer.h"
#include "theme/Hardware.h"
#include "theme/Palette.h"
#include "theme/RackHardware.h"

using namespace mivodaw;

namespace factory
{
// Reduces a clip to clipPeakBins values, each the largest absolute sample of its slice of the file
// over the first two channels. The result has that length whatever happens: a refused, empty or
// unreadable file gives zeros, and after a stop or a failed read the bins not yet reached stay
// zero.
std::vector<float> readClipPeaks (const juce::File& file, const std::function<bool()>& shouldStop)
{
    std::vector<float> values ((size_t) clipPeakBins, 0.0f);
    // Only regular files: a FIFO or a device would block the open itself.
    if (! file.existsAsFile() || file.getSize() <= 0)
    {
        std::fprintf (stderr, "[audio] REFUSED %s: not a regular audio file\n", file.getFullPathName().toRawUTF8());
        return values;
    }
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    auto reader = base::openAudioReader (file, formats);
    if (reader == nullptr || reader->lengthInSamples <= 0 || reader->numChannels == 0)
        return values;
    const juce::int64 L = reader->lengthInSamples;
    const int c = (int) std::min<juce::uint32> (reader->numChannels, 2);
    // Reading in chunks keeps the buffer at 32768 frames however long the clip is, and lets
    // shouldStop be asked in between. 100000 frames take four reads, the last of 1696.
    constexpr int chunk = 32768;
    juce::AudioBuffer<float> buffer (c, chunk);
    for (juce::int64 pos = 0; pos < L; pos += chunk)
    {
        if (shouldStop && shouldStop())
            break;
        const int n = (int) std::min<juce::int64> (chunk, L - pos);
        if (! reader->read (&buffer, 0, n, pos, true, c == 2))
            break;
        const float* left = buffer.getReadPointer (0);
        const float* right = c == 2 ? buffer.getReadPointer (1) : nullptr;
        for (int j = 0; j < n; ++j)
        {
            // Frame to bin by integer proportion, in 64 bits because frame number times bin count
            // can pass the 32-bit range. Frame 0 goes to bin 0, and frame L - 1 to the last bin
            // when L is at least clipPeakBins; a shorter clip leaves some bins at zero.
            const int bin = (int) juce::jlimit<juce::int64> (0, clipPeakBins - 1, ((pos + j) * clipPeakBins) / L);
            float v = std::max (values[(size_t) bin], std::abs (left[j]));
            if (right != nullptr)
                v = std::max (v, std::abs (right[j]));
            values[(size_t) bin] = v;
        }
    }
    return values;
}

// A relative path is taken from the given root, an absolute one stands as it is.
juce::File clipFileFor (const juce::String& path, const juce::File& root)
{
    return juce::File::isAbsolutePath (path) ? juce::File (path) : root.getChildFile (path);
}
} // namespace factory

void FactoryPanel::requestPeaks (const juce::String& path)
{
    if (path.isEmpty() || path == peaksFile || path == wantedPeaksFile)
        return;
    // Set before the worker starts, because peaksArrived compares against it to tell the wanted
    // result from a late one.
    wantedPeaksFile = path;
    if (peaksJob != nullptr)
    {
        // The old worker is told to stop but not waited for, since a wait would hold up the
        // message thread. It is parked in the retired list because a juce::Thread must not be
        // destroyed while it runs; workers that have ended since are dropped on the way.
        peaksJob->signalThreadShouldExit();
        retiredPeaksJobs.erase (std::remove_if (retiredPeaksJobs.begin(), retiredPeaksJobs.end(),
                                                [] (const auto& job) { return ! job->isThreadRunning(); }),
                                retiredPeaksJobs.end());
        retiredPeaksJobs.push_back (std::move (peaksJob));
    }
    peaksJob = std::make_unique<PeaksJob> (*this, factory::clipFileFor (path, mivodaw::appRoot()), path);
    peaksJob->startThread();
}

void FactoryPanel::peaksArrived (const juce::String& path, std::vector<float> values)
{
    // An older worker may still deliver after another clip was asked for. Its values are dropped
    // here, so peaks and peaksFile change together and belong to the same clip.
    if (path != wantedPeaksFile)
        return;
    peaks = std::move (values);
    peaksFile = path;
    rack->repaint();
}

// Asks the retired workers too, since one that was told to stop runs on until it next checks its
// flag.
bool FactoryPanel::peaksWorking() const
{
    if (peaksJob != nullptr && peaksJob->isThreadRunning())
        return true;
    for (const auto& job : retiredPeaksJobs)
        if (job->isThreadRunning())
            return true;
    return false;
}

void FactoryPanel::stopPeaksJobs()
{
    // Every worker is told first; each checks the flag between chunks, so the waits are short.
    if (peaksJob != nullptr)
        peaksJob->signalThreadShouldExit();
    for (auto& job : retiredPeaksJobs)
        job->signalThreadShouldExit();
    // A timeout of -1 waits without limit, so no thread is left when the jobs are destroyed below.
    // They were built with a reference to this panel and have to end before it does.
    if (peaksJob != nullptr)
        peaksJob->stopThread (-1);
    for (auto& job : retiredPeaksJobs)
        job->stopThread (-1);
    peaksJob.reset();
    retiredPeaksJobs.clear();
}

// Paints the peaks across the screen, the part before the clip's offset dimmed, with the fades as
// lines and a line of text above and below. Track and clip index are checked first, since the song
// may have changed after the unit was built.
void FactoryPanel::Rack::paintClipView (juce::Graphics& g, const Unit& u)
{
    const auto* song = owner.song;
    if (song == nullptr || ! juce::isPositiveAndBelow (u.index, (int) song->tracks.size()))
        return;
    const auto& clips = song->tracks[(size_t) u.index].audioClips;
    if (! juce::isPositiveAndBelow (u.clipSlot, (int) clips.size()))
        return;
    const auto& clip = clips[(size_t) u.clipSlot];
    const auto A = u.clipArea.toFloat();
    const float x = A.getX(), y = A.getY(), w = A.getWidth(), h = A.getHeight();
    theme::drawInsetScreen (g, A, 4.0f);
    theme::drawInnerShadow (g, { x + 1.0f, y + 1.0f }, { std::max (w - 2.0f, 0.0f), std::max (h - 2.0f, 0.0f) }, 4.0f, 0.8f);
    const juce::Rectangle<float> B (x + 5.0f, y + 14.0f, std::max (w - 10.0f, 0.0f), std::max (h - 30.0f, 0.0f));
    const float m = B.getY() + B.getHeight() / 2.0f, amp = B.getHeight() / 2.0f - 1.0f;
    g.setGradientFill (juce::ColourGradient (u.colour.withAlpha (0.112f), B.getCentreX(), B.getCentreY(), u.colour.withAlpha (0.0f), B.getX(), B.getY(), true));
    g.fillRect (B);
    if (B.getWidth() >= 4.0f && B.getHeight() >= 4.0f)
    {
        g.setTiledImageFill (theme::glowGrainTile (u.colour), (int) B.getX(), (int) B.getY(), 0.07f);
        g.fillRect (B);
    }
    // Beats become seconds at the clip's own tempo, else the song's, else 120. Four beats at 120
    // BPM are 2 s; with an offset of 1 s, f is 1 / 3 and the played part starts a third of the way
    // across. The 0.05 s floor keeps the divisor above zero for a clip without length.
    const double tempo = clip.sourceBpm > 0.0 ? clip.sourceBpm : song->bpm > 0.0 ? song->bpm : 120.0;
    const double played = std::max (clip.lengthBeats * 60.0 / tempo, 0.05);
    const float f = (float) juce::jlimit (0.0, 0.95, clip.offsetSec / (clip.offsetSec + played));
    const float s = B.getX() + B.getWidth() * f;
    // Peaks held for another clip do not count. Until this clip's own arrive, a thin even line and
    // the READING text stand in.
    const bool ready = owner.peaksFile == clip.file && ! owner.peaks.empty();
    const int N = (int) owner.peaks.size();
    for (int px = (int) B.getX(); px < (int) (B.getX() + B.getWidth()); ++px)
    {
        float v = 0.04f;
        if (ready)
        {
            const int i = juce::jlimit (0, N - 1, (int) (((float) px - B.getX()) / B.getWidth() * (float) N));
            v = juce::jlimit (0.02f, 1.0f, owner.peaks[(size_t) i]);
        }
        const bool lead = (float) px < s;
        g.setColour (u.colour.withAlpha (lead ? 0.22f : ready ? 0.85f : 0.25f));
        g.drawVerticalLine (px, m - v * amp, m + v * amp);
    }
    if (! ready)
        theme::drawEngravedText (g, B.toNearestInt(), theme::labelFont (6.0f), "READING THE CLIP", juce::Justification::centred,
                                 theme::textFaint.withAlpha (0.6f));
    // Fades are drawn as their share of the played width: 1 beat in a 4 beat clip spans a quarter
    // of R. The floor on len avoids a division by zero, and fades of a pixel or less are left out.
    const float R = B.getRight() - s, len = (float) std::max (clip.lengthBeats, 0.01);
    const float fi = juce::jlimit (0.0f, 1.0f, (float) clip.fadeInBeats / len) * R, fo = juce::jlimit (0.0f, 1.0f, (float) clip.fadeOutBeats / len) * R;
    g.setColour (theme::orange.withAlpha (0.8f));
    if (fi > 1.0f)
        g.drawLine (s, B.getBottom(), s + fi, B.getY(), 1.2f);
    if (fo > 1.0f)
        g.drawLine (B.getRight() - fo, B.getY(), B.getRight(), B.getBottom(), 1.2f);
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.fillRect (B.getX(), B.getY(), std::max (s - B.getX(), 0.0f), B.getHeight());
    auto title = juce::File::createFileWithoutCheckingPath (clip.file).getFileName().toUpperCase().substring (0, 34);
    if (clips.size() >= 2)
        title << "   " << (u.clipSlot + 1) << "/" << (int) clips.size();
    theme::drawEngravedText (g, { (int) x + 8, (int) y + 1, std::max ((int) w - 16, 0), 12 }, theme::labelFont (5.8f), title,
                             juce::Justification::centredLeft, theme::textDim);
    // Bars count from 1 at four beats each, so startBeat 8 reads BAR 3 and a length of 6 beats
    // reads 1.5 BARS.
    juce::String info = "BAR " + juce::String ((int) (clip.startBeat * 0.25) + 1) + "   " + juce::String (clip.lengthBeats * 0.25, 1) + " BARS   ";
    info += clip.sourceBpm > 0.0 ? "WARP " + juce::String (juce::roundToInt (clip.sourceBpm)) + " BPM" : juce::String ("NO WARP");
    info += clip.stretch.isEmpty() ? juce::String ("   HQ") : "   " + clip.stretch.toUpperCase();
    if (clip.crossfade)
        info += "   XFADE";
    theme::drawEngravedText (g, { (int) x + 8, (int) (y + h) - 12, std::max ((int) w - 16, 0), 11 }, theme::monoFontPlain (6.4f), info,
                             juce::Justification::centredLeft, theme::textFaint);
    factory::moduleFaces::drawScreenGlass (g, false, B, 3.0f);
}

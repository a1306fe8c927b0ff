/*
 * Stores an audio clip's settings in its state tree and turns them into a player when a graph is
 * built. createPlayer converts seconds and beats into sample frames, picks the parts of the file
 * to preload, and reuses the clip's live source if its key still matches, so that rebuilding the
 * graph need not load the file again. Clips stretched at a constant tempo may also get a proxy
 * from the engine. insertWaveClip makes the clip's state and adds the clip to its owner.
 */
#include "WaveAudioClip.h"
#include "Edit.h"
#include "Engine.h"
#include "StretchProxy.h"
#include "Track.h"
#include "WaveClipPlayer.h"
#include <cmath>

namespace mivodaw::audio
{
namespace
{
const juce::Identifier sourceID ("source"), gainID ("gain"), fadeInID ("fadeIn"), fadeOutID ("fadeOut"),
    fadeInTypeID ("fadeInType"), fadeOutTypeID ("fadeOutType"), autoTempoID ("autoTempo"), autoPitchID ("autoPitch"),
    stretchModeID ("stretchMode"), resamplingQualityID ("resamplingQuality"), loopInfoType ("LOOPINFO"),
    numBeatsID ("numBeats");

// At 48 kHz this is 36000 frames, or 72000 for a stretched clip, whose head is doubled in
// createPlayer.
constexpr double headSeconds = 0.75; // loaded for good at each entry point
} // namespace

//==============================================================================
AudioFadeCurve::Type AudioFadeCurve::typeForNumber (int n) noexcept
{
    // Stored numbers pass through here, so an unknown value in a state becomes linear instead of
    // an invalid enum value.
    switch (n)
    {
        case convex:  return convex;
        case concave: return concave;
        case sCurve:  return sCurve;
        default:      return linear;
    }
}

float AudioFadeCurve::alphaToGain (float alpha, Type type) noexcept
{
    // Clamping lets callers pass positions outside the fade. Halfway through, the gain is 0.5 for
    // linear and S-curve, about 0.71 for convex and about 0.29 for concave.
    alpha = juce::jlimit (0.0f, 1.0f, alpha);
    constexpr float halfPi = juce::MathConstants<float>::halfPi;

    switch (type)
    {
        case convex:  return std::sin (alpha * halfPi);
        case concave: return 1.0f - std::cos (alpha * halfPi);
        case sCurve:  return 0.5f - 0.5f * std::cos (alpha * juce::MathConstants<float>::pi);
        case linear:
        default:      return alpha;
    }
}

//==============================================================================
double LoopInfo::getNumBeats() const
{
    // A missing LOOPINFO child gives an invalid tree, whose property reads fall back to 0, meaning
    // unknown.
    return juce::jmax (0.0, (double) clip.getChildWithName (loopInfoType).getProperty (numBeatsID, 0.0));
}

void LoopInfo::setNumBeats (double beats)
{
    auto info = clip.getOrCreateChildWithName (loopInfoType, nullptr);
    info.setProperty (numBeatsID, juce::jmax (0.0, beats), nullptr);
}

double LoopInfo::getBpm (const AudioFileInfo& file) const
{
    const double seconds = file.getLengthInSeconds();
    const double beats = getNumBeats();
    // 8 beats in a file of 4 s give 8 x 60 / 4 = 120. An unreadable file or an unknown beat count
    // gives 0, which callers take as not stretched.
    return seconds > 0.0 && beats > 0.0 ? beats * 60.0 / seconds : 0.0;
}

// Whether the tempo is one constant value over [t0, t1] (seconds).
static bool tempoIsConstant (const TempoTable& table, double t0, double t1) noexcept
{
    const auto& sections = table.sections;
    const TempoTable::Section* first = nullptr;

    for (size_t i = 0; i < sections.size(); ++i)
    {
        const double start = sections[i].startTime;
        // The last section has no successor, so it is treated as endless.
        const double end = i + 1 < sections.size() ? sections[i + 1].startTime : 1.0e300;

        // A section that ends exactly at t0 is left out, but one that starts exactly at t1 still
        // counts.
        if (end <= t0 || start > t1)
            continue;

        // A non-zero slope means the tempo changes within the section, even if its starting value
        // matches the others.
        if (sections[i].bpmPerBeat != 0.0)
            return false;

        // Neighbouring sections with the same tempo and denominator count as one tempo, so a
        // section boundary alone does not rule out a constant tempo.
        if (first == nullptr)
            first = &sections[i];
        else if (sections[i].bpm != first->bpm || sections[i].denominator != first->denominator)
            return false;
    }

    return first != nullptr;
}

//==============================================================================
AudioClipBase::AudioClipBase (ClipOwner& owner, juce::ValueTree s) : Clip (owner, s) {}
AudioClipBase::~AudioClipBase() = default;

juce::File AudioClipBase::getOriginalFile() const
{
    const auto path = state.getProperty (sourceID).toString();
    // juce::File expects an absolute path, so a relative or empty source gives an empty File.
    // getError then shows the stored text instead.
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

void AudioClipBase::setOriginalFile (const juce::File& f) { state.setProperty (sourceID, f.getFullPathName(), nullptr); }
AudioFile AudioClipBase::getAudioFile() const { return AudioFile (edit.engine, getOriginalFile()); }
double AudioClipBase::getSourceLength() const { return getAudioFile().getLength(); }

void AudioClipBase::setGainDB (float dB) { state.setProperty (gainID, juce::jlimit (-100.0f, 24.0f, dB), nullptr); }
float AudioClipBase::getGainDB() const { return (float) state.getProperty (gainID, 0.0f); }
// The -100 dB floor matches the lower limit in setGainDB, so the lowest setting is a gain of
// exactly 0.
float AudioClipBase::getGain() const { return juce::Decibels::decibelsToGain (getGainDB(), -100.0f); }

void AudioClipBase::setFadeIn (double s) { state.setProperty (fadeInID, juce::jmax (0.0, s), nullptr); }
void AudioClipBase::setFadeOut (double s) { state.setProperty (fadeOutID, juce::jmax (0.0, s), nullptr); }
// Limited to the clip's length on reading, not on writing: a 3 s fade on a clip cut to 2 s reads
// as 2 s, and as 3 s again once the clip is lengthened.
double AudioClipBase::getFadeIn() const { return juce::jmin ((double) state.getProperty (fadeInID, 0.0), getPosition().getLength()); }
double AudioClipBase::getFadeOut() const { return juce::jmin ((double) state.getProperty (fadeOutID, 0.0), getPosition().getLength()); }
void AudioClipBase::setFadeInType (AudioFadeCurve::Type t) { state.setProperty (fadeInTypeID, (int) t, nullptr); }
void AudioClipBase::setFadeOutType (AudioFadeCurve::Type t) { state.setProperty (fadeOutTypeID, (int) t, nullptr); }
AudioFadeCurve::Type AudioClipBase::getFadeInType() const { return AudioFadeCurve::typeForNumber (state.getProperty (fadeInTypeID, 1)); }
AudioFadeCurve::Type AudioClipBase::getFadeOutType() const { return AudioFadeCurve::typeForNumber (state.getProperty (fadeOutTypeID, 1)); }

void AudioClipBase::setAutoTempo (bool b) { state.setProperty (autoTempoID, b, nullptr); }
bool AudioClipBase::getAutoTempo() const { return state.getProperty (autoTempoID, false); }
void AudioClipBase::setAutoPitch (bool b) { state.setProperty (autoPitchID, b, nullptr); }
bool AudioClipBase::getAutoPitch() const { return state.getProperty (autoPitchID, false); }
void AudioClipBase::setTimeStretchMode (TimeStretcher::Mode m) { state.setProperty (stretchModeID, (int) m, nullptr); }
TimeStretcher::Mode AudioClipBase::getTimeStretchMode() const { return (TimeStretcher::Mode) (int) state.getProperty (stretchModeID, 0); }

void AudioClipBase::setResamplingQuality (ResamplingQuality q)
{
    state.setProperty (resamplingQualityID, juce::jlimit (0, 3, (int) q), nullptr);
}

ResamplingQuality AudioClipBase::getResamplingQuality() const
{
    return (ResamplingQuality) juce::jlimit (0, 3, (int) state.getProperty (resamplingQualityID, (int) ResamplingQuality::sincMedium));
}

bool AudioClipBase::isStretched() const
{
    // Auto tempo alone is not enough: without a known source tempo there is no ratio to stretch
    // by, and the clip plays at its own speed.
    return getAutoTempo() && getLoopInfo().getBpm (getAudioFile().getInfo()) > 0.0;
}

juce::String AudioClipBase::getError() const
{
    const auto file = getOriginalFile();

    // Checks run from the file to the stream, so the most basic cause is reported. The stream can
    // be asked only after a live player has been created.
    if (! file.existsAsFile())
        return "audio file not found: " + (file == juce::File() ? state.getProperty (sourceID).toString() : file.getFullPathName());

    if (! getAudioFile().isValid())
        return "cannot read the audio file " + file.getFullPathName();

    if (liveSource != nullptr)
        return liveSource->stream->getError();

    return {};
}

bool AudioClipBase::isReadyToPlay() const
{
    // Without a live source there is nothing to wait for, so this is true before the first live
    // player is made.
    return liveSource == nullptr || liveSource->isReady();
}

std::unique_ptr<ClipPlayer> AudioClipBase::createPlayer (const ClipPlayerBuildInfo& info)
{
    // Everything the player needs is read from the state here and copied into the description, so
    // later edits to the clip need a new player to be heard.
    const auto file = getOriginalFile();
    const auto fileInfo = getAudioFile().getInfo();
    const double sr = info.sampleRate;
    const auto pos = getPosition();
    const bool launched = getClipSlot() != nullptr;

    WaveClipPlayer::Description d;
    d.gain = getGain();
    d.fadeIn = getFadeIn();
    d.fadeOut = getFadeOut();
    d.fadeInType = getFadeInType();
    d.fadeOutType = getFadeOutType();
    d.offsetFrames = timeToSample (pos.getOffset(), sr);
    d.launched = launched;

    const double sourceBpm = getAutoTempo() ? getLoopInfo().getBpm (fileInfo) : 0.0;
    d.stretched = sourceBpm > 0.0;
    d.sourceBpm = sourceBpm;

    if (isLooping())
    {
        // Content beats: quarter notes at the source tempo, or at the edit's
        // tempo where the clip starts when it plays at its own speed.
        const double bpm = d.stretched ? sourceBpm : edit.tempoSequence.getBpmAt (pos.getStart());
        const auto loop = getLoopRangeBeats();
        // Loop points become frames at the output rate. Beats 2 to 4 at 120 bpm are 1 s to 2 s, or
        // frames 48000 to 96000 at 48 kHz.
        d.loopStart = timeToSample (loop.getStart() * 60.0 / bpm, sr);
        d.loopEnd = timeToSample (loop.getEnd() * 60.0 / bpm, sr);
        // An empty loop range turns looping off, which also keeps the modulo below from dividing
        // by zero.
        d.looping = d.loopEnd > d.loopStart;
    }

    // The key names what the loaded audio depends on. The modification time is part of it so that
    // a file rewritten under the same name is loaded again.
    WaveClipSource::Key key;
    key.stream.file = file;
    key.stream.sampleRate = sr;
    key.stream.quality = getResamplingQuality();
    key.modified = file.getLastModificationTime().toMilliseconds();
    // Fixed at 0 for unstretched clips, so changing their stretch mode does not force a new
    // source.
    key.stretchMode = d.stretched ? (int) TimeStretcher::modeForNumber ((int) getTimeStretchMode()) : 0;
    key.blockSize = info.blockSize;

    const int headFrames = (int) std::ceil (headSeconds * sr * (d.stretched ? 2.0 : 1.0));
    auto entry = d.offsetFrames;

    // An offset past the loop's end is folded back into the loop. With a loop from 48000 to 96000,
    // an offset of 120000 gives 48000 + 24000 % 48000 = 72000. An offset before the loop's start
    // stays, since the clip plays up to the loop from there.
    if (d.looping && entry >= d.loopEnd)
        entry = d.loopStart + (entry - d.loopEnd) % (d.loopEnd - d.loopStart);

    key.stream.heads[0] = { entry, headFrames };

    // Each repeat jumps to the loop's start, which needs a head of its own when the first head
    // does not cover it. With entry 72000 and loop start 48000, the second head begins at 48000;
    // it is never longer than the loop.
    if (d.looping && (d.loopStart < entry || d.loopStart >= entry + headFrames))
        key.stream.heads[1] = { d.loopStart, (int) juce::jmin ((std::int64_t) headFrames, d.loopEnd - d.loopStart) };

    WaveClipSource::Ptr source;

    // Renders use the live source too when it fits (the live context is
    // suspended meanwhile, and re-primes after the jump when it resumes).
    if (liveSource != nullptr && liveSource->key == key)
        source = liveSource;
    else
        source = new WaveClipSource (edit.engine, key);

    // A render with a different key, such as another sample rate, uses its own source and leaves
    // the live one in place.
    if (! info.rendering)
        liveSource = source;

    // A clip whose stretch stays the same plays from a proxy once it is made.
    StretchProxy::Ptr proxy;
    const auto& tempo = edit.tempoSequence.getTable();

    // A proxy is made for one speed, so the tempo must hold over the whole clip and over the
    // pre-roll before it. Launched clips do not take this path.
    if (d.stretched && ! launched && tempoIsConstant (tempo, pos.getStart() - stretchPreRollSeconds, pos.getEnd()))
    {
        StretchProxy::Settings ps;
        ps.source = file;
        ps.modified = key.modified;
        ps.sampleRate = sr;
        ps.quality = key.stream.quality;
        ps.stretchMode = key.stretchMode;
        ps.feedFrames = source->feed.getNumSamples();
        ps.blockFrames = source->content.getNumSamples();
        // Edit tempo over source tempo, within the stretcher's limits: a 100 bpm file in a 120 bpm
        // edit runs at 1.2.
        ps.speed = juce::jlimit (TimeStretcher::minSpeed, TimeStretcher::maxSpeed,
                                 tempo.getBpmAtBeat (tempo.toBeats (pos.getStart())) / sourceBpm);
        ps.offsetFrames = d.offsetFrames;
        ps.looping = d.looping;
        ps.loopStart = d.loopStart;
        ps.loopEnd = d.loopEnd;
        // The difference of the two converted edges, not the converted length, so rounding agrees
        // with the clip's edges on the timeline.
        ps.length = timeToSample (pos.getEnd(), sr) - timeToSample (pos.getStart(), sr);

        if (ps.length > 0)
            proxy = edit.engine.getAudioFileManager().getStretchProxies().get (ps, pos.getStart(), pos.getEnd());
    }

    StretchProxy::Reader::Ptr reader;

    if (proxy != nullptr)
    {
        // The reader is kept on the source, so players that share the source and the proxy also
        // share one reader. A different proxy gets a new one.
        if (source->proxy != proxy || source->proxyReader == nullptr)
        {
            source->proxy = proxy;
            source->proxyReader = proxy->createReader();
        }

        reader = source->proxyReader;
    }

    return std::make_unique<WaveClipPlayer> (itemID, pos.time, d, source, std::move (proxy), std::move (reader));
}

//==============================================================================
WaveAudioClip::WaveAudioClip (ClipOwner& owner, juce::ValueTree s) : AudioClipBase (owner, s) {}
// Listeners are told here, while the AudioClipBase part of the clip still exists.
WaveAudioClip::~WaveAudioClip() { notifyListenersOfDeletion(); }

WaveAudioClip::Ptr ClipOwner::insertWaveClip (const juce::String& name, const juce::File& file, ClipPosition position,
                                              bool deleteExistingClips)
{
    if (deleteExistingClips)
    {
        // Clearing overlaps is for timeline tracks; an owner that is a launcher slot skips it.
        if (auto* track = getClipOwnerTrack(); track != nullptr && getClipOwnerSlot() == nullptr)
        {
            // Overlapping clips are collected first, because removing a clip from a track rebuilds
            // the array that getClips() refers to.
            juce::Array<Clip*> toRemove;

            for (auto* c : track->getClips())
                if (c->getPosition().time.overlaps (position.time))
                    toRemove.add (c);

            for (auto* c : toRemove)
                c->removeFromParent();
        }
    }

    auto s = makeClipState ("AUDIOCLIP", name, position.time, position.offset);
    s.setProperty (sourceID, file.getFullPathName(), nullptr);
    WaveAudioClip::Ptr clip = new WaveAudioClip (*this, s);

    // A refused clip, for instance on a full track, is released when the local reference goes, and
    // the caller gets null.
    if (addClip (clip) == nullptr)
        return {};

    return clip;
}
} // namespace mivodaw::audio

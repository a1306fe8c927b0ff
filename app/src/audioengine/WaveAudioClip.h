#pragma once
// Audio clips: a clip that plays (part of) an audio file.
//
//   auto clip = track->insertWaveClip ("drums", file, { { start, end }, offsetSeconds });
//   clip->setGainDB (-3.0f);
//   clip->setFadeIn (0.5);  clip->setFadeInType (AudioFadeCurve::convex);
//   clip->getLoopInfo().setNumBeats (8.0);         // the file holds 8 quarter notes
//   clip->setTimeStretchMode (TimeStretcher::rubberband);
//   clip->setAutoTempo (true);                     // follows the edit's tempo
//
// State (an "AUDIOCLIP" tree): "source" (the file's full path), "gain" (dB),
// "fadeIn"/"fadeOut" (seconds) with "fadeInType"/"fadeOutType" (1 linear,
// 2 convex, 3 concave, 4 S-curve), "autoTempo", "autoPitch", "stretchMode"
// (TimeStretcher.h), "resamplingQuality" (0..3, AudioFile.h), a "LOOPINFO"
// child with "numBeats", and the clip's position and loop range.
//
// Playback:
//  - The clip's offset is in seconds of the file. Without autoTempo the file
//    plays at its own speed from the clip's start; with autoTempo (and a loop
//    info beat count) its source tempo is numBeats x 60 / the file's length,
//    and it is time-stretched so that its quarter notes follow the edit's:
//    at edit tempo T and source tempo S the file plays T / S times as fast,
//    at its own pitch. (autoPitch is kept for the program's state; the edit
//    has no key track, so it changes nothing.)
//  - A loop range (beats of the clip's content, quarter notes at the source
//    tempo with autoTempo, otherwise at the edit tempo at the clip's start)
//    repeats that part of the file for as long as the clip lasts.
//  - Gain and fades shape the clip: fade gain at a fraction x of a fade is
//    x (linear), sin(x pi/2) (convex), 1 - cos(x pi/2) (concave) or
//    (1 - cos(x pi)) / 2 (S-curve); a fade-out runs the same curve from the end.
//  - Overlapping clips on one track all sound (they add up).
//  - A file at another sample rate plays from a resampled copy made once in
//    the background at the clip's resampling quality.
//  - The file is read by the engine's disk thread (BufferedAudioStream); the
//    audio thread only copies and stretches. A stretched clip starts its
//    stretcher ahead of its start (pre-roll), so it starts on its exact sample.
//    Which stretcher plays a stretched clip (its proxy, a cheap preview while
//    the proxy is made, its own mode): WaveClipPlayer.h.
#include "AudioFile.h"
#include "BufferedAudioStream.h"
#include "Clip.h"
#include "TimeStretcher.h"

namespace mivodaw::audio
{
struct AudioFadeCurve
{
    enum Type
    {
        linear = 1,
        convex = 2,
        concave = 3,
        sCurve = 4
    };

    static Type typeForNumber (int) noexcept; // unknown numbers are linear
    // Gain at a fraction 0..1 of a fade-in (the same curve seen from the end
    // for a fade-out).
    static float alphaToGain (float alpha, Type) noexcept;
};

//==============================================================================
// A view of an audio clip's "LOOPINFO" child.
class LoopInfo
{
public:
    explicit LoopInfo (juce::ValueTree clipState) : clip (clipState) {}

    // Quarter notes in the whole file (0 when unknown).
    double getNumBeats() const;
    void setNumBeats (double);
    // The file's tempo from its beat count and length (0 when unknown).
    double getBpm (const AudioFileInfo&) const;

private:
    juce::ValueTree clip;
};

class WaveClipSource;

//==============================================================================
class AudioClipBase : public Clip
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<AudioClipBase>;

    AudioClipBase (ClipOwner&, juce::ValueTree state);
    ~AudioClipBase() override;

    // The file the clip plays.
    juce::File getOriginalFile() const;
    void setOriginalFile (const juce::File&);
    AudioFile getAudioFile() const;
    double getSourceLength() const; // seconds of the file (0 when unreadable)

    void setGainDB (float dB);
    float getGainDB() const;
    float getGain() const; // linear

    void setFadeIn (double seconds);
    void setFadeOut (double seconds);
    double getFadeIn() const;
    double getFadeOut() const;
    void setFadeInType (AudioFadeCurve::Type);
    void setFadeOutType (AudioFadeCurve::Type);
    AudioFadeCurve::Type getFadeInType() const;
    AudioFadeCurve::Type getFadeOutType() const;

    void setAutoTempo (bool);
    bool getAutoTempo() const;
    void setAutoPitch (bool);
    bool getAutoPitch() const;
    void setTimeStretchMode (TimeStretcher::Mode);
    TimeStretcher::Mode getTimeStretchMode() const;
    void setResamplingQuality (ResamplingQuality);
    ResamplingQuality getResamplingQuality() const;

    LoopInfo getLoopInfo() const { return LoopInfo (state); }

    // Whether the clip plays time-stretched to the edit's tempo.
    bool isStretched() const;

    // Empty when the clip can play; otherwise why it plays silence (the file is
    // missing or unreadable, or the resampled copy could not be made).
    juce::String getError() const;
    // False while the file's start is still being loaded for playback.
    bool isReadyToPlay() const;

    std::unique_ptr<ClipPlayer> createPlayer (const ClipPlayerBuildInfo&) override;

private:
    juce::ReferenceCountedObjectPtr<WaveClipSource> liveSource; // shared by the live graphs' players
};

class WaveAudioClip : public AudioClipBase
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<WaveAudioClip>;

    WaveAudioClip (ClipOwner&, juce::ValueTree state);
    ~WaveAudioClip() override;
};
} // namespace mivodaw::audio

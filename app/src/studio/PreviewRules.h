#pragma once
// The small rules behind the reference player's and the note editors' hooks:
// the preview's gain, play fraction and seek, the reference curve drawn over
// the mix, the mix file, and the velocity of an auditioned score note.
// Plain functions, any thread.
#include <juce_core/juce_core.h>

namespace mivodaw::studio
{
// Linear gain for a preview gain in dB; 0 at -100 dB and below.
double previewGainFor (double dB) noexcept;

// Position / length, 0 for no length.
double previewFraction (double positionSeconds, double lengthSeconds) noexcept;

// The position a seek to `fraction` lands on, within 0..length.
double previewSeekSeconds (double fraction, double lengthSeconds) noexcept;

// Loudness readings at 900 and above mean "not measured".
inline bool isMeasured (double lufs) noexcept { return lufs < 900.0; }

// The level offset of the reference curve: with matching on and a measured
// record, (the mix loudness when measured, else -14) minus the record's,
// within -24..+12 dB; otherwise 0.
double referenceOffsetDb (bool matchOn, double recordLufs, double mixLufs) noexcept;

// Where one band of the reference curve draws: (level + offset + 72) / 72 in 0..1.
float referenceBandHeight (double levelDb, double offsetDb) noexcept;

// The whole reference curve: 72 band heights into `out` (each band's level
// with the offset above, drawn 0..1); false, filling nothing, unless the
// record's file exists and its 72 bands have been measured (or `out` is null).
bool referenceCurve (bool recordFileExists, bool bandsMeasured, const float* bandsDb, bool matchOn, double recordLufs,
                     double mixLufs, float* out) noexcept;

// songs/<name>.wav under the root ("songs/.wav" with no song).
juce::File songRenderFile (const juce::File& root, const juce::String& songName);

// The song's sound for the hear strip: its mastered render
// songs/<name>_master.wav, else its plain render songs/<name>.wav; without
// either the song file itself, to be rendered first, unless the song is a
// scratch song ("_" names), the run is a snapshot run or the file is gone;
// else nothing. Nothing at all without a song name.
struct MasterRender
{
    enum class Kind { none, audio, renderFirst };
    Kind kind = Kind::none;
    juce::File file;
};
MasterRender findMasterRender (const juce::File& root, const juce::String& songName, const juce::File& songFile,
                               bool snapshotRun);

// MIDI velocity of a score note played at 0..1: x 127 cut, then 1..127.
int guideVelocity (double velocity01) noexcept;
} // namespace mivodaw::studio

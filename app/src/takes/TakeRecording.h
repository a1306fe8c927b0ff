#pragma once
// What a stopped recording turns into song data, as plain functions from
// the captured clips to a new song and its log lines: MIDI passes into the
// lane's notes (the newest pass of a loop recording live, the earlier ones
// banked under the track's "takes"), audio files moved into songs/takes/ as
// the lane's clips, the song grown to whole bars; plus the armed lane found
// again at the stop, the status lines and the audio arm's retry rule.
#include "song/Song.h"
#include "studio/RecordedClips.h"
#include <vector>

namespace mivodaw::takes
{
using studio::CapturedMidiClip;
using studio::CapturedNote;

struct MidiFinish
{
    bool changed = false; // anything captured: one undo step
    Song song;
    int notesAdded = 0, banked = 0;
    bool lengthGrew = false;
    juce::String logLine, status;
};

// `meterSong` is the song on show: its meter map turns the clips' engine-beat
// starts into song beats.
MidiFinish finishMidiRecording (const Song& song, int track, const Song& meterSong, const std::vector<CapturedMidiClip>& clips,
                                bool looped);

// The take file's name stem: <song>_<track>_take, the track name with ":",
// "/", "\" and ".." made "_" so the file stays in songs/takes/.
juce::String takeFileStem (const juce::String& songName, const juce::String& trackName);
// The first free file of that stem in the folder ("<stem>(2).wav" and on).
juce::File freeTakeFile (const juce::File& folder, const juce::String& songName, const juce::String& trackName);

using studio::CapturedAudioClip;

struct AudioFinish
{
    bool changed = false;
    Song song;
    int added = 0;
    juce::String lastFile; // "songs/takes/<name>"
    double lastBeats = 0.0;
    juce::int64 lastBytes = 0;
    juce::StringArray logLines;
    juce::Array<juce::File> toDelete; // deleted after the engine lets go of them
    juce::String status;
};

// Files under 128 bytes go on the delete list; missing ones are ignored; the
// rest are moved to songs/takes/ under the project root.
AudioFinish finishAudioRecording (const Song& song, int track, const juce::File& projectRoot, const juce::String& songName,
                                  const std::vector<CapturedAudioClip>& clips);

// The armed lane at the stop: by its name at arm time, else its index, else
// the selected lane (either clamped to the last track); -1 when neither
// index nor selection is given, and without tracks.
int resolveArmedTrack (const Song& song, const juce::String& armedName, int armedIndex, int selected);

// The self-test rig of that finding: the second track armed (the first one
// selected) is found by its name, and, renamed during the take, by its
// index. "[reclane] by_name=<0|1> by_index=<0|1> ok=<0|1>", or
// "[reclane] need 2 tracks".
juce::String recordLaneRigLine (const Song& song);

juce::String midiArmedStatus (const juce::String& track, int armed, int devices);
juce::String midiArmedLogLine (const juce::String& track, int armed);
juce::String waveArmedStatus (const juce::String& track, int armed);
juce::String waveArmedLogLine (const juce::String& track, int armed);
constexpr const char* selectLaneFirstText = "select an instrument lane first (click its header)";
constexpr const char* noAudioInputText = "no audio input device on this machine - cannot record the room";
// The audio arm tries again 300 ms later while nothing is armed, four times at most.
constexpr int waveArmRetryMs = 300;
inline bool retryWaveArm (int armed, int attempt) noexcept { return armed == 0 && attempt <= 3; }
} // namespace mivodaw::takes

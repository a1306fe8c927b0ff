#pragma once
// The song a start opens, and the first run's welcome. The song switch
// (MIVODAW_SONG) wins, else the last song ui.json names, else the demo; the
// session opens it as it opens any song (SongSession::loadSong), so a broken
// or missing file costs one line and leaves what was open as it was. A first
// run (no last song, no switch) puts the welcome on the status line and
// keeps it there past the song's second opening phase until the user acts.
// Message thread.
#include "studio/SongSession.h"
#include <functional>
#include <optional>

namespace mivodaw::studio
{
// The first run's status line.
inline constexpr const char* firstRunWelcome =
    "WELCOME - press Enter to hear your first track in ~15s (or type any genre: trap, dnb, amapiano, 128 more)";

// The song opened at start: songs/NAME.json for MIVODAW_SONG (whether it
// exists or not), else ui.json's last song when its file exists (not in
// snapshot mode), else songs/demo_track.json; songs/v1_test.json when that
// file is missing; no file when that is missing too.
juce::File chooseStartSong (const juce::File& projectRoot, bool snapshotMode, const juce::String& lastSong,
                            const std::optional<juce::String>& songVariable);

// The first-run prompt shows when ui.json names no last song and MIVODAW_SONG is unset.
bool isFirstRun (bool snapshotMode, const juce::String& lastSong, bool songVariableSet);

// What a start opened.
struct StartSong
{
    juce::File file;       // the song chosen (none: there was nothing to open)
    bool opened = false;   // the session took it
    bool firstRun = false; // judged by the last song as it stood before this start opened one
};

// Chooses the start's song (the switch from the environment, the last song
// from ui.json) and opens it in the session.
StartSong openStartSong (SongSession&, const juce::File& projectRoot, bool snapshotMode);

// The first run's welcome: on the status line now, and the chat's first-run
// line. The song's second opening phase is posted before this: once it has
// run, the line it left goes to the transcript and the welcome comes back,
// unless `userActed` says the user pressed something meanwhile.
void holdFirstRunWelcome (StatusLine&, std::function<bool()> userActed);

// The welcome stays until the user acts. A word said while it holds the
// status line goes to the transcript instead; another goes to the line.
void sayBesideWelcome (StatusLine&, const juce::String& line);
// Runs `act` (which may say something on the status line); when the welcome
// held the line before, what `act` said goes to the transcript and the
// welcome comes back.
void keepWelcomeThrough (StatusLine&, const std::function<void()>& act);
} // namespace mivodaw::studio

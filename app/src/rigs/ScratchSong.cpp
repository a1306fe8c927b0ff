/*
 * Swaps the session's song file and name for scratch ones while the object lives, then reopens the
 * user's song.
 */
#include "rigs/ScratchSong.h"
#include "mainwindow/MainComponent.h"
#include "rigs/RigArithmetic.h"

namespace mivodaw
{
ScratchSong::ScratchSong (MainComponent& w, const juce::String& temporaryFileName, const juce::String& scratch)
    : window (&w), userFile (w.session.songFile), userName (w.session.songName), scratchName (scratch)
{
    w.session.songFile = juce::File::createTempFile (temporaryFileName);
    w.session.songName = scratchName;
}

ScratchSong::~ScratchSong() { restore(); }

void ScratchSong::restore()
{
    if (std::exchange (restored, true) || window == nullptr)
        return;
    auto& s = window->session;
    // Must run while songFile still names the scratch file; after the next line it would delete
    // the user's own song.
    s.songFile.deleteFile();
    s.songFile = userFile;
    s.songName = userName;
    deleteRigJournal (s.journalFolder(), scratchName);
    if (userFile.existsAsFile())
        s.loadSong (userFile);
    else
        s.song = Song();
    s.saveCountdown = -1;
}
} // namespace mivodaw

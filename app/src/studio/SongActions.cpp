// The window's operations on songs as a whole: a new project from the starter
// song, a song picked by name, the rail's double-click, and the live launcher
// seeded from the arrangement.
#include "studio/WindowActions.h"
#include "base/Env.h"
#include "base/UiSettings.h"
#include "song/LauncherSeed.h"

namespace mivodaw::studio
{
void WindowActions::newProject()
{
    traced ("newProject");
    if (planNewProject)
        openNewProject (planNewProject());
}

bool WindowActions::openNewProject (const NewProjectPlan& plan)
{
    if (plan.refusal.isNotEmpty())
    {
        studio.logLine (plan.refusal);
        return false;
    }
    // Never over a song: a write that fails opens nothing, and says so.
    juce::String why;
    if (! writeNewSongFile (plan.file, plan.text, why))
    {
        studio.logLine ("ERROR: new project not written: " + plan.file.getFileName() + " - " + why);
        return false;
    }
    run (rescanSongs);
    auto& session = studio.songSession;
    if (! session.loadSong (plan.file))
        return false;
    studio.logLine ("[ui] new project: " + session.songName + " (4 starter voices, agent-ready)");

    const auto birth = getUiValue ("birthOnNew");
    if (birth.isBool() && (bool) birth && ! base::envIsSet ("MIVODAW_SNAPSHOT"))
    {
        studio.agent.setSongName (session.songName); // the request names the new song
        studio.agent.verbs.firstTakeOfNewSong();
    }
    return true;
}

void WindowActions::songPickedAction (const juce::String& name)
{
    traced ("songPickedAction");
    auto& session = studio.songSession;
    const auto songs = studio.paths.songsFolder();
    const auto file = songs.getChildFile (name + ".json");
    // A name is a file of the songs folder itself, never a path out of it.
    if (name.isNotEmpty() && name != session.songName && file.getParentDirectory() == songs && file.existsAsFile())
        session.loadSong (file);
}

void WindowActions::railDoubleClickAction (const juce::String& section, const juce::String& item)
{
    traced ("railDoubleClickAction");
    auto& session = studio.songSession;
    if (section == "PROJECTS")
    {
        const auto songs = studio.paths.songsFolder();
        const auto file = songs.getChildFile (item + ".json");
        if (file.getParentDirectory() != songs || ! file.existsAsFile())
            status ("no such project: " + item);
        else if (item == session.songName)
            status (item + " is already open");
        else
            session.loadSong (file);
        return;
    }
    if (section == "CRATE")
    {
        if (library.auditionCrate)
            library.auditionCrate (item);
        return;
    }

    const int track = selectedTrack ? selectedTrack() : -1;
    if (track >= 0 && track < (int) session.song.tracks.size() && setTrackSource)
        setTrackSource (track, section, item);
    else
        status (selectTrackForSoundText);
}

void WindowActions::seedLauncher()
{
    traced ("seedLauncher");
    auto& session = studio.songSession;
    if (session.song.tracks.empty())
        return;
    auto seed = seedLauncherSong (session.song);
    if (! session.commit (std::move (seed.song), "seed the launcher",
                          { AfterEdit::Save::now, AfterEdit::Engine::rebuild, AfterEdit::Lanes::rebuild }))
        return;
    run (repaintLiveGrid);
    status ("launcher seeded: " + juce::String (seed.scenes) + " scenes from the song, " + juce::String (seed.slots) + " slots");
}
} // namespace mivodaw::studio

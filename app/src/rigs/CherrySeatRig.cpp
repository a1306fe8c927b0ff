// The cherry-seat rig: a three-track seed song and a take that changes only
// the middle track; the user unticks that track, the cherry-pick KEEP runs
// puts the song's version back into the take file, and the track must keep
// its seat in the track order.
#include "rigs/SnapshotHarness.h"
#include "rigs/TakeRigKit.h"
#include "mainwindow/MainComponent.h"
#include "takes/TakeHunks.h"
#include <cstdio>

namespace mivodaw
{
void SnapshotHarness::cherrySeatSelfTest (juce::Component& main)
{
    auto* w = dynamic_cast<MainComponent*> (&main);
    if (w == nullptr)
        return notBuilt ("cherrySeatSelfTest", {}, false);
    auto& session = w->session;
    auto& stand = w->takeStand;
    const auto songs = w->paths.songsFolder();
    const juce::String rigName ("_rig_cherry");
    const auto songFile = songs.getChildFile (rigName + ".json");
    const auto takeFile = songs.getChildFile ("_prop_" + rigName + ".json");
    writeJsonLikeSongWriter (seedSongVar (64), songFile);
    writeJsonLikeSongWriter (seedSongVar (65), takeFile);

    const auto keptName = session.songName;
    const auto keptFile = session.songFile;
    session.songName = rigName;

    // Track B unticked, as the user leaves it in the take's item bar.
    stand.cherryItems = juce::StringArray { "changed|B" };
    stand.cherrySet = { 0 };
    const auto line = takes::cherryPickItemsFile (songs.getChildFile (session.songName + ".json"),
                                                  songs.getChildFile ("_prop_" + session.songName + ".json"),
                                                  stand.cherryItems, stand.cherrySet);
    if (line.isNotEmpty())
        w->logLine (line);

    juce::StringArray order;
    int bPitch = -1;
    readSeatOrder (takeFile, "B", order, bPitch);
    const auto joined = order.joinIntoString (",");
    const bool ok = joined == "A,B,C" && bPitch == 64;
    std::printf ("[cherryseat] order=%s b_pitch=%d ok=%d\n", joined.toRawUTF8(), bPitch, ok ? 1 : 0);
    std::fflush (stdout);

    session.songName = keptName;
    session.songFile = keptFile;
    stand.cherryItems.clear();
    stand.cherrySet.clear();
    songFile.deleteFile();
    takeFile.deleteFile();
}
} // namespace mivodaw

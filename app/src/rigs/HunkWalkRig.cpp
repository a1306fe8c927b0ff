// The hunk-walk rig: a take cut into two hunks (six notes on track 0 at bar
// 2, four on track 1 at bar 6), walked forward past its end and back, the
// first hunk held back and restored, the deck's walker and the ruler's marks
// read, the second hunk heard at once as a take card's hear button does,
// then, with the take gone, the walk over the song's sections.
#include "rigs/RigArithmetic.h"
#include "rigs/SnapshotHarness.h"
#include "rigs/TakeRigKit.h"
#include "rigs/TakeRigStaging.h"
#include "mainwindow/MainComponent.h"
#include "takes/TakeHunks.h"
#include "takes/TakeReview.h"
#include <cmath>
#include <cstdio>

namespace mivodaw
{
void SnapshotHarness::hunkWalkSelfTest (juce::Component& main, const juce::File& file)
{
    auto* w = dynamic_cast<MainComponent*> (&main);
    if (w == nullptr || w->takeDesk.ownReview == nullptr)
        return notBuilt ("hunkWalkSelfTest", file.getFullPathName(), false);
    auto& session = w->session;
    if (! rigSongHasTwoNotedTracks (session.song))
    {
        std::printf ("[hunkwalk] need two tracks with notes\n");
        std::fflush (stdout);
        return;
    }
    session.songFile = file;
    session.songName = "_rig_hunkwalk";
    if (session.songOpenPhasePending)
        w->afterSongOpened();

    const auto& song = session.song;
    Song take = song;
    appendRigNotes (take.tracks[1], song.barToBeat (6.0), 4);
    appendRigNotes (take.tracks[0], song.barToBeat (2.0), 6);
    stageRigTake (*w, take);
    auto& stand = w->takeStand;
    auto& review = *w->takeDesk.ownReview;
    auto& engine = w->engineLink;
    stand.walkIndex = -1;
    if (engine.getEdit() != nullptr)
        engine.seek (0.0);

    const int hunks = (int) takes::collectHunks (stand, song).size();

    // The walk, every hunk counted (audible-only off).
    int cursor[4] {};
    review.walk (true, false);
    const double h1 = engine.loopStart, h1End = engine.loopEnd;
    cursor[0] = stand.walkIndex;
    review.walk (true, false);
    const double h2 = engine.loopStart;
    cursor[1] = stand.walkIndex;
    review.walk (true, false);
    cursor[2] = stand.walkIndex;
    review.walk (false, false);
    cursor[3] = stand.walkIndex;

    // Held back, then given back.
    const auto track0 = stand.takeSong.tracks[0].name;
    auto heldOn = [&stand, &track0]
    {
        const auto found = stand.heldBackNotes.find (track0);
        return found == stand.heldBackNotes.end() ? 0 : (int) found->second.size();
    };
    review.dropHunk();
    const int drop1 = heldOn();
    review.dropHunk();
    const int drop2 = heldOn();

    const int navIndex = w->proposalDeck.hunkIndex, navCount = w->proposalDeck.hunkCount;
    const int marks = (int) w->views.ruler.hunkSpans.size();

    // The second track's hunk heard as its card's hear button hears it.
    review.hearCardAction (stand.takeSong.tracks[1].name);
    const double bar6 = song.barToBeat (6.0);
    const bool hear = stand.walkIndex == 1 && std::abs (engine.loopStart - bar6) < 1e-6 && stand.auditioningTake
                      && engine.getEdit() != nullptr && engine.isPlaying();

    w->stopPlayback();
    if (stand.auditioningTake)
        review.setListenLive();
    const bool loopOn = w->headerBar.loopButton.getToggleState() && engine.loopEnd > engine.loopStart;
    const double ph = engine.getEdit() != nullptr ? engine.playheadBeat() : -1.0;
    const double loopStartNow = engine.loopStart;

    clearRigTake (*w);

    // Without a take the walk goes over the sections: from bar 4.5 to the hook.
    session.song.sections = { { "intro", 0.0 }, { "verse", 4.0 }, { "hook", 6.0 } };
    if (engine.getEdit() != nullptr)
        engine.seek (session.song.barToBeat (4.5));
    review.walk (true, false);
    const double secStart = engine.loopStart, secEnd = engine.loopEnd;

    const bool places = hunks == 2 && std::abs (h1 - song.barToBeat (2.0)) < 1e-6 && std::abs (h1End - song.barToBeat (3.0)) < 1e-6
                        && std::abs (h2 - bar6) < 1e-6;
    const bool cursorOk = cursor[0] == 0 && cursor[1] == 1 && cursor[2] == 1 && cursor[3] == 0;
    const bool dropOk = drop1 == 6 && drop2 == 0;
    const bool loopOk = loopOn && ph >= 0.0 && std::abs (ph - loopStartNow) <= 0.05;
    const bool deckOk = navIndex == 1 && navCount == 2 && marks == 2;
    const auto& now = session.song;
    const bool sectionsOk = std::abs (secStart - now.barToBeat (6.0)) < 1e-6
                            && std::abs (secEnd - now.barToBeat ((double) now.lengthBars)) < 1e-6;
    const bool ok = places && cursorOk && dropOk && loopOk && deckOk && hear && sectionsOk;
    std::printf ("[hunkwalk] hunks=%d h1=%.1f..%.1f h2=%.1f cursor=%d,%d,%d,%d loop_on=%d ph=%.2f drop=%d,%d nav=%d/%d "
                 "marks=%d hear=%d sec=%.1f..%.1f ok=%d\n",
                 hunks, h1, h1End, h2, cursor[0], cursor[1], cursor[2], cursor[3], loopOn ? 1 : 0, ph, drop1, drop2, navIndex,
                 navCount, marks, hear ? 1 : 0, secStart, secEnd, ok ? 1 : 0);
    std::fflush (stdout);
    deleteRigJournal (session.journalFolder(), "_rig_hunkwalk");
}
} // namespace mivodaw

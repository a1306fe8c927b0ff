// The level-match rig (a take measured 4 LU louder than the song heard 4 dB
// down, the song at its own gain, matching switched off and back on through
// the MATCH jewel, then the verification badge of a clean, audio-verified
// take) and the launcher rig (the live grid shows the take while it is
// auditioned and the song again after).
#include "rigs/SnapshotHarness.h"
#include "rigs/TakeRigStaging.h"
#include "mainwindow/MainComponent.h"
#include "takes/TakeReview.h"
#include <cmath>
#include <cstdio>

namespace mivodaw
{
namespace
{
// Stands for "no edit or no master plugin". It lies far outside the 0.05 dB windows used below for
// any ordinary gain, so a missing reading prints ok=0 and cannot pass as a real level.
constexpr double noMasterReading = 999.0;

// Asks the engine's own master plugin and not the song model, so the rig compares what the engine
// is set to play with what the songs say.
double masterReadingDb (MainComponent& w)
{
    if (auto* edit = w.engineLink.getEdit())
        if (auto master = edit->getMasterVolumePlugin())
            return (double) master->getVolumeDb();
    return noMasterReading;
}

void sayTakeRigLine (const char* line)
{
    std::printf ("%s\n", line);
    std::fflush (stdout);
}
} // namespace

void SnapshotHarness::levelMatchSelfTest (juce::Component& main)
{
    auto* w = dynamic_cast<MainComponent*> (&main);
    if (w == nullptr || w->takeDesk.ownReview == nullptr)
        return notBuilt ("levelMatchSelfTest", {}, false);
    auto& session = w->session;
    if (session.song.tracks.empty())
        return sayTakeRigLine ("[levelmatch] no song");
    if (session.songOpenPhasePending)
        w->afterSongOpened();
    if (w->engineLink.getEdit() == nullptr)
        return sayTakeRigLine ("[levelmatch] no edit");

    // A copy, so the edits below leave the session's song as it was.
    Song take = session.song;
    if (auto& notes = take.tracks[0].notes; ! notes.empty())
    {
        // Taken by value: push_back may move the vector's storage, and a reference to its first
        // note would then dangle.
        auto note = notes.front();
        note.start += 0.125;
        note.pitch = 47;
        notes.push_back (note);
    }
    stageRigTake (*w, take);

    // The song's loudness and the take's analysis, as the render's reading and
    // the producer's analysis event leave them.
    auto& stand = w->takeStand;
    // The take at -10 LUFS against the song at -14 is 4 LU louder, so the expected trim is -14 -
    // (-10) = -4 dB.
    stand.songLufs = -14.0;
    stand.songLoudnessKnown = true;
    auto* analysis = new juce::DynamicObject();
    analysis->setProperty ("peak", -1.0);
    analysis->setProperty ("lufs", -10.0);
    analysis->setProperty ("clipped", 0);
    w->agentLink.events.readouts.applyTakeEars (juce::var (analysis), juce::Time::getMillisecondCounter());
    w->proposalDeck.repaint();

    auto& review = *w->takeDesk.ownReview;
    // Each setListenLive call flips between song and take. The four calls hear the matched take,
    // the song, the unmatched take and the song again, so adding or dropping one shifts every
    // later reading.
    stand.levelMatch = true;
    review.setListenLive();
    const double volTake = masterReadingDb (*w);
    // Read while the take is still heard, before the next flip returns to the song.
    const double trim = stand.levelMatchOffsetDb;
    review.setListenLive();
    const double volBack = masterReadingDb (*w);
    // Switched off while the song is heard, so the next flip brings in the take without its trim.
    stand.levelMatch = false;
    review.setListenLive();
    const double volRaw = masterReadingDb (*w);
    review.setListenLive();

    // Matching is off at this point, so this turns true only if the handler itself switched it on.
    // With no handler set it stays false and the rig reports ok=0.
    bool jewel = false;
    if (auto& press = w->proposalDeck.onToggleLevelMatch)
    {
        press();
        jewel = stand.levelMatch;
    }

    // With a take gain of -1 dB, for example, the matched reading must be near -5 and the raw one
    // near -1, while the song must come back at its own gain.
    const double takeGain = stand.takeSong.masterGainDb, songGain = session.song.masterGainDb;
    const bool ok = std::abs (trim + 4.0) < 1e-6 && std::abs (volTake - (takeGain - 4.0)) < 0.05
                    && std::abs (volBack - songGain) < 0.05 && std::abs (volRaw - takeGain) < 0.05 && jewel;
    std::printf ("[levelmatch] trim=%.1f vol_take=%.2f vol_back=%.2f vol_raw=%.2f master=%.2f jewel=%d ok=%d\n", trim, volTake,
                 volBack, volRaw, songGain, jewel ? 1 : 0, ok ? 1 : 0);
    std::fflush (stdout);

    stand.levelMatch = true;
    clearRigTake (*w);

    auto* verification = new juce::DynamicObject();
    verification->setProperty ("clean", true);
    verification->setProperty ("note_changes", 3);
    verification->setProperty ("audio_verified", true);
    auto& badge = w->surgicalBadge;
    badge.setVerification (juce::var (verification));
    // A copy, still valid for the print after the badge is emptied below.
    const auto label = badge.text;
    std::printf ("[alibi] label='%s' ok=%d\n", label.toRawUTF8(), label.contains ("NULL-PROVEN") ? 1 : 0);
    std::fflush (stdout);
    badge.setVerification (juce::var());
}

void SnapshotHarness::launcherSelfTest (juce::Component& main)
{
    auto* w = dynamic_cast<MainComponent*> (&main);
    if (w == nullptr || w->takeDesk.ownReview == nullptr)
        return notBuilt ("launcherSelfTest", {}, false);
    auto& session = w->session;
    if (session.song.tracks.empty())
        return sayTakeRigLine ("[launcher] no song");
    if (session.songOpenPhasePending)
        w->afterSongOpened();

    // The added track makes the take differ from the song in its track count, while the session's
    // song keeps its own list.
    Song take = session.song;
    auto copy = take.tracks[0];
    copy.name = "kick_2";
    take.tracks.push_back (copy);
    stageRigTake (*w, take);

    auto& stand = w->takeStand;
    auto& grid = w->liveGrid;
    w->takeDesk.ownReview->setListenLive();
    // Compares addresses, not contents: the grid must point at the stand's own take, and an equal
    // copy elsewhere would not count.
    const bool follows = grid.song == &stand.takeSong && grid.showingTake;
    w->takeDesk.ownReview->setListenLive();
    const bool back = grid.song == &session.song && ! grid.showingTake;
    // Both results are already held in bools, so the take can go before they are printed.
    clearRigTake (*w);
    const bool ok = follows && back;
    std::printf ("[launcher] follows=%d back=%d ok=%d\n", follows ? 1 : 0, back ? 1 : 0, ok ? 1 : 0);
    std::fflush (stdout);
}
} // namespace mivodaw

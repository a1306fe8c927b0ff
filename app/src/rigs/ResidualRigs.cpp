// The residual rig (the residual tool ranks a take's two hunks over a
// synthetic render pair: the one whose change cancels out is inaudible, the
// audible-only walk steps past it) and the null rig (the null of the pair
// is silent where the renders agree and loud where they differ). Both wait
// for the project's tool on the message thread, at most 20 s each, and
// leave none of their files behind.
#include "rigs/RigArithmetic.h"
#include "rigs/SnapshotHarness.h"
#include "rigs/TakeRigKit.h"
#include "rigs/TakeRigStaging.h"
#include "mainwindow/MainComponent.h"
#include "song/SongFile.h"
#include "base/AudioReaderGuard.h"
#include "takes/TakeReview.h"
#include <juce_audio_formats/juce_audio_formats.h>
#include <cstdio>

namespace mivodaw
{
namespace
{
constexpr int toolWaitMs = 20000;

// The pair under the rig's name. The take's render counts as the take's only
// beside a take file no newer than it, so the take file is written first.
struct RigRenders
{
    juce::File base, take, takeFile;
    bool written = false;

    // The song parameter hides the member of the same name, so in the body take is the song and
    // this->take its render.
    RigRenders (const juce::File& songs, const juce::String& name, const Song& take)
        : base (songs.getChildFile (name + ".wav")), take (songs.getChildFile ("_prop_" + name + ".wav")),
          takeFile (songs.getChildFile ("_prop_" + name + ".json"))
    {
        const bool takeSaved = saveSong (take, takeFile);
        // Stops at the first failure: without a saved take file neither render is written.
        written = takeSaved && writeRigRender (base, false) && writeRigRender (this->take, true);
        // The render is never older than its take file.
        this->take.setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::seconds (1.0));
    }
    // Deletes the three files when the object goes out of scope, so the block it is declared in
    // sets how long the tool can read them.
    ~RigRenders()
    {
        for (const auto* f : { &base, &take, &takeFile })
            f->deleteFile();
    }
};

// Reads rigRenderRate frames from start and returns the largest absolute value in channel 0. The
// block is zeroed first, so frames the reader leaves untouched count as silence. clear reports the
// buffer's own cleared flag, not a look at the samples, which is why the callers test the peak as
// well.
float firstChannelPeak (juce::AudioFormatReader& reader, juce::int64 start, bool& clear)
{
    juce::AudioBuffer<float> block (2, rigRenderRate);
    block.clear();
    reader.read (&block, 0, rigRenderRate, start, true, true);
    clear = block.hasBeenCleared();
    return block.getMagnitude (0, 0, rigRenderRate);
}
} // namespace

// Stages a take with notes added on two tracks, measures its residuals against a render pair and
// then walks the hunks. The checks run before the session is renamed, so an early return leaves
// the session's file and name as they were.
void SnapshotHarness::residSelfTest (juce::Component& main, const juce::File& file)
{
    auto* w = dynamic_cast<MainComponent*> (&main);
    if (w == nullptr || w->takeDesk.ownReview == nullptr || w->takeDesk.hunkMeasures == nullptr)
        return notBuilt ("residSelfTest", file.getFullPathName(), false);
    auto& session = w->session;
    if (! rigSongHasTwoNotedTracks (session.song))
    {
        std::printf ("[resid] need two tracks with notes\n");
        std::fflush (stdout);
        return;
    }
    session.songFile = file;
    session.songName = "_rig_resid";
    if (session.songOpenPhasePending)
        w->afterSongOpened();

    const auto& song = session.song;
    // A copy of the open song, so the added notes leave the song itself alone. One addition on
    // each of two tracks, at bars 2 and 6, makes the two separate changes that ranked asks for.
    Song take = song;
    appendRigNotes (take.tracks[0], song.barToBeat (2.0), 4);
    appendRigNotes (take.tracks[1], song.barToBeat (6.0), 4);
    stageRigTake (*w, take);
    auto& stand = w->takeStand;

    {
        // Reads stand.takeSong, so the take has to be staged before this.
        const RigRenders renders (w->paths.songsFolder(), session.songName, stand.takeSong);
        auto& measures = *w->takeDesk.hunkMeasures;
        measures.measureHunkResiduals();
        if (measures.residualRunning())
            measures.residualProc.process.waitForExit (toolWaitMs);
        measures.pollHunkResiduals();

        const auto& levels = stand.hunkResiduals;
        // Unless exactly two levels came back, both read 999.0, so the test of quiet0 fails and
        // the printed line shows that nothing was ranked.
        const bool ranked = levels.size() == 2;
        const double quiet0 = ranked ? levels[0] : 999.0, loud1 = ranked ? levels[1] : 999.0;

        // Set to -1 so that a walk that does not move cannot pass; ending on index 1 means hunk 0
        // was stepped past.
        stand.walkIndex = -1;
        if (w->engineLink.getEdit() != nullptr)
            w->engineLink.seek (0.0);
        w->takeDesk.ownReview->walk (true, true);
        const bool skip = stand.walkIndex == 1;
        const int navLoud = w->proposalDeck.loudHunks;
        const bool ok = ranked && quiet0 <= -60.0 && loud1 > -60.0 && navLoud == 1 && skip;
        std::printf ("[resid] ranked=%d quiet0=%.1f loud1=%.1f skip=%d nav_loud=%d ok=%d\n", ranked ? 1 : 0, quiet0, loud1,
                     skip ? 1 : 0, navLoud, ok ? 1 : 0);
        std::fflush (stdout);
        clearRigTake (*w);
    }
    deleteRigJournal (session.journalFolder(), "_rig_resid");
}

void SnapshotHarness::nullHearSelfTest (juce::Component& main, const juce::File& file)
{
    auto* w = dynamic_cast<MainComponent*> (&main);
    if (w == nullptr || w->takeDesk.hunkMeasures == nullptr)
        return notBuilt ("nullHearSelfTest", file.getFullPathName(), false);
    auto& session = w->session;
    session.songFile = file;
    session.songName = "_rig_nullhear";
    if (session.songOpenPhasePending)
        w->afterSongOpened();

    auto& measures = *w->takeDesk.hunkMeasures;
    // Without a tempFolder callback the folder is an empty File. Deleting, reading and checking
    // the null file are then skipped, so wrote is 0 and the rig reports ok=0.
    const auto folder = measures.tempFolder ? measures.tempFolder() : juce::File();
    const auto nullFile = folder.getChildFile ("mivodaw_null_" + session.songName + ".wav");
    {
        const RigRenders renders (w->paths.songsFolder(), session.songName, session.song);
        // A null file left from an earlier run would otherwise count as written.
        if (folder != juce::File())
            nullFile.deleteFile();
        measures.hearTheNull();
        if (measures.nullRunning())
            measures.nullTestJob.process.waitForExit (toolWaitMs);
        measures.pollNull (nullFile);

        // Both start false, so a null file that is absent or cannot be opened fails the rig.
        bool headSilent = false, bodyLoud = false;
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        if (auto reader = folder != juce::File() && nullFile.existsAsFile() ? base::openAudioReader (nullFile, formats) : nullptr;
            reader != nullptr)
        {
            bool clear = false;
            const float head = firstChannelPeak (*reader, 0, clear);
            headSilent = clear || head < 0.001f;
            const float body = firstChannelPeak (*reader, 551250, clear);
            bodyLoud = ! clear && body > 0.05f;
        }
        const bool wrote = folder != juce::File() && nullFile.existsAsFile();
        const double peak = measures.nullPeakDb;
        // Both peak bounds are exclusive: -12.0 passes, -8.0 does not.
        const bool ok = wrote && headSilent && bodyLoud && peak > -20.0 && peak < -8.0;
        std::printf ("[nullhear] wrote=%d head_silent=%d body_loud=%d peak=%.1f ok=%d\n", wrote ? 1 : 0, headSilent ? 1 : 0,
                     bodyLoud ? 1 : 0, peak, ok ? 1 : 0);
        std::fflush (stdout);

        // Stopped inside the block, before the renders and then the null file are deleted.
        if (auto* player = w->actions.ensurePreviewPlayer())
            player->stop();
    }
    if (folder != juce::File())
        nullFile.deleteFile();
    deleteRigJournal (session.journalFolder(), "_rig_nullhear");
}
} // namespace mivodaw

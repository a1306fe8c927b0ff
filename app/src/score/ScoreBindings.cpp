// The score page's hooks and listeners, bound once at construction. Every
// closure reads the services when it is called.
#include "score/ScoreBindings.h"
#include "score/TakeMarks.h"
#include "studio/HookRules.h"
#include "studio/TakeStand.h"

namespace mivodaw
{
void bindScore (ScorePage& page, studio::PanelContext& context, studio::WindowActions& actions, studio::HookRegistry& hooks)
{
    auto& session = context.session();
    auto& engine = context.engineLink();
    hooks.bind ("score.onBeforeEdit", "pushUndoAction", page.onBeforeEdit, [&actions] { actions.pushUndoAction(); });
    hooks.bind ("score.onNotesEdited", "markSongEditedAction", page.onNotesEdited, [&actions] { actions.markSongEditedAction(); });
    hooks.bind ("score.auditionNoteOn", "scoreNoteAuditionAction", page.auditionNoteOn,
                [&actions] (int t, int p, float v) { actions.scoreNoteAuditionAction (t, p, v); }, 0, 60, 0.5f);
    hooks.bind ("score.auditionNoteOff", "guideNotesOffAction", page.auditionNoteOff, [&actions] { actions.guideNotesOffAction(); });
    hooks.bind ("score.onSelectionChanged", "setNoteSelectionAction", page.onSelectionChanged,
                [&actions] (const std::map<int, std::set<int>>& m) { actions.setNoteSelectionAction (m); }, std::map<int, std::set<int>>());
    hooks.bind ("score.onSelectionAction", "sendTextAction", page.onSelectionAction, [&actions] (const juce::String& t) { actions.sendTextAction (t); },
                juce::String());
    hooks.bind ("score.onExport", "exportScore", page.onExport, [&actions] (const juce::String& f) { actions.exportScore (f); }, juce::String());
    hooks.bind ("score.trackColour", "", page.trackColour, [&session] (int i) { return studio::trackColourOrAccent (session.song, i); }, -1);
    hooks.bind ("score.getPlayheadBeat", "", page.getPlayheadBeat,
                [&engine] { return engine.getEdit() != nullptr ? engine.playheadBeat() : -1.0; });
    hooks.bind ("score.isPlaying", "", page.isPlaying, [&engine] { return engine.isPlaying(); });
    hooks.bind ("score.getTitle", "", page.getTitle, [&session] { return session.songName; });
    hooks.bind ("score.onSeek", "seekSongBeat", page.onSeek, [&actions] (double b) { actions.seekSongBeat (std::max (0.0, b)); }, 0.0);
    hooks.bind ("score.loopRange", "", page.loopRange, [&engine] { return std::pair { engine.loopStart, engine.loopEnd }; });
    hooks.bind ("score.setTrackMuted", "setStripMuteAction", page.setTrackMuted, [&actions] (int t, bool on) { actions.setStripMuteAction (t, on); },
                0, false);
    hooks.bind ("score.setTrackSoloed", "setStripSoloAction", page.setTrackSoloed, [&actions] (int t, bool on) { actions.setStripSoloAction (t, on); },
                0, false);
    hooks.bind ("score.isTrackMuted", "", page.isTrackMuted, [&engine] (int t) { return engine.mutedTracks.count (t) > 0; }, 0);
    hooks.bind ("score.isTrackSoloed", "", page.isTrackSoloed, [&engine] (int t) { return engine.soloedTracks.count (t) > 0; }, 0);
    hooks.bind ("score.onLyricEdited", "applyLyricEdit", page.onLyricEdited,
                [&actions] (int i, const juce::String& t) { actions.applyLyricEdit (i, t); }, 0, juce::String());
    hooks.bind ("score.onHarmonyEdited", "applyHarmonyEdit", page.onHarmonyEdited,
                [&actions] (int a, int b, const juce::String& c) { actions.applyHarmonyEdit (a, b, c); }, 0, 0, juce::String());

    actions.scoreChartEdited = [&page] { page.chartTextEdited(); };
    actions.pointScorePage = [&page, &session]
    {
        page.song = &session.song;
        page.clearSelection();
    };
    // The PDF export's writer is the page's own.
    actions.writeScorePdf = [&page] (const juce::File& target) { return page.exportPdf (target); };

    page.songListening.clear();
    // A song replaced whole (opened again, an outside save adopted, a take
    // kept) ends the page's gesture.
    page.songListening.push_back (session.listen ([&page] (const studio::SongChange& change)
    {
        if (change.remakesLanes())
            page.endGesture();
    }));
    // Tracks moved, came or went: what the page keeps of a track stays on it.
    page.songListening.push_back (session.listen ([&page] (const studio::SongChange& change)
    {
        if (change.tracks == nullptr)
            return;
        page.followTracks (*change.tracks);
        page.repaint();
    }));
    // A note edit refused in place puts the song back as it was: the page
    // follows as it does an undo (after whoever followed it before, the roll).
    actions.inPlaceEditRefused = [&page, before = std::move (actions.inPlaceEditRefused)]
    {
        if (before)
            before();
        page.songRestored();
    };
    // After an undo or redo the page drops its selection (unless it holds
    // it) and lays out again.
    page.songListening.push_back (session.listen ([&page] (const studio::SongChange& change)
    {
        if (change.kind == studio::SongChange::Kind::restored)
            page.songRestored();
    }));
    // The take's deck came up or went: the page marks the take's changes
    // while one is on the stand, streamed or heard, and none after.
    auto& stand = context.takeStand();
    page.songListening.push_back (stand.listen ([&page, &stand, &session] (const studio::StandNotice& notice)
    {
        if (notice.kind == studio::StandNotice::Kind::deckShown)
            score::syncScoreTakeMarks (page, stand, session.song);
    }));
}

void flipScoreChart (ScorePage& page)
{
    page.chartMode = ! page.chartMode;
    page.scrollY = 0;
    page.repaint();
}

void scorePageOpened (ScorePage& page)
{
    if (! page.takeOnStand)
    {
        page.selection.clear();
        page.publishSelection();
    }
    page.layoutDirty = true;
    page.repaint();
}
} // namespace mivodaw

#include "roll/RollBindings.h"
#include "roll/MidiCard.h"
#include "roll/RollRows.h"
#include "studio/BlockClipboard.h"

namespace mivodaw::roll
{
namespace
{
    // Notes of the edited song (not of a take's layer shown read-only).
    bool onEditedSong (const PianoRollEditor& roll, studio::PanelContext& context) { return roll.song == &context.session().song; }
} // namespace

void openOnTrack (PianoRollEditor& roll, studio::PanelContext& context, Song* song, int track, bool readOnly, bool drumLayout)
{
    roll.drumMode = drumLayout;
    roll.bindTrack (song, track, readOnly);
    if (! readOnly)
        context.selection().pointedTrack = track;
    roll.setHeldBack (heldAddedNotes (roll.proposalChanges(), roll.boundTrackName(), context.takeStand().heldBackNotes));
    if (! readOnly)
        roll.setRegion (context.engineLink().loopStart, context.engineLink().loopEnd);
}

bool zoomWhileShown (PianoRollEditor& roll, double factor)
{
    if (! roll.isVisible())
        return false;
    if (factor > 0.0)
        return roll.zoomBy (factor), true;
    roll.zoom = 0.0;
    roll.scrollBeat = 0.0;
    roll.repaint();
    return true;
}

void bindPianoRoll (PianoRollEditor& roll, studio::PanelContext& context, studio::WindowActions& actions, studio::HookRegistry& hooks)
{
    roll.sharedClipboard = &studio::blockClipboard().clipboardNotes; // one copy with the lanes
    // The take's MIDI cards in the transcript are the roll's small kin.
    context.cardMaker().midiCard = [] { return std::make_unique<MidiCard>(); };
    // What the roll shows is the view's value, for the desks that act on the
    // roll's track; the keys that give way to the roll's own ask it too.
    auto& onShow = context.view().roll;
    roll.onShowChanged = [&roll, &onShow] { onShow = { roll.isVisible(), roll.song, roll.trackIndex }; };
    roll.onShowChanged();
    context.commands().setConditionTest (studio::CommandCondition::rollHidden, [&onShow] { return ! onShow.shown; });
    actions.snapGridHook = [&roll] (double beats) { roll.grid = beats; }; // the header's grid snap
    actions.rollZoomHook = [&roll] (double factor) { return zoomWhileShown (roll, factor); }; // the canvas's zoom keys, while the roll shows
    roll.votedChords = [&roll, &context]() -> const std::vector<SongChord>*
    {
        // Only the edited song's vote: a take layer's preview song is another song.
        const auto& vote = context.agentLink().tools.chordVote;
        return onEditedSong (roll, context) && vote.votedSong == context.session().songName ? &vote.voted : nullptr;
    };
    // A vote that found chords for the open song: the chord names are drawn again.
    roll.chordVoteHeard = context.session().listenChordVote ([&roll] (const juce::String&) { roll.repaint(); });
    // The roll's proposal notes: the take's record of its track, found by
    // name whenever the roll opens or the take changes.
    roll.proposal = [&context]() -> const TrackChanges*
    {
        const auto& stand = context.takeStand();
        const int position = stand.rollDeltaPosition;
        const auto& records = stand.takeChanges.tracks;
        return juce::isPositiveAndBelow (position, (int) records.size()) ? &records[(size_t) position] : nullptr;
    };
    hooks.bind ("roll.onNotesChanged", "markSongEditedAction", roll.onNotesChanged, [&actions] { actions.markSongEditedAction(); });
    // A kit track's lane draws its notes again.
    hooks.bind ("roll.onKitTrackChanged", "", roll.onKitTrackChanged, [&actions] (int track) { actions.redrawLaneAction (track); }, 0);
    // A note edit the session took back after all (a take came onto the
    // stand during the gesture, or the edit went past the song's limits):
    // the gesture under way ends and the rows follow the song as it is again.
    actions.inPlaceEditRefused = [&roll]
    {
        roll.songReplaced();
        roll.repaint();
    };
    // Tracks moved, came or went: the roll stays on its track of the edited
    // song. A song replaced whole (opened again, an outside save adopted, a
    // take kept) ends the roll's gesture and the roll follows the new song.
    roll.listening = context.session().listen ([&roll, &context] (const studio::SongChange& change)
    {
        if (change.tracks != nullptr && onEditedSong (roll, context))
        {
            const int was = roll.trackIndex;
            if (const int now = change.tracks->subjectAfter (was); now != was || change.tracks->went (was))
            {
                roll.followTrack (now);
                roll.repaint();
            }
        }
        if (change.remakesLanes())
            roll.songReplaced();
    });
    hooks.bind ("roll.onProposalNoteClicked", "pianoRollHunkHoldAction", roll.onProposalNoteClicked,
                [&actions] (std::size_t note) { actions.pianoRollHunkHoldAction (note); }, std::size_t (0));
    // Guide notes sound only on a track of the edited song (not a take's layer).
    hooks.bind ("roll.onPreviewNote", "rollNoteAuditionAction", roll.onPreviewNote, [&roll, &context, &actions] (int pitch, int velocity)
    { actions.rollNoteAuditionAction (roll.trackIndex, onEditedSong (roll, context) ? 0 : 1, pitch, velocity); }, 60, 100);
    hooks.bind ("roll.onPreviewStop", "guideNotesOffAction", roll.onPreviewStop, [&actions] { actions.guideNotesOffAction(); });
    hooks.bind ("roll.onKeyPress", "typingKeyPressAction", roll.onKeyPress,
                [&actions] (const juce::KeyPress& k) { return actions.typingKeyPressAction (k); }, juce::KeyPress());
    hooks.bind ("roll.onKeyStateChange", "typingKeysAction", roll.onKeyStateChange, [&actions] { return actions.typingKeysAction(); });
    roll.fillPocketMenu = [&actions] (juce::PopupMenu& menu) { actions.grooveMenuAction (menu); };
    hooks.add ({ "roll.fillPocketMenu", "grooveMenuAction", [&roll]
                {
                    juce::PopupMenu menu;
                    if (! roll.fillPocketMenu)
                        return false;
                    roll.fillPocketMenu (menu);
                    return true;
                } });
    // The take guard at the start of a gesture: a refused one moves nothing.
    hooks.bind ("roll.onBeforeEdit", "pushUndoAction", roll.onBeforeEdit, [&actions] { return actions.pushUndoAction(); });
    hooks.bind ("roll.humanizeKernel", "humanizeAction", roll.humanizeKernel,
                [&actions] (int t, const std::vector<std::size_t>& n, const juce::String& seed)
                { return actions.humanizeAction (t, std::vector<int> (n.begin(), n.end()), seed); },
                0, std::vector<std::size_t> { 0 }, juce::String ("1"));
    hooks.bind ("roll.onReceipt", "rollReceiptAction", roll.onReceipt,
                [&actions] (const juce::String& op, int n, const juce::String& d) { actions.rollReceiptAction (op, n, d); }, juce::String(), 0,
                juce::String());
    hooks.bind ("roll.onNotesCopied", "rollNotesCopiedAction", roll.onNotesCopied, [&actions] { actions.rollNotesCopiedAction(); });
    // The inline ask stands at the roll's corner while the roll shows.
    actions.panelLinks.rollAskPlace = [&roll] (const juce::Component& window, studio::InlineAskInput& in) { placeAsk (roll, window, in); };
}
void placeAsk (const PianoRollEditor& roll, const juce::Component& top, studio::InlineAskInput& in)
{
    in.rollVisible = roll.isVisible();
    in.rollSelected = roll.selection.size();
    in.rollTopLeft = top.getLocalPoint (&roll, juce::Point<int>());
}
} // namespace mivodaw::roll

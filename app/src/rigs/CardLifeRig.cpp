// The life of the chat's take cards: born live when a take lands, archived to
// the song's cards file when the take is kept, dropped when the transcript is
// cleared and reborn frozen when the conversation is loaded again. Works on a
// scratch song in a temporary file and reopens the song that was current.
#include "rigs/SnapshotHarness.h"
#include "mainwindow/MainComponent.h"
#include "song/SongChanges.h"
#include "song/SongFile.h"
#include "studio/TakeCards.h"
#include "takes/TakeReview.h"
#include <cstdio>

namespace mivodaw
{
namespace
{
// Both tracks start without notes, so whatever the take adds to them counts as a change.
Song cardLifeSong()
{
    Song song;
    song.bpm = 120.0;
    song.lengthBars = 4.0;
    song.tracks.resize (2);
    song.tracks[0].name = "kick";
    song.tracks[0].sourceRef = "kick_punch";
    song.tracks[1].name = "lead";
    song.tracks[1].sourceRef = "saw_lead";
    return song;
}

// Builds the take as a copy of the song with a change on each track: four half-beat notes on the
// kick and another sound source on the lead. That is meant to give more than one live card, which
// the final check asks for. The master effects and the new bus give the rack card something to
// list.
Song cardLifeTake (const Song& song)
{
    auto take = song;
    for (int beat = 0; beat < 4; ++beat)
    {
        SongNote n;
        n.start = beat;
        n.len = 0.5;
        n.pitch = 36;
        n.vel = 0.9;
        n.chance = 1.0;
        take.tracks[0].notes.push_back (n);
    }
    take.tracks[1].sourceKind = "vst3";
    take.tracks[1].sourceRef = "vst3:Surge XT";
    SongFx saturate;
    saturate.id = "fx_saturate";
    saturate.params = { { "drive", 4.0f }, { "mix", 1.0f } };
    SongFx truePeak;
    truePeak.id = "fx_truepeak";
    truePeak.params = { { "ceiling", -1.2f } };
    take.master.push_back (saturate);
    take.master.push_back (truePeak);
    SongBus space;
    space.id = "space";
    SongFx reverb;
    reverb.id = "fx_reverb";
    reverb.params = { { "mix", 0.35f }, { "size", 0.62f } };
    space.fx.push_back (reverb);
    take.buses.push_back (space);
    return take;
}

// Cards of another type are passed over, so a stray one makes this count fall short of the number
// of cards reborn and fails the rig's check.
int frozenMidiCards (const studio::CardIndex<juce::Component>& cards)
{
    int frozen = 0;
    for (auto* c : cards.midiCards)
        if (auto* card = dynamic_cast<studio::TakeCardView*> (c); card != nullptr && card->state.frozen != 0)
            ++frozen;
    return frozen;
}

// For rack cards a state other than 0 is what counts as frozen; the rig sets the live card's state
// to 0 for contrast.
int frozenRackCards (const studio::CardIndex<juce::Component>& cards)
{
    int frozen = 0;
    for (auto* c : cards.rackCards)
        if (auto* card = dynamic_cast<studio::RackCardView*> (c); card != nullptr && card->state.state != 0)
            ++frozen;
    return frozen;
}
} // namespace

void SnapshotHarness::cardLifeRig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr || w->takeDesk.ownReview == nullptr)
        return notBuilt ("cardLifeRig", value, false);
    auto& session = w->session;
    auto& stand = w->takeStand;
    // File and name are remembered before the session is pointed at the scratch song; both are put
    // back at the end.
    const auto rememberedFile = session.songFile;
    const auto rememberedName = session.songName;
    const auto scratch = juce::File::createTempFile ("cardlife.json");
    session.songFile = scratch;
    session.songName = "_rig_cardlife";
    w->takeDesk.ownReview->clearTake();

    session.song = cardLifeSong();
    // The order is fixed by what each step reads: the take is copied from the scratch song, and
    // the change list compares the two, so both must be in place first.
    stand.takeSong = cardLifeTake (session.song);
    stand.takeChanges = describeSongChanges (session.song, stand.takeSong);
    stand.hasPendingTake = true;
    w->agentLink.setTakePending (true);
    if (w->takeDesk.ownReview->hooks.rebuildLanes)
        w->takeDesk.ownReview->hooks.rebuildLanes();
    w->refreshChatFlow();

    int rack = 0;
    // The loudness figures are written in by hand, so no audio has to be measured. With no live
    // rack card, or one without sections, rack stays 0 and the rig reports ok=0.
    if (auto* card = w->takeCards.liveRackCard())
    {
        card->state.lufs = -10.9;
        card->state.truePeak = -1.24;
        card->state.state = 0;
        card->stateChanged();
        rack = card->state.sections.empty() ? 0 : 1;
    }
    // Counted before the take is settled, because the number of cards reborn later is compared
    // with it.
    const int live = w->takeCards.liveTracks().size();

    const auto conversation = w->agentLink.requests.conversationId;
    const auto cardsFile = studio::chatCardsFile (w->paths.root, session.songName, conversation);
    // Any earlier cards file is removed first, so a file found afterwards was written by settling
    // this take. It must also be larger than 100 bytes: one of 80 bytes gives archived=0.
    cardsFile.deleteFile();
    w->takeDesk.ownReview->settleTakeCards (1);
    const int archived = cardsFile.existsAsFile() && cardsFile.getSize() > 100 ? 1 : 0;

    const auto conversationFile = w->paths.below ("songs/.chat/_rig_cardlife.jsonl");
    const auto now = (double) juce::Time::currentTimeMillis() / 1000.0;
    conversationFile.getParentDirectory().createDirectory();
    // Two JSON lines: a user's request and, nine seconds later, the verdict that accepts the take.
    // The file is written without a byte order mark, so its first line starts directly with the
    // brace.
    conversationFile.replaceWithText ("{\"t\": " + juce::String (now - 9.0, 2) + ", \"role\": \"user\", \"text\": \"make a beat\"}\r\n"
                                      + "{\"t\": " + juce::String (now, 2)
                                      + ", \"role\": \"verdict\", \"verdict\": \"accept\", \"text\": \"\"}\r\n",
                                      false, false, "\r\n");

    stand.hasPendingTake = false; // off the stand without a verdict
    w->agentLink.setTakePending (false);
    w->chatPanel.clearTranscript();
    // This is a reference to the window's own card index, not a copy, so the same name shows it
    // empty here and filled again after the load.
    const auto& cards = w->chatCards;
    const int dropped = cards.midiCards.empty() && cards.cardsByKey.empty() && cards.rackCards.empty() ? 1 : 0;

    // The pending take is already off the stand, so the cards counted next belong to the loaded
    // conversation and not to a live take.
    w->loadConversation();
    const int reborn = (int) cards.midiCards.size();
    const int frozen = frozenMidiCards (cards);
    const int racks = frozenRackCards (cards);
    // With two live cards a passing run has live=2, reborn=2 and frozen=2, and each of the other
    // figures at 1. If one of the two came back unfrozen, frozen=1 would differ from reborn=2 and
    // ok would be 0.
    const bool ok = live > 1 && rack == 1 && archived == 1 && dropped == 1 && reborn == live && frozen == reborn && racks == 1;
    std::printf ("[cardlife] live=%d rack=%d archived=%d dropped=%d reborn=%d frozen=%d racks=%d ok=%d\n", live, rack, archived, dropped,
                 reborn, frozen, racks, (int) ok);
    std::fflush (stdout);

    cardsFile.deleteFile();
    conversationFile.deleteFile();
    // The journal folder is asked for while the session still points at the scratch song, and the
    // name pattern limits the deletion to that song's copies.
    for (const auto& copy : juce::RangedDirectoryIterator (session.journalFolder(), false, "_rig_cardlife-*.json", juce::File::findFiles))
        copy.getFile().deleteFile();
    scratch.deleteFile();
    session.songFile = rememberedFile;
    session.songName = rememberedName;
    Song reopened;
    // The song comes back from its file, in the state last saved there, and replaces the scratch
    // song only if it loads.
    if (loadSong (rememberedFile, reopened))
        session.song = reopened;
    // Done after the song is back, so the lanes are rebuilt from it with the rig's take gone.
    w->takeDesk.ownReview->clearTake();
    if (w->takeDesk.ownReview->hooks.rebuildLanes)
        w->takeDesk.ownReview->hooks.rebuildLanes();
}
} // namespace mivodaw

// The window's wiring: every panel hook is bound and reaches its operation,
// every header control has its hint, title and style, and the header's own
// controls (snap, tempo, master, DIM, metronome, bar step, typed position,
// Loop Lab, pads, genre, verbs, jam column, ask box, attachments, overlays)
// do what they say.
#include "MainWindowTestSupport.h"
#include "base/FileOpener.h"
#include "base/UiSettings.h"
#include "studio/BlockClipboard.h"
#include "studio/Positions.h"
#include "studio/TempoEdits.h"
#include "song/SongFile.h"
#include "takes/TakeReview.h"
#include <map>
#include <optional>

using namespace mivodaw;
using mivodaw::test::WindowFixture;

namespace
{
juce::String tooltipText (juce::Component* c)
{
    auto* t = dynamic_cast<juce::TooltipClient*> (c);
    return t != nullptr ? t->getTooltip() : juce::String ("<no tooltip>");
}
} // namespace

// What a hook can change that a user would see or the producer would read:
// the status line, the transcript, the prompt box, the files of the exchange
// folder and of the songs folder, the song and its undo steps, the transport,
// the stand, the settings, the window's visible parts, dialogs and menus.
struct Observed
{
    juce::StringArray parts;

    static juce::String filesOf (const juce::File& folder)
    {
        juce::StringArray out;
        for (const auto& f : folder.findChildFiles (juce::File::findFiles, true, "*"))
            // Written on their own time: the window's heartbeat, the engine's
            // ears, the hand receipts of edits (the song shows those edits),
            // the voice take and the speech server's log (the prompt box and
            // the word ledger show what voice does).
            if (! juce::StringArray { "ui_alive", "ears.jsonl", "receipts.jsonl", "voice_take.raw", "voice_ear.log" }.contains (f.getFileName()))
                out.add (f.getRelativePathFrom (folder) + "=" + juce::String (f.getSize()) + ":"
                     + juce::String (f.getLastModificationTime().toMilliseconds()));
        out.sort (false);
        return out.joinIntoString (",");
    }

    static Observed of (MainComponent& w, const juce::File& root)
    {
        Observed o;
        auto add = [&o] (const char* what, const juce::String& v) { o.parts.add (juce::String (what) + "=" + v); };
        add ("status", w.headerBar.statusLabel.getText());
        add ("lines", juce::String (activitySink().recordedTexts().size()));
        add ("entries", juce::String ((int) w.chatPanel.entries.size()) + ":"
                            + (w.chatPanel.entries.empty() ? juce::String() : w.chatPanel.entries.back().text + "|"
                                                                                 + w.chatPanel.entries.back().items.joinIntoString (",")));
        add ("prompt", w.promptBox.getText());
        add ("exchange", filesOf (w.agentLink.exchangeDir));
        add ("songs", filesOf (root.getChildFile ("songs")));
        add ("song", songToText (w.session.song));
        add ("undo", juce::String ((int) w.session.history.undoTexts.size()) + "/" + juce::String ((int) (w.session.saveCountdown > 0)));
        auto& e = w.engineLink;
        add ("transport", juce::String ((int) e.isPlaying()) + " " + juce::String (e.getEdit() != nullptr ? e.positionSeconds() : -1.0) + " "
                              + juce::String (e.loopStart) + "-" + juce::String (e.loopEnd) + juce::String ((int) e.loopOn));
        add ("mutes", juce::String ((int) e.mutedTracks.size()) + "/" + juce::String ((int) e.soloedTracks.size()));
        const auto& t = w.takeStand;
        add ("stand", juce::String ((int) t.hasPendingTake) + juce::String ((int) t.auditioningTake) + juce::String ((int) t.listeningTake)
                          + juce::String ((int) t.takeStreaming) + " " + juce::String (t.walkIndex) + " "
                          + juce::String ((int) t.heldBackNotes.size()));
        add ("ui", uiSettingsFile().loadFileAsString());
        add ("actions", juce::String (w.actions.laneScale) + " " + juce::String ((int) w.actions.learnWaiting()) + " "
                            + juce::String ((int) studio::blockClipboard().clipboardNoteTracks.size()) + " " + juce::String ((int) w.actions.metronome.on));
        add ("selection", juce::String (w.laneStack.binder.selection.selectedTrack) + " " + juce::String (w.laneStack.binder.selection.pointedTrack));
        juce::StringArray shown;
        for (auto* c : w.getChildren())
            if (c->isVisible())
                shown.add (c->getName() + "@" + c->getBounds().toString());
        add ("shown", shown.joinIntoString (","));
        add ("desktop", juce::String (juce::Desktop::getInstance().getNumComponents()));
        add ("choosers", juce::String ((int) (w.producerDesk.fileChooser != nullptr)) + juce::String ((int) (w.producerDesk.attachChooser != nullptr)));
        add ("pass", juce::String ((int) t.passArmed));
        add ("hint", w.promptBox.getTextToShowWhenEmpty());
        add ("palette", juce::String ((int) w.paletteDrop.isVisible()));
        add ("pins", w.contextTray.shownPins.joinIntoString ("|"));
        add ("presets", w.presetBrowser.model.countText());
        auto* player = w.actions.previewPlayer.get();
        add ("preview", player == nullptr ? juce::String ("none")
                                          : juce::String ((int) player->isPlaying()) + " " + juce::String (player->transport.getGain(), 3)
                                                + " " + juce::String (player->fraction(), 2));
        add ("master", juce::String ((int) e.masterMuted) + juce::String ((int) e.monitorDim));
        auto* band = w.jamSession.player.get();
        add ("jam", w.headerBar.toolbar.jamButton.getButtonText() + " " + (band == nullptr ? juce::String ("none") : juce::String (band->gain.load(), 3)));
        int guides = 0;
        if (auto* edit = e.getEdit())
            for (auto* track : audio::getAudioTracks (*edit))
                guides += track->getNumGuideNotes();
        add ("guides", juce::String (guides));
        add ("frost", w.frostVeil.backdrop == nullptr ? juce::String ("none") : w.frostVeil.backdrop->getBounds().toString());
        add ("ledger", juce::String ((int) w.voiceLedger.utterances.size()) + "|" + w.voiceLedger.partial);
        const auto receipts = w.agentLink.exchangeDir.getChildFile ("receipts.jsonl").loadFileAsString();
        add ("rollReceipts", juce::String (juce::StringArray::fromLines (receipts).joinIntoString ("\n").indexOf ("hand.roll_") >= 0
                                               ? receipts.length() - receipts.replace ("hand.roll_", "").length() : 0));
        return o;
    }

    juce::String differences (const Observed& after) const
    {
        juce::StringArray changed;
        for (int i = 0; i < parts.size(); ++i)
            if (parts[i] != after.parts[i])
                changed.add (parts[i].upToFirstOccurrenceOf ("=", false, false));
        return changed.joinIntoString (",");
    }
};

// Every hook a panel offers is bound once and reaches its operation, and that
// operation does something: it writes a request, changes the song, the
// transport or a state, or shows a line, a dialog or a menu. A hook whose
// operation waits on a panel not built yet is named in the table below with
// the panel it waits for, and does nothing until then; once it does, it has
// to leave the table. Hooks the window answers itself (lookups) have no
// operation.
TEST_F (WindowFixture, EveryBoundHookIsSetAndReachesItsOperation)
{
    auto w = openWindow();
    w->setSize (1440, 900);
    w->headerBar.agentButton.setToggleState (true, juce::dontSendNotification); // the chat column shows: the prompt box has room
    w->resized();
    juce::StringArray traced;
    w->actions.trace = [&] (const char* name) { traced.add (name); };
    int choosers = 0;
    w->producerDesk.chooseImportFile = [&] (const juce::String&, std::function<void (const juce::File&)>) { ++choosers; };
    w->producerDesk.chooseAttachFiles = [&] (juce::FileChooser&, int, std::function<void (const juce::Array<juce::File>&)>) { ++choosers; };

    // The operations still waiting, by the later panel they wait for.
    const std::map<juce::String, juce::String> waiting {
        { "grid.onScenesLaunched", "live play (pad controller lights)" },
        { "grid.onSongEdited", "live grid" },
    };
    // Hooks that answer a lookup through their operation (their effect is the answer).
    const juce::StringArray answers { "pads.sceneName", "mixer.canOpenFace", "rail.itemHint", "rack.listFaustFx", "rack.listPlugins", "rack.pluginAt", "roll.onKeyPress",
                                      "roll.onKeyStateChange", "reference.getPlayPosition", "reference.isPlaying",
                                      "reference.getRenderFile", "reference.getPeaks", "deck.selectedInstrument" };

    // A take on the stand that adds a note to the first track, for the
    // hooks that act on one; the roll bound to that track.
    auto takeOnStand = [&]
    {
        if (w->takeStand.hasPendingTake)
            return;
        auto take = w->session.song;
        auto note = take.tracks[0].notes.empty() ? SongNote {} : take.tracks[0].notes[0];
        note.start += 1.0;
        note.pitch = 77;
        take.tracks[0].notes.push_back (note);
        saveSong (take, root.getChildFile ("songs/_prop_" + w->session.songName + ".json"));
        w->pianoRoll.bindTrack (&w->session.song, 0, false);
        w->takeDesk.ownReview->loadTake ("_prop_" + w->session.songName);
        ASSERT_TRUE (w->takeStand.hasPendingTake);
    };
    auto playPreview = [&]
    {
        const auto wav = root.getChildFile ("preview.wav");
        juce::AudioBuffer<float> b (1, 8000 * 120); // long: it barely moves while the test looks
        b.clear();
        {
            juce::WavAudioFormat format;
            std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (new juce::FileOutputStream (wav), 8000.0, 1, 16, {}, 0));
            writer->writeFromAudioSampleBuffer (b, 0, b.getNumSamples());
        }
        w->referencePlayer.onPlayFile (wav, 0.0f);
    };
    // A loop over bars from the n-th: the pins name it once they are refreshed.
    auto loopBars = [&] (int n)
    {
        w->engineLink.loopStart = 4.0 * n;
        w->engineLink.loopEnd = 4.0 * n + 8.0;
        w->engineLink.loopOn = true;
    };
    // Hooks whose neutral arguments ask for nothing: the state that gives
    // them something to do (made before the window is looked at), and the
    // call with arguments that ask for something.
    struct Act
    {
        std::function<void()> setup, fire;
    };
    auto& ear = w->voiceMicButton.ear;
    // A describe request that asks the service for nothing: switched off, it
    // says so (with the service allowed to run it would start one).
    std::optional<mivodaw::test::ScopedEnv> sidecarAllowed, describeOff;
    const std::map<juce::String, Act> acts {
        { "presets.refresh", { [&]
          {
              root.getChildFile ("library.json")
                  .replaceWithText (R"({"vst_presets": [{"plugin": "Surge XT", "name": "Noir Pad", "category": "pads"},
                                                        {"plugin": "Odin2", "name": "Glass", "category": "keys"}]})");
              w->headerBar.presetRailButton.setToggleState (true, juce::dontSendNotification);
          }, [&]
          {
              w->presetBrowser.refresh();
              w->headerBar.presetRailButton.setToggleState (false, juce::dontSendNotification);
          } } },
        { "rail.onDescribe", { [&]
          {
              sidecarAllowed.emplace ("MIVODAW_NO_SIDECAR", nullptr);
              describeOff.emplace ("MIVODAW_DESCRIBE", "0");
          }, [&]
          {
              w->browserRail.onDescribe ("warm analog bass");
              describeOff.reset();
              sidecarAllowed.reset();
          } } },
        { "rack.askAgent", { {}, [&] { w->fxRack.askAgent ("what does the master chain need?"); } } },
        { "chat.onRetry", { [&] { w->agentLink.events.lastAsk = "make it faster"; }, [&] { w->chatPanel.onRetry(); } } },
        { "chat.onPickVariant", { {}, [&] { w->chatPanel.onPickVariant ("B"); } } },
        { "chat.onKeep", { takeOnStand, [&] { w->chatPanel.onKeep(); } } },
        { "chat.onPass", { [&] { takeOnStand(); w->takeDesk.ownReview->keepReleased(); }, [&] { w->chatPanel.onPass(); } } },
        { "deck.onPassWithReason", { [&] { takeOnStand(); w->takeDesk.ownReview->keepReleased(); }, [&] { w->proposalDeck.onPassWithReason ("too busy"); } } },
        { "roll.onProposalNoteClicked", { takeOnStand, [&] { w->pianoRoll.onProposalNoteClicked (0); } } },
        { "score.onSelectionAction", { {}, [&] { w->views.scorePage.onSelectionAction ("what key is the chorus in?"); } } },
        { "reference.onAsk", { {}, [&] { w->referencePlayer.onAsk ("compare the low end with the reference"); } } },
        { "ruler.onIntensify", { {}, [&] { w->views.ruler.onIntensify ("verse", 0.5f); } } },
        { "ruler.onSectionCommand", { {}, [&] { w->views.ruler.onSectionCommand ("insert_before", 0); } } },
        { "prompt.onTextChange", { [&] { w->promptBox.setText ("/", false); }, [&] { w->promptBox.onTextChange(); } } },
        { "prompt.onReturnKey", { [&] { w->promptBox.setText ("/zzz", false); }, [&] { w->promptBox.onReturnKey(); } } },
        { "voice.onStateChanged", { [&] { ear.voiceOn = true; ear.vadState = 2; }, [&] { ear.onStateChanged(); } } },
        { "voice.onCommit", { [&] { ear.voiceOn = true; ear.onPartial ("make it"); }, [&] { ear.onCommit (1); } } },
        { "voice.onWords", { [&] { ear.voiceOn = true; }, [&] { ear.onWords (2, "darker please"); } } },
        { "history.onPick", { {}, [&] { w->historyPanel.onPick ("0123456789abcdef0123456789abcdef01234567", "songs/demo_track.json"); } } },
        { "roll.onPreviewNote", { [&] { w->pianoRoll.trackIndex = 0; }, [&] { w->pianoRoll.onPreviewNote (60, 100); } } },
        { "roll.onPreviewStop", { [&] { w->pianoRoll.trackIndex = 0; w->pianoRoll.onPreviewNote (62, 100); }, [&] { w->pianoRoll.onPreviewStop(); } } },
        { "score.auditionNoteOff", { [&] { w->views.scorePage.auditionNoteOn (0, 66, 0.8f); }, [&] { w->views.scorePage.auditionNoteOff(); } } },
        { "score.auditionNoteOn", { {}, [&] { w->views.scorePage.auditionNoteOn (0, 64, 0.8f); } } },
        { "roll.fillPocketMenu", { [&] { root.getChildFile ("library").createDirectory(); test::sourceRoot().getChildFile ("library/grooves.json").copyFileTo (root.getChildFile ("library/grooves.json")); },
                                   [&] {
                                       juce::PopupMenu menu;
                                       w->pianoRoll.fillPocketMenu (menu);
                                       for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
                                           if (it.getItem().text == "straight" && it.getItem().action)
                                               it.getItem().action();
                                       root.getChildFile ("library").deleteRecursively(); // the later hooks see the project as it was
                                   } } },
        { "roll.onNotesCopied", { [&] { studio::blockClipboard().clipboardNotes = { SongNote {} }; studio::blockClipboard().clipboardNoteTracks = { 1 }; },
                                  [&] { w->pianoRoll.onNotesCopied(); } } },
        { "mixer.onProducerContextToggled", { [&] { loopBars (1); }, [&] { w->views.mixerPanel.onProducerContextToggled(); } } },
        { "dock.onProducerContextToggled", { [&] { loopBars (2); }, [&] { w->views.mixDockPanel.onProducerContextToggled(); } } },
        { "rack.onContextChanged", { [&] { loopBars (3); }, [&] { w->fxRack.onContextChanged(); } } },
        { "deck.onWalkToHunk", { {}, [&] { w->proposalDeck.onWalkToHunk (1); } } },
        { "voice.onPartial", { [&] { ear.voiceOn = true; }, [&] { ear.onPartial ("make it"); } } },
        { "mixer.onScopeModeChanged", { {}, [&] { w->views.mixerPanel.onScopeModeChanged (w->views.mixerPanel.masterScopeMode == 1 ? 0 : 1); } } },
        { "dock.onScopeModeChanged", { {}, [&] { w->views.mixDockPanel.onScopeModeChanged (w->views.mixDockPanel.masterScopeMode == 1 ? 0 : 1); } } },
        { "score.onSeek", { {}, [&] { w->views.scorePage.onSeek (8.0); } } },
        { "score.onSelectionChanged", { {}, [&] { w->views.scorePage.onSelectionChanged ({ { 0, { 0, 1 } } }); } } },
        { "score.onLyricEdited", { {}, [&] { w->views.scorePage.onLyricEdited (1, "la la"); } } },
        { "score.onHarmonyEdited", { {}, [&] { w->views.scorePage.onHarmonyEdited (1, 2, "Am | F"); } } },
        { "veil.onPick", { [&] { w->actions.seekSongBeat (0.0); }, [&] { w->stageVeil.onPick (12.0); } } },
        { "score.onExport", { {}, [&] { w->views.scorePage.onExport ("pdf"); } } },
        { "rail.onSelect", { {}, [&]
          {
              mivodaw::browser::RailItem project;
              project.section = "PROJECTS";
              project.name = w->session.songName;
              w->browserRail.onSelect (project);
          } } },
        { "port.onSeek", { {}, [&] { w->factoryPort.onSeek (4.0); } } },
        { "reference.onStop", { playPreview, [&] { w->referencePlayer.onStop(); } } },
        { "reference.onGainDb", { playPreview, [&] { w->referencePlayer.onGainDb (-6.0f); } } },
        { "reference.onSeek", { playPreview, [&] { w->referencePlayer.onSeek (0.5); } } },
        { "reference.onMuteMix", { {}, [&] { w->referencePlayer.onMuteMix (! w->engineLink.masterMuted); } } },
        { "factory.setTrackParam", { {}, [&] { w->factoryPanel.setTrackParam (0, -1, "cutoff", 0.25f); } } },
        { "factory.setMasterParam", { {}, [&] { w->factoryPanel.setMasterParam (0, "drive", 2.0f); } } },
        { "inspector.persistParam", { {}, [&] { w->inspectorPanel.persistParam (0, -1, "cutoff", 0.3f); } } },
        { "mixer.onParamEdited", { {}, [&] { w->views.mixerPanel.onParamEdited (0, -1, "cutoff", 0.35); } } },
        { "dock.onParamEdited", { {}, [&] { w->views.mixDockPanel.onParamEdited (0, -1, "cutoff", 0.4); } } },
        { "deck.setFxParam", { [&] { w->rollTrackIndex = 0; }, [&] { w->liveDeck.setFxParam ("cutoff", 0.45); } } },
        { "factory.setBusParam", { [&]
          {
              auto song = w->session.song;
              SongBus bus;
              bus.id = "space";
              SongFx reverb;
              reverb.id = "fx_reverb";
              bus.fx.push_back (reverb);
              song.buses.push_back (bus);
              w->session.commit (song, "a bus with an effect");
          }, [&] { w->factoryPanel.setBusParam ((int) w->session.song.buses.size() - 1, 0, "size", 3.5f); } } },
        { "round.onPlay", { [&]
          {
              playPreview(); // writes preview.wav
              w->referencePlayer.onStop();
          }, [&] { w->roundStrip.onPlay (root.getChildFile ("preview.wav")); } } },
        { "deck.setBandLevel", { [&]
          {
              w->jamSession.offlinePlayer = true;
              w->jamSession.ensurePlayer();
          }, [&] { w->liveDeck.setBandLevel (0.7); } } },
        { "frost.onClick", { [&]
          {
              w->frostVeil.content = std::make_unique<juce::Component>();
              w->frostVeil.setVisible (true);
          }, [&] { w->frostVeil.onClick(); } } },
        { "frost.onRefresh", { [&]
          {
              w->faceWindows.frost = {};
              w->frostVeil.backdrop = nullptr;
          }, [&] { w->frostVeil.onRefresh(); } } },
        { "inspector.setFxBypass", { [&]
          {
              auto song = w->session.song;
              SongFx trim;
              trim.id = "fx_trim";
              song.tracks[0].fx.push_back (trim);
              w->session.commit (song, "an effect to bypass");
          }, [&] { w->inspectorPanel.setFxBypass (0, (int) w->session.song.tracks[0].fx.size() - 1, true); } } },
    };

    ASSERT_GE (w->studio.hookRegistry.bindings().size(), 90u);
    juce::StringArray names, dead, stillWaiting;
    for (const auto& b : w->studio.hookRegistry.bindings())
    {
        SCOPED_TRACE (b.hook);
        EXPECT_FALSE (names.contains (b.hook)) << "bound twice";
        names.add (b.hook);
        // Each hook from a still window: no menu or dialog open, nothing
        // playing, no save pending, an empty status line and transcript tail.
        juce::PopupMenu::dismissAllActiveMenus();
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        pump (5);
        if (w->engineLink.isPlaying())
            w->engineLink.stopPlayback();
        if (auto* player = w->actions.previewPlayer.get())
            player->stop();
        w->session.saveCountdown = 0;
        ear.voiceOn = false;
        ear.vadState = 0;
        w->faceWindows.closeFaceWindow();
        w->headerBar.statusLabel.setText ({}, juce::dontSendNotification);
        w->refreshPins(); // the pins as the pulse would have them already
        const auto act = acts.find (b.hook);
        if (act != acts.end() && act->second.setup)
            act->second.setup();
        activitySink().clearRecorded();
        const int choosersBefore = choosers;
        const auto before = Observed::of (*w, root);
        traced.clear();
        if (act != acts.end())
            act->second.fire();
        else
            EXPECT_TRUE (b.fire()) << "not bound";
        if (b.operation.isEmpty())
            continue;
        EXPECT_TRUE (traced.contains (b.operation)) << "reached " << traced.joinIntoString (", ");
        auto changed = before.differences (Observed::of (*w, root)) + (choosers != choosersBefore ? "chooser" : "");
        const bool waits = waiting.count (b.hook) > 0;
        if (changed.isEmpty())
        {
            // What comes back on the message thread (the history's load
            // answers from its thread): a hook that must act gets until its
            // effect shows, a waiting one a moment.
            pumpUntil ([&] { return (changed = before.differences (Observed::of (*w, root))).isNotEmpty(); }, waits ? 20 : 10000);
        }
        if (answers.contains (b.hook))
            continue;
        if (changed.isEmpty() && ! waits)
            dead.add (b.hook + " -> " + b.operation);
        if (changed.isNotEmpty() && waits)
            stillWaiting.add (b.hook + " (" + changed + ")");
    }
    EXPECT_TRUE (dead.isEmpty()) << "hooks whose operation does nothing:\n" << dead.joinIntoString ("\n");
    EXPECT_TRUE (stillWaiting.isEmpty()) << "hooks named as waiting that now act:\n" << stillWaiting.joinIntoString ("\n");
    for (const auto& [hook, panel] : waiting)
        EXPECT_TRUE (names.contains (hook)) << hook << " is no hook";
    for (const auto& [hook, act] : acts)
        EXPECT_TRUE (names.contains (hook)) << hook << " is no hook";
    juce::PopupMenu::dismissAllActiveMenus();
    pump (50);
}

// The header's producer buttons do what they say: MAKE refuses without an
// audio track and says so, HUM and "-> Song" write their requests, Explain
// writes its revise ask, "bring a song" opens the stems importer's chooser
// as the Connectors menu does, and the empty chat's start cards do the same.
TEST_F (WindowFixture, TheProducersButtonsWriteTheirRequests)
{
    auto w = openWindow();
    w->setSize (1440, 900);
    w->resized();
    juce::StringArray choosers;
    w->producerDesk.chooseImportFile = [&] (const juce::String& title, std::function<void (const juce::File&)>) { choosers.add (title); };
    const auto request = w->agentLink.exchangeDir.getChildFile ("request.json");
    auto requestType = [&]
    {
        const auto type = juce::JSON::parse (request.loadFileAsString())["type"].toString();
        request.deleteFile();
        return type;
    };
    auto& t = w->headerBar.toolbar;
    w->rollTrackIndex = 0;

    t.makeButton.onClick();
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "MAKE needs an audio track selected");
    EXPECT_EQ (requestType(), "");
    t.humButton.onClick();
    EXPECT_EQ (requestType(), "hum_topline");
    w->agentLink.verbs.keptJamTake = "jam_take_1";
    t.toSongButton.onClick();
    EXPECT_EQ (requestType(), "verb");
    EXPECT_TRUE (w->agentLink.verbs.keptJamTake.isEmpty());
    t.bringSongButton.onClick();
    w->chatPanel.onMakeTrack (0);
    EXPECT_EQ (choosers, juce::StringArray ({ "Import any song as editable stems", "Import any song as editable stems" }));
    w->chatPanel.onMakeTrack (1);
    EXPECT_EQ (requestType(), "make_track");

    auto take = w->session.song;
    take.bpm += 4.0;
    saveSong (take, root.getChildFile ("songs/_prop_" + w->session.songName + ".json"));
    w->takeDesk.ownReview->loadTake ("_prop_" + w->session.songName);
    ASSERT_TRUE (w->takeStand.hasPendingTake);
    t.explainButton.onClick();
    pump (20);
    EXPECT_TRUE (request.loadFileAsString().contains ("\"revise\": true")) << request.loadFileAsString();
    EXPECT_EQ (requestType(), "prompt");
    EXPECT_EQ (t.explainButton.getButtonText(), "Explained");
    EXPECT_FALSE (t.explainButton.isEnabled());
}

TEST_F (WindowFixture, HeaderHintsTitlesAndStylesAreExact)
{
    auto w = openWindow();
    struct Row
    {
        const char *control, *hint, *title, *style;
    };
    const Row rows[] {
        { "gridKnob", "GRID - the snap resolution as a detented rotary (mirrors the snap box)", "Grid resolution", "" },
        { "clickKnob", "CLICK level - the metronome's own trim (persists)", "Click level", "" },
        { "homeButton", "RETURN TO ZERO", "", "" },
        { "backBarButton", "REWIND one bar (through the real transport)", "", "" },
        { "forwardBarButton", "FORWARD one bar", "", "" },
        { "stopAllButton", "STOP ALL - stop the transport and silence every voice (MIDI panic)", "", "" },
        { "padBankPrevButton", "PAD BANK - previous page of scenes", "", "" },
        { "padBankNextButton", "PAD BANK - next page of scenes", "", "" },
        { "playButton", "play / stop  -  space", "", "" },
        { "loopButton", "loop playback over the region (drag on the ruler to set one; toggling with none set loops 8 bars "
                        "at the playhead)", "", "" },
        { "undoButton", "undo  -  ctrl+Z", "", "" },
        { "redoButton", "redo  -  ctrl+shift+Z", "", "" },
        { "addTrackButton", "add a track by hand - or just ask the producer for one", "", "glyph:plus" },
        { "exportButton", "EXPORT - master wav, stems, and every world this song can travel to", "", "glyph:out" },
        { "auditionButton", "A/B the take against the current song", "", "" },
        { "keepButton", "KEEP the take - it lands in your Time Machine", "", "" },
        { "passButton", "PASS - the base song stays untouched; say why and the next take obeys", "", "" },
        { "snapBox", "grid snap  -  G flips GRID <-> SLIP", "Grid snap", "snapjewel" },
        { "songPickBox", "switch song", "Song picker", "" },
        { "newSongButton", "start a new song", "", "primary" },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.control);
        auto* c = w->headerBar.controlNamed (r.control);
        ASSERT_NE (c, nullptr);
        EXPECT_EQ (tooltipText (c), r.hint);
        EXPECT_EQ (c->getTitle(), r.title);
        EXPECT_EQ (c->getComponentID(), r.style);
    }
    EXPECT_EQ (w->headerBar.addTrackButton.getButtonText(), "Track");
    EXPECT_EQ (w->headerBar.agentButton.getComponentID(), "glyph:spark");
    EXPECT_EQ (w->headerBar.connectButton.getComponentID(), "glyph:plug");
    EXPECT_EQ (w->headerBar.historyButton.getComponentID(), "glyph:clock");
    EXPECT_EQ (w->headerBar.bpmLabel.getComponentID(), "sevenseg");
    for (auto* k : std::initializer_list<juce::Component*> { &w->headerBar.tapButton, &w->headerBar.clkButton, &w->headerBar.keysButton })
        EXPECT_EQ (k->getComponentID(), "keycap");
}

TEST_F (WindowFixture, SnapBoxKnobLabChipsAndPadPages)
{
    auto w = openWindow();
    EXPECT_EQ (w->headerBar.snapBox.getText(), "snap: 1/16");
    w->headerBar.snapBox.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (w->pianoRoll.grid, 4.0);
    w->headerBar.gridKnob.setValue (4.0, juce::sendNotificationSync);
    EXPECT_EQ (w->headerBar.snapBox.getText(), "snap: 1/16");
    EXPECT_DOUBLE_EQ (w->pianoRoll.grid, 0.25);

    auto chip = [&] (const char* caption) -> juce::TextButton&
    {
        for (auto* c : w->headerBar.toolbar.labChips)
            if (c->getButtonText() == caption)
                return *c;
        throw std::runtime_error ("no chip");
    };
    ASSERT_EQ (w->headerBar.toolbar.labChips.size(), 7);
    chip ("sparser").setToggleState (true, juce::dontSendNotification);
    chip ("denser").triggerClick();
    pump (30);
    EXPECT_TRUE (chip ("denser").getToggleState());
    EXPECT_FALSE (chip ("sparser").getToggleState());
    chip ("denser").triggerClick(); // off again: sparser stays off
    pump (30);
    EXPECT_FALSE (chip ("denser").getToggleState());
    EXPECT_FALSE (chip ("sparser").getToggleState());

    Song scenes = w->session.song;
    scenes.scenes.clear();
    for (int i = 0; i < 17; ++i)
        scenes.scenes.add ("s" + juce::String (i));
    w->liveGrid.song = &scenes;
    for (int i = 0; i < 4; ++i)
        w->headerBar.toolbar.padBankNextButton.triggerClick();
    pump (30);
    EXPECT_EQ (w->headerBar.toolbar.padPage, 2);
    for (int i = 0; i < 4; ++i)
        w->headerBar.toolbar.padBankPrevButton.triggerClick();
    pump (30);
    EXPECT_EQ (w->headerBar.toolbar.padPage, 0);
    w->liveGrid.song = &w->session.song;
}

TEST_F (WindowFixture, TempoEditsTakeOneUndoStepAndRevertOutOfRange)
{
    auto w = openWindow();
    auto& s = w->session;
    const double start = s.song.bpm;
    const int undoBefore = (int) s.history.undoTexts.size();

    w->headerBar.bpmLabel.setText ("128 bpm", juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (s.song.bpm, 128.0);
    EXPECT_EQ (w->headerBar.bpmLabel.getText(), "128 BPM");
    EXPECT_EQ ((int) s.history.undoTexts.size(), undoBefore + 1);
    EXPECT_EQ (s.saveCountdown, 30);
    EXPECT_NEAR (w->engineLink.getEdit()->tempoSequence.getTempo (0)->getBpm(), 128.0, 1e-9);

    w->headerBar.bpmLabel.setText ("300", juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (s.song.bpm, 128.0);
    EXPECT_EQ (w->headerBar.bpmLabel.getText(), "128 BPM");
    EXPECT_EQ ((int) s.history.undoTexts.size(), undoBefore + 1);

    w->headerBar.bpmLabel.onNudge (0.1);
    EXPECT_DOUBLE_EQ (s.song.bpm, 128.1);
    EXPECT_EQ (w->headerBar.bpmLabel.getText(), "128.1 BPM");
    w->headerBar.bpmLabel.onNudge (500);
    EXPECT_DOUBLE_EQ (s.song.bpm, 220.0);
    const int atTop = (int) s.history.undoTexts.size();
    w->headerBar.bpmLabel.onNudge (1); // nothing to change: no snapshot
    EXPECT_EQ ((int) s.history.undoTexts.size(), atTop);
    w->headerBar.bpmLabel.onNudge (-1000);
    EXPECT_DOUBLE_EQ (s.song.bpm, 40.0);
    s.undo();
    EXPECT_DOUBLE_EQ (s.song.bpm, 220.0);
    juce::ignoreUnused (start);
    EXPECT_EQ (studio::bpmReadoutText (120.0), "120 BPM");
    EXPECT_EQ (studio::bpmReadoutText (120.5), "120.5 BPM");
}

TEST_F (WindowFixture, MasterPotDimAndPeakReset)
{
    auto w = openWindow();
    auto master = [&] { return w->engineLink.getEdit()->getMasterVolumePlugin()->getVolumeDb(); };
    w->masterPot.writeValue (-3.0f);
    EXPECT_DOUBLE_EQ (w->session.song.masterGainDb, -3.0);
    EXPECT_EQ (w->masterPot.valueText(), "-3.0");
    w->headerBar.dimButton.setToggleState (true, juce::sendNotificationSync);
    w->headerBar.dimButton.onClick();
    EXPECT_NEAR (master(), -23.0f, 1e-4);
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "monitors dimmed -20 dB (live only)");
    w->headerBar.dimButton.setToggleState (false, juce::dontSendNotification);
    w->headerBar.dimButton.onClick();
    EXPECT_NEAR (master(), -3.0f, 1e-4);

    w->headerBar.outputMeter.peakHoldDb[0] = -2.0f;
    w->headerBar.outputMeter.peakHoldDb[1] = -1.0f;
    w->engineLink.startPlayback();
    w->headerBar.peakResetButton.onClick();
    EXPECT_FLOAT_EQ (w->headerBar.outputMeter.peakHoldDb[0], -100.0f);
    EXPECT_FLOAT_EQ (w->headerBar.outputMeter.peakHoldDb[1], -100.0f);
    w->engineLink.stopPlayback();
}

// The transport display's second line joins the status text and the
// label's; it is joined again only when the label changed, so every way the
// label changes must get through, and a second look with nothing changed
// must give the same line.
TEST_F (WindowFixture, TheDisplaysSecondLineFollowsTheStatusLabel)
{
    auto w = openWindow();
    ASSERT_TRUE (w->headerBar.transportLcd.statusText);
    struct Step
    {
        const char* how;
        std::function<void (MainComponent&)> act;
        const char* label;
    };
    const std::vector<Step> steps {
        { "the window's status", [] (MainComponent& m) { m.studio.statusLine.set ("first words"); }, "first words" },
        { "the label set directly", [] (MainComponent& m) { m.headerBar.statusLabel.setText ("second words", juce::dontSendNotification); }, "second words" },
        { "the label's value", [] (MainComponent& m) { m.headerBar.statusLabel.getTextValue() = "third words"; }, "third words" },
        { "cleared", [] (MainComponent& m) { m.headerBar.statusLabel.setText ({}, juce::dontSendNotification); }, "" },
        { "the same text again", [] (MainComponent& m) { m.studio.statusLine.set ("first words"); m.studio.statusLine.set ("first words"); }, "first words" },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.how);
        step.act (*w);
        EXPECT_EQ (w->headerBar.statusLabel.getText(), step.label);
        // A value written under the label reaches it (and so the display) by
        // message, as the label's own repaint does.
        const auto expected = studio::displayStatusText (w->headerBar.statusText, step.label);
        EXPECT_TRUE (WindowFixture::pumpUntil ([&] { return w->headerBar.transportLcd.statusText() == expected; }, 5000))
            << w->headerBar.transportLcd.statusText();
        EXPECT_EQ (w->headerBar.transportLcd.statusText(), expected) << "asked again with nothing changed";
    }
    w->headerBar.statusText = "44.1 kHz";
    EXPECT_EQ (w->headerBar.transportLcd.statusText(), studio::displayStatusText ("44.1 kHz", "first words")) << "the status part moved";
}

TEST_F (WindowFixture, MetronomeBarStepAndTypedPosition)
{
    setUiValue ("clickRecOnly", true);
    auto w = openWindow();
    w->headerBar.clkButton.setToggleState (true, juce::dontSendNotification);
    w->headerBar.clkButton.onClick();
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "metronome ON (recording only)");
    EXPECT_TRUE (getUiFlag ("click", false));

    w->headerBar.transportLcd.onGoto ("2.1");
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "-> 2.1");
    // The audio thread may snap a stopped position to its nearest sample
    // between the set and the read: within half a sample (44.1 kHz or more) is on the bar.
    const double halfSample = 0.5 / 44100.0;
    const double bar2 = w->engineLink.positionSeconds();
    EXPECT_NEAR (bar2, 240.0 / w->session.song.bpm, halfSample);
    w->headerBar.forwardBarButton.onClick();
    EXPECT_NEAR (w->engineLink.positionSeconds(), 2 * 240.0 / w->session.song.bpm, 2 * halfSample);
    w->headerBar.homeButton.onClick();
    EXPECT_NEAR (w->engineLink.positionSeconds(), 0.0, 1e-9);
}

TEST_F (WindowFixture, GenreBoxVerbsAndJamColumn)
{
    root.getChildFile ("agent/genres.json").replaceWithText (R"(["house", "", "drill"])");
    setUiValue ("jamVibe", "wave");
    setUiValue ("jamGain", 5);
    auto w = openWindow();
    auto& t = w->headerBar.toolbar;
    EXPECT_EQ (t.genreBox.getNumItems(), 3);
    EXPECT_EQ (t.genreBox.getItemId (2), 4);
    EXPECT_EQ (t.genreBox.getText(), "(auto)");
    EXPECT_EQ (t.jamGenreBox.getText(), "house");
    EXPECT_EQ (t.jamVibeBox.getText(), "wave");
    EXPECT_DOUBLE_EQ (t.bandLevelSlider.getValue(), 1.5);

    // Each click writes its request (taken away here, as the producer would).
    juce::StringArray verbs;
    const auto request = root.getChildFile ("agent/ipc/request.json");
    const auto take = [&]
    {
        if (request.existsAsFile())
            verbs.add (juce::JSON::parse (request)["verb"].toString());
        request.deleteFile();
    };
    ASSERT_EQ (t.verbButtons.size(), 5);
    ASSERT_EQ (t.colorButtons.size(), 3);
    for (auto* b : t.verbButtons)
    {
        b->onClick();
        take();
    }
    for (auto* b : t.colorButtons)
    {
        b->onClick();
        take();
    }
    EXPECT_EQ (verbs.joinIntoString (","), "doctor,prescribe,automix,humanize,finish,color,color,color");

    // FINISH clicks the "Finish" verb as a real click would.
    verbs.clear();
    t.finishButton.onClick();
    pump (50);
    take();
    EXPECT_EQ (verbs.joinIntoString (","), "finish");

    t.genreBox.setSelectedId (4, juce::sendNotificationSync);
    EXPECT_EQ (getUiSetting ("genreFor:" + w->session.songName), "drill|user");
}

TEST_F (WindowFixture, AskBoxClosesOnceAndAttachmentsNeverRun)
{
    auto w = openWindow();
    juce::StringArray traced;
    w->actions.trace = [&] (const char* name) { traced.add (name); };
    auto& ask = w->headerBar.toolbar.askBox;

    w->headerBar.toolbar.askOpen = true;
    ask.setVisible (true);
    ask.setText ("   ");
    ask.onReturnKey();
    EXPECT_FALSE (w->headerBar.toolbar.askOpen);
    EXPECT_FALSE (ask.isVisible());
    EXPECT_FALSE (traced.contains ("sendPrompt(0)"));

    w->headerBar.toolbar.askOpen = true;
    ask.setText (" louder ");
    ask.onReturnKey();
    EXPECT_TRUE (traced.contains ("sendPrompt(0)"));
    ask.onEscapeKey(); // already closed: nothing
    ask.onFocusLost();
    EXPECT_FALSE (w->headerBar.toolbar.askOpen);

    std::vector<juce::StringArray> launched;
    base::fileOpener().setLaunch ([&] (const juce::StringArray& argv) { launched.push_back (argv); return true; });
    const auto inbox = root.getChildFile ("inbox");
    inbox.createDirectory();
    const auto report = inbox.getChildFile ("report.pdf");
    report.replaceWithText ("%PDF");
    const auto hostile = inbox.getChildFile ("$(touch x).pdf");
    hostile.replaceWithText ("%PDF");
    const auto program = inbox.getChildFile ("run.sh");
    program.replaceWithText ("#!/bin/sh\ntouch ran\n");
    program.setExecutePermission (true);

    w->producerDesk.openAttachment (report);
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "opened report.pdf (system viewer)");
    w->producerDesk.openAttachment (hostile);
    w->producerDesk.openAttachment (program);
    w->producerDesk.openAttachment (inbox.getChildFile ("missing.pdf"));
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "opened missing.pdf (system viewer)");
    base::fileOpener().setLaunch ({});

    ASSERT_EQ (launched.size(), 3u);
    EXPECT_EQ (launched[0], juce::StringArray ("xdg-open", report.getFullPathName()));
    EXPECT_EQ (launched[1], juce::StringArray ("xdg-open", hostile.getFullPathName()));
    EXPECT_NE (launched[2][1], program.getFullPathName()); // never the program itself
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("x").exists());
    EXPECT_FALSE (inbox.getChildFile ("ran").exists());
}

TEST_F (WindowFixture, RoomAndConnectorFadeInOnceAndRefreshTheirRows)
{
    auto w = openWindow();
    w->setSize (1400, 900);
    w->headerBar.roomButton.onClick();
    EXPECT_TRUE (w->settingsVault.isVisible());
    EXPECT_EQ (w->settingsDesk.fadeCount, 1);
    const auto rows = w->settingsVault.rows;
    w->settingsVault.rows.clear();
    w->headerBar.roomButton.onClick(); // already open: rows again, no second fade
    EXPECT_EQ (w->settingsDesk.fadeCount, 1);
    EXPECT_EQ (w->settingsVault.rows, rows);
    w->settingsVault.onClose();
    EXPECT_FALSE (w->settingsVault.isVisible());

    w->headerBar.connectButton.onClick();
    EXPECT_TRUE (w->connectorBay.isVisible());
    EXPECT_EQ (w->connectorBay.songName, w->session.songName);
    EXPECT_EQ (w->settingsDesk.fadeCount, 2);
    pump (250);
    EXPECT_FLOAT_EQ (w->connectorBay.getAlpha(), 1.0f);
}

TEST_F (WindowFixture, HookAnswersReadTheWindowWhenCalled)
{
    auto w = openWindow();
    const int n = (int) w->session.song.tracks.size();
    ASSERT_GT (n, 0);

    // Past the last track the ten-colour list goes on; 12 is its third colour
    // once the song has at most 12 tracks.
    if (n <= 12)
    {
        EXPECT_EQ (w->factoryPanel.trackColour (12).getARGB(), 0xfff8b48au);
    }
    EXPECT_FLOAT_EQ (w->factoryPanel.trackLevelDb (w->lanes.size() + 3), -100.0f);
    EXPECT_FLOAT_EQ (w->inspectorPanel.trackLevelDb (w->lanes.size() + 4), -100.0f);
    EXPECT_FLOAT_EQ (w->factoryPanel.returnLevelDb (99), -100.0f);

    w->laneStack.binder.selection.laneSelection.clear();
    w->rollTrackIndex = 2;
    EXPECT_EQ (w->inspectorPanel.selectedTrack(), -1);
    w->laneStack.binder.selection.laneSelection = { 2 };
    EXPECT_EQ (w->inspectorPanel.selectedTrack(), 2);

    // The socket row: sync state through the bay (0 before its hook), no Link peers.
    EXPECT_EQ (w->headerBar.portalFoot.linkPeers(), -1);
    auto bayHook = w->connectorBay.syncMode;
    w->connectorBay.syncMode = {};
    EXPECT_EQ (w->headerBar.portalFoot.syncMode(), 0);
    w->connectorBay.syncMode = bayHook;
    EXPECT_EQ (w->headerBar.portalFoot.syncMode(), 0);

    // Titles, loudness and the score's colours.
    w->proposalDeck.earsLufs = -14.04;
    EXPECT_EQ (w->factoryPanel.lastTakeText(), "-14.0 LUFS");
    EXPECT_TRUE (w->factoryPanel.statusText().startsWith ("MIVO CORE  -  " + w->session.songName + "  -  "));
    EXPECT_EQ (w->views.scorePage.trackColour (-1), theme::accent);
    EXPECT_EQ (w->views.scorePage.trackColour (n), theme::accent);

    // Closing the rack and the inspector clears the window's own flags.
    w->viewState.fxRackOpen = w->viewState.inspectorOpen = true;
    w->fxRack.onClose();
    w->inspectorPanel.onClose();
    EXPECT_FALSE (w->viewState.fxRackOpen);
    EXPECT_FALSE (w->viewState.inspectorOpen);

    // The chat's audition does nothing without a pending take.
    juce::StringArray traced;
    w->actions.trace = [&] (const char* name) { traced.add (name); };
    w->chatPanel.onAudition();
    pump (30);
    // Only the audition's own operations count: the window's timers may run
    // others while the loop is pumped on a busy machine.
    EXPECT_FALSE (traced.joinIntoString (",").containsIgnoreCase ("audition")) << traced.joinIntoString (",");
    EXPECT_FALSE (w->takeStand.auditioningTake);

    // The mixer's view choices are stored as the desks show them.
    w->views.mixerPanel.onScopeModeChanged (1);
    EXPECT_EQ (w->views.mixDockPanel.masterScopeMode, 1);
    EXPECT_TRUE (getUiFlag ("mixImage", false));
    w->views.mixerPanel.onSignalToggled (true);
    EXPECT_EQ (getUiSetting ("mixSignal"), "1");

    // The scope feed copies nothing for an empty request.
    float l[4] {}, r[4] {};
    EXPECT_EQ (w->factoryPanel.masterSamples (l, r, 0), 0);

    // The roll copies into the lanes' one copy, and its notes carry no source track.
    auto& copy = studio::blockClipboard();
    EXPECT_EQ (w->pianoRoll.sharedClipboard, &copy.clipboardNotes);
    copy.clipboardNotes = { SongNote {} };
    copy.clipboardNoteTracks = { 2 };
    w->pianoRoll.onNotesCopied();
    EXPECT_TRUE (copy.clipboardNoteTracks.empty());
    EXPECT_EQ (copy.clipboardNotes.size(), 1u);
    copy = {};
}

TEST_F (WindowFixture, MixerViewPreferencesAtStart)
{
    setUiValue ("mixImage", true);
    setUiValue ("mixSignal", true);
    auto w = openWindow();
    EXPECT_EQ (w->views.mixerPanel.masterScopeMode, 1);
    EXPECT_EQ (w->views.mixDockPanel.masterScopeMode, 1);
    EXPECT_TRUE (w->views.mixerPanel.signalOpen);
    EXPECT_FALSE (w->views.mixDockPanel.signalOpen);
}

// Pictures of the wired header (written to MIVODAW_SHOT_DIR when it is set):
// a hint shown, the metronome on, the live view, the settings plate and the
// connector bay open.
TEST_F (WindowFixture, WiredHeaderPictures)
{
    auto w = openWindow();
    w->setSize (1600, 900);
    auto shoot = [&] (const char* name) { EXPECT_TRUE (test::shoot (*w, name).isValid()); };

    w->headerBar.clkButton.setToggleState (true, juce::dontSendNotification);
    w->headerBar.clkButton.onClick();
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "metronome ON (rides play + record)");
    shoot ("wired_metronome_on_1600.png");

    w->headerBar.viewSwitch.onPick (4);
    shoot ("wired_live_view_1600.png");
    w->headerBar.viewSwitch.onPick (1);

    w->headerBar.roomButton.onClick();
    pump (250);
    shoot ("wired_room_open_1600.png");
    w->settingsVault.onClose();
    w->headerBar.connectButton.onClick();
    pump (250);
    shoot ("wired_connector_open_1600.png");
    w->connectorBay.onClose();
}

// The rack through the window: the mixer's target codes, the chain commit's
// line, its live plug-ins by the engine link's lookup, and the editor that
// waits for the face windows.
TEST_F (WindowFixture, TheRackOpensOnTheMixersTargetsAndCommitsThroughTheWindow)
{
    auto w = openWindow();
    pump (50);
    auto& rack = w->fxRack;
    const auto tail = juce::String (" - knobs edit live AND persist; ctrl+click a module = agent context");
    SongBus echo;
    echo.id = "echo";
    w->session.song.buses.push_back (echo);

    w->actions.openSelectedRackAction (-3);
    EXPECT_TRUE (w->viewState.fxRackOpen);
    EXPECT_EQ (rack.kind, FxRackPanel::Kind::bus);
    EXPECT_EQ (rack.targetIndex, 1);
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "rack: bus:echo" + tail);
    EXPECT_TRUE (w->chainSelected);
    w->actions.openSelectedRackAction (-1);
    EXPECT_EQ (rack.kind, FxRackPanel::Kind::master);
    // A switch in the rack's header moves the meters along.
    ASSERT_TRUE (rack.targetLevel);
    w->lanes[2]->levelDb = -12.0f;
    rack.showTarget (FxRackPanel::Kind::track, 2);
    EXPECT_EQ (rack.targetLevel(), -12.0f);
    w->actions.openSelectedRackAction (3);
    EXPECT_EQ (rack.kind, FxRackPanel::Kind::track);
    EXPECT_EQ (rack.targetIndex, 3);
    EXPECT_EQ (w->rollTrackIndex, 3);
    EXPECT_FALSE (w->chainSelected);

    // A structural edit: one line, the song saved, the engine's plug-in behind every module.
    activitySink().clearRecorded();
    SongFx comp;
    comp.id = comp.type = "comp";
    const auto before = rack.pluginList()->size();
    rack.addEntry (comp);
    EXPECT_TRUE (activitySink().recordedTexts().contains ("[ui] " + w->session.song.tracks[3].name + " chain -> "
                                                          + juce::String ((int) before + 1) + " fx"));
    ASSERT_EQ (rack.modules.size(), (int) before + 1);
    EXPECT_NE (rack.pluginAt ((int) before), nullptr);
    EXPECT_EQ (rack.modules.getLast()->knobs.size(), 5);

    // Double-click's editor waits for the face windows: it reaches its operation only.
    juce::StringArray traced;
    w->actions.trace = [&] (const char* name) { traced.add (name); };
    rack.openEditor (0);
    EXPECT_TRUE (traced.contains ("openRackFaceAction"));
    w->actions.trace = nullptr;
}

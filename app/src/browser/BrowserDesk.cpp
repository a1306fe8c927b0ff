/*
 * Connects the browser side of the window (rails, song box, crate, pocket grooves and loop cards)
 * to the session and the engine. bind() fills hook tables with lambdas, and most of the other
 * methods run when those hooks or a menu item or card are used. Lists read from the project folder
 * go into the rail's model and appear once its rows are rebuilt. An audition makes the engine play
 * a loop in place of the song; ending it stops playback and rebuilds the engine from the session's
 * song. The audition flag, the auditioned index, the loop names and the cards have to be kept in
 * step.
 */
#include "browser/BrowserDesk.h"
#include "base/Env.h"
#include "base/ProjectPaths.h"
#include "browser/BrowserRail.h"
#include "browser/Library.h"
#include "browser/NewProject.h"
#include "browser/PresetBrowser.h"
#include "browser/RailToggles.h"
#include "browser/SongCatalogue.h"
#include "browser/SongFolder.h"
#include "browser/SongPickBox.h"
#include "studio/InstrumentNames.h"
#include "studio/PluginNames.h"
#include <cstdio>

namespace mivodaw::browser
{
// ops reads p.root while paths moves p away. Members are initialised in the order the class
// declares them, so ops has to be declared before paths.
BrowserDesk::BrowserDesk (studio::PanelContext& c, studio::WindowActions& a, base::ProjectPaths p, BrowserRail& r, SongPickBox& box,
                          PresetBrowser& s, juce::Component& h, RailButtons b)
    : ops (c, p.root), context (c), actions (a), paths (std::move (p)), rail (r), songBox (box), sounds (s), host (h), buttons (b)
{
}

BrowserDesk::~BrowserDesk()
{
    *alive = false;
    // loopCards owns the buttons and the host only shows them, so they are detached before the
    // array goes.
    for (auto* card : loopCards)
        host.removeChildComponent (card);
}

// The window lays itself out and repaints: the loop cards or the rail came or went.
void BrowserDesk::relayout() const { context.view().layout.relayoutAndRepaint(); }

//==============================================================================
void BrowserDesk::bind()
{
    // The hooks set here capture this without a lifetime check, so they may be called only while
    // the desk exists.
    actions.planNewProject = [this] { return newProjectPlan (paths.songsFolder()); };
    context.session().hooks.refreshChords = [this] { refreshChords(); };
    actions.rescanSongs = [this] { scanSongs(); };
    // The track menus' two doors to the Sounds rail.
    actions.panelLinks.soundCount = [this] { return thousands (sounds.soundCount()); };
    actions.panelLinks.browseSounds = [this] (int track) { browsePresets (buttons.sounds, context, track, actions); };
    // A finished import: the song lists first, then the song opened or joined.
    context.agentLink().tools.connectors.hooks.rescanSongs = [this] { scanSongs(); };
    // A finished plug-in rescan: the engine reads the scanned list again and
    // the rail's lists follow it.
    context.agentLink().tools.connectors.hooks.reloadPlugins = [this]
    {
        context.engineLink().reloadScannedPlugins();
        actions.refreshCrateRail();
    };

    ops.status = context.status().setter();
    actions.railDrops.crateLoop = [this] (const juce::File& loop) { ops.placeIntoSong (loop); }; // a crate loop dropped on the canvas
    actions.railDrops.laneItem = [this] (int track, const juce::String& kind, const juce::String& name, double beat)
    { ops.laneDrop (track, kind, name, beat); };
    ops.refreshRail = [this] { actions.refreshCrateRail(); };
    ops.endAudition = [this] { endLoopAudition(); };
    ops.showLiveGrid = [this] { context.view().pageAsks.show (studio::Page::live); }; // the view keys open it as its toggle would
    ops.takeAuditioned = [this] { return context.takeStand().auditioningTake; };
    ops.setTrackSource = [this] (int t, const juce::String& kind, const juce::String& name)
    {
        // Tested when called, not when bound, so the action may be filled in later than this hook;
        // until then the call does nothing.
        if (actions.setTrackSource)
            actions.setTrackSource (t, kind, name);
    };
    ops.applyPreset = [this] (int t, const juce::String& plugin, const juce::String& preset) { actions.applyPresetToTrack (t, plugin, preset); };
    ops.writeVerb = [this] (const juce::String& verb, const juce::var& args)
    {
        // Also answers false when no writeVerbRequest is set.
        return actions.writeVerbRequest && actions.writeVerbRequest (verb, args);
    };

    actions.refreshRail = [this]
    {
        // A seam that is set supplies its list in place of the engine's own; the built-in
        // instruments below work the same way.
        const auto plugins = seams.pluginNames ? seams.pluginNames() : studio::knownPluginNames (context.engineLink());
        const auto lists = readLibraryLists (paths.root, seams.builtinInstruments ? seams.builtinInstruments() : studio::builtinInstrumentNames());
        auto& m = rail.model;
        m.instruments = lists.instruments;
        m.kits = lists.kits;
        m.vst3Plugins = plugins;
        m.crateLoops = lists.crateLoops;
        m.grooves = lists.grooves;
        m.crateLabels = lists.crateLabels;
        m.grooveLabels = lists.grooveLabels;
        if (base::envIsSet ("MIVODAW_SNAPSHOT"))
            for (const auto& line : lists.snapshotLines)
                std::printf ("%s\n", line.toRawUTF8());
        // From here on scanSongs refreshes the rail as well; before the first fill it updates only
        // the song box.
        rail.filled = true;
        rail.rebuildRows();
        refreshProjectRail();
    };

    actions.describeAnswered = [this] (const juce::String& text, const juce::var& answer)
    {
        auto rows = describeRowsFromAnswer (answer);
        const int n = (int) rows.size();
        // An answer without rows leaves the previous results and their query on show, and the
        // caller learns of it from the returned 0.
        if (n > 0)
        {
            rail.model.describeItems = std::move (rows);
            rail.model.describeQuery = text;
            rail.rebuildRows();
        }
        return n;
    };

    actions.loadPresetLibrary = [this] { fillSoundsRail(); };

    auto& lib = actions.library;
    // Copied into each lambda that needs it, because this local ends with bind() while the hooks
    // live on.
    const auto crateFile = [this] (const juce::String& name) { return crateFileFor (paths.root, name); };
    lib.addNew = [this, crateFile] (const juce::String& section, const juce::String& item)
    {
        // Crate items go straight to ops as files. Other sections need railTrack to be set and are
        // placed at beat 0.0.
        if (section == "CRATE")
            ops.placeIntoSong (crateFile (item));
        else if (actions.railDrops.railTrack) // the track desk's door
            actions.railDrops.railTrack (section, item, 0.0);
    };
    lib.toLauncher = [this, crateFile] (const juce::String& item) { ops.toLauncherScene (crateFile (item)); };
    lib.auditionCrate = [this, crateFile] (const juce::String& item) { auditionCrateLoop (crateFile (item)); };
    lib.toSlot = [this] (int t, int s, const juce::String& kind, const juce::String& name) { ops.toSlot (t, s, kind, name); };
    lib.crateMenu = [this] { showCrateMenu(); };
    lib.pocketMenu = [this] { showPocketMenu(); };
    lib.pocketItems = [this] (juce::PopupMenu& menu) { addPocketItems (menu); };
}

void BrowserDesk::bindLoopItems (studio::StudioAgentHooks& agent)
{
    agent.onLoopItems = [this] (const juce::StringArray& items)
    {
        // Stored before the cards are built, because cards and names are matched by position
        // afterwards.
        loopNames = items;
        buildLoopCards();
    };
}

juce::String BrowserDesk::describeSelfTest()
{
    buttons.files.setToggleState (true, juce::dontSendNotification); // the rail on show
    relayout();
    const auto line = rail.describeSelfCheck();
    relayout();
    return line;
}

void BrowserDesk::registerCommands (studio::CommandTable& table)
{
    table.bindMenu ("agent.crate", [this] { actions.showCrate(); });
}

//==============================================================================
void BrowserDesk::scanSongs()
{
    const auto listing = listSongFolder (paths.songsFolder()); // one listing for both lists
    if (rail.filled)
        refreshProjectRail (listing);
    songBox.setSongs (songBoxNames (listing));
    songBox.showSong (context.session().songName); // the open song stays named in the box
}

void BrowserDesk::refreshProjectRail() { refreshProjectRail (listSongFolder (paths.songsFolder())); }

void BrowserDesk::refreshProjectRail (const std::vector<SongFileEntry>& listing)
{
    // The catalogue is read on the first refresh and reused after that, so a later change to
    // index.json does not reach this desk, whereas the song listing is passed in anew each time.
    if (! songCatalogRead)
    {
        songCatalogRead = true;
        songCatalog = readSongCatalog (paths.below ("songs/.catalog/index.json"), paths.root);
    }
    const auto projects = projectRailFor (paths.songsFolder(), listing, songCatalog);
    rail.model.projects = projects.projects;
    rail.model.projectLabels = projects.labels;
    rail.rebuildRows();
    if (base::envIsSet ("MIVODAW_SNAPSHOT"))
    {
        std::printf ("%s\n", projectRailLine (projects).toRawUTF8());
        std::fflush (stdout);
    }
}

void BrowserDesk::addChordVoteDuty (studio::Pulse& pulse)
{
    pulse.add ("chord vote", studio::Pulse::everyTick(), [this] (juce::uint32 now) { chordVoteStep (now); });
}

void BrowserDesk::refreshChords()
{
    const auto& session = context.session();
    // A song that already has chords, or a session without a song name, starts no vote.
    if (! session.song.chords.empty() || session.songName.isEmpty())
        return;
    context.agentLink().tools.chordVote.start (paths.root, base::pythonFor (paths.root), session.songName, context.nowMs());
}

[[gnu::hot]] void BrowserDesk::chordVoteStep (juce::uint32 now)
{
    std::vector<SongChord> chords;
    // tick stands first so that it runs on every pulse. The song's chords are tested again at the
    // end because some may have been written while the vote ran, and those take precedence. The
    // local list only shows whether the vote found anything.
    if (context.agentLink().tools.chordVote.tick (now, chords) == ChordVote::Step::ended && ! chords.empty()
        && context.session().song.chords.empty())
        context.session().chordsVoted();
}

void BrowserDesk::fillSoundsRail()
{
    // The sounds go in before the tooltip is made, since its text quotes their count.
    sounds.setSounds (readSounds (paths.root, seams.offeredInstruments ? seams.offeredInstruments() : studio::offeredInstrumentNames()));
    buttons.sounds.setTooltip (soundsRailTooltip());
}

juce::String BrowserDesk::soundsRailTooltip() const
{
    return "the Sounds rail: " + thousands (sounds.soundCount()) + " sounds - drag one onto any lane";
}

std::function<juce::String()> BrowserDesk::soundsRailCaption() const
{
    // Counts anew at each call, unlike the tooltip, whose number stays fixed until the next fill.
    // The function must not outlive the desk.
    return [this] { return "Sounds Rail (" + thousands (sounds.soundCount()) + " sounds)"; };
}

//==============================================================================
void BrowserDesk::endLoopAudition()
{
    if (! loopAuditionActive)
        return;
    // Lowered before the engine is touched, so a nested call returns at the check above and the
    // song is rebuilt only once.
    loopAuditionActive = false;
    for (auto* card : loopCards)
        card->setToggleState (false, juce::dontSendNotification);
    auditionedLoop = -1;
    context.engineLink().stopPlayback();
    context.engineLink().rebuildEngine (context.session().song);
    context.status().set ("back to " + context.session().songName);
}

void BrowserDesk::auditionCrateLoop (const juce::File& file)
{
    Song loop;
    double beats = 0.0;
    // The loop is read before the running audition ends, so an unreadable file leaves the current
    // sound playing.
    if (! ops.readLoop (file, loop, beats))
        return;
    endLoopAudition();
    auditionLoopSong (loop, beats);
    // Set last, because endLoopAudition may just have written its own "back to" message.
    context.status().set ("auditioning crate: " + file.getFileNameWithoutExtension() + " - stop brings the song back");
}

// Shared by crate loops and loop cards. It leaves auditionedLoop alone: a crate loop keeps it at
// -1, so the cards' Keep and "-> Song" do not act on it, and auditionLoop sets it afterwards.
void BrowserDesk::auditionLoopSong (const Song& loop, double beats)
{
    loopAuditionActive = true;
    context.engineLink().auditionSong (loop, beats);
}

void BrowserDesk::showCrateMenu()
{
    juce::PopupMenu menu;
    const auto files = crateFiles (paths.root);
    if (files.isEmpty())
        menu.addItem ("(crate is empty - right-click a loop card to keep it)", false, false, [] {});
    // The menu is shown asynchronously, so a choice may arrive after the desk is gone. Each item
    // carries a weak pointer and its own copy of the file and tests the pointer before it uses the
    // desk.
    const std::weak_ptr<bool> safe = alive;
    for (const auto& f : files)
    {
        juce::PopupMenu sub;
        sub.addItem ("Audition (looped)", [this, safe, f] { if (! safe.expired()) auditionCrateLoop (f); });
        sub.addItem ("Place into song", [this, safe, f] { if (! safe.expired()) ops.placeIntoSong (f); });
        sub.addItem ("To launcher slots (new scene)", [this, safe, f] { if (! safe.expired()) ops.toLauncherScene (f); });
        sub.addSeparator();
        sub.addItem ("Delete from crate", [this, safe, f]
        {
            if (safe.expired())
                return;
            // A crate entry may consist of two files, the loop file and a .wav with the same base
            // name; both go, and the rail is then refreshed so that the entry disappears from it.
            f.deleteFile();
            f.withFileExtension ("wav").deleteFile();
            context.logLine ("[crate] deleted " + f.getFileName());
            actions.refreshCrateRail();
        });
        menu.addSubMenu (f.getFileNameWithoutExtension(), sub);
    }
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&buttons.crate));
}

void BrowserDesk::showPocketMenu()
{
    juce::PopupMenu menu;
    addPocketItems (menu);
    menu.showMenuAsync (juce::PopupMenu::Options().withMousePosition());
}

void BrowserDesk::addPocketItems (juce::PopupMenu& menu)
{
    const std::weak_ptr<bool> safe = alive;
    // The item without a name is shown as "Off" and hands that empty name to selectPocket like any
    // other choice.
    for (const auto& item : pocketMenuItems (paths.root, shownPocket))
        menu.addItem (item.name.isEmpty() ? juce::String ("Off") : item.name, item.enabled, item.ticked, [this, safe, name = item.name]
        {
            if (! safe.expired())
                selectPocket (name);
        });
}

bool BrowserDesk::selectPocket (const juce::String& name)
{
    const auto choice = choosePocket (paths.root, name);
    // A failed choice changes nothing but the status line: the shown pocket and its tick stay.
    if (! choice.ok)
    {
        context.status().set (choice.status);
        return false;
    }
    // Keeps the name the groove itself carries, not the requested one; pocketMenuItems receives it
    // when the menu is next built.
    shownPocket = choice.groove.name;
    if (actions.library.showPocket)
        actions.library.showPocket (choice.groove.name, choice.groove.offsets, choice.groove.velocities);
    if (choice.status.isNotEmpty())
        context.status().set (choice.status);
    return true;
}

//==============================================================================
void BrowserDesk::buildLoopCards()
{
    for (auto* card : loopCards)
        host.removeChildComponent (card);
    loopCards.clear();
    // An old index would point into the new names. loopAuditionActive stays as it is, so a loop
    // that is still playing can be ended later.
    auditionedLoop = -1;

    // The new button belongs to loopCards, and the returned pointer serves only to finish setting
    // it up, so it must not be deleted or kept past the next rebuild.
    const auto add = [this] (const juce::String& text, std::function<void()> click)
    {
        auto* b = loopCards.add (new juce::TextButton (text));
        b->onClick = std::move (click);
        host.addAndMakeVisible (b);
        return b;
    };
    // Labels count from 1 and indices from 0: "Loop 1" auditions index 0. These cards are added
    // before the action buttons, so card i and name i share a position.
    for (int i = 1; i <= loopNames.size(); ++i)
    {
        auto* b = add ("Loop " + juce::String (i) + "  >", [this, i] { auditionLoop (i - 1); });
        // A click does not toggle the card; auditionLoop lights it once the loop has been read.
        b->setClickingTogglesState (false);
    }
    if (! loopNames.isEmpty())
    {
        // Placing and closing delete the cards: not from inside a card's own click.
        const auto later = [this] (void (BrowserDesk::*step)())
        {
            return [this, safe = std::weak_ptr<bool> (alive), step]
            {
                // Runs the step after the click handler has returned. The weak pointer is tested
                // only then, as the desk may go away in between.
                juce::MessageManager::callAsync ([this, safe, step]
                {
                    if (! safe.expired())
                        (this->*step)();
                });
            };
        };
        add ("-> Song", later (&BrowserDesk::placeAuditionedLoop));
        // Called directly, since keeping a loop deletes no cards.
        add ("Keep", [this] { keepAuditionedLoop(); })->setTooltip ("save the auditioned loop to the crate (with its prompt provenance)");
        add ("X", later (&BrowserDesk::dismissLoopCards));
    }
    relayout();
}

void BrowserDesk::auditionLoop (int index)
{
    if (! juce::isPositiveAndBelow (index, loopNames.size()))
        return;
    Song loop;
    double beats = 0.0;
    // Read first, as for crate loops: on failure the current audition and its lit card remain.
    if (! ops.readLoop (loopSongFile (paths.root, loopNames[index]), loop, beats))
        return;
    endLoopAudition();
    auditionLoopSong (loop, beats);
    // Exactly the chosen card is lit. Stopping at the number of names spares the action buttons
    // that follow the loop cards.
    for (int i = 0; i < loopNames.size() && i < loopCards.size(); ++i)
        loopCards[i]->setToggleState (i == index, juce::dontSendNotification);
    // Set after endLoopAudition, which resets it to -1.
    auditionedLoop = index;
    context.status().set ("auditioning loop " + juce::String (index + 1) + " (looping)");
}

void BrowserDesk::placeAuditionedLoop()
{
    if (auditionedLoop < 0 || auditionedLoop >= loopNames.size())
    {
        context.logLine ("[ui] audition a loop first, then place it");
        return;
    }
    // With the flag down, an endLoopAudition call during the placing returns at once and leaves
    // the stop and rebuild to dismissLoopCards.
    loopAuditionActive = false; // the card's own stop follows
    // Has to come before dismissLoopCards, which empties loopNames and resets the index used here.
    ops.placeIntoSong (loopSongFile (paths.root, loopNames[auditionedLoop]));
    dismissLoopCards();
    context.status().set ("back to " + context.session().songName); // the song plays again where the loop did
}

void BrowserDesk::keepAuditionedLoop()
{
    // The index is -1 until a card has been auditioned, and again after the audition ends, so Keep
    // works only while a card's loop is the current one.
    if (auditionedLoop < 0 || auditionedLoop >= loopNames.size())
    {
        context.logLine ("[ui] audition a loop first, then Keep it");
        return;
    }
    // The last argument counts from 1 like the card labels: index 0 is kept as loop 1. The
    // audition goes on and the cards stay.
    ops.keep (loopSongFile (paths.root, loopNames[auditionedLoop]), context.agentLink().lastLoopPrompt, context.session().songName,
              auditionedLoop + 1);
}

// The cards go (the last first), the audition ends without the message that
// returns from a loop, playback stops and the edited song is the engine's again.
void BrowserDesk::dismissLoopCards()
{
    // Emptied first, so auditionLoop finds no valid index while the cards are being removed.
    loopNames.clear();
    // Counting down keeps the remaining indices valid while the array shrinks.
    for (int i = loopCards.size(); --i >= 0;)
    {
        host.removeChildComponent (loopCards[i]);
        loopCards.remove (i);
    }
    loopAuditionActive = false;
    auditionedLoop = -1;
    // Stop and rebuild happen here even when no audition was running, so closing the cards also
    // stops the song if it is playing.
    context.engineLink().stopPlayback();
    context.engineLink().rebuildEngine (context.session().song);
    relayout();
}
} // namespace mivodaw::browser

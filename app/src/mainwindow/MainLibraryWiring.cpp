// The library's bindings: the rail's lists read from the project, the crate
// menu and the crate audition, placements from the rail, the canvas, the
// lanes and the live grid through the library's operations, and the roll's
// pocket menu.
#include "mainwindow/MainComponent.h"
#include "audioengine/Edit.h"
#include "audioengine/TransportControl.h"
#include "base/Env.h"
#include "browser/Library.h"
#include "commands/SoundMenus.h"
#include "studio/Positions.h"

void MainComponent::wireLibrary()
{
    auto& ops = libraryOps;
    ops.status = [this] (const juce::String& t) { setStatus (t); };
    ops.refreshRail = [this] { actions.refreshCrateRail(); };
    ops.endAudition = [this] { endLoopAudition(); };
    ops.showLiveGrid = [this]
    {
        if (! views.liveViewButton.getToggleState())
        {
            views.liveViewButton.setToggleState (true, juce::dontSendNotification);
            toggleLiveViewAction();
        }
    };
    ops.takeAuditioned = [this] { return takeStand.auditioningTake; };
    ops.setTrackSource = [this] (int t, const juce::String& kind, const juce::String& name)
    {
        if (actions.setTrackSource)
            actions.setTrackSource (t, kind, name);
    };
    ops.applyPreset = [this] (int t, const juce::String& plugin, const juce::String& preset)
    { actions.applyPresetToTrack (t, plugin, preset); };
    ops.writeVerb = [this] (const juce::String& verb, const juce::var& args)
    {
        return actions.writeVerbRequest && actions.writeVerbRequest (verb, args);
    };

    keepLoopHook = [this] (const juce::File& file)
    {
        libraryOps.keep (file, agentLink.lastLoopPrompt, session.songName, auditionedLoop + 1);
    };
    placeLoopHook = [this] (const juce::File& file)
    {
        loopAuditionActive = false; // the card's own stop follows
        libraryOps.placeIntoSong (file);
    };

    actions.refreshRail = [this]
    {
        juce::StringArray plugins;
        if (auto* engine = engineLink.getEngine())
            for (const auto& type : engine->getPluginManager().knownPluginList.getTypes())
                plugins.addIfNotAlreadyThere (type.name);
        const auto lists = mivodaw::browser::readLibraryLists (paths.root, mivodaw::commands::builtinInstrumentNames());
        auto& m = browserRail.model;
        m.instruments = lists.instruments;
        m.kits = lists.kits;
        m.vst3Plugins = plugins;
        m.crateLoops = lists.crateLoops;
        m.grooves = lists.grooves;
        m.crateLabels = lists.crateLabels;
        m.grooveLabels = lists.grooveLabels;
        if (mivodaw::base::envIsSet ("MIVODAW_SNAPSHOT"))
            for (const auto& line : lists.snapshotLines)
                std::printf ("%s\n", line.toRawUTF8());
        browserRail.filled = true;
        browserRail.rebuildRows();
        refreshProjectRail();
    };

    actions.describeAnswered = [this] (const juce::String& text, const juce::var& answer)
    {
        auto rows = mivodaw::browser::describeRowsFromAnswer (answer);
        const int n = (int) rows.size();
        if (n > 0)
        {
            browserRail.model.describeItems = std::move (rows);
            browserRail.model.describeQuery = text;
            browserRail.rebuildRows();
        }
        return n;
    };

    actions.loadPresetLibrary = [this] { fillSoundsRail(); };

    auto& lib = actions.library;
    const auto crateFile = [this] (const juce::String& name) { return mivodaw::browser::crateFileFor (paths.root, name); };
    lib.addNew = [this, crateFile] (const juce::String& section, const juce::String& item)
    {
        if (section == "CRATE")
            libraryOps.placeIntoSong (crateFile (item));
        else
            addTrackFromRail (section, item, 0.0);
    };
    lib.toLauncher = [this, crateFile] (const juce::String& item) { libraryOps.toLauncherScene (crateFile (item)); };
    lib.auditionCrate = [this, crateFile] (const juce::String& item) { auditionCrateLoop (crateFile (item)); };
    lib.toSlot = [this] (int t, int s, const juce::String& kind, const juce::String& name) { libraryOps.toSlot (t, s, kind, name); };
    lib.crateMenu = [this] { showCrateMenu(); };
    lib.pocketMenu = [this] { showPocketMenu(); };
    lib.pocketItems = [this] (juce::PopupMenu& menu) { addPocketItems (menu); };

    laneBinder.bindEditHooks = [bind = laneBinder.bindEditHooks, this] (TrackLane& lane, int track)
    {
        if (bind)
            bind (lane, track);
        lane.onItemDropped = [this, track] (const juce::String& kind, const juce::String& name, double beat)
        { libraryOps.laneDrop (track, kind, name, beat); };
    };
}

juce::String MainComponent::describeSelfTest()
{
    libraryButton.setToggleState (true, juce::dontSendNotification);
    resized();
    const auto line = browserRail.describeSelfCheck();
    resized();
    return line;
}

// The loop or crate audition ends: the song's own edit again, stopped.
void MainComponent::endLoopAudition()
{
    if (! loopAuditionActive)
        return;
    loopAuditionActive = false;
    for (auto* card : loopCards)
        card->setToggleState (false, juce::dontSendNotification);
    auditionedLoop = -1;
    stopPlayback();
    playButton.setButtonText ("Play");
    engineLink.rebuildEngine (session.song);
    setStatus ("back to " + session.songName);
}

void MainComponent::auditionCrateLoop (const juce::File& file)
{
    mivodaw::Song loop;
    double beats = 0.0;
    if (! libraryOps.readLoop (file, loop, beats))
        return;
    endLoopAudition();
    auditionLoopSong (loop, beats);
    setStatus ("auditioning crate: " + file.getFileNameWithoutExtension() + " - stop brings the song back");
}

// The loop's own edit in place of the song, played whole and looping from its
// start (the Loop button's range stays: the rebuild that ends it puts it back).
void MainComponent::auditionLoopSong (const mivodaw::Song& loop, double beats)
{
    if (engineLink.isPlaying())
        engineLink.stopPlayback();
    engineLink.rebuildEngine (loop);
    loopAuditionActive = true;
    if (auto* edit = engineLink.getEdit())
    {
        auto& transport = edit->getTransport();
        transport.ensureContextAllocated();
        const double end = edit->tempoSequence.toTime (mivodaw::studio::songToEngineBeats (loop, beats));
        transport.setLoopRange ({ 0.0, end });
        transport.setLooping (end > 0.0);
        transport.setPosition (0.0);
        transport.play (false);
        if (engineLink.onPlayStateChanged)
            engineLink.onPlayStateChanged (true);
    }
    playButton.setButtonText ("Stop");
}

void MainComponent::showCrateMenu()
{
    juce::PopupMenu menu;
    const auto files = mivodaw::browser::crateFiles (paths.root);
    if (files.isEmpty())
        menu.addItem ("(crate is empty - right-click a loop card to keep it)", false, false, [] {});
    juce::Component::SafePointer<MainComponent> safe (this);
    for (const auto& f : files)
    {
        juce::PopupMenu sub;
        sub.addItem ("Audition (looped)", [safe, f] { if (safe != nullptr) safe->auditionCrateLoop (f); });
        sub.addItem ("Place into song", [safe, f] { if (safe != nullptr) safe->libraryOps.placeIntoSong (f); });
        sub.addItem ("To launcher slots (new scene)", [safe, f] { if (safe != nullptr) safe->libraryOps.toLauncherScene (f); });
        sub.addSeparator();
        sub.addItem ("Delete from crate", [safe, f]
        {
            if (safe == nullptr)
                return;
            f.deleteFile();
            f.withFileExtension ("wav").deleteFile();
            safe->logLine ("[crate] deleted " + f.getFileName());
            safe->actions.refreshCrateRail();
        });
        menu.addSubMenu (f.getFileNameWithoutExtension(), sub);
    }
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&toolbar.crateButton));
}

void MainComponent::showPocketMenu()
{
    juce::PopupMenu menu;
    addPocketItems (menu);
    menu.showMenuAsync (juce::PopupMenu::Options().withMousePosition());
}

void MainComponent::addPocketItems (juce::PopupMenu& menu)
{
    juce::Component::SafePointer<MainComponent> safe (this);
    for (const auto& item : mivodaw::browser::pocketMenuItems (paths.root, shownPocket))
        menu.addItem (item.name.isEmpty() ? juce::String ("Off") : item.name, item.enabled, item.ticked, [safe, name = item.name]
        {
            if (safe != nullptr)
                safe->selectPocket (name);
        });
}

bool MainComponent::selectPocket (const juce::String& name)
{
    const auto choice = mivodaw::browser::choosePocket (paths.root, name);
    if (! choice.ok)
    {
        setStatus (choice.status);
        return false;
    }
    shownPocket = choice.groove.name;
    // The roll draws the chosen pocket's ticks (none once it is off).
    pianoRoll.pocketName = choice.groove.name;
    pianoRoll.pocketOffsets = choice.groove.offsets;
    pianoRoll.pocketAccents = choice.groove.velocities;
    if (choice.status.isNotEmpty())
        setStatus (choice.status);
    pianoRoll.repaint();
    return true;
}

//==============================================================================
void MainComponent::fillSoundsRail()
{
    presetBrowser.setSounds (mivodaw::browser::readSounds (paths.root, mivodaw::commands::offeredInstrumentNames()));
    presetRailButton.setTooltip (soundsRailTooltip());
}

juce::String MainComponent::soundsRailTooltip() const
{
    return "the Sounds rail: " + mivodaw::browser::thousands (presetBrowser.soundCount()) + " sounds - drag one onto any lane";
}

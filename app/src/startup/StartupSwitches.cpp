/*
 * Reads the start-up switches into one value and carries them out on the finished window.
 * applyStartupSwitches takes the reading once, turns to the requested view, hands the face and
 * chat switches to applyServiceSwitches and then sets the clock flag. The two jobs that print to
 * stdout follow. The capture self-test comes last, as it writes into the open song and then asks
 * the application to quit.
 */
#include "startup/StartupSwitches.h"
#include "base/ActivitySink.h"
#include "base/Env.h"
#include "base/UiKeys.h"
#include "mainwindow/MainComponent.h"
#include "song/DrumNames.h"
#include "studio/CommandTable.h"
#include "studio/Studio.h"
#include "studio/WindowActions.h"
#include <cstdio>
#include <iostream>

namespace mivodaw::startup
{
StartupSwitches readStartupSwitches()
{
    StartupSwitches s;
    s.view = base::envText ("MIVODAW_VIEW");
    // The optional stays empty when the variable is unset, and that is how applyServiceSwitches
    // knows to skip the track search.
    if (base::envIsSet ("MIVODAW_TEST_PLUGINUI"))
        s.faceTrack = base::envText ("MIVODAW_TEST_PLUGINUI");
    // Either source is enough. The variable counts by its presence, whatever its value, while the
    // setting must be exactly "1".
    s.clockFollow = base::envIsSet ("MIVODAW_CLOCK_FOLLOW") || uiText ("clockFollow") == "1";
    s.chatDemo = base::envIsSet ("MIVODAW_CHAT_DEMO");
    s.menuCensus = base::envIsSet ("MIVODAW_SNAPSHOT");
    s.captureTest = base::envIsSet ("MIVODAW_TEST_CAPTURE");
    return s;
}

int applyServiceSwitches (const StartupSwitches& s, studio::Studio& studio, studio::WindowActions& actions)
{
    int face = -1;
    // A device face opened at start by its track's name.
    if (s.faceTrack)
    {
        const auto& song = studio.songSession.song;
        // Track names may repeat, so the break keeps the first match: with Bass, Keys, Keys and
        // the switch "Keys" the loop stops at 1 and 1 is returned. The comparison is
        // case-sensitive, and no match leaves face at -1.
        for (int t = 0; t < (int) song.tracks.size(); ++t)
            if (song.tracks[(size_t) t].name == *s.faceTrack)
            {
                actions.openFace (t, -1);
                face = t;
                break;
            }
    }

    if (s.chatDemo)
    {
        const std::pair<int, const char*> demo[] = {
            { 0, "make a dark garage beat at 134 with shuffled hats and a rubber sub" },
            { 4, "agent working..." },
            { 2, "get_song" },
            { 2, "search_library" },
            { 2, "search_library" },
            { 2, "write_instrument" },
            { 1, "Built the 2-step skeleton at 134: hats shuffled at 62% swing with velocity ghosts, a rubber sub on E1 that "
                 "drops a fifth on the phrase turn, clipped snare on 2 and 4. The sub is a fresh Faust voice (sine + pitch-env "
                 "+ soft clip) so every knob is yours." },
            { 6, "garage_134 - 4 tracks changed: shuffled hat lane (+16 ghost notes), rubber sub (+8 notes, new instrument "
                 "sub_rubber.dsp), snare +1.5 dB, master: fx_brickwall ceiling -1.5 dB" },
            { 5, "render check: fx_trim has no 'gain' zone (it's 'level') - fixed and re-rendered clean" },
        };
        for (const auto& [role, text] : demo)
            activitySink().addLine (role, text);
    }
    return face;
}

void applyStartupSwitches (MainComponent& w)
{
    const auto switches = readStartupSwitches();
    // Held by reference: the piano roll and the live grid are given this object's address below,
    // so it has to be the session's own song and not a local copy.
    auto& song = w.session.song;

    // The view to start in: the mixer as its toggle's click opens it, the
    // live grid by its click action, the piano roll on the first track.
    if (switches.view == "mix")
    {
        w.views.mixerViewButton.setToggleState (true, juce::sendNotificationSync);
    }
    else if (switches.view == "live")
    {
        // The toggle is only set to look pressed here; without a notification its listeners stay
        // quiet, and the explicit call that follows is what changes the view.
        w.views.liveViewButton.setToggleState (true, juce::dontSendNotification);
        w.toggleLiveViewAction();
    }
    else if (switches.view == "roll" && ! song.tracks.empty())
    {
        // front() needs at least one track, which the branch condition has checked; with an empty
        // song the "roll" switch does nothing.
        const auto& first = song.tracks.front();
        w.pianoRoll.drumMode = isDrumName (first.sourceRef) && first.sourceKind != "audio";
        w.pianoRoll.bindTrack (&song, 0, false);
        w.pianoRoll.setRegion (w.engineLink.loopStart, w.engineLink.loopEnd);
        w.viewState.open (studio::Page::pianoRoll);
        w.seatPages();
    }

    applyServiceSwitches (switches, w.studio, w.actions);
    w.livePlay.hub.clockFollow = switches.clockFollow;

    if (switches.menuCensus)
    {
        juce::String census = "[menus] ";
        for (int i = 0; i < studio::CommandTable::menuNames.size(); ++i)
        {
            // Separators add 0, so nine items and two separators count as 9. The iterator does not
            // descend into sub-menus, so each of those counts as one item.
            int items = 0;
            const auto menu = w.getMenuForIndex (i, {}); // the iterator only refers to it
            for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
                items += it.getItem().isSeparator ? 0 : 1;
            census << studio::CommandTable::menuNames[i] << "=" << items << " ";
        }
        // Flushed at once, since stdout is usually buffered when it goes to a pipe or a file.
        std::printf ("%s\n", census.toRawUTF8());
        std::fflush (stdout);
    }

    if (switches.captureTest)
    {
        // The capture self-test: the fixed log committed into the open song.
        auto& grid = w.liveGrid;
        // The song, the start beat and the events must be in place before commitPerformance uses
        // them. The grid writes to the same song whose lengthBars is printed afterwards.
        grid.song = &song;
        grid.recordStartBeat = 16.0;
        grid.launchEvents = { { 16, 0, 0, true }, { 48, 0, 0, false }, { 24, 1, 0, true }, { 40, 1, 0, false } };
        grid.commitPerformance (48.0);
        std::cout << "[capture-test] lengthBars=" << song.lengthBars << std::endl;
        if (auto* app = juce::JUCEApplicationBase::getInstance())
            app->systemRequestedQuit();
    }
}
} // namespace mivodaw::startup

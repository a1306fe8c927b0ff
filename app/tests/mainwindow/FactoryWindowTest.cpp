// The factory page and the device row in the window: a pot moves the running
// plug-in and the song, an engine change tears the rack down and the tick
// builds it again with its traces, the patch bay patches only on the rear,
// a heard take keeps the song untouched, and the pictures.
#include "MainWindowTestSupport.h"
#include "studio/ParamView.h"
#include "theme/StatusLed.h"

using namespace mivodaw;
using test::shoot;
using test::WindowFixture;

namespace
{
// Puts the window on its factory page and lets a test work the page by hand: it sets a pot, passes
// the rack a mouse event or calls timerCallback() itself, then looks at the running plug-in, the
// page and the session's song. open() must come before page(), song() and the two finders, because
// w is null until then. Where a test claims that the song stayed as it was, it compares the whole
// song as text, so a change to a value it does not name would show too.
struct FactoryWindow : WindowFixture
{
    std::unique_ptr<MainComponent> w;

    // A failed ASSERT in here ends only open(); the calling test runs on.
    void open (int width = 1600, int height = 900)
    {
        w = openWindow();
        w->setSize (width, height);
        w->showFactory (true);
        ASSERT_TRUE (w->factoryPanel.isVisible());
        ASSERT_TRUE (w->factoryPanel.built);
    }
    FactoryPanel& page() { return w->factoryPanel; }
    const Song& song() { return w->session.song; }

    // The result is a place in page().units, not a track number; the unit's own index field leads
    // to the song's track. -1 means no such unit.
    int unitNamed (const juce::String& name)
    {
        for (size_t i = 0; i < page().units.size(); ++i)
            if (page().units[i].name == name)
                return (int) i;
        return -1;
    }
    // The pots of all modules lie in one list on the page, and a module holds the half-open range
    // firstPot to endPot of it. Neither index is checked here. Fetch the pot again after a
    // rebuild, since a teardown empties that list.
    factory::Pot* potOf (int unit, int module, const juce::String& title)
    {
        const auto& m = page().units[(size_t) unit].modules[(size_t) module];
        for (int i = m.firstPot; i < m.endPot; ++i)
            if (page().pots[i]->title.equalsIgnoreCase (title))
                return page().pots[i];
        return nullptr;
    }
};
} // namespace

TEST_F (FactoryWindow, TheDelayMixPotMovesTheLivePluginAndTheSongWithoutAnUndoStep)
{
    open();
    const int lead = unitNamed ("Lead");
    ASSERT_GE (lead, 0);
    const auto& unit = page().units[(size_t) lead];
    ASSERT_GE (unit.modules.size(), 2u);
    EXPECT_EQ (unit.modules[1].label, "delay");
    auto* mix = potOf (lead, 1, "mix");
    ASSERT_NE (mix, nullptr);
    EXPECT_TRUE (mix->live);

    // Module 1 on the rack goes with effect slot 0 of the track, in the engine here and in the
    // song's fx list below.
    auto* plugin = w->engineLink.trackPluginAt (unit.index, 0);
    ASSERT_NE (plugin, nullptr);
    // The list needs a name of its own: live points into it and is read again after the pot has
    // moved.
    const auto views = studio::parameterViews (w->engineLink, plugin);
    const studio::ParamView* live = nullptr;
    for (const auto& v : views)
        if (v.name().equalsIgnoreCase ("mix"))
            live = &v;
    ASSERT_NE (live, nullptr);

    const auto undoBefore = w->session.history.nextUndo();
    // Set to a value other than 30, so that the 30 found below can only come from the pot's move.
    w->session.saveCountdown = -1;
    // Four fifths of the way through the pot's own range: a range of 0 to 100 would give 80.
    const float target = juce::jmap (0.8f, (float) mix->getMinimum(), (float) mix->getMaximum());
    // The synchronous notification runs the pot's callbacks before setValue returns, so the checks
    // can follow without pumping messages.
    mix->setValue (target, juce::sendNotificationSync);
    EXPECT_NEAR (live->value(), target, 1e-3f) << "the running plug-in, at once";
    const auto& params = song().tracks[(size_t) unit.index].fx[0].params;
    ASSERT_EQ (params.count ("mix"), 1u);
    EXPECT_NEAR (params.at ("mix"), target, 1e-3f) << "the song entry";
    EXPECT_EQ (w->session.saveCountdown, 30) << "the save is armed";
    EXPECT_EQ (w->session.history.nextUndo(), undoBefore) << "no undo step";

    // The poll never writes back and leaves a held pot alone.
    const auto text = songToText (song());
    page().timerCallback();
    EXPECT_EQ (songToText (song()), text);
}

TEST_F (FactoryWindow, AnEngineChangeTearsTheRackDownAndTheTickBuildsItAgainWithItsTraces)
{
    open();
    ASSERT_FALSE (page().units.empty());
    // This reference ends with the teardown, which is why the checks after it ask for
    // units.front() again.
    auto& first = page().units.front();
    ASSERT_FALSE (first.monitorArea.isEmpty());
    std::fill (first.levelHistory.begin(), first.levelHistory.end(), -12.0f);
    // One tick takes the index from 40 to 41, so slot 5, read at the end, still holds a value from
    // before the teardown.
    first.historyIndex = 40;

    auto edited = song();
    ASSERT_FALSE (edited.tracks[0].notes.empty());
    edited.tracks[0].notes[0].pitch += 1;
    w->session.song = edited;
    w->engineLink.applySongOrRebuild (song(), false);
    EXPECT_GE (page().rememberCount, 1);
    // The delta path rebuilds a visible page itself; a teardown alone leaves it to the tick.
    page().rememberPotStates();
    EXPECT_FALSE (page().built);
    EXPECT_EQ (page().pots.size(), 0);
    page().timerCallback();
    ASSERT_TRUE (page().built);
    ASSERT_FALSE (page().units.empty());
    EXPECT_EQ (page().units.front().levelHistory[5], -12.0f) << "the trace survives";
    EXPECT_EQ (page().units.front().historyIndex, 41) << "and moves on from where it was";
    // No value is compared. The rebuilt pots' readers only have to run, which they could not do if
    // they still reached into the old rack.
    for (auto* pot : page().pots)
        if (pot->readValue)
            (void) pot->readValue();
}

TEST_F (FactoryWindow, ThePatchBayPatchesOnlyOnTheRear)
{
    open();
    auto& rack = page().rackComponent();
    const auto bay = page().patchBayArea;
    ASSERT_FALSE (bay.isEmpty());
    int free = -1;
    // Stops at the first track whose send 0 is not live, as the condition also watches free.
    for (int t = 0; t < (int) song().tracks.size() && free < 0; ++t)
        if (! factory::sendLive (factory::sendLevelDb (song(), t, 0)))
            free = t;
    ASSERT_GE (free, 0);
    const auto pin = factory::pinCentre (bay, free, 0);
    EXPECT_TRUE (rack.tooltipAt (pin).endsWith ("  (turn to CIRCUIT to patch)"));
    EXPECT_TRUE (rack.tooltipAt (pin).contains ("click to PATCH at -12 dB"));

    const auto before = songToText (song());
    // The event below carries no modifiers, and this clears the global state as well, for code
    // that asks there.
    juce::ModifierKeys::currentModifiers = {};
    // Hands the press straight to the rack, in the rack's own coordinates; no release follows.
    auto click = [&] (juce::Point<int> p)
    {
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), p.toFloat(), {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                  &rack, &rack, juce::Time::getCurrentTime(), p.toFloat(), juce::Time::getCurrentTime(), 1, false);
        rack.mouseDown (e);
    };
    click (pin);
    EXPECT_EQ (songToText (song()), before) << "the front only shows the sends";

    page().setRearView (true);
    click (pin);
    ASSERT_TRUE (pumpUntil ([&] { return factory::sendLive (factory::sendLevelDb (song(), free, 0)); }, 5000));
    EXPECT_DOUBLE_EQ (factory::sendLevelDb (song(), free, 0), -12.0);
    page().rebuild();
    // The same pin again: the send just patched at -12 dB goes off, so a click toggles it.
    click (pin);
    ASSERT_TRUE (pumpUntil ([&] { return ! factory::sendLive (factory::sendLevelDb (song(), free, 0)); }, 5000));

    // Blank plate right of the drawn grid patches nothing.
    const auto text = songToText (song());
    click ({ bay.getRight() - 4, pin.y });
    EXPECT_EQ (songToText (song()), text);
}

TEST_F (FactoryWindow, WhileTheTakeIsHeardPluginPotsLeaveTheSongAlone)
{
    open();
    w->takeStand.auditioningTake = true;
    // The flag alone does not reach the pots already made; building again makes them with the take
    // heard.
    page().rebuild();
    const int lead = unitNamed ("Lead");
    ASSERT_GE (lead, 0);
    auto* mix = potOf (lead, 1, "mix");
    ASSERT_NE (mix, nullptr);
    EXPECT_FALSE (mix->live) << "drawn dim";
    const auto before = songToText (song());
    mix->setValue (mix->getMaximum(), juce::sendNotificationSync);
    EXPECT_EQ (songToText (song()), before);
    w->takeStand.auditioningTake = false;
}

TEST_F (FactoryWindow, PicturesOfTheFrontTheRearAndTheClipRow)
{
    // A global of the theme, put back at the end for the tests that run after this one.
    theme::stillFrames = true;
    open();
    // A sine on the spectrum.
    auto& s = w->headerBar.spectrum;
    for (int i = 0; i < mivodaw::SpectrumAnalyser::numBands; ++i)
    {
        // A bell around band 30: 0.75 there with its peak at 0.8, and three bands away 0.75 * exp
        // (-1.5), about 0.17.
        const float d = (float) (i - 30);
        s.levels[i] = 0.75f * std::exp (-d * d / 6.0f);
        s.peaks[i] = s.levels[i] + 0.05f;
    }
    s.ready = true;
    page().setBounds (0, 0, 1600, 900);
    page().timerCallback();
    auto front = shoot (page(), "factory_page.png");
    EXPECT_EQ (front.getWidth(), 1600);

    page().setRearView (true);
    EXPECT_FALSE (page().swayRunning()) << "still frames never sway";
    auto rear = shoot (page(), "factory_circuit.png");
    EXPECT_NE (front.getPixelAt (400, 300), rear.getPixelAt (400, 300));
    page().setRearView (false);
    w->showFactory (false);

    // v1_test's vox clip in the device row.
    test::sourceRoot().getChildFile ("songs/v1_vox.wav").copyFileTo (root.getChildFile ("songs/v1_vox.wav"));
    w->session.loadSong (root.getChildFile ("songs/v1_test.json"));
    // The opening goes on in later phases, so the song is not examined until none is pending.
    w->session.afterSongOpened();
    ASSERT_TRUE (pumpUntil ([&] { return ! w->session.songOpenPhasePending; }, 10000));
    int vox = -1;
    // Without a break, the last track that has an audio clip wins.
    for (size_t i = 0; i < song().tracks.size(); ++i)
        if (! song().tracks[i].audioClips.empty())
            vox = (int) i;
    ASSERT_GE (vox, 0);
    auto& row = w->deviceRow;
    // The row is set up by hand, and its fields must stand before rebuild(), which makes the one
    // unit from them.
    row.isDeviceRow = true;
    row.song = &w->session.song;
    row.rowKind = 3;
    row.rowTrack = vox;
    row.setSize (1400, 152);
    row.rebuild();
    ASSERT_EQ (row.units.size(), 1u);
    EXPECT_FALSE (row.units[0].clipArea.isEmpty());
    // The peaks come in after rebuild() has returned; a file name in peaksFile tells that they are
    // there.
    ASSERT_TRUE (pumpUntil ([&] { return row.peaksFile.isNotEmpty(); }, 10000));
    EXPECT_EQ ((int) row.peaks.size(), 640);
    shoot (row, "device_row_clip.png");
    theme::stillFrames = false;
}

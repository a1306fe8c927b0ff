// The view keys and page switches over a whole window: one table of steps,
// each with the pages, toggles and status text it leaves; the roll following
// a take.
#include "MainWindowTestSupport.h"
#include "base/UiKeys.h"
#include "roll/RollFollow.h"

using namespace mivodaw;
using test::WindowFixture;

namespace
{
struct ShownViews
{
    bool score = false, factory = false, mixer = false, live = false, ruler = true, stage = false, chart = false;
    juce::String status; // the start of the status text; empty: not checked
};

// "score factory mixer live stage chart" name what shows; the ruler (and the
// lanes) show unless a page covers them.
ShownViews pages (const juce::String& words, const juce::String& status = {})
{
    const auto has = [&] (const char* w) { return juce::StringArray::fromTokens (words, " ", "").contains (w); };
    ShownViews s;
    s.score = has ("score");
    s.factory = has ("factory");
    s.mixer = has ("mixer");
    s.live = has ("live");
    s.stage = has ("stage");
    s.chart = has ("chart");
    s.ruler = ! (s.score || s.factory || s.mixer || s.live);
    s.status = status;
    return s;
}

ShownViews shownBy (MainComponent& w)
{
    ShownViews s;
    s.score = w.views.scorePage.isVisible();
    s.factory = w.factoryPanel.isVisible();
    s.mixer = w.views.mixerPanel.isVisible();
    s.live = w.liveGrid.isVisible();
    s.ruler = w.views.ruler.isVisible();
    s.stage = w.viewState.stageShown;
    s.chart = w.views.scorePage.chartMode;
    return s;
}

void press (juce::TextButton& toggle)
{
    toggle.setToggleState (! toggle.getToggleState(), juce::dontSendNotification);
    toggle.onClick();
}
} // namespace

TEST_F (WindowFixture, EveryViewKeyAndPageButtonLeavesItsPagesUp)
{
    auto w = openWindow();
    w->setSize (1600, 900);
    pump (20);
    const auto run = [&] (const char* id) { return [&w, id] { EXPECT_TRUE (w->studio.commandTable.run (id)) << id; }; };
    const auto tab = [&] (int v) { return [&w, v] { w->viewKeys.pickView (v); }; };
    const auto factory = "THE FACTORY - the song as a rack";

    const struct
    {
        const char* what;
        std::function<void()> act;
        ShownViews after;
    } steps[] {
        { "lanes", tab (1), pages ("") },
        { "live grid", tab (4), pages ("live") },
        { "mixer swaps the live grid out through the buttons", tab (3), pages ("mixer") },
        { "lanes turn both off", tab (1), pages ("") },
        { "an unlisted view is the live grid", tab (7), pages ("live") },
        { "score key", run ("view.score"), pages ("score") },
        { "score key again hides it", run ("view.score"), pages ("") },
        { "factory key", run ("view.factory"), pages ("factory", factory) },
        { "score from the factory", tab (2), pages ("score") },
        { "factory key again (the score hides)", run ("view.factory"), pages ("factory", factory) },
        { "factory key hides it", run ("view.factory"), pages ("") },
        { "chart key shows the chart", run ("view.chart"), pages ("score chart") },
        { "chart key again flips back to notes", run ("view.chart"), pages ("score") },
        { "mixer button over the score", [&] { press (w->views.mixerViewButton); }, pages ("score mixer") },
        { "lanes", tab (1), pages ("") },
        { "factory view", tab (5), pages ("factory", factory) },
        { "mixer button closes the factory", [&] { press (w->views.mixerViewButton); }, pages ("mixer") },
        { "live button turns the mixer off", [&] { press (w->views.liveViewButton); }, pages ("live") },
        { "mixer button turns the live grid off", [&] { press (w->views.mixerViewButton); }, pages ("mixer") },
        { "mixer button off", [&] { press (w->views.mixerViewButton); }, pages ("") },
        { "the stage", tab (0), pages ("stage") },
        { "the stage again stays", tab (0), pages ("stage") },
        { "the score key lowers the stage", run ("view.score"), pages ("score") },
        { "the stage over the score", tab (0), pages ("score stage") },
        { "lanes lower the stage", tab (1), pages ("") },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        w->studio.statusLine.set ("-");
        step.act();
        const auto s = shownBy (*w);
        EXPECT_EQ (s.score, step.after.score);
        EXPECT_EQ (s.factory, step.after.factory);
        EXPECT_EQ (s.mixer, step.after.mixer);
        EXPECT_EQ (s.live, step.after.live);
        EXPECT_EQ (s.ruler, step.after.ruler);
        EXPECT_EQ (s.stage, step.after.stage);
        EXPECT_EQ (s.chart, step.after.chart);
        EXPECT_EQ (w->views.mixerViewButton.getToggleState(), step.after.mixer);
        EXPECT_EQ (w->views.liveViewButton.getToggleState(), step.after.live);
        if (step.after.status.isNotEmpty())
            EXPECT_TRUE (w->headerBar.statusLabel.getText().startsWith (step.after.status)) << w->headerBar.statusLabel.getText();
        else
            EXPECT_EQ (w->headerBar.statusLabel.getText(), "-");
        if (! s.stage)
        {
            for (auto* lane : w->lanes)
                EXPECT_EQ (lane->isVisible(), s.ruler);
        }
    }

}

// F10 shows or hides the docked mixer and stores the choice; where the dock
// has no place it says why and leaves the choice as it is.
TEST_F (WindowFixture, TheDockKeyShowsTheDockOrSaysWhyItCannot)
{
    auto w = openWindow();
    w->setSize (1600, 1000);
    w->viewState.fxRackOpen = false;
    w->resized();
    ASSERT_TRUE (w->viewState.mixDockOn);
    ASSERT_TRUE (w->views.mixDockPanel.isVisible());
    EXPECT_TRUE (w->studio.commandTable.run ("view.mixdock"));
    EXPECT_FALSE (w->viewState.mixDockOn);
    EXPECT_FALSE (w->views.mixDockPanel.isVisible());
    EXPECT_FALSE (uiFlag ("mixDock"));
    EXPECT_TRUE (w->studio.commandTable.run ("view.mixdock"));
    EXPECT_TRUE (w->viewState.mixDockOn);
    EXPECT_TRUE (w->views.mixDockPanel.isVisible());
    EXPECT_TRUE (uiFlag ("mixDock"));

    struct Case
    {
        const char* what;
        std::function<void()> setUp;
        const char* status;
    } cases[] {
        { "the rack open at the first size", [&] { w->setSize (1220, 720); w->viewState.fxRackOpen = true; w->resized(); },
          "no room for the docked mixer with the rack open - close it or make the window taller" },
        { "the live view", [&] { w->setSize (1600, 1000); w->viewState.fxRackOpen = false; w->viewKeys.pickView (4); },
          "the docked mixer sits under the lanes - F5 for the arrange view, then F10" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.setUp();
        pump (20);
        ASSERT_FALSE (w->views.mixDockPanel.isVisible());
        w->studio.statusLine.set ("-");
        EXPECT_TRUE (w->studio.commandTable.run ("view.mixdock"));
        EXPECT_EQ (w->headerBar.statusLabel.getText(), c.status);
        EXPECT_TRUE (w->viewState.mixDockOn) << "the choice stays";
        EXPECT_FALSE (w->views.mixDockPanel.isVisible());
    }
}

TEST (RollFollow, TheTakeTrackOfTheSameNameWithoutItsNotes)
{
    Song take;
    take.bpm = 96.0;
    take.lengthBars = 12.0;
    take.tempoMap.push_back ({});
    SongTrack bass;
    bass.name = "Bass";
    bass.gainDb = -3.0;
    bass.notes.push_back ({});
    take.tracks = { bass };

    const struct
    {
        const char* name;
        bool found;
    } cases[] { { "Bass", true }, { "bass", false }, { "Bass ", false }, { "", false }, { "Keys", false } };
    for (const auto& c : cases)
    {
        const auto reference = mivodaw::roll::rollTakeReference (take, c.name);
        ASSERT_EQ (reference.has_value(), c.found) << c.name;
        if (! reference)
            continue;
        ASSERT_EQ (reference->tracks.size(), 1u);
        EXPECT_EQ (reference->tracks[0].name, "Bass");
        EXPECT_DOUBLE_EQ (reference->tracks[0].gainDb, -3.0);
        EXPECT_TRUE (reference->tracks[0].notes.empty());
        EXPECT_DOUBLE_EQ (reference->bpm, 96.0);
        EXPECT_DOUBLE_EQ (reference->lengthBars, 12.0);
        EXPECT_EQ (reference->tempoMap.size(), 1u);
    }
}

TEST_F (WindowFixture, ATakeThatRenamesTheRollsTrackClosesTheRoll)
{
    auto w = openWindow();
    ASSERT_FALSE (w->session.song.tracks.empty());
    const auto name = w->session.song.tracks[0].name;
    const auto openRoll = [&]
    {
        w->pianoRoll.trackIndex = 0;
        w->showPianoRoll (true);
        ASSERT_TRUE (w->pianoRoll.isVisible());
    };

    // Same name: the roll stays and takes the take's version as its reference.
    openRoll();
    w->takeStand.takeSong = w->session.song;
    w->takeStand.takeSong.bpm = 87.0;
    test::followTakeInRoll (*w);
    EXPECT_TRUE (w->pianoRoll.isVisible());
    ASSERT_EQ (w->pianoRoll.takeReference.tracks.size(), 1u);
    EXPECT_EQ (w->pianoRoll.takeReference.tracks[0].name, name);
    EXPECT_TRUE (w->pianoRoll.takeReference.tracks[0].notes.empty());
    EXPECT_DOUBLE_EQ (w->pianoRoll.takeReference.bpm, 87.0);

    // Renamed: the roll closes and the lanes come back.
    w->takeStand.takeSong.tracks[0].name = name + " (take)";
    test::followTakeInRoll (*w);
    EXPECT_FALSE (w->pianoRoll.isVisible());
    EXPECT_TRUE (w->views.ruler.isVisible());

    // With the roll closed a take changes nothing.
    test::followTakeInRoll (*w);
    EXPECT_FALSE (w->pianoRoll.isVisible());
}

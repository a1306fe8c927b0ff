// The factory folder binds itself over a bare studio (the null device, no
// window): the page's, the flip panel's and the face windows' hooks reach
// the song through the window's operations, each listed in the registry;
// the pages the faces are bound for offer them; the face deck's frost is
// taken from the window it is seated in as it comes into view.
#include "../studio/BareStudioFixture.h"
#include "factory/FactoryBindings.h"
#include "base/UiSettings.h"
#include "theme/Palette.h"

using namespace mivodaw;

namespace
{
struct FactoryBindingFixture : test::BareStudioFixture
{
    theme::DeviceDeck deck;
    FactoryPanel page { studio };
    FactoryPort port;
    factory::FaceWindows faces { studio, deck };
    juce::StringArray traced;

    FactoryBindingFixture()
    {
        uiSettingsFile().deleteFile();
        studio.engine.createEngine (studio.paths, true);
        actions.trace = [this] (const char* name) { traced.add (name); };
        const auto f = root.getChildFile ("songs/demo.json");
        saveSong (test::smallSong (2), f);
        EXPECT_TRUE (studio.songSession.loadSong (f));
        studio.songSession.afterSongOpened();
        factory::bindFactory (page, studio, actions, studio.hookRegistry, { studio.paths });
        factory::bindFactoryPort (port, studio, actions, studio.hookRegistry);
        factory::bindFaceWindows (faces, studio, actions);
    }
    ~FactoryBindingFixture() override { uiSettingsFile().deleteFile(); }

    const Song& song() const { return studio.songSession.song; }
};
} // namespace

TEST_F (FactoryBindingFixture, ThePagePortAndFacesWriteTheSongThroughTheOperations)
{
    ASSERT_NE (studio.engine.getEdit(), nullptr);
    EXPECT_EQ (page.song, &studio.songSession.song);
    EXPECT_EQ (page.songName(), "demo");
    EXPECT_EQ (page.receiptsFile(), root.getChildFile ("agent/receipts.jsonl"));

    const struct
    {
        const char* hook;
        const char* operation;
        std::function<void()> fire;
        std::function<bool()> landed;
    } cases[] {
        { "factory.setTrackGain", "setStripGainWithGroupsAction", [&] { page.setTrackGain (1, -6.0); },
          [&] { return song().tracks[1].gainDb == -6.0; } },
        { "factory.setMasterGain", "setMasterGainAction", [&] { page.setMasterGain (-3.0); }, [&] { return song().masterGainDb == -3.0; } },
        { "factory.setTrackParam", "setTrackParamAction", [&] { page.setTrackParam (0, -1, "cutoff", 0.25f); },
          [&] { return song().tracks[0].params.count ("cutoff") == 1 && song().tracks[0].params.at ("cutoff") == 0.25f; } },
        { "port.onStripGain", "setStripGainWithGroupsAction", [&] { port.onStripGain (0, -9.0); },
          [&] { return song().tracks[0].gainDb == -9.0; } },
        { "", "setTrackParamAction", [&] { faces.writeTrackParam (1, -1, "drive", 0.5f); },
          [&] { return song().tracks[1].params.count ("drive") == 1 && song().tracks[1].params.at ("drive") == 0.5f; } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.operation);
        traced.clear();
        studio.songSession.saveCountdown = 0;
        c.fire();
        EXPECT_TRUE (traced.contains (c.operation)) << traced.joinIntoString (", ");
        EXPECT_TRUE (c.landed());
        EXPECT_EQ (studio.songSession.saveCountdown, 30) << "the save armed";
        if (juce::String (c.hook).isNotEmpty())
        {
            const auto& rows = studio.hookRegistry.bindings();
            const auto row = std::find_if (rows.begin(), rows.end(), [&] (const auto& b) { return b.hook == c.hook; });
            ASSERT_NE (row, rows.end());
            EXPECT_EQ (row->operation, c.operation);
        }
    }
    EXPECT_FALSE (studio.songSession.history.canUndo()) << "a pot or a fader leaves no undo step of its own";

    // The port's transport reaches the engine link, and the face hooks of the
    // window's operations reach the face windows (an empty slot opens none and says so).
    port.onPlayPause();
    EXPECT_TRUE (studio.engine.isPlaying());
    port.onStop();
    EXPECT_FALSE (studio.engine.isPlaying());
    actions.openMasterFaceAction (7);
    EXPECT_TRUE (statuses.contains ("no plugin there to open")) << statuses.joinIntoString (" | ");
    EXPECT_FALSE (faces.isOpen());
}

// The port's dive back to the lanes lowers the stage through the window's
// seam; without one it does nothing.
// The pages the face windows are bound for offer a module's face: their page
// line says a double-click opens it; a page not offered says nothing of it.
TEST_F (FactoryBindingFixture, ThePagesTheFacesAreBoundForOfferThemOnADoubleClick)
{
    FactoryPanel row { studio }, other { studio };
    EXPECT_FALSE (page.pageLine().contains ("dbl-click"));
    factory::bindFaceWindows (faces, studio, actions, { &page, &row });
    EXPECT_TRUE (page.pageLine().contains ("dbl-click"));
    EXPECT_TRUE (row.pageLine().contains ("dbl-click"));
    EXPECT_FALSE (other.pageLine().contains ("dbl-click"));
}

// The face deck coming into view asks for its frost: the operation takes
// the picture of the window the deck is seated in, at the window's size,
// and the deck paints it as its backdrop.
TEST_F (FactoryBindingFixture, TheDecksFrostIsTakenFromItsWindowAsItComesIntoView)
{
    struct Window : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::orange); }
    } window;
    window.setBounds (0, 0, 640, 400);
    window.addChildComponent (deck);
    deck.setBounds (window.getLocalBounds());
    factory::bindFaceWindows (faces, studio, actions, studio.hookRegistry, {}); // the deck bound as the face windows'
    ASSERT_EQ (deck.backdrop, nullptr);

    deck.setVisible (true);
    EXPECT_TRUE (traced.contains ("refreshFrostAction"));
    ASSERT_NE (deck.backdrop, nullptr);
    EXPECT_EQ (deck.backdrop, &faces.frost.frost);
    ASSERT_TRUE (faces.frost.frost.isValid());
    EXPECT_EQ (faces.frost.frost.getBounds(), window.getLocalBounds());
    const auto centre = faces.frost.frost.getPixelAt (320, 200);
    EXPECT_GT (centre.getAlpha(), 0) << "the picture is not empty";
    EXPECT_NE (centre.getARGB(), juce::Colours::black.getARGB());
    window.removeChildComponent (&deck);
}

TEST_F (FactoryBindingFixture, ThePortsDiveLowersTheStageThroughItsSeam)
{
    ASSERT_TRUE (port.onDive != nullptr);
    port.onDive(); // the fixture's port: no seam

    FactoryPort diving;
    int lowered = 0;
    factory::bindFactoryPort (diving, studio, actions, studio.hookRegistry, { [&lowered] { ++lowered; } });
    diving.onDive();
    EXPECT_EQ (lowered, 1);
}

// A face's meter reads what the services hold: the master's level as the
// engine keeps it, a bus's by id and a track's by name through the meter
// readers (the lanes' meters fill them); anything else, or no reading, is silence.
TEST_F (FactoryBindingFixture, AFacesMeterReadsTheMasterABusAndATrackByName)
{
    ASSERT_TRUE (faces.levelOf != nullptr);
    auto& song = studio.songSession.song;
    for (const char* id : { "verb", "delay" })
    {
        SongBus bus;
        bus.id = id;
        song.buses.push_back (bus);
    }
    studio.engine.masterLevelDb = -7.5f;
    const struct
    {
        const char* name;
        float level;
    } cases[] = {
        { "MASTER", -7.5f }, { "bus:delay", -21.0f }, { "bus:verb", -20.0f }, { "bus:none", -100.0f },
        { "T1", -11.0f }, { "T0", -10.0f }, { "nobody", -100.0f },
    };
    auto& meters = studio.meterReaders;
    meters.trackLevelDb = [] (int t) { return -10.0f - (float) t; };
    meters.returnLevelDb = [] (int b) { return -20.0f - (float) b; };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (faces.levelOf (c.name), c.level) << c.name;
    meters = {};
    EXPECT_FLOAT_EQ (faces.levelOf ("T1"), -100.0f) << "no reader: silence";
    EXPECT_FLOAT_EQ (faces.levelOf ("MASTER"), -7.5f);
}

// The MASTER pot turned sets the song's master gain through the window's
// operation and reads it back; with a take on the stand the guard keeps the
// song as it was; a double-click returns the pot to 0 dB.
TEST_F (FactoryBindingFixture, TheMasterPotSetsTheSongsMasterGainPastTheTakeGuard)
{
    FactoryPanel::Pot pot { "MASTER", theme::accent, -12.0f, 6.0f, true };
    factory::bindMasterPot (pot, studio, actions);
    const struct
    {
        float turnedTo;
        bool takePending;
        double songAfter;
    } cases[] = { { -4.5f, false, -4.5 }, { 3.0f, false, 3.0 }, { -9.0f, true, 3.0 }, { 0.0f, false, 0.0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.turnedTo);
        studio.takes.hasPendingTake = c.takePending;
        pot.setValue (c.turnedTo, juce::sendNotificationSync);
        EXPECT_DOUBLE_EQ (song().masterGainDb, c.songAfter);
        EXPECT_FLOAT_EQ (pot.readValue(), (float) c.songAfter);
        EXPECT_EQ (pot.readoutText(), juce::String (c.songAfter, 1));
    }
    studio.takes.hasPendingTake = false;
    EXPECT_TRUE (pot.isDoubleClickReturnEnabled());
    EXPECT_DOUBLE_EQ (pot.getDoubleClickReturnValue(), 0.0);
}

// The factory page opened builds its rack afresh from the song it reads (a
// track added since shows) and comes to the front of its siblings.
TEST_F (FactoryBindingFixture, OpeningThePageBuildsItsRackAfreshAndRaisesIt)
{
    juce::Component host, lanes;
    host.addAndMakeVisible (page);
    host.addAndMakeVisible (lanes);
    page.setBounds (0, 0, 1200, 700);
    factory::factoryPageOpened (page);
    const auto before = page.units.size();
    const int builds = page.rebuildCount;
    auto& song = studio.songSession.song;
    song.tracks.push_back (song.tracks[0]);
    song.tracks.back().name = "Added";
    lanes.toFront (false); // the lanes raised over it meanwhile
    ASSERT_EQ (host.getIndexOfChildComponent (&page), 0);
    factory::factoryPageOpened (page);
    EXPECT_EQ (page.rebuildCount, builds + 1);
    EXPECT_GT (page.units.size(), before) << "the added track's unit shows";
    EXPECT_EQ (host.getIndexOfChildComponent (&page), 1) << "in front of the lanes";
    host.removeAllChildren();
}

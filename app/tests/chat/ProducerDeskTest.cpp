// The producer's desk over the services alone (no window): its pulse duty
// animates the transcript's live cards on the studio's own pulse; the
// connector bay's pick runs an export as a connector job that the desk's
// pulse duty sees to its end on the status line; a missing importer says so.
#include "../studio/BareStudioFixture.h"
#include "base/ActivitySink.h"
#include "chat/ProducerDesk.h"
#include "rack/RackCard.h"
#include "roll/MidiCard.h"

using namespace mivodaw;

namespace
{
struct ProducerDeskFixture : test::BareStudioFixture
{
    studio::CardIndex<juce::Component> cards;
    ConnectorBay bay { studio };
    chat::ProducerDesk desk { studio, actions, cards, bay };

    bool pulseUntil (const std::function<bool()>& done, int ms)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) ms;
        while (! done())
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;
            studio.pulse.tick();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        }
        return true;
    }
};
} // namespace

TEST_F (ProducerDeskFixture, ItsCardPulseRidesTheStudiosPulse)
{
    MidiCard live;
    RackCard settled;
    settled.state.state = 1;
    cards.midiCards = { &live };
    cards.rackCards = { &settled };
    desk.addCardPulse (studio.pulse);
    ASSERT_TRUE (studio.pulse.dueAt (0).contains ("chat cards"));

    studio.pulse.tick();
    studio.pulse.tick();
    EXPECT_FLOAT_EQ (live.pulse, 0.1f);
    EXPECT_FLOAT_EQ (settled.phase, 0.0f);
}

TEST_F (ProducerDeskFixture, TheBaysPickRunsAnExportThatItsPulseDutySeesToItsEnd)
{
    root.getChildFile ("tools").createDirectory();
    root.getChildFile ("tools/midi_bridge.py").replaceWithText ("import sys\nopen(sys.argv[3], 'w').write('MThd')\nprint('wrote the file')\n");
    const auto file = root.getChildFile ("songs/demo.json");
    saveSong (test::smallSong(), file);
    ASSERT_TRUE (studio.songSession.loadSong (file));
    studio.songSession.afterSongOpened();

    juce::TextButton connect, exportButton;
    int headerShows = 0;
    chat::ConnectorSeams seams;
    seams.connectButton = &connect;
    seams.exportButton = &exportButton;
    seams.jobShownInHeader = [&headerShows] { ++headerShows; };
    desk.bindConnectors (std::move (seams));
    desk.addConnectorJob (studio.pulse);

    connect.onClick();
    ASSERT_TRUE (bay.isVisible());
    EXPECT_EQ (bay.songName, "demo");

    bay.onPick ("out_midi");
    EXPECT_FALSE (bay.isVisible());
    EXPECT_TRUE (studio.agent.connectorRunning());
    ASSERT_TRUE (pulseUntil ([this] { return ! studio.agent.connectorRunning(); }, 30000));
    EXPECT_GT (headerShows, 0);
    EXPECT_EQ (lastStatus(), "connector done");
    EXPECT_TRUE (root.getChildFile ("songs/demo.mid").existsAsFile());
    EXPECT_TRUE (activitySink().recordedTexts().contains ("[connector] demo -> demo.mid done - wrote the file"));

    // An importer this build does not ship: one line, nothing starts.
    const auto chosen = root.getChildFile ("My Set.flp");
    chosen.replaceWithText ("flp");
    desk.chooseImportFile = [&chosen] (const juce::String&, std::function<void (const juce::File&)> done) { done (chosen); };
    desk.runConnectorAction ("in_flp");
    EXPECT_FALSE (studio.agent.connectorRunning());
    EXPECT_EQ (lastStatus(), "FL Studio import needs tools/flp_import.py, which this build does not ship");
}

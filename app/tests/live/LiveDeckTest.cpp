// The live deck over a real engine edit (the null audio device): pots bound
// to the device's parameters in the order that fits the lane's kind, the pot
// count by width, the refresh that leaves a held pot alone, a rebind after the
// device is deleted, the faders' ranges and their one undo step per press.
#include "../theme/ThemeTestSupport.h"
#include "../studio/StudioTestSupport.h"
#include "live/LiveDeck.h"
#include "studio/DeviceParameters.h"

using namespace mivodaw;
using test::ScopedEnv;

namespace
{
// A voice that makes no sound and offers just the named parameters, each from 0 to 10 and starting
// at 1. Tests choose the names, because the deck orders its pots by name and kind.
class TestVoice : public audio::Plugin
{
public:
    static const char* xmlTypeName;
    TestVoice (audio::Edit& edit, const juce::StringArray& names)
        : audio::Plugin (audio::PluginCreationInfo { edit, juce::ValueTree ("PLUGIN").setProperty ("type", xmlTypeName, nullptr), true })
    {
        for (const auto& n : names)
            addParam (n, n, { 0.0f, 10.0f }, 1.0f);
    }
    // Listeners are told here, while the overrides still answer; once the base destructor runs,
    // the object is no longer a TestVoice.
    ~TestVoice() override { notifyListenersOfDeletion(); }
    juce::String getName() const override { return "voice"; }
    juce::String getPluginType() override { return xmlTypeName; }
    bool isSynth() override { return true; }
    void initialise (const audio::PluginInitialisationInfo&) override {}
    void applyToBuffer (const audio::PluginRenderContext&) override {}
};
const char* TestVoice::xmlTypeName = "testVoice";

struct DeckFixture : ::testing::Test
{
    // Declared first so that the variable is set before the studio is built and its engine
    // created.
    ScopedEnv nullAudio { "MIVODAW_NULL_AUDIO", "1" };
    juce::File root = test::makeProjectRoot();
    test::FakeClock clock;
    studio::Studio studio { base::ProjectPaths { root } };
    std::unique_ptr<audio::Edit> edit;
    audio::Plugin::Ptr device;
    juce::String kind = "bass";
    live::LiveDeck deck;

    DeckFixture()
    {
        studio.engine.createEngine (studio.paths, true);
        edit = audio::Edit::createEmptyEdit (*studio.engine.getEngine());
        // Asked anew at each call, so a test swaps the lane's voice by assigning device, and the
        // deck notices on its next rebind or tick. The kind below works the same way.
        deck.selectedInstrument = [this] { return device.get(); };
        deck.parametersOf = studio::deviceParametersOf;
        deck.styleLabel = [this] { return kind; };
        deck.setBounds (0, 0, 1200, 78);
    }

    ~DeckFixture() override
    {
        // The pots go first, while the parameters they turn still exist, then the fixture's hold
        // on the device. The edit the device was made in goes only afterwards, with the members.
        deck.pots.clear();
        device = nullptr;
    }

    juce::StringArray titles() const
    {
        juce::StringArray t;
        for (auto* p : deck.pots)
            t.add (p->title);
        return t;
    }
};

// Builds a left-button event for calling the deck's mouse handlers directly, with no window. The
// point is in the deck's own coordinates and is also given as the place of the press.
juce::MouseEvent deckMouseAt (live::LiveDeck& deck, juce::Point<int> at)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto p = at.toFloat();
    return juce::MouseEvent (source, p, juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &deck, &deck,
                             juce::Time(), p, juce::Time(), 1, false);
}
} // namespace

TEST (LiveDeckOrder, TheKindsMainParametersComeFirstStably)
{
    // The result lists parameter indexes in pot order: for a bass, cutoff (1) and drive (2) move
    // ahead of gain (0) and keep their order between them. An empty kind leaves the device's
    // order.
    EXPECT_EQ (live::LiveDeck::potOrder ("bass", { "gain", "cutoff", "drive" }), (std::vector<int> { 1, 2, 0 }));
    EXPECT_EQ (live::LiveDeck::potOrder ("", { "gain", "cutoff", "drive" }), (std::vector<int> { 0, 1, 2 }));
    EXPECT_EQ (live::LiveDeck::potLimit (1099), 4);
    EXPECT_EQ (live::LiveDeck::potLimit (1100), 8);
}

TEST_F (DeckFixture, PotsFollowTheDeviceTheKindAndTheWidth)
{
    device = new TestVoice (*edit, { "gain", "cutoff", "drive" });
    deck.rebind();
    EXPECT_EQ (titles(), juce::StringArray ({ "cutoff", "drive", "gain" }));
    EXPECT_EQ (deck.boundDevice, device.get());
    EXPECT_TRUE (deck.pots[0]->isVisible());

    juce::StringArray ten;
    for (int i = 0; i < 10; ++i)
        ten.add ("p" + juce::String (i));
    device = new TestVoice (*edit, ten);
    deck.rebind();
    EXPECT_EQ (deck.pots.size(), 8);
    deck.setSize (1099, 78);
    deck.rebind();
    EXPECT_EQ (deck.pots.size(), 4);
    deck.setSize (1400, 78);
    deck.rebind();
    EXPECT_EQ (deck.pots.size(), 4) << "widening keeps the pots until the device changes";

    // No device: no pots, the hint on the screen.
    auto* old = device.get();
    device = nullptr;
    juce::ignoreUnused (old);
    deck.rebind();
    EXPECT_TRUE (deck.pots.isEmpty());
    EXPECT_EQ (deck.screenLines()[1], "select a lane - its voice lands here");
    // A device without parameters keeps no pots and says so.
    device = new TestVoice (*edit, {});
    deck.rebind();
    EXPECT_TRUE (deck.pots.isEmpty());
    EXPECT_EQ (deck.screenLines()[1], "no automatable parameters");
}

TEST_F (DeckFixture, TurnsWriteLiveAndTheRefreshSparesAHeldPot)
{
    device = new TestVoice (*edit, { "cutoff", "drive" });
    std::vector<std::pair<juce::String, double>> written;
    int undoPushes = 0;
    deck.setFxParam = [&] (const juce::String& n, double v) { written.emplace_back (n, v); };
    deck.pushUndo = [&] { ++undoPushes; };
    deck.setVisible (true);
    deck.rebind();
    ASSERT_EQ (deck.pots.size(), 2);

    // The synchronous notice makes the whole write happen inside setValue: the device's parameter
    // is moved and setFxParam gets the name and the value for the song.
    deck.pots[0]->setValue (7.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (device->getAutomatableParameters()[0]->getCurrentValue(), 7.0f);
    ASSERT_EQ (written.size(), 1u);
    EXPECT_EQ (written[0].first, "cutoff");
    EXPECT_DOUBLE_EQ (written[0].second, 7.0);
    EXPECT_EQ (undoPushes, 0) << "pot turns are no undo steps";

    // Automation moves the parameters: the free pot follows, the held one does not.
    deck.pots[1]->onGrab();
    device->getAutomatableParameters()[0]->setParameter (3.0f, juce::dontSendNotification);
    device->getAutomatableParameters()[1]->setParameter (9.0f, juce::dontSendNotification);
    // The timer is called by hand, so the refresh happens at a known point. Pot 1 is held and
    // stays at its starting 1.0 until the release; the next tick then brings it to 9.
    deck.timerCallback();
    EXPECT_DOUBLE_EQ (deck.pots[0]->getValue(), 3.0);
    EXPECT_DOUBLE_EQ (deck.pots[1]->getValue(), 1.0);
    deck.pots[1]->onRelease();
    deck.timerCallback();
    EXPECT_DOUBLE_EQ (deck.pots[1]->getValue(), 9.0);
    EXPECT_EQ (written.size(), 1u) << "the refresh writes nothing back";
}

// A modulator swinging a pot's parameter moves what the device plays, not
// the pot: it shows, starts a turn from and writes into the song the value
// set, so a turn never shifts the song's value by the swing.
TEST_F (DeckFixture, APotUnderAModulatorStandsOnItsSetValue)
{
    device = new TestVoice (*edit, { "cutoff" });
    std::vector<double> written;
    deck.setFxParam = [&] (const juce::String&, double v) { written.push_back (v); };
    deck.setVisible (true);
    auto* cutoff = device->getAutomatableParameters()[0];

    const struct
    {
        const char* what;
        // Added to the set value of 4, the swings make the device play 4, 6 and 1, all inside 0 to
        // 10, so no clamping hides a difference.
        float swing;
    } cases[] { { "no modulator", 0.0f }, { "swung up", 2.0f }, { "swung down", -3.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The previous round left the parameter at 5, so the set value goes back to 4 first.
        cutoff->setParameter (4.0f, juce::sendNotification);
        cutoff->setModulationOffset (c.swing);
        ASSERT_FLOAT_EQ (cutoff->getCurrentValue(), 4.0f + c.swing) << "the swing plays";
        deck.pots.clear();
        deck.rebind();
        ASSERT_EQ (deck.pots.size(), 1);
        auto* pot = deck.pots[0];
        EXPECT_DOUBLE_EQ (pot->getValue(), 4.0) << "a new pot";
        deck.timerCallback();
        EXPECT_DOUBLE_EQ (pot->getValue(), 4.0) << "the refresh";
        EXPECT_EQ (deck.screenLines()[2], cutoff->valueToString (4.0f));

        // A turn by one from where the pot stands.
        written.clear();
        // The pot stands at 4, so this turns to 5 in all three cases. Had it taken up the swung
        // value of 6, the same turn would have written 7 into the song.
        pot->setValue (pot->getValue() + 1.0, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (cutoff->getBaseValue(), 5.0f);
        EXPECT_EQ (written, (std::vector<double> { 5.0 })) << "the song keeps the value turned to";
        deck.timerCallback();
        EXPECT_DOUBLE_EQ (pot->getValue(), 5.0);
        EXPECT_EQ (written.size(), 1u) << "the refresh writes nothing back";
    }
    cutoff->setModulationOffset (0.0f);
}

TEST_F (DeckFixture, AnEngineRebuildRebindsCleanly)
{
    device = new TestVoice (*edit, { "cutoff" });
    deck.setVisible (true);
    deck.rebind();
    auto* pot = deck.pots[0];
    // The rebuild deletes the device; the pot's parameter outlives it harmlessly.
    device = nullptr;
    // No tick has run since the device went, so the deck still has the old pot; turning it must
    // not reach into the deleted voice.
    pot->setValue (4.0, juce::sendNotificationSync);
    // A new device, possibly at the same address: the next tick binds to it.
    device = new TestVoice (*edit, { "drive", "cutoff" });
    kind = "";
    deck.timerCallback();
    EXPECT_EQ (titles(), juce::StringArray ({ "drive", "cutoff" }));
    EXPECT_EQ (deck.boundDevice, device.get());
    // The address alone proves little, since a new device can get the old one's; each bound
    // parameter must also name the new device as its owner.
    for (const auto& p : deck.boundParameters)
        EXPECT_EQ (p.owner(), device.get());
}

TEST_F (DeckFixture, FadersSpanTheirRangesWithOneUndoStepPerPress)
{
    double master = 0.0, band = 0.0;
    int undoPushes = 0;
    deck.setMasterLevel = [&] (double v) { master = v; };
    deck.setBandLevel = [&] (double v) { band = v; };
    deck.pushUndo = [&] { ++undoPushes; };
    const auto m = deck.faderBounds[0], b = deck.faderBounds[1];
    ASSERT_FALSE (m.isEmpty());

    // The master runs from 6 dB at the top to -24 at the bottom, over a travel that leaves out 8
    // pixels at each end. A press on the very edge is above the travel and is held at 6.
    deck.mouseDown (deckMouseAt (deck, { m.getCentreX(), m.getY() }));
    EXPECT_DOUBLE_EQ (master, 6.0);
    EXPECT_EQ (deck.draggedFader, 0);
    deck.mouseDrag (deckMouseAt (deck, { m.getCentreX(), m.getBottom() }));
    EXPECT_DOUBLE_EQ (master, -24.0);
    deck.mouseDrag (deckMouseAt (deck, { m.getCentreX(), m.getY() + 8 + (m.getHeight() - 16) / 2 }));
    // Half the travel is -24 + 30 / 2 = -9. The point is in whole pixels, so the tolerance is what
    // one pixel is worth: 30 dB over the height less 16.
    EXPECT_NEAR (master, -9.0, 30.0 / (m.getHeight() - 16));
    deck.mouseUp (deckMouseAt (deck, {}));
    EXPECT_EQ (deck.draggedFader, -1);
    EXPECT_EQ (undoPushes, 1);

    deck.mouseDown (deckMouseAt (deck, { b.getCentreX(), b.getY() + 8 }));
    EXPECT_DOUBLE_EQ (band, 1.5);
    deck.mouseDrag (deckMouseAt (deck, { b.getCentreX(), b.getBottom() + 40 }));
    EXPECT_DOUBLE_EQ (band, 0.0);
    EXPECT_EQ (undoPushes, 2);

    // TRACK < and > step the lane; a drag there moves nothing.
    std::vector<int> steps;
    deck.stepSelection = [&] (int s) { steps.push_back (s); };
    // The band fader was never released, so the press on a TRACK key has to end that drag itself;
    // otherwise the drag below, at the master's centre, would move the band.
    deck.mouseDown (deckMouseAt (deck, deck.prevBounds.getCentre()));
    deck.mouseDown (deckMouseAt (deck, deck.nextBounds.getCentre()));
    deck.mouseDrag (deckMouseAt (deck, m.getCentre()));
    EXPECT_EQ (steps, (std::vector<int> { -1, 1 }));
    EXPECT_EQ (undoPushes, 2);
    EXPECT_DOUBLE_EQ (band, 0.0);
}

TEST (LiveDeck, ScreenLinesDescribeTheBoundLane)
{
    live::LiveDeck deck;
    auto lines = deck.screenLines();
    EXPECT_EQ (lines[0], "Q-LINK  --");
    EXPECT_EQ (lines[1], "select a lane - its voice lands here");
    deck.hasBoundDevice = [] { return false; };
    EXPECT_EQ (deck.screenLines()[1], "select a lane - its voice lands here");
    deck.hasBoundDevice = [] { return true; };
    EXPECT_EQ (deck.screenLines()[1], "no automatable parameters");

    deck.trackName = [] { return juce::String ("Acid Bass"); };
    auto* first = deck.pots.add (new factory::Pot ("resonance", juce::Colours::white, 0.0f, 1.0f, false));
    first->setValue (0.5, juce::dontSendNotification);
    auto* second = deck.pots.add (new factory::Pot ("Cutoff", juce::Colours::white, 0.0f, 1.0f, false));
    second->valueText = [] { return juce::String ("123456789012"); };
    lines = deck.screenLines();
    EXPECT_EQ (lines[0], "Q-LINK  ACID BASS");
    // Names are put in capitals and cut to 8 letters, values to 9 characters, so "resonance" loses
    // its last letter and the twelve digits their last three. A pot with valueText shows that
    // text, the other its value with two decimals.
    EXPECT_EQ (lines[1], "1 RESONANC   2 CUTOFF");
    EXPECT_EQ (lines[2], "0.50   123456789");
}

TEST (LiveDeck, FaderPositions)
{
    live::LiveDeck deck;
    // With no readers set the faders rest at fixed places; 0.8 is where 0 dB stands, 24 / 30 of
    // the way up.
    EXPECT_DOUBLE_EQ (deck.faderPosition (0), 0.8);
    EXPECT_DOUBLE_EQ (deck.faderPosition (1), 0.67);
    // Levels outside -24 to 6 are held at the ends, and -9 is 15 / 30 = 0.5. The band's range is 0
    // to 1.5, so 0.75 is half way as well.
    double db = -30.0;
    deck.masterGainDb = [&] { return db; };
    EXPECT_DOUBLE_EQ (deck.faderPosition (0), 0.0);
    db = 10.0;
    EXPECT_DOUBLE_EQ (deck.faderPosition (0), 1.0);
    db = -9.0;
    EXPECT_DOUBLE_EQ (deck.faderPosition (0), 0.5);
    deck.bandAmount = [] { return 0.75; };
    EXPECT_DOUBLE_EQ (deck.faderPosition (1), 0.5);
}

TEST (LiveDeck, LayoutPlacesButtonsScreenPotsAndFaders)
{
    live::LiveDeck deck;
    for (int i = 0; i < 4; ++i)
        deck.addAndMakeVisible (deck.pots.add (new factory::Pot ("p", juce::Colours::white, 0.0f, 1.0f, false)));
    deck.setBounds (0, 0, 900, 92);
    EXPECT_EQ (deck.faderBounds[1], juce::Rectangle<int> (880 - 36 + 14, 6, 28, 80));
    EXPECT_EQ (deck.faderBounds[0], juce::Rectangle<int> (880 - 36 + 14 - 36, 6, 28, 80));
    EXPECT_EQ (deck.prevBounds, juce::Rectangle<int> (12, 6, 26, 38));
    EXPECT_EQ (deck.nextBounds, juce::Rectangle<int> (12, 48, 26, 38));
    EXPECT_EQ (deck.screenBounds.getX(), 46);
    EXPECT_EQ (deck.screenBounds.getWidth(), 250); // a third of what is left after buttons and faders
    EXPECT_EQ (deck.pots[0]->getBounds(), juce::Rectangle<int> (46 + 250 + 14 + 2, 14, 48, 64));
    EXPECT_EQ (deck.pots[1]->getX(), deck.pots[0]->getX() + 60);
    const auto img = mivodaw::test::pictureOf (deck);
    EXPECT_EQ (img.getPixelAt (450, 46).getAlpha(), 255); // the face plate

    // The same rectangles come from a static function of width, height and pot count, so the
    // layout can be checked at many sizes without resizing a deck.
    const auto g = live::LiveDeck::geometryFor (900, 92, 4);
    EXPECT_EQ (g.screen, deck.screenBounds);
    ASSERT_EQ (g.pots.size(), 4u);
    EXPECT_EQ (g.pots[3], deck.pots[3]->getBounds());

    // Squeezed decks shrink to nothing rather than to negative sizes.
    for (int width : { 0, 10, 30, 100, 200, 400 })
        for (int height : { 0, 8, 40 })
        {
            // At a width of 10 even the left margin of 12 does not fit, so a plain subtraction
            // would go below zero.
            const auto s = live::LiveDeck::geometryFor (width, height, 4);
            for (auto r : { s.screen, s.prev, s.next, s.faders[0], s.faders[1] })
                EXPECT_TRUE (r.getWidth() >= 0 && r.getHeight() >= 0) << width << "x" << height << ": " << r.toString();
        }
}

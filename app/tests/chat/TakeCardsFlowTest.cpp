// The take's cards in the transcript over a real chat panel and the real
// card components: live cards follow the streamed take (at most 6, retired
// when their track leaves), the rack card comes with song-level or source
// lines, the verdict freezes everything with its mark, frozen runs come back
// as marked cards, and the heights follow the chat's width. Pictures of the
// live and frozen cards go to MIVODAW_TEST_ARTIFACTS (or a temporary folder).
#include "../studio/StudioTestSupport.h"
#include "ForkSupport.h"
#include "chat/ConversationReplay.h"
#include "chat/FrozenRun.h"
#include "chat/TakeCardsFlow.h"
#include "chat/TakeRack.h"
#include "rack/RackCard.h"
#include "roll/MidiCard.h"
#include "theme/Palette.h"
#include "theme/UiClock.h"

using namespace mivodaw;
using namespace mivodaw::test;

namespace
{
SongNote flowNote (double start, int pitch, double len = 0.5)
{
    SongNote n;
    n.start = start;
    n.pitch = pitch;
    n.len = len;
    n.vel = 0.8;
    return n;
}

struct FlowTest : ::testing::Test
{
    ScopedEnv nullAudio { "MIVODAW_NULL_AUDIO", "1" };
    FakeClock clock { 5000000 };
    studio::Studio studio { base::ProjectPaths { makeProjectRoot() } };
    ChatPanel panel { studio };
    studio::CardIndex<juce::Component> index;
    chat::TakeCardsFlow flow { studio, panel, index };
    Song song;

    void SetUp() override
    {
        panel.model.epochMs = [] { return (juce::int64) 0; };
        panel.setBounds (0, 0, 500, 900);
        panel.onCardRemoved = [this] (juce::Component* c) { index.forget (c); };
        studio.cardMaker().midiCard = [] { return std::make_unique<MidiCard>(); };
        studio.cardMaker().rackCard = [] { return std::make_unique<RackCard>(); };
        song.key = "Am";
        for (const char* name : { "Kick", "Bass", "Keys", "Pad", "Lead", "Hats", "Perc", "Vox" })
        {
            SongTrack t;
            t.name = name;
            t.sourceRef = juce::String (name).toLowerCase() + "_one";
            for (int i = 0; i < 8; ++i)
                t.notes.push_back (flowNote (i * 2, 40 + i));
            song.tracks.push_back (t);
        }
        studio.songSession.song = song;
    }

    void stream (const Song& take, bool onStand = false)
    {
        auto& s = studio.takes;
        s.takeSong = take;
        s.takeChanges = describeSongChanges (studio.songSession.song, take);
        s.takeStreaming = ! onStand;
        s.hasPendingTake = onStand;
        flow.refresh();
    }

    // The take with notes added to the first `count` tracks.
    Song takeChanging (int count) const
    {
        auto take = song;
        for (int i = 0; i < count; ++i)
            take.tracks[(size_t) i].notes.push_back (flowNote (20, 60 + i));
        return take;
    }

    MidiCard* card (const juce::String& name) const { return dynamic_cast<MidiCard*> (flow.liveCard (name)); }

    int cardEntryHeight (juce::Component* c) const
    {
        for (const auto& e : panel.model.entries)
            if (e.card.get() == c)
                return e.cardHeight;
        return -1;
    }

    juce::Image render (int h = 900)
    {
        juce::Image image (juce::Image::ARGB, panel.getWidth(), h, true);
        juce::Graphics g (image);
        g.fillAll (theme::base1);
        panel.paintEntireComponent (g, true);
        return image;
    }

    static void save (const juce::Image& image, const juce::String& name)
    {
        auto png = juce::File (juce::SystemStats::getEnvironmentVariable ("MIVODAW_TEST_ARTIFACTS", makeTempFolder ("cards").getFullPathName()))
                       .getChildFile (name + ".png");
        png.getParentDirectory().createDirectory();
        png.deleteFile();
        juce::FileOutputStream stream (png);
        juce::PNGImageFormat().writeImageToStream (image, stream);
    }
};
} // namespace

TEST_F (FlowTest, NothingWithoutATake)
{
    studio.takes.takeSong = takeChanging (3);
    studio.takes.takeChanges = describeSongChanges (song, studio.takes.takeSong);
    flow.refresh();
    EXPECT_TRUE (index.midiCards.empty());
    EXPECT_TRUE (panel.model.entries.empty());
}

TEST_F (FlowTest, SixLiveCardsRetireBeforeCreate)
{
    stream (takeChanging (8));
    EXPECT_EQ (index.midiCards.size(), 6u);
    EXPECT_EQ (flow.liveTracks().joinIntoString (","), "Bass,Hats,Keys,Kick,Lead,Pad");
    ASSERT_NE (card ("Bass"), nullptr);
    EXPECT_EQ (card ("Bass")->state.mode, 1);
    EXPECT_EQ (card ("Bass")->state.addedCount, 1);
    EXPECT_EQ (index.currentRackCard, nullptr); // notes alone call for no rack card

    // Two carded tracks leave the take: their cards freeze, the slots fill on the next refresh.
    auto take = takeChanging (8);
    take.tracks.erase (take.tracks.begin() + 1, take.tracks.begin() + 3);
    stream (take, true);
    EXPECT_EQ (flow.liveTracks().joinIntoString (","), "Hats,Kick,Lead,Pad");
    EXPECT_EQ (index.midiCards.size(), 6u);
    const auto* bass = dynamic_cast<MidiCard*> (index.midiCards[1]);
    ASSERT_NE (bass, nullptr);
    EXPECT_EQ (bass->state.frozen, 1);
    EXPECT_EQ (bass->state.roll.song, &bass->state.frozenSong); // it keeps showing its last snapshot
    stream (take, true);
    EXPECT_EQ (flow.liveTracks().joinIntoString (","), "Hats,Kick,Lead,Pad,Perc,Vox");
    EXPECT_EQ (card ("Vox")->state.mode, 2);
}

TEST_F (FlowTest, ATrackBackInTheTakeGetsANewCardAndTheRetiredOneStaysFrozen)
{
    stream (takeChanging (2));
    auto* first = card ("Bass");
    ASSERT_NE (first, nullptr);

    auto without = takeChanging (2);
    without.tracks.erase (without.tracks.begin() + 1);
    stream (without);
    EXPECT_EQ (first->state.frozen, 1);
    EXPECT_EQ (card ("Bass"), nullptr);

    stream (takeChanging (2)); // Bass again, under the same name
    auto* second = card ("Bass");
    ASSERT_NE (second, nullptr);
    EXPECT_NE (second, first);
    EXPECT_EQ (second->state.frozen, 0);
    EXPECT_EQ (first->state.frozen, 1); // still in the transcript, as it was
    EXPECT_EQ (first->state.trackName, "Bass");
    EXPECT_TRUE (std::find (index.midiCards.begin(), index.midiCards.end(), first) != index.midiCards.end());
}

TEST_F (FlowTest, RackCardTriggersAndFollows)
{
    auto take = takeChanging (1);
    stream (take);
    EXPECT_EQ (index.currentRackCard, nullptr);

    take.tracks[2].sourceRef = "keys_two";
    take.masterGainDb = -4.5;
    stream (take);
    auto* rack = flow.liveRackCard();
    ASSERT_NE (rack, nullptr);
    ASSERT_GE (rack->state.sections.size(), 2u);
    EXPECT_EQ (rack->state.sections[0].title, "MASTER");
    EXPECT_EQ (rack->state.sections[1].title, "SOUNDS");
    EXPECT_EQ (cardEntryHeight (rack), chat::cardRowsHeight (rack->state, chat::rackCardWidth (500)));
    // The source change also gives the Keys track its card.
    EXPECT_NE (card ("Keys"), nullptr);

    studio.takes.auditioningTake = true;
    stream (take, true);
    EXPECT_EQ (rack->state.mode, 3);
    EXPECT_EQ (card ("Kick")->state.mode, 3);
}

TEST_F (FlowTest, TheVerdictFreezesWithItsMark)
{
    struct Case
    {
        int verdict, mark;
    } cases[] = { { 1, 2 }, { 2, 3 }, { 0, 1 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.verdict);
        auto take = takeChanging (2);
        take.bpm = 124;
        stream (take, true);
        auto* kick = card ("Kick");
        auto* rack = flow.liveRackCard();
        ASSERT_NE (kick, nullptr);
        ASSERT_NE (rack, nullptr);
        flow.settle (c.verdict);
        EXPECT_EQ (kick->state.frozen, c.mark);
        EXPECT_EQ (rack->state.state, c.mark);
        EXPECT_TRUE (flow.liveTracks().isEmpty());
        EXPECT_EQ (flow.liveRackCard(), nullptr);
        // A later take leaves the frozen cards alone.
        stream (takeChanging (1));
        EXPECT_EQ (kick->state.frozen, c.mark);
        EXPECT_NE (card ("Kick"), kick);
        flow.settle (0);
    }
}

TEST_F (FlowTest, HeightsFollowTheChatWidth)
{
    auto take = takeChanging (1);
    SongAuto lane;
    lane.target = "pan";
    lane.points = { { 0, 0.1, 0 }, { 4, 0.9, 0 } };
    take.tracks[1].automation = { lane };
    take.tracks[2].gainDb = -3; // lines only, on a track with notes
    stream (take);
    EXPECT_EQ (cardEntryHeight (card ("Kick")), 150);
    EXPECT_EQ (cardEntryHeight (card ("Bass")), 176);
    struct Case
    {
        int width, plain, motion;
    } cases[] = { { 425, 118, 144 }, { 426, 150, 176 }, { 606, 178, 204 } };
    for (const auto& c : cases)
    {
        panel.setSize (c.width, 900);
        flow.resizeCards();
        EXPECT_EQ (cardEntryHeight (card ("Kick")), c.plain) << c.width;
        EXPECT_EQ (cardEntryHeight (card ("Bass")), c.motion) << c.width;
    }
}

TEST_F (FlowTest, FrozenRunsComeBackMarked)
{
    auto take = takeChanging (2);
    take.tracks[2].sourceRef = "keys_two";
    stream (take, true);
    flow.liveRackCard()->state.lufs = -14.2;
    flow.liveRackCard()->state.truePeak = -1.1;
    flow.liveRackCard()->state.clipped = 0;
    const auto record = studio::verdictRecord (1, 1000.0, flow.flowSong, flow.flowChanges, flow.liveTracks(), flow.liveRack());
    flow.settle (1);
    const auto line = juce::JSON::toString (record, true);

    panel.clearTranscript();
    EXPECT_TRUE (index.midiCards.empty());
    flow.mint (juce::JSON::parse (line));
    ASSERT_EQ (index.midiCards.size(), 3u);
    ASSERT_EQ (index.rackCards.size(), 1u);
    const auto* bass = dynamic_cast<MidiCard*> (index.midiCards[0]);
    EXPECT_EQ (bass->state.trackName, "Bass");
    EXPECT_EQ (bass->state.frozen, 2);
    EXPECT_EQ (bass->state.addedCount, 1);
    EXPECT_EQ (bass->state.roll.song, &bass->state.frozenSong);
    EXPECT_TRUE (bass->state.roll.scaleKnown); // the record's key
    EXPECT_EQ (cardEntryHeight (index.midiCards[0]), 150);
    const auto* rack = dynamic_cast<RackCard*> (index.rackCards[0]);
    EXPECT_EQ (rack->state.state, 2);
    EXPECT_DOUBLE_EQ (rack->state.lufs, -14.2);
    EXPECT_EQ (rack->state.clipped, 0);
    EXPECT_TRUE (flow.liveTracks().isEmpty()); // minted cards are never live

    // "ears" without a rack makes no rack card; a passed run wears the cross.
    flow.mint (juce::JSON::parse (R"({"verdict": "reject", "ears": [-14.2, -1.1, 0],
        "cards": [{"track": "Hats", "notes": [], "added": [], "removed": [], "props": ["gain -3.0 dB"]}]})"));
    EXPECT_EQ (index.rackCards.size(), 1u);
    const auto* hats = dynamic_cast<MidiCard*> (index.midiCards.back());
    EXPECT_EQ (hats->state.frozen, 3);
    EXPECT_TRUE (hats->state.settingsOnly);
    EXPECT_EQ (cardEntryHeight (index.midiCards.back()), 46);
}

// A settings-only take's record (its rack card, no MIDI card) comes back
// with the conversation; the folded turns of a replayed conversation read
// their own times and their runs' action counts, not the replay's.
TEST_F (FlowTest, AReplayedConversationKeepsItsTimesCountsAndRackCards)
{
    const auto chat = studio.paths.root.getChildFile ("songs/.chat");
    chat.createDirectory();
    const double t0 = 1700000000.0; // a stored time, long before this run
    juce::StringArray log;
    for (int turn = 0; turn < 5; ++turn)
    {
        const double t = t0 + 3600.0 * turn;
        log.add (juce::JSON::toString (juce::JSON::parse ("{\"role\": \"user\", \"text\": \"ask " + juce::String (turn) + "\", \"t\": "
                                                          + juce::String (t, 3) + "}"), true));
        log.add (juce::JSON::toString (juce::JSON::parse ("{\"role\": \"agent\", \"text\": \"here is a take\", \"actions\": "
                                                          + juce::String (turn + 1) + ", \"t\": " + juce::String (t + 5, 3) + "}"), true));
    }
    chat.getChildFile ("demo.jsonl").replaceWithText (log.joinIntoString ("\n") + "\n");
    chat.getChildFile ("demo.cards.jsonl").replaceWithText (
        R"({"t": )" + juce::String (t0 + 3600.0 * 4 + 6, 3) // after the last turn, which stays open
        + R"(, "verdict": "accept", "bpm": 128, "key": "", "lengthBars": 8, "cards": [], "rack": [{"title": "SONG", "col": "ff7c9bff", "rows": [["tempo 120 -> 128", true]]}]})"
          "\n");

    panel.model.epochMs = [] { return (juce::int64) 1800000000000; }; // the replay's own time
    const auto result = chat::replayConversation (panel, flow, studio.paths.root, "demo", "main", false);
    ASSERT_TRUE (result.replayed);
    ASSERT_EQ (index.rackCards.size(), 1u);
    EXPECT_EQ (dynamic_cast<RackCard*> (index.rackCards[0])->state.state, 2);
    EXPECT_TRUE (index.midiCards.empty());

    juce::StringArray folds;
    for (const auto& e : panel.entries)
        if (e.isFoldLine())
            folds.add (e.text);
    ASSERT_GE (folds.size(), 2) << "the older turns fold";
    for (int turn = 0; turn < folds.size(); ++turn)
    {
        const auto when = juce::Time ((juce::int64) ((t0 + 3600.0 * turn) * 1000.0)).formatted ("%H:%M ");
        EXPECT_EQ (folds[turn], when + "\"ask " + juce::String (turn) + "\" - " + juce::String (turn + 1) + " action" + (turn == 0 ? "" : "s"));
    }
}

TEST_F (FlowTest, PicturesOfLiveAndFrozenCards)
{
    auto take = takeChanging (2);
    take.tracks[0].notes.erase (take.tracks[0].notes.begin() + 2);
    take.tracks[2].sourceRef = "keys_two";
    take.tracks[2].gainDb = -3;
    take.masterGainDb = -1.5;
    SongAuto lane;
    lane.target = "cutoff";
    lane.points = { { 0, 0.2, 0 }, { 8, 0.8, 0 }, { 16, 0.4, 0 } };
    take.tracks[1].automation = { lane };
    panel.addLine (0, "vary Kick and Bass");
    stream (take);
    flow.liveRackCard()->state.lufs = -11.4;
    flow.liveRackCard()->state.truePeak = -0.8;
    flow.liveRackCard()->state.clipped = 0;
    save (render(), "cards_live");

    flow.settle (1);
    stream (takeChanging (1), true);
    flow.settle (2);
    save (render(), "cards_frozen");
    SUCCEED();
}

TEST_F (FlowTest, HeldNotesMarkTheirCardsAndARightClickHolds)
{
    // Bass gets three notes, Keys one; the held set names notes by key.
    auto take = song;
    for (double b : { 20.0, 22.0, 24.0 })
        take.tracks[1].notes.push_back (flowNote (b, 70));
    take.tracks[2].notes.push_back (flowNote (20, 71));
    stream (take, true);
    const auto& added = studio.takes.takeChanges.tracks[1].added;
    ASSERT_EQ (added.size(), 3u);

    using Held = std::map<juce::String, std::set<juce::String>>;
    struct Case
    {
        const char* what;
        Held held;
        juce::String name;
        std::vector<size_t> want;
    };
    const Case cases[] = {
        { "nothing held", {}, "Bass", {} },
        { "one held", Held { { "Bass", { noteKey (added[2]) } } }, "Bass", { 2 } },
        { "two, in note order", Held { { "Bass", { noteKey (added[2]), noteKey (added[0]) } } }, "Bass", { 0, 2 } },
        { "a key of another track", Held { { "Keys", { noteKey (added[0]) } } }, "Bass", {} },
        { "a key the track does not add", Held { { "Bass", { "1:2:3:4" } } }, "Bass", {} },
        { "a track without changes", Held { { "Kick", { noteKey (song.tracks[0].notes[0]) } } }, "Kick", {} },
        { "no such track", Held { { "Tuba", { noteKey (added[0]) } } }, "Tuba", {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ (chat::heldNoteIndexes (flow.flowSong, flow.flowChanges, c.name, c.held), c.want) << c.what;

    // The cards follow the held set, repainting only on a change.
    auto* bass = card ("Bass");
    auto* keys = card ("Keys");
    ASSERT_NE (bass, nullptr);
    ASSERT_NE (keys, nullptr);
    flow.markHeldNotes (Held { { "Bass", { noteKey (added[1]) } } });
    EXPECT_EQ (bass->state.heldNotes, std::vector<size_t> { 1 });
    EXPECT_TRUE (keys->state.heldNotes.empty());
    save (render(), "cards_held");
    flow.markHeldNotes ({});
    EXPECT_TRUE (bass->state.heldNotes.empty());

    // A right-click on a take note of the card's roll names that note; one
    // beside the notes, a left click or a frozen card name none.
    panel.setBounds (0, 0, 500, 900);
    std::vector<std::pair<juce::String, size_t>> holds;
    bass->onHold = [&holds] (const juce::String& name, size_t i) { holds.emplace_back (name, i); };
    const auto& roll = bass->state.roll;
    ASSERT_NE (roll.changes, nullptr);
    juce::Point<float> at;
    bool found = false;
    for (int y = bass->rollArea().getY(); y < bass->rollArea().getBottom() && ! found; ++y)
        for (int x = bass->rollArea().getX(); x < bass->rollArea().getRight() && ! found; ++x)
            if (bass->addedNoteAt ({ (float) x, (float) y }) == 1)
                at = { (float) x, (float) y }, found = true;
    ASSERT_TRUE (found) << "the second added note is drawn in the card's roll";
    const auto click = [&] (juce::Point<float> p, juce::ModifierKeys mods)
    {
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), p, mods, 0, 0, 0, 0, 0, bass, bass,
                                  juce::Time(), p, juce::Time(), 1, false);
        bass->mouseUp (e);
    };
    click (at, juce::ModifierKeys::rightButtonModifier);
    ASSERT_EQ (holds.size(), 1u);
    EXPECT_EQ (holds[0].first, "Bass");
    EXPECT_EQ (holds[0].second, 1u);
    click (at, juce::ModifierKeys::leftButtonModifier);
    click (bass->rollArea().toFloat().getTopLeft() + juce::Point<float> (3, 3), juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (holds.size(), 1u);
    flow.settle (2);
    click (at, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (holds.size(), 1u) << "a frozen card holds nothing";
}

TEST_F (FlowTest, NewNotesRingAndTheWriteHeadFollowsTheNewestNote)
{
    // The clock the rings age on.
    juce::uint32 now = 5000000;
    theme::setClockForTesting ([&now] { return now; });
    auto take = song;
    take.tracks[1].notes.push_back (flowNote (10, 70, 2));
    stream (take);
    auto* bass = card ("Bass");
    ASSERT_NE (bass, nullptr);
    ASSERT_FALSE (bass->state.flashNotes.empty());
    bass->state.flashNotes.back().second = now;
    EXPECT_EQ (bass->state.addedEnd, 12.0);
    bass->setSize (480, 150);

    // The brightest ring pixel around the new note: white when it arrives,
    // gone once it aged out; the write-head is violet right of the note.
    const auto paintCard = [&]
    {
        juce::Image image (juce::Image::ARGB, bass->getWidth(), bass->getHeight(), true);
        juce::Graphics g (image);
        bass->paintEntireComponent (g, false);
        return image;
    };
    const auto brightestWhite = [] (const juce::Image& image, juce::Rectangle<int> area)
    {
        float best = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                best = std::max (best, std::min ({ c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue() }));
            }
        return best;
    };
    juce::Rectangle<int> ringBox;
    for (int y = 0; y < bass->getHeight() && ringBox.isEmpty(); ++y)
        for (int x = 0; x < bass->getWidth(); ++x)
            if (bass->addedNoteAt ({ (float) x, (float) y }) == 0)
            {
                ringBox = juce::Rectangle<int> (x - 6, y - 6, 12, 12);
                break;
            }
    ASSERT_FALSE (ringBox.isEmpty());
    const auto fresh = paintCard();
    save (fresh, "card_ring_and_head");
    now += MidiCard::glowMs;
    const auto aged = paintCard();
    EXPECT_GT (brightestWhite (fresh, ringBox), brightestWhite (aged, ringBox) + 0.15f) << "the ring fades out";

    // The write-head: a violet line right of the new note, down the roll.
    const auto violetColumns = [&] (const juce::Image& image)
    {
        int count = 0;
        for (int x = ringBox.getRight(); x < bass->getWidth() - 4; ++x)
        {
            const auto c = image.getPixelAt (x, bass->rollArea().getCentreY());
            if (c.getFloatBlue() > 0.45f && c.getFloatBlue() > c.getFloatGreen() + 0.2f)
                ++count;
        }
        return count;
    };
    EXPECT_GE (violetColumns (aged), 1) << "the write-head is drawn";
    flow.settle (2);
    EXPECT_EQ (violetColumns (paintCard()), 0) << "a settled card has no write-head";
    theme::setClockForTesting ({});
}

TEST_F (FlowTest, RackCardDrawsItsChainWithChevronsAndHighlightedReadouts)
{
    RackCard card;
    card.setSize (460, 200);
    studio::RackCardState::Section chain { "MASTER", theme::accent, {} };
    studio::RackCardState::Row comp, eq, gone, vol;
    comp.kind = eq.kind = gone.kind = 0;
    comp.label = "comp";
    comp.value1 = "ratio 4";
    comp.changed = true;
    eq.label = "eq";
    eq.value1 = "low -1.5";
    gone.label = "chorus";
    gone.bypassed = true;
    vol.kind = 4;
    vol.label = "MASTER VOL";
    vol.value1 = "-3.0 dB";
    chain.rows = { comp, eq, gone, vol };
    card.state.sections = { chain };
    card.state.lufs = -14;
    card.state.clipped = 3;

    juce::Image image (juce::Image::ARGB, card.getWidth(), card.getHeight(), true);
    {
        juce::Graphics g (image);
        g.fillAll (theme::base1);
        card.paintEntireComponent (g, false);
    }
    save (image, "rack_card_chain");

    // The chevron between the two detailed effects: its tip at (x - 6.5, top + 23)
    // where the second starts at 12 + 118 + 14; nothing drawn that far left of
    // the tip's column in the gap (the chevron's open side).
    const int tipX = 12 + 118 + 14 - 7, top = 56 + 17;
    const auto brightness = [&image] (int x, int y) { return image.getPixelAt (x, y).getPerceivedBrightness(); };
    EXPECT_GT (brightness (tipX, top + 23), brightness (tipX, top + 23 + 9) + 0.1f) << "the chevron's tip";
    // None between the detailed effect and the plain one after it? It has one
    // (both effects), but at the plain pair's height: top + 14.
    const int secondTip = 12 + 2 * (118 + 14) - 7;
    EXPECT_GT (brightness (secondTip, top + 14), brightness (secondTip, top + 14 + 9) + 0.1f);
}

// The index's lifetime rule, enforced where it hands out a card: a card the
// transcript deleted without the index forgetting it stops a debug build at
// the lookup, naming the rule, instead of a read of freed memory later.
TEST_F (FlowTest, ACardTheIndexOutlivedStopsADebugRunAtTheLookup)
{
#if defined(NDEBUG)
    GTEST_SKIP() << "the check is the debug builds'";
#else
    stream (takeChanging (1));
    ASSERT_NE (flow.liveCard ("Kick"), nullptr);
    const auto said = makeTempFolder ("lifetime").getChildFile ("stderr.txt");
    const int status = runInChild ([this, &said]
    {
        if (std::freopen (said.getFullPathName().toRawUTF8(), "w", stderr) == nullptr)
            ::_exit (2);
        panel.onCardRemoved = nullptr; // the forget is missing
        panel.clearTranscript();
        flow.liveCard ("Kick");
        ::_exit (0);
    });
    EXPECT_TRUE (killedBy (status, SIGABRT)) << status;
    EXPECT_TRUE (said.loadFileAsString().startsWith ("card lifetime broken")) << said.loadFileAsString();

    panel.clearTranscript(); // with the forget: nothing left to find
    EXPECT_EQ (flow.liveCard ("Kick"), nullptr);
    EXPECT_EQ (flow.liveRackCard(), nullptr);
#endif
}

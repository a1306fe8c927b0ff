// The action rails: the merge rule, the 48-card cap, the selection cards of
// both sides, the height table and the bottom-aligned layout with its
// pinning; the cards' snapshots, marks, clicks and slide-in; the bodies'
// value rules. Pictures of every card kind in every state go to
// MIVODAW_TEST_ARTIFACTS (or a temporary folder).
#include "TestSupport.h"
#include "Support/FakeClocks.h"
#include "chat/ActionRail.h"
#include "studio/Clipboard.h"
#include "theme/MivoLookAndFeel.h"
#include "theme/Palette.h"
#include <gtest/gtest.h>
#include <functional>

using namespace mivodaw;
using mivodaw::test::FakeClock;

namespace
{
// One module of a rack; the parameters are moved in, since the caller has no further use for them.
SongFx effect (const juce::String& id, ParamMap params = {}, bool bypass = false)
{
    SongFx f;
    f.id = id;
    f.params = std::move (params);
    f.bypass = bypass;
    return f;
}

// A track with as many equal compressors as asked for. The count matters to the selection cards:
// without effects a track shows its voice, with one or more its rack.
SongTrack track (const juce::String& name, int effects = 0)
{
    SongTrack t;
    t.name = name;
    for (int i = 0; i < effects; ++i)
        t.fx.push_back (effect ("fx_comp", { { "mix", 0.5f } }));
    return t;
}

// Buses are named "verb0", "verb1" and so on, each with one reverb. The second one's reverb is
// bypassed, so a song with two buses has both looks.
Song railSongWith (std::vector<SongTrack> tracks, int buses = 0)
{
    Song s;
    s.tracks = std::move (tracks);
    for (int i = 0; i < buses; ++i)
    {
        SongBus b;
        b.id = "verb" + juce::String (i);
        b.fx.push_back (effect ("fx_reverb", { { "size", 0.5f } }, i == 1));
        s.buses.push_back (b);
    }
    return s;
}

// A song that gives every card kind a full body: a rack with a bypassed
// module, levels, sends, motion, a sound with knobs, a master chain, buses.
Song cardSong()
{
    auto s = railSongWith ({ track ("Bass", 0), track ("Keys", 0) }, 2);
    auto& bass = s.tracks[0];
    // Three modules cover three cases: a working one, a bypassed one, and a plugin without
    // parameters and so without knobs.
    bass.fx = { effect ("fx_comp", { { "mix", 0.6f }, { "drive", 2.0f }, { "ratio", 4.0f } }),
                effect ("fx_reverb", { { "size", 1.5f }, { "mix", 0.3f }, { "decay", 2.0f } }, true),
                effect ("vst3:Vintage Verb") };
    bass.gainDb = -4.5;
    bass.pan = -0.5;
    // One send within the range the bar shows and one far below it: -40 dB still draws the
    // smallest bar (see sendFill further down).
    bass.sends = { { "verb0", -6.0, false }, { "verb1", -40.0, false } };
    SongAuto lane;
    lane.target = "volume";
    for (int i = 0; i < 12; ++i)
        lane.points.push_back ({ i * 2.0, 0.5 + 0.4 * std::sin (i * 0.7) });
    // Twelve points two apart, from 0 to 22, on a wave that stays between 0.1 and 0.9.
    bass.automation = { lane };
    auto& keys = s.tracks[1];
    keys.sourceRef = "warm_pad";
    keys.preset = "pads/Slow Bloom";
    keys.params = { { "Filter Cutoff", 1200.0f }, { "amp attack", 0.4f }, { "osc 2 level", -6.0f } };
    s.master = { effect ("master_limiter", { { "ceiling", -1.0f } }) };
    s.masterGainDb = -1.5;
    return s;
}

// The fields the ears and band producers set.
void fillReadings (ActionCard& card)
{
    card.earsTarget = "mixdown";
    card.peakDb = -0.3;
    card.clippedCount = 2;
    card.lufs = -9.4;
    card.bandJudged = 7;
    card.bandInside = 5;
    // Seven lines for the seven judged, five of them "in" to agree with bandInside; the first two
    // are the ones out of the band. A line's last part is its verdict.
    card.bandFactors = { "lufs|-9.4|-12..-10 (p10..p90)|over", "width|0.4|0.5..0.8|under", "a|1|1|in", "b|1|1|in",
                         "c|1|1|in", "d|1|1|in", "e|1|1|in" };
    // The fields are plain members, so the card has to be told once all of them are set; it keeps
    // a picture of itself that would otherwise show the old values.
    card.dataChanged();
}

// The members' order counts: JUCE is started before the look and the rails are made and goes down
// after them, and the fake clock stands before the rails whose cards are stamped from it. Sides 0
// and 1 differ in the selection cards they accept and in the direction their cards slide in from.
struct RailTest : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
    MivoLookAndFeel lookAndFeel;
    FakeClock clock { 7000000 };
    ActionRail left { 0 }, right { 1 };
    // Bass has two effects, Keys none and Pad one, which gives a rack, a voice and a rack as
    // selection cards.
    Song song = railSongWith ({ track ("Bass", 2), track ("Keys"), track ("Pad", 1) }, 2);

    void SetUp() override
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        left.setBounds (0, 0, 260, 400);
        right.setBounds (0, 0, 260, 400);
    }
    // The look is a member of the fixture, so it stops being the default before the members are
    // destroyed.
    void TearDown() override { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    // A card as one line, such as "set_gain Keys: louder". The count is added from the second
    // event on, so a card that merged by mistake shows up as " x2".
    static juce::StringArray summaries (const ActionRail& rail)
    {
        juce::StringArray s;
        for (const auto* c : rail.cards)
            s.add (c->verb + " " + c->subject + ": " + c->summary + (c->repeats > 1 ? " x" + juce::String (c->repeats) : ""));
        return s;
    }
};

juce::File artifacts()
{
    return juce::File (juce::SystemStats::getEnvironmentVariable ("MIVODAW_TEST_ARTIFACTS",
                                                                  test::makeTempFolder ("rails").getFullPathName()));
}

void savePng (const juce::Image& image, const juce::String& name)
{
    auto png = artifacts().getChildFile (name + ".png");
    png.getParentDirectory().createDirectory();
    // A JUCE file stream appends to a file that is there, so an old picture is deleted first;
    // otherwise the new one would be written behind it.
    png.deleteFile();
    juce::FileOutputStream stream (png);
    juce::PNGImageFormat().writeImageToStream (image, stream);
}
} // namespace

//==============================================================================
// Merging: only into the newest live card of the same kind, verb and subject.
TEST_F (RailTest, EventsMergeOnlyIntoTheNewestLiveMatch)
{
    // addCard() returns the card that took the event, so a merge shows as the same pointer coming
    // back. A merge adds one to repeats, stamps touchedAtMs anew and takes the new summary unless
    // it is empty.
    auto* first = left.addCard (rails::fx, "add_fx", "Bass", "added a compressor", song);
    clock.advance (700);
    auto* same = left.addCard (rails::fx, "add_fx", "Bass", "", song);
    EXPECT_EQ (same, first);
    EXPECT_EQ (first->repeats, 2);
    EXPECT_EQ (first->summary, "added a compressor") << "an empty summary keeps the old one";
    EXPECT_EQ (first->touchedAtMs, clock.now) << "the merge restarts the flash";
    EXPECT_EQ (rails::verbText (*first), "add_fx x2");
    left.addCard (rails::fx, "add_fx", "Bass", "a second compressor", song);
    EXPECT_EQ (first->summary, "a second compressor");
    EXPECT_EQ (rails::verbText (*first), "add_fx x3");

    // The rows run in order on one rail, and each leaves its card as the newest for the next. The
    // fourth relies on this: it freezes the "bass" card that the third made and sends the same
    // event again, so the state alone keeps them apart.
    const struct
    {
        const char* what;
        std::function<void()> before;
        int kind;
        const char* verb;
        const char* subject;
    } fresh[] {
        { "another kind", [] {}, rails::mix, "add_fx", "Bass" },
        { "another verb", [] {}, rails::fx, "set_fx", "Bass" },
        { "subjects compare exactly", [] {}, rails::fx, "add_fx", "bass" },
        { "the newest was frozen", [&] { left.cards.getLast()->state = rails::kept; }, rails::fx, "add_fx", "bass" },
        { "the newest is a selection", [&] { left.showRackCard (song, { 1 }); }, rails::sound, "selected", "Keys" },
    };
    for (const auto& f : fresh)
    {
        SCOPED_TRACE (f.what);
        f.before();
        // Counted after the row's preparation, since showing a rack card adds a card of its own.
        const int before = left.cardCount();
        auto* card = left.addCard (f.kind, f.verb, f.subject, "x", song);
        EXPECT_EQ (left.cardCount(), before + 1);
        EXPECT_EQ (card->repeats, 1);
        EXPECT_EQ (left.cards.getLast(), card);
    }
    // An older match does not take the event.
    const int before = left.cardCount();
    // The first card of the test still matches in kind, verb and subject, but others have come
    // since. Merging into it would put a new event above older ones in the stack.
    left.addCard (rails::fx, "add_fx", "Bass", "again", song);
    EXPECT_EQ (left.cardCount(), before + 1);
}

TEST_F (RailTest, TheFortyNinthCardEvictsTheOldest)
{
    // Every subject is different, so nothing merges and the 49 events make 49 cards: "Track 0"
    // goes, and "Track 1" becomes the oldest.
    for (int i = 0; i < 49; ++i)
        left.addCard (rails::mix, "set_gain", "Track " + juce::String (i), "", song);
    ASSERT_EQ (left.cardCount(), ActionRail::maxCards);
    EXPECT_EQ (left.cards.getFirst()->subject, "Track 1");
    EXPECT_EQ (left.content.getNumChildComponents(), 48) << "the evicted card left the content too";
    left.addCard (rails::mix, "set_gain", "Track 49", "", song);
    EXPECT_EQ (left.cardCount(), 48);
    EXPECT_EQ (left.cards.getFirst()->subject, "Track 2");
}

// Selection cards: rack or voice per track on the first rail, chain and
// returns on the second; each side ignores the other's operation.
TEST_F (RailTest, SelectionCardsOfBothSides)
{
    left.addCard (rails::mix, "set_gain", "Keys", "louder", song);
    // The list comes unsorted and with two numbers that are no track. The cards follow the song's
    // order, -1 and 7 are skipped, and the ordinary card in front is left as it was.
    left.showRackCard (song, { 2, 0, 1, -1, 7 });
    EXPECT_EQ (summaries (left), juce::StringArray ({ "set_gain Keys: louder", "selected Bass: selected rack",
                                                      "selected Keys: selected voice", "selected Pad: selected rack" }));
    EXPECT_EQ (left.cards[1]->kind, rails::fx);
    EXPECT_EQ (left.cards[2]->kind, rails::sound);
    EXPECT_EQ (left.cards[2]->state, rails::selection);
    EXPECT_TRUE (left.cards[2]->isSelectionCard);

    // A new selection replaces the previous one as a whole: three cards go and one comes.
    left.showRackCard (song, { 1 });
    EXPECT_EQ (summaries (left), juce::StringArray ({ "set_gain Keys: louder", "selected Keys: selected voice" }));
    left.showChainCards (song, true);
    EXPECT_EQ (summaries (left), juce::StringArray ({ "set_gain Keys: louder" })) << "the first rail only drops its selection";

    right.addCard (rails::ears, "analyze", "mix", "", song);
    // The second rail does not show track racks, so its one ordinary card is all there is.
    right.showRackCard (song, { 0 });
    EXPECT_EQ (right.cardCount(), 1);
    right.showChainCards (song, true);
    EXPECT_EQ (summaries (right), juce::StringArray ({ "analyze mix: ", "selected master: selected chain", "selected buses: returns" }));
    // False takes the chain and the returns away again and adds nothing.
    right.showChainCards (song, false);
    EXPECT_EQ (right.cardCount(), 1);

    // A song without buses gets the master's card alone; there is no empty card for the returns.
    const auto noBuses = railSongWith ({ track ("Bass") });
    right.showChainCards (noBuses, true);
    EXPECT_EQ (summaries (right), juce::StringArray ({ "analyze mix: ", "selected master: selected chain" }));
}

// The rail's own tick: a card slides and grows in from when it was made
// (across the counter's wrap), is put in place once its slide-in ended, and
// a live card's pulse advances while it lasts; a hidden rail is left alone.
TEST_F (RailTest, TheRailsTickSlidesItsCardsInAndPulsesTheLiveOnes)
{
    auto* card = left.addCard (rails::mix, "set_gain", "Keys", "louder", song);
    // Laid out first, because the slide scales a card about the centre of its bounds.
    left.layoutCards();
    // 16 ms before the 32-bit counter wraps. made + 210 comes out as 194, a smaller number than
    // made, yet the unsigned difference is still 210; comparing the two times directly would put
    // the card in the future.
    const juce::uint32 made = 0xfffffff0u;
    card->addedAtMs = made;
    card->touchedAtMs = made;

    left.step (made + 210);
    EXPECT_EQ (card->getAlpha(), 1.0f) << "a hidden rail's cards do not move";
    EXPECT_FALSE (card->isTransformed());

    // A JUCE component starts hidden, which is the state the step above was tried in.
    left.setVisible (true);
    struct Case
    {
        juce::uint32 age;
        float alpha;
        bool transformed;
    };
    float phase = card->pulsePhase;
    // The slide-in lasts 420 ms. At 210 the card is half opaque and still transformed; at 420 the
    // transform is removed altogether, so a settled card is drawn in place.
    for (const auto& c : { Case { 0, 0.0f, true }, Case { 210, 0.5f, true }, Case { 420, 1.0f, false }, Case { 1000, 1.0f, false } })
    {
        SCOPED_TRACE ((int) c.age);
        left.step (made + c.age);
        EXPECT_NEAR (card->getAlpha(), c.alpha, 1.0f / 255.0f); // a component keeps its alpha in 8 bits
        EXPECT_EQ (card->isTransformed(), c.transformed);
        const auto frame = rails::slideFrame (c.age, card->slideFrom);
        if (c.transformed)
        {
            const auto centre = card->getBounds().toFloat().getCentre();
            // Scaled about its own centre and then shifted. At 210 ms that is a scale of 0.9775
            // and a shift of 23 px across and 7 down.
            EXPECT_EQ (card->getTransform(), juce::AffineTransform::scale (frame.scale, frame.scale, centre.x, centre.y)
                                                 .translated (frame.dx, frame.dy));
        }
        // The phase must grow with every step, also after the slide-in: the pulse does not depend
        // on the movement.
        EXPECT_GT (card->pulsePhase, phase) << "a live card pulses";
        phase = card->pulsePhase;
    }
    card->state = rails::kept;
    left.step (made + 1100);
    EXPECT_EQ (card->pulsePhase, phase) << "a settled card no longer pulses";
}

// A rack opened as the selection: a track's rack card on the first rail, the
// master's chain and the returns on the second, each replacing the last selection.
TEST_F (RailTest, TheRailsFollowTheRackOpenedAsTheSelection)
{
    // The number before the list decides which rail shows something: a track's number the first
    // one, -1 the second, for the master.
    railsFollowRack (left, right, song, 0, { 0 });
    EXPECT_EQ (summaries (left), juce::StringArray ({ "selected Bass: selected rack" }));
    EXPECT_EQ (right.cardCount(), 0);

    railsFollowRack (left, right, song, -1, { 0 });
    EXPECT_EQ (left.cardCount(), 0);
    EXPECT_EQ (summaries (right), juce::StringArray ({ "selected master: selected chain", "selected buses: returns" }));

    // Track 9 does not exist, and the valid track 1 in the list does not stand in for it. The
    // cards of the master's selection are still cleared.
    railsFollowRack (left, right, song, 9, { 1 });
    EXPECT_EQ (left.cardCount() + right.cardCount(), 0) << "no such track: nothing selected";
}

TEST_F (RailTest, HeightTable)
{
    // Builds the plain data of a card without a component, since the height depends on the data
    // and the number of columns alone.
    auto card = [] (int kind, std::function<void (rails::CardData&)> fill = {})
    {
        rails::CardData c;
        c.kind = kind;
        if (fill)
            fill (c);
        return c;
    };
    // The count is captured by value, as the returned filler runs after this call has ended.
    auto fxN = [] (int n) { return [n] (rails::CardData& c) { c.fxChain.assign ((size_t) n, SongFx {}); }; };
    const juce::String oob = "lufs|-9|-12..-10|over";
    const struct
    {
        rails::CardData c;
        // A row of modules adds 59 px: 102 for one row, 161 for two. No modules still take one
        // row, and more than two rows are not shown, so 9 modules in one column stay at 161. The
        // band's heights fit 12 px a line with at least one line and at most eight: 62, then 86
        // for three, and 146 for twelve. Only "over" and "under" count as outside; "overs" does
        // not. The unknown kind 42 falls back to 59.
        int cols, height;
    } rows[] {
        { card (rails::fx), 2, 102 },
        { card (rails::fx, fxN (1)), 2, 102 },
        { card (rails::fx, fxN (3)), 2, 161 },
        { card (rails::fx, fxN (9)), 1, 161 },
        { card (rails::fx, fxN (3)), 3, 102 },
        { card (rails::sound, [] (auto& c) { c.params["cutoff"] = 1.0f; }), 2, 95 },
        { card (rails::sound), 2, 75 },
        { card (rails::sound, [] (auto& c) { c.notePoints.push_back ({ 0, 60, 1 }); }), 2, 89 },
        { card (rails::mix), 2, 73 },
        { card (rails::sends), 2, 59 },
        { card (rails::sends, [] (auto& c) { c.sends.resize (5); }), 2, 91 },
        { card (rails::motion), 2, 79 },
        { card (rails::motion, [] (auto& c) { c.automation.resize (4); }), 2, 93 },
        { card (rails::master), 2, 120 },
        { card (rails::master, fxN (6)), 2, 179 },
        { card (rails::buses, [] (auto& c) { c.buses.resize (2); }), 2, 75 },
        { card (rails::ears), 2, 62 },
        { card (rails::band), 2, 62 },
        { card (rails::band, [&] (auto& c) { c.bandFactors = { oob, "x|1|2|in", oob, "y|1|2|under", "z|1|2|overs" }; }), 2, 86 },
        { card (rails::band, [&] (auto& c) { for (int i = 0; i < 12; ++i) c.bandFactors.add (oob); }), 2, 146 },
        { card (42), 2, 59 },
    };
    for (size_t i = 0; i < std::size (rows); ++i)
    {
        SCOPED_TRACE ("row " + juce::String ((int) i));
        EXPECT_EQ (rails::cardHeight (rows[i].c, rows[i].cols), rows[i].height);
    }
    // A narrow card has one column of modules, and the 252 px a card gets on a rail 260 wide gives
    // two.
    EXPECT_EQ (rails::rackColumns (60), 1);
    EXPECT_EQ (rails::rackColumns (252), 2);
}

// The stack sits at the bottom, 4 px above the edge; the view follows new
// cards only within 80 px of the bottom.
TEST_F (RailTest, LayoutSitsAtTheBottomAndPinsWithin80Px)
{
    left.layoutCards();
    EXPECT_EQ (left.content.getHeight(), 400) << "an empty rail's content equals the viewport";
    EXPECT_FALSE (left.viewport.canScrollVertically());

    auto* mix = left.addCard (rails::mix, "set_gain", "Keys", "", song);
    // Counted from the bottom: 4 px of edge and 10 px of gap below the card put its lower side at
    // 386, and 386 - 73 = 313. Its width is the rail's 260 less 8.
    EXPECT_EQ (mix->getBounds(), juce::Rectangle<int> (0, 313, 252, 73));
    EXPECT_EQ (left.content.getWidth(), 260);

    // Different subjects keep these from merging, so eleven cards stand here, each taking 73 + 10
    // = 83 px: 917 in all, of which the view shows the last 400.
    for (int i = 0; i < 10; ++i)
        left.addCard (rails::mix, "set_gain", "T" + juce::String (i), "", song);
    EXPECT_EQ (left.content.getHeight(), 4 + 11 * 83);
    EXPECT_EQ (left.viewport.getViewPositionY(), 4 + 11 * 83 - 400) << "pinned: the newest card shows";

    // Scrolled up by 80 px: still pinned; by 81: left where the user put it.
    const struct
    {
        int up;
        bool follows;
    } cases[] { { 80, true }, { 81, false }, { 400, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.up);
        // Taken anew in each round, as every card adds 83 px. In the first round the bottom is at
        // 517 and the view at 437; the content then grows to 1000 and the view follows to 600.
        const int bottom = left.content.getHeight() - 400;
        left.viewport.setViewPosition (0, bottom - c.up);
        left.addCard (rails::mix, "set_gain", "U" + juce::String (c.up), "", song);
        const int newBottom = left.content.getHeight() - 400;
        EXPECT_EQ (left.viewport.getViewPositionY(), c.follows ? newBottom : bottom - c.up);
    }

    // A rail narrower than 68 px still lays its cards out 60 px wide.
    left.setBounds (0, 0, 40, 400);
    EXPECT_EQ (mix->getWidth(), 60);
}

//==============================================================================
// Cards.

TEST_F (RailTest, SnapshotsFollowTheSongWhileLive)
{
    auto big = track ("Lead");
    for (int i = 0; i < 1000; ++i)
    {
        SongNote n;
        n.start = i * 0.25;
        n.pitch = 40 + i % 30;
        big.notes.push_back (n);
    }
    auto s = railSongWith ({ big, track ("Bass", 2) });
    SongAuto lane;
    lane.target = "master.gain";
    lane.points = { { 0, 0.2 }, { 4, 0.9 } };
    s.automation.push_back (lane);

    auto* sound = left.addCard (rails::sound, "set_source", "Lead", "", s);
    // The step is the number of notes divided by 160, cut down and at least 1: 1000 gives 6, so
    // notes 0, 6 and so on up to 996 are kept, 167 of them. Sampling bounds the points a card
    // draws however long the track is.
    EXPECT_EQ (sound->notePoints.size(), 167u) << "every 6th of 1000 notes";
    // The end comes from the last note kept, number 996, which starts at 249; the three notes
    // after it do not count.
    EXPECT_FLOAT_EQ (sound->notesEnd, 996 * 0.25f + 0.25f);
    EXPECT_EQ (rails::noteSampleStep (50), 1);
    EXPECT_EQ (rails::noteSampleStep (319), 1);
    EXPECT_EQ (rails::noteSampleStep (320), 2);

    auto* motion = right.addCard (rails::motion, "automate", "master", "", s);
    EXPECT_EQ (motion->automation.size(), 1u) << "no track named master: the song's lanes";

    auto* fx = left.addCard (rails::fx, "add_fx", "Bass", "", s);
    EXPECT_EQ (fx->fxChain.size(), 2u);
    s.tracks[1].fx.clear();
    // The card holds a copy of the rack, so the cleared effects reach it through refreshFromSong()
    // and not by themselves.
    fx->refreshFromSong (s);
    EXPECT_TRUE (fx->fxChain.empty());

    // A subject the song does not hold makes a card all the same, without levels to draw.
    auto* gone = left.addCard (rails::mix, "set_gain", "Nobody", "", s);
    EXPECT_FALSE (gone->hasLevels);

    // Frozen cards keep what they had.
    fx->state = rails::passed;
    s.tracks[1].fx.push_back (effect ("fx_comp"));
    fx->refreshFromSong (s);
    EXPECT_TRUE (fx->fxChain.empty());
}

TEST_F (RailTest, ClickCopiesTheCardsWordsButADragDoesNot)
{
    // The clipboard is a plain string during the test, so the user's own is left alone;
    // restoreSystem() at the end puts the real one back for the tests after this one.
    studio::clipboard().useStringForTesting();
    auto* card = left.addCard (rails::fx, "selected", "Bass", "selected rack", song);
    auto* empty = right.addCard (rails::ears, "analyze", "proposal", "", song);
    const struct
    {
        ActionCard* card;
        bool dragged;
        juce::String copied;
    } cases[] { { card, true, "" }, { card, false, "selected Bass: selected rack" }, { empty, false, "analyze proposal: " } };
    for (const auto& c : cases)
    {
        studio::clipboard().copy ("");
        // Time moves on before each case, so a new copiedAtMs cannot equal the old one by chance.
        clock.advance (2000);
        const auto copiedBefore = c.card->copiedAtMs;
        // The drag ends 55 px across and 35 down from where the button went down, and its event is
        // marked as dragged. A click ends where it began.
        const juce::Point<float> at (5.0f, 5.0f), to = c.dragged ? juce::Point<float> (60.0f, 40.0f) : at;
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), to, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                  c.card, c.card, juce::Time(), at, juce::Time(), 1, c.dragged);
        c.card->mouseUp (e);
        EXPECT_EQ (studio::clipboard().text(), c.copied);
        EXPECT_EQ (c.card->copiedAtMs, c.dragged ? copiedBefore : clock.now);
    }
    studio::clipboard().restoreSystem();
}

TEST_F (RailTest, SlideInFramesAndThePulseWindow)
{
    const struct
    {
        juce::uint32 elapsed;
        float alpha, scale, dx, dy;
        // Everything runs from its start value to rest within 420 ms and is halfway at 210: alpha
        // 0.5, scale between 0.955 and 1, shift 23 of 46. Later times stay at the end position
        // with moving false, so a late tick cannot overshoot.
        bool moving;
    } frames[] { { 0, 0.0f, 0.955f, 46.0f, 14.0f, true }, { 210, 0.5f, 0.9775f, 23.0f, 7.0f, true },
                 { 420, 1.0f, 1.0f, 0.0f, 0.0f, false }, { 5000, 1.0f, 1.0f, 0.0f, 0.0f, false } };
    for (const auto& f : frames)
    {
        SCOPED_TRACE ((int) f.elapsed);
        const auto m = rails::slideFrame (f.elapsed, 46.0f);
        EXPECT_NEAR (m.alpha, f.alpha, 1e-5f);
        EXPECT_NEAR (m.scale, f.scale, 1e-5f);
        EXPECT_NEAR (m.dx, f.dx, 1e-4f);
        EXPECT_NEAR (m.dy, f.dy, 1e-4f);
        EXPECT_EQ (m.moving, f.moving);
    }
    auto* l = left.addCard (rails::mix, "v", "s", "", song);
    auto* r = right.addCard (rails::mix, "v", "s", "", song);
    // The sign follows the rail's side, so the two rails' cards come in from opposite directions.
    EXPECT_EQ (l->slideFrom, 46.0f);
    EXPECT_EQ (r->slideFrom, -46.0f);
    EXPECT_EQ (l->addedAtMs, clock.now);

    rails::CardData c;
    c.touchedAtMs = 1000;
    // The window is 45 seconds from the last touch, its last millisecond included: 46000 - 1000 is
    // 45000 and still pulses, one more does not. A selection card does not pulse, however fresh it
    // is.
    EXPECT_TRUE (rails::pulses (c, 46000));
    EXPECT_FALSE (rails::pulses (c, 46001));
    c.state = rails::selection;
    EXPECT_FALSE (rails::pulses (c, 2000));
}

TEST_F (RailTest, LiveDotNeedsWidthAndAShortVerb)
{
    rails::CardData c;
    c.verb = "add_fx";
    const struct
    {
        int state, width;
        const char* verb;
        // A state of -1 may show the dot, 1 may not, whatever the width. The card has to be wider
        // than 150 px, and the verb must leave room: the long one loses the dot at 170, while
        // "set_param" keeps it at 200.
        bool dot;
    } cases[] { { -1, 151, "add_fx", true },  { -1, 150, "add_fx", false }, { -1, 170, "set_track_parameters", false },
                { -1, 200, "set_param", true }, { 1, 300, "add_fx", false } };
    for (const auto& k : cases)
    {
        c.state = k.state;
        c.verb = k.verb;
        EXPECT_EQ (rails::showsLiveDot (c, k.width), k.dot) << k.width << " " << k.verb;
    }
}

//==============================================================================
// Body rules.

TEST (RailBodies, KnobValueTable)
{
    // The name chooses the scale, and values outside it are held at its ends. Frequencies run on a
    // logarithmic scale from 20 to 20000, whose middle is sqrt(20 * 20000) = 632.4555. Names
    // without a scale of their own use 0.5 + 0.5 * p / (1 + |p|), which takes any number: 1 gives
    // 0.75 and -3 gives 0.125. "Mix" lands there because names are compared with their case.
    const struct
    {
        const char* name;
        float p, v;
    } rows[] {
        { "mix", 0.3f, 0.3f },        { "feedback", 1.4f, 1.0f },  { "ceiling", -1.5f, 0.5f }, { "level", -30.0f, 0.0f },
        { "gain", 9.0f, 1.0f },       { "makeup", -9.0f, 0.5f },   { "cutoff", 20000.0f, 1.0f }, { "freq", 632.4555f, 0.5f },
        { "cutoff", 10.0f, 0.0f },    { "pan", -1.0f, 0.0f },      { "knob", 0.5f, 0.75f },     { "size", 2.0f, 0.5f },
        { "time", 0.75f, 0.5f },      { "attack", 1.0f, 0.75f },   { "attack", -3.0f, 0.125f }, { "Mix", 0.3f, 0.5f + 0.3f / 1.3f * 0.5f },
    };
    for (const auto& r : rows)
        EXPECT_NEAR (rails::knobValue (r.name, r.p), r.v, 1e-4f) << r.name << " " << r.p;
}

TEST (RailBodies, KnobPicksAndTitles)
{
    // Known names come in a fixed order of importance; where there are none, the first three by
    // name are taken. Three is the limit, so "d" is dropped.
    EXPECT_EQ (rails::chainKnobs ({ { "size", 1 }, { "mix", 1 }, { "decay", 1 } }), juce::StringArray ({ "mix", "size", "decay" }));
    EXPECT_EQ (rails::chainKnobs ({ { "b", 1 }, { "a", 1 }, { "c", 1 }, { "d", 1 } }), juce::StringArray ({ "a", "b", "c" }));
    // For a sound the words inside the name count, in any case. The label is the last word, which
    // fits under a small knob.
    const auto sound = rails::soundKnobs ({ { "Filter Cutoff", 1 }, { "amp attack", 1 }, { "osc 2 level", 1 } });
    EXPECT_EQ (sound, juce::StringArray ({ "Filter Cutoff", "osc 2 level", "amp attack" }));
    juce::StringArray labels;
    for (const auto& k : sound)
        labels.add (rails::soundKnobLabel (k));
    EXPECT_EQ (labels, juce::StringArray ({ "Cutoff", "level", "attack" }));

    const struct
    {
        const char* id;
        // The prefix or the path before the name is dropped, the rest is set in capitals and cut
        // after 13 characters.
        const char* title;
    } titles[] { { "fx_reverb", "REVERB" }, { "vst3:Vintage Verb", "VINTAGE VERB" }, { "lib/dsp/tape", "TAPE" },
                 { "fx_a_very_long_effect_name", "A_VERY_LONG_E" } };
    for (const auto& t : titles)
        EXPECT_EQ (rails::moduleTitle (t.id), t.title);
}

TEST (RailBodies, LevelsPanSendsAndBuses)
{
    // Pan is shown in steps of 50 to a side. 0.004 comes to 0.2 of a step, which rounds to the
    // centre.
    EXPECT_EQ (rails::panText (0.004), "pan C");
    EXPECT_EQ (rails::panText (-0.5), "pan L25");
    EXPECT_EQ (rails::panText (1.0), "pan R50");
    // The bar covers -30 to 6 dB and never falls below 0.06, so a very quiet send can still be
    // seen. -12 dB is 18 of the 36 dB: 0.06 + 0.47 = 0.53.
    EXPECT_NEAR (rails::sendFill (-40.0), 0.06f, 1e-6f);
    EXPECT_NEAR (rails::sendFill (6.0), 1.0f, 1e-6f);
    EXPECT_NEAR (rails::sendFill (-12.0), 0.06f + 18.0f * 0.94f / 36.0f, 1e-6f);
    // The fader has 30 steps, and levels beyond either end stop there.
    EXPECT_EQ (rails::faderPosition (9.0), 30.0);
    EXPECT_EQ (rails::faderPosition (-30.0), 0.0);
    // A master gain of a few thousandths of a dB counts as unchanged.
    EXPECT_FALSE (rails::masterGainChanged (-0.005));
    EXPECT_TRUE (rails::masterGainChanged (-0.02));
    // An empty master chain still takes one row; five modules in two columns would need three but
    // get two.
    EXPECT_EQ (rails::masterRows (0, 2), 1);
    EXPECT_EQ (rails::masterRows (5, 2), 2);

    SongBus bus;
    bus.fx = { effect ("fx_reverb", {}, true), effect ("vst3:comp", { { "a", 1 }, { "b", 1 }, { "c", 1 } }) };
    // A bypassed effect stands in brackets, the prefixes are dropped, and ".3" is the number of
    // comp's parameters; the reverb has none and so no number.
    EXPECT_EQ (rails::busChainText (bus), "(reverb) > comp .3");
    // The verdict is what follows the last bar, or the whole line when it has no bar.
    EXPECT_EQ (rails::bandVerdict ("lufs|-9|-12..-10|over"), "over");
    EXPECT_EQ (rails::bandVerdict ("in"), "in");
}

//==============================================================================
// Pictures: every kind live, kept, passed and as a selection card.
TEST_F (RailTest, PicturesOfEveryKindInEveryState)
{
    const auto s = cardSong();

    const struct
    {
        int kind;
        const char* subject;
    } kinds[] { { rails::fx, "Bass" },     { rails::sound, "Keys" },  { rails::mix, "Bass" },
                { rails::sends, "Bass" },  { rails::motion, "Bass" }, { rails::master, "master" },
                { rails::buses, "buses" }, { rails::ears, "mix" },    { rails::band, "RECORD BAND" } };
    const int states[] { rails::live, rails::kept, rails::passed, rails::selection };
    const int cardW = 300;
    // Four columns, one per state, and nine rows, one per kind. Rows are 190 px apart, more than
    // the tallest height in the table above (179), so the cards do not overlap.
    juce::Image sheet (juce::Image::ARGB, 4 * (cardW + 10) + 10, 9 * 190, true);
    juce::Graphics g (sheet);
    g.fillAll (theme::base1);
    for (int k = 0; k < 9; ++k)
        for (int si = 0; si < 4; ++si)
        {
            // A rail of its own for each cell, so nothing merges, and 8 px wider than the card
            // because the layout takes that much off.
            ActionRail rail { 0 };
            rail.setBounds (0, 0, cardW + 8, 400);
            auto* card = rail.addCard (kinds[k].kind, si == 3 ? "selected" : "set_fx", kinds[k].subject, "the summary of it", s);
            fillReadings (*card);
            card->state = states[si];
            card->isSelectionCard = si == 3;
            card->pulsePhase = 1.2f;
            rail.layoutCards();
            // The card is painted at rest: without the reset, a slide-in that had begun could
            // leave it shifted, smaller or transparent.
            card->setTransform ({});
            card->setAlpha (1.0f);
            clock.advance (1000);
            // Restores the origin at the end of the cell; the offsets would otherwise add up from
            // one card to the next.
            juce::Graphics::ScopedSaveState save (g);
            g.setOrigin (10 + si * (cardW + 10), 10 + k * 190);
            card->paintEntireComponent (g, false);
        }
    savePng (sheet, "rail-cards");

    // Out-of-band rows and the all-in line, and the rows' count.
    rails::CardData allIn;
    // A line that is "in" takes no row of its own, so the height is the same as with no lines.
    allIn.kind = rails::band;
    allIn.bandFactors = { "a|1|1|in" };
    EXPECT_EQ (rails::cardHeight (allIn, 2), 62);
}

//==============================================================================
// The cached picture against the direct drawing: every kind in every state,
// first paint and from the cache, and after each change the picture must
// follow (a new snapshot, a producer's fields, a state, a size).
namespace
{
// The worst single channel of any pixel, so a small wrong spot is not averaged away. It walks a's
// size and reads b at the same places, so b must not be smaller than a.
int largestDifference (const juce::Image& a, const juce::Image& b)
{
    int worst = 0;
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = da.getPixelColour (x, y), q = db.getPixelColour (x, y);
            worst = std::max ({ worst, std::abs ((int) p.getRed() - (int) q.getRed()), std::abs ((int) p.getGreen() - (int) q.getGreen()),
                                std::abs ((int) p.getBlue() - (int) q.getBlue()), std::abs ((int) p.getAlpha() - (int) q.getAlpha()) });
        }
    return worst;
}

// Both ways start from the same opaque base, so they can be compared. Going through paint() is
// also a step in the test: it makes or reuses the card's kept picture, so calling it twice in a
// row tries the first paint and then the cache.
juce::Image painted (ActionCard& card, bool direct)
{
    juce::Image image (juce::Image::ARGB, card.getWidth(), card.getHeight(), true);
    juce::Graphics g (image);
    g.fillAll (theme::base1);
    if (direct)
        card.paintDirect (g);
    else
        card.paint (g);
    return image;
}

// The face is drawn into its own picture and laid over the base, one more
// blend than drawing it straight: antialiased edges may round 3 levels apart.
constexpr int pictureTolerance = 3;

// How far the card's normal painting is from drawing it afresh, which is taken as the truth here.
int pictureError (ActionCard& card)
{
    return largestDifference (painted (card, false), painted (card, true));
}
} // namespace

TEST_F (RailTest, CachedPicturesMatchTheDirectDrawing)
{
    auto s = cardSong();
    const struct
    {
        int kind;
        const char* subject;
    } kinds[] { { rails::fx, "Bass" },     { rails::sound, "Keys" },  { rails::mix, "Bass" },
                { rails::sends, "Bass" },  { rails::motion, "Bass" }, { rails::master, "master" },
                { rails::buses, "buses" }, { rails::ears, "mix" },    { rails::band, "RECORD BAND" } };
    const int states[] { rails::live, rails::settled, rails::kept, rails::passed, rails::selection };
    // Within one card the steps build on each other: flash, pulse over the cached face, whole card
    // as one picture, then no pulse. Each call leaves the cache that the next one meets, so their
    // order cannot be changed freely.
    for (const auto& k : kinds)
        for (const int state : states)
        {
            SCOPED_TRACE (rails::kindLabel (k.kind) + " in state " + juce::String (state));
            ActionRail rail { 0 };
            rail.setBounds (0, 0, 308, 400);
            auto* card = rail.addCard (k.kind, "set_fx", k.subject, "the summary of it", s);
            fillReadings (*card);
            card->state = state;
            rail.layoutCards();
            card->pulsePhase = 0.7f;
            EXPECT_LE (pictureError (*card), pictureTolerance) << "first paint, in the flash";
            card->pulsePhase = 2.9f;
            EXPECT_LE (pictureError (*card), pictureTolerance) << "from the cache, another pulse";
            clock.advance (700); // the flash is over: the whole card becomes one picture
            EXPECT_LE (pictureError (*card), pictureTolerance) << "the whole card's picture, made";
            EXPECT_LE (pictureError (*card), pictureTolerance) << "the whole card's picture, kept";
            card->pulsePhase = 4.1f;
            EXPECT_LE (pictureError (*card), pictureTolerance) << "the pulse moved: drawn over the face";
            EXPECT_LE (pictureError (*card), pictureTolerance) << "the pulse still: the whole card again";
            // Longer than the 45 seconds a live card pulses after its last touch, so the picture
            // without the pulse is due.
            clock.advance (50000);
            EXPECT_LE (pictureError (*card), pictureTolerance) << "no longer pulsing";
            EXPECT_LE (pictureError (*card), pictureTolerance) << "no longer pulsing, kept";
        }

    // Each change after a paint: the next paint shows it, not the old picture.
    ActionRail rail { 0 };
    rail.setBounds (0, 0, 308, 400);
    auto* band = rail.addCard (rails::band, "frontier", "RECORD BAND", {}, s);
    auto* mix = rail.addCard (rails::mix, "set_level", "Bass", "level", s); // the newest: merges go here
    fillReadings (*band);
    // The changes run in order on the same two cards and cover the ways a picture can go stale: a
    // refresh from the song, a merge, fields set from outside, a new state and a new size.
    const struct
    {
        const char* what;
        ActionCard* card;
        std::function<void()> change;
    } changes[] {
        { "a new snapshot", mix, [&] { s.tracks[0].gainDb = 3.0; s.tracks[0].pan = 0.8; mix->refreshFromSong (s); } },
        { "a merge", mix, [&] { rail.addCard (rails::mix, "set_level", "Bass", "level again", s); } },
        { "the band's lines", band, [&] { band->bandFactors = { "a|1|1|in" }; band->bandInside = 1; band->bandJudged = 1; band->dataChanged(); } },
        { "a verdict", mix, [&] { rail.settleLiveCards (2); } },
        { "a narrower rail", mix, [&] { rail.setBounds (0, 0, 240, 400); } },
    };
    for (const auto& c : changes)
    {
        SCOPED_TRACE (c.what);
        clock.advance (700); // past any flash: the whole card's picture is what shows
        const auto before = painted (*c.card, false);
        // Nothing happened between the two paints, so the pictures must be equal to the last
        // level; the tolerance applies to the comparison with the direct drawing.
        EXPECT_EQ (largestDifference (painted (*c.card, false), before), 0) << "the kept picture";
        c.change();
        // A change can alter the height or, with the narrower rail, the width, so the card gets
        // its new bounds before it is painted.
        rail.layoutCards();
        EXPECT_LE (pictureError (*c.card), pictureTolerance);
        clock.advance (700);
        EXPECT_LE (pictureError (*c.card), pictureTolerance) << "after the flash";
        // Pictures of different sizes cannot be compared pixel by pixel. The narrower rail is such
        // a case: the card goes from 300 to 232 px, and the comparison with the direct drawing has
        // to do.
        if (c.card->getWidth() == before.getWidth() && c.card->getHeight() == before.getHeight())
        {
            // The check that guards against a stale picture showing nothing new: the paint must
            // differ from the one before the change.
            EXPECT_GT (largestDifference (painted (*c.card, false), before), 2) << "the change shows";
        }
    }
}

//==============================================================================
// The band body's pips: one per judged factor in the lines' order, green
// for "in" and pink outside, then empty ones up to the judged count.
TEST_F (RailTest, BandPipsFollowTheVerdicts)
{
    // Tells which of two colours a pixel is closer to by the summed distance of its three
    // channels, so the test does not need the exact shade that was blended on the card. A tie
    // counts as not nearer.
    const auto nearer = [] (juce::Colour c, juce::Colour a, juce::Colour b)
    {
        const auto d = [c] (juce::Colour o)
        {
            return std::abs (c.getRed() - o.getRed()) + std::abs (c.getGreen() - o.getGreen()) + std::abs (c.getBlue() - o.getBlue());
        };
        return d (a) < d (b);
    };
    const struct
    {
        const char* what;
        juce::StringArray lines;
        int judged;
        const char* pips; // g green, p pink, e empty
    } rows[] {
        { "5 of 7 in", { "lufs|-9|-12..-10|over", "width|0.4|0.5..0.8|under", "a|1|1|in", "b|1|1|in", "c|1|1|in", "d|1|1|in", "e|1|1|in" }, 7, "ppggggg" },
        { "all in", { "a|1|1|in", "b|1|1|in", "c|1|1|in" }, 3, "ggg" },
        { "fewer lines than judged", { "a|1|1|in", "x|2|1..3|over" }, 4, "gpee" },
        { "lines past the judged count", { "a|1|1|in", "b|1|1|in", "c|1|1|in" }, 2, "gg" },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.what);
        ActionRail rail { 1 };
        rail.setBounds (0, 0, 260, 400);
        auto* card = rail.addCard (rails::band, "frontier", "RECORD BAND", {}, song);
        card->bandFactors = r.lines;
        card->bandJudged = r.judged;
        // With bandInside at 0, the green pips can come only from the verdicts in the lines.
        card->bandInside = 0;
        card->dataChanged();
        rail.layoutCards();
        juce::Image image (juce::Image::ARGB, card->getWidth(), card->getHeight(), true);
        {
            // The Graphics object ends with its block, so the drawing is finished before pixels
            // are read from the image.
            juce::Graphics g (image);
            g.fillAll (theme::base1);
            card->paintDirect (g);
        }
        // The body starts at (10, 23); pips 9 px apart, 8 px high from y 28.
        const juce::String pips (r.pips);
        for (int i = 0; i < pips.length(); ++i)
        {
            // Sampled inside the pip, 3 px from its left side and halfway down its 8 px: pip 2 is
            // read at x 10 + 18 + 3 = 31.
            const auto c = image.getPixelAt (10 + 9 * i + 3, 32);
            const auto kind = pips[i];
            if (kind == 'e')
                EXPECT_TRUE (nearer (c, theme::base0.brighter (0.15f), theme::green) && nearer (c, theme::base0.brighter (0.15f), theme::pink))
                    << "pip " << i;
            else
                EXPECT_EQ (nearer (c, theme::green, theme::pink), kind == 'g') << "pip " << i;
        }
        // Nothing past the last pip but the count.
        const auto after = image.getPixelAt (10 + 9 * pips.length() + 3, 32);
        EXPECT_FALSE (nearer (after, theme::green, theme::base1) || nearer (after, theme::pink, theme::base1)) << "no pip past the count";
    }
}

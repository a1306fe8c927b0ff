// The MIDI card with the roll inside: the roll bound compact and read-only to
// the card's own one-track song, hidden without notes, placed below the
// title row (and the motion strip); the kept card's mark and no play button;
// the view fitted once a layout is wide enough; the rings of new notes; a
// right-click on a take note held back only while the card is live.
#include "RollTestSupport.h"
#include "../theme/ThemeTestSupport.h"
#include "Support/FakeClocks.h"
#include "roll/MidiCard.h"
#include "theme/Palette.h"

using namespace mivodaw;
using test::rollNote;

namespace
{
struct CardRig
{
    test::FakeClock clock { 900000 };
    Song flow;
    TrackChanges changes;
    MidiCard card;

    CardRig()
    {
        flow.lengthBars = 8;
        flow.key = "Am";
        SongTrack t;
        t.name = "Bass";
        t.sourceRef = "bass_fm";
        t.notes = { rollNote (1, 1, 45), rollNote (3, 1, 48) };
        flow.tracks = { t };
        changes.added = { rollNote (10, 1, 52), rollNote (11, 1, 55) };
        changes.removed = { rollNote (3, 1, 48) };
        auto& s = card.state;
        s.trackName = "Bass";
        s.trackSource = "bass_fm";
        s.colour = theme::accent;
        s.addedCount = 2;
        s.removedCount = 1;
        s.roll.song = &flow;
        s.roll.track = 0;
        s.roll.changes = &changes;
        s.roll.colour = juce::Colour (0xff81c995);
        card.setSize (400, 150);
        card.stateChanged();
    }

    juce::Image paint (const char* name = nullptr)
    {
        juce::Image image (juce::Image::ARGB, card.getWidth(), card.getHeight(), true);
        {
            juce::Graphics g (image);
            card.paintEntireComponent (g, false);
        }
        if (name != nullptr)
            test::saveShot (image, name);
        return image;
    }

    void rightClick (juce::Point<int> at)
    {
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), at.toFloat(), juce::ModifierKeys::rightButtonModifier, 0, 0, 0,
                                  0, 0, &card, &card, juce::Time(), at.toFloat(), juce::Time(), 1, false);
        card.mouseUp (e);
    }
};
} // namespace

TEST (MidiCard, TheRollInsideIsBoundToTheCardsOwnSong)
{
    CardRig rig;
    auto& roll = rig.card.roll;
    EXPECT_TRUE (roll.isVisible());
    EXPECT_TRUE (roll.compact && roll.readOnly);
    EXPECT_EQ (roll.song, &rig.card.cardSong);
    ASSERT_EQ (rig.card.cardSong.tracks.size(), 1u);
    EXPECT_EQ (rig.card.cardSong.tracks[0].notes, rig.flow.tracks[0].notes);
    EXPECT_EQ (roll.proposalChanges(), &rig.card.cardChanges);
    EXPECT_EQ (rig.card.cardChanges.added, rig.changes.added);
    EXPECT_EQ (roll.getBounds(), juce::Rectangle<int> (5, 24, 390, 121));
    EXPECT_EQ (roll.trackColour, juce::Colour (0xff81c995));
    EXPECT_TRUE (roll.scaleKnown);
    // Its rows span the track's and the take's pitches (six around them).
    EXPECT_EQ (roll.rows.front(), 61);
    EXPECT_EQ (roll.rows.back(), 39);

    // With motion lanes the roll starts 50 px down; a drum sound takes the drum layout.
    rig.card.state.automation = { { "gainDb", { { 0, 1, 0 }, { 4, 0.5, 0 } } } };
    rig.card.state.drumLayout = true;
    rig.card.stateChanged();
    EXPECT_EQ (roll.getY(), 50);
    EXPECT_TRUE (roll.drumMode);
    rig.paint ("card_drums.png");

    // No notes at all: the roll is hidden.
    rig.card.state.roll.shown = false;
    rig.card.state.automation.clear();
    rig.card.stateChanged();
    EXPECT_FALSE (roll.isVisible());
    EXPECT_EQ (rig.card.rollArea().getY(), 24);

    // The card's song is its own: the flow moving on does not reach it
    // until the card is bound again, and showing never changes the flow.
    rig.card.state.roll.shown = true;
    rig.card.state.drumLayout = false;
    rig.card.stateChanged();
    const auto flowBefore = rig.flow;
    rig.flow.tracks[0].notes.push_back (rollNote (5, 1, 50));
    EXPECT_EQ (rig.card.cardSong.tracks[0].notes.size(), 2u);
    rig.paint();
    rig.rightClick ({ 100, 100 });
    EXPECT_EQ (rig.flow.tracks[0].notes.size(), 3u);
    EXPECT_EQ (rig.flow.tracks[0].notes[1], flowBefore.tracks[0].notes[1]);
}

TEST (MidiCard, ARightClickOnATakeNoteHoldsItBackWhileLive)
{
    CardRig rig;
    std::vector<std::pair<juce::String, std::size_t>> holds;
    rig.card.onHold = [&holds] (const juce::String& name, std::size_t i) { holds.emplace_back (name, i); };
    rig.card.state.roll.viewStart = 8;
    rig.card.state.roll.pixelsPerBeat = 40;
    rig.card.stateChanged();
    auto& roll = rig.card.roll;
    const auto second = roll.noteBounds (rig.card.cardChanges.added[1]).getCentre().toInt() + roll.getPosition();
    ASSERT_EQ (rig.card.addedNoteAt (second.toFloat()), 1);
    rig.rightClick (second);
    ASSERT_EQ (holds.size(), 1u);
    EXPECT_EQ (holds[0], (std::pair<juce::String, std::size_t> { "Bass", 1 }));
    rig.rightClick ({ 390, 140 }); // beside the notes
    EXPECT_EQ (holds.size(), 1u);

    // Kept: a still record with a check mark, no play button, no holds.
    rig.card.onHear = [] (const juce::String&) {};
    rig.card.state.frozen = 2;
    rig.card.stateChanged();
    const auto image = rig.paint ("card_kept.png");
    EXPECT_TRUE (rig.card.playButton.isEmpty());
    rig.rightClick (second);
    EXPECT_EQ (holds.size(), 1u);
    // The check mark, green, at the right end of the title row.
    int green = 0;
    for (int x = 400 - 36; x < 400 - 8; ++x)
        for (int y = 4; y < 20; ++y)
            green += image.getPixelAt (x, y).getGreen() > 150 && image.getPixelAt (x, y).getRed() < 120 ? 1 : 0;
    EXPECT_GT (green, 6);

    // Live with a hear action: the play button; passed: a cross and none.
    rig.card.state.frozen = 0;
    rig.card.stateChanged();
    rig.paint ("card_pending.png");
    EXPECT_FALSE (rig.card.playButton.isEmpty());
    rig.card.state.frozen = 3;
    rig.card.stateChanged();
    rig.paint ("card_passed.png");
    EXPECT_TRUE (rig.card.playButton.isEmpty());
}

TEST (MidiCard, TheViewFitsOnceTheCardIsWideEnough)
{
    CardRig rig;
    auto& card = rig.card;
    card.state.fitPending = true;
    // 60 px of notes (84 - 10 - 14): too narrow, the fit waits.
    card.setSize (84, 150);
    EXPECT_TRUE (card.state.fitPending);
    EXPECT_EQ (card.roll.zoom, 0.0);
    // Wider: the added notes (10 .. 12) from beat 8 over 8 beats.
    card.setSize (400, 150);
    EXPECT_FALSE (card.state.fitPending);
    const double noteWidth = 390 - 14;
    EXPECT_DOUBLE_EQ (card.roll.scrollBeat, 8.0);
    EXPECT_DOUBLE_EQ (card.roll.zoom, noteWidth / 8);
    EXPECT_DOUBLE_EQ (card.state.roll.viewStart, 8.0);
    EXPECT_DOUBLE_EQ (card.state.roll.pixelsPerBeat, noteWidth / 8);
    // Once only: a later layout keeps the view.
    card.roll.scrollBeat = 2;
    card.setSize (500, 150);
    EXPECT_DOUBLE_EQ (card.roll.scrollBeat, 2.0);

    // Without added notes the track's notes are fitted (1 .. 4: from 0 over 8).
    rig.changes.added.clear();
    card.state.fitPending = true;
    card.stateChanged();
    EXPECT_DOUBLE_EQ (card.roll.scrollBeat, 0.0);
    EXPECT_DOUBLE_EQ (card.roll.zoom, (490 - 14) / 8.0);
}

TEST (MidiCard, NewNotesRingAndFade)
{
    struct Case
    {
        juce::uint32 age;
        bool shown;
        float grow, alpha;
    };
    const Case cases[] = { { 0, true, 1.5f, 0.55f }, { 260, true, 2.75f, 0.275f }, { 519, true, 3.995f, 0.00106f }, { 520, false, 0, 0 }, { 4000, false, 0, 0 } };
    for (const auto& c : cases)
    {
        const auto ring = MidiCard::ringAt (c.age);
        ASSERT_EQ (ring.has_value(), c.shown) << c.age;
        if (ring)
        {
            EXPECT_NEAR (ring->grow, c.grow, 0.01f) << c.age;
            EXPECT_NEAR (ring->alpha, c.alpha, 0.001f) << c.age;
        }
    }

    // Painted: a ring around the new note as it arrives, none once aged out.
    CardRig rig;
    auto& card = rig.card;
    card.state.roll.viewStart = 8;
    card.state.roll.pixelsPerBeat = 40;
    card.state.flashNotes = { { rig.changes.added[0], rig.clock.now } };
    card.stateChanged();
    const auto box = card.noteBoxInCard (rig.changes.added[0]);
    ASSERT_FALSE (box.isEmpty());
    const auto ringPixel = juce::Point<int> ((int) box.getCentreX(), (int) (box.getY() - 1.5f));
    const auto fresh = rig.paint ("card_ring.png");
    rig.clock.advance (MidiCard::glowMs);
    const auto aged = rig.paint();
    EXPECT_GT (fresh.getPixelAt (ringPixel.x, ringPixel.y).getPerceivedBrightness(), aged.getPixelAt (ringPixel.x, ringPixel.y).getPerceivedBrightness() + 0.2f);
    // A note whose pitch has no row in the roll gets no ring.
    EXPECT_TRUE (card.noteBoxInCard (rollNote (10, 1, 120)).isEmpty());
}

TEST (MidiCard, AHundredThousandNotesPaintAndStayTheirs)
{
    CardRig rig;
    auto& notes = rig.flow.tracks[0].notes;
    notes.clear();
    for (int i = 0; i < 100000; ++i)
        notes.push_back (rollNote (i * 0.125, i % 7 == 0 ? 1e9 : 0.1, 20 + i % 80));
    rig.changes.added = notes;
    rig.card.state.flashNotes.assign (96, { rollNote (3, 1, 50), rig.clock.now });
    rig.card.stateChanged();
    const auto image = rig.paint();
    EXPECT_EQ (image.getWidth(), 400);
    EXPECT_EQ (rig.card.cardSong.tracks[0].notes.size(), 100000u);
    EXPECT_LE (rig.card.cardSong.lengthBars, 100000.0) << "a note of 1e9 beats reaches no further than a song can";
}

TEST (MidiCard, NoteHitsOlderThan520msGo)
{
    std::vector<juce::uint32> hits { 1000, 1400, 1480 };
    EXPECT_FALSE (roll::dropOldHits (hits, 1520));
    EXPECT_TRUE (roll::dropOldHits (hits, 1521));
    EXPECT_EQ (hits, (std::vector<juce::uint32> { 1400, 1480 }));
    EXPECT_TRUE (roll::dropOldHits (hits, 2600));
    EXPECT_TRUE (hits.empty());
}

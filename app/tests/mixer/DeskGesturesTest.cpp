// The desk's mouse as plain functions: what a press, drag, release or double
// click at a point gives on a desk of three tracks, two return buses and the
// master (faders, pans, knobs, sends, keys, lamps, the name band, the master's
// ctrl-click, the bus area pause), checked without a window.
#include "MixerTestSupport.h"
#include "mixer/DeskGestures.h"
#include "editing/MixEdits.h"

using namespace mivodaw;
using namespace mivodaw::mixer;

namespace
{
struct Desk
{
    Song song = test::deskSong (3, 2);
    std::vector<std::uint8_t> hot = std::vector<std::uint8_t> (6, 0);
    std::map<std::pair<int, int>, float> knobs; // (track, slot) -> normalised value
    GestureState state;

    GestureDesk desk (int w = 1400, int h = 800)
    {
        GestureDesk d;
        d.layout.width = w;
        d.layout.height = h;
        d.layout.tracks = (int) song.tracks.size();
        d.layout.buses = (int) song.buses.size();
        d.layout.stripWidth = DeskLayout::stripWidthFor (w, h, d.layout.tracks, d.layout.buses);
        d.song = &song;
        d.laneCount = (int) (song.tracks.size() + song.buses.size());
        d.knobSets = (int) song.tracks.size();
        d.knobValue = [this] (int t, int k) -> std::optional<float> {
            if (auto it = knobs.find ({ t, k }); it != knobs.end())
                return it->second;
            return std::nullopt;
        };
        d.hotFlags = &hot;
        d.canOpenRack = d.canMidiLearn = true;
        return d;
    }
    DeskEffects press (juce::Point<int> p, bool shift = false, bool ctrl = false, bool right = false)
    {
        return pressDesk (state, desk(), { p, right, shift, ctrl });
    }
    DeskEffects drag (juce::Point<int> p, bool shift = false) { return dragDesk (state, desk(), { p, false, shift, false }); }
    DeskEffects release() { return releaseDesk (state); }
};

std::vector<const DeskEffect*> effectsOf (const DeskEffects& fx, DeskDo what)
{
    std::vector<const DeskEffect*> out;
    for (const auto& e : fx)
        if (e.what == what)
            out.push_back (&e);
    return out;
}

double valueOf (const DeskEffects& fx, DeskDo what)
{
    const auto found = effectsOf (fx, what);
    return found.empty() ? std::nan ("") : found.back()->value;
}

int countOf (const DeskEffects& fx, DeskDo what) { return (int) effectsOf (fx, what).size(); }

StripRows rowsOf (const GestureDesk& d, int i) { return stripLayout (d.layout.stripBounds (i), false); }
} // namespace

TEST (DeskGestures, TheFaderGrabsWhereItIsPressedAndEndsAtItsTravel)
{
    Desk t;
    auto d = t.desk();
    const auto z = rowsOf (d, 1).faderZone;
    const double h = z.getHeight();
    const double capY = z.getBottom() - 0.8 * h; // 0 dB
    const int x = z.getCentreX();

    // On the cap and let go: the gain stays within a pixel's worth of 0 dB.
    auto fx = t.press ({ x, (int) capY });
    ASSERT_EQ (countOf (fx, DeskDo::laneGain), 1);
    EXPECT_EQ (effectsOf (fx, DeskDo::laneGain)[0]->index, 1);
    EXPECT_NEAR (valueOf (fx, DeskDo::laneGain), 0.0, 30.0 / h);
    EXPECT_TRUE (effectsOf (t.release(), DeskDo::laneGain).empty());

    // 10 px above the cap, then 10 px down: 300 / h dB lower than the press gave.
    fx = t.press ({ x, (int) capY - 10 });
    const double atPress = valueOf (fx, DeskDo::laneGain);
    EXPECT_NEAR (atPress, 0.0, 30.0 / h);
    fx = t.drag ({ x, (int) capY });
    EXPECT_NEAR (valueOf (fx, DeskDo::laneGain) - atPress, -300.0 / h, 1e-9);

    struct End
    {
        const char* what;
        int strip; // track index, -1 the master, 1000 + j bus j
        double top, bottom;
    };
    for (const auto& e : { End { "track", 0, 6.0, -24.0 }, End { "master", -1, 6.0, -12.0 }, End { "bus", 1001, 6.0, -24.0 } })
    {
        SCOPED_TRACE (e.what);
        const auto r = e.strip == -1 ? d.layout.masterBounds() : e.strip >= 1000 ? d.layout.busBounds (e.strip - 1000) : d.layout.stripBounds (e.strip);
        const auto zone = stripLayout (r, e.strip == -1).faderZone;
        const auto what = e.strip == -1 ? DeskDo::masterGain : DeskDo::laneGain;
        t.press (zone.getCentre());
        EXPECT_DOUBLE_EQ (valueOf (t.drag ({ zone.getCentreX(), zone.getY() - 300 }), what), e.top);
        EXPECT_DOUBLE_EQ (valueOf (t.drag ({ zone.getCentreX(), zone.getBottom() + 300 }), what), e.bottom);
        t.release();
    }
}

TEST (DeskGestures, OneUndoStepPerTrackGestureAndNoneForABusFader)
{
    struct Case
    {
        const char* what;
        int strip;
        int steps;
    };
    Desk t;
    auto d = t.desk();
    for (const auto& c : { Case { "track fader", 0, 1 }, Case { "master fader", -1, 1 }, Case { "bus fader", 1000, 0 } })
    {
        SCOPED_TRACE (c.what);
        const auto r = c.strip == -1 ? d.layout.masterBounds() : c.strip >= 1000 ? d.layout.busBounds (0) : d.layout.stripBounds (0);
        const auto zone = stripLayout (r, c.strip == -1).faderZone;
        int steps = countOf (t.press (zone.getCentre()), DeskDo::gestureStart);
        for (int dy = 1; dy < 40; dy += 3)
            steps += countOf (t.drag (zone.getCentre().translated (0, -dy)), DeskDo::gestureStart);
        steps += countOf (t.release(), DeskDo::gestureStart);
        EXPECT_EQ (steps, c.steps);
    }
}

TEST (DeskGestures, KnobsTurnOverAHundredAndSixtyPixelsAndFineWithShift)
{
    Desk t;
    t.knobs[{ 2, 1 }] = 0.25f;
    t.knobs[{ 2, 4 }] = 0.9f;
    auto d = t.desk();
    const auto rows = rowsOf (d, 2);
    const juce::Point<int> knobB (rows.knobsB.getX() + rows.knobsB.getWidth() / 2, rows.knobsB.getCentreY());
    const juce::Point<int> knobA (rows.knobsA.getX() + rows.knobsA.getWidth() / 2, rows.knobsA.getCentreY());

    auto fx = t.press (knobA);
    EXPECT_EQ (countOf (fx, DeskDo::gestureStart), 1);
    EXPECT_EQ (t.state.dragKnobSlot, 1);
    fx = t.drag (knobA.translated (0, -80));
    ASSERT_EQ (countOf (fx, DeskDo::knob), 1);
    EXPECT_EQ (effectsOf (fx, DeskDo::knob)[0]->slot, 1);
    EXPECT_NEAR (valueOf (fx, DeskDo::knob), 0.75, 1e-6);
    EXPECT_NEAR (valueOf (t.drag (knobA.translated (0, -80), true), DeskDo::knob), 0.25 + 80.0 / 900.0, 1e-6);
    EXPECT_NEAR (80.0 / 900.0, 0.0889, 1e-4);
    EXPECT_DOUBLE_EQ (valueOf (t.drag (knobA.translated (0, -1000)), DeskDo::knob), 1.0);
    t.release();
    EXPECT_EQ (t.state.dragKnobSlot, -1);

    // The second row is slots 3..5; going down past the end holds at 0.
    t.press (knobB);
    EXPECT_EQ (t.state.dragKnobSlot, 4);
    EXPECT_DOUBLE_EQ (valueOf (t.drag (knobB.translated (0, 500)), DeskDo::knob), 0.0);
    t.release();

    // A slot without a parameter starts the gesture, and its drags change nothing.
    const juce::Point<int> empty (rows.knobsA.getX() + 2, rows.knobsA.getCentreY());
    EXPECT_EQ (countOf (t.press (empty), DeskDo::gestureStart), 1);
    EXPECT_EQ (countOf (t.drag (empty.translated (0, -50)), DeskDo::knob), 0);
    t.release();

    // A double click sets the default of a knob that has a parameter, and nothing on one without.
    auto dbl = doubleClickDesk (d, { knobA });
    EXPECT_EQ (countOf (dbl, DeskDo::gestureStart), 1);
    ASSERT_EQ (countOf (dbl, DeskDo::knobDefault), 1);
    EXPECT_EQ (effectsOf (dbl, DeskDo::knobDefault)[0]->slot, 1);
    EXPECT_EQ (countOf (doubleClickDesk (d, { empty }), DeskDo::knobDefault), 0);
}

TEST (DeskGestures, ASendCellCreatesItsSendAndCommitsOnceAtTheRelease)
{
    Desk t;
    auto d = t.desk();
    const auto row = rowsOf (d, 0).sendRow;
    ASSERT_EQ (row.getHeight(), 18);
    const int busOne = row.getX() + row.getWidth() * 3 / 4;

    auto fx = t.press ({ busOne, row.getBottom() - 1 });
    EXPECT_EQ (countOf (fx, DeskDo::sendGestureStart), 1);
    EXPECT_EQ (countOf (fx, DeskDo::gestureStart), 0);
    ASSERT_EQ (countOf (fx, DeskDo::sendLevel), 1);
    EXPECT_EQ (effectsOf (fx, DeskDo::sendLevel)[0]->text, "bus1");
    EXPECT_NEAR (valueOf (fx, DeskDo::sendLevel), -39.0, 1e-9);
    EXPECT_NEAR (valueOf (t.drag ({ busOne, row.getY() }), DeskDo::sendLevel), -15.2, 1e-9);
    EXPECT_DOUBLE_EQ (valueOf (t.drag ({ busOne, row.getBottom() - 29 }), DeskDo::sendLevel), 0.0);
    EXPECT_DOUBLE_EQ (valueOf (t.drag ({ busOne, row.getBottom() + 200 }), DeskDo::sendLevel), -60.0);
    EXPECT_EQ (countOf (t.release(), DeskDo::sendsChanged), 1);
    EXPECT_EQ (countOf (t.release(), DeskDo::sendsChanged), 0);

    // Into the song: one send made for a track that had none, then the same one moved.
    auto& sends = t.song.tracks[0].sends;
    editing::writeSend (sends, "bus1", -39.0);
    editing::writeSend (sends, "bus1", -15.2);
    ASSERT_EQ (sends.size(), 1u);
    EXPECT_EQ (sends[0].bus, "bus1");
    EXPECT_DOUBLE_EQ (sends[0].gainDb, -15.2);
    EXPECT_FALSE (sends[0].pre);
}

TEST (DeskGestures, TheEdgeCasesOfPressesAcrossTheDesk)
{
    Desk t;
    auto d = t.desk();
    const auto& l = d.layout;

    // Ctrl+click on the master's fader flips the producer context and leaves the fader.
    auto fx = t.press (stripLayout (l.masterBounds(), true).faderZone.getCentre(), false, true);
    EXPECT_EQ (countOf (fx, DeskDo::producerContext), 1);
    EXPECT_EQ (countOf (fx, DeskDo::masterGain), 0);
    EXPECT_EQ (countOf (fx, DeskDo::gestureStart), 0);

    // A right click on the add-bus column opens the bus menu, elsewhere the strip menu.
    EXPECT_EQ (countOf (t.press ({ l.busAreaX() + 5, l.top() + 50 }, false, false, true), DeskDo::busMenu), 1);
    EXPECT_EQ (countOf (t.press ({ l.busAreaX() + 5, l.top() + 50 }, false, false, true), DeskDo::stripMenu), 0);
    EXPECT_EQ (countOf (t.press (l.stripBounds (0).getCentre(), false, false, true), DeskDo::stripMenu), 1);

    // A lit lamp goes out alone; an unlit one lets the press through to the strip.
    t.hot[1] = 1;
    const auto lamp = lampBox (l, l.stripBounds (1)).getCentre();
    fx = t.press (lamp);
    ASSERT_EQ (fx.size(), 1u);
    EXPECT_EQ (fx[0].what, DeskDo::clearHot);
    EXPECT_EQ (fx[0].index, 1);
    t.hot[1] = 0;
    EXPECT_EQ (countOf (t.press (lamp), DeskDo::openRack), 1); // the name band under it

    // The name band opens the rack: a track, the master (-1), bus j (-2 - j).
    EXPECT_EQ (effectsOf (t.press (l.stripBounds (2).getPosition().translated (4, 10)), DeskDo::openRack)[0]->index, 2);
    EXPECT_EQ (effectsOf (t.press (l.masterBounds().getPosition().translated (4, 10)), DeskDo::openRack)[0]->index, -1);
    EXPECT_EQ (effectsOf (t.press (l.busBounds (1).getPosition().translated (4, 10)), DeskDo::openRack)[0]->index, -3);

    // Mute and solo keys: the left half mutes, the right half solos (bus rows after the tracks).
    const auto keys = rowsOf (d, 1).toggleRow;
    EXPECT_EQ (effectsOf (t.press ({ keys.getX() + 2, keys.getCentreY() }), DeskDo::toggleMute)[0]->index, 1);
    EXPECT_EQ (effectsOf (t.press ({ keys.getRight() - 2, keys.getCentreY() }), DeskDo::toggleSolo)[0]->index, 1);
    const auto busKeys = stripLayout (l.busBounds (1), false).toggleRow;
    EXPECT_EQ (effectsOf (t.press ({ busKeys.getX() + 2, busKeys.getCentreY() }), DeskDo::toggleMute)[0]->index, 4);

    // Shift arms MIDI learn: the volume, or the pan over the pan row.
    const auto pan = rowsOf (d, 0).panRow;
    fx = t.press (pan.getCentre(), true);
    ASSERT_EQ (countOf (fx, DeskDo::midiLearn), 1);
    EXPECT_EQ (effectsOf (fx, DeskDo::midiLearn)[0]->slot, 1);
    EXPECT_EQ (effectsOf (t.press (rowsOf (d, 0).faderZone.getCentre(), true), DeskDo::midiLearn)[0]->slot, 0);

    // The SIGNAL button and, with a live scope, the master's scope switch.
    EXPECT_EQ (countOf (t.press (l.signalButton().getCentre()), DeskDo::toggleSignal), 1);
    const auto scope = stripLayout (l.masterBounds(), true).scopeRow.getCentre();
    EXPECT_EQ (countOf (t.press (scope), DeskDo::toggleScope), 0);
    d.scopeLive = true;
    EXPECT_EQ (countOf (pressDesk (t.state, d, { scope }), DeskDo::toggleScope), 1);

    // Without lanes nothing is played.
    auto none = t.desk();
    none.laneCount = 0;
    EXPECT_TRUE (pressDesk (t.state, none, { rowsOf (d, 0).faderZone.getCentre() }).empty());
}

TEST (DeskGestures, APanFollowsThePointerAndStaysWithThePressedStrip)
{
    Desk t;
    auto d = t.desk();
    const auto pan = rowsOf (d, 0).panRow;
    auto fx = t.press ({ pan.getX() + pan.getWidth() / 4, pan.getCentreY() });
    EXPECT_EQ (countOf (fx, DeskDo::gestureStart), 1);
    EXPECT_NEAR (valueOf (fx, DeskDo::lanePan), -0.5, 0.05);
    // Into the next strip: still track 0, clamped at +1.
    fx = t.drag (rowsOf (d, 1).panRow.getCentre());
    ASSERT_EQ (countOf (fx, DeskDo::lanePan), 1);
    EXPECT_EQ (effectsOf (fx, DeskDo::lanePan)[0]->index, 0);
    EXPECT_DOUBLE_EQ (effectsOf (fx, DeskDo::lanePan)[0]->value, 1.0);
    EXPECT_EQ (countOf (fx, DeskDo::gestureStart), 0);

    // Double clicks: the pan to the centre, the fader to 0 dB, elsewhere the face.
    auto dbl = doubleClickDesk (d, { pan.getCentre() });
    EXPECT_DOUBLE_EQ (valueOf (dbl, DeskDo::lanePan), 0.0);
    dbl = doubleClickDesk (d, { rowsOf (d, 0).faderZone.getCentre() });
    EXPECT_DOUBLE_EQ (valueOf (dbl, DeskDo::laneGain), 0.0);
    EXPECT_EQ (countOf (dbl, DeskDo::gestureStart), 1);
    EXPECT_EQ (countOf (doubleClickDesk (d, { rowsOf (d, 0).chipRow.getCentre() }), DeskDo::openFace), 1);
    dbl = doubleClickDesk (d, { stripLayout (d.layout.busBounds (0), false).faderZone.getCentre() });
    EXPECT_EQ (effectsOf (dbl, DeskDo::laneGain)[0]->index, 3);
    EXPECT_EQ (countOf (dbl, DeskDo::gestureStart), 0);
    dbl = doubleClickDesk (d, { stripLayout (d.layout.masterBounds(), true).faderZone.getCentre() });
    EXPECT_DOUBLE_EQ (valueOf (dbl, DeskDo::masterGain), 0.0);
}

TEST (DeskGestures, TrackDragsPauseOverTheBusAreaWhileBusAndMasterDragsDoNot)
{
    Desk t;
    t.song = test::deskSong (40, 2); // the tracks overflow: the bus area cuts them
    auto d = t.desk();
    const auto& l = d.layout;
    ASSERT_GT (l.scrollRange(), 0);
    // The last track strip that shows whole before the clip edge.
    int i = 0;
    while (l.stripBounds (i + 1).getRight() < l.busAreaX() - 4)
        ++i;
    const auto zone = rowsOf (d, i).faderZone;
    ASSERT_EQ (countOf (t.press (zone.getCentre()), DeskDo::laneGain), 1);
    EXPECT_EQ (countOf (t.drag ({ l.busAreaX() - 4, zone.getCentreY() - 20 }), DeskDo::laneGain), 0);
    EXPECT_EQ (countOf (t.drag ({ l.busAreaX() + 30, zone.getCentreY() - 20 }), DeskDo::laneGain), 0);
    {
        const auto fx = t.drag ({ l.busAreaX() - 5, zone.getCentreY() - 20 });
        ASSERT_EQ (countOf (fx, DeskDo::laneGain), 1);
        EXPECT_EQ (effectsOf (fx, DeskDo::laneGain)[0]->index, i);
    }
    t.release();

    // A bus fader and the master follow the pointer over the whole desk.
    const auto busZone = stripLayout (l.busBounds (0), false).faderZone;
    t.press (busZone.getCentre());
    auto fx = t.drag ({ 40, busZone.getCentreY() - 20 });
    ASSERT_EQ (countOf (fx, DeskDo::laneGain), 1);
    EXPECT_EQ (effectsOf (fx, DeskDo::laneGain)[0]->index, 40);
    t.release();
    const auto masterZone = stripLayout (l.masterBounds(), true).faderZone;
    t.press (masterZone.getCentre());
    EXPECT_EQ (countOf (t.drag ({ 40, masterZone.getCentreY() }), DeskDo::masterGain), 1);
    t.release();
}

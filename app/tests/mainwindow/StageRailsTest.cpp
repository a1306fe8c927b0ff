// The stage's action rails and patch field: where the layout puts them at
// several window sizes and stage blends, the cards sliding in and pulsing on
// the pulse, and the wires the field gets from the rails' cards.
#include "MainWindowTestSupport.h"
#include "Support/FakeClocks.h"
#include "mixer/RailWires.h"
#include "theme/Palette.h"
#include "theme/TrackColour.h"
#include <set>
#include <typeinfo>

using R = juce::Rectangle<int>;
using P = juce::Point<float>;
using mivodaw::test::WindowFixture;

namespace
{
void raiseStage (MainComponent& w, float blend)
{
    w.headerBar.agentButton.setToggleState (true, juce::dontSendNotification);
    w.viewState.stageShown = blend > 0.0f;
    w.stageBlend = blend;
    w.resized();
}

// A card of the rail's own making (its height is its kind's: an fx card
// without effects is 102 px); the height asked for is not used by the real
// layout. Each card has its own verb, so none merges into the one before.
ActionCard& addCard (ActionRail& rail, int /*height*/, const juce::String& target, int state)
{
    static int made = 0;
    auto* card = rail.addCard (rails::fx, "set_fx " + juce::String (++made), target, "", mivodaw::Song {});
    card->state = state;
    return *card;
}
} // namespace

// The rails stand beside the centred column, 20 px off it, 6 px under the
// working body's top, 12 px shorter than the height above the port; they
// slide in from further out as the stage rises and take its eased alpha.
// The field covers the working body once the stage is past 0.6.
TEST_F (WindowFixture, RailsAndFieldSitWhereTheStageSays)
{
    auto w = openWindow();
    const struct
    {
        int width, height;
        float blend;
        bool rails, field;
    } cases[] {
        { 1920, 1080, 1.0f, true, true }, { 1600, 900, 1.0f, true, true },  { 1280, 800, 1.0f, true, true },
        { 1920, 1080, 0.5f, true, false }, { 1920, 1080, 0.15f, false, false }, { 1920, 1080, 0.0f, false, false },
        { 960, 700, 1.0f, false, true }, // the centring area too narrow for rails
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + "x" + juce::String (c.height) + " t=" + juce::String (c.blend));
        w->setBounds (0, 0, c.width, c.height);
        raiseStage (*w, c.blend);
        const auto& B = w->bodyLayout;
        const auto Z = B.work;
        EXPECT_EQ (w->actionRail.isVisible(), c.rails);
        EXPECT_EQ (w->actionRailB.isVisible(), c.rails);
        EXPECT_EQ (w->patchField.isVisible(), c.field);
        if (c.field)
        {
            EXPECT_EQ (w->patchField.getBounds(), Z);
        }
        if (! c.rails)
        {
            EXPECT_TRUE (w->actionRail.getBounds().isEmpty());
            continue;
        }
        // Worked out here from the working body: the centre column and the rails beside it.
        const int areaX = Z.getX() + (c.width > 1200 ? 196 : 0), areaW = Z.getWidth() - (c.width > 1200 ? 196 : 0);
        const int Kw = juce::jlimit (520, 820, (int) (0.46 * areaW));
        const int Kx = areaX + (areaW - Kw) / 2;
        const int railW = std::min (520, (areaW - Kw) / 2 - 34);
        const int portH = juce::jlimit (160, 198, (int) (0.205 * Z.getHeight()));
        const int A = Z.getHeight() - std::min (portH + 12, Z.getHeight());
        const float e = (3.0f - 2.0f * c.blend) * c.blend * c.blend;
        const int s = (int) ((float) (railW + 60) * (1.0f - e));
        EXPECT_EQ (w->actionRail.getBounds(), R (Kx - 20 - railW - s, Z.getY() + 6, railW, A - 12));
        EXPECT_EQ (w->actionRailB.getBounds(), R (Kx + Kw + 20 + s, Z.getY() + 6, railW, A - 12));
        EXPECT_NEAR (w->actionRail.getAlpha(), e, 1.0f / 255.0f); // kept as a byte
        EXPECT_NEAR (w->actionRailB.getAlpha(), e, 1.0f / 255.0f);
        // Between the rails: the chat column, clear of both.
        EXPECT_FALSE (w->actionRail.getBounds().intersects (w->chatPanel.getBounds()));
        EXPECT_FALSE (w->actionRailB.getBounds().intersects (w->chatPanel.getBounds()));
    }
    // Figures for the widest case, by hand: a 1920 px window has a working
    // body 1900 px wide, 1704 of it the centring area: the column 783 px, the
    // rails (1704 - 783) / 2 - 34 = 426 px each.
    w->setBounds (0, 0, 1920, 1080);
    raiseStage (*w, 1.0f);
    EXPECT_EQ (w->bodyLayout.work.getWidth(), 1900);
    EXPECT_EQ (w->actionRail.getWidth(), 426);
    EXPECT_EQ (w->actionRailB.getRight() - w->actionRail.getX(), 426 + 20 + 783 + 20 + 426);

    // Under the raised stage the veil lies over the whole main area (the
    // lanes, the device row, the jog wheel, the side rail), not under it; the
    // context tray rides the column into the centre.
    const int veil = w->getIndexOfChildComponent (&w->stageVeil);
    ASSERT_GE (veil, 0);
    std::vector<juce::Component*> under { &w->deviceRow, &w->headerBar.jogWheel, &w->browserRail, &w->views.ruler, &w->hearStrip };
    for (auto* lane : w->lanes)
        under.push_back (lane);
    for (auto* c : under)
        EXPECT_LT (w->getIndexOfChildComponent (c), veil) << c->getName() << " " << c->getBounds().toString();
    for (auto* c : std::initializer_list<juce::Component*> { &w->chatPanel, &w->patchField, &w->actionRail, &w->actionRailB,
                                                             &w->promptBox, &w->contextTray })
        EXPECT_GT (w->getIndexOfChildComponent (c), veil);
    EXPECT_TRUE (w->dropVeilRect.contains (w->contextTray.getBounds())) << w->contextTray.getBounds().toString();
    EXPECT_EQ (w->contextTray.getBounds(), w->bodyLayout.contextTray);

    // The Agent column off: all of it goes.
    w->headerBar.agentButton.setToggleState (false, juce::dontSendNotification);
    w->resized();
    EXPECT_FALSE (w->actionRail.isVisible() || w->actionRailB.isVisible() || w->patchField.isVisible());
    // The field lets every click through; the rails scroll up and down only.
    bool clicks = true, childClicks = true;
    w->patchField.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks || childClicks);
    EXPECT_TRUE (w->actionRail.viewport.isVerticalScrollBarShown());
    EXPECT_FALSE (w->actionRail.viewport.isHorizontalScrollBarShown());
    EXPECT_EQ (w->actionRailB.viewport.getScrollBarThickness(), 4);
}

// A card made now is drawn transparent, 0.955 of its size and 14 px low
// (and its slide distance sideways); 210 ms on at half alpha; from 420 ms in
// place. A live card's pulse advances each tick for 45 s.
TEST_F (WindowFixture, RailCardsSlideInAndPulseOnThePulse)
{
    mivodaw::test::FakeClock clock (9000000);
    auto w = openWindow();
    w->setBounds (0, 0, 1920, 1080);
    raiseStage (*w, 1.0f);
    ASSERT_TRUE (w->actionRail.isVisible());
    auto& card = addCard (w->actionRail, 80, "master", -1);
    card.slideFrom = -30.0f;
    auto& settled = addCard (w->actionRailB, 60, "master", 1);
    const auto centre = card.getBounds().toFloat().getCentre();
    const auto corner = card.getBounds().toFloat().getTopLeft();

    const struct
    {
        juce::uint32 age;
        float alpha, scale, dx, dy;
    } frames[] { { 0, 0.0f, 0.955f, -30.0f, 14.0f }, { 210, 0.5f, 0.9775f, -15.0f, 7.0f }, { 420, 1.0f, 1.0f, 0.0f, 0.0f } };
    for (const auto& f : frames)
    {
        clock.now = card.addedAtMs + f.age;
        w->tickPulse();
        SCOPED_TRACE (f.age);
        EXPECT_NEAR (card.getAlpha(), f.alpha, 1.0f / 255.0f); // kept as a byte
        const auto t = card.getTransform();
        float x = centre.x, y = centre.y;
        t.transformPoint (x, y);
        EXPECT_NEAR (x, centre.x + f.dx, 1e-3f);
        EXPECT_NEAR (y, centre.y + f.dy, 1e-3f);
        x = corner.x;
        y = corner.y;
        t.transformPoint (x, y);
        EXPECT_NEAR (x, centre.x + (corner.x - centre.x) * f.scale + f.dx, 1e-3f);
    }
    EXPECT_TRUE (card.getTransform().isIdentity());
    EXPECT_EQ (settled.getAlpha(), 1.0f);

    // A slide-in the ticks skipped past (the window was busy) still lands in place.
    auto& late = addCard (w->actionRail, 40, "master", 0);
    clock.now = late.addedAtMs + 396;
    w->tickPulse();
    EXPECT_FALSE (late.getTransform().isIdentity());
    clock.now = late.addedAtMs + 5000;
    w->tickPulse();
    EXPECT_TRUE (late.getTransform().isIdentity());
    EXPECT_EQ (late.getAlpha(), 1.0f);

    // The pulse: 0.05 a tick while live, for 45 s from its start; a settled card none.
    card.touchedAtMs = clock.now;
    const float before = card.pulsePhase;
    w->tickPulse();
    EXPECT_NEAR (card.pulsePhase, before + 0.05f, 1e-5f);
    EXPECT_EQ (settled.pulsePhase, 0.0f);
    clock.advance (45001);
    const float held = card.pulsePhase;
    w->tickPulse();
    EXPECT_EQ (card.pulsePhase, held);

    // Hidden rails are left alone.
    auto& hidden = addCard (w->actionRail, 40, "master", -1);
    raiseStage (*w, 0.0f);
    clock.now = hidden.addedAtMs + 100;
    w->tickPulse();
    EXPECT_EQ (hidden.getAlpha(), 1.0f);
}

// The field's wires: from the cards of both rails to the flip panel's strip
// of their track (or its master point), and from the prompt while a take
// streams; each wire kept by its label from tick to tick, settling.
TEST_F (WindowFixture, PatchFieldWiresFromTheRailsCards)
{
    mivodaw::test::FakeClock clock (11000000);
    auto w = openWindow();
    w->setBounds (0, 0, 1920, 1080);
    raiseStage (*w, 1.0f);
    ASSERT_TRUE (w->patchField.isVisible());
    const auto& song = w->session.song;
    ASSERT_FALSE (song.tracks.empty());
    const auto name = song.tracks[0].name;
    auto& port = w->factoryPort;
    port.strips = { { juce::Rectangle<float> (100, 40, 20, 60), 0 } };
    port.masterPoint = { 400, 50 };

    // Cards that have slid in already (a sliding card's wire follows it).
    for (auto* card : { &addCard (w->actionRail, 80, name, -1), &addCard (w->actionRailB, 80, "master", 1),
                        &addCard (w->actionRailB, 80, "nobody", 1) })
        card->addedAtMs -= 1000;
    w->tickPulse();
    auto& field = w->patchField;
    ASSERT_EQ (field.cables.size(), 2u);
    const auto& first = field.cables[0];
    EXPECT_EQ (first.key, "L:" + name + ":0:0");
    const auto portInField = field.getLocalArea (w.get(), port.getBounds()).toFloat();
    EXPECT_EQ (first.to, P (portInField.getX() + 102.5f, portInField.getY() + 70.0f));
    const auto railInField = field.getLocalArea (w.get(), w->actionRail.getBounds()).toFloat();
    EXPECT_EQ (first.from.x, railInField.getX() + 4.0f);
    const auto firstCard = field.getLocalArea (w->actionRail.cards[0], w->actionRail.cards[0]->getLocalBounds()).toFloat();
    EXPECT_EQ (first.from.y, firstCard.getBottom() - 12.0f);
    EXPECT_EQ (first.colour, mivodaw::trackColour (song.tracks[0], 0));
    EXPECT_EQ (first.flow, 0.0f) << "a live card glows only while a take streams";
    const auto& second = field.cables[1];
    EXPECT_EQ (second.key, "R:master:0:0");
    EXPECT_EQ (second.to, P (portInField.getX() + 400.0f - 4.5f, portInField.getY() + 50.0f));
    EXPECT_EQ (second.colour, theme::lilac);
    EXPECT_TRUE (second.thin);
    EXPECT_NEAR (first.wobble, 8.0f * 0.94f, 1e-5f) << "a new wire starts stirred and settles each tick";
    EXPECT_NEAR (field.phase, 0.033f, 1e-6f);
    w->tickPulse();
    EXPECT_NEAR (field.cables[0].wobble, 8.0f * 0.94f * 0.94f, 1e-4f);

    // A take streaming: the live card's wire glows and the prompt gets one.
    w->takeStand.takeStreaming = true;
    w->tickPulse();
    ASSERT_EQ (port.state, 1);
    ASSERT_EQ (field.cables.size(), 3u);
    mivodaw::test::shoot (*w, "patch_field.png");
    EXPECT_EQ (field.cables[0].flow, 0.45f);
    const auto& prompt = field.cables[2];
    EXPECT_EQ (prompt.key, "prompt");
    EXPECT_EQ (prompt.flow, 0.45f);
    const auto box = field.getLocalArea (w.get(), w->promptBox.getBounds()).toFloat();
    EXPECT_EQ (prompt.from, P (box.getX() + 18.0f, box.getBottom() + 2.0f));
    EXPECT_EQ (prompt.to, P (portInField.getX() + 0.3f * portInField.getWidth(), portInField.getY() + 4.0f));
    w->takeStand.takeStreaming = false;

    // No cards: no cables (the list is handed over empty).
    w->actionRail.cards.clear();
    w->actionRailB.cards.clear();
    w->tickPulse();
    EXPECT_TRUE (field.cables.empty());
}

TEST (StageRails, WireRepaintAreaSpansEveryPointWithRoomBelow)
{
    const auto area = mivodaw::mixer::wireRepaintArea ({ 100, 200 }, { 300, 250 }, { P (50, 200), P (50, 260) });
    EXPECT_EQ (area, R (50 - 32, 200 - 32, 250 + 64, 60 + 32 + 86));
    EXPECT_EQ (mivodaw::mixer::wireRepaintArea ({ 10, 10 }, { 10, 10 }, {}), R (-22, -22, 64, 118));
}

// The veil fades with the stage drawn over what it covers, and once the
// stage is up and settled it is opaque, so nothing under it is painted.
TEST_F (WindowFixture, SettledStageVeilIsOpaque)
{
    auto w = openWindow();
    w->setSize (1920, 1080);
    w->headerBar.agentButton.setToggleState (true, juce::dontSendNotification);
    w->viewState.stageShown = true;
    bool opaqueWhileMoving = false;
    for (int i = 0; i < 12 && w->stageBlend < 1.0f; ++i)
    {
        w->tickPulse();
        opaqueWhileMoving = opaqueWhileMoving || (w->stageBlend < 0.999f && w->stageVeil.isOpaque());
    }
    EXPECT_FALSE (opaqueWhileMoving);
    ASSERT_EQ (w->stageBlend, 1.0f);
    for (int i = 0; i < 2; ++i)
        w->tickPulse();
    EXPECT_TRUE (w->stageVeil.isOpaque());

    w->viewState.stageShown = false;
    for (int i = 0; i < 2; ++i)
        w->tickPulse();
    EXPECT_LT (w->stageBlend, 1.0f);
    EXPECT_FALSE (w->stageVeil.isOpaque()) << "lowering, it lets the lanes show through again";
    for (int i = 0; i < 12; ++i)
        w->tickPulse();
    EXPECT_FALSE (w->stageVeil.isVisible());
}


// AGENT raises the stage over whatever page was up: nothing that page shows
// (the live view's jam column and pads, the factory rack, the grid) may be
// drawn over the agent column. At the default window size and a large one,
// after each page, every visible child above the chat column that overlaps
// it is one of the column's own.
TEST_F (WindowFixture, NoPageLeftBehindIsDrawnOverTheStagesColumn)
{
    auto w = openWindow();
    const std::set<juce::Component*> columnOwn { &w->inspectorPanel, &w->errorStack, &w->frostVeil, &w->dropVeil,
                                                 &w->ghostGlass };
    const struct
    {
        const char* page;
        int view;
    } pages[] { { "ARRANGE", 1 }, { "SCORE", 2 }, { "MIX", 3 }, { "LIVE", 4 }, { "FACTORY", 5 } };
    for (const auto size : { R (0, 0, 1220, 720), R (0, 0, 1920, 1080) })
        for (const auto& p : pages)
        {
            SCOPED_TRACE (juce::String (p.page) + " then AGENT at " + size.toString());
            w->setBounds (size);
            w->viewKeys.pickView (p.view);
            w->viewKeys.pickView (0);
            for (int i = 0; i < 40 && w->stageBlend < 1.0f; ++i)
                w->tickPulse();
            ASSERT_EQ (w->stageBlend, 1.0f);
            ASSERT_TRUE (w->chatPanel.isVisible());
            const auto column = w->chatPanel.getBounds();
            const int chat = w->getIndexOfChildComponent (&w->chatPanel);
            juce::StringArray over;
            for (int i = chat + 1; i < w->getNumChildComponents(); ++i)
            {
                auto* c = w->getChildComponent (i);
                if (c->isVisible() && c->getBounds().intersects (column) && columnOwn.count (c) == 0)
                    over.add (juce::String (typeid (*c).name()) + " '" + c->getName() + c->getTitle() + "' "
                              + c->getBounds().toString());
            }
            EXPECT_TRUE (over.isEmpty()) << over.joinIntoString ("\n");
            // Back to the page: it shows again, over nothing of the stage's.
            w->viewKeys.pickView (p.view);
            for (int i = 0; i < 40 && w->stageBlend > 0.0f; ++i)
                w->tickPulse();
            EXPECT_FALSE (w->stageVeil.isVisible());
            // A page over the lanes keeps them hidden once the stage is down.
            if (p.view != 1)
            {
                for (auto* lane : w->lanes)
                    EXPECT_FALSE (lane->isVisible()) << "a lane over the " << p.page << " page";
            }
        }
}

// The take's span jump over the services alone (no window): the proposal
// deck bound to the take review, the review bound by the take desk, and the
// self-test's rig over the deck. The line is measured: the play position the
// engine reports, the view start the jump framed, the span the deck keeps;
// the status line carries the deck's label.
#include "../studio/BareStudioFixture.h"
#include "chat/DeckBindings.h"
#include "chat/ProposalDeck.h"
#include "takes/TakeDesk.h"
#include "takes/TakeReview.h"

using namespace mivodaw;

namespace
{
struct SpanJumpFixture : test::BareStudioFixture
{
    takes::TakeReview review { studio, root };
    HistoryPanel panel;
    takes::TakeDesk desk { studio, actions, root, panel };
    ProposalDeck deck { studio };

    SpanJumpFixture()
    {
        studio.engine.createEngine (studio.paths, true);
        review.hooks.setStatus = studio.statusLine.setter();
        desk.review = &review;
        actions.laneDoors.canvas = [] { return studio::WindowActions::LaneDoors::Canvas { 1000, 96.0, 40.0 }; };
        desk.bindReview();
        chat::bindProposalDeck (deck, studio, actions, studio.hookRegistry); // the review names the span with the deck's label
    }

    ~SpanJumpFixture() override
    {
        if (auto* e = studio.engine.getEdit())
            e->getTransport().stop (false, false);
    }

    void openSong (const std::vector<SongMeterPoint>& meter)
    {
        auto song = test::smallSong (2);
        song.lengthBars = 24;
        song.meterMap = meter;
        const auto f = root.getChildFile ("songs/demo.json");
        ASSERT_TRUE (saveSong (song, f));
        ASSERT_TRUE (studio.songSession.loadSong (f));
        studio.songSession.afterSongOpened();
        ASSERT_NE (studio.engine.getEdit(), nullptr);
    }
};
} // namespace

TEST_F (SpanJumpFixture, TheSelfTestLineIsWhatTheEngineAndTheViewReport)
{
    struct Case
    {
        const char* name;
        std::vector<SongMeterPoint> meter;
        std::function<void (SpanJumpFixture&)> arrange;
        const char* line;
        const char* status; // the status line afterwards ("" : untouched)
    };
    const Case cases[] {
        { "common time", {}, [] (SpanJumpFixture&) {},
          "[spanjump] t1=b5-9|16.00|32.00 vs0=0.0 vs=15.0 pos=16.00 cleared=1 ok=1", "the take's span: b5-9" },
        // A bar of 6/8 is 3 quarter-note beats: the jump still lands on beat 16.
        { "six-eight", { { 0.0, 6, 8 } }, [] (SpanJumpFixture&) {},
          "[spanjump] t1=b5-9|16.00|32.00 vs0=0.0 vs=15.0 pos=16.00 cleared=1 ok=1", "the take's span: b5-9" },
        { "view elsewhere before", {}, [] (SpanJumpFixture& f) { f.studio.viewState.setViewport (7.0, f.studio.viewState.pixelsPerBeat); },
          "[spanjump] t1=b5-9|16.00|32.00 vs0=7.0 vs=15.0 pos=16.00 cleared=1 ok=1", "the take's span: b5-9" },
        // A chip that is not wired moves nothing and says nothing.
        { "chip unwired", {}, [] (SpanJumpFixture& f)
          {
              f.deck.onShowTakeSpan = nullptr;
              f.studio.engine.seek (2.0);
          },
          "[spanjump] t1=b5-9|16.00|32.00 vs0=0.0 vs=0.0 pos=2.00 cleared=1 ok=0", "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        openSong (c.meter);
        studio.viewState.setViewport (0.0, studio.viewState.pixelsPerBeat);
        studio.engine.seek (0.0);
        c.arrange (*this);
        statuses.clear();
        EXPECT_EQ (studio::spanJumpSelfTest (chat::spanJumpRig (deck, studio)), c.line);
        EXPECT_EQ (lastStatus(), c.status);
        EXPECT_FALSE (studio.engine.isPlaying()) << "a jump neither starts nor stops playback";
        chat::bindProposalDeck (deck, studio, actions, studio.hookRegistry); // the chip wired again
    }
}

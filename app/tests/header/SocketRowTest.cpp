// The header's socket row bound over the services alone (no window): the
// bridges socket opens what the Connect button opens, the sync lamps read and
// choose the source through their seams, the LINK lamp says the link is off,
// the MIC toggles the voice mic, and every hook is listed as the header's.
#include "header/HeaderBar.h"
#include "../studio/BareStudioFixture.h"

namespace mivodaw::test
{
namespace
{
struct SocketRowFixture : BareStudioFixture
{
    juce::Component window;
    header::HeaderLayout seats;
    header::HeaderBar bar { studio, actions, window, seats };
    int connectClicks = 0, syncSource = 0, micClicks = 0;
    bool micOn = false;

    SocketRowFixture()
    {
        bar.connectButton.onClick = [this] { ++connectClicks; };
        bar.bindSocketRow (studio.hookRegistry, { [this] { return syncSource; }, [this] (int s) { syncSource = s; } });
        bar.bindSocketMic (studio.hookRegistry, { [this] { ++micClicks; micOn = ! micOn; }, [this] { return micOn; } });
    }

    bool clickArrives()
    {
        for (int i = 0; i < 2000 && connectClicks == 0; ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        return connectClicks == 1;
    }
};
} // namespace

TEST_F (SocketRowFixture, EachSocketReachesWhatItShowsOrChooses)
{
    auto& p = bar.portalFoot;
    struct Case
    {
        const char* what;
        std::function<void()> act;
        std::function<bool()> done;
    } cases[] = {
        // The button's click arrives as a message: the loop runs until it has.
        { "bridges open the connectors", [&] { p.onBridges(); }, [&] { return clickArrives(); } },
        { "CLK chosen", [&] { p.setSyncMode (2); }, [&] { return syncSource == 2 && p.syncMode() == 2; } },
        { "INT chosen again", [&] { p.setSyncMode (0); }, [&] { return syncSource == 0 && p.syncMode() == 0; } },
        { "MIC on", [&] { p.onMic(); }, [&] { return micClicks == 1 && p.micHot(); } },
        { "MIC off", [&] { p.onMic(); }, [&] { return micClicks == 2 && ! p.micHot(); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.act();
        EXPECT_TRUE (c.done());
    }
    EXPECT_LT (p.linkPeers(), 0) << "the link is never switched on here: no peers to count";
}

TEST_F (SocketRowFixture, EverySocketHookIsListedAsTheHeaders)
{
    juce::StringArray hooks;
    for (const auto& b : studio.hookRegistry.bindings())
    {
        EXPECT_EQ (b.folder, "header") << b.hook;
        hooks.add (b.hook);
    }
    hooks.sort (false);
    EXPECT_EQ (hooks.joinIntoString (" "),
               "socket.linkPeers socket.micHot socket.onBridges socket.onMic socket.setSyncMode socket.syncMode");
}

TEST_F (SocketRowFixture, EmptySeamsAnswerNeutrally)
{
    header::HeaderBar bare { studio, actions, window, seats };
    studio::HookRegistry hooks;
    bare.bindSocketRow (hooks, {});
    bare.bindSocketMic (hooks, {});
    auto& p = bare.portalFoot;
    EXPECT_EQ (p.syncMode(), 0);
    p.setSyncMode (1);
    p.onMic();
    EXPECT_FALSE (p.micHot());
}
} // namespace mivodaw::test

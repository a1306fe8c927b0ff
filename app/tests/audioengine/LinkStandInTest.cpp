// The in-process Link session the tests and rigs use: it keeps what the
// program tells it, has no peers, and a Link wrapper over it never reports a
// peer or a tempo nobody asked for.
#include "audioengine/LinkStandIn.h"
#include <gtest/gtest.h>
#include <limits>

using namespace mivodaw::audio;

TEST (LinkStandIn, KeepsWhatItIsToldAndHasNoPeers)
{
    auto session = makeLinkStandIn();
    EXPECT_FALSE (session->isEnabled());
    session->setEnabled (true);
    session->enableStartStopSync (true);
    EXPECT_TRUE (session->isEnabled());
    EXPECT_TRUE (session->isStartStopSyncEnabled());
    EXPECT_EQ (session->getNumPeers(), 0);

    EXPECT_DOUBLE_EQ (session->getTempo(), 120.0);
    session->setTempo (140.0);
    EXPECT_DOUBLE_EQ (session->getTempo(), 140.0);
    // Outside a session's range, or not a number: the tempo stays.
    for (double bad : { 0.0, -5.0, 5000.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
    {
        session->setTempo (bad);
        EXPECT_DOUBLE_EQ (session->getTempo(), 140.0) << bad;
    }

    session->setIsPlaying (true);
    EXPECT_TRUE (session->isPlaying());
    session->setIsPlaying (false);
    EXPECT_FALSE (session->isPlaying());
}

TEST (LinkStandIn, ItsBeatsGoOnAcrossATempoChange)
{
    auto session = makeLinkStandIn();
    const double before = session->getBeatNow (4.0);
    session->setTempo (60.0);
    const double after = session->getBeatNow (4.0);
    EXPECT_GE (after, before);
    EXPECT_LT (after - before, 4.0); // no jump at the change
}

// The take cards on the 30 Hz pulse: live cards pulse and their glows fade
// after 520 ms; settled cards stay still.
#include "TestSupport.h"
#include "chat/CardPulse.h"
#include "rack/RackCard.h"
#include "roll/MidiCard.h"
#include <gtest/gtest.h>

using namespace mivodaw;

TEST (CardPulse, LiveCardsPulseAndTheirGlowsFade)
{
    MidiCard live, kept;
    RackCard rack, passed;
    kept.state.frozen = 2;
    passed.state.state = 3;
    SongNote n;
    live.state.flashNotes = { { n, 1000 }, { n, 1400 } };
    kept.state.flashNotes = { { n, 1000 } };
    studio::CardIndex<juce::Component> index;
    index.midiCards = { &live, &kept };
    index.rackCards = { &rack, &passed };

    chat::animateChatCards (index, 1521);
    EXPECT_FLOAT_EQ (live.pulse, 0.05f);
    EXPECT_EQ (live.state.flashNotes.size(), 1u); // 521 ms old: gone; 121 ms: still glowing
    EXPECT_FLOAT_EQ (rack.phase, 0.05f);
    EXPECT_FLOAT_EQ (kept.pulse, 0.0f);
    EXPECT_EQ (kept.state.flashNotes.size(), 1u);
    EXPECT_FLOAT_EQ (passed.phase, 0.0f);

    // The phase wraps after a full turn.
    live.pulse = juce::MathConstants<float>::twoPi - 0.01f;
    chat::animateChatCards (index, 1522);
    EXPECT_NEAR (live.pulse, 0.04f, 1e-5f);
}

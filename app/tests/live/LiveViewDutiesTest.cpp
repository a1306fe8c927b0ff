// The live views' own pulse duties over the services alone (no window): the
// live desk adds them in their places in the pulse's one order, and the jam
// strip's pulse moves only while the strip shows and the jam is live.
#include "live/LiveDesk.h"
#include "../studio/BareStudioFixture.h"

namespace mivodaw::test
{
TEST_F (BareStudioFixture, TheJamStripPulsesWhileLiveAndShownOnTheLiveDesksOwnDuty)
{
    juce::Component window;
    live::LivePlay play { studio, window };
    JamStrip strip;
    live::JamSession jam { studio, root, strip, play.jam };
    PadGrid pads;
    studio.pulse.addAdvance();
    live::addLiveViewDuties (studio.pulse, strip, jam, pads);
    live::addLiveDuties (studio.pulse, play, jam);

    juce::StringArray names;
    for (const auto& e : studio.pulse.entries())
        names.add (e.name);
    EXPECT_EQ (names, juce::StringArray ({ "advance", "jam strip", "MIDI hot-plug", "jam start", "pads" }));

    struct Case
    {
        bool shown, live;
        float phaseAfterTwoTicks;
    };
    for (const auto& c : std::vector<Case> { { false, true, 0.0f }, { true, false, 0.0f }, { true, true, 0.1f } })
    {
        SCOPED_TRACE (juce::String ((int) c.shown) + juce::String ((int) c.live));
        strip.setVisible (c.shown);
        strip.live = c.live;
        strip.phase = 0.0f;
        studio.pulse.tick();
        studio.pulse.tick();
        EXPECT_NEAR (strip.phase, c.phaseAfterTwoTicks, 1.0e-5f);
    }
    // The phase wraps at a full turn.
    strip.phase = juce::MathConstants<float>::twoPi - 0.01f;
    studio.pulse.tick();
    EXPECT_NEAR (strip.phase, 0.04f, 1.0e-4f);
}
} // namespace mivodaw::test

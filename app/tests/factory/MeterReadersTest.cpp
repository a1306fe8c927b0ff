// The desks' meters read the studio's meter readers (no window): the factory
// page and the inspector show the same track level, the factory the
// proposal deck's loudness of the last take, and with no reader filled
// every meter answers nothing rather than failing.
#include "../studio/BareStudioFixture.h"
#include "chat/DeckBindings.h"
#include "factory/FactoryBindings.h"
#include "rack/InspectorBindings.h"
#include "studio/HookRules.h"

using namespace mivodaw;

namespace
{
struct MeterReadersFixture : test::BareStudioFixture
{
    FactoryPanel page { studio };
    InspectorPanel inspector { studio };
    ProposalDeck deck { studio };

    MeterReadersFixture()
    {
        studio.songSession.song = test::smallSong (2);
        factory::bindFactory (page, studio, actions, studio.hookRegistry, { studio.paths });
        rack::bindInspector (inspector, studio, actions, studio.hookRegistry);
    }
};
} // namespace

TEST_F (MeterReadersFixture, WithoutReadersEveryMeterAnswersNothing)
{
    float left[4] {}, right[4] {}, bands[72] {};
    ASSERT_TRUE (page.trackLevelDb && page.returnLevelDb && page.masterSamples && page.referenceSpectrum && page.lastTakeText);
    EXPECT_FLOAT_EQ (page.trackLevelDb (0), -100.0f);
    EXPECT_FLOAT_EQ (page.returnLevelDb (0), -100.0f);
    EXPECT_EQ (page.masterSamples (left, right, 4), 0);
    EXPECT_FALSE (page.referenceSpectrum (bands));
    EXPECT_TRUE (page.lastTakeText().isEmpty());
    ASSERT_TRUE (inspector.trackLevelDb != nullptr);
    EXPECT_FLOAT_EQ (inspector.trackLevelDb (0), -100.0f);
}

TEST_F (MeterReadersFixture, TheFactoryAndTheInspectorShowOneReading)
{
    auto& meters = studio.meters();
    meters.trackLevelDb = [] (int t) { return t == 1 ? -6.5f : -100.0f; };
    meters.returnLevelDb = [] (int b) { return b == 0 ? -12.0f : -100.0f; };
    meters.masterSamples = [] (float* l, float* r, int n)
    {
        for (int i = 0; i < n; ++i)
            l[i] = r[i] = 0.25f;
        return n;
    };
    EXPECT_FLOAT_EQ (page.trackLevelDb (1), -6.5f);
    EXPECT_FLOAT_EQ (inspector.trackLevelDb (1), -6.5f);
    EXPECT_FLOAT_EQ (page.trackLevelDb (0), -100.0f);
    EXPECT_FLOAT_EQ (page.returnLevelDb (0), -12.0f);
    float left[3] {}, right[3] {};
    EXPECT_EQ (page.masterSamples (left, right, 3), 3);
    EXPECT_FLOAT_EQ (right[2], 0.25f);

    // The proposal deck binds the last take's loudness; the factory shows it as the deck holds it.
    chat::bindProposalDeck (deck, studio, actions, studio.hookRegistry);
    deck.earsLufs = -14.2;
    EXPECT_EQ (page.lastTakeText(), studio::loudnessText (-14.2));
    EXPECT_TRUE (page.lastTakeText().isNotEmpty());
    deck.earsLufs = 999.0; // none heard
    EXPECT_EQ (page.lastTakeText(), studio::loudnessText (999.0));
}

// The producer's console over a bare studio (no window but a host): opened,
// it sits on a frosted picture of the host taken as it opens, into the
// images the key help shares; reopened after the host changed, the picture
// is taken anew; without images it paints plain.
#include "ProducerDeskFixture.h"

using namespace mivodaw;
using test::ProducerDeskFixture;

namespace
{
struct FilledHost : juce::Component
{
    juce::Colour fill = juce::Colours::white;
    void paint (juce::Graphics& g) override { g.fillAll (fill); }
};

struct ConsoleFrostFixture : ProducerDeskFixture
{
    FilledHost window;
    theme::FrostImages shared;
    HeaderControls h;
    std::vector<std::unique_ptr<juce::Component>> closed; // as the window's close does, a closed console outlives its handler

    void bindOver (theme::FrostImages* images)
    {
        window.setSize (600, 400);
        chat::ConsoleSeams seams;
        seams.window = &window;
        seams.frost = images;
        seams.dismiss = [this] (std::unique_ptr<juce::Component> overlay)
        {
            if (overlay == nullptr)
                return false;
            window.removeChildComponent (overlay.get());
            closed.push_back (std::move (overlay));
            return true;
        };
        bindHeader (h, std::move (seams));
    }

    float centreBrightness() const
    {
        const auto* backdrop = desk.agentConsole != nullptr ? desk.agentConsole->backdrop : nullptr;
        return backdrop != nullptr ? backdrop->getPixelAt (300, 200).getBrightness() : -1.0f;
    }
};
} // namespace

TEST_F (ConsoleFrostFixture, TheConsoleOpensOverTheHostsFrostedPictureTakenAsItOpens)
{
    bindOver (&shared);
    desk.showAgentConsole();
    ASSERT_NE (desk.agentConsole, nullptr);
    EXPECT_EQ (desk.agentConsole->getParentComponent(), &window);
    EXPECT_EQ (desk.agentConsole->backdrop, &shared.frost) << "the picture the key help shares";
    ASSERT_TRUE (shared.frost.isValid());
    EXPECT_EQ (shared.frost.getBounds(), window.getLocalBounds());
    const auto overWhite = centreBrightness();
    desk.closeAgentConsole();
    EXPECT_EQ (desk.agentConsole, nullptr);

    window.fill = juce::Colours::black;
    desk.showAgentConsole();
    ASSERT_NE (desk.agentConsole, nullptr);
    EXPECT_LT (centreBrightness(), overWhite - 0.2f) << "taken anew as it opens";
    desk.closeAgentConsole();
}

TEST_F (ConsoleFrostFixture, WithoutImagesLentTheConsolePaintsPlain)
{
    bindOver (nullptr);
    desk.showAgentConsole();
    ASSERT_NE (desk.agentConsole, nullptr);
    EXPECT_EQ (desk.agentConsole->backdrop, nullptr);
    EXPECT_FALSE (shared.frost.isValid());
    desk.closeAgentConsole();
}

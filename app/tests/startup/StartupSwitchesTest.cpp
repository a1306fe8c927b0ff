// The start-up switches over a studio without a window: each switch as the
// environment (or ui.json) sets it, and what the switches do over the
// services: the device face asked for by its track's name through the
// window's operations, and the chat's demo lines in the transcript.
#include "startup/StartupSwitches.h"
#include "base/ActivitySink.h"
#include "base/UiSettings.h"
#include "../studio/BareStudioFixture.h"

namespace mivodaw::test
{
namespace
{
struct StartupSwitchesFixture : BareStudioFixture
{
    ScopedEnv view { "MIVODAW_VIEW", nullptr }, face { "MIVODAW_TEST_PLUGINUI", nullptr }, clockFollow { "MIVODAW_CLOCK_FOLLOW", nullptr },
        chatDemo { "MIVODAW_CHAT_DEMO", nullptr }, capture { "MIVODAW_TEST_CAPTURE", nullptr };
    std::vector<std::pair<int, int>> facesAsked; // (track, slot)

    StartupSwitchesFixture()
    {
        auto song = smallSong (3);
        song.tracks[1].name = song.tracks[2].name = "Bass";
        studio.songSession.song = song;
        actions.faceHooks.openTrack = [this] (int t, int s) { facesAsked.emplace_back (t, s); };
    }
};

constexpr int demoLines = 9;
} // namespace

TEST_F (StartupSwitchesFixture, EachSwitchAsSetAndWhatItDoesOverTheServices)
{
    struct Case
    {
        const char* variable;  // null: a ui.json setting instead
        const char* value;     // the variable's value (null: unset), or clockFollow's in ui.json
        const char* view;
        const char* faceTrack; // null: no face asked for
        int faceOpened;        // the track whose face was asked for, -1 none
        bool clockFollow, chatDemo, menuCensus, captureTest;
    } cases[] = {
        { "MIVODAW_VIEW", nullptr, "", nullptr, -1, false, false, false, false },
        { "MIVODAW_VIEW", "mix", "mix", nullptr, -1, false, false, false, false },
        { "MIVODAW_VIEW", "roll", "roll", nullptr, -1, false, false, false, false },
        { "MIVODAW_TEST_PLUGINUI", "Bass", "", "Bass", 1, false, false, false, false }, // the first of that name
        { "MIVODAW_TEST_PLUGINUI", "T0", "", "T0", 0, false, false, false, false },
        { "MIVODAW_TEST_PLUGINUI", "No Such Track", "", "No Such Track", -1, false, false, false, false },
        { "MIVODAW_CLOCK_FOLLOW", "0", "", nullptr, -1, true, false, false, false }, // set at all
        { nullptr, "1", "", nullptr, -1, true, false, false, false },
        { nullptr, "yes", "", nullptr, -1, false, false, false, false },
        { "MIVODAW_CHAT_DEMO", "", "", nullptr, -1, false, true, false, false },
        { "MIVODAW_SNAPSHOT", "1", "", nullptr, -1, false, false, true, false },
        { "MIVODAW_TEST_CAPTURE", "1", "", nullptr, -1, false, false, false, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.variable != nullptr ? c.variable : "ui.json clockFollow") + "=" + (c.value != nullptr ? c.value : "(unset)"));
        uiSettingsFile().deleteFile();
        if (c.variable == nullptr)
            setUiSetting ("clockFollow", c.value);
        ScopedEnv set (c.variable != nullptr ? c.variable : "MIVODAW_VIEW", c.variable != nullptr ? c.value : nullptr);
        activitySink().clearRecorded();
        facesAsked.clear();

        const auto switches = startup::readStartupSwitches();
        EXPECT_EQ (switches.view, c.view);
        EXPECT_EQ (switches.faceTrack.has_value(), c.faceTrack != nullptr);
        if (c.faceTrack != nullptr && switches.faceTrack)
        {
            EXPECT_EQ (*switches.faceTrack, c.faceTrack);
        }
        EXPECT_EQ (switches.clockFollow, c.clockFollow);
        EXPECT_EQ (switches.chatDemo, c.chatDemo);
        EXPECT_EQ (switches.menuCensus, c.menuCensus);
        EXPECT_EQ (switches.captureTest, c.captureTest);

        EXPECT_EQ (startup::applyServiceSwitches (switches, studio, actions), c.faceOpened);
        using Asked = std::vector<std::pair<int, int>>;
        EXPECT_EQ (facesAsked, c.faceOpened >= 0 ? Asked (1, { c.faceOpened, -1 }) : Asked());
        const auto lines = activitySink().recorded();
        ASSERT_EQ ((int) lines.size(), c.chatDemo ? demoLines : 0);
        if (c.chatDemo)
        {
            // The conversation as it would run: the user's ask, the agent's
            // work and tools, its answer, the change and the render check.
            std::vector<int> roles;
            for (const auto& l : lines)
                roles.push_back (l.role);
            EXPECT_EQ (roles, (std::vector<int> { 0, 4, 2, 2, 2, 2, 1, 6, 5 }));
            EXPECT_EQ (lines.front().text, "make a dark garage beat at 134 with shuffled hats and a rubber sub");
            EXPECT_TRUE (lines[6].text.startsWith ("Built the 2-step skeleton at 134")) << lines[6].text;
            for (const auto& l : lines)
                EXPECT_FALSE (l.viaLogLine) << "each is an entry of its role, not an activity line";
        }
    }
    uiSettingsFile().deleteFile();
}
} // namespace mivodaw::test

// The application's audio side on the engine's own device manager: with no
// sound card the engine runs its paced null device, and a dead output is
// healed on the 30 Hz pulse.
#include "TestSupport.h"
#include "base/ActivitySink.h"
#include "startup/AudioHost.h"
#include "base/UiSettings.h"
#include <gtest/gtest.h>

using namespace mivodaw;

TEST (AudioHost, HealsADeadOutputOnTheEnginesDeviceManagerEveryHundredSixtyTicks)
{
    test::ScopedEnv nullAudio ("MIVODAW_NULL_AUDIO", "1");
    test::ScopedEnv rate ("MIVODAW_RATE", "0");
    activitySink().clearRecorded();

    AudioHost host;
    auto& manager = host.getEngine().getDeviceManager().deviceManager;
    ASSERT_NE (manager.getCurrentAudioDevice(), nullptr);
    const auto output = manager.getAudioDeviceSetup().outputDeviceName;
    EXPECT_TRUE (output.isNotEmpty());
    EXPECT_EQ (getUiSetting ("lastGoodAudioOut", {}), output);

    manager.closeAudioDevice();
    ASSERT_EQ (manager.getCurrentAudioDevice(), nullptr);

    for (int i = 1; i < AudioHost::healEveryTicks; ++i)
        host.tick();
    EXPECT_EQ (manager.getCurrentAudioDevice(), nullptr) << "healed before its tick";

    host.tick();
    ASSERT_NE (manager.getCurrentAudioDevice(), nullptr);
    EXPECT_EQ (manager.getAudioDeviceSetup().outputDeviceName, output);
    EXPECT_TRUE (activitySink().recordedTexts().joinIntoString ("\n").contains ("healed to '" + output + "'"));
}

// The header's widgets keep their paint as one picture keyed on what it reads,
// but for the Play and Record icons, whose glow follows the clock; the
// framework's own widgets are not the header's to key.
#include "TestSupport.h"
#include "header/HeaderButtons.h"
#include "header/HeaderFaces.h"
#include <gtest/gtest.h>

TEST (HeaderFaces, TheHeadersWidgetsAreKeyedButTheGlowingIcons)
{
    IconButton play ("play", 0), record ("rec", 1), loop ("loop", 2);
    EXPECT_FALSE (header::faceKeyOf (play).has_value());
    EXPECT_FALSE (header::faceKeyOf (record).has_value());
    auto loopKey = header::faceKeyOf (loop);
    ASSERT_TRUE (loopKey.has_value() && *loopKey);
    auto before = (*loopKey)();
    loop.setToggleState (true, juce::dontSendNotification);
    EXPECT_NE ((*loopKey)(), before);

    GearButton gear;
    bool lit = false;
    gear.isLit = [&] { return lit; };
    auto gearKey = header::faceKeyOf (gear);
    ASSERT_TRUE (gearKey.has_value());
    before = (*gearKey)();
    lit = true;
    EXPECT_NE ((*gearKey)(), before) << "its lamp is read at paint time";

    juce::TextButton text ("Export");
    EXPECT_FALSE (header::faceKeyOf (text).has_value());
}

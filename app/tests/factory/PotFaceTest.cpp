// A factory pot's picture is keyed on its marks and readout besides its value;
// a slider that is no pot is not the factory's to key.
#include "TestSupport.h"
#include "factory/Pot.h"
#include "factory/PotFace.h"
#include <gtest/gtest.h>

TEST (PotFace, ThePotsKeyFollowsItsMarksAndASliderIsNotAPot)
{
    factory::Pot pot ("CUTOFF", juce::Colours::orange, 0.0f, 1.0f, false);
    auto key = factory::potFaceKey (pot);
    ASSERT_TRUE (key.has_value() && *key);
    for (auto mark : { &factory::Pot::live, &factory::Pot::automated, &factory::Pot::handTouched, &factory::Pot::modulated })
    {
        const auto before = (*key)();
        pot.*mark = ! (pot.*mark);
        EXPECT_NE ((*key)(), before);
    }
    const auto before = (*key)();
    pot.title = "RES";
    EXPECT_NE ((*key)(), before);

    juce::Slider slider;
    EXPECT_FALSE (factory::potFaceKey (slider).has_value());
}

#pragma once
// test_sine: a fixed 440 Hz sine at 0.2 on both outputs, with no controls; a
// known signal for checking the instrument path.
#include "faust/blocks/DesignFrame.h"

#include <array>

namespace fg_test_sine
{
class TestSine final : public mivodaw::faust::DesignFrame<TestSine>
{
public:
    static constexpr const char* designName = "test_sine";
    static constexpr std::array<mivodaw::faust::ControlSpec, 0> controls {};

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

private:
    friend class mivodaw::faust::DesignFrame<TestSine>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    std::array<float, 0> zones {};
    float increment = 0.0f; // 440 / fs

    struct State
    {
        int started = 0;
        float phase = 0.0f;
    } state;
};
} // namespace fg_test_sine

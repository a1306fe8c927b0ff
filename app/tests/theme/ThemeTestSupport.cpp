/*
 * Installs one look-and-feel for the whole test run and supplies the pixel checks the theme tests
 * share.
 */
#include "ThemeTestSupport.h"

namespace mivodaw::test
{
namespace
{
// Set only between the environment's SetUp and TearDown. testLookAndFeel() dereferences it, so
// call that from a running test and not from a static initialiser.
MivoLookAndFeel* installed = nullptr;

class LookAndFeelEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        installed = new MivoLookAndFeel();
        juce::LookAndFeel::setDefaultLookAndFeel (installed);
    }
    void TearDown() override
    {
        // JUCE must let go of the object before it is deleted, or its default would point at freed
        // memory.
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        delete installed;
        installed = nullptr;
    }
};

// The variable exists so that registration runs during static initialisation, before the tests
// start. GoogleTest owns the environment and deletes it.
[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment (new LookAndFeelEnvironment());
} // namespace

MivoLookAndFeel& testLookAndFeel() { return *installed; }

int countOpaque (const juce::Image& image, juce::Rectangle<int> area, int alphaAbove)
{
    int n = 0;
    // Clipping keeps the reads inside the image; an area wholly outside counts as 0.
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > alphaAbove)
                ++n;
    return n;
}

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
        return false;
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < da.height; ++y)
        for (int x = 0; x < da.width; ++x)
            if (da.getPixelColour (x, y) != db.getPixelColour (x, y))
                return false;
    return true;
}
} // namespace mivodaw::test

#pragma once
// A software renderer that counts what a paint asks it to draw and gives up
// past a budget: a painter whose work grows with the values it meets (one
// ledger line per staff step of a pitch of two billion) fails at once with
// PaintBudgetSpent instead of holding the test for minutes.
#include <juce_graphics/juce_graphics.h>
#include <stdexcept>

namespace mivodaw::test
{
struct PaintBudgetSpent : std::runtime_error
{
    PaintBudgetSpent() : std::runtime_error ("the paint drew past its budget") {}
};

class BudgetedRenderer : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    BudgetedRenderer (const juce::Image& image, long budgetCalls)
        : juce::LowLevelGraphicsSoftwareRenderer (image), budget (budgetCalls)
    {
    }

    long calls = 0;

    void fillRect (const juce::Rectangle<int>& r, bool replace) override { spend(); LowLevelGraphicsSoftwareRenderer::fillRect (r, replace); }
    void fillRect (const juce::Rectangle<float>& r) override { spend(); LowLevelGraphicsSoftwareRenderer::fillRect (r); }
    void fillRectList (const juce::RectangleList<float>& list) override { spend(); LowLevelGraphicsSoftwareRenderer::fillRectList (list); }
    void fillPath (const juce::Path& p, const juce::AffineTransform& t) override { spend(); LowLevelGraphicsSoftwareRenderer::fillPath (p, t); }
    void drawImage (const juce::Image& i, const juce::AffineTransform& t) override { spend(); LowLevelGraphicsSoftwareRenderer::drawImage (i, t); }
    void drawLine (const juce::Line<float>& l) override { spend(); LowLevelGraphicsSoftwareRenderer::drawLine (l); }
    void drawGlyph (int glyph, const juce::AffineTransform& t) override { spend(); LowLevelGraphicsSoftwareRenderer::drawGlyph (glyph, t); }

private:
    long budget;
    void spend()
    {
        if (++calls > budget)
            throw PaintBudgetSpent();
    }
};

// Paints the component and its children into an image of its size through
// a budgeted renderer; the number of drawing calls it made.
inline long paintWithinBudget (juce::Component& c, long budgetCalls, juce::Image* out = nullptr)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, c.getWidth()), juce::jmax (1, c.getHeight()), true, juce::SoftwareImageType());
    BudgetedRenderer renderer (image, budgetCalls);
    {
        juce::Graphics g (renderer);
        c.paintEntireComponent (g, false);
    }
    if (out != nullptr)
        *out = image;
    return renderer.calls;
}
} // namespace mivodaw::test

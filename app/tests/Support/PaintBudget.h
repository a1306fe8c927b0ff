#pragma once
// A software renderer that counts what a paint asks it to draw and gives up
// past a budget: a painter whose work grows with the values it meets (one
// ledger line per staff step of a pitch of two billion) fails at once with
// PaintBudgetSpent instead of holding the test for minutes. A painter that
// draws into a picture of its own first (the lanes, the cards) is watched
// for a paint that never comes back.
#include <juce_graphics/juce_graphics.h>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <thread>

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

// Ends the test program with a line when a paint has not come back after
// `seconds`: a painter that draws into its own pictures first is out of the
// renderer's count, and one that never ends would otherwise hold the run
// until its time-out. A guard against a hang, not a measure of speed.
class PaintWatch
{
public:
    explicit PaintWatch (int seconds) : watcher ([this, seconds] {
        std::unique_lock<std::mutex> l (lock);
        if (! ended.wait_for (l, std::chrono::seconds (seconds), [this] { return done; }))
        {
            std::fprintf (stderr, "a paint did not come back within %d s\n", seconds);
            std::fflush (stderr);
            std::_Exit (3);
        }
    })
    {
    }
    ~PaintWatch()
    {
        {
            const std::lock_guard<std::mutex> l (lock);
            done = true;
        }
        ended.notify_all();
        watcher.join();
    }

private:
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    std::thread watcher;
};

// Paints the component and its children into an image of its size through
// a budgeted renderer, watched; the number of drawing calls it made.
inline long paintWithinBudget (juce::Component& c, long budgetCalls, juce::Image* out = nullptr)
{
    const PaintWatch watch (120);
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

/*
 * Covers a window with a picture of what lies behind it and, in the deck, seats a component on
 * top. Showing the veil calls onRefresh, so the picture can be renewed before paintVeil draws it.
 * The deck's seat() places the content and re-arms itself by timer until the slide ends; resizing
 * the deck or the content runs it again.
 */
#include "theme/FrostVeil.h"
#include "theme/UiClock.h"

namespace theme
{
void FrostVeil::visibilityChanged()
{
    if (isVisible() && onRefresh)
        onRefresh();
}

FrostVeil::FrostVeil()
{
    setInterceptsMouseClicks (true, true);
    setAlwaysOnTop (true);
    setOpaque (false);
}

FrostVeil::~FrostVeil() = default;

void FrostVeil::mouseDown (const juce::MouseEvent&)
{
    if (onClick)
        onClick();
}

void FrostVeil::paintVeil (juce::Graphics& g)
{
    if (backdrop == nullptr)
        return;
    const auto b = getLocalBounds();
    // A null pointer draws nothing, while an image that is not valid still dims the window with
    // plain black.
    if (! backdrop->isValid())
    {
        g.setColour (juce::Colours::black.withAlpha (0.45f));
        g.fillRect (b);
    }
    else if (backdrop->getWidth() == b.getWidth() && backdrop->getHeight() == b.getHeight())
        g.drawImageAt (*backdrop, b.getX(), b.getY(), false);
    else
    {
        g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
        g.drawImage (*backdrop, b.toFloat(), juce::RectanglePlacement::stretchToFit, false);
    }
}

void FrostVeil::paint (juce::Graphics& g) { paintVeil (g); }

// Deletes the content while the deck's members still exist; reset() nulls the pointer first, so a
// call back into the deck finds no content.
DeviceDeck::~DeviceDeck() { content.reset(); }

void DeviceDeck::paint (juce::Graphics& g)
{
    paintVeil (g);
    if (content == nullptr)
        return;
    const auto c = content->getBounds().toFloat();
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.fillRoundedRectangle (c.translated (0.0f, 10.0f).expanded (6.0f), 10.0f);
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.fillRoundedRectangle (c.translated (0.0f, 3.0f).expanded (2.0f), 8.0f);
}

juce::Point<int> DeviceDeck::seatPosition (juce::Rectangle<int> deck, juce::Rectangle<int> contentBounds,
                                           juce::uint32 elapsedMs)
{
    const int W = deck.getWidth(), H = deck.getHeight();
    // Used for the position only; the content is not resized. Content 1000 wide in a deck of 800
    // counts as 760, which puts its left edge at 20.
    const int cw = juce::jmin (contentBounds.getWidth(), juce::jmax (200, W - 40));
    const int ch = juce::jmin (contentBounds.getHeight(), juce::jmax (120, H - 40));
    const float t = (float) elapsedMs / 220.0f;
    if (t > 1.0f)
        return { (W - cw) / 2, (H - ch) / 2 };
    // Fast at first, then slowing: at 110 ms t is 0.5, eased 0.75 and the drop 6 px of 26.
    const float eased = 1.0f - (1.0f - t) * (1.0f - t);
    const int drop = (int) ((1.0f - eased) * 26.0f);
    return { (W - cw) / 2, (H - ch) / 2 + drop };
}

void DeviceDeck::seat()
{
    if (content == nullptr)
        return;
    const juce::uint32 elapsed = nowMs() - seatedAtMs; // unsigned: wrap-around is harmless
    {
        const juce::ScopedValueSetter<bool> guard (positioning, true);
        content->setTopLeftPosition (seatPosition (getLocalBounds(), content->getBounds(), elapsed));
    }
    if ((float) elapsed / 220.0f < 1.0f)
    {
        // The deck may be deleted within the 16 ms; the weak reference then yields null and the
        // chain ends.
        juce::WeakReference<juce::Component> weak (this);
        juce::Timer::callAfterDelay (16, [weak]
        {
            if (auto* deck = dynamic_cast<DeviceDeck*> (weak.get()))
                deck->seat();
        });
    }
}

void DeviceDeck::resized() { seat(); }

void DeviceDeck::childBoundsChanged (juce::Component* child)
{
    if (! positioning && content != nullptr && child == content.get())
        seat();
}
} // namespace theme

#include "mainwindow/TransportLCD.h"
#include "theme/Fonts.h"
#include "theme/Palette.h"

float TransportLCD::mainTextSize (const juce::String& text, int width, int height)
{
    float size = height > 44 ? 20.0f : 17.0f;
    const float limit = (float) juce::jmax (0, width - 20) - 2.0f;
    while (size > 13.0f && theme::textWidth (theme::monoOf (size, juce::Font::bold), text) > limit)
        size -= 1.0f;
    return std::max (size, 7.0f);
}

void TransportLCD::paint (juce::Graphics& g)
{
    const float x = 0.0f, y = 0.0f, w = (float) getWidth(), h = (float) getHeight();
    const juce::Rectangle<float> R (x + 1.0f, y + 1.0f, std::max (0.0f, w - 2.0f), std::max (0.0f, h - 2.0f));

    g.setColour (theme::base0);
    g.fillRoundedRectangle (R, 6.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.4f), x + 1.0f, y + 1.0f,
                                             juce::Colours::black.withAlpha (0.0f), x + 1.0f, y + 9.0f, false));
    g.fillRoundedRectangle (R, 6.0f);
    const juce::Rectangle<float> S (x + 3.0f, y + 3.0f, std::max (0.0f, w - 6.0f), std::max (0.0f, h - 6.0f));
    g.setColour (theme::accent.withAlpha (0.14f));
    g.fillRoundedRectangle (S, 4.5f);
    g.setColour (theme::base7);
    g.drawRoundedRectangle (R, 6.0f, 1.0f);

    {
        juce::Graphics::ScopedSaveState state (g);
        juce::Path clip;
        clip.addRoundedRectangle (S.getX(), S.getY(), S.getWidth(), 0.46f * S.getHeight(), 4.5f);
        g.reduceClipRegion (clip);
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (h > 44.0f ? 0.09f : 0.06f), x + 1.0f, y + 1.0f,
                                                 juce::Colours::white.withAlpha (0.0f), x + 1.0f + 0.42f * (w - 2.0f), y + h - 1.0f,
                                                 false));
        g.fillRect (S.getX(), S.getY(), S.getWidth(), 0.46f * S.getHeight());
    }

    const auto main = positionText ? positionText() : juce::String (defaultText);
    const auto second = (h >= 45.0f && statusText) ? statusText() : juce::String();
    const float th = second.isNotEmpty() ? std::max (0.0f, h - 13.0f) : std::max (0.0f, h);
    const juce::Rectangle<float> box (x + 10.0f, y, std::max (0.0f, w - 20.0f), th);

    g.setFont (theme::monoOf (mainTextSize (main, getWidth(), getHeight()), juce::Font::bold));
    g.setColour (theme::accent.withAlpha (0.28f));
    g.drawText (main, box.translated (1.0f, 1.0f), juce::Justification::centredLeft, true);
    g.setColour (theme::accent.brighter (0.32f));
    g.drawText (main, box, juce::Justification::centredLeft, true);

    if (second.isNotEmpty())
    {
        const float t2 = std::min (10.0f, std::max (0.0f, h - 6.0f));
        g.setColour (theme::accent.withAlpha (0.55f));
        g.setFont (theme::labelFont (7.0f));
        g.drawText (second, juce::Rectangle<float> (x + 11.0f, y + 3.0f + std::max (0.0f, h - 6.0f) - t2, std::max (0.0f, w - 22.0f), t2),
                    juce::Justification::centredLeft, true);
    }

    if (beatPhase)
    {
        const float p = beatPhase();
        if (p >= 0.0f && p <= 1.0f)
        {
            g.setColour (theme::accent.withAlpha (0.12f + (1.0f - p) * (1.0f - p) * 0.75f));
            g.fillEllipse (x + w - 10.0f, y + 5.5f, 4.0f, 4.0f);
        }
    }
}

TransportLCD::~TransportLCD()
{
    editor.reset();
}

void TransportLCD::mouseDown (const juce::MouseEvent&)
{
    openEditor();
}

void TransportLCD::openEditor()
{
    if (! onGoto || editor != nullptr)
        return;
    editor = std::make_unique<juce::TextEditor> (juce::String());
    editor->setFont (theme::monoOf (14.0f, juce::Font::bold));
    editor->setJustification (juce::Justification::centredLeft);
    editor->setTextToShowWhenEmpty ("bar.beat  or  m:ss", theme::textFaint.withAlpha (0.8f));
    editor->setBounds (getLocalBounds().reduced (4, 3));
    editor->onReturnKey = [this] { closeEditor (true); };
    editor->onFocusLost = [this] { closeEditor (true); };
    editor->onEscapeKey = [this] { closeEditor (false); };
    addAndMakeVisible (*editor);
    if (isShowing())
        editor->grabKeyboardFocus();
}

void TransportLCD::closeEditor (bool commit)
{
    if (editor == nullptr)
        return;
    const auto text = editor->getText().trim();
    // Deleted after this call returns: the editor's own callback is running.
    std::shared_ptr<juce::TextEditor> old (editor.release());
    removeChildComponent (old.get());
    old->onReturnKey = old->onFocusLost = old->onEscapeKey = nullptr;
    juce::MessageManager::callAsync ([old] {});
    if (commit && text.isNotEmpty() && onGoto)
        onGoto (text);
    repaint();
}

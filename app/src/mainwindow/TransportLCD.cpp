/*
 * Paints a small glass display holding a main text, an optional second line and a beat dot, and
 * turns it into a text field when pressed. A paint lays down the cached face, then the texts, then
 * the dot, and records in `textRight` where the texts ended so that a later repaint beyond them
 * can skip them. A press opens the editor; Return, loss of focus or Escape closes it, and a
 * committed text goes to `onGoto`. A non-null `editor` is what marks the field as open, and both
 * opening and closing test it first.
 */
#include "mainwindow/TransportLCD.h"
#include "theme/Fonts.h"
#include "theme/Palette.h"
#include "theme/SheetStore.h"

// Starts at 20 on a display taller than 44, else at 17, and steps down by 1 until the text fits or
// the size reaches 13. The limit is the 20 px of side margins that paint leaves, plus 2 to spare:
// a 160 px display allows 138. A text still too wide at 13 is cut by drawText.
float TransportLCD::mainTextSize (const juce::String& text, int width, int height)
{
    float size = height > 44 ? 20.0f : 17.0f;
    const float limit = (float) juce::jmax (0, width - 20) - 2.0f;
    while (size > 13.0f && theme::textWidth (theme::monoOf (size, juce::Font::bold), text) > limit)
        size -= 1.0f;
    return std::max (size, 7.0f);
}

namespace
{
// The display's glass without its texts: bezel, screen tint and sheen.
void paintLcdFace (juce::Graphics& g, float w, float h)
{
    const float x = 0.0f, y = 0.0f;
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

    // Clips to the upper 46% of the screen tint, with its rounded corners, so the sheen stays
    // inside the glass; the saved state drops the clip on return.
    juce::Graphics::ScopedSaveState state (g);
    juce::Path clip;
    clip.addRoundedRectangle (S.getX(), S.getY(), S.getWidth(), 0.46f * S.getHeight(), 4.5f);
    g.reduceClipRegion (clip);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (h > 44.0f ? 0.09f : 0.06f), x + 1.0f, y + 1.0f,
                                             juce::Colours::white.withAlpha (0.0f), x + 1.0f + 0.42f * (w - 2.0f), y + h - 1.0f, false));
    g.fillRect (S.getX(), S.getY(), S.getWidth(), 0.46f * S.getHeight());
}
} // namespace

void TransportLCD::paint (juce::Graphics& g)
{
    const float x = 0.0f, y = 0.0f, w = (float) getWidth(), h = (float) getHeight();

    // The face is baked once per size and display scale; the texts and the
    // beat dot draw over it, each only where the repaint reaches.
    const float scale = theme::displayScale (g);
    // The face depends on width and height alone, and its pixels on the scale, so these three make
    // up the key beside the tag.
    const std::int64_t key = (0xA3LL << 56) ^ theme::scaleField (scale) ^ theme::firstSizeField (getWidth()) ^ theme::secondSizeField (getHeight());
    bool fresh = false;
    auto& face = theme::sheetStore (key, theme::spritePixels (scale, w), theme::spritePixels (scale, h), fresh);
    if (fresh)
    {
        // Painted in logical units; the transform maps them to the sheet's pixels.
        juce::Graphics ig (face);
        ig.addTransform (juce::AffineTransform::scale (scale));
        paintLcdFace (ig, w, h);
    }
    theme::blitSprite (g, face, 0, 0, scale);

    // A repaint wholly right of the texts last drawn (the tick's beat dot)
    // leaves them alone: the tick repaints the whole display when they change.
    if (textRight >= 0 && g.getClipBounds().getX() >= textRight)
    {
        paintBeatDot (g);
        return;
    }
    const auto main = positionText ? positionText() : juce::String (defaultText);
    const auto second = (h >= 45.0f && statusText) ? statusText() : juce::String();
    const float th = second.isNotEmpty() ? std::max (0.0f, h - 13.0f) : std::max (0.0f, h);
    const juce::Rectangle<float> box (x + 10.0f, y, std::max (0.0f, w - 20.0f), th);

    const auto mainFont = theme::monoOf (mainTextSize (main, getWidth(), getHeight()), juce::Font::bold);
    // Follows the drawn width, not the full text width, since a cut text ends at the box. On a 160
    // px display a 90 px text gives 101, and `textRight` becomes 103.
    float right = box.getX() + std::min (box.getWidth(), theme::textWidth (mainFont, main)) + 1.0f; // with its shadow
    g.setFont (mainFont);
    g.setColour (theme::accent.withAlpha (0.28f));
    g.drawText (main, box.translated (1.0f, 1.0f), juce::Justification::centredLeft, true);
    g.setColour (theme::accent.brighter (0.32f));
    g.drawText (main, box, juce::Justification::centredLeft, true);

    if (second.isNotEmpty())
    {
        const float t2 = std::min (10.0f, std::max (0.0f, h - 6.0f));
        g.setColour (theme::accent.withAlpha (0.55f));
        g.setFont (theme::labelFont (7.0f));
        right = std::max (right, x + 11.0f + std::min (std::max (0.0f, w - 22.0f), theme::textWidth (theme::labelFont (7.0f), second)));
        g.drawText (second, juce::Rectangle<float> (x + 11.0f, y + 3.0f + std::max (0.0f, h - 6.0f) - t2, std::max (0.0f, w - 22.0f), t2),
                    juce::Justification::centredLeft, true);
    }
    textRight = (int) std::ceil (right) + 2; // a glyph's edge may reach a little past its advance

    paintBeatDot (g);
}

void TransportLCD::paintBeatDot (juce::Graphics& g)
{
    if (! beatPhase)
        return;
    // Any phase outside 0 to 1 hides the dot. Inside, it fades with the square of what is left:
    // alpha 0.87 at 0, about 0.31 at 0.5 and 0.12 at 1.
    const float p = beatPhase();
    if (p >= 0.0f && p <= 1.0f)
    {
        g.setColour (theme::accent.withAlpha (0.12f + (1.0f - p) * (1.0f - p) * 0.75f));
        g.fillEllipse ((float) getWidth() - 10.0f, 5.5f, 4.0f, 4.0f);
    }
}

TransportLCD::~TransportLCD()
{
    // The editor's callbacks hold `this`, so it goes while the other members still live. reset()
    // empties the pointer before deleting, so a callback raised by the deletion would find no
    // editor and return.
    editor.reset();
}

void TransportLCD::mouseDown (const juce::MouseEvent&)
{
    openEditor();
}

void TransportLCD::openEditor()
{
    // Without `onGoto` the display is read-only; a press while the editor is open must not replace
    // it.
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
    // Read now, because the member is emptied in the next step. With `editor` already null, a
    // focus loss raised by removing the child re-enters here and returns at the test above, so a
    // text is not committed twice.
    const auto text = editor->getText().trim();
    // Deleted after this call returns: the editor's own callback is running.
    std::shared_ptr<juce::TextEditor> old (editor.release());
    removeChildComponent (old.get());
    old->onReturnKey = old->onFocusLost = old->onEscapeKey = nullptr;
    juce::MessageManager::callAsync ([old] {});
    // Called once the member is clear, so the handler may open a new editor. Blank text counts as
    // no answer.
    if (commit && text.isNotEmpty() && onGoto)
        onGoto (text);
    repaint();
}

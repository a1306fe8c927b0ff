/*
 * Draws the live jam from data filled in from outside, and records which phrases answer the human.
 * Painting chooses between nothing, a waiting frame and the full strip, and takes its lengths and
 * positions from the jamStrip functions, so drawing and beat arithmetic stay apart. A human mark
 * is held both in a list by phrase number and on the phrase itself, because the mark may come
 * before the phrase.
 */
#include "JamStrip.h"
#include "theme/Palette.h"
#include <cmath>

namespace palette = theme;
using namespace mivodaw::live;

void JamStrip::markHumanPhrase (int phrase)
{
    // The upper bound limits the list to 4097 entries, so a stray number cannot make it grow
    // without end.
    if (phrase < 0 || phrase > 4096)
        return;
    if ((int) humanMarks.size() <= phrase)
        humanMarks.resize ((size_t) phrase + 1, false);
    humanMarks[(size_t) phrase] = true;
    // Mark 5 with three phrases present leaves humanMarks six long and changes no block. A
    // placeholder is passed over too, as paint draws no block for it.
    if (phrase < (int) phrases.size() && phrases[(size_t) phrase].bars > 0.0)
    {
        phrases[(size_t) phrase].human = true;
        repaint();
    }
}

void JamStrip::paintWaiting (juce::Graphics& g, juce::Rectangle<float> r, float pulse)
{
    g.setColour (juce::Colours::white.withAlpha (0.03f + 0.012f * pulse));
    g.fillRoundedRectangle (r, 7.0f);
    g.setColour (palette::violet.withAlpha (0.2f + 0.22f * pulse));
    g.drawRoundedRectangle (r, 7.0f, 1.3f);
    // The sweep runs off the same phase as the pulse: phase 2 gives 0.7, so its head stands 70
    // percent along the frame, with a 60 pixel tail fading out behind it.
    const float t = std::fmod (0.35f * phase, 1.0f);
    const float x = r.getX() + 6.0f + std::max (r.getWidth() - 12.0f, 0.0f) * t;
    const float y = r.getY() + 4.0f + std::max (r.getHeight() - 8.0f, 0.0f) / 2.0f;
    g.setGradientFill (juce::ColourGradient (palette::violet.withAlpha (0.0f), x - 60.0f, y, palette::violet.withAlpha (0.35f), x, y, false));
    g.fillRect (juce::Rectangle<float> (x - 60.0f, y - 1.2f, 60.0f, 2.4f));
}

void JamStrip::paint (juce::Graphics& g)
{
    if (phrases.empty() && ! live)
        return;
    const auto b = getLocalBounds();
    const auto r = juce::Rectangle<int> (b.getX() + 1, b.getY() + 1, std::max (b.getWidth() - 2, 0), std::max (b.getHeight() - 2, 0)).toFloat();
    const float pulse = 0.5f + 0.5f * std::sin (phase);
    if (phrases.empty())
        return paintWaiting (g, r, pulse);
    // With nothing but placeholders the total is 0 and the strip stays blank, live or not; the
    // return also keeps the divisions by total below valid.
    const double total = jamStripTotal (phrases);
    if (total <= 0.0)
        return;
    g.setColour (juce::Colours::white.withAlpha (live ? 0.03f + 0.012f * pulse : 0.026f));
    g.fillRoundedRectangle (r, 7.0f);
    if (live)
        g.setColour (palette::violet.withAlpha (0.22f + 0.2f * pulse));
    else
        g.setColour (palette::textFaint.withAlpha (0.12f));
    g.drawRoundedRectangle (r, 7.0f, live ? 1.3f : 1.0f);

    const auto inner = jamStripInner (b);
    for (const auto& p : phrases)
    {
        if (p.bars <= 0.0)
            continue;
        const auto block = jamStripBlock (p, inner, total);
        const auto c = p.human ? palette::green : palette::accent;
        g.setColour (c.withAlpha (0.1f));
        g.fillRoundedRectangle (block, 3.0f);
        if (const float w = jamStripFill (p, block, playheadBeats); w > 0.0f)
        {
            g.setColour (c.withAlpha (0.42f));
            g.fillRoundedRectangle (block.withWidth (w), 3.0f);
        }
        g.setColour (c.withAlpha (p.human ? 0.6f : 0.35f));
        g.drawRoundedRectangle (block, 3.0f, 1.0f);
        // The cross comes after the fill and the outline, so a repeat stays marked once its block
        // has been played.
        if (p.repeat)
        {
            g.setColour (palette::orange.withAlpha (0.65f));
            g.drawLine (block.getX() + 2, block.getBottom() - 2, block.getRight() - 2, block.getY() + 2, 1.2f);
            g.drawLine (block.getX() + 2, block.getY() + 2, block.getRight() - 2, block.getBottom() - 2, 1.2f);
        }
    }
    g.setColour (palette::violet.withAlpha (0.9f));
    for (const double pb : punchBeats)
        g.fillPath (jamStripSpark (inner.getX() + (float) (inner.getWidth() * pb / total), inner.getY()));
    // Both ends are excluded: at beat 0 or at the total no line is drawn.
    if (playheadBeats > 0.0 && playheadBeats < total)
    {
        const float x = std::floor (inner.getX() + (float) (inner.getWidth() * playheadBeats / total));
        g.setColour (palette::text.withAlpha (0.7f));
        g.drawVerticalLine ((int) x, inner.getY(), inner.getBottom());
    }
}

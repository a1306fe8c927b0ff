// THE CHART: the song as a lead sheet in three blocks (FORM, HARMONY,
// LYRICS), painted in place of the notation, with the hit boxes of its
// chips, rows and lines; and the chart's printed pages.
#include "score/ScorePage.h"
#include "base/Env.h"
#include "score/ChartModel.h"
#include "score/ScorePaintSupport.h"
#include "theme/Hardware.h"
#include "theme/Palette.h"
#include <cstdio>

namespace mivodaw
{
using namespace scorepaint;

// Paints from the top down with one cursor, y, in page units that ignore the scroll position. The
// same pass draws the chart, rebuilds its hit boxes and measures chartHeight, so the height is
// only known after a paint. The PDF export relies on this: it paints once into a scratch image to
// learn the height before it counts the pages.
void ScorePage::paintChart (juce::Graphics& g)
{
    if (song == nullptr)
        return;
    const auto& P = palette();
    const float left = pageLeft + 44.0f, right = pageLeft + pageWidth - 44.0f;
    const float width = (float) std::max (200, (int) (right - left));
    float y = 132.0f;
    const auto heading = [&] (const char* text)
    {
        g.setColour (P.label);
        g.setFont (kerned (9.0f, juce::Font::bold));
        g.drawText (text, juce::Rectangle<float> (left, y, 300.0f, 14.0f), juce::Justification::centredLeft, false);
        g.setColour (P.label.withAlpha (0.35f));
        g.fillRect (left, (float) (int) (y + 17.0f), right - left, 1.0f);
        y += 26.0f;
    };
    // Wraps the text to at most maxLines and moves y past it. The step is the larger of the
    // nominal line height and the laid-out text plus 4: at size 12 a short line takes at least 17
    // (12 x 1.45, cut to a whole number), and a wrapped one grows with its lines. The returned box
    // spans the full width, so a click beside the words still hits the row.
    const auto textLine = [&] (const juce::String& text, float size, bool bold, int maxLines)
    {
        const auto font = theme::fontOf (std::max (size, 9.0f), bold ? juce::Font::bold : juce::Font::plain);
        const float lineHeight = (float) (int) (size * 1.45f);
        juce::GlyphArrangement ga;
        ga.addFittedText (font, text, left, y, width, (float) maxLines * lineHeight, juce::Justification::topLeft, maxLines, 1.0f);
        g.setColour (P.ink);
        ga.draw (g);
        const auto top = y;
        y += std::max (lineHeight, ga.getBoundingBox (0, -1, true).getHeight() + 4.0f);
        return juce::Rectangle<float> (left, top, width, y - top);
    };

    // FORM: the sections as chips, the one under the playhead lit.
    heading ("FORM");
    // Both lists are refilled below at the positions of this paint; without the clearing, each
    // repaint would add a second set of boxes.
    formChipHits.clear();
    lyricLineHits.clear();
    const auto form = score::formEntries (*song);
    // Form entries count bars from one while beatToBar counts from zero, hence the added one. A
    // negative playheadBeat means there is no playhead, and -1 stands for no bar.
    const double current = playheadBeat >= 0.0 ? song->beatToBar (playheadBeat) + 1.0 : -1.0;
    const auto chipFont = theme::uiFontBold (12.0f);
    float x = left;
    for (const auto& e : form)
    {
        const auto label = score::formChipLabel (e);
        const float W = theme::textWidth (chipFont, label) + 22.0f;
        // The test on x keeps a chip wider than the page on the current row when it is the first
        // one there; otherwise it would leave an empty row above itself.
        if (x + W > right && x > left)
        {
            x = left;
            y += 30.0f;
        }
        const bool lit = score::formEntryHolds (e, current);
        const juce::Rectangle<float> chip (x, y, W, 24.0f);
        within (g, chip.expanded (6.0f), [&] { theme::drawLabelChip (g, lit ? theme::accent : P.label, chip, lit ? 0.25f : 0.1f, lit ? 0.9f : 0.65f, label, chipFont); });
        // Each box keeps the beat where its section starts; the one-based first bar goes back to
        // zero-based for barToBeat.
        formChipHits.push_back ({ chip, song->barToBeat ((double) (e.first - 1)) });
        x += W + 8.0f;
    }
    y += 30.0f + 10.0f;

    // HARMONY: one line per form entry with the chords of its bars.
    heading ("HARMONY");
    harmonyRowHits.clear();
    int chordCount = 0;
    // A row is stored with its index in the form, the same numbering that beginHarmonyEdit checks
    // against a freshly built list.
    for (int i = 0; i < (int) form.size(); ++i)
        harmonyRowHits.push_back ({ textLine (score::harmonyLine (*song, form[(size_t) i], chordCount), 12.0f, false, 6), i });
    y += 10.0f;

    // LYRICS: the words grouped by bar, or a summary of sung syllables. The
    // invitations to write are left out in print.
    const bool prompts = ! printing;
    const int syllables = score::sungSyllables (lyricItems);
    const auto lines = score::lyricLines (*song, lyricItems);
    // True as soon as one item is more than a sung syllable: 12 items with 12 syllables count as
    // hummed, 12 items with 11 syllables as words.
    const bool words = syllables < (int) lyricItems.size();
    const juce::String invitation = "(no lyrics yet - click to write the first line)";
    if (lyricItems.empty())
    {
        if (prompts)
        {
            heading ("LYRICS");
            lyricLineHits.push_back ({ textLine (invitation, 12.0f, false, 2), 0 });
        }
    }
    else if (! words)
    {
        heading ("LYRICS");
        const auto line = "hummed topline - " + juce::String (syllables) + " sung syllables, no words yet" + (prompts ? " (click to write the first line)" : "");
        // The summary is drawn in print too, but its box becomes a click target only on screen.
        const auto r = textLine (line, 12.0f, false, 2);
        if (prompts)
            lyricLineHits.push_back ({ r, 0 });
    }
    else
    {
        heading ("LYRICS");
        for (const auto& line : lines)
            lyricLineHits.push_back ({ textLine (line.text, 12.0f, false, 4), line.bar });
        if (prompts)
        {
            // The bar is zero-based here and in the hit box, and only the label adds one: n = 8
            // reads "bar 9".
            const int n = score::nextLyricBar (*song, lines);
            lyricLineHits.push_back ({ textLine ("+ write the next line - bar " + juce::String (n + 1), 11.0f, false, 2), n });
        }
    }

    y += 40.0f;
    // The new height changes the scroll range, so a second paint is requested. The tolerance of 1
    // ends the cycle: that paint measures the same height and asks for nothing more.
    if (std::abs ((double) y - chartHeight) > 1.0)
    {
        chartHeight = y;
        setScrollRange();
        if (base::envIsSet ("MIVODAW_SNAPSHOT"))
        {
            std::printf ("[chart] sections=%d chords=%d lyricLines=%d h=%.0f\n", (int) form.size(), chordCount, (int) lines.size(), chartHeight);
            std::fflush (stdout);
        }
        repaint();
    }
}

// Paints the whole chart for each page, shifted up and clipped to one slice of printPageHeight.
// Page 1 moves by 90 - 1504 = -1414, so chart position 1504 lands 90 below the top of the sheet.
juce::Image ScorePage::renderChartPrintPage (int page)
{
    auto image = blankPrintPage();
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale ((float) score::printScale));
    const float W = (float) score::printWidth, H = (float) score::printPageHeight;
    {
        // The footer must not inherit the shift and the clip, so both end with this scope. The
        // clip is given in chart units because it is set after the translation.
        juce::Graphics::ScopedSaveState state (g);
        g.addTransform (juce::AffineTransform::translation (0.0f, 90.0f - H * (float) page));
        g.reduceClipRegion (juce::Rectangle<float> (0.0f, H * (float) page, W, H).toNearestInt());
        paintTitleBlock (g, 64.0f);
        paintChart (g);
    }
    const int pages = score::chartPageCount (chartHeight);
    g.setColour (palette().label);
    g.setFont (kerned (9.0f, juce::Font::bold));
    const auto title = getTitle ? getTitle() : juce::String();
    // The footer sits at 1638, below the slice, which ends at 90 + 1504 = 1594.
    g.drawText (title + "   -   THE CHART   -   " + juce::String (page + 1) + " / " + juce::String (pages) + "   -   MIVO DAW",
                juce::Rectangle<float> (0.0f, 1548.0f + 90.0f, W, 14.0f), juce::Justification::centred, false);
    return image;
}
} // namespace mivodaw

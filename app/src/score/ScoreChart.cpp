// THE CHART: the song as a lead sheet in three blocks (FORM, HARMONY,
// LYRICS), painted in place of the notation, with the hit boxes of its
// chips, rows and lines; and the chart's printed pages.
#include "score/ScorePage.h"
#include "base/Env.h"
#include "score/ScorePaintSupport.h"
#include "theme/Hardware.h"
#include "theme/Palette.h"
#include <cstdio>

namespace mivodaw
{
using namespace scorepaint;

namespace
{
struct FormEntry
{
    juce::String label;
    int first = 1, last = 1;
};

int roundedBars (double lengthBars)
{
    if (! std::isfinite (lengthBars))
        return 1;
    return (int) juce::jlimit (-1.0e9, 1.0e9, std::round (lengthBars));
}

int wholeBar (double bar) { return std::isfinite (bar) ? (int) juce::jlimit (-1.0e9, 1.0e9, std::trunc (bar)) : 0; }

std::vector<FormEntry> formOf (const Song& song)
{
    std::vector<FormEntry> entries;
    const auto& sections = song.sections;
    for (size_t i = 0; i < sections.size(); ++i)
    {
        FormEntry e;
        e.label = sections[i].name.toUpperCase();
        e.first = wholeBar (sections[i].startBar) + 1;
        e.last = i + 1 < sections.size() ? wholeBar (sections[i + 1].startBar) : roundedBars (song.lengthBars);
        e.last = std::max (e.last, e.first);
        entries.push_back (e);
    }
    if (entries.empty())
        entries.push_back ({ "WHOLE SONG", 1, std::max (1, roundedBars (song.lengthBars)) });
    return entries;
}
} // namespace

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
    formChipHits.clear();
    lyricLineHits.clear();
    const auto form = formOf (*song);
    const double current = playheadBeat >= 0.0 ? song->beatToBar (playheadBeat) + 1.0 : -1.0;
    const auto chipFont = theme::uiFontBold (12.0f);
    float x = left;
    for (const auto& e : form)
    {
        const auto label = e.label + "  " + juce::String (e.first) + "-" + juce::String (e.last);
        const float W = theme::textWidth (chipFont, label) + 22.0f;
        if (x + W > right && x > left)
        {
            x = left;
            y += 30.0f;
        }
        const bool lit = current >= 0.0 && e.first <= current && current < e.last + 1;
        const juce::Rectangle<float> chip (x, y, W, 24.0f);
        theme::drawLabelChip (g, lit ? theme::accent : P.label, chip, lit ? 0.25f : 0.1f, lit ? 0.9f : 0.65f, label, chipFont);
        formChipHits.push_back ({ chip, song->barToBeat ((double) (e.first - 1)) });
        x += W + 8.0f;
    }
    y += 30.0f + 10.0f;

    // HARMONY: one line per form entry with the chords of its bars.
    heading ("HARMONY");
    harmonyRowHits.clear();
    int chordCount = 0;
    for (int i = 0; i < (int) form.size(); ++i)
    {
        const auto& e = form[(size_t) i];
        juce::StringArray listed;
        for (const auto& c : song->chords)
            if ((double) e.first - 1e-6 <= c.bar && c.bar < (double) e.last + 1.0 - 1e-6 && c.chord.isNotEmpty()
                && (listed.isEmpty() || listed[listed.size() - 1] != c.chord))
            {
                listed.add (c.chord);
                ++chordCount;
            }
        const auto chords = listed.isEmpty() ? juce::String ("(no chords declared)") : listed.joinIntoString ("  -  ");
        const auto row = textLine (e.label + "  (bars " + juce::String (e.first) + "-" + juce::String (e.last) + ")   " + chords, 12.0f, false, 6);
        harmonyRowHits.push_back ({ row, i });
    }
    y += 10.0f;

    // LYRICS: the words grouped by bar, or a summary of sung syllables.
    int wordCount = 0, syllables = 0, lyricLines = 0;
    for (const auto& item : lyricItems)
        (item.text.startsWith ("@") ? syllables : wordCount) += 1;
    const juce::String invitation = "(no lyrics yet - click to write the first line)";
    if (lyricItems.empty())
    {
        if (! printing)
        {
            heading ("LYRICS");
            lyricLineHits.push_back ({ textLine (invitation, 12.0f, false, 2), 0 });
        }
    }
    else if (wordCount == 0)
    {
        heading ("LYRICS");
        juce::String line;
        if (syllables > 0)
            line = "hummed topline - " + juce::String (syllables) + " sung syllables, no words yet" + (printing ? "" : " (click to write the first line)");
        else
            line = printing ? juce::String ("(no lyrics)") : invitation;
        const auto r = textLine (line, 12.0f, false, 2);
        if (! printing)
            lyricLineHits.push_back ({ r, 0 });
    }
    else
    {
        heading ("LYRICS");
        juce::String pending;
        int pendingBar = -1;
        const auto flush = [&]
        {
            if (pending.isEmpty())
                return;
            lyricLineHits.push_back ({ textLine ("bar " + juce::String (pendingBar + 1) + "    " + pending.trim(), 12.0f, false, 4), pendingBar });
            ++lyricLines;
            pending.clear();
        };
        for (const auto& item : lyricItems)
        {
            if (item.text.startsWith ("@"))
                continue;
            const int bar = wholeBar (song->beatToBar (item.beat));
            if (bar != pendingBar)
            {
                flush();
                pendingBar = bar;
            }
            pending << item.text << " ";
        }
        flush();
        if (! printing)
        {
            const int L = roundedBars (song->lengthBars);
            const int n = std::max (0, std::min (pendingBar + 1, std::max (0, L - 1)));
            lyricLineHits.push_back ({ textLine ("+ write the next line - bar " + juce::String (n + 1), 11.0f, false, 2), n });
        }
    }

    y += 40.0f;
    if (std::abs ((double) y - chartHeight) > 1.0)
    {
        chartHeight = y;
        setScrollRange();
        if (base::envIsSet ("MIVODAW_SNAPSHOT"))
        {
            std::printf ("[chart] sections=%d chords=%d lyricLines=%d h=%.0f\n", (int) form.size(), chordCount, lyricLines, chartHeight);
            std::fflush (stdout);
        }
        repaint();
    }
}

juce::Image ScorePage::renderChartPrintPage (int page)
{
    auto image = blankPrintPage();
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale ((float) score::printScale));
    const float W = (float) score::printWidth, H = (float) score::printPageHeight;
    {
        juce::Graphics::ScopedSaveState state (g);
        g.addTransform (juce::AffineTransform::translation (0.0f, 90.0f - H * (float) page));
        g.reduceClipRegion (juce::Rectangle<float> (0.0f, H * (float) page, W, H).toNearestInt());
        paintTitleBlock (g, 64.0f);
        paintChart (g);
    }
    const int pages = std::max (1, (int) std::ceil (chartHeight / H));
    g.setColour (palette().label);
    g.setFont (kerned (9.0f, juce::Font::bold));
    const auto title = getTitle ? getTitle() : juce::String();
    g.drawText (title + "   -   THE CHART   -   " + juce::String (page + 1) + " / " + juce::String (pages) + "   -   MIVO DAW",
                juce::Rectangle<float> (0.0f, 1548.0f + 90.0f, W, 14.0f), juce::Justification::centred, false);
    return image;
}
} // namespace mivodaw

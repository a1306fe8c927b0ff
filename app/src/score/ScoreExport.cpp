// The score as a PDF of A4 page images: laid out for print at 1190 pixels
// wide, the engraving size searched for the fewest and best-filled pages
// (or THE CHART measured and cut into pages), then written by writeImagePdf.
#include "score/ScorePage.h"
#include "base/Env.h"
#include "score/ChartModel.h"
#include "score/ImagePdf.h"
#include <cstdio>

namespace mivodaw
{
namespace
{
void pdfLine (const juce::String& line)
{
    if (! base::envIsSet ("MIVODAW_SCORE_PDF"))
        return;
    std::printf ("%s\n", line.toRawUTF8());
    std::fflush (stdout);
}
} // namespace

bool ScorePage::exportPdf (const juce::File& target)
{
    if (song == nullptr)
        return false;
    const float screenSpace = staffSpace;
    const double screenScroll = scrollY;
    printing = true;
    viewWidthOverride = score::printWidth;
    const float start = score::printStartSpace (screenSpace);
    layoutDirty = true;
    staffSpace = start;
    updateLayout();

    bool ok = false;
    if (chartMode)
    {
        juce::Image scratch (juce::Image::RGB, score::printWidth, 400, true, juce::SoftwareImageType());
        {
            juce::Graphics g (scratch);
            paintChart (g);
        }
        const int pages = score::chartPageCount (chartHeight);
        ok = writeImagePdf (pages, [this] (int p) { return renderChartPrintPage (p); }, target);
        pdfLine (juce::String::formatted ("[pdf] chart pages=%d chartH=%.0f", pages, chartHeight));
    }
    else if (! systems.empty())
    {
        // The engraving does not depend on the size: each try lays it out again.
        const auto pagesAt = [this] (float S)
        {
            staffSpace = S;
            layoutSystems();
            std::vector<double> heights;
            for (const auto& s : systems)
                heights.push_back (s.height);
            return score::paginate (heights, S);
        };
        const auto choice = score::choosePrintSize (start, pagesAt, [this] (float S, const std::vector<score::PrintPage>& pages)
                                                    { pdfLine (score::printTryLine (S, (int) systems.size(), pages)); });
        if (! choice.pages.empty())
        {
            staffSpace = choice.staffSpace;
            layoutSystems();
            printPages = choice.pages;
            ok = ! systems.empty() && writeImagePdf ((int) printPages.size(), [this] (int p) { return renderNotationPrintPage (p); }, target);
        }
    }

    printing = false;
    viewWidthOverride = 0;
    staffSpace = screenSpace;
    scrollY = screenScroll;
    printPages.clear();
    layoutDirty = true;
    repaint();
    return ok;
}
} // namespace mivodaw

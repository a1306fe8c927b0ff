#pragma once
// The score page's frame as plain rules: the preferences file, the page
// palettes, where the header's buttons and fields sit, the texts of the
// title block and the status line, the help card's rows, the fit to the
// desk, the pagination of the PDF and its choice of engraving size.
#include "song/Song.h"
#include <juce_graphics/juce_graphics.h>
#include <functional>

namespace mivodaw::score
{
//==============================================================================
// ".config/mivodaw/score_prefs.json" under the home folder: {"paper", "scale", "fit"}.
struct ScorePrefs
{
    bool paper = true; // LIGHT ivory
    float scale = 5.0f;
    bool fit = true;
};
juce::File scorePrefsFile();
// A missing, unreadable or oversized file, broken JSON, a value that is not
// an object or keys of other types keep the defaults; "scale" is clamped to 3.2..10.
ScorePrefs readScorePrefs (const juce::File& file);
// One line: {"paper": .., "scale": .., "fit": ..}, "\r\n" at the end, written
// whole (the folder is made first). False when it could not be written.
bool writeScorePrefs (const juce::File& file, const ScorePrefs& prefs);
juce::String scorePrefsText (const ScorePrefs& prefs);
inline float clampStaffSpace (float s) { return juce::jlimit (3.2f, 10.0f, s); }

//==============================================================================
// The page palette, light (ivory, also for print) or dark (slate).
struct PagePalette
{
    juce::Colour paper, paperShade, ink, inkSoft, inkFaint, label, accent, lilac, pink, gold, accent2;
};
const PagePalette& pagePalette (bool light);

//==============================================================================
// The header band of a page w x h: the export buttons and COMPOSE from the
// right, the two prompt fields left of them, the chip strip left of those,
// and the scroll bar down the right edge.
struct HeaderSlots
{
    int band = 0;
    juce::Rectangle<int> pdf, xml, midi, compose;            // the buttons
    juce::Rectangle<int> pdfSlot, xmlSlot, midiSlot, composeSlot;
    juce::Rectangle<int> instruments, vibe;                  // the fields
    juce::Rectangle<int> instrumentsSlot, vibeSlot;
    juce::Rectangle<int> strip;                              // headerStripArea
    juce::Rectangle<int> scrollBar;
};
HeaderSlots headerSlots (int width, int height);

//==============================================================================
// Texts.
// A number with two decimals, trailing zeros and a trailing point stripped (120, 92.5).
juce::String trimmedNumber (double value);
// "bar 3 beat 2.5" for beat 9.5 of a 4/4 song; empty without a song.
juce::String barBeatText (const Song* song, double beat);
// The title block's second line: key, bpm, bars, SWING and FOCUS when they apply.
juce::String titleInfoLine (const juce::String& keyText, double bpm, int bars, bool swing, bool focused);
// "= 120" or "= 92.5" (one decimal when not whole).
juce::String tempoMarkText (double bpm);

// The help card's rows, with whether the page does what the row says yet
// (the pointer and most keys arrive with the page's editing); the card
// lists the ready rows only.
struct HelpRow
{
    const char* key;
    const char* meaning;
    bool ready;
};
const std::vector<HelpRow>& helpCardRows();
// The status line's right-hand hint when nothing else is going on, made of
// the pieces the page does yet.
juce::String idleHint();
juce::String takeHint();

//==============================================================================
// The fit: the largest staff space of 10, 9.6, ... 3.2 whose total height is
// at most 0.96 of the view (the height less the 34 header and 22 status
// rows, at least 40); 5 when none fits.
struct FitChoice
{
    float staffSpace = 5.0f;
    int tries = 0;
    int viewHeight = 40;
};
inline int viewHeightOf (int componentHeight) { return std::max (40, componentHeight - 56); }
FitChoice fitStaffSpace (const std::function<double (float staffSpace)>& totalHeightAt, int componentHeight);

// The playhead following: the scroll target for a system (top, height) in a
// view of the component's height, or a negative value when it sits inside
// the band from 8 % to 88 % of the view below the header; one tick eases 22 %
// of the way and snaps within 0.8 pixels.
double followTarget (double systemTop, double systemHeight, double scrollY, int componentHeight, double totalHeight);
double followStep (double scrollY, double target);

//==============================================================================
// The PDF's pages: the first starts with 84 units of header, each system
// takes its height + 3.6 spaces, a page closes before the system that would
// bring it past 1504 (a system taller than a page gets one of its own).
struct PrintPage
{
    int firstSystem = 0, endSystem = 0;
    double fill = 0.0;
};
std::vector<PrintPage> paginate (const std::vector<double>& systemHeights, double staffSpace);
// Pages but the last filled below 0.6.
int underFilledPages (const std::vector<PrintPage>& pages);
// The print size starts at twice the screen's, within 8..10.4.
inline float printStartSpace (float screenSpace) { return juce::jlimit (8.0f, 10.4f, 2.0f * screenSpace); }
inline constexpr int printWidth = 1190, printPageHeight = 1504, pageImageWidth = 2480, pageImageHeight = 3508;
inline constexpr double printScale = 2480.0 / 1190.0;

// The search of the print size: from the start size down by 0.4 while at
// least 7.15, stopping at the first try without under-filled pages; the
// try with the fewest pages wins, then the fewest under-filled ones (the
// earlier on a tie). `pagesAt` lays the score out at a size and paginates
// it (no pages: the search stops); `report` hears each try.
struct PrintChoice
{
    float staffSpace = 0.0f;
    std::vector<PrintPage> pages;
};
PrintChoice choosePrintSize (float startSpace, const std::function<std::vector<PrintPage> (float)>& pagesAt,
                             const std::function<void (float, const std::vector<PrintPage>&)>& report = {});
// "[pdf] S=.. systems=.. pages=.. fills=.. under=..".
juce::String printTryLine (float staffSpace, int systems, const std::vector<PrintPage>& pages);
} // namespace mivodaw::score

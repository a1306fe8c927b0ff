/*
 * Works out the score page's measurements, texts and stored preferences from the values passed in,
 * without holding any state of the page. The two size searches run from large to small and learn
 * each result through a callback, so the caller has to lay the score out at the size it is asked
 * about before it answers. For print, choosePrintSize asks for pages at a size, the export answers
 * with paginate, and underFilledPages helps to rank the tries. While the playhead is followed,
 * followTarget names a scroll position and followStep covers part of the way to it.
 */
#include "score/ScoreFrame.h"
#include "base/RootWrites.h"
#include "base/Json.h"
#include "base/WholeFile.h"
#include "theme/Palette.h"
#include <cmath>

namespace mivodaw::score
{
juce::File scorePrefsFile()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config/mivodaw/score_prefs.json");
}

// Starts from the defaults and takes over each key on its own, so one key of the wrong type does
// not cost the others.
ScorePrefs readScorePrefs (const juce::File& file)
{
    ScorePrefs p;
    base::JsonLimits limits;
    limits.maxBytes = 64 * 1024;
    limits.maxDepth = 8;
    juce::Result result = juce::Result::ok();
    const auto v = base::parseJsonFile (file, limits, result);
    // The pointer refers to the object held by v, so v has to live as long as o is used.
    const auto* o = v.getDynamicObject();
    if (result.failed() || o == nullptr)
        return p;
    if (const auto paper = o->getProperty ("paper"); paper.isBool())
        p.paper = (bool) paper;
    // An out-of-range number is pulled to the nearest limit and not refused: 25 becomes 10.
    if (const auto scale = o->getProperty ("scale"); base::isJsonNumber (scale))
        p.scale = clampStaffSpace ((float) (double) scale);
    if (const auto fit = o->getProperty ("fit"); fit.isBool())
        p.fit = (bool) fit;
    return p;
}

// The var takes over the new object through its reference count, so nothing is deleted here. The
// scale is written with enough digits to come back as the same float: 5.2 is stored as roughly
// 5.1999998 and reads back unchanged.
juce::String scorePrefsText (const ScorePrefs& prefs)
{
    auto* o = new juce::DynamicObject();
    o->setProperty ("paper", prefs.paper);
    o->setProperty ("scale", (double) prefs.scale);
    o->setProperty ("fit", prefs.fit);
    return juce::JSON::toString (juce::var (o), true, 15) + "\r\n";
}

bool writeScorePrefs (const juce::File& file, const ScorePrefs& prefs)
{
    if (! base::makeFolderInRoot (file.getParentDirectory()))
        return false;
    const auto text = scorePrefsText (prefs).toStdString();
    return writeFileWhole (file, text.data(), text.size());
}

// Both palettes are built on first use and live until the program ends, so callers may keep the
// reference. The values are given by position and must follow the order of PagePalette's fields.
const PagePalette& pagePalette (bool light)
{
    static const PagePalette ivory = []
    {
        const juce::Colour ink (0xff26211au);
        return PagePalette { juce::Colour (0xfff6f1e6u), juce::Colour (0xffe3dac2u), ink, ink.withAlpha (0.8f), ink.withAlpha (0.42f),
                             juce::Colour (0xff8a7f6au), theme::accent, theme::lilac, theme::pink, juce::Colour (0xffb8860bu), theme::accent };
    }();
    static const PagePalette slate = []
    {
        const juce::Colour ink (0xffe9e6dau);
        return PagePalette { juce::Colour (0xff181a22u), juce::Colour (0xff2b2e3cu), ink, ink.withAlpha (0.82f), ink.withAlpha (0.4f),
                             juce::Colour (0xff8b8fa3u), theme::accent, theme::lilac, theme::pink, juce::Colour (0xffe0b34du), theme::accent };
    }();
    return light ? ivory : slate;
}

// Hands out the header from the right edge inwards. With w = 1200 the right-hand group is 540
// wide: the four buttons take 226, the fields share 314 as 157 each, and the strip runs from 8 to
// 660, where the vibe field begins.
HeaderSlots headerSlots (int w, int h)
{
    HeaderSlots s;
    s.band = std::min (h, 34);
    const int margin = std::min (w, 8);
    // The group takes what is left beyond 660, but at least 210 and at most 600, and never more
    // than the page less its margin.
    const int d = std::min ({ 600, w - margin, std::max (210, w - 660) });
    int right = w, rest = d;
    // Slots are served in call order, so the later ones shrink first. With a group of 210, PDF,
    // XML and MIDI take 134, COMPOSE gets 76 of its 92, and the fields end up empty.
    const auto take = [&] (int most)
    {
        const int width = std::min (rest, most);
        rest -= width;
        right -= width;
        return juce::Rectangle<int> (right, 0, width, s.band);
    };
    const auto button = [&s] (juce::Rectangle<int> slot, int y, int shrink)
    { return juce::Rectangle<int> (slot.getX() + 2, y, std::max (0, slot.getWidth() - 4), std::max (0, s.band - shrink)); };
    s.pdfSlot = take (42);
    s.xmlSlot = take (44);
    s.midiSlot = take (48);
    s.composeSlot = take (92);
    s.pdf = button (s.pdfSlot, 5, 10);
    s.xml = button (s.xmlSlot, 5, 10);
    s.midi = button (s.midiSlot, 5, 10);
    s.compose = button (s.composeSlot, 4, 8);
    const int f = rest;
    // Below 180 the instruments field takes up to 90 and vibe gets the remainder: 120 splits into
    // 90 and 30. From 180 on they share evenly.
    const int t = std::min (f, f < 180 ? 90 : f / 2);
    s.instrumentsSlot = { right - t, 0, t, s.band };
    s.vibeSlot = { right - f, 0, f - t, s.band };
    const auto field = [&s] (juce::Rectangle<int> slot)
    { return juce::Rectangle<int> (slot.getX() + 3, 6, std::max (0, slot.getWidth() - 6), std::max (0, s.band - 12)); };
    s.instruments = field (s.instrumentsSlot);
    s.vibe = field (s.vibeSlot);
    s.strip = { margin, 0, std::max (0, w - margin - d), s.band };
    // Ends at h - 22, just above the status row.
    s.scrollBar = { w - std::min (w, 10), 34, std::min (w, 10), std::max (0, h - 56) };
    return s;
}

juce::String trimmedNumber (double value)
{
    auto text = juce::String (value, 2);
    // Zeros and the point are trimmed in two steps: 120.00 becomes "120." and then "120". Trimming
    // both characters as one set would go on to eat the zero of 120 and leave "12".
    if (text.containsChar ('.'))
        text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
    return text;
}

juce::String barBeatText (const Song* song, double beat)
{
    if (song == nullptr)
        return {};
    // The small addition keeps a beat that rounding left a hair below a bar line in the bar it is
    // meant for: in 4/4, 7.9999999999 reads "bar 3 beat 1", not the end of bar 2.
    const double bar = std::floor (song->beatToBar (beat) + 1e-9);
    const double inBar = beat - song->barToBeat (bar);
    return "bar " + juce::String ((juce::int64) bar + 1) + " beat " + trimmedNumber (inBar + 1.0);
}

juce::String titleInfoLine (const juce::String& keyText, double bpm, int bars, bool swing, bool focused)
{
    juce::String line = keyText + "  -  " + trimmedNumber (bpm) + " BPM  -  " + juce::String (bars) + " BARS";
    if (swing)
        line << "  -  SWING";
    if (focused)
        line << "  -  FOCUS (dbl-click the staff name to release)";
    return line;
}

juce::String tempoMarkText (double bpm)
{
    // Only a tempo that is whole to within rounding error loses its decimal, so 120.04 is shown as
    // "120.0".
    const bool whole = std::abs (bpm - std::round (bpm)) < 1e-9;
    return "= " + (whole ? juce::String ((juce::int64) std::round (bpm)) : juce::String (bpm, 1));
}

const std::vector<HelpRow>& helpCardRows()
{
    static const std::vector<HelpRow> rows {
        { "click note", "select (Ctrl adds) - it sounds", true },
        { "drag", "move / transpose (Alt = chromatic)", true },
        { "right-edge drag", "length", true },
        { "dbl-click", "insert note (kit staff: nearest role)", true },
        { "right-click", "delete", true },
        { "drag empty", "select many", true },
        { "click empty", "seek the transport", true },
        { "wheel", "scroll - Ctrl+wheel = zoom", true },
        { "Up/Down", "step - Alt semi - Ctrl oct - Shift vel", true },
        { "Left/Right", "nudge by grid (Alt = length)", true },
        { "Ctrl A/C/X/V/D", "all / copy / cut / paste / duplicate", true },
        { "Del", "delete selection", true },
        { "N", "step entry: A-G, R rest, 1-6 length", true },
        { "staff name", "click = select staff, dbl = FOCUS", true },
        { "M / S dots", "mute / solo the staff's tracks", true },
        { "Esc", "exit step / clear / release focus", true },
    };
    return rows;
}

namespace
{
struct HintPiece
{
    const char* text;
    bool ready;
};

// Pieces that are not ready drop out before the joining, so they leave no stray separator.
juce::String joinReady (std::initializer_list<HintPiece> pieces)
{
    juce::StringArray out;
    for (const auto& p : pieces)
        if (p.ready)
            out.add (p.text);
    return out.joinIntoString (" - ");
}
} // namespace

juce::String idleHint()
{
    return joinReady ({ { "dbl-click add", true }, { "drag select", true }, { "click seek", true }, { "N step", true }, { "? keys", true } });
}

juce::String takeHint()
{
    return joinReady ({ { "TAKE ON THE STAND", true }, { "read-only", true }, { "verdict in the deck", true }, { "click = seek", true } });
}

// The sizes run downwards, so the first one that fits is also the largest. At a component height
// of 800 the view is 744, and the score may be at most 714.24 high.
FitChoice fitStaffSpace (const std::function<double (float)>& totalHeightAt, int componentHeight)
{
    FitChoice c;
    c.viewHeight = viewHeightOf (componentHeight);
    for (int k = 0; k < 18; ++k)
    {
        // Computed afresh from k, so rounding errors do not add up over the 18 tries; the last, k
        // = 17, gives 3.2.
        const float S = 10.0f - 0.4f * (float) k;
        ++c.tries;
        if (totalHeightAt (S) <= 0.96 * c.viewHeight)
        {
            c.staffSpace = S;
            return c;
        }
    }
    c.staffSpace = 5.0f;
    return c;
}

// For a component 856 high the view is 800 and the band runs from 98 to 738. A system at 1000, 200
// high, with scrollY 300 spans 700 to 900 and leaves the band, so the target is 1000 - 34 - 144 =
// 822, limited to the scroll range. There the system starts at 178, inside the band again.
double followTarget (double top, double height, double scrollY, int componentHeight, double totalHeight)
{
    const double v = viewHeightOf (componentHeight);
    const double onView = top - scrollY;
    if (onView >= 34.0 + 0.08 * v && onView + height <= 34.0 + 0.88 * v)
        return -1.0;
    return juce::jlimit (0.0, std::max (0.0, totalHeight - 34.0 - v), top - 34.0 - 0.18 * v);
}

// From 0 towards 100 the steps give 22, then 39.16. Each covers a share of what is left and would
// never arrive by itself, which is what the snap is for.
double followStep (double scrollY, double target)
{
    const double next = scrollY + (target - scrollY) * 0.22;
    return std::abs (target - next) <= 0.8 ? target : next;
}

std::vector<PrintPage> paginate (const std::vector<double>& heights, double S)
{
    std::vector<PrintPage> pages;
    if (heights.empty())
        return pages;
    PrintPage page;
    // The first system is placed before the loop, so no page comes out empty. With S = 10 and
    // systems of 400, each takes 436: the first page reaches 84 + 3 x 436 = 1392, a fourth would
    // make 1828, so it opens page two, which starts at 436 without the header.
    double running = 84.0 + heights[0] + 3.6 * S;
    for (int i = 1; i < (int) heights.size(); ++i)
    {
        const double m = heights[(size_t) i] + 3.6 * S;
        if (running + m > (double) printPageHeight)
        {
            // endSystem is one past the page's last system and equals the next page's firstSystem.
            page.endSystem = i;
            page.fill = running / printPageHeight;
            pages.push_back (page);
            page.firstSystem = i;
            running = m;
        }
        else
            running += m;
    }
    page.endSystem = (int) heights.size();
    page.fill = running / printPageHeight;
    pages.push_back (page);
    return pages;
}

int underFilledPages (const std::vector<PrintPage>& pages)
{
    int under = 0;
    // Adding one to i, rather than taking one off the unsigned size, keeps an empty list from
    // wrapping round.
    for (size_t i = 0; i + 1 < pages.size(); ++i)
        under += pages[i].fill < 0.6 ? 1 : 0;
    return under;
}

PrintChoice choosePrintSize (float start, const std::function<std::vector<PrintPage> (float)>& pagesAt,
                             const std::function<void (float, const std::vector<PrintPage>&)>& report)
{
    PrintChoice best;
    int bestUnder = 1 << 30;
    bool any = false;
    // A start of 10 tries 10, 9.6 and so on down to 7.2 at most; the limit of 7.15 leaves room for
    // rounding in the repeated subtraction.
    for (float S = start;; S -= 0.4f)
    {
        const auto pages = pagesAt (S);
        // The best try so far is still returned; if the very first one has no pages, the result
        // has none either, and exportPdf then writes nothing.
        if (pages.empty())
            break;
        const int under = underFilledPages (pages);
        if (report)
            report (S, pages);
        // The flag is needed because best starts with zero pages, which no real try could beat.
        // The strict comparisons let the earlier, larger size win a tie.
        if (! any || pages.size() < best.pages.size() || (pages.size() == best.pages.size() && under < bestUnder))
        {
            best = { S, pages };
            bestUnder = under;
            any = true;
        }
        if (under == 0 || S - 0.4f < 7.15f)
            break;
    }
    return best;
}

juce::String printTryLine (float S, int systems, const std::vector<PrintPage>& pages)
{
    juce::StringArray fills;
    for (const auto& p : pages)
        fills.add (juce::String (p.fill, 2));
    return juce::String::formatted ("[pdf] S=%.1f systems=%d pages=%d fills=", (double) S, systems, (int) pages.size())
           + fills.joinIntoString (" ") + " under=" + juce::String (underFilledPages (pages));
}
} // namespace mivodaw::score

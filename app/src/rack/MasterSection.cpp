// The MASTER CHECK card at the right end of the master rack: CHECK and
// AUTO (busy while a job runs), the last report's verdict, score, target,
// one row per check as far as they fit, ASK AGENT TO FIX and the first
// failing check's hint.
#include "rack/FxRackPanel.h"
#include "theme/Fonts.h"
#include "theme/Hardware.h"
#include "theme/Painters.h"
#include "theme/Palette.h"

using namespace mivodaw;
namespace rk = mivodaw::rack;

namespace
{
juce::Font kerned (float height)
{
    auto f = theme::fontOf (height, juce::Font::bold);
    f.setExtraKerningFactor (0.09f);
    return f;
}

// Verdict row, check rows, the fix chip and the hint; the body's bottom y.
void paintReport (juce::Graphics& g, const juce::var& report, float x, float ix, float iw, float t0, float H,
                  std::vector<rk::HitZone>& zones)
{
    const float bottom = t0 + H;
    const bool pass = (bool) report.getProperty ("pass", false);
    const float r = std::min (H, 20.0f);
    const float chipW = std::min (iw, 52.0f);
    theme::drawLabelChip (g, pass ? theme::green : theme::orange, { ix, t0 + 1.0f, chipW, r - 2.0f }, 0.3f, 0.95f, pass ? "PASS" : "FIX",
                          theme::uiFontBold (10.5f));
    // The width is shared out in order: the chip takes up to 52, the score up to 44 and the target
    // the remainder, 104 when iw is 200. A narrow card starves the target first, then the score,
    // and no width falls below zero.
    float rest = iw - chipW;
    const float scoreW = std::min (rest, 44.0f);
    g.setColour (theme::text);
    g.setFont (theme::monoFont (10.5f));
    // The score is a fraction: 0.874 reads as 87%, and a report without one as 0%.
    const auto score = juce::String (juce::roundToInt ((double) report.getProperty ("score", 0.0) * 100.0)) + "%";
    g.drawText (score, juce::Rectangle<float> (ix + chipW + 6.0f, t0, std::max (scoreW - 6.0f, 0.0f), r), juce::Justification::centredLeft,
                false);
    rest -= scoreW;
    g.setColour (theme::textDim);
    g.setFont (theme::monoFontPlain (8.5f));
    g.drawText (report.getProperty ("target", "").toString(), juce::Rectangle<float> (ix + iw - rest, t0, rest, r),
                juce::Justification::centredRight, true);

    float y = t0 + r;
    // The gap gives way on a short card, so y never passes the bottom.
    y += std::min (3.0f, std::max (bottom - y, 0.0f));
    const auto fixFirst = report.getProperty ("fix_first", "").toString();
    juce::String hint;
    if (const auto* checks = report.getProperty ("checks", {}).getArray())
        for (const auto& c : *checks)
        {
            // A row takes 13 px but needs more than 25 left, so more than 12 remain beneath the
            // last one. With a body of 100 px the rows stand at 23, 36, 49 and 62; at 75 just 25
            // remain and the loop ends.
            if (bottom - y <= 25.0f)
                break;
            const bool ok = (bool) c.getProperty ("ok", false);
            const auto name = c.getProperty ("name", "?").toString();
            // A failing row with the fix_first name gets bold type and the plain text colour; a
            // passing check of that name stays dim.
            const bool first = ! ok && name == fixFirst;
            g.setColour (ok ? theme::green : theme::pink);
            g.fillEllipse (ix + 1.0f, y + 3.5f, 5.0f, 5.0f);
            g.setColour (ok ? theme::textDim : first ? theme::text : theme::orange);
            g.setFont (theme::fontOf (9.5f, first ? juce::Font::bold : juce::Font::plain));
            g.drawText (name, juce::Rectangle<float> (x + 20.0f, y, 92.0f, 13.0f), juce::Justification::centredLeft, true);
            g.setColour (ok ? theme::textFaint : theme::text);
            g.setFont (theme::monoOf (8.5f));
            g.drawText (rk::gotText (c.getProperty ("got", {}), false) + "  " + c.getProperty ("want", "").toString().substring (0, 14),
                        juce::Rectangle<float> (x + 114.0f, y, std::max (iw - 104.0f, 0.0f), 13.0f), juce::Justification::centredLeft, true);
            // Keeps the first non-empty hint in list order, which need not be the fix_first
            // check's. Checks cut off by the break above never supply one.
            if (! ok && hint.isEmpty())
                hint = c.getProperty ("hint", "").toString();
            y += 13.0f;
        }
    float space = bottom - y;
    // The chip takes 21 px from the bottom, so on a failing report the hint needs more than 41 px
    // under the rows; on a passing one more than 20 will do.
    if (space > 21.0f && ! pass)
    {
        const juce::Rectangle<float> chip (ix, bottom - 19.0f, iw, 18.0f);
        theme::drawLabelChip (g, theme::lilac, chip, 0.18f, 0.85f, "ASK AGENT TO FIX", theme::fontOf (9.5f, juce::Font::bold));
        zones.push_back ({ chip, "fix", 0 });
        space -= 21.0f;
    }
    if (hint.isNotEmpty() && space > 20.0f)
    {
        g.setColour (theme::textDim);
        g.setFont (theme::uiFont (8.5f));
        g.drawFittedText (hint, juce::Rectangle<float> (x + 11.0f, y + 2.0f, std::max (iw - 2.0f, 0.0f), space - 4.0f).toNearestInt(),
                          juce::Justification::topLeft, 3);
    }
}
} // namespace

// Paints the card and, in the same pass, appends the click areas of what it drew to hitZones.
// Sizes are clamped at zero, so a card smaller than its padding gets empty boxes rather than
// negative ones.
void FxRackPanel::paintMasterSection (juce::Graphics& g, juce::Rectangle<int> area)
{
    const auto a = area.toFloat();
    const float x = a.getX(), ix = x + 10.0f, iw = std::max (a.getWidth() - 20.0f, 0.0f);
    const float ih = std::max (a.getHeight() - 14.0f, 0.0f), th = std::min (ih, 16.0f), ty = a.getY() + 7.0f;
    theme::drawRaisedCard (g, theme::base4, a, 9.0f, 1.0f);
    g.setColour (theme::textFaint);
    g.setFont (kerned (8.5f));
    g.drawText ("MASTER CHECK", juce::Rectangle<float> (ix, ty, iw, th), juce::Justification::centredLeft, true);

    const auto buttonFont = theme::fontOf (9.5f, juce::Font::bold);
    float right = ix + iw;
    const bool busy = masterCheckRunning || autoMasterRunning;
    // Places the buttons from the right edge inwards: each takes its text width plus 22, capped by
    // the room left, then moves right to 5 px before its box. The first call therefore gets the
    // outermost place.
    const auto button = [&] (const juce::String& text, juce::Colour colour, bool active, const char* word)
    {
        const float bw = std::min (theme::textWidth (buttonFont, text) + 22.0f, std::max (right - ix, 0.0f));
        const juce::Rectangle<float> box (right - bw, ty - 2.0f, bw, th + 4.0f);
        theme::drawLabelPlate (g, colour, text, buttonFont, active, box, active ? 0.3f : 0.16f, word[0] == 'c' ? 0.8f : 0.85f);
        // One running job takes the zones from both buttons, so neither can start a second.
        if (! busy)
            hitZones.push_back ({ box, word, 0 });
        right = box.getX() - 5.0f;
    };
    button (masterCheckRunning ? "CHECKING" : "CHECK", masterCheckRunning ? theme::orange : theme::accent, masterCheckRunning, "check");
    button (autoMasterRunning ? "MASTERING" : "AUTO", autoMasterRunning ? theme::orange : theme::violet, autoMasterRunning, "auto");

    float t0 = ty + th;
    const float end = a.getY() + 7.0f + ih;
    t0 += std::min (3.0f, std::max (end - t0, 0.0f));
    const float H = std::max (end - t0, 0.0f);
    // A report stays on show while a new job runs, since it is tested before the busy flags; the
    // texts below appear just when there is none.
    if (rk::isReport (masterReport))
        return paintReport (g, masterReport, x, ix, iw, t0, H, hitZones);

    g.setColour (theme::textDim);
    g.setFont (theme::uiFont (10.5f));
    const auto first = autoMasterRunning ? "auto-master: converging (renders + measures)..."
                       : masterCheckRunning ? "rendering + measuring..."
                                            : "CHECK judges vs the genre target;";
    const float h1 = std::min (H, 16.0f);
    g.drawText (first, juce::Rectangle<float> (ix, t0, iw, h1), juce::Justification::centredLeft, true);
    if (! busy)
        g.drawText ("AUTO converges the chain until it passes", juce::Rectangle<float> (ix, t0 + h1, iw, std::min (H - h1, 14.0f)),
                    juce::Justification::centredLeft, true);
}

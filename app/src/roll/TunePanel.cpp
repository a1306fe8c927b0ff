/*
 * Draws the tune lab's panel from the lab's state, and turns presses, drags and the wheel into
 * changes of that state or calls of the panel's hooks. Painting and hit testing use the same fixed
 * pixel positions but spell them out separately, so a control that moves in paint must also move
 * in pressAt, and the strength track in dragTo as well. The report's rows work differently:
 * paintReport records where it put each one, and a later press looks them up there. Painting also
 * writes to the state, because only then is it known how far the list can scroll.
 */
#include "roll/TunePanel.h"
#include "theme/Fonts.h"
#include "theme/Hardware.h"
#include "theme/Painters.h"
#include "theme/Palette.h"
#include "theme/Plates.h"
#include <cmath>

using mivodaw::studio::tuneStyles;

namespace
{
void drawTuneChip (juce::Graphics& g, juce::Rectangle<int> r, juce::Colour colour, bool on, const juce::String& text)
{
    const auto area = r.toFloat();
    // Half a pixel in, so the one pixel outline lies wholly inside the chip's area.
    const auto edge = area.reduced (0.5f);
    g.setColour (on ? colour.withAlpha (0.18f) : theme::base0);
    g.fillRoundedRectangle (area, 6.0f);
    g.setColour (on ? colour : theme::base7);
    g.drawRoundedRectangle (edge, 6.0f, 1.0f);
    g.setColour (on ? theme::text : theme::textDim);
    g.setFont (on ? theme::uiFontBold (10.5f) : theme::uiFont (10.5f));
    g.drawText (text, r, juce::Justification::centred, false);
}

// The general short form of a number (up to six significant digits, no trailing zeros).
juce::String tuneShortNumber (double v)
{
    // Six fixed decimals, then the zeros go first and the point second: 12.5 passes through
    // "12.500000" to "12.5", and 10 through "10." to "10", its own zero shielded by the point.
    auto s = juce::String (v, 6, false);
    if (s.containsChar ('.'))
        s = s.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
    // Six decimals would show a tiny value as 0 or with few digits left, so very small and very
    // large values take JUCE's default form instead.
    if (std::abs (v) >= 1e6 || (v != 0 && std::abs (v) < 1e-4))
        s = juce::String (v);
    // A negative zero has been trimmed to "-0" by now.
    return s == "-0" ? juce::String ("0") : s;
}

// A missing key or a value that is not a number reads as 0, even a string such as "12", so an
// incomplete note still gets a row.
double tuneNumber (const juce::var& o, const char* key)
{
    const auto v = o.getProperty (key, {});
    return v.isDouble() || v.isInt() || v.isInt64() ? (double) v : 0.0;
}

juce::String tuneText (const juce::var& o, const char* key)
{
    const auto v = o.getProperty (key, {});
    return v.isString() ? v.toString() : juce::String();
}

// Unlike tuneNumber this shows a value of whatever type as it stands, and only an absent one as
// "0"; a report without stats therefore prints zeros.
juce::String tuneStatText (const juce::var& stats, const char* key)
{
    const auto v = stats.getProperty (key, {});
    return v.isVoid() ? juce::String ("0") : v.toString();
}

// Decides between report and placeholder in paint, and whether the wheel and the hover do
// anything.
bool isTuneReport (const juce::var& v) { return v.getDynamicObject() != nullptr && ! v.isArray(); }
} // namespace

TunePanel::TunePanel (mivodaw::studio::PanelContext& c, mivodaw::studio::TuneLabState& s) : state (s), context (c)
{
    // A click on the panel must not make it the component that receives the keys.
    setWantsKeyboardFocus (false);
}

// The reason is tested after the size and overrides it: a note moved 90 cents is orange, but faint
// if its reason begins with "held". The limits are strict, so exactly 15 cents is already accent
// and exactly 60 orange.
juce::Colour TunePanel::rowColour (double cents, const juce::String& reason)
{
    auto colour = std::abs (cents) < 15 ? theme::textFaint : std::abs (cents) < 60 ? theme::accent : theme::orange;
    if (reason == "guide")
        colour = theme::violet;
    if (reason.startsWith ("held"))
        colour = theme::textFaint;
    return colour;
}

// In a column of 110, 75 cents gives 27.5 pixels, and -300 cents is limited to -55; the sign tells
// paintReport which side of the centre line to fill.
float TunePanel::barLength (double cents, int column) { return ((float) column / 2.0f) * (float) juce::jlimit (-1.0, 1.0, cents / 150.0); }

//==============================================================================
void TunePanel::pressAt (juce::Point<float> at)
{
    // The controls are tested in turn and the first match ends the press, so the order decides
    // wherever two areas meet.
    const int w = getWidth();
    // Floor gives the pixel the pointer is in, also left of or above the panel, where a plain cast
    // would turn -0.5 into 0. The inclusive limits below are last pixels: the first chip, 88 wide
    // from 14, ends at 101.
    const int x = (int) std::floor (at.x), y = (int) std::floor (at.y);
    auto& s = state;
    if (y >= 8 && y <= 27 && x >= w - 30 && x < w - 10)
    {
        if (onClose)
            onClose();
        return;
    }
    if (y >= 36 && y <= 59)
        for (int i = 0; i < 4; ++i)
            if (x >= 14 + 96 * i && x <= 101 + 96 * i)
            {
                // Choosing a style also resets the strength to that style's own, dropping what was
                // set by hand.
                s.style = i;
                s.strength = tuneStyles[i].strength;
                repaint();
                return;
            }
    if (x >= 14 && y >= 66 && y <= 91 && x <= 183)
    {
        // The press area is taller than the drawn track and takes in its label. A press at x 99
        // gives (99 - 14) / 170 = 0.5.
        s.strength = juce::jlimit (0.0f, 1.0f, (at.x - 14.0f) / 170.0f);
        repaint();
        return;
    }
    if (y >= 70 && y <= 91 && x >= 196 && x <= 311)
    {
        s.wetEars = ! s.wetEars;
        repaint();
        return;
    }
    if (y >= 70 && y <= 91 && x >= 320 && x <= 469)
    {
        // Steps through the guide tracks and then back to -1, which stands for the chords: with
        // two names the index runs -1, 0, 1, -1. With no names it stays at -1.
        s.guideIndex = s.guideIndex + 1 < s.guideNames.size() ? s.guideIndex + 1 : -1;
        repaint();
        return;
    }
    // While a job runs or the track has no clip, TUNE takes no press, so a second job cannot be
    // started from here.
    if (x >= w - 210 && y >= 36 && y <= 65 && x < w - 90 && ! s.running && s.hasClip)
    {
        if (onTune)
            onTune (s.styleName(), s.strength, s.wetEars, s.guideName(), s.region.isNotEmpty());
        return;
    }
    if (x >= w - 210 && y >= 70 && y <= 91 && x < w - 90)
    {
        // The state flips before the hook runs, so the hook gets the new value; the amount passed
        // is fixed at 1.
        s.liveOn = ! s.liveOn;
        if (onLive)
            onLive (s.liveOn, 1.0f, (float) s.liveRetuneMs());
        repaint();
        return;
    }
    // These rows date from the last paint, so a press matches what is on screen even if the report
    // has changed since.
    for (const auto& hit : rowHits)
        if (hit.area.contains (x, y))
        {
            if (onHear)
                onHear (hit.beat0);
            return;
        }
}

void TunePanel::dragTo (juce::Point<float> downAt, float x)
{
    // Where the button went down decides, not where the pointer is now: a drag begun on the track
    // keeps control when it leaves it, and past either end the strength stays at 0 or 1.
    if (downAt.x >= 14 && downAt.x <= 183 && downAt.y >= 66 && downAt.y <= 91)
    {
        state.strength = juce::jlimit (0.0f, 1.0f, (x - 14.0f) / 170.0f);
        repaint();
    }
}

void TunePanel::wheelAt (juce::Point<int> p, float deltaY)
{
    if (! isTuneReport (state.report) || deltaY == 0.0f)
        return;
    // The same rectangle as well(), tested by its edges.
    if (p.x < 14 || p.x >= getWidth() - 14 || p.y < 98 || p.y >= getHeight() - 10)
        return;
    // Three rows a step, and a negative delta moves down the list.
    state.scroll = juce::jmax (0, state.scroll + (deltaY < 0 ? 3 : -3)); // the next paint applies the top limit
    repaint (well());
}

void TunePanel::mouseMove (const juce::MouseEvent& e)
{
    mouse = e.getPosition();
    // Moving the pointer only changes the row highlight, so without rows there is nothing to
    // repaint.
    if (isTuneReport (state.report) && ! rowHits.empty())
        repaint (well());
}

void TunePanel::mouseDown (const juce::MouseEvent& e)
{
    mouse = e.getPosition();
    pressAt (e.position);
}

void TunePanel::mouseDrag (const juce::MouseEvent& e) { dragTo (e.mouseDownPosition, e.position.x); }

void TunePanel::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) { wheelAt (e.getPosition(), wheel.deltaY); }

//==============================================================================
void TunePanel::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const auto& s = state;
    const auto bounds = getLocalBounds().toFloat();
    theme::drawFacePlate (g, false, bounds, 10.0f, 1.0f);
    theme::drawScrew (g, 0, 9.0f, 9.0f, 2.3f);
    theme::drawScrew (g, 3, (float) w - 9.0f, (float) h - 9.0f, 2.3f);
    g.setColour (theme::base7);
    g.drawRoundedRectangle (bounds.reduced (0.5f), 10.0f, 1.0f);

    // Title row.
    const juce::Rectangle<int> row (14, 10, juce::jmax (0, w - 28), juce::jmin (20, juce::jmax (0, h - 20)));
    const auto title = row.withWidth (juce::jmin (86, row.getWidth()));
    g.setFont (theme::uiFontBold (14.0f));
    // A dark copy one pixel up and a light one a pixel down, both drawn before the text itself,
    // make the title look engraved.
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawText ("TUNE LAB", title.translated (0, -1), juce::Justification::centredLeft, false);
    g.setColour (juce::Colours::white.withAlpha (0.1f));
    g.drawText ("TUNE LAB", title.translated (0, 1), juce::Justification::centredLeft, false);
    g.setColour (theme::text);
    g.drawText ("TUNE LAB", title, juce::Justification::centredLeft, false);
    g.setFont (theme::uiFont (12.0f));
    g.setColour (theme::textDim);
    g.drawText (s.trackName + (s.hasClip ? "" : "  -  (no audio clip on this track)"), row.withTrimmedLeft (title.getWidth()),
                juce::Justification::centredLeft, true);
    g.setColour (theme::textFaint);
    g.drawText ("x", juce::Rectangle<int> (w - 30, 8, 20, 20), juce::Justification::centred, false);

    // Style chips.
    for (int i = 0; i < 4; ++i)
    {
        const bool on = i == s.style;
        drawTuneChip (g, { 14 + 96 * i, 36, 88, 24 }, i == 3 && on ? theme::orange : theme::accent, on, tuneStyles[i].label);
    }

    // Strength.
    const juce::Rectangle<int> label (14, 66, 170, 11);
    g.setFont (theme::uiFont (10.0f));
    g.setColour (theme::textFaint);
    g.drawText ("STRENGTH", label, juce::Justification::centredLeft, false);
    g.setFont (theme::monoFont (9.0f));
    g.setColour (theme::textDim);
    g.drawText (juce::String (juce::roundToInt (s.strength * 100.0f)) + "%", label, juce::Justification::centredRight, false);
    theme::drawInsetScreen (g, { 14.0f, 82.0f, 170.0f, 5.0f }, 3.0f);
    if (s.strength > 0.0f)
    {
        // The gradient ends where the fill ends, so the tip is violet at whatever strength. At 0
        // there is no fill, and the two gradient points would coincide.
        g.setGradientFill (juce::ColourGradient (theme::accent, 14.0f, 82.0f, theme::violet, 14.0f + 170.0f * s.strength, 82.0f, false));
        g.fillRoundedRectangle ({ 14.0f, 82.0f, 170.0f * s.strength, 5.0f }, 3.0f);
    }

    drawTuneChip (g, { 196, 70, 116, 22 }, theme::violet, s.wetEars, s.wetEars ? "EARS: WET (fcpe)" : "EARS: DRY");
    drawTuneChip (g, { 320, 70, 150, 22 }, theme::violet, s.guideIndex >= 0, s.guideIndex >= 0 ? "GUIDE: " + s.guideName() : "GUIDE: chords");
    // The REGION chip only shows the state: in a panel too narrow for it
    // beside the TUNE column it gives way to TUNE and LIVE.
    if (598 <= w - 214)
        drawTuneChip (g, { 478, 70, 120, 22 }, theme::accent, s.region.isNotEmpty(), s.region.isNotEmpty() ? "REGION " + s.region : "WHOLE TAKE");

    // TUNE.
    const juce::Rectangle<float> tune ((float) w - 210.0f, 36.0f, 120.0f, 30.0f);
    auto left = theme::accent, right = theme::violet;
    if (s.running)
    {
        // Turns the phase into a pulse between 0 and 1. Phase 0.25 gives 1, hence an outline 3.5
        // wide and an alpha of 0.75; phase 0.75 gives 0, hence 2 and 0.45.
        const float p = 0.5f + 0.5f * std::sin (juce::MathConstants<float>::twoPi * s.phase);
        theme::drawOutline (g, theme::violet, tune, 7.0f, 1.5f * p + 2.0f);
        left = left.withMultipliedAlpha (0.45f + 0.3f * p);
        right = right.withMultipliedAlpha (0.45f + 0.3f * p);
    }
    g.setGradientFill (juce::ColourGradient (left, tune.getX(), tune.getY(), right, tune.getRight(), tune.getY(), false));
    g.fillRoundedRectangle (tune, 7.0f);
    g.setFont (theme::uiFontBold (13.0f));
    g.setColour (s.running ? juce::Colours::white.withAlpha (0.85f) : juce::Colour (0xff0a0b10));
    g.drawText (s.running ? "TUNING" : "TUNE", tune, juce::Justification::centred, false);

    // LIVE.
    const juce::Rectangle<int> live (w - 210, 70, 120, 22);
    // A tuned track lights the chip and gets the green outline even when live is off; only the
    // text tells the two apart.
    if (s.tuned)
        theme::drawOutline (g, theme::green, live.toFloat(), 7.0f, 2.5f);
    drawTuneChip (g, live, theme::green, s.liveOn || s.tuned, s.liveOn ? "LIVE ON (fx_retune)" : "LIVE");

    // The report well.
    const auto wellArea = well().toFloat();
    g.setColour (theme::base0);
    g.fillRoundedRectangle (wellArea, 6.0f);
    if (s.running)
    {
        // The band's centre crosses the well with the same phase that drives the TUNE pulse,
        // fading to nothing 70 pixels to either side.
        const float mid = 14.0f + (float) (w - 28) * s.phase;
        juce::ColourGradient band (theme::violet.withAlpha (0.0f), mid - 70.0f, 0.0f, theme::violet.withAlpha (0.0f), mid + 70.0f, 0.0f, false);
        band.addColour (0.5, theme::violet.withAlpha (0.13f));
        g.setGradientFill (band);
        g.fillRoundedRectangle (wellArea, 6.0f);
    }
    // The content starts at (24, 104), which is 10 pixels in from the well's left edge and 6 below
    // its top, and keeps the same margins at the other two edges. Both sizes stop at 0 in a panel
    // too small for them.
    const int W = juce::jmax (0, w - 48), H = juce::jmax (0, h - 120);
    g.setFont (theme::uiFont (11.0f));
    if (isTuneReport (s.report))
        paintReport (g, W, H);
    else
    {
        // Rows that are no longer drawn must not answer a press.
        rowHits.clear();
        if (s.running)
        {
            g.setColour (theme::textFaint);
            g.drawText ("listening, segmenting, choosing targets from the arrangement...", juce::Rectangle<int> (24, 104, W, H),
                        juce::Justification::centred, true);
        }
        else
            paintPlaceholder (g, W, H);
    }
}

namespace
{
struct TuneColumns
{
    int c1, c2, c3, c4, c5;
    // The columns take their widths from the left until nothing remains, so a narrow panel loses
    // the rightmost ones first. For W = 200 they are 44, 150, 6, 0 and 0; for W = 400 the last one
    // gets the 50 left over.
    TuneColumns (int W)
    {
        int left = W;
        auto take = [&left] (int want)
        {
            const int got = juce::jmax (0, juce::jmin (want, left));
            left -= got;
            return got;
        };
        c1 = take (44);
        c2 = take (150);
        c3 = take (110);
        c4 = take (46);
        c5 = juce::jmax (0, left);
    }
};
} // namespace

void TunePanel::paintReport (juce::Graphics& g, int W, int H)
{
    auto& s = state;
    const auto stats = s.report.getProperty ("stats", {});
    const int sLine = juce::jmin (14, H);
    g.setColour (theme::textDim);
    g.drawText ("notes " + tuneStatText (stats, "corrected") + "/" + tuneStatText (stats, "events") + "   median off "
                    + tuneStatText (stats, "median_abs_cents_off") + "c" + "   vocoder touched " + tuneStatText (stats, "resynth_pct")
                    + "% (rest bit-exact)",
                juce::Rectangle<int> (24, 104, W, sLine), juce::Justification::centredLeft, true);
    // The gap and R come out of what the stats line left of H, so neither goes below 0.
    const int gap = juce::jmin (2, H - sLine);
    const int y0 = 104 + sLine + gap;
    const int R = H - sLine - gap;

    // Cleared before the early return below, so a report without a list of notes leaves no old
    // rows to press.
    rowHits.clear();
    // The var returned here is a temporary, but it shares its array with the report, which keeps
    // the array alive. This pointer and those in notes hold as long as the report is not replaced
    // during the paint.
    const auto* listed = s.report.getProperty ("notes", {}).getArray();
    if (listed == nullptr)
        return;
    std::vector<const juce::var*> notes;
    notes.reserve ((size_t) listed->size());
    for (const auto& n : *listed)
        notes.push_back (&n);
    std::sort (notes.begin(), notes.end(), [] (const juce::var* a, const juce::var* b)
               { return std::abs (tuneNumber (*a, "cents_moved")) > std::abs (tuneNumber (*b, "cents_moved")); });

    const int count = (int) notes.size();
    const int fit = juce::jmax (0, R / 15);
    // When the notes do not all fit, one row is given up for the line that counts the hidden ones.
    // With 10 notes and R = 100, 6 rows would fit, so 5 are shown and the scroll can reach 5.
    const int shown = count <= fit ? count : juce::jmax (0, fit - 1);
    const int largest = count <= fit ? 0 : count - shown;
    // This is the upper limit that wheelAt leaves open, and it also pulls back a scroll kept from
    // a longer report.
    s.scroll = juce::jlimit (0, largest, s.scroll);

    const TuneColumns col (W);
    const int x1 = 24, x2 = x1 + col.c1, x3 = x2 + col.c2, x4 = x3 + col.c3, x5 = x4 + col.c4;
    int y = y0;
    for (int k = 0; k < shown && R - 15 * k >= 15; ++k)
    {
        y = y0 + 15 * k;
        const auto& note = *notes[(size_t) (s.scroll + k)];
        const double beat0 = tuneNumber (note, "beat0"), cents = tuneNumber (note, "cents_moved");
        const auto reason = tuneText (note, "reason");
        // The area spans the whole content width, so a press on any column of the row plays its
        // note.
        rowHits.push_back ({ { 24, y, W, 15 }, beat0 });
        if (mouse.x > 23 && mouse.x < W + 24 && mouse.y >= y && mouse.y < y + 15)
        {
            g.setColour (theme::accent.withAlpha (0.07f));
            g.fillRoundedRectangle (juce::Rectangle<int> (24, y, W, 15).toFloat(), 3.0f);
        }
        const auto colour = rowColour (cents, reason);

        g.setColour (theme::textDim);
        g.drawText ("b" + juce::String (beat0, 1), juce::Rectangle<int> (x1, y, col.c1, 15), juce::Justification::centredLeft, true);
        g.setColour (theme::text);
        g.drawText (tuneText (note, "sung") + "  ->  " + tuneText (note, "target_name"), juce::Rectangle<int> (x2, y, col.c2, 15),
                    juce::Justification::centredLeft, true);
        const float cx = (float) x3 + (float) col.c3 / 2.0f;
        g.setColour (theme::base6);
        g.fillRect (cx, (float) y + 4.0f, 1.0f, 7.0f);
        const float L = barLength (cents, col.c3);
        g.setColour (colour);
        // A negative L puts the left edge at cx + L, so a note moved down gets its bar to the left
        // of the centre line.
        g.fillRoundedRectangle (juce::Rectangle<float> (juce::jmin (cx, cx + L), (float) y + 4.0f, std::abs (L), 7.0f), 2.0f);
        g.drawText ((cents > 0 ? "+" : "") + tuneShortNumber (cents) + "c", juce::Rectangle<int> (x4, y, col.c4, 15),
                    juce::Justification::centredLeft, true);
        g.setColour (theme::textFaint);
        g.drawText (reason, juce::Rectangle<int> (x5, y, col.c5, 15), juce::Justification::centredLeft, true);
        y += 15;
    }
    if (rowHits.empty())
        y = y0;
    // The height left under the last row; the counting line needs 12 pixels and is dropped when
    // they are missing.
    const int below = y0 + R - y;
    if (below > 11 && shown < count)
    {
        g.setFont (theme::labelFont (8.0f));
        g.setColour (theme::textFaint);
        g.drawText ((s.scroll > 0 ? juce::String (s.scroll) + " ABOVE / " : juce::String())
                        + juce::String (juce::jmax (0, count - shown - s.scroll))
                        + " BELOW (WHEEL SCROLLS, BIGGEST FIRST)  -  CLICK A ROW TO HEAR IT",
                    juce::Rectangle<int> (24, y, W, 12), juce::Justification::centredLeft, true);
    }
}

void TunePanel::paintPlaceholder (juce::Graphics& g, int W, int H)
{
    // The same columns as a real report, so the faint bars stand where its cells will appear.
    const TuneColumns col (W);
    const int x3 = 24 + col.c1 + col.c2, x4 = x3 + col.c3, x5 = x4 + col.c4;
    const float cx = (float) x3 + (float) col.c3 / 2.0f;
    const int top = 109 + juce::jmin (4, H);
    const float offsets[3] { 26.0f, -17.0f, 9.0f };
    for (int i = 0; i < 3; ++i)
    {
        const int y = top + 15 * i;
        if (104 + H - y < 15) // at least 15 px left for the row
            break;
        const float a = 0.26f - 0.06f * (float) i;
        // Draws at y 0; the translation below brings each bar down to its row.
        const auto bar = [&g] (float x, float wBar) { g.fillRoundedRectangle (juce::Rectangle<float> (x, 0, juce::jmax (0.0f, wBar), 5.0f), 2.0f); };
        // Restores the transform after each pass; without it the translations would add up from
        // row to row.
        juce::Graphics::ScopedSaveState keep (g);
        g.addTransform (juce::AffineTransform::translation (0.0f, (float) y));
        g.setColour (theme::textFaint.withAlpha (a));
        bar (28.0f, (float) (col.c1 - 8));
        // The bars shorten from row to row: in a full column of 150 this one is 108, 96 and 84
        // wide.
        bar ((float) (col.c1 + 28), (float) juce::jmax (0, juce::jmax (0, col.c2 - 8) - 12 * i - 34));
        g.setColour (theme::base6.withAlpha (0.9f));
        g.fillRect (cx, 0.0f, 1.0f, 5.0f);
        g.setColour (theme::textFaint.withAlpha (a + 0.04f));
        const float o = offsets[i];
        bar (o > 0 ? cx : cx + o, std::abs (o));
        g.setColour (theme::textFaint.withAlpha (a));
        bar ((float) (x4 + 4), (float) (col.c4 - 8));
        const int m = juce::jmin (2, col.c5);
        bar ((float) (x5 + m), (float) juce::jmax (0, juce::jmin (col.c5 - m, 58 - 14 * i)));
    }
}

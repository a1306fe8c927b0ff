/*
 * Paints a small strip of the whole song and turns presses, drags and wheel moves on it into beats
 * for the on... callbacks, each of which may be empty. refresh builds a model from the inputs, and
 * commit takes it over when its signature is new and marks the picture stale. paint redraws that
 * picture when needed, then lays the view box and loop, the hover line, the range being selected
 * and the playhead over it. xOf and beatAt are the shared mapping between pixels and beats, so
 * drawing and mouse handling agree.
 */
#include "lanes/Navigator.h"
#include "theme/Fonts.h"
#include "theme/OpaqueCopy.h"
#include "theme/PaintKey.h"
#include "theme/Palette.h"
#include "theme/SheetStore.h"
#include "theme/WindowBackdrop.h"
#include <cmath>
#include <limits>

namespace mivodaw
{
namespace
{
constexpr juce::uint32 arcPalette[10] = { 0xff7aa2f7, 0xff81c995, 0xfff8b48a, 0xffe8837b, 0xffc792ea,
                                          0xff6cd9d3, 0xfff2d97f, 0xff8bd45f, 0xffef8fb7, 0xff9aa7ff };

juce::Colour arcColour (const juce::String& name)
{
    // Dropping digits, spaces and signs gives "Verse 1" and "verse 2" the same colour. A name with
    // no letter from a to z is hashed as it stands.
    auto letters = name.toLowerCase().retainCharacters ("abcdefghijklmnopqrstuvwxyz");
    if (letters.isEmpty())
        letters = name;
    const juce::Colour choices[] = { theme::accent, theme::green, theme::violet, theme::orange, theme::yellow };
    // The remainder is taken before abs: it lies between -4 and 4, so the index stays in 0..4,
    // while abs of the smallest int would overflow.
    return choices[std::abs (letters.hashCode() % 5)];
}
} // namespace

Navigator::Navigator()
{
    setName ("Navigator");
}

Navigator::~Navigator() = default;

// Returns false and leaves `m` unmoved when the signature is the one already shown.
bool Navigator::commit (Model&& m, std::uint64_t sig)
{
    if (modelValid && sig == signature)
        return false;
    lengthBeats = m.lengthBeats;
    loopStart = m.loopStart;
    loopEnd = m.loopEnd;
    tracks = std::move (m.tracks);
    sections = std::move (m.sections);
    arcs = std::move (m.arcs);
    gainPoints = std::move (m.gainPoints);
    barStarts = std::move (m.barStarts);
    signature = sig;
    modelValid = imageStale = true;
    // The stored input signature no longer vouches for this model. refresh sets it again after its
    // own commit; after a commit from elsewhere the next refresh builds the model afresh.
    inputsKnown = false;
    repaint();
    return true;
}

bool Navigator::refresh (const NavigatorInputs& in)
{
    if (in.song != nullptr)
        navigatorTrackDigests (*in.song, digests);
    else
        digests.clear();
    // The first of two checks: unchanged inputs end here without building a model. Changed inputs
    // may still give the same model, and commit then reports false and nothing is repainted.
    const auto inputs = navigatorInputSignature (in, digests);
    if (modelValid && inputsKnown && inputs == inputSignature)
        return false;
    std::uint64_t sig = 0;
    auto model = buildNavigatorModel (in, sig, trackParts, digests);
    const bool committed = commit (std::move (model), sig);
    // This must follow commit, which clears inputsKnown. It is stored even when commit changed
    // nothing, so the same inputs stop at the early return next time.
    inputSignature = inputs;
    inputsKnown = true;
    return committed;
}

void Navigator::setView (double start, double beats)
{
    // The view box is not part of `image`, so a new view needs a repaint but no redraw of the song
    // picture.
    if (std::abs (start - viewStart) < 1.0e-9 && std::abs (beats - viewBeats) < 1.0e-9)
        return;
    viewStart = start;
    viewBeats = beats;
    repaint();
}

// The song spans the width less 2 px at each side. At 204 px and 100 beats, beat 25 lies at 2 +
// 0.25 * 200 = 52. Beats outside the song land on its ends, and a song of one beat or less puts
// everything at 2.
float Navigator::xOf (double beat) const
{
    const double L = lengthBeats;
    const float span = (float) getWidth() - 4.0f > 1.0f ? (float) getWidth() - 4.0f : 1.0f;
    if (L <= 1.0)
        return 2.0f;
    return 2.0f + (float) (juce::jlimit (0.0, L, beat) / L) * span;
}

// The inverse of xOf: in the same example x = 52 gives 50 / 200 * 100 = beat 25. Positions in the
// margins or outside the strip are held to the song's ends, and a span of 1 px or less is not
// divided by.
double Navigator::beatAt (float x) const
{
    const float span = (float) getWidth() - 4.0f;
    const double f = span > 1.0f ? (double) ((x - 2.0f) / span) : (double) (x - 2.0f);
    return juce::jlimit (0.0, std::max (0.0, lengthBeats), f * lengthBeats);
}

//==============================================================================
void Navigator::pressAt (float x, bool rightButton)
{
    if (rightButton)
        return;
    const double t = beatAt (x);
    // A press inside the view grabs it where it was hit. With a view from 16 to 32 and a press at
    // 20 the offset is 4, so dragging to beat 30 asks for a view start of 26 and the view does not
    // jump.
    if (viewBeats > 0.01 && t >= viewStart && t <= viewStart + viewBeats)
    {
        dragging = true;
        grabOffset = t - viewStart;
    }
    else if (onShowRange)
    {
        // Outside the view the press starts a range, provided someone listens for ranges. No
        // callback runs until releaseAt knows whether it was a drag or a click.
        selecting = true;
        selectionAnchor = selectionEnd = t;
    }
    else
    {
        dragging = true;
        // Without a range listener the view is centred on the press and then dragged by its
        // middle. The requested start is not limited here: near the left end it can be below zero.
        grabOffset = viewBeats / 2.0;
        if (onScroll)
            onScroll (t - viewBeats / 2.0);
    }
    repaint();
}

void Navigator::dragTo (float x)
{
    if (selecting)
    {
        selectionEnd = beatAt (x);
        repaint();
    }
    else if (dragging && onScroll)
        onScroll (beatAt (x) - grabOffset);
}

void Navigator::releaseAt (float x)
{
    if (selecting)
    {
        selecting = false;
        const double a = std::min (selectionAnchor, selectionEnd);
        const double span = std::abs (selectionEnd - selectionAnchor);
        // The range must reach 0.4 % of the song and at least half a beat: 1.6 beats in a song of
        // 400, 0.5 in one of 100. Anything shorter counts as a click and centres the view on it.
        if (span >= std::max (0.004 * lengthBeats, 0.5))
        {
            if (onShowRange)
                onShowRange (a, span);
        }
        else if (onScroll)
            onScroll (beatAt (x) - viewBeats / 2.0);
    }
    dragging = false;
    repaint();
}

void Navigator::wheelAt (float x, float deltaY, bool ctrl)
{
    // Zooming passes the beat under the pointer along with the wheel movement. A ctrl wheel
    // without a zoom listener does nothing; it does not fall through to scrolling.
    if (ctrl)
    {
        if (onZoom)
            onZoom (beatAt (x), deltaY);
    }
    else if (onWheel)
        onWheel (deltaY);
}

void Navigator::resized() { imageStale = true; }

void Navigator::mouseMove (const juce::MouseEvent& e)
{
    const double t = beatAt (e.position.x);
    if (std::abs (t - hoverBeat) < 0.01)
        return;
    // Just the 3 px around the old and the new line are repainted. The old strip has to be marked
    // before hoverBeat changes, or the old line would stay on screen.
    if (hoverBeat >= 0.0)
        repaint ((int) xOf (hoverBeat) - 1, 0, 3, getHeight());
    hoverBeat = t;
    repaint ((int) xOf (hoverBeat) - 1, 0, 3, getHeight());
}

void Navigator::mouseExit (const juce::MouseEvent&)
{
    if (hoverBeat >= 0.0)
        repaint ((int) xOf (hoverBeat) - 1, 0, 3, getHeight());
    // A negative beat means no hover line.
    hoverBeat = -1.0;
}

void Navigator::mouseDown (const juce::MouseEvent& e) { pressAt (e.position.x, e.mods.isRightButtonDown()); }
void Navigator::mouseDrag (const juce::MouseEvent& e) { dragTo (e.position.x); }
void Navigator::mouseUp (const juce::MouseEvent& e) { releaseAt (e.position.x); }

void Navigator::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (onSeek)
        onSeek (beatAt (e.position.x));
}

void Navigator::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& d)
{
    wheelAt (e.position.x, d.deltaY, e.mods.isCtrlDown());
}

//==============================================================================
void Navigator::drawImage()
{
    const int w = std::max (1, getWidth()), h = std::max (1, getHeight());
    theme::blankPicture (image, w, h);
    imageStale = false;
    // The count is part of the kept picture's key in paint, so each redraw here also renews that
    // picture.
    ++imageDraws;

    juce::Graphics g (image);
    const float H = (float) h;
    g.setColour (theme::base1.brighter (0.06f));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) w, H, 3.0f);

    const bool hasSections = ! sections.empty();
    // Section names take the top 9 px and arcs about as much again. At a height of 60 with both,
    // rows start at 19 and get 40 px; with neither, they start at 1 and get 58. All four cases end
    // 1 px above the bottom edge.
    const float A = hasSections ? H - 9.0f : H;
    const bool hasArcs = ! arcs.empty();
    const float rowTop = hasArcs ? (hasSections ? 19.0f : 10.0f) : (hasSections ? 10.0f : 1.0f);
    // A very low strip gives an area of 0 rather than a negative row height.
    const float rowArea = std::max (0.0f, hasArcs ? A - 11.0f : A - 2.0f);
    drawArcsAndSections (g, hasSections ? 17.0f : 8.0f);
    drawBarLines (g, hasSections ? 9.0f : 0.0f);
    drawRowsAndGain (g, rowTop, rowArea);

    g.setColour (juce::Colours::white.withAlpha (0.06f));
    g.drawRoundedRectangle (0.5f, 0.5f, (float) w - 1.0f, H - 1.0f, 3.0f, 1.0f);
}

void Navigator::drawArcsAndSections (juce::Graphics& g, float base)
{
    const float w = (float) image.getWidth(), H = (float) image.getHeight();
    for (const auto& a : arcs)
    {
        const float x0 = xOf (a.from), x1 = xOf (a.to);
        if (x1 - x0 < 2.0f || x1 < 0.0f || x0 > w)
            continue;
        // A curve of this kind rises half as high as its control point, hence the doubled bulge
        // below. An arc 100 px wide rises 5 px; the limit of 7.5 keeps the line's peak at 9.5
        // above a base of 17, below the section names.
        const float bulge = juce::jlimit (2.5f, 7.5f, 0.05f * (x1 - x0));
        juce::Path p;
        p.startNewSubPath (x0, base);
        p.quadraticTo ((x0 + x1) / 2.0f, base - 2.0f * bulge, x1, base);
        g.setColour (juce::Colour (arcPalette[(size_t) std::abs (a.colour) % 10]).withAlpha (0.6f));
        g.strokePath (p, juce::PathStrokeType (1.1f));
    }
    for (size_t i = 0; i < sections.size(); ++i)
    {
        const float x0 = xOf (sections[i].second);
        // A section lasts until the next one starts, the last one until the song ends, so the list
        // has to be in time order.
        const float x1 = xOf (i + 1 < sections.size() ? sections[i + 1].second : lengthBeats);
        const auto c = arcColour (sections[i].first);
        g.setColour (c.withAlpha (0.07f));
        g.fillRect (x0, 0.0f, x1 - x0, H);
        g.setColour (c.withAlpha (0.3f));
        g.fillRect (x0, 0.0f, 1.0f, H);
        if (x1 - x0 > 26.0f)
        {
            g.setColour (c.withAlpha (0.6f));
            g.setFont (theme::uiFontBold (8.0f));
            g.drawText (sections[i].first.toUpperCase(), juce::Rectangle<float> (x0 + 3.0f, 0.0f, x1 - x0 - 6.0f, 9.0f),
                        juce::Justification::centredLeft, true);
        }
    }
}

void Navigator::drawBarLines (juce::Graphics& g, float barTop)
{
    const float H = (float) image.getHeight();
    g.setColour (juce::Colours::white.withAlpha (0.05f));
    // A long song puts many lines on one pixel column: each column is drawn once.
    int lastColumn = std::numeric_limits<int>::min();
    // The loop has no bar limit of its own and ends at the first line at or past the song's end.
    // Beyond the known bars it goes on in steps of 4 beats: with five starts, the last at 16, bar
    // 8 falls on 16 + 4 * 4 = 32.
    for (int bar = 4;; bar += 4)
    {
        const double beat = bar < (int) barStarts.size() ? barStarts[(size_t) bar]
                                                        : (barStarts.empty() ? 0.0 : barStarts.back()) + 4.0 * (bar - (int) barStarts.size() + 1);
        if (beat >= lengthBeats)
            break;
        const float x = xOf (beat);
        // Positions never go backwards, so comparing with the last column is enough. Without it
        // the translucent lines would add up to a bright stripe.
        if (const int column = (int) std::floor (x); column != lastColumn)
        {
            lastColumn = column;
            g.fillRect (x, barTop, 1.0f, H - barTop);
        }
    }
}

void Navigator::drawRowsAndGain (juce::Graphics& g, float rowTop, float rowArea)
{
    // The starts are boundaries: n of them enclose n - 1 bars, so a single one has no bar to draw.
    if (! tracks.empty() && barStarts.size() > 1)
    {
        const float rowH = rowArea / (float) tracks.size();
        // Rows higher than 2.5 px give up 1 px as a gap, so a row of 4 px gets a block of 3; lower
        // rows use their full height.
        const float blockH = rowH > 2.5f ? std::max (rowH - 1.0f, 0.5f) : std::max (rowH, 0.5f);
        for (size_t i = 0; i < tracks.size(); ++i)
        {
            const auto& row = tracks[i];
            const float y = rowTop + (float) i * rowH;
            const auto colour = juce::Colour (row.colour);
            // Bars narrower than a pixel (a long song) share their column:
            // it is drawn once, as the strongest of them.
            int column = std::numeric_limits<int>::min();
            float columnAlpha = 0.0f;
            const auto flush = [&]
            {
                if (columnAlpha > 0.0f)
                {
                    g.setColour (colour.withAlpha (columnAlpha));
                    g.fillRect ((float) column, y, 1.0f, blockH);
                }
                columnAlpha = 0.0f;
            };
            for (size_t j = 0; j + 1 < barStarts.size() && j < row.density.size(); ++j)
            {
                const float x0 = xOf (barStarts[j]);
                const float raw = xOf (barStarts[j + 1]) - x0;
                float alpha = 0.0f;
                // Audio wins over notes and is drawn at full strength. Notes go from just above
                // 0.2 to 0.85 with density, so half density gives 0.525. Muting scales either by
                // 0.35.
                if (j < row.audio.size() && row.audio[j] != 0)
                    alpha = row.muted ? 0.2975f : 0.85f;
                else if (row.density[j] > 0.001f)
                    alpha = (0.65f * row.density[j] + 0.2f) * (row.muted ? 0.35f : 1.0f);
                if (raw < 1.0f)
                {
                    // Moving to another pixel column paints the finished one before its strength
                    // is lost; flush also resets the strength for the next column.
                    if (const int c = (int) std::floor (x0); c != column)
                    {
                        flush();
                        column = c;
                    }
                    columnAlpha = std::max (columnAlpha, alpha);
                    continue;
                }
                // A bar of a pixel or more ends any shared column. Forgetting the column number
                // makes the next narrow bar start a new one.
                flush();
                column = std::numeric_limits<int>::min();
                if (alpha <= 0.0f)
                    continue;
                g.setColour (colour.withAlpha (alpha));
                g.fillRect (x0, y, raw > 3.0f ? raw - 1.0f : raw, blockH);
            }
            // The last shared column has no later bar to trigger its painting.
            flush();
        }
    }
    if (gainPoints.size() < 2)
        return;
    juce::Path p;
    for (size_t i = 0; i < gainPoints.size(); ++i)
    {
        const float x = xOf (gainPoints[i].first);
        // Gain 1 lies at the top and 0 at the bottom, 1.5 px inside the row area. With rowTop 19
        // and rowArea 40 that is y 20.5 and 57.5.
        const float y = (1.0f - (float) gainPoints[i].second) * (rowArea - 3.0f) + rowTop + 1.5f;
        i == 0 ? p.startNewSubPath (x, y) : p.lineTo (x, y);
    }
    g.setColour (theme::orange.withAlpha (0.16f));
    g.strokePath (p, juce::PathStrokeType (3.0f, juce::PathStrokeType::curved));
    g.setColour (theme::orange.withAlpha (0.62f));
    g.strokePath (p, juce::PathStrokeType (1.2f, juce::PathStrokeType::curved));
}

void Navigator::paint (juce::Graphics& g)
{
    if (getWidth() < 1 || getHeight() < 1)
        return;
    if (imageStale || image.isNull() || image.getWidth() != getWidth() || image.getHeight() != getHeight())
        drawImage();
    if (! isOpaque())
    {
        g.drawImageAt (image, 0, 0);
        paintViewAndLoop (g);
    }
    else if (std::abs (theme::displayScale (g) - 1.0f) < 0.0005f)
    {
        // The backdrop, the song and the view's box (all that a playing tick does not
        // move) as one opaque picture, its rows copied: a tick draws the playhead over it.
        juce::Rectangle<int> area;
        const auto* host = theme::findBackdropHost (*this, area);
        // The key must hold everything that goes into `kept`. Whatever paintViewAndLoop comes to
        // depend on has to be added here, or the strip keeps showing the old picture. Hover, range
        // and playhead are left out because they are drawn on top at each paint.
        const auto key = theme::PaintKey()
                             .add (imageDraws)
                             .add (host != nullptr ? host->backdropStamp() : 0)
                             .add (area)
                             .add (viewStart)
                             .add (viewBeats)
                             .add (lengthBeats)
                             .add (loopStart)
                             .add (loopEnd)
                             .add (dragging)
                             .value;
        if (key != keptKey || ! kept.isValid() || kept.getWidth() != getWidth() || kept.getHeight() != getHeight())
        {
            keptKey = key;
            ++keptBakes;
            kept = juce::Image (juce::Image::ARGB, getWidth(), getHeight(), true);
            juce::Graphics gk (kept);
            theme::drawBackdropUnder (gk, *this);
            gk.drawImageAt (image, 0, 0);
            paintViewAndLoop (gk);
        }
        g.setColour (juce::Colours::black);
        theme::drawOpaqueImageAt (g, kept, 0, 0);
    }
    else
    {
        // `kept` has one pixel per unit of component size, so at other display scales the layers
        // are painted directly, in the same order as they go into it.
        theme::drawBackdropUnder (g, *this);
        g.drawImageAt (image, 0, 0);
        paintViewAndLoop (g);
    }

    const float H = (float) getHeight();
    if (hoverBeat >= 0.0 && ! dragging)
    {
        g.setColour (juce::Colours::white.withAlpha (0.1f));
        g.fillRect (std::floor (xOf (hoverBeat)), 0.0f, 1.0f, H);
    }
    if (selecting)
    {
        const float x0 = xOf (std::min (selectionAnchor, selectionEnd)), x1 = xOf (std::max (selectionAnchor, selectionEnd));
        // At least 2 px wide, so a range shows from the press on, before the pointer has moved.
        const juce::Rectangle<float> sel (x0, 1.0f, std::max (x1 - x0, 2.0f), H - 2.0f);
        g.setColour (theme::violet.withAlpha (0.16f));
        g.fillRoundedRectangle (sel, 3.0f);
        g.setColour (theme::violet.withAlpha (0.468f));
        g.drawRoundedRectangle (sel, 3.0f, 1.2f);
    }
    // A negative beat means there is no playhead to draw.
    if (playheadBeat >= 0.0)
    {
        const float x = xOf (playheadBeat);
        g.setColour (juce::Colours::white.withAlpha (0.16f));
        g.fillRect (x - 1.5f, 0.0f, 3.0f, H);
        g.setColour (juce::Colours::white.withAlpha (0.85f));
        g.fillRect (x - 0.5f, 0.0f, 1.0f, H);
    }
}

void Navigator::paintViewAndLoop (juce::Graphics& g)
{
    const float w = (float) getWidth(), H = (float) getHeight();
    // A view that covers the whole song gets neither box nor shading. Otherwise the parts outside
    // it are darkened, and the box stays at least 6 px wide however short the view is.
    if (viewBeats > 0.01 && viewBeats < lengthBeats - 0.01)
    {
        const float xs = xOf (viewStart), xe = xOf (viewStart + viewBeats);
        g.setColour (juce::Colours::black.withAlpha (0.3f));
        g.fillRect (0.0f, 0.0f, xs, H);
        g.fillRect (xe, 0.0f, w - xe, H);
        const juce::Rectangle<float> box (xs, 1.0f, std::max (xe - xs, 6.0f), H - 2.0f);
        g.setColour (theme::accent.withAlpha (0.1f));
        g.fillRoundedRectangle (box, 3.0f);
        g.setColour (theme::accent.withAlpha (dragging ? 0.95f : 0.65f));
        g.drawRoundedRectangle (box, 3.0f, 1.2f);
    }
    // A negative start or an end not after the start means no loop. A very short loop still gets a
    // mark 2 px wide.
    if (loopStart >= 0.0 && loopStart < loopEnd)
    {
        g.setColour (juce::Colour (0xffe8b84b).withAlpha (0.85f));
        g.fillRect (xOf (loopStart), 0.0f, std::max (xOf (loopEnd) - xOf (loopStart), 2.0f), 2.0f);
    }
}
} // namespace mivodaw

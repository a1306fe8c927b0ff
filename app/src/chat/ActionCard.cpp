/*
 * Paints a card that shows one action on a song, and copies its text when clicked. A paint stacks
 * a base, a sheen, the face, a frame and a brief "copied" note. The sheen and face change rarely
 * and are kept as one picture; the base and frame follow the pulse and the flash, so they are
 * drawn directly while those move and join a picture of the whole card once they rest. Both
 * pictures are checked against a PictureKey, so a change in the card's data has to go through
 * dataChanged to be seen. The face has a common header and a body chosen by kind.
 */
#include "chat/ActionCard.h"
#include "theme/SheetStore.h"
#include "factory/Faces.h"
#include "studio/Clipboard.h"
#include "theme/DeviceStyle.h"
#include "theme/Fonts.h"
#include "theme/PaintReach.h"
#include "theme/Painters.h"
#include "theme/Palette.h"
#include "theme/UiClock.h"
#include <cmath>

using juce::MathConstants;

namespace
{
juce::Font bold (float h) { return theme::fontOf (h, juce::Font::bold); }
juce::Font boldKerned (float h) { return bold (h).withExtraKerningFactor (0.09f); }
juce::Font mono (float h) { return theme::monoOf (h); }
juce::Font monoBold (float h) { return theme::monoOf (h, juce::Font::bold); }

// Position and size are rounded separately: x 10.4 with a width of 94.6 becomes 10 and 95. Text
// areas thus start on whole units.
juce::Rectangle<int> whole (float x, float y, float w, float h)
{
    return juce::Rectangle<float> (x, y, w, h).toNearestInt();
}

void cardText (juce::Graphics& g, const juce::String& s, juce::Rectangle<int> area, juce::Justification j)
{
    // The last argument lets text that is too long end in an ellipsis.
    g.drawText (s, area, j, true);
}

// Angles are radians clockwise from twelve o'clock, as addCentredArc takes them. The rounded ends
// reach half of s past both angles.
void strokeArc (juce::Graphics& g, float cx, float cy, float R, float from, float to, float s)
{
    juce::Path p;
    p.addCentredArc (cx, cy, R, R, 0.0f, from, to, true);
    g.strokePath (p, juce::PathStrokeType (s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace

// Draws a round knob for v from 0 to 1, with values outside held at the ends. R is the radius of
// the body and of the value track; the dark rim reaches 2.5 beyond it. The colours are dimmed one
// by one, so a dim knob needs no transparency layer.
void drawCardKnob (juce::Graphics& g, juce::Colour colour, bool dim, float cx, float cy, float R, float v)
{
    constexpr float pi = MathConstants<float>::pi;
    // The knob turns 270 degrees, from lower left (1.25 pi) over the top to lower right (2.75 pi).
    // For example, v 0.5 gives 2 pi, which is straight up.
    const float a = v < 0.0f ? 1.25f * pi : (v > 1.0f ? 2.75f * pi : 1.25f * pi + 1.5f * pi * v);
    // The track's width stays at 2 until R passes about 11.8, so the small knobs on the cards (R 8
    // to 9.5) share one width.
    const float s = std::max (0.17f * R, 2.0f);
    const float k = dim ? 0.5f : 1.0f;

    g.setColour (theme::base0.withMultipliedAlpha (k));
    g.fillEllipse (cx - R - 2.5f, cy - R - 2.5f, 2.0f * (R + 2.5f), 2.0f * (R + 2.5f));
    g.setGradientFill (juce::ColourGradient (theme::base5.brighter (0.12f), cx, cy - R, theme::base4.darker (0.25f), cx, cy + R, false));
    g.fillEllipse (cx - R, cy - R, 2.0f * R, 2.0f * R);
    g.setColour (theme::base0.brighter (0.35f).withAlpha (dim ? 0.4f : 0.9f));
    g.drawEllipse (cx - 0.5f * R, cy - 0.5f * R, R, R, 1.0f);
    g.setColour (theme::base6.withMultipliedAlpha (k));
    strokeArc (g, cx, cy, R, 1.25f * pi, 2.75f * pi, s);
    // At 0.004 the arc spans about one degree, and its round ends alone would show as a dot, so a
    // knob at zero gets no arc.
    if (v > 0.004f)
    {
        g.setGradientFill (juce::ColourGradient (colour.darker (0.25f), cx - R, cy + R, colour.brighter (0.25f), cx + R, cy - R, false));
        strokeArc (g, cx, cy, R, 1.25f * pi, a, s);
    }
    // Since the angle starts at the top and runs clockwise, x takes the sine and y the negative
    // cosine. With v 0.5 the tip lies straight above the centre, at R - 1.6 s: 6.3 for an R of
    // 9.5.
    const juce::Point<float> tip (cx + std::sin (a) * (R - 1.6f * s), cy - std::cos (a) * (R - 1.6f * s));
    // R 8, the pan knob's size in paintMix, falls just outside this test: that knob shows its tip
    // without a pointer line.
    if (R > 8.0f)
    {
        g.setColour (theme::text.withAlpha (dim ? 0.5f : 0.85f));
        g.drawLine ({ { cx + std::sin (a) * 0.34f * R, cy - std::cos (a) * 0.34f * R }, tip }, std::max (0.5f * s, 1.4f));
    }
    g.setColour (colour.withAlpha (dim ? 0.3f : 0.4f));
    g.fillEllipse (tip.x - s, tip.y - s, 2.0f * s, 2.0f * s);
    g.setColour (theme::text.withAlpha (dim ? 0.55f : 1.0f));
    g.fillEllipse (tip.x - 0.45f * s, tip.y - 0.45f * s, 0.9f * s, 0.9f * s);
}

ActionCard::ActionCard (int k, const juce::String& v, const juce::String& s, const juce::String& sum)
{
    kind = k;
    verb = v;
    subject = s;
    summary = sum;
    // A new card counts as just touched, so it begins with the 600 ms flash of paintBase.
    touchedAtMs = theme::nowMs();
}

void ActionCard::refreshFromSong (const mivodaw::Song& song)
{
    // A card that is no longer live keeps the values it last had, so later changes to the song
    // don't alter what it shows.
    if (! isLive())
        return;
    rails::snapshotFromSong (*this, song);
    repaint();
}

void ActionCard::mouseUp (const juce::MouseEvent& e)
{
    // The end of a drag is not a click and must not overwrite the clipboard.
    if (e.mouseWasDraggedSinceMouseDown())
        return;
    mivodaw::studio::clipboard().copy (rails::copyText (*this));
    // Starts the "copied" note, which paintCopied shows for just under 900 ms. The note goes away
    // with the first paint after that time.
    copiedAtMs = theme::nowMs();
    repaint();
}

namespace
{
// The card's area is one unit inside the component on each side. The outline's stroke is centred
// on this edge and reaches up to 0.7 outward, so it would be cut off without the inset. Tiny
// components give a size of 0, not a negative one.
juce::Rectangle<float> cardArea (const juce::Component& c)
{
    return { 1.0f, 1.0f, std::max ((float) c.getWidth() - 2.0f, 0.0f), std::max ((float) c.getHeight() - 2.0f, 0.0f) };
}
} // namespace

void ActionCard::dataChanged()
{
    // The version is part of the PictureKey. Without a new number the next paint would find the
    // old key and show the old face. The state, size and scale are in the key themselves; the
    // pulse, flash and "copied" times are left out because the face doesn't depend on them.
    ++version;
    repaint();
}


// Returns the sheen and face as a picture of pw x ph pixels, drawn again when the key differs. The
// scale transform lets the painters work in the component's own units. The base and frame stay
// out, since they change with the pulse while the face does not.
const juce::Image& ActionCard::facePicture (const PictureKey& key, int pw, int ph)
{
    // The key alone is not enough: paint drops the picture to free its memory but leaves
    // pictureKey as it was, so an equal key can stand beside an empty picture.
    if (! (key == pictureKey) || ! picture.isValid())
    {
        picture = juce::Image (juce::Image::ARGB, pw, ph, true);
        juce::Graphics pg (picture);
        pg.addTransform (juce::AffineTransform::scale (key.scale));
        paintSheen (pg);
        paintFace (pg);
        pictureKey = key;
    }
    return picture;
}

void ActionCard::paint (juce::Graphics& g)
{
    const auto now = theme::nowMs();
    const float scale = theme::displayScale (g);
    // Rounded up so that a fraction of a pixel at the right or bottom edge is not lost: a width of
    // 101 at scale 1.25 needs 127 pixels, not 126.
    const int pw = (int) std::ceil ((float) getWidth() * scale), ph = (int) std::ceil ((float) getHeight() * scale);
    // A picture can't have a zero size, so an empty card takes the path that needs none.
    if (pw <= 0 || ph <= 0)
        return paintDirect (g);
    const PictureKey key { version, getWidth(), getHeight(), state, scale };
    // The pulse counts as moving when its phase differs from the one at the last paint. Going from
    // 0.4 to 0.5, the first paint draws directly; a second at 0.5 builds the card's picture, and a
    // third just copies it. lastPaintPulse therefore has to be updated on every paint that gets
    // here, whichever path follows.
    const bool pulseMoved = pulsePhase != lastPaintPulse;
    lastPaintPulse = pulsePhase;
    // The same 600 ms as in paintBase. A shorter time here would freeze a half-faded flash into
    // the card's picture.
    const bool flashing = now - touchedAtMs < 600u;
    const bool cardKept = ! flashing && key == cardKey && pulsePhase == cardPulse && cardPicture.isValid();

    // While the flash fades, and while the pulse moves from one paint to the
    // next, the base and the border change every frame: drawn directly over
    // the face's picture.
    if (! cardKept && (flashing || pulseMoved))
    {
        paintBase (g);
        theme::blitSprite (g, facePicture (key, pw, ph), 0, 0, scale);
        paintFrame (g);
        paintCopied (g);
        return;
    }

    // Otherwise the whole card is one picture, drawn again when the face or
    // the pulse changed. A card that no longer pulses keeps only that one.
    if (! cardKept)
    {
        // A picture of the right size is used again. It must be cleared first, because the base
        // and sheen are translucent and would add to what the last drawing left.
        if (cardPicture.getWidth() == pw && cardPicture.getHeight() == ph)
            cardPicture.clear (cardPicture.getBounds());
        else
            cardPicture = juce::Image (juce::Image::ARGB, pw, ph, true);
        {
            // The inner block ends this Graphics, and with it the drawing into the picture, before
            // the picture is copied to the screen.
            juce::Graphics wg (cardPicture);
            wg.addTransform (juce::AffineTransform::scale (scale));
            paintBase (wg);
            theme::blitSprite (wg, facePicture (key, pw, ph), 0, 0, scale);
            paintFrame (wg);
        }
        cardKey = key;
        cardPulse = pulsePhase;
        // A live card touched within the last 45 s keeps its face, which the next pulse would need
        // for direct drawing. Otherwise the memory is given back, and facePicture draws the face
        // anew if it is asked for again.
        if (! (isLive() && now - touchedAtMs <= 45000u))
            picture = {};
    }
    theme::blitSprite (g, cardPicture, 0, 0, scale);
    // Drawn over the picture and never into it: the note ends by time alone, which no key would
    // notice.
    paintCopied (g);
}

void ActionCard::paintDirect (juce::Graphics& g)
{
    // The layers keep the order of the picture paths in paint, where the sheen and face come as
    // one picture. A layer added or moved here has to change there as well.
    paintBase (g);
    paintSheen (g);
    paintFace (g);
    paintFrame (g);
    paintCopied (g);
}

void ActionCard::paintBase (juce::Graphics& g) const
{
    const auto r = cardArea (*this);
    const bool liveCard = isLive();
    // Maps the sine's -1 to 1 onto 0 to 1, which takes a live card's white lift from 0.03 to
    // 0.042. paintFrame uses the same formula, so the border brightens together with the base.
    const float pulse = 0.5f * std::sin (pulsePhase) + 0.5f;
    const auto tint = rails::stateTint (state);

    // The white lift, the state's tint and the flash after an event in one
    // fill (the flash goes under the sheen, which it barely changes).
    auto base = juce::Colours::white.withAlpha (liveCard ? 0.03f + 0.012f * pulse : 0.026f)
                    .overlaidWith (tint.withAlpha (liveCard ? 0.05f : 0.03f));
    // The flash starts at an opacity of 0.16 and fades evenly to nothing at 600 ms; after 150 ms
    // it stands at 0.12. The clock is read again here, so it may be slightly later than the time
    // paint compared.
    if (const auto dt = theme::nowMs() - touchedAtMs; dt < 600u)
        base = base.overlaidWith (tint.withAlpha ((1.0f - (float) dt / 600.0f) * 0.16f));
    g.setColour (base);
    g.fillRoundedRectangle (r, 8.0f);
}

void ActionCard::paintSheen (juce::Graphics& g) const
{
    const auto r = cardArea (*this);
    // The sheen covers the top 32 percent of the card but at most 14: an area 30 high gets 9.6,
    // and from about 44 on the height stays at 14.
    const float sh = std::min (std::max (0.32f * r.getHeight(), 0.0f), 14.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.06f), 0.0f, r.getY(),
                                             juce::Colours::white.withAlpha (0.0f), 0.0f, r.getY() + sh, false));
    g.fillRoundedRectangle (r.withHeight (sh), 8.0f);
}

void ActionCard::paintFrame (juce::Graphics& g) const
{
    const auto r = cardArea (*this);
    const bool liveCard = isLive();
    const float pulse = 0.5f * std::sin (pulsePhase) + 0.5f;
    const auto tint = rails::stateTint (state);

    // A live border swings between 0.24 and 0.48 with the pulse. Of the resting states, settled is
    // the faintest at 0.14; the others keep 0.4.
    if (liveCard)
        g.setColour (tint.withAlpha (0.24f + 0.24f * pulse));
    else
        g.setColour (tint.withAlpha (state == rails::settled ? 0.14f : 0.4f));
    // The outline's stroke is kept while the card's size and state stay.
    const float thickness = liveCard ? 1.4f : 1.1f;
    // The colour changes with each step of the pulse but the shape does not, so a moving pulse
    // costs one fill and no new stroke. Exact comparison of floats is enough here, as equal sizes
    // and states give the same numbers.
    if (r != outlineArea || thickness != outlineThickness)
    {
        juce::Path edge;
        edge.addRoundedRectangle (r, 8.0f);
        outline.clear();
        juce::PathStrokeType (thickness).createStrokedPath (outline, edge);
        outlineArea = r;
        outlineThickness = thickness;
    }
    g.fillPath (outline);

    if (liveCard && rails::showsLiveDot (*this, getWidth()))
        theme::fillSparkle (g, tint.withAlpha (0.3f + 0.3f * pulse), { r.getRight() - 17.0f, r.getY() + 3.5f, 9.0f, 9.0f });
}

void ActionCard::paintCopied (juce::Graphics& g) const
{
    if (theme::nowMs() - copiedAtMs > 899u)
        return;
    const auto r = cardArea (*this);
    const float left = r.getX() + 9.0f, tw = std::max (r.getWidth() - 18.0f, 0.0f);
    g.setColour (theme::green.withAlpha (0.9f));
    g.setFont (theme::uiFontBold (8.5f));
    cardText (g, "copied", whole (left, r.getY() + 2.0f, tw, std::max (r.getHeight() - 4.0f, 0.0f)), juce::Justification::bottomRight);
}

// Draws the part that depends on the card's data and not on time, which is what lets facePicture
// keep it. Anything added here that moves or fades by the clock would stand still in the kept
// picture.
void ActionCard::paintFace (juce::Graphics& g) const
{
    const auto r = cardArea (*this);
    const auto tint = rails::stateTint (state);

    const float left = r.getX() + 9.0f, tw = std::max (r.getWidth() - 18.0f, 0.0f);
    const auto header = whole (left, r.getY() + 4.0f, tw, 16.0f);
    const auto label = rails::kindLabel (kind);
    const auto labelFont = boldKerned (8.5f);
    g.setColour (tint.brighter (0.15f).withAlpha (0.95f));
    g.setFont (labelFont);
    cardText (g, label, header, juce::Justification::centredLeft);

    // The subject follows the label by its measured width plus 7, so the label has to be measured
    // in the font it was drawn with. When the label fills the header, the subject's width becomes
    // 0 rather than negative.
    const int subjectX = juce::roundToInt (left + theme::textWidth (labelFont, label) + 7.0f);
    g.setColour (theme::text.withAlpha (0.88f));
    g.setFont (bold (10.5f));
    cardText (g, kind == rails::ears ? earsTarget : subject,
          { subjectX, header.getY(), std::max (header.getRight() - subjectX, 0), 16 }, juce::Justification::centredLeft);

    g.setColour (theme::textFaint.withAlpha (0.85f));
    g.setFont (mono (8.5f));
    cardText (g, rails::verbText (*this), header, juce::Justification::centredRight);

    // These two states carry a mark in the top right corner: a tick for kept, a cross for passed.
    if (state == rails::kept || state == rails::passed)
    {
        const float cx = r.getRight() - 13.0f, cy = r.getY() + 8.5f;
        juce::Path mark;
        if (state == rails::kept)
        {
            mark.startNewSubPath (cx - 3.4f, cy);
            mark.lineTo (cx - 0.8f, cy + 2.8f);
            mark.lineTo (cx + 3.6f, cy - 2.6f);
        }
        else
        {
            mark.startNewSubPath (cx - 3.0f, cy - 3.0f);
            mark.lineTo (cx + 3.0f, cy + 3.0f);
            mark.startNewSubPath (cx + 3.0f, cy - 3.0f);
            mark.lineTo (cx - 3.0f, cy + 3.0f);
        }
        g.setColour (tint.withAlpha (0.9f));
        g.strokePath (mark, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    // The body begins 22 below the area's top, under the header, and bh is what is left to the
    // bottom. A component 100 high has an area from 1 to 99, so the body starts at 23 and is 76
    // high. A kind without a case gets the header and the summary alone.
    const float by = r.getY() + 22.0f, bw = tw;
    const float bh = std::max (r.getBottom() - by, 0.0f);
    switch (kind)
    {
        case rails::fx:
        case rails::master: paintChain (g, tint, left, by, bw); break;
        case rails::sound: paintSound (g, left, by, bw, bh); break;
        case rails::mix: paintMix (g, left, by, bw); break;
        case rails::sends: paintSends (g, left, by, bw); break;
        case rails::motion: paintMotion (g, tint, left, by, bw); break;
        case rails::buses: paintBuses (g, tint, left, by, bw); break;
        case rails::ears: paintEars (g, left, by, bw); break;
        case rails::band: paintBand (g, left, by, bw, bh); break;
        default: break;
    }

    // The ears and band bodies carry their own figures, so the summary line is left out for them.
    if (kind != rails::ears && kind != rails::band)
    {
        g.setColour (theme::textFaint.withAlpha (0.62f));
        g.setFont (theme::monoFontPlain (8.5f));
        cardText (g, summary, whole (left, r.getY() + r.getHeight() - 19.0f, tw, 13.0f), juce::Justification::centredLeft);
    }
}

//==============================================================================
void ActionCard::paintChain (juce::Graphics& g, juce::Colour tint, float x, float y, float W) const
{
    // A module is 104 wide and takes 110 with its gap. A W of 330 gives 3 columns, and with two
    // rows at most 6 modules; very narrow cards still get one column.
    const int cols = std::max ((int) W / 110, 1);
    const int n = (int) fxChain.size();
    // An empty fx chain is reported in words and ends here. An empty master chain goes on, because
    // its gain rail below is still to be drawn.
    if (n == 0 && kind == rails::fx)
    {
        g.setColour (theme::textFaint.withAlpha (0.5f));
        g.setFont (theme::monoFontPlain (9.5f));
        cardText (g, "chain cleared", whole (x, y, W, 18.0f), juce::Justification::centredLeft);
        return;
    }
    float mx = x, my = y + 1.0f;
    int drawn = 0;
    for (const auto& f : fxChain)
    {
        if (drawn >= 2 * cols)
            break;
        const bool byp = f.bypass;
        g.setColour (theme::base0.withAlpha (byp ? 0.45f : 0.8f));
        g.fillRoundedRectangle (mx, my, 104.0f, 54.0f, 5.0f);
        g.setColour (tint.withAlpha (byp ? 0.16f : 0.35f));
        g.drawRoundedRectangle (mx + 0.5f, my + 0.5f, 103.0f, 53.0f, 5.0f, 1.0f);
        g.setColour ((byp ? theme::textFaint : theme::text).withAlpha (0.92f));
        g.setFont (boldKerned (7.6f));
        cardText (g, rails::moduleTitle (f.id), whole (mx + 5.0f, my + 1.0f, 94.0f, 11.0f), juce::Justification::centredLeft);
        if (byp)
        {
            g.setColour (theme::textFaint.withAlpha (0.8f));
            g.setFont (boldKerned (7.0f));
            cardText (g, "BYP", whole (mx + 4.0f, my, 96.0f, 11.0f), juce::Justification::centredRight);
        }
        const auto knobs = rails::chainKnobs (f.params);
        if (knobs.isEmpty())
        {
            g.setColour (theme::textFaint.withAlpha (byp ? 0.35f : 0.6f));
            g.setFont (mono (7.0f));
            cardText (g, "default", whole (mx, my + 14.0f, 104.0f, 40.0f), juce::Justification::centred);
        }
        for (int i = 0; i < knobs.size(); ++i)
        {
            // Each knob sits in the middle of an equal share of the module: two knobs land at 26
            // and 78 of the 104.
            const float cx = mx + ((float) i + 0.5f) * 104.0f / (float) knobs.size(), cy = my + 24.0f;
            // at() throws for a missing name, so chainKnobs must return only names that are in
            // these params. soundKnobs has the same duty in paintSound.
            drawCardKnob (g, tint, byp, cx, cy, 9.5f, rails::knobValue (knobs[i], f.params.at (knobs[i])));
            g.setColour (theme::textFaint.withAlpha (byp ? 0.4f : 0.8f));
            g.setFont (mono (7.0f));
            cardText (g, knobs[i].substring (0, 8), whole (cx - 20.0f, cy + 11.5f, 40.0f, 9.0f), juce::Justification::centred);
        }
        ++drawn;
        mx += 110.0f;
        if (drawn % cols == 0)
        {
            mx = x;
            my += 59.0f;
        }
    }
    // More effects than drawn means the loop stopped at two full rows, so the module this count
    // sits on exists. With 8 effects in 3 columns it reads "+2".
    if (n > drawn)
    {
        // In the bottom right corner of the second row's last module.
        g.setColour (theme::textDim);
        g.setFont (theme::monoFontPlain (8.5f));
        cardText (g, "+" + juce::String (n - drawn), whole (x + 110.0f * (float) (cols - 1) + 104.0f - 28.0f, y + 1.0f + 59.0f + 41.0f, 26.0f, 12.0f),
              juce::Justification::centredLeft);
    }
    if (kind != rails::master)
        return;

    const float gy = y + 59.0f * (float) rails::masterRows (n, cols) + 4.0f;
    g.setColour (theme::base0);
    g.fillRoundedRectangle (x, gy + 4.0f, W - 64.0f, 5.0f, 2.5f);
    // The thumb's centre runs from 3 inside the rail's left end to 3 inside its right end as the
    // position goes from 0 to 30. With W 330, position 15 puts it at x + 133, the middle of the
    // 266 long rail.
    const float tx = x + 3.0f + (W - 70.0f) * (float) rails::faderPosition (gainDb) / 30.0f;
    const bool changed = rails::masterGainChanged (gainDb);
    g.setColour ((changed ? theme::orange : tint).withAlpha (0.95f));
    g.fillRoundedRectangle (tx - 2.6f, gy + 1.0f, 5.2f, 11.0f, 2.0f);
    g.setColour (changed ? theme::orange : theme::textDim);
    g.setFont (theme::monoFontPlain (8.0f));
    cardText (g, "gain " + juce::String (gainDb, 1) + "dB", whole (x + W - 58.0f, gy, 60.0f, 13.0f), juce::Justification::centredLeft);
}

void ActionCard::paintSound (juce::Graphics& g, float x, float y, float W, float H) const
{
    // The plate leaves 3 free at the bottom but is never lower than 26, even when the body has
    // less room.
    const float fh = H - 3.0f > 26.0f ? H - 3.0f : 26.0f;
    // The clip keeps the artwork inside the rounded corners. The saved state brings back the old
    // clip at each of the returns below; without it the summary that paintFace draws next would be
    // clipped too.
    juce::Graphics::ScopedSaveState clip (g);
    juce::Path plate;
    plate.addRoundedRectangle (x, y, W, fh, 5.0f);
    g.reduceClipRegion (plate);

    // The same name picks the device's style and is written on the plate; without a source the
    // summary serves for both.
    const auto name = sourceRef.isNotEmpty() ? sourceRef : summary;
    const auto style = mivodaw::deviceStyleFor (name);
    const auto c = style.colour, cd = style.darkColour;
    faces::drawFaceArt (g, style, 0, { x, y, W, fh });
    g.setGradientFill (juce::ColourGradient (c.withAlpha (0.16f), x, y, cd.withAlpha (0.05f), x + W, y + fh, false));
    g.fillRect (x, y, W, fh);
    g.setColour (c.withAlpha (0.248f));
    g.drawRoundedRectangle (x + 0.5f, y + 0.5f, std::max (W - 1.0f, 0.0f), std::max (fh - 1.0f, 0.0f), 5.0f, 1.0f);
    g.setColour (theme::text.withAlpha (0.94f));
    g.setFont (bold (10.5f));
    cardText (g, name, whole (x + 8.0f, y, std::max (W - 16.0f, 0.0f), fh), juce::Justification::centredLeft);
    g.setColour (c.brighter (0.2f).withAlpha (0.9f));
    g.setFont (boldKerned (7.0f));
    cardText (g, style.category.toUpperCase(), whole (x + 8.0f, y + 3.0f, W - 16.0f, std::max (fh - 6.0f, 0.0f)), juce::Justification::topRight);
    if (preset.isNotEmpty())
    {
        g.setColour (theme::textDim.withAlpha (0.9f));
        g.setFont (theme::monoFontPlain (7.5f));
        cardText (g, preset.fromLastOccurrenceOf ("/", false, false), whole (x + 8.0f, y + 2.0f, W - 16.0f, std::max (fh - 4.0f, 0.0f)),
              juce::Justification::bottomLeft);
    }

    // Without parameters the plate shows the notes, if there are some and it is higher than 36;
    // with parameters it shows knobs, if it is higher than 40.
    if (params.empty())
    {
        if (notePoints.empty() || fh <= 36.0f)
            return;
        const float ny = y + 18.0f, nh = std::max (std::max (fh - 8.0f, 0.0f) - 14.0f, 0.0f);
        const float nw = std::max (W - 16.0f, 0.0f);
        // The limits start crossed, at the far ends of the MIDI pitch range, so the first note
        // sets both.
        float lo = 127.0f, hi = 0.0f;
        for (const auto& p : notePoints)
        {
            lo = std::min (lo, p[1]);
            hi = std::max (hi, p[1]);
        }
        // Both divisors are at least 1. Notes of a single pitch would otherwise divide by zero;
        // with a span of 1 they lie along the bottom edge.
        const float span = std::max (hi - lo, 1.0f), L = std::max (notesEnd, 1.0f);
        g.setColour (c.withAlpha (0.1f));
        // A line every four beats, or every so many of four that they stand at
        // least a pixel apart: a long song draws no more lines than the card has room for.
        const float every = 4.0f * std::max (1.0f, std::ceil (L / 4.0f / std::max (1.0f, nw)));
        const int lines = theme::heldInt (std::floor (L / every), 0, (int) nw + 1);
        for (int i = 0; i <= lines; ++i)
            g.fillRect ((float) (int) (x + 8.0f + (float) i * every / L * nw), ny, 1.0f, nh);
        for (const auto& p : notePoints)
        {
            const float px = x + 8.0f + p[0] / L * nw, py = ny + nh - (p[1] - lo) / span * nh;
            // The third value sets the opacity: 0 gives 0.3 and 1 gives 0.85, and values beyond
            // that are held, so quiet notes stay visible.
            g.setColour (c.withAlpha (std::clamp (0.3f + 0.55f * p[2], 0.3f, 0.85f)));
            g.fillEllipse (px - 1.1f, py - 1.1f, 2.2f, 2.2f);
        }
        return;
    }
    if (fh <= 40.0f)
        return;
    const auto knobs = rails::soundKnobs (params);
    const auto colour = isLive() ? theme::violet : theme::accent;
    const bool dim = state == rails::settled || state == rails::kept || state == rails::passed;
    const float m = (float) knobs.size();
    for (int i = 0; i < knobs.size(); ++i)
    {
        const float cx = x + 8.0f + ((float) i + 0.5f) * (W - 16.0f) / m, cy = y + 19.0f + 0.5f * std::max (fh - 20.0f, 0.0f);
        drawCardKnob (g, colour, dim, cx, cy, 9.0f, rails::knobValue (knobs[i], params.at (knobs[i])));
        g.setColour (theme::textFaint.withAlpha (0.8f));
        g.setFont (mono (7.0f));
        cardText (g, rails::soundKnobLabel (knobs[i]), whole (cx - 22.0f, cy + 10.0f, 44.0f, 8.0f), juce::Justification::centred);
    }
}

void ActionCard::paintMix (juce::Graphics& g, float x, float y, float W) const
{
    // Without levels there is nothing true to show, so no fader is drawn at a made-up position.
    if (! hasLevels)
        return;
    const auto col = isLive() ? theme::violet : theme::textFaint;
    g.setColour (theme::base0);
    g.fillRoundedRectangle (x + 2.0f, y + 10.0f, W - 106.0f, 5.0f, 2.5f);
    g.setColour (juce::Colours::white.withAlpha (0.1f));
    for (const float f : { 0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f })
        g.fillRect (x + 2.0f + (W - 106.0f) * f, y + 8.0f, 1.0f, 2.0f);
    // The thumb is 6 wide and its centre stays 3 inside the rail at both ends, so it never sticks
    // out for positions from 0 to 30. The 106 taken from W leave room for the dB text and the pan
    // knob.
    const float tx = x + 5.0f + (W - 112.0f) * (float) rails::faderPosition (gainDb) / 30.0f;
    g.setColour (col.withAlpha (0.35f));
    g.fillRoundedRectangle (tx - 4.5f, y + 4.5f, 9.0f, 16.0f, 3.0f);
    g.setColour (col.brighter (0.2f).withAlpha (1.0f));
    g.fillRoundedRectangle (tx - 3.0f, y + 6.0f, 6.0f, 13.0f, 2.2f);
    g.setColour (theme::text.withAlpha (0.9f));
    g.setFont (mono (8.5f));
    cardText (g, juce::String (gainDb, 1) + "dB", whole (x + W - 98.0f, y + 3.0f, 44.0f, 14.0f), juce::Justification::centredLeft);
    // Pan from -1 to 1 becomes the knob's 0 to 1: -0.5 gives 0.25, and the centre gives 0.5, which
    // points straight up.
    drawCardKnob (g, col, false, x + W - 26.0f, y + 12.0f, 8.0f, (float) (0.5 * pan + 0.5));
    g.setColour (theme::textFaint.withAlpha (0.8f));
    g.setFont (mono (7.0f));
    cardText (g, rails::panText (pan), whole (x + W - 46.0f, y + 22.0f, 42.0f, 9.0f), juce::Justification::centred);
}

void ActionCard::paintSends (juce::Graphics& g, float x, float y, float W) const
{
    if (sends.empty())
    {
        g.setColour (theme::textFaint.withAlpha (0.5f));
        g.setFont (theme::monoFontPlain (9.5f));
        cardText (g, "sends cleared", whole (x, y, W, 15.0f), juce::Justification::centredLeft);
        return;
    }
    const auto col = isLive() ? theme::violet : theme::accent;
    // The first three sends get a row, 16 apart; further ones are not shown.
    for (size_t i = 0; i < std::min<size_t> (sends.size(), 3); ++i)
    {
        const auto& s = sends[i];
        const float ry = y + 16.0f * (float) i;
        g.setColour (theme::base0.withAlpha (0.7f));
        g.fillRoundedRectangle (x, ry, W, 14.0f, 3.0f);
        g.setColour (col.withAlpha (0.32f));
        g.fillRoundedRectangle (x, ry, std::max (rails::sendFill (s.gainDb) * W, 0.0f), 14.0f, 3.0f);
        g.setColour (col.withAlpha (0.85f));
        g.fillEllipse (x + 4.0f, ry + 5.0f, 4.0f, 4.0f);
        g.setColour (theme::text.withAlpha (0.92f));
        g.setFont (boldKerned (7.5f));
        cardText (g, "-> " + s.bus.toUpperCase(), whole (x + 12.0f, ry, W - 12.0f, 14.0f), juce::Justification::centredLeft);
        g.setColour (theme::textDim);
        g.setFont (mono (7.5f));
        cardText (g, juce::String (s.gainDb) + " dB", whole (x, ry, std::max (W - 5.0f, 0.0f), 14.0f), juce::Justification::centredRight);
    }
}

void ActionCard::paintMotion (juce::Graphics& g, juce::Colour tint, float x, float y, float W) const
{
    // Set before the branch, as the "cleared" text and the lane names share this font.
    g.setFont (mono (8.5f));
    const size_t n = automation.size();
    if (n == 0)
    {
        g.setColour (theme::textFaint.withAlpha (0.5f));
        cardText (g, "motion cleared", whole (x, y, W, 13.0f), juce::Justification::centredLeft);
        return;
    }
    const size_t rows = std::min<size_t> (n, 2);
    g.setColour (theme::text.withAlpha (0.8f));
    for (size_t i = 0; i < rows; ++i)
    {
        // The last two lanes are listed in their stored order: of 5 lanes, those at 3 and 4. rows
        // never exceeds n, so the unsigned subtraction can't wrap. The curve below belongs to the
        // last of them.
        const auto& lane = automation[n - rows + i];
        cardText (g, lane.target + "  (" + juce::String ((int) lane.points.size()) + " pts)", whole (x, y + 14.0f * (float) i, W, 13.0f),
              juce::Justification::centredLeft);
    }
    const auto& pts = automation.back().points;
    if (pts.size() < 2)
        return;
    // The first and last points give the range in beats, so the points have to be in beat order
    // for the curve to stay within W. The values may rise and fall, so their range is searched for
    // instead.
    const double b0 = pts.front().beat;
    double b1 = pts.back().beat;
    // Points that share one beat would divide by zero; with a range of 1 they all stand at the
    // left edge. Equal values are handled the same way below and give a flat line at the bottom.
    if (b1 <= b0)
        b1 = b0 + 1.0;
    double lo = pts.front().v, hi = pts.front().v;
    for (const auto& p : pts)
    {
        lo = std::min (lo, p.v);
        hi = std::max (hi, p.v);
    }
    if (hi == lo)
        hi = lo + 1.0;
    // by is the curve's bottom edge, and the curve rises up to 16 above it. With two names it
    // spans y + 30 to y + 46, clear of the text, which ends at y + 27.
    const float by = y + 14.0f * (float) rows + 18.0f;
    juce::Path line;
    g.setColour (tint.withAlpha (0.85f));
    for (size_t i = 0; i < pts.size(); ++i)
    {
        const float px = x + (float) ((pts[i].beat - b0) / (b1 - b0)) * W;
        const float py = by - (float) ((pts[i].v - lo) / (hi - lo)) * 16.0f;
        g.fillEllipse (px - 1.6f, py - 1.6f, 3.2f, 3.2f);
        if (i == 0)
            line.startNewSubPath (px, py);
        else
            line.lineTo (px, py);
    }
    g.setColour (tint.withAlpha (0.65f));
    g.strokePath (line, juce::PathStrokeType (1.3f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void ActionCard::paintBuses (juce::Graphics& g, juce::Colour tint, float x, float y, float W) const
{
    if (buses.empty())
    {
        g.setColour (theme::textFaint.withAlpha (0.5f));
        g.setFont (theme::monoFontPlain (9.5f));
        cardText (g, "no buses", whole (x, y, W, 15.0f), juce::Justification::centredLeft);
        return;
    }
    // Three rows at most, as in paintSends. The id has a column of 52, so the chain texts line up
    // at 54 whatever the id's length.
    for (size_t i = 0; i < std::min<size_t> (buses.size(), 3); ++i)
    {
        const float ry = y + 16.0f * (float) i;
        g.setColour (tint.brighter (0.1f).withAlpha (0.9f));
        g.setFont (boldKerned (8.0f));
        cardText (g, buses[i].id.toUpperCase(), whole (x, ry, 52.0f, 14.0f), juce::Justification::centredLeft);
        g.setColour (theme::text.withAlpha (0.78f));
        g.setFont (mono (8.5f));
        cardText (g, rails::busChainText (buses[i]), whole (x + 54.0f, ry, W - 54.0f, 14.0f), juce::Justification::centredLeft);
    }
}

void ActionCard::paintEars (juce::Graphics& g, float x, float y, float W) const
{
    const float cw = W / 3.0f;
    // Labels, values and colours stand in one table, and the loop below counts to 3: a further
    // column needs both that count and the division of W changed.
    const struct
    {
        const char* label;
        juce::String value;
        juce::Colour colour;
    } columns[] { { "peak dBFS", juce::String (peakDb, 1), theme::text },
                  { "clipped", juce::String (clippedCount), clippedCount != 0 ? theme::pink : theme::green },
                  { "LUFS", juce::String (lufs, 1), theme::text } };
    for (int i = 0; i < 3; ++i)
    {
        const float cx = x + (float) i * cw;
        g.setColour (theme::textFaint);
        g.setFont (theme::fontOf (9.0f));
        cardText (g, columns[i].label, whole (cx, y, cw - 6.0f, 32.0f), juce::Justification::topLeft);
        g.setColour (columns[i].colour);
        g.setFont (monoBold (12.5f));
        cardText (g, columns[i].value, whole (cx, y + 11.0f, cw - 6.0f, 21.0f), juce::Justification::topLeft);
    }
}

void ActionCard::paintBand (juce::Graphics& g, float x, float y, float W, float H) const
{
    const float ph = std::min (H, 18.0f);
    // At least one mark, so that the division below holds when nothing was judged.
    const int np = std::max (bandJudged, 1);
    // The marks take at most 55 percent of W, leaving the rest for the count. With W 200, 10 marks
    // get the full 9 each and 20 get 5.5.
    const float ps = std::min (W * 0.55f / (float) np, 9.0f);
    const float py = y + 0.5f * ph - 4.0f;
    float px = x;
    int drawn = 0;
    for (const auto& line : bandFactors)
    {
        if (drawn >= np)
            break;
        const auto v = rails::bandVerdict (line);
        // Lines with another verdict get no mark and don't count towards np.
        if (v != "in" && v != "over" && v != "under")
            continue;
        const auto c = v == "in" ? theme::green : theme::pink;
        g.setColour (c.withAlpha (0.22f));
        g.fillRoundedRectangle (px - 1.0f, py - 1.0f, std::max (ps, 0.0f), 10.0f, 2.5f);
        g.setColour (c);
        g.fillRoundedRectangle (px, py, ps - 2.0f, 8.0f, 2.0f);
        px += ps;
        ++drawn;
    }
    g.setColour (theme::base0.brighter (0.15f));
    // Goes on from where the loop above stopped, so places without a verdict are filled in grey
    // and the row has np marks in total.
    for (; drawn < np; ++drawn, px += ps)
        g.fillRoundedRectangle (px, py, ps - 2.0f, 8.0f, 2.0f);
    g.setColour (theme::text);
    g.setFont (monoBold (11.0f));
    cardText (g, juce::String (bandInside) + " / " + juce::String (bandJudged),
          whole (px + 6.0f, y, std::max (x + W - (px + 6.0f), 0.0f), ph), juce::Justification::centredLeft);

    float ry = y + ph + std::min (H - ph, 2.0f);
    // What is left under the marks and a gap of up to 2. A body 76 high leaves 56, which is four
    // rows of 12 and one of 8, as each row takes no more than the rest.
    float rem = H - ph - std::min (H - ph, 2.0f);
    int rows = 0;
    for (const auto& line : bandFactors)
    {
        const auto v = rails::bandVerdict (line);
        if (v != "over" && v != "under")
            continue;
        // Eight rows at most. The count goes up for the first line outside the band, so 0 after
        // the loop means there was none.
        if (rows++ >= 8)
            break;
        // The fields are split at "|". Indexing a StringArray past its end gives an empty string,
        // so a line with fewer fields draws blanks there.
        const auto tokens = juce::StringArray::fromTokens (line, "|", {});
        const float rh = std::min (rem, 12.0f);
        const auto area = whole (x + 9.0f, ry, W - 9.0f, rh);
        g.setColour (theme::pink.withAlpha (0.9f));
        g.fillEllipse (x + 1.0f, ry + 0.5f * rh - 2.0f, 4.0f, 4.0f);
        g.setColour (theme::text.withAlpha (0.9f));
        g.setFont (monoBold (7.5f));
        cardText (g, tokens[0].replaceCharacter ('_', ' '), area, juce::Justification::centredLeft);
        g.setColour (theme::textDim);
        g.setFont (mono (7.5f));
        cardText (g, tokens[1] + "  " + v + "  " + tokens[2].upToFirstOccurrenceOf (" (", false, false).substring (0, 22), area,
              juce::Justification::centredRight);
        ry += rh;
        rem -= rh;
    }
    if (rows == 0)
    {
        g.setColour (theme::green.withAlpha (0.9f));
        g.setFont (theme::monoFontPlain (7.5f));
        cardText (g, "every judged factor inside the records' band", whole (x, ry, W, std::min (rem, 12.0f)), juce::Justification::centredLeft);
    }
}

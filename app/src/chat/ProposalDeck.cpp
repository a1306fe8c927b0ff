/*
 * Paints the review strip for a take, places its buttons and turns clicks into callbacks. State
 * sits in the DeckData base: refreshMode passes it through refreshDeck and acts on the flags that
 * come back, resized stores the areas layoutDeck returns, and paintAt draws from both. While
 * painting, one working area shrinks: loudness, match jewel and checks take their width from its
 * right, then the summary pieces fill it from the left, so code order is priority. Painting also
 * records where the jewel, span chip and hunk arrows ended up. Fades are computed from stored
 * start times and the time handed to paintAt.
 */
#include "chat/ProposalDeck.h"
#include "base/SnapshotSwitch.h"
#include "studio/ViewState.h"
#include "theme/Fonts.h"
#include "theme/Hardware.h"
#include "theme/Palette.h"
#include "theme/SheetStore.h"
#include "theme/UiClock.h"
#include <cmath>
#include <optional>

using namespace mivodaw::chat;

// The snapshot switch is read once, here. The deck's own surface lets the mouse through while its
// children still get it; openNote and closeNote switch this. The bar and the box start hidden, as
// addChildComponent does not show them.
ProposalDeck::ProposalDeck (mivodaw::studio::PanelContext& c) : stillMode (mivodaw::base::snapshotSwitchOn()), context (c)
{
    setInterceptsMouseClicks (false, true);
    addChildComponent (itemsBar);
    addChildComponent (noteBox);
    noteBox.setTextToShowWhenEmpty (noteBoxPlaceholder, theme::textFaint);
    // The callback is looked up when Enter is pressed, so onNote may be set after construction.
    noteBox.onReturnKey = [this]
    {
        if (onNote)
            onNote (noteBox.getText());
    };
    noteBox.onEscapeKey = [this] { closeNote(); };
}

ProposalDeck::~ProposalDeck() = default;

// The deck keeps plain pointers, so the five widgets must outlive their use in resized. Each
// toFront puts its widget above the one before, so the list order is the stacking order, lowest
// first. The closing resized places them at once.
void ProposalDeck::attach (juce::Component& b, juce::Button& audition, juce::Button& explain, juce::Button& keep, juce::Button& pass)
{
    badge = &b;
    auditionButton = &audition;
    explainButton = &explain;
    keepButton = &keep;
    passButton = &pass;
    // Children in the deck's order: badge, Explain, Audition, KEEP, PASS, then the bar and the box on top.
    for (auto* child : { badge, (juce::Component*) explainButton, (juce::Component*) auditionButton, (juce::Component*) keepButton,
                         (juce::Component*) passButton })
        if (child->getParentComponent() == this)
            child->toFront (false);
    itemsBar.toFront (false);
    noteBox.toFront (false);
    resized();
}

// The start time is taken when busy turns on and goes back to 0 when it turns off. It comes from
// context.nowMs(), whereas the note box's fade is timed with theme::nowMs().
void ProposalDeck::setBusy (bool on)
{
    if (on && busy)
        return; // a sweep that runs is not restarted

    busy = on;
    busyStartMs = on ? context.nowMs() : 0;
    repaint();
}

//==============================================================================
void ProposalDeck::openNote()
{
    // The flag is set before resized because the layout takes it as an input.
    noteOpen = true;
    noteOpenedAt = theme::nowMs();
    setInterceptsMouseClicks (true, true);
    noteBox.setAlpha (1.0f);
    noteBox.setVisible (true);
    resized();
    // JUCE expects a component to be on screen when it takes the keyboard focus, so a box in a
    // hidden window opens without it.
    if (noteBox.isShowing())
        noteBox.grabKeyboardFocus();
    repaint();
}

// Does nothing when the note is already closed, so onNoteClosed runs at most once per opening. The
// callback comes last and finds the flag cleared, the text gone and the layout done.
void ProposalDeck::closeNote()
{
    if (! noteOpen)
        return;
    noteOpen = false;
    setInterceptsMouseClicks (false, true);
    noteBox.clear();
    noteBox.setAlpha (1.0f);
    noteBox.setVisible (false);
    resized();
    repaint();
    if (onNoteClosed)
        onNoteClosed();
}

bool ProposalDeck::refreshMode (int wanted)
{
    const auto now = theme::nowMs();
    // refreshDeck works on the deck's own data and returns what is left for the component to do.
    // cardCount is derived from mode, so it has to be set after this call.
    const auto r = refreshDeck (*this, wanted, now, animated());
    cardCount = mode != 0 ? 1 : 0;
    if (r.setAlpha)
        setAlpha (alpha);
    if (r.closeNote)
    {
        // The box closes the way Escape closes it, and the clicks go back.
        noteOpen = true;
        // closeNote returns at once when noteOpen is false. Setting the flag just before makes the
        // full closing run, whatever refreshDeck left in it; otherwise the box could stay visible
        // and the deck keep its clicks.
        closeNote();
    }
    if (r.layoutChanged && onLayoutChanged)
        onLayoutChanged();
    // A true result tells the caller to lay out the window, so the deck lays itself out here only
    // when that is not asked for.
    if (r.layoutDeck && ! r.relayoutWindow)
        resized();
    repaint();
    return r.relayoutWindow;
}

void ProposalDeck::fadeOutDone()
{
    // Mode 0 without fadingOut makes paintAt return at once. The opacity goes back to full here,
    // or the next take would come up on a deck that is still transparent. The callback runs last,
    // so the window sees the final state.
    mode = previousMode = 0;
    fadingOut = false;
    alpha = 1.0f;
    setAlpha (1.0f);
    cardCount = 0;
    if (onLayoutChanged)
        onLayoutChanged();
}

//==============================================================================
void ProposalDeck::resized()
{
    DeckLayoutIn in;
    in.bounds = getLocalBounds();
    // A widget that was not attached counts as not shown. isVisible reads the widget's own flag
    // and not whether it is on screen, so the layout also works while the window is hidden.
    auto shown = [] (juce::Component* c) { return c != nullptr && c->isVisible(); };
    in.passShown = shown (passButton);
    in.keepShown = shown (keepButton);
    in.auditionShown = shown (auditionButton);
    in.explainShown = shown (explainButton);
    in.badgeShown = shown (badge);
    in.badgeWidth = badge != nullptr ? badge->getWidth() : 0;
    in.itemsBarShown = itemsBar.isVisible();
    in.noteOpen = noteOpen;
    in.earsShown = earsShown;
    const auto L = layoutDeck (in);

    const std::pair<juce::Component*, juce::Rectangle<int>> placed[] {
        { passButton, L.pass }, { keepButton, L.keep }, { auditionButton, L.audition }, { explainButton, L.explain }, { badge, L.badge },
    };
    // Bounds are relative to the parent, so a widget that sits in another component is skipped
    // here, although its visibility has gone into the layout.
    for (const auto& [c, area] : placed)
        if (c != nullptr && c->getParentComponent() == this && c->isVisible())
            c->setBounds (area);
    infoArea = L.info;
    reasonChipAreas = L.reasonChips;
    noteHintArea = L.noteHint;
    noteBox.setBounds (L.noteBox);
    if (itemsBar.isVisible())
        itemsBar.setBounds (L.itemsBar);
}

void ProposalDeck::mouseUp (const juce::MouseEvent& e)
{
    // The four flags tell deckClickAt which callbacks are set, in the order jewel, hunk, span,
    // note. The switch calls without checking again, and an empty std::function throws when
    // called, so the answer must not name a kind whose flag was false.
    const auto click = deckClickAt (*this, e.getPosition(), { (bool) onToggleLevelMatch, (bool) onWalkHunk, (bool) onShowSpan, (bool) onNote });
    switch (click.kind)
    {
        case DeckClick::levelMatch: onToggleLevelMatch(); break;
        case DeckClick::walkHunk: onWalkHunk (click.value); break;
        case DeckClick::showSpan: onShowSpan (spanStartBeat, spanEndBeat); break;
        case DeckClick::reason: onNote (passReasons()[click.value]); break;
        case DeckClick::none: break;
    }
}

//==============================================================================
namespace
{
juce::Font deckBold (float h) { return theme::fontOf (h, juce::Font::bold); }
juce::Font deckMono (float h) { return theme::monoOf (h); }

// Modes 1 and 3 have colours of their own; the rest, 0 included, share the accent.
juce::Colour modeColourOf (int mode)
{
    if (mode == 1)
        return theme::violet;
    if (mode == 3)
        return theme::green;
    return theme::accent;
}

juce::Colour stateColour (int state)
{
    return state == 2 ? theme::green : state == 1 ? theme::orange : theme::pink;
}

// Draws one check in a column 33 px high: the light is centred at 8, the label starts at 15 and
// the value runs from 24 to 33. A negative state gives a hollow pink ring, which sets it apart
// from state 0, a filled pink light.
void statCell (juce::Graphics& g, float x, float y, float w, const juce::String& label, int state, const juce::String& value)
{
    const float cx = x + w / 2.0f, cy = y + 8.0f;
    if (state >= 0)
    {
        const auto c = stateColour (state);
        g.setColour (c.withAlpha (0.3f));
        g.fillEllipse (cx - 5.5f, cy - 5.5f, 11.0f, 11.0f);
        g.setColour (c);
        g.fillEllipse (cx - 3.0f, cy - 3.0f, 6.0f, 6.0f);
    }
    else
    {
        g.setColour (theme::pink);
        g.drawEllipse (cx - 3.0f, cy - 3.0f, 6.0f, 6.0f, 1.2f);
    }
    g.setColour (theme::textDim);
    g.setFont (theme::monoOf (7.5f, juce::Font::bold));
    g.drawText (label, juce::Rectangle<float> (x, y + 15.0f, w, 10.0f), juce::Justification::centred, false);
    if (value.isNotEmpty())
    {
        g.setColour (theme::textFaint);
        g.setFont (theme::monoOf (7.0f));
        g.drawText (value, juce::Rectangle<float> (x, y + 24.0f, w, 9.0f), juce::Justification::centred, false);
    }
}

// The left-hand summary's pieces: each takes its text's width from the left
// end of the working area when it fits, then a 5 px gap.
struct Summary
{
    juce::Graphics& g;
    // A reference to the caller's working area: a piece placed here shrinks it, so the next piece
    // starts where this one and its gap end.
    juce::Rectangle<float>& A;
    float flash;

    std::optional<juce::Rectangle<float>> place (const juce::String& text)
    {
        // A text 100 px wide needs more than 129 px of room and takes 126, then a gap of up to 5.
        // A piece that does not fit takes nothing, so a shorter one after it may still be placed.
        // The font measured here must match the one the callers draw with.
        const float tw = theme::textWidth (deckBold (9.5f), text);
        if (! (tw + 29.0f < A.getWidth()))
            return std::nullopt;
        const float width = std::min (A.getWidth(), tw + 26.0f);
        const juce::Rectangle<float> r (A.getX(), A.getY() + 9.0f, width, std::max (A.getHeight() - 18.0f, 0.0f));
        A.removeFromLeft (width);
        A.removeFromLeft (std::min (A.getWidth(), 5.0f));
        return r;
    }

    // A text chip: relief and stripe lifted by the flash.
    void textChip (const juce::String& text, juce::Colour colour, float a, float b)
    {
        // With a at 0.16 and b at 0.95, a full flash of 1 gives 0.26 and 1.07; the second is
        // capped at 1, the highest alpha.
        if (auto r = place (text))
            theme::drawLabelChip (g, colour, *r, a + 0.1f * flash, std::min (b + 0.12f * flash, 1.0f), text, deckBold (9.5f));
    }
};
} // namespace

void ProposalDeck::paint (juce::Graphics& g) { paintAt (g, theme::nowMs()); }

void ProposalDeck::paintAt (juce::Graphics& g, juce::uint32 now)
{
    // A deck that is fading out is still painted in mode 0, until fadeOutDone clears fadingOut.
    if (mode == 0 && ! fadingOut)
        return;
    const bool anim = animated();
    // Unsigned subtraction stays right when the millisecond counter wraps: from 4294967290 to 4 it
    // gives 10.
    const auto sinceMs = [now] (juce::uint32 t) { return (float) (juce::uint32) (now - t); };
    // One beat takes 1600 ms and runs between 0 and 1: 400 ms into it the value is 1, at 1200 ms
    // it is 0.
    const float pulse = 0.5f + 0.5f * std::sin (juce::MathConstants<float>::twoPi * (float) (now % 1600u) / 1600.0f);
    const float P = anim ? theme::smoothstep (sinceMs (modeChangedAt) / 220.0f) : 1.0f;
    const auto modeColour = modeColourOf (previousMode).interpolatedWith (modeColourOf (mode), P);
    const float w = (float) getWidth(), h = (float) getHeight();
    const juce::Rectangle<float> r (0.5f, 0.5f, std::max (w - 1.0f, 0.0f), std::max (h - 1.0f, 0.0f));

    juce::Graphics::ScopedSaveState save (g);
    // A deck that comes up slides 5 px upwards into place within 230 ms. The shift applies to the
    // drawing alone; the click areas recorded further down are those of the resting position.
    if (mode != 0 && ! fadingOut && anim)
    {
        const float E = theme::smoothstep (sinceMs (shownAt) / 230.0f);
        if (E < 1.0f)
            g.addTransform (juce::AffineTransform::translation (0.0f, (1.0f - E) * 5.0f));
    }

    // Body, sheen, outline.
    g.setColour (theme::base4.withAlpha (0.82f));
    g.fillRoundedRectangle (r, 9.0f);
    g.setColour (modeColour.withAlpha (0.05f + 0.02f * pulse));
    g.fillRoundedRectangle (r, 9.0f);
    const auto sheen = r.withHeight (std::max (0.45f * r.getHeight(), 0.0f));
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.06f), 0.0f, sheen.getY(), juce::Colours::white.withAlpha (0.0f),
                                             0.0f, sheen.getBottom(), false));
    g.fillRoundedRectangle (sheen, 9.0f);
    g.setColour (modeColour.withAlpha (0.28f + 0.3f * pulse));
    g.drawRoundedRectangle (r, 9.0f, 1.2f);

    if (keepInFlight)
    {
        // The streak is 68 px wide and starts 34 px left of the body, so its centre runs from the
        // left edge to the right one in 850 ms. With a body 400 px wide, half way through gives sx
        // = 166.5 and a centre at 200.5.
        const float phase = std::fmod ((float) now / 850.0f, 1.0f);
        const float sx = phase * r.getWidth() + r.getX() - 34.0f;
        juce::ColourGradient sweep (juce::Colours::transparentWhite, sx, 0.0f, juce::Colours::transparentWhite, sx + 68.0f, 0.0f, false);
        sweep.addColour (0.5, theme::green.withAlpha (0.55f));
        g.setGradientFill (sweep);
        g.fillRoundedRectangle (sx, r.getY() - 2.0f, 68.0f, 6.0f, 3.0f);
    }

    if (runClockShown && runSeconds > 0)
    {
        g.setColour (theme::textDim.withAlpha (0.85f));
        g.setFont (deckMono (9.0f));
        g.drawText (runClockText (runSeconds), juce::Rectangle<float> (w - 53.0f, 2.0f, 46.0f, 12.0f), juce::Justification::centredRight, false);
    }

    // Status light.
    auto A = infoArea.toFloat();
    {
        const float d = std::min (A.getWidth(), 18.0f);
        const float cx = A.getX() + d / 2.0f, cy = A.getY() + A.getHeight() / 2.0f;
        A.removeFromLeft (d);
        theme::drawLitLed (g, modeColour, cx, cy, 4.0f);
        g.setColour (modeColour.withAlpha (0.1f + 0.22f * pulse));
        g.drawEllipse (cx - 6.5f, cy - 6.5f, 13.0f, 13.0f, 1.2f);
    }

    if (noteOpen)
    {
        const float Y = anim ? theme::smoothstep (sinceMs (noteOpenedAt) / 200.0f) : 1.0f;
        g.setColour (theme::pink.withAlpha ((0.3f + 0.25f * pulse) * Y));
        g.drawRoundedRectangle (r, 9.0f, 1.2f);
        juce::Graphics::ScopedSaveState chips (g);
        g.addTransform (juce::AffineTransform::translation ((1.0f - Y) * 10.0f, 0.0f));
        // The layer fades the chips as one picture. It is left out once they are practically
        // opaque, and the same flag guards the end call, because begin and end must pair up.
        const bool layer = Y < 0.995f;
        if (layer)
            g.beginTransparencyLayer (Y);
        const auto& reasons = passReasons();
        // The areas date from the last resized and the texts come from passReasons, so the loop
        // stops at the shorter of the two.
        for (int i = 0; i < (int) reasonChipAreas.size() && i < reasons.size(); ++i)
            theme::drawLabelChip (g, theme::pink, reasonChipAreas[(size_t) i].toFloat(), 0.12f, 0.8f, reasons[i], deckBold (9.0f));
        if (layer)
            g.endTransparencyLayer();
        // While the note is open, the pieces below get the hint's columns instead of the full info
        // area; the row's top and height stay.
        A = { (float) noteHintArea.getX(), A.getY(), (float) noteHintArea.getWidth(), A.getHeight() };
    }

    // Loudness readout.
    if (earsShown)
    {
        const float A1 = anim ? theme::smoothstep (sinceMs (earsAt) / 280.0f) : 1.0f;
        // A1 brings the readout in and A2 greys it out: 0 while the measurement is current, rising
        // to 1 within 200 ms after it goes stale. Without animation both jump to their end values.
        const float A2 = ! earsStale ? 0.0f : (anim ? theme::smoothstep (sinceMs (earsStaleAt) / 200.0f) : 1.0f);
        const float q = std::min (A.getWidth(), 192.0f);
        const juce::Rectangle<float> S (A.getRight() - q, A.getY() + 7.0f, q, std::max (A.getHeight() - 14.0f, 0.0f));
        A.removeFromRight (q);
        juce::Graphics::ScopedSaveState ears (g);
        if (A1 < 1.0f)
            g.addTransform (juce::AffineTransform::translation ((1.0f - A1) * 12.0f, 0.0f));
        const int accent = loudnessAccent (clipped, peakDb);
        const auto accentColour = accent == 2 ? theme::pink : accent == 1 ? theme::orange : theme::green;
        const auto V = accentColour.interpolatedWith (theme::textFaint, A2);
        // Once fully shown, text is drawn at 0.95 when current and at 0.45 when stale.
        const float T = (0.95f - 0.5f * A2) * A1;
        g.setColour (theme::base0.withAlpha (0.75f * A1));
        g.fillRoundedRectangle (S, 8.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.45f * A1), 0.0f, S.getY(), juce::Colours::transparentBlack, 0.0f,
                                                 S.getY() + 6.0f, false));
        g.fillRoundedRectangle (S, 8.0f);
        g.setColour (juce::Colours::white.withAlpha (0.07f * A1));
        g.drawRoundedRectangle (S.expanded (0.5f), 8.5f, 1.0f);
        g.setColour (V.withAlpha (0.35f * T));
        g.drawRoundedRectangle (S.reduced (std::min (0.5f, S.getWidth() / 2.0f), std::min (0.5f, S.getHeight() / 2.0f)), 8.0f, 1.0f);

        const float m = std::min (std::max (q - 18.0f, 0.0f), 40.0f);
        theme::drawStateChip (g, theme::green2, theme::yellow, false, { S.getX() + 9.0f, A.getY() + 13.0f },
                              { m, std::max (A.getHeight() - 26.0f, 0.0f) }, (1.0f - 0.45f * A2) * A1 * loudnessLevel (lufs));
        const float rowY = A.getY() + 9.0f, rowH = A.getHeight() < 18.0f ? 0.0f : A.getHeight() - 18.0f;
        // The row shares out what is left from left to right. At the full 192 px, 174 remain
        // inside the margins, 134 after the 40 px meter and 128 after the gap; loudness takes 66
        // and peak 50, leaving 12, enough for the clip dot. In a narrow strip room can go below
        // zero, hence the clamps on the widths.
        float room = std::max (q - 18.0f, 0.0f) - m;
        float x = S.getX() + 9.0f + m + std::min (6.0f, std::max (room, 0.0f));
        room -= 6.0f;
        const float lufsW = std::max (0.0f, std::min (room, 66.0f));
        g.setColour (V.withAlpha (T));
        g.setFont (deckMono (10.5f));
        g.drawText (juce::String (lufs, 1) + " LUFS", juce::Rectangle<float> (x, rowY, lufsW, rowH), juce::Justification::centredLeft, true);
        x += lufsW;
        room -= lufsW;
        const float peakW = std::max (0.0f, std::min (room, 50.0f));
        g.setColour (theme::textDim.interpolatedWith (theme::textFaint, A2).withAlpha (T));
        g.setFont (deckMono (9.0f));
        g.drawText (juce::String (peakDb, 1) + " pk", juce::Rectangle<float> (x, rowY, peakW, rowH), juce::Justification::centredLeft, true);
        const float mid = rowY + rowH / 2.0f;
        if (room - peakW > 9.0f)
        {
            g.setColour (V.withAlpha (T));
            g.fillEllipse (x + peakW + 2.0f, mid - 3.5f, 7.0f, 7.0f);
            // The count keeps at least its own width: at the full 192 px the room ends at the dot.
            const auto count = juce::String (std::max (clipped, 0));
            g.setFont (deckMono (9.0f));
            const float countW = std::max (room - peakW - 13.0f, theme::textWidth (deckMono (9.0f), count) + 1.0f);
            g.drawText (count, juce::Rectangle<float> (x + peakW + 13.0f, rowY, countW, rowH), juce::Justification::centredLeft, false);
        }
    }

    // MATCH jewel.
    matchJewelArea = {};
    // The area was emptied just before, so a jewel that is not drawn leaves no old area behind. It
    // needs more than 116 px: 104 for itself, 6 for the gap and some remainder. A waiting match
    // shows it even without a loudness readout.
    if (((earsShown && matchJewelShown) || matchWaiting) && A.getWidth() > 116.0f)
    {
        const juce::Rectangle<float> J (A.getRight() - 104.0f, A.getY() + 8.0f, 104.0f, std::max (A.getHeight() - 16.0f, 0.0f));
        A.removeFromRight (104.0f);
        matchJewelArea = J.getSmallestIntegerContainer();
        const auto C = levelMatched ? theme::lilac : theme::textFaint;
        g.setColour (theme::base0.withAlpha (0.55f));
        g.fillRoundedRectangle (J, 7.0f);
        g.setColour (C.withAlpha (0.45f));
        g.drawRoundedRectangle (J.getX() + 0.5f, J.getY() + 0.5f, 103.0f, std::max (J.getHeight() - 1.0f, 0.0f), 7.0f, 1.0f);
        g.setColour (C.withAlpha (0.95f));
        g.setFont (deckMono (9.0f));
        g.drawText (matchWaiting ? juce::String (matchWaitingText) : matchJewelText (levelMatched, matchGainDb),
                    juce::Rectangle<float> (J.getX() + 6.0f, J.getY(), 92.0f, J.getHeight()),
                    juce::Justification::centred, false);
        A.removeFromRight (std::min (A.getWidth(), 6.0f));
    }

    // The producer's checks.
    if (const int G = checksSectionWidth (*this); G > 0 && A.getWidth() > 140.0f)
    {
        // The section may be narrower than its wanted width; the cells then use up the room from
        // left to right, and late ones shrink down to zero. The verdict badge gets what remains,
        // at most 44 px.
        const float gw = std::min (A.getWidth(), (float) G);
        const juce::Rectangle<float> sec (A.getRight() - gw, A.getY() + 7.0f, gw, std::max (A.getHeight() - 14.0f, 0.0f));
        A.removeFromRight (gw);
        g.setColour (theme::base0.withAlpha (0.45f));
        g.fillRoundedRectangle (sec, 8.0f);
        float x = sec.getX() + 5.0f, room = gw - 10.0f;
        for (const auto& cell : checkCells (*this))
        {
            const float cw = std::max (0.0f, std::min (room, (float) cell.width));
            statCell (g, x, sec.getY(), cw, cell.label, cell.state, cell.value);
            x += cw;
            room -= cw;
        }
        if (gateVerdict.isNotEmpty())
            theme::drawLabelChip (g, gatePassed (gateVerdict) ? theme::green : theme::orange,
                                  { x, A.getY() + 11.0f, std::max (0.0f, std::min (room, 44.0f)), std::max (sec.getHeight() - 8.0f, 0.0f) }, 0.14f, 0.9f,
                                  gateBadgeText (gateVerdict), deckBold (8.0f));
        A.removeFromRight (std::min (A.getWidth(), 6.0f));
    }

    // Left-hand summary: first what the producer is composing (its step and the plan's moves).
    Summary s { g, A, flash };
    // The calls from here on are in order of importance, since an earlier piece takes its width
    // first. An empty text gives no chip.
    if (const auto step = composeStepText (composeStep, composeSteps, composeTry); step.isNotEmpty())
        s.textChip (step, modeColour, 0.16f, 0.95f);
    for (const auto& label : planLabels)
        if (label.isNotEmpty())
            s.textChip (label, theme::lilac, 0.12f, 0.85f);
    // Cleared first, so that a missing span or a chip that does not fit leaves no old area. A
    // negative start beat means there is no span.
    spanChipArea = {};
    if (spanLabel.isNotEmpty() && spanStartBeat >= 0)
        if (auto area = s.place (spanLabel + " >"))
        {
            theme::drawLabelChip (g, theme::accent, *area, 0.15f, 0.95f, spanLabel + " >", deckBold (9.5f));
            spanChipArea = area->getSmallestIntegerContainer();
        }
    if (notesAdded + notesRemoved + notesChanged > 0)
        s.textChip (noteCountsText (notesAdded, notesRemoved, notesChanged), modeColour, 0.16f, 0.95f);
    if (propertyChanges > 0)
        s.textChip (juce::String (propertyChanges) + " prop", theme::textDim, 0.1f, 0.7f);

    // Both arrows are cleared before the test for the same reason. The walker does not go through
    // place: it may be squeezed below its wanted width, but needs more than 108 px.
    prevHunkArea = nextHunkArea = {};
    if (const int wanted = hunkWalkerWidth (loudHunks, hunkCount); wanted > 0 && A.getWidth() > 108.0f)
    {
        const juce::Rectangle<float> H (A.getX(), A.getY() + 9.0f, std::min (A.getWidth(), (float) wanted), std::max (A.getHeight() - 18.0f, 0.0f));
        g.setColour (theme::lilac.withAlpha (0.14f + 0.1f * flash));
        g.fillRoundedRectangle (H, 7.0f);
        g.setColour (theme::lilac.withAlpha (0.5f));
        g.drawRoundedRectangle (H.reduced (0.5f), 7.0f, 1.0f);
        prevHunkArea = juce::Rectangle<float> (H.getX(), H.getY(), 20.0f, H.getHeight()).getSmallestIntegerContainer();
        nextHunkArea = juce::Rectangle<float> (H.getRight() - 20.0f, H.getY(), 20.0f, H.getHeight()).getSmallestIntegerContainer();
        g.setFont (deckBold (10.0f));
        // hunkIndex counts from 1, so at 1 of 3 the left arrow is dim and the right one bright.
        // Dimming changes the paint alone; the arrow's area stays set.
        g.setColour (theme::lilac.withAlpha (hunkIndex > 1 ? 0.95f : 0.35f));
        g.drawText ("<", prevHunkArea, juce::Justification::centred, false);
        g.setColour (theme::lilac.withAlpha (hunkIndex < hunkCount ? 0.95f : 0.35f));
        g.drawText (">", nextHunkArea, juce::Justification::centred, false);
        g.setColour (theme::lilac.withAlpha (0.95f));
        g.setFont (deckMono (9.5f));
        g.drawText (hunkWalkerText (hunkIndex, hunkCount, loudHunks), H.withTrimmedLeft (20.0f).withTrimmedRight (20.0f),
                    juce::Justification::centred, false);
        // The walker takes its width and gap off by hand, as place does for the chips.
        A.removeFromLeft (H.getWidth());
        A.removeFromLeft (std::min (A.getWidth(), 5.0f));
    }

    for (const auto& chip : trackChips)
        if (auto area = s.place (chip.text))
            theme::drawLabelChip (g, chip.colour, *area, 0.13f + 0.1f * flash, std::min (0.85f + 0.12f * flash, 1.0f), chip.text, deckBold (9.5f));

    // The names form a single chip, so they are shown together or not at all. Coming last, it gets
    // whatever room is left; more than nine names are not tried.
    if (sectionNames.size() >= 1 && sectionNames.size() <= 9)
        s.textChip (sectionNames.joinIntoString (" > "), theme::textFaint, 0.07f, 0.6f);
}

//==============================================================================
mivodaw::studio::SpanJumpRig mivodaw::chat::spanJumpRig (ProposalDeck& deck, studio::PanelContext& context)
{
    // The functions below hold references to the deck and the context, so the rig must not be used
    // after either is gone. giveSpan writes the fields without asking for a repaint.
    studio::SpanJumpRig rig;
    rig.giveSpan = [&deck] (const studio::DeckSpan& s)
    {
        deck.spanStartBeat = s.start;
        deck.spanEndBeat = s.end;
        deck.spanLabel = s.label;
    };
    rig.span = [&deck] { return studio::DeckSpan { deck.spanStartBeat, deck.spanEndBeat, deck.spanLabel }; };
    // The chip answers only while the deck has a span.
    rig.jump = [&deck]
    {
        // onShowTakeSpan is another name for onShowSpan, so this runs the same callback as a click
        // on the span chip in mouseUp.
        if (deck.spanStartBeat >= 0.0 && deck.onShowTakeSpan)
            deck.onShowTakeSpan (deck.spanStartBeat, deck.spanEndBeat);
    };
    // Putting the take away empties the deck's take data, the span with it.
    rig.clearTake = [&deck] { clearDeckTakeData (deck, juce::Time::getMillisecondCounter(), false); };
    rig.viewStart = [&context] { return context.view().viewStartBeat; };
    rig.playBeat = [&context] { return context.engineLink().playheadBeat(); };
    return rig;
}

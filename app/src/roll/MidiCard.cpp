/*
 * Copies one track of a take, with its added and removed notes, into a private one-track song and
 * shows it through an embedded piano roll, painting the header, motion strip and live effects
 * around it. A state change rebinds the roll to fresh copies, lays it out, fits the view if that
 * is still pending, and repaints. The view position lives in the shared state as well as in the
 * roll, so it survives a rebind. Painting the header also places the play button that the mouse
 * code tests later. A `frozen` value of 0 means the card is live, and holding notes, hearing and
 * the animated effects depend on it.
 */
#include "roll/MidiCard.h"
#include "song/SongFile.h"
#include "theme/Fonts.h"
#include "theme/Hardware.h"
#include "theme/Painters.h"
#include "theme/Palette.h"
#include "theme/Plates.h"
#include "theme/UiClock.h"
#include <algorithm>
#include <cmath>

MidiCard::MidiCard()
{
    setOpaque (false);
    roll.compact = roll.readOnly = true;
    roll.setWantsKeyboardFocus (false);
    // The card takes the pointer (its hover spans the whole card) and hands
    // the roll its right-clicks.
    roll.setInterceptsMouseClicks (false, false);
    // A take note of a live card held back, or given back.
    roll.onProposalNoteClicked = [this] (std::size_t note)
    {
        if (state.frozen == 0 && onHold)
            onHold (state.trackName, note);
    };
    // The roll reads the take's notes through a pointer to this member, so `bindRoll` can refill
    // it in place without handing over a new address.
    roll.proposal = [this]() -> const mivodaw::TrackChanges* { return &cardChanges; };
    // Added hidden; `bindRoll` shows it once there is a valid track to draw.
    addChildComponent (roll);
}

MidiCard::~MidiCard() = default;

bool MidiCard::rollShown() const
{
    const auto& r = state.roll;
    // The index is checked against the song it belongs to, since `bindRoll` uses it to pick a
    // track without a further check.
    return r.shown && r.song != nullptr && juce::isPositiveAndBelow (r.track, (int) r.song->tracks.size());
}

void MidiCard::bindRoll()
{
    const auto& r = state.roll;
    // Both copies start afresh, so notes of an earlier state cannot linger when no roll is shown
    // or the state carries no changes.
    cardSong = mivodaw::Song();
    cardChanges = mivodaw::TrackChanges();
    if (rollShown())
    {
        const auto& from = *r.song;
        cardSong.bpm = from.bpm;
        cardSong.lengthBars = from.lengthBars;
        cardSong.key = from.key;
        cardSong.meterMap = from.meterMap;
        cardSong.sections = from.sections;
        // The chosen track becomes track 0 of the card's song, which is why `bindTrack` is given
        // index 0 below.
        cardSong.tracks.assign (1, from.tracks[(size_t) r.track]);
        if (r.changes != nullptr)
        {
            cardChanges.added = r.changes->added;
            cardChanges.removed = r.changes->removed;
        }
        // A reply's notes may run past its length: the card's song reaches
        // as far as its notes do (within the longest song there can be).
        double end = 0;
        for (const auto* list : { &cardSong.tracks[0].notes, &cardChanges.added, &cardChanges.removed })
            for (const auto& n : *list)
                end = std::max (end, n.start + n.len);
        // An infinite end is left out and the length stays as copied. Otherwise the end is rounded
        // up to a whole bar: an end at bar position 8.25 in an 8-bar song makes it 9 bars, so the
        // last note is not cut off.
        if (std::isfinite (end) && end > cardSong.barToBeat (cardSong.lengthBars))
            cardSong.lengthBars = std::min (std::ceil (cardSong.beatToBar (end)), mivodaw::maxSongBars);
    }
    roll.drumMode = state.drumLayout;
    // The song and changes must be complete by now, because the rows are built from them here.
    roll.bindTrack (&cardSong, 0, true);
    // A transparent colour means none was given, and the roll keeps the one it has.
    roll.trackColour = r.colour.isTransparent() ? roll.trackColour : r.colour;
    roll.heldBack = std::set<std::size_t> (state.heldNotes.begin(), state.heldNotes.end());
    // Zoom and scroll come back from the state, where `fitOnce` also stores them, so a rebind
    // keeps the fitted view.
    roll.zoom = r.pixelsPerBeat;
    roll.scrollBeat = r.viewStart; // the rows were built by bindTrack, with the card's changes
    roll.setVisible (rollShown());
}

void MidiCard::stateChanged()
{
    // Binding goes first: the layout that follows may fit the view to the notes just copied.
    bindRoll();
    resized();
    repaint();
}

void MidiCard::resized()
{
    // The bounds must be set before the fit, which divides the roll's new width among the beats.
    roll.setBounds (rollArea());
    fitOnce();
    roll.updateScrollRange();
}

// The first layout wide enough fits the roll to the take's notes (else the
// track's), with two beats before them and at least eight beats across.
void MidiCard::fitOnce()
{
    const int noteWidth = roll.getWidth() - roll.keyStripWidth();
    // A roll too narrow leaves the request pending, so a later resize tries again.
    if (! state.fitPending || noteWidth < 61)
        return;
    // Cleared before the notes are looked at, so one request is used up even when there is nothing
    // to fit.
    state.fitPending = false;
    // The last branch names a list known to be empty here; it keeps `list` a plain reference and
    // leads to the early return below.
    const auto& list = ! cardChanges.added.empty() ? cardChanges.added
                       : ! cardSong.tracks.empty()  ? cardSong.tracks[0].notes
                                                    : cardChanges.added;
    if (list.empty())
        return;
    double lo = list.front().start, hi = list.front().start + list.front().len;
    for (const auto& n : list)
        lo = std::min (lo, n.start), hi = std::max (hi, n.start + n.len);
    // Written as a negation so that a NaN in the range returns here too, as does a range of no
    // length.
    if (! (hi > lo))
        return;
    // Notes from beat 16 to 40 give 24 + 4 = 28 beats, shown from beat 14 to 42; 560 px of note
    // width then makes 20 px per beat.
    const double span = juce::jlimit (8.0, 128.0, hi - lo + 4);
    // Written to the state and the roll together, or the next `bindRoll` would bring back the old
    // view.
    state.roll.viewStart = roll.scrollBeat = std::max (lo - 2, 0.0);
    state.roll.pixelsPerBeat = roll.zoom = noteWidth / span;
    roll.updateScrollRange();
}

juce::Rectangle<int> MidiCard::rollArea() const
{
    // The title row takes 24 px; with automation the strip painted from y 26 to 48 pushes the roll
    // down to 50.
    const int top = state.automation.empty() ? 24 : 50;
    return { 5, top, std::max (0, getWidth() - 10), std::max (0, getHeight() - top - 5) };
}

juce::Colour MidiCard::statusColour() const
{
    // A settled or frozen card takes its colour from `frozen`; only 0 falls through to the mode.
    switch (state.frozen)
    {
        case 2: return theme::green2;
        case 3: return theme::pink;
        case 1: return theme::textFaint;
        default: break;
    }
    return state.mode == 1 ? theme::violet : state.mode == 3 ? theme::green2 : theme::accent;
}

namespace
{
void strokeMark (juce::Graphics& g, bool tick, juce::Rectangle<float> box, juce::Colour colour)
{
    juce::Path p;
    const float x = box.getX(), y = box.getY();
    if (tick)
    {
        p.startNewSubPath (x, y + 6.5f);
        p.lineTo (x + 4.5f, y + 10);
        p.lineTo (x + 11, y);
    }
    else
    {
        p.startNewSubPath (x, y);
        p.lineTo (x + 11, y + 11);
        p.startNewSubPath (x + 11, y);
        p.lineTo (x, y + 11);
    }
    g.setColour (colour.withAlpha (0.95f));
    g.strokePath (p, juce::PathStrokeType (1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// A tag at the right end of the room; false when it does not fit.
bool tagAtRight (juce::Graphics& g, float& right, float left, const juce::String& text, const juce::Font& font, juce::Colour colour,
                 float top, float height, juce::Colour fill)
{
    const float tw = theme::textWidth (font, text);
    // Asks for one pixel more than the tag's box of text width plus 14, and leaves `right`
    // untouched on refusal, so the caller can try something shorter.
    if (tw + 15 >= right - left)
        return false;
    const float box = std::min (right - left, tw + 14);
    const juce::Rectangle<float> r (right - box, top, box, height);
    g.setColour (fill);
    g.fillRoundedRectangle (r, 7);
    g.setColour (colour);
    g.setFont (font);
    g.drawText (text, r, juce::Justification::centred, false);
    // Moves the caller's edge left past the tag and a 4 px gap: a 20 px text at right edge 200
    // fills 166 to 200, and the next tag ends at 162.
    right -= box + 4;
    return true;
}
} // namespace

// Fills the row from both ends: lamp and title on the left, then from the right edge inwards the
// verdict mark, play button, counts, change lines and last the source text. What comes earlier in
// that order wins when the room runs short.
void MidiCard::paintHeader (juce::Graphics& g, float w, float h)
{
    const auto S = statusColour();
    const float r = std::min (h, 24.0f);
    theme::drawLitLed (g, state.colour, 14.5f, r / 2, 3.6f);

    const float o = std::max (0.0f, w - 36);
    auto titleFont = theme::fontOf (10, juce::Font::bold).withExtraKerningFactor (0.09f);
    const auto title = state.trackName.toUpperCase();
    // The title gets at most half the row, cut with an ellipsis beyond that. On a card 236 px wide
    // `o` is 200, so the title may reach x 126 and the tags share the rest up to 226.
    const float t = std::min ({ o, theme::textWidth (titleFont, title) + 8, o / 2 });
    g.setColour (theme::text);
    g.setFont (titleFont);
    g.drawText (title, juce::Rectangle<float> (26, 0, t, r), juce::Justification::centredLeft, true);

    const float left = 26 + t;
    float right = 26 + o;
    // Emptied on every paint, so a button that is no longer drawn cannot still be clicked.
    playButton = {};
    if (state.frozen == 2 || state.frozen == 3)
    {
        const float room = std::min (right - left, 18.0f);
        strokeMark (g, state.frozen == 2, { right - room / 2 - 5.5f, r / 2 - 5.5f, 11, 11 }, S);
        right -= room + std::min (4.0f, right - left - room);
    }
    if (state.frozen == 0 && onHear && right - left > 40)
    {
        playButton = juce::Rectangle<float> (right - 18, 0, 18, r).toNearestInt();
        juce::Path tri;
        tri.addTriangle (right - 18 + 4.5f, r / 2 - 5, right - 18 + 4.5f, r / 2 + 5, right - 18 + 13.5f, r / 2);
        g.setColour (theme::lilac.withAlpha (0.9f));
        g.fillPath (tri);
        right -= 22;
    }
    const auto mono = theme::monoOf (9.5f, juce::Font::bold);
    // The result of the fit is ignored on purpose of these tags' independence: a count that does
    // not fit is skipped, and the next one may still find room.
    const auto count = [&] (const juce::String& text, juce::Colour colour)
    { tagAtRight (g, right, left, text, mono, colour, 5, r - 10, colour.withAlpha (0.16f)); };
    if (! state.heldNotes.empty())
        count ("held " + juce::String ((int) state.heldNotes.size()), theme::pink);
    if (state.removedCount > 0)
        count ("-" + juce::String (state.removedCount), theme::pink);
    if (state.addedCount > 0)
        count ("+" + juce::String (state.addedCount), theme::green2);

    const int shown = std::min (state.lines.size(), state.settingsOnly ? 4 : 2);
    const auto tagFont = theme::fontOf (9, juce::Font::bold);
    const auto tagFill = theme::textDim.withAlpha (0.14f);
    for (int i = 0; i < shown; ++i)
    {
        auto text = state.lines[i];
        // Text of 23 or more characters becomes 21 plus two dots, so no tag is longer than 23.
        if (text.length() >= 23)
            text = text.substring (0, 21) + "..";
        // The first line without room ends the row, so the lines shown are an unbroken run from
        // the start.
        if (! tagAtRight (g, right, left, text, tagFont, theme::textDim.brighter (0.2f), 5, r - 10, tagFill))
            break;
    }
    // Counts the lines beyond the limit: 5 lines with a limit of 2 give "+3".
    if (state.lines.size() > shown)
        tagAtRight (g, right, left, "+" + juce::String (state.lines.size() - shown), tagFont, theme::textFaint, 5, r - 10, tagFill);

    if (state.trackSource.isNotEmpty() && right - left > 60)
    {
        g.setColour (theme::textFaint);
        g.setFont (theme::monoFontPlain (8.5f));
        g.drawText (state.trackSource, juce::Rectangle<float> (left, 0, right - left, r), juce::Justification::centredRight, true);
    }
}

void MidiCard::paintMotion (juce::Graphics& g, float w)
{
    if (state.automation.empty())
        return;
    g.setColour (theme::base0.withAlpha (0.55f));
    g.fillRoundedRectangle (6, 26, std::max (0.0f, w - 12), 22, 6);
    auto label = state.automation.front().target;
    // The first lane names the strip and the number counts the others, so three lanes read as the
    // first target with "+2".
    if (state.automation.size() > 1)
        label << " +" << (int) state.automation.size() - 1;
    const auto font = theme::labelFont (7);
    const float chip = std::min (theme::textWidth (font, label) + 16, 92.0f);
    theme::drawLabelChip (g, theme::green2, { 10, 30.5f, chip, 13 }, 0.5f, 0.8f, label, font);
    // The chip begins at x 10, so the curves start 14 px after its end; without room for them only
    // the chip is drawn.
    const float x0 = chip + 24, x1 = w - 12;
    if (x1 <= x0)
        return;
    for (size_t i = 0; i < state.automation.size(); ++i)
    {
        const auto& points = state.automation[i].points;
        if (points.empty())
            continue;
        // Each lane is scaled to its own range of beats and values, so curves in the strip compare
        // in shape, not in size or timing.
        double b0 = points.front().beat, b1 = b0, v0 = points.front().v, v1 = v0;
        for (const auto& p : points)
            b0 = std::min (b0, p.beat), b1 = std::max (b1, p.beat), v0 = std::min (v0, p.v), v1 = std::max (v1, p.v);
        // A single point, or points all on one beat, would otherwise divide by zero below.
        if (b1 - b0 < 1e-9)
            b1 = b0 + 1;
        // Widening a flat lane both ways puts its line in the middle of the strip, at y 44 - 0.5 x
        // 14 = 37.
        if (v1 - v0 < 1e-9)
            v0 -= 1, v1 += 1;
        juce::Path path;
        for (size_t k = 0; k < points.size(); ++k)
        {
            const float x = x0 + (float) ((points[k].beat - b0) / (b1 - b0)) * (x1 - x0);
            const float y = 44 - (float) ((points[k].v - v0) / (v1 - v0)) * 14;
            if (k == 0)
                path.startNewSubPath (x, y);
            else
                path.lineTo (x, y);
        }
        const auto colour = theme::green2.withRotatedHue ((float) i * 0.13f);
        g.setColour (colour.withAlpha (0.2f));
        g.strokePath (path, juce::PathStrokeType (3.2f));
        g.setColour (colour.withAlpha (0.95f));
        g.strokePath (path, juce::PathStrokeType (1.3f));
        if (state.mode == 1 && state.frozen == 0) // a lane still being written: its end breathes
        {
            const auto end = path.getCurrentPosition();
            g.setColour (colour.withAlpha ((std::sin (pulse) * 0.5f + 0.5f) * 0.45f + 0.25f));
            g.fillEllipse (juce::Rectangle<float> (8, 8).withCentre (end));
            g.setColour (juce::Colours::white.withAlpha (0.9f));
            g.fillEllipse (juce::Rectangle<float> (3, 3).withCentre (end));
        }
    }
}

int MidiCard::addedNoteAt (juce::Point<float> p) const
{
    if (! roll.isVisible() || ! roll.getBounds().toFloat().contains (p))
        return -1;
    // The roll expects its own coordinates, so its position in the card is taken off first.
    return roll.proposalNoteAt ((p - roll.getPosition().toFloat()).toInt());
}

juce::Rectangle<float> MidiCard::noteBoxInCard (const mivodaw::SongNote& n) const
{
    // The pitch is checked before it indexes the row table, where a negative entry means the pitch
    // has no row.
    if (roll.rows.empty() || ! juce::isPositiveAndBelow (n.pitch, 128) || roll.rowOfPitch[(size_t) n.pitch] < 0)
        return {};
    const auto f = roll.frame();
    const float top = f.rowTop (roll.rowOfPitch[(size_t) n.pitch]);
    // Very short notes and thin rows still get a box of at least 4 px, so their ring can be seen.
    const juce::Rectangle<float> box (f.x (n.start), top + 1.5f, std::max ((float) (f.ppb * n.len) - 1.0f, 4.0f), std::max (f.rowH - 3.0f, 4.0f));
    const auto visible = f.area.toFloat();
    if (! box.intersects (visible) || top + f.rowH <= visible.getY() || top >= visible.getBottom())
        return {};
    return box + roll.getPosition().toFloat();
}

void MidiCard::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const juce::Rectangle<float> P (0.5f, 0.5f, std::max (w - 1, 0.0f), std::max (h - 1, 0.0f));
    theme::drawFacePlate (g, false, P, 10, 1);
    theme::drawScrew (g, 1, P.getRight() - 8, P.getY() + 8, 2.1f);
    theme::drawScrew (g, 2, P.getX() + 8, P.getBottom() - 8, 2.1f);
    theme::drawScrew (g, 3, P.getRight() - 8, P.getBottom() - 8, 2.1f);
    const auto S = statusColour();
    // A live card's frame swings between alpha 0.26 and 0.52 with `pulse`; a frozen one holds
    // still at 0.3.
    const float alpha = state.frozen != 0 ? 0.3f : (std::sin (pulse) * 0.5f + 0.5f) * 0.26f + 0.26f;
    g.setColour (S.withAlpha (alpha));
    g.drawRoundedRectangle (P, 10, 1.2f);
    paintHeader (g, w, h);
    paintMotion (g, w);
}

std::optional<MidiCard::Ring> MidiCard::ringAt (juce::uint32 age)
{
    if (age >= glowMs)
        return std::nullopt;
    const float d = 1.0f - (float) age / (float) glowMs; // 1 as it arrives, 0 as it ages out
    // The ring shrinks onto the note as it fades. Halfway, at 260 ms, `d` is 0.5, which gives a
    // growth of 2.75 px and an alpha of 0.275.
    return Ring { (1.0f - d) * 2.5f + 1.5f, d * 0.55f };
}

// While the card is live: the rings of the notes that just arrived, and the
// write-head where the producer is writing, over the roll.
void MidiCard::paintOverChildren (juce::Graphics& g)
{
    if (state.frozen != 0 || ! roll.isVisible())
        return;
    const auto now = theme::nowMs();
    for (const auto& [n, at] : state.flashNotes)
    {
        const auto ring = ringAt (now - at);
        // An aged-out ring yields an empty box, so the test below also guards the use of `ring`
        // after it.
        const auto box = ring ? noteBoxInCard (n) : juce::Rectangle<float>();
        if (box.isEmpty())
            continue;
        g.setColour (juce::Colours::white.withAlpha (ring->alpha));
        g.drawRoundedRectangle (box.expanded (ring->grow), 3.5f, 1.4f);
    }

    const double head = state.addedEnd;
    // The write-head needs mode 1 and an added note that ends after beat 0.
    if (state.mode != 1 || head <= 0.0)
        return;
    const float x = roll.beatToX (head) + (float) roll.getX();
    const float w = (float) getWidth(), h = (float) getHeight();
    // Hidden when the head lies under the key strip or at the card's right edge, since this paint
    // is not clipped to the roll.
    if (x <= (float) (roll.getX() + roll.keyStripWidth()) || x >= w - 4)
        return;
    const float top = (float) roll.getY() + 2, bottom = h - 7;
    const float glow = (std::sin (pulse) * 0.5f + 0.5f) * 0.1f + 0.16f;
    // A 26 px trail behind the head, clear at its left end and breathing with `pulse` where it
    // meets the line.
    g.setGradientFill (juce::ColourGradient (theme::violet.withAlpha (0.0f), x - 26, top, theme::violet.withAlpha (glow), x, top, false));
    g.fillRect (juce::Rectangle<float> (x - 26, top, 26, std::max (0.0f, bottom - top)));
    g.setColour (theme::violet.withAlpha (0.85f));
    g.drawLine (x, top, x, bottom, 1.0f);
    theme::fillSquircle (g, theme::violet.withAlpha (0.9f), { x - 4.5f, top + 1, 9, 9 });
}

void MidiCard::mouseUp (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
    {
        // The roll takes no mouse events of its own, so the press is handed over in its
        // coordinates. Every right-click ends here and never reaches the play button or the title.
        if (roll.isVisible() && roll.getBounds().contains (e.getPosition()))
            roll.press (mivodaw::roll::Pointer::rightAt (e.getPosition() - roll.getPosition()));
        return;
    }
    // Tested before the title row, because the button lies inside that row and would otherwise
    // open the track.
    if (state.frozen == 0 && onHear && ! playButton.isEmpty() && playButton.contains (e.getPosition()))
    {
        onHear (state.trackName);
        return;
    }
    if (e.y <= 24 && ! e.mods.isRightButtonDown() && onOpen && state.trackIndex >= 0)
        onOpen (state.trackIndex, state.trackName);
}

void MidiCard::mouseEnter (const juce::MouseEvent&)
{
    if (onHover)
        onHover (state.trackName, true);
}

void MidiCard::mouseExit (const juce::MouseEvent&)
{
    if (onHover)
        onHover (state.trackName, false);
}

void MidiCard::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Records that the user has scrolled, then passes the wheel on, so the list around the card
    // moves instead of the roll.
    state.userScrolled = true;
    if (auto* parent = getParentComponent())
        parent->mouseWheelMove (e.getEventRelativeTo (parent), wheel);
}

namespace mivodaw::roll
{
bool dropOldHits (std::vector<juce::uint32>& hits, juce::uint32 now)
{
    const auto before = hits.size();
    // Unsigned subtraction keeps the age right when the millisecond counter wraps past zero. A hit
    // aged exactly 520 ms stays.
    hits.erase (std::remove_if (hits.begin(), hits.end(), [now] (juce::uint32 t) { return now - t > 520; }), hits.end());
    return hits.size() != before;
}
} // namespace mivodaw::roll

/*
 * Paints the time machine from the model's state and turns mouse, wheel and key events into the
 * model's answers, which `perform` hands to the window's callbacks. Painting goes through two
 * cached images: the chrome (surface, header, chips) and, over a copy of it, the still picture of
 * rows and timeline. `paint` then adds what moves on top, so a tick of the pulse needs no new
 * render of either image. The still pass has to come first, because it records which timeline
 * point the moving pass must draw. Whatever a cached image shows must also be covered by its key,
 * or the old picture stays on screen.
 */
#include "takes/HistoryPanel.h"
#include "theme/Fonts.h"
#include "theme/Hardware.h"
#include "theme/SoundCategories.h"
#include "theme/Palette.h"
#include "theme/Plates.h"
#include "theme/TrackColour.h"
#include <cmath>
#include <cstring>

using namespace mivodaw::takes;

namespace
{
// Kinds without a case of their own, 2 among them, fall back to the faint text colour. `paintRow`
// also draws kinds above 2 as diamonds instead of dots, so a new kind has to be settled in both
// places.
juce::Colour kindColour (int kind)
{
    switch (kind)
    {
        case 0: return theme::green;
        case 1: return theme::violet;
        case 3: return theme::pink;
        case 4: return theme::orange;
        default: return theme::textFaint;
    }
}

void paintPill (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text, bool lit, juce::Colour colour)
{
    g.setColour (lit ? colour.withAlpha (0.18f) : theme::base0);
    g.fillRoundedRectangle (area, 6.0f);
    g.setColour (lit ? colour : theme::base7);
    g.drawRoundedRectangle (area.reduced (0.5f), 6.0f, 1.0f);
    g.setColour (lit ? theme::text : theme::textDim);
    g.setFont (theme::labelFont (8.5f));
    g.drawText (text, area, juce::Justification::centred, false);
}
} // namespace

HistoryPanel::HistoryPanel()
{
    setWantsKeyboardFocus (true);
}

// The cached images compare `rowsSerial` rather than the rows themselves, so raising it here is
// what makes new rows appear. The strip images go too: their keys hold id, path and size, but
// neither the strips' content nor the lane order that colours them.
void HistoryPanel::setRows (std::vector<HistoryStats> rows, const juce::String& songName, bool allSongs,
                            const juce::String& summary, const juce::StringArray& laneNames)
{
    model.setRows (std::move (rows), songName, allSongs, summary, laneNames);
    stripCache.clear();
    ++rowsSerial;
    repaint();
}

// No serial is raised, because `stillState` compares the id itself. The chrome does not show the
// id and stays cached.
void HistoryPanel::setCurrentSha (const juce::String& sha)
{
    model.currentSha = sha;
    repaint();
}

void HistoryPanel::resized()
{
    model.setSize (getWidth(), getHeight());
}

// Each callback is optional, and an unset one drops the action. Nothing of the panel is touched
// after a callback returns, so keep further work ahead of the call.
void HistoryPanel::perform (const HistoryModel::Action& action)
{
    switch (action.kind)
    {
        case HistoryModel::Action::close:
            if (onClose)
                onClose();
            break;
        case HistoryModel::Action::scope:
            if (onScope)
                onScope (action.allSongs);
            break;
        case HistoryModel::Action::pick:
            if (onPick)
                onPick (action.sha, action.path);
            break;
        case HistoryModel::Action::none:
            break;
    }
}

// The model reports whether the hover changed, so moving within one row costs no repaint.
void HistoryPanel::mouseMove (const juce::MouseEvent& e)
{
    if (model.mouseMove (e.position.x, e.position.y))
        repaint();
}

void HistoryPanel::mouseExit (const juce::MouseEvent&)
{
    model.hoverItem = -1;
    repaint();
}

// `action` is a local copy holding its own texts, so it stays valid if the callback replaces the
// rows or the id on preview. The repaint is asked for first, which leaves the callback as the last
// step.
void HistoryPanel::mouseDown (const juce::MouseEvent& e)
{
    const auto action = model.mouseDown (e.position.x, e.position.y);
    repaint();
    perform (action);
}

void HistoryPanel::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    model.wheel (wheel.deltaY);
    repaint();
}

// Returning false leaves the key to the parent components, as JUCE passes on keys that are not
// consumed. Escape counts as handled even with no `onClose` set, while an arrow key counts only if
// the model takes it.
bool HistoryPanel::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey)
    {
        if (onClose)
            onClose();
        return true;
    }
    const bool up = key == juce::KeyPress::upKey, down = key == juce::KeyPress::downKey;
    if (! up && ! down)
        return false;
    HistoryModel::Action action;
    // Whether a pick is possible is passed in, because the model does not know if a callback is
    // set.
    if (! model.arrowKey (down ? 1 : -1, onPick != nullptr, action))
        return false;
    // Scroll before the callback runs, so the picked row is in place by the time the window reacts
    // to it.
    if (action.kind == HistoryModel::Action::pick)
    {
        model.scrollToItem (model.itemOfSha (action.sha));
        repaint();
    }
    perform (action);
    return true;
}

// Scroll, hover and the id on preview are left out on purpose of what the chrome shows: changing
// them redraws rows but keeps header and chips. `rowsSerial` stands in for the rows, from which
// the chips' counts come.
bool HistoryPanel::ChromeKey::operator== (const ChromeKey& o) const
{
    return width == o.width && height == o.height && scale == o.scale && rowsSerial == o.rowsSerial && allSongs == o.allSongs
           && laneFilter == o.laneFilter && songName == o.songName && summary == o.summary && laneNames == o.laneNames;
}

// The moving layers are painted straight onto the screen at each paint, over the finished still
// image. Swapping the order would hide them, and would also read `stillCurrentMarker` before it is
// brought up to date.
void HistoryPanel::paint (juce::Graphics& g)
{
    paintStill (g);
    if (! model.allSongs && model.showsTimeline())
        paintTimeline (g, Layer::moving);
    paintRows (g, Layer::moving);
}

// Sorts a repaint into three costs: stale draws the whole picture again, hoverMoved just the
// touched areas, and current reuses the image as it is. Hover is compared last, so hoverMoved
// promises that everything else in the key still matches; `paintStill` relies on that when it
// updates the two hover fields alone.
HistoryPanel::StillState HistoryPanel::stillState (float scale) const
{
    const auto& k = stillKey;
    if (! still.isValid() || k.width != getWidth() || k.height != getHeight() || k.scale != scale || k.rowsSerial != rowsSerial
        || k.scroll != model.scroll || k.allSongs != model.allSongs
        || k.laneFilter != model.laneFilter || k.songName != model.songName || k.summary != model.summary
        || k.currentSha != model.currentSha || k.laneNames != model.laneNames || k.layoutSerial != model.layoutSerial)
        return StillState::stale;
    return k.hoverItem == model.hoverItem && k.hoverMarker == model.hoverMarker ? StillState::current : StillState::hoverMoved;
}

// The areas a hover change touches: the rows and timeline points it left and reached.
juce::RectangleList<int> HistoryPanel::hoverAreas() const
{
    juce::RectangleList<int> areas;
    const auto list = model.listArea();
    // `stillKey` still holds the hover of the last render, so old and new item are both covered:
    // one loses its highlight, the other gains it. An index of -1, or one past the end of the
    // list, adds nothing.
    for (const int item : { stillKey.hoverItem, model.hoverItem })
        if (item >= 0 && item < (int) model.listItems.size())
        {
            const auto& it = model.listItems[(size_t) item];
            // This must give the same place as `paintRows`, including the cut of the scroll to
            // whole pixels, or the edge of a row would keep its old hover colours. The
            // intersection keeps rows that are partly scrolled out from touching the header.
            areas.add (juce::Rectangle<int> (8, model.headerHeight() - (int) model.scroll + it.y, getWidth() - 16, it.height)
                           .getIntersection (list));
        }
    if (stillKey.hoverMarker != model.hoverMarker && ! model.allSongs && model.showsTimeline())
    {
        const auto markers = model.timelineMarkers();
        for (const int i : { stillKey.hoverMarker, model.hoverMarker })
            if (i >= 0 && i < (int) markers.size())
                areas.add (juce::Rectangle<float> (markers[(size_t) i].x - 7.0f, markers[(size_t) i].y - 7.0f, 14.0f, 14.0f)
                               .getSmallestIntegerContainer());
    }
    return areas;
}

// Brings the still image up to date if needed, then copies it to the screen. The image is kept in
// physical pixels, so text stays sharp on scaled displays. The order inside is fixed: chrome, copy
// of its pixels, timeline and rows on top, and the key at the end.
void HistoryPanel::paintStill (juce::Graphics& g)
{
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // Rounded up so that a fractional last pixel is still covered: a width of 301 at scale 1.5 is
    // 451.5 and gives 452.
    const int pw = (int) std::ceil ((float) getWidth() * scale), ph = (int) std::ceil ((float) getHeight() * scale);
    if (pw <= 0 || ph <= 0)
        return;
    const auto state = stillState (scale);
    if (state != StillState::current)
    {
        updateChrome (scale);
        // A hover that moved draws again only the rows and points it touched;
        // anything else, the whole picture. Either starts from the chrome's pixels.
        juce::RectangleList<int> areas;
        if (state == StillState::hoverMoved)
            for (const auto& r : hoverAreas())
                areas.add ((r.toFloat() * scale).getSmallestIntegerContainer().getIntersection ({ pw, ph }));
        else
        {
            if (! still.isValid() || still.getWidth() != pw || still.getHeight() != ph)
                still = juce::Image (juce::Image::ARGB, pw, ph, false);
            areas.add ({ pw, ph });
        }
        {
            // Copying pixels replaces what was there, while drawing the chrome would blend its
            // translucent edges over the old ones. It needs both images in the same format and
            // size, which holds since `updateChrome` computes its size by the same formula. The
            // block ends the pixel access before a Graphics is opened on the same image.
            const juce::Image::BitmapData from (chrome, juce::Image::BitmapData::readOnly);
            juce::Image::BitmapData to (still, juce::Image::BitmapData::writeOnly);
            for (const auto& r : areas)
                for (int y = r.getY(); y < r.getBottom(); ++y)
                    std::memcpy (to.getPixelPointer (r.getX(), y), from.getPixelPointer (r.getX(), y),
                                 (size_t) (r.getWidth() * from.pixelStride));
        }
        // Must be reset before the timeline's still pass, which looks for the current point only
        // while no marker is recorded. It stays empty if the timeline is not shown or the id is
        // not on it, and the moving pass then draws no ring.
        stillCurrentMarker = {};
        {
            juce::Graphics sg (still);
            // The clip limits what is painted, not what is visited. The passes below still walk
            // the whole timeline, so the current marker is found again even when it lies outside
            // the hovered areas.
            sg.reduceClipRegion (areas);
            sg.addTransform (juce::AffineTransform::scale (scale));
            if (! model.allSongs && model.showsTimeline())
                paintTimeline (sg, Layer::still);
            paintRows (sg, Layer::still);
        }
        // With a hover change the rest of the key is known to match, so two fields suffice.
        // Otherwise the whole key is written, in the order in which its members are declared.
        if (state == StillState::hoverMoved)
        {
            stillKey.hoverItem = model.hoverItem;
            stillKey.hoverMarker = model.hoverMarker;
        }
        else
            stillKey = { getWidth(), getHeight(), scale, rowsSerial, model.hoverItem, model.hoverMarker, model.scroll,
                         model.allSongs, model.laneFilter, model.songName, model.summary, model.currentSha,
                         model.laneNames, model.layoutSerial };
        ++stillRenders;
    }
    // JUCE draws images with the opacity of the current colour, so an earlier translucent colour
    // would fade the picture.
    g.setOpacity (1.0f);
    // At scale 1 the pixels can be copied straight. Otherwise the inverse scale undoes the
    // context's own: at 2.0 the image is twice the panel's size and is drawn at half, so one image
    // pixel meets one screen pixel.
    if (scale == 1.0f)
        g.drawImageAt (still, 0, 0);
    else
        g.drawImageTransformed (still, juce::AffineTransform::scale (1.0f / scale));
}

// Renders the chrome again only if something it shows has changed. This is separate from the still
// image because scrolling or picking a version makes that one stale far more often, and it can
// then start from these pixels.
void HistoryPanel::updateChrome (float scale)
{
    const int pw = (int) std::ceil ((float) getWidth() * scale), ph = (int) std::ceil ((float) getHeight() * scale);
    ChromeKey key { getWidth(), getHeight(), scale, rowsSerial, model.allSongs, model.laneFilter, model.songName, model.summary,
                    model.laneNames };
    if (chrome.isValid() && key == chromeKey)
        return;
    // Cleared to transparent, since the rounded surface leaves the corners open.
    chrome = juce::Image (juce::Image::ARGB, pw, ph, true);
    juce::Graphics cg (chrome);
    cg.addTransform (juce::AffineTransform::scale (scale));
    paintChromeLayers (cg);
    chromeKey = std::move (key);
    ++chromeRenders;
}

// Paints from the back to the front: surface, outline, header, chips. The chips filter a single
// song, so the view of all songs has none.
void HistoryPanel::paintChromeLayers (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    theme::drawPanelSurface (g, theme::base4, bounds, 10.0f);
    g.setColour (theme::base7);
    g.drawRoundedRectangle (bounds.reduced (0.5f), 10.0f, 1.0f);
    paintHeader (g);
    if (! model.allSongs)
        paintChips (g);
}

void HistoryPanel::paintHeader (juce::Graphics& g)
{
    const int w = getWidth();
    const auto titleFont = theme::fontOf (12.5f, juce::Font::bold).withExtraKerningFactor (0.09f);
    const int titleW = juce::jmin (w - 28, 118);
    g.setColour (theme::text);
    g.setFont (titleFont);
    g.drawText ("TIME MACHINE", juce::Rectangle<int> (14, 6, juce::jmax (0, titleW), 20), juce::Justification::centredLeft, false);

    const int labelW = (int) theme::textWidth (titleFont, "TIME MACHINE");
    // The subtitle gets what the title and the pills leave. At a width of 600 and a title 110 wide
    // this is 212; the text then runs from 132 to 336, 12 px short of the first pill at 348. In a
    // narrow panel it drops out altogether.
    const int subW = juce::jmax (0, w - 28 - labelW - 250);
    if (subW > 0)
    {
        juce::String subtitle;
        if (model.allSongs)
            subtitle = model.summary;
        else if (model.laneFilter.isEmpty())
            subtitle = model.songName + " - every take since day one";
        else
            subtitle = model.songName + " - takes that touched '" + model.laneFilter + "'";
        g.setColour (theme::textDim);
        g.setFont (theme::fontOf (11.0f));
        g.drawText (subtitle, juce::Rectangle<int> (14 + labelW + 8, 6, subW - 8, 20), juce::Justification::centredLeft, true);
    }

    g.setColour (theme::textFaint);
    g.setFont (theme::fontOf (12.0f));
    g.drawText ("x", juce::Rectangle<int> (w - 30, 6, 20, 20), juce::Justification::centred, false);
    // The pills are placed from the right edge: 100 wide, 4 px apart, ending 48 px before it to
    // leave room for the x. Clicks are answered by the model from plain coordinates, so a move
    // here has to be matched there.
    paintPill (g, { (float) w - 252, 7, 100, 19 }, "THIS SONG", ! model.allSongs, theme::accent);
    paintPill (g, { (float) w - 148, 7, 100, 19 }, "ALL SONGS", model.allSongs, theme::violet);
}

void HistoryPanel::paintChips (juce::Graphics& g)
{
    paintPill (g, model.chipBounds (0).toFloat(), "ALL LANES", model.laneFilter.isEmpty(), theme::accent);
    const auto counts = model.laneCounts();
    const int shown = model.visibleChipCount();
    const auto font = theme::labelFont (8.5f);
    // Chip 0 is the one for all lanes, so chip k belongs to lane k - 1, in the names as well as in
    // the counts.
    for (int k = 1; k <= shown; ++k)
    {
        const auto& lane = model.laneNames[k - 1];
        const auto chip = model.chipBounds (k).toFloat();
        const bool selected = lane == model.laneFilter;
        // The colour follows the lane's place in the list and starts over when the palette runs
        // out. `stripImage` picks its colours the same way, so a lane looks alike in its chip and
        // in the rows.
        const auto colour = juce::Colour (mivodaw::defaultTrackColours[(size_t) (k - 1) % mivodaw::defaultTrackColours.size()]);
        const float depth = selected ? 1.0f : 0.4f;
        theme::drawReliefBox (g, theme::base5.interpolatedWith (colour, 0.14f), chip, 2.0f, 2.0f * depth, 0.8f * depth,
                              0.35f * depth, 14.0f, 0.25f, 1.0f, 0.4f * depth);
        g.setColour (colour.brighter (0.15f).withAlpha (selected ? 0.95f : 0.65f));
        // The coloured bar's height on the panel is fixed here, while the chip's comes from the
        // model; shifting the row of chips means changing both.
        g.fillRoundedRectangle ({ chip.getX() + 3, 30.5f, 2.2f, 13.0f }, 1.1f);
        // Names are cut to nine characters, and the count is added only when some row touched the
        // lane: "Drums" with 4 reads "Drums 4", with 0 just "Drums".
        auto label = lane.substring (0, 9);
        if (counts[(size_t) (k - 1)] >= 1)
            label << " " << counts[(size_t) (k - 1)];
        g.setColour (theme::text.withAlpha (0.92f));
        g.setFont (font);
        g.drawText (label, chip.withTrimmedLeft (10).withTrimmedRight (6), juce::Justification::centredLeft, false);
    }
    // With 10 lanes and 7 chips shown, the next chip's place holds "+3", narrowed to 36 px. Lanes
    // beyond `maxChips` are not part of this number.
    const int lanes = juce::jmin (model.laneNames.size(), HistoryModel::maxChips);
    if (lanes > shown)
        theme::drawLabelChip (g, theme::textFaint, model.chipBounds (shown + 1).withWidth (36).toFloat(), 0.12f, 0.4f,
                              "+" + juce::String (lanes - shown), font);
}

// The still pass draws everything but the current version's point and sets that one aside in
// `stillCurrentMarker`; the moving pass then draws just this point with its ring. When the still
// image is reused, the recorded marker stays valid along with it.
void HistoryPanel::paintTimeline (juce::Graphics& g, Layer layer)
{
    if (layer == Layer::moving)
    {
        if (stillCurrentMarker.rowIndex >= 0)
            paintTimelineMarker (g, stillCurrentMarker, stillCurrentHovered, true);
        return;
    }

    const int w = getWidth();
    g.setColour (theme::base0.withAlpha (0.75f));
    g.fillRoundedRectangle ({ 14.0f, 51.0f, (float) w - 28.0f, 34.0f }, 5.0f);
    g.setColour (theme::textFaint.withAlpha (0.14f));
    g.drawHorizontalLine (76, 20.0f, (float) w - 20.0f);

    const auto markers = model.timelineMarkers();
    // Ticks stay off the curve, which joins the versions' points alone. The pointers lead into
    // `markers`, so that vector must neither change nor go away while they are in use.
    std::vector<const HistoryModel::TimelineMarker*> points;
    for (const auto& m : markers)
        if (! m.tick)
            points.push_back (&m);

    // A single point has no curve and no neighbour to compare days with.
    if (points.size() > 1)
    {
        // Two paths, because the fill has to close along the baseline at 76 while the stroke
        // should follow the top edge only.
        juce::Path area, line;
        area.startNewSubPath (points.front()->x, 76.0f);
        line.startNewSubPath (points.front()->x, points.front()->y);
        for (size_t k = 0; k < points.size(); ++k)
        {
            area.lineTo (points[k]->x, points[k]->y);
            if (k > 0)
                line.lineTo (points[k]->x, points[k]->y);
        }
        area.lineTo (points.back()->x, 76.0f);
        area.closeSubPath();
        g.setGradientFill (juce::ColourGradient (theme::accent.withAlpha (0.2f), 14.0f, 51.0f, theme::accent.withAlpha (0.02f),
                                                 14.0f, 85.0f, false));
        g.fillPath (area);
        g.setColour (theme::accent.withAlpha (0.5f));
        g.strokePath (line, juce::PathStrokeType (1.2f));

        // A line between neighbouring versions made on different local days.
        LocalDays days (model.clock);
        // A version without a usable time gets day -1. One such version beside a dated one
        // therefore counts as a change of day, while two of them in a row do not.
        const auto dayOf = [this, &days] (const HistoryModel::TimelineMarker* m)
        {
            const auto epoch = model.rows[(size_t) m->rowIndex].epoch;
            return epoch < 1 ? juce::int64 (-1) : days.dayNumber (epoch);
        };
        g.setColour (theme::textFaint.withAlpha (0.18f));
        for (size_t k = 0; k + 1 < points.size(); ++k)
        {
            const auto* a = points[k];
            const auto* b = points[k + 1];
            if (model.rows[(size_t) a->rowIndex].epoch < 1 && model.rows[(size_t) b->rowIndex].epoch < 1)
                continue;
            // The line stands halfway between the points: for x 100 and 140 it is drawn at 120.
            if (dayOf (a) != dayOf (b))
                g.drawVerticalLine ((int) ((a->x + b->x) / 2.0f), 54.0f, 82.0f);
        }
    }

    // The current version's point pulses: the moving pass draws it.
    for (int i = 0; i < (int) markers.size(); ++i)
    {
        const auto& m = markers[(size_t) i];
        const bool hovered = i == model.hoverMarker;
        // Only the first point with the id is set aside, so another one sharing it is drawn as
        // usual. Ticks do not pulse, even if they belong to the version on preview. The hover
        // state is kept as well, because the moving pass does not work it out again.
        if (! m.tick && stillCurrentMarker.rowIndex < 0 && model.currentSha.isNotEmpty()
            && model.rows[(size_t) m.rowIndex].sha == model.currentSha)
        {
            stillCurrentMarker = m;
            stillCurrentHovered = hovered;
            continue;
        }
        paintTimelineMarker (g, m, hovered, false);
    }
}

void HistoryPanel::paintTimelineMarker (juce::Graphics& g, const HistoryModel::TimelineMarker& m, bool hovered, bool current)
{
    const auto c = kindColour (model.rows[(size_t) m.rowIndex].kind);
    if (m.tick)
    {
        const float r = hovered ? 3.4f : 2.6f;
        juce::Path diamond;
        diamond.addQuadrilateral (m.x, m.y - r, m.x + r, m.y, m.x, m.y + r, m.x - r, m.y);
        g.setColour (c.withAlpha (hovered ? 0.95f : 0.65f));
        g.fillPath (diamond);
        return;
    }
    if (current)
    {
        // The radius swings between 3 and 6 px, and one swing takes about 35 ticks of the pulse.
        const float r = 1.5f * std::sin (0.18f * pulsePhase) + 4.5f;
        g.setColour (theme::green.withAlpha (0.3f));
        g.drawEllipse (m.x - r, m.y - r, 2.0f * r, 2.0f * r, 1.4f);
    }
    g.setColour (c.withAlpha (current || hovered ? 1.0f : 0.8f));
    g.fillEllipse (m.x - 2.6f, m.y - 2.6f, 5.2f, 5.2f);
    if (hovered)
    {
        g.setColour (juce::Colours::white.withAlpha (0.85f));
        g.drawEllipse (m.x - 4.2f, m.y - 4.2f, 8.4f, 8.4f, 1.0f);
    }
}

// Runs once for each layer over the same geometry, so moving parts land exactly on the still
// picture. Parts that do not move are skipped in the moving pass; painting them there again would
// double up their translucent colours.
void HistoryPanel::paintRows (juce::Graphics& g, Layer layer)
{
    const bool still = layer == Layer::still;
    const int H = model.headerHeight();
    const int L = model.visibleListHeight();
    const int W = getWidth() - 16;
    const auto listBox = juce::Rectangle<int> (8, H, W, L);
    const auto centredNote = [&] (const juce::String& text)
    {
        g.setColour (theme::textFaint);
        g.setFont (theme::uiFont (11.0f));
        g.drawText (text, listBox, juce::Justification::centred, true);
    };

    // Without rows there is nothing to animate, so the hint belongs to the still layer alone: a
    // faded spine, three hollow dots and the note.
    if (model.rows.empty())
    {
        if (! still)
            return;
        g.setGradientFill (juce::ColourGradient (theme::accent.withAlpha (0.2f), 21.0f, (float) H, theme::violet.withAlpha (0.03f),
                                                 21.0f, (float) (H + L), false));
        g.fillRect (juce::Rectangle<float> (20.5f, (float) H + 6.0f, 1.0f, (float) juce::jmax (0, L - 12)));
        for (int i = 0; i < 3; ++i)
        {
            g.setColour (theme::textFaint.withAlpha (0.3f - 0.08f * (float) i));
            g.drawEllipse (18.0f, (float) (H + 16 + 30 * i), 6.0f, 6.0f, 1.0f);
        }
        centredNote ("no committed history yet - accepts land here automatically");
        return;
    }
    // A filter that leaves no commit shows a note in place of the list, banner included. With no
    // filter set the code goes on and paints what items there are.
    if (! model.listsCommits() && model.laneFilter.isNotEmpty())
    {
        if (still)
            centredNote ("no take touched '" + model.laneFilter + "' - it has been stable");
        return;
    }

    // Scrolled past the banner: it stays at the top with a shadow under it.
    const bool pinned = ! model.allSongs && ! model.listItems.empty()
                        && model.listItems.front().kind == HistoryModel::ListItem::banner
                        && model.scroll > (float) (model.listItems.front().y + 2);
    const auto pinnedBanner = juce::Rectangle<int> (8, H, W, 30);
    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (listBox);
        // The scroll is cut to whole pixels so that the 1 px lines stay crisp. `hoverAreas` does
        // the same and has to stay in step.
        const int top = H - (int) model.scroll;
        if (still)
        {
            g.setGradientFill (juce::ColourGradient (theme::accent.withAlpha (0.35f), 21.0f, (float) H, theme::violet.withAlpha (0.1f),
                                                     21.0f, (float) (H + L), false));
            // The spine is 1 px wide from 20.5, so its centre is at 21, the X handed to the rows
            // and the banner for their dots.
            g.fillRect (juce::Rectangle<float> (20.5f, (float) H, 1.0f, (float) L));
        }

        {
            // What moves in the rows stays under the pinned banner.
            juce::Graphics::ScopedSaveState items (g);
            // In the still pass the pinned banner is painted after the rows and covers them. The
            // moving pass comes on top of that finished picture, so without this cut the bars of a
            // row scrolled beneath the banner would show through it.
            if (! still && pinned)
                g.excludeClipRegion (pinnedBanner);
            const auto headerFont = theme::fontOf (8.0f, juce::Font::bold).withExtraKerningFactor (0.09f);
            for (int i = 0; i < (int) model.listItems.size(); ++i)
            {
                const auto& it = model.listItems[(size_t) i];
                const int y = top + it.y;
                // Items outside the list are passed over, which saves making strip images for rows
                // that are out of sight.
                if (y + it.height < H || y > H + L)
                    continue;
                const auto bounds = juce::Rectangle<int> (8, y, W, it.height);
                if (it.kind == HistoryModel::ListItem::dayHeader)
                {
                    if (! still)
                        continue;
                    g.setColour (theme::textFaint.withAlpha (0.85f));
                    g.setFont (headerFont);
                    // The label's box is as wide as its text plus 12, because the rule to its
                    // right starts from the box's edge and must clear the text.
                    const auto label = juce::Rectangle<int> (
                        34, y, juce::jmax (0, (int) theme::textWidth (headerFont, it.label) + 12), it.height);
                    g.drawText (it.label, label, juce::Justification::centredLeft, false);
                    g.setColour (theme::base7.withAlpha (0.65f));
                    const float mid = (float) (y + it.height / 2);
                    g.drawLine ((float) label.getRight() + 4.0f, mid, (float) getWidth() - 14.0f, mid, 1.0f);
                    g.drawLine (17.0f, mid, 25.0f, mid, 1.0f);
                }
                else if (it.kind == HistoryModel::ListItem::commit)
                    paintRow (g, bounds, i, 21.0f, layer);
                else
                    drawWorkingStateBanner (g, bounds, 21.0f, layer);
            }
        }

        if (pinned)
        {
            if (still)
            {
                g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.35f), 0.0f, (float) H + 30.0f,
                                                         juce::Colours::transparentBlack, 0.0f, (float) H + 40.0f, false));
                // The rectangle is 40 px high, but the fade lies in its last 10, just below the
                // banner. The banner is painted afterwards and covers its share of the upper 30.
                g.fillRect (juce::Rectangle<int> (8, H, W, 40));
            }
            drawWorkingStateBanner (g, pinnedBanner, 21.0f, layer);
        }
    }

    // Drawn after the list's clip is lifted. With 300 px visible out of 1200 and a scroll of 600,
    // the thumb is 75 px high and starts 150 px down; it does not shrink below 14. The second test
    // guards the division, since the visible height can be negative in a very low panel.
    if (still && model.contentHeight > L && model.contentHeight > 0)
    {
        const float thumbY = (float) H + model.scroll / (float) model.contentHeight * (float) L;
        const float thumbH = juce::jmax (14.0f, (float) L * (float) L / (float) model.contentHeight);
        g.setColour (theme::textFaint.withAlpha (0.35f));
        g.fillRoundedRectangle ({ (float) getWidth() - 11.0f, thumbY, 2.0f, thumbH }, 1.0f);
    }
}

namespace
{
// The 26 px on the left stay free for the spine and its dots, and 1 px above and below parts
// neighbouring cards. Sizes stop at zero in a panel too small for them.
juce::Rectangle<float> cardOf (juce::Rectangle<int> b)
{
    return { (float) b.getX() + 26.0f, (float) b.getY() + 1.0f, (float) juce::jmax (0, b.getWidth() - 26),
             (float) juce::jmax (0, b.getHeight() - 2) };
}

// Moved in by half a pixel, so that the 1 px stroke falls on whole pixels inside the card. The
// caller sets the colour first.
void outlineCard (juce::Graphics& g, juce::Rectangle<float> card)
{
    const auto r = card.translated (0.5f, 0.5f);
    g.drawRoundedRectangle (r.withSize (juce::jmax (0.0f, r.getWidth() - 1.0f), juce::jmax (0.0f, r.getHeight() - 1.0f)), 6.0f,
                            1.0f);
}
} // namespace

// `itemIndex` counts list items, not rows, and must belong to a commit, as it is used to look up
// the row. Hover follows the item, but the preview follows the id, so rows sharing an id light up
// together.
void HistoryPanel::paintRow (juce::Graphics& g, juce::Rectangle<int> bounds, int itemIndex, float X, Layer layer)
{
    const auto& row = model.rows[(size_t) model.listItems[(size_t) itemIndex].rowIndex];
    const auto c = kindColour (row.kind);
    const bool current = model.currentSha.isNotEmpty() && row.sha == model.currentSha;
    const bool hovered = itemIndex == model.hoverItem;
    // Only the current version's bars and the waiting rows' sweep move.
    if (layer == Layer::moving && (model.allSongs || (! current && row.hasStats)))
        return;
    const auto card = cardOf (bounds);
    const float cy = card.getCentreY();
    // In a panel 600 wide the card starts at 34 and is 558 wide; the content then starts at 43
    // with 540 to share. The age column takes 78, which leaves 462 from 121 on for the text and
    // strips.
    const int left = juce::roundToInt (card.getX()) + 9, top = juce::roundToInt (card.getY()) + 3;
    const int tw = juce::jmax (0, juce::roundToInt (card.getWidth()) - 18), th = juce::jmax (0, juce::roundToInt (card.getHeight()) - 6);
    const int aw = juce::jmin (tw, 78);
    int rl = left + aw, rw = tw - aw;
    const int lh = juce::jmin (16, th);
    // Worked out before the layers part ways, so the moving bars and sweep meet the box painted in
    // the still pass. It takes what is left below the 16 px line of text.
    const auto stripBox = juce::Rectangle<int> (rl, top + lh + 2, juce::jmax (0, rw), juce::jmax (0, th - lh - 4));
    if (layer == Layer::moving)
    {
        paintStripBox (g, stripBox, row, current, hovered, layer);
        return;
    }

    // Kinds up to 2 sit on the spine as dots, with a ring around kind 0. The others hang off it on
    // a short stem as diamonds, echoing the timeline's ticks.
    if (row.kind <= 2)
    {
        g.setColour (c.withAlpha (current || hovered ? 1.0f : 0.85f));
        g.fillEllipse (X - 3.0f, cy - 3.0f, 6.0f, 6.0f);
        if (row.kind == 0)
        {
            g.setColour (c.withAlpha (0.25f));
            g.drawEllipse (X - 5.5f, cy - 5.5f, 11.0f, 11.0f, 1.0f);
        }
    }
    else
    {
        g.setColour (c.withAlpha (0.4f));
        g.drawLine (X, cy, X + 5.0f, cy, 1.0f);
        juce::Path diamond;
        const float dx = X + 8.0f, r = 3.4f;
        diamond.addQuadrilateral (dx, cy - r, dx + r, cy, dx, cy + r, dx - r, cy);
        g.setColour (c.withAlpha (current || hovered ? 1.0f : 0.75f));
        g.fillPath (diamond);
    }

    auto fill = hovered ? theme::base5 : theme::base4.brighter (0.02f);
    if (current)
        fill = fill.interpolatedWith (theme::green, 0.09f);
    if (row.kind > 2)
        fill = fill.interpolatedWith (c, 0.035f);
    g.setColour (fill);
    g.fillRoundedRectangle (card, 6.0f);
    // Being on preview wins over the kind's own tint, so the current row keeps its green outline
    // whatever kind it is.
    if (current)
        g.setColour (theme::green.withAlpha (0.33f));
    else if (row.kind > 2)
        g.setColour (c.withAlpha (hovered ? 0.45f : 0.22f));
    else
        g.setColour (theme::base7.withAlpha (hovered ? 1.0f : 0.55f));
    outlineCard (g, card);

    const auto age = HistoryModel::shortAge (row.age);

    // With several songs mixed, a row is a single line of age, song and subject. The strips and
    // the stats belong to the view of one song, so the code returns before them.
    if (model.allSongs)
    {
        g.setColour (theme::textDim);
        g.setFont (theme::uiFont (10.0f));
        g.drawText (age, juce::Rectangle<int> (left, top, aw, th), juce::Justification::centredLeft, true);
        if (row.song.isNotEmpty())
        {
            const auto chipFont = theme::labelFont (8.5f);
            // The chip takes the width of its text plus 24, but at most 110 and no more than there
            // is room for. The gap shrinks with the room as well, so the width left for the
            // subject does not go negative.
            const int chipW = juce::jmin (rw, 110, (int) theme::textWidth (chipFont, row.song) + 24);
            theme::drawLabelChip (g, theme::accent,
                                  juce::Rectangle<int> (rl, top + 3, juce::jmax (0, chipW), juce::jmax (0, th - 6)).toFloat(), 0.12f,
                                  0.4f, row.song, chipFont);
            const int gap = juce::jmin (6, rw - chipW);
            rl += chipW + juce::jmax (0, gap);
            rw -= chipW + juce::jmax (0, gap);
        }
        g.setColour (row.kind == 0 ? theme::text : theme::textDim);
        g.setFont (theme::uiFont (10.5f));
        g.drawText (row.subject, juce::Rectangle<int> (rl, top, juce::jmax (0, rw), th), juce::Justification::centredLeft, true);
        return;
    }

    const int half = th / 2;
    g.setColour (current ? theme::green : theme::textDim);
    g.setFont (theme::fontOf (10.0f));
    g.drawText (age, juce::Rectangle<int> (left, top, aw, half), juce::Justification::topLeft, true);
    g.setColour (theme::textFaint);
    g.setFont (theme::monoOf (8.5f));
    g.drawText (row.sha, juce::Rectangle<int> (left, top + half, aw, th - half), juce::Justification::bottomLeft, true);

    // Up to 176 px on the right are held back for the stats even when a row has none, so subjects
    // end at the same place from row to row.
    const int sw = juce::jmin (176, rw);
    const int sl = left + tw - sw;
    const float m = (float) top + 0.5f * (float) lh;
    if (row.hasStats && (row.added > 0 || row.removed > 0))
    {
        // `R` is the right edge still free. Each bar moves it left by its own length and 4 px, and
        // the stats text gets what remains: one bar of 8 px leaves 162 of 176.
        float R = (float) (sl + sw);
        const auto bar = [&] (int count, float y, juce::Colour colour)
        {
            // The square root keeps big changes from swamping small ones: 16 gives 8 px, 100 gives
            // 17, and from 576 on the bar stays at 38.
            const float b = juce::jmin (38.0f, 1.5f * std::sqrt ((float) count) + 2.0f);
            g.setColour (colour);
            g.fillRoundedRectangle ({ R - b, y, b, 3.0f }, 1.5f);
            R -= b + 4.0f;
        };
        if (row.removed > 0)
            bar (row.removed, m + 1.0f, theme::pink.withAlpha (0.8f));
        if (row.added > 0)
            bar (row.added, m - 4.0f, theme::green.withAlpha (0.9f));
        g.setColour (theme::textDim);
        g.setFont (theme::uiFont (9.5f));
        g.drawText (HistoryModel::statsText (row.added, row.removed),
                    juce::Rectangle<int> (sl, top, juce::jmax (0, (int) (R - (float) sl) - 2), lh), juce::Justification::centredRight,
                    true);
    }
    g.setColour (row.kind == 0 ? theme::text : theme::textDim);
    g.setFont (theme::fontOf (11.0f));
    g.drawText (HistoryModel::cleanSubject (row, model.songName), juce::Rectangle<int> (rl, top, juce::jmax (0, rw - sw), lh),
                juce::Justification::centredLeft, true);
    paintStripBox (g, stripBox, row, current, hovered, layer);
}

// The still pass lays down the box, the strips and the play button; the moving pass adds the sweep
// for a row without stats or the bars of the current version. Both use the same box.
void HistoryPanel::paintStripBox (juce::Graphics& g, juce::Rectangle<int> b, const HistoryStats& row, bool current, bool hovered,
                                  Layer layer)
{
    const bool still = layer == Layer::still;
    const auto box = b.toFloat();
    if (still)
    {
        g.setColour (theme::base0);
        g.fillRoundedRectangle (box, 4.0f);
    }
    const float x = box.getX(), y = box.getY(), w = box.getWidth(), h = box.getHeight();

    if (! row.hasStats)
    {
        if (still)
            return;
        // Waiting for the history tool: a soft light sweeping across.
        const float phase = std::fmod (5.0f * pulsePhase, w + 280.0f);
        const float centre = x + phase - 140.0f;
        juce::Graphics::ScopedSaveState state (g);
        const auto inner = juce::Rectangle<float> (x + 1.0f, y + 1.0f, juce::jmax (0.0f, w - 2.0f), juce::jmax (0.0f, h - 2.0f));
        g.reduceClipRegion (inner.getSmallestIntegerContainer());
        juce::ColourGradient sweep (juce::Colours::white.withAlpha (0.0f), centre - 140.0f, y + h / 2.0f,
                                    juce::Colours::white.withAlpha (0.0f), centre + 140.0f, y + h / 2.0f, false);
        sweep.addColour (0.5, theme::accent.withAlpha (0.1f));
        g.setGradientFill (sweep);
        g.fillRect (inner);
        return;
    }
    // Below this size neither the strips nor the buttons would fit, so the empty box stays. It
    // also keeps the inner width and height positive after the margins come off.
    if (row.strips.empty() || w <= 29.0f || h <= 7.0f)
        return;

    const float ix = x + 3.0f, iy = y + 2.0f, iw = w - 6.0f, ih = h - 4.0f;
    if (still)
        g.drawImage (stripImage (row, (int) iw, (int) ih), { ix, iy, iw, ih }, juce::RectanglePlacement::stretchToFit);
    if (current)
    {
        if (still)
            return;
        // The bars sit near the right end: with 400 px inside they start at 379. Below 26 px they
        // are centred instead.
        const float bx = ix + iw - juce::jmin (iw, 26.0f) + (iw < 26.0f ? (iw - 16.0f) / 2.0f : 5.0f);
        const float by = iy + (ih - 14.0f) / 2.0f;
        g.setColour (theme::base0.withAlpha (0.7f));
        g.fillRoundedRectangle ({ bx - 4.0f, by - 4.0f, 24.0f, 22.0f }, 4.0f);
        g.setColour (theme::green.withAlpha (0.9f));
        for (int j = 0; j < 3; ++j)
        {
            // The offset between neighbouring bars makes them bounce out of step. Heights run from
            // 3.5 to 8.5 px, all measured up from the same base.
            const float hj = 5.0f * std::abs (std::sin (1.15f * (float) j + 0.23f * pulsePhase)) + 3.5f;
            g.fillRoundedRectangle ({ bx + 6.0f * (float) j, by + 14.0f - hj, 3.6f, hj }, 1.2f);
        }
    }
    else if (hovered && still)
    {
        const float bx = ix + iw - juce::jmin (iw, 30.0f) + (iw < 30.0f ? (iw - 18.0f) / 2.0f : 6.0f);
        const float by = iy + (ih - 18.0f) / 2.0f;
        g.setColour (theme::base0.withAlpha (0.8f));
        g.fillEllipse (bx - 2.0f, by - 2.0f, 22.0f, 22.0f);
        g.setColour (theme::green.withAlpha (0.95f));
        g.drawEllipse (bx, by, 18.0f, 18.0f, 1.1f);
        juce::Path play;
        play.addTriangle (bx + 6.5f, by + 4.5f, bx + 6.5f, by + 13.5f, bx + 13.5f, by + 9.0f);
        g.fillPath (play);
    }
}

// Draws a row's strips once for each size and keeps the image, since the rows are painted again at
// each scroll. Returning an Image is cheap, as copies share their pixels.
juce::Image HistoryPanel::stripImage (const HistoryStats& row, int w, int h)
{
    // The path is part of the key so that rows with the same id but different paths do not share a
    // picture. The size is in it because the lanes are laid out for exact pixels.
    const auto key = row.sha + row.path + juce::String (w) + "x" + juce::String (h);
    if (const auto found = stripCache.find (key); found != stripCache.end())
        return found->second;

    juce::Image image (juce::Image::ARGB, juce::jmax (8, w), juce::jmax (4, h), true);
    {
        juce::Graphics g (image);
        const float fw = (float) w;
        const int n = (int) row.strips.size();
        // The lanes share the height evenly: 6 in 24 px get 4 each, with 1 px between them. Under
        // 3 px a lane cannot spare the gap, and it goes.
        const float lh = (float) h / (float) juce::jmax (1, n);
        const float gap = lh >= 3.0f ? 1.0f : 0.0f;
        for (int i = 0; i < n; ++i)
        {
            const auto& strip = row.strips[(size_t) i];
            const float ly = (float) i * lh;
            // Lanes known to the song take the colour of their chip. A name not in the list gives
            // -1 and takes a colour by its sound category.
            const int p = model.laneNames.indexOf (strip.name);
            const auto k = p >= 0 ? juce::Colour (mivodaw::defaultTrackColours[(size_t) p % mivodaw::defaultTrackColours.size()])
                                  : theme::soundCategoryColour (strip.name);
            g.setColour (k.withAlpha (0.05f));
            g.fillRect (juce::Rectangle<float> (0.0f, ly, fw, juce::jmax (1.0f, lh - gap)));

            // The density grid: one lower-case hexadecimal digit a cell.
            const int G = strip.grid.size();
            const float rowH = juce::jmax (1.0f, (lh - gap - 0.4f) / (float) juce::jmax (1, G));
            for (int r = 0; r < G; ++r)
            {
                const auto cells = strip.grid[r];
                const juce::CharPointer_UTF8 from (cells.data()), to (cells.data() + cells.size());
                // Cells are counted in characters rather than bytes and share the full width, so
                // rows of different length still line up at both ends.
                const int cellCount = (int) from.lengthUpTo (to);
                const float cellW = fw / (float) juce::jmax (1, cellCount);
                auto cell = from;
                for (int j = 0; j < cellCount; ++j)
                {
                    const auto ch = cell.getAndAdvance();
                    // "7" gives 7 and "c" gives 12. Other characters, capitals included, count as
                    // 0 and leave the cell empty.
                    const int v = ch >= '1' && ch <= '9' ? (int) (ch - '0') : (ch >= 'a' && ch <= 'f' ? 10 + (int) (ch - 'a') : 0);
                    if (v == 0)
                        continue;
                    // The base of 0.08 keeps the weakest cell visible: a 1 comes out near 0.11 and
                    // a 15 at 0.63.
                    g.setColour (k.withAlpha (0.55f * std::pow ((float) v / 15.0f, 1.1f) + 0.08f));
                    g.fillRect (juce::Rectangle<float> ((float) j * cellW, ly + (float) r * rowH, juce::jmax (1.0f, cellW), rowH));
                }
            }

            // Added and removed notes share one pitch range, so their heights can be compared.
            // Without notes the range stays upside down, which does no harm because nothing is
            // drawn from it.
            int lowest = 127, highest = 0;
            for (const auto* notes : { &strip.addedNotes, &strip.removedNotes })
                for (const auto& note : *notes)
                {
                    lowest = juce::jmin (lowest, note.pitch);
                    highest = juce::jmax (highest, note.pitch);
                }
            // A row of 32 beats in 320 px has 10 px a beat, so a note half a beat long is 5 px
            // wide. With 1 beat or less the width counts as one beat, which also avoids dividing
            // by zero.
            const float ppb = row.beats > 1.0f ? fw / row.beats : fw;
            const float nh = juce::jlimit (1.4f, 3.0f, 0.45f * lh);
            const float free = juce::jmax (0.0f, lh - nh - 1.2f);
            const auto drawNotes = [&] (const HistoryNoteList& notes, juce::Colour colour)
            {
                g.setColour (colour);
                for (const auto& note : notes)
                {
                    // The highest pitch lies at the top of the lane and the lowest at the bottom;
                    // between 60 and 72, a 66 falls halfway. If there is just one pitch, the
                    // division would be by zero, so the note goes in the middle.
                    const float top = lowest < highest
                                          ? ly + 0.6f + (1.0f - (float) (note.pitch - lowest) / (float) (highest - lowest)) * free
                                          : ly + 0.6f + 0.5f * free;
                    g.fillRect (juce::Rectangle<float> (note.start * ppb, top, juce::jmax (1.3f, note.length * ppb), nh));
                }
            };
            // Removed notes go first, so an added note at the same place stays visible on top.
            drawNotes (strip.removedNotes, theme::pink.withAlpha (0.85f));
            drawNotes (strip.addedNotes, theme::green.withAlpha (0.95f));

            if (strip.pr)
            {
                g.setColour (theme::orange.withAlpha (0.85f));
                g.fillRect (juce::Rectangle<float> (0.0f, ly + 1.0f, 2.0f, juce::jmax (1.0f, lh - 2.0f)));
            }
        }
    }
    stripCache[key] = image;
    return image;
}

// Used for the banner in the list and for its pinned copy, so both look the same. An id on preview
// turns it from green to the accent colour and changes its text. The return button is left to the
// moving pass because it glows.
void HistoryPanel::drawWorkingStateBanner (juce::Graphics& g, juce::Rectangle<int> bounds, float X, Layer layer)
{
    const bool previewing = model.currentSha.isNotEmpty();
    const auto c = previewing ? theme::accent : theme::green;
    const auto card = cardOf (bounds);
    if (layer == Layer::moving)
    {
        if (previewing)
            drawReturnButton (g, card);
        return;
    }
    g.setColour (theme::base5.interpolatedWith (c, previewing ? 0.1f : 0.05f));
    g.fillRoundedRectangle (card, 6.0f);
    g.setColour (c.withAlpha (previewing ? 0.55f : 0.25f));
    outlineCard (g, card);

    const float cy = card.getCentreY();
    g.setColour (c.withAlpha (0.25f));
    g.fillEllipse (X - 6.5f, cy - 6.5f, 13.0f, 13.0f);
    g.setColour (c);
    g.fillEllipse (X - 3.5f, cy - 3.5f, 7.0f, 7.0f);

    const int left = juce::roundToInt (card.getX()) + 10;
    const int tw = juce::jmax (0, juce::roundToInt (card.getWidth()) - 20);
    const int top = juce::roundToInt (card.getY()), height = juce::roundToInt (card.getHeight());
    const int nowW = juce::jmin (40, tw);
    g.setColour (c);
    g.setFont (theme::fontOf (10.5f, juce::Font::bold).withExtraKerningFactor (0.09f));
    g.drawText ("NOW", juce::Rectangle<int> (left, top, nowW, height), juce::Justification::centredLeft, true);
    g.setColour (theme::textDim);
    g.setFont (theme::fontOf (10.5f));
    g.drawText (previewing ? juce::String ("the working state - click to come back") : "the working state - " + model.songName,
                juce::Rectangle<int> (left + nowW, top, tw - nowW, height), juce::Justification::centredLeft, true);
}

// While a version is on preview the banner's button back to now glows with the pulse.
void HistoryPanel::drawReturnButton (juce::Graphics& g, juce::Rectangle<float> card)
{
    const float cw = card.getWidth();
    // The button sits 6 px into a 34 px slot at the right end, or is centred if the card is
    // narrower than that.
    const float bx = card.getX() + cw - juce::jmin (cw, 34.0f) + (cw < 34.0f ? (cw - 22.0f) / 2.0f : 6.0f);
    const float by = card.getY() + (card.getHeight() - 22.0f) / 2.0f;
    // The halo's opacity swings between about 0.1 and 0.28, in step with the ring on the timeline
    // since both use the same phase and speed.
    g.setColour (theme::accent.withAlpha (0.35f * (0.25f * std::sin (0.18f * pulsePhase) + 0.55f)));
    g.fillEllipse (bx - 3.0f, by - 3.0f, 28.0f, 28.0f);
    g.setColour (theme::accent.withAlpha (0.85f));
    g.drawEllipse (bx, by, 22.0f, 22.0f, 1.2f);
    juce::Path arrow;
    arrow.addArrow ({ bx + 16.0f, by + 11.0f, bx + 6.0f, by + 11.0f }, 1.6f, 6.0f, 5.0f);
    g.fillPath (arrow);
}

// The window's tick: the animation clock moves, and the list repaints while
// a version is on preview or, in this song's view, a row still waits for the tool.
bool HistoryPanel::pulseTick()
{
    // While the panel is hidden the phase stands still, and the animation goes on from there when
    // it is shown again.
    if (! isVisible())
        return false;
    pulsePhase += 1.0f;
    // Waiting rows need no check while a version is on preview, as that alone calls for the
    // repaint below. In the view of all songs no sweep is drawn, so missing stats do not keep the
    // list repainting there.
    const bool waiting = ! model.allSongs && model.currentSha.isEmpty()
                         && std::any_of (model.rows.begin(), model.rows.end(), [] (const HistoryStats& r) { return ! r.hasStats; });
    if (model.currentSha.isNotEmpty() || waiting)
    {
        // Only the areas that move are marked. The phase is not part of the still image's key, so
        // these repaints reuse the cached picture.
        repaint (model.listArea());
        if (model.currentSha.isNotEmpty() && model.showsTimeline())
            repaint (14, 51, getWidth() - 28, 34); // the current point's ring
        return true;
    }
    return false;
}

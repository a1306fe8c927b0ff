#include "takes/HistoryPanel.h"
#include "theme/Fonts.h"
#include "theme/Palette.h"
#include "theme/Plates.h"
#include "theme/TrackColour.h"

using namespace mivodaw::takes;

namespace
{
juce::Colour kindColour (int kind)
{
    switch (kind)
    {
        case 0: return theme::green;
        case 1: return theme::violet;
        case 3: return theme::red;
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

void HistoryPanel::setRows (std::vector<HistoryStats> rows, const juce::String& songName, bool allSongs,
                            const juce::String& summary, const juce::StringArray& laneNames)
{
    model.setRows (std::move (rows), songName, allSongs, summary, laneNames);
    repaint();
}

void HistoryPanel::setCurrentSha (const juce::String& sha)
{
    model.currentSha = sha;
    repaint();
}

void HistoryPanel::resized()
{
    model.setSize (getWidth(), getHeight());
}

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
    if (! model.arrowKey (down ? 1 : -1, onPick != nullptr, action))
        return false;
    if (action.kind == HistoryModel::Action::pick)
    {
        model.scrollToItem (model.itemOfSha (action.sha));
        repaint();
    }
    perform (action);
    return true;
}

void HistoryPanel::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    theme::drawPanelSurface (g, theme::base4, bounds, 10.0f);
    g.setColour (theme::base7);
    g.drawRoundedRectangle (bounds.reduced (0.5f), 10.0f, 1.0f);
    paintHeader (g);
    if (! model.allSongs)
    {
        paintChips (g);
        if (model.showsTimeline())
            paintTimeline (g);
    }
    paintRows (g);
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
    paintPill (g, { (float) w - 252, 7, 100, 19 }, "THIS SONG", ! model.allSongs, theme::accent);
    paintPill (g, { (float) w - 148, 7, 100, 19 }, "ALL SONGS", model.allSongs, theme::violet);
}

void HistoryPanel::paintChips (juce::Graphics& g)
{
    paintPill (g, model.chipBounds (0).toFloat(), "ALL LANES", model.laneFilter.isEmpty(), theme::accent);
    const auto counts = model.laneCounts();
    const int shown = model.visibleChipCount();
    for (int k = 1; k <= shown; ++k)
    {
        const auto& lane = model.laneNames[k - 1];
        const auto chip = model.chipBounds (k).toFloat();
        const bool selected = lane == model.laneFilter;
        const auto colour = juce::Colour (mivodaw::defaultTrackColours[(size_t) (k - 1) % mivodaw::defaultTrackColours.size()]);
        g.setColour (theme::base5.interpolatedWith (colour, 0.14f).brighter (selected ? 0.25f : 0.0f));
        g.fillRoundedRectangle (chip, 4.0f);
        g.setColour (selected ? colour : theme::base7);
        g.drawRoundedRectangle (chip.reduced (0.5f), 4.0f, 1.0f);
        g.setColour (colour.brighter (0.15f).withAlpha (selected ? 0.95f : 0.65f));
        g.fillRoundedRectangle ({ chip.getX() + 3, 30.5f, 2.2f, 13.0f }, 1.1f);
        auto label = lane.substring (0, 9);
        if (counts[(size_t) (k - 1)] >= 1)
            label << " " << counts[(size_t) (k - 1)];
        g.setColour (theme::text.withAlpha (0.92f));
        g.setFont (theme::labelFont (8.5f));
        g.drawText (label, chip.withTrimmedLeft (10).withTrimmedRight (6), juce::Justification::centredLeft, false);
    }
    const int lanes = juce::jmin (model.laneNames.size(), HistoryModel::maxChips);
    if (lanes > shown)
    {
        const auto at = model.chipBounds (shown + 1).withWidth (36).toFloat();
        g.setColour (theme::textFaint);
        g.setFont (theme::labelFont (8.5f));
        g.drawText ("+" + juce::String (lanes - shown), at, juce::Justification::centred, false);
    }
}

void HistoryPanel::paintTimeline (juce::Graphics& g)
{
    const auto plate = juce::Rectangle<float> (14, 51, (float) getWidth() - 28, 34);
    g.setColour (theme::base0.withAlpha (0.7f));
    g.fillRoundedRectangle (plate, 5.0f);
    const auto markers = model.timelineMarkers();
    juce::Path line;
    bool started = false;
    for (const auto& m : markers)
        if (! m.tick)
        {
            if (! started)
                line.startNewSubPath (m.x, m.y);
            else
                line.lineTo (m.x, m.y);
            started = true;
        }
    g.setColour (theme::accent.withAlpha (0.45f));
    g.strokePath (line, juce::PathStrokeType (1.2f));
    for (int i = 0; i < (int) markers.size(); ++i)
    {
        const auto& m = markers[(size_t) i];
        const auto& row = model.rows[(size_t) m.rowIndex];
        const bool lit = i == model.hoverMarker || (model.currentSha.isNotEmpty() && row.sha == model.currentSha);
        g.setColour (kindColour (row.kind).withAlpha (lit ? 1.0f : 0.8f));
        if (m.tick)
            g.fillRect (m.x - 0.75f, m.y - 3.0f, 1.5f, 6.0f);
        else
            g.fillEllipse (m.x - (lit ? 3.5f : 2.5f), m.y - (lit ? 3.5f : 2.5f), lit ? 7.0f : 5.0f, lit ? 7.0f : 5.0f);
    }
}

void HistoryPanel::paintRows (juce::Graphics& g)
{
    const auto area = model.listArea();
    if (area.isEmpty())
        return;
    if (model.listItems.empty())
    {
        g.setColour (theme::textDim);
        g.setFont (theme::fontOf (11.0f));
        g.drawText ("no committed history yet - accepts land here automatically", area.withHeight (40),
                    juce::Justification::centred, true);
        return;
    }

    juce::Graphics::ScopedSaveState clip (g);
    g.reduceClipRegion (area);
    const float top = (float) area.getY() - model.scroll;
    for (int i = 0; i < (int) model.listItems.size(); ++i)
    {
        const auto& it = model.listItems[(size_t) i];
        auto box = juce::Rectangle<float> ((float) area.getX(), top + (float) it.y, (float) area.getWidth(), (float) it.height);
        if (it.kind == HistoryModel::ListItem::banner)
            box.setY (juce::jmax (box.getY(), (float) area.getY())); // pinned once scrolled past
        if (box.getBottom() < (float) area.getY() || box.getY() > (float) area.getBottom())
            continue;

        if (it.kind == HistoryModel::ListItem::dayHeader)
        {
            g.setColour (theme::textFaint);
            g.setFont (theme::labelFont (8.5f));
            g.drawText (it.label, box.withTrimmedLeft (6), juce::Justification::centredLeft, false);
            continue;
        }
        if (it.kind == HistoryModel::ListItem::banner)
        {
            const bool now = model.currentSha.isEmpty();
            const float pulse = now ? 0.0f : 0.5f + 0.5f * std::sin (pulsePhase);
            g.setColour (now ? theme::accent.withAlpha (0.16f) : theme::orange.withAlpha (0.12f + 0.12f * pulse));
            g.fillRoundedRectangle (box, 6.0f);
            g.setColour (now ? theme::accent : theme::orange);
            g.drawRoundedRectangle (box.reduced (0.5f), 6.0f, 1.0f);
            g.setColour (theme::text);
            g.setFont (theme::labelFont (9.5f));
            g.drawText (now ? "NOW - the working state of " + model.songName
                            : "PREVIEWING " + model.currentSha + " - click here for NOW",
                        box.withTrimmedLeft (12), juce::Justification::centredLeft, true);
            continue;
        }

        const auto& row = model.rows[(size_t) it.rowIndex];
        const bool selected = model.currentSha.isNotEmpty() && row.sha == model.currentSha;
        g.setColour (selected ? theme::base6 : (i == model.hoverItem ? theme::base5 : theme::base2));
        g.fillRoundedRectangle (box, 5.0f);
        g.setColour (kindColour (row.kind));
        g.fillRoundedRectangle (box.withWidth (3.0f).reduced (0.0f, 3.0f), 1.5f);

        auto inner = box.reduced (10.0f, 3.0f);
        if (model.allSongs)
        {
            g.setColour (theme::textFaint);
            g.setFont (theme::monoFontPlain (9.0f));
            g.drawText (row.sha, inner.removeFromLeft (60), juce::Justification::centredLeft, false);
            g.setColour (theme::text);
            g.setFont (theme::fontOf (11.0f));
            g.drawText (row.subject, inner.withTrimmedRight (90), juce::Justification::centredLeft, true);
            g.setColour (theme::textDim);
            g.drawText (row.age, inner.removeFromRight (90), juce::Justification::centredRight, true);
            continue;
        }

        auto line1 = inner.removeFromTop (18.0f);
        g.setColour (theme::text);
        g.setFont (theme::fontOf (11.5f));
        g.drawText (row.subject, line1.withTrimmedRight (110), juce::Justification::centredLeft, true);
        g.setColour (theme::textDim);
        g.setFont (theme::fontOf (10.0f));
        g.drawText (row.age, line1.removeFromRight (106), juce::Justification::centredRight, true);

        auto line2 = inner.removeFromTop (16.0f);
        g.setColour (theme::textFaint);
        g.setFont (theme::monoFontPlain (9.0f));
        g.drawText (row.sha, line2.removeFromLeft (64), juce::Justification::centredLeft, false);
        if (row.hasStats)
        {
            g.setColour (theme::green);
            g.drawText ("+" + juce::String (row.added), line2.removeFromLeft (40), juce::Justification::centredLeft, false);
            g.setColour (theme::pink);
            g.drawText ("-" + juce::String (row.removed), line2.removeFromLeft (40), juce::Justification::centredLeft, false);
            g.setColour (theme::textDim);
            g.setFont (theme::fontOf (10.0f));
            g.drawText (row.touched.joinIntoString (", "), line2, juce::Justification::centredLeft, true);
        }
    }
}

/*
 * Shows a searchable list of sounds under collapsible group headers and turns mouse gestures on it
 * into callbacks. The model owns the entries and the rows to show; typing, toggling a group and
 * loading sounds all end in refreshRows, which rebuilds those rows and resizes the scrolled
 * content. The content component paints from the model and finds the row under the mouse through
 * the same row geometry. A click auditions, a double-click applies, a drag carries the entry to a
 * drop target and a popup click opens a menu. Rail items and presets leave through separate
 * callbacks.
 */
#include "browser/PresetBrowser.h"
#include "base/Env.h"
#include "theme/Fonts.h"
#include "theme/LaneTints.h"
#include "theme/Palette.h"
#include "theme/Plates.h"

namespace mivodaw
{
using browser::PresetModel;

juce::String PresetBrowser::searchHintFor (int sounds)
{
    return "search " + browser::thousands (sounds) + " sounds... (dark pad, BASS, Surge)";
}

PresetBrowser::PresetBrowser()
{
    searchBox.setTextToShowWhenEmpty (searchHintFor (0), juce::Colours::white.withAlpha (0.35f));
    searchBox.onTextChange = [this] { refreshRows(); };
    viewport.setScrollBarsShown (true, false, false, false);
    // The false keeps ownership here: the content is a member, so the viewport must not delete it.
    viewport.setViewedComponent (&content, false);
    addAndMakeVisible (searchBox);
    addAndMakeVisible (viewport);
}

void PresetBrowser::refreshRows()
{
    // The model goes first, because the printed counts and the content height below come from its
    // new rows.
    model.refresh (searchBox.getText());
    if (base::envIsSet ("MIVODAW_SNAPSHOT"))
    {
        // The rows include the group headers, so these are subtracted to get the visible sounds:
        // 30 rows with 4 headers print visible=26.
        std::printf ("[sounds] heads=%d visible=%d total=%d q=\"%s\"\n", model.headerRows(),
                     (int) model.rows.size() - model.headerRows(), model.matchCount, model.query.toRawUTF8());
        std::fflush (stdout);
    }
    content.setSize (std::max (60, viewport.getWidth() - 10), model.contentHeight());
    content.repaint();
    // The count text and family dots are painted by this component rather than the content, so
    // both need a repaint.
    repaint();
}

void PresetBrowser::setSounds (std::vector<Entry> sounds)
{
    // Rows refer to entries by pointer, so the refresh at the end has to run before any row is
    // used again. The hint is set after the move in order to count the new sounds.
    model.entries = std::move (sounds);
    searchBox.setTextToShowWhenEmpty (searchHintFor (soundCount()), juce::Colours::white.withAlpha (0.35f));
    searchBox.repaint();
    refreshRows();
}

void PresetBrowser::loadVstPresets (const juce::File& file) { setSounds (browser::readPresetLibrary (file)); }

// A rail item is reported by section and name, a preset as the whole entry. With no callback set,
// nothing happens.
void PresetBrowser::applyToSelected (const Entry& e)
{
    if (e.isRailItem())
    {
        if (onRailItemDoubleClicked)
            onRailItemDoubleClicked (e.railSection, e.name);
    }
    else if (onPresetChosen)
        onPresetChosen (e);
}

void PresetBrowser::applyOnNewTrack (const Entry& e)
{
    if (e.isRailItem())
    {
        if (onRailItemToTracks)
            onRailItemToTracks (e.railSection, e.name);
    }
    else if (onApplyNew)
        onApplyNew (e);
}

void PresetBrowser::resized()
{
    // Each strip takes at most the height that is left, so a very low panel gets empty strips. At
    // a height of 100, 92 remain inside the margin, the strips and gaps take 44, and the list gets
    // 48.
    auto area = getLocalBounds().reduced (4);
    searchBox.setBounds (area.removeFromTop (std::min (24, area.getHeight())));
    area.removeFromTop (std::min (2, area.getHeight()));
    headerArea = area.removeFromTop (std::min (15, area.getHeight()));
    area.removeFromTop (std::min (3, area.getHeight()));
    viewport.setBounds (area);
    content.setSize (std::max (60, area.getWidth() - 10), model.contentHeight());
}

void PresetBrowser::paint (juce::Graphics& g)
{
    const auto body = getLocalBounds().toFloat().reduced (1.0f);
    theme::drawPanelSurface (g, juce::Colour (0xff13151d), body, 10.0f);
    g.setColour (juce::Colours::white.withAlpha (0.05f));
    g.drawRoundedRectangle (body, 10.0f, 1.0f);

    const auto h = headerArea.toFloat();
    g.setFont (theme::uiFontBold (9.0f));
    g.setColour (juce::Colours::white.withAlpha (model.query.isNotEmpty() ? 0.55f : 0.38f));
    g.drawText (model.countText(), juce::Rectangle<float> (h.getX() + 7.0f, h.getY(), std::max (0.0f, h.getWidth() - 7.0f), h.getHeight()),
                juce::Justification::centredLeft, true);
    float x = h.getRight() - 6.0f;
    const auto font = juce::Font (juce::Font::getDefaultMonospacedFontName(), 8.5f, juce::Font::plain);
    // Laid out from the right edge inwards, so going from 3 down to 0 makes the families read 0 to
    // 3 from the left. A family without sounds takes no space. With a number 10 wide and the right
    // edge at R, the text starts at R - 18, its dot at R - 25.5, and the next family ends at R -
    // 33.5.
    for (int family : { 3, 2, 1, 0 })
    {
        const int n = model.familyCounts[(size_t) family];
        if (n == 0)
            continue;
        const auto c = browser::presetFamilyColour (family);
        const auto text = juce::String (n);
        const float w = font.getStringWidthFloat (text);
        x -= w + 2.0f;
        g.setFont (font);
        g.setColour (c.withAlpha (0.75f));
        g.drawText (text, juce::Rectangle<float> (x, h.getY(), w + 2.0f, h.getHeight()), juce::Justification::centredLeft, false);
        x -= 7.5f;
        g.setColour (c.withAlpha (0.9f));
        g.fillEllipse (x, h.getCentreY() - 2.25f, 4.5f, 4.5f);
        x -= 8.0f;
    }
}

void PresetBrowser::Content::paint (juce::Graphics& g)
{
    const auto& m = browser.model;
    const float S = (float) getWidth();
    if (m.rows.empty())
    {
        g.setFont (theme::uiFont (12.0f));
        g.setColour (juce::Colours::white.withAlpha (0.35f));
        g.drawText ("no matches", getLocalBounds(), juce::Justification::centred, false);
        return;
    }
    const auto clip = g.getClipBounds();
    // Paints only the rows the clip touches, which keeps scrolling cheap in a long list. `last` is
    // exclusive, and its + 1 takes in a row cut by the clip's lower edge; both ends are held
    // within the list.
    const int first = std::max (0, (clip.getY() - PresetModel::topMargin) / PresetModel::rowHeight);
    const int last = std::min ((int) m.rows.size(), (clip.getY() - PresetModel::topMargin + clip.getHeight()) / PresetModel::rowHeight + 1);
    for (int i = first; i < last; ++i)
    {
        const auto& row = m.rows[(size_t) i];
        const float y = (float) (PresetModel::topMargin + PresetModel::rowHeight * i);
        const bool hovered = i == hoverIndex;
        if (row.entry != nullptr)
        {
            const auto c = browser::presetFamilyColour (browser::presetFamily (row.entry->plugin));
            g.setGradientFill (juce::ColourGradient (c.withAlpha (hovered ? 0.14f : 0.06f), 4.0f, y, c.withAlpha (hovered ? 0.03f : 0.01f), S - 4.0f, y, false));
            g.fillRoundedRectangle ({ 4.0f, y, S - 8.0f, 22.0f }, 5.0f);
            g.setColour (c.withAlpha (hovered ? 0.85f : 0.45f));
            g.fillRoundedRectangle ({ 4.0f, y + 4.0f, 2.5f, 14.0f }, 1.25f);
            if (hovered)
            {
                g.setColour (juce::Colours::white.withAlpha (0.1f));
                g.drawHorizontalLine ((int) y + 1, 9.0f, S - 9.0f);
            }
            g.setColour (c.withAlpha (hovered ? 0.45f : 0.25f));
            g.fillEllipse (9.5f, y + 7.0f, 8.0f, 8.0f);
            g.setColour (c.brighter (hovered ? 0.2f : 0.0f));
            g.fillEllipse (11.5f, y + 9.0f, 4.0f, 4.0f);
            g.setFont (theme::uiFont (12.0f));
            g.setColour (juce::Colours::white.withAlpha (hovered ? 0.95f : 0.85f));
            g.drawText (row.entry->name, juce::Rectangle<float> (25.0f, y, S - 130.0f, 22.0f), juce::Justification::centredLeft, true);
            // Entry rows end here; what follows draws a group header.
            continue;
        }
        juce::Path tri;
        // The triangle points down for an open group and right for a closed one.
        if (m.expanded (row.group))
            tri.addTriangle (10.0f, y + 9.5f, 16.0f, y + 9.5f, 13.0f, y + 13.5f);
        else
            tri.addTriangle (11.5f, y + 8.0f, 11.5f, y + 14.0f, 15.5f, y + 11.0f);
        g.setColour (juce::Colours::white.withAlpha (hovered ? 0.85f : 0.55f));
        g.fillPath (tri);
        g.setFont (theme::labelFont (8.5f));
        g.setColour (juce::Colours::white.withAlpha (hovered ? 0.95f : 0.72f));
        g.drawText (row.group.toUpperCase(), juce::Rectangle<float> (25.0f, y, S - 90.0f, 22.0f), juce::Justification::centredLeft, true);
        g.setFont (juce::Font (juce::Font::getDefaultMonospacedFontName(), 8.0f, juce::Font::plain));
        g.setColour (juce::Colours::white.withAlpha (0.35f));
        g.drawText (juce::String (row.count), juce::Rectangle<float> (S - 60.0f, y, 50.0f, 22.0f), juce::Justification::centredRight, false);
        g.setColour (juce::Colours::white.withAlpha (0.05f));
        g.drawHorizontalLine ((int) y, 4.0f, S - 4.0f);
    }
}

void PresetBrowser::Content::mouseDown (const juce::MouseEvent& e)
{
    auto& m = browser.model;
    const int r = m.rowAt (e.position.y);
    if (r < 0)
        return;
    // A copy, because refreshRows rebuilds the row list while the group's name may still be
    // needed.
    const auto row = m.rows[(size_t) r];
    if (row.entry == nullptr)
    {
        m.toggleGroup (row.group);
        browser.refreshRows();
        return;
    }
    const auto entry = *row.entry;
    // This acts on the press, so the first press of a double-click or a drag auditions the sound
    // as well.
    if (! e.mods.isPopupMenu())
    {
        if (browser.onAudition)
            browser.onAudition (entry);
        return;
    }
    // The menu is asynchronous and its callbacks may run after the browser is gone, so they hold a
    // SafePointer and their own copy of the entry, not references.
    juce::Component::SafePointer<PresetBrowser> safe (&browser);
    juce::PopupMenu menu;
    menu.addSectionHeader (entry.name);
    menu.addItem ("Audition (click)", [safe, entry] { if (safe != nullptr && safe->onAudition) safe->onAudition (entry); });
    menu.addItem ("Apply to selected track (2x-click)", [safe, entry] { if (safe != nullptr) safe->applyToSelected (entry); });
    // Greyed out when the callback this kind of entry would use is not set.
    menu.addItem ("Apply on a NEW track", entry.isRailItem() ? (bool) browser.onRailItemToTracks : (bool) browser.onApplyNew, false,
                  [safe, entry] { if (safe != nullptr) safe->applyOnNewTrack (entry); });
    menu.showMenuAsync (juce::PopupMenu::Options().withMousePosition());
}

void PresetBrowser::Content::mouseMove (const juce::MouseEvent& e)
{
    const int r = (int) ((e.position.y - (float) PresetModel::topMargin) / (float) PresetModel::rowHeight);
    // Repaints only when the mouse enters another row, not on each movement. An index past the
    // last row highlights nothing.
    if (r != hoverIndex)
    {
        hoverIndex = r;
        repaint();
    }
}

void PresetBrowser::Content::mouseExit (const juce::MouseEvent&)
{
    hoverIndex = -1;
    repaint();
}

void PresetBrowser::Content::mouseDoubleClick (const juce::MouseEvent& e)
{
    // A double-click on a header applies nothing; its presses have already gone to mouseDown.
    const int r = browser.model.rowAt (e.position.y);
    if (r >= 0 && browser.model.rows[(size_t) r].entry != nullptr)
        browser.applyToSelected (*browser.model.rows[(size_t) r].entry);
}

void PresetBrowser::Content::mouseDrag (const juce::MouseEvent& e)
{
    // Movement of up to 5 pixels still counts as a click, so a slightly unsteady press does not
    // start a drag.
    if (e.getDistanceFromDragStart() <= 5)
        return;
    // The row is taken from where the press began, since the mouse may be over another row by now.
    const int r = browser.model.rowAt ((float) e.getMouseDownY());
    if (r < 0 || browser.model.rows[(size_t) r].entry == nullptr)
        return;
    const auto& entry = *browser.model.rows[(size_t) r].entry;
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);
    // Drag events keep arriving while the drag runs; this check stops a second one from starting.
    if (container == nullptr || container->isDragAndDropActive())
        return;
    container->startDragging (browser::dragDescription (entry), this,
                              theme::makeDragImage (entry.name, browser::presetFamilyColour (browser::presetFamily (entry.plugin))));
}
} // namespace mivodaw

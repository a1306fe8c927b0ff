/*
 * Shows the library's rows in a scrolling list under a filter box and turns mouse actions on them
 * into hook calls. The filter text goes to the model, which rebuilds its flat list of items; the
 * content is then resized to that list and draws the rows that meet the clip. Painting and mouse
 * handling share the model's row indices, so an index or a reference into the items holds only
 * until the next rebuild. Presses change the model's selection or open groups first, and the hooks
 * are told afterwards.
 */
#include "browser/BrowserRail.h"
#include "theme/Fonts.h"
#include "theme/Hardware.h"
#include "theme/LaneTints.h"
#include "theme/Palette.h"
#include "theme/SoundCategories.h"
#include <algorithm>

using mivodaw::browser::RailItem;
using mivodaw::browser::RailModel;

BrowserRail::BrowserRail()
{
    filterBox.setTextToShowWhenEmpty ("filter sounds... (Enter = describe one)", juce::Colours::white.withAlpha (0.35f));
    filterBox.setTitle ("Filter sounds");
    filterBox.setFont (theme::uiFont (12.0f));
    // Runs on each edit the user makes. Text set with dontSendNotification skips it, so such
    // callers must rebuild the rows themselves.
    filterBox.onTextChange = [this] { rebuildRows(); };
    filterBox.onReturnKey = [this]
    {
        // Text of spaces alone trims to nothing and asks for nothing.
        const auto text = filterBox.getText().trim();
        if (text.isNotEmpty() && onDescribe)
            onDescribe (text);
    };
    viewport.setScrollBarsShown (true, false, false, false);
    // The false keeps ownership here: the content is a member of the rail, and a viewport that
    // owned it would delete it a second time.
    viewport.setViewedComponent (&content, false);
    addAndMakeVisible (filterBox);
    addAndMakeVisible (viewport);
}

void BrowserRail::rebuildRows()
{
    // The model goes first, because the content's height is taken from the rows it has just built.
    // With the old height the list would scroll too far or cut off its last rows.
    model.rebuildRows (filterBox.getText());
    content.setSize (RailModel::contentWidth (getWidth()), model.contentHeight());
    content.repaint();
    repaint();
}

// Plants two made-up answers in the model and counts what its rebuilt rows show, so no real
// describe request is made. It works on the live filter box and leaves it holding the check's
// words, with the two answers in place.
juce::String BrowserRail::describeSelfCheck()
{
    static const juce::String words = "warm analog bass";
    const auto install = [this]
    {
        const juce::Colour colour (mivodaw::browser::railColour::describe);
        model.describeItems = { RailItem { "KITS", "somekit", colour, false, -1, "somekit   .58" },
                                RailItem { "INSTRUMENTS", "bass_warm", colour, false, -1, "bass_warm   .52" } };
        // The answers are stored with the query they belong to; the check expects them to show
        // only while the filter box holds that same text.
        model.describeQuery = words;
        rebuildRows();
    };
    const auto shownAnswers = [this]
    {
        // Answers are told from ordinary rows by their display text, so the expected count of 2
        // relies on no other row carrying one.
        return (int) std::count_if (model.items.begin(), model.items.end(), [] (const RailItem& r) { return r.display.isNotEmpty(); });
    };
    filterBox.setText (words, juce::dontSendNotification);
    rebuildRows();
    install();
    const int header = (int) std::count_if (model.items.begin(), model.items.end(),
                                            [] (const RailItem& r) { return r.section == "DESCRIBE" && r.isHeader(); });
    const int rows = shownAnswers();
    // The changed text no longer equals the stored query, so after the rebuild no answer row may
    // be left.
    filterBox.setText (words + " tweaked", juce::dontSendNotification);
    rebuildRows();
    const int cleared = shownAnswers() == 0 ? 1 : 0;
    const int ok = header == 1 && rows == 2 && cleared == 1 ? 1 : 0;
    filterBox.setText (words, juce::dontSendNotification);
    install();
    return juce::String::formatted ("[describe] header=%d rows=%d cleared=%d ok=%d", header, rows, cleared, ok);
}

void BrowserRail::resized()
{
    auto area = getLocalBounds().reduced (4);
    filterBox.setBounds (area.removeFromTop (std::min (22, area.getHeight())));
    area.removeFromTop (std::min (3, area.getHeight()));
    viewport.setBounds (area);
    // A rail 200 wide gives an area of 192 and a content width of 182; a very narrow rail stops at
    // 60. Only the size changes here, and the rows stay as they were last built.
    content.setSize (std::max (60, area.getWidth() - 10), model.contentHeight());
}

void BrowserRail::paint (juce::Graphics& g)
{
    g.fillAll (theme::base2);
    g.setColour (theme::base0.withAlpha (0.5f));
    g.drawRect (getLocalBounds().reduced (1), 1);
}

//==============================================================================
namespace
{
// An instrument's tint comes from its name rather than from its row. The drag image uses the same
// function, so it matches the row it was pulled from.
juce::Colour itemColour (const RailItem& row)
{
    return row.section == "INSTRUMENTS" ? theme::soundCategoryColour (row.name) : row.colour;
}

void paintSectionHeader (juce::Graphics& g, const RailModel& m, const RailItem& row, int index, float y, float S, bool hovered)
{
    const auto c = row.colour;
    // The dividing line separates a section from the one above, so the first row goes without.
    if (index > 0)
    {
        g.setColour (juce::Colour (0xff272c3d).withAlpha (0.7f));
        g.drawHorizontalLine ((int) y + 2, 8.0f, S - 8.0f);
    }
    g.setColour (juce::Colours::black.withAlpha (0.3f));
    g.fillRoundedRectangle ({ 2.0f, y + 4.0f, S - 4.0f, 17.0f }, 3.5f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1a1e29), 0.0f, y + 3.0f, juce::Colour (0xff0e1118), 0.0f, y + 20.0f, false));
    g.fillRoundedRectangle ({ 2.0f, y + 3.0f, S - 4.0f, 17.0f }, 3.5f);
    g.setColour (juce::Colours::white.withAlpha (0.09f));
    g.drawHorizontalLine ((int) y + 4, 6.0f, S - 6.0f);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawRoundedRectangle ({ 2.5f, y + 3.5f, std::max (0.0f, S - 5.0f), 16.0f }, 3.5f, 0.9f);

    const bool collapsed = m.collapsed (row);
    juce::Path tri;
    if (collapsed)
        tri.addTriangle (8.0f, y + 8.0f, 8.0f, y + 14.0f, 12.0f, y + 11.0f);
    else
        tri.addTriangle (6.5f, y + 9.5f, 12.5f, y + 9.5f, 9.5f, y + 13.5f);
    g.setColour (c.withAlpha (0.9f));
    g.fillPath (tri);

    const juce::String icon = row.section == "KITS" ? "drum" : row.section == "VST3" ? "effect"
                            : row.section == "CRATE" || row.section == "GROOVES" ? "sampler" : "";
    // An icon moves the title 14 pixels to the right, and its width shrinks by the same 14 so that
    // its right edge stays put. At S = 182 the title is 132 wide without an icon and 118 with one.
    float x = 16.0f, narrower = 0.0f;
    if (icon.isNotEmpty())
    {
        theme::drawCategoryIcon (g, icon, c.brighter (0.15f), { 16.0f, y + 5.5f, 11.0f, 11.0f });
        x = 30.0f;
        narrower = 14.0f;
    }
    g.setFont (theme::labelFont (8.5f));
    const auto w = (int) (S - 50.0f - narrower);
    // The title is drawn three times: a dark copy a pixel above, a faint light copy a pixel below,
    // then the face between them. The face must come last or the copies would cover it.
    const std::pair<float, juce::Colour> passes[] = { { 4.0f, juce::Colours::black.withAlpha (0.5f) },
                                                      { 6.0f, juce::Colours::white.withAlpha (0.1f) },
                                                      { 5.0f, juce::Colour (0xffa5adc6).brighter (0.3f) } };
    for (const auto& [dy, colour] : passes)
    {
        g.setColour (colour);
        g.drawText (row.section, juce::Rectangle<float> (x, y + dy, (float) w, 12.0f), juce::Justification::centredLeft, true);
    }
    // An open section shows its count only under the mouse; a collapsed one always does, since its
    // rows are out of sight.
    if (collapsed || hovered)
    {
        const auto font = theme::monoFont (8.0f);
        const auto text = juce::String (row.count);
        const float cw = font.getStringWidthFloat (text) + 24.0f;
        // The chip is placed from its right edge, 8 pixels in, so a longer count grows to the
        // left.
        theme::drawLabelChip (g, c, { S - 8.0f - cw, y + 4.5f, cw, 14.0f }, 0.15f, 0.65f, text, font);
    }
}

void paintCategoryHeader (juce::Graphics& g, const RailModel& m, const RailItem& row, float y, float S, bool hovered)
{
    const auto c = row.colour;
    const bool collapsed = m.collapsed (row);
    juce::Path tri;
    if (collapsed)
        tri.addTriangle (13.5f, y + 8.5f, 13.5f, y + 14.5f, 17.5f, y + 11.5f);
    else
        tri.addTriangle (12.0f, y + 10.0f, 18.0f, y + 10.0f, 15.0f, y + 14.0f);
    g.setColour (c.withAlpha (0.75f));
    g.fillPath (tri);
    const auto& s = row.section;
    // The first match wins. Some names are compared whole and others by a word within them, so a
    // renamed category can lose its icon without any error.
    const juce::String icon = s == "DRUMS" ? "drum" : s == "BASS" ? "bass" : s == "KEYS" || s.contains ("MALLETS") ? "keys"
                            : s == "LEADS" ? "lead" : s.contains ("PADS") ? "pad" : s.contains ("BRASS") ? "voice"
                            : s.contains ("WORLD") ? "strings" : "";
    float x = 21.0f, w = S - 56.0f;
    if (icon.isNotEmpty())
    {
        theme::drawCategoryIcon (g, icon, c.brighter (0.15f), { 21.0f, y + 6.0f, 11.0f, 11.0f });
        x = 35.0f;
        w = S - 70.0f;
    }
    g.setFont (theme::uiFontBold (7.5f).withExtraKerningFactor (0.09f));
    g.setColour (c.withAlpha (0.78f).brighter (0.25f));
    g.drawText (s, juce::Rectangle<float> (x, y + 6.0f, w, 11.0f), juce::Justification::centredLeft, true);
    if (collapsed || hovered)
    {
        g.setFont (theme::monoFontPlain (7.5f));
        g.setColour (juce::Colour (0xff80889f).withAlpha (0.5f));
        g.drawText (juce::String (row.count), juce::Rectangle<float> (S - 34.0f, y + 6.0f, 26.0f, 11.0f),
                    juce::Justification::centredRight, true);
    }
}

// Draws the shared background first, then one of three kinds of text: the show-all line, a project
// or crate row with a label at the right, or a plain row. The first two return early. Where a row
// is both selected and hovered, the selected shade mostly wins.
void paintItem (juce::Graphics& g, const RailModel& m, const RailItem& row, float y, float S, bool hovered, bool selected)
{
    const auto c = itemColour (row);
    g.setGradientFill (juce::ColourGradient (c.withAlpha (selected ? 0.19f : hovered ? 0.13f : 0.085f), 4.0f, y,
                                             c.withAlpha (selected ? 0.035f : 0.014f), S - 4.0f, y, false));
    g.fillRoundedRectangle ({ 4.0f, y, S - 8.0f, 21.0f }, 3.0f);
    g.setColour (juce::Colours::black.withAlpha (0.26f));
    g.drawHorizontalLine ((int) y + 20, 7.0f, S - 7.0f);
    g.setColour (juce::Colours::white.withAlpha (selected ? 0.12f : hovered ? 0.08f : 0.035f));
    g.drawHorizontalLine ((int) y + 1, 9.0f, S - 9.0f);
    if (selected)
    {
        g.setColour (c.withAlpha (0.45f));
        g.drawRoundedRectangle ({ 4.5f, y + 0.5f, std::max (0.0f, S - 9.0f), 20.0f }, 3.0f, 1.0f);
    }
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.fillRoundedRectangle ({ 6.6f, y + 4.3f, 3.2f, 14.0f }, 1.6f);
    g.setColour ((hovered ? c.brighter (0.25f) : c).withAlpha (selected ? 0.95f : hovered ? 0.85f : 0.62f));
    g.fillRoundedRectangle ({ 6.0f, y + 3.5f, 3.2f, 14.0f }, 1.6f);
    g.setColour (juce::Colours::white.withAlpha (selected ? 0.4f : 0.22f));
    g.fillRoundedRectangle ({ 6.9f, y + 4.5f, 0.9f, 12.0f }, 0.45f);

    const auto textColour = selected ? juce::Colour (0xfff1f3fa) : juce::Colour (0xffa5adc6).brighter (hovered ? 0.25f : 0.12f);
    if (row.isShowAll())
    {
        g.setFont (theme::uiFont (10.5f));
        g.setColour (juce::Colour (0xff80889f).withAlpha (hovered ? 0.95f : 0.7f));
        g.drawText ("... all " + juce::String (row.count) + " projects", juce::Rectangle<float> (16.0f, y, S - 24.0f, 21.0f),
                    juce::Justification::centredLeft, true);
        return;
    }
    if (row.section == "PROJECTS" || row.section == "CRATE")
    {
        const auto label = m.labelFor (row);
        float K = 0.0f;
        if (label.isNotEmpty())
        {
            const auto font = juce::Font (juce::Font::getDefaultMonospacedFontName(), 9.5f, juce::Font::plain);
            // The label takes at most a third of the row, so a long one cannot push out the name:
            // at S = 182 it stops near 60 pixels. K stays 0 without a label, and the name gets
            // that room.
            K = std::min (font.getStringWidthFloat (label) + 6.0f, S / 3.0f);
            g.setFont (font);
            g.setColour (juce::Colour (0xff80889f).withAlpha (hovered || selected ? 0.95f : 0.75f));
            g.drawText (label, juce::Rectangle<float> (S - 8.0f - K, y, K, 21.0f), juce::Justification::centredRight, true);
        }
        // The open song is matched by name and is separate from the selection, so it stays bold
        // and keeps its dot while another row is selected.
        const bool current = row.section == "PROJECTS" && row.name == m.currentSong;
        g.setFont (selected || current ? theme::uiFontBold (11.5f) : theme::uiFont (11.5f));
        g.setColour (selected || current ? juce::Colour (0xfff1f3fa) : textColour);
        g.drawText (row.name, juce::Rectangle<float> (16.0f, y, S - K - 28.0f, 21.0f), juce::Justification::centredLeft, true);
        if (current)
        {
            g.setColour (row.colour.withAlpha (0.95f));
            g.fillEllipse (S - K - 16.0f, y + 8.5f, 4.0f, 4.0f);
        }
        return;
    }
    // Display text replaces the name on screen only. A describe answer may read "somekit   .58",
    // while clicks, menus and drags still pass on "somekit".
    juce::String text = row.display.isNotEmpty() ? row.display : row.name;
    if (row.display.isEmpty() && row.section == "GROOVES")
        if (const auto label = m.labelFor (row); label.isNotEmpty())
            text = row.name + "   " + label;
    const float x = row.section == "INSTRUMENTS" ? 20.0f : 16.0f;
    g.setFont (selected ? theme::uiFontBold (11.5f) : theme::uiFont (11.5f));
    g.setColour (textColour);
    g.drawText (text, juce::Rectangle<float> (x, y, S - 24.0f, 21.0f), juce::Justification::centredLeft, true);
}
} // namespace

void BrowserRail::Content::paint (juce::Graphics& g)
{
    const auto& m = rail.model;
    const auto clip = g.getClipBounds();
    const float S = (float) getWidth();
    for (int i = 0; i < (int) m.items.size(); ++i)
    {
        const int top = RailModel::rowTop (i);
        // Skips rows wholly outside the clip; one that merely touches its edge has no pixel to
        // draw. The loop still visits each item, as the index is needed for the row's top, hover
        // and selection.
        if (top + RailModel::rowHeight <= clip.getY() || top >= clip.getBottom())
            continue;
        const auto& row = m.items[(size_t) i];
        const bool hovered = i == hoverIndex;
        if (! row.isHeader())
            paintItem (g, m, row, (float) top, S, hovered, i == m.selectedIndex);
        else if (row.isCategory)
            paintCategoryHeader (g, m, row, (float) top, S, hovered);
        else
            paintSectionHeader (g, m, row, i, (float) top, S, hovered);
    }
}

void BrowserRail::Content::mouseDown (const juce::MouseEvent& e)
{
    auto& m = rail.model;
    const int r = m.rowAt (e.position.y);
    if (r < 0)
        return;
    if (e.mods.isPopupMenu())
    {
        // The menu opens only if the model accepts the press, and the repaint comes first so that
        // a changed selection shows beneath it.
        if (m.rightPress (r))
        {
            repaint();
            showMenu (r);
        }
        return;
    }
    // Read before leftPress, so the answer describes the row as it was when pressed.
    const bool header = m.items[(size_t) r].isHeader() || m.items[(size_t) r].isShowAll();
    const bool nowSelected = m.leftPress (r);
    if (header)
    {
        // The rebuild may change which item sits at r, so nothing after it may use that index;
        // hence the return.
        rail.rebuildRows(); // the open groups or the show-all changed
        return;
    }
    repaint();
    // Kept as the last step: the hook receives a reference into the model's items, and whatever it
    // does to them cannot upset later code here.
    if (nowSelected && rail.onSelect)
        rail.onSelect (m.items[(size_t) r]);
}

void BrowserRail::Content::showMenu (int r)
{
    // Copied, not referenced: the menu is asynchronous, and the rows may be rebuilt before a
    // choice is made. The choice then still acts on the row that was clicked.
    const auto row = rail.model.items[(size_t) r];
    const auto items = mivodaw::browser::railMenuFor (row, (bool) rail.onItemToTracks, (bool) rail.onCrateToScene);
    juce::PopupMenu menu;
    menu.addSectionHeader (row.name);
    using D = mivodaw::browser::RailMenuItem::Does;
    // The rail can be deleted while the menu is open; the pointer then turns null and the choice
    // is dropped.
    juce::Component::SafePointer<BrowserRail> safe (&rail);
    for (const auto& item : items)
        menu.addItem (item.label, item.enabled, false, [safe, row, does = item.does]
        {
            if (safe == nullptr)
                return;
            auto& r = *safe;
            if (does == D::activate && r.onItemDoubleClicked)
                r.onItemDoubleClicked (row.section, row.name);
            else if (does == D::addNew && r.onItemToTracks)
                r.onItemToTracks (row.section, row.name);
            else if (does == D::toLauncher && r.onCrateToScene)
                r.onCrateToScene (row.name);
        });
    menu.showMenuAsync (juce::PopupMenu::Options().withMousePosition());
}

void BrowserRail::Content::mouseMove (const juce::MouseEvent& e)
{
    // Not limited to the number of rows. Below the last row the index matches nothing in paint, so
    // no row lights up. The repaint waits for a change of row, not each mouse movement.
    const int r = (int) ((e.position.y - (float) RailModel::topMargin) / (float) RailModel::rowHeight);
    if (r != hoverIndex)
    {
        hoverIndex = r;
        repaint();
    }
}

void BrowserRail::Content::mouseExit (const juce::MouseEvent&)
{
    hoverIndex = -1;
    repaint();
}

void BrowserRail::Content::mouseDoubleClick (const juce::MouseEvent& e)
{
    const auto* row = rail.model.row (rail.model.rowAt (e.position.y));
    if (row != nullptr && ! row->isHeader() && ! row->isShowAll() && rail.onItemDoubleClicked)
        rail.onItemDoubleClicked (row->section, row->name);
}

void BrowserRail::Content::mouseDrag (const juce::MouseEvent& e)
{
    if (e.getDistanceFromDragStart() <= 5)
        return;
    // Uses the height where the button went down, not where the mouse is now, so the drag carries
    // the row that was pressed even after the pointer has crossed others.
    const auto* row = rail.model.row (rail.model.rowAt ((float) e.getMouseDownY()));
    if (row == nullptr || row->isHeader() || row->section == "PROJECTS")
        return;
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);
    // Drag events keep arriving while the button is held, so a drag already running must not be
    // started again. Without a container among the parents, nothing happens.
    if (container == nullptr || container->isDragAndDropActive())
        return;
    container->startDragging (mivodaw::browser::railDragPayload (*row), this, theme::makeDragImage (row->name, itemColour (*row)));
}

juce::String BrowserRail::Content::getTooltip()
{
    const auto* row = rail.model.row (hoverIndex);
    if (row != nullptr && row->section == "PROJECTS" && ! row->isShowAll() && rail.itemHint)
        return rail.itemHint (row->name);
    // An empty string means no tooltip, which also covers the mouse being off the list, where
    // hoverIndex is -1.
    return {};
}

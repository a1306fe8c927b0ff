/*
 * Builds the pop-up menus from the command table's entries and reads finished menus back for the
 * census and the corpus. Control starts in the named buildMenu, which takes fixed items straight
 * from the table and passes each entry that names a list to addLines, with lines from that list's
 * provider; the line functions below return vectors in that same form. The census and the corpus
 * receive a function that builds a menu, so they work on the built items and not on the table's
 * entries. The last function ties the grid flip and the snap-grid lines to one chooser, with the
 * remembered grid kept inside the flip's binding.
 */
#include "commands/MenuBar.h"
#include "base/ProducerFile.h"
#include "song/MediaFiles.h"
#include "theme/Painters.h"
#include "theme/Palette.h"

namespace mivodaw::commands
{
MenuGlyph menuGlyph (const juce::String& name)
{
    // The glyph starts as an outline with an empty path, which is what a name that matches no
    // branch returns.
    MenuGlyph g;
    auto& p = g.path;
    if (name == "folder")
    {
        p.startNewSubPath (0.5f, 3.3f);
        p.lineTo (0.5f, 11.1f);
        p.lineTo (12.5f, 11.1f);
        p.lineTo (12.5f, 4.7f);
        p.lineTo (7.5f, 4.7f);
        p.lineTo (5.5f, 3.3f);
        p.closeSubPath();
    }
    else if (name == "plus")
    {
        g.solid = true;
        // Both bars are centred on 6.5, the middle of the box: 5.65 plus half of 1.7 is 6.5, and
        // 1.5 plus half of 10 is 6.5. The radius of 0.85 is half the bar's width, so the ends are
        // fully round.
        p.addRoundedRectangle (5.65f, 1.5f, 1.7f, 10.0f, 0.85f);
        p.addRoundedRectangle (1.5f, 5.65f, 10.0f, 1.7f, 0.85f);
    }
    else if (name == "out")
    {
        p.startNewSubPath (6.5f, 8.7f);
        p.lineTo (6.5f, 1.5f);
        p.startNewSubPath (3.5f, 4.3f);
        p.lineTo (6.5f, 1.3f);
        p.lineTo (9.5f, 4.3f);
        p.startNewSubPath (0.5f, 8.3f);
        p.lineTo (0.5f, 12.5f);
        p.lineTo (12.5f, 12.5f);
        p.lineTo (12.5f, 8.3f);
    }
    else if (name == "clock")
    {
        p.addEllipse (1.5f, 1.5f, 10.0f, 10.0f);
        p.startNewSubPath (6.5f, 3.5f);
        p.lineTo (6.5f, 6.5f);
        p.lineTo (8.8f, 7.9f);
    }
    else if (name == "wave")
    {
        g.solid = true;
        for (int i = 0; i < 3; ++i)
        {
            // Three bars rise to the right on a common foot at 11.7. Their heights are 3.6, 6.4
            // and 9.2, so their tops lie at 8.1, 5.3 and 2.5.
            const float h = 3.6f + 2.8f * (float) i;
            p.addRoundedRectangle (1.3f + 3.8f * (float) i, 11.7f - h, 2.2f, h, 1.1f);
        }
    }
    else if (name == "spark")
    {
        g.solid = true;
        p.addPath (theme::sparklePath ({ 0.5f, 0.5f, 12.0f, 12.0f }, 0.18f));
    }
    return g;
}

std::unique_ptr<juce::Drawable> menuIcon (const juce::String& name)
{
    const auto glyph = menuGlyph (name);
    auto d = std::make_unique<juce::DrawablePath>();
    d->setPath (glyph.path);
    if (glyph.solid)
    {
        d->setFill (theme::text.withAlpha (0.74f));
        d->setStrokeFill (juce::Colours::transparentBlack);
        d->setStrokeThickness (0.0f);
    }
    else
    {
        d->setFill (juce::Colours::transparentBlack);
        d->setStrokeFill (theme::text.withAlpha (0.72f));
        d->setStrokeType (juce::PathStrokeType (1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
    // An unseen 13 x 13 box under the glyph: the menu scales the whole box
    // into its icon area, so every glyph keeps its size and place.
    auto box = std::make_unique<juce::DrawablePath>();
    juce::Path square;
    square.addRectangle (0.0f, 0.0f, 13.0f, 13.0f);
    box->setPath (square);
    box->setFill (juce::Colours::transparentBlack);
    box->setStrokeThickness (0.0f);
    auto icon = std::make_unique<juce::DrawableComposite>();
    // release() hands over ownership: the composite deletes its children when it is destroyed. The
    // box goes in first so that it lies under the glyph.
    icon->addAndMakeVisible (box.release());
    icon->addAndMakeVisible (d.release());
    icon->setContentArea ({ 0.0f, 0.0f, 13.0f, 13.0f });
    // With the bounding box equal to the content area, the glyph's coordinates map one to one and
    // nothing is scaled before the menu does it.
    icon->resetBoundingBoxToContentArea();
    return icon;
}

namespace
{
// Appends to the menu in the order of the lines. A separator line counts as nothing else: its
// caption, state and action are not read.
void addLines (juce::PopupMenu& menu, const std::vector<studio::MenuLine>& lines)
{
    for (const auto& line : lines)
    {
        if (line.separator)
        {
            menu.addSeparator();
            continue;
        }
        juce::PopupMenu::Item item (line.caption);
        item.isEnabled = line.enabled;
        item.isTicked = line.ticked;
        item.action = line.action;
        menu.addItem (std::move (item));
    }
}
} // namespace

// Walks the entries in the order the table gives them, since section headers depend on the entry
// before. Separators are not recorded, so a recording can be shorter than the menu.
juce::PopupMenu buildMenu (studio::CommandTable& table, const juce::String& menuName, std::vector<RoomRow>* recording)
{
    juce::PopupMenu menu;
    juce::String section;
    for (const auto* e : table.menuEntriesOf (menuName))
    {
        // A header appears where the section changes to a named one. For entries with the sections
        // "", A, A, "", A it comes before the second and the fifth; going back to "" adds none.
        // Entries of one section must therefore stand together, or its header repeats.
        if (e->section != section)
        {
            section = e->section;
            if (section.isNotEmpty())
            {
                menu.addSectionHeader (section);
                if (recording != nullptr)
                    recording->push_back ({ section, {}, true, false, true, false, {}, {} });
            }
        }
        if (e->separatorBefore)
            menu.addSeparator();

        if (e->list.isNotEmpty())
        {
            juce::PopupMenu sub;
            addLines (sub, table.listFor (e->list));
            // The recorded row prefers the entry's plate caption, while the menu below shows the
            // table's caption. The row's copy of the sub-menu is as filled now and does not follow
            // later changes.
            if (recording != nullptr)
                recording->push_back ({ e->plateCaption.isNotEmpty() ? e->plateCaption : table.captionOf (*e), {}, true, false, false, true,
                                        sub, {} });
            menu.addSubMenu (table.captionOf (*e), sub, true, e->icon.isNotEmpty() ? menuIcon (e->icon) : nullptr);
            // An entry with a list ends here, so its enabled state, tick, hint and action are not
            // asked of the table.
            continue;
        }
        juce::PopupMenu::Item item (table.captionOf (*e));
        item.isEnabled = table.menuEntryEnabled (*e);
        item.isTicked = table.menuEntryTicked (*e);
        item.shortcutKeyDescription = e->hint;
        item.action = table.menuEntryAction (*e);
        if (e->icon.isNotEmpty())
            item.image = menuIcon (e->icon);
        // The row copies its fields from the item, so this must come before the item is moved into
        // the menu.
        if (recording != nullptr)
            recording->push_back ({ item.text, item.action, item.isEnabled, item.isTicked, false, false, {}, item.shortcutKeyDescription });
        menu.addItem (std::move (item));
    }
    return menu;
}

juce::PopupMenu buildMenu (studio::CommandTable& table, int menuIndex)
{
    if (! juce::isPositiveAndBelow (menuIndex, studio::CommandTable::menuNames.size()))
        return {};
    return buildMenu (table, studio::CommandTable::menuNames[menuIndex]);
}

// The iterator does not enter sub-menus, so a sub-menu counts as one item, and section headers
// count too. A menu with a header, two items, a separator and a sub-menu gives 4.
juce::String menuCensusLine (const std::function<juce::PopupMenu (int)>& menuFor)
{
    juce::String census = "[menus] ";
    for (int i = 0; i < studio::CommandTable::menuNames.size(); ++i)
    {
        int items = 0;
        const auto menu = menuFor (i); // the iterator only refers to it
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            items += it.getItem().isSeparator ? 0 : 1;
        census << studio::CommandTable::menuNames[i] << "=" << items << " ";
    }
    return census;
}

juce::String baseCaption (const juce::String& caption)
{
    // A caption that begins with the separator has its cut at 0 and is kept whole, since cutting
    // there would leave an empty text.
    const auto cut = caption.indexOf ("  -  ");
    return cut > 0 ? caption.substring (0, cut) : caption;
}

std::vector<studio::Command> menuCorpus (const std::function<juce::PopupMenu (int)>& menuFor, const studio::CommandTable& keys)
{
    std::vector<studio::Command> corpus;
    const auto& names = studio::CommandTable::menuNames;
    for (int i = 0; i < names.size(); ++i)
    {
        const auto menu = menuFor (i);
        // The iterator goes into sub-menus by itself, so the test below can drop the parent item
        // and still see its children.
        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        {
            const auto& item = it.getItem();
            if (item.isSeparator || item.isSectionHeader || item.subMenu != nullptr || ! item.action)
                continue;
            const auto base = baseCaption (item.text);
            auto help = base;
            // Dots and spaces are stripped in any mix. "Save As..." in the File menu gives the
            // help "Save As", while its id is built from the unstripped base:
            // "menu.file.save_as...".
            while (help.endsWithChar ('.') || help.endsWithChar (' '))
                help = help.dropLastCharacters (1);

            bool repeatsKey = false;
            // Hidden commands do not count as repeats, so a menu item with the same help as a
            // hidden one stays in the corpus.
            for (const auto& c : keys.all())
                if (! c.hidden && c.help.equalsIgnoreCase (help))
                {
                    repeatsKey = true;
                    break;
                }
            if (repeatsKey)
                continue;

            studio::Command record;
            record.id = "menu." + names[i].toLowerCase() + "." + base.toLowerCase().replace (" ", "_");
            record.help = help;
            record.section = names[i].toUpperCase() + " MENU";
            record.keyText = item.shortcutKeyDescription;
            // The flag is captured by value, so a record keeps the state its menu was built with.
            // Build the corpus again to follow a change.
            record.enabled = [enabled = item.isEnabled] { return enabled; };
            record.action = item.action;
            corpus.push_back (std::move (record));
        }
    }
    return corpus;
}

// Shown id 3 stores 3 and returns 1; the next call with 1 returns 3 and leaves the memory alone.
// Id 0, a chooser with no selection, is treated like SLIP. A remembered value of 1 or less falls
// back to the first grid.
int gridFlipTarget (int shownId, int& rememberedId)
{
    if (shownId > 1)
    {
        rememberedId = shownId;
        return 1;
    }
    return rememberedId > 1 ? rememberedId : firstRememberedGrid;
}

juce::String gridFlipStatus (int shownId, const juce::String& chooserText)
{
    if (shownId == 1)
        return "SLIP mode - free placement";
    // Keeps what follows the first ": ", so "Grid: 1/16" gives "GRID mode - 1/16". Without that
    // mark nothing follows the dash.
    return "GRID mode - " + chooserText.fromFirstOccurrenceOf (": ", false, false);
}

juce::String flipGrid (juce::ComboBox& chooser, int& rememberedId)
{
    const auto target = gridFlipTarget (chooser.getSelectedId(), rememberedId);
    chooser.setSelectedId (target, juce::sendNotificationAsync);
    // The chooser takes the new id at once and only its listeners are told later, so the id and
    // text read here are already those after the flip.
    return gridFlipStatus (chooser.getSelectedId(), chooser.getText());
}

std::vector<studio::MenuLine> snapGridLines (juce::ComboBox& chooser)
{
    // The position in this list is the chooser's id less one: id 5 is "1/16". A change to the
    // chooser's ids must be matched here.
    static const char* const captions[] { "off (SLIP)", "bar", "1/4", "1/8", "1/16", "1/32" };
    std::vector<studio::MenuLine> lines;
    // The actions can outlive the chooser, so they hold a safe pointer and do nothing once it is
    // gone.
    juce::Component::SafePointer<juce::ComboBox> safe (&chooser);
    for (int id = 1; id <= 6; ++id)
    {
        studio::MenuLine line;
        line.caption = captions[id - 1];
        line.ticked = chooser.getSelectedId() == id;
        line.action = [safe, id]
        {
            if (safe != nullptr)
                safe->setSelectedId (id, juce::sendNotificationAsync);
        };
        lines.push_back (std::move (line));
    }
    return lines;
}

juce::Array<juce::File> songMenuFiles (const juce::File& songsFolder)
{
    juce::Array<juce::File> songs;
    // A song that leads out of the project root (a link) is not offered.
    for (const auto& f : songsFolder.findChildFiles (juce::File::findFiles, false, "*.json"))
        if (! f.getFileName().startsWithChar ('_') && ! isSidecarFile (f)
            && base::ProducerFile::rootEntryRefusal (f, songsFolder.getParentDirectory()).isEmpty())
            songs.add (f);
    // Plain character order of the full path: capitals before small letters.
    std::sort (songs.begin(), songs.end(),
               [] (const juce::File& a, const juce::File& b) { return a.getFullPathName().compare (b.getFullPathName()) < 0; });
    return songs;
}

std::vector<studio::MenuLine> uiScaleLines (double scale, const std::function<void (double)>& setScale)
{
    std::vector<studio::MenuLine> lines;
    for (int percent : { 80, 90, 100, 110, 125, 150 })
    {
        studio::MenuLine line;
        line.caption = juce::String (percent) + "%";
        // The tolerance absorbs rounding in the scale and is far below the smallest step of 0.1,
        // so at most one line is ticked. A scale of 1.15 ticks none.
        line.ticked = std::abs (scale - percent / 100.0) < 0.011;
        line.action = [setScale, percent] { if (setScale) setScale (percent / 100.0); };
        lines.push_back (std::move (line));
    }
    return lines;
}

std::vector<studio::MenuLine> bufferSizeLines (int currentSize, const std::function<void (int)>& setSize)
{
    std::vector<studio::MenuLine> lines;
    for (int size : { 128, 256, 512, 1024, 2048 })
    {
        studio::MenuLine line;
        line.caption = juce::String (size) + " samples" + (size >= 1024 ? "  (battery-safe)" : "");
        // Only an exact match is ticked: a current size of 480 leaves the whole list without a
        // tick.
        line.ticked = size == currentSize;
        line.action = [setSize, size] { if (setSize) setSize (size); };
        lines.push_back (std::move (line));
    }
    return lines;
}

juce::String deleteTrackCaption (const juce::String& selectedTrackName)
{
    return "Delete Selected Track" + (selectedTrackName.isNotEmpty() ? " (" + selectedTrackName + ")" : juce::String());
}

bool loopRegionUsable (double loopStart, double loopEnd)
{
    // 4 to 8 is usable; 4 to 4 is empty and is not. A NaN on either side fails a comparison and
    // gives false.
    return loopStart >= 0.0 && loopStart < loopEnd;
}

juce::String aboutTitle() { return "MIVO DAW"; }

juce::String aboutText()
{
    return juce::String ("A session studio - with a producer inside.\n\nVersion ") + appVersion
         + "\nEverything the producer makes is symbolic: .dsp sources, song.json, engine edits.\nNo black-box audio generation.";
}

juce::Component& showAboutBox()
{
    // As AlertWindow::showMessageBoxAsync builds it, but handed back.
    auto* box = juce::LookAndFeel::getDefaultLookAndFeel().createAlertWindow (aboutTitle(), aboutText(), "OK", {}, {},
                                                                             juce::MessageBoxIconType::NoIcon, 1, nullptr);
    // The call returns at once without waiting for an answer, and its last argument makes the
    // dismissal delete the box. A caller that keeps the returned reference needs a safe pointer to
    // it.
    box->enterModalState (true, nullptr, true);
    return *box;
}

void registerMenuCommands (studio::CommandTable& table, std::function<void()> openPalette, juce::ComboBox& gridChooser,
                           std::function<void (const juce::String&)> showStatus)
{
    table.bind ("view.palette", std::move (openPalette));
    // Shared so that copies of the bound function use one memory, which lives as long as they do.
    // Only a flip updates it: if the user picks 1/4 in the chooser, id 3 is stored when the next
    // flip leaves it.
    auto remembered = std::make_shared<int> (firstRememberedGrid);
    juce::Component::SafePointer<juce::ComboBox> chooser (&gridChooser);
    table.bind ("grid.flip", [chooser, remembered, showStatus]
    {
        if (chooser == nullptr)
            return;
        const auto status = flipGrid (*chooser, *remembered);
        if (showStatus)
            showStatus (status);
    });
    // The lines are made at each request, so the tick follows the chooser; a chooser that is gone
    // gives an empty list.
    table.setListProvider ("snapGrid", [chooser] { return chooser != nullptr ? snapGridLines (*chooser) : std::vector<studio::MenuLine> {}; });
}
} // namespace mivodaw::commands

#pragma once
// The menu bar as the user sees it: the command table's menu items turned
// into framework pop-up menus (ticks, enabled states, key hints, drawn
// icons, the sub-menus their list providers fill), built afresh at every
// opening; the corpus of every actionable item the palette searches; the
// census line; the rules behind some items (the grid flip, the song list,
// the captions that change). Plain functions; message thread.
#include "commands/SettingsVault.h"
#include "studio/CommandTable.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <memory>
#include <vector>

namespace mivodaw::commands
{
// A menu icon's glyph in a 13 x 13 box: stroked (outline) or filled (solid).
struct MenuGlyph
{
    juce::Path path;
    bool solid = false;
};
// "folder", "plus", "out", "clock", "wave", "spark"; any other name an empty outline.
MenuGlyph menuGlyph (const juce::String& name);
// The glyph as the menu draws it: outlines in the text colour at alpha 0.72,
// 1.4 wide; solids filled at alpha 0.74.
std::unique_ptr<juce::Drawable> menuIcon (const juce::String& name);

// A row of the settings plate, recorded while the menu is built: a section
// caption, an item (its action, enabled flag, tick as the lamp, key hint as
// the value) or a sub-menu (a copy of it).
using RoomRow = SettingsVault::Item;

// One menu of the bar (by name), from the table as it is now. With a
// recording, every section caption, item and sub-menu of the menu's top
// level is also recorded there as a plate row.
juce::PopupMenu buildMenu (studio::CommandTable&, const juce::String& menuName, std::vector<RoomRow>* recording = nullptr);
// Menu index 0..5 of the bar; any other index an empty menu.
juce::PopupMenu buildMenu (studio::CommandTable&, int menuIndex);

// "[menus] File=n Edit=n ... " (top-level items that are not separators).
juce::String menuCensusLine (const std::function<juce::PopupMenu (int menuIndex)>& menuFor);

// The item's caption before its first "  -  " (when that comes after the
// first character); the whole caption otherwise.
juce::String baseCaption (const juce::String& caption);
// Every actionable item of the six menus (sub-menus included, headers,
// separators and placeholders left out) as command records: id
// "menu.<menu>.<base caption>", help the base caption without trailing dots
// and spaces, section "<MENU> MENU", its hint, the enabled flag of the build
// and a copy of its action. An item whose help repeats a listed key
// command's (in any letter case) is left out.
std::vector<studio::Command> menuCorpus (const std::function<juce::PopupMenu (int menuIndex)>& menuFor,
                                         const studio::CommandTable& keys);

// The grid flip: from a grid (id above 1) to SLIP (id 1), remembering the
// grid; from SLIP back to the remembered grid (1/16, id 5, at first). Sets
// the chooser (its listeners hear of it asynchronously) and gives the status text.
constexpr int firstRememberedGrid = 5;
int gridFlipTarget (int shownId, int& rememberedId);
juce::String gridFlipStatus (int shownId, const juce::String& chooserText);
juce::String flipGrid (juce::ComboBox& chooser, int& rememberedId);
// The snap-grid sub-menu: the six values of the chooser, the shown one ticked.
std::vector<studio::MenuLine> snapGridLines (juce::ComboBox& chooser);

// "Open Song": the *.json files directly in the folder, by full path in plain
// character order, without "_"-files and song side files.
juce::Array<juce::File> songMenuFiles (const juce::File& songsFolder);

// The UI-scale sub-menu: 80, 90, 100, 110, 125 and 150 %, ticked within 0.011.
std::vector<studio::MenuLine> uiScaleLines (double scale, const std::function<void (double)>& setScale);
// The buffer-size sub-menu: 128 .. 2048 samples, the larger two battery-safe.
std::vector<studio::MenuLine> bufferSizeLines (int currentSize, const std::function<void (int)>& setSize);

// Captions that change with the state.
juce::String deleteTrackCaption (const juce::String& selectedTrackName); // empty: none selected
// The region items' test: a loop that starts at 0 or later and ends after it.
bool loopRegionUsable (double loopStart, double loopEnd);

// The About box's title and text, and the box itself.
inline constexpr const char* appVersion = "0.3.0";
juce::String aboutTitle();
juce::String aboutText();
// The box deletes itself when dismissed; handed back so that its opener can close it sooner.
juce::Component& showAboutBox();

// Binds the two key commands the menus own: "view.palette" (opens the
// palette) and "grid.flip" (the flip above, its status shown), and the
// snap-grid sub-menu's lines from the chooser.
void registerMenuCommands (studio::CommandTable&, std::function<void()> openPalette, juce::ComboBox& gridChooser,
                           std::function<void (const juce::String&)> showStatus);
} // namespace mivodaw::commands

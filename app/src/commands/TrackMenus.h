#pragma once
// The program's track menus over the services: the add-track menu (the
// header's button, the Edit menu's item, a click on the bare canvas), each
// lane's sound menu and the bare canvas's right-click menu. The lists are
// the project's (instruments, kits, SFZ programs) and the engine's scanned
// plug-ins; the picks are song edits the editing side carries out through
// `edits`. Message thread.
#include "commands/SoundMenus.h"
#include "studio/Studio.h"
#include "studio/TrackMenuEdits.h"
#include "studio/WindowActions.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <map>
#include <memory>

namespace mivodaw::commands
{
class TrackMenus
{
public:
    TrackMenus (studio::Studio&, const juce::File& projectRoot);

    studio::TrackMenuEdits edits;
    // Puts the sound menu into the operations' links (the lanes show it) and
    // reads the Sounds rail's count and opening from them (the browser's
    // desk fills those: the rail is its).
    void bind (studio::WindowActions&);

    // "edit.addTrack" opens the add-track menu.
    void registerCommands (studio::CommandTable&);

    // The add-track menu at the mouse; a pick adds its track.
    void showAddTrackMenu();
    // The header's "+ Track" button opens it.
    void bindAddButton (juce::Button& button) { button.onClick = [this] { showAddTrackMenu(); }; }
    void addFromMenu (int id, const std::map<int, std::function<SongTrack()>>& factories);
    // Track `track`'s sound menu: a pick sets its source; "browse" opens the Sounds rail on it.
    juce::PopupMenu soundMenu (int track);
    // The bare canvas's right click: the add-track item and a hint; neither adds a track by itself.
    juce::PopupMenu canvasMenu();
    // A press on the bare canvas `area` (in the press's coordinates) while
    // no page covers it: a left press opens the add-track menu, a right
    // press the canvas menu; a press elsewhere does nothing.
    void canvasClick (const juce::MouseEvent&, juce::Rectangle<int> area, bool covered);

private:
    studio::Studio& studio;
    const juce::File root;
    studio::WindowActions::PanelLinks* links = nullptr;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true); // the async menus' hold on this
    JUCE_DECLARE_NON_COPYABLE (TrackMenus)
};
} // namespace mivodaw::commands

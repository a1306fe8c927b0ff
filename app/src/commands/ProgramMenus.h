#pragma once
// The program's own menu items over the services: the File menu's song list,
// reveals, crash log, about box and quit; the Settings and View menus' audio
// device dialog, its block sizes and the MIDI inputs, the metronome's
// options menu, the UI scale (its menu and its three keys) and the
// colour-safe palette. Each registers itself with the command table; the
// window only says where a dialog is kept (closed with the window) and which
// component is the window. Message thread.
#include "base/ProjectPaths.h"
#include "commands/PopupMenus.h"
#include "studio/PanelContext.h"
#include "studio/WindowActions.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <memory>

namespace mivodaw::commands
{
class ProgramMenus
{
public:
    ProgramMenus (studio::PanelContext&, studio::WindowActions&);

    // The menus' items and lists: "settings.audioMidi", "bufferSizes",
    // "midiInputs", "uiScale", and the metronome's options menu (the click
    // knob's right click). `keepDialog` holds a dialog the window closes with itself.
    void registerMenus (juce::Component& window, std::function<void (juce::Component&)> keepDialog);
    // The File and Settings menus' items of the project's files: the songs'
    // list (a pick opens the song), the two reveals, the crash log, the about
    // box and quit. A viewer or path that is not there is said in one line.
    void registerFileItems (const base::ProjectPaths&);
    // The scale read and applied once, then its keys; the colour-safe switch.
    void registerKeys (juce::Component& window);
    // All three, in that order: the keys, the file items, the menus.
    void bind (juce::Component& window, const base::ProjectPaths&, std::function<void (juce::Component&)> keepDialog);

    void showClickMenu();
    void clickPick (const ClickPick&);
    void showAudioSettings();

    double uiScale = 1.0;

private:
    studio::PanelContext& context;
    studio::WindowActions& actions;
    juce::Component::SafePointer<juce::Component> window;
    std::function<void (juce::Component&)> keepDialog;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true); // the async menus' hold on this

    void scaleTo (double wanted);
    void sayWhyNot (const juce::String& line);
};
} // namespace mivodaw::commands

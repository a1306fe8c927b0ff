/*
 * Connects the program-wide entries (songs, folders, scale, audio and MIDI devices, metronome,
 * about, quit) to the command table. bind runs the three registrations in order: keys, which also
 * loads the stored scale, then file items, then menus. The list providers do their reading inside
 * the callback, so devices and song files are looked up when lines are asked for, not at
 * registration. Many callbacks hold this object, the engine or the session by reference, so those
 * must outlive the table's use of them.
 */
#include "commands/ProgramMenus.h"
#include "base/FileOpener.h"
#include "base/UiSettings.h"
#include <juce_audio_utils/juce_audio_utils.h>
#include "commands/MenuBar.h"
#include "commands/WindowToggles.h"
#include "theme/Palette.h"

namespace mivodaw::commands
{
ProgramMenus::ProgramMenus (studio::PanelContext& c, studio::WindowActions& a) : context (c), actions (a) {}

void ProgramMenus::registerMenus (juce::Component& w, std::function<void (juce::Component&)> keep)
{
    window = &w;
    keepDialog = std::move (keep);
    actions.clickMenu = [this] { showClickMenu(); };
    auto& table = context.commands();
    const bool known = table.bindMenu ("settings.audioMidi", [this] { showAudioSettings(); }, {}, {}, {});
    // jassert checks only in debug builds; ignoreUnused keeps release builds free of a warning
    // about the variable.
    jassert (known);
    juce::ignoreUnused (known);
    table.setListProvider ("uiScale", [this]
    {
        // The scale is read through this object on each call, so the lines are built from the
        // current value.
        return uiScaleLines (uiScale, [this] (double wanted) { scaleTo (wanted); });
    });
    auto& engine = context.engineLink();
    table.setListProvider ("bufferSizes", [this, &engine]
    {
        auto* manager = engine.getDeviceManager();
        auto* device = manager != nullptr ? manager->getCurrentAudioDevice() : nullptr;
        // Without a manager or an open device the current size is passed as 0.
        return bufferSizeLines (device != nullptr ? device->getCurrentBufferSizeSamples() : 0, [this, &engine] (int size)
        {
            // The manager is fetched again at the click, since the engine's answer may have
            // changed after the list was built.
            if (auto* m = engine.getDeviceManager())
            {
                // Starts from the current setup and changes one field, so the chosen devices,
                // sample rate and channels are kept. The `true` marks the setup as the user's own
                // choice, which JUCE includes in the saved device state.
                auto setup = m->getAudioDeviceSetup();
                setup.bufferSize = size;
                m->setAudioDeviceSetup (setup, true);
            }
            context.logLine ("[ui] audio buffer -> " + juce::String (size) + " samples");
        });
    });
    table.setListProvider ("midiInputs", [&engine]
    {
        std::vector<studio::MenuLine> lines;
        auto* manager = engine.getDeviceManager();
        for (const auto& input : audio::DeviceManager::systemMidiInputs())
        {
            studio::MenuLine line;
            line.caption = input.name;
            line.ticked = manager != nullptr && manager->isMidiInputDeviceEnabled (input.identifier);
            line.enabled = manager != nullptr;
            // The identifier is copied, as `input` ends with the loop. The click flips the state
            // found at that moment, not the one the tick showed.
            line.action = [&engine, id = input.identifier]
            {
                if (auto* m = engine.getDeviceManager())
                    m->setMidiInputDeviceEnabled (id, ! m->isMidiInputDeviceEnabled (id));
            };
            lines.push_back (std::move (line));
        }
        // A line without an action stands in, so the sub-menu is not blank.
        if (lines.empty())
            lines.push_back ({ "(no MIDI inputs found)", false, false, false, {} });
        return lines;
    });
}

void ProgramMenus::registerFileItems (const base::ProjectPaths& paths)
{
    auto& table = context.commands();
    const auto bind = [&table] (const char* id, std::function<void()> action, std::function<bool()> enabled = {})
    {
        const bool known = table.bindMenu (id, std::move (action), std::move (enabled), {}, {});
        jassert (known);
        juce::ignoreUnused (known);
    };
    // The file is copied into the action, which runs long after `paths` may have gone. The
    // opener's answer goes straight to sayWhyNot, where an empty line means there is nothing to
    // report.
    const auto reveal = [this] (juce::File f) { return [this, f] { sayWhyNot (base::fileOpener().openOrSay (f)); }; };

    auto& session = context.session();
    // The folder is captured by value because `paths` is only a reference to the caller's object.
    table.setListProvider ("songs", [&session, songs = paths.songsFolder()]
    {
        std::vector<studio::MenuLine> lines;
        for (const auto& f : songMenuFiles (songs))
        {
            studio::MenuLine line;
            line.caption = f.getFileNameWithoutExtension();
            // The tick compares the file name without its extension with the session's song name.
            line.ticked = line.caption == session.songName;
            line.action = [&session, f] { session.loadSong (f); };
            lines.push_back (std::move (line));
        }
        return lines;
    });
    bind ("file.revealSongs", reveal (paths.songsFolder()));
    bind ("file.revealRoot", reveal (paths.root));
    bind ("file.quit", [] {
        // Asks the application to quit through its own handler, which may still hold the quit
        // back; without an application instance nothing happens.
        if (auto* app = juce::JUCEApplicationBase::getInstance())
            app->systemRequestedQuit();
    });
    const auto appCrashLog = paths.below ("agent/ipc/app_crash.log");
    bind ("settings.crashLog", [this, appCrashLog] { sayWhyNot (base::fileOpener().revealOrSay (appCrashLog)); },
          [appCrashLog] { return appCrashLog.existsAsFile(); });
    // The existence test above runs whenever the item's state is asked, so a log written later
    // makes the item available without a new registration.
    bind ("settings.about", [this] {
        auto& box = showAboutBox();
        // keepDialog is read at the click: bind sets it in registerMenus, after this action has
        // been registered.
        if (keepDialog)
            keepDialog (box);
    });
}

// A viewer that is not there (or a path that is not) is said in one line
// naming the path, shown whole in the transcript.
void ProgramMenus::sayWhyNot (const juce::String& line)
{
    // An empty line means the opening worked.
    if (line.isEmpty())
        return;
    context.logLine ("ERROR: " + line);
    context.status().set (line);
}

void ProgramMenus::registerKeys (juce::Component& w)
{
    window = &w;
    auto& table = context.commands();
    // The whole program's scale: read and applied once, then the three keys.
    uiScale = applyStoredUiScale();
    // Each step starts from uiScale, which holds what changeUiScale last returned rather than the
    // sum that was asked for.
    table.bind ("view.uiScaleUp", [this] { scaleTo (uiScale + 0.1); });
    table.bind ("view.uiScaleDown", [this] { scaleTo (uiScale - 0.1); });
    table.bind ("view.uiScaleReset", [this] { scaleTo (1.0); });

    // The colour-safe palette: the Settings menu's switch.
    studio::Command colourSafe;
    colourSafe.id = "settings.colourSafe";
    colourSafe.section = "TRANSPORT + VIEW";
    colourSafe.help = "colour-safe palette";
    colourSafe.menu = "Settings";
    colourSafe.menuItem = "Colour-safe palette (deuteranopia / protanopia)";
    // Read from the theme each time, so the tick follows the palette in force.
    colourSafe.ticked = [] { return theme::colourSafe; };
    table.add (colourSafe);
    // The record has to be in the table before an action can be bound to its id.
    table.bind ("settings.colourSafe", [this]
    {
        const auto line = toggleColourSafe();
        // The colours are read while painting, so the whole top-level window has to repaint;
        // repainting `window` alone could leave its surroundings in the old palette.
        if (window != nullptr)
            if (auto* top = window->getTopLevelComponent())
                top->repaint();
        context.logLine (line);
    });
}

void ProgramMenus::bind (juce::Component& w, const base::ProjectPaths& paths, std::function<void (juce::Component&)> keep)
{
    // The stored scale is applied first, before anything can list or step it. `keep` is moved in
    // the last call, as nothing here uses it afterwards.
    registerKeys (w);
    registerFileItems (paths);
    registerMenus (w, std::move (keep));
}

void ProgramMenus::scaleTo (double wanted)
{
    juce::String text;
    // changeUiScale returns the scale to remember and fills `text` with the line to show.
    uiScale = changeUiScale (wanted, text);
    context.status().set (text);
}

void ProgramMenus::showClickMenu()
{
    // showMenuAsync returns at once, so a choice can arrive after this object has been destroyed;
    // the weak pointer then turns it into nothing.
    buildClickMenu (context.engineLink().click, [this, held = std::weak_ptr<bool> (alive)] (const ClickPick& pick) {
        if (! held.expired())
            clickPick (pick);
    }).showMenuAsync (juce::PopupMenu::Options());
}

void ProgramMenus::clickPick (const ClickPick& pick)
{
    auto& engine = context.engineLink();
    // The settings change first, then the value is stored, then applyClickToEdit runs; it takes no
    // arguments, so engine.click must already hold the new choice.
    const auto outcome = applyClickPick (engine.click, pick);
    setUiValue (outcome.key, outcome.value);
    engine.applyClickToEdit();
    if (outcome.status.isNotEmpty())
        context.status().set (outcome.status);
}

void ProgramMenus::showAudioSettings()
{
    auto* manager = context.engineLink().getDeviceManager();
    if (manager == nullptr)
    {
        context.status().set ("no audio device to set up");
        return;
    }
    // Up to 2 inputs and 2 outputs, MIDI inputs shown, no MIDI output selector, channels listed as
    // stereo pairs, advanced options in view.
    auto selector = std::make_unique<juce::AudioDeviceSelectorComponent> (*manager, 0, 2, 0, 2, true, false, true, false);
    selector->setSize (500, 450);
    juce::DialogWindow::LaunchOptions options;
    // The dialog takes over the selector and deletes it with itself, hence the release.
    options.content.setOwned (selector.release());
    options.dialogTitle = "Audio & MIDI Settings";
    auto& lookAndFeel = window != nullptr ? window->getLookAndFeel() : juce::LookAndFeel::getDefaultLookAndFeel();
    options.dialogBackgroundColour = lookAndFeel.findColour (juce::ResizableWindow::backgroundColourId);
    options.escapeKeyTriggersCloseButton = true;
    options.resizable = false;
    // The dialog runs on after this call and deletes itself when dismissed, so a keeper holding a
    // bare pointer would be left with a dangling one.
    if (auto* dialog = options.launchAsync())
        if (keepDialog)
            keepDialog (*dialog); // it shows the engine's device manager: it must not outlive the window
}
} // namespace mivodaw::commands

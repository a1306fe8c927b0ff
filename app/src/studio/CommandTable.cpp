#include "studio/CommandTable.h"
#include "base/Threads.h"

namespace mivodaw::studio
{
const juce::StringArray CommandTable::menuNames { "File", "Edit", "View", "Agent", "Connectors", "Settings" };

void CommandTable::add (Command record)
{
    const Binding binding { record.key, record.character, record.keyText };
    for (size_t i = 0; i < commands.size(); ++i)
        if (commands[i].id == record.id)
        {
            auto& c = commands[i];
            record.action = std::move (c.action);
            record.enabled = std::move (c.enabled);
            c = std::move (record);
            defaults[i] = binding;
            return;
        }

    commands.push_back (std::move (record));
    defaults.push_back (binding);
}

void CommandTable::resetKeys()
{
    for (size_t i = 0; i < commands.size(); ++i)
    {
        commands[i].key = defaults[i].key;
        commands[i].character = defaults[i].character;
        commands[i].keyText = defaults[i].keyText;
    }
}

bool CommandTable::rebindKey (const juce::String& id, const juce::KeyPress& key, int character, const juce::String& keyText)
{
    const bool byCharacter = character != 0;
    if (! byCharacter && key.getKeyCode() == 0)
        return false;

    Command* target = nullptr;
    for (auto& c : commands)
        if (c.id == id)
        {
            target = &c;
            break;
        }
    if (target == nullptr)
        return false;

    // A key has one command: whoever held it before gives it up.
    for (auto& c : commands)
    {
        if (&c == target)
            continue;
        const bool holds = byCharacter ? c.character == character
                                       : (c.key.getKeyCode() != 0 && c.key == key);
        if (holds)
        {
            c.key = {};
            c.character = 0;
        }
    }

    target->key = byCharacter ? juce::KeyPress() : key;
    target->character = byCharacter ? character : 0;
    target->keyText = keyText;
    return true;
}

bool CommandTable::bind (const juce::String& id, std::function<void()> action, std::function<bool()> enabled)
{
    for (auto& c : commands)
        if (c.id == id)
        {
            c.action = std::move (action);
            c.enabled = std::move (enabled);
            return true;
        }
    return false;
}

const Command* CommandTable::find (const juce::String& id) const
{
    for (auto& c : commands)
        if (c.id == id)
            return &c;
    return nullptr;
}

bool CommandTable::isEnabled (const juce::String& id) const
{
    const auto* c = find (id);
    return c != nullptr && c->action && (! c->enabled || c->enabled());
}

bool CommandTable::run (const juce::String& id)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    if (! isEnabled (id))
        return false;

    // A copy: the action may rebuild the table.
    auto action = find (id)->action;
    action();
    return true;
}

bool CommandTable::keyPressed (const juce::KeyPress& key)
{
    const auto typed = (int) juce::CharacterFunctions::toLowerCase (key.getTextCharacter());
    const auto mods = key.getModifiers();
    const bool plain = ! mods.isCtrlDown() && ! mods.isAltDown();

    for (const auto& c : commands)
    {
        const bool matches = c.character != 0 ? (plain && typed != 0 && typed == c.character)
                                              : (c.key.getKeyCode() != 0 && c.key == key);
        if (matches && isEnabled (c.id))
            return run (c.id);
    }
    return false;
}

juce::PopupMenu CommandTable::menuFor (const juce::String& menuName)
{
    juce::PopupMenu menu;
    juce::String section;
    for (const auto& c : commands)
    {
        if (c.menu != menuName || c.menuItem.isEmpty())
            continue;

        if (c.menuSection.isNotEmpty() && c.menuSection != section)
            menu.addSectionHeader (c.menuSection);
        section = c.menuSection;

        juce::PopupMenu::Item item (c.menuItem);
        item.isEnabled = c.menuEnabled ? (bool) c.action && c.menuEnabled() : isEnabled (c.id);
        item.shortcutKeyDescription = c.menuHint.isNotEmpty() ? c.menuHint : c.keyText;
        item.action = [this, id = c.id] { run (id); };
        menu.addItem (std::move (item));
    }
    return menu;
}

void addFrameCommands (CommandTable& table)
{
    Command play;
    play.id = "transport.play";
    play.section = "TRANSPORT + VIEW";
    play.key = juce::KeyPress (juce::KeyPress::spaceKey);
    play.keyText = "space";
    play.help = "play / stop";
    table.add (play);

    Command stop;
    stop.id = "transport.stop";
    stop.section = "TRANSPORT + VIEW";
    stop.help = "stop the transport";
    stop.otherWayIn = "controller action and the factory port's stop";
    table.add (stop);

    Command save;
    save.id = "file.save";
    save.section = "TRANSPORT + VIEW";
    save.key = juce::KeyPress ('s', juce::ModifierKeys::ctrlModifier, 0);
    save.keyText = "ctrl+S";
    save.help = "save the song";
    save.menu = "File";
    save.menuItem = "Save Now";
    table.add (save);

    Command home;
    home.id = "transport.home";
    home.section = "TRANSPORT + VIEW";
    home.key = juce::KeyPress (juce::KeyPress::homeKey);
    home.keyText = "home";
    home.help = "jump to bar 1";
    table.add (home);

    // The canvas lens: one listed row "+  -" for the three zoom keys.
    const auto lens = [&table] (const char* id, juce::juce_wchar character, const char* keyText, const char* menuItem, const char* menuKeyText)
    {
        Command c;
        c.id = id;
        c.section = "TRANSPORT + VIEW";
        c.character = character;
        c.keyText = keyText;
        c.help = character != 0 ? "zoom timeline / roll" : "fit the whole song on the canvas";
        if (menuItem != nullptr)
        {
            c.menu = "View";
            c.menuSection = "THE LENS";
            c.menuItem = menuItem;
            c.menuHint = menuKeyText;
        }
        table.add (c);
    };
    lens ("view.zoomIn", '+', "+  -", "Zoom In", "+");
    lens ("view.zoomIn2", '=', "", nullptr, "");
    lens ("view.zoomOut", '-', "", "Zoom Out", "-");
    lens ("view.fit", 0, "", "Fit Whole Song", "");
}
} // namespace mivodaw::studio

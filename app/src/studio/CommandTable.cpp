/*
 * Keeps two lists, key commands and menu-bar items, and answers key presses, menu building and
 * state queries from them. Three vectors (commands, defaults, fromTable) share one index, which
 * indexById looks up by id, so they must grow together. Records are added first, and bind or
 * bindMenu then attach the functions that act and test. A key press walks the commands in table
 * order and goes through isEnabled and run, while a menu-bar item naming a command in `runs`
 * borrows that command's action and tests by id.
 */
#include "studio/CommandTable.h"
#include "base/Threads.h"

namespace mivodaw::studio
{
const juce::StringArray CommandTable::menuNames { "File", "Edit", "View", "Agent", "Connectors", "Settings" };

void CommandTable::add (Command record)
{
    // Taken before the record is moved from below, since its key text could be gone afterwards.
    const Binding binding { record.key, record.character, record.keyText };
    if (const auto found = indexById.find (record.id); found != indexById.end())
    {
        const auto i = found->second;
        auto& c = commands[i];
        // This path leaves the key, help, conditions and stored default alone, so resetKeys still
        // returns to what addOwn was given.
        if (fromTable[i])
        {
            // The program's own record: only its menu place and other ways in change.
            if (record.menuItem.isNotEmpty())
            {
                // The four menu fields change together, and an empty menuItem leaves the earlier
                // menu place standing.
                c.menu = record.menu;
                c.menuItem = record.menuItem;
                c.menuHint = record.menuHint;
                c.menuSection = record.menuSection;
            }
            if (record.otherWayIn.isNotEmpty())
                c.otherWayIn = record.otherWayIn;
            if (record.menuEnabled)
                c.menuEnabled = std::move (record.menuEnabled);
            if (record.ticked)
                c.ticked = std::move (record.ticked);
            return;
        }
        // The existing functions move into the incoming record first, because the assignment below
        // overwrites the whole slot. An action or enabled test carried by the incoming record is
        // dropped.
        record.action = std::move (c.action);
        record.enabled = std::move (c.enabled);
        record.hidden = true;
        c = std::move (record);
        defaults[i] = binding;
        return;
    }

    record.hidden = true; // a later addition reaches the user through its menu, not the key help
    // The size before the push is the new record's index: with 3 commands stored, the fourth gets
    // 3. The id must be read before the record is moved away.
    indexById[record.id] = commands.size();
    commands.push_back (std::move (record));
    defaults.push_back (binding);
    fromTable.push_back (false);
}

// Unlike add, this replaces an existing record's keys, help and conditions even when it is already
// marked as the program's own, and it leaves `hidden` as given. Only the action and enabled test
// already bound survive.
void CommandTable::addOwn (Command record)
{
    const Binding binding { record.key, record.character, record.keyText };
    if (const auto found = indexById.find (record.id); found != indexById.end())
    {
        const auto i = found->second;
        record.action = std::move (commands[i].action);
        record.enabled = std::move (commands[i].enabled);
        commands[i] = std::move (record);
        defaults[i] = binding;
        fromTable[i] = true;
        return;
    }
    indexById[record.id] = commands.size();
    commands.push_back (std::move (record));
    defaults.push_back (binding);
    fromTable.push_back (true);
}

void CommandTable::setConditionTest (CommandCondition flag, std::function<bool()> test)
{
    // One test per flag: setting it again replaces the earlier one, so conditionsHold never asks
    // two tests about the same flag.
    for (auto& [f, t] : conditionTests)
        if (f == flag)
        {
            t = std::move (test);
            return;
        }
    conditionTests.emplace_back ((int) flag, std::move (test));
}

bool CommandTable::conditionsHold (int conditions) const
{
    // With conditions 5 (promptUnfocused 1 + rollHidden 4), the tests for 1 and 4 must pass, while
    // the one for takeOnStand is not called because 5 & 2 is 0. Conditions of 0 always hold.
    for (const auto& [flag, test] : conditionTests)
        if ((conditions & flag) != 0 && test && ! test())
            return false;
    return true;
}

void CommandTable::resetKeys()
{
    for (size_t i = 0; i < commands.size(); ++i)
    {
        // All three fields go back together, for every command, so no key taken away by rebindKey
        // stays missing.
        commands[i].key = defaults[i].key;
        commands[i].character = defaults[i].character;
        commands[i].keyText = defaults[i].keyText;
    }
}

bool CommandTable::rebindKey (const juce::String& id, const juce::KeyPress& key, int character, const juce::String& keyText)
{
    // A non-zero character decides the kind of binding, and `key` is then ignored. It must be
    // lower case: keyPressed lower-cases what was typed, so a stored 'G' (71) would never equal
    // the typed 'g' (103).
    const bool byCharacter = character != 0;
    if (! byCharacter && key.getKeyCode() == 0)
        return false;

    // Looked up before anything is cleared, so an unknown id costs no other command its key.
    Command* target = findMutable (id);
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

    // The unused kind is emptied, because keyPressed and bindingHint look at the key only when the
    // character is 0.
    target->key = byCharacter ? juce::KeyPress() : key;
    target->character = byCharacter ? character : 0;
    target->keyText = keyText;
    return true;
}

bool CommandTable::bind (const juce::String& id, std::function<void()> action, std::function<bool()> enabled)
{
    auto* c = findMutable (id);
    if (c == nullptr)
        return false;
    c->action = std::move (action);
    c->enabled = std::move (enabled);
    // A real action ends the waiting state that bindWaiting set.
    c->waiting = false;
    return true;
}

juce::String notInThisBuildYet (const juce::String& what) { return what + " - not in this build yet"; }

bool CommandTable::bindWaiting (const juce::String& id, std::function<void (const juce::String&)> say)
{
    auto* c = findMutable (id);
    if (c == nullptr || say == nullptr)
        return false;
    // The line is built now and captured by value, so help text changed later does not alter it. A
    // command without help is named by its id.
    const auto line = notInThisBuildYet (c->help.isNotEmpty() ? c->help : c->id);
    c->action = [say = std::move (say), line] { say (line); };
    // With no test of its own, the command is held back only by its listed conditions.
    c->enabled = {};
    c->waiting = true;
    return true;
}

Command* CommandTable::findMutable (const juce::String& id)
{
    // The pointer refers into the vector, so it must not be kept across an add, which may
    // reallocate the storage.
    const auto found = indexById.find (id);
    return found != indexById.end() ? &commands[found->second] : nullptr;
}

void CommandTable::listInMenu (const juce::String& menu, std::initializer_list<std::pair<const char*, const char*>> idsAndItems)
{
    for (const auto& [id, item] : idsAndItems)
        if (const auto* listed = find (id))
        {
            // Works on a copy because find gives a const record. Passing it back through add keeps
            // that method's rules on what may change.
            auto c = *listed;
            c.menu = menu;
            c.menuItem = item;
            add (c);
        }
}

const Command* CommandTable::find (const juce::String& id) const
{
    const auto found = indexById.find (id);
    return found != indexById.end() ? &commands[found->second] : nullptr;
}

bool CommandTable::isEnabled (const juce::String& id) const
{
    const auto* c = find (id);
    // The order matters: the cheap checks come first, and the command's own test is called only
    // once it is bound and its conditions hold.
    return c != nullptr && c->action && conditionsHold (c->conditions) && (! c->enabled || c->enabled());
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

namespace
{
// The key under a shifted symbol of a US layout, as X names the press: the
// same press with the unshifted key code; the press itself for any other.
juce::KeyPress unshiftedPress (const juce::KeyPress& key)
{
    // The two strings pair up by position, so they must stay equally long and in the same order:
    // '+' is at index 11, where the second string has '='.
    static const juce::String shifted ("!@#$%^&*()_+{}|:\"<>?~"), plain ("1234567890-=[]\\;',./`");
    const auto mods = key.getModifiers();
    const int at = mods.isShiftDown() ? shifted.indexOfChar ((juce::juce_wchar) key.getKeyCode()) : -1;
    if (at < 0)
        return key;
    // Shift stays in the modifiers, so the result matches a binding written as shift and '=', not
    // a bare '='.
    return juce::KeyPress ((int) plain[at], mods, key.getTextCharacter());
}
} // namespace

bool CommandTable::keyPressed (const juce::KeyPress& key)
{
    // Lower-casing lets caps lock or shift still match a character binding. A press that types
    // nothing gives 0, which the walk below refuses to match.
    const auto typed = (int) juce::CharacterFunctions::toLowerCase (key.getTextCharacter());
    const auto mods = key.getModifiers();
    // Shift is allowed here, since some characters can only be typed with it.
    const bool plain = ! mods.isCtrlDown() && ! mods.isAltDown();
    const auto unshifted = unshiftedPress (key);

    for (const auto& c : commands)
    {
        const bool matches = c.character != 0 ? (plain && typed != 0 && typed == c.character)
                                              : (c.key.getKeyCode() != 0 && (c.key == key || c.key == unshifted));
        // Returns straight after running: the action may have changed the table, and continuing
        // the loop would then use invalid iterators. run tests isEnabled again, so the tests are
        // called twice per press and should have no side effects.
        if (matches && isEnabled (c.id))
            return run (c.id);
    }
    return false;
}

namespace
{
// The key as a menu shows it: "ctrl+S", "F6", "G"; empty without a binding.
juce::String bindingHint (const Command& c)
{
    // A character binding is stored in lower case and shown in upper case: 103 gives "G".
    if (c.character != 0)
        return juce::String::charToString ((juce::juce_wchar) c.character).toUpperCase();
    if (c.key.getKeyCode() == 0)
        return {};
    return c.key.getTextDescription().replace (" + ", "+");
}
} // namespace

juce::PopupMenu CommandTable::menuFor (const juce::String& menuName)
{
    // The items in table order, each group gathered under its header where
    // the group first appears.
    juce::StringArray groups;
    // Sections A, B, A give the groups A, B, so the third item is shown beside the first. Items
    // without a section form a group of their own, which gets no header.
    for (const auto& c : commands)
        if (c.menu == menuName && c.menuItem.isNotEmpty())
            groups.addIfNotAlreadyThere (c.menuSection);

    juce::PopupMenu menu;
    for (const auto& group : groups)
    {
        if (group.isNotEmpty())
            menu.addSectionHeader (group);
        for (const auto& c : commands)
        {
            if (c.menu != menuName || c.menuItem.isEmpty() || c.menuSection != group)
                continue;
            juce::PopupMenu::Item item (c.menuItem);
            // The menu's own test replaces both the listed conditions and the command's enabled
            // test, but an unbound command stays disabled either way.
            item.isEnabled = c.menuEnabled ? (bool) c.action && c.menuEnabled() : isEnabled (c.id);
            item.isTicked = c.ticked && c.ticked();
            // Its own hint, else the key it is bound to now (a rebind shows at once).
            item.shortcutKeyDescription = c.menuHint.isNotEmpty() ? c.menuHint : bindingHint (c);
            // Holds the id rather than a pointer to the record, so the choice is looked up afresh
            // when clicked. The table itself must outlive the menu.
            item.action = [this, id = c.id] { run (id); };
            menu.addItem (std::move (item));
        }
    }
    return menu;
}

//==============================================================================
void CommandTable::addMenuEntry (MenuEntry entry)
{
    for (auto& e : menuEntries)
        if (e.id == entry.id)
        {
            // Added again: the new place and caption, the bindings kept.
            entry.action = std::move (e.action);
            // For the tests and the caption function, one already bound wins, and the incoming one
            // fills in only where none was set.
            entry.enabled = e.enabled ? std::move (e.enabled) : std::move (entry.enabled);
            entry.ticked = e.ticked ? std::move (e.ticked) : std::move (entry.ticked);
            entry.captionNow = e.captionNow ? std::move (e.captionNow) : std::move (entry.captionNow);
            e = std::move (entry);
            return;
        }
    menuEntries.push_back (std::move (entry));
}

bool CommandTable::bindMenu (const juce::String& id, std::function<void()> action, std::function<bool()> enabled,
                             std::function<bool()> ticked, std::function<juce::String()> captionNow)
{
    for (auto& e : menuEntries)
        if (e.id == id)
        {
            // All four are replaced, so binding again without a test or caption function clears
            // the earlier one.
            e.action = std::move (action);
            e.enabled = std::move (enabled);
            e.ticked = std::move (ticked);
            e.captionNow = std::move (captionNow);
            return true;
        }
    return false;
}

const MenuEntry* CommandTable::findMenuEntry (const juce::String& id) const
{
    // The pointer returned is good only until addMenuEntry next changes the list.
    for (const auto& e : menuEntries)
        if (e.id == id)
            return &e;
    return nullptr;
}

std::vector<const MenuEntry*> CommandTable::menuEntriesOf (const juce::String& menuName) const
{
    std::vector<const MenuEntry*> out;
    for (const auto& e : menuEntries)
        if (e.menu == menuName)
            out.push_back (&e);
    // The sort is stable, so items with equal order keep the sequence they were added in: orders
    // 20, 10, 10 give the two 10s as added, then 20.
    std::stable_sort (out.begin(), out.end(), [] (const MenuEntry* a, const MenuEntry* b) { return a->order < b->order; });
    return out;
}

juce::String CommandTable::captionOf (const MenuEntry& e) const
{
    return e.captionNow ? e.captionNow() : e.caption;
}

bool CommandTable::menuEntryEnabled (const MenuEntry& e) const
{
    // A sub-menu can always be opened, even when its provider gives no rows.
    if (e.list.isNotEmpty())
        return true;
    if (e.runs.isNotEmpty())
    {
        // The key command's own action; the item's test (when any) instead of the key's conditions.
        const auto* c = find (e.runs);
        if (c == nullptr || ! c->action)
            return false;
        // The first test found decides alone: the item's own, then the command's menu test, then
        // its enabled test. With none of them, a bound command is enabled.
        if (e.enabled)
            return e.enabled();
        if (c->menuEnabled)
            return c->menuEnabled();
        return ! c->enabled || c->enabled();
    }
    return (bool) e.action && (! e.enabled || e.enabled());
}

bool CommandTable::menuEntryTicked (const MenuEntry& e) const
{
    // The item's own tick test, when set, hides the command's.
    if (e.ticked)
        return e.ticked();
    if (e.runs.isNotEmpty())
        if (const auto* c = find (e.runs); c != nullptr && c->ticked)
            return c->ticked();
    return false;
}

std::function<void()> CommandTable::menuEntryAction (const MenuEntry& e)
{
    if (e.runs.isNotEmpty())
    {
        // The key command's action itself, not run(): a menu item is not held
        // back by the key's conditions (the prompt's focus, say).
        const auto* c = find (e.runs);
        // Returns a copy, which stays usable if the action changes the table. It can be empty, for
        // an unknown or unbound command, so check it before calling.
        return c != nullptr ? c->action : std::function<void()> {};
    }
    return e.action;
}

void CommandTable::setListProvider (const juce::String& name, MenuListProvider provider)
{
    // A name has one provider, and setting it again replaces it in place.
    for (auto& [n, p] : listProviders)
        if (n == name)
        {
            p = std::move (provider);
            return;
        }
    listProviders.emplace_back (name, std::move (provider));
}

std::vector<MenuLine> CommandTable::listFor (const juce::String& name) const
{
    // The provider is called on each request, so the rows reflect the state of the moment. An
    // empty provider counts as none.
    for (const auto& [n, p] : listProviders)
        if (n == name && p)
            return p();
    return {};
}

} // namespace mivodaw::studio

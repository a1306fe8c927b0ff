/*
 * Turns the state handed in into a flat list of rows, and that list into a JUCE popup menu.
 * producerMenuItems settles wording, order, ticks, colours and what is enabled; buildProducerMenu
 * only translates the rows one by one, so a change to what the menu offers belongs in the first.
 * Actions travel along as copied std::function objects and run when a row is chosen, not while the
 * menu is built. The persona submenu skips the row list and is built straight from its file.
 */
#include "chat/ProducerMenu.h"
#include "studio/AgentControls.h"

namespace mivodaw::chat
{
// Matched to the verb buttons by index alone, so reordering either side puts the wrong text beside
// a verb.
const char* const shapeDescriptions[5] { "diagnose the mix, change nothing", "doctor + apply the safe fixes",
                                         "mix laws by role: subs centred, pads wide", "humanize timing + velocity",
                                         "arrange, mix and master the whole song" };

juce::Colour colorVerbColour (int position)
{
    return juce::Colour (position == 0 ? 0xfff0a35c : position == 1 ? 0xffffd36b : 0xff7c9bff);
}

std::vector<ProducerMenuItem> producerMenuItems (const ProducerMenuState& s)
{
    std::vector<ProducerMenuItem> items;
    auto header = [&items] (const char* text) { items.push_back ({ true, text, {}, true, false, {} }); };
    auto item = [&items] (const juce::String& text, std::function<void()> action, bool enabled = true, bool ticked = false,
                          juce::Colour colour = juce::Colour (0x00000000))
    { items.push_back ({ false, text, std::move (action), enabled, ticked, colour }); };

    header ("PRODUCE");
    item ("Make a Track  -  a full take for this song", s.make);
    item ("Hum a Topline  -  wordless voice over the lead", s.hum);
    item ("Skeleton Seed  -  compose into a genre skeleton", s.seedFlip, true, s.skeletonSeedOn);

    header ("SHAPE  -  ZERO TOKENS");
    // Stops at the shorter of the two lists: three verbs give three rows, and a sixth verb would
    // get none, as there is no description to read for it.
    for (size_t i = 0; i < s.verbButtons.size() && i < 5; ++i)
        item (s.verbButtons[i].text + "  -  " + shapeDescriptions[i], s.verbButtons[i].click);

    header ("COLOR");
    for (size_t i = 0; i < s.colorButtons.size(); ++i)
        item (s.colorButtons[i].text + "  -  repeat to taste, it clamps", s.colorButtons[i].click, true, false,
              colorVerbColour ((int) i));
    // Blank text and "(auto)" both count as no genre: " Techno " gives "Restyle to Techno", while
    // "(auto)" leaves a greyed row that says what to do first.
    const auto genre = s.genreText.trim();
    if (genre.isNotEmpty() && genre != "(auto)")
        item ("Restyle to " + genre + "  -  notes stay, sound swaps", s.restyle);
    else
        item ("Restyle  -  pick a genre in the box first", s.restyle, false);

    header ("ROOMS");
    item ("Loop Lab  -  prompts make loop variations", s.loopLabFlip, true, s.loopLabOn);
    item ("Crate  -  keeper loops with provenance", s.crate);
    item ("Chats  -  this project's conversations", s.chats);
    item ("Agent Console  -  model, persona, session", s.console);
    return items;
}

juce::PopupMenu personaSubmenu (const juce::File& personaFile, const juce::String& currentKey,
                                std::function<void (const juce::String& key, const juce::String& label)> pick)
{
    juce::PopupMenu menu;
    // agent/personas.json of a project root: read only inside that root.
    for (const auto& p : readPersonas (personaFile, personaFile.getParentDirectory().getParentDirectory()))
    {
        juce::PopupMenu::Item entry (personaMenuText (p));
        // Key and label are captured by value because p ends with the loop, long before the user
        // picks.
        entry.setTicked (p.key == currentKey).setAction ([pick, key = p.key, label = p.label] {
            if (pick)
                pick (key, label);
        });
        menu.addItem (std::move (entry));
    }
    return menu;
}

juce::PopupMenu buildProducerMenu (const std::vector<ProducerMenuItem>& items)
{
    juce::PopupMenu menu;
    for (const auto& i : items)
    {
        if (i.isHeader)
        {
            menu.addSectionHeader (i.text);
            continue;
        }
        juce::PopupMenu::Item entry (i.text);
        entry.setEnabled (i.enabled).setTicked (i.ticked).setAction (i.action);
        if (i.colour.getAlpha() != 0)
            entry.setColour (i.colour);
        menu.addItem (std::move (entry));
    }
    return menu;
}
} // namespace mivodaw::chat

#pragma once
// The producer menu of the header ("..."): what the user can ask of the
// producer without typing - PRODUCE (make, hum, the skeleton seed), the
// zero-token SHAPE verbs, the COLOR verbs and the restyle, and the ROOMS
// (Loop Lab, crate, chats, the agent console). Built anew at every opening
// from the state then; every item only runs an action that exists elsewhere.
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <vector>

namespace mivodaw::chat
{
struct ProducerMenuState
{
    struct Verb
    {
        juce::String text;
        std::function<void()> click;
    };
    std::vector<Verb> verbButtons, colorButtons;
    juce::String genreText;
    bool skeletonSeedOn = false, loopLabOn = false;
    std::function<void()> make, hum, seedFlip, restyle, loopLabFlip, crate, chats, console;
};

struct ProducerMenuItem
{
    bool isHeader = false;
    juce::String text;
    std::function<void()> action;
    bool enabled = true, ticked = false;
    juce::Colour colour { 0x00000000 }; // alpha 0: the menu's own text colour
};

// The SHAPE descriptions by verb position, and the COLOR colours by colour position.
extern const char* const shapeDescriptions[5];
juce::Colour colorVerbColour (int position);

std::vector<ProducerMenuItem> producerMenuItems (const ProducerMenuState&);

// The menu bar's "Persona (behavioral contract)" submenu, built from the
// persona file each time: one item per persona (no "Default" fallback),
// ticked for the current key; choosing one calls `pick` (key, label).
juce::PopupMenu personaSubmenu (const juce::File& personaFile, const juce::String& currentKey,
                                std::function<void (const juce::String& key, const juce::String& label)> pick);
juce::PopupMenu buildProducerMenu (const std::vector<ProducerMenuItem>&);
} // namespace mivodaw::chat

#pragma once
// The modulation menus of a track lane and of a bus row: the modulators
// already acting on it (each with a remove item), ducking under another
// track (kicks first, then drums, then the rest) and, for a track, LFO
// motion on its pan or on a parameter its effect entries store. The menu is
// built fresh from the song at each opening; its items run the modulator
// edits (RoutingEdits). Message thread.
#include "editing/EditContext.h"
#include <juce_gui_basics/juce_gui_basics.h>

namespace mivodaw::editing
{
struct ModsMenuModel
{
    bool valid = false; // false: the index names no track or bus
    juce::String header; // "BASS - MODULATION", "BUS VERB - MODULATION"

    struct Remove
    {
        juce::String text; // the modulator's label + "   - remove"
        size_t index = 0;  // its position in the song's list when the menu was built
        SongModulator record; // what it was then: the item removes only that
    };
    std::vector<Remove> removes;

    juce::String duckTitle;       // "DUCK this track from...", "DUCK this bus from..."
    juce::StringArray duckSources; // the names offered, kicks and drums first

    struct Lfo
    {
        juce::String text;      // "pan  (1/4)", "fx_filter  cutoff  (1 bar)"
        juce::String parameter; // "pan", "fx[0].cutoff"
        juce::String sync;      // "1/4" or "1/1"
        double depth = 0.5;
    };
    std::vector<Lfo> lfos; // a track's only ("LFO motion on...")
};

ModsMenuModel trackModsMenu (const Song&, int track);
ModsMenuModel busModsMenu (const Song&, int bus);

// "DUCK from Kick -> gainDb  (depth -0.60)", "LFO 1/4 -> pan  (depth 0.50)";
// an LFO without a sync shows its rate ("LFO 0.25 Hz -> ...").
juce::String modulatorLabel (const SongModulator&, const juce::String& tail);

// The track indices ordered kicks first, then drums, then the rest (by the
// lower-cased name; ties keep their order).
std::vector<int> drumsFirst (const Song&, std::vector<int> tracks);

// What the items run; each may be empty.
struct ModsMenuActions
{
    std::function<void (size_t modulator, const SongModulator& captured)> remove;
    std::function<void (const juce::String& source)> duck;
    std::function<void (const juce::String& parameter, const juce::String& sync, double depth)> lfo;
};
juce::PopupMenu buildModsMenu (const ModsMenuModel&, const ModsMenuActions&);
} // namespace mivodaw::editing

#pragma once
// The sound catalogue's two menus: the add-track menu (a new track with a
// chosen sound) and a lane's sound menu (another sound for its track). Both
// read their sources afresh at each opening: the built-in designs, the kit
// folders, the engine's known plug-ins and the installed SFZ programs. The
// menus only choose; the window adds the track or changes its source.
// Plain functions; message thread.
#include "song/Song.h"
#include "studio/InstrumentNames.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <map>

namespace mivodaw::commands
{
// The built-in designs' names, all of them and those offered as
// instruments (the studio's catalogue, studio/InstrumentNames.h).
using studio::builtinInstrumentNames;
using studio::offeredInstrumentNames;

// The kit folders under <root>/kits (folders only, hidden ones too), in listing order.
juce::StringArray kitFolderNames (const juce::File& projectRoot);
// The keys of "programs" in <root>/library/sfz/installed.json, sorted
// ignoring case; none for a missing, broken or outsized file (one line to
// `log` then) or a "programs" that is not an object.
juce::StringArray installedSfzPrograms (const juce::File& projectRoot, const std::function<void (const juce::String&)>& log = {});

// The add-track menu: "Audio (empty)", the "Faust instrument" and "Sample
// kit" sub-menus (there even when empty) and "Dexed (VST3)", each id with the
// factory of its track.
struct AddTrackMenu
{
    juce::PopupMenu menu;
    std::map<int, std::function<SongTrack()>> factories;
};
AddTrackMenu buildAddTrackMenu (const juce::StringArray& instruments, const juce::StringArray& kits);

// A lane's sound menu for track `track` of the song (nothing ticked for an
// index that is not a track): the instruments, the kits, the plug-ins and the
// SFZ programs (those two only when there are any), then the browse item.
struct SoundSources
{
    juce::StringArray instruments, kits, plugins, sfz;
    juce::String soundCount = "0"; // what the Sounds rail holds, written out ("4,366")
};
juce::PopupMenu buildSoundMenu (const Song&, int track, const SoundSources&,
                                std::function<void (int track, const juce::String& category, const juce::String& item)> setSource,
                                std::function<void (int track)> browsePresets);
} // namespace mivodaw::commands

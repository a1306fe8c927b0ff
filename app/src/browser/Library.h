#pragma once
// The project's library files as the rail and the menus read them: the
// crate of kept loops (songs/crate/*.json, named from the loop prompt, with
// "_crate" provenance, labelled by tempo and key), the grooves of
// library/grooves.json (labelled by where they came from; a pocket is a
// groove's sixteen 16th-slot offsets) and the sample kits. Every outside
// file goes through the one JSON reader with a size limit; a broken one
// reads as empty. Message thread.
#include "song/Song.h"
#include <map>
#include <vector>

namespace mivodaw::browser
{
constexpr std::size_t maxLibraryFileBytes = std::size_t (8) << 20;

// "Dark Techno, 128 BPM!" -> "ark_echno_128" (only lower-case letters, digits
// and spaces stay; trimmed; spaces to '_'; 24 characters; "loop" for none).
juce::String crateSlug (const juce::String& prompt);
// slug-MMDD-HHMM-n.json
juce::String crateFileName (const juce::String& prompt, const juce::Time& when, int cardNumber);
// "120 - Am", "120", "Am" or "" from a loop's tempo and key.
juce::String crateLabel (double bpm, const juce::String& key);
// "from funky_break_ta", "Some Long" or "" from a groove's "prov".
juce::String grooveLabel (const juce::String& prov);

juce::File crateFolder (const juce::File& root);
// songs/<name>.json of a loop variation; none unless the name is plain
// ([A-Za-z0-9_-]+): a loop name never becomes a path out of the folder.
juce::File loopSongFile (const juce::File& root, const juce::String& name);
// The crate file of a rail name; none for a name that could reach out of the
// crate ("/", "\", "..", empty).
juce::File crateFileFor (const juce::File& root, const juce::String& name);
// The crate's *.json files, sorted by full path.
juce::Array<juce::File> crateFiles (const juce::File& root);

// Keeps a loop song in the crate: read through the song reader, written back
// with "_crate" {prompt, keptAt, fromSong}, its .wav moved beside it. The
// crate file, or none when the loop does not read or the write failed.
juce::File keepLoopInCrate (const juce::File& root, const juce::File& loopFile, const juce::String& prompt,
                            const juce::String& fromSong, int cardNumber, const juce::Time& now);

struct Groove
{
    juce::String name, prov;
    std::vector<double> offsets, velocities;
    bool isObject = false;
};
// library/grooves.json in file order; empty when missing, broken or not an object.
std::vector<Groove> readGrooves (const juce::File& root);

struct PocketChoice
{
    bool ok = false;
    juce::String status; // the status line ("POCKET: ...", or why not)
    Groove groove;
};
// Selecting a pocket by exact name (an empty name clears: ok, no status).
PocketChoice choosePocket (const juce::File& root, const juce::String& name);

struct PocketMenuItem
{
    juce::String name; // empty: "Off"
    bool enabled = true, ticked = false;
};
std::vector<PocketMenuItem> pocketMenuItems (const juce::File& root, const juce::String& shownPocket);

// The rail's library lists (the plug-ins and projects come from elsewhere).
struct LibraryLists
{
    juce::StringArray instruments, kits, crateLoops, grooves;
    std::map<juce::String, juce::String> crateLabels, grooveLabels;
    juce::StringArray snapshotLines; // "[rail] crate <name> label \"<label>\"" ...
};
LibraryLists readLibraryLists (const juce::File& root, const juce::StringArray& catalogue);
} // namespace mivodaw::browser

#pragma once
// The project's song lists outside the song picker: the song box's items and
// the browser rail's PROJECTS rows with their "120 - Am" labels. Labels come
// from the song catalogue (songs/.catalog/index.json, written by other tools
// and only read here), else from the first 512 bytes of the song file. Plain
// functions of a songs folder; message thread.
#include "browser/SongFolder.h"
#include <map>

namespace mivodaw::browser
{
// The song box's items: the folder's *.json files in listing order, less
// pending proposals ("_prop_" names) and companion files.
juce::StringArray songBoxNames (const juce::File& songsFolder);
juce::StringArray songBoxNames (const std::vector<SongFileEntry>& listing);

// The catalogue as read once a run: void when missing, unreadable, not JSON,
// or past 16 MiB (through the program's JSON reader).
juce::var readSongCatalog (const juce::File& indexFile, const juce::File& root = {}); // read only inside a given root
inline constexpr std::size_t maxCatalogBytes = std::size_t (16) << 20;

// "A minor" -> "Am", "C major" -> "C" (every " minor" becomes "m", then
// every " major" goes; both exact).
juce::String shortKey (const juce::String& key);

// The rounded tempo (halves away from zero) when above 0, then " - " and the
// short key when there is one; either may be missing ("120 - Am", "96", "C#m").
juce::String projectLabel (double bpm, const juce::String& key);

// What the head of a song file tells: the number after the first "bpm":
// (its leading digits and dots), and the key after the first "key": "
// up to the next double quote.
struct SongHead
{
    double bpm = 0.0;
    juce::String key;
};
SongHead songHeadOf (const juce::String& firstBytes);

// The rail's projects: the folder's *.json files, newest modified first,
// less "_" names and names ending ".ai_disclosure", ".disclosure",
// ".view_state" or ".journal"; and the label of each that has one (from its
// catalogue entry when the catalogue has an object for it, else from the
// first 512 bytes of its file).
struct ProjectRail
{
    juce::StringArray projects;
    std::map<juce::String, juce::String> labels; // by name, in plain lexical order
};
ProjectRail projectRailFor (const juce::File& songsFolder, const juce::var& catalog);
// The same from a listing of the folder already made (the scan shares one).
ProjectRail projectRailFor (const juce::File& songsFolder, const std::vector<SongFileEntry>& listing, const juce::var& catalog);

// The snapshot run's line: [rail] projects <n> labelled <m> first "<name>".
juce::String projectRailLine (const ProjectRail&);
} // namespace mivodaw::browser

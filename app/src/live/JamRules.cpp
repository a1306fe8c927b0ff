/*
 * Works out the decisions a jam session acts on and keeps no state between calls. One function
 * sets the beat an armed jam waits for and a second, asked again and again, tells when to stop
 * waiting. The rest build the band tool's arguments, pick a free take name and refuse files that
 * may not become takes.
 */
#include "JamRules.h"
#include <climits>
#include <cmath>
#include <cstdlib>
#include <sys/stat.h>

namespace mivodaw::live
{
double jamArmBeat (const Song& song, double beat)
{
    const double bar = std::ceil (song.beatToBar (beat));
    const double at = song.barToBeat (bar);
    // With four-beat bars, beat 7.5 gives 8, but 7.97 is 0.03 short of 8 and gives 12. A playhead
    // exactly on a bar line also waits a whole bar.
    return at - beat < 0.05 ? song.barToBeat (bar + 1.0) : at;
}

bool jamArmDue (double armBeat, bool playing, double beat)
{
    // With four-beat bars the wait is at most 4.05 beats, so a gap above 4.5 means the playhead
    // moved back.
    return ! playing || beat < 0.0 || beat + 0.02 >= armBeat || armBeat - 4.5 > beat;
}

juce::StringArray jamCommandLine (const JamLaunch& l)
{
    juce::StringArray args { l.python, l.tool.getFullPathName(), l.genre, l.vibe, "--phrases", "0",
                             "--name", "_jamlive", "--human", l.humanFile.getFullPathName(), "--follow", "0.6" };
    if (l.followSong)
    {
        args.add ("--bpm");
        args.add (juce::String (l.bpm, 2));
        // An empty key is left out, so --key never stands without a value.
        if (l.key.isNotEmpty())
        {
            args.add ("--key");
            args.add (l.key);
        }
    }
    return args;
}

juce::String jamTakeBase (const juce::String& genre)
{
    return "jam_" + genre.toLowerCase().retainCharacters ("abcdefghijklmnopqrstuvwxyz_0123456789");
}

juce::File jamTakeTarget (const juce::File& songsFolder, const juce::String& genre)
{
    const auto base = jamTakeBase (genre);
    for (int i = 1;; ++i)
    {
        const auto f = songsFolder.getChildFile (base + "_" + juce::String (i) + ".json");
        // exists() follows links and misses a dangling one, hence the second test.
        if (! f.exists() && ! f.isSymbolicLink())
            return f;
    }
}

juce::String jamTakeRefusal (const juce::File& songsFolder, const juce::File& file)
{
    const auto refusal = "ERROR: jam take refused - " + file.getFileName() + " is not in songs/";
    struct stat st {};
    // lstat looks at the name itself, so a link fails S_ISREG even when its target is a regular
    // file.
    if (file.getFullPathName().isEmpty() || ::lstat (file.getFullPathName().toRawUTF8(), &st) != 0 || ! S_ISREG (st.st_mode))
        return refusal;
    // Both sides resolved, so neither a link in the folder's own path nor
    // ".." in the name decides where the file really is.
    const auto folder = songsFolder.getLinkedTarget().getFullPathName();
    char resolved[PATH_MAX];
    if (::realpath (file.getFullPathName().toRawUTF8(), resolved) == nullptr)
        return refusal;
    char folderResolved[PATH_MAX];
    if (::realpath (folder.toRawUTF8(), folderResolved) == nullptr)
        return refusal;
    const auto real = juce::File (juce::String::fromUTF8 (resolved));
    return real.isAChildOf (juce::File (juce::String::fromUTF8 (folderResolved))) ? juce::String() : refusal;
}
} // namespace mivodaw::live

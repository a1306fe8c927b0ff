/*
 * Decides what the device row shows and how edits made there reach the song. A page and a track
 * give the row's key, a press moves on to the next page, and a switch value can pick a page
 * directly. Clip edits arrive as a name and a float and are written straight into the song.
 */
#include "mainwindow/DeviceRow.h"
#include "base/UiKeys.h"
#include "base/UiSettings.h"

namespace mainwindow
{
DeviceRowKey deviceRowKeyFor (int page, int rollTrackIndex)
{
    const int lane = std::max (0, rollTrackIndex);
    switch (page)
    {
        // Page 1 ignores the track, so its key stays the same whichever track the roll shows.
        case 1: return { 2, 0 };
        case 2: return { 3, lane };
        default: return { 0, lane };
    }
}

int nextDeviceRowPage (int page, const mivodaw::Song& song, int rollTrackIndex)
{
    const int next = (std::max (0, page) + 1) % 3;
    const auto b = (size_t) std::max (0, rollTrackIndex);
    // Page 2 needs a track with audio clips; without one the cycle runs 0, 1, 0.
    if (next == 2 && (b >= song.tracks.size() || song.tracks[b].audioClips.empty()))
        return 0;
    return next;
}

int deviceRowPageFromSwitch (std::optional<long> value, int fallback)
{
    // Clamps while the value is still a long, so a huge number becomes 2 instead of wrapping in
    // the cast.
    return value ? (int) juce::jlimit (0L, 2L, *value) : fallback;
}

juce::String fadeCurveName (float value)
{
    // Each curve owns half a unit either side of its number: 1.4 gives convex, 1.5 gives concave.
    if (value < 0.5f)
        return {};
    if (value < 1.5f)
        return "convex";
    if (value < 2.5f)
        return "concave";
    return "s";
}

bool applyDeviceRowClipParam (mivodaw::Song& song, int trackIndex, int clipIndex, const juce::String& name, float value)
{
    if (trackIndex < 0 || trackIndex >= (int) song.tracks.size())
        return false;
    auto& clips = song.tracks[(size_t) trackIndex].audioClips;
    if (clipIndex < 0 || clipIndex >= (int) clips.size())
        return false;
    auto& clip = clips[(size_t) clipIndex];
    // Values are stored as given except two: a sourceBpm below 30 becomes 0, and fadeCurve turns
    // from a number into a name. An unknown name leaves the song untouched and returns false.
    if (name == "gainDb")
        clip.gainDb = value;
    else if (name == "fadeInBeats")
        clip.fadeInBeats = value;
    else if (name == "fadeOutBeats")
        clip.fadeOutBeats = value;
    else if (name == "offsetSec")
        clip.offsetSec = value;
    else if (name == "sourceBpm")
        clip.sourceBpm = value < 30.0f ? 0.0 : (double) value;
    else if (name == "fadeCurve")
        clip.fadeCurve = fadeCurveName (value);
    else
        return false;
    return true;
}

bool readDeviceRowFolded()
{
    return mivodaw::uiFlag ("deviceRowFolded");
}

void writeDeviceRowFolded (bool folded)
{
    mivodaw::setUiValue ("deviceRowFolded", folded ? "1" : "0");
}
} // namespace mainwindow

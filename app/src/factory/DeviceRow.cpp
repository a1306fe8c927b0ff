/*
 * Maps row pages to panel views, steps through the pages and stores the fold setting.
 */
#include "factory/DeviceRow.h"
#include "base/UiKeys.h"
#include "base/UiSettings.h"

namespace factory
{
DeviceRowKey deviceRowKeyFor (int page, int rollTrackIndex)
{
    const int lane = std::max (0, rollTrackIndex);
    switch (page)
    {
        // The master chain has a fixed track, so its key stays the same when the selection moves.
        case 1: return { 2, 0 };
        case 2: return { 3, lane };
        default: return { 0, lane };
    }
}

int nextDeviceRowPage (int page, const mivodaw::Song& song, int rollTrackIndex)
{
    const int next = (std::max (0, page) + 1) % 3;
    const auto b = (size_t) std::max (0, rollTrackIndex);
    // From page 1, a track without audio clips goes straight to 0.
    if (next == 2 && (b >= song.tracks.size() || song.tracks[b].audioClips.empty()))
        return 0;
    return next;
}

int deviceRowPageFromSwitch (std::optional<long> value, int fallback)
{
    // The fallback is returned unclamped.
    return value ? (int) juce::jlimit (0L, 2L, *value) : fallback;
}

bool readDeviceRowFolded()
{
    return mivodaw::uiFlag ("deviceRowFolded");
}

void writeDeviceRowFolded (bool folded)
{
    mivodaw::setUiValue ("deviceRowFolded", folded ? "1" : "0");
}
} // namespace factory

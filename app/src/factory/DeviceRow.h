#pragma once
// The device row under the lanes: a second factory panel that shows one small
// subject at a time (the selected lane's devices, the master chain, or the
// selected lane's audio clip), folds to an 18-px bar and remembers the fold
// in ui.json. These are its rules; its desk (DeviceRowDesk.h) attaches it and
// the window sizes it.
// Message thread only.
#include "song/Song.h"
#include <juce_core/juce_core.h>
#include <optional>

namespace factory
{
// The factory panel's view number and track for a row page (0 the lane's
// devices, 1 the master chain, 2 the lane's audio clip).
struct DeviceRowKey
{
    int view = 0, track = 0;
    bool operator== (const DeviceRowKey&) const = default;
};
DeviceRowKey deviceRowKeyFor (int page, int rollTrackIndex);

// The page after `page`; the clip page is skipped when the selected track
// has no audio clip.
int nextDeviceRowPage (int page, const mivodaw::Song& song, int rollTrackIndex);

// The starting page from the snapshot switch's value (clamped to 0..2).
int deviceRowPageFromSwitch (std::optional<long> value, int fallback);

// The fold as ui.json keeps it ("deviceRowFolded": "1" or "0"; true and
// false are read too).
bool readDeviceRowFolded();
void writeDeviceRowFolded (bool folded);
} // namespace factory

#pragma once
// The mixer page and the docked desk bind themselves: what they read to the
// song, the engine link and the lanes' rows and meters (the studio's lane
// readers, studio/MeterReaders); a strip's level, pan, mute
// and solo to the song's own operations (studio/StripLevels,
// studio/MuteSolo, the bus level of the take review), which hold the take
// guard and tell the session's listeners, so a lane header, the inspector
// and every other surface follow the song and no surface drives another;
// the rest of their gestures to the window's operations
// (studio/WindowActions); their hints to the status line. Every hook is
// listed in the hook registry. The docked desk shares the page's lanes and
// most of its hooks; it has no MIDI learn, face, undo steps, send commit,
// new bus or signal view. Both desks redraw after every edit (they join the
// operations' edit surface). Message thread.
#include "mixer/MixerPanel.h"
#include "studio/HookRegistry.h"
#include "studio/LaneEdits.h"
#include "studio/WindowActions.h"

namespace mivodaw::mixer
{
// What the desks read of the window: the header's analyser (may be empty).
// (The song edits a lane's own menu runs come through the operations'
// `panelLinks.laneEdits`: a strip's colour and delete items reach the same
// track or bus edit, so the lanes follow the song's notice as they do for
// the lane's own.)
struct MixerSeams
{
    const SpectrumAnalyser* masterScope = nullptr;
};

// What lane row `row` of a desk is: a track of the edited song, a return bus
// (the last rows, one a bus), or neither (a take layer, a row outside).
struct DeskRow
{
    enum class Kind { none, track, bus };
    Kind kind = Kind::none;
    int index = -1; // the track or the bus
};
DeskRow deskRowOf (int row, int laneCount, const Song&);

// A strip on lane row `row` (as the desk's hooks name it): the song's level,
// pan, mute or solo of its track or bus through the operations; nothing for
// a row that is neither.
void setRowGain (studio::PanelContext&, studio::WindowActions&, int laneCount, int row, double dB);
void setRowPan (studio::PanelContext&, studio::WindowActions&, int laneCount, int row, double pan);
void setRowMute (studio::PanelContext&, int laneCount, int row, bool on);
void setRowSolo (studio::PanelContext&, int laneCount, int row, bool on);
// The colour of a track row and the delete of a track or a bus row, through
// the lanes' edits; nothing for another row or an edit left empty.
void setRowColour (studio::PanelContext&, const studio::LaneEdits&, int laneCount, int row, const juce::String& colour);
void deleteRow (studio::PanelContext&, const studio::LaneEdits&, int laneCount, int row);

void bindMixer (MixerPanel& page, MixerPanel& dock, studio::PanelContext&, studio::WindowActions&, studio::HookRegistry&,
                MixerSeams);

// A desk redraws on the session's mute-and-solo notice, whichever surface
// set it (a lane family's M or S, a strip, the device port); bindMixer keeps
// each desk's connection in the desk. The connection is the caller's.
[[nodiscard]] studio::Connection followMuteSolo (MixerPanel& desk, studio::PanelContext&);
} // namespace mivodaw::mixer

#pragma once
// Live play's desk bound to the services: the MIDI inputs' tasks, the
// controllers, MIDI learn, the pads' notes and the outside clocks (LivePlay),
// the live jam (JamSession) and the room log, with their commands (the scene
// keys, the room log, the jam's menu item) and their pulse duties (the
// hot-plug check, the jam's start on the bar). What only the window has (the
// header's buttons and boxes, the mixer desks' learn highlight, the live
// grid's scenes, the pad controller's lights, the engine's master tap, the
// mic seat) it fills into those objects' own hooks. Message thread.
#include "live/JamSession.h"
#include "live/JamStrip.h"
#include "live/PadGrid.h"
#include "live/LivePlay.h"
#include "live/RoomLog.h"
#include "studio/JamEarSeat.h"
#include "studio/KeySteps.h"
#include "studio/WindowActions.h"

namespace mivodaw::live
{
// The services' side of live play: the status line, the selected track, the
// delayed tasks, the jam and scene controls through the window's operations,
// the outside clocks (their tasks posted while `window` lives), the sync
// source, MIDI learn, and the Settings menu's live items (registerSyncMenus,
// `window` painted again after a switch).
void bindLivePlay (LivePlay&, MidiInputPorts&, studio::PanelContext&, studio::WindowActions&, juce::Component& window);

// The key path's learn step: Escape while MIDI learn waits cancels it (the
// mixer's highlight goes with it).
void bindLearnKeys (studio::WindowKeySteps&, studio::WindowActions&, LivePlay&);

// The jam's and the room log's services: the status line, the song lists,
// the band's gain, the JAM operations, the agent link's poll (`alsoPoll`
// rides along: the mic seat's), the room log's folder, song, delays and
// the master chain's ears tap (found afresh at each save); and the jam's
// menu item (registerJamMenu).
void bindJamSession (JamSession&, RoomLog&, studio::PanelContext&, studio::WindowActions&, const juce::File& root,
                     std::function<void()> alsoPoll);

// The jam's mic seat: the ear reads the session's facts through the seat, the
// jam starts and stops the ear there, and MIC clicked reaches it.
void bindJamEar (JamSession&, studio::WindowActions&, studio::JamEarSeat&);

// The scene keys (while `liveGrid`, the live page's grid, shows: the table's
// liveGridShown test) and the room log's key.
void registerLiveKeys (studio::CommandTable&, studio::WindowActions&, RoomLog&, const juce::Component& liveGrid);
// The jam's menu item, ticked while a jam is armed or runs.
void registerJamMenu (studio::CommandTable&, studio::WindowActions&, JamSession&);
// The Settings menu's live items: the MIDI bindings' sub-menu with its
// count in the caption, the clock outputs' sub-menu (a pick turns that
// output's clock on or off) and the Link switch, ticked while on, its caption
// counting the peers while an edit runs. `repaint`: the window shows the
// header's lamps again after a switch.
void registerSyncMenus (studio::CommandTable&, LivePlay&, studio::PanelContext&, std::function<void()> repaint);
juce::String linkCaption (bool linkOn, bool editExists, int peers);
juce::String midiBindingsCaption (int mappings);

// The MIDI hot-plug check (every 2 seconds) and the jam's start on the bar.
void addLiveDuties (studio::Pulse&, LivePlay&, JamSession&);
// The live views' own ticks: the jam strip's band playhead (from the jam's
// player while it is attached) and its pulse while live, and the pads' poll
// (8 Hz: four times in fifteen ticks) while they show.
void addLiveViewDuties (studio::Pulse&, JamStrip&, JamSession&, PadGrid&);
} // namespace mivodaw::live

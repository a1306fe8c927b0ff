#pragma once
// The FX rack opened on a chain, from wherever it is asked: the menus' two
// items (their commands it registers itself), a lane's rack button, the
// mixer's strips, the inspector and the start-up. Opening shows the rack,
// points it at the chain, lets its meters read that chain's level and says so
// on the status line; a selected rack also becomes the selection. The rack's
// 8 Hz poll rides the pulse. Message thread.
#include "rack/FxRackPanel.h"
#include "studio/Pulse.h"
#include "studio/WindowActions.h"

namespace mivodaw::rack
{
// What opening the rack needs of the window that no service holds.
struct RackDeskSeams
{
    // The action rails follow a selected rack (a track's, or the master's or
    // a bus's when code < 0), once the selection holds it.
    std::function<void (int code)> railsFollow;
};

class RackDesk
{
public:
    RackDesk (FxRackPanel&, studio::PanelContext&);

    // Hands the window's operations (openSelectedRackAction,
    // openTrackRackAction) and the rack's links (its opening on a track, its
    // subject's label, its chain's size) to this desk; the rack's own timer
    // stops (its poll rides the pulse).
    void bind (studio::WindowActions&, RackDeskSeams);

    // Shows the rack on a chain.
    void open (FxRackPanel::Kind, int index);
    // The same by code: a track index, -1 the master, -2 - j bus j.
    void open (int code);
    // The rack on a track with module `fx` scrolled into view (nothing for a track the song lacks).
    void openTrackAt (int track, int fx);
    // Opened as the selection: a track's rack selects its lane and points at it.
    void openSelected (int code);

    // The Edit menu's "FX Rack on Selection" and "Master Rack + Verdict"
    // (their menu records must be in the table).
    void registerCommands (studio::CommandTable&);
    // The rack's poll ("effects rack", 8 Hz), added where the pulse's order
    // has it.
    void addDuties (studio::Pulse&);

private:
    FxRackPanel& rack;
    studio::PanelContext& ctx;
    RackDeskSeams seams;

    float laneLevel (int lane) const;
};
} // namespace mivodaw::rack

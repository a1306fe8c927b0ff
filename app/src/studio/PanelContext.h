#pragma once
// The one interface a panel receives: the song (read), the way to change it
// (commit), the engine link, the agent link and the take stand, the command
// table, the status line and the activity transcript, the hook registry, the
// view (pages, panels, viewport) and the clock. Panels keep a reference to it
// for their lifetime and never reach the window or another panel otherwise.
// Message thread.
#include "agentlink/AgentLink.h"
#include "bridge/MasterTap.h"
#include "studio/CommandTable.h"
#include "studio/EngineLink.h"
#include "studio/HookRegistry.h"
#include "studio/MeterReaders.h"
#include "studio/PlayedRing.h"
#include "studio/Selection.h"
#include "studio/SongSession.h"
#include "studio/StatusLine.h"
#include "studio/TakeStand.h"
#include "studio/ViewState.h"

namespace mivodaw::studio
{
struct CardMaker; // studio/TakeCards.h

class PanelContext
{
public:
    virtual ~PanelContext() = default;

    // The song being edited, and the song on show (the take while it is heard).
    virtual const Song& song() const = 0;
    virtual const Song& songOnShow() const = 0;

    // A hand edit (see SongSession::commit).
    virtual void commit (Song newSong, const juce::String& label) = 0;

    virtual SongSession& session() = 0;
    virtual EngineLink& engineLink() = 0;
    virtual AgentLink& agentLink() = 0;
    virtual TakeStand& takeStand() = 0;
    virtual CommandTable& commands() = 0;

    // One line of the activity transcript ("[ui] ...").
    virtual void logLine (const juce::String& line) = 0;

    // The status line, its notices and the transcript's lines.
    virtual StatusLine& status() = 0;
    // Every panel hook bound, by name (whoever binds a hook lists it here).
    virtual HookRegistry& hooks() = 0;
    // How the window stands: the pages, the side panels, the canvas viewport.
    virtual ViewState& view() = 0;

    // The clock every animation and timeout reads.
    virtual juce::uint32 nowMs() const = 0;

    // The card maker: the take's MIDI and rack card components (the roll's and the rack's bindings fill it).
    virtual CardMaker& cardMaker() = 0;

    // The notes played lately on the computer keyboard or a MIDI input (capture reads them).
    virtual PlayedRing& playedNotes() = 0;
    // What the user has selected: the lanes, the pointed track, the block.
    virtual Selection& selection() = 0;
    // The readings the meters draw that only the lanes, the engine's taps and a few panels hold.
    virtual MeterReaders& meters() = 0;
    // The ears tap on the master chain, read-only: its ring and its room log.
    virtual MasterTap& masterTap() = 0;
};
} // namespace mivodaw::studio

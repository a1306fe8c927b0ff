/*
 * Gathers the transport, the loop, the visible lane range and the panels' selections into one
 * UiSelection, and turns it with the session's song into the ask's text. Each build takes a new
 * snapshot, so no reading is kept between asks. The engine link, session and take stand are held
 * by reference and must outlive this object.
 */
#include "studio/AskContextSource.h"
#include "studio/EngineLink.h"
#include "studio/LaneCanvas.h"
#include "studio/SongSession.h"
#include "studio/TakeStand.h"

namespace mivodaw::studio
{
AskContextSource::AskContextSource (EngineLink& e, SongSession& s, TakeStand& t) : engine (e), session (s), stand (t) {}

UiSelection AskContextSource::snapshot() const
{
    UiSelection ui;
    ui.hasEdit = engine.getEdit() != nullptr;
    if (ui.hasEdit)
    {
        ui.playing = engine.isPlaying();
        ui.playheadBeats = engine.secondsToBeats (engine.positionSeconds());
    }
    ui.loopButtonOn = engine.loopOn;
    ui.loopStart = engine.loopStart;
    ui.loopEnd = engine.loopEnd;

    const auto view = laneView ? laneView() : LaneView {};
    // Any of the three states brings the take's song into the fit length, and with it into the
    // visible range.
    const bool takeOnShow = stand.takeStreaming || stand.hasPendingTake || stand.auditioningTake;
    const auto width = laneCanvasWidth (view.windowWidth, view.agentFirstView, view.browserRailShown);
    ui.viewStartBeat = view.viewStartBeat;
    ui.visibleBeats = visibleBeats (width, fitLengthBeats (session.song, takeOnShow ? &stand.takeSong : nullptr),
                                    view.pixelsPerBeat);

    ui.masterPinned = masterPinned != nullptr && *masterPinned;
    // Run last, so a contributor sees the filled fields and may overwrite them. Empty functions
    // are skipped, as calling one would throw.
    for (const auto& add : contributors)
        if (add)
            add (ui);
    return ui;
}

juce::String AskContextSource::build() const
{
    return buildAskContext (session.song, snapshot());
}
} // namespace mivodaw::studio

/*
 * Applies mute, solo, send-level, bus automation and timing edits to the session's song and
 * engine. The two row mutes hand over to studio::setRowMute; the others change the data here.
 * Finished automation and timing edits close through finishEdit, which is told what to save, sync
 * and rebuild, whereas a mute or setSendLevel starts a save countdown and reaches the engine
 * directly. An automation drag spans many calls (pointGrabbed, the drag steps, then dragEnd) that
 * share dragUndoPushed, so the whole gesture costs one undo step.
 */
#include "editing/MixEdits.h"
#include "studio/MuteSolo.h"
#include <cmath>
#include "base/ActivitySink.h"
#include <algorithm>

namespace mivodaw::editing
{
namespace
{
using studio::AfterEdit;

bool validMixTrack (const Song& song, int i) noexcept { return juce::isPositiveAndBelow (i, (int) song.tracks.size()); }

void setMember (std::set<int>& set, int index, bool on)
{
    if (on)
        set.insert (index);
    else
        set.erase (index);
}

// No lane work is requested, because apply brings the bus row along itself through refreshRow.
constexpr AfterEdit savedAndSynced { AfterEdit::Save::now, AfterEdit::Engine::onShow, AfterEdit::Lanes::none };
} // namespace

void toggleMuteSolo (EditContext& ctx, int track, int which)
{
    auto& song = ctx.song();
    if (! validMixTrack (song, track))
        return;
    auto& engine = ctx.session.engineLink();
    if (which != 0)
    {
        setMember (engine.soloedTracks, track, engine.soloedTracks.count (track) == 0);
    }
    else
    {
        // The undo step comes before the flag changes, so that it can hold the old state.
        ctx.session.pushUndo();
        // A mute lives in two places, the engine's set and the track's own flag; both take the
        // same value here so they cannot drift apart.
        const bool on = engine.mutedTracks.count (track) == 0;
        setMember (engine.mutedTracks, track, on);
        song.tracks[(size_t) track].muted = on;
        ctx.session.saveCountdown = 30;
    }
    engine.applyMuteSoloToEngine();
    ctx.session.muteSoloChanged();
    if (ctx.repaintMixer)
        ctx.repaintMixer();
}

void laneMute (EditContext& ctx, int track, bool on)
{
    studio::setRowMute (ctx.session, track, on);
}

void busRowMute (EditContext& ctx, int row, bool on)
{
    studio::setRowMute (ctx.session, row, on);
}

void draftSendLevel (EditContext& ctx, int track, const juce::String& bus, double levelDb)
{
    auto& song = ctx.song();
    if (! validMixTrack (song, track) || ! std::isfinite (levelDb) || ! ctx.session.editGuard())
        return;
    bool busExists = false;
    for (const auto& b : song.buses)
        busExists = busExists || b.id == bus;
    // writeSend appends a send when it finds none, so an unknown bus has to be refused before the
    // call.
    if (! busExists)
        return;
    writeSend (song.tracks[(size_t) track].sends, bus, levelDb);
    if (ctx.repaintMixer)
        ctx.repaintMixer();
}

void setSendLevel (EditContext& ctx, int track, const juce::String& bus, double levelDb)
{
    auto& song = ctx.song();
    if (! validMixTrack (song, track) || ! std::isfinite (levelDb) || ! ctx.session.editGuard())
        return;
    writeSend (song.tracks[(size_t) track].sends, bus, levelDb);
    ctx.session.saveCountdown = 30;
    // The song itself, not the one on show: the level is the song's.
    ctx.session.engineLink().applySongOrRebuild (song, true);
    if (ctx.repaintMixer)
        ctx.repaintMixer();
}

void writeSend (std::vector<SongSend>& sends, const juce::String& bus, double levelDb)
{
    bool found = false;
    // The loop does not stop at the first match: if a track has two sends to one bus, both take
    // the level and nothing is appended.
    for (auto& s : sends)
        if (s.bus == bus)
        {
            s.gainDb = levelDb;
            found = true;
        }
    if (! found)
        sends.push_back ({ bus, levelDb, false });
}

void BusAutomationEditor::apply (EditContext& ctx, int bus, int lane, int point, double beat, double value, int mode,
                                 const std::function<void (int)>& refreshRow)
{
    // Silent while a take waits on the stand (a drag's steps would repeat
    // the line); the stand guard's words while it is heard.
    if (ctx.session.takeStand().hasPendingTake || ! ctx.session.standGuard())
        return;
    auto& song = ctx.song();
    if (! juce::isPositiveAndBelow (bus, (int) song.buses.size()))
        return;
    auto& lanes = song.buses[(size_t) bus].automation;
    auto refresh = [&] { if (refreshRow) refreshRow (bus); };

    // Handled before the lane and point checks, so a drag still ends and is saved when its indices
    // no longer name a point.
    if (mode == dragEnd)
    {
        dragUndoPushed = false;
        ctx.session.finishEdit ("bus automation", savedAndSynced);
        return;
    }
    if (mode == add)
    {
        // Leaving before pushUndo keeps a request that has no lane to land in from costing an
        // empty undo step.
        if (lanes.empty())
            return;
        ctx.session.pushUndo();
        // The lane is clamped here, not refused: with two lanes, a request for lane 5 lands in
        // lane 1.
        auto& points = lanes[(size_t) juce::jlimit (0, (int) lanes.size() - 1, lane)].points;
        // Relies on the points being in beat order, which the clamping in drag keeps. With points
        // at 0, 4, 4 and 8, a new one at 4 goes in at index 3, just before 8.
        const auto at = std::upper_bound (points.begin(), points.end(), beat,
                                          [] (double b, const SongAutoPoint& p) { return b < p.beat; });
        points.insert (at, { beat, value, 0.0 });
        refresh();
        ctx.session.finishEdit ("bus automation", savedAndSynced);
        return;
    }
    // Removing and dragging need an existing point, so both indices are checked before a reference
    // is taken.
    if (! juce::isPositiveAndBelow (lane, (int) lanes.size())
        || ! juce::isPositiveAndBelow (point, (int) lanes[(size_t) lane].points.size()))
        return;
    auto& points = lanes[(size_t) lane].points;
    if (mode == remove)
    {
        ctx.session.pushUndo();
        points.erase (points.begin() + point);
        // The reference `points` belongs to the lane erased here, so it must not be used after
        // this.
        if (points.empty())
            lanes.erase (lanes.begin() + lane);
        refresh();
        ctx.session.finishEdit ("bus automation", savedAndSynced);
        return;
    }
    if (mode != drag)
        return;
    if (! dragUndoPushed)
    {
        ctx.session.pushUndo();
        dragUndoPushed = true;
    }
    // First into the song, then between the neighbours: with neighbours at 4 and 8, a drag to 9.5
    // stops at 8. Points may share a beat but never pass each other, so `point` keeps naming the
    // same one throughout the drag.
    double b = juce::jlimit (0.0, songEndBeat (song), beat);
    if (point > 0)
        b = std::max (b, points[(size_t) point - 1].beat);
    if (point + 1 < (int) points.size())
        b = std::min (b, points[(size_t) point + 1].beat);
    points[(size_t) point].beat = b;
    points[(size_t) point].v = value;
    refresh();
}

namespace
{
constexpr AfterEdit timingSteps { AfterEdit::Save::now, AfterEdit::Engine::onShow, AfterEdit::Lanes::rebuild };

// Shared by the tempo and meter maps; it needs only a `bar` member to sort by. If beginEdit
// refuses, neither the song's map nor the ruler's points are changed.
template <typename Point>
void commitMap (EditContext& ctx, std::vector<Point>& songMap, std::vector<Point>& rulerPoints, const char* what)
{
    if (! ctx.session.beginEdit())
        return;
    songMap = rulerPoints;
    std::sort (songMap.begin(), songMap.end(), [] (const Point& a, const Point& b) { return a.bar < b.bar; });
    // After this an index into the ruler's points names the same entry in the song's map.
    rulerPoints = songMap;
    ctx.session.finishEdit (what, timingSteps);
    logLine ("[ui] " + juce::String (what) + " -> " + juce::String ((int) songMap.size()) + " point(s)");
}
} // namespace

void commitSwing (EditContext& ctx, double amount)
{
    if (! ctx.session.beginEdit())
        return;
    ctx.song().swingAmount = amount;
    ctx.session.finishEdit ("swing", timingSteps);
    logLine ("[ui] swing -> " + juce::String (amount, 3));
}

void commitTempoMap (EditContext& ctx, std::vector<SongTempoPoint>& rulerPoints)
{
    commitMap (ctx, ctx.song().tempoMap, rulerPoints, "tempo map");
}

void commitMeterMap (EditContext& ctx, std::vector<SongMeterPoint>& rulerPoints)
{
    commitMap (ctx, ctx.song().meterMap, rulerPoints, "meter map");
}
} // namespace mivodaw::editing

/*
 * Turns loops and rail items into edits of the session's song. The loop edits ask the edit guard,
 * end a running audition, read the loop, change a copy of the song and hand that copy to the
 * session's commit, so leaving early at any step keeps the session's song as it was. The two
 * whole-loop placements share placeLoop for this, while the slot and lane drops follow the same
 * order on their own. Other kinds of item are passed on through callbacks the owner sets, and a
 * callback left unset is skipped.
 */
#include "browser/LibraryOps.h"
#include "browser/Library.h"
#include "song/LoopPlacing.h"
#include "studio/IndexRemap.h"
#include "studio/ProducerSongs.h"
#include "studio/SongSession.h"
#include "studio/TakeStand.h"

namespace mivodaw::browser
{
namespace
{
// Asks the song's own bar mapping for its end instead of assuming a fixed number of beats per bar.
double lengthInBeats (const Song& s) { return s.barToBeat (s.lengthBars); }

// Tracks appended after the song's: the bus rows below them move down, their
// mute and solo with them.
void followAppendedTracks (studio::PanelContext& context, int from, int to)
{
    // New indices are reported in rising order: growing from 4 tracks to 6 reports insertions at
    // 4, then 5. Equal counts report nothing.
    for (int i = from; i < to; ++i)
        studio::followTrackChange (context.engineLink(), { studio::IndexChange::Kind::insertion, i, 0 });
}

const studio::AfterEdit placed { studio::AfterEdit::Save::now, studio::AfterEdit::Engine::onShow, studio::AfterEdit::Lanes::rebuild };
} // namespace

LibraryOps::LibraryOps (studio::PanelContext& c, juce::File projectRoot) : context (c), root (std::move (projectRoot)) {}

// The file must sit directly in the songs folder or the crate; a subfolder of either does not
// count. `loop` is assigned only on success, but `loopBeats` may be overwritten on failure too, so
// use it only after true.
bool LibraryOps::readLoop (const juce::File& file, Song& loop, double& loopBeats) const
{
    const auto folder = file.getParentDirectory();
    const bool inLibrary = folder == root.getChildFile ("songs") || folder == crateFolder (root);
    if (file != juce::File() && inLibrary)
    {
        auto read = studio::readProducerSong (file, folder, studio::maxLoopBytes);
        loopBeats = read.ok ? lengthInBeats (read.song) : 0.0;
        if (read.ok && loopBeats > 0.0 && std::isfinite (loopBeats))
        {
            loop = std::move (read.song);
            return true;
        }
        // A refusal by the reader is logged with its reason; a file from another folder gets the
        // bare line below.
        if (read.refused)
        {
            context.logLine ("[ui] bad loop file: " + read.refusal);
            return false;
        }
    }
    context.logLine ("[ui] bad loop file");
    return false;
}

juce::File LibraryOps::keep (const juce::File& loopFile, const juce::String& prompt, const juce::String& fromSong, int cardNumber)
{
    const auto kept = keepLoopInCrate (root, loopFile, prompt, fromSong, cardNumber, juce::Time::getCurrentTime());
    if (kept == juce::File())
        return {};
    // The log line has the file name with its extension, the status the bare name the rail uses.
    // The rail is refreshed after the file exists, because its lists are read from disk.
    context.logLine ("[crate] kept: " + kept.getFileName());
    say ("kept in crate: " + kept.getFileNameWithoutExtension());
    if (refreshRail)
        refreshRail();
    return kept;
}

// The steps every placement of a whole loop shares: the audition ended, the
// loop read, the song changed by `place`, the bus rows following the tracks
// it appended, one undo step.
template <typename Place>
static bool placeLoop (LibraryOps& ops, studio::PanelContext& context, const juce::File& loopFile, const char* label, bool tiled,
                       Place&& place)
{
    // The take guard and the loop's bounds before anything is read into the song.
    auto& session = context.session();
    // The guard comes before the audition ends, so an edit it turns down does not stop what is
    // playing.
    if (! session.editGuard())
        return false;
    if (ops.endAudition)
        ops.endAudition();
    Song loop;
    double loopBeats = 0.0;
    if (! ops.readLoop (loopFile, loop, loopBeats))
        return false;
    // The bounds are checked against the untouched song, before the copy is made. `tiled` tells
    // the check whether the loop will be repeated across the song or placed once.
    if (const auto why = loopPlacementBreach (session.song, loop, loopBeats, lengthInBeats (session.song), tiled); why.isNotEmpty())
    {
        session.refuseEdit (label, why);
        return false;
    }
    auto next = session.song;
    place (next, loop, loopBeats);
    // Both counts have to be read here: session.song still has the old track list, and `next` is
    // moved away by the commit.
    followAppendedTracks (context, (int) session.song.tracks.size(), (int) next.tracks.size());
    return session.commit (std::move (next), label, placed);
}

bool LibraryOps::placeIntoSong (const juce::File& loopFile)
{
    // The span to tile is the song's length before the edit, captured by value for the placing
    // step.
    const double songBeats = lengthInBeats (context.session().song);
    if (! placeLoop (*this, context, loopFile, "place a loop", true,
                     [songBeats] (Song& next, const Song& loop, double beats) { placeLoopTracks (next, loop, beats, songBeats); }))
        return false;
    context.logLine ("[ui] loop placed as new tracks, tiled across the song - edit like anything else");
    return true;
}

bool LibraryOps::toLauncherScene (const juce::File& loopFile)
{
    // The scene takes the first 14 characters of the file name: "dark_techno_loop-2" gives
    // "dark_techno_lo".
    const auto scene = loopFile.getFileNameWithoutExtension().substring (0, 14);
    if (! placeLoop (*this, context, loopFile, "loop to a launcher scene", false,
                     [&scene] (Song& next, const Song& loop, double beats) { placeLoopAsScene (next, loop, scene, beats); }))
        return false;
    // The view switches only once the edit is committed; a refused placement leaves the user where
    // they were.
    if (showLiveGrid)
        showLiveGrid();
    context.logLine ("[ui] loop -> launcher scene '" + scene + "' - jam it in Live");
    return true;
}

void LibraryOps::toSlot (int track, int slot, const juce::String& kind, const juce::String& name)
{
    // This blocks every kind of item, not just crate loops, while a take is being previewed.
    if (takeAuditioned && takeAuditioned())
        return say ("this is the TAKE preview - KEEP to apply it, then drop");
    auto& session = context.session();
    if (kind != "CRATE")
    {
        if (setTrackSource)
            setTrackSource (track, kind, name);
        return;
    }
    if (! juce::isPositiveAndBelow (track, (int) session.song.tracks.size()) || slot < 0 || ! session.editGuard())
        return;
    if (endAudition)
        endAudition();
    const auto file = crateFileFor (root, name);
    // A name that crateFileFor turns down gives an empty file, and a blank read stands in so that
    // no path is opened.
    auto read = file == juce::File() ? studio::ProducerSong {} : studio::readProducerSong (file, crateFolder (root), studio::maxLoopBytes);
    if (! read.ok || read.song.tracks.empty())
        return;
    const double loopBeats = lengthInBeats (read.song);
    if (const auto why = loopPlacementBreach (session.song, read.song, loopBeats, lengthInBeats (session.song), false); why.isNotEmpty())
        return session.refuseEdit ("crate loop to a slot", why);
    auto next = session.song;
    fillSlotFromLoop (next, track, slot, read.song, name, loopBeats);
    // Built before the commit, because `next` is moved from there.
    const auto where = next.tracks[(size_t) track].name + " x " + next.scenes[slot];
    // Unlike the lane placements, this rebuilds the engine and leaves the lanes alone.
    if (session.commit (std::move (next), "crate loop to a slot",
                        { studio::AfterEdit::Save::now, studio::AfterEdit::Engine::rebuild, studio::AfterEdit::Lanes::none }))
        context.logLine ("[ui] crate loop -> slot [" + where + "]");
}

// Dispatches on the kind of the dropped item. Only a crate loop uses `beat`, which is first taken
// to the start of its bar; presets, grooves and sources apply to the whole track.
void LibraryOps::laneDrop (int track, const juce::String& kind, const juce::String& name, double beat)
{
    const auto& song = context.session().song;
    if (kind == "CRATE")
        return dropLoopOnLane (track, crateFileFor (root, name), barStartBeat (song, beat));
    if (kind == "PRESETS")
    {
        // The name carries both parts, split at the first "|": "synth|Warm Pad" applies preset
        // "Warm Pad" of "synth". A later "|" stays in the preset's name, and without one the
        // preset is empty.
        if (applyPreset)
            applyPreset (track, name.upToFirstOccurrenceOf ("|", false, false), name.fromFirstOccurrenceOf ("|", false, false));
        return;
    }
    if (kind == "GROOVES")
    {
        if (! juce::isPositiveAndBelow (track, (int) song.tracks.size()))
            return;
        // The verb addresses the track by name, not index. The name is a copy, since `song` refers
        // to the session's live song.
        const auto trackName = song.tracks[(size_t) track].name;
        auto* args = new juce::DynamicObject();
        args->setProperty ("track", trackName);
        args->setProperty ("groove", name);
        // The status appears only when the verb was accepted.
        if (writeVerb && writeVerb ("groove", juce::var (args)))
            say ("applying groove '" + name + "' to " + trackName + " (zero tokens)...");
        return;
    }
    if (setTrackSource)
        setTrackSource (track, kind, name);
}

void LibraryOps::dropLoopOnLane (int track, const juce::File& loopFile, double beat)
{
    auto& session = context.session();
    if (! juce::isPositiveAndBelow (track, (int) session.song.tracks.size()) || ! session.editGuard())
        return;
    if (endAudition)
        endAudition();
    Song loop;
    double loopBeats = 0.0;
    if (! readLoop (loopFile, loop, loopBeats))
        return;
    auto next = session.song;
    // Works on the copy and reports what it did. An empty loop returns before the commit, so it
    // adds no undo step.
    const auto drop = dropLoopOnTrack (next, track, loop, beat, lengthInBeats (session.song));
    if (drop.result == LaneDrop::Result::emptyLoop)
        return context.logLine ("[ui] empty loop");
    // Copied out before `next` is moved into the commit; the log line below still needs it.
    const auto trackName = next.tracks[(size_t) track].name;
    if (session.commit (std::move (next), "drop a loop on a lane", placed))
        context.logLine ("[ui] " + loopFile.getFileNameWithoutExtension() + " -> " + trackName + " @ bar "
                         + juce::String (drop.barNumber) + " (" + juce::String (drop.notes) + " notes)");
}
} // namespace mivodaw::browser

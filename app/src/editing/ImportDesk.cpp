/*
 * Takes dropped files and finished imports and passes them to the editing functions with the hooks
 * they need. importDropped filters the files and sends each accepted one through importMediaFiles;
 * audio takes a detour through the probe's jobs and comes back in placeAudio. bind() adds the
 * sound sources and the join of a finished import. The edit context and the drop hooks are made
 * anew for each operation.
 */
#include "editing/ImportDesk.h"
#include "editing/AudioDrop.h"
#include "editing/SoundEdits.h"
#include "studio/ConnectorRoutes.h"
#include "studio/DropRoutes.h"

namespace mivodaw::editing
{
// `drops` is declared ahead of the context member and so is initialized first; it must be built
// from the parameter `c`.
ImportDesk::ImportDesk (studio::PanelContext& c, studio::WindowActions& a, base::ProjectPaths p)
    : drops (c.session(), c.agentLink().tools.media), context (c), actions (a), paths (std::move (p))
{
    drops.setProjectRoot (paths.root);
    drops.place = [this] (const juce::File& source, const juce::File& audio, int lane, double beat, const studio::LoopProbe& probe)
    {
        placeAudio (source, audio, lane, beat, probe);
    };
}

void ImportDesk::placeAudio (const juce::File& source, const juce::File& audio, int lane, double beat,
                             const studio::LoopProbe& probe)
{
    auto ctx = editContext();
    DropPlaceHooks h;
    h.root = paths.root;
    const auto& roll = context.view().roll;
    // -2 differs from the -1 that means no lane, so a drop off the lanes can't be taken for one on
    // the roll's track.
    h.rollTrack = roll.showsOver (context.session().song) ? roll.track : -2;
    h.revealLane = actions.laneDoors.reveal;
    h.notify = context.status().notifier();
    h.backToArrangement = seams.backToArrangement;
    // Placement runs first; the family opens only when the audio landed and a lane was named.
    if (placeDroppedAudio (ctx, source, audio, lane, beat, probe, h) && lane >= 0)
        actions.laneDoors.openFamily (lane); // seen where it landed
}

EditContext ImportDesk::editContext() const
{
    return editContextNow (context, actions);
}

FileDropHooks ImportDesk::dropHooks()
{
    FileDropHooks h;
    h.root = paths.root;
    h.notify = context.status().notifier();
    h.importAudio = [this] (const juce::File& file, int lane, double beat)
    {
        // The seam is tested when a file arrives, so one filled in after these hooks were made
        // still takes effect.
        if (seams.importAudio)
            seams.importAudio (file, lane, beat);
        else
            drops.importAudio (file, lane, beat);
    };
    h.startImporter = [this] (const juce::File& file, const juce::String& tool)
    {
        return startImport (context.agentLink().tools.connectors, importPlan (paths.root, tool, file));
    };
    h.freshSongFile = [root = paths.root] (const juce::String& name) { return freshSongFileFor (root, name); };
    h.syncHorizontalScroll = [this] { actions.laneDoors.syncViewport(); };
    h.leaveStage = [this]
    {
        if (seams.leaveStage)
            seams.leaveStage();
    };
    return h;
}

void ImportDesk::bind()
{
    // A sound from the rail or a preset goes to the pointed track.
    actions.selectedTrack = [&selection = context.selection()] { return selection.pointedTrack; };
    actions.setTrackSource = [this] (int track, const juce::String& category, const juce::String& item)
    {
        auto ctx = editContext();
        setTrackSource (ctx, track, category, item);
    };
    // A finished import: the song lists first (the browser's desk), then the
    // song opened or joined.
    context.agentLink().tools.connectors.hooks.joinSong = [this] (const juce::File& imported)
    {
        auto ctx = editContext();
        joinImportedLanes (ctx, imported, dropHooks());
    };
}

void ImportDesk::importMediaFiles (const juce::File& file, int lane, double beat)
{
    auto ctx = editContext();
    // The namespace is needed: inside the class the bare name finds the member function, which
    // hides the free one.
    editing::importMediaFiles (ctx, file, lane, beat, dropHooks());
}

void ImportDesk::importDropped (const juce::StringArray& dropped, int lane, double beat)
{
    juce::String refusal;
    for (const auto& path : dropped)
    {
        const juce::File file (path);
        const auto hint = studio::dropOfferFor (file);
        // Only plain files land: a folder, a missing or unreadable file is refused by name.
        juce::String why;
        // The file's kind is judged before the disk is asked, and each refusal sets only the first
        // reason that applies.
        if (! hint.accepted)
            why = hint.kind == "unknown" ? hint.hint : "can't take " + file.getFileName().substring (0, 80) + ": " + hint.hint;
        else if (! file.existsAsFile())
            why = "can't take " + file.getFileName().substring (0, 80) + " - not a file";
        else if (! file.hasReadAccess())
            why = "can't read " + file.getFileName().substring (0, 80);
        if (why.isNotEmpty())
        {
            // Later refusals are dropped, but the loop goes on: if the second and third of three
            // files are refused, the first still lands and the line names the second.
            if (refusal.isEmpty())
                refusal = why;
            continue;
        }
        importMediaFiles (file, lane, beat);
    }
    // Set after the loop, so the refusal is not overwritten by the status of files that landed.
    // Each line break becomes a space, which keeps odd file names on one line.
    if (refusal.isNotEmpty())
        context.status().set (refusal.replaceCharacters ("\r\n", "  "));
}
} // namespace mivodaw::editing

/*
 * Keeps the live edit in step with the song: applySongDelta tries to change it in place, and when
 * that returns false the caller can replace it through rebuildEdit. The remaining functions work
 * on whichever edit is current, pairing song tracks with engine audio tracks by index. They share
 * no state of their own, and those that touch the edit or the plug-in list assert the message
 * thread.
 */
#include "bridge/EngineSync.h"
#include "base/Threads.h"
#include "base/Env.h"
#include "bridge/EditBuilder.h"
#include "bridge/EditDelta.h"

namespace mivodaw
{
bool isDeltaDisabled()
{
    return base::envIsSet ("MIVODAW_NO_DELTA");
}

bool applySongDelta (audio::Edit* edit, const Song& engineSong, const Song& target, bool allowTrackCountChange,
                     juce::String* changeClasses, bool* rebuildRequired)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    // Cleared before the early returns, so a caller never reads a value left from an earlier call.
    if (rebuildRequired != nullptr)
        *rebuildRequired = false;

    if (edit == nullptr || isDeltaDisabled())
        return false;

    // Declared before the perf line, whose callback reads it by reference when the scope ends. A
    // refused delta cancels the line.
    juce::String classes;
    base::ScopedPerfLine perf ([&] (double ms)
    {
        std::printf ("PERF delta ms=%.2f class=%s tracks=%d\n", ms, classes.toRawUTF8(), (int) target.tracks.size());
    });

    if (! applyEditDelta (*edit, engineSong, target, &classes, allowTrackCountChange, rebuildRequired))
    {
        perf.cancel();
        return false;
    }

    if (changeClasses != nullptr)
        *changeClasses = classes;

    return true;
}

void rebuildEdit (audio::Engine& engine, std::unique_ptr<audio::Edit>& edit, const Song& song)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    base::ScopedPerfLine perf ([&] (double ms) { std::printf ("PERF buildEdit ms=%.1f tracks=%d\n", ms, (int) song.tracks.size()); });
    // The new edit is complete before the swap, so the caller's pointer already holds it while the
    // old one is destroyed by the reset.
    auto fresh = buildEdit (engine, song);
    std::swap (edit, fresh);
    fresh.reset();
}

void applyMuteSoloToEdit (audio::Edit& edit, const std::set<int>& muteSet, const std::set<int>& soloSet)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    const auto tracks = audio::getAudioTracks (edit);

    for (int i = 0; i < tracks.size(); ++i)
    {
        // Both states are written for every track, so a track missing from a set is unmuted or
        // unsoloed. Indexes beyond the last track have no effect.
        tracks[i]->setMute (muteSet.count (i) > 0);
        tracks[i]->setSolo (soloSet.count (i) > 0);
    }
}

audio::AutomatableParameter* findTrackParameter (audio::Edit& edit, const Song& song, const juce::String& trackName,
                                                const juce::String& paramText)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    auto findIn = [&paramText] (const audio::PluginList& list) -> audio::AutomatableParameter*
    {
        for (auto* plugin : list)
            for (auto* p : plugin->getAutomatableParameters())
                if (p->getParameterName().containsIgnoreCase (paramText))
                    return p;
        return nullptr;
    };

    // The name is reserved: a song track called "master" cannot be reached, because this branch
    // returns in every case.
    if (trackName == "master")
    {
        if (auto* found = findIn (edit.getMasterPluginList()))
            return found;
        if (auto master = edit.getMasterVolumePlugin())
            for (auto* p : master->getAutomatableParameters())
                if (p->getParameterName().containsIgnoreCase (paramText))
                    return p;
        return nullptr;
    }

    const auto tracks = audio::getAudioTracks (edit);
    // Bounded by both lists, as the edit can hold more audio tracks than the song (buses) or
    // fewer. If a track of the right name has no matching parameter, the search goes on to the
    // next track of that name.
    for (size_t t = 0; t < song.tracks.size() && (int) t < tracks.size(); ++t)
        if (song.tracks[t].name == trackName)
            if (auto* found = findIn (tracks[(int) t]->pluginList))
                return found;
    return nullptr;
}

std::vector<std::pair<int, audio::AutomatableParameter*>> bindControllers (audio::Edit& edit, const Song& song)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    std::vector<std::pair<int, audio::AutomatableParameter*>> bindings;
    for (const auto& mapping : song.midiMap)
        if (mapping.cc >= 0)
            if (auto* found = findTrackParameter (edit, song, mapping.track, mapping.param))
                bindings.emplace_back (mapping.cc, found);
    return bindings;
}

juce::StringArray knownEffectPluginNames (audio::Engine& engine)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    juce::StringArray names;

    for (const auto& d : engine.getPluginManager().knownPluginList.getTypes())
        if (! d.isInstrument)
            names.add (d.name);

    return names;
}
juce::StringArray knownPluginTypeNames (audio::Engine& engine)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    juce::StringArray names;
    for (const auto& d : engine.getPluginManager().knownPluginList.getTypes())
        names.add (d.name);
    return names;
}
} // namespace mivodaw

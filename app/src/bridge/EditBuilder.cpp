/*
 * Builds a whole edit from a song: tempo and signatures, the master chain, the tracks, the buses,
 * then modulators and song-level automation. Tempo comes first because the note clips' end in
 * seconds is read from the tempo sequence. Within a track the chain comes before automation and
 * notes, which use the plug-ins and kit notes it yields. Effects and sends keep one slot per song
 * entry, null where creation failed, so indexes still line up with the song. Such failures go to
 * the optional problems list and the build carries on.
 */
#include "bridge/EditBuilder.h"
#include "base/Threads.h"
#include "base/Env.h"
#include "bridge/AudioClips.h"
#include "bridge/BridgeRoutines.h"
#include "bridge/EffectFactory.h"
#include "bridge/MidiFill.h"
#include "bridge/Modulators.h"
#include "bridge/PluginBindings.h"
#include "bridge/PluginKinds.h"
#include "bridge/RetuneGrid.h"
#include "bridge/SourceFactory.h"

namespace mivodaw
{
namespace
{

double msSince (juce::int64 ticks)
{
    return juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - ticks) * 1000.0;
}

// Adds its own lifetime to the total when its scope ends, so one total sums over many tracks. The
// total must outlive the timer.
struct PhaseTimer
{
    explicit PhaseTimer (double& t) : total (t), start (juce::Time::getHighResolutionTicks()) {}
    ~PhaseTimer() { total += msSince (start); }
    double& total;
    juce::int64 start;
};

// Effects of a chain from `position` on; failed ones take no position.
PluginSlots insertChain (audio::Edit& edit, audio::PluginList& list, const std::vector<SongFx>& chain, int& position,
                         const Song* songForRetuner, const juce::String& ownerName, juce::StringArray* problems)
{
    // Holds one slot per chain entry. For A, B, C from position 1 with B not created, A lands at 1
    // and C at 2, position ends at 3 and the slots are A, null, C.
    PluginSlots effects;
    effects.reserve (chain.size());

    for (const auto& fx : chain)
    {
        auto plugin = createFxPlugin (edit, fx);

        if (plugin != nullptr)
        {
            if (fx.bypass)
                plugin->setEnabled (false);

            // Bus chains pass no song, so a retuner there gets no grid or key from this step.
            if (songForRetuner != nullptr && isPluginOfType (plugin.get(), pluginTypes::retune))
                configureRetuner (*plugin, *songForRetuner, ownerName);

            if (list.insertPlugin (plugin, position, nullptr) != nullptr)
                ++position;
        }
        else if (problems != nullptr)
        {
            problems->add (ownerName + ": effect not created: " + fx.id);
        }

        effects.push_back (plugin);
    }

    return effects;
}
} // namespace

std::map<juce::String, int> busNumbers (const Song& song)
{
    std::map<juce::String, int> numbers;

    // Numbers start at 1 and follow song order; if two buses share an id, the later number stays.
    for (size_t j = 0; j < song.buses.size(); ++j)
        numbers[song.buses[j].id] = (int) j + 1;

    return numbers;
}

void configureRetuner (audio::Plugin& retuner, const Song& song, const juce::String& trackName)
{
    const auto key = parseSongKey (song.key);
    setPluginProperty (retuner, "grid", buildRetuneGrid (song, trackName));
    setPluginProperty (retuner, "keyRoot", key.root);
    setPluginProperty (retuner, "keyMinor", key.minor ? 1 : 0);
    // Called last, once the grid and both key properties are in place.
    refreshRetuneGridAndScale (&retuner);
}

PluginSlots insertTrackSends (audio::Edit& edit, audio::AudioTrack& track, const SongTrack& songTrack,
                              const std::map<juce::String, int>& numbers, int& position, juce::StringArray* problems)
{
    PluginSlots sends;
    sends.reserve (songTrack.sends.size());

    for (const auto& send : songTrack.sends)
    {
        const auto found = numbers.find (send.bus);

        if (found == numbers.end())
        {
            // The empty slot keeps each later send at the index it has in the song.
            sends.push_back (nullptr);

            if (problems != nullptr)
                problems->add (songTrack.name + ": unknown send bus '" + send.bus + "'");

            continue;
        }

        auto plugin = edit.getPluginCache().createNewPlugin (pluginTypes::auxSend, {});

        if (auto* aux = dynamic_cast<audio::AuxSendPlugin*> (plugin.get()))
        {
            aux->setBusNumber (found->second);
            aux->setGainDb ((float) send.gainDb);

            // A pre send goes in at position, straight after the effects and any earlier pre
            // sends, while the others are appended at the end of the list. With effects at 1 and
            // 2, two pre sends land at 3 and 4.
            if (send.pre)
            {
                if (track.pluginList.insertPlugin (plugin, position, nullptr) != nullptr)
                    ++position;
            }
            else
            {
                track.pluginList.insertPlugin (plugin, -1, nullptr);
            }
        }

        sends.push_back (plugin);
    }

    return sends;
}

void applyTrackFader (audio::AudioTrack& track, const Song& song, const SongTrack& songTrack)
{
    if (auto* volume = track.getVolumePlugin())
    {
        volume->setVolumeDb ((float) trackFaderDb (song, songTrack));
        volume->setPan ((float) songTrack.pan);
        applyPanLawChoice (*volume);
    }
}

BuiltTrack buildTrackChain (audio::Edit& edit, const Song& song, const SongTrack& songTrack, audio::AudioTrack& track,
                            const std::map<juce::String, int>& numbers, juce::StringArray* problems,
                            double* sourceMs, double* fxMs)
{
    BuiltTrack built;
    track.setName (songTrack.name);
    int position = 0;

    {
        // PhaseTimer needs a reference, so a caller without a total gets this throwaway one.
        double ignored = 0;
        PhaseTimer t (sourceMs != nullptr ? *sourceMs : ignored);
        const int before = track.pluginList.size();
        const auto failure = createSourcePlugin (edit.engine, edit, track, songTrack, &built.kitNotes);

        // Growth of the list, not the failure text, tells whether a source went in; without one
        // the effects start at index 0. Reading index 0 relies on createSourcePlugin placing the
        // source at the front.
        if (track.pluginList.size() > before)
        {
            built.instrument = track.pluginList[0];
            position = 1;
        }

        if (failure.isNotEmpty() && problems != nullptr)
            problems->add (songTrack.name + ": " + failure);
    }

    {
        double ignored = 0;
        PhaseTimer t (fxMs != nullptr ? *fxMs : ignored);
        built.effects = insertChain (edit, track.pluginList, songTrack.fx, position, &song, songTrack.name, problems);
    }

    built.sends = insertTrackSends (edit, track, songTrack, numbers, position, problems);
    applyTrackFader (track, song, songTrack);
    return built;
}

void insertTrackNotes (audio::AudioTrack& track, const Song& song, const SongTrack& songTrack, const KitNoteMap* kitNotes,
                       double clipEndSeconds)
{
    // A track without notes gets no clip at all. Otherwise one clip spans from 0 to the given end,
    // filled with the kit notes that buildTrackChain collected.
    if (songTrack.notes.empty())
        return;

    if (auto clip = track.insertMIDIClip ({ 0.0, clipEndSeconds }))
        fillMidiClip (*clip, song, songTrack, kitNotes);
}

std::unique_ptr<audio::Edit> buildEdit (audio::Engine& engine, const Song& song, juce::StringArray* problems)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    const auto started = juce::Time::getHighResolutionTicks();
    double sourceMs = 0, fxMs = 0, automationMs = 0, midiMs = 0, clipsMs = 0, slotsMs = 0, busesMs = 0;

    auto edit = std::make_unique<audio::Edit> (engine);
    const int numTracks = (int) song.tracks.size();
    // Song tracks come first and buses after them, so bus j sits at numTracks + j: with 5 tracks
    // the second bus is at index 6.
    edit->ensureNumberOfAudioTracks (numTracks + (int) song.buses.size());
    const auto audioTracks = audio::getAudioTracks (*edit);
    const WorldBeatMap world (song);
    auto& tempo = edit->tempoSequence;

    // Tempo and time signatures.
    tempo.getTempo (0)->setBpm (song.bpm);

    // Points at or before bar 0 are skipped, as song.bpm already set the first tempo, and so are
    // points outside 20 to 400 bpm. Positions come from the song's own meter map, so they do not
    // depend on signatures the engine has yet to receive.
    for (const auto& point : song.tempoMap)
        if (point.bar > 0.0 && point.bpm >= 20.0 && point.bpm <= 400.0)
            tempo.insertTempo (world.toWorld (song.barToBeat (point.bar)), point.bpm,
                               (float) juce::jlimit (-1.0, 1.0, point.curve));

    for (const auto& point : song.meterMap)
    {
        // The edit already has a signature at its start, so a point at or before bar 0 changes
        // that one, and later points insert their own.
        audio::TimeSigSetting::Ptr sig = point.bar <= 0.0 ? audio::TimeSigSetting::Ptr (tempo.getTimeSig (0))
                                                          : tempo.insertTimeSig (world.toWorld (song.barToBeat (point.bar)));

        if (sig != nullptr && (sig->getNumerator() != point.num || sig->getDenominator() != point.den))
            sig->setTimeSignature (point.num, point.den);
    }

    if (! song.meterMap.empty() && base::envIsSet ("MIVODAW_GRID_DEBUG"))
        for (int i = 0; i < tempo.getNumTimeSigs(); ++i)
            std::fprintf (stderr, "[worldgrid] timesig %d/%d at beat %.2f\n", tempo.getTimeSig (i)->getNumerator(),
                          tempo.getTimeSig (i)->getDenominator(), tempo.getTimeSig (i)->getStartBeat());

    // Master volume and chain.
    if (auto master = edit->getMasterVolumePlugin())
    {
        master->setVolumeDb ((float) song.masterGainDb);
        applyPanLawChoice (*master);
    }

    const bool fxDebug = base::envIsSet ("MIVODAW_FX_DEBUG");
    // Holds only the effects that were created, in song order and without null slots;
    // writeSongAutomation receives this list at the end.
    std::vector<audio::Plugin::Ptr> createdMaster;
    auto& masterList = edit->getMasterPluginList();

    for (const auto& fx : song.master)
    {
        auto plugin = createFxPlugin (*edit, fx);

        if (plugin != nullptr && fx.bypass)
            plugin->setEnabled (false);

        if (fxDebug)
            std::fprintf (stderr, "[fxdbg] create %s(%s) -> %s\n", fx.id.toRawUTF8(), fx.type.toRawUTF8(), plugin != nullptr ? "ok" : "NULL");

        if (plugin != nullptr)
            createdMaster.push_back (plugin);
        else if (problems != nullptr)
            problems->add ("master effect not created: " + fx.id);
    }

    for (const auto& plugin : createdMaster)
    {
        masterList.insertPlugin (plugin, -1, nullptr);

        if (fxDebug && ! masterList.contains (plugin.get()))
            std::fprintf (stderr, "[fxdbg] INSERT FAILED for %s\n", plugin->getName().toRawUTF8());
    }

    // Appended after the master effects, with the level meter ahead of the tap.
    for (const char* type : { pluginTypes::levelMeter, pluginTypes::earsTap })
        if (auto plugin = edit->getPluginCache().createNewPlugin (type, {}))
            masterList.insertPlugin (plugin, -1, nullptr);

    if (fxDebug)
    {
        std::fprintf (stderr, "[fxdbg] master list size=%d:", masterList.size());

        for (auto* p : masterList)
            std::fprintf (stderr, " %s", p->getName().toRawUTF8());

        std::fprintf (stderr, "\n");
    }

    buildScenes (*edit, song);

    // Needs the tempos and signatures written above. For 8 bars at a steady 120 bpm with no meter
    // map this is toTime (32 + 4), or 18 seconds. It follows the same sum as noteClipEndSeconds
    // but reuses the prepared map.
    const double clipEnd = tempo.toTime (world.toWorld (songLengthInBeats (song)) + 4.0);
    const auto numbers = busNumbers (song);
    const bool wantModulation = ! song.modulators.empty();
    ModulationTargets modulation;
    const double setupMs = msSince (started);

    // Tracks.
    for (int i = 0; i < numTracks && i < audioTracks.size(); ++i)
    {
        const auto& songTrack = song.tracks[(size_t) i];
        auto& track = *audioTracks[i];
        const auto built = buildTrackChain (*edit, song, songTrack, track, numbers, problems, &sourceMs, &fxMs);

        {
            PhaseTimer t (automationMs);
            writeTrackAutomation (*edit, song, songTrack, track.getVolumePlugin(), built.instrument, built.effects,
                                  built.sends, problems);
        }

        // Keyed by track name, so of two tracks with the same name the later one stays. Bus keys
        // carry a "bus:" prefix.
        if (wantModulation)
            modulation[songTrack.name] = { &track, track.getVolumePlugin(), built.instrument, built.effects };

        {
            PhaseTimer t (midiMs);
            insertTrackNotes (track, song, songTrack, &built.kitNotes, clipEnd);
        }

        {
            PhaseTimer t (clipsMs);
            buildAudioClips (*edit, song, songTrack, track, problems);
        }

        {
            PhaseTimer t (slotsMs);
            buildLauncherSlots (*edit, song, songTrack, track, problems);
        }

        if (songTrack.muted)
            track.setMute (true);
    }

    // Buses.
    {
        PhaseTimer t (busesMs);

        for (size_t j = 0; j < song.buses.size() && numTracks + (int) j < audioTracks.size(); ++j)
        {
            const auto& bus = song.buses[j];
            auto& track = *audioTracks[numTracks + (int) j];
            track.setName ("bus:" + bus.id);

            auto aux = edit->getPluginCache().createNewPlugin (pluginTypes::auxReturn, {});

            if (auto* r = dynamic_cast<audio::AuxReturnPlugin*> (aux.get()))
            {
                // The numbers were made from this same bus list, so at() finds the id.
                r->setBusNumber (numbers.at (bus.id));
                // The return heads the list, which is why the bus effects start at position 1
                // below.
                track.pluginList.insertPlugin (aux, 0, nullptr);
            }

            int position = 1;
            const auto effects = insertChain (*edit, track.pluginList, bus.fx, position, nullptr, "bus:" + bus.id, problems);

            if (auto* volume = track.getVolumePlugin())
            {
                // A bus takes its gain as it stands, with no group trims and no pan.
                volume->setVolumeDb ((float) bus.gainDb);
                applyPanLawChoice (*volume);
            }

            writeBusAutomation (*edit, song, bus, track.getVolumePlugin(), effects, problems);

            if (wantModulation)
                modulation["bus:" + bus.id] = { &track, track.getVolumePlugin(), nullptr, effects };
        }
    }

    // Runs after both loops, so the target map already holds the tracks and the buses.
    if (wantModulation)
        buildModulators (*edit, song, modulation, problems);

    writeSongAutomation (*edit, song, createdMaster, problems);

    if (base::perfLinesOn())
    {
        // The phases do not add up to the total: scenes count in setup, bus effects and bus
        // automation in buses, while modulators and song-level automation show only in the total.
        const double total = msSince (started);
        std::printf ("PERF buildEdit phases ms: total=%.1f setup=%.1f source=%.1f fx=%.1f autom=%.1f midi=%.1f clips=%.1f slots=%.1f buses=%.1f tracks=%d\n",
                     total, setupMs, sourceMs, fxMs, automationMs, midiMs, clipsMs, slotsMs, busesMs, numTracks);
    }

    return edit;
}
} // namespace mivodaw

#include "studio/EngineLink.h"
#include <bit>
#include "base/Env.h"
#include "base/Threads.h"
#include "bridge/BridgeRoutines.h"
#include "bridge/ProgramEngine.h"
#include "studio/Positions.h"
#include "studio/SongSnapshot.h"
#include <algorithm>
#include <cstdio>

namespace mivodaw::studio
{
// The window's Link listener: what the session asks goes to linkEvents; a
// start or stop that came from the session is marked while it is applied, so
// that the transport does not hand it back.
struct EngineLink::LinkBridge : public audio::AbletonLink::Listener
{
    explicit LinkBridge (EngineLink& o) : owner (o) {}
    void linkStartStopChanged (bool playing) override
    {
        const juce::ScopedValueSetter<bool> applying (owner.linkStartStopFromSession, true);
        if (owner.linkEvents.startStop)
            owner.linkEvents.startStop (playing);
    }
    void linkRequestedTempoChange (double bpm) override
    {
        if (owner.linkEvents.tempo)
            owner.linkEvents.tempo (bpm);
    }
    void linkRequestedPositionChange (double beats) override
    {
        if (owner.linkEvents.position)
            owner.linkEvents.position (beats);
    }
    void linkConnectionChanged() override
    {
        if (owner.linkEvents.peersChanged)
            owner.linkEvents.peersChanged();
    }
    EngineLink& owner;
};

EngineLink::EngineLink (const TakeStand& t) : takes (t), linkBridge (std::make_unique<LinkBridge> (*this)) {}

EngineLink::~EngineLink()
{
    detachMasterMeter();
    edit.reset();
    if (teardownTrace)
        teardownTrace ("edit");
    engine.reset();
    if (teardownTrace)
        teardownTrace ("engine");
}

void EngineLink::createEngine (const base::ProjectPaths& paths, bool openAudioDevice)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    detachMasterMeter();
    edit.reset();
    engine = createProgramEngine (paths, openAudioDevice);
}

void EngineLink::addListener (Listener* l)
{
    if (l != nullptr && std::find (listeners.begin(), listeners.end(), l) == listeners.end())
        listeners.push_back (l);
}

void EngineLink::removeListener (Listener* l)
{
    listeners.erase (std::remove (listeners.begin(), listeners.end(), l), listeners.end());
}

template <typename Fn>
void EngineLink::callListeners (Fn&& fn)
{
    // A copy: a listener may remove itself (or another) while it is called.
    const auto current = listeners;
    for (auto* l : current)
        if (std::find (listeners.begin(), listeners.end(), l) != listeners.end())
            fn (*l);
}

void EngineLink::announceRelease()
{
    ++releases;
    callListeners ([] (Listener& l) { l.engineObjectsReleasing(); });
}

juce::AudioDeviceManager* EngineLink::getDeviceManager() const noexcept
{
    return engine != nullptr ? &engine->getDeviceManager().deviceManager : nullptr;
}

bool EngineLink::reloadScannedPlugins()
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    return engine != nullptr && loadScannedPluginList (*engine);
}

[[gnu::hot]] const Song& EngineLink::songOnShow() const
{
    static const Song empty;
    return takes.songOnShow (editedSong != nullptr ? *editedSong : empty);
}

//==============================================================================
bool EngineLink::applySongDelta (const Song& target, bool allowTrackCountChange, bool* rebuildRequired)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    if (rebuildRequired != nullptr)
        *rebuildRequired = false;

    if (edit == nullptr || isDeltaDisabled())
        return false;

    announceRelease();

    juce::String classes;
    const bool applied = deltaStep ? deltaStep (*edit, engineSong, target, allowTrackCountChange, &classes, rebuildRequired)
                                   : mivodaw::applySongDelta (edit.get(), engineSong, target, allowTrackCountChange, &classes,
                                                              rebuildRequired);
    if (! applied)
        return false;

    assignChangedParts (engineSong, target); // a one-track change copies one track
    applyMuteSoloToEngine();
    applyMasterVolume();
    rebindControllers();
    callListeners ([&] (Listener& l) { l.deltaApplied (classes); });
    return true;
}

void EngineLink::rebuildEngine (const Song& song)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    if (engine == nullptr)
        return;

    if (base::envIsSet ("MIVODAW_SNAP_LISTENLIVE"))
    {
        std::printf ("LISTENLIVE rebuildEngine listen=%d isProp=%d\n", takes.listeningTake ? 1 : 0,
                     &song == &takes.takeSong ? 1 : 0);
        std::fflush (stdout);
    }

    announceRelease();
    detachMasterMeter();
    controllerBindings.clear();

    if (edit != nullptr)
        edit->getAbletonLink().removeListener (linkBridge.get());

    rebuildEdit (*engine, edit, song);

    if (edit != nullptr)
    {
        applyLinkSwitch();
        if (! (isSongOpening && isSongOpening()))
            attachMasterMeter();
    }

    applyLoopRange();
    engineSong = song;

    if (edit != nullptr)
    {
        applyMuteSoloToEngine();
        applyMasterVolume();
        applyClickSettings();
        rebindControllers();
        edit->getTransport().ensureContextAllocated (false);
    }

    callListeners ([] (Listener& l) { l.editRebuilt(); });
}

void EngineLink::applySongOrRebuild (const Song& song, bool allowTrackCountChange)
{
    if (! applySongDelta (song, allowTrackCountChange))
        rebuildEngine (song);
}

void EngineLink::compileGraphNow()
{
    if (edit != nullptr)
        edit->compileGraphNow();
}

void EngineLink::resumeAt (double seconds)
{
    if (edit == nullptr)
        return;
    edit->getTransport().setPosition (seconds);
    edit->getTransport().play (false);
    if (onPlayStateChanged)
        onPlayStateChanged (true);
}

void EngineLink::applyMuteSoloToEngine()
{
    if (edit != nullptr)
        applyMuteSoloToEdit (*edit, mutedTracks, soloedTracks);
}

void EngineLink::resetMuteSoloFromSong (const Song& song)
{
    mutedTracks.clear();
    soloedTracks.clear();
    for (size_t i = 0; i < song.tracks.size(); ++i)
        if (song.tracks[i].muted)
            mutedTracks.insert ((int) i);
}

void EngineLink::rebindControllers()
{
    controllerBindings.clear();
    if (edit != nullptr && editedSong != nullptr)
        controllerBindings = bindControllers (*edit, *editedSong);
}

void EngineLink::rebuildMidiBindings()
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    rebindControllers();
}

audio::AutomatableParameter* EngineLink::findTrackParameter (const juce::String& trackName, const juce::String& paramText) const
{
    if (edit == nullptr || editedSong == nullptr)
        return nullptr;
    return mivodaw::findTrackParameter (*edit, *editedSong, trackName, paramText);
}

void EngineLink::applyClickSettings()
{
    auto& e = *edit;
    const auto storedOf = [] (auto& cachedValue)
    {
        using T = std::decay_t<decltype (cachedValue.get())>;
        const auto& tree = cachedValue.getValueTree();
        const auto* v = tree.getPropertyPointer (cachedValue.getPropertyID());
        return v != nullptr ? std::optional<T> (juce::VariantConverter<T>::fromVar (*v)) : std::optional<T>();
    };
    const ClickTrackValues cached { e.clickTrackEnabled.get(), e.clickTrackRecordingOnly.get(), e.clickTrackEmphasiseBars.get(),
                                    e.clickTrackGain.get() };
    const StoredClickValues stored { storedOf (e.clickTrackEnabled), storedOf (e.clickTrackRecordingOnly),
                                     storedOf (e.clickTrackEmphasiseBars), storedOf (e.clickTrackGain) };
    const auto w = clickWrites (click, cached, stored);
    if (w.on)
        e.clickTrackEnabled = *w.on;
    if (w.recordingOnly)
        e.clickTrackRecordingOnly = *w.recordingOnly;
    if (w.emphasiseBars)
        e.clickTrackEmphasiseBars = *w.emphasiseBars;
    if (w.gain)
        e.clickTrackGain = *w.gain;
    e.setCountInMode (static_cast<audio::CountIn> (w.countIn));
}

juce::StringArray EngineLink::knownPluginTypeNames() const
{
    return engine != nullptr ? mivodaw::knownPluginTypeNames (*engine) : juce::StringArray();
}

juce::StringArray EngineLink::knownPluginNamesAction() const
{
    return engine != nullptr ? knownEffectPluginNames (*engine) : juce::StringArray();
}

audio::Plugin* EngineLink::trackPluginAt (int track, int slot) const
{
    if (edit == nullptr || editedSong == nullptr || ! juce::isPositiveAndBelow (track, (int) editedSong->tracks.size()))
        return nullptr;

    const auto tracks = audio::getAudioTracks (*edit);
    if (! juce::isPositiveAndBelow (track, tracks.size()))
        return nullptr;

    audio::Plugin* instrument = nullptr;
    int effect = 0;
    for (auto* p : tracks[track]->pluginList)
    {
        if (dynamic_cast<audio::VolumeAndPanPlugin*> (p) != nullptr || dynamic_cast<audio::LevelMeterPlugin*> (p) != nullptr)
            continue;
        if (instrument == nullptr && p->isSynth())
        {
            instrument = p;
            if (slot < 0)
                return p;
            continue;
        }
        if (slot >= 0 && effect++ == slot)
            return p;
    }
    return nullptr;
}

audio::Plugin* EngineLink::rackPluginAt (int kind, int target, int index) const
{
    if (index < 0)
        return nullptr;
    if (kind == 2)
        return masterPluginAt (index);
    if (kind == 1)
        return busPluginAt ((int) engineSong.tracks.size(), target, index);
    return trackPluginAt (target, index);
}

audio::VolumeAndPanPlugin* EngineLink::trackVolumeAt (int audioTrack) const
{
    if (edit == nullptr || audioTrack < 0)
        return nullptr;
    // Walked in place, stopping at the track: a fader drag asks on every step,
    // and a list of every track made each time cost most of the step.
    for (int i = 0, k = 0, n = edit->getNumTracks(); i < n; ++i)
        if (auto* a = dynamic_cast<audio::AudioTrack*> (edit->getTrack (i)); a != nullptr && k++ == audioTrack)
            return a->getVolumePlugin();
    return nullptr;
}

audio::Plugin* EngineLink::masterPluginAt (int index) const
{
    if (edit == nullptr || index < 0)
        return nullptr;

    int k = 0;
    for (auto* p : edit->getMasterPluginList())
    {
        if (dynamic_cast<audio::LevelMeterPlugin*> (p) != nullptr)
            continue;
        if (k++ == index)
            return p;
    }
    return nullptr;
}

audio::Plugin* EngineLink::busPluginAt (int songTrackCount, int bus, int slot) const
{
    if (edit == nullptr || bus < 0 || slot < 0 || songTrackCount < 0)
        return nullptr;

    const auto tracks = audio::getAudioTracks (*edit);
    if (! juce::isPositiveAndBelow (songTrackCount + bus, tracks.size()))
        return nullptr;

    int k = 0;
    for (auto* p : tracks[songTrackCount + bus]->pluginList)
    {
        if (dynamic_cast<audio::AuxReturnPlugin*> (p) != nullptr || dynamic_cast<audio::VolumeAndPanPlugin*> (p) != nullptr
            || dynamic_cast<audio::LevelMeterPlugin*> (p) != nullptr)
            continue;
        if (k++ == slot)
            return p;
    }
    return nullptr;
}

int EngineLink::linkPeers() const
{
    if (! linkEnabled || edit == nullptr)
        return -1;
    return edit->getAbletonLink().getNumPeers();
}

double EngineLink::masterVolumeDb (double songGainDb, bool dim, bool muted) noexcept
{
    return songGainDb + (dim ? -20.0 : 0.0) + (muted ? -100.0 : 0.0);
}

void EngineLink::applyMasterVolume()
{
    if (edit == nullptr)
        return;
    if (auto master = edit->getMasterVolumePlugin())
        master->setVolumeDb ((float) masterVolumeDb (songOnShow().masterGainDb + takes.levelMatchOffsetDb, monitorDim, masterMuted));
}

void EngineLink::setFirstTempo (double bpm)
{
    if (edit != nullptr && edit->tempoSequence.getNumTempos() > 0)
        edit->tempoSequence.getTempo (0)->setBpm (bpm);
    if (edit != nullptr && ! takes.takeHeard())
        engineSong.bpm = bpm;
}

void EngineLink::applyLinkSwitch()
{
    if (edit == nullptr)
        return;
    auto& link = edit->getAbletonLink();
    link.addListener (linkBridge.get());
    if (link.isEnabled() != linkEnabled)
        link.setEnabled (linkEnabled);
    if (link.isStartStopSyncEnabled() != linkEnabled)
        link.enableStartStopSync (linkEnabled);
}

audio::LevelMeasurer* EngineLink::trackMeasurer (int audioTrack) const
{
    if (edit == nullptr)
        return nullptr;

    const auto tracks = audio::getAudioTracks (*edit);
    if (! juce::isPositiveAndBelow (audioTrack, tracks.size()))
        return nullptr;

    auto* meter = tracks[audioTrack]->getLevelMeterPlugin();
    return meter != nullptr ? &meter->measurer : nullptr;
}

//==============================================================================
void EngineLink::markEngineOutOfDate (juce::uint32 now)
{
    engineUpdatePending = true;
    engineUpdateMs = now;
    ++engineUpdateSerial;
}

bool EngineLink::applyDeferredUpdate (juce::uint32 now)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    if (! engineUpdatePending || edit == nullptr || takes.takeHeard() || ! isPlaying() || editedSong == nullptr)
        return false;

    if (now - engineUpdateMs <= 150 || refusedUpdateSerial == engineUpdateSerial)
        return false;

    bool rebuildRequired = false;
    if (applySongDelta (*editedSong, false, &rebuildRequired))
    {
        engineUpdatePending = false;
        return true;
    }

    if (! rebuildRequired)
    {
        // Refused as a whole: the same song would be refused again, so it
        // waits for the next edit (or for the stop, which hands it over).
        refusedUpdateSerial = engineUpdateSerial;
        return false;
    }

    // The delta stopped half way: the edit no longer mirrors any song.
    const double position = positionSeconds();
    rebuildEngine (*editedSong);
    engineUpdatePending = false;

    if (edit != nullptr)
    {
        auto& transport = edit->getTransport();
        transport.setPosition (position);
        transport.play (false);
    }
    return true;
}

//==============================================================================
bool EngineLink::isPlaying() const noexcept
{
    return edit != nullptr && edit->getTransport().isPlaying();
}

double EngineLink::positionSeconds() const noexcept
{
    return edit != nullptr ? edit->getTransport().getPosition() : 0.0;
}

double EngineLink::heardSongSeconds() const
{
    if (edit == nullptr)
        return 0.0;

    const auto& song = songOnShow();
    return edit->tempoSequence.toTime (songToEngineBeats (song, std::max (0.0, songLengthInBeats (song))));
}

void EngineLink::startPlayback()
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    if (runPendingOpenPhase)
        runPendingOpenPhase();

    if (edit == nullptr)
        return;

    if (engineUpdatePending && ! takes.takeHeard() && ! isPlaying() && editedSong != nullptr)
    {
        applySongOrRebuild (*editedSong, false);
        engineUpdatePending = false;
    }

    if (runPendingOpenPhase)
        runPendingOpenPhase();

    if (edit == nullptr)
        return;

    if (isPlaying())
    {
        stopPlayback();
        return;
    }

    double start = positionSeconds();
    if (loopOn && loopStart < loopEnd && loopEnd > 0.0)
        start = beatsToSeconds (std::max (0.0, loopStart));
    else if (start >= heardSongSeconds())
        start = 0.0;

    auto& transport = edit->getTransport();
    transport.setPosition (start);
    transport.play (false);

    if (onPlayStateChanged)
        onPlayStateChanged (true);

    if (linkEnabled && ! linkStartStopFromSession && edit->getAbletonLink().isEnabled())
        edit->getAbletonLink().requestStartStopChange (true);
}

void EngineLink::stopPlayback()
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    if (base::envIsSet ("MIVODAW_SNAP_LISTENLIVE"))
    {
        std::printf ("LISTENLIVE stopPlayback listen=%d\n", takes.listeningTake ? 1 : 0);
        std::fflush (stdout);
    }

    if (edit != nullptr)
        edit->getTransport().stop (false, false, true);

    if (onPlayStateChanged)
        onPlayStateChanged (false);

    if (linkEnabled && ! linkStartStopFromSession && edit != nullptr && edit->getAbletonLink().isEnabled())
        edit->getAbletonLink().requestStartStopChange (false);
}

void EngineLink::applyLoopRange()
{
    if (edit == nullptr)
        return;

    // A loop drawn partly before the song starts loops from its start.
    auto& transport = edit->getTransport();
    const bool hasRange = loopStart < loopEnd && loopEnd > 0.0;
    if (hasRange)
        transport.setLoopRange ({ beatsToSeconds (std::max (0.0, loopStart)), beatsToSeconds (loopEnd) });
    transport.setLooping (loopOn && hasRange);
}

//==============================================================================
double EngineLink::beatsToSeconds (double songBeat) const
{
    if (edit == nullptr)
        return 0.0;

    return edit->tempoSequence.toTime (songToEngineBeats (songOnShow(), songBeat));
}

namespace
{
std::uint64_t meterMapHash (const Song& song) noexcept
{
    std::uint64_t h = 1469598103934665603ull;
    for (const auto& p : song.meterMap)
        for (const double v : { p.bar, (double) p.num, (double) p.den })
            h = (h ^ std::bit_cast<std::uint64_t> (v)) * 1099511628211ull;
    return h;
}
} // namespace

double EngineLink::secondsToBeats (double seconds) const
{
    if (edit == nullptr)
        return 0.0;

    const auto& song = songOnShow();
    const auto& table = edit->tempoSequence.getTable();
    const auto meters = meterMapHash (song);
    auto& m = beatMemo;
    if (m.valid && m.seconds == seconds && m.edit == edit.get() && m.song == &song && m.tempoTable == table.serial && m.meters == meters)
        return m.beats;
    const double beats = engineToSongBeats (song, table.toBeats (seconds));
    m = { edit.get(), &song, table.serial, meters, seconds, beats, true };
    return beats;
}

void EngineLink::seek (double songBeat)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    if (edit != nullptr)
        edit->getTransport().setPosition (beatsToSeconds (songBeat));
}

void EngineLink::jog (double deltaBeats)
{
    if (edit != nullptr)
        seek (std::max (0.0, playheadBeat() + deltaBeats));
}

[[gnu::hot]] double EngineLink::playheadBeat() const
{
    return edit != nullptr ? secondsToBeats (positionSeconds()) : 0.0;
}

juce::String EngineLink::positionText() const
{
    const auto& song = songOnShow();
    const double t = edit != nullptr ? positionSeconds() : 0.0;
    const double beats = edit != nullptr ? secondsToBeats (t) : 0.0;
    const auto meters = meterMapHash (song);
    auto& m = positionMemo;
    if (m.text.isEmpty() || m.song != &song || m.seconds != t || m.beats != beats || m.meters != meters)
    {
        // The text is made again only when what it shows moved (a playing
        // position moves every tick, its text on some ticks only).
        const auto fields = studio::positionFields (song, beats, t);
        if (m.text.isEmpty() || fields != m.fields)
            m.text = studio::positionText (fields);
        m.song = &song;
        m.seconds = t;
        m.beats = beats;
        m.meters = meters;
        m.fields = fields;
    }
    return m.text;
}

//==============================================================================
void EngineLink::attachMasterMeter()
{
    detachMasterMeter();
    if (edit == nullptr)
        return;

    for (auto* p : edit->getMasterPluginList())
        if (auto* meter = dynamic_cast<audio::LevelMeterPlugin*> (p))
        {
            masterLevelClient.reset();
            meter->measurer.addClient (masterLevelClient);
            masterMeterOn = true;
            return;
        }
}

void EngineLink::detachMasterMeter()
{
    masterLevelClient.detach();
    masterMeterOn = false;
}

float EngineLink::readMasterLevel()
{
    if (! masterMeterOn)
        return masterLevelDb;

    const float now = std::max (masterLevelClient.getAndClearLevelDb (0), masterLevelClient.getAndClearLevelDb (1));
    masterLevelDb = now >= masterLevelDb ? now : std::max (now, masterLevelDb - 1.5f);
    return masterLevelDb;
}

[[gnu::hot]] std::array<float, 2> EngineLink::readMasterChannelsDb()
{
    if (! masterMeterOn)
        return { -100.0f, -100.0f };
    return { masterLevelClient.getAndClearLevelDb (0), masterLevelClient.getAndClearLevelDb (1) };
}

void EngineLink::kickIdlePlayHead()
{
    if (edit == nullptr || ! isPlaying())
        return;

    if (auto* context = edit->getCurrentPlaybackContext())
        if (context->getPlayHead().isStopped())
            context->getPlayHead().play();
}
} // namespace mivodaw::studio

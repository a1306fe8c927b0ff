/*
 * Holds an edit's tracks, master section and settings. Each track is both an object in a list and
 * a child of the state tree, and inserting, deleting and moving change the two together at the
 * same index. These changes end by marking the playback graph dirty, which has an effect only
 * while the transport has a playback context. Destruction first takes the edit away from the audio
 * threads and only then clears plugins and tracks.
 */
#include "Edit.h"
#include "base/Threads.h"
#include "BuiltInPlugins.h"
#include "EditPlaybackContext.h"
#include "Realtime.h"
#include "TransportControl.h"

namespace mivodaw::audio
{
Edit::Edit (Engine& e)
    : engine (e), state ("EDIT"), pluginCache (*this), tempoSequence (*this),
      limits (e.getEngineBehaviour().getEditLimits())
{
    tracksState = state.getOrCreateChildWithName ("TRACKS", nullptr);
    masterPluginList = std::make_unique<PluginList> (*this, nullptr, state.getOrCreateChildWithName ("MASTERPLUGINS", nullptr),
                                                     limits.maxNumMasterPlugins);

    auto masterVolumeParent = state.getOrCreateChildWithName ("MASTERVOLUME", nullptr);
    masterVolume = pluginCache.createNewPlugin (VolumeAndPanPlugin::xmlTypeName, {});

    if (masterVolume != nullptr)
        masterVolumeParent.addChild (masterVolume->state, -1, nullptr);

    // The null undo manager keeps these settings out of undo; the last argument is the value used
    // while the property is missing.
    clickTrackEnabled.referTo (state, "clickTrackEnabled", nullptr, false);
    clickTrackRecordingOnly.referTo (state, "clickTrackRecordingOnly", nullptr, false);
    clickTrackEmphasiseBars.referTo (state, "clickTrackEmphasiseBars", nullptr, true);
    clickTrackGain.referTo (state, "clickTrackGain", nullptr, 0.6f);

    transport = std::make_unique<TransportControl> (*this);
    sceneList = std::make_unique<SceneList> (*this);
    abletonLink = std::make_unique<AbletonLink> (*this);
    // Added last, so that building the tree above does not call back into the edit.
    state.addListener (this);
}

Edit::~Edit()
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    state.removeListener (this);
    abletonLink.reset();

    // Stop playing this edit and wait until no audio thread can see it.
    transport->freePlaybackContext();
    // A running block may still use the tracks and plugins, so they are cleared only after this
    // wait.
    engine.getReclaimer().waitForRunningPasses();
    engine.getReclaimer().collect();

    for (auto* t : tracks)
        t->pluginList.clear();

    sceneList.reset();

    masterPluginList->clear();
    tracks.clear();
    transport.reset();
}

juce::Array<Track*> Edit::getAllTracks() const
{
    juce::Array<Track*> result;

    for (auto* t : tracks)
        result.add (t);

    return result;
}

void Edit::ensureNumberOfAudioTracks (int n)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    // Counts audio tracks only, but adds each new one after the last track of any kind. A smaller
    // n removes nothing. At the track limit the insertion returns null and the break ends a loop
    // that could not finish otherwise.
    while (getAudioTracks (*this).size() < n)
    {
        auto all = getAllTracks();

        if (insertNewAudioTrack (TrackInsertPoint (nullptr, all.getLast()), nullptr) == nullptr)
            break;
    }
}

AudioTrack::Ptr Edit::insertNewAudioTrack (TrackInsertPoint insertPoint, SelectionManager*, bool addDefaultTrackPlugins)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    if (tracks.size() >= limits.maxNumTracks)
        return {};

    juce::ValueTree s ("TRACK");
    AudioTrack::Ptr track = new AudioTrack (*this, s);

    int index = 0;

    // No preceding track means the front. After the track at 2 the new one gets index 3; a
    // preceding track that is not in this edit means the end.
    if (insertPoint.precedingTrack != nullptr)
    {
        auto i = tracks.indexOf (insertPoint.precedingTrack);
        index = i >= 0 ? i + 1 : tracks.size();
    }

    tracks.insert (index, track.get());
    tracksState.addChild (s, index, nullptr);

    track->getClipSlotList().ensureNumberOfSlots (sceneList->getNumScenes());

    if (addDefaultTrackPlugins)
    {
        track->pluginList.insertPlugin (pluginCache.createNewPlugin (VolumeAndPanPlugin::xmlTypeName, {}), -1);
        track->pluginList.insertPlugin (pluginCache.createNewPlugin (LevelMeterPlugin::xmlTypeName, {}), -1);
    }

    markGraphDirty();
    return track;
}

void Edit::deleteTrack (Track* t)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    auto index = tracks.indexOf (t);

    if (index < 0)
        return;

    // Removing the track from the list may drop its last reference, and its state is still needed
    // below.
    Track::Ptr keep (t);
    tracks.remove (index);
    tracksState.removeChild (t->state, nullptr);
    markGraphDirty();
}

void Edit::moveTrack (Track* t, TrackInsertPoint insertPoint)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    auto from = tracks.indexOf (t);

    if (from < 0 || insertPoint.precedingTrack == t)
        return;

    Track::Ptr keep (t);
    tracks.remove (from);
    tracksState.removeChild (t->state, nullptr);

    // The place is looked up after the removal, which shifts later tracks down. Moving A behind C
    // in A B C D leaves B C D with C at 1, so A goes in at 2: B C A D.
    int index = 0;

    if (insertPoint.precedingTrack != nullptr)
    {
        auto i = tracks.indexOf (insertPoint.precedingTrack);
        index = i >= 0 ? i + 1 : tracks.size();
    }

    tracks.insert (index, t);
    tracksState.addChild (t->state, index, nullptr);
    markGraphDirty();
}

juce::ReferenceCountedObjectPtr<VolumeAndPanPlugin> Edit::getMasterVolumePlugin() const
{
    return dynamic_cast<VolumeAndPanPlugin*> (masterVolume.get());
}

double Edit::getLength() const
{
    double end = 0.0;

    for (auto* t : tracks)
        if (auto* ct = dynamic_cast<ClipTrack*> (t))
            for (auto* c : ct->getClips())
                end = std::max (end, c->getPosition().getEnd());

    return end;
}

void Edit::setCountInMode (CountIn mode)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    // Kept in the engine's property storage and not in the edit's state, so edits of one engine
    // share the mode.
    engine.getPropertyStorage().setProperty ("countInMode", juce::jlimit (0, 4, (int) mode));
}

CountIn Edit::getCountInMode() const
{
    return (CountIn) juce::jlimit (0, 4, (int) engine.getPropertyStorage().getProperty ("countInMode", 0));
}

int Edit::getNumCountInBeats() const
{
    const auto beat = tempoSequence.toBeats (juce::jmax (0.0, transport->getPosition()));
    return audio::getNumCountInBeats (getCountInMode(), tempoSequence.getTimeSigAt (beat).getNumerator());
}

ClickGenerator::Ptr Edit::getClickGenerator (double sampleRate)
{
    // A change of rate makes a new generator; holders of the old one keep it alive through their
    // own references.
    if (clickGenerator == nullptr || clickGenerator->getSampleRate() != sampleRate)
        clickGenerator = new ClickGenerator (sampleRate);

    return clickGenerator;
}

juce::Array<InputDeviceInstance*> Edit::getAllInputDevices() const
{
    if (auto* c = getCurrentPlaybackContext())
        return c->getAllInputs();

    return {};
}

void Edit::setFollowActionSeed (juce::int64 seed)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    state.setProperty ("followActionSeed", seed, nullptr);
}

juce::int64 Edit::getFollowActionSeed() const
{
    return (juce::int64) state.getProperty ("followActionSeed", (juce::int64) 1);
}

EditItemID Edit::adoptItemID (juce::ValueTree& itemState)
{
    static const juce::Identifier idProperty ("id");
    const auto existing = (juce::int64) itemState.getProperty (idProperty, 0);

    // A stored id above 0 is kept and reported as in use; a missing, zero or negative one is
    // replaced and written back to the tree.
    if (existing > 0)
    {
        noteItemIDInUse ((EditItemID) existing);
        return (EditItemID) existing;
    }

    const auto id = createNewItemID();
    itemState.setProperty (idProperty, (juce::int64) id, nullptr);
    return id;
}

void Edit::markGraphDirty()
{
    // The transport is null while the constructor still builds the parts before it, and calls made
    // then are ignored.
    if (transport != nullptr)
        if (auto* c = transport->getCurrentPlaybackContext())
            c->markDirty();
}

void Edit::compileGraphNow()
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    if (transport != nullptr)
        if (auto* c = transport->getCurrentPlaybackContext())
            c->compileNow();
}

EditPlaybackContext* Edit::getCurrentPlaybackContext() const
{
    return transport != nullptr ? transport->getCurrentPlaybackContext() : nullptr;
}
} // namespace mivodaw::audio

/*
 * Carries out what the MIDI inputs ask for and keeps those inputs attached as devices come and go.
 * A played note goes to the history, the jam's notes and the pads in turn; a control change either
 * completes a waiting learn or moves the parameters bound to its number. Each change to the
 * bindings is made on a new song and passes through one commit step, which then has the engine
 * rebuild its own table. Start-up loads the profiles before any input is attached, and later
 * checks compare the device list with the one recorded then.
 */
#include "live/LivePlay.h"
#include "base/ActivitySink.h"
#include "theme/TrackColour.h"
#include <cstdio>

namespace mivodaw::live
{
// The hub receives this object before learn, sync and the other later members are built, so it may
// keep the reference but must not call through it during construction.
LivePlay::LivePlay (studio::PanelContext& c, juce::Component& w) : context (c), hub (w, *this), sync (c)
{
    // What the actions reach of the song and the engine; the window adds its buttons and the grid.
    auto& engine = context.engineLink();
    controllers.isPlaying = [&engine] { return engine.isPlaying(); };
    controllers.play = [&engine] { engine.startPlayback(); };
    controllers.stop = [&engine] { engine.stopPlayback(); };
    controllers.trackCount = [this] { return (int) context.song().tracks.size(); };
    // The index is used unchecked: callers must keep it between 0 and trackCount() - 1.
    controllers.trackName = [this] (int i) { return context.song().tracks[(size_t) i].name; };
    // `value` is on the normalised 0..1 scale, not in the parameter's own units. The result is
    // false when no parameter matches the two names, so the caller can tell that nothing moved.
    controllers.setParameter = [&engine] (const juce::String& track, const juce::String& param, float value)
    {
        auto* p = engine.findTrackParameter (track, param);
        if (p != nullptr)
            p->setNormalisedParameter (value, juce::sendNotification);
        return p != nullptr;
    };
}

LivePlay::~LivePlay() = default;

void LivePlay::say (const juce::String& text) const
{
    if (status)
        status (text);
}

void LivePlay::loadProfiles (const juce::File& file, const juce::File& root)
{
    if (profiles.loaded)
        return;
    profiles = ControllerProfiles::load (file, [this] (const juce::String& line) { context.logLine (line); }, root);
    // The hub gets the address of the member, not a copy. The early return above keeps a loaded
    // table from being replaced while the hub reads it.
    hub.setProfiles (&profiles);
}

//==============================================================================
base::ScopeGuard LivePlay::connectAtStart (const base::ProjectPaths& paths,
                                           const std::function<void (const juce::Array<juce::MidiDeviceInfo>&)>& attached)
{
    loadProfiles (paths.below ("agent/controller_profiles.json"), paths.root);
    connectInputs();
    if (attached)
        attached (studio::EngineLink::systemMidiOutputs());
    auto watch = context.engineLink().watchMidiDevices ([this] { checkMidiHotplug(); });
    // The watch reports only what happens from now on; this second check catches a device that
    // came or went between connectInputs and the start of the watch.
    checkMidiHotplug();
    return watch;
}

void LivePlay::connectInputs()
{
    if (ports == nullptr)
        return;
    for (const auto& d : ports->available())
    {
        ports->setEnabled (d.identifier, true);
        ports->attach (d);
    }
    checkMidiHotplug(); // the first check records the list, silently
}

void LivePlay::checkMidiHotplug()
{
    // Returns before the list reaches `hotplug`, so a change that happens while there is no engine
    // is not used up and is found by a later check.
    if (ports == nullptr || context.engineLink().getEngine() == nullptr)
        return;
    const auto now = ports->available();
    const auto change = hotplug.check (now);
    if (! change.changed)
        return;

    for (const auto& d : change.plugged)
        plugIn (d);
    for (const auto& id : change.unplugged)
    {
        ports->detach (id);
        ports->setEnabled (id, false);
        // Only identifiers are known for devices that have gone, so the line carries no name.
        say ("midi device unplugged");
    }
    // Every enabled input gets its callback afresh.
    for (const auto& d : now)
        if (ports->isEnabled (d.identifier))
        {
            ports->detach (d.identifier);
            ports->attach (d);
        }
}

void LivePlay::plugIn (const juce::MidiDeviceInfo& d)
{
    auto& engine = context.engineLink();
    ports->detach (d.identifier);
    // Switched off and on again so that an input still marked as enabled goes through the whole
    // switch, not just a repeated "on".
    ports->setEnabled (d.identifier, false);
    ports->setEnabled (d.identifier, true);
    ports->attach (d);
    // A device that shows up late is attached again, once only each time.
    if (later)
        for (int ms : { 250, 900 })
            later (ms, [this, d] { reattach (d); });

    engine.enableMidiInputs(); // the engine's own list again, each input on and monitored

    juce::String trackName;
    const auto& song = context.song();
    const int selected = selectedTrack ? selectedTrack() : 0;
    if (engine.getEdit() != nullptr)
    {
        engine.ensureContextAllocated();
        if (const int tracks = engine.audioTrackCount(); tracks > 0)
        {
            // Clamped to the engine's tracks: of 5 tracks, a selection of -1 routes to 0 and one
            // of 9 to 4. The song's own count is checked separately before the name is read, as
            // the two lists need not be equally long.
            const int t = juce::jlimit (0, tracks - 1, selected);
            engine.routeMidiInputsTo (t);
            if (juce::isPositiveAndBelow (t, (int) song.tracks.size()))
                trackName = song.tracks[(size_t) t].name;
        }
    }
    juce::String colour;
    if (trackName.isNotEmpty() && juce::isPositiveAndBelow (selected, (int) song.tracks.size()))
        colour = trackColour (song.tracks[(size_t) selected], selected).toString();

    activitySink().addLine (3, pluggedChatText (d.name, trackName), { "track", "midi in", trackName, colour });
    say (pluggedStatusText (d.name));

    if (hotplugTrace && hotplugTrace())
    {
        // Armed before the line is printed, so a reader that reacts to the line finds the probe
        // ready; the flush gets it out at once even when stdout is a pipe.
        hub.hotplugProbeArmed.store (true);
        std::fputs (hotplugLiveLine (juce::Time::currentTimeMillis(), d.name).toRawUTF8(), stdout);
        std::fflush (stdout);
    }
}

void LivePlay::reattach (const juce::MidiDeviceInfo& d)
{
    // Tested again because the delay has passed since plugIn, and the ports or the engine may have
    // gone meanwhile.
    if (ports == nullptr || context.engineLink().getEngine() == nullptr)
        return;
    ports->detach (d.identifier);
    ports->attach (d);
}

//==============================================================================
void LivePlay::dispatchControllerAction (const juce::String& action, float value)
{
    // The qualifier is needed: inside the class the plain name finds this method and hides the
    // free function.
    live::dispatchControllerAction (action, value, controllers);
}

void LivePlay::padToScene (int note) { live::padToScene (note, context.song(), pads); }

TransportNow LivePlay::transportNow() const
{
    auto& engine = context.engineLink();
    TransportNow now;
    now.timeMs = juce::Time::getMillisecondCounterHiRes();
    now.playing = engine.isPlaying();
    // A stopped transport gives beat 0, so only `playing` tells that apart from a song really at
    // its start.
    now.songBeat = now.playing ? engine.playheadBeat() : 0.0;
    return now;
}

void LivePlay::liveNoteOff (int note) { context.playedNotes().append (playedNoteOff (note, transportNow())); }

void LivePlay::recordLiveNote (int note, float velocity)
{
    context.playedNotes().append (playedNoteOn (note, velocity, transportNow()));
    // Only note-ons reach the jam's notes; liveNoteOff writes to the history alone.
    appendHumanNote (jam, juce::Time::getMillisecondCounter(), note, velocity);
    padToScene (note);
}

//==============================================================================
void LivePlay::midiLearned (int controller, float value)
{
    const auto& song = context.song();
    if (learn.pending (song))
    {
        auto [next, text] = learn.complete (song, controller);
        commitBindings (std::move (next), "MIDI learn", text);
        // The control change that completes a learn is used up here, so it does not also move a
        // parameter.
        return;
    }
    const float v = juce::jlimit (0.0f, 1.0f, value);
    // The search does not stop at the first match: one controller may drive several parameters,
    // and entries without a parameter are passed over.
    for (const auto& [cc, parameter] : context.engineLink().controllerBindings)
        if (cc == controller && parameter != nullptr)
            parameter->setNormalisedParameter (v, juce::sendNotification);
}

void LivePlay::commitBindings (Song next, const juce::String& label, const juce::String& statusText)
{
    const studio::AfterEdit steps { studio::AfterEdit::Save::now, studio::AfterEdit::Engine::onShow, studio::AfterEdit::Lanes::none };
    // A refused commit leaves the engine's bindings and the status line alone. The rebuild takes
    // no song as an argument, so it has to follow the commit.
    if (! context.session().commit (std::move (next), label, steps))
        return;
    context.engineLink().rebuildMidiBindings();
    say (statusText);
}

void LivePlay::armMidiLearn (int track, bool pan)
{
    if (const auto text = learn.arm (context.song(), track, pan))
        say (*text);
}

bool LivePlay::cancelLearn()
{
    if (! learn.cancel())
        return false;
    say ("MIDI learn cancelled");
    return true;
}

void LivePlay::forgetBinding (int index)
{
    // No song comes back when there is nothing to remove for this index; then no undo step is made
    // and nothing is said.
    if (auto next = MidiLearn::withoutBinding (context.song(), index))
        commitBindings (std::move (*next), "forget MIDI binding", "binding forgotten");
}

void LivePlay::forgetAllBindings()
{
    commitBindings (MidiLearn::withoutBindings (context.song()), "forget all MIDI bindings", "all MIDI bindings forgotten");
}

std::vector<studio::MenuLine> LivePlay::bindingsMenu()
{
    return MidiLearn::menuLines (context.song(), [this] (int i) { forgetBinding (i); }, [this] { forgetAllBindings(); });
}
} // namespace mivodaw::live

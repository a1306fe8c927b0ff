// The library's operations of the window: hearing a rail row or a preset
// through the preview player (the probe renders it first), applying a preset,
// the describe search and the rack's list of Faust effects.
#include "studio/WindowActions.h"
#include "bridge/EffectFactory.h"

namespace mivodaw::studio
{
// Runs `fn` after `ms` unless this object has gone by then. The timer holds only a weak pointer to
// `alive`, so the callbacks below can capture a raw `this`; a delayed call made without this check
// could run on a destroyed object.
void WindowActions::later (int ms, std::function<void()> fn)
{
    juce::Timer::callAfterDelay (ms, [weak = std::weak_ptr<bool> (alive), fn = std::move (fn)]
    {
        if (weak.lock() != nullptr)
            fn();
    });
}

juce::StringArray WindowActions::listFaustFxAction()
{
    traced ("listFaustFxAction");
    return faustEffectChoices (studio.paths);
}

void WindowActions::railSelectAction (const juce::String& section, const juce::String& item)
{
    traced ("railSelectAction");
    // An instrument row is heard through the same path as a preset, with "__faust__" in the
    // plugin's place. A project row only shows its hint, and other sections do nothing.
    if (section == "INSTRUMENTS")
        auditionPreset ("__faust__", item);
    else if (section == "PROJECTS")
        status (railItemHintAction (item));
}

void WindowActions::auditionPreset (const juce::String& plugin, const juce::String& preset)
{
    traced ("auditionPreset");
    // Silences the sound still playing before the next one is rendered.
    if (auto* player = ensurePreviewPlayer())
        player->stop();
    auto& probe = studio.agent.tools.probe;
    status (probe.start (studio.paths.root, plugin, preset));
    // Read after start, so the polls carry the number that belongs to this request.
    const int generation = probe.generation;
    later (PresetProbe::pollMs, [this, generation] { pollAudition (generation); });
}

// Looks once at the probe and books itself again while it is running; any other state ends the
// chain.
void WindowActions::pollAudition (int generation)
{
    const auto poll = studio.agent.tools.probe.poll (generation);
    using State = PresetProbe::Poll::State;
    // A stale chain ends without a status or an error card.
    if (poll.state == State::stale)
        return;
    if (poll.state == State::running)
    {
        later (PresetProbe::pollMs, [this, generation] { pollAudition (generation); });
        return;
    }
    // The probe's file must play: a text file or a broken render is a failure too.
    if (poll.state == State::heard && previewPlayer != nullptr && previewPlayer->play (poll.file, false, 0.0))
    {
        status (poll.status);
        return;
    }
    // Reached when the probe did not end as heard, when there is no preview player, or when the
    // player would not play the file.
    if (errorCard)
        errorCard ("audition failed");
}
void WindowActions::presetChosenAction (const juce::String& plugin, const juce::String& preset)
{
    traced ("presetChosenAction");
    // Without a `selectedTrack` callback the index is -1, which fails the range check and gives
    // the hint to select a track.
    const int track = selectedTrack ? selectedTrack() : -1;
    if (! juce::isPositiveAndBelow (track, (int) studio.songSession.song.tracks.size()))
        return status (selectTrackForSoundText);
    applyPresetToTrack (track, plugin, preset);
}

void WindowActions::applyPresetToTrack (int track, const juce::String& plugin, const juce::String& preset)
{
    traced ("applyPresetToTrack");
    if (! juce::isPositiveAndBelow (track, (int) studio.songSession.song.tracks.size()))
        return;
    auto& job = studio.agent.tools.presets;
    // Only `started` goes on to the polling; a busy job keeps its earlier preset and this request
    // is dropped, not queued.
    switch (job.start (studio.paths.root, track, plugin, preset))
    {
        case PresetJob::Start::busy:
            return status ("still loading the previous preset...");
        case PresetJob::Start::failed:
            if (errorCard)
                errorCard ("preset tool failed to start");
            return;
        case PresetJob::Start::started:
            break;
    }
    status ("loading '" + preset + "'...");
    const int serial = job.presetSerial;
    later (PresetJob::pollMs, [this, serial] { pollPreset (serial, 0); });
}

// `attempt` rises by one with each booked poll (0, 1, 2...) and goes to the job, whose answer can
// be a time-out.
void WindowActions::pollPreset (int serial, int attempt)
{
    auto& job = studio.agent.tools.presets;
    const auto p = job.poll (serial, attempt);
    using State = PresetJob::Poll::State;
    if (p.state == State::stale)
        return;
    if (p.state == State::running)
        return later (PresetJob::pollMs, [this, serial, attempt] { pollPreset (serial, attempt + 1); });
    if (p.state == State::timedOut)
        return status ("preset load timed out: " + job.presetName);
    const auto answer = parsePresetAnswer (p.output);
    if (! answer.ok)
    {
        if (errorCard)
            errorCard ("preset load failed: " + job.presetName);
        return;
    }
    auto& session = studio.songSession;
    // The track comes from the job, not from the present selection, so selecting another row while
    // the preset loads does not redirect it. The range is checked again because the song can
    // change between polls.
    const int t = job.presetTrack;
    if (! juce::isPositiveAndBelow (t, (int) session.song.tracks.size()))
        return;
    // The edit is made on a copy, so the session's song stays as it is until the commit.
    auto next = session.song;
    auto& track = next.tracks[(size_t) t];
    // An effects preset is appended to the track's effect chain and leaves its sound source alone;
    // any other preset replaces the source, its preset and its parameters.
    if (job.presetPlugin.contains ("Effects"))
    {
        SongFx fx;
        fx.id = "vst3:Surge XT Effects";
        fx.type = "faustfx";
        fx.preset = answer.fxPreset;
        track.fx.push_back (fx);
    }
    else
    {
        track.sourceKind = "vst3";
        track.sourceRef = job.presetPlugin;
        track.preset = answer.preset;
        track.params = answer.params;
    }
    // Copied before the commit, because `track` refers into `next`, which is moved away there.
    const auto name = track.name;
    // A refused commit ends here, so neither the log nor the status claims a loaded preset.
    if (! session.commit (std::move (next), "preset", { AfterEdit::Save::now, AfterEdit::Engine::rebuild, AfterEdit::Lanes::rebuild }))
        return;
    studio.logLine ("[ui] " + name + " <- preset '" + job.presetName + "' (" + job.presetPlugin + ")");
    status (name + " now plays '" + job.presetName + "' - hit space");
}

void WindowActions::describeAction (const juce::String& textIn)
{
    traced ("describeAction");
    const auto text = textIn.trim();
    if (text.isEmpty())
        return;
    auto& job = studio.agent.tools.describe;
    const auto r = job.request (studio.paths.root, studio.agent.exchangeDir, text);
    if (r.status.isNotEmpty())
        status (r.status);
    // The first poll runs at once; only the later ones wait for the timer.
    if (r.sent)
        pollDescribe (text, r.seq, 0);
}

void WindowActions::pollDescribe (const juce::String& text, int seq, int attempt)
{
    const auto p = studio.agent.tools.describe.poll (studio.agent.exchangeDir, text, seq, attempt);
    using State = DescribeJob::Poll::State;
    if (p.status.isNotEmpty())
        status (p.status);
    // After booking the next poll, a waiting state also leaves through the return below.
    if (p.state == State::waiting)
        later (DescribeJob::pollMs, [this, text, seq, attempt] { pollDescribe (text, seq, attempt + 1); });
    if (p.state != State::ready)
        return;
    // With no `describeAnswered` set the count is 0, which gives the same status as an answer
    // without rows.
    const int rows = describeAnswered ? describeAnswered (text, p.answer) : 0;
    if (rows > 0)
        status (juce::String (rows) + " sounds answer '" + text + "' - click hears, drag drops, edit the words to leave");
    else
        status ("nothing in the library sounds like '" + text + "'");
}
} // namespace mivodaw::studio

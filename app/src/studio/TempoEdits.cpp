// The tempo edits of the BPM readout: the song's tempo and the edit's first
// tempo setting, through the session's commit (one undo step, the save
// countdown, the engine brought along). The song's tempo map is not touched.
#include "studio/TempoEdits.h"
#include "agentlink/TypedValues.h"
#include "studio/WindowActions.h"
#include <cmath>

namespace mivodaw::studio
{
namespace
{
// The tempo carries no take guard, like undo, redo, mute and solo.
AfterEdit tempoSteps()
{
    AfterEdit steps;
    steps.guard = AfterEdit::Guard::none;
    return steps;
}
} // namespace

juce::String bpmReadoutText (double bpm)
{
    if (! std::isfinite (bpm))
        return "-- BPM";
    char text[32];
    std::snprintf (text, sizeof (text), "%.6g", bpm);
    return juce::String (text) + " BPM";
}

bool WindowActions::commitBpmTextAction (const juce::String& typed)
{
    traced ("commitBpmTextAction");
    auto text = typed;
    const double value = parseUnitValue (text, studio.songSession.song.bpm);
    const bool taken = std::isfinite (value) && value >= minBpm && value <= maxBpm && studio.engine.getEdit() != nullptr;
    if (taken)
    {
        auto song = studio.songSession.song;
        song.bpm = value;
        studio.songSession.commit (std::move (song), "tempo", tempoSteps());
        studio.engine.setFirstTempo (value);
    }
    readouts();
    return taken;
}

bool WindowActions::nudgeBpmAction (double delta)
{
    traced ("nudgeBpmAction");
    const double old = studio.songSession.song.bpm;
    const double next = juce::jlimit (minBpm, maxBpm, old + (std::isfinite (delta) ? delta : 0.0));
    if (studio.engine.getEdit() == nullptr || std::abs (next - old) < 1e-9)
        return false;

    auto song = studio.songSession.song;
    song.bpm = std::round (next * 10.0) / 10.0;
    studio.songSession.commit (std::move (song), "tempo", tempoSteps());
    studio.engine.setFirstTempo (studio.songSession.song.bpm);
    readouts();
    return true;
}
} // namespace mivodaw::studio

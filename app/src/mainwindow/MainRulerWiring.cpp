// The ruler's side of the window: the copies it edits are refreshed from the
// song on show whenever the lanes are rebuilt (a new song, an edit, a take
// heard or put away). Its callbacks are bound with the other panel hooks.
// Also here: the surgical badge's wiring.
#include "mainwindow/MainComponent.h"
#include "agentlink/SectionBriefs.h"
#include "song/ChordList.h"
#include "studio/Positions.h"

using namespace mivodaw;

void MainComponent::refreshRulerCopies()
{
    auto& r = views.ruler;
    const auto& song = studio.songOnShow();
    r.sections = song.sections;
    r.tempoPoints = song.tempoMap;
    r.meterPoints = song.meterMap;
    r.baseBpm = song.bpm;
    r.totalBeats = songLengthBeats();
    r.chords.clear();
    // A song without chords of its own shows what the chord vote heard in it.
    const auto& vote = agentLink.tools.chordVote;
    const auto own = readChords (song);
    if (own.empty() && vote.votedSong == session.songName)
        for (const auto& c : vote.voted)
            r.chords.push_back ({ studio::barsToBeats (song, juce::jmax (0.0, c.bar - 1.0)), c.chord });
    for (const auto& c : own)
        r.chords.push_back ({ c.beat, c.chord });
    r.loopStart = engineLink.loopStart;
    r.loopEnd = engineLink.loopEnd;
    r.briefedSections.clear();
    for (const auto& name : briefedSections (song))
        r.briefedSections.insert (name);
    r.repaint();

    // The energy curve is measured from the song file: again for another song
    // or another version of the file (opened, reloaded, saved).
    const auto energyKey = session.songName + "@" + juce::String (session.songFileTime);
    if (energyKey != energySongKey)
    {
        energySongKey = energyKey;
        refreshEnergy (session.songName);
    }
}

void MainComponent::commitRulerSections()
{
    // The ruler's marker edits become the song's sections, kept in start order,
    // and the ruler takes the sorted copy back.
    // A refused edit (a take on the stand, a marker past the song's reach)
    // leaves the song as it was; the ruler takes it back either way.
    auto song = session.song;
    song.sections = views.ruler.sections;
    sortSectionsByStart (song.sections);
    using After = studio::AfterEdit;
    session.commit (std::move (song), "sections", { After::Save::now, After::Engine::none, After::Lanes::none });
    refreshRulerCopies();
}

void MainComponent::refreshEnergy (const juce::String& songName)
{
    auto& job = agentLink.tools.energy;
    views.ruler.energy.clear();
    const auto name = songName.isNotEmpty() ? songName : session.songName;
    // No tool under the project root: nothing to start (and no interpreter spent on it).
    if (name.isEmpty() || ! paths.root.getChildFile ("tools/energy_curve.py").existsAsFile() || ! job.refresh (paths.root, name))
    {
        views.ruler.repaint();
        return;
    }
    const auto generation = job.generation;
    later (EnergyJob::pollMs, [this, generation] { pollEnergy (generation, 0, true); });
    views.ruler.repaint();
}

void MainComponent::pollEnergy (juce::uint32 generation, int attempts, bool firstPoll)
{
    std::vector<float> curve;
    switch (agentLink.tools.energy.poll (generation, attempts, firstPoll, curve))
    {
        case EnergyJob::Poll::stale:
            return;
        case EnergyJob::Poll::again:
            later (EnergyJob::pollMs, [this, generation, attempts] { pollEnergy (generation, attempts, false); });
            return;
        case EnergyJob::Poll::done:
            views.ruler.energy = std::move (curve);
            views.ruler.repaint();
            return;
    }
}

void MainComponent::wireSurgicalBadge()
{
    // Placed by the window layout once the take stand shows it; hidden with empty text until then.
    addChildComponent (surgicalBadge);
    surgicalBadge.onClick = [this] { actions.hearTheNullAction(); };
}

void MainComponent::surgicalBadgeTick()
{
    // The entrance runs from the first tick on, at the pulse's rate, and only while it lasts.
    surgicalBadge.animationArmed = true;
    if (surgicalBadge.isVisible() && surgicalBadge.entering())
        surgicalBadge.repaint();
}

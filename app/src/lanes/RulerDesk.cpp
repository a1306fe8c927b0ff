#include "lanes/RulerDesk.h"
#include "lanes/LaneStack.h"
#include "song/ChordList.h"
#include "studio/AgentControls.h" // briefedSections, sortSectionsByStart
#include "studio/Positions.h"
#include "studio/TakeStand.h"

namespace mivodaw::lanes
{
RulerDesk::RulerDesk (Ruler& r, studio::PanelContext& c, studio::WindowActions& a, juce::File projectRoot)
    : ruler (r), context (c), actions (a), root (std::move (projectRoot))
{
    // The ruler follows the take review through the stand: the transport's
    // loop, the take's hunk marks, the highlighted range.
    standHeard = context.takeStand().listen ([this] (const studio::StandNotice& notice)
    {
        const auto& stand = context.takeStand();
        using Kind = studio::StandNotice::Kind;
        if (notice.kind == Kind::loopMoved)
            followLoop();
        else if (notice.kind == Kind::hunksMarked)
            showHunkMarks (stand.hunkMarks.spans, stand.hunkMarks.inaudible, stand.hunkMarks.focused);
        else if (notice.kind == Kind::highlighted)
            ruler.setHighlight (stand.highlight.first, stand.highlight.second);
    });
}

RulerDesk::~RulerDesk() { *alive = false; }

void RulerDesk::later (int ms, std::function<void()> fn)
{
    juce::Timer::callAfterDelay (ms, [weak = std::weak_ptr<bool> (alive), fn = std::move (fn)]
    {
        if (const auto on = weak.lock(); on != nullptr && *on)
            fn();
    });
}

void RulerDesk::bind (studio::HookRegistry& hooks, Seams s)
{
    seams = std::move (s);
    auto& r = ruler;
    auto& ctx = context;
    hooks.bind ("ruler.barToBeat", "", r.barToBeat, [&ctx] (double bar) { return studio::barsToBeats (ctx.songOnShow(), bar); }, 1.0);
    hooks.bind ("ruler.beatToBar", "", r.beatToBar, [&ctx] (double beat) { return studio::beatsToBars (ctx.songOnShow(), beat); }, 4.0);
    hooks.bind ("ruler.beatUnitAt", "", r.beatUnitAt, [&ctx] (double bar) { return studio::beatUnitAt (ctx.songOnShow(), bar); }, 0.0);
    hooks.bind ("ruler.onSectionsChanged", "briefsChangedAction", r.onSectionsChanged, [this] { actions.briefsChangedAction(); });
    actions.producer.briefsChanged = [this] { commitSections(); }; // the markers' edits (and the briefs') into the song
    hooks.bind ("ruler.onSectionCommand", "sectionCommand", r.onSectionCommand,
                [this] (const juce::String& c, int i) { actions.sectionCommand (c, i); }, juce::String(), 0);
    hooks.bind ("ruler.onMeterMapChanged", "meterMapChangedAction", r.onMeterMapChanged, [this] { actions.meterMapChangedAction(); });
    hooks.bind ("ruler.onTempoMapChanged", "tempoMapChangedAction", r.onTempoMapChanged, [this] { actions.tempoMapChangedAction(); });
    hooks.bind ("ruler.onLoopChanged", "rulerLoopAction", r.onLoopChanged, [this] (double a, double b) { actions.rulerLoopAction (a, b); }, 0.0, 4.0);
    hooks.bind ("ruler.onIntensify", "intensifyAction", r.onIntensify,
                [this] (const juce::String& section, float amount) { actions.intensifyAction (section, amount); }, juce::String(), 0.0f);

    // The ruler marks the briefed sections after every brief or section
    // edit, and takes its copies again from a song replaced whole (opened
    // again, an outside save adopted, a take kept).
    sectionsHeard = ctx.session().listen ([this] (const studio::SongChange& change)
    {
        if (change.kind == studio::SongChange::Kind::sections || change.remakesLanes())
            refreshCopies();
    });
    // A chord vote that found chords for the open song: the chord lane shows them.
    votesHeard = ctx.session().listenChordVote ([this] (const juce::String&) { refreshCopies(); });
}

void RulerDesk::bind (studio::HookRegistry& hooks, LaneStack& stack)
{
    bind (hooks, { [&stack] { return stack.songLengthBeats(); } });
    stack.afterLanes = [this] { refreshCopies(); };
}

void RulerDesk::refreshCopies()
{
    auto& r = ruler;
    const auto& song = context.songOnShow();
    r.sections = song.sections;
    r.tempoPoints = song.tempoMap;
    r.meterPoints = song.meterMap;
    r.baseBpm = song.bpm;
    r.totalBeats = seams.songLengthBeats ? seams.songLengthBeats() : r.totalBeats;
    r.chords.clear();
    // A song without chords of its own shows what the chord vote heard in it.
    auto& session = context.session();
    const auto& vote = context.agentLink().tools.chordVote;
    const auto own = readChords (song);
    if (own.empty() && vote.votedSong == session.songName)
        for (const auto& c : vote.voted)
            r.chords.push_back ({ studio::barsToBeats (song, juce::jmax (0.0, c.bar - 1.0)), c.chord });
    for (const auto& c : own)
        r.chords.push_back ({ c.beat, c.chord });
    const auto& engine = context.engineLink();
    r.loopStart = engine.loopStart;
    r.loopEnd = engine.loopEnd;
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

void RulerDesk::followLoop()
{
    const auto& engine = context.engineLink();
    ruler.loopStart = engine.loopStart;
    ruler.loopEnd = engine.loopEnd;
    ruler.repaint();
}

void RulerDesk::showHunkMarks (const std::vector<std::pair<double, double>>& spans, std::vector<juce::uint8> inaudible, int focused)
{
    std::vector<Ruler::BeatSpan> marks;
    marks.reserve (spans.size());
    for (const auto& [start, end] : spans)
        marks.push_back ({ start, end });
    ruler.setHunkMarks (std::move (marks), std::move (inaudible), focused);
}

void RulerDesk::commitSections()
{
    // A refused edit (a take on the stand, a marker past the song's reach)
    // leaves the song as it was; the ruler takes it back either way.
    auto& session = context.session();
    auto song = session.song;
    song.sections = ruler.sections;
    sortSectionsByStart (song.sections);
    using After = studio::AfterEdit;
    session.commit (std::move (song), "sections", { After::Save::now, After::Engine::none, After::Lanes::none });
    refreshCopies();
}

void RulerDesk::refreshEnergy (const juce::String& songName)
{
    auto& job = context.agentLink().tools.energy;
    ruler.energy.clear();
    const auto name = songName.isNotEmpty() ? songName : context.session().songName;
    // No tool under the project root: nothing to start (and no interpreter spent on it).
    if (name.isEmpty() || ! root.getChildFile ("tools/energy_curve.py").existsAsFile() || ! job.refresh (root, name))
    {
        ruler.repaint();
        return;
    }
    const auto generation = job.generation;
    later (EnergyJob::pollMs, [this, generation] { pollEnergy (generation, 0, true); });
    ruler.repaint();
}

void RulerDesk::pollEnergy (juce::uint32 generation, int attempts, bool firstPoll)
{
    std::vector<float> curve;
    switch (context.agentLink().tools.energy.poll (generation, attempts, firstPoll, curve))
    {
        case EnergyJob::Poll::stale:
            return;
        case EnergyJob::Poll::again:
            later (EnergyJob::pollMs, [this, generation, attempts] { pollEnergy (generation, attempts, false); });
            return;
        case EnergyJob::Poll::done:
            ruler.energy = std::move (curve);
            ruler.repaint();
            return;
    }
}
} // namespace mivodaw::lanes

#include "studio/TuneLab.h"
#include "agentlink/AgentVerbs.h"
#include "agentlink/ExchangeFolder.h"
#include "agentlink/ToolOutcome.h"
#include "agentlink/ToolJson.h"
#include "studio/TuneApply.h"
#include <sstream>

namespace mivodaw::studio
{
namespace
{
juce::String streamShortForm (double v)
{
    std::ostringstream out;
    out << v; // up to six significant digits, no trailing zeros
    return out.str();
}

// A report larger than this is no report the panel could list.
constexpr juce::int64 largestTuneReport = 16 << 20;
} // namespace

juce::String tuneRegionText (double loopStart, double loopEnd)
{
    if (! (loopEnd > loopStart) || loopStart < 0.0)
        return {};
    return "b" + streamShortForm (loopStart) + "-" + streamShortForm (loopEnd);
}

TuneLab::TuneLab (PanelContext& c, juce::File projectRoot) : job (c.agentLink().tune), context (c), root (std::move (projectRoot)) {}

int TuneLab::trackIndex() const
{
    const auto count = (int) context.song().tracks.size();
    return juce::jlimit (0, juce::jmax (0, count - 1), rollTrack ? rollTrack() : 0);
}

bool TuneLab::openLab()
{
    if (context.song().tracks.empty())
    {
        status ("tune lab: no tracks");
        return false;
    }
    open = true;
    refresh();
    status ("tune lab: style chips then TUNE - deterministic, zero tokens, undo reverts; LIVE = fx_retune chord-following insert");
    return true;
}

void TuneLab::refresh()
{
    const auto& song = context.song();
    if (! song.tracks.empty())
    {
        const auto& track = song.tracks[(size_t) trackIndex()];
        juce::StringArray guides;
        for (const auto& t : song.tracks)
            if (! t.notes.empty() && t.name != track.name)
                guides.add (t.name);
        auto& e = context.engineLink();
        state.region = tuneRegionText (e.loopStart, e.loopEnd);
        state.liveOn = std::any_of (track.fx.begin(), track.fx.end(), [] (const SongFx& f) { return f.id == "fx_retune"; });
        state.tuned = std::any_of (track.audioClips.begin(), track.audioClips.end(), [] (const SongAudioClip& c) { return ! c.tuning.isVoid(); });
        state.trackName = track.name;
        state.hasClip = ! track.audioClips.empty();
        state.guideNames = guides;
        if (state.guideIndex >= guides.size())
            state.guideIndex = -1;
    }
    if (repaint)
        repaint();
}

void TuneLab::notifyError (const juce::String& title)
{
    context.status().notify (2, title);
}

juce::String TuneLab::interpreter() const
{
    auto exe = python ? python() : pythonExe (root);
    return exe.isNotEmpty() ? exe : juce::String ("python3");
}

void TuneLab::runTune (const juce::String& style, float strength, bool wetEars, const juce::String& guideTrack, bool useRegion)
{
    auto& session = context.session();
    if (job.running || session.songName.isEmpty() || session.song.tracks.empty())
        return;
    const int index = trackIndex();
    if (session.song.tracks[(size_t) index].audioClips.empty())
    {
        status ("tune lab: this track has no audio clip");
        return;
    }
    session.saveSongAndJournal(); // the tool reads the song as it is now

    const auto& track = session.song.tracks[(size_t) index];
    const auto sourceText = tuneSourceText (track.audioClips.front());
    const auto source = tuneSourceFile (root, sourceText);
    if (! source.existsAsFile())
    {
        notifyError ("tune lab: clip source missing: " + sourceText);
        return;
    }
    const auto stem = tuneStem (source);
    TuneRequest r;
    r.python = interpreter();
    r.projectRoot = root;
    r.source = source;
    r.tuned = tunedAudioFile (root, stem, style);
    r.report = tuneReportFile (root, stem, style);
    r.songFile = session.songFile;
    r.trackName = track.name;
    r.style = style;
    r.strength = strength;
    r.wetEars = wetEars;
    r.guideTrack = guideTrack;
    auto& e = context.engineLink();
    r.region = useRegion;
    r.regionStart = e.loopStart;
    r.regionEnd = e.loopEnd;
    const auto args = tuneArguments (r);
    if (const auto missing = missingToolReason (args); missing.isNotEmpty())
    {
        context.logLine ("ERROR: tune lab " + missing);
        status ("tune lab " + missing);
        return;
    }
    if (! job.start (args, r.tuned, r.report, context.nowMs()))
    {
        status ("tune lab: could not start tools/retune.py");
        return;
    }
    state.running = true;
    tuneTrackIndex = index;
    tuneSongName = session.songName;
    if (repaint)
        repaint();
    status ("context-tune: " + track.name + " - " + style + (wetEars ? " - wet ears (fcpe)" : "")
            + (guideTrack.isNotEmpty() ? " - guide " + guideTrack : juce::String()) + " ...");
    schedulePoll (style, sourceText);
}

void TuneLab::schedulePoll (const juce::String& style, const juce::String& sourceText)
{
    if (later)
        later (TuneJob::pollMs, [this, style, sourceText] { pollTune (style, sourceText); });
}

void TuneLab::pollTune (const juce::String& style, const juce::String& sourceText)
{
    if (! job.running)
        return;
    const auto result = job.poll (context.nowMs());
    if (result == TuneJob::Poll::running)
    {
        schedulePoll (style, sourceText);
        return;
    }
    state.running = false;
    if (repaint)
        repaint();

    auto& session = context.session();
    if (session.songName != tuneSongName)
    {
        // The remembered track index names a track of the song the job was not run on.
        context.logLine ("[ui] tune finished for " + tuneSongName + " - not applied (another song is open)");
        return;
    }
    if (result == TuneJob::Poll::failed)
    {
        notifyError ("tune lab: FAILED - see activity");
        context.logLine ("[ui] tune failed: " + toolFailureReason (job.exitCode, job.output, "python3"));
        return;
    }

    const auto reportFile = job.reportFile;
    const auto tunedName = job.tunedFile.getFileName();
    const auto report = reportFile.getSize() <= largestTuneReport ? parseToolJson (reportFile.loadFileAsString()) : juce::var();
    const auto applied = applyTunedClip (session, tuneTrackIndex, style, sourceText, tunedName, reportFile.getFileName());
    if (! applied.applied)
        return context.logLine ("[ui] context-tune " + style + " not applied: " + AgentVerbs::pendingTakeText);
    state.report = isJsonObject (report) && ! report.isArray() ? report : juce::var();
    state.scroll = 0;
    refresh();
    status (tunedStatusText (applied.trackName, state.report));
    context.logLine ("[ui] context-tune " + style + " on " + applied.trackName + " -> songs/" + tunedName);
}
} // namespace mivodaw::studio

/*
 * Carries a dropped audio file through up to two child processes, a decode and a tempo probe,
 * until the place callback lands it. importAudio picks the stage to enter at, the jobs sit in the
 * decoder's own list, and poll moves them on from the timer. The song and the probe output of a
 * job are kept in extras under its process pointer, so an entry has to be erased together with its
 * job. A probe that fails or runs late still places the file, with an empty answer; a failed
 * decode places nothing.
 */
#include "studio/DropJobs.h"
#include "agentlink/ExchangeFolder.h"
#include "base/RootWrites.h"
#include "base/ActivitySink.h"
#include "base/Env.h"
#include "base/Json.h"
#include "song/MediaFiles.h"
#include "theme/UiClock.h"
#include <cmath>

namespace mivodaw::studio
{
LoopProbe parseLoopProbe (const juce::String& output)
{
    LoopProbe p;
    const int brace = output.indexOfChar ('{');
    const auto v = base::parseJson (brace >= 0 ? output.substring (brace) : output);
    if (! v.isObject())
        return p;
    // A missing key or a value of another type reads as 0, so a bpm sent as the string "120" gives
    // 0 rather than 120.
    auto number = [&v] (const char* key) { const auto x = v[key]; return x.isDouble() || x.isInt() || x.isInt64() ? (double) x : 0.0; };
    auto flag = [&v] (const char* key) { return v[key].isBool() && (bool) v[key]; };
    p.bpm = number ("bpm");
    p.confidence = number ("confidence");
    p.bars = number ("bars");
    p.fromName = flag ("hint");
    p.loopLike = flag ("loop_like");
    return p;
}

bool warpProbeOff()
{
    return base::envIsSet ("MIVODAW_NO_WARP_PROBE") || (base::envIsSet ("MIVODAW_SNAPSHOT") && ! base::envIsSet ("MIVODAW_SNAP_WARPDROP"));
}

DropJobs::DropJobs (SongSession& s, MediaDecoder& d) : session (s), decoder (d) {}

DropJobs::~DropJobs() { stopTimer(); }

void DropJobs::setProjectRoot (const juce::File& projectRoot)
{
    root = projectRoot;
    python = pythonExe (projectRoot);
}

juce::uint32 DropJobs::now() const { return nowMs ? nowMs() : theme::nowMs(); }

juce::StringArray DropJobs::probeCommand (const juce::File& audio) const
{
    return { python, root.getChildFile ("tools/loop_bpm.py").getFullPathName(), audio.getFullPathName() };
}

void DropJobs::startClock()
{
    // Starting a running timer again would restart its interval, so a burst of drops could keep
    // pushing the next poll back.
    if (! isTimerRunning())
        startTimer (clockMs);
}

DropJobs::Extra& DropJobs::extraOf (const DropJob& job)
{
    // An existing entry is left alone, so the song is noted when a job is first seen and stays the
    // same after another song is opened. decodeStarted relies on this, as it passes over old jobs
    // as well as the new one.
    auto [at, added] = extras.try_emplace (job.process.get());
    if (added)
        at->second.song = session.songFile.getFullPathName();
    return at->second;
}

bool DropJobs::startProbe (DropJob& job)
{
    // A decoded job probes with the same process object, so its entry and song carry over and only
    // the output starts empty.
    extraOf (job).output.reset();
    // Standard output only: the answer is one JSON line.
    return job.process->start (probeCommand (job.target), base::ChildProcess::Output::pipe, {}, false);
}

void DropJobs::probeLoopTempo (const juce::File& source, const juce::File& audio, int lane, double beat)
{
    if (warpProbeOff())
    {
        if (place)
            place (source, audio, lane, beat, {});
        return;
    }
    DropJob job;
    job.process = std::make_unique<base::ChildProcess>();
    job.source = source;
    job.target = audio;
    const auto& tracks = session.song.tracks;
    // The lane is remembered by its track's name because tracks may move while the probe runs;
    // laneNamed finds the index again on landing. A lane outside the song gives an empty name,
    // which comes back as -1.
    job.trackName = juce::isPositiveAndBelow (lane, (int) tracks.size()) ? tracks[(size_t) lane].name : juce::String();
    job.beat = beat;
    job.started = now();
    job.kind = 1;
    if (! startProbe (job))
    {
        // startProbe has already made the entry. Left behind, it could hand its old song to a
        // later process allocated at the same address.
        extras.erase (job.process.get());
        if (place)
            place (source, audio, lane, beat, {});
        return;
    }
    decoder.jobs.push_back (std::move (job));
    startClock();
    session.setStatus ("listening for the tempo of " + source.getFileName() + " - it lands warped to the song in a moment");
}

void DropJobs::decodeStarted()
{
    for (const auto& job : decoder.jobs)
        extraOf (job);
    startClock();
}

void DropJobs::importAudio (const juce::File& file, int lane, double beat)
{
    const auto& song = session.song;
    // Rounds down to the bar: in steady 4/4, a drop at beat 6.5 lands at beat 4. The clamps keep
    // both the input and the result from going below 0.
    beat = std::max (0.0, song.barToBeat (std::floor (song.beatToBar (std::max (0.0, beat)))));
    if (probeAudioFile (file) > 0.0)
        return probeLoopTempo (file, file, lane, beat);
    // A decoded copy left from earlier has to read with a length above zero as well as exist;
    // otherwise the file is decoded again.
    if (const auto cached = decodedTargetFor (root, file); cached.existsAsFile() && probeAudioFile (cached) > 0.0)
        return probeLoopTempo (file, cached, lane, beat);
    if (ffmpegDecodeCommand (file, {}, exists)[0].isEmpty())
    {
        session.notify (2, "can't read " + file.getFileName() + " (install ffmpeg for mp3/m4a)");
        return;
    }
    decoder.showStatus = session.statusLine.setter();
    decoder.notify = session.statusLine.notifier();
    decoder.exists = exists;
    // poll subtracts a job's start time from now(), so the decoder is given the same clock.
    decoder.nowMs = [this] { return now(); };
    decoder.startDropClock = [this] { decodeStarted(); };
    decoder.decodeMedia (root, song, file, lane, beat);
}

void DropJobs::drain (DropJob& job)
{
    auto& out = extraOf (job).output;
    char buffer[4096];
    for (;;)
    {
        const int n = job.process->readAvailable (buffer, (int) sizeof (buffer), 0);
        if (n <= 0)
            break;
        out.append (buffer, (size_t) n);
    }
}

int DropJobs::laneNamed (const juce::String& trackName) const
{
    if (trackName.isEmpty())
        return -1;
    const auto& tracks = session.song.tracks;
    // The first of several tracks with the same name wins, and a track renamed since the drop is
    // not found.
    for (size_t i = 0; i < tracks.size(); ++i)
        if (tracks[i].name == trackName)
            return (int) i;
    return -1;
}

void DropJobs::poll()
{
    auto& jobs = decoder.jobs;
    // k advances only past a job that stays; a removal shifts the next job into slot k.
    for (size_t k = 0; k < jobs.size();)
    {
        auto& job = jobs[k];
        const auto* key = job.process.get();
        auto& extra = extraOf (job);
        // Reading on every tick keeps the pipe from filling up, which would block the child in
        // mid-write until the time limit.
        if (job.kind == 1)
            drain (job);
        // Unsigned subtraction survives the counter's wrap: started at 4294967290 and now 10 gives
        // 16 ms.
        const juce::uint32 elapsed = now() - job.started;
        const bool running = job.process->isRunning();
        if (running && elapsed <= stageLimitMs)
        {
            ++k;
            continue;
        }
        // Exactly 180000 ms is still within the limit. A probe that ended in time is drained once
        // more, for output written after the first drain.
        const bool timedOut = elapsed > stageLimitMs;
        if (timedOut)
            job.process->kill();
        else if (job.kind == 1)
            drain (job);

        auto remove = [&]
        {
            extras.erase (key);
            jobs.erase (jobs.begin() + (std::ptrdiff_t) k);
        };

        // Dropped on another song than the one open now: it lands nowhere.
        if (extra.song != session.songFile.getFullPathName())
        {
            if (job.kind == 0)
                job.part.deleteFile();
            logLine ("[ui] " + job.source.getFileName() + " was dropped on another song - not placed");
            remove();
            continue;
        }

        // These are copies because remove() destroys the job and its entry, and place needs the
        // values afterwards.
        const auto source = job.source;
        const auto trackName = job.trackName;
        const double beat = job.beat;
        if (job.kind == 1)
        {
            const auto output = timedOut ? juce::String() : extra.output.toString();
            const auto audio = job.target;
            remove();
            if (place)
                place (source, audio, laneNamed (trackName), beat, parseLoopProbe (output));
            continue;
        }

        // The decoder's stage: the part file moved into place when it reads.
        juce::File result;
        // The decode is judged by whether the part file reads, not by the process's exit code.
        if (! timedOut && probeAudioFile (job.part) > 0.0)
        {
            job.target.deleteFile();
            if (base::moveInRoot (job.part, job.target) || (base::copyInRoot (job.part, job.target) && job.part.deleteFile()))
                result = job.target;
        }
        if (result == juce::File())
        {
            job.part.deleteFile();
            remove();
            const auto text = "can't decode " + source.getFileName() + (timedOut ? " (timed out)" : "");
            session.notify (2, text);
            logLine ("[error] " + text);
            continue;
        }
        if (! warpProbeOff())
        {
            // The job keeps its slot and gets a fresh 180 s for the probe. If the probe cannot
            // start, control falls through and the decoded file is placed with an empty answer.
            job.kind = 1;
            job.started = now();
            if (startProbe (job))
            {
                ++k;
                continue;
            }
        }
        remove();
        if (place)
            place (source, result, laneNamed (trackName), beat, {});
    }
    if (jobs.empty())
        stopTimer();
}
} // namespace mivodaw::studio

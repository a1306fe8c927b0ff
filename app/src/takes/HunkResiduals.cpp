/*
 * Runs two outside measurements that compare the song's render with the take's: one value per
 * hunk, and a difference file to listen to. Free functions build the job text and the signature
 * and read the tool's output, while HunkMeasures starts each process, polls it through hooks.later
 * and stores what comes back. The residual values live twice, in the stand for the rest of the
 * window and in measured as a copy that belongs to residualSignature. Refreshing and measuring
 * call each other, so each path changes the stored state before it refreshes again, which is what
 * ends the recursion.
 */
#include "takes/HunkResiduals.h"
#include <algorithm>
#include "base/Json.h"
#include "base/WholeFile.h"
#include "studio/PreviewPlayer.h"
#include <cmath>

namespace mivodaw::takes
{
namespace
{
// The type is checked before the value because a juce::var holding true or the text "1" also
// converts to 1.0. A void answer has no "ok" and gives false.
bool okIsOne (const juce::var& answer) { return base::isJsonNumber (answer["ok"]) && (double) answer["ok"] == 1.0; }
// The tolerance is absolute, so 8.0 and 8.0000005 count as equal. NaN is near nothing, not even
// itself.
bool near (double a, double b) { return std::abs (a - b) <= 1.0e-6; }

juce::String toolError (const juce::String& output, const juce::String& marker)
{
    const auto answer = hunkToolAnswer (output, marker);
    if (answer.isVoid())
        return "the tool gave no usable answer";
    const auto error = answer["error"].toString();
    return error.isNotEmpty() ? error : juce::String ("the tool answered without \"ok\": 1");
}
} // namespace

juce::String nullPlayingText (double peakDb)
{
    return "THE NULL: you are hearing EXACTLY what the take changes - everything untouched cancels to silence ("
           + juce::String (peakDb, 1) + " dBFS peak)";
}

juce::String residualSignature (juce::int64 songRenderMs, juce::int64 takeRenderMs, const std::vector<TakeHunk>& hunks)
{
    // Renders stamped 1000 and 2000 with one hunk from beat 4 to 8 give "1000@2000:4.000-8.000". A
    // newer render or a hunk moved by a thousandth of a beat gives another text, and so a new
    // measurement.
    auto s = juce::String (songRenderMs) + "@" + juce::String (takeRenderMs);
    for (const auto& h : hunks)
        s << ":" << juce::String (h.start, 3) << "-" << juce::String (h.end, 3);
    return s;
}

juce::String residualJobText (const std::vector<TakeHunk>& hunks, const std::function<double (double)>& beatsToSeconds)
{
    juce::StringArray ranges;
    // Hunks are held in beats but the job is written in seconds. If beats 4 and 8 fall at 2 s and
    // 4 s, the entry is {"a":2.0000,"b":4.0000}. The ranges keep the order of the hunks; no hunks
    // give "[]".
    for (const auto& h : hunks)
        ranges.add ("{\"a\":" + juce::String (beatsToSeconds (h.start), 4) + ",\"b\":" + juce::String (beatsToSeconds (h.end), 4) + "}");
    return "[" + ranges.joinIntoString (",") + "]";
}

bool sameTempo (const Song& song, const Song& take)
{
    // Comparing the sizes first makes one index valid for both maps in the loop below. Equal tempo
    // matters because a hunk's beats are turned into seconds once and that single range is used
    // for both renders.
    if (! near (song.bpm, take.bpm) || song.tempoMap.size() != take.tempoMap.size())
        return false;
    for (size_t i = 0; i < song.tempoMap.size(); ++i)
        if (! near (song.tempoMap[i].bar, take.tempoMap[i].bar) || ! near (song.tempoMap[i].bpm, take.tempoMap[i].bpm))
            return false;
    return true;
}

std::vector<double> residualsFromOutput (const juce::String& output)
{
    std::vector<double> values;
    const auto answer = hunkToolAnswer (output, residualMarker);
    if (! okIsOne (answer))
        return values;
    if (const auto* ranks = answer["ranks"].getArray())
        for (const auto& rank : *ranks)
        {
            const auto db = rank["db"];
            // A rank without a finite number still takes its place, as 999.0. Skipping it would
            // shift later values onto the wrong hunks and make the count differ from the hunk
            // count.
            values.push_back (base::isJsonNumber (db) && std::isfinite ((double) db) ? (double) db : 999.0);
        }
    return values;
}

NullAnswer nullFromOutput (const juce::String& output)
{
    NullAnswer a;
    const auto answer = hunkToolAnswer (output, nullMarker);
    a.ok = okIsOne (answer);
    // A missing or non-finite peak leaves peakDb at its default while ok stays true, so the file
    // can still be played.
    if (a.ok && base::isJsonNumber (answer["peak_db"]) && std::isfinite ((double) answer["peak_db"]))
        a.peakDb = answer["peak_db"];
    return a;
}

HunkReadout hunkReadout (const std::vector<TakeHunk>& hunks, std::size_t residualCount, int walkIndex, double loopStart,
                         double loopEnd)
{
    HunkReadout r;
    r.count = (int) hunks.size();
    // The walk counts only while the loop still lies on that hunk. With walkIndex 2 of 5 hunks and
    // matching loop ends the position is 3; once the loop is moved it is 0.
    const bool looped = walkIndex >= 0 && walkIndex < r.count && near (hunks[(size_t) walkIndex].start, loopStart)
                        && near (hunks[(size_t) walkIndex].end, loopEnd);
    r.position = looped ? walkIndex + 1 : 0;
    // Audible hunks are counted only when there is one value per hunk. Otherwise audible keeps its
    // default.
    if (! hunks.empty() && residualCount == hunks.size())
        r.audible = (int) std::count_if (hunks.begin(), hunks.end(), [] (const TakeHunk& h) { return ! h.inaudible(); });
    return r;
}

//==============================================================================
HunkMeasures::HunkMeasures (studio::PanelContext& c, juce::File projectRoot)
    : context (c), stand (c.takeStand()), root (std::move (projectRoot))
{
    tempFolder = [] { return hunkToolTempFolder(); };
}

HunkMeasures::~HunkMeasures() { *alive = false; }

juce::File HunkMeasures::songRender() const
{
    return root.getChildFile ("songs").getChildFile (context.session().songName + ".wav");
}

juce::File HunkMeasures::takeRender() const
{
    return studio::currentTakeRender (root.getChildFile ("songs"), context.session().songName);
}

void HunkMeasures::status (const juce::String& text)
{
    if (hooks.setStatus)
        hooks.setStatus (text);
}

void HunkMeasures::schedule (int ms, std::function<void (HunkMeasures&)> f)
{
    if (! hooks.later)
        return;
    // The callback may outlive this object, so it holds only a weak reference to the flag and
    // touches this after checking it. Check and call are not locked together: hooks.later must run
    // callbacks on the thread that destroys the object.
    std::weak_ptr<bool> guard = alive;
    hooks.later (ms, [this, guard, f = std::move (f)]
    {
        if (const auto a = guard.lock(); a != nullptr && *a)
            f (*this);
    });
}

juce::String HunkMeasures::currentSignature (const std::vector<TakeHunk>& hunks) const
{
    const auto song = songRender(), take = takeRender();
    // An empty signature means there is nothing to compare: no hunks, a render missing, or tempos
    // that differ. Callers treat it as "drop the values", not as an error.
    if (hunks.empty() || ! song.existsAsFile() || ! take.existsAsFile() || ! sameTempo (context.session().song, stand.takeSong))
        return {};
    return takes::residualSignature (song.getLastModificationTime().toMilliseconds(),
                                     take.getLastModificationTime().toMilliseconds(), hunks);
}

//==============================================================================
void HunkMeasures::refreshHunkResiduals() { refreshHunkResiduals (collectHunks (stand, context.session().song)); }

void HunkMeasures::refreshHunkResiduals (const std::vector<TakeHunk>& hunks)
{
    const auto& engine = context.engineLink();
    shown = hunkReadout (hunks, stand.hunkResiduals.size(), stand.walkIndex, engine.loopStart, engine.loopEnd);
    // The readout goes out before measuring, because measureHunks may refresh again from inside
    // and that later, newer readout must be the last one shown.
    if (hooks.showReadout)
        hooks.showReadout (shown, hunks);
    if (canMeasure())
        measureHunks (hunks); // the same hunks: no second cut
}

bool HunkMeasures::canMeasure() const
{
    return ! residualRunning() && studio::isPlainSongName (context.session().songName)
        && context.engineLink().getEdit() != nullptr;
}

void HunkMeasures::measureHunkResiduals()
{
    if (canMeasure())
        measureHunks (collectHunks (stand, context.session().song));
}

void HunkMeasures::measureHunks (const std::vector<TakeHunk>& hunks)
{
    const auto signature = currentSignature (hunks);
    if (signature.isEmpty())
    {
        measured.clear();
        residualSignature.clear();
        if (! stand.hunkResiduals.empty())
        {
            stand.hunkResiduals.clear();
            refreshHunkResiduals(); // finds the same and stops
        }
        return;
    }

    if (signature == residualSignature)
    {
        // The values still hold. A take loaded again empties the stand's copy
        // though nothing changed: give them back.
        if (stand.hunkResiduals.empty() && ! measured.empty())
        {
            // Filled before the refresh, so the nested call finds the stand's list non-empty and
            // returns.
            stand.hunkResiduals = measured;
            refreshHunkResiduals();
        }
        return;
    }

    const auto folder = tempFolder ? tempFolder() : juce::File();
    if (folder == juce::File())
    {
        if (! folderRefused)
            context.logLine ("[ui] hunk residuals not measured - the private folder ~/.cache/mivodaw/tmp cannot be made");
        folderRefused = true; // said once; every refresh tries again
        return;
    }
    folderRefused = false;

    const auto job = folder.getChildFile ("mivodaw_resid_" + juce::String (juce::SystemStats::getUniqueDeviceID().hashCode()) + ".json");
    const auto text = residualJobText (hunks, [this] (double beat) { return context.engineLink().beatsToSeconds (beat); });
    const auto utf8 = text.toStdString();
    if (! writeFileWhole (job, utf8.data(), utf8.size()))
    {
        context.logLine ("[ui] hunk residuals not measured - cannot write " + job.getFullPathName());
        return;
    }
    if (! residualProc.start (root, { songRender().getFullPathName(), takeRender().getFullPathName(), job.getFullPathName() }))
        return; // nothing stored: the next refresh tries again

    // Stored at the start so that the poll can tell whether the renders or hunks changed while the
    // tool ran.
    residualSignature = signature;
    residualJobFile = job;
    schedule (residualPollMs, [] (HunkMeasures& m) { m.pollHunkResiduals(); });

    // Values measured for other renders or other ranges say nothing about
    // these hunks: none are shown until this run ends.
    measured.clear();
    if (! stand.hunkResiduals.empty())
    {
        stand.hunkResiduals.clear();
        refreshHunkResiduals(); // running now: measures nothing
    }
}

void HunkMeasures::pollHunkResiduals()
{
    if (! residualProc.running)
        return;
    if (residualProc.process.isRunning())
    {
        schedule (residualPollMs, [] (HunkMeasures& m) { m.pollHunkResiduals(); });
        return;
    }

    const auto output = residualProc.finish();
    residualJobFile.deleteFile();
    auto values = residualsFromOutput (output);
    if (values.empty())
        context.logLine ("[ui] hunk residuals not measured - " + toolError (output, residualMarker));

    // A result counts only for the renders and ranges it was measured on: when
    // either changed during the run it is dropped and measured again.
    const auto now = currentSignature (collectHunks (stand, context.session().song));
    // A failed run with an unchanged signature also lands here with empty values. The signature is
    // kept, so the refresh below does not start the same failing run over and over.
    if (now.isNotEmpty() && now == residualSignature)
    {
        measured = values;
        stand.hunkResiduals = std::move (values);
    }
    else
    {
        measured.clear();
        stand.hunkResiduals.clear();
        // With the signature gone, the refresh below starts a new run if the hunks can still be
        // measured.
        residualSignature.clear();
    }
    refreshHunkResiduals();
}

//==============================================================================
void HunkMeasures::hearTheNull()
{
    const auto& songName = context.session().songName;
    // The song name becomes part of a file name below, so it is checked before any path is built.
    if (nullRunning() || ! studio::isPlainSongName (songName))
        return;
    if (! songRender().existsAsFile() || ! takeRender().existsAsFile())
    {
        status (nullNeedsRendersText);
        return;
    }

    const auto folder = tempFolder ? tempFolder() : juce::File();
    if (folder == juce::File())
    {
        status ("the null needs the private folder ~/.cache/mivodaw/tmp, which cannot be made");
        return;
    }
    const auto output = folder.getChildFile ("mivodaw_null_" + songName + ".wav");
    if (! nullTestJob.start (root, { "--null", songRender().getFullPathName(), takeRender().getFullPathName(), output.getFullPathName() }))
        return;
    status (nullStartedText);
    // The output path travels with the callback by value, since the current song may change before
    // the run ends.
    schedule (nullPollMs, [output] (HunkMeasures& m) { m.pollNull (output); });
}

void HunkMeasures::pollNull (const juce::File& output)
{
    if (! nullTestJob.running)
        return;
    if (nullTestJob.process.isRunning())
    {
        schedule (nullPollMs, [output] (HunkMeasures& m) { m.pollNull (output); });
        return;
    }

    const auto answer = nullFromOutput (nullTestJob.finish());
    if (! answer.ok || ! output.existsAsFile())
    {
        status (nullFailedText);
        return;
    }

    nullPeakDb = answer.peakDb;
    auto& engine = context.engineLink();
    // The song is stopped first, or it would sound together with the null.
    if (engine.isPlaying())
    {
        if (hooks.stopPlayback)
            hooks.stopPlayback();
        else
            engine.stopPlayback();
    }
    auto* player = hooks.previewPlayer ? hooks.previewPlayer() : nullptr;
    if (player != nullptr && ! player->play (output, false, 0.0))
    {
        status ("cannot play " + output.getFileName());
        return;
    }
    status (nullPlayingText (nullPeakDb));
}
} // namespace mivodaw::takes

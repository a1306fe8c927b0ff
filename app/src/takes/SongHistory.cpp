#include "takes/SongHistory.h"
#include "base/Json.h"
#include <juce_events/juce_events.h>
#include <ctime>
#include <thread>

namespace mivodaw::takes
{
namespace
{
const juce::String acceptPrefix = "accept proposal on ";

juce::String textOf (const juce::var& obj, const char* key)
{
    const auto v = obj.getProperty (key, {});
    return v.isString() ? v.toString() : juce::String();
}

bool isNumber (const juce::var& v) { return v.isInt() || v.isInt64() || v.isDouble(); }

juce::int64 intOf (const juce::var& obj, const char* key, juce::int64 fallback)
{
    const auto v = obj.getProperty (key, {});
    return isNumber (v) ? (juce::int64) v : fallback;
}

double numberOf (const juce::var& obj, const char* key, double fallback)
{
    const auto v = obj.getProperty (key, {});
    return isNumber (v) ? (double) v : fallback;
}

std::vector<HistoryNote> notesOf (const juce::var& list)
{
    std::vector<HistoryNote> notes;
    if (const auto* a = list.getArray())
        for (const auto& entry : *a)
        {
            const auto* n = entry.getArray();
            if (n == nullptr || n->size() < 3 || ! isNumber ((*n)[0]) || ! isNumber ((*n)[1]) || ! isNumber ((*n)[2]))
                continue;
            notes.push_back ({ (float) (double) (*n)[0], (float) (double) (*n)[2], (int) (*n)[1] });
        }
    return notes;
}

juce::StringArray textsOf (const juce::var& list)
{
    juce::StringArray texts;
    if (const auto* a = list.getArray())
        for (const auto& entry : *a)
            if (entry.isString())
                texts.add (entry.toString());
    return texts;
}

bool isHexDigits (const juce::String& s) { return s.containsOnly ("0123456789abcdefABCDEF"); }

// Inside the root without climbing: relative, no "..", no backslash.
bool isPlainRelative (const juce::String& path)
{
    return path.isNotEmpty() && ! juce::File::isAbsolutePath (path) && ! path.startsWithChar ('~')
           && ! path.containsChar ('\\') && ! path.contains ("..") && ! path.containsChar ('\0');
}
} // namespace

juce::StringArray historyGitArgs (const juce::String& songName, bool allSongs)
{
    return { "log", "--format=%h|%ct|%ar|%s", "-300", "--", allSongs ? juce::String ("songs") : "songs/" + songName + ".json" };
}

HistoryLog parseHistoryLog (const juce::String& gitText, const juce::String& songName)
{
    HistoryLog log;
    for (auto line : juce::StringArray::fromLines (gitText))
    {
        line = line.trim();
        const int a = line.indexOfChar ('|');
        const int b = a < 0 ? -1 : line.indexOfChar (a + 1, '|');
        const int c = b < 0 ? -1 : line.indexOfChar (b + 1, '|');
        if (c < 0)
            continue;

        HistoryStats row;
        row.sha = line.substring (0, a);
        row.epoch = line.substring (a + 1, b).getLargeIntValue();
        row.age = line.substring (b + 1, c);
        row.subject = line.substring (c + 1);
        if (row.subject.startsWith (acceptPrefix))
        {
            row.kind = 0;
            ++log.accepts;
            row.song = row.subject.substring (acceptPrefix.length()).upToFirstOccurrenceOf (":", false, false).trim();
            if (row.song.isNotEmpty())
                log.songs.addIfNotAlreadyThere (row.song);
        }
        else
        {
            row.kind = songName.isNotEmpty() && row.subject.containsIgnoreCase (songName) ? 2 : 1;
        }
        log.rows.push_back (std::move (row));
    }
    log.summary = juce::String ((int) log.rows.size()) + " commits - " + juce::String (log.accepts) + " accepts - "
                  + juce::String (log.songs.size()) + " songs - the whole DAW so far";
    return log;
}

juce::String emptyHistoryStatus (const juce::String& songName)
{
    return "time machine: no committed history for " + songName + " yet - accepts land here";
}

juce::StringArray historyToolArgs (const juce::String& pythonExe, const juce::File& projectRoot, const juce::String& songName)
{
    return { pythonExe, projectRoot.getChildFile ("tools/song_history.py").getFullPathName(), songName, "--limit", "150" };
}

std::vector<HistoryStats> parseHistoryTool (const juce::String& toolText)
{
    std::vector<HistoryStats> rows;
    base::JsonLimits limits;
    limits.maxBytes = (std::size_t) HistoryToolJob::maxOutputBytes;
    for (auto line : juce::StringArray::fromLines (toolText))
    {
        line = line.trim();
        if (! line.startsWithChar ('{'))
            continue;
        const auto obj = base::parseJson (line, limits);
        if (obj.getDynamicObject() == nullptr)
            continue;

        HistoryStats row;
        row.sha = textOf (obj, "sha");
        row.age = textOf (obj, "age");
        row.subject = textOf (obj, "subject");
        row.path = textOf (obj, "path");
        row.kind = (int) intOf (obj, "kind", 2);
        row.added = (int) intOf (obj, "added", 0);
        row.removed = (int) intOf (obj, "removed", 0);
        row.mass = (int) intOf (obj, "mass", 0);
        row.epoch = intOf (obj, "epoch", 0);
        row.beats = (float) numberOf (obj, "beats", 0.0);
        row.touched = textsOf (obj.getProperty ("touched", {}));
        row.hasStats = true;
        if (const auto* strips = obj.getProperty ("strips", {}).getArray())
            for (const auto& s : *strips)
            {
                if (s.getDynamicObject() == nullptr)
                    continue;
                HistoryRow strip;
                strip.name = textOf (s, "n");
                strip.pr = intOf (s, "pr", 0) != 0;
                strip.grid = textsOf (s.getProperty ("g", {}));
                strip.addedNotes = notesOf (s.getProperty ("a", {}));
                strip.removedNotes = notesOf (s.getProperty ("r", {}));
                row.strips.push_back (std::move (strip));
            }
        rows.push_back (std::move (row));
    }
    return rows;
}

bool passesLaneFilter (const HistoryStats& row, const juce::String& laneFilter)
{
    return laneFilter.isEmpty() || row.touched.contains (laneFilter);
}

bool isStatRow (const HistoryStats& row, const juce::String& laneFilter)
{
    return row.hasStats && row.kind <= 2 && passesLaneFilter (row, laneFilter);
}

bool isReadableHistorySha (const juce::File& projectRoot, const juce::String& sha)
{
    if (sha.startsWith ("journal"))
        return isPlainRelative (sha) && projectRoot.getChildFile (sha).isAChildOf (projectRoot);
    return sha.length() >= 4 && sha.length() <= 40 && isHexDigits (sha);
}

juce::String historyVersionPath (const juce::File& projectRoot, const juce::String& path, const juce::String& songName)
{
    const auto file = path.isNotEmpty() ? path : "songs/" + songName + ".json";
    if (! isPlainRelative (file) || ! file.startsWith ("songs/"))
        return {};
    return projectRoot.getChildFile (file).isAChildOf (projectRoot.getChildFile ("songs")) ? file : juce::String();
}

juce::String unreadableVersionStatus (const juce::String& sha)
{
    return "time machine: could not read " + sha + " (file may not exist at that commit)";
}

juce::String previewRefusal (const PreviewGate& gate)
{
    if ((gate.takePending && ! gate.previewOn) || gate.runActive || gate.takeStreaming)
        return "resolve the pending take first (KEEP/PASS), then time-travel";
    return {};
}

juce::String previewStatus (const juce::String& sha)
{
    return "TIME MACHINE: " + sha
           + " on canvas + transport - KEEP = RESTORE (a new commit; history is never rewritten) - click another row to hop versions";
}

juce::String previewLogLine (const juce::String& sha) { return "[ui] time machine: version " + sha + " on the storyline, playing"; }

juce::String backToNowStatus (const juce::String& songName) { return "back to NOW - the working state of " + songName; }

HistoryClock HistoryClock::system()
{
    HistoryClock clock;
    clock.nowMs = [] { return juce::Time::currentTimeMillis(); };
    clock.utcOffsetAt = [] (juce::int64 seconds)
    {
        const auto t = (std::time_t) seconds;
        std::tm local {};
        localtime_r (&t, &local);
        return (int) local.tm_gmtoff;
    };
    return clock;
}

juce::int64 localDayNumber (const HistoryClock& clock, juce::int64 seconds)
{
    const auto local = seconds + (clock.utcOffsetAt ? clock.utcOffsetAt (seconds) : 0);
    return local / 86400; // integer arithmetic, as the list's grouping counts days
}

juce::String dayLabel (const HistoryClock& clock, juce::int64 seconds)
{
    const auto nowMs = clock.nowMs ? clock.nowMs() : 0;
    const auto today = nowMs < 1000 ? juce::int64 (-1) : localDayNumber (clock, nowMs / 1000);
    const auto day = localDayNumber (clock, seconds);
    if (today == day)
        return "TODAY";
    if (today == day + 1)
        return "YESTERDAY";

    // The civil date of the local day (days since 1970-01-01).
    auto z = day + 719468;
    const auto era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = z - era * 146097;
    const auto yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const auto doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const auto mp = (5 * doy + 2) / 153;
    const auto dayOfMonth = doy - (153 * mp + 2) / 5 + 1;
    const auto month = mp < 10 ? mp + 3 : mp - 9;
    static const char* names[] = { "JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC" };
    return juce::String (names[month - 1]) + " " + juce::String (dayOfMonth);
}

HistoryLoader::HistoryLoader() : alive (std::make_shared<int> (0))
{
    launch = [] (Job job) { std::thread (std::move (job)).detach(); };
    post = [] (Job job) { juce::MessageManager::callAsync (std::move (job)); };
}

HistoryLoader::~HistoryLoader() = default;

void HistoryLoader::load (const juce::StringArray& gitArgs, std::function<void (const juce::String&)> apply)
{
    const int gen = ++loads;
    std::weak_ptr<int> owner = alive;
    auto git = runGit;
    auto poster = post;
    launch ([gitArgs, gen, owner, git, poster, apply, this]
            {
                auto text = git ? git (gitArgs) : juce::String();
                poster ([text, gen, owner, apply, this]
                        {
                            // Only the owner's message thread reads `loads`; a
                            // loader that is gone has let go of `alive`.
                            if (owner.expired() || gen != loads)
                                return;
                            if (apply)
                                apply (text);
                        });
            });
}

bool HistoryToolJob::start (const juce::StringArray& argv, const juce::String& songName, bool allSongs)
{
    rows.clear();
    out.reset();
    truncated = false;
    startedFor = songName;
    startedAllSongs = allSongs;
    isRunning = process.start (argv, base::ChildProcess::Output::pipe) && process.pid() > 0;
    return isRunning;
}

void HistoryToolJob::append (const char* data, int n)
{
    const int room = maxOutputBytes - (int) out.getSize();
    if (n > room)
    {
        n = juce::jmax (0, room);
        truncated = true;
    }
    out.append (data, (size_t) n);
}

bool HistoryToolJob::poll (int waitMs)
{
    if (! isRunning)
        return true;

    char buffer[pollBytes];
    const int n = process.readAvailable (buffer, (int) sizeof (buffer), waitMs);
    if (n > 0)
        append (buffer, n);
    if (truncated)
        process.kill(); // a flood: the rows read so far are kept
    else if (n >= 0)
        return false;
    finish();
    return true;
}

void HistoryToolJob::finish()
{
    isRunning = false;
    process.waitForExit (truncated ? 0 : 1000);
    auto text = juce::String::fromUTF8 ((const char*) out.getData(), (int) out.getSize());
    if (truncated)
        text = text.upToLastOccurrenceOf ("\n", false, false); // a cut line is no row
    out.reset();
    rows = parseHistoryTool (text);
}

bool HistoryToolJob::appliesTo (const juce::String& songName, bool allSongs, bool panelShown) const
{
    return panelShown && ! allSongs && ! startedAllSongs && startedFor == songName && ! rows.empty();
}
} // namespace mivodaw::takes

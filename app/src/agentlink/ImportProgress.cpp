/*
 * Turns two small JSON files and a job's console text into values the interface can show.
 * CandidatePoll remembers the last file time it handled, so repeated polls of an unchanged file
 * cost one time check. For a running job, pollImportProgress tries the progress record first and
 * reads the console tail only when applyProgressRecord returns false. Both ways write into the
 * same job's stage and progress.
 */
#include "agentlink/ImportProgress.h"
#include "agentlink/ConnectorJob.h"
#include "agentlink/ToolJson.h"
#include "base/Json.h"
#include "base/OutsideValues.h"
#include "base/ProducerFile.h"

namespace mivodaw
{
namespace
{
// The two files are small records that outside programs write: read only
// when each is a plain file of its folder, within a megabyte.
constexpr juce::int64 recordMaxBytes = 1 << 20;

// An unreadable file gives a void value and, when asked for, the reason in `refusal`. The parse
// result is not passed on, so callers must test the value itself with isJsonObject.
juce::var readToolJsonFile (const juce::File& f, juce::String* refusal = nullptr)
{
    auto opened = base::ProducerFile::open (f, f.getParentDirectory(), recordMaxBytes);
    juce::MemoryBlock bytes;
    if (! opened.isOpen() || ! opened.readAll (bytes))
    {
        if (refusal != nullptr)
            *refusal = opened.refusal();
        return {};
    }
    juce::Result result = juce::Result::ok();
    return base::parseJson (static_cast<const char*> (bytes.getData()), bytes.getSize(), toolJsonLimits(), result);
}

juce::String recordText (const juce::var& doc, const char* key, int maxChars)
{
    return base::oneLine (doc.getProperty (key, "").toString(), maxChars);
}
} // namespace

std::optional<Candidates> CandidatePoll::poll (const juce::File& file, const juce::String& songName,
                                               const std::function<void (const juce::String&)>& logLine)
{
    if (! file.existsAsFile())
        return {};
    const auto time = file.getLastModificationTime().toMilliseconds();
    if (time <= lastCandidatesTime)
        return {};
    // Stored before the file is read, so a refused, broken or foreign file is handled once and not
    // on every poll; it is read again only when its modification time grows.
    lastCandidatesTime = time;

    juce::String refusal;
    const auto doc = readToolJsonFile (file, &refusal);
    if (! isJsonObject (doc))
    {
        if (logLine)
            logLine (refusal.isNotEmpty() ? "[ui] refused " + refusal : juce::String ("[ui] candidates.json is not JSON - ignored"));
        return {};
    }
    // An empty song name matches nothing, not even a file whose "song" is empty or missing.
    if (doc.getProperty ("song", "").toString() != songName || songName.isEmpty())
        return {};

    Candidates c;
    c.query = recordText (doc, "query", base::outsideLineChars);
    const auto options = doc.getProperty ("options", {});
    if (auto* a = options.getArray())
        for (auto& o : *a)
        {
            const auto score = o.getProperty ("score", 0);
            // A score that is not a JSON number, or that outsideNumber does not accept, becomes
            // 0.0; the option itself is kept.
            c.options.push_back ({ recordText (o, "track", base::outsideNameChars), recordText (o, "why", base::outsideLineChars),
                                   isJsonNumber (score) ? base::outsideNumber (score).value_or (0.0) : 0.0 });
        }
    if (c.options.empty())
        return {};

    // Deleted only once there are options to return; every earlier return leaves the file in
    // place.
    file.deleteFile();
    return c;
}

bool applyProgressRecord (ConnectorJob& job, const juce::File& f)
{
    if (! f.existsAsFile())
        return false;
    const auto doc = readToolJsonFile (f);
    const auto ts = doc.getProperty ("ts", {});
    // The type checks run before the cast. With startedAt 1000, a record with ts 998 is accepted
    // and one with 997.9 is taken as left over from an earlier job.
    if (! isJsonObject (doc) || ! isJsonNumber (ts) || (double) ts < job.startedAt - 2.0)
        return false;

    const auto stage = recordText (doc, "stage", base::outsideNameChars);
    // An empty stage keeps the previous one, whereas the detail below is overwritten even by an
    // empty text.
    if (stage.isNotEmpty())
        job.stage = stage.toUpperCase();
    const auto pct = doc.getProperty ("pct", {});
    // pct is a fraction, not a percentage: 0.4 is stored as it is, 1.7 becomes 1.0, and -1 leaves
    // the progress alone.
    if (isJsonNumber (pct) && (double) pct >= 0)
        job.progress = (float) juce::jlimit (0.0, 1.0, (double) pct);
    job.detail = recordText (doc, "detail", base::outsideLineChars);
    return true;
}

void applyOutputStage (ConnectorJob& job, const juce::String& text)
{
    struct Row { const char* keyword; const char* stage; float progress; };
    // The order matters: the code below treats index 0 as separating and index 1 as transcribing,
    // and the search loop counts exactly these five rows.
    static const Row rows[] = { { "separating", "SEPARATING STEMS", 0.05f }, { "transcribing", "TRANSCRIBING", 0.66f },
                                { "drum sketch", "DRUM SKETCH", 0.88f }, { "structure", "STRUCTURE", 0.92f },
                                { "chords", "CHORDS + POLISH", 0.95f } };
    if (text.isEmpty())
        return;

    const auto lower = text.toLowerCase();
    int best = -1, bestAt = -1;
    // The keyword that occurs last in the text wins, since the tail still holds earlier stages. A
    // missing keyword gives -1, which is not above the initial bestAt, so it is never chosen.
    for (int i = 0; i < 5; ++i)
        if (const int at = lower.lastIndexOf (rows[i].keyword); at > bestAt)
            best = i, bestAt = at;
    if (best < 0)
        return;

    job.stage = rows[best].stage;
    job.progress = rows[best].progress;
    if (best == 0)
    {
        // Walks back from the last "%|" over the digits before it. "45%|" gives 45 and a progress
        // of 0.05 + 0.6 * 0.45 = 0.32; with no digits the value is 0 and the progress stays at
        // 0.05.
        if (const int bar = text.lastIndexOf ("%|"); bar >= 0)
        {
            int start = bar;
            while (start > 0 && juce::CharacterFunctions::isDigit (text[start - 1]))
                --start;
            const auto value = juce::jlimit (0, 100, text.substring (start, bar).getIntValue());
            job.progress = 0.05f + 0.6f * (float) value / 100.0f;
        }
    }
    else if (best == 1)
    {
        int n = 0;
        for (int at = text.indexOfIgnoreCase ("transcribing"); at >= 0; at = text.indexOf (at + 4, "transcribing"))
            ++n;
        // Each mention moves the progress on by 0.07: one gives 0.69, two 0.76, and four would
        // give 0.90 but are held at 0.88, where the drum sketch begins.
        job.progress = juce::jlimit (0.66f, 0.88f, 0.62f + 0.07f * (float) n);
        // 13 is the twelve letters of the keyword plus the character after it. "transcribing bass"
        // thus leaves "bass" and the stage "TRANSCRIBING BASS"; a rest longer than 11 characters
        // leaves the plain stage.
        auto rest = text.substring (bestAt + 13).upToFirstOccurrenceOf ("\n", false, false);
        rest = rest.replace (juce::CharPointer_UTF8 ("\xe2\x80\xa6"), "").trim();
        if (rest.isNotEmpty() && rest.length() <= 11)
            job.stage = "TRANSCRIBING " + rest.toUpperCase();
    }
}

void pollImportProgress (ConnectorRunner& runner, const juce::File& exchangeDir)
{
    if (! runner.job.running)
        return;
    if (applyProgressRecord (runner.job, exchangeDir.getChildFile ("import_progress.json")))
        return;
    applyOutputStage (runner.job, runner.outputTail (4000));
}
} // namespace mivodaw

#include "ears/RoundModel.h"
#include "base/Env.h"
#include "base/Json.h"
#include <algorithm>
#include <sys/stat.h>

namespace mivodaw::ears
{
namespace
{
const std::string pairKey = "\"pair\": \"";

juce::File switchedPlace (const char* name, const juce::File& fallback)
{
    if (! base::envHasText (name))
        return fallback;
    return juce::File::getCurrentWorkingDirectory().getChildFile (base::envText (name));
}

bool statOf (const juce::File& f, struct stat& st)
{
    return ::stat (f.getFullPathName().toRawUTF8(), &st) == 0;
}

bool isRegularFile (const juce::File& f)
{
    struct stat st {};
    return statOf (f, st) && S_ISREG (st.st_mode);
}

// Nanoseconds since the epoch of the last modification (the round files are
// often written within one second of each other).
long long modifiedNs (const juce::File& f)
{
    struct stat st {};
    if (! statOf (f, st))
        return 0;
    return (long long) st.st_mtim.tv_sec * 1000000000LL + (long long) st.st_mtim.tv_nsec;
}

// Mapping files are a few hundred bytes; anything far larger is no round.
base::JsonLimits mappingLimits()
{
    base::JsonLimits limits;
    limits.maxBytes = std::size_t (4) << 20;
    limits.maxDepth = 64;
    return limits;
}
} // namespace

const char* roundVerdictText (int kind)
{
    switch (kind)
    {
        case verdictAllFar: return "ALL FAR";
        case verdictWinnerGood: return "WINNER GOOD";
        default: return "PREFER";
    }
}

RoundPlaces roundPlaces (const juce::File& root)
{
    return { switchedPlace ("MIVODAW_EAR_ROUNDS", root.getChildFile ("telemetry/ear_rounds")),
             switchedPlace ("MIVODAW_EAR_LEDGER", root.getChildFile ("telemetry/ear_verdicts.jsonl")) };
}

juce::File roundTakeFile (const juce::File& root, const juce::String& id, const juce::String& letter)
{
    return root.getChildFile ("songs").getChildFile ("_" + id + "_" + letter + ".wav");
}

bool roundLetterStaysInSongs (const juce::String& letter)
{
    return ! letter.containsChar ('/') && ! letter.containsChar ('\\') && ! letter.contains ("..");
}

bool LedgerPairs::decides (const juce::String& id) const
{
    const auto raw = id.toStdString();
    // A quote in the id ends a scanned value early: look for the whole text.
    if (raw.find ('"') != std::string::npos)
        return text.find (pairKey + raw + "\"") != std::string::npos;
    return ids.count (raw) > 0;
}

LedgerPairs readLedgerPairs (const juce::File& ledger)
{
    LedgerPairs pairs;
    if (! isRegularFile (ledger))
        return pairs;
    juce::FileInputStream in (ledger);
    if (! in.openedOk())
        return pairs;
    const auto size = in.getTotalLength();
    if (size <= 0)
        return pairs;
    pairs.text.resize ((size_t) size);
    pairs.text.resize ((size_t) std::max (0, in.read (pairs.text.data(), (int) std::min<juce::int64> (size, 0x7fffffff))));

    const auto& t = pairs.text;
    for (auto at = t.find (pairKey); at != std::string::npos; at = t.find (pairKey, at + 1))
    {
        const auto from = at + pairKey.size();
        const auto to = t.find ('"', from);
        if (to == std::string::npos)
            break;
        pairs.ids.emplace (t, from, to - from);
    }
    return pairs;
}

PendingRound pendingRound (const juce::File& root, const RoundPlaces& places)
{
    PendingRound chosen;
    if (! places.roundsFolder.isDirectory())
        return chosen;

    auto files = places.roundsFolder.findChildFiles (juce::File::findFiles, false, "*.mapping.json");
    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b) { return a.getFileName() < b.getFileName(); });
    if (files.isEmpty())
        return chosen;

    const auto ledger = readLedgerPairs (places.ledger);
    long long chosenTime = 0;
    const auto limits = mappingLimits();
    for (const auto& file : files)
    {
        const auto id = file.getFileName().upToLastOccurrenceOf (".mapping.json", false, false);
        if (ledger.decides (id))
            continue;

        juce::Result parsed = juce::Result::ok();
        const auto doc = base::parseJsonFile (file, limits, parsed);
        auto* letterObject = doc.isObject() ? doc["letters"].getDynamicObject() : nullptr;
        if (parsed.failed() || letterObject == nullptr)
            continue;

        juce::StringArray letters;
        for (const auto& p : letterObject->getProperties())
            letters.add (p.name.toString());
        letters.sort (false);

        bool complete = ! letters.isEmpty();
        for (const auto& letter : letters)
            complete = complete && roundLetterStaysInSongs (letter) && isRegularFile (roundTakeFile (root, id, letter));
        if (! complete)
            continue;

        const auto time = modifiedNs (file);
        if (chosen.id.isEmpty() || time < chosenTime)
        {
            chosen = { id, letters };
            chosenTime = time;
        }
    }
    return chosen;
}

juce::String roundToolPython (const juce::File& root)
{
    const auto venv = root.getChildFile (".venv/bin/python");
    return venv.existsAsFile() ? venv.getFullPathName() : juce::String ("python3");
}

juce::StringArray engraveArguments (const juce::String& python, const juce::File& root, const juce::String& id,
                                    const juce::String& pick, int verdictKind, const juce::String& words)
{
    juce::StringArray args { python, root.getChildFile ("tools/ear_ledger.py").getFullPathName(), "verdict", "--round", id, "--winner",
                             pick.isEmpty() ? juce::String ("none") : pick, "--words", words };
    if (verdictKind == verdictAllFar)
        args.add ("--rejected");
    else if (verdictKind == verdictWinnerGood)
        args.add ("--accepted");
    return args;
}

juce::String engraveAnswerLine (const juce::String& output)
{
    const auto trimmed = output.trim();
    if (trimmed.isEmpty())
        return "round engraved";
    return trimmed.fromLastOccurrenceOf ("\n", false, false);
}

RoundLayout layoutRound (juce::Rectangle<int> bounds, int letterCount)
{
    RoundLayout L;
    const int x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();
    L.W = std::max (w - 20, 0);
    L.H = std::max (h - 12, 0);
    const int W = L.W, H = L.H;
    L.card = { x + 4, y + 1, std::max (w - 8, 0), std::max (h - 2, 0) };

    const int x0 = x + 10, c = std::min (90, W), y0 = y + 6, t = std::min (14, H);
    L.title = { x0, y0, c, t };
    L.idText = { x0, y0 + t, c, H - t };

    int cx = x0 + c, r = W - c;
    for (int i = 0; i < std::max (0, letterCount); ++i)
    {
        const int cw = std::min (r, 62);
        L.cells.push_back ({ cx, cx + cw, { cx + 2, y + 12, std::max (cw - 4, 0), std::max (H - 12, 0) } });
        cx += cw;
        r -= cw;
    }
    for (auto& v : L.verdicts)
    {
        const int bw = std::min (r, 86);
        v = { cx, cx + bw, { cx + 2, y + 14, std::max (bw - 4, 0), std::max (H - 16, 0) } };
        cx += bw;
        r -= bw;
    }
    const int ew = std::min (W, 92);
    L.engrave = { x + 10 + W - ew, x + 10 + W, { x + W - ew + 12, y + 12, std::max (ew - 4, 0), std::max (H - 12, 0) } };

    const int left = std::min (std::max (0, letterCount) * 62 + 364, W);
    L.words = { x + left + 10, y + 10, std::max (W - left - 100, 0), std::max (h - 20, 0) };
    L.clickTop = y + 6;
    L.clickBottom = y + 6 + H;
    return L;
}

RoundCellParts roundCellParts (juce::Rectangle<int> box)
{
    auto rest = box;
    const int a = std::min (box.getWidth(), 18);
    const int b = std::min (box.getWidth() - a, 16);
    RoundCellParts parts;
    parts.play = rest.removeFromLeft (a);
    parts.letter = rest.removeFromLeft (b);
    parts.star = rest;
    return parts;
}

RoundHit hitRound (const RoundLayout& L, int px, int py)
{
    if (py < L.clickTop || py >= L.clickBottom)
        return {};
    for (int i = 0; i < (int) L.cells.size(); ++i)
        if (L.cells[(size_t) i].contains (px))
            return { px >= L.cells[(size_t) i].end - 20 ? RoundHit::crown : RoundHit::play, i };
    for (int i = 0; i < 3; ++i)
        if (L.verdicts[i].contains (px))
            return { RoundHit::verdict, i };
    if (L.engrave.contains (px))
        return { RoundHit::engrave, 0 };
    return {};
}
} // namespace mivodaw::ears

/*
 * Finds the blind round still waiting for a ruling, builds the command that records the ruling,
 * and maps the strip's pixels to its parts. pendingRound lists the mapping files, drops those that
 * readLedgerPairs finds in the ledger and tries the rest by age until one has all its takes.
 * roundStamp reads only the status of the places that search depends on, so a caller can tell when
 * to skip it. layoutRound supplies both the boxes to paint and the spans that hitRound tests,
 * which keeps drawing and clicking in step. No state is kept between calls.
 */
#include "ears/RoundModel.h"
#include "base/Env.h"
#include "base/Json.h"
#include "base/ProjectPaths.h"
#include <algorithm>
#include <cstring>
#include <string_view>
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
    // getChildFile takes an absolute path as it stands, so this one line serves absolute and
    // relative values alike.
    return juce::File::getCurrentWorkingDirectory().getChildFile (base::envText (name));
}

bool statOf (const juce::File& f, struct stat& st)
{
    // stat follows symbolic links, so a link to a take counts as the take itself.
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
    // A file whose status cannot be read gets time 0 and therefore sorts as the oldest;
    // pendingRound still has to parse it before it can win.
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
    // The letter comes from the text of a mapping file and becomes part of a path, where a
    // separator or ".." would be followed out of the folder.
    return ! letter.containsChar ('/') && ! letter.containsChar ('\\') && ! letter.contains ("..");
}

bool LedgerPairs::decides (const juce::String& id) const
{
    return ids.count (id.toStdString()) > 0;
}

LedgerPairs readLedgerPairs (const juce::File& ledger, const juce::StringArray& askedIds)
{
    LedgerPairs pairs;
    // The regular-file test comes before the open because opening a named pipe for reading could
    // block the message thread.
    if (askedIds.isEmpty() || ! isRegularFile (ledger))
        return pairs;
    juce::FileInputStream in (ledger);
    if (! in.openedOk())
        return pairs;

    // Only the asked ids count, looked up without a copy of each value. An
    // id holding a quote ends a scanned value early: those are compared whole.
    std::vector<std::string> askedText, quoted;
    askedText.reserve ((size_t) askedIds.size());
    for (const auto& id : askedIds)
        (id.containsChar ('"') ? quoted : askedText).push_back (id.toStdString());
    // The set holds views into askedText's strings, so it is built only after that vector is
    // complete. Adding to or changing askedText later would leave the views dangling.
    std::unordered_set<std::string_view> asked (askedText.begin(), askedText.end());

    // Read in pieces through one buffer (a large ledger is neither held
    // whole nor cleared first); the last `window` bytes of a piece are
    // carried into the next so that a key and its value are never cut. A
    // value is at most a file name long.
    constexpr size_t piece = size_t (1) << 20;
    // Room for the 9 bytes of the key, a name of up to 255 bytes and its closing quote: 265 in
    // all.
    const size_t window = pairKey.size() + 256;
    std::unique_ptr<char[]> buffer (new char[piece + window]);
    char* const buf = buffer.get();
    // Bytes carried over from the previous piece. It never exceeds `window`, so a full read behind
    // it still fits the buffer.
    size_t kept = 0;
    for (bool last = false; ! last;)
    {
        const int n = in.read (buf + kept, (int) piece);
        // A short read does not end the loop, only an empty or failed one does. That final pass
        // adds no bytes but scans the carried ones to their end.
        last = n <= 0;
        const size_t have = kept + (size_t) std::max (0, n);
        // Keys starting at or after this offset wait for the next pass. A first full piece has
        // 1048576 bytes, so starts 0 to 1048310 are scanned now and the last 265 bytes are carried
        // over.
        const size_t limit = last ? have : have - std::min (have, window); // key starts scanned now

        // The key's rare letter is looked for, then the whole key around it.
        for (size_t at = 1; at <= limit && at < have;)
        {
            // `at` is where the 'p' may stand, one past the key's opening quote. That is why the
            // scan begins at 1 and a 'p' at `limit` itself still belongs to this pass.
            const auto* p = static_cast<const char*> (std::memchr (buf + at, 'p', std::min (limit + 1, have) - at));
            if (p == nullptr)
                break;
            const size_t start = (size_t) (p - buf) - 1;
            // Advanced before the comparison, so that a 'p' which is not part of the key cannot be
            // found again and loop forever.
            at = start + 2;
            if (have - start < pairKey.size() || std::memcmp (buf + start, pairKey.data(), pairKey.size()) != 0)
                continue;
            const char* from = buf + start + pairKey.size();
            const size_t rest = have - (start + pairKey.size());
            // A value without a closing quote in reach is ignored. Before the last pass more than
            // 256 bytes follow the key, so this happens only to values too long for a file name or
            // to a cut-off end of the ledger.
            if (const auto* to = static_cast<const char*> (std::memchr (from, '"', rest)))
            {
                const std::string_view value (from, (size_t) (to - from));
                if (asked.count (value) > 0)
                    pairs.ids.emplace (value);
            }
            // Requiring rest to exceed the id's length keeps the read of the closing quote inside
            // the buffer.
            for (const auto& q : quoted)
                if (rest > q.size() && std::memcmp (from, q.data(), q.size()) == 0 && from[q.size()] == '"')
                    pairs.ids.insert (q);
        }
        kept = have - limit;
        // memmove because the two ranges can overlap: with 300 bytes held, 265 of them move down
        // by only 35.
        std::memmove (buf, buf + limit, kept);
    }
    return pairs;
}

PendingRound pendingRound (const juce::File& root, const RoundPlaces& places)
{
    PendingRound chosen;
    if (! places.roundsFolder.isDirectory())
        return chosen;

    auto files = places.roundsFolder.findChildFiles (juce::File::findFiles, false, "*.mapping.json");
    // The folder listing comes in no promised order. Sorting by name fixes which round wins when
    // two have the same time, since the later sort is stable.
    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b) { return a.getFileName() < b.getFileName(); });
    if (files.isEmpty())
        return chosen;

    // Runs parallel to `files`: ids[i] belongs to files[i], and `undecided` carries i so that both
    // are found again after sorting.
    juce::StringArray ids;
    for (const auto& file : files)
        ids.add (file.getFileName().upToLastOccurrenceOf (".mapping.json", false, false));
    const auto ledger = readLedgerPairs (places.ledger, ids);

    // The oldest complete round wins (the first listed among equally old
    // ones): the undecided ones are tried oldest first, up to the first
    // complete one, so a folder of many pending rounds is not read whole.
    std::vector<std::pair<long long, int>> undecided;
    for (int i = 0; i < files.size(); ++i)
        if (! ledger.decides (ids[i]))
            undecided.emplace_back (modifiedNs (files.getReference (i)), i);
    std::stable_sort (undecided.begin(), undecided.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });

    const auto limits = mappingLimits();
    for (const auto& [time, i] : undecided)
    {
        juce::ignoreUnused (time);
        const auto& id = ids.getReference (i);
        juce::Result parsed = juce::Result::ok();
        const auto doc = base::parseJsonFile (files.getReference (i), limits, parsed);
        // A plain pointer to an object that `doc` keeps alive, so `doc` has to stay in scope while
        // the letters are read.
        auto* letterObject = doc.isObject() ? doc["letters"].getDynamicObject() : nullptr;
        // A damaged or half-written mapping file is passed over, so it does not hold back the
        // rounds after it.
        if (parsed.failed() || letterObject == nullptr)
            continue;

        juce::StringArray letters;
        for (const auto& p : letterObject->getProperties())
            letters.add (p.name.toString());
        letters.sort (false);

        // Starts false for a round without letters, which the loop below would otherwise leave as
        // complete. In the loop the letter is checked before its path is built and looked up.
        bool complete = ! letters.isEmpty();
        for (const auto& letter : letters)
            complete = complete && roundLetterStaysInSongs (letter) && isRegularFile (roundTakeFile (root, id, letter));
        if (complete)
            return { id, letters };
    }
    return chosen;
}

RoundStamp roundStamp (const juce::File& root, const RoundPlaces& places)
{
    RoundStamp stamp;
    // A place that is missing keeps -1 in its five slots, and the others stay at their own
    // positions, so a ledger that appears later changes the stamp.
    stamp.fields.fill (-1);
    auto* field = stamp.fields.data();
    for (const auto& f : { places.roundsFolder, root.getChildFile ("songs"), places.ledger })
    {
        struct stat st {};
        if (statOf (f, st))
        {
            const long long ns = (long long) st.st_mtim.tv_sec * 1000000000LL + (long long) st.st_mtim.tv_nsec;
            // The change time is included because a program can set a file's modification time
            // back but not its change time. Five values for three places fill the 15 fields
            // exactly; another value needs a larger array.
            for (const long long v : { (long long) st.st_dev, (long long) st.st_ino, (long long) st.st_size, ns,
                                       (long long) st.st_ctim.tv_sec * 1000000000LL + (long long) st.st_ctim.tv_nsec })
                *field++ = v;
            stamp.newestNs = std::max (stamp.newestNs, ns);
        }
        else
            field += 5;
    }
    return stamp;
}

juce::String roundToolPython (const juce::File& root) { return base::pythonFor (root); }

juce::StringArray engraveArguments (const juce::String& python, const juce::File& root, const juce::String& id,
                                    const juce::String& pick, int verdictKind, const juce::String& words)
{
    // One entry per argument, so words that hold spaces or quotes stay a single value.
    juce::StringArray args { python, root.getChildFile ("tools/ear_ledger.py").getFullPathName(), "verdict", "--round", id, "--winner",
                             pick.isEmpty() ? juce::String ("none") : pick, "--words", words };
    if (verdictKind == verdictAllFar)
        args.add ("--rejected");
    else if (verdictKind == verdictWinnerGood)
        args.add ("--accepted");
    return args;
}

juce::String engraveAnswerLine (const juce::String& output, int exitCode)
{
    const auto trimmed = output.trim();
    // Whatever the tool printed takes precedence over its exit code, which is used only when the
    // output is blank.
    if (trimmed.isEmpty())
        return exitCode == 0 ? juce::String ("round engraved")
                             : "ruling NOT engraved - the ledger tool ended with code " + juce::String (exitCode);
    // "a\nb\n" is trimmed first and gives "b"; a single line holds no line break and comes back
    // whole.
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

    // cx is the next free pixel and r the width left; both move by the same amount, so cx + r
    // stays at the right edge. Once r is 0 the remaining spans are empty and take no clicks.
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

    // 364 is the title's 90, three verdicts of 86 and a gap of 16. With bounds 800 wide at x 0 and
    // three letters, the verdicts end at 544, the words run from 560 to 690 and ENGRAVE's clicks
    // start at 698.
    const int left = std::min (std::max (0, letterCount) * 62 + 364, W);
    L.words = { x + left + 10, y + 10, std::max (W - left - 100, 0), std::max (h - 20, 0) };
    L.clickTop = y + 6;
    L.clickBottom = y + 6 + H;
    return L;
}

RoundCellParts roundCellParts (juce::Rectangle<int> box)
{
    auto rest = box;
    // A full cell's box of 58 splits into 18, 16 and 24. A box of 20 gives 18, 2 and nothing for
    // the star.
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
    // The crown zone is measured from the end of the click span, not of the painted box: a cell
    // spanning 100 to 162 crowns from 142 on. A cell squeezed to 20 pixels or fewer only crowns.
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

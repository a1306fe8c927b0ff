/*
 * Sends the prompt text to the parse server through a pair of files and turns its answer into what
 * the Send button, status line and lanes show. promptEdited only sets a due time; poll, which has
 * to be called repeatedly, writes the request once that time has come and then looks for a changed
 * answer file. The counter seq ties the two together: an answer with another number is dropped.
 * The caller passes what poll returns to lamp, which keeps the lit track and gives the look. The
 * self-test at the end drives the same path with answers it writes itself.
 */
#include "agentlink/RoutePreview.h"
#include "base/RootWrites.h"
#include "agentlink/ToolJson.h"
#include "base/OutsideValues.h"
#include "base/OwnerOnly.h"
#include "base/ProducerFile.h"
#include "base/WholeFile.h"

namespace mivodaw
{
namespace
{
    // 1 MiB, used both as the limit for reading the file and as the limit given to the JSON
    // parser.
    constexpr std::size_t answerMaxBytes = 1 << 20;

    juce::String routeTextOf (const juce::var& object, const char* key)
    {
        const auto v = object.getProperty (key, {});
        return v.isVoid() ? juce::String() : base::oneLine (v.toString(), base::outsideLineChars);
    }
} // namespace

RouteLook routeLook (const RouteAnswer& a)
{
    RouteLook look;
    if (a.route == "instant")
    {
        look.sendText = "INSTANT";
        look.green = true;
        look.tooltip = "zero tokens, ~5 ms: " + a.summary + "  -  enter";
        look.status = "route: INSTANT - " + a.summary + "  (the parse lane compiles this ask: no model, no wait)";
        return look;
    }
    look.sendText = "Send";
    look.tooltip = a.route == "cloud" ? "the producer model takes this ask  -  enter" : "send to the producer  -  enter";
    // The status is set only for a cloud route with a reason worth showing: "miss:no_pattern"
    // leaves the status line alone. An empty answer also ends here, with the plain Send look.
    if (a.route == "cloud" && a.why.isNotEmpty() && ! a.why.startsWith ("miss"))
        look.status = "route: producer model (" + a.why + ")";
    return look;
}

void RoutePreview::promptEdited()
{
    if (! enabled)
        return;
    // Each edit moves the due time: edits at 1000 and 1200 ms give one request at 1550 ms.
    dueMs = (nowMs ? nowMs() : juce::Time::getMillisecondCounter()) + debounceMs;
    if (dueMs == 0)
        dueMs = 1; // 0 means "none due"
}

juce::String RoutePreview::requestText (int seq, const juce::String& song, const juce::String& text)
{
    // JSON::toString adds the quotation marks and escapes, so quotes or line breaks in the prompt
    // cannot break the request.
    return "{\r\n  \"seq\": " + juce::String (seq) + ",\r\n  \"song\": " + juce::JSON::toString (song)
           + ",\r\n  \"text\": " + juce::JSON::toString (text) + "\r\n}";
}

std::vector<RouteAnswer> RoutePreview::poll (const juce::String& songName, const juce::String& promptText)
{
    std::vector<RouteAnswer> updates;
    const auto now = nowMs ? nowMs() : juce::Time::getMillisecondCounter();
    // Wrap-safe "now has reached due".
    if (dueMs != 0 && (juce::int32) (now - dueMs) >= 0)
    {
        // Cleared first, so one pause in typing gives one request. The number goes up before the
        // write, so from here on an answer to the previous text no longer matches.
        dueMs = 0;
        ++seq;
        const auto body = requestText (seq, songName, promptText).toStdString();
        base::makeFolderInRoot (exchangeDir);
        writeFileWhole (requestFile(), body.data(), body.size(), base::ownerOnlyFileMode); // a failed write: the next edit tries again
        // A blank prompt puts the button back and unlights the track at once, without waiting for
        // the server.
        if (promptText.trim().isEmpty())
            updates.push_back ({});
    }
    if (auto answer = readAnswer())
        updates.push_back (*answer);
    return updates;
}

std::optional<RouteAnswer> RoutePreview::readAnswer()
{
    const auto file = answerFile();
    const auto time = file.getLastModificationTime().toMilliseconds();
    // A missing file has the time 0, which equals the starting outTime, so nothing is opened
    // before the first answer. Any different time counts as a change, not only a later one.
    if (time == outTime)
        return std::nullopt;
    // Stored before the file is read, so a bad answer is tried and logged once and not on every
    // poll.
    outTime = time;

    // Only a plain file of the exchange folder is read (never a link, a pipe
    // or a device under the name); a refused, huge or deeply nested answer is
    // named once per change of the file; a missing or half-written one is
    // simply not an answer yet.
    auto opened = base::ProducerFile::open (file, exchangeDir, (juce::int64) answerMaxBytes);
    juce::MemoryBlock bytes;
    if (! opened.isOpen() || ! opened.readAll (bytes))
    {
        if (opened.refusal().isNotEmpty() && log)
            log ("[route] parse_preview_out.json ignored - " + opened.refusal());
        return std::nullopt;
    }
    juce::Result result = juce::Result::ok();
    const auto parsed = base::parseJson (static_cast<const char*> (bytes.getData()), bytes.getSize(), toolJsonLimits (answerMaxBytes), result);
    if (result.failed())
    {
        if (base::isJsonRefusal (result) && log)
            log ("[route] parse_preview_out.json ignored - " + result.getErrorMessage());
        return std::nullopt;
    }
    if (! isJsonObject (parsed) || parsed.isArray())
        return std::nullopt;
    const auto seqValue = parsed.getProperty ("seq", {});
    // A missing or unusable number becomes -1, which seq, counting up from 0, does not reach.
    const int answered = isJsonNumber (seqValue) ? base::outsideInt (seqValue, -1) : -1;
    if (answered != seq)
        return std::nullopt;
    return RouteAnswer { routeTextOf (parsed, "route"), routeTextOf (parsed, "summary"), routeTextOf (parsed, "why"), routeTextOf (parsed, "track") };
}

RoutePreview::Lamp RoutePreview::lamp (const RouteAnswer& a, bool runActive)
{
    Lamp out;
    // A route other than "instant" clears the lit track. This happens during a run too; only the
    // look is held back then.
    const auto lit = a.route == "instant" ? a.track : juce::String();
    if (lit != litTrack)
    {
        litTrack = lit;
        out.litChanged = true;
    }
    route = a.route;
    if (! runActive)
        out.look = routeLook (a);
    return out;
}
} // namespace mivodaw

namespace mivodaw
{
juce::String routeLampSelfTest (RoutePreview& preview, const RouteLampProbe& probe)
{
    // The answers below carry 7 or 6, so no request may be due here: poll would raise seq to 8 and
    // drop them all.
    preview.enabled = true;
    preview.seq = 7;
    const auto file = preview.answerFile();
    preview.exchangeDir.createDirectory();
    auto answer = [&] (const char* text)
    {
        file.replaceWithText (text);
        // Makes poll read the file again even when two writes get the same modification time.
        preview.outTime = 0;
        for (const auto& a : preview.poll ({}, "x"))
            probe.apply (a);
    };
    const bool twoLanes = probe.laneCount() >= 2;

    answer (R"({"seq": 7, "route": "instant", "summary": "mute the hats", "ms": 5, "track": "bass"})");
    const bool instant = probe.sendText() == "INSTANT" && probe.status().contains ("mute the hats");
    // With fewer than two lanes this is false while glow2 is true, so ok=1 needs at least two
    // lanes.
    const bool glow1 = twoLanes && probe.secondLaneLit();

    answer (R"({"seq": 7, "route": "cloud", "why": "miss:no_pattern"})");
    const bool cloud = probe.sendText() == "Send";
    const bool glow2 = ! twoLanes || ! probe.secondLaneLit();

    // Were this older answer accepted, the button would read "INSTANT".
    answer (R"({"seq": 6, "route": "instant", "summary": "stale"})");
    const bool stale = probe.sendText() == "Send";

    const bool ok = instant && cloud && stale && glow1 && glow2;
    preview.enabled = false;
    file.deleteFile();
    return juce::String::formatted ("[routelamp] instant=%d cloud=%d stale_ignored=%d glow=%d,%d ok=%d", (int) instant,
                                    (int) cloud, (int) stale, (int) glow1, (int) glow2, (int) ok);
}
} // namespace mivodaw

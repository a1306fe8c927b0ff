/*
 * Writes hand edits as single JSON lines and reads receipts back in two ways. Writing runs from
 * handReceiptLine, which turns track names into "track:<name>:notes" fields, through
 * appendReceiptLine to the file. cardsFromReceipt works on one receipt that is already parsed and
 * sorts its field strings into track and song cards, while collectTouchedPots reads the end of the
 * file itself and keeps track-and-parameter keys. Both readers rely on the "track:" prefix and on
 * the "origin" value that marks a hand receipt.
 */
#include "agentlink/HandReceipts.h"
#include "base/OutsideValues.h"
#include "agentlink/PrivateFiles.h"
#include "agentlink/ToolJson.h"
#include "base/ActivitySink.h"
#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace mivodaw
{
namespace
{
// Shared by every receipts file of the process: after one failed append, later failures only show
// in writeHandReceipt's return value.
bool receiptWarningGiven = false;

juce::var stringArray (const juce::StringArray& items)
{
    juce::Array<juce::var> list;
    for (const auto& s : items)
        list.add (s);
    return list;
}

// Anything but an array gives an empty list and items that are not strings are dropped, so a
// malformed "fields" value yields fewer cards or keys and not an error.
juce::StringArray stringsOf (const juce::var& v)
{
    juce::StringArray out;
    if (auto* a = v.getArray())
        for (const auto& item : *a)
            if (item.isString())
                out.add (item.toString());
    return out;
}
} // namespace

juce::String handReceiptLine (juce::int64 nowMs, const juce::String& songName, const juce::String& tool,
                              const juce::StringArray& trackNames, const juce::String& summary)
{
    juce::StringArray fields;
    for (const auto& name : trackNames)
        fields.add ("track:" + name + ":notes");

    auto* o = new juce::DynamicObject();
    // Milliseconds are rounded to hundredths of a second: 1234567 becomes 123456.7, then 123457,
    // then 1234.57.
    o->setProperty ("ts", (double) std::llround ((double) nowMs / 10.0) / 100.0);
    o->setProperty ("song", songName);
    o->setProperty ("tool", tool);
    o->setProperty ("fields", stringArray (fields));
    o->setProperty ("track_wild", juce::Array<juce::var>());
    o->setProperty ("summary", summary);
    o->setProperty ("origin", "hand");
    // The var takes ownership of the object here. The output must stay on one line, since the file
    // holds one receipt per line and collectTouchedPots splits it that way.
    return juce::JSON::toString (juce::var (o), true, 15);
}

bool appendReceiptLine (const juce::File& receipts, const juce::String& line)
{
    const auto bytes = (line + "\n").toStdString();
    // O_NOFOLLOW makes the open fail when the name is a symbolic link, and O_NONBLOCK makes it
    // fail at once on a pipe nobody reads, where it would otherwise block the message thread. The
    // mode 0600 applies only when the file is created here.
    const int fd = ::open (receipts.getFullPathName().toRawUTF8(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;

    // One write puts the whole line at the end, after whatever the agent
    // appended meanwhile; a short write (a full disk) is finished in place.
    const bool written = writeAllBytes (fd, bytes);
    // Closes even after a failed write, so the descriptor is not leaked; an error reported only at
    // close also counts as a failure.
    const bool closed = ::close (fd) == 0;
    return written && closed;
}

bool writeHandReceipt (const juce::File& receipts, const juce::String& songName, const juce::String& tool,
                       const juce::StringArray& trackNames, const juce::String& summary)
{
    const auto line = handReceiptLine (juce::Time::currentTimeMillis(), songName, tool, trackNames, summary);
    if (appendReceiptLine (receipts, line))
        return true;

    if (! receiptWarningGiven)
    {
        receiptWarningGiven = true;
        logLine ("[ui] could not append to " + receipts.getFullPathName() + " (" + juce::String (std::strerror (errno))
                 + ") - the agent will not see hand edits");
    }
    return false;
}

void resetHandReceiptWarning() { receiptWarningGiven = false; }

//==============================================================================
namespace
{
// The track name of a "track:<name>[:...]" field.
juce::String trackKeyOf (const juce::String& field)
{
    // Skips the six characters of "track:", so callers must have checked that prefix.
    // "track:Bass:notes" gives "Bass", and a field with no second colon gives all the rest.
    const auto rest = field.substring (6);
    const int colon = rest.indexOfChar (':');
    return colon < 0 ? rest : rest.substring (0, colon);
}

// The field's ending decides first and the tool only when no ending matches, so a ":fx" field of
// add_track is still an fx card. `none` tells the caller to make no card, and the returned kind is
// then meaningless. It is set for ":slots", and for a field nothing else recognises when the
// receipt has a non-empty "track_wild".
ReceiptCardKind cardKindFor (const juce::String& field, const juce::String& tool, bool wild, bool& none)
{
    none = false;
    if (field.endsWith (":fx")) return ReceiptCardKind::fx;
    if (field.endsWith (":source")) return ReceiptCardKind::sound;
    if (field.endsWith (":sends")) return ReceiptCardKind::sends;
    if (field.endsWith (":automation")) return ReceiptCardKind::motion;
    if (field.endsWith (":gainDb") || field.endsWith (":pan")) return ReceiptCardKind::mix;
    if (field.endsWith (":slots"))
    {
        none = true;
        return ReceiptCardKind::mix;
    }
    if (tool == "add_track" || tool == "use_preset")
        return ReceiptCardKind::sound;
    none = wild;
    return ReceiptCardKind::mix;
}
} // namespace

ReceiptCards cardsFromReceipt (const juce::var& receipt, const juce::String& songName)
{
    ReceiptCards out;
    if (! isJsonObject (receipt) || receipt.isArray())
        return out;
    // Hand receipts make no cards, and a receipt of another song leaves `applies` false with every
    // list empty.
    if (receipt["origin"].toString() == "hand" || receipt["song"].toString() != songName)
        return out;

    out.applies = true;
    out.tool = base::oneLine (receipt["tool"].toString(), base::outsideNameChars);
    const auto summary = base::oneLine (receipt["summary"].toString(), base::outsideLineChars);
    // An edit touches a few things: a receipt naming thousands would make
    // the cards (found by name, one by one) cost the window seconds.
    auto fields = stringsOf (receipt["fields"]);
    if (fields.size() > maxReceiptFields)
        fields.removeRange (maxReceiptFields, fields.size() - maxReceiptFields);
    const auto* wildList = receipt["track_wild"].getArray();
    const bool wild = wildList != nullptr && ! wildList->isEmpty();

    // Collected apart from the cards, so a track whose fields yield no card, such as one with only
    // ":slots", still counts as touched. The names stay as the receipt wrote them, while the cards
    // below carry the cut form.
    for (const auto& f : fields)
        if (f.startsWith ("track:"))
            out.touchedTracks.addIfNotAlreadyThere (trackKeyOf (f));

    bool buses = false, master = false, automation = false;
    for (const auto& f : fields)
    {
        if (f == "buses" || f.startsWith ("bus:"))
            buses = true;
        else if (f == "master" || f == "masterGainDb" || f.startsWith ("meta:master"))
            master = true;
        else if (f == "meta:automation" || f == "automation")
            automation = true;
    }
    // Buses and master can each get a card, but automation gets one only when neither was touched:
    // "buses" with "automation" shows just the buses card.
    auto songCard = [&] (ReceiptCardKind kind, const juce::String& name) { out.songCards.push_back ({ kind, out.tool, name, summary }); };
    if (buses)
    {
        songCard (ReceiptCardKind::buses, "buses");
        if (master)
            songCard (ReceiptCardKind::master, "master");
    }
    else if (master)
        songCard (ReceiptCardKind::master, "master");
    else if (automation)
        songCard (ReceiptCardKind::motion, "master");

    for (const auto& f : fields)
    {
        if (! f.startsWith ("track:"))
            continue;
        const auto key = base::oneLine (trackKeyOf (f), base::outsideNameChars);
        if (key.isEmpty())
            continue;
        bool none = false;
        const auto kind = cardKindFor (f, out.tool, wild, none);
        if (none)
            continue;
        // One card per track and kind: "track:Bass:gainDb" and "track:Bass:pan" are both mix and
        // give a single card, while "track:Bass:fx" adds a second.
        const bool seen = std::any_of (out.trackCards.begin(), out.trackCards.end(),
                                       [&] (const ReceiptCard& c) { return c.name == key && c.kind == kind; });
        if (! seen)
            out.trackCards.push_back ({ kind, out.tool, key, summary });
    }
    return out;
}

std::vector<ReceiptCard> selectionCards (const Song& song, const std::set<int>& selectedTracks)
{
    std::vector<ReceiptCard> cards;
    for (const int i : selectedTracks)
    {
        // The selection may hold an index past the end of the song's tracks; it is skipped before
        // it can be used as a subscript.
        if (! juce::isPositiveAndBelow (i, (int) song.tracks.size()))
            continue;
        const auto& track = song.tracks[(size_t) i];
        if (track.fx.empty())
            cards.push_back ({ ReceiptCardKind::sound, "selected", track.name, "selected voice" });
        else
            cards.push_back ({ ReceiptCardKind::fx, "selected", track.name, "selected rack" });
    }
    return cards;
}

//==============================================================================
TouchedPots collectTouchedPots (const juce::File& receipts, const juce::String& songName, bool handEdits)
{
    TouchedPots out;
    if (songName.isEmpty() || ! receipts.existsAsFile())
        return out;

    juce::FileInputStream in (receipts);
    if (! in.openedOk())
        return out;

    constexpr juce::int64 window = 65536;
    const auto size = in.getTotalLength();
    // A file of 100000 bytes is read from 34464, which can fall inside a line. The remnant of that
    // line is either passed over by the text test below or fails to parse and is counted as
    // skipped. A file shorter than the window is read from 0.
    in.setPosition (juce::jmax ((juce::int64) 0, size - window));
    juce::MemoryBlock block;
    in.readIntoMemoryBlock (block, window);
    const auto text = juce::String::fromUTF8 ((const char*) block.getData(), (int) block.getSize());

    // A plain text test before parsing, in the single-line form every
    // receipt is written in.
    const auto songMember = "\"song\": " + juce::JSON::toString (songName);
    const juce::String handMember = "\"origin\": \"hand\"";

    for (const auto& line : juce::StringArray::fromLines (text))
    {
        // With handEdits false this drops lines holding the hand marker, with true it drops those
        // lacking it, so one call never mixes the two sources.
        if (! line.contains (songMember) || line.contains (handMember) != handEdits)
            continue;

        juce::Result result = juce::Result::ok();
        const auto r = base::parseJson (line, toolJsonLimits ((std::size_t) window), result);
        if (! isJsonObject (r) || r.isArray())
        {
            ++out.skippedLines;
            continue;
        }

        for (const auto& f : stringsOf (r["fields"]))
        {
            // The last colon parts the track from the parameter: in "track:Bass:gainDb" it is at
            // 10, giving "Bass|gainDb". In "track:Bass" the last colon is the prefix's own at 5,
            // below 6, so a field with no parameter adds no key.
            const int last = f.lastIndexOfChar (':');
            if (f.startsWith ("track:") && last >= 6)
                out.keys.insert (f.substring (6, last) + "|" + f.substring (last + 1));
        }

        // For this tool the parameter is also taken from the summary: "Bass.cutoff = 0.5" has its
        // first dot at 4 and " = " at 11, giving "Bass|cutoff". A summary without both adds
        // nothing, and a key already found in the fields is kept once by the set.
        if (r["tool"].toString() == "set_track_param")
        {
            const auto summary = r["summary"].toString();
            const int dot = summary.indexOfChar ('.');
            const int eq = dot < 0 ? -1 : summary.indexOf (dot + 1, " = ");
            if (dot >= 0 && eq > dot)
                out.keys.insert (summary.substring (0, dot) + "|" + summary.substring (dot + 1, eq));
        }
    }

    if (out.skippedLines > 0)
        std::fprintf (stderr, "[agentlink] skipped %d unreadable receipt lines of %s\n", out.skippedLines,
                      receipts.getFullPathName().toRawUTF8());
    return out;
}
} // namespace mivodaw

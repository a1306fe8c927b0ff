/*
 * Backs the review of a proposed song: signals listeners when the stand changes, reads the take,
 * words its changes and verdicts, and moves or logs it on disk. Apart from the listener list, the
 * functions keep no state and work on what they are handed. Track position ties the data together:
 * entry i of the changes belongs to track i of the song and of the take. A passed take goes from
 * the `_prop_` file into `.passed` and can come back by the reverse rename. File operations answer
 * false on failure, and those that build a path from a song name check that name first.
 */
#include "studio/TakeStand.h"
#include "base/RootWrites.h"
#include "studio/ProducerSongs.h"
#include "studio/Verification.h"
#include "agentlink/TakeMerge.h"
#include "base/AudioReaderGuard.h"
#include "base/Json.h"
#include "base/WholeFile.h"
#include "song/SongFile.h"
#include "theme/TrackColour.h"
#include <cmath>
#include <cstdio>
#include <cstring>

namespace mivodaw::studio
{
int TakeStand::addChangeListener (std::function<void()> listener)
{
    // Ids start at 1 and only count up, so the id of a removed listener is not handed out again
    // and a late second removal cannot hit someone else.
    const int id = nextListenerId++;
    listeners.emplace_back (id, std::move (listener));
    return id;
}

void TakeStand::removeChangeListener (int id)
{
    // An id that is not in the list leaves it as it was.
    listeners.erase (std::remove_if (listeners.begin(), listeners.end(), [id] (const auto& l) { return l.first == id; }),
                     listeners.end());
}

void TakeStand::changed()
{
    // A copy: a listener may remove itself while it is called.
    const auto current = listeners;
    // The round runs over the list as it stood at the start: a listener added during it is first
    // called at the next change, and one removed during it is still called in this round.
    for (const auto& l : current)
        if (l.second)
            l.second();
}

bool liveSwapDue (const Song& take, double lastBeat, double beat)
{
    // A loop wrap shows as a jump back: from beat 16 to beat 0, 15.5 > 0 makes the swap due. A
    // step back of half a beat or less does not count as a wrap and is left to the bar comparison.
    if (lastBeat - 0.5 > beat)
        return true;

    // With four beats to the bar, going from beat 3.9 to 4.1 moves the rounded-down bar from 0 to
    // 1 and the swap is due; from 4.1 to 4.9 both are 1 and it waits.
    return std::floor (take.beatToBar (lastBeat)) != std::floor (take.beatToBar (beat));
}

int findRollDelta (const juce::String& name, const Song& song, const Song& take, const SongChanges& changes)
{
    if (name.isEmpty())
        return -1;
    // The song's tracks are searched first and the first match wins. The take is searched only
    // past the song's length, so the position found means the same track in the changes list.
    int position = -1;
    for (size_t i = 0; i < song.tracks.size() && position < 0; ++i)
        if (song.tracks[i].name == name)
            position = (int) i;
    for (size_t i = song.tracks.size(); i < take.tracks.size() && position < 0; ++i)
        if (take.tracks[i].name == name)
            position = (int) i;
    return position < (int) changes.tracks.size() ? position : -1;
}

//==============================================================================
bool readTakeFile (const juce::File& file, Song& take)
{
    auto read = readProducerSong (file, file.getParentDirectory(), maxTakeBytes);
    if (! read.ok)
        return false;
    // The caller's song is replaced only after a successful read, so a failed one leaves it
    // intact.
    take = std::move (read.song);
    return true;
}

juce::StringArray takeItemsFor (const SongChanges& changes, const Song& song, const Song& take)
{
    juce::StringArray items;
    // Tracks are compared by position, not by name. An unchanged track gives no item, so an item's
    // index is not its track's position: with three song tracks, four take tracks and only the
    // second track changed, item 0 is "changed" and item 1 is "added".
    for (size_t i = 0; i < changes.tracks.size(); ++i)
    {
        const bool inSong = i < song.tracks.size(), inTake = i < take.tracks.size();
        const auto& d = changes.tracks[i];
        if (inTake && ! inSong)
            items.add ("added|" + take.tracks[i].name);
        else if (inSong && ! inTake)
            items.add ("removed|" + song.tracks[i].name);
        else if (inSong && (! d.added.empty() || ! d.removed.empty() || ! d.lines.isEmpty()))
            items.add ("changed|" + song.tracks[i].name);
    }
    if (! changes.lines.isEmpty())
        items.add ("settings|song settings");
    return items;
}

juce::StringArray takeSummaryLines (const SongChanges& changes, const juce::String& verification)
{
    juce::StringArray lines;
    bool notes = false;
    // The count covers song-level and per-track lines, but only the song-level ones are listed
    // below it. Two song lines and three lines on one track give "5 property changes" followed by
    // the two song lines.
    int props = changes.lines.size();
    for (const auto& t : changes.tracks)
    {
        notes = notes || ! t.added.empty() || ! t.removed.empty();
        props += t.lines.size();
    }
    if (notes)
        lines.add (movedNotesSummary (changes.tracks));
    if (props > 0)
        lines.add (juce::String (props) + " property changes");
    lines.addArray (changes.lines);
    if (verification.isNotEmpty())
        lines.insert (0, verification);
    return lines;
}

juce::String takeLogLine (const juce::StringArray& summaryLines)
{
    return "[take] " + (summaryLines.isEmpty() ? juce::String ("(no changes detected)") : summaryLines.joinIntoString ("  |  "));
}

juce::File currentTakeRender (const juce::File& songsFolder, const juce::String& songName)
{
    // The name goes into a path, so one with path parts must be turned away before it can point
    // outside the songs folder.
    if (! isPlainSongName (songName))
        return {};
    const auto render = songsFolder.getChildFile ("_prop_" + songName + ".wav");
    const auto take = songsFolder.getChildFile ("_prop_" + songName + ".json");
    if (! render.existsAsFile() || ! take.existsAsFile())
        return {};
    // Equal times count as current, since a render written right after its take can carry the same
    // timestamp.
    return render.getLastModificationTime() >= take.getLastModificationTime() ? render : juce::File();
}

bool projectIsEmpty (const Song& song)
{
    for (const auto& t : song.tracks)
    {
        // Only content counts: tracks that hold nothing but names or settings still leave the
        // project empty.
        if (! t.notes.empty() || ! t.audioClips.empty())
            return false;
        for (const auto& slot : t.slots)
            if (slot.filled)
                return false;
    }
    return true;
}

juce::String verificationText (const juce::var& v)
{
    // The summary line reads as the badge does; a bare string is an older
    // producer's own wording and is shown as it came.
    if (v.isString())
        return v.toString().trim();
    return verificationLabel (v, false).text;
}

juce::String heldBackElement (const juce::String& track, const juce::String& key, const Song& song)
{
    // The key's first field is the start in thousandths of a beat, the second the pitch. "8000:61"
    // on the track "bass", with four beats to the bar, gives "bass: C#4 @ b3.00".
    const auto fields = juce::StringArray::fromTokens (key, ":", {});
    if (fields.size() < 2)
        return {};

    static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    const int pitch = fields[1].getIntValue();
    // The remainder in C++ keeps the sign, so 12 is added to keep the index within 0 to 11: pitch
    // -1 gives index 11, a B. The octave is rounded down for the same reason.
    const int index = ((pitch % 12) + 12) % 12;
    const int octave = (int) std::floor (pitch / 12.0) - 1;
    const double bar = song.beatToBar (fields[0].getDoubleValue() / 1000.0) + 1.0;
    return track + ": " + names[index] + juce::String (octave) + " @ b" + juce::String (bar, 2);
}

juce::String keepFields (bool cherry, const std::map<juce::String, std::set<juce::String>>& heldBack, const Song& song)
{
    // Builds a fragment rather than an object: each field ends in a comma, so the caller can
    // splice it in front of another field, and nothing to report gives an empty string.
    juce::String fields;
    if (cherry)
        fields << "\"cherry\": true,";

    // The elements come out by track name and then by key as text, not by time: "10000:60" stands
    // before "8000:60". Keys too short to read are dropped, and if none remain the field is left
    // out.
    juce::Array<juce::var> elements;
    for (const auto& [track, keys] : heldBack)
        for (const auto& key : keys)
            if (const auto e = heldBackElement (track, key, song); e.isNotEmpty())
                elements.add (e);
    if (! elements.isEmpty())
        fields << "\"held_back\": " << juce::JSON::toString (juce::var (elements), false) << ",";
    return fields;
}

juce::String passFields (const juce::String& reason)
{
    const auto r = reason.trim();
    // Writing the reason through JSON adds its quotes and escapes quotes or line breaks inside it,
    // which would otherwise break the request.
    return r.isEmpty() ? juce::String() : "\"reason\": " + juce::JSON::toString (juce::var (r), true) + ",";
}

juce::String auditionLine (bool on, bool gapless, double elapsedMs)
{
    juce::String line = on ? "[ui] transport + canvas -> PROPOSAL (preview, read-only)" : "[ui] transport + canvas -> current song";
    if (gapless)
        line << " - gapless, the music never stopped";
    // At exactly 120 ms no time is shown; 132.5 gives " (132.5 ms)".
    if (elapsedMs > 120.0)
    {
        char text[64];
        std::snprintf (text, sizeof (text), "%g", elapsedMs);
        line << " (" << text << " ms)";
    }
    return line;
}

juce::String levelMatchLine (double offsetDb, double songLufs)
{
    // The direction is carried by the word, so the number is shown without its sign; an offset of
    // zero reads as "0.0 dB up".
    return "[ui] level-matched: the take plays " + juce::String (std::abs (offsetDb), 1) + " dB "
           + (offsetDb < 0 ? "down" : "up") + " to the song's " + juce::String (songLufs, 1)
           + " LUFS (Settings > Level-match auditions)";
}

juce::String levelMatchSwitchLine (bool on, bool fromJewel)
{
    return juce::String ("[ui] level-matched auditions ") + (on ? "on" : "off") + (fromJewel ? " (the MATCH jewel toggles it)" : "");
}

bool takeAutomatesMasterGain (const Song& take)
{
    // A lane counts by its target alone, even when it has no points.
    for (const auto& lane : take.automation)
        if (lane.target == "masterGainDb")
            return true;
    return false;
}

bool keepWatchdogDue (bool keepPending, juce::uint32 keepSentMs, juce::uint32 nowMs) noexcept
{
    // The unsigned difference stays right when the millisecond clock wraps: sent at 4294967000 and
    // checked at 120000, it is 120296, so the watchdog is due. A send time of 0 means no KEEP was
    // sent and is never due.
    return keepPending && keepSentMs != 0 && (juce::uint32) (nowMs - keepSentMs) > keepWatchdogMs;
}

//==============================================================================
bool isPlainSongName (const juce::String& name)
{
    // A name that `createLegalFileName` would alter is refused instead of cleaned, so two
    // different song names cannot end up on the same file.
    return name.isNotEmpty() && ! name.containsAnyOf ("/\\") && name != "." && name != ".."
           && ! name.containsChar (0) && juce::File::createLegalFileName (name) == name;
}

static bool isPassedTakeOf (const juce::String& fileName, const juce::String& songName)
{
    if (! fileName.startsWith (songName + "-") || ! fileName.endsWith (".json"))
        return false;
    // The part between "<song>-" and ".json" must be all digits. For the song "Bass",
    // "Bass-1700.json" matches, while "Bass-2-1700.json" leaves "2-1700" and belongs to the song
    // "Bass-2".
    const auto stamp = fileName.substring (songName.length() + 1, fileName.length() - 5);
    return stamp.isNotEmpty() && stamp.containsOnly ("0123456789");
}

juce::Array<juce::File> passedTakes (const juce::File& songsDir, const juce::String& songName)
{
    juce::Array<juce::File> files;
    if (! isPlainSongName (songName))
        return files;

    for (const auto& f : songsDir.getChildFile (".passed").findChildFiles (juce::File::findFiles, false, "*.json"))
        if (isPassedTakeOf (f.getFileName(), songName))
            files.add (f);

    // The folder listing has no promised order. Natural order compares the stamps as numbers, so
    // 999 comes before 1000. Archiving deletes from the front and restaging takes the last, so
    // both depend on this sort.
    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
               { return a.getFileName().compareNatural (b.getFileName(), false) < 0; });
    return files;
}

bool archivePassedTake (const juce::File& songsDir, const juce::String& songName, juce::int64 nowMs)
{
    if (! isPlainSongName (songName))
        return false;
    const auto proposal = songsDir.getChildFile ("_prop_" + songName + ".json");
    if (! proposal.existsAsFile())
        return false;

    const auto folder = songsDir.getChildFile (".passed");
    if (! base::makeFolderInRoot (folder))
        return false;

    // Two passes within one millisecond never overwrite each other.
    auto target = folder.getChildFile (songName + "-" + juce::String (nowMs) + ".json");
    while (target.exists())
        target = folder.getChildFile (songName + "-" + juce::String (++nowMs) + ".json");
    // The rename stands last so that it runs only when both paths are allowed. If any of the three
    // fails, the proposal stays where it was and no older take is deleted.
    if (base::rootWriteRefusal (proposal).isNotEmpty() || base::rootWriteRefusal (target).isNotEmpty()
        || std::rename (proposal.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
        return false;

    // Listed after the move, so the new take is counted: six held deletes the oldest one, while
    // with five or fewer the loop does not run.
    const auto held = passedTakes (songsDir, songName);
    for (int i = 0; i < held.size() - passedTakesKept; ++i)
        held[i].deleteFile();
    return true;
}

bool restagePassedTake (const juce::File& songsDir, const juce::String& songName)
{
    const auto held = passedTakes (songsDir, songName);
    if (held.isEmpty())
        return false;
    const auto proposal = songsDir.getChildFile ("_prop_" + songName + ".json");
    // The rename takes the file out of the passed folder, so a second call brings back the take
    // passed before it.
    return base::rootWriteRefusal (held.getLast()).isEmpty() && base::rootWriteRefusal (proposal).isEmpty()
           && std::rename (held.getLast().getFullPathName().toRawUTF8(), proposal.getFullPathName().toRawUTF8()) == 0;
}

//==============================================================================
static juce::var motionOf (const std::vector<SongAuto>& lanes)
{
    juce::Array<juce::var> motion;
    for (const auto& lane : lanes)
    {
        const size_t n = lane.points.size();
        // Rounding the stride up keeps at most 32 points per lane, the first always among them:
        // 100 points give a stride of 4 and 25 points, 33 give a stride of 2 and 17.
        const size_t stride = n > 32 ? (n + 31) / 32 : 1;
        juce::Array<juce::var> points;
        for (size_t i = 0; i < n; i += stride)
            points.add (juce::Array<juce::var> { lane.points[i].beat, lane.points[i].v });
        auto* o = new juce::DynamicObject();
        o->setProperty ("target", lane.target);
        o->setProperty ("points", points);
        motion.add (juce::var (o));
    }
    return motion;
}

juce::var verdictRecord (int verdict, double nowSeconds, const Song& cardSong, const SongChanges& changes,
                         const juce::StringArray& cardTracks, const VerdictRack& rack)
{
    auto* r = new juce::DynamicObject();
    // The var takes shared ownership of the raw object at once; `r` stays valid for as long as
    // `record` holds it.
    juce::var record (r);
    r->setProperty ("t", nowSeconds);
    // Any value other than 1 is recorded as a reject.
    r->setProperty ("verdict", verdict == 1 ? "accept" : "reject");
    r->setProperty ("bpm", cardSong.bpm);
    r->setProperty ("key", cardSong.key);
    r->setProperty ("lengthBars", cardSong.lengthBars);

    auto names = cardTracks;
    // The sort is case-sensitive, so capitals come before small letters; it works on a copy and
    // leaves the caller's list alone.
    names.sort (false);
    juce::Array<juce::var> cards;
    for (const auto& name : names)
    {
        size_t i = 0;
        while (i < cardSong.tracks.size() && cardSong.tracks[i].name != name)
            ++i;
        // A name without a track in the card song, such as that of a removed track, gets no card.
        if (i == cardSong.tracks.size())
            continue;

        const auto& t = cardSong.tracks[i];
        auto* c = new juce::DynamicObject();
        c->setProperty ("track", name);
        c->setProperty ("source", t.sourceRef);
        c->setProperty ("color", trackColour (t.color, (int) i).toString());
        c->setProperty ("notes", notesToCompactVar (t.notes, 1200));
        // A track position the changes do not reach still gets its card, with its notes but
        // without "added", "removed" and "props".
        if (i < changes.tracks.size())
        {
            const auto& d = changes.tracks[i];
            c->setProperty ("added", notesToCompactVar (d.added, 800));
            c->setProperty ("removed", notesToCompactVar (d.removed, 800));
            juce::Array<juce::var> props;
            for (const auto& line : d.lines)
                props.add (line);
            c->setProperty ("props", props);
            if (! d.automation.empty())
                c->setProperty ("motion", motionOf (d.automation));
        }
        cards.add (juce::var (c));
    }
    r->setProperty ("cards", cards);

    if (rack.modules.isArray() && rack.modules.size() > 0)
    {
        r->setProperty ("rack", rack.modules);
        // The default loudness of 999.0 lies above this limit, so a rack given without a
        // measurement is recorded without "ears".
        if (rack.lufs < 900.0)
            r->setProperty ("ears", juce::Array<juce::var> { rack.lufs, rack.peakDb, rack.clipped });
    }
    return record;
}

bool appendVerdictRecord (const juce::File& ledger, const juce::var& record)
{
    if (! base::makeFolderInRoot (ledger.getParentDirectory()) || base::rootWriteRefusal (ledger).isNotEmpty())
        return false;

    // A ledger that does not exist yet has size 0 and goes straight to the append.
    if (ledger.getSize() > 700000)
    {
        juce::StringArray lines;
        lines.addLines (ledger.loadFileAsString());
        lines.removeEmptyStrings (false);
        // Blank lines are gone by now, so the 32 kept are real records. Of 5000 lines the first
        // 4968 go; with 32 or fewer nothing is removed.
        lines.removeRange (0, lines.size() - 32);
        const auto text = lines.joinIntoString ("\n") + "\n";
        // If the shortened ledger cannot be written, the new record is not appended either.
        if (! mivodaw::writeFileWhole (ledger, text.toRawUTF8(), std::strlen (text.toRawUTF8())))
            return false;
    }

    // One write of the whole line, so a crash leaves the line whole or absent.
    const auto line = juce::JSON::toString (record, true, 15) + "\n";
    // The stream opens an existing file at its end, which is what makes this an append. The JSON
    // is on one line with line breaks inside strings escaped, so one record stays one line.
    juce::FileOutputStream out (ledger, 0); // unbuffered: the line goes out in one write
    if (! out.openedOk() || ! out.write (line.toRawUTF8(), std::strlen (line.toRawUTF8())))
        return false;
    out.flush();
    // The status is read after the flush, so an error while flushing also counts as a failure.
    return out.getStatus().wasOk();
}
} // namespace mivodaw::studio

namespace mivodaw
{
juce::var notesToCompactVar (const std::vector<SongNote>& notes, int limit)
{
    juce::Array<juce::var> out;
    const size_t count = notes.size();
    // Rounding up keeps the result within the limit: 2500 notes at a limit of 1200 give a step of
    // 3 and 834 notes. A limit of zero or less turns the thinning off.
    const size_t k = limit > 0 && count > (size_t) limit ? (count + (size_t) limit - 1) / (size_t) limit : 1;
    for (size_t i = 0; i < count; i += k)
    {
        const auto& n = notes[i];
        // A note at beat 1.5, 0.25 long, with pitch 60 and velocity 0.8 becomes [1500, 250, 60,
        // 80].
        out.add (juce::Array<juce::var> { (int) std::round (n.start * 1000.0), (int) std::round (n.len * 1000.0), n.pitch,
                                          (int) std::round (n.vel * 100.0) });
    }
    return out;
}

std::vector<float> audioPeakEnvelope (const juce::File& file, int buckets)
{
    std::vector<float> peaks;
    if (buckets <= 0)
        return peaks;

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const auto reader = base::openAudioReader (file, formats);
    if (reader == nullptr || reader->lengthInSamples <= 0)
        return peaks;

    const juce::int64 length = reader->lengthInSamples;
    // At least one sample per bucket, so a file with fewer samples than buckets still moves
    // forward.
    const juce::int64 perBucket = std::max<juce::int64> (1, length / buckets);
    // The cap bounds the buffer however long the file is; in a longer bucket only the beginning is
    // measured.
    const int block = (int) std::min<juce::int64> (perBucket, 65536);
    const int channels = (int) reader->numChannels;
    juce::AudioBuffer<float> buffer (std::max (1, channels), block);

    for (int i = 0; i < buckets; ++i)
    {
        const juce::int64 remaining = length - i * perBucket;
        // Reached when the file has fewer samples than buckets: 50 samples over 200 buckets end
        // after 50 peaks, so callers must go by the size of the result.
        if (remaining <= 0)
            break;
        const int n = (int) std::min<juce::int64> (remaining, block);
        buffer.clear();
        reader->read (&buffer, 0, n, i * perBucket, true, true);
        float peak = 0.0f;
        for (int c = 0; c < channels; ++c)
            peak = std::max (peak, buffer.getMagnitude (c, 0, n));
        peaks.push_back (peak);
    }
    return peaks;
}
} // namespace mivodaw

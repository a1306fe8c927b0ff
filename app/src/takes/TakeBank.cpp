/*
 * Reads and edits the earlier passes stored under a track's "takes" key, and builds the menu that
 * offers them. Both edits work alike: they check the indices, copy the whole song into a BankEdit,
 * change only that copy and set a status line. The song passed in stays as it was, and a refused
 * edit returns with `changed` false and a default song. A take is named by its position in the
 * bank, so an index from the menu holds only until the bank's order changes.
 */
#include "takes/TakeBank.h"
#include "song/SongFile.h"
#include <algorithm>
#include <cmath>

namespace mivodaw::takes
{
namespace
{
const juce::Identifier takesKey ("takes");

// Stable, so notes with equal starts keep their order: after a comp, the kept live notes stay
// ahead of the take's notes added behind them.
void sortByStart (std::vector<SongNote>& notes)
{
    std::stable_sort (notes.begin(), notes.end(), [] (const SongNote& a, const SongNote& b) { return a.start < b.start; });
}

// The track's extra keys with a new bank; the object is copied, never shared
// with the song it came from (an undo snapshot keeps the old one).

bool validTake (const Song& song, int track, int take)
{
    if (! juce::isPositiveAndBelow (track, (int) song.tracks.size()))
        return false;
    const auto& t = song.tracks[(size_t) track];
    const auto* list = t.extra.getProperty (takesKey, {}).getArray();
    return list != nullptr && juce::isPositiveAndBelow (take, list->size());
}
} // namespace

// Returns a copy; changes to it reach the track only through setBankedTakes.
juce::Array<juce::var> bankedTakes (const SongTrack& track)
{
    if (const auto* list = track.extra.getProperty (takesKey, {}).getArray())
        return *list;
    return {};
}

void setBankedTakes (SongTrack& track, const juce::Array<juce::var>& bank)
{
    // A track whose extra holds no object gets a new one with just this key.
    juce::DynamicObject::Ptr extra = track.extra.getDynamicObject() != nullptr ? track.extra.getDynamicObject()->clone()
                                                                               : juce::DynamicObject::Ptr (new juce::DynamicObject());
    extra->setProperty (takesKey, juce::var (bank));
    track.extra = juce::var (extra.get());
}

juce::String bankedTakeName (const juce::var& take, int position)
{
    const auto name = take.getProperty ("name", {});
    return name.isString() ? name.toString() : "take " + juce::String (position + 1);
}

int bankedNoteCount (const juce::var& take)
{
    const auto* notes = take.getProperty ("notes", {}).getArray();
    return notes != nullptr ? notes->size() : 0;
}

juce::String barSpanText (const Song& meterSong, double from, double to)
{
    const int first = (int) meterSong.beatToBar (from) + 1;
    // The end is exclusive: the 1e-9 keeps a span that ends on a bar line from counting the next
    // bar. With beatToBar giving 1.0 and 3.0, first is 2 and last is ceil (2.999999999) = 3, so
    // "2-3".
    const int last = (int) std::ceil (meterSong.beatToBar (to) - 1e-9);
    return juce::String (first) + "-" + juce::String (last);
}

juce::String noBankedTakesText (const juce::String& trackName) { return "no banked takes on " + trackName; }

std::vector<TakesMenuItem> takesMenuItems (const Song& song, int track, const Song& meterSong, double loopStart, double loopEnd)
{
    std::vector<TakesMenuItem> items;
    if (! juce::isPositiveAndBelow (track, (int) song.tracks.size()))
        return items;
    const auto& t = song.tracks[(size_t) track];
    const auto bank = bankedTakes (t);
    if (bank.isEmpty())
        return items;
    const bool loop = loopEnd > loopStart && loopStart >= 0.0;
    items.push_back ({ TakesMenuItem::header, t.name.toUpperCase() + " - TAKES", -1 });
    items.push_back ({ TakesMenuItem::live, "LIVE - " + juce::String ((int) t.notes.size()) + " notes (playing)", -1 });
    for (int i = 0; i < bank.size(); ++i)
    {
        items.push_back ({ TakesMenuItem::swap,
                           bankedTakeName (bank[i], i) + " - " + juce::String (bankedNoteCount (bank[i])) + " notes  (make it live)", i });
        if (loop)
            items.push_back ({ TakesMenuItem::comp, "    comp bars " + barSpanText (meterSong, loopStart, loopEnd) + " from it", i });
    }
    return items;
}

BankEdit swapLaneTake (const Song& song, int track, int take)
{
    BankEdit edit;
    if (! validTake (song, track, take))
        return edit;
    edit.song = song;
    auto& t = edit.song.tracks[(size_t) track];
    const auto old = bankedTakes (t);
    const auto chosen = old[take];
    const auto nameVar = chosen.getProperty ("name", {});
    const auto name = nameVar.isString() ? nameVar.toString() : juce::String ("take");

    juce::Array<juce::var> bank;
    for (int i = 0; i < old.size(); ++i)
        if (i != take)
            bank.add (old[i]);
    // Banked before t.notes is overwritten below, or the live pass would be lost. With bank A, B,
    // C and take 1, the new bank is A, C, "take 4 (was live)": its size stays 3, but C moves from
    // index 2 to 1.
    bank.add (notesToVar ("take " + juce::String (old.size() + 1) + " (was live)", t.notes));

    t.notes = notesFromVar (chosen);
    sortByStart (t.notes);
    setBankedTakes (t, bank);
    edit.changed = true;
    edit.status = name + " is live on " + t.name + " - the previous pass is banked as a take";
    return edit;
}

BankEdit compTakeBars (const Song& song, int track, int take, double from, double to, const Song& meterSong)
{
    BankEdit edit;
    // Written as a negation so that NaN bounds are refused too, along with empty and reversed
    // spans.
    if (! (from < to) || ! validTake (song, track, take))
        return edit;
    edit.song = song;
    auto& t = edit.song.tracks[(size_t) track];
    const auto chosen = bankedTakes (t)[take];
    // Only a note's start counts: one ringing in from before stays, and one starting inside is not
    // cut at the end. Both bounds shift the same way, so for 4 to 8 a start at 3.9999995 is in and
    // one at 7.9999995 is out, left to the span that follows.
    const auto inside = [from, to] (const SongNote& n) { return n.start >= from - 1e-6 && n.start < to - 1e-6; };

    // The erased live notes are not banked; only the caller's song still has them. If the take has
    // no notes here, the span ends up empty and the edit still counts as changed.
    t.notes.erase (std::remove_if (t.notes.begin(), t.notes.end(), inside), t.notes.end());
    int count = 0;
    for (const auto& n : notesFromVar (chosen))
        if (inside (n))
        {
            t.notes.push_back (n);
            ++count;
        }
    sortByStart (t.notes);
    const auto nameVar = chosen.getProperty ("name", {});
    const auto name = nameVar.isString() ? nameVar.toString() : juce::String ("the take");
    edit.changed = true;
    edit.status = "comped bars " + barSpanText (meterSong, from, to) + " of " + t.name + " from " + name + " (" + juce::String (count)
                  + " notes)";
    return edit;
}
} // namespace mivodaw::takes

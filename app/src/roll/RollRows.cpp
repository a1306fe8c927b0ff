/*
 * Turns a track's notes and the proposal's into the pitch of each row, top first, and finds which
 * added notes are held back. buildRows starts from usedPitches, which narrows rowsForNotes to
 * 0..127, then lists, widens or folds those pitches by layout. pitchRowTable inverts a row list so
 * a pitch finds its row by index. heldAddedNotes stands apart: it parses key texts into ids and
 * looks the added notes up among them. These functions work on their arguments alone and keep no
 * state between calls.
 */
#include "roll/RollRows.h"
#include "song/DrumNames.h"
#include <algorithm>
#include <limits>

namespace mivodaw::roll
{
std::vector<int> rowsForNotes (const std::vector<SongNote>& notes, const TrackChanges* ghosts)
{
    // A track holds thousands of notes on a few dozen pitches: the MIDI range
    // is marked in a table, and only a pitch outside it (a song may hold one)
    // goes into a set.
    std::array<bool, 128> used {};
    // Descending order lets the walk below take the pitches above 127 first and stop at the first
    // negative one.
    std::set<int, std::greater<>> outside;
    const auto mark = [&used, &outside] (int pitch)
    {
        if (juce::isPositiveAndBelow (pitch, 128))
            used[(size_t) pitch] = true;
        else
            outside.insert (pitch);
    };
    for (const auto& n : notes)
        mark (n.pitch);
    if (ghosts != nullptr)
    {
        for (const auto& n : ghosts->added)
            mark (n.pitch);
        for (const auto& n : ghosts->removed)
            mark (n.pitch);
    }

    // Highest first: those above the range, the range, those below it.
    std::vector<int> rows;
    // With pitches 130, 60 and -2 this loop emits 130 and stops at -2, which is appended after the
    // range.
    auto o = outside.begin();
    for (; o != outside.end() && *o > 127; ++o)
        rows.push_back (*o);
    for (int p = 127; p >= 0; --p)
        if (used[(size_t) p])
            rows.push_back (p);
    rows.insert (rows.end(), o, outside.end());
    if (rows.empty())
        rows.push_back (60);
    return rows;
}

PitchRows pitchRowTable (const std::vector<int>& rows)
{
    PitchRows table;
    table.fill (-1);
    for (size_t row = 0; row < rows.size(); ++row)
        if (juce::isPositiveAndBelow (rows[row], 128))
            table[(size_t) rows[row]] = (int) row;
    return table;
}

namespace
{
// The used pitches within 0..127, highest first; middle C alone when none is.
std::vector<int> usedPitches (const std::vector<SongNote>& notes, const TrackChanges* proposal)
{
    auto pitches = rowsForNotes (notes, proposal);
    pitches.erase (std::remove_if (pitches.begin(), pitches.end(), [] (int p) { return ! juce::isPositiveAndBelow (p, 128); }),
                   pitches.end());
    // rowsForNotes falls back to 60 only when there is no pitch at all. Notes that all lie outside
    // 0..127 leave the list empty here, and buildRows calls front() and back() on it.
    if (pitches.empty())
        pitches.push_back (60);
    return pitches;
}

bool isKitTrack (const SongTrack& t)
{
    return (isDrumName (t.sourceRef) || isDrumName (t.name)) && t.sourceKind != "audio";
}
} // namespace

RowLayout buildRows (const RowInputs& in)
{
    RowLayout out;
    if (in.song == nullptr || ! juce::isPositiveAndBelow (in.trackIndex, (int) in.song->tracks.size()))
        return out;
    const auto& tracks = in.song->tracks;
    const auto used = usedPitches (tracks[(size_t) in.trackIndex].notes, in.proposal);
    const auto append = [&out] (const std::vector<int>& pitches, int track)
    {
        // Both vectors grow by the same count, which keeps them parallel.
        out.rows.insert (out.rows.end(), pitches.begin(), pitches.end());
        out.kitTracks.insert (out.kitTracks.end(), pitches.size(), track);
    };
    if (in.drumMode)
    {
        append (used, in.trackIndex);
        if (in.compact || in.readOnly)
            return out;
        // The proposal belongs to the bound track, so the other kits pass null and get rows from
        // their own notes only.
        for (int t = 0; t < (int) tracks.size(); ++t)
            if (t != in.trackIndex && isKitTrack (tracks[(size_t) t]))
                append (tracks[(size_t) t].notes.empty() ? std::vector<int> { 36 } : usedPitches (tracks[(size_t) t].notes, nullptr),
                        t);
        return out;
    }
    if (in.compact)
    {
        // Used pitches from 72 down to 60 give rows 78 to 54; the clamps stop a used 125 at 127.
        for (int p = std::min (used.front() + 6, 127); p >= std::max (used.back() - 6, 0); --p)
            out.rows.push_back (p);
    }
    else
    {
        const bool fold = in.scaleMode == 2 && in.scaleKnown;
        std::array<bool, 128> isUsed {};
        if (fold)
            for (const int p : used)
                isUsed[(size_t) p] = true;
        // The mask is indexed by pitch class with C at 0, so pitch 61 reads scaleMask[1].
        for (int p = 127; p >= 0; --p)
            if (! fold || in.scaleMask[(size_t) (p % 12)] || isUsed[(size_t) p])
                out.rows.push_back (p);
    }
    out.kitTracks.assign (out.rows.size(), in.trackIndex);
    return out;
}

namespace
{
// noteIdFromKey without its token list: the four integers of a key as
// noteKey writes them (no "+", no leading zeros, no "-0"), else false.
bool heldKeyId (const juce::String& key, NoteId& id)
{
    // The text's second field goes last in the id: "0:60:480:1" becomes { 0, 480, 1, 60 }.
    juce::int64 v[4] {};
    const char* p = key.toRawUTF8();
    const auto digit = [] (char c) { return c >= '0' && c <= '9'; };
    for (int field = 0; field < 4; ++field)
    {
        const bool negative = *p == '-';
        if (negative)
            ++p;
        if (! digit (*p) || (*p == '0' && (negative || digit (p[1]))))
            return false;
        juce::int64 n = 0;
        int digits = 0;
        // Eighteen digits stay below 10^18, so n cannot overflow a juce::int64.
        for (; digit (*p); ++p)
            if (++digits > 18)
                return false;
            else
                n = n * 10 + (*p - '0');
        v[field] = negative ? -n : n;
        // The first three fields must each be followed by a colon; after the fourth the text must
        // end.
        if (field < 3 && *p++ != ':')
            return false;
    }
    if (*p != 0 || v[1] < std::numeric_limits<int>::min() || v[1] > std::numeric_limits<int>::max())
        return false;
    id = { v[0], v[2], v[3], (int) v[1] };
    return true;
}
} // namespace

std::set<size_t> heldAddedNotes (const TrackChanges* record, const juce::String& trackName,
                                 const std::map<juce::String, std::set<juce::String>>& held)
{
    std::set<size_t> indexes;
    if (record == nullptr || trackName.isEmpty())
        return indexes;
    const auto keys = held.find (trackName);
    if (keys == held.end())
        return indexes;
    // Compared as numbers: a key's text is built once per held key, never per proposal note.
    std::vector<NoteId> heldIds;
    heldIds.reserve (keys->second.size());
    for (const auto& key : keys->second)
        if (NoteId id; heldKeyId (key, id))
            heldIds.push_back (id);
    if (heldIds.empty())
        return indexes;
    // binary_search below relies on this order.
    std::sort (heldIds.begin(), heldIds.end());
    // Indexes arrive in ascending order, so the end hint makes each insert cheap.
    for (size_t i = 0; i < record->added.size(); ++i)
        if (std::binary_search (heldIds.begin(), heldIds.end(), noteId (record->added[i])))
            indexes.insert (indexes.end(), i);
    return indexes;
}
} // namespace mivodaw::roll

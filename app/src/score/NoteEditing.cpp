/*
 * Turns score-page gestures into pitches, beat offsets and changes to the song's note lists.
 * Deleting, copying and arrow edits reach a note through noteAt, which resolves a track and index
 * pair and gives null for a locked or out-of-range target, so stale selections drop out quietly.
 * Diatonic movement spells a pitch into a step, adds to it and reads the key's own pitch back
 * through pitchOfStep. Deleting shifts later indexes in a track, so references taken before it may
 * name other notes afterwards; pasting appends and leaves them valid.
 */
#include "score/NoteEditing.h"
#include "score/Spelling.h"
#include <algorithm>
#include <cmath>

namespace mivodaw::score
{
namespace
{
// Semitones above C for the letters C to B, indexed 0 to 6.
constexpr int naturalClass[7] { 0, 2, 4, 5, 7, 9, 11 };

juce::String trimmedLength (double len)
{
    auto t = juce::String (len, 2);
    // Zeros are trimmed only behind a decimal point, so 1.50 becomes 1.5 and 2.00 becomes 2, while
    // a text such as 10 would keep its zero.
    if (t.containsChar ('.'))
    {
        while (t.endsWithChar ('0'))
            t = t.dropLastCharacters (1);
        if (t.endsWithChar ('.'))
            t = t.dropLastCharacters (1);
    }
    return t;
}

bool openTrack (const Song& song, int track)
{
    return juce::isPositiveAndBelow (track, (int) song.tracks.size()) && ! song.tracks[(size_t) track].locked;
}
} // namespace

double insertBeats (int n, bool dotted, bool triplet)
{
    // A denominator below 1 counts as 1, which rules out division by zero. An eighth, dotted,
    // gives 0.5 x 1.5 = 0.75.
    double beats = 4.0 / std::max (1, n);
    if (dotted)
        beats *= 1.5;
    if (triplet)
        beats *= 2.0 / 3.0;
    return juce::jlimit (1.0 / 12.0, 6.0, beats);
}

int pitchOfStep (int step, int fifths)
{
    // The second modulo keeps the letter in 0..6 for negative steps: step -1 gives letter 6 and
    // octave -1, so pitch 11 before the key's alteration. The result is not clamped; stepDiatonic
    // does that.
    const int letter = ((step % 7) + 7) % 7;
    const int octave = (step - letter) / 7;
    return naturalClass[letter] + 12 * (octave + 1) + keySignatureAlteration (letter, fifths);
}

int stepDiatonic (int pitch, int steps, const ScoreKey& key)
{
    // The spelling decides the outcome: 61 spelled as C sharp is step 28, and one step up in C
    // major gives 62, while spelled as D flat it would give 64.
    const auto spelled = spellPitch (juce::jlimit (0, 127, pitch), key.fifths, key.minor, key.tonic);
    return juce::jlimit (0, 127, pitchOfStep (spelled.step + steps, key.fifths));
}

juce::String pitchName (int pitch, const ScoreKey& key)
{
    const auto p = spellPitch (pitch, key.fifths, key.minor, key.tonic);
    const char* accidental = p.alteration >= 2 ? "##" : p.alteration == 1 ? "#" : p.alteration == -1 ? "b" : p.alteration <= -2 ? "bb" : "";
    return juce::String::charToString ("CDEFGAB"[p.letter]) + accidental + juce::String (p.octave);
}

int stepLetterPitch (int letterIndex, int fifths, int reference)
{
    // a..g as letters counted from C.
    constexpr int letterFromA[7] { 5, 6, 0, 1, 2, 3, 4 };
    const int letter = letterFromA[juce::jlimit (0, 6, letterIndex)];
    // Wrapped into 0..11 because an alteration can leave the octave: C flat is -1 and becomes 11.
    const int pitchClass = ((naturalClass[letter] + keySignatureAlteration (letter, fifths)) % 12 + 12) % 12;
    const int ref = reference < 0 ? 60 : reference;
    int best = pitchClass;
    for (int k = 0; k <= 10; ++k)
    {
        const int candidate = pitchClass + 12 * k;
        if (candidate > 127)
            break;
        // The strict comparison keeps the earlier, lower candidate on a tie: F sharp against 60
        // finds 54 and 66, both 6 away, and stays at 54.
        if (std::abs (candidate - ref) < std::abs (best - ref))
            best = candidate;
    }
    return best;
}

// The pointer leads into the track's vector, so adding or erasing notes there can invalidate it.
const SongNote* noteAt (const Song* song, NoteRef r)
{
    if (song == nullptr || ! openTrack (*song, r.track))
        return nullptr;
    const auto& notes = song->tracks[(size_t) r.track].notes;
    return juce::isPositiveAndBelow (r.note, (int) notes.size()) ? &notes[(size_t) r.note] : nullptr;
}

SongNote* noteAt (Song* song, NoteRef r) { return const_cast<SongNote*> (noteAt (static_cast<const Song*> (song), r)); }

// Unlike noteAt this ignores the lock, so a locked drum track still counts as one.
bool isDrumTrack (const Song* song, int track)
{
    return song != nullptr && juce::isPositiveAndBelow (track, (int) song->tracks.size()) && drumVoiceOf (song->tracks[(size_t) track]) != 12;
}

void deleteNotes (Song& song, const std::map<juce::String, NoteRef>& selection)
{
    std::vector<NoteRef> refs;
    for (const auto& [key, r] : selection)
        refs.push_back (r);
    // Sorting also puts equal references side by side, which std::unique needs. A duplicate left
    // in would erase the note that had just moved into the freed index.
    std::sort (refs.begin(), refs.end(), [] (NoteRef a, NoteRef b) { return a.track != b.track ? a.track < b.track : a.note > b.note; });
    refs.erase (std::unique (refs.begin(), refs.end()), refs.end());
    for (auto r : refs)
        if (noteAt (&song, r) != nullptr)
        {
            auto& notes = song.tracks[(size_t) r.track].notes;
            notes.erase (notes.begin() + r.note);
        }
}

NoteClipboard copyNotes (const Song& song, const std::map<juce::String, NoteRef>& selection, double insertLength)
{
    NoteClipboard c;
    bool any = false;
    // The first pass finds the earliest start, since the offsets stored by the second pass are
    // measured from it.
    for (const auto& [key, r] : selection)
        if (auto* n = noteAt (&song, r))
        {
            c.start = any ? std::min (c.start, n->start) : n->start;
            any = true;
        }
    if (! any)
        return c;
    double end = 0.0;
    for (const auto& [key, r] : selection)
        if (auto* n = noteAt (&song, r))
        {
            c.notes.push_back ({ r.track, n->start - c.start, n->len, n->vel, n->pitch });
            end = std::max (end, n->start - c.start + n->len);
        }
    // Rounds the span up to whole insert lengths, at least one: an end of 2.5 with insert length 1
    // gives 3. The 1e-9 stops rounding noise from adding an extra unit. The insert length must be
    // above zero.
    c.span = std::max (std::ceil (end / insertLength - 1e-9) * insertLength, insertLength);
    return c;
}

std::map<juce::String, NoteRef> pasteNotes (Song& song, const std::vector<ClipboardNote>& clip, double beat)
{
    std::map<juce::String, NoteRef> pasted;
    for (const auto& c : clip)
        if (openTrack (song, c.track))
        {
            auto& notes = song.tracks[(size_t) c.track].notes;
            SongNote n;
            n.start = std::max (0.0, c.offset + beat);
            n.len = c.length;
            n.vel = c.velocity;
            n.pitch = juce::jlimit (0, 127, c.pitch);
            notes.push_back (n);
            // The new note is last in the list, so its index is the size less one; the list is not
            // re-sorted by start.
            const NoteRef r { c.track, (int) notes.size() - 1 };
            pasted[noteRefKey (r)] = r;
        }
    return pasted;
}

juce::String noteReadout (const Song* song, NoteRef r, const ScoreKey& key)
{
    const auto* n = noteAt (song, r);
    if (n == nullptr)
        return {};
    const auto& track = song->tracks[(size_t) r.track];
    // A drum track shows its own name in place of a pitch name.
    const auto name = drumVoiceOf (track) == 12 ? pitchName (n->pitch, key) : track.name;
    return name + "  -  " + barBeatText (song, n->start) + "  -  len " + trimmedLength (n->len) + "b  -  vel "
           + juce::String ((int) std::round (127.0 * n->vel)) + "  -  " + track.name;
}

NoteRef arrowEdit (Song& song, const std::map<juce::String, NoteRef>& selection, Arrow arrow, bool shift, bool ctrl, bool alt,
                   double insertLength, const ScoreKey& key)
{
    NoteRef sounded;
    const bool vertical = arrow == Arrow::up || arrow == Arrow::down;
    const int sign = (arrow == Arrow::up || arrow == Arrow::right) ? 1 : -1;
    for (const auto& [k, r] : selection)
    {
        auto* n = noteAt (&song, r);
        if (n == nullptr)
            continue;
        if (vertical)
        {
            // Shift wins over ctrl, and ctrl over alt. Velocity changes apply to drum tracks too,
            // while pitch changes skip them.
            if (shift)
            {
                n->vel = juce::jlimit (0.05, 1.0, n->vel + 0.06 * sign);
                sounded = r;
            }
            else if (! isDrumTrack (&song, r.track))
            {
                n->pitch = ctrl ? juce::jlimit (0, 127, n->pitch + 12 * sign)
                         : alt  ? juce::jlimit (0, 127, n->pitch + sign)
                                : stepDiatonic (n->pitch, sign, key);
                sounded = r;
            }
        }
        else if (alt)
            n->len = std::max (insertLength, n->len + insertLength * sign);
        else
            n->start = std::max (0.0, n->start + insertLength * sign);
    }
    return sounded;
}

double dragBeatOffset (float dx, float staffSpace, double grid)
{
    // The 12-pixel minimum also keeps the divisor above zero. With a staff space of 10 a beat is
    // 60 pixels, so a drag of 100 on a 0.5 grid is 3.33 units, rounded to 3, or 1.5 beats.
    const double perBeat = std::max (6.0 * staffSpace, 12.0);
    return std::round (dx / perBeat / grid) * grid;
}

int dragPitchOffset (float dy, float staffSpace)
{
    // Screen y grows downwards, hence the minus: dy -15 with a staff space of 10 gives 3 steps up.
    return -(int) std::round (dy / (0.5f * staffSpace));
}
} // namespace mivodaw::score

/*
 * Writes copied notes and audio clips as one line of JSON and reads them back. The two parse
 * functions each read the whole text through readClipboard, which turns anything unusable into a
 * void value, so both give an empty list for it. Numeric fields then pass through a helper that
 * replaces values of the wrong type. The two comparison functions work on lists already in memory
 * and never touch the text.
 */
#include "song/NotesClipboard.h"
#include "base/Json.h"
#include "song/SongFile.h"
#include <algorithm>
#include <charconv>
#include <cmath>

namespace mivodaw
{
namespace
{
// blockClipboardText must begin with exactly these characters, with no space after the brace, or
// readClipboard refuses its text.
constexpr const char* notesPrefix = "{\"mivodaw_notes\"";

juce::var readClipboard (const juce::String& text)
{
    // Ordinary clipboard text is turned away here without being parsed.
    if (! text.startsWith (notesPrefix))
        return {};
    base::JsonLimits limits;
    limits.maxDepth = maxSongNestingDepth;
    limits.maxBytes = maxSongFileBytes;
    juce::Result result = juce::Result::ok();
    const auto doc = base::parseJson (text, limits, result);
    // Callers look up keys in the result at once; a lookup in a void var finds nothing, so they
    // need no error check of their own.
    return doc.getDynamicObject() != nullptr && ! doc.isArray() ? doc : juce::var();
}

// A number as the JSON writer writes one: a whole number with ".0", any
// other in the shortest form that reads back as the same double, null when
// not finite.
void writeClipboardNumber (juce::MemoryOutputStream& out, double v)
{
    // Room for both forms below: the shortest text of a double takes at most 24 characters.
    char text[40];
    if (! std::isfinite (v))
    {
        out << "null";
        return;
    }
    // Below 1e15 a whole double converts to long long exactly, so 4 is written "4.0".
    if (std::abs (v) < 1.0e15 && v == std::floor (v))
    {
        const auto end = std::to_chars (text, text + sizeof (text), (long long) v).ptr;
        out.write (text, (size_t) (end - text));
        out << ".0";
        return;
    }
    const auto end = std::to_chars (text, text + sizeof (text), v).ptr;
    out.write (text, (size_t) (end - text));
}

double number (const juce::var& o, const char* key, double fallback = 0.0)
{
    const auto v = o[key];
    // A var would convert text or a boolean to a number; here the string "3" gives the fallback,
    // not 3.
    if (! (v.isInt() || v.isInt64() || v.isDouble()))
        return fallback;
    const auto d = (double) v;
    return std::isfinite (d) ? d : fallback;
}
} // namespace

juce::String blockClipboardText (const std::vector<SongNote>& notes, const std::vector<SongAudioClip>& clips)
{
    // The notes are written straight into the text in the JSON writer's own
    // one-line layout: ten thousand copied notes would otherwise each build
    // an object only to be written out once.
    juce::MemoryOutputStream out;
    out.preallocate (notes.size() * 64 + 64);
    // The notes key is written even when clips alone were copied, since the reader recognises the
    // text by it.
    out << "{\"mivodaw_notes\": [";
    for (size_t i = 0; i < notes.size(); ++i)
    {
        const auto& n = notes[i];
        if (i > 0)
            out << ", ";
        out << "{\"s\": ";
        writeClipboardNumber (out, n.start);
        out << ", \"l\": ";
        writeClipboardNumber (out, n.len);
        out << ", \"p\": " << n.pitch << ", \"v\": ";
        writeClipboardNumber (out, n.vel);
        // The reader takes a missing "c" as 1, so a full chance needs no key.
        if (n.chance < 1.0)
        {
            out << ", \"c\": ";
            writeClipboardNumber (out, n.chance);
        }
        out << "}";
    }
    out << "]";
    if (clips.empty())
    {
        out << "}";
        return out.toUTF8();
    }
    {
        juce::Array<juce::var> clipList;
        for (const auto& c : clips)
        {
            // The object is reference counted and passes to the var added to the list below, so
            // nothing here deletes it.
            auto* o = new juce::DynamicObject();
            o->setProperty ("file", c.file);
            o->setProperty ("s", c.startBeat);
            o->setProperty ("len", c.lengthBeats);
            o->setProperty ("off", c.offsetSec);
            o->setProperty ("g", c.gainDb);
            o->setProperty ("bpm", c.sourceBpm);
            // Stretch, fades and curve are left out when empty or zero; for a missing key the
            // reader gets the same empty text or 0.
            if (c.stretch.isNotEmpty())
                o->setProperty ("st", c.stretch);
            if (c.fadeInBeats > 0)
                o->setProperty ("fi", c.fadeInBeats);
            if (c.fadeOutBeats > 0)
                o->setProperty ("fo", c.fadeOutBeats);
            if (c.fadeCurve.isNotEmpty())
                o->setProperty ("fc", c.fadeCurve);
            clipList.add (juce::var (o));
        }
        out << ", \"mivodaw_clips\": " << juce::JSON::toString (juce::var (clipList), true, 15) << "}";
    }
    return out.toUTF8();
}

std::vector<SongNote> parseNotesClipboard (const juce::String& text)
{
    std::vector<SongNote> notes;
    const auto doc = readClipboard (text);
    if (const auto* list = doc["mivodaw_notes"].getArray())
    {
        for (const auto& o : *list)
        {
            if (o.getDynamicObject() == nullptr || o.isArray())
                continue;
            SongNote n;
            n.start = number (o, "s");
            n.len = std::max (0.05, number (o, "l"));
            // Clamped as a double first, because casting an out-of-range double to int is
            // undefined: 1e20 becomes 128, then 127.
            n.pitch = juce::jlimit (0, 127, (int) std::clamp (number (o, "p"), -1.0, 128.0));
            n.vel = juce::jlimit (0.0, 1.0, number (o, "v"));
            n.chance = o.hasProperty ("c") ? number (o, "c") : 1.0;
            n.id = {};
            notes.push_back (n);
        }
    }
    return notes;
}

std::vector<SongAudioClip> parseClipsClipboard (const juce::String& text)
{
    std::vector<SongAudioClip> clips;
    const auto doc = readClipboard (text);
    if (const auto* list = doc["mivodaw_clips"].getArray())
    {
        for (const auto& o : *list)
        {
            if (o.getDynamicObject() == nullptr || o.isArray() || o["file"].toString().isEmpty())
                continue;
            SongAudioClip c;
            c.file = o["file"].toString();
            c.startBeat = number (o, "s");
            c.lengthBeats = std::max (0.05, number (o, "len"));
            c.offsetSec = number (o, "off");
            c.gainDb = number (o, "g");
            c.sourceBpm = number (o, "bpm");
            c.stretch = o["st"].toString();
            c.fadeInBeats = number (o, "fi");
            c.fadeOutBeats = number (o, "fo");
            c.fadeCurve = o["fc"].toString();
            clips.push_back (c);
        }
    }
    return clips;
}

bool sameNotes (const std::vector<SongNote>& a, const std::vector<SongNote>& b)
{
    if (a.size() != b.size())
        return false;
    // Pairs go by index, so the same notes in another order count as different.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::abs (a[i].start - b[i].start) > 1e-9 || std::abs (a[i].len - b[i].len) > 1e-9
            || std::abs (a[i].vel - b[i].vel) > 1e-9 || a[i].pitch != b[i].pitch)
            return false;
    return true;
}

bool sameClips (const std::vector<SongAudioClip>& a, const std::vector<SongAudioClip>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].file != b[i].file || std::abs (a[i].startBeat - b[i].startBeat) > 1e-9
            || std::abs (a[i].lengthBeats - b[i].lengthBeats) > 1e-9 || std::abs (a[i].offsetSec - b[i].offsetSec) > 1e-9)
            return false;
    return true;
}
} // namespace mivodaw

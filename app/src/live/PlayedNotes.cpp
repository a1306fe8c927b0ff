/*
 * Builds history entries for played notes and appends jam notes to a text file. Both entry
 * builders take their time and beat from one helper, so a note-on and its note-off are stamped by
 * the same rule.
 */
#include "live/PlayedNotes.h"
#include "base/RootWrites.h"

namespace mivodaw::live
{
namespace
{
studio::PlayedEvent eventAt (const TransportNow& now)
{
    studio::PlayedEvent e;
    e.timeMs = now.timeMs;
    // A negative beat while playing is passed on in songBeat but does not count as rolling.
    e.rolling = now.playing && now.songBeat >= 0.0;
    e.songBeat = now.playing ? now.songBeat : 0.0;
    return e;
}
} // namespace

studio::PlayedEvent playedNoteOff (int note, const TransportNow& now)
{
    auto e = eventAt (now);
    e.note = note;
    e.velocity = 0.8f;
    e.isNoteOn = false;
    return e;
}

studio::PlayedEvent playedNoteOn (int note, float velocity, const TransportNow& now)
{
    auto e = eventAt (now);
    e.note = note;
    e.velocity = juce::jlimit (0.05f, 1.0f, velocity);
    e.isNoteOn = true;
    return e;
}

juce::String humanNoteLine (double startBeats, int pitch, float velocity)
{
    return "{\"start\": " + juce::String (startBeats, 3) + ", \"len\": 0.25, \"pitch\": " + juce::String (pitch)
           + ", \"vel\": " + juce::String (velocity, 2) + "}\n";
}

bool appendHumanNote (const JamNotes& jam, juce::uint32 nowMs, int pitch, float velocity)
{
    if (! jam.wanted() || base::rootWriteRefusal (jam.humanFile).isNotEmpty())
        return false;
    juce::FileOutputStream out (jam.humanFile, 16384);
    if (! out.openedOk())
        return false;
    // The unsigned difference is read as signed, so a wrap of the millisecond counter does no harm
    // and a note before the first phrase gets a negative start. 1500 ms at 120 BPM give beat 3.
    const double start = (double) (juce::int32) (nowMs - jam.firstPhraseMs) / 1000.0 * jam.bpm / 60.0;
    out.writeText (humanNoteLine (start, pitch, velocity), false, false, nullptr);
    return true;
}
} // namespace mivodaw::live

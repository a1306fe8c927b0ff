/*
 * Turns event lines into changes to the session state, the strip and calls to the owner's hooks.
 * handleLine parses a line into the shared event member and passes it to one handler by its "ev"
 * text; malformed and unknown lines do nothing. A session line sets the tempo phraseReady uses
 * when a phrase gives no bar count, and phraseReady fills the schedule punchReady reads, so lines
 * must be handled in file order. handleLines runs a batch with the status texts held back, then
 * handles the last line that had one again.
 */
#include "JamExchange.h"
#include <charconv>
#include <cmath>
#include <cstdio>

namespace mivodaw::live
{
namespace
{
using Kind = JamEventValue::Kind;

// A JSON number, else the default (a number written as text is not one).
double eventNumber (const JamEventLine& o, const char* key, double fallback)
{
    const auto& v = o[key];
    // A number too large for a double is read as infinite, and it takes the default as well.
    return v.isNumber() && std::isfinite (v.number) ? v.number : fallback;
}

juce::String eventText (const JamEventLine& o, const char* key, const juce::String& fallback)
{
    const auto& v = o[key];
    return v.isText() ? juce::String::fromUTF8 (v.text.data(), (int) v.text.size()) : fallback;
}

// The value as the line wrote it, for the status texts.
juce::String eventShown (const JamEventLine& o, const char* key, const juce::String& fallback)
{
    const auto& v = o[key];
    switch (v.kind)
    {
        case Kind::missing: return fallback;
        case Kind::number:
        {
            const double d = v.number;
            // Whole numbers are shown without a fraction, 120.0 as 120, while 92.5 stays 92.5. The
            // limit of 1e15 keeps the cast within int64 range.
            if (d == std::floor (d) && std::abs (d) < 1e15)
                return juce::String ((juce::int64) d);
            char text[32];
            const auto r = std::to_chars (text, text + sizeof text, d); // the shortest text that reads back as d
            return juce::String (text, (size_t) (r.ptr - text));
        }
        case Kind::text: return juce::String::fromUTF8 (v.text.data(), (int) v.text.size());
        case Kind::flag: return v.flag ? "true" : "false";
        case Kind::object:
        case Kind::other: break;
    }
    return {};
}

void tell (const std::function<void (const juce::String&)>& f, const juce::String& s)
{
    if (f)
        f (s);
}
} // namespace

void JamExchange::reset()
{
    expectedSeconds = 0.0;
    schedule.clear();
    sawPhrase = false;
}

// Handlers ask this before building a status text. In the quiet pass it answers false but still
// notes that the line has one, which is how handleLines finds the line to show.
bool JamExchange::showStatus()
{
    statusSeen = true;
    return ! quiet;
}

void JamExchange::handleLines (const std::vector<std::string>& lines)
{
    // Every line's effects in order; of the status texts only the last one
    // would stay in view, so only that one is made (its event shown again
    // changes nothing the first time did not).
    int last = -1;
    quiet = true;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        statusSeen = false;
        handleLine (lines[i]);
        if (statusSeen)
            last = (int) i;
    }
    quiet = false;
    if (last >= 0)
        handleLine (lines[(size_t) last]);
}

void JamExchange::handleLine (const std::string& line)
{
    if (! event.parse (line.data(), line.data() + line.size()))
        return;
    const auto& ev = event["ev"];
    if (! ev.isText())
        return;
    const auto& v = event;
    if (ev.text == "session")
        session (v);
    else if (ev.text == "phrase_ready")
        phraseReady (v);
    else if (ev.text == "punch_ready")
        punchReady (v);
    else if (ev.text == "decide")
        decide (v);
    else if (ev.text == "vibe_change")
        vibeChange (v);
    else if (ev.text == "done")
    {
        if (strip != nullptr)
        {
            strip->live = false;
            strip->repaint();
        }
        // A song path that is missing or not absolute still ends the session, with an empty File
        // as the song.
        if (done)
            done (juce::File::isAbsolutePath (eventText (v, "song", {})) ? juce::File (eventText (v, "song", {})) : juce::File());
    }
}

void JamExchange::session (const JamEventLine& v)
{
    bpm = std::max (30.0, eventNumber (v, "bpm", 120.0));
    // 8 phrases of 7.5 s give 60 s; when either value is absent the result is 0.
    expectedSeconds = eventNumber (v, "phrases", 0.0) * eventNumber (v, "phrase_dur", 0.0);
    if (showStatus())
        tell (status, "THE BAND: " + eventText (v, "genre", "?") + " @ " + eventShown (v, "bpm", "0") + " bpm - " + eventShown (v, "phrases", "0")
                      + " phrases");
}

void JamExchange::phraseReady (const JamEventLine& v)
{
    const double n = eventNumber (v, "phrase", 0.0);
    // This check comes before n is used as an index, and bounds how far the strip's phrase list
    // can grow.
    if (n < 0.0 || n > maxPhrase || n != std::floor (n))
    {
        std::fprintf (stderr, "[jam] phrase %s ignored\n", eventShown (v, "phrase", "0").toRawUTF8());
        return;
    }
    const auto wav = eventText (v, "wav", {});
    const double dur = eventNumber (v, "dur_s", 0.0);
    const juce::File file (juce::File::isAbsolutePath (wav) ? wav : juce::String());
    const bool loaded = loadPhrase && file != juce::File() && loadPhrase (file, dur);
    // The path may be relative or odd here, so the file name is taken without juce::File's check
    // for an absolute path.
    if (! loaded)
        tell (log, "ERROR: jam phrase failed to load - " + (wav.isNotEmpty() ? juce::File::createFileWithoutCheckingPath (wav).getFileName() : juce::String()));
    else if (! sawPhrase)
    {
        sawPhrase = true;
        if (firstPhrase)
            firstPhrase();
    }
    double bars = eventNumber (v, "bars", 0.0);
    // Without a bar count it follows from the length: dur * bpm / 60 beats, four to a bar. 8 s at
    // 120 bpm are 16 beats, so 4 bars.
    if (bars <= 0.0)
        bars = dur * bpm / 240.0;
    const double start = eventNumber (v, "start_beat", 0.0);
    // One entry per accepted phrase event, in order of arrival and even when loading failed;
    // punchReady uses the phrase number as the index.
    schedule.push_back ({ start, bars });
    if (strip == nullptr)
        return;
    const auto k = (size_t) n;
    // Numbers may arrive with gaps; the phrases skipped over get default entries.
    if (strip->phrases.size() <= k)
        strip->phrases.resize (k + 1);
    const auto& rep = v["repeat"];
    // A minimum of a quarter bar applies only to what the strip gets; the schedule keeps the
    // unraised length.
    strip->phrases[k] = { start, std::max (0.25, bars), rep.kind == JamEventValue::Kind::flag && rep.flag,
                          k < strip->humanMarks.size() && strip->humanMarks[k] };
    strip->live = true;
    strip->repaint();
}

void JamExchange::punchReady (const JamEventLine& v)
{
    // An absent phrase number becomes -1, which the checks below refuse.
    const double k = eventNumber (v, "phrase", -1.0);
    const auto wav = eventText (v, "wav", {});
    const double at = eventNumber (v, "at_beat", 0.0);
    double fraction = 0.0;
    // The place of the punch as a share of its phrase: start beat 16, 4 bars and beat 24 give 8 /
    // 16 = 0.5. A phrase not in the schedule, or one without length, leaves 0 and avoids a
    // division by zero.
    if (k >= 0.0 && k < (double) schedule.size() && schedule[(size_t) k].bars > 0.0)
        fraction = (at - schedule[(size_t) k].startBeat) / (schedule[(size_t) k].bars * 4.0);
    const juce::File file (juce::File::isAbsolutePath (wav) ? wav : juce::String());
    if (! loadPunch || file == juce::File() || ! file.existsAsFile() || k < 0.0 || k > maxPhrase)
        return;
    if (! loadPunch ((int) k, file, fraction, eventNumber (v, "dur_s", 0.0)))
        return;
    if (strip != nullptr)
    {
        strip->punchBeats.push_back (at);
        strip->repaint();
    }
    tell (chat, "PUNCH - the band answers mid-bar (ph" + juce::String ((int) k) + ")");
}

void JamExchange::decide (const JamEventLine& v)
{
    const auto& human = v["human"];
    const double phrase = eventNumber (v, "phrase", 0.0);
    // A non-empty "human" object marks the phrase after the one decided on. Requiring phrase below
    // maxPhrase keeps that next number within the limit.
    if (strip != nullptr && human.kind == JamEventValue::Kind::object && human.members > 0
        && phrase >= 0.0 && phrase < maxPhrase)
        strip->markHumanPhrase ((int) phrase + 1);
    if (showStatus())
        tell (status, "band ph" + eventShown (v, "phrase", "0") + ": heard " + eventShown (v, "heard", "0") + " vs " + eventShown (v, "target", "0")
                      + " -> " + eventText (v, "move", "?"));
}

void JamExchange::vibeChange (const JamEventLine& v)
{
    const auto vibe = eventText (v, "vibe", {});
    // The box is left alone when it already shows this vibe. Only the shown text is lowered, so
    // the event's vibe matches only when written in lower case.
    if (vibe.isNotEmpty() && vibeShown && vibe != vibeShown().toLowerCase() && showVibe)
        showVibe (vibe);
    if (showStatus())
        tell (status, "the band bends to '" + vibe + "'");
}
} // namespace mivodaw::live

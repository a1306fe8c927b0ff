#include "JamExchange.h"
#include <cmath>
#include <cstdio>

namespace mivodaw::live
{
namespace
{
// A JSON number, else the default (a number written as text is not one).
double eventNumber (const juce::var& o, const char* key, double fallback)
{
    const auto v = o.getProperty (key, {});
    if (v.isInt() || v.isInt64() || v.isDouble())
    {
        const double d = (double) v;
        return std::isfinite (d) ? d : fallback;
    }
    return fallback;
}

juce::String eventText (const juce::var& o, const char* key, const juce::String& fallback)
{
    const auto v = o.getProperty (key, {});
    return v.isString() ? v.toString() : fallback;
}

// The value as the line wrote it, for the status texts.
juce::String eventShown (const juce::var& o, const char* key, const juce::String& fallback)
{
    const auto v = o.getProperty (key, {});
    if (v.isVoid() || v.isUndefined())
        return fallback;
    if (v.isDouble())
    {
        const double d = (double) v;
        return d == std::floor (d) && std::abs (d) < 1e15 ? juce::String ((juce::int64) d) : juce::String (d);
    }
    return v.toString();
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

void JamExchange::handleLine (const std::string& line)
{
    const auto trimmed = juce::String::fromUTF8 (line.data(), (int) line.size()).trim();
    if (trimmed.isEmpty())
        return;
    juce::var v;
    if (juce::JSON::parse (trimmed, v).failed() || ! v.isObject())
        return;
    const auto ev = eventText (v, "ev", {});
    if (ev == "session")
        session (v);
    else if (ev == "phrase_ready")
        phraseReady (v);
    else if (ev == "punch_ready")
        punchReady (v);
    else if (ev == "decide")
        decide (v);
    else if (ev == "vibe_change")
        vibeChange (v);
    else if (ev == "done")
    {
        if (strip != nullptr)
        {
            strip->live = false;
            strip->repaint();
        }
        if (done)
            done (juce::File::isAbsolutePath (eventText (v, "song", {})) ? juce::File (eventText (v, "song", {})) : juce::File());
    }
}

void JamExchange::session (const juce::var& v)
{
    bpm = std::max (30.0, eventNumber (v, "bpm", 120.0));
    expectedSeconds = eventNumber (v, "phrases", 0.0) * eventNumber (v, "phrase_dur", 0.0);
    tell (status, "THE BAND: " + eventText (v, "genre", "?") + " @ " + eventShown (v, "bpm", "0") + " bpm - " + eventShown (v, "phrases", "0")
                      + " phrases");
}

void JamExchange::phraseReady (const juce::var& v)
{
    const double n = eventNumber (v, "phrase", 0.0);
    if (n < 0.0 || n > maxPhrase || n != std::floor (n))
    {
        std::fprintf (stderr, "[jam] phrase %s ignored\n", eventShown (v, "phrase", "0").toRawUTF8());
        return;
    }
    const auto wav = eventText (v, "wav", {});
    const double dur = eventNumber (v, "dur_s", 0.0);
    const juce::File file (juce::File::isAbsolutePath (wav) ? wav : juce::String());
    const bool loaded = loadPhrase && file != juce::File() && loadPhrase (file, dur);
    if (! loaded)
        tell (log, "ERROR: jam phrase failed to load - " + (wav.isNotEmpty() ? juce::File::createFileWithoutCheckingPath (wav).getFileName() : juce::String()));
    else if (! sawPhrase)
    {
        sawPhrase = true;
        if (firstPhrase)
            firstPhrase();
    }
    double bars = eventNumber (v, "bars", 0.0);
    if (bars <= 0.0)
        bars = dur * bpm / 240.0;
    const double start = eventNumber (v, "start_beat", 0.0);
    schedule.push_back ({ start, bars });
    if (strip == nullptr)
        return;
    const auto k = (size_t) n;
    if (strip->phrases.size() <= k)
        strip->phrases.resize (k + 1);
    const auto rep = v.getProperty ("repeat", {});
    strip->phrases[k] = { start, std::max (0.25, bars), rep.isBool() && (bool) rep,
                          k < strip->humanMarks.size() && strip->humanMarks[k] };
    strip->live = true;
    strip->repaint();
}

void JamExchange::punchReady (const juce::var& v)
{
    const double k = eventNumber (v, "phrase", -1.0);
    const auto wav = eventText (v, "wav", {});
    const double at = eventNumber (v, "at_beat", 0.0);
    double fraction = 0.0;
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

void JamExchange::decide (const juce::var& v)
{
    const auto human = v.getProperty ("human", {});
    const double phrase = eventNumber (v, "phrase", 0.0);
    if (strip != nullptr && human.getDynamicObject() != nullptr && human.getDynamicObject()->getProperties().size() > 0
        && phrase >= 0.0 && phrase < maxPhrase)
        strip->markHumanPhrase ((int) phrase + 1);
    tell (status, "band ph" + eventShown (v, "phrase", "0") + ": heard " + eventShown (v, "heard", "0") + " vs " + eventShown (v, "target", "0")
                      + " -> " + eventText (v, "move", "?"));
}

void JamExchange::vibeChange (const juce::var& v)
{
    const auto vibe = eventText (v, "vibe", {});
    if (vibe.isNotEmpty() && vibeShown && vibe != vibeShown().toLowerCase() && showVibe)
        showVibe (vibe);
    tell (status, "the band bends to '" + vibe + "'");
}
} // namespace mivodaw::live

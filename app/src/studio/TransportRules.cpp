#include "studio/TransportRules.h"
#include "base/UiKeys.h"
#include "base/UiSettings.h"
#include <cmath>

namespace mivodaw::studio
{
int countInFromStored (double stored) noexcept
{
    if (! std::isfinite (stored))
        return 0;
    return (int) juce::jlimit (0.0, 4.0, std::trunc (stored));
}

float clickGainFromStored (double stored) noexcept
{
    if (! std::isfinite (stored))
        return (float) defaultClickGain;
    return (float) juce::jlimit (0.2, 1.0, stored);
}

MetronomeSettings readMetronomeSettings()
{
    MetronomeSettings s;
    s.on = uiFlag ("click");
    s.countIn = countInFromStored (uiNumber ("clickCountIn"));
    s.gain = clickGainFromStored (uiNumber ("clickGain"));
    s.recordingOnly = uiFlag ("clickRecOnly");
    s.emphasiseBars = uiFlag ("clickBars");
    return s;
}

ClickWrites clickWrites (const MetronomeSettings& settings, const ClickTrackValues& cached, const StoredClickValues& stored) noexcept
{
    const auto wanted = [] (auto setting, auto cachedValue, const auto& storedValue)
    {
        using T = decltype (setting);
        return cachedValue == setting && storedValue.has_value() && *storedValue == cachedValue ? std::optional<T>() : std::optional<T> (setting);
    };
    ClickWrites w;
    w.on = wanted (settings.on, cached.on, stored.on);
    w.recordingOnly = wanted (settings.recordingOnly, cached.recordingOnly, stored.recordingOnly);
    w.emphasiseBars = wanted (settings.emphasiseBars, cached.emphasiseBars, stored.emphasiseBars);
    w.gain = wanted (juce::jlimit (0.2f, 1.0f, settings.gain), cached.gain, stored.gain);
    w.countIn = juce::jlimit (0, 4, settings.countIn);
    return w;
}

juce::String metronomeStatusText (bool on, bool recordingOnly)
{
    if (on && recordingOnly)
        return "metronome ON (recording only)";
    if (on)
        return "metronome ON (rides play + record)";
    return "metronome off";
}

//==============================================================================
namespace
{
    const SongMeterPoint* meterAtBeat (const Song& song, double songBeat)
    {
        const SongMeterPoint* inForce = nullptr;
        for (const auto& p : song.meterMap)
        {
            if (song.barToBeat (p.bar) > songBeat + 1e-9)
                break;
            inForce = &p;
        }
        return inForce;
    }

    const SongMeterPoint* meterAtBar (const Song& song, double bar)
    {
        const SongMeterPoint* inForce = nullptr;
        for (const auto& p : song.meterMap)
        {
            if (p.bar > bar + 1e-9)
                break;
            inForce = &p;
        }
        return inForce;
    }
} // namespace

double barStepSeconds (const Song& song, double songBeat) noexcept
{
    if (! (song.bpm > 40.0))
        return 6.0;
    double barBeats = 4.0;
    if (const auto* m = meterAtBeat (song, songBeat); m != nullptr && m->num > 0 && m->den > 0)
        barBeats = m->num * 4.0 / m->den;
    return barBeats * 60.0 / song.bpm;
}

double steppedPosition (double seconds, double step, bool forward) noexcept
{
    return std::max (0.0, forward ? seconds + step : seconds - step);
}

//==============================================================================
TypedPosition parseTypedPosition (const Song& song, const juce::String& typed)
{
    const auto text = typed.trim();
    auto number = [] (const juce::String& t)
    {
        const double v = t.trim().getDoubleValue();
        return std::isfinite (v) ? v : 0.0;
    };

    if (text.containsChar (':'))
        return { true, std::max (0.0, number (text.upToFirstOccurrenceOf (":", false, false)) * 60.0
                                          + number (text.fromFirstOccurrenceOf (":", false, false))) };

    const bool hasDot = text.containsChar ('.');
    const double bar = juce::jlimit (1.0, 1.0e6, number (hasDot ? text.upToFirstOccurrenceOf (".", false, false) : text));
    const double beat = hasDot ? juce::jlimit (1.0, 1.0e6, number (text.fromFirstOccurrenceOf (".", false, false))) : 1.0;

    int den = 4;
    if (const auto* m = meterAtBar (song, bar - 1.0); m != nullptr && m->den > 0)
        den = m->den;

    const double songBeat = song.barToBeat (bar - 1.0) + (beat - 1.0) * 4.0 / den;
    const double limit = std::max (0.0, song.barToBeat (song.lengthBars));
    return { false, juce::jlimit (0.0, limit, songBeat) };
}

//==============================================================================
std::vector<JamGenreItem> jamGenreItems (const juce::StringArray& genreBoxTexts)
{
    std::vector<JamGenreItem> items;
    for (int i = 0; i < genreBoxTexts.size(); ++i)
        if (genreBoxTexts[i] != "(auto)")
            items.push_back ({ i + 1, genreBoxTexts[i] });
    return items;
}

int jamGenreIndex (const std::vector<JamGenreItem>& items, const juce::String& stored)
{
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].text == stored)
            return (int) i;
    return items.empty() ? -1 : 0;
}

int jamVibeId (const juce::String& stored)
{
    const int index = jamVibes.indexOf (stored);
    return index >= 0 ? index + 1 : 1;
}

float bandGainFrom (double value) noexcept
{
    if (! std::isfinite (value))
        return 0.0f;
    return (float) juce::jlimit (0.0, 1.5, value);
}

juce::String swingText (double amount)
{
    // Halves away from zero as the amount is written: 0.575 is 57.49999...
    // in binary, and still reads 58.
    const double percent = 100.0 * amount;
    if (! std::isfinite (percent))
        return "50% swing";
    const double nudged = percent + (percent < 0.0 ? -1.0e-9 : 1.0e-9);
    return juce::String ((juce::int64) juce::jlimit (-1.0e15, 1.0e15, std::round (nudged))) + "% swing";
}
} // namespace mivodaw::studio

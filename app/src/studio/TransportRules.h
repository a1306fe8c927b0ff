#pragma once
// The rules behind the transport plate and the live jam column: the
// metronome settings restored from ui.json and its status line, the bar step
// of the back and forward buttons, the typed position of the transport
// display, the swing text, the jam boxes and the band level. Plain
// functions; the ui.json readers are message-thread only.
#include "song/Song.h"
#include <juce_core/juce_core.h>
#include <optional>

namespace mivodaw::studio
{
//==============================================================================
// Metronome.
struct MetronomeSettings
{
    bool on = false;
    int countIn = 0;    // 0 none, 1 one bar, 2 two bars, 3 two beats, 4 one beat
    float gain = 0.6f;  // 0.2 .. 1.0
    bool recordingOnly = false;
    bool emphasiseBars = true;
};

// Stored values made safe: count-in truncated, then 0..4; gain 0.2..1.0
// (a value that is no number gives the default).
int countInFromStored (double stored) noexcept;
float clickGainFromStored (double stored) noexcept;

// From ui.json "click", "clickCountIn", "clickGain", "clickRecOnly", "clickBars".
MetronomeSettings readMetronomeSettings();

juce::String metronomeStatusText (bool on, bool recordingOnly);

// The edit's click track as the engine holds it: the cached values, and the
// stored properties behind them (absent: never written).
struct ClickTrackValues
{
    bool on = false, recordingOnly = false, emphasiseBars = true;
    float gain = 0.6f;
};
struct StoredClickValues
{
    std::optional<bool> on, recordingOnly, emphasiseBars;
    std::optional<float> gain;
};

// What bringing the click track in line with the settings writes: each
// switch, then the gain (clamped to 0.2..1.0 first), only when the cached
// value differs from the setting or the stored property does not hold the
// cached value; the count-in mode (0..4) every time.
struct ClickWrites
{
    std::optional<bool> on, recordingOnly, emphasiseBars;
    std::optional<float> gain;
    int countIn = 0;
    bool writesAny() const noexcept { return on || recordingOnly || emphasiseBars || gain; }
};
ClickWrites clickWrites (const MetronomeSettings&, const ClickTrackValues& cached, const StoredClickValues& stored) noexcept;

// The click knob's double-click value.
inline constexpr double defaultClickGain = 0.6;

//==============================================================================
// Bar step: one bar of the meter in force at `songBeat` (numerator x 4 /
// denominator song beats) at the song tempo; 6 s at 40 bpm or less.
double barStepSeconds (const Song&, double songBeat) noexcept;
double steppedPosition (double seconds, double step, bool forward) noexcept;

//==============================================================================
// A typed position: minutes and seconds ("1:30") or bar.beat ("9.3"),
// clamped to the song; `seconds` tells which of the two `value` is.
struct TypedPosition
{
    bool seconds = false;
    double value = 0.0; // seconds, or a song beat
};
TypedPosition parseTypedPosition (const Song&, const juce::String& text);

//==============================================================================
// Swing.
inline constexpr double straightSwing = 0.5;
// "55% swing" for 0.55: the whole number round(100 x amount), halves away
// from zero, followed by "% swing".
juce::String swingText (double amount);

//==============================================================================
// The live jam column.
inline const juce::StringArray jamVibes { "build", "peak", "breakdown", "wave", "steady" };

// The jam genre box's items: the genre box's texts without "(auto)", each
// with its item id (its index in the genre box + 1).
struct JamGenreItem
{
    int id = 0;
    juce::String text;
};
std::vector<JamGenreItem> jamGenreItems (const juce::StringArray& genreBoxTexts);

// The item index to select for a stored genre (the first match, else the
// first item); -1 for an empty list.
int jamGenreIndex (const std::vector<JamGenreItem>&, const juce::String& stored);

// The vibe item id for a stored text: the matching item, else 1 ("build").
int jamVibeId (const juce::String& stored);

// The band level (0 .. 1.5); what is no number is 0.
float bandGainFrom (double value) noexcept;
} // namespace mivodaw::studio

#pragma once
// The per-user files that remember how the arrangement looked, and the write
// cycle they share: `view_state.json` keeps, per song, the folded lane
// families, the lane-height scale and the canvas's view; `lane_heights.json`
// (HeaderRules.h) keeps each lane's height by track name. Both are one JSON
// object on one line, replaced whole. Message thread.
#include <juce_core/juce_core.h>
#include <optional>
#include <set>
#include <utility>

namespace mivodaw::studio
{
//==============================================================================
// The object a settings file holds, for a writer that replaces the file
// whole; a file larger than maxBytes is not read. Missing or empty: a fresh
// object. Anything else that is not a JSON object within the size is kept
// beside it first, as "<name>.broken", or "<name>2.broken" and on when an
// earlier copy is there (an earlier copy is never replaced), with one "[ui] "
// line ("<what> file <path> was not <kind> - kept it as ..."); null when it
// could not be moved aside (one line too): the caller then writes nothing.
juce::DynamicObject::Ptr settingsObjectToReplace (const juce::File&, const juce::String& what, const juce::String& kind,
                                                  std::size_t maxBytes);

// The size of view_state.json. It holds up to three short keys per song
// opened (about 150 bytes a song), and is read and written whole on the
// message thread at every fold or scale change, so the writer keeps it to
// 1 MiB, some 7,000 songs: past that the songs written longest ago give their
// keys up first. A larger file (written by hand, or by an older program) is
// still read, up to 16 MiB, and trimmed at the next write; only a file past
// 16 MiB is set aside.
inline constexpr std::size_t maxViewStateBytes = std::size_t (1) << 20;
inline constexpr std::size_t maxViewStateReadBytes = std::size_t (16) << 20;

// Writes the object on one line (at most 15 decimals) whole, creating the
// folder. A failure is one "[ui] <what> not saved: <why>" line, told once per
// run for each `what` (later failures only return false); false when not
// written.
bool writeSettingsObject (const juce::File&, juce::DynamicObject&, const juce::String& what);

//==============================================================================
// One song's lane view.
struct LaneViewState
{
    std::set<juce::String> folds; // folded family keys
    double scale = 1.0;           // the lane-height scale (0.55..3.2)
    // The canvas: its first visible beat and zoom; a zoom of 0 or less
    // fits the song. Read back only when the file held both numbers.
    std::optional<std::pair<double, double>> view; // (first beat, pixels per beat)
};

// The song's keys: name + "|folds" (the keys joined by ",", only when some
// family is folded), name + "|scale" (only when it differs from 1 by 0.01 or
// more) and name + "|view" (first beat and pixels per beat with 4 decimals,
// "12.5000,38.2000", only when zoomed). The song's keys go last in the file;
// other songs' keys stay as they were, except that when the file would pass
// maxViewStateBytes the first keys (the songs written longest ago) are
// dropped until it fits, with one "[ui] " line per run.
bool writeViewState (const juce::File&, const juce::String& songName, const LaneViewState&);

// The song's keys read back: empty tokens of "|folds" are skipped, a
// "|scale" number is clamped to 0.55..3.2, a "|view" of exactly two numbers
// gives the view, each raised to 0 when negative. A missing or unreadable
// file, or a song without keys, reads as nothing folded, scale 1, no view.
LaneViewState readViewState (const juce::File&, const juce::String& songName);
} // namespace mivodaw::studio

#pragma once
// What a song edit command works on: the open song (through its session,
// which keeps undo, saving, the engine and the lanes' change notice), the
// selection and the block's internal copy, and the few window values a
// command reads (the grid step, where the playhead and the view stand).
// The commands are plain functions over this, on the message thread.
#include "studio/BlockClipboard.h"
#include "studio/SongSession.h"
#include <functional>
#include <optional>

namespace mivodaw::studio
{
class PanelContext;
class WindowActions;
} // namespace mivodaw::studio

namespace mivodaw::editing
{
struct EditContext
{
    EditContext (studio::SongSession& s, studio::Selection& sel, studio::BlockClipboard& copy = studio::blockClipboard())
        : session (s), selection (sel), clipboard (copy)
    {
    }

    studio::SongSession& session;
    studio::Selection& selection;
    studio::BlockClipboard& clipboard;

    double gridStep = 0.0;                // beats; 0 when the grid is off
    std::optional<double> transportBeat;  // the playhead while a live edit exists
    double viewStartBeat = 0.0;           // the first beat shown
    std::optional<std::pair<double, double>> loopRange; // beats, when a loop is set

    // What the track commands ask of the window beyond the session's hooks;
    // each may be empty.
    std::function<void (int track)> showSelectionCards; // the rail's cards for a track
    std::function<void()> repaintMixer;                 // the mixer panel and the live grid
    std::function<void()> showRackCard;                 // the rack card, only while the stage veil is up

    Song& song() const noexcept { return session.song; }
    // The nudges, duplicate-right and paste move by the grid step, at least a quarter beat.
    double blockStep() const noexcept { return std::max (0.25, gridStep); }
};

// The edit context as the studio stands now: its session and selection, the
// grid step of the window's grid chooser, the playhead while a live edit
// exists, the view's first beat, the engine's loop, and the window's
// surface hooks.
EditContext editContextNow (studio::PanelContext&, const studio::WindowActions&);

// The grid step of the grid chooser's item id (1 off, then 4, 1, 0.5, 0.25
// and 0.125 beats; an id outside 1..6 is clamped into that range).
double gridStepForId (int id) noexcept;

// Rounded to the nearest multiple of the step (halves away from zero).
double snapToStep (double beats, double step) noexcept;

// Numbers in status texts and receipts: beats with two decimals ("1.00"),
// bar counts and numbers in the shortest form with up to six significant digits.
juce::String beatsText (double beats);
juce::String barsText (double bars);

// The song end in beats.
double songEndBeat (const Song&);
} // namespace mivodaw::editing

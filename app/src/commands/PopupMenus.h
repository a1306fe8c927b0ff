#pragma once
// Two pop-up menus opened away from the menu bar: the export menu (the
// header's export button, the File menu's "Every Format") and the
// metronome's options (the metronome button's secondary click). Each is
// built fresh at its opening; the window shows it and does the work.
// Plain functions; message thread.
#include "studio/TransportRules.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

namespace mivodaw::commands
{
// The export menu's destinations, in menu order.
enum class ExportPick
{
    masterWav,
    stems,
    midi,
    als,
    flp,
    dawproject,
    rpp,
    suitcase
};
// The two renders are held back while a master export runs.
juce::PopupMenu buildExportMenu (bool masterExportRunning, std::function<void (ExportPick)> pick);

// A metronome choice: a count-in code (0 none, 1 one bar, 2 two bars, 3 two
// beats, 4 one beat), a click level, or one of the two switches.
struct ClickPick
{
    enum Kind
    {
        countIn,
        volume,
        recordOnly,
        barEmphasis
    } kind = countIn;
    int code = 0;
    float level = 0.6f;
    juce::String label;
};
// "METRONOME", the count-in and level sub-menus (ticked as set now), the two switches.
juce::PopupMenu buildClickMenu (const studio::MetronomeSettings&, std::function<void (ClickPick)> pick);

// What a choice changes: the setting, the ui.json key and value it stores
// and the status text it shows (empty: none).
struct ClickOutcome
{
    juce::String key;
    juce::var value;
    juce::String status;
};
ClickOutcome applyClickPick (studio::MetronomeSettings&, const ClickPick&);
} // namespace mivodaw::commands

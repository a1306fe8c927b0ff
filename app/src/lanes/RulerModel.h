#pragma once
// The ruler's plain model: its scale and positions through the meter map,
// the bar and label steps, the hit zones of its chips and loop keys, the
// section colours, its three menus as item lists and the loop and
// intensify rules. The Ruler component draws and routes the mouse through
// these; tests check them without a component.
#include "song/Song.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <cstdint>
#include <optional>
#include <functional>
#include <set>

namespace mivodaw::lanes
{
struct RulerView
{
    int width = 0, height = 30;
    int headerWidth = 214; // x where the lane area starts
    double viewStartBeat = 0.0;
    double pixelsPerBeat = 0.0; // 0: fit the song
    double totalBeats = 16.0;
    std::function<double (double)> barToBeat, beatToBar, beatUnitAt; // empty: 4/4

    double scale() const noexcept;
    float xOf (double beat) const noexcept;
    double beatAt (float x) const noexcept;      // unsnapped
    double snappedBeatAt (float x) const noexcept; // whole beats within the song
    double beatOfBar (double bar) const;
    int barOfBeat (double beat) const;           // rounded, never below 0
    double visibleEndBeat() const noexcept;
};

// Bars between labels and between major lines, by the pixels of one 4/4 bar.
struct BarSteps
{
    int label = 1, major = 4;
};
BarSteps barStepsFor (double pixelsPerBar) noexcept;

struct BarMark
{
    std::int64_t number = 1; // shown number (bar + 1)
    float x = 0.0f;
    bool major = false;
    std::vector<float> ticks; // beat ticks inside the bar (label step 1 and 48 px a bar)
};
// The bar marks of the view; at most maxBarMarks + 1 bars are walked.
std::vector<BarMark> barMarks (const RulerView&);
// The same into `marks`, its entries (and their ticks' room) used again: a paint
// that finds the same bars allocates nothing.
void barMarksInto (const RulerView&, std::vector<BarMark>& marks);
inline constexpr std::int64_t maxBarMarks = 100000;

// A section's colour from the letters of its name (so "Chorus 2" matches "chorus").
juce::Colour sectionColour (const juce::String& name);

// The end beat of section i: the next section's start, the song's end for the last.
double sectionEndBeat (const RulerView&, const std::vector<SongSection>&, int index);
// The last section starting at or before a beat; -1 when none.
int sectionAtBeat (const RulerView&, const std::vector<SongSection>&, double beat);

// Hit zones.
int sectionChipAt (const RulerView&, const std::vector<SongSection>&, juce::Point<float>);
juce::Rectangle<float> tempoChipRect (const RulerView&, const SongTempoPoint&);
juce::Rectangle<float> meterChipRect (const RulerView&, const std::vector<SongTempoPoint>&, const SongMeterPoint&);
int tempoChipAt (const RulerView&, const std::vector<SongTempoPoint>&, juce::Point<float>);
int meterChipAt (const RulerView&, const std::vector<SongTempoPoint>&, const std::vector<SongMeterPoint>&,
                 juce::Point<float>);
juce::String tempoText (double bpm); // "~128.5"
juce::String sectionChipText (const SongSection&, const std::set<juce::String>& briefed);

// Menus as item lists. Ids are stable per menu; 0 is never used.
struct RulerMenuItem
{
    int id = 0;
    juce::String text;
    bool enabled = true, ticked = false, header = false, separatorBefore = false;
    std::vector<RulerMenuItem> submenu;
};
struct MeterChoice
{
    int num = 4, den = 4;
};
const std::vector<MeterChoice>& meterChoices(); // the nine meters, in menu order

std::vector<RulerMenuItem> sectionMenu();
juce::String sectionCommandFor (int id); // "duplicate", "insert_before", ...
std::vector<RulerMenuItem> meterMenu (const SongMeterPoint&);
std::vector<RulerMenuItem> tempoMenu (const SongTempoPoint&);
// The empty-area menu at a snapped beat: ids 1 add section, 100 + k meter k,
// 2 add tempo, 3 loop the section, 4 clear the loop.
std::vector<RulerMenuItem> emptyAreaMenu (const RulerView&, const std::vector<SongSection>&, double beat,
                                          bool loopPresent);
juce::PopupMenu toPopupMenu (const std::vector<RulerMenuItem>&);

// Loop keys: "/2" when the loop is at least a beat; "x2" up to the song end.
bool loopPresent (double start, double end) noexcept;
bool halveLoop (double& start, double& end) noexcept;
void doubleLoop (double& start, double& end, double totalBeats) noexcept;

// Intensify: a mostly vertical drag of more than 14 px; 60 px up is +1.
bool startsIntensify (float dx, float dy) noexcept;
float intensifyAmount (float dy) noexcept;
bool intensifyCounts (float amount) noexcept; // at least 0.1 in size
juce::String intensifyLabel (const juce::String& section, float amount);

// Edits of the ruler's copies (each keeps the lists sorted by bar).
int addTempoPoint (std::vector<SongTempoPoint>&, double bar, double baseBpm); // returns its index
void setMeterAt (std::vector<SongMeterPoint>&, double bar, int num, int den);
// A typed BPM: the number when it lies in 40..240, else nothing.
std::optional<double> parseBpm (const juce::String&);
} // namespace mivodaw::lanes

/*
 * Turns beats and bars into pixels and back, lays out the bar marks, hit-tests the section, tempo
 * and meter chips, and builds the menus as plain data. The position code goes through one view:
 * bars become beats through its hooks, beats become x through its scale, so hit zones move with
 * zoom and scroll. The rest is free functions without shared state that work on the lists and
 * values passed in. Bars count from 0 inside and from 1 in shown text. Section and point lists are
 * expected in bar order, which the two edit functions rely on and keep.
 */
#include "lanes/RulerModel.h"
#include "theme/Fonts.h"
#include "theme/Palette.h"
#include <cmath>
#include <limits>

namespace mivodaw::lanes
{
double RulerView::scale() const noexcept
{
    // An explicit zoom wins over fitting the song. Fitting divides the lane area by the beats: 854
    // px wide with a 214 px header and 64 beats gives 640 / 64 = 10 px a beat. The floor of 0.01
    // keeps the result positive even when the ruler is narrower than its header, because beatAt
    // and visibleEndBeat divide by it.
    if (pixelsPerBeat > 0.0)
        return juce::jmax (0.01, pixelsPerBeat);
    const double area = (double) (width - headerWidth);
    return juce::jmax (0.01, totalBeats > 1.0 ? area / totalBeats : area);
}

float RulerView::xOf (double beat) const noexcept
{
    return (float) headerWidth + (float) ((beat - viewStartBeat) * scale());
}

double RulerView::beatAt (float x) const noexcept
{
    // The inverse of xOf. At 10 px a beat, header 214 and view start 8, x = 254 gives 40 / 10 + 8
    // = beat 12.
    return (x - (float) headerWidth) / scale() + viewStartBeat;
}

double RulerView::snappedBeatAt (float x) const noexcept
{
    // Clamped after rounding, so a click near a fractional song end gives that end itself. The
    // inner jmax keeps the upper limit from falling below the lower one.
    return juce::jlimit (0.0, juce::jmax (0.0, totalBeats), (double) std::round (beatAt (x)));
}

double RulerView::beatOfBar (double bar) const
{
    return barToBeat ? barToBeat (bar) : bar * 4.0;
}

int RulerView::barOfBeat (double beat) const
{
    const double bar = beatToBar ? beatToBar (beat) : beat / 4.0;
    // Held within the int range (a cast of a larger value is undefined).
    const double rounded = std::round (bar);
    // Written as a negated test so that NaN, which fails every comparison, also ends up at bar 0
    // instead of reaching the cast.
    if (! (rounded > 0.0))
        return 0;
    return rounded >= (double) std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : (int) rounded;
}

double RulerView::visibleEndBeat() const noexcept
{
    return viewStartBeat + (width - headerWidth) / scale();
}

// The steps keep labels readable as the zoom falls: at the thresholds, labels lie 26 px (1 bar),
// 28 px (4 bars of 7) and 32 px (16 bars of 2) apart.
BarSteps barStepsFor (double p) noexcept
{
    if (p >= 26.0)
        return { 1, 4 };
    if (p >= 7.0)
        return { 4, 16 };
    if (p >= 2.0)
        return { 16, 64 };
    return { 64, 256 };
}

std::vector<BarMark> barMarks (const RulerView& v)
{
    std::vector<BarMark> marks;
    barMarksInto (v, marks);
    return marks;
}

void barMarksInto (const RulerView& v, std::vector<BarMark>& marks)
{
    // Counts the entries filled in this pass; entries already in the vector are overwritten first
    // and new ones added only when they run out.
    size_t count = 0;
    const double p = v.scale() * 4.0;
    const auto steps = barStepsFor (p);
    const double end = v.visibleEndBeat();
    // Bars are counted in 64 bits, the first one held within what a double
    // counts exactly, and every bar walked (drawn or left of the header)
    // counts against the cap, so no view, however far out, walks for long.
    constexpr double lastCountableBar = 9007199254740992.0; // 2^53
    const double firstBar = juce::jlimit (0.0, lastCountableBar,
                                          std::floor (v.beatToBar ? v.beatToBar (v.viewStartBeat) : v.viewStartBeat / 4.0));
    const std::int64_t step = steps.label;
    std::int64_t walked = 0;
    // Starts on the label at or before the view's first bar, so labels stay on the same bars while
    // scrolling. With first bar 10 and step 4, n = 4 * 2 + 1 = 9, which is bar 8 counted from 0;
    // hence n - 1 in each conversion.
    for (std::int64_t n = step * (std::int64_t) std::floor (firstBar / (double) step) + 1;
         v.beatOfBar ((double) (n - 1)) <= end && walked <= maxBarMarks; n += step, ++walked)
    {
        const float x = v.xOf (v.beatOfBar ((double) (n - 1)));
        if (x < (float) v.headerWidth)
            continue;
        if (count == marks.size())
            marks.emplace_back();
        auto& m = marks[count++];
        m.number = n;
        m.x = x;
        // Counted from bar 0, so with a major step of 16 the major lines are numbers 1, 17, 33.
        m.major = (n - 1) % steps.major == 0;
        // Clearing keeps the vector's capacity, and also removes ticks left from an earlier view
        // when this one draws none.
        m.ticks.clear();
        if (steps.label == 1 && p >= 48.0)
        {
            // The floor keeps the division below finite if the hook returns 0. A bar of 3 beats
            // with a unit of 0.5 divides into 6, giving ticks for k = 1 to 5; k = 0 is the bar
            // line itself.
            const double unit = v.beatUnitAt ? juce::jmax (0.05, v.beatUnitAt ((double) (n - 1))) : 1.0;
            const double b0 = v.beatOfBar ((double) (n - 1));
            const double beats = std::round ((v.beatOfBar ((double) n) - b0) / unit);
            for (int k = 1; k < beats && k < 64; ++k)
                m.ticks.push_back (v.xOf (b0 + k * unit));
        }
    }
    // Drops entries left over from a longer earlier result.
    marks.resize (count);
}

juce::Colour sectionColour (const juce::String& name)
{
    juce::String letters = name.toLowerCase().retainCharacters ("abcdefghijklmnopqrstuvwxyz");
    // A name without any letters a to z is hashed whole, so such names can still differ in colour.
    if (letters.isEmpty())
        letters = name;
    juce::int32 h = 0;
    // The multiplication runs unsigned because signed overflow is undefined, while unsigned wraps.
    for (auto p = letters.getCharPointer(); ! p.isEmpty(); ++p)
        h = (juce::int32) ((juce::uint32) h * 31u + (juce::uint32) *p);
    // Negated in 64 bits, since the smallest 32-bit value has no positive counterpart. "A" hashes
    // to 97, and 97 % 5 = 2 picks violet. Reordering the colours or changing their number
    // recolours existing sections.
    const juce::uint32 u = (juce::uint32) (h < 0 ? -(juce::int64) h : (juce::int64) h);
    const juce::Colour colours[] = { theme::accent, theme::green, theme::violet, theme::orange, theme::yellow };
    return colours[u % 5];
}

double sectionEndBeat (const RulerView& v, const std::vector<SongSection>& sections, int i)
{
    if (i + 1 < (int) sections.size())
        return v.beatOfBar (sections[(size_t) i + 1].startBar);
    return v.totalBeats;
}

int sectionAtBeat (const RulerView& v, const std::vector<SongSection>& sections, double beat)
{
    int found = -1;
    // Runs through the whole list without stopping, so of sections that start on the same bar the
    // later one is found.
    for (int i = 0; i < (int) sections.size(); ++i)
        if (v.beatOfBar (sections[(size_t) i].startBar) <= beat)
            found = i;
    return found;
}

int sectionChipAt (const RulerView& v, const std::vector<SongSection>& sections, juce::Point<float> m)
{
    // Searched from the end so that the later section wins where zones overlap. A zone is 92 px
    // wide whatever the text's width, and covers the bottom 13 px.
    for (int i = (int) sections.size() - 1; i >= 0; --i)
    {
        const float x = v.xOf (v.beatOfBar (sections[(size_t) i].startBar));
        if (x <= m.x && m.x < x + 92.0f && (float) v.height - 13.0f <= m.y && m.y < (float) v.height)
            return i;
    }
    return -1;
}

juce::String tempoText (double bpm)
{
    // General number format: at most six significant digits, no trailing zeros.
    char buffer[32];
    std::snprintf (buffer, sizeof (buffer), "%g", bpm);
    return "~" + juce::String (buffer);
}

juce::String sectionChipText (const SongSection& s, const std::set<juce::String>& briefed)
{
    // The brief is looked up by the name exactly as stored; upper case is for display only.
    return (briefed.count (s.name) > 0 ? "> " : "") + s.name.toUpperCase();
}

juce::Rectangle<float> tempoChipRect (const RulerView& v, const SongTempoPoint& p)
{
    const float x = v.xOf (v.beatOfBar (p.bar));
    const float tw = theme::textWidth (theme::monoFont (8.0f), tempoText (p.bpm));
    return { x + 24.0f, 0.5f, tw + 10.0f, 11.0f };
}

juce::Rectangle<float> meterChipRect (const RulerView& v, const std::vector<SongTempoPoint>& tempos,
                                      const SongMeterPoint& p)
{
    const auto font = theme::monoFont (8.0f);
    // Moves the meter chip past tempo chips on the same bar. A tempo text 30 px wide makes a chip
    // from x + 24 to x + 64, and the meter chip then starts at x + 24 + 43 = x + 67, a gap of 3
    // px. Changing the tempo chip's padding means changing the 13 here.
    float shift = 0.0f;
    for (const auto& t : tempos)
        if (std::abs (t.bar - p.bar) <= 1.0e-6)
            shift += theme::textWidth (font, tempoText (t.bpm)) + 13.0f;
    const float x = v.xOf (v.beatOfBar (p.bar));
    const auto text = juce::String (p.num) + "/" + juce::String (p.den);
    return { x + 24.0f + shift, 0.5f, theme::textWidth (font, text) + 14.0f, 11.0f };
}

namespace
{
bool inLaneArea (const RulerView& v, float x)
{
    // Tests the bar's own x, not the chip's, which lies 24 px further right: once the bar has
    // scrolled more than 2 px behind the header, its chip can't be hit.
    return x >= (float) v.headerWidth - 2.0f && x <= (float) v.width;
}
} // namespace

int tempoChipAt (const RulerView& v, const std::vector<SongTempoPoint>& points, juce::Point<float> m)
{
    for (int i = (int) points.size() - 1; i >= 0; --i)
        if (inLaneArea (v, v.xOf (v.beatOfBar (points[(size_t) i].bar)))
            && tempoChipRect (v, points[(size_t) i]).contains (m))
            return i;
    return -1;
}

int meterChipAt (const RulerView& v, const std::vector<SongTempoPoint>& tempos,
                 const std::vector<SongMeterPoint>& points, juce::Point<float> m)
{
    for (int i = (int) points.size() - 1; i >= 0; --i)
        if (inLaneArea (v, v.xOf (v.beatOfBar (points[(size_t) i].bar)))
            && meterChipRect (v, tempos, points[(size_t) i]).contains (m))
            return i;
    return -1;
}

//==============================================================================
const std::vector<MeterChoice>& meterChoices()
{
    // The position here is the menu id less 100, in both the meter menu and the empty-area
    // submenu, so reordering changes what an id means.
    static const std::vector<MeterChoice> choices { { 4, 4 }, { 3, 4 }, { 2, 4 }, { 5, 4 }, { 6, 8 },
                                                    { 7, 8 }, { 9, 8 }, { 12, 8 }, { 2, 2 } };
    return choices;
}

namespace
{
RulerMenuItem rulerItem (int id, const juce::String& text, bool separatorBefore = false)
{
    RulerMenuItem i;
    i.id = id;
    i.text = text;
    i.separatorBefore = separatorBefore;
    return i;
}

RulerMenuItem rulerHeader (const juce::String& text)
{
    RulerMenuItem i;
    i.text = text;
    i.header = true;
    i.enabled = false;
    return i;
}

// Indexed by menu id less 1, so the order must match the ids in sectionMenu: id 2 gives
// "insert_before". Other ids give an empty string.
const char* const sectionCommands[] = { "duplicate", "insert_before", "delete_time", "remove_marker", "brief" };
} // namespace

std::vector<RulerMenuItem> sectionMenu()
{
    return { rulerItem (1, "Duplicate section (another chorus)"), rulerItem (2, "Insert 4 bars before"),
             rulerItem (3, "Delete section (remove its bars)"), rulerItem (4, "Remove marker only", true),
             rulerItem (5, "Standing brief...  ('>' - rides every ask)", true) };
}

juce::String sectionCommandFor (int id)
{
    return id >= 1 && id <= 5 ? juce::String (sectionCommands[id - 1]) : juce::String();
}

std::vector<RulerMenuItem> meterMenu (const SongMeterPoint& p)
{
    std::vector<RulerMenuItem> m { rulerHeader (juce::String (p.num) + "/" + juce::String (p.den) + " @ bar "
                                           + juce::String ((int) std::round (p.bar) + 1)) };
    const auto& choices = meterChoices();
    for (size_t k = 0; k < choices.size(); ++k)
    {
        auto i = rulerItem (100 + (int) k, juce::String (choices[k].num) + "/" + juce::String (choices[k].den));
        // A meter that isn't among the choices leaves every entry unticked; the header still shows
        // it.
        i.ticked = choices[k].num == p.num && choices[k].den == p.den;
        m.push_back (i);
    }
    m.push_back (rulerItem (2, "Remove time signature", true));
    return m;
}

std::vector<RulerMenuItem> tempoMenu (const SongTempoPoint& p)
{
    // A curve up to 0.01 counts as a ramp, anything above as a hold. The text names the present
    // state first and the switch in brackets.
    return { rulerHeader (tempoText (p.bpm) + " BPM @ bar " + juce::String ((int) std::round (p.bar) + 1)),
             rulerItem (1, "Set BPM... (click the chip)"),
             rulerItem (2, p.curve <= 0.01 ? "Ramp: linear (switch to hold)" : "Hold-then-step (switch to ramp)"),
             rulerItem (3, "Remove tempo point") };
}

std::vector<RulerMenuItem> emptyAreaMenu (const RulerView& v, const std::vector<SongSection>& sections, double beat,
                                          bool loopOn)
{
    const auto n = juce::String (v.barOfBeat (beat) + 1);
    std::vector<RulerMenuItem> m { rulerItem (1, "Add section at bar " + n + " (2x-click)") };
    // Carries id 0 because it only opens its submenu; the choices inside have the ids.
    RulerMenuItem meters = rulerItem (0, "Time signature at bar " + n);
    const auto& choices = meterChoices();
    for (size_t k = 0; k < choices.size(); ++k)
        meters.submenu.push_back (rulerItem (100 + (int) k, juce::String (choices[k].num) + "/" + juce::String (choices[k].den)));
    m.push_back (meters);
    m.push_back (rulerItem (2, "Add tempo point at bar " + n));
    // Left out when the beat lies before the first section, as there is nothing to loop.
    if (int s = sectionAtBeat (v, sections, beat); s >= 0)
        m.push_back (rulerItem (3, "Loop '" + sections[(size_t) s].name + "'"));
    auto clear = rulerItem (4, "Clear loop region");
    clear.enabled = loopOn;
    m.push_back (clear);
    return m;
}

juce::PopupMenu toPopupMenu (const std::vector<RulerMenuItem>& items)
{
    juce::PopupMenu menu;
    for (const auto& i : items)
    {
        if (i.separatorBefore)
            menu.addSeparator();
        // Headers are tested first, then submenus, which are converted by the same function; only
        // plain items pass on an id and a tick.
        if (i.header)
            menu.addSectionHeader (i.text);
        else if (! i.submenu.empty())
            menu.addSubMenu (i.text, toPopupMenu (i.submenu), i.enabled);
        else
            menu.addItem (i.id, i.text, i.enabled, i.ticked);
    }
    return menu;
}

//==============================================================================
bool loopPresent (double start, double end) noexcept
{
    // Also false for an empty or reversed span, not just for the (-1, -1) that means no loop.
    return start >= 0.0 && start < end;
}

bool halveLoop (double& start, double& end) noexcept
{
    // Leaves both ends untouched on refusal. A loop of 1 beat still halves to 0.5, which is then
    // too short to halve again.
    if (! loopPresent (start, end) || end - start < 1.0)
        return false;
    end = start + (end - start) / 2.0;
    return true;
}

void doubleLoop (double& start, double& end, double totalBeats) noexcept
{
    // The start stays put and only the end moves: 8 to 16 in a song of 20 beats becomes 8 to 20,
    // not 24.
    end = juce::jmin (start + 2.0 * (end - start), totalBeats);
}

bool startsIntensify (float dx, float dy) noexcept
{
    // Both tests are strict: with 10 px sideways, 20 px of height isn't enough but 21 is.
    return std::abs (dy) > 14.0f && std::abs (dy) > 2.0f * std::abs (dx);
}

float intensifyAmount (float dy) noexcept
{
    // Screen y grows downwards, so the sign is turned to make an upward drag positive: 30 px up
    // gives 0.5.
    return juce::jlimit (-1.0f, 1.0f, -dy / 60.0f);
}

bool intensifyCounts (float amount) noexcept
{
    return std::abs (amount) >= 0.1f;
}

juce::String intensifyLabel (const juce::String& section, float amount)
{
    // Only the plus needs adding, as a negative number brings its own minus: "CHORUS +0.5",
    // "CHORUS -0.5".
    return section.toUpperCase() + (amount >= 0.0f ? " +" : " ") + juce::String (amount, 1);
}

int addTempoPoint (std::vector<SongTempoPoint>& points, double bar, double baseBpm)
{
    double bpm = baseBpm;
    // Takes the tempo of the last point at or before the bar. With 120 at bar 0 and 90 at bar 8, a
    // point added at bar 4 gets 120 and index 1; before the first point, the base tempo is used.
    for (const auto& p : points)
        if (p.bar <= bar + 1.0e-6)
            bpm = p.bpm;
    SongTempoPoint added;
    added.bar = bar;
    added.bpm = bpm;
    // Starts as a hold, in the terms tempoMenu uses.
    added.curve = 1.0;
    auto at = std::upper_bound (points.begin(), points.end(), bar,
                                [] (double b, const SongTempoPoint& p) { return b < p.bar; });
    // Taken before the insert, which can move the storage and invalidate the iterator.
    const auto index = at - points.begin();
    points.insert (at, added);
    return (int) index;
}

void setMeterAt (std::vector<SongMeterPoint>& points, double bar, int num, int den)
{
    // A point already on this bar is changed in place, so setting a meter twice doesn't stack two
    // points there.
    for (auto& p : points)
        if (std::abs (p.bar - bar) <= 1.0e-6)
        {
            p.num = num;
            p.den = den;
            return;
        }
    SongMeterPoint added;
    added.bar = bar;
    added.num = num;
    added.den = den;
    auto at = std::upper_bound (points.begin(), points.end(), bar,
                                [] (double b, const SongMeterPoint& p) { return b < p.bar; });
    points.insert (at, added);
}

std::optional<double> parseBpm (const juce::String& text)
{
    const auto t = text.trim();
    if (t.isEmpty() || ! t.containsAnyOf ("0123456789"))
        return std::nullopt;
    // Reads the leading number, so "128 bpm" gives 128. Text that starts with a word reads as 0
    // and falls to the range test.
    const double v = t.getDoubleValue();
    if (! std::isfinite (v) || v < 40.0 || v > 240.0)
        return std::nullopt;
    return v;
}
} // namespace mivodaw::lanes

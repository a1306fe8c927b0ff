/*
 * Answers questions about a song's effect chains and edits them, keeping no changing state: each
 * call is handed the song, chain or sizes it works on. chainOf() turns a target into a pointer to
 * its chain, and heardEntryMatches() builds on it. A drag passes through dropSlotFor(),
 * dropTarget() and moveFxTo(), each taking the result of the one before. moduleWidth() and
 * knobBounds() have to agree on four columns at most, as layoutStrip() and masterSectionArea()
 * have to agree on the width kept free beside the strip.
 */
#include "rack/RackModel.h"
#include "theme/Palette.h"
#include "theme/TrackColour.h"
#include <cmath>
#include <map>

namespace mivodaw
{
juce::String fxParamSongKey (const SongFx& entry, const juce::String& id)
{
    if (entry.type == "eq")
    {
        static const std::map<juce::String, juce::String> table {
            { "Low-pass freq", "loFreq" },  { "Low-pass gain", "loGain" }, { "Mid freq 1", "midFreq" },
            { "Mid gain 1", "midGain" },    { "Mid Q 1", "midQ" },         { "Mid freq 2", "midFreq2" },
            { "Mid gain 2", "midGain2" },   { "Mid Q 2", "midQ2" },        { "High-pass freq", "hiFreq" },
            { "High-pass gain", "hiGain" },
        };
        // A parameter outside the table gives "", which paramGetsKnob() reads as no knob, so a new
        // equaliser parameter needs a row here to appear in the rack.
        const auto it = table.find (id);
        return it != table.end() ? it->second : juce::String();
    }
    if (entry.type == "comp")
    {
        // The one compressor parameter whose song key differs from its id; the four below are
        // stored under their own names.
        if (id == "output gain")
            return "outputDb";
        if (id == "threshold" || id == "ratio" || id == "attack" || id == "release")
            return id;
        return {};
    }
    return id;
}

float fxParamSongValue (const SongFx& entry, const juce::String& id, float v)
{
    if (entry.type != "comp")
        return v;
    // A level of 0.5 is stored as about -6.02 dB. The logarithm has no finite value at zero, so
    // zero and below are stored as -100 dB.
    if (id == "threshold")
        return v > 0.0f ? 20.0f * std::log10 (v) : -100.0f;
    // The live 0.25 is stored as 4, meaning 4:1. Zero or less would divide badly and is stored as
    // 1, no compression.
    if (id == "ratio")
        return v > 0.0f ? 1.0f / v : 1.0f;
    return v;
}

juce::Colour fxCategoryColour (const juce::String& name)
{
    // Matches a word anywhere in the name, so the order of the tests below decides when a name
    // holds several: "eq_comp" takes the equaliser's colour because "eq" is tried before "comp".
    const auto has = [&name] (std::initializer_list<const char*> words)
    {
        for (auto* w : words)
            if (name.contains (w))
                return true;
        return false;
    };
    if (has ({ "filter" }))
        return theme::accent;
    if (has ({ "eq" }))
        return juce::Colour (0xfff2d97f);
    if (has ({ "reverb", "delay" }))
        return theme::violet;
    if (has ({ "comp", "trim", "truepeak", "brickwall", "limiter" }))
        return theme::green;
    if (has ({ "saturate", "transient" }))
        return juce::Colour (0xfff8b48a);
    if (has ({ "widen", "pump", "retune" }))
        return theme::yellow;
    return theme::textFaint;
}
} // namespace mivodaw

namespace mivodaw::rack
{
namespace
{
// One body serves both chainOf() overloads: a const song yields a const chain, a mutable one a
// chain that can be edited. The pointer leads into the song itself, so it must not be kept across
// a change to the song's tracks or buses.
template <typename SongT>
auto* chainIn (SongT* song, Target t)
{
    using Chain = std::conditional_t<std::is_const_v<SongT>, const std::vector<SongFx>, std::vector<SongFx>>;
    // A typed null, so that each return has the same pointer type, which the deduced return type
    // requires.
    Chain* none = nullptr;
    if (song == nullptr)
        return none;
    switch (t.kind)
    {
        case Kind::master: return &song->master;
        case Kind::bus: return juce::isPositiveAndBelow (t.index, (int) song->buses.size()) ? &song->buses[(size_t) t.index].fx : none;
        case Kind::track: break;
    }
    return juce::isPositiveAndBelow (t.index, (int) song->tracks.size()) ? &song->tracks[(size_t) t.index].fx : none;
}
} // namespace

std::vector<SongFx>* chainOf (Song* song, Target t) { return chainIn (song, t); }
const std::vector<SongFx>* chainOf (const Song* song, Target t) { return chainIn (song, t); }

juce::String targetLabel (const Song* song, Target t)
{
    if (song == nullptr)
        return {};
    // The master is settled before any index is looked at, so its index plays no part in the
    // label.
    if (t.kind == Kind::master)
        return "MASTER";
    if (t.kind == Kind::bus)
        return "bus:" + (juce::isPositiveAndBelow (t.index, (int) song->buses.size()) ? song->buses[(size_t) t.index].id : juce::String ("?"));
    return juce::isPositiveAndBelow (t.index, (int) song->tracks.size()) ? song->tracks[(size_t) t.index].name : juce::String ("?");
}

juce::String openStatusText (const juce::String& label)
{
    return "rack: " + label + " - knobs edit live AND persist; ctrl+click a module = agent context";
}

juce::String chainLine (const juce::String& label, int entries)
{
    return "[ui] " + label + " chain -> " + juce::String (entries) + " fx";
}

juce::String busGoneText (const juce::String& busId)
{
    return "rack: bus:" + busId + " is gone - showing MASTER";
}

std::optional<int> findBus (const Song& song, const juce::String& id)
{
    // With duplicate ids the first bus wins.
    for (int b = 0; b < (int) song.buses.size(); ++b)
        if (song.buses[(size_t) b].id == id)
            return b;
    return std::nullopt;
}

juce::Colour tintOf (Target t)
{
    if (t.kind == Kind::master)
        return theme::accent.interpolatedWith (theme::text, 0.55f);
    if (t.kind == Kind::bus)
        return theme::violet;
    // Colours repeat after ten tracks: index 12 takes entry 2. The absolute value keeps a negative
    // index from becoming a huge array position.
    return juce::Colour (defaultTrackColours[(size_t) (std::abs (t.index) % 10)]);
}

//==============================================================================
bool moveFx (std::vector<SongFx>& chain, int i, int step, int& context)
{
    // The entries at the two places trade positions, so a step longer than one does not shift
    // those in between; moveFxTo() does that. A step past either end, or of 0, is refused.
    const int n = (int) chain.size(), j = i + step;
    if (i < 0 || j < 0 || std::max (i, j) >= n || i == j)
        return false;
    std::swap (chain[(size_t) i], chain[(size_t) j]);
    // The context may sit on either of the swapped entries: moving entry 2 by -1 while the context
    // is 1 makes the context 2.
    if (context == i)
        context = j;
    else if (context == j)
        context = i;
    return true;
}

bool moveFxTo (std::vector<SongFx>& chain, int from, int to, int& context)
{
    const int n = (int) chain.size();
    if (from < 0 || to < 0 || std::max (from, to) >= n || from == to)
        return false;
    // Taken out before the erase, which would destroy it. `to` is the entry's final index: in A B
    // C D, moving 0 to 2 leaves B C D and inserts at 2, giving B C A D. As the shortened chain has
    // n - 1 entries, the highest `to` inserts at its end.
    auto entry = std::move (chain[(size_t) from]);
    chain.erase (chain.begin() + from);
    chain.insert (chain.begin() + to, std::move (entry));
    if (context == from)
        context = to;
    else if (context >= 0)
    {
        // The entries between the two places shift by one toward where the moved one was.
        if (from < context && context <= to)
            --context;
        else if (to <= context && context < from)
            ++context;
    }
    return true;
}

bool removeFx (std::vector<SongFx>& chain, int i, int& context)
{
    if (i < 0 || i >= (int) chain.size())
        return false;
    chain.erase (chain.begin() + i);
    // Entries behind the removed one move down by one, and so does a context among them. A context
    // of -1 meets neither test and stays.
    if (context == i)
        context = -1;
    else if (context > i)
        --context;
    return true;
}

std::optional<int> dropTarget (int from, int slot)
{
    // Slots are the gaps between modules, so slot `from` and slot `from + 1` are the two sides of
    // the dragged module itself. The upper end is not checked here; moveFxTo() refuses an index
    // past the chain.
    if (from < 0 || slot < 0 || slot == from || slot == from + 1)
        return std::nullopt;
    // Taking the module out first closes its gap, so slots to its right lose one: from 1 to slot 3
    // gives index 2, while from 3 to slot 1 gives index 1.
    return from < slot ? slot - 1 : slot;
}

int dropSlotFor (const std::vector<int>& centres, int x)
{
    // Counting needs no sorted centres. With centres 60, 200 and 340, x = 200 gives slot 1,
    // because a centre exactly at x is not counted.
    int n = 0;
    for (const int c : centres)
        n += c < x ? 1 : 0;
    return n;
}

//==============================================================================
std::vector<AddItem> addMenuItems (const juce::StringArray& faustFx, const juce::StringArray& plugins)
{
    const auto entry = [] (const juce::String& id, const juce::String& type)
    {
        SongFx fx;
        fx.id = id;
        fx.type = type;
        return fx;
    };
    std::vector<AddItem> items;
    // This header and the built-in one are added even when no Faust effects are given; the plug-in
    // header appears only with at least one plug-in.
    items.push_back ({ "FAUST FX", true, {} });
    for (const auto& name : faustFx)
        items.push_back ({ name, false, entry (name, "faustfx") });
    items.push_back ({ "BUILT-IN", true, {} });
    items.push_back ({ "eq (4-band)", false, entry ("eq", "eq") });
    items.push_back ({ "comp", false, entry ("comp", "comp") });
    if (! plugins.isEmpty())
    {
        items.push_back ({ "VST3 INSERTS", true, {} });
        // Plug-in inserts share the type "faustfx" and are told apart by the "vst3:" prefix of
        // their id, which moduleFace() looks for.
        for (const auto& name : plugins)
            items.push_back ({ name, false, entry ("vst3:" + name, "faustfx") });
    }
    return items;
}

//==============================================================================
const HitZone* zoneAt (const std::vector<HitZone>& zones, juce::Point<float> p)
{
    // Where zones overlap the earlier one wins, so the order in which they were added matters. The
    // result points into the given vector and is valid only until that changes.
    for (const auto& z : zones)
        if (z.area.contains (p))
            return &z;
    return nullptr;
}

std::vector<Chip> layoutChips (const Song* song, Target t, int lastTrack, juce::Rectangle<float> row,
                               const std::function<float (const juce::String&)>& widthOf)
{
    std::vector<Chip> chips;
    // Places a chip at the left of what remains of the row, then cuts off its width and a 5 px
    // gap. A chip that does not fit uses up the rest of the row, so no later, shorter chip slips
    // in after it.
    const auto place = [&] (Chip c)
    {
        // Rounded down to whole pixels: a text 31.6 wide gives 51.
        const float width = (float) (int) (widthOf (c.text) + 20.0f);
        if (width + 3.0f < row.getWidth())
        {
            c.area = { row.getX(), row.getY() + 1.0f, width, row.getHeight() - 2.0f };
            chips.push_back (c);
        }
        row.removeFromLeft (std::min (row.getWidth(), width + 5.0f));
    };
    if (song != nullptr)
    {
        // While a bus or the master is shown, the chip still offers the last track; if that index
        // is no longer in the song, the chip is left out.
        const int track = t.kind == Kind::track ? t.index : lastTrack;
        if (juce::isPositiveAndBelow (track, (int) song->tracks.size()))
            place ({ song->tracks[(size_t) track].name, tintOf ({ Kind::track, track }), t.kind == Kind::track, "track", track, {} });
        for (int b = 0; b < (int) song->buses.size(); ++b)
            place ({ "bus:" + song->buses[(size_t) b].id, theme::violet, t.kind == Kind::bus && t.index == b, "bus", b, {} });
        place ({ "MASTER", tintOf ({ Kind::master, 0 }), t.kind == Kind::master, "master", 0, {} });
    }
    // Limited to the width left, so a used-up row stays at zero. Without a song, "+ FX" is the
    // only chip that can be placed.
    row.removeFromLeft (std::min (8.0f, row.getWidth()));
    place ({ "+ FX", theme::green, false, "add", 0, {} });
    return chips;
}

juce::Rectangle<float> closeArea (int w)
{
    // The zone shrinks with a narrow panel and is empty at 16 px or less. At w = 300, c is 20 and
    // the zone runs from x = 273 to 291.
    const int c = std::min (std::max (w - 16, 0), 20);
    return { (float) (w - 16 - c + 9), 4.0f, (float) std::max (c - 2, 0), 18.0f };
}

//==============================================================================
int moduleWidth (int knobs)
{
    // Four columns are the most a module needs, since further knobs go to a second row. Two knobs
    // give 122, four or more give 218, and a single knob is raised from 74 to 116.
    return knobs <= 0 ? 132 : std::max (std::min (knobs, 4) * 48 + 26, 116);
}

// Lays the modules out from left to right, one per knob count. The viewport is placed in the
// panel, the modules in the strip that scrolls inside it.
StripLayout layoutStrip (int w, int h, bool master, const std::vector<int>& knobCounts)
{
    StripLayout L;
    int vw = std::max (w - 16, 0);
    const int vh = std::max (std::max (h - 26, 0) - 8, 0);
    // Leaves room for masterSectionArea(): at w = 800 the viewport ends at x = 518 and the section
    // starts at 524.
    if (master)
        vw -= std::min (vw, 274);
    L.viewport = { 8, 30, vw, vh };
    const int mh = std::max (vh - 10, 60);
    int x = 2;
    // Knob counts 2 and 0 give modules at x = 2 (122 wide) and x = 132 (132 wide), then the add
    // slot at 272.
    for (const int k : knobCounts)
    {
        const int mw = moduleWidth (k);
        L.modules.push_back ({ x, 2, mw, mh });
        x += mw + 8;
    }
    L.addSlotX = x;
    // At least as wide as the viewport, so the strip fills it even with few modules; 134 px are
    // kept for the add slot.
    L.stripWidth = std::max (vw, knobCounts.empty() ? 4 : x + 134);
    L.stripHeight = std::max (vh - 8, 1);
    return L;
}

std::vector<juce::Rectangle<float>> emptySlots (juce::Rectangle<int> v)
{
    std::vector<juce::Rectangle<float>> slots;
    // Too narrow a viewport gets no slots, so a caller cannot count on there being a first one.
    if (v.getWidth() <= 144)
        return slots;
    const float s = (float) std::min (v.getWidth() - 24, 420);
    const float x = (float) v.getX() + (float) v.getWidth() / 2.0f - s / 2.0f;
    for (int i = 1; i <= 3; ++i)
    {
        const int top = v.getY() + 8 + 48 * (i - 1);
        // A slot must end with more than 3 px to spare. For a viewport from y = 30 to 130 the tops
        // are 38 and 86; the third, 134, is dropped.
        if (top + 43 >= v.getBottom())
            break;
        slots.push_back ({ x, (float) top, s, 40.0f });
    }
    return slots;
}

juce::String slotNumber (int n)
{
    return juce::String (n).paddedLeft ('0', 2);
}

juce::Rectangle<int> masterSectionArea (int w, int h)
{
    return { w - 276, 30, 268, h - 36 };
}

//==============================================================================
ModuleFace moduleFace (const SongFx& fx)
{
    ModuleFace f;
    f.found = true;
    f.isVst3 = fx.id.startsWith ("vst3:");
    f.displayName = f.isVst3 ? fx.id.substring (5) : (fx.id.isNotEmpty() ? fx.id : fx.type);
    // Copied before the "fx_" prefix is cut, since the quarantine is looked up by the full name.
    // An entry without an id shows its type.
    f.quarantineName = f.displayName;
    if (f.displayName.startsWith ("fx_"))
        f.displayName = f.displayName.substring (3);
    return f;
}

bool paramGetsKnob (const SongFx& fx, const juce::String& id)
{
    // Plug-in inserts also have the type "faustfx" and pass this test; the module leaves them
    // without knobs by not asking for their plug-in.
    return fx.type == "faustfx" || fxParamSongKey (fx, id).isNotEmpty();
}

juce::Rectangle<int> knobBounds (int n, int i, int h)
{
    const int top = h > 103 ? 47 : 19;
    const int free = std::max (h - top, 0);
    // Also keeps the column count below from being zero, which the division and remainder rely on.
    if (n <= 0 || i < 0 || i >= n)
        return {};
    // Beyond four knobs the first row takes the larger half. With five knobs in a module 160 high
    // there are three columns and rows of 56 px, so index 3 starts the second row at x = 13, y =
    // 103.
    const int columns = n <= 4 ? n : (n + 1) / 2;
    const int rowHeight = n <= 4 ? std::min (free, 62) : std::min (free / 2, 62);
    return { 13 + (i % columns) * 48, top + rowHeight * (i / columns), 44, rowHeight };
}

juce::String knobValueText (double value, double minimum, double maximum)
{
    // A span of exactly 20 still shows decimals: 0.35 over 0 to 1 reads "0.35", 440 over 20 to
    // 20000 reads "440".
    return std::abs (maximum - minimum) > 20.0 ? juce::String (juce::roundToInt (value)) : juce::String (value, 2);
}

juce::String noKnobText (const SongFx& fx, bool isVst3)
{
    if (! isVst3)
        return "no live params (rebuild pending?)";
    juce::String text ("vst3 insert - double-click for its own editor");
    // Only the part after the last slash is shown; a preset without a slash is shown whole.
    if (fx.preset.isNotEmpty())
        text << "\npreset: " << fx.preset.fromLastOccurrenceOf ("/", false, false);
    return text;
}

bool heardEntryMatches (const Song& edited, const Song& heard, Target t, int index)
{
    const auto* a = chainOf (&edited, t);
    const auto* b = chainOf (&heard, t);
    // The two songs may differ in tracks, buses and chain length, so the place must exist in both
    // before entries are compared. Parameters and bypass may differ and still match.
    if (a == nullptr || b == nullptr || ! juce::isPositiveAndBelow (index, (int) a->size())
        || ! juce::isPositiveAndBelow (index, (int) b->size()))
        return false;
    const auto& x = (*a)[(size_t) index];
    const auto& y = (*b)[(size_t) index];
    return x.id == y.id && x.type == y.type;
}

//==============================================================================
juce::String gotText (const juce::var& got, bool forAsk)
{
    // Only a floating-point value is shortened, so 3.14159 becomes "3.14"; an integer falls
    // through to its plain text.
    if (got.isDouble())
        return juce::String ((double) got, 2);
    if (got.isObject() || got.isArray())
        return forAsk ? juce::JSON::toString (got, true) : juce::String ("(bands)");
    return got.toString();
}

juce::String fixAskText (const juce::var& report)
{
    juce::StringArray lines;
    // A report without a list of checks leaves the list of failures empty, and the sentence is
    // still built around it.
    if (const auto* checks = report.getProperty ("checks", {}).getArray())
        for (const auto& c : *checks)
            if (! (bool) c.getProperty ("ok", false))
                lines.add (c.getProperty ("name", "?").toString() + " (got " + gotText (c.getProperty ("got", {}), true)
                           + ", want " + c.getProperty ("want", "").toString() + ")");
    const auto target = report.hasProperty ("target") ? report.getProperty ("target", "").toString() : juce::String ("generic");
    return "MASTER CHECK failed on " + lines.joinIntoString (", ")
           + ". Fix at the source per the mastering-verdict and mix-headroom skills, then run master_report after each change "
             "until pass is true. Genre lane: "
           + target + ".";
}
} // namespace mivodaw::rack

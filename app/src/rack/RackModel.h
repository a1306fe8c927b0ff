#pragma once
// The FX rack without its component: whose chain it shows and the chain's
// labels, tint and texts; the chain edits (move, move to, remove) with the
// agent-context entry following its effect; the add menu as a list of items;
// the header chips, the strip and module geometry, the empty slots, the drop
// slot of a drag; the song keys and values of a knob, the category colour
// of an effect and what a module shows of its entry. Plain functions of the
// song, tested without a component. Message thread.
#include "song/Song.h"
#include <juce_graphics/juce_graphics.h>
#include <functional>
#include <optional>
#include <vector>

namespace mivodaw
{
// The key under which a live parameter's value is stored in an effect
// entry's params: the equaliser's and compressor's own tables ("" for a
// parameter the song does not keep), else the parameter id itself.
juce::String fxParamSongKey (const SongFx& entry, const juce::String& paramId);

// The value stored under that key for a live value: the compressor keeps its
// threshold in dB and its ratio as N:1 (the engine's parameters are a linear
// level and 1/N), so a knob edit reads back the same after a rebuild; every
// other value as it is.
float fxParamSongValue (const SongFx& entry, const juce::String& paramId, float liveValue);

// The category colour of an effect name (already lower-cased).
juce::Colour fxCategoryColour (const juce::String& lowerName);
} // namespace mivodaw

namespace mivodaw::rack
{
enum class Kind
{
    track = 0,
    bus = 1,
    master = 2
};

struct Target
{
    Kind kind = Kind::track;
    int index = 0; // the track or bus (0 for the master)
};

// The chain shown, or null: no song, or an index outside its tracks or buses.
std::vector<SongFx>* chainOf (Song*, Target);
const std::vector<SongFx>* chainOf (const Song*, Target);

// "" without a song, "MASTER", "bus:<id>" ("bus:?"), the track's name ("?").
juce::String targetLabel (const Song*, Target);
juce::String openStatusText (const juce::String& label);
juce::String chainLine (const juce::String& label, int entries);
// The rack was on a bus the song no longer has and shows the master.
juce::String busGoneText (const juce::String& busId);

// Where the bus of that id is in the song now; none when no bus has it. A
// bus's identity is its id (as the lanes' identities key a bus row), so a
// rack that keeps its bus's id finds the bus again whatever an edit, an undo
// or a redo did to the bus list.
std::optional<int> findBus (const Song&, const juce::String& id);

// The rack's tint: the track palette by index, violet for a bus, the
// master's accent toward the text colour.
juce::Colour tintOf (Target);

//==============================================================================
// Chain edits. Each is false, the chain and the context untouched, when it
// changes nothing. The context entry (-1 none) follows its effect; a removed
// context becomes -1.
bool moveFx (std::vector<SongFx>&, int index, int step, int& context);
bool moveFxTo (std::vector<SongFx>&, int from, int to, int& context);
bool removeFx (std::vector<SongFx>&, int index, int& context);

// A drop in slot s of a drag from `from`: the `to` for moveFxTo, none when
// the module lands where it was.
std::optional<int> dropTarget (int from, int slot);

// How many module centres lie strictly left of x (the drag's insertion slot).
int dropSlotFor (const std::vector<int>& centres, int x);

//==============================================================================
// The add menu: section headers and items, each item with the entry it appends.
struct AddItem
{
    juce::String text;
    bool header = false;
    SongFx entry;
};
std::vector<AddItem> addMenuItems (const juce::StringArray& faustFx, const juce::StringArray& plugins);

//==============================================================================
// Header and zones.
struct HitZone
{
    juce::Rectangle<float> area;
    juce::String word;
    int value = 0;
};
// The first zone holding the point (left and top edges in, right and bottom out).
const HitZone* zoneAt (const std::vector<HitZone>&, juce::Point<float>);

struct Chip
{
    juce::String text;
    juce::Colour colour;
    bool active = false;
    juce::String word;
    int value = 0;
    juce::Rectangle<float> area;
};
// The header chips that fit the row (a chip needs its width + 3 px of what
// remains): the track chip (the shown track, else lastTrack), one per bus,
// MASTER, then "+ FX" after an 8 px gap. `widthOf` measures a chip's text.
std::vector<Chip> layoutChips (const Song*, Target, int lastTrack, juce::Rectangle<float> row,
                               const std::function<float (const juce::String&)>& widthOf);

// The close cross's zone in a panel of width w.
juce::Rectangle<float> closeArea (int w);

//==============================================================================
// Geometry.
int moduleWidth (int knobs);

struct StripLayout
{
    juce::Rectangle<int> viewport;             // panel coordinates
    std::vector<juce::Rectangle<int>> modules; // strip coordinates
    int addSlotX = 2;
    int stripWidth = 0, stripHeight = 1;
};
StripLayout layoutStrip (int w, int h, bool master, const std::vector<int>& knobCounts);

// The empty chain's slots inside the viewport (up to three; the first carries the add zone).
std::vector<juce::Rectangle<float>> emptySlots (juce::Rectangle<int> viewport);

// Two digits ("04", "10").
juce::String slotNumber (int n);

// The master check section's area in a panel w x h.
juce::Rectangle<int> masterSectionArea (int w, int h);

//==============================================================================
// Modules.
struct ModuleFace
{
    bool found = false;
    bool isVst3 = false;
    juce::String displayName; // "vst3:Foo" shows "Foo", "fx_reverb" "reverb"
    juce::String quarantineName; // the name the quarantine file lists (before "fx_" is dropped)
};
ModuleFace moduleFace (const SongFx&);

// Whether a live parameter gets a knob on the entry (a non-Faust entry only
// for the keys the song keeps), and whether that knob persists.
bool paramGetsKnob (const SongFx&, const juce::String& paramId);

// The knob grid: top 47 px with the picture (module taller than 103 px),
// else 19; one row up to four knobs, two rows beyond.
juce::Rectangle<int> knobBounds (int knobs, int index, int moduleHeight);

// A knob's value text: whole numbers over a span above 20, else two decimals.
juce::String knobValueText (double value, double minimum, double maximum);

// The text of a module without knobs.
juce::String noKnobText (const SongFx&, bool isVst3);

// Whether the take being heard plays an entry of the same id and type at
// that place of the same chain (knobs bind to the live plug-in only then).
bool heardEntryMatches (const Song& edited, const Song& heard, Target, int index);

//==============================================================================
// The master check card and the fix ask.
// A check's "got": two decimals for a floating-point number, "(bands)" for
// an object or array (forAsk: its text form), else its text.
inline bool isReport (const juce::var& v) { return v.getDynamicObject() != nullptr; }
juce::String gotText (const juce::var& got, bool forAsk);
juce::String fixAskText (const juce::var& report);
} // namespace mivodaw::rack

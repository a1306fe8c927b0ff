#pragma once
// MIDI clips and their note lists.
//
// A MIDI clip keeps its content in a "SEQUENCE" child of its state tree
// ("ver" = 1, "channelNumber" = 1..16), with children
//   NOTE    { p: pitch, b: start beat, l: length in beats, v: velocity 1..127, c: colour }
//   CONTROL { b: beat, type: controller number, val: 14-bit value }
// Beats count from the clip's content start. The engine picks up any change
// of the tree at the next graph build. Code outside the engine changes a
// clip's content through MidiList and MidiClip::replaceSequence, never by
// writing these trees itself.
//
// Playback rules: a controller goes out as a control change of `val >> 7`; at
// one beat, controllers go before note-offs, and note-offs before note-ons;
// a note that is cut by the clip's end, a loop wrap, a stop, a seek, the
// clip's removal or a graph rebuild gets its note-off.
#include "Clip.h"

namespace mivodaw::audio
{
class MidiClip;

// One note or controller of a sequence as plain values.
struct MidiItem
{
    bool isController = false;
    int number = 0;      // pitch 0..127, or controller number
    double beat = 0.0;   // from the clip's content start
    double length = 0.0; // notes only (at least 0)
    int value = 0;       // note velocity 1..127, or controller value 0..16383

    bool operator== (const MidiItem&) const = default;
};

// The order the engine plays a sequence in: by beat, and at one beat
// controllers before notes.
bool playsBefore (const MidiItem&, const MidiItem&) noexcept;
// Puts items into that order (stably: items that tie keep their order).
void sortIntoPlayingOrder (std::vector<MidiItem>&);

// A sequence tree built away from any clip (a recorded take): a fresh one,
// and one item appended to one (pitch and velocity clamped, length at least 0).
juce::ValueTree makeMidiSequenceState (int midiChannel = 1);
void appendMidiItem (juce::ValueTree& sequenceState, const MidiItem&);

// A view of one NOTE child.
struct MidiNote
{
    juce::ValueTree state;

    int getNoteNumber() const { return state.getProperty ("p", 60); }
    double getStartBeat() const { return state.getProperty ("b", 0.0); }
    double getLengthBeats() const { return state.getProperty ("l", 0.0); }
    double getEndBeat() const { return getStartBeat() + getLengthBeats(); }
    int getVelocity() const { return state.getProperty ("v", 100); }
    int getColour() const { return state.getProperty ("c", 0); }

    void setNoteNumber (int n, juce::UndoManager* um) { state.setProperty ("p", juce::jlimit (0, 127, n), um); }
    void setStartAndLength (double start, double length, juce::UndoManager* um);
    void setVelocity (int v, juce::UndoManager* um) { state.setProperty ("v", juce::jlimit (1, 127, v), um); }
};

// A view of one CONTROL child.
struct MidiControllerEvent
{
    juce::ValueTree state;

    double getBeatPosition() const { return state.getProperty ("b", 0.0); }
    int getType() const { return state.getProperty ("type", 0); }
    int getControllerValue() const { return state.getProperty ("val", 0); }
};

// The note list of a clip: always the clip's current "SEQUENCE" child.
class MidiList
{
public:
    explicit MidiList (MidiClip& c) : clip (c) {}
    // A view of another sequence tree of the clip (a take).
    MidiList (MidiClip& c, juce::ValueTree sequenceState) : clip (c), explicitState (sequenceState) {}

    juce::ValueTree getState() const; // created when missing

    void clear (juce::UndoManager*);
    MidiNote addNote (int pitch, double startBeat, double lengthBeats, int velocity, int colourIndex, juce::UndoManager*);
    MidiControllerEvent addControllerEvent (double beat, int controllerType, int controllerValue, juce::UndoManager*);

    juce::Array<MidiNote> getNotes() const;
    juce::Array<MidiControllerEvent> getControllerEvents() const;
    int getNumNotes() const;

    // Notes and controllers as plain values, in the order they are kept.
    std::vector<MidiItem> getItems() const;
    int getNumItems() const;

    int getMidiChannel() const; // 1..16
    void setMidiChannel (int, juce::UndoManager*);

private:
    MidiClip& clip;
    juce::ValueTree explicitState;
};

// The compiled, immutable form of a sequence, shared by the players of
// successive graphs while the content does not change.
struct CompiledMidiSequence : public juce::ReferenceCountedObject
{
    using Ptr = juce::ReferenceCountedObjectPtr<CompiledMidiSequence>;

    enum Kind : juce::uint8 { controller = 0, noteOff = 1, noteOn = 2, zeroLengthNoteOff = 3 };

    struct Event
    {
        double beat;
        juce::uint8 kind, data1, data2;
    };

    struct Note
    {
        double start, end;
        juce::uint8 pitch;
    };

    int midiChannel = 1;
    std::vector<Event> events; // sorted by beat, then kind
    std::vector<Note> notes;   // sorted by start
    double maxNoteLength = 0.0;

    // Reads the tree only (any thread, while nothing changes the tree).
    static Ptr compile (const juce::ValueTree& sequence);
};

class MidiClip : public Clip, private juce::ValueTree::Listener
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<MidiClip>;

    MidiClip (ClipOwner&, juce::ValueTree state);
    ~MidiClip() override;

    MidiList& getSequence() noexcept { return sequence; }

    // Replaces every note and controller of the clip in one step (one child
    // replacement of the state, whatever the number of items); the items are
    // kept in playing order (sortIntoPlayingOrder) and the MIDI channel stays. For a whole track of notes this is much cheaper
    // than adding them one by one. No undo. Message thread.
    void replaceSequence (std::vector<MidiItem> items);

    // Rewrites single items in place, by index into getSequence().getItems()
    // (an edit of a few notes of a long sequence). Each index must hold an
    // item of the same kind; otherwise nothing changes and the answer is false.
    // The caller keeps the sequence in playing order. No undo. Message thread.
    bool rewriteSequenceItems (const std::vector<std::pair<int, MidiItem>>& changes);

    // Takes (from loop recording): each a sequence of its own, kept in the
    // clip's "TAKES" child; the current take is the clip's sequence. Without
    // recorded takes the clip has one take, its sequence.
    void setTakes (const std::vector<juce::ValueTree>& sequences); // the last becomes current
    int getNumTakes (bool includeComps) const;
    MidiList getTakeSequence (int takeIndex);
    int getCurrentTake() const;
    void setCurrentTake (int takeIndex);

    // The compiled content (cached until the tree changes). Message thread, or
    // the thread of an offline render's graph build.
    CompiledMidiSequence::Ptr getCompiledSequence();

    // For a build that compiles many clips side by side (compileSideBySide):
    // the tree to compile, made on the calling thread when the clip has none
    // yet, or an invalid tree when the compiled form is cached already; and
    // the form compiled from that tree, kept as getCompiledSequence would.
    juce::ValueTree sequenceToCompile();
    void keepCompiled (CompiledMidiSequence::Ptr);

    std::unique_ptr<ClipPlayer> createPlayer (const ClipPlayerBuildInfo&) override;

private:
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { compiled = nullptr; }
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { compiled = nullptr; }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { compiled = nullptr; }
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override { compiled = nullptr; }

    MidiList sequence { *this };
    CompiledMidiSequence::Ptr compiled;
};

// Compiles the sequences of the clips that have none cached, side by side
// when there are enough items for the helper threads to pay (a large song's
// thousands of notes a track are most of what building its first graph
// costs); what each clip keeps is what getCompiledSequence would have made.
// The caller's thread waits, and nothing else may change the clips' trees
// meanwhile (message thread, or the thread of an offline render's build).
void compileSideBySide (const std::vector<MidiClip*>&);
} // namespace mivodaw::audio

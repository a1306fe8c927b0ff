// Writing on the score: the plain rules (pitches, step letters, clipboard,
// arrows, drag offsets) and the page's pointer and keys over a real layout.
#include "ScorePageTestSupport.h"
#include "score/NoteEditing.h"
#include "score/Spelling.h"

namespace mivodaw::test
{
namespace
{
ScoreKey keyOf (const char* text) { return parseScoreKey (text); }

// Fields not set here keep SongNote's defaults. The drag test compares whole notes with ==, so
// those defaults must match what scoreTrack gives a note built from an N, or a restored note would
// look changed.
SongNote note (double start, double len, int pitch, double vel = 0.8)
{
    SongNote n;
    n.start = start;
    n.len = len;
    n.pitch = pitch;
    n.vel = vel;
    return n;
}

// Builds the same shape as the page's selection: a map from the text key to the reference. The
// same reference given twice becomes one entry, and the order of the list is lost, since the map
// sorts by key text.
std::map<juce::String, NoteRef> refs (std::initializer_list<NoteRef> list)
{
    std::map<juce::String, NoteRef> m;
    for (auto r : list)
        m[noteRefKey (r)] = r;
    return m;
}

// The mouse-down position is the event's own position and the dragged flag is false, even for drag
// events. A handler that asked the event for its distance from the drag start would get zero, so
// movement has to be measured from the press the page itself remembers.
juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> p, juce::ModifierKeys mods = {}, int clicks = 1)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, juce::Time(), p,
                             juce::Time(), clicks, false);
}

// The text character stays 0 unless given, which suits keys known by code, such as arrows, Delete
// and the Ctrl shortcuts. Step letters need letter() below, which carries the upper-case code
// together with the typed character.
juce::KeyPress key (int code, juce::ModifierKeys mods = {}, juce::juce_wchar text = 0) { return juce::KeyPress (code, mods, text); }
juce::KeyPress letter (char c) { return juce::KeyPress (juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) c), {}, (juce::juce_wchar) c); }
} // namespace

TEST (ScoreEditingRules, InsertLengthsPitchesAndNames)
{
    // The arguments are the note value, dotted and triplet; the result is in quarter-note beats.
    // An eighth is 0.5, and a dot (times 3/2) with a triplet (times 2/3) cancels out to 0.5 again.
    // A triplet 32nd is 0.125 * 2/3 = 1/12, and a dotted whole is 4 * 1.5 = 6.
    EXPECT_DOUBLE_EQ (score::insertBeats (8, true, true), 0.5);
    EXPECT_DOUBLE_EQ (score::insertBeats (32, false, true), 1.0 / 12.0);
    EXPECT_DOUBLE_EQ (score::insertBeats (1, true, false), 6.0);

    // Steps count seven letters per octave from C, so 28 = 4 * 7 is C4 and 27 is the B below it.
    // Step 34 = 4 * 7 + 6 is B4, which the one flat of F major lowers from 71 to 70.
    EXPECT_EQ (score::pitchOfStep (28, 0), 60);
    EXPECT_EQ (score::pitchOfStep (27, 0), 59);
    EXPECT_EQ (score::pitchOfStep (34, keyOf ("F").fifths), 70);
    struct Step
    {
        const char* key;
        int pitch, steps, expected;
    };
    // A step goes to the next note of the key, not by a fixed number of semitones: in G major 64
    // goes up to 66, because F natural (65) is not in the key, and back down from 66 to 64. At 127
    // and 0 the pitch stays where it is.
    for (const auto& s : { Step { "C", 71, 1, 72 }, Step { "C", 60, -1, 59 }, Step { "G", 64, 1, 66 }, Step { "G", 66, 1, 67 },
                           Step { "G", 66, -1, 64 }, Step { "C", 127, 1, 127 }, Step { "C", 0, -1, 0 } })
        EXPECT_EQ (score::stepDiatonic (s.pitch, s.steps, keyOf (s.key)), s.expected) << s.key << " " << s.pitch << " " << s.steps;
    EXPECT_EQ (score::pitchName (61, keyOf ("D")), "C#4");
    EXPECT_EQ (score::pitchName (60, keyOf ("C")), "C4");
}

TEST (ScoreEditingRules, StepLettersTakeTheKeysNoteNearestTheLastOne)
{
    // c e g from nothing, then c nearest 67.
    int last = -1;
    std::vector<int> written;
    // Letters count from a = 0, so 2, 4 and 6 are c, e and g. Each result is fed back as the last
    // pitch, which is why the second c differs from the first: from 67, 72 is 5 away and 60 is 7
    // away.
    for (int letter : { 2, 4, 6, 2 })
        written.push_back (last = score::stepLetterPitch (letter, 0, last));
    EXPECT_EQ (written, (std::vector<int> { 60, 64, 67, 72 }));
    // From 66 both 60 and 72 are 6 semitones away, so only the tie rule decides here.
    EXPECT_EQ (score::stepLetterPitch (2, 0, 66), 60); // a tie takes the lower
    EXPECT_EQ (score::stepLetterPitch (5, keyOf ("D").fifths, 60), 54); // F#: 54 and 66 tie, the lower wins
    EXPECT_EQ (score::stepLetterPitch (2, keyOf ("D").fifths, 60), 61);
    // Only the pitch class is checked: 10 is B flat, the note that F major gives the letter b.
    EXPECT_EQ (score::stepLetterPitch (1, keyOf ("F").fifths, 60) % 12, 10);
    // The nearest candidates to 127 are 119 and 131. The second is closer, but it lies above the
    // pitch range and must be left out before the distances are compared.
    EXPECT_EQ (score::stepLetterPitch (2, keyOf ("Cb").fifths, 127), 119); // C flat is pitch class 11, within 0..127
}

TEST (ScoreEditingRules, DeleteCopyPasteAndLockedTracks)
{
    Song song = scoreSong ({ scoreTrack ("piano", {}), scoreTrack ("organ", { { 0, 1, 50 } }) });
    // The pitch is 60 plus the index, so the pitches left after a deletion show which original
    // indexes went.
    for (int i = 0; i < 10; ++i)
        song.tracks[0].notes.push_back (note ((double) i, 0.5, 60 + i));
    // Notes 3, 5 and 7 must all be taken by their original index. Erasing 3 first and then 5 would
    // remove the wrong note, as everything after 3 has moved down by one. Text order gives no help
    // either, as "0:42" sorts between "0:3" and "0:5". Note 42 and track 9 do not exist and are
    // skipped.
    score::deleteNotes (song, refs ({ { 0, 3 }, { 0, 7 }, { 0, 5 }, { 0, 42 }, { 9, 0 } }));
    std::vector<int> left;
    for (const auto& n : song.tracks[0].notes)
        left.push_back (n.pitch);
    EXPECT_EQ (left, (std::vector<int> { 60, 61, 62, 64, 66, 68, 69 }));

    // A lock holds back single notes, not the whole action: with one note chosen on each track,
    // copy takes and delete removes just the piano's, so the piano goes from 7 notes to 6 and the
    // organ keeps its one.
    song.tracks[1].locked = true;
    const auto both = refs ({ { 0, 0 }, { 1, 0 } });
    EXPECT_EQ (score::copyNotes (song, both, 0.25).notes.size(), 1u);
    score::deleteNotes (song, both);
    EXPECT_EQ (song.tracks[0].notes.size(), 6u);
    EXPECT_EQ (song.tracks[1].notes.size(), 1u);

    Song s2 = scoreSong ({ scoreTrack ("piano", { { 8.0, 1.0, 60 }, { 9.5, 0.25, 62 } }) });
    // The copied block runs from 8.0 to the end of the last note at 9.75, which is 1.75 beats. The
    // span is rounded up to the given unit of 1.0, hence 2.0, while the offsets stay unrounded:
    // 9.5 - 8.0 = 1.5.
    const auto c = score::copyNotes (s2, refs ({ { 0, 0 }, { 0, 1 } }), 1.0);
    EXPECT_DOUBLE_EQ (c.start, 8.0);
    ASSERT_EQ (c.notes.size(), 2u);
    EXPECT_DOUBLE_EQ (c.notes[1].offset, 1.5);
    EXPECT_DOUBLE_EQ (c.span, 2.0);
    // Pasted notes are added at the end of their track, so the references already held to notes 0
    // and 1 stay valid. Each start is the paste beat plus the stored offset: 12 + 0 and 12 + 1.5.
    const auto pasted = score::pasteNotes (s2, c.notes, 12.0);
    EXPECT_EQ (pasted.size(), 2u);
    EXPECT_DOUBLE_EQ (s2.tracks[0].notes[2].start, 12.0);
    EXPECT_DOUBLE_EQ (s2.tracks[0].notes[3].start, 13.5);
    EXPECT_TRUE (score::copyNotes (s2, {}, 1.0).notes.empty());
    EXPECT_TRUE (score::pasteNotes (s2, {}, 4.0).empty());

    // The selection walks its keys as text.
    EXPECT_EQ (refs ({ { 9, 4 }, { 10, 1 } }).begin()->first, "10:1");
}

TEST (ScoreEditingRules, TheReadoutNamesPitchOrDrumPositionLengthAndVelocity)
{
    Song song = scoreSong ({ scoreTrack ("snare", { { 4.5, 0.25, 38, 0.8 } }), scoreTrack ("piano", { { 0, 1, 61, 1.0 } }) }, 4);
    // Beat 4.5 in 4/4 is half a beat into the second bar, and both numbers count from 1, which
    // gives bar 2 beat 1.5. The velocity is scaled to 127 and rounded: 0.8 * 127 = 101.6 becomes
    // 102. The first word is the drum's position name, the last one the track's name.
    EXPECT_EQ (score::noteReadout (&song, { 0, 0 }, keyOf ("C")), "snare  -  bar 2 beat 1.5  -  len 0.25b  -  vel 102  -  snare");
    EXPECT_EQ (score::noteReadout (&song, { 1, 0 }, keyOf ("D")), "C#4  -  bar 1 beat 1  -  len 1b  -  vel 127  -  piano");
    // A reference past the end of the notes and a null song both give an empty text, so the caller
    // needs no check of its own.
    EXPECT_EQ (score::noteReadout (&song, { 1, 5 }, keyOf ("C")), "");
    EXPECT_EQ (score::noteReadout (nullptr, { 0, 0 }, keyOf ("C")), "");
}

TEST (ScoreEditingRules, ArrowsStepPitchVelocityTimeAndLength)
{
    // The drum flag comes last with a default, so rows for pitched tracks can leave it out.
    struct Case
    {
        const char* what;
        score::Arrow arrow;
        bool shift, ctrl, alt;
        N before, after;
        bool drum = false;
    };
    using A = score::Arrow;
    // Each row is one key press on one note in C major, with an insert length of 0.25. Velocity
    // stops at 1.0 above and at 0.05, not 0, below. Ctrl+Up adds 12 but ends at 127, so 120 does
    // not reach 132. Alt+Left shortens a note but leaves one that is already a single insert
    // length long, and a drum keeps its pitch under Up.
    const Case cases[] = {
        { "Shift+Up to the top", A::up, true, false, false, { 0, 1, 60, 0.98 }, { 0, 1, 60, 1.0 } },
        { "Shift+Down to the floor", A::down, true, false, false, { 0, 1, 60, 0.08 }, { 0, 1, 60, 0.05 } },
        { "Up E to F", A::up, false, false, false, { 0, 1, 64 }, { 0, 1, 65 } },
        { "Up F to G", A::up, false, false, false, { 0, 1, 65 }, { 0, 1, 67 } },
        { "Alt+Up F to F#", A::up, false, false, true, { 0, 1, 65 }, { 0, 1, 66 } },
        { "Ctrl+Up an octave", A::up, false, true, false, { 0, 1, 60 }, { 0, 1, 72 } },
        { "Ctrl+Up at the top", A::up, false, true, false, { 0, 1, 120 }, { 0, 1, 127 } },
        { "Up on a drum", A::up, false, false, false, { 0, 1, 38 }, { 0, 1, 38 }, true },
        { "Alt+Left never under one length", A::left, false, false, true, { 2, 0.25, 60 }, { 2, 0.25, 60 } },
        { "Left stops at 0", A::left, false, false, false, { 0, 1, 60 }, { 0, 1, 60 } },
        { "Right a length later", A::right, false, false, false, { 1, 1, 60 }, { 1.25, 1, 60 } },
    };
    for (const auto& c : cases)
    {
        // The track's name alone decides whether it counts as a drum; the note is the same kind of
        // data in both cases.
        Song song = scoreSong ({ scoreTrack (c.drum ? "snare" : "piano", { c.before }) });
        score::arrowEdit (song, refs ({ { 0, 0 } }), c.arrow, c.shift, c.ctrl, c.alt, 0.25, keyOf ("C"));
        const auto& n = song.tracks[0].notes[0];
        EXPECT_DOUBLE_EQ (n.start, c.after.start) << c.what;
        EXPECT_DOUBLE_EQ (n.len, c.after.len) << c.what;
        EXPECT_EQ (n.pitch, c.after.pitch) << c.what;
        // Velocities are the result of adding or subtracting a decimal step, so they are compared
        // with a tiny tolerance.
        EXPECT_NEAR (n.vel, c.after.vel, 1e-12) << c.what;
    }
    Song locked = scoreSong ({ scoreTrack ("piano", { { 0, 1, 60 } }) });
    locked.tracks[0].locked = true;
    // The two references fail in different ways: one is on a locked track, the other names a track
    // that does not exist. With nothing left to edit, the call returns a default NoteRef.
    EXPECT_EQ (score::arrowEdit (locked, refs ({ { 0, 0 }, { 3, 3 } }), A::up, false, false, false, 0.25, keyOf ("C")), NoteRef {});
    EXPECT_EQ (locked.tracks[0].notes[0].pitch, 60);
}

TEST (ScoreEditingRules, DragOffsetsSnapToInsertLengthsAndHalfSpaces)
{
    // The second argument is a scale, not the pixels of a beat: 29 pixels snapping to 1.0 in steps
    // of 0.5 means that a beat is roughly 23 to 39 pixels wide at scale 5. The same drag to the
    // left gives the mirrored result.
    EXPECT_DOUBLE_EQ (score::dragBeatOffset (29.0f, 5.0f, 0.5), 1.0);
    EXPECT_DOUBLE_EQ (score::dragBeatOffset (-29.0f, 5.0f, 0.5), -1.0);
    // At this small scale the floor of 12 pixels applies: 11 / 12 is about 0.92 beat, which snaps
    // to 1.0.
    EXPECT_DOUBLE_EQ (score::dragBeatOffset (11.0f, 1.0f, 1.0), 1.0); // never under 12 pixels a beat
    // Half a staff space is 2.5 pixels here and counts as one step. Screen y grows downwards, so a
    // negative distance raises the pitch. One pixel is 0.4 of a step and rounds to none.
    EXPECT_EQ (score::dragPitchOffset (-2.5f, 5.0f), 1);
    EXPECT_EQ (score::dragPitchOffset (5.0f, 5.0f), -2);
    EXPECT_EQ (score::dragPitchOffset (1.0f, 5.0f), 0);
}

//==============================================================================
// The page over a small laid-out song.
struct EditPage : PageFixture
{
    // These count the page's callbacks over the whole test, so later expectations include the
    // earlier gestures.
    int before = 0, edited = 0, seeks = 0;
    double seekBeat = -1.0;
    std::vector<int> auditioned;
    // Holds only the latest selection the page announced, as track index to note indexes.
    std::map<int, std::set<int>> published;

    // Must run first in each test. The page keeps a pointer to the fixture's song, so tests change
    // that song in place and the page sees it at once. The head boxes, systems and bar layouts
    // exist only after a layout, which is why the dirty flag is set before painting; a test that
    // changes the song and needs new positions has to repeat those two steps.
    void use (Song s)
    {
        song = std::move (s);
        page->song = &song;
        page->fitToDesk = false;
        page->onBeforeEdit = [this] { ++before; };
        page->onNotesEdited = [this] { ++edited; };
        page->onSeek = [this] (double b) { ++seeks; seekBeat = b; };
        page->auditionNoteOn = [this] (int, int p, float) { auditioned.push_back (p); };
        page->onSelectionChanged = [this] (const std::map<int, std::set<int>>& m) { published = m; };
        page->layoutDirty = true;
        paintPage();
    }
    // The reference points into the page's own hit list, so it should not be kept across a
    // repaint, which can rebuild that list.
    const NoteHeadHit& headOf (int track, int note)
    {
        for (const auto& h : page->noteHeadHits)
            if (h.track == track && h.note == note)
                return h;
        ADD_FAILURE() << "no head " << track << ":" << note;
        // Gives the caller something valid to refer to after the failure is recorded, so the test
        // goes on instead of stopping in the middle of a gesture.
        static NoteHeadHit none;
        return none;
    }
    // A head's point at a share of its width, in view coordinates.
    juce::Point<float> grab (int track, int note, float share = 0.4f)
    {
        const auto& b = headOf (track, note).box;
        // Hit boxes are in page content coordinates, while mouse events arrive in view
        // coordinates, so the vertical scroll has to come off.
        return { b.getX() + share * b.getWidth(), b.getCentreY() - (float) page->scrollY };
    }
    void press (juce::Point<float> p, juce::ModifierKeys mods = {}, int clicks = 1) { page->mouseDown (mouseAt (*page, p, mods, clicks)); }
    void drag (juce::Point<float> p, juce::ModifierKeys mods = {}) { page->mouseDrag (mouseAt (*page, p, mods)); }
    void release (juce::Point<float> p) { page->mouseUp (mouseAt (*page, p)); }
    // The result tells whether the page used the key; false lets it pass on to whoever else
    // listens.
    bool type (juce::KeyPress k) { return page->keyPressed (k); }
};

TEST_F (EditPage, ADragMovesTheSelectionAndABackAndForthRestoresIt)
{
    use (scoreSong ({ scoreTrack ("piano", { { 0, 1, 60 }, { 1, 1, 64 }, { 2, 1, 67 } }) }, 2));
    const float S = page->staffSpace;
    // A click on a note selects it alone and sounds it; Ctrl adds another without a drag.
    press (grab (0, 0));
    release (grab (0, 0));
    EXPECT_EQ (auditioned, (std::vector<int> { 60 }));
    press (grab (0, 2), juce::ModifierKeys::ctrlModifier);
    EXPECT_FALSE (page->noteDragActive);
    EXPECT_EQ (published, (std::map<int, std::set<int>> { { 0, { 0, 2 } } }));
    release (grab (0, 2));

    // Pressing a selected note drags all of the selection: up half a space is one step.
    const auto p = grab (0, 0);
    // The pressed note is already in the selection, so the press must keep both notes 0 and 2.
    // Narrowing to the pressed one, as a plain click on a new note does, would leave note 2
    // behind.
    press (p);
    drag (p + juce::Point<float> (5.0f, 0.0f));
    // Offsets are taken from the press point, not from the previous drag event: the 5 pixels to
    // the right from the step before are gone here. In C major one step up turns 60 into 62 and 67
    // into 69, while the unselected 64 stays.
    drag (p + juce::Point<float> (0.0f, -0.5f * S));
    EXPECT_EQ (song.tracks[0].notes[0].pitch, 62);
    EXPECT_EQ (song.tracks[0].notes[2].pitch, 69);
    EXPECT_EQ (song.tracks[0].notes[1].pitch, 64);
    // Returning to the press point must give back the exact notes. That works only if every drag
    // event starts again from the notes as they were at the press; adding up small moves could
    // leave rounding or limits behind.
    drag (p);
    release (p);
    EXPECT_EQ (song.tracks[0].notes[0], note (0, 1, 60));
    EXPECT_EQ (song.tracks[0].notes[2], note (2, 1, 67));
    // The three drag events make one edit: one call before the first change and one at the end.
    // The plain clicks earlier made none.
    EXPECT_EQ (before, 1);
    EXPECT_EQ (edited, 1);

    // Alt moves by semitones; time moves by insert lengths and stops at 0.
    press (p);
    drag (p + juce::Point<float> (0.0f, -0.5f * S), juce::ModifierKeys::altModifier);
    // Each note stops at 0 on its own: the first is already there and stays, while the third still
    // moves left, so their distance shrinks. The semitone from Alt is applied to the original
    // pitch, giving 61 and not 62.
    drag (p + juce::Point<float> (-200.0f, -0.5f * S), juce::ModifierKeys::altModifier);
    release (p);
    EXPECT_EQ (song.tracks[0].notes[0].pitch, 61);
    EXPECT_DOUBLE_EQ (song.tracks[0].notes[0].start, 0.0);
    EXPECT_LT (song.tracks[0].notes[2].start, 2.0);
    EXPECT_EQ (before, 2);
}

TEST_F (EditPage, TheRightOfAHeadDragsLengthsAndARightPressDeletes)
{
    use (scoreSong ({ scoreTrack ("piano", { { 0, 1, 60 }, { 2, 1, 64 } }), scoreTrack ("kick", { { 0, 0.5, 36 } }) }, 2));
    // At 0.7 of the head's width a press changes the length, and at 0.6 (below) it still moves the
    // note, so the border lies between the two.
    auto p = grab (0, 0, 0.7f);
    press (p);
    EXPECT_TRUE (page->lengthDragMode);
    // 400 pixels to the left would make the length negative; it stops at one insert length, an
    // eighth by default.
    drag (p + juce::Point<float> (-400.0f, 0.0f));
    release (p);
    EXPECT_DOUBLE_EQ (song.tracks[0].notes[0].len, 0.5); // one insert length at least
    // The shorter note is drawn differently, so the head boxes must be laid out again before the
    // next grab.
    page->layoutDirty = true;
    paintPage();
    press (grab (0, 0, 0.6f));
    EXPECT_FALSE (page->lengthDragMode);
    release (grab (0, 0, 0.6f));
    press (grab (1, 0, 0.9f));
    EXPECT_FALSE (page->lengthDragMode); // a drum always moves
    release (grab (1, 0, 0.9f));

    // The right button deletes on the press itself, with no release needed, and the selection must
    // not keep a reference to the note that is gone.
    press (grab (0, 1), juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (song.tracks[0].notes.size(), 1u);
    EXPECT_TRUE (page->selection.empty());
}

TEST_F (EditPage, StepEntryWritesAtTheCursorInTheKey)
{
    use (scoreSong ({ scoreTrack ("piano", { { 0, 4, 60 } }) }, 4));
    double playhead = 3.3;
    page->getPlayheadBeat = [&] { return playhead; };
    page->insertLength = 4;
    EXPECT_TRUE (type (letter ('n')));
    EXPECT_TRUE (page->stepMode);
    // The cursor starts at the playhead snapped to the insert length: 3.3 with quarters gives 3.0.
    // Four letters then write at 3, 4, 5 and 6.
    EXPECT_DOUBLE_EQ (page->stepCursorBeat, 3.0);
    for (char c : { 'c', 'e', 'g', 'c' })
        EXPECT_TRUE (type (letter (c)));
    auto& notes = song.tracks[0].notes;
    ASSERT_EQ (notes.size(), 5u);
    EXPECT_EQ ((std::vector<int> { notes[1].pitch, notes[2].pitch, notes[3].pitch, notes[4].pitch }), (std::vector<int> { 60, 64, 67, 72 }));
    EXPECT_DOUBLE_EQ (notes[4].start, 6.0);
    EXPECT_DOUBLE_EQ (notes[4].vel, 0.85);
    // Each letter is an edit of its own, so each one can be undone alone if the owner takes its
    // snapshots from these calls.
    EXPECT_EQ (before, 4);
    EXPECT_EQ (edited, 4);
    EXPECT_EQ (page->selection.size(), 1u);

    // R rests, Backspace steps back (never below 0) and removes nothing.
    EXPECT_TRUE (type (letter ('r')));
    EXPECT_DOUBLE_EQ (page->stepCursorBeat, 8.0);
    page->stepCursorBeat = 0.25;
    // A half note is two beats, so stepping back from 0.25 would give -1.75 and has to stop at 0.
    page->insertLength = 2;
    EXPECT_TRUE (type (key (juce::KeyPress::backspaceKey)));
    EXPECT_DOUBLE_EQ (page->stepCursorBeat, 0.0);
    EXPECT_EQ (notes.size(), 5u);

    // Escape: step mode, then the selection, then nothing.
    EXPECT_TRUE (type (key (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (page->stepMode);
    EXPECT_TRUE (type (key (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (page->selection.empty());
    EXPECT_FALSE (type (key (juce::KeyPress::escapeKey)));
    // Letters outside step mode pass on.
    EXPECT_FALSE (type (letter ('c')));

    // Without a playhead the cursor starts at 0.
    page->getPlayheadBeat = nullptr;
    EXPECT_TRUE (type (letter ('n')));
    EXPECT_DOUBLE_EQ (page->stepCursorBeat, 0.0);
}

TEST_F (EditPage, LengthKeysClipboardKeysAndTheTakeOnTheStand)
{
    use (scoreSong ({ scoreTrack ("piano", { { 4, 1, 60 }, { 5, 0.3, 62 } }) }, 4));
    // The digit picks a power of two: 1 is a whole note, 3 a quarter (4) and 6 a 32nd (32).
    for (const auto& [ch, length] : std::vector<std::pair<char, int>> { { '1', 1 }, { '3', 4 }, { '6', 32 } })
    {
        EXPECT_TRUE (type (juce::KeyPress (ch, {}, (juce::juce_wchar) ch)));
        EXPECT_EQ (page->insertLength, length);
    }
    EXPECT_TRUE (type (juce::KeyPress ('.', {}, '.')));
    EXPECT_TRUE (page->insertDotted);
    // The second press turns the dot off again. The block sizes below depend on it: with a dotted
    // quarter the first copy would land at 5.5 and not at 6.0.
    EXPECT_TRUE (type (juce::KeyPress ('.', {}, '.')));

    // Ctrl+D: the copies one block later, rounded to insert lengths.
    for (const auto& [length, from] : std::vector<std::pair<int, double>> { { 4, 6.0 }, { 8, 5.5 } })
    {
        song.tracks[0].notes.resize (2);
        page->insertLength = length;
        page->selection = { { "0:0", { 0, 0 } }, { "0:1", { 0, 1 } } };
        EXPECT_TRUE (type (key ('D', juce::ModifierKeys::ctrlModifier)));
        ASSERT_EQ (song.tracks[0].notes.size(), 4u);
        EXPECT_DOUBLE_EQ (song.tracks[0].notes[2].start, from);
        // The copies become the selection, so pressing Ctrl+D again would carry on from them, and
        // the Ctrl+X below cuts the copies rather than the first two notes.
        EXPECT_EQ (published, (std::map<int, std::set<int>> { { 0, { 2, 3 } } }));
    }
    // Ctrl+X cuts, Ctrl+V pastes at the playhead snapped.
    page->getPlayheadBeat = [] { return 9.9; };
    page->insertLength = 4;
    EXPECT_TRUE (type (key ('X', juce::ModifierKeys::ctrlModifier)));
    EXPECT_EQ (song.tracks[0].notes.size(), 2u);
    EXPECT_TRUE (type (key ('V', juce::ModifierKeys::ctrlModifier)));
    ASSERT_EQ (song.tracks[0].notes.size(), 4u);
    EXPECT_DOUBLE_EQ (song.tracks[0].notes[2].start, 10.0);
    EXPECT_TRUE (type (key ('A', juce::ModifierKeys::ctrlModifier)));
    EXPECT_EQ (page->selection.size(), 4u);
    EXPECT_TRUE (type (key (juce::KeyPress::deleteKey)));
    EXPECT_TRUE (song.tracks[0].notes.empty());
    EXPECT_FALSE (type (key (juce::KeyPress::deleteKey)));
    EXPECT_FALSE (type (key (juce::KeyPress::upKey)));

    // With a take on the stand only "?" and Escape act.
    song.tracks[0].notes.push_back (note (0, 1, 60));
    page->selection = { { "0:0", { 0, 0 } } };
    page->takeOnStand = true;
    for (auto k : { letter ('n'), key (juce::KeyPress::upKey), key (juce::KeyPress::deleteKey), key ('A', juce::ModifierKeys::ctrlModifier),
                    juce::KeyPress ('1', {}, '1') })
        EXPECT_FALSE (type (k));
    EXPECT_EQ (song.tracks[0].notes[0].pitch, 60);
    // The question mark is known by its typed character; the key code is the slash with Shift.
    EXPECT_TRUE (type (juce::KeyPress ('/', juce::ModifierKeys::shiftModifier, '?')));
    EXPECT_TRUE (page->helpCardOpen);
    // While the help card is open, a letter that otherwise does nothing closes it and counts as
    // used.
    EXPECT_TRUE (type (letter ('x')));
    EXPECT_FALSE (page->helpCardOpen);
    EXPECT_TRUE (type (key (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (page->selection.empty());
}

TEST_F (EditPage, TheInsertTargetFindsSystemStaffBeatAndPitch)
{
    use (scoreSong ({ scoreTrack ("piano", { { 0, 4, 72 } }), scoreTrack ("bass", { { 0, 4, 40 } }) }, 2));
    ASSERT_FALSE (page->systems.empty());
    const auto& sys = page->systems[0];
    const auto& bar = page->measureLayouts[0];
    const float trebleTop = sys.staffTops[0], bassTop = sys.staffTops[1];
    // A bar without columns gives no x to aim at, so a point a little inside its left edge is used
    // instead.
    const float x = bar.columnX.empty() ? bar.x + 20.0f : bar.columnX[0] + 1.0f;
    auto top = page->insertTargetAt ({ x, trebleTop });
    ASSERT_TRUE (top.valid);
    EXPECT_EQ (top.line, 8);
    EXPECT_EQ (top.pitch, 77);
    EXPECT_EQ (top.label, "F5");
    auto low = page->insertTargetAt ({ x, bassTop + 4.0f * page->staffSpace });
    EXPECT_EQ (low.line, 0);
    EXPECT_EQ (low.pitch, 43);
    EXPECT_EQ (low.track, 1);
    // A point 10 pixels above the system still belongs to it and one 20 pixels above does not, so
    // notes on ledger lines can be placed.
    EXPECT_TRUE (page->insertTargetAt ({ x, sys.y - 10.0f }).valid);
    EXPECT_FALSE (page->insertTargetAt ({ x, sys.y - 20.0f }).valid);

    song.key = "G";
    page->layoutDirty = true;
    paintPage();
    // The layout was rebuilt, so the system is read from the page again instead of through the
    // earlier reference. The same line is now F sharp, 78.
    EXPECT_EQ (page->insertTargetAt ({ x, page->systems[0].staffTops[0] }).pitch, 78);

    // A double-click on the empty second bar inserts there, selects the note
    // and makes the track the step track.
    const auto& second = page->measureLayouts[1];
    const juce::Point<float> at (second.x + 0.5f * second.width, page->systems[0].staffTops[0] + 2.0f * page->staffSpace);
    const auto target = page->insertTargetAt (at);
    ASSERT_TRUE (target.valid);
    EXPECT_GE (target.beat, 4.0);
    // insertTargetAt takes content coordinates and the press takes view coordinates, so the scroll
    // is taken off here but not in the call above.
    press ({ at.x, at.y - (float) page->scrollY }, {}, 2);
    ASSERT_EQ (song.tracks[0].notes.size(), 2u);
    EXPECT_EQ (song.tracks[0].notes[1].pitch, target.pitch);
    EXPECT_DOUBLE_EQ (song.tracks[0].notes[1].start, target.beat);
    EXPECT_EQ (page->stepTrack, 0);
    EXPECT_EQ (page->stepLastPitch, target.pitch);
    EXPECT_EQ (published, (std::map<int, std::set<int>> { { 0, { 1 } } }));
    EXPECT_EQ (before, 1);

    // A locked track takes nothing and a click on it does not seek.
    song.tracks[0].locked = true;
    EXPECT_FALSE (page->insertTargetAt ({ x, page->systems[0].staffTops[0] }).valid);
}

TEST_F (EditPage, ClicksOnEmptyScoreSeekMarqueesSelectAndReadOnlyOnlySeeks)
{
    use (scoreSong ({ scoreTrack ("piano", { { 0, 1, 60 }, { 1, 1, 64 }, { 2, 1, 67 }, { 3, 1, 72 } }) }, 2));
    const auto& sys = page->systems[0];
    const auto& bar = page->measureLayouts[1];
    const juce::Point<float> empty (bar.x + 0.5f * bar.width, sys.staffTops[0] + 2.0f * page->staffSpace - (float) page->scrollY);
    press (empty);
    release (empty);
    EXPECT_EQ (seeks, 1);
    EXPECT_GE (seekBeat, 4.0);
    // Multiplying by 4, rounding and dividing again leaves only quarter beats unchanged, so this
    // checks the snapping without naming the exact beat.
    EXPECT_DOUBLE_EQ (seekBeat, std::round (4.0 * seekBeat) / 4.0);

    // A marquee over the first bar selects its heads; Ctrl keeps a selection on a press.
    const auto first = page->measureLayouts[0];
    const juce::Point<float> a (first.x + 1.0f, sys.y - (float) page->scrollY), b (first.right - 2.0f, sys.y + sys.height - (float) page->scrollY);
    press (a);
    drag (b);
    release (b);
    EXPECT_EQ (page->selection.size(), 4u);
    // A drag over empty score is a selection, not a click, so its release must not move the
    // playhead.
    EXPECT_EQ (seeks, 1);
    press (empty, juce::ModifierKeys::ctrlModifier);
    EXPECT_EQ (page->selection.size(), 4u);
    release (empty);

    // Read-only: a drag moves nothing, a click seeks.
    page->takeOnStand = true;
    const auto p = grab (0, 0);
    press (p);
    drag (p + juce::Point<float> (0.0f, -20.0f));
    release (p + juce::Point<float> (0.0f, -20.0f));
    EXPECT_EQ (song.tracks[0].notes[0].pitch, 60);
    EXPECT_EQ (before, 0);
    press (empty);
    release (empty);
    EXPECT_EQ (seeks, 3);
}
TEST_F (EditPage, HitsLeftFromASongThatChangedUnderThePageAreSkipped)
{
    // Laid out on two tracks, then the song shrinks under the page (an
    // outside save adopted, a track deleted) before it paints again.
    use (scoreSong ({ scoreTrack ("piano", { { 0, 1, 60 }, { 1, 1, 62 }, { 2, 1, 64 } }), scoreTrack ("organ", { { 0, 2, 48 }, { 2, 2, 127 } }) }, 2));
    // A copy, because the gestures below may make the page rebuild its own list while it is being
    // walked.
    const auto heads = page->noteHeadHits;
    ASSERT_FALSE (heads.empty());
    page->selection = { { "0:2", { 0, 2 } }, { "1:1", { 1, 1 } } };
    song.tracks.pop_back();
    song.tracks[0].notes.resize (1);

    for (const auto& h : heads)
    {
        const juce::Point<float> p { h.box.getCentreX(), h.box.getCentreY() - (float) page->scrollY };
        press (p);
        drag (p.translated (30.0f, -20.0f));
        release (p.translated (30.0f, -20.0f));
        press (p, juce::ModifierKeys::rightButtonModifier);
        page->mouseMove (mouseAt (*page, p));
    }
    // The gestures have changed the selection, so the stale references are put back for the keys
    // to meet.
    page->selection = { { "0:2", { 0, 2 } }, { "1:1", { 1, 1 } } };
    for (auto k : { key (juce::KeyPress::upKey), key (juce::KeyPress::upKey, juce::ModifierKeys::altModifier),
                    key (juce::KeyPress::rightKey, juce::ModifierKeys::shiftModifier), key ('C', juce::ModifierKeys::ctrlModifier),
                    key ('D', juce::ModifierKeys::ctrlModifier), key (juce::KeyPress::deleteKey) })
        type (k);
    // The first note may have been edited by the gestures on its own head;
    // nothing else was touched and nothing reached past the song.
    ASSERT_EQ (song.tracks.size(), 1u);
    // Either outcome is fine, even an empty track, since the right press may have deleted the last
    // note; only the ranges are checked.
    for (const auto& n : song.tracks[0].notes)
        EXPECT_TRUE (n.pitch >= 0 && n.pitch <= 127 && n.start >= 0.0);

    // An empty clipboard pastes nothing; pitches at the ends stay within 0..127.
    page->noteClipboard.clear();
    page->clipboardSpan = 0.0;
    song.tracks[0].notes = { note (0, 1, 127), note (1, 1, 0) };
    page->layoutDirty = true;
    paintPage();
    // This local text hides the fixture's counter of the same name up to the end of the test.
    const auto before = songToText (song);
    type (key ('V', juce::ModifierKeys::ctrlModifier));
    EXPECT_EQ (songToText (song), before);
    page->selection = { { "0:0", { 0, 0 } } };
    type (key (juce::KeyPress::upKey, juce::ModifierKeys::altModifier));
    type (key (juce::KeyPress::upKey, juce::ModifierKeys::ctrlModifier));
    page->selection = { { "0:1", { 0, 1 } } };
    type (key (juce::KeyPress::downKey));
    type (key (juce::KeyPress::downKey, juce::ModifierKeys::ctrlModifier));
    EXPECT_EQ (song.tracks[0].notes[0].pitch, 127);
    EXPECT_EQ (song.tracks[0].notes[1].pitch, 0);
}

} // namespace mivodaw::test

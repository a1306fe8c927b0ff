// The ripple rig: one bar of blank time opened at bar 2 and closed again,
// through the same time edits the ruler's and the section menu's commands
// run, on the open song with its saves sent to the switch's file. A meter
// point, a song automation point, a typed chord and a chord held only in
// the song's kept JSON must all move out by a bar and back.
#include "rigs/RigArithmetic.h"
#include "rigs/SnapshotHarness.h"
#include "editing/TimeEdits.h"
#include "mainwindow/MainComponent.h"
#include "editing/EditContext.h"
#include <cstdio>

namespace mivodaw
{
namespace
{
struct RippleMarks
{
    double meter = -1.0, automation = -1.0, chord = -1.0, keptChord = -1.0;
    bool keptChordThere = false;
};

RippleMarks rippleMarksOf (const Song& song)
{
    RippleMarks m;
    if (! song.meterMap.empty())
        m.meter = song.meterMap.back().bar;
    if (! song.automation.empty() && ! song.automation.back().points.empty())
        m.automation = song.automation.back().points.front().beat;
    if (! song.chords.empty())
        m.chord = song.chords.back().bar;
    const auto kept = song.extra.getDynamicObject() != nullptr ? song.extra["chords"] : juce::var();
    if (kept.isArray() && kept.size() > 0)
    {
        m.keptChordThere = true;
        m.keptChord = (double) kept[0]["bar"];
    }
    return m;
}

void addRippleMarks (Song& song)
{
    song.meterMap.push_back ({ 4.0, 3, 4 });
    SongAuto lane;
    lane.target = "masterGainDb";
    lane.points.push_back ({ 20.0, -3.0, 0.0 });
    song.automation.push_back (lane);
    SongChord typed;
    typed.bar = 6.0;
    typed.root = 0;
    typed.pitchMask = 0;
    song.chords.push_back (typed);
    // The kept JSON may be shared with an undo snapshot: the rig writes into its own copy.
    auto kept = song.extra.getDynamicObject() != nullptr ? song.extra.clone() : juce::var (new juce::DynamicObject());
    auto* chord = new juce::DynamicObject();
    chord->setProperty ("bar", 6);
    chord->setProperty ("chord", "Am7");
    juce::Array<juce::var> chords;
    chords.add (juce::var (chord));
    kept.getDynamicObject()->setProperty ("chords", chords);
    song.extra = kept;
}

} // namespace

void SnapshotHarness::rippleRig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("rippleRig", value, false);
    auto& session = w->session;
    session.songFile = juce::File (value);
    session.songName = "_rig_ripple";
    addRippleMarks (session.song);

    const double at = session.song.barToBeat (2.0);
    const double length = rigBarLength (session.song, 2.0);
    auto edit = mivodaw::editing::editContextNow (w->studio, w->actions);
    editing::insertTime (edit, at, length, -1.0, {});
    const auto opened = rippleMarksOf (session.song);
    editing::deleteTime (edit, at, length);
    const auto closed = rippleMarksOf (session.song);

    // A save target the edits could not write leaves the work unsaved: no pass.
    const bool saved = session.saveFailure.isEmpty() && session.songFile.existsAsFile();
    const bool ok = saved && closed.keptChordThere && opened.meter == 5.0 && opened.automation == 24.0 && opened.chord == 7.0
                    && opened.keptChord == 7.0 && closed.meter == 4.0 && closed.automation == 20.0 && closed.chord == 6.0
                    && closed.keptChord == 6.0;
    std::printf ("[ripple] insert meter=%.0f auto=%.0f chord=%.0f xchord=%.0f | delete meter=%.0f auto=%.0f chord=%.0f "
                 "xchord=%.0f | ok=%d\n",
                 opened.meter, opened.automation, opened.chord, opened.keptChord, closed.meter, closed.automation, closed.chord,
                 closed.keptChord, ok ? 1 : 0);
    std::fflush (stdout);
    deleteRigJournal (session.journalFolder(), session.songName);
}
} // namespace mivodaw

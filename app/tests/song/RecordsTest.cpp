/*
 * Checks the values that freshly made song records hold, and how a whole Song behaves when it is
 * copied, assigned to itself or moved. The first test compares the fields of default-constructed
 * records directly, with no file or reader involved. The second edits a copy and looks at the
 * source, because the track and note vectors copy deeply while an object held in a var stays
 * shared.
 */
#include "SongTestSupport.h"

using namespace mivodaw;

TEST (SongRecords, DefaultsOfEveryRecord)
{
    const Song song;
    EXPECT_EQ (song.version, 1);
    EXPECT_EQ (song.bpm, 120.0);
    EXPECT_EQ (song.lengthBars, 4.0);
    EXPECT_EQ (song.masterGainDb, 0.0);
    EXPECT_TRUE (song.key.isEmpty());
    EXPECT_EQ (song.swingGrid, "16th");
    EXPECT_EQ (song.swingAmount, 0.5);
    EXPECT_TRUE (song.tracks.empty() && song.meterMap.empty() && song.tempoMap.empty() && song.chords.empty()
                 && song.modulators.empty() && song.sections.empty() && song.groups.empty() && song.patterns.empty()
                 && song.midiMap.empty() && song.master.empty() && song.buses.empty() && song.automation.empty()
                 && song.scenes.isEmpty());
    // A void var holds no value at all, which is not the same as an empty object.
    EXPECT_TRUE (song.provenance.isVoid() && song.loop.isVoid() && song.extra.isVoid());
    // With an empty meter map a bar counts as 4/4, so 4 bars x 4 beats = 16 beats.
    EXPECT_EQ (song.barToBeat (song.lengthBars), 16.0);

    const SongTrack t;
    EXPECT_EQ (t.sourceKind, "faust");
    EXPECT_TRUE (t.id.isEmpty() && t.name.isEmpty() && t.sourceRef.isEmpty() && t.preset.isEmpty() && t.color.isEmpty());
    EXPECT_EQ (t.voices, 0);
    EXPECT_EQ (t.oneshot, -1);
    EXPECT_EQ (t.gainDb, 0.0);
    EXPECT_EQ (t.pan, 0.0);
    EXPECT_FALSE (t.muted || t.locked);
    EXPECT_TRUE (t.fx.empty() && t.sends.empty() && t.automation.empty() && t.notes.empty() && t.audioClips.empty()
                 && t.slots.empty() && t.clips.empty() && t.params.empty());
    EXPECT_TRUE (t.grooveName.isEmpty());
    EXPECT_EQ (t.grooveAmount, 0.0);
    EXPECT_TRUE (t.extra.isVoid());

    const SongAudioClip clip;
    EXPECT_TRUE (clip.crossfade);
    EXPECT_EQ (clip.lengthBeats, 0.0);
    EXPECT_TRUE (clip.tuning.isVoid());

    const SongSlot slot;
    EXPECT_FALSE (slot.filled);
    EXPECT_EQ (slot.lengthBeats, 16.0);
    EXPECT_EQ (slot.followChance, 1.0);

    EXPECT_EQ (SongPattern().lengthBeats, 4.0);
    EXPECT_EQ (SongClip().repeats, 1);

    const SongMeterPoint meter;
    EXPECT_EQ (meter.bar, 0.0);
    EXPECT_EQ (meter.num, 4);
    EXPECT_EQ (meter.den, 4);

    const SongModulator mod;
    EXPECT_EQ (mod.kind, "lfo");
    EXPECT_EQ (mod.rateHz, 1.0);
    EXPECT_EQ (mod.depth, 0.5);
    EXPECT_EQ (mod.phase, 0.0);
    EXPECT_EQ (mod.shape, 0.0);
    EXPECT_EQ (mod.attackMs, 10.0);
    EXPECT_EQ (mod.releaseMs, 150.0);
    EXPECT_TRUE (mod.bipolar);

    EXPECT_EQ (SongFx().type, "faustfx");
    EXPECT_FALSE (SongFx().bypass);
    EXPECT_EQ (SongChord().bar, 1.0);
    EXPECT_EQ (SongGroup().gainDb, 0.0);
    EXPECT_EQ (SongBus().gainDb, 0.0);

    // A note made in code plays (chance 1) and carries the reader's defaults.
    const SongNote n;
    EXPECT_EQ (n.chance, 1.0);
    EXPECT_EQ (n.len, 0.25);
    EXPECT_EQ (n.pitch, 60);
    EXPECT_EQ (n.vel, 0.8);
    EXPECT_EQ (SongTempoPoint().curve, 1.0);
    EXPECT_EQ (SongMidiMapping().cc, -1);
}

TEST (SongRecords, CopiesAreIndependentExceptSharedVarObjects)
{
    Song a;
    a.tracks.emplace_back();
    a.tracks[0].notes.push_back (test::note (0, 1, 60, 0.8));
    // The var takes a counted reference to the new object, so nothing here deletes it.
    a.extra = juce::var (new juce::DynamicObject());

    Song b = a;
    b.tracks[0].notes[0].pitch = 72;
    EXPECT_EQ (a.tracks[0].notes[0].pitch, 60);

    // The object inside a var is shared by the copies (reference counted).
    b.extra.getDynamicObject()->setProperty ("briefs", 3);
    EXPECT_EQ ((int) a.extra.getProperty ("briefs", 0), 3);

    const auto before = songToText (a);
    // Going through a reference gives a real self-assignment without a compiler warning; equal
    // text before and after shows that nothing was lost on the way.
    auto& self = a;
    a = self;
    EXPECT_EQ (songToText (a), before);

    // 72 is the pitch set on b above, so the moved song holds b's notes and not a's. b is not read
    // again after this.
    Song moved = std::move (b);
    EXPECT_EQ (moved.tracks[0].notes[0].pitch, 72);
}

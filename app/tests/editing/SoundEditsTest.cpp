// The LIVE retune switch and the track made from a plug-in preset.
#include "EditingTestSupport.h"
#include "editing/SoundEdits.h"

using namespace mivodaw;
using namespace mivodaw::editing;

namespace
{
// Checks the edits that change what a track sounds with: the retune effect, a new track from a
// preset, and a swapped source. openKeys gives two tracks, Vox and Keys, with Keys selected and an
// older retune entry in the middle of its chain. The edits read the target track from the
// selection or take an index, and the tests vary both, including values that match no track. A
// pending take on the stand blocks the preset and selected-source edits.
struct SoundFixture : test::EditingFixture
{
    void openKeys()
    {
        auto s = test::namedTracks ({ "Vox", "Keys" });
        SongFx eq, oldRetune, comp;
        eq.id = "eq";
        oldRetune.id = "fx_retune";
        // The amount 0.2 tells this entry from the ones the tests add, so an undo can be seen to
        // restore this one and not just some retune effect.
        oldRetune.params = { { "amount", 0.2f } };
        comp.id = "comp";
        s.tracks[1].fx = { eq, oldRetune, comp };
        open (s);
        selection.selectedTrack = 1;
    }
    juce::StringArray chain() const
    {
        juce::StringArray ids;
        for (const auto& f : session.song.tracks[1].fx)
            ids.add (f.id);
        return ids;
    }
};
} // namespace

TEST_F (SoundFixture, LiveRetuneKeepsOneEntryAtTheEndAndUndoBringsTheOldOneBack)
{
    openKeys();
    setLiveRetune (ctx, true, 0.5, 40);
    // The second call replaces the entry of the first, so the values are 0.9 and 80 and the chain
    // still has three effects. Each call takes its own step, hence the two undos below.
    setLiveRetune (ctx, true, 0.9, 80);
    EXPECT_EQ (chain(), juce::StringArray ({ "eq", "comp", "fx_retune" }));
    const auto& live = song().tracks[1].fx.back();
    EXPECT_EQ (live.type, "faustfx");
    EXPECT_EQ (live.params, (ParamMap { { "amount", 0.9f }, { "retuneMs", 80.0f } }));
    EXPECT_EQ (lastStatus(), "fx_retune LIVE on Keys - chord grid follows the arrangement (~140ms, PDC'd)");
    EXPECT_EQ (onDisk().tracks[1].fx.size(), 3u);
    session.undo();
    session.undo();
    EXPECT_EQ (chain(), juce::StringArray ({ "eq", "fx_retune", "comp" }));
    EXPECT_EQ (song().tracks[1].fx[1].params.at ("amount"), 0.2f);

    setLiveRetune (ctx, false, 0, 0); // off takes the one in the middle too
    EXPECT_EQ (chain(), juce::StringArray ({ "eq", "comp" }));
    EXPECT_EQ (lastStatus(), "fx_retune off Keys");
}

TEST_F (SoundFixture, ASelectionPastTheTracksRetunesTheLast)
{
    openKeys();
    selection.selectedTrack = 7;
    // With two tracks, selection 7 falls back to index 1.
    setLiveRetune (ctx, true, 0.5, 40);
    EXPECT_EQ (song().tracks[1].fx.back().id, "fx_retune");
}

TEST_F (SoundFixture, APresetBecomesASelectedTrackWithItsPlaceholderNote)
{
    openKeys();
    int applied = -1;
    // These 31 characters are more than the 24 a track name keeps, so the track ends in "Nam"
    // while the callback still gets the full preset name.
    const juce::String thirty = "Warm Pad With A Long Name 12345";
    ASSERT_TRUE (addPresetTrack (ctx, "Synth.vst3", thirty, [&] (int t, const juce::String& ref, const juce::String& preset) {
        applied = t;
        EXPECT_EQ (ref, "Synth.vst3");
        EXPECT_EQ (preset, thirty);
    }));
    // The callback may be left out. This track gets index 3, and both the selection and the lane
    // selection move to it alone.
    ASSERT_TRUE (addPresetTrack (ctx, "Synth.vst3", "Bass"));
    ASSERT_EQ (song().tracks.size(), 4u);
    const auto& t = song().tracks[2];
    EXPECT_EQ (t.name, thirty.substring (0, 24));
    EXPECT_EQ (t.sourceKind, "vst3");
    EXPECT_EQ (t.gainDb, -6.0);
    ASSERT_EQ (t.notes.size(), 1u);
    EXPECT_EQ (t.notes[0].pitch, 60);
    EXPECT_EQ (applied, 2);
    EXPECT_EQ (selection.selectedTrack, 3);
    EXPECT_EQ (selection.laneSelection, (std::set<int> { 3 }));
    // Each added track is one step, so the count goes from 4 to 3 to 2.
    session.undo();
    EXPECT_EQ (song().tracks.size(), 3u);
    session.undo();
    EXPECT_EQ (song().tracks.size(), 2u);

    studio.takeStand().hasPendingTake = true;
    EXPECT_FALSE (addPresetTrack (ctx, "Synth.vst3", "Bass"));
    EXPECT_EQ (lastStatus(), "resolve the pending take first (KEEP/PASS)");
}

TEST_F (SoundFixture, ASourceSwapAlwaysTakesItsStepAndDropsTheOldParameters)
{
    struct Case { const char* category; const char* item; const char* kind; };
    // The category is matched by exact case: "KITS" gives a sample source, but "kits" falls
    // through to faust, the kind that "INSTRUMENTS" gives too.
    const Case cases[] = { { "KITS", "808 Kit", "sample" }, { "kits", "808 Kit", "faust" }, { "VST3", "Synth.vst3", "vst3" },
                           { "SFZ", "piano.sfz", "sfz" }, { "INSTRUMENTS", "test_sine", "faust" } };
    for (const auto& c : cases)
    {
        // Opening again in each pass starts the undo depth from zero, so the single step counted
        // below belongs to this swap.
        openKeys();
        song().tracks[0].params = { { "cutoff", 0.3f } };
        // The last case picks test_sine again, which makes it the swap to the same source. It must
        // still clear the parameters and take a step.
        song().tracks[0].sourceRef = "test_sine"; // the same source again still counts
        activitySink().clearRecorded();
        setTrackSource (ctx, 0, c.category, c.item);
        EXPECT_EQ (song().tracks[0].sourceKind, c.kind) << c.category;
        EXPECT_EQ (song().tracks[0].sourceRef, c.item);
        EXPECT_TRUE (song().tracks[0].params.empty());
        EXPECT_EQ (undoDepth(), 1u);
        EXPECT_EQ (onDisk().tracks[0].sourceRef, c.item);
        EXPECT_TRUE (activitySink().recordedTexts().contains ("[ui] Vox source -> " + juce::String (c.item)));
    }
    setTrackSource (ctx, 9, "KITS", "x"); // no such track
    EXPECT_EQ (undoDepth(), 1u);
}

TEST_F (SoundFixture, APresetsSourceGoesToTheSelectedTrackUnlessATakeIsPending)
{
    openKeys();
    // -1 stands for no selection. Unlike the retune switch with an index that is too high, this
    // edit does not fall back to another track.
    selection.selectedTrack = -1;
    useSourceOnSelected (ctx, "vst3", "Synth.vst3");
    EXPECT_EQ (undoDepth(), 0u); // nothing selected

    selection.selectedTrack = 0;
    useSourceOnSelected (ctx, "vst3", "Synth.vst3");
    EXPECT_EQ (song().tracks[0].sourceKind, "vst3");
    EXPECT_EQ (song().tracks[0].sourceRef, "Synth.vst3");
    useSourceOnSelected (ctx, "faust", "test_saw");
    EXPECT_EQ (song().tracks[0].sourceKind, "faust");
    EXPECT_EQ (undoDepth(), 2u);

    studio.takeStand().hasPendingTake = true;
    // The refusal leaves the source from the previous call in place and adds no step.
    useSourceOnSelected (ctx, "vst3", "Other.vst3");
    EXPECT_EQ (song().tracks[0].sourceRef, "test_saw");
    EXPECT_EQ (lastStatus(), "resolve the pending take first (KEEP/PASS)");
    EXPECT_EQ (undoDepth(), 2u);
}

// Mute and solo follow their tracks through every command that changes the
// track list, and through its undo and redo: one table over the commands,
// each checked on the engine's own tracks (by name) and against the song's
// muted flags. Kick, Bass (soloed), Pad (muted) and Lead, then the bus rows
// verb (muted and soloed) and dub.
#include "EditingTestSupport.h"
#include "audioengine/Edit.h"
#include "editing/AudioDrop.h"
#include "editing/BlockClipboardEdits.h"
#include "editing/MixEdits.h"
#include "editing/RoutingEdits.h"
#include "editing/SoundEdits.h"
#include "editing/TrackCommands.h"
#include "studio/Clipboard.h"

using namespace mivodaw;
using test::ScopedEnv;

namespace
{
struct Flags
{
    bool muted = false, soloed = false;
    bool operator== (const Flags& o) const { return muted == o.muted && soloed == o.soloed; }
};
using FlagsByName = std::map<juce::String, Flags>;

std::string shown (const FlagsByName& flags)
{
    juce::String s;
    for (const auto& [name, f] : flags)
        if (f.muted || f.soloed)
            s << name << ":" << (f.muted ? "M" : "") << (f.soloed ? "S" : "") << " ";
    return s.toStdString();
}

struct TrackListFixture : test::EditingFixture
{
    ScopedEnv nullAudio { "MIVODAW_NULL_AUDIO", "1" };

    TrackListFixture() { studio.engine.createEngine (studio.paths, true); }

    void openBand()
    {
        auto s = test::namedTracks ({ "Kick", "Bass", "Pad", "Lead" });
        s.tracks[2].muted = true;
        for (const char* bus : { "verb", "dub" })
        {
            SongBus b;
            b.id = bus;
            s.buses.push_back (b);
        }
        open (s);
        ASSERT_NE (studio.engine.getEdit(), nullptr);
        auto& engine = studio.engine;
        engine.soloedTracks = { 1, 4 };  // Bass, the verb row
        engine.mutedTracks.insert (4);  // the verb row
        engine.applyMuteSoloToEngine();
    }

    // What the engine's tracks hold now, by name ("bus:<id>" for a bus row),
    // once the edit has caught up (a stale edit catches up when play starts).
    FlagsByName engineFlags()
    {
        auto& engine = studio.engine;
        if (engine.engineUpdatePending)
        {
            engine.startPlayback();
            engine.stopPlayback();
        }
        FlagsByName flags;
        for (auto* t : audio::getAudioTracks (*engine.getEdit()))
            flags[t->getName()] = { t->isMuted(), t->isSolo() };
        return flags;
    }

    // The same read from the song: the muted flags of its tracks, the solo
    // set by lane; the bus rows have no flag of their own in the song.
    FlagsByName songFlags()
    {
        FlagsByName flags;
        const auto& s = song();
        const auto& soloed = studio.engine.soloedTracks;
        const auto& muted = studio.engine.mutedTracks;
        for (int i = 0; i < (int) s.tracks.size(); ++i)
            flags[s.tracks[(size_t) i].name] = { s.tracks[(size_t) i].muted, soloed.count (i) > 0 };
        for (int b = 0; b < (int) s.buses.size(); ++b)
        {
            const int lane = (int) s.tracks.size() + b;
            flags["bus:" + s.buses[(size_t) b].id] = { muted.count (lane) > 0, soloed.count (lane) > 0 };
        }
        return flags;
    }
};

// Every name's flags, a new name with none; `renames` says which old names
// a command takes away and which new ones carry an old one's flags.
FlagsByName expected (const FlagsByName& before, const juce::StringArray& gone, const juce::StringArray& added,
                      const std::vector<std::pair<const char*, const char*>>& copies)
{
    auto out = before;
    for (const auto& g : gone)
        out.erase (g);
    for (const auto& a : added)
        out[a] = {};
    for (const auto& [from, to] : copies)
        out[to] = before.at (from);
    return out;
}

} // namespace

TEST_F (TrackListFixture, MuteAndSoloFollowTheirTracksThroughEveryTrackListCommandAndItsUndoAndRedo)
{
    const auto wav = test::writeWav (root.getChildFile ("songs/media/loop.wav"));
    struct Case
    {
        const char* what;
        std::function<void (TrackListFixture&)> run;
        juce::StringArray gone, added;
        std::vector<std::pair<const char*, const char*>> copies;
    };
    const Case cases[] {
        { "an audio drop on Kick goes in below it",
          [&] (TrackListFixture& f) {
              editing::DropPlaceHooks hooks;
              hooks.root = f.root;
              ASSERT_TRUE (editing::placeDroppedAudio (f.ctx, wav, wav, 0, 4, {}, hooks));
              ASSERT_EQ (f.song().tracks[1].name, "loop");
          },
          {}, { "loop" }, {} },
        { "Add Track appends",
          [] (TrackListFixture& f) {
              SongTrack t;
              t.id = t.name = "Added";
              editing::addTrack (f.ctx, t);
          },
          {}, { "Added" }, {} },
        { "a rail item appends", [] (TrackListFixture& f) { ASSERT_TRUE (editing::addTrackFromRail (f.ctx, "INSTRUMENTS", "Rail", 0)); },
          {}, { "Rail" }, {} },
        { "a preset track appends",
          [] (TrackListFixture& f) { ASSERT_TRUE (editing::addPresetTrack (f.ctx, "vst3:none", "Preset", {})); }, {}, { "Preset" }, {} },
        { "a clip pasted from another program lands on a new paste track",
          [] (TrackListFixture& f) {
              studio::clipboard().copy (R"({"mivodaw_notes":[],"mivodaw_clips":[{"file":"songs/media/loop.wav","s":0,"len":2,"off":0,"g":0,"bpm":0}]})");
              editing::pasteBlock (f.ctx);
              ASSERT_EQ (f.song().tracks.back().name, "paste");
          },
          {}, { "paste" }, {} },
        { "deleting Kick", [] (TrackListFixture& f) { editing::deleteTrackAt (f.ctx, 0); }, { "Kick" }, {}, {} },
        { "duplicating Pad", [] (TrackListFixture& f) { editing::duplicateTrack (f.ctx, 2); }, {}, {}, { { "Pad", "Pad 2" } } },
        { "moving Lead to the top", [] (TrackListFixture& f) { editing::moveTrack (f.ctx, 3, -1, true); }, {}, {}, {} },
        { "deleting the verb bus", [] (TrackListFixture& f) { editing::deleteBus (f.ctx, 0); }, { "bus:verb" }, {}, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        openBand();
        const auto before = engineFlags();
        ASSERT_EQ (shown (before), "Bass:S Pad:M bus:verb:MS ");
        ASSERT_EQ (shown (songFlags()), shown (before));

        c.run (*this);
        const auto after = expected (before, c.gone, c.added, c.copies);
        EXPECT_EQ (shown (engineFlags()), shown (after)) << "after the command";
        EXPECT_EQ (shown (songFlags()), shown (after)) << "the song and the sets after the command";
        EXPECT_EQ (engineFlags().size(), after.size());

        session.undo();
        EXPECT_EQ (shown (engineFlags()), shown (before)) << "after the undo";
        EXPECT_EQ (shown (songFlags()), shown (before)) << "the song and the sets after the undo";

        session.redo();
        EXPECT_EQ (shown (engineFlags()), shown (after)) << "after the redo";
        EXPECT_EQ (shown (songFlags()), shown (after)) << "the song and the sets after the redo";
    }
}

// Solo is no undo step: a solo set or cleared after an edit stays as it is
// through that edit's undo, on the same tracks wherever the undo puts them,
// while a track the undo brings back comes back with the solo it had. A bus
// row's mute is an undo step of its own and survives the undo of a later
// edit. A rename of a track without an id keeps its solo.
TEST_F (TrackListFixture, AnUndoFindsTheSoloedTracksAgainByWhoTheyAre)
{
    openBand();
    editing::deleteTrackAt (ctx, 1);                       // Kick, Pad, Lead; Bass's solo goes with it
    studio.engine.soloedTracks.insert (2);                 // + Lead
    studio.engine.soloedTracks.erase (3);                  // - verb
    session.undo();                                        // Kick, Bass, Pad, Lead
    EXPECT_EQ (studio.engine.soloedTracks, (std::set<int> { 1, 3 }));
    EXPECT_EQ (studio.engine.mutedTracks, (std::set<int> { 2, 4 }));

    editing::busRowMute (ctx, 5, true);                    // dub's row: one undo step
    editing::renameTrack (ctx, 0, "Kick 1");               // and a later edit
    session.undo();
    EXPECT_EQ (studio.engine.mutedTracks, (std::set<int> { 2, 4, 5 }));
    session.undo();
    EXPECT_EQ (studio.engine.mutedTracks, (std::set<int> { 2, 4 }));

    auto s = test::namedTracks ({ "A", "B" });
    for (auto& t : s.tracks)
        t.id = {};
    open (s);
    studio.engine.soloedTracks = { 1 };
    editing::renameTrack (ctx, 1, "C");
    session.undo();
    EXPECT_EQ (studio.engine.soloedTracks, std::set<int> { 1 });
    EXPECT_EQ (song().tracks[1].name, "B");
}

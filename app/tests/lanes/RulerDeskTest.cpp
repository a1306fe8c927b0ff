// The ruler bound over the services alone (no window): its bar arithmetic
// reads the song on show, a brief marks its section, the loop it draws is
// the engine's, a marker dragged past the others becomes the song's last
// section (saved) unless the take guard refuses it, and the energy curve
// comes from the project's tool (a stand-in script in the scratch project),
// the later run winning; a song replaced whole and a chord vote that found
// chords reach the ruler by themselves, and over the lane stack the copies
// follow its rebuilds.
#include "lanes/RulerDesk.h"
#include "lanes/LaneStack.h"
#include "agentlink/SectionBriefs.h"
#include "song/SongFile.h"
#include "../studio/BareStudioFixture.h"

namespace mivodaw::test
{
namespace
{
struct RulerDeskFixture : BareStudioFixture
{
    Ruler ruler { studio };
    lanes::RulerDesk desk { ruler, studio, actions, root };

    RulerDeskFixture()
    {
        auto& session = studio.songSession;
        session.song = smallSong (2);
        session.song.lengthBars = 16;
        for (const auto& [name, bar] : { std::pair { "Intro", 1.0 }, { "Verse", 5.0 }, { "Chorus", 9.0 } })
        {
            SongSection s;
            s.name = name;
            s.startBar = bar;
            session.song.sections.push_back (s);
        }
        session.songFile = root.getChildFile ("songs/demo.json");
        session.songName = "demo";
        saveSong (session.song, session.songFile);
        desk.bind (studio.hookRegistry, { [] { return 64.0; } });
        desk.refreshCopies();
    }

    static bool pumpUntil (std::function<bool()> done)
    {
        const auto end = juce::Time::getMillisecondCounter() + 30000u;
        while (! done())
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        }
        return true;
    }
};

juce::StringArray namesOf (const std::vector<SongSection>& sections)
{
    juce::StringArray names;
    for (const auto& s : sections)
        names.add (s.name);
    return names;
}
} // namespace

TEST_F (RulerDeskFixture, TheRulersCopiesFollowTheSongItsBriefsAndTheEnginesLoop)
{
    EXPECT_EQ (namesOf (ruler.sections), juce::StringArray ({ "Intro", "Verse", "Chorus" }));
    EXPECT_DOUBLE_EQ (ruler.totalBeats, 64.0);
    ASSERT_TRUE (ruler.barToBeat != nullptr && ruler.beatToBar != nullptr);
    EXPECT_DOUBLE_EQ (ruler.barToBeat (3.0) - ruler.barToBeat (2.0), 4.0); // four beats a bar
    EXPECT_DOUBLE_EQ (ruler.beatToBar (ruler.barToBeat (7.0)), 7.0);

    // A brief given to a section marks it; a blank one clears the mark.
    auto& session = studio.songSession;
    setSectionBrief (session.song, "Verse", "keep the hats sparse");
    session.sectionsChanged();
    EXPECT_EQ (ruler.briefedSections, std::set<juce::String> { "Verse" });
    setSectionBrief (session.song, "Verse", "  ");
    session.sectionsChanged();
    EXPECT_TRUE (ruler.briefedSections.empty());

    // A loop drawn on the ruler is the engine's; the ruler's copy follows it.
    ASSERT_TRUE (ruler.onLoopChanged != nullptr);
    ruler.onLoopChanged (8.0, 16.0);
    EXPECT_DOUBLE_EQ (studio.engine.loopStart, 8.0);
    EXPECT_DOUBLE_EQ (studio.engine.loopEnd, 16.0);
    desk.refreshCopies();
    EXPECT_DOUBLE_EQ (ruler.loopStart, 8.0);
    EXPECT_DOUBLE_EQ (ruler.loopEnd, 16.0);
}

// A song put in place of the open one, and an edit that remakes the lanes,
// reach the ruler's copies with nothing else asking for them.
TEST_F (RulerDeskFixture, ASongReplacedWholeOrAnEditThatRemakesTheLanesReachesTheRuler)
{
    auto& session = studio.songSession;
    auto other = smallSong (1);
    other.bpm = 90.0;
    SongSection a;
    a.name = "A";
    a.startBar = 1.0;
    other.sections = { a };
    const auto file = root.getChildFile ("songs/other.json");
    ASSERT_TRUE (saveSong (other, file));
    ASSERT_TRUE (session.loadSong (file));
    EXPECT_EQ (namesOf (ruler.sections), juce::StringArray ({ "A" }));
    EXPECT_DOUBLE_EQ (ruler.baseBpm, 90.0);

    auto edited = session.song;
    edited.bpm = 100.0;
    ASSERT_TRUE (session.commit (edited, "tempo")); // the lanes made again by default
    EXPECT_DOUBLE_EQ (ruler.baseBpm, 100.0);
    auto quiet = session.song;
    quiet.bpm = 110.0;
    studio::AfterEdit steps;
    steps.lanes = studio::AfterEdit::Lanes::none;
    ASSERT_TRUE (session.commit (quiet, "tempo", steps));
    EXPECT_DOUBLE_EQ (ruler.baseBpm, 100.0) << "an edit that leaves the lanes leaves the copies";
}

TEST_F (RulerDeskFixture, AChordVoteThatFoundChordsReachesTheChordLane)
{
    auto& vote = studio.agentLink().tools.chordVote;
    vote.votedSong = "demo";
    vote.voted = { { 1.0, 0, 0, "C" }, { 5.0, 0, 0, "Am" } };
    EXPECT_TRUE (ruler.chords.empty()) << "the vote's chords wait for its notice";
    studio.songSession.chordsVoted();
    ASSERT_EQ (ruler.chords.size(), 2u);
    EXPECT_DOUBLE_EQ (ruler.chords[0].beat, 0.0);
    EXPECT_EQ (ruler.chords[0].symbol, "C");
    EXPECT_DOUBLE_EQ (ruler.chords[1].beat, 16.0); // bar 5 of four beats a bar
    EXPECT_EQ (ruler.chords[1].symbol, "Am");
}

TEST_F (RulerDeskFixture, AMarkerDraggedBecomesTheSongsSectionUnlessTheTakeGuardRefuses)
{
    auto& session = studio.songSession;
    ruler.sections.front().startBar = 12.0; // dragged past every other marker
    ruler.onSectionsChanged();              // the drag's end: the desk commits it
    EXPECT_EQ (namesOf (session.song.sections), juce::StringArray ({ "Verse", "Chorus", "Intro" }));
    EXPECT_DOUBLE_EQ (session.song.sections.back().startBar, 12.0);
    EXPECT_EQ (namesOf (ruler.sections), namesOf (session.song.sections)); // the sorted copy back
    Song saved;
    ASSERT_TRUE (loadSong (session.songFile, saved));
    EXPECT_EQ (namesOf (saved.sections), juce::StringArray ({ "Verse", "Chorus", "Intro" }));

    // While a take is heard the edit is refused and the ruler takes the sections on show back.
    studio.takes.takeSong = session.song;
    studio.takes.auditioningTake = true;
    ruler.sections.back().startBar = 2.0;
    desk.commitSections();
    EXPECT_DOUBLE_EQ (session.song.sections.back().startBar, 12.0);
    ASSERT_EQ (ruler.sections.size(), 3u);
    EXPECT_DOUBLE_EQ (ruler.sections.back().startBar, 12.0);
    EXPECT_EQ (lastStatus(), studio::SongSession::standGuardText);
}

TEST_F (RulerDeskFixture, TheEnergyCurveComesFromTheToolAndALaterRunWins)
{
    // Without the tool nothing starts and the curve stays empty.
    ruler.energy = { 0.5f };
    desk.refreshEnergy ("first");
    EXPECT_TRUE (ruler.energy.empty());

    // The stand-in measures the song's name: one value per letter, a tenth each.
    const auto tool = root.getChildFile ("tools/energy_curve.py");
    ASSERT_TRUE (tool.getParentDirectory().createDirectory());
    ASSERT_TRUE (tool.replaceWithText ("import json, sys\n"
                                       "name = sys.argv[1]\n"
                                       "print('ENERGY_JSON ' + json.dumps({'curve': [len(name) / 10] * 2}))\n"));
    ruler.energy = { 0.5f };
    desk.refreshEnergy ("first");
    EXPECT_TRUE (ruler.energy.empty()); // emptied when a run starts
    desk.refreshEnergy ("longer");      // takes over: the first run's polls end
    ASSERT_TRUE (pumpUntil ([&] { return ! ruler.energy.empty(); }));
    EXPECT_EQ (ruler.energy, (std::vector<float> { 0.6f, 0.6f }));

    // Another version of the song file measures again, under the song's own name.
    studio.songSession.songFileTime += 1000;
    desk.refreshCopies();
    EXPECT_TRUE (ruler.energy.empty());
    ASSERT_TRUE (pumpUntil ([&] { return ! ruler.energy.empty(); }));
    EXPECT_EQ (ruler.energy, (std::vector<float> { 0.4f, 0.4f })); // "demo"
}

// Bound over the lane stack it heads, the ruler reaches as far as the stack
// does and its copies follow every rebuild of the lanes: a song opened, an
// edit that remakes them.
TEST_F (BareStudioFixture, OverTheLaneStackTheRulersCopiesFollowEveryRebuild)
{
    juce::Component window;
    lanes::LaneStack stack { studio, actions, window };
    const auto following = stack.followSong ({});
    lanes::RulerDesk desk { stack.ruler, studio, actions, root };
    desk.bind (studio.hookRegistry, stack);
    studio.engine.createEngine (studio.paths, true);

    auto song = smallSong (2);
    song.lengthBars = 8;
    song.sections.push_back ({ "Intro", 1.0 });
    const auto file = root.getChildFile ("songs/demo.json");
    ASSERT_TRUE (saveSong (song, file));
    auto& session = studio.songSession;
    ASSERT_TRUE (session.loadSong (file));
    session.afterSongOpened();
    EXPECT_DOUBLE_EQ (stack.ruler.totalBeats, 32.0);
    EXPECT_EQ (namesOf (stack.ruler.sections), juce::StringArray ({ "Intro" }));

    auto longer = session.song;
    longer.lengthBars = 12;
    longer.sections.push_back ({ "Verse", 5.0 });
    ASSERT_TRUE (session.commit (longer, "a verse"));
    EXPECT_DOUBLE_EQ (stack.ruler.totalBeats, 48.0);
    EXPECT_EQ (namesOf (stack.ruler.sections), juce::StringArray ({ "Intro", "Verse" }));
    if (auto* e = studio.engine.getEdit())
        e->getTransport().stop (false, false);
}

TEST_F (RulerDeskFixture, EveryRulerHookIsListedAsTheLanesOwn)
{
    juce::StringArray bound;
    for (const auto& b : studio.hookRegistry.bindings())
    {
        SCOPED_TRACE (b.hook);
        EXPECT_EQ (b.folder, "lanes");
        bound.add (b.hook);
    }
    bound.sort (false);
    EXPECT_EQ (bound, juce::StringArray ({ "ruler.barToBeat", "ruler.beatToBar", "ruler.beatUnitAt", "ruler.onIntensify", "ruler.onLoopChanged",
                                           "ruler.onMeterMapChanged", "ruler.onSectionCommand", "ruler.onSectionsChanged",
                                           "ruler.onTempoMapChanged" }));
}
} // namespace mivodaw::test

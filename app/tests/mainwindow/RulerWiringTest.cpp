// The ruler in the window: its copies follow the song's sections and briefs,
// its marker edits reach the song, and the energy curve comes from the
// project's tool (a stand-in script written into the scratch project).
#include "MainWindowTestSupport.h"
#include "agentlink/SectionBriefs.h"

using namespace mivodaw;
using namespace mivodaw::test;

TEST_F (WindowFixture, TheRulerShowsWhichSectionsCarryABrief)
{
    auto w = openWindow();
    auto& ruler = w->views.ruler;
    ASSERT_FALSE (w->session.song.sections.empty());
    const auto name = w->session.song.sections.front().name;
    EXPECT_EQ (ruler.briefedSections.count (name), 0u);

    w->setSectionBrief (name, "keep the hats sparse");
    EXPECT_EQ (ruler.briefedSections, std::set<juce::String> { name });
    w->setSectionBrief (name, "   "); // a blank brief clears it
    EXPECT_TRUE (ruler.briefedSections.empty());
}

TEST_F (WindowFixture, AMarkerDraggedOnTheRulerMovesTheSongsSection)
{
    auto w = openWindow();
    auto& ruler = w->views.ruler;
    ASSERT_GE (ruler.sections.size(), 2u);
    const auto moved = ruler.sections.front().name;
    ruler.sections.front().startBar = 200.0; // dragged past every other marker
    ASSERT_TRUE (ruler.onSectionsChanged != nullptr);
    ruler.onSectionsChanged();
    EXPECT_EQ (w->session.song.sections.back().name, moved);
    EXPECT_DOUBLE_EQ (w->session.song.sections.back().startBar, 200.0);
    EXPECT_EQ (ruler.sections.back().name, moved);
    Song saved;
    ASSERT_TRUE (loadSong (w->session.songFile, saved));
    EXPECT_EQ (saved.sections.back().name, moved);
}

TEST_F (WindowFixture, TheEnergyCurveComesFromTheToolAndALaterRunWins)
{
    auto w = openWindow();
    auto& ruler = w->views.ruler;
    // Without the tool nothing starts and the curve stays empty.
    w->refreshEnergy ("first");
    EXPECT_TRUE (ruler.energy.empty());

    const auto tool = root.getChildFile ("tools/energy_curve.py");
    ASSERT_TRUE (tool.getParentDirectory().createDirectory());
    ASSERT_TRUE (tool.replaceWithText ("import json, sys\n"
                                       "if sys.argv[1] == 'first':\n"
                                       "    print('ENERGY_JSON ' + json.dumps({'curve': [0.9]}))\n"
                                       "else:\n"
                                       "    print('noise')\n"
                                       "    print('ENERGY_JSON ' + json.dumps({'curve': [0.25, 1]}))\n"));
    ruler.energy = { 0.5f };
    w->refreshEnergy ("first");
    EXPECT_TRUE (ruler.energy.empty()); // emptied when a run starts
    w->refreshEnergy ("second");        // takes over: the first run is stopped, its polls end
    ASSERT_TRUE (pumpUntil ([&] { return ! ruler.energy.empty(); }, 30000));
    EXPECT_EQ (ruler.energy, (std::vector<float> { 0.25f, 1.0f }));
}

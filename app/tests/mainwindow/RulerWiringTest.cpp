// The ruler in the window: its copies follow the song's sections and briefs,
// its marker edits reach the song, and the energy curve comes from the
// project's tool (a stand-in script written into the scratch project).
#include "MainWindowTestSupport.h"
#include "Support/FakeClocks.h"
#include "agentlink/SectionBriefs.h"
#include "song/SongChanges.h"
#include "takes/TakeReview.h"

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

namespace
{
// Pixels of the lane's canvas that lean to green: the review pulse's colour.
int greenPixels (TrackLane& lane)
{
    juce::Image image (juce::Image::ARGB, lane.getWidth(), lane.getHeight(), true);
    {
        juce::Graphics g (image);
        lane.paint (g);
    }
    int n = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 214; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            n += c.getGreen() > c.getRed() + 40 && c.getGreen() > c.getBlue() + 20 ? 1 : 0;
        }
    return n;
}
} // namespace

TEST_F (WindowFixture, AMergeLandingPulsesTheNotesItBroughtIn)
{
    test::FakeClock clock;
    auto w = openWindow();
    w->setSize (1600, 900);
    ASSERT_NE (w->takeDesk.ownReview, nullptr);
    ASSERT_FALSE (w->session.song.tracks.empty());
    auto take = w->session.song;
    take.tracks[0].color = "#7aa2f7"; // a blue lane: green pixels are the pulse's
    SongNote added;
    added.start = 1.0;
    added.len = 3.0;
    added.pitch = take.tracks[0].notes.empty() ? 60 : take.tracks[0].notes.front().pitch;
    added.vel = 1.0;
    take.tracks[0].notes.push_back (added);
    ASSERT_TRUE (saveSong (take, root.getChildFile ("songs/_prop_" + w->session.songName + ".json")));
    w->takeDesk.ownReview->loadTake ("_prop_" + w->session.songName);
    ASSERT_TRUE (w->takeStand.hasPendingTake);

    // The producer writes the merged song and reports it accepted.
    ASSERT_TRUE (saveSong (take, w->session.songFile));
    clock.advance (1000);
    w->studio.agentHooks.takeMerged();
    EXPECT_FALSE (w->takeStand.hasPendingTake);

    const auto& pulse = w->laneStack.binder.reviewPulse;
    EXPECT_DOUBLE_EQ (pulse.stampMs, (double) clock.now);
    const auto& name = w->session.song.tracks[0].name;
    ASSERT_EQ (pulse.notesByTrack.count (name), 1u);
    EXPECT_EQ (pulse.notesByTrack.at (name), std::set<juce::String> { noteKey (added) });

    // The lane rebuilt after the reload shows the note green, then eases it back.
    ASSERT_GT (w->lanes.size(), 0);
    auto& lane = *w->lanes[0];
    ASSERT_TRUE (lane.reviewSource != nullptr);
    EXPECT_EQ (lane.reviewSource(), &pulse);
    const int atStamp = greenPixels (lane);
    EXPECT_TRUE (lanes::canvasAnimating (lane.paintCache, &pulse, lane.track));
    clock.advance (235);
    const int halfway = greenPixels (lane);
    clock.advance (300);
    const int after = greenPixels (lane);
    EXPECT_GT (atStamp, 20);
    EXPECT_LT (halfway, atStamp);
    EXPECT_LE (after, halfway);
    EXPECT_EQ (after, 0); // back to the lane's own blue
    EXPECT_FALSE (lanes::canvasAnimating (lane.paintCache, &pulse, lane.track));

    // Another track's lane lists nothing: it does not pulse.
    if (w->lanes.size() > 1)
    {
        EXPECT_FALSE (lanes::canvasAnimating (w->lanes[1]->paintCache, &pulse, w->lanes[1]->track));
    }
}

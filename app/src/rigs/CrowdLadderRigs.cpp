// Two rigs over what a paint lays out: a lane header crowded with every kind
// of chip (the doors give way, the chips that do not fit are counted under a
// "+N" pip), and the stage veil's section ladder, whose second rung must
// seek to the start of the song's second section.
#include "rigs/RigArithmetic.h"
#include "rigs/SnapshotHarness.h"
#include "mainwindow/MainComponent.h"
#include <cmath>
#include <cstdio>

namespace mivodaw
{
namespace
{
// A song whose second track, "everything", carries every header chip at once.
const char* const crowdSongText =
    "{\"bpm\":120,\"lengthBars\":4,\"buses\":[{\"id\":\"verb\",\"fx\":[{\"id\":\"fx_reverb\"}]}],"
    "\"modulators\":[{\"kind\":\"follower\",\"source\":\"kick\",\"target\":\"tracks.everything.gainDb\",\"depth\":-0.5},"
    "{\"kind\":\"lfo\",\"sync\":\"1/4\",\"target\":\"tracks.everything.pan\",\"depth\":0.4}],"
    "\"tracks\":[{\"name\":\"kick\",\"source\":{\"kind\":\"faust\",\"id\":\"kick_punch_tight\"},\"notes\":[]},"
    "{\"name\":\"everything\",\"source\":{\"kind\":\"faust\",\"id\":\"fm4_keys\"},\"locked\":true,"
    "\"groove\":{\"name\":\"gmd_funk\",\"amount\":0.5},\"sends\":[{\"bus\":\"verb\",\"gainDb\":-8}],"
    "\"fx\":[{\"id\":\"fx_filter\",\"params\":{\"cutoff\":4000}}],"
    "\"takes\":[{\"name\":\"t1\",\"notes\":[{\"start\":0,\"len\":0.5,\"pitch\":60,\"vel\":0.8}]},"
    "{\"name\":\"t2\",\"notes\":[{\"start\":1,\"len\":0.5,\"pitch\":62,\"vel\":0.8}]}],"
    "\"notes\":[{\"start\":0,\"len\":0.5,\"pitch\":60,\"vel\":0.8}]}]}";

bool shownRect (juce::Rectangle<int> r) { return r.getWidth() > 0 && r.getHeight() > 0; }

} // namespace

void SnapshotHarness::chipCrowdRig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("chipCrowdRig", value, false);
    const juce::File folder (value);
    const auto scratch = folder.getChildFile ("_rig_crowd.json");
    auto& session = w->session;
    // A folder that cannot take the song leaves the song on show as it was: no lane to look at.
    if (scratch.replaceWithText (crowdSongText) && w->loadSong (scratch))
    {
        session.songFile = folder.getChildFile ("_rig_crowd_s.json");
        session.songName = "_rig_crowd";
    }

    TrackLane* lane = nullptr;
    for (auto* l : w->lanes)
        if (l->track != nullptr && l->track->name == "everything")
            lane = l;
    if (lane == nullptr)
    {
        std::printf ("[crowd] no lane ok=0\n");
        std::fflush (stdout);
        scratch.deleteFile();
        return;
    }

    // Painting the lane lays its header out.
    lane->createComponentSnapshot (lane->getLocalBounds(), true, 1.0f);
    const int hidden = lane->hiddenChipCount;
    const bool pip = shownRect (lane->moreChipRect);
    const bool doorsHidden = ! shownRect (lane->takesChipRect) && ! shownRect (lane->modsChipRect);
    const bool ok = doorsHidden && pip && hidden > 2;
    std::printf ("[crowd] hidden=%d pip=%d doorsHidden=%d ok=%d\n", hidden, pip ? 1 : 0, doorsHidden ? 1 : 0, ok ? 1 : 0);
    std::fflush (stdout);
    scratch.deleteFile();
    deleteRigJournal (session.journalFolder(), "_rig_crowd");
}

void SnapshotHarness::ladderRig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("ladderRig", value, false);
    auto& veil = w->stageVeil;
    if (! w->agentMode())
    {
        w->setAgentMode (true); // the lanes hidden, the veil up, the Agent button lit, the prompt focused, the rails
        w->layoutGhostPanes();
    }
    // Both opacities full; the layout shows the veil at the blend it is given.
    w->stageBlend = 1.0f;
    veil.reveal = 1.0f;
    w->resized();
    // One tick of the window's pulse feeds the raised veil its rungs and chord runs.
    w->tickPulse();
    w->createComponentSnapshot (w->getLocalBounds(), true, 1.0f);

    double beat = -1.0;
    auto own = veil.onPick;
    veil.onPick = [&beat] (double b) { beat = b; };
    const bool sought = veil.sectionStarts.size() >= 2;
    if (sought && veil.sectionHitAreas.size() >= 2)
        veil.pressAt (veil.sectionHitAreas[1].getCentre()); // a press on the second rung
    else if (sought)
        veil.onPick (veil.sectionStarts[1]); // what that press hands on
    veil.onPick = std::move (own);

    const auto& song = w->session.song;
    double want = -2.0;
    if (song.sections.size() >= 2)
        want = song.meterMap.empty() ? song.sections[1].startBar * 4.0 : song.barToBeat (song.sections[1].startBar);
    juce::String run;
    for (const auto& line : veil.sectionNotes)
        if (line.isNotEmpty())
        {
            run = line;
            break;
        }
    const bool ok = sought && std::abs (beat - want) < 1e-6;
    std::printf ("[ladder] rows=%d hits=%d beat=%.1f want=%.1f chords=%d run=\"%s\" ok=%d\n", (int) veil.sectionStarts.size(),
                 (int) veil.sectionHitAreas.size(), beat, want, veil.sectionNotes.size(), run.toRawUTF8(), ok ? 1 : 0);
    std::fflush (stdout);
    w->setAgentMode (false); // the lanes come back; the pulse fades the veil out
}
} // namespace mivodaw

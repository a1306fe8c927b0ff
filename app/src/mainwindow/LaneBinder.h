#pragma once
// The window's side of the lanes: it runs the lane rebuild with the window's
// own steps as hooks and fills every new lane's callbacks for its row (a
// track of the song on show, a layer of a pending take, a bus row), with the
// refusals that apply while the take is heard. It owns the selection, the
// mute and solo operations, the automation point editor and the lane
// heights. Commands whose editing issue has not landed stay unbound, which
// disables their menu items. Message thread.
#include "lanes/AutomationPointEdit.h"
#include "lanes/LaneRebuild.h"
#include "studio/MuteSolo.h"
#include "studio/Studio.h"
#include <map>

namespace mainwindow
{
namespace studio = mivodaw::studio;
namespace lanes = mivodaw::lanes;
class LaneBinder
{
public:
    LaneBinder (studio::Studio&, juce::OwnedArray<TrackLane>&, juce::Component& window);

    studio::Selection selection;
    studio::MuteSolo muteSolo;
    lanes::AutomationPointEditor automationEditor;
    lanes::RowPlan plan;
    std::map<juce::String, int> laneHeights; // by track name; absent: automatic
    int gridId = 1;

    // The status line (the window's setStatus); the window's layout pass.
    std::function<void (const juce::String&)> setStatus;
    std::function<void()> layoutWindow;
    // Fills a track lane's editing callbacks (block drag, clip edits, drum steps).
    std::function<void (TrackLane&, int track)> bindEditHooks;
    // The window's own rebuild steps (ruler, groups, pages, overlays ...).
    lanes::RebuildHooks windowSteps;

    void rebuild();
    void attachLevelMeters();

    // Row callbacks, public for the window's other paths and the tests.
    void laneVolumeAction (int track, double dB);
    void lanePanAction (int track, double pan);
    void busRowVolumeAction (int bus, double dB);
    void laneHeightAction (int track, int height);
    void laneMarqueeAction (const juce::MouseEvent&, int phase);
    void marqueeSelect (juce::Rectangle<int>, bool live);
    void laneCarryOffsetAction (const TrackLane& from, double beats);
    void laneClickAction (int lane, bool ctrl);
    void syncSelection();

    // Self-test scenarios: each returns its one result line.
    juce::String pitchSweepSelfTest();
    // A final marquee over the rectangle ("x1,y1,x2,y2" in window
    // coordinates), left drawn; "" when the text does not hold four integers.
    juce::String marqueeSelfTest (const juce::String& corners);
    // Draws the rubber band while it is active (the window's overlay pass).
    void paintMarquee (juce::Graphics&) const;

    static constexpr const char* standMessage = "this is the TAKE preview - KEEP to apply it, then edit";
    static juce::String layerMessage (bool takePending);

private:
    void bindRow (TrackLane&, const lanes::LaneRow&);
    void bindTrackLane (TrackLane&, int i);
    void bindTakeLayer (TrackLane&, int i);
    void bindBusRow (TrackLane&, int b, int row);
    void refuseWhileAuditioning (TrackLane&);
    std::function<void()> status (juce::String text);
    lanes::RowPlanInput planInput() const;

    studio::Studio& studio;
    juce::OwnedArray<TrackLane>& lanes;
    juce::Component& window;
};
} // namespace mainwindow

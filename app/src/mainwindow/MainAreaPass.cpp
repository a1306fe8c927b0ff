// The last third of the layout pass: the main area's rails and panels, the
// one view that fills it, the lanes and the error toasts. The rectangles
// come from layoutMainArea (MainAreaLayout.h); this applies them.
#include "mainwindow/MainComponent.h"
#include "mainwindow/Seats.h"

using namespace mivodaw;
using mainwindow::SeatRule;

namespace
{
int liveColumns (const Song& s)
{
    int c = std::max (4, s.scenes.size());
    for (const auto& t : s.tracks)
        c = std::max (c, (int) t.slots.size());
    return c;
}
} // namespace

void MainComponent::layoutMainArea()
{
    mainwindow::MainAreaInputs in;
    in.main = bodyLayout.main;
    in.windowWidth = getWidth();
    in.windowHeight = getHeight();
    in.view = currentMainView();
    in.libraryOn = headerBar.libraryButton.getToggleState();       // the browser rail
    in.presetRailOn = headerBar.presetRailButton.getToggleState(); // the preset rail
    in.fxRackOpen = viewState.fxRackOpen;
    in.tuneOpen = viewState.tuneOpen;
    in.historyOpen = viewState.historyOpen;
    in.stageBlend = stageBlend;
    in.agentOn = headerBar.agentButton.getToggleState();
    in.liveColumnCount = liveColumns (session.song);
    in.jamTakeNamed = agentLink.verbs.keptJamTake.isNotEmpty();
    in.padSceneCount = padGrid.sceneCount ? padGrid.sceneCount() : -1;
    in.jamStripShown = jamStrip.wanted();
    in.deviceRowFolded = viewState.deviceRowFolded;
    in.deviceRowReveal = deviceRowDesk.reveal;
    in.mixDockOn = viewState.mixDockOn;
    in.laneScale = views.laneScale;
    for (auto* lane : lanes)
    {
        // Bus rows carry no track record (nor does a lane whose record went
        // before the rebuild renews it): no stored height.
        const auto* track = laneStack.liveTrackOf (*lane);
        if (track == nullptr)
        {
            in.lanes.push_back ({ -1 });
            continue;
        }
        const auto h = views.laneHeights.find (track->name);
        in.lanes.push_back ({ h != views.laneHeights.end() ? h->second : -1 });
    }
    const auto familyTouched = [this] (const mainwindow::LaneFamily& f) {
        for (int lane = f.firstLane; lane < f.firstLane + f.laneCount; ++lane)
            if (laneStack.laneTouchedByTake (lane))
                return true;
        return false;
    };
    for (const auto& f : views.laneFamilies)
        in.families.push_back ({ f.firstLane, f.laneCount, views.foldedFamilies.count (f.key) > 0 && ! familyTouched (f) }); // a touched lane keeps its family open
    in.scrollStart = views.vScrollBar.getCurrentRangeStart();
    in.toastCount = (int) errorStack.items.size();
    in.promptBoxShown = in.agentOn && ! bodyLayout.promptBox.isEmpty();
    in.promptBoxTop = bodyLayout.promptBox.getY();
    const auto L = mainwindow::layoutMainArea (in);
    views.area = L;

    mainwindow::applySeat ({ &fxRack, L.fxRack, L.fxRackShown }, SeatRule::keepWhenHidden);
    views.mixDockPanel.setVisible (false);
    deviceRow.setVisible (false);
    headerBar.jogWheel.setBounds ({});
    headerBar.jogLabel.setBounds ({});

    views.backButton.setBounds (L.backButton);
    // The pages: each in its room, shown while the view has it open; the
    // hear strip over the lanes of the arrangement.
    using mivodaw::studio::Page;
    mainwindow::applySeats ({
        { &pianoRoll, L.pianoRoll, viewState.isOpen (Page::pianoRoll) },
        { &views.mixerPanel, L.mixerPanel, viewState.isOpen (Page::mixer) },
        { &factoryPanel, L.factoryPanel, viewState.isOpen (Page::factory) },
        { &views.scorePage, L.scorePage, viewState.isOpen (Page::score) },
        { &liveGrid, L.liveGrid, viewState.isOpen (Page::live) },
        { &hearStrip, L.hearStrip, in.view == mainwindow::MainView::arrangement && L.lanesShown },
    }, SeatRule::placeFirst);
    if (in.view == mainwindow::MainView::arrangement)
        applyArrangement (L);
    else
    {
        views.hScrollBar.setBounds ({});
        views.dropZoneRect = {};
    }
    applyLanes (L);
    placeLiveControls (L);

    errorStack.setBounds (L.errorStack);
    placeRailsAndHistory (L); // the rails and the history panel (MainPlacement.cpp)
    layoutGhostPanes();
}

void MainComponent::applyArrangement (const mainwindow::MainAreaLayout& L)
{
    views.ruler.setBounds (L.ruler);
    views.ruler.headerWidth = L.hearStripPlotInset;
    views.shorterRowsButton.setBounds (L.shorterRowsButton);
    views.fitRowsButton.setBounds (L.fitRowsButton);
    views.tallerRowsButton.setBounds (L.tallerRowsButton);
    views.songSummaryLabel.setBounds (L.songSummaryLabel);
    views.navigator.setBounds (L.navigator);
    hearStrip.setEarsWidth (L.hearStripPlotInset);
    hearStrip.setBounds (L.hearStrip);
    auto& jog = headerBar.jogWheel;
    auto& jogLabel = headerBar.jogLabel;
    jog.setBounds (L.jogWheel);
    jogLabel.setBounds (L.jogWheelShown ? juce::Rectangle<int> (L.jogWheel.getX() - 30, L.jogWheel.getCentreY() - 7, 27, 14) : juce::Rectangle<int>());
    if (L.jogWheelShown && ! stageVeil.isVisible()) // under the raised stage it stays behind the veil
    {
        jog.toFront (false);
        jogLabel.toFront (false);
    }

    deviceRowDesk.followLayout (L.deviceRowSqueezed);
    mainwindow::applySeat ({ &deviceRow, L.deviceRow, L.deviceRowShown }, SeatRule::placeFirst);
    mainwindow::applySeat ({ &views.mixDockPanel, L.mixDockPanel, L.mixDockShown }, SeatRule::keepWhenHidden);
    views.hScrollBar.setBounds (L.hScrollBar);
    views.dropZoneRect = L.dropZoneRect;
    views.lanesRect = L.lanesRect;
    syncHorizontalScroll();
}

void MainComponent::applyLanes (const mainwindow::MainAreaLayout& L)
{
    const bool arrangement = currentMainView() == mainwindow::MainView::arrangement;
    views.laneHidden.assign ((size_t) lanes.size(), false);
    views.laneSlices.resize ((size_t) lanes.size(), { -1, -1 });
    // Every lane's visibility is the pass's, also where the view placed none
    // (a page over the lanes): lowering the stage shows them all first.
    for (int i = 0; i < lanes.size(); ++i)
    {
        auto* lane = lanes[i];
        const bool placed = i < (int) L.lanes.size();
        const bool hidden = placed && L.lanes[(size_t) i].hidden;
        views.laneHidden[(size_t) i] = hidden;
        lane->setVisible (L.lanesShown && placed && ! hidden);
        if (! arrangement || ! placed)
            continue;
        const auto& p = L.lanes[(size_t) i];
        lane->setBounds (p.bounds);
        const std::pair<int, int> slice { p.sliceTop, p.sliceHeight };
        if (views.laneSlices[(size_t) i] != slice)
        {
            views.laneSlices[(size_t) i] = slice;
            lane->setVisibleSlice (p.sliceTop, p.sliceHeight); // the slice's end, lane-relative
            lane->repaint();
        }
    }

    laneStack.refreshGroupBars(); // the mute and solo sets may have moved since
    for (int i = 0; i < views.familyHeaders.size(); ++i) // the group rebuild makes one bar per family
        mainwindow::applySeat ({ views.familyHeaders[i], mainwindow::seatAt (L.familyHeaders, i), L.lanesShown }, SeatRule::placeFirst);
    for (auto* c : std::initializer_list<juce::Component*> { &views.shorterRowsButton, &views.fitRowsButton, &views.tallerRowsButton,
                                                             &views.ruler, &views.navigator, &views.songSummaryLabel })
        c->setVisible (L.lanesShown);
    views.vScrollBar.setVisible (L.lanesShown && L.vScrollShown);
    if (L.vScrollShown)
    {
        views.vScrollBar.setBounds (L.vScrollBar);
        views.vScrollBar.setRangeLimits (0.0, L.contentHeight, juce::dontSendNotification);
        views.vScrollBar.setCurrentRange (views.vScrollBar.getCurrentRangeStart(), L.lanesRect.getHeight(), juce::dontSendNotification);
    }
}

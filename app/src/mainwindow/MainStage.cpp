// The stage's action rails and the patch field behind them: placed by the
// layout pass (the rails slide in with the stage and fade in with it, the
// field covers the working body), fed by the pulse (cards slide and grow in
// over 420 ms, live cards pulse; the field gets its wires from the rails'
// cards to the flip panel, and from the prompt while a take streams).
#include "mainwindow/MainComponent.h"
#include "mainwindow/Feeds.h"
#include "mainwindow/Seats.h"
#include "mixer/RailWires.h"
#include "theme/TrackColour.h"
#include "theme/UiClock.h"

using namespace mivodaw;

// Added hidden (the layout shows them); the field lets every click through,
// the rails scroll vertically only, with a 4 px bar.
void MainComponent::wireStage()
{
    patchField.setInterceptsMouseClicks (false, false);
    for (auto* rail : { &actionRail, &actionRailB })
    {
        rail->viewport.setScrollBarsShown (true, false);
        rail->viewport.setScrollBarThickness (4);
    }
    for (auto* c : std::initializer_list<juce::Component*> { &patchField, &actionRail, &actionRailB })
        if (c->getParentComponent() == nullptr)
            addChildComponent (c);
}

// The layout's stage rectangles: the field over the working body once the
// stage is well up, the rails beside the centred column with the stage's
// eased alpha, all hidden while the Agent column is off.
void MainComponent::placeStage (bool agentOn)
{
    const auto& B = bodyLayout;
    const bool field = agentOn && B.patchFieldShown;
    mainwindow::applySeat ({ &patchField, B.patchField, field });
    if (field)
        patchField.toBehind (&chatPanel); // above the veil, under the column and the rails

    if (stageVeil.isVisible())
        keepMainAreaUnderTheVeil();

    const bool rails = agentOn && B.railsShown;
    for (const auto& [rail, bounds] : { std::pair { &actionRail, B.actionRail }, std::pair { &actionRailB, B.actionRailB } })
    {
        mainwindow::applySeat ({ rail, bounds, rails });
        rail->setAlpha (rails ? B.stageEase : 1.0f);
    }
}

// While the stage is up its veil lies over the whole main area: the lanes
// and their views, the pages (the factory is brought to the front when it
// opens), the device row, the side rails and the live view's panels and jam
// column fade behind it with the stage instead of being drawn over the
// agent column. Only those still above the veil are moved (a rebuild adds
// lanes on top), each laid just under it in turn: the views' parts, then the
// panel table's rows in its order, then the live view's controls, the family
// headers and the lanes.
void MainComponent::keepMainAreaUnderTheVeil()
{
    std::vector<juce::Component*> under { &views.ruler, &views.navigator, &views.hScrollBar, &views.vScrollBar,
                                          &views.songSummaryLabel, &views.shorterRowsButton, &views.fitRowsButton,
                                          &views.tallerRowsButton, &views.backButton, &views.mixerPanel, &views.mixDockPanel,
                                          &views.scorePage, &views.mixerViewButton, &views.liveViewButton, &deviceRow,
                                          &headerBar.jogWheel, &hearStrip };
    mainwindow::forEachPanel (panelRows, mainwindow::underVeil, [&] (juce::Component& c) { under.push_back (&c); });
    for (auto* control : headerBar.toolbar.liveView())
        under.push_back (control);
    for (auto* header : views.familyHeaders)
        under.push_back (header);
    for (auto* lane : lanes)
        under.push_back (lane);
    for (auto* c : under)
        if (c->getParentComponent() == this && getIndexOfChildComponent (c) > getIndexOfChildComponent (&stageVeil))
            c->toBehind (&stageVeil);
}

// One rail's wires, appended to the list under construction: the rail's
// cards and visible area and the flip panel's strips, master point and top
// edge, all in the field's coordinates.
void MainComponent::collectRailWires (const ActionRail& rail, bool firstRail)
{
    mixer::RailView view;
    view.bounds = patchField.getLocalArea (this, rail.getBounds()).toFloat();
    view.visible = patchField.getLocalArea (&rail.content, rail.visibleArea()).toFloat();
    for (const auto* card : rail.cards)
        if (card->isVisible())
            view.cards.push_back ({ patchField.getLocalArea (card, card->getLocalBounds()).toFloat(), card->state,
                                    card->subject, card->kind, card->isPulsing(), card->ownFlag });

    mixer::FlipEnds ends;
    const auto& song = studio.songOnShow();
    for (const auto& strip : factoryPort.strips)
        if (strip.track >= 0 && strip.track < (int) song.tracks.size())
        {
            const auto& track = song.tracks[(size_t) strip.track];
            ends.strips[track.name] = patchField.getLocalArea (&factoryPort, strip.area);
            ends.colours[track.name] = trackColour (track, strip.track);
        }
    ends.master = patchField.getLocalPoint (&factoryPort, factoryPort.masterPoint);
    ends.panelTop = (float) patchField.getLocalArea (this, factoryPort.getBounds()).getY();
    ends.fieldWidth = (float) patchField.getWidth();
    ends.promptColour = theme::lilac;
    ends.streaming = factoryPort.state == 1;
    mixer::collectRailWires (view, firstRail, ends, railWires);
}

// While the field shows: its cables from both rails (and from the prompt
// while a take streams), then its motion, each cable's wobble settling and
// the area it spans repainted.
[[gnu::hot]] void MainComponent::patchWiresStep()
{
    auto& field = patchField;
    if (! field.isVisible())
        return;
    railWires.clear();
    collectRailWires (actionRail, true);
    collectRailWires (actionRailB, false);
    if (factoryPort.state == 1 && promptBox.isVisible())
    {
        // The prompt hangs a streaming cable down to the port.
        PatchCable w;
        const auto box = field.getLocalArea (this, promptBox.getBounds()).toFloat();
        const auto port = field.getLocalArea (this, factoryPort.getBounds()).toFloat();
        w.from = { box.getX() + 18.0f, box.getBottom() + 2.0f };
        w.to = { port.getX() + 0.3f * port.getWidth(), port.getY() + 4.0f };
        w.fromDir = { 0.0f, 1.0f };
        w.toDir = { 0.0f, -1.0f };
        w.colour = theme::lilac;
        w.flow = 0.45f;
        w.toBody = true;
        w.key = "prompt";
        railWires.push_back (std::move (w));
    }
    field.setCables (railWires); // an emptied list clears the field at once
    if (field.cables.empty())
        return;
    field.phase = mainwindow::advancePhase (field.phase, 0.033f, 6283.0f);
    for (auto& w : field.cables)
    {
        w.wobble *= 0.94f;
        field.repaint (mixer::wireRepaintArea (w.from, w.to, w.waypoints));
    }
}

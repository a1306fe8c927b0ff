// The layout pass and the header painting. The header and toolbar follow
// layoutHeader, the bands, agent column and stage layoutBody, and the main
// area layoutMainArea (MainAreaPass.cpp).
#include "mainwindow/FacePictures.h"
#include "mainwindow/MainComponent.h"
#include "theme/PaintKey.h"
#include "header/HeaderMeters.h"
#include "mainwindow/MainPaint.h"
#include "mainwindow/Seats.h"
#include "theme/UiClock.h"
#include "theme/Fonts.h"
#include "theme/Hardware.h"
#include "theme/OpaqueCopy.h"
#include "theme/Painters.h"
#include "theme/Palette.h"
#include "theme/SheetStore.h"

using namespace mivodaw;

void MainComponent::resized()
{
    layout = header::layoutHeader (getWidth(), getHeight());
    const auto& L = layout;

    for (auto* overlay : std::initializer_list<juce::Component*> { &connectorBay, &settingsVault, &frostVeil, &dropVeil })
        overlay->setBounds (L.overlays);

    menuBar.setBounds (L.menuBar);
    headerBar.place();
    masterPot.setBounds (L.masterPot);
    songPickBox.setBounds (L.songPickBox);

    layoutBodyBands();

    layoutMainArea();
    refreshOpaquePanels(); // after the pass: which panels now stand on the backdrop alone
}

// The bands above the canvas, the agent column and the stage.
void MainComponent::layoutBodyBands()
{
    mainwindow::BodyInputs in;
    in.body = layout.body;
    in.windowWidth = getWidth();
    in.windowHeight = getHeight();
    in.deckShown = proposalDeck.state != 0;
    in.deckItemsBar = in.deckShown && proposalDeck.itemsBar.isVisible(); // the take items bar under the deck
    in.roundRunning = roundStrip.roundId.isNotEmpty();
    in.referenceHeight = referencePlayer.heightWanted();
    for (const auto& chip : attachTray.chips)
        in.attachmentWidths.push_back (juce::roundToInt (AttachTray::chipWidth (chip)));
    in.agentOn = headerBar.agentButton.getToggleState();
    in.stageBlend = stageBlend;
    in.historyWanted = viewState.historyOpen && ! pianoRoll.isVisible();
    in.inspectorOpen = inspectorPanel.isVisible();
    in.promptTextHeight = promptBox.getTextHeight(); // the prompt row grows with its text
    in.labOn = headerBar.toolbar.labButton.getToggleState();
    for (auto* chip : headerBar.toolbar.labChips)
        in.labChipTextWidths.push_back (juce::roundToInt (theme::textWidth (theme::uiFont (12.5f), chip->getButtonText())));
    for (auto* card : browserDesk.loopCards) // the loop lab's cards
        in.loopCardTextWidths.push_back (juce::roundToInt (theme::textWidth (theme::uiFont (12.5f), card->getButtonText())));
    bodyLayout = mainwindow::layoutBody (in);
    const auto& B = bodyLayout;

    dropVeilRect = B.dropVeilRect;
    agentCardRect = B.agentCardRect;
    using mainwindow::SeatRule;
    mainwindow::applySeats ({ { &proposalDeck, B.deck, in.deckShown },
                              { &roundStrip, B.roundStrip, in.roundRunning },
                              { &chatPanel, B.chatPanel, in.agentOn } },
                            SeatRule::keepWhenHidden);
    takeCards.resizeCards(); // the take's cards follow the chat's width
    mainwindow::applySeat ({ &headerBar.portalFoot, B.portalFoot, B.portalFootShown }, SeatRule::keepWhenHidden);
    if (in.inspectorOpen)
        inspectorPanel.setBounds (B.inspectorPanel);

    placeComposerControls (in);
    // The context tray follows the column as the stage moves it.
    mainwindow::applySeat ({ &contextTray, B.contextTray, in.agentOn && ! B.contextTray.isEmpty() }, SeatRule::placeFirst);
    placePromptRow(); // the prompt box (MainPlacement.cpp)

    stageVeil.setBounds (B.work);
    stageVeil.reveal = stageBlend;
    stageVeil.spotlight = B.veilHole;
    stageVeil.setVisible (in.agentOn && stageBlend > 0.001f);
    if (stageVeil.isVisible())
        stageVeil.toBehind (&chatPanel);
    placeStage (in.agentOn);
}

const mainwindow::MainPaintView& MainComponent::mainPaintView() const
{
    const auto& L = layout;
    auto wells = std::move (paintView.headerWells);
    wells.clear();
    auto& v = paintView;
    v = {};
    v.width = getWidth();
    v.height = getHeight();
    v.breathLevel = breathLevel;
    v.hasPendingTake = takeStand.hasPendingTake;
    v.dropVeilRect = dropVeilRect;
    v.transportPlateRect = L.transportPlateRect;
    v.swingSlider = headerBar.swingSlider.getBounds();
    v.bpmLabel = headerBar.bpmLabel.getBounds();
    for (const auto& well : L.headerWells)
        wells.push_back (well.area);
    v.headerWells = std::move (wells);
    v.headerStatusRect = L.headerStatusRect;
    const auto lamps = headerBar.lamps();
    v.linkEnabled = lamps.linkEnabled;
    v.linkPeers = lamps.peers;
    v.clockOut = lamps.clockOut;
    v.undoCountRect = L.undoCountRect;
    v.undoDepth = (int) session.history.undoTexts.size();
    v.agentOn = headerBar.agentButton.getToggleState();
    v.agentCardRect = agentCardRect;
    v.dropHintAllowed = dropHintAllowed();
    v.dropZoneRect = views.dropZoneRect;
    v.laneCount = lanes.size();
    return v;
}

void MainComponent::drawStoredBackdrop (juce::Graphics& g)
{
    backgroundCache.update (mainPaintView(), theme::displayScale (g));
    backgroundCache.drawStored (g);
}

std::uint64_t MainComponent::backdropStamp() const { return (std::uint64_t) backgroundCache.bakes; }

// The big panels that stand on the stored backdrop alone paint it under
// themselves and are marked opaque, so the window's paint skips their
// areas. One with anything else under it (a sibling below it, such as the
// stage veil, or a live layer of the window's own paint) stays see-through.
// The drop hint shows only over the lanes: no roll, mixer page or live grid up.
bool MainComponent::dropHintAllowed() const
{
    return ! pianoRoll.isVisible() && ! views.mixerPanel.isVisible() && ! liveGrid.isVisible();
}

void MainComponent::refreshOpaquePanels()
{
    const bool dropHint = dropHintAllowed();
    const std::array<juce::Rectangle<int>, 8> live { layout.outMeterRect.expanded (8),
                                                     layout.cpuMeterRect.expanded (24),
                                                     layout.earsChipRect.expanded (2),
                                                     headerBar.statusLabel.getBounds().expanded (4),
                                                     layout.headerStatusRect.expanded (24),
                                                     layout.undoCountRect.expanded (24),
                                                     { 0, mainwindow::headerBandTop (getWidth()), 48, 48 },
                                                     dropHint ? views.dropZoneRect : juce::Rectangle<int>() };
    // Whether a child has nothing under it but the stored backdrop.
    auto standsAlone = [&] (juce::Component* child)
    {
        const auto b = child->getBounds();
        bool alone = child->isVisible() && child->getParentComponent() == this && ! b.isEmpty() && child->getAlpha() >= 1.0f
                     && ! child->isTransformed();
        for (const auto& r : live)
            alone = alone && ! r.intersects (b);
        const int index = getIndexOfChildComponent (child);
        for (int i = 0; alone && i < index; ++i)
            if (auto* below = getChildComponent (i); below->isVisible() && below->getBounds().intersects (b))
                alone = false;
        return alone;
    };
    auto setOpaqueFlag = [] (juce::Component* child, bool opaque)
    {
        if (child->isOpaque() != opaque)
        {
            child->setOpaque (opaque);
            child->repaint();
        }
    };
    for (juce::Component* panel : std::initializer_list<juce::Component*> { &chatPanel, &views.mixerPanel, &views.mixDockPanel,
                                                                            &views.scorePage, &factoryPanel, &deviceRow, &hearStrip })
        setOpaqueFlag (panel, standsAlone (panel) && ! (panel == &chatPanel && chatPanel.floatingStatus));
    // The transcript is one opaque picture over the chat's own while the chat is opaque.
    if (const bool content = chatPanel.isOpaque() && ! chatPanel.floatingStatus; chatPanel.content.isOpaque() != content)
    {
        chatPanel.content.setOpaque (content);
        chatPanel.content.repaint();
    }
    // The small children (header buttons, knobs, labels, the lanes' faders and
    // switches) keep their paint as one picture; those of the window that
    // stand on the backdrop alone bake it under them and are opaque.
    mainwindow::keepFacePictures (*this);
    for (auto* lane : lanes)
        mainwindow::keepFacePictures (*lane), lane->standOnBackdrop (standsAlone (lane));
    setOpaqueFlag (&views.ruler, standsAlone (&views.ruler));
    setOpaqueFlag (&views.navigator, standsAlone (&views.navigator));
    for (auto* child : getChildren())
        if (theme::facePictureOf (*child) != nullptr)
            setOpaqueFlag (child, standsAlone (child));
    // The transport display bakes its glass over the backdrop (its texts
    // repaint a few cells a tick while playing).
    setOpaqueFlag (&headerBar.transportLcd, standsAlone (&headerBar.transportLcd));
    // So does the Play button its lit face at each glow step (it steps every tick while playing).
    setOpaqueFlag (&headerBar.playButton, standsAlone (&headerBar.playButton));
    // The jog wheel keeps the opaque hear strip's paint under it when it lies
    // on the strip alone: above it, within it, nothing shown between them.
    auto wheelOnTheStrip = [&]
    {
        const auto b = headerBar.jogWheel.getBounds();
        const int wheel = getIndexOfChildComponent (&headerBar.jogWheel), strip = getIndexOfChildComponent (&hearStrip);
        bool alone = headerBar.jogWheel.isVisible() && hearStrip.isVisible() && hearStrip.isOpaque() && wheel > strip && strip >= 0 && ! b.isEmpty()
                     && hearStrip.getBounds().contains (b) && headerBar.jogWheel.getAlpha() >= 1.0f && ! headerBar.jogWheel.isTransformed();
        for (int i = strip + 1; alone && i < wheel; ++i)
            if (auto* between = getChildComponent (i); between->isVisible() && between->getBounds().intersects (b))
                alone = false;
        return alone;
    };
    setOpaqueFlag (&headerBar.jogWheel, wheelOnTheStrip());
}

// Whether no shown child lies over the logo (a page, a picker or an overlay
// raised there would have the frame drawn over it after the children).
bool MainComponent::logoClearOfChildren() const
{
    const auto logo = mainwindow::logoArea (getWidth());
    for (const auto* child : getChildren())
        if (child->isVisible() && child->getBoundsInParent().intersects (logo))
            return false;
    return true;
}

void MainComponent::paint (juce::Graphics& g)
{
    if (perfOn)
        perfTickStats.paintStart = juce::Time::getHighResolutionTicks();
    const auto& L = layout;
    const auto& v = mainPaintView();
    if (g.clipRegionIntersects (mainwindow::logoArea (getWidth())))
        paintView.logoClearOfChildren = logoClearOfChildren();

    header::OutputMeterView meter;
    if (auto* engine = engineLink.getEngine())
        meter.deadOutput = engine->getDeviceManager().deviceManager.getCurrentAudioDevice() == nullptr && ! engine->getDeviceManager().isUsingNullDevice();
    const auto meterReach = header::vuUnderPictureArea (L.outMeterRect);
    const bool meterShown = ! L.outMeterRect.isEmpty() && g.clipRegionIntersects (meterReach);
    {
        // The meter lays one opaque picture over its whole reach: no backdrop under it.
        const juce::Graphics::ScopedSaveState keep (g);
        if (meterShown && header::meterCoversItsReach (L.outMeterRect, meter, theme::displayScale (g)))
            g.excludeClipRegion (meterReach);
        backgroundCache.paint (g, v);
    }

    // Output meter, CPU meter and the XRUN / CPU chip, each only where the
    // repaint reaches it (the tick repaints the lanes' playhead strips apart).
    if (meterShown)
    {
        meter.masterLevelDb = headerBar.outputMeter.levelPaintedDb; // the values the tick last asked to show (MainMeters.cpp)
        meter.vuNeedle = headerBar.outputMeter.vuNeedlePainted;
        meter.peakHoldDb[0] = headerBar.outputMeter.peakHoldDb[0];
        meter.peakHoldDb[1] = headerBar.outputMeter.peakHoldDb[1];
        meter.spectrum = &headerBar.spectrum;
        // Under the needle, one kept picture of what the window drew there
        // (its stored backdrop and any of its live layers the meter's reach
        // meets), the face, the trace and the scale: stamped with the looks
        // of those live layers, so a lamp or counter that changes bakes it again.
        const auto reach = header::vuUnderPictureArea (L.outMeterRect);
        const int top = mainwindow::headerBandTop (getWidth());
        theme::PaintKey under;
        under.add (backgroundCache.bakes);
        if (reach.intersects (juce::Rectangle<int> (0, top, 48, 48)))
            under.add ((double) v.breathLevel).add (mainwindow::logoHoldsFrame (v, theme::displayScale (g)));
        if (reach.intersects (mainwindow::lampsReach (v.headerStatusRect)))
            under.add (v.linkPeers).add (v.linkEnabled).add (v.clockOut).add (v.headerStatusRect);
        if (reach.intersects (mainwindow::undoCounterReach (v.undoCountRect)))
            under.add (v.undoDepth).add (v.undoCountRect);
        header::paintOutputMeter (g, L.outMeterRect, meter, headerBar.vuUnderPicture, [this, &v] (juce::Graphics& pg) { backgroundCache.paint (pg, v); },
                                      under.value);
    }
    if (g.clipRegionIntersects (L.cpuMeterRect.expanded (24)))
        header::paintCpuMeter (g, L.cpuMeterRect, headerBar.xrunChip.earsCpu);
    if (g.clipRegionIntersects (L.earsChipRect.expanded (2)))
        header::paintEarsChip (g, L.earsChipRect,
                                   header::chipFace (headerBar.xrunChip.earsXrunBurst, theme::nowMs(), headerBar.xrunChip.earsXrunUntilMs,
                                                         headerBar.xrunChip.earsCpu, headerBar.xrunChip.earsXruns, getWidth()));

    if (agentLink.connectorRunning() && g.clipRegionIntersects (headerBar.statusLabel.getBounds().expanded (4)))
    {
        const auto& running = agentLink.tools.connectors.job;
        mainwindow::JobPillView job { running.stage, running.detail, running.title,
                                      running.progress, theme::nowMs() - running.startedMs, theme::nowMs() };
        theme::paintWithin (g, headerBar.statusLabel.getBounds().expanded (4), [&] { mainwindow::paintJobPill (g, headerBar.statusLabel.getBounds(), job); });
    }
    if (v.dropHintAllowed)
        theme::paintWithin (g, v.dropZoneRect, [&] { mainwindow::paintDropHint (g, v); });
}

// The layout pass and the header painting. The header and toolbar follow
// layoutHeader, the bands, agent column and stage layoutBody, and the main
// area layoutMainArea (MainAreaPass.cpp).
#include "mainwindow/MainComponent.h"
#include "mainwindow/HeaderMeters.h"
#include "theme/UiClock.h"
#include "theme/Fonts.h"
#include "theme/Hardware.h"
#include "theme/Painters.h"
#include "theme/Palette.h"

using namespace mivodaw;

void MainComponent::resized()
{
    layout = mainwindow::layoutHeader (getWidth(), getHeight());
    const auto& L = layout;

    for (auto* overlay : std::initializer_list<juce::Component*> { &connectorBay, &settingsVault, &frostVeil, &dropVeil })
        overlay->setBounds (L.overlays);

    menuBar.setBounds (L.menuBar);
    playButton.setBounds (L.playButton);
    recButton.setBounds (L.recButton);
    loopButton.setBounds (L.loopButton);
    for (auto* b : { &homeButton, &backBarButton, &forwardBarButton })
        b->setVisible (L.wideHeader);
    homeButton.setBounds (L.homeButton);
    backBarButton.setBounds (L.backBarButton);
    forwardBarButton.setBounds (L.forwardBarButton);
    transportLcd.setBounds (L.transportLcd);
    bpmLabel.setBounds (L.bpmLabel);
    tapButton.setBounds (L.tapButton);
    clkButton.setBounds (L.clkButton);
    clickKnob.setVisible (L.wideHeader);
    if (L.wideHeader)
        clickKnob.setValue (clickGain, juce::dontSendNotification);
    clickKnob.setBounds (L.clickKnob);
    keysButton.setBounds (L.keysButton);
    swingSlider.setBounds (L.swingSlider);
    agentButton.setBounds (L.agentButton);
    gearButton.setBounds (L.gearButton);
    historyButton.setBounds (L.historyButton);
    masterPot.setBounds (L.masterPot);
    dimButton.setVisible (L.wideHeader);
    peakResetButton.setVisible (L.wideHeader);
    dimButton.setBounds (L.dimButton);
    peakResetButton.setBounds (L.peakResetButton);
    statusLabel.setBounds (L.statusLabel);

    viewSwitch.setBounds (L.viewSwitch);
    libraryButton.setBounds (L.libraryButton);
    presetRailButton.setBounds (L.presetRailButton);
    undoButton.setBounds (L.undoButton);
    redoButton.setBounds (L.redoButton);
    songPickBox.setBounds (L.songPickBox);
    newSongButton.setBounds (L.newSongButton);
    saveChip.setBounds (L.saveChip);
    addTrackButton.setBounds (L.addTrackButton);
    exportButton.setBounds (L.exportButton);
    connectButton.setBounds (L.connectButton);
    snapBox.setBounds (L.snapBox);
    gridKnob.setVisible (L.gridKnobShown);
    gridKnob.setBounds (L.gridKnob);
    roomButton.setVisible (L.roomButtonShown);
    roomButton.setBounds (L.roomButton);
    keyButton.setBounds ({});
    acctButton.setBounds ({});

    layoutBodyBands();

    layoutMainArea();
}

// The bands above the canvas, the agent column and the stage.
void MainComponent::layoutBodyBands()
{
    mainwindow::BodyInputs in;
    in.body = layout.body;
    in.windowWidth = getWidth();
    in.windowHeight = getHeight();
    in.deckShown = proposalDeck.state != 0;
    in.agentOn = agentButton.getToggleState();
    in.stageBlend = stageBlend;
    in.historyWanted = historyOpen && ! pianoRoll.isVisible();
    in.inspectorOpen = inspectorPanel.isVisible();
    in.promptTextHeight = 0;
    bodyLayout = mainwindow::layoutBody (in);
    const auto& B = bodyLayout;

    proposalDeck.setVisible (in.deckShown);
    proposalDeck.setBounds (B.deck);
    dropVeilRect = B.dropVeilRect;
    agentCardRect = B.agentCardRect;
    chatPanel.setVisible (in.agentOn);
    chatPanel.setBounds (B.chatPanel);
    portalFoot.setVisible (B.portalFootShown);
    portalFoot.setBounds (B.portalFoot);
    if (in.inspectorOpen)
        inspectorPanel.setBounds (B.inspectorPanel);

    stageVeil.setBounds (B.work);
    stageVeil.reveal = stageBlend;
    stageVeil.spotlight = B.veilHole;
    stageVeil.setVisible (in.agentOn && stageBlend > 0.001f);
    if (stageVeil.isVisible())
        stageVeil.toBehind (&chatPanel);
}

void MainComponent::paint (juce::Graphics& g)
{
    const auto started = perfOn ? juce::Time::getHighResolutionTicks() : 0;
    const auto& L = layout;
    g.fillAll (theme::base1);

    // Brand.
    if (! L.brand.isEmpty())
    {
        g.setColour (theme::text);
        g.setFont (theme::labelFont (L.brand.getWidth() >= 120 ? 22.0f : 11.0f));
        g.drawFittedText (L.brand.getWidth() >= 120 ? "MIVO DAW" : "MIVO", L.brand.reduced (10, 0),
                          juce::Justification::centredLeft, 1);
    }

    theme::drawHeaderStrip (g, L.transportPlateRect);
    for (const auto& well : L.headerWells)
        theme::drawHeaderStrip (g, well.area);

    // Output meter, CPU meter and the XRUN / CPU chip.
    if (! L.outMeterRect.isEmpty())
    {
        mainwindow::OutputMeterView v;
        v.masterLevelDb = outputMeter.masterLevelDb;
        v.vuNeedle = outputMeter.vuNeedle;
        v.peakHoldDb[0] = outputMeter.peakHoldDb[0];
        v.peakHoldDb[1] = outputMeter.peakHoldDb[1];
        v.spectrum = &spectrum;
        mainwindow::paintOutputMeter (g, L.outMeterRect, v);
    }
    if (g.clipRegionIntersects (L.cpuMeterRect.expanded (24)))
        mainwindow::paintCpuMeter (g, L.cpuMeterRect, xrunChip.earsCpu);
    mainwindow::paintEarsChip (g, L.earsChipRect,
                               mainwindow::chipFace (xrunChip.earsXrunBurst, theme::nowMs(), xrunChip.earsXrunUntilMs,
                                                     xrunChip.earsCpu, xrunChip.earsXruns, getWidth()));

    // Undo depth.
    if (! L.undoCountRect.isEmpty())
    {
        g.setColour (theme::textFaint);
        g.setFont (theme::monoFont (10.0f));
        g.drawText (juce::String ((int) session.history.undoTexts.size()), L.undoCountRect, juce::Justification::centred, false);
    }

    if (perfOn)
    {
        const double ms = juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - started) * 1000.0;
        perfTickStats.paintSumMs += ms;
        perfTickStats.paintMaxMs = std::max (perfTickStats.paintMaxMs, ms);
        ++perfTickStats.paints;
    }
}

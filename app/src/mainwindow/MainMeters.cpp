// The master output's live measurements, stepped by the pulse: the spectrum
// from the ears tap on the master chain, the output meter with its needle,
// and the XRUN chip.
#include "mainwindow/MainComponent.h"
#include "header/HeaderMeters.h"
#include "plugins/ears/EarsTapPlugin.h"
#include "theme/Shown.h"
#include "theme/SpectrumAnalysis.h"
#include "theme/UiClock.h"

using namespace mivodaw;

audio::Plugin* MainComponent::findEarsTap() const
{
    auto* edit = engineLink.getEdit();
    if (edit == nullptr)
        return nullptr;
    for (auto* plugin : edit->getMasterPluginList())
        if (dynamic_cast<EarsTapPlugin*> (plugin) != nullptr)
            return plugin;
    return nullptr;
}

// The tap found on the master chain is held between steps as an address
// only, never kept alive (a tap kept past its edit would go on polling an
// engine that is gone), and each step reads it only while that address is
// still one of the chain's plug-ins: a tap taken off the chain or an edit
// rebuilt is let go at once. It is looked for afresh once a second, and
// while none is held. Without a tap the bands keep their last values.
EarsTapPlugin* MainComponent::heldEarsTap (int n)
{
    auto* edit = engineLink.getEdit();
    if (edit == nullptr)
    {
        earsTapHeld = nullptr;
        return nullptr;
    }
    auto& chain = edit->getMasterPluginList();
    if (earsTapHeld != nullptr && n % 30 != 0)
        if (const int i = chain.indexOf (earsTapHeld); i >= 0)
            // The one cast tells the tap from another plug-in made since
            // at the address of one that was taken off.
            if (auto* ears = dynamic_cast<EarsTapPlugin*> (chain[i]))
                return ears;
    auto* ears = dynamic_cast<EarsTapPlugin*> (findEarsTap());
    earsTapHeld = ears;
    return ears;
}

bool MainComponent::spectrumOnShow() const
{
    const auto shownHere = [this] (const juce::Component& c) { return theme::isVisibleWithin (c, *this); };
    const bool bandPage = shownHere (factoryPanel) || shownHere (views.mixerPanel) || shownHere (views.mixDockPanel);
    return header::spectrumOnShow (layout.outMeterRect, bandPage);
}

void MainComponent::spectrumStep (int n)
{
    // The bands are only ever drawn: nobody sees them while the window hides.
    if (n % 2 != 0 || shownExposure != mainwindow::Exposure::shown)
        return;
    // Nor while nothing on show draws them (a narrow header has a bar meter):
    // the analysis rests with the bands cleared, so what shows them next
    // starts from what it hears then, never from a picture of before.
    if (! spectrumOnShow())
    {
        if (! spectrumResting)
        {
            clearSpectrum (spectrum);
            spectrumQuiet = {};
            spectrumResting = true;
        }
        return;
    }
    spectrumResting = false;
    auto* ears = heldEarsTap (n);
    if (ears == nullptr)
        return;

    auto& t = ears->getTap();
    SpectrumRing ring;
    ring.ring = t.ringData.data();
    ring.size = (int) t.ringData.size();
    ring.writeIndex = t.writeHead.load (std::memory_order_acquire);
    ring.sampleRate = t.sampleRate.load();
    ring.prepared = ears->isPrepared();
    analyseSpectrum (spectrum, ring, mono, &spectrumQuiet);
}

void MainComponent::needleStep (int m)
{
    if (! engineLink.masterMeterOn)
        return;
    const auto db = engineLink.readMasterChannelsDb();
    const float needleBefore = outputMeter.vuNeedlePainted, levelBefore = outputMeter.levelPaintedDb;
    const bool moved = outputMeter.step (db[0], db[1], spectrum.ready, m);
    engineLink.masterLevelDb = outputMeter.masterLevelDb;
    // Only the parts of the meter whose pixels move: the trace, the needle's
    // sweep, the readout, the fading lamp (the painter draws the painted values).
    bool dead = false;
    if (auto* engine = engineLink.getEngine())
        dead = engine->getDeviceManager().deviceManager.getCurrentAudioDevice() == nullptr && ! engine->getDeviceManager().isUsingNullDevice();
    const auto asked = header::meterRepaintAreas (outputMeter, layout.outMeterRect, spectrum, dead, moved, needleBefore, levelBefore,
                                                      theme::nowMs());
    for (int i = 0; i < asked.count; ++i)
        repaint (asked.areas[i]);
}

void MainComponent::pollEarsChip()
{
    const auto r = xrunChip.poll (theme::nowMs(), ! layout.cpuMeterRect.isEmpty());
    if (r.chip)
        repaint (layout.earsChipRect.expanded (4));
    if (r.cpu)
        repaint (layout.cpuMeterRect.expanded (2));
}

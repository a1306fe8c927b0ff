// The header's pulse steps: the jog wheel's platter, the spectrum from the
// ears tap on the master chain, the output meter with its needle, and the
// XRUN chip. Each repaints only what moved.
#include "header/HeaderBar.h"
#include "header/HeaderReadouts.h"
#include "theme/UiClock.h"

namespace header
{
using namespace mivodaw;

void HeaderBar::addDuties (studio::Pulse& p, std::function<bool()> windowShown)
{
    using studio::Pulse;
    p.add ("jog wheel", Pulse::every (3), [this] (juce::uint32) { jogWheelStep(); });
    p.add ("spectrum", Pulse::everyTick(), [this, &p, windowShown = std::move (windowShown)] (juce::uint32)
    {
        spectrumStep (p.timerTicks, windowShown && windowShown());
    });
    p.add ("master needle", Pulse::everyTick(), [this, &p] (juce::uint32) { needleStep (p.timerTicks); });
    // The page switch's and the socket row's polls, at their own rates (6 and
    // 2 Hz), ride on the pulse instead of timers that would wake the program.
    p.add ("page switch", Pulse::every (5, 2), [this] (juce::uint32) { viewSwitch.timerCallback(); });
    p.add ("socket row", Pulse::every (15, 11), [this] (juce::uint32) { portalFoot.follow(); });
}

void HeaderBar::jogWheelStep()
{
    auto& engine = context.engineLink();
    if (engine.getEdit() == nullptr || jogWheel.getBounds().isEmpty())
        return;

    const double beat = engine.playheadBeat();
    const bool playing = engine.isPlaying();
    if (std::abs (beat - jogWheel.platterBeats) >= 1.0 / 48.0 || playing != jogWheel.playing)
    {
        jogWheel.platterBeats = beat;
        jogWheel.playing = playing;
        jogWheel.repaint();
    }
}

bool HeaderBar::spectrumOnShow() const { return header::spectrumOnShow (seats.outMeterRect, bandPageShown && bandPageShown()); }

[[gnu::hot]] void HeaderBar::spectrumStep (int n, bool windowShown)
{
    // The bands are only ever drawn: nobody sees them while the window hides.
    if (n % 2 != 0 || ! windowShown)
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
    // The ears tap on the master chain, held from step to step.
    if (MasterTapRing tap; context.masterTap().heldRing (n, tap))
    {
        const SpectrumRing ring { tap.ring, tap.size, tap.writeIndex, tap.sampleRate, tap.prepared };
        analyseSpectrum (spectrum, ring, mono, &spectrumQuiet);
    }
}

[[gnu::hot]] void HeaderBar::needleStep (int m)
{
    auto& engine = context.engineLink();
    if (! engine.masterMeterOn)
        return;
    const auto db = engine.readMasterChannelsDb();
    const float needleBefore = outputMeter.vuNeedlePainted, levelBefore = outputMeter.levelPaintedDb;
    const bool moved = outputMeter.step (db[0], db[1], spectrum.ready, m);
    engine.masterLevelDb = outputMeter.masterLevelDb;
    // Only the parts of the meter whose pixels move: the trace, the needle's
    // sweep, the readout, the fading lamp (the painter draws the painted values).
    bool dead = false;
    if (auto* e = engine.getEngine())
        dead = e->getDeviceManager().deviceManager.getCurrentAudioDevice() == nullptr && ! e->getDeviceManager().isUsingNullDevice();
    const auto asked = meterRepaintAreas (outputMeter, seats.outMeterRect, spectrum, dead, moved, needleBefore, levelBefore, theme::nowMs());
    for (int i = 0; i < asked.count; ++i)
        window.repaint (asked.areas[i]);
}

void HeaderBar::pollEarsChip()
{
    const auto r = xrunChip.poll (theme::nowMs(), ! seats.cpuMeterRect.isEmpty());
    if (r.chip)
        window.repaint (seats.earsChipRect.expanded (4));
    if (r.cpu)
        window.repaint (seats.cpuMeterRect.expanded (2));
}
void HeaderBar::addTitleDuty (studio::Pulse& p)
{
    p.add ("window title and save chip", studio::Pulse::every (15), [this] (juce::uint32) { titleStep(); });
}

void HeaderBar::titleStep()
{
    if (auto* top = dynamic_cast<juce::DocumentWindow*> (window.getTopLevelComponent()))
    {
        const auto& session = context.session();
        const auto title = windowTitleText (session.saveCountdown >= 1, session.songName, session.song.bpm, session.song.key);
        if (title != windowTitle)
        {
            windowTitle = title;
            top->setName (title);
        }
    }

    if (! saveChip.getBounds().isEmpty())
        saveChip.repaintIfChanged (theme::nowMs());
}
} // namespace header

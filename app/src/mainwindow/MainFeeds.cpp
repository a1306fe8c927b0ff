// Feeds the pulse hands the panels it serves: the stage's song card, and the
// playheads and meters of the lanes, the ruler and the hear strip. The
// arithmetic is Feeds.h's; these write the panels' fields and repaint only
// what changed.
#include "mainwindow/MainComponent.h"
#include "mainwindow/Feeds.h"
#include "mainwindow/SnapshotMode.h"

using namespace mivodaw;

void MainComponent::stageVeilFeed (int m)
{
    const auto& song = studio.songOnShow();
    auto& veil = stageVeil;
    const double beat = engineLink.getEdit() != nullptr ? engineLink.playheadBeat() : -1.0;
    const int section = mainwindow::currentSectionIndex (song, beat);
    juce::StringArray names;
    for (const auto& s : song.sections)
        names.add (s.name);
    const int bars = (int) std::lround (song.lengthBars);
    const int tracks = (int) song.tracks.size();
    if (veil.songName != session.songName || veil.key != song.key || veil.bpm != song.bpm || veil.lengthBars != bars
        || veil.trackCount != tracks || veil.currentSection != section || veil.sectionNames != names)
    {
        veil.songName = session.songName;
        veil.key = song.key;
        veil.bpm = song.bpm;
        veil.lengthBars = bars;
        veil.trackCount = tracks;
        veil.currentSection = section;
        veil.sectionNames = names;
        if (veil.reveal > 0.01f)
            veil.repaint();
    }
    veil.sectionStarts = mainwindow::sectionStartBeats (song);

    const auto signature = session.songName + "|" + juce::String (tracks) + "|" + juce::String ((int) song.sections.size());
    if (veil.isVisible() && (signature != chordLineSignature || m % 30 == 0))
    {
        chordLineSignature = signature;
        veil.sectionNotes = mainwindow::sectionChordLines (song);
    }
}

void MainComponent::lanesFeed()
{
    const bool playing = engineLink.getEdit() != nullptr && engineLink.isPlaying();
    const double beat = playing ? engineLink.playheadBeat() : -1.0;
    for (auto* lane : lanes)
    {
        lane->playheadBeat = beat;
        // Lane painting: fades and ghost easing run from the first tick on; clip files resolve under the root.
        lane->animateGhosts = lane->arrivalAnimation = true;
        lane->projectRoot = paths.root;
        lane->animationStep(); // fades, easing and the review pulse in the canvas
        if (lane->isAttached())
        {
            const float v = std::max (lane->levelClient.getAndClearLevelDb (0), lane->levelClient.getAndClearLevelDb (1));
            mainwindow::LaneMeter meter { lane->meterLevel, lane->meterPeak, lane->meterHold };
            meter.step (v);
            lane->meterLevel = meter.level;
            lane->meterPeak = meter.peak;
            lane->meterHold = meter.holdCount;
            if (std::abs (meter.level - lane->levelDb) > 0.25f || std::abs (meter.peak - lane->paintedPeak) > 0.25f)
            {
                lane->paintedPeak = meter.peak;
                lane->levelDb = meter.level;
                lane->repaint (0, 0, std::min (210, lane->getWidth()), lane->getHeight());
            }
        }
        if (beat != lane->paintedPlayheadBeat && lane->isShowing())
        {
            // The playhead is drawn where the lane's own geometry puts the beat.
            const auto strip = [lane] (double b)
            {
                const int x = (int) lane->beatToX (b);
                return juce::Rectangle<int> (x - 76, 0, 82, lane->getHeight());
            };
            if (lane->paintedPlayheadBeat >= 0.0)
                lane->repaint (strip (lane->paintedPlayheadBeat));
            if (beat >= 0.0)
                lane->repaint (strip (beat));
            lane->paintedPlayheadBeat = beat;
        }
    }

    if (pianoRoll.isVisible())
        pianoRoll.setPlayheadBeat (playing ? beat : -1.0);
    surgicalBadgeTick();

    auto& ruler = views.ruler;
    const double rb = engineLink.getEdit() != nullptr ? engineLink.playheadBeat() : -1.0;
    if (rb != ruler.playheadBeat)
    {
        const auto strip = [&ruler] (double b) { return juce::Rectangle<int> (ruler.xOf (b) - 8, 0, 17, ruler.getHeight()); };
        if (ruler.playheadBeat >= 0.0)
            ruler.repaint (strip (ruler.playheadBeat));
        ruler.playheadBeat = rb;
        if (rb >= 0.0)
            ruler.repaint (strip (rb));
    }

    const double L = songLengthBeats();
    const double fraction = playing && L > 0.5 ? juce::jlimit (0.0, 1.0, beat / L) : -1.0;
    if (! (fraction < 0.0 && hearStrip.playheadFraction < 0.0) && std::abs (fraction - hearStrip.playheadFraction) >= 0.0005)
    {
        hearStrip.playheadFraction = fraction;
        hearStrip.repaint();
    }
}

//==============================================================================
void MainComponent::ghostGlassStep()
{
    ghostGlass.tick();
}

void MainComponent::tunePanelStep()
{
    auto& t = tunePanel;
    if (! t.isVisible() || ! t.running)
        return;
    t.spinnerPhase = mainwindow::advancePhase (t.spinnerPhase, 0.03f, 1.0f);
    t.repaint (12, 96, t.getWidth() - 24, t.getHeight() - 104);
    t.repaint (t.getWidth() - 213, 33, 126, 36);
}

// The jam's position comes from the jam player, which the live-play issue
// brings; until then only the active strip's phase moves.
void MainComponent::jamStripStep()
{
    auto& s = jamStrip;
    if (! s.isVisible() || ! s.active)
        return;
    s.phase = mainwindow::advancePhase (s.phase, 0.05f, juce::MathConstants<float>::twoPi);
    s.repaint();
}

void MainComponent::proposalDeckStep (juce::uint32 now)
{
    auto& d = proposalDeck;
    d.ticked = true;
    if (! d.isVisible())
        return;
    mainwindow::DeckFeed f { d.cardCount, d.alpha, d.closing, d.closedHookFired, d.closingStartMs, d.shownMs,
                             d.glowLevel, d.glowStartMs, d.idleRepaints };
    const auto step = mainwindow::stepDeck (f, now, mivodaw::snapshotMode());
    d.cardCount = f.cards;
    d.closing = f.closing;
    d.closedHookFired = f.closedHookFired;
    d.glowLevel = f.glow;
    d.idleRepaints = f.idleTicks;
    if (f.alpha != d.alpha)
    {
        d.alpha = f.alpha;
        d.setAlpha (f.alpha);
    }
    if (step.callClosedHook && d.onClosed)
        d.onClosed();
    if (step.repaint)
        d.repaint();
}

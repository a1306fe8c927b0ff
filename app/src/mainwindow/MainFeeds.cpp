// Feeds the pulse hands the panels it serves: the stage's song card, and the
// playheads and meters of the lanes, the ruler and the hear strip. The
// arithmetic is Feeds.h's; these write the panels' fields and repaint only
// what changed.
#include "mainwindow/MainComponent.h"
#include "base/Env.h"
#include "base/SameText.h"
#include "theme/Shown.h"
#include "takes/GhostPanes.h"
#include "mainwindow/Feeds.h"
#include "mainwindow/SnapshotMode.h"
#include "theme/UiClock.h"

using namespace mivodaw;
using base::sameText;

void MainComponent::stageVeilFeed (int m)
{
    const auto& song = studio.songOnShow();
    auto& veil = stageVeil;
    const double beat = engineLink.getEdit() != nullptr ? engineLink.playheadBeat() : -1.0;
    const int section = mainwindow::currentSectionIndex (song, beat);
    const int bars = (int) std::lround (song.lengthBars);
    const int tracks = (int) song.tracks.size();
    const auto sameNames = [&]
    {
        if (veil.sectionNames.size() != (int) song.sections.size())
            return false;
        for (size_t i = 0; i < song.sections.size(); ++i)
            if (! sameText (veil.sectionNames.getReference ((int) i), song.sections[i].name))
                return false;
        return true;
    };
    // Compared field by field first: a tick where nothing moved builds nothing.
    if (! sameText (veil.songName, session.songName) || ! sameText (veil.key, song.key) || veil.bpm != song.bpm || veil.lengthBars != bars
        || veil.trackCount != tracks || veil.currentSection != section || ! sameNames())
    {
        veil.songName = session.songName;
        veil.key = song.key;
        veil.bpm = song.bpm;
        veil.lengthBars = bars;
        veil.trackCount = tracks;
        veil.currentSection = section;
        veil.sectionNames.clearQuick();
        for (const auto& s : song.sections)
            veil.sectionNames.add (s.name);
        if (veil.reveal > 0.01f)
            veil.repaint();
    }
    mainwindow::sectionStartBeatsInto (song, veil.sectionStarts);

    // The chord lines follow the song's name, track and section counts, and
    // once a second its chords; lines made of the same chords and sections
    // are the lines the veil holds, so those are not made again.
    auto& k = stageChordKey;
    const int sections = (int) song.sections.size();
    const bool signatureMoved = ! sameText (k.songName, session.songName) || k.tracks != tracks || k.sections != sections;
    if (veil.isVisible() && (signatureMoved || m % 30 == 0))
    {
        const auto inputs = mainwindow::chordLinesKey (song, veil.sectionStarts);
        if (signatureMoved || inputs != k.inputs)
            veil.sectionNotes = mainwindow::sectionChordLines (song);
        k = { session.songName, tracks, sections, inputs };
    }
}

// The hear strip's song length and playhead (the strip's own feed, ears/HearStrip).
void MainComponent::hearStripFeed (bool playing, double beat)
{
    hearStrip.follow (songLengthBeats(), playing, beat);
}

//==============================================================================
int MainComponent::currentGhostStage() const
{
    return takeDesk.ghostStage();
}

// The panes over the non-empty lanes on screen, while the take's stage is up
// and nothing covers the lanes (another view, the device deck, the console).
void MainComponent::layoutGhostPanes()
{
    auto& glass = ghostGlass;
    const int stage = currentGhostStage();
    const bool covered = currentMainView() != mainwindow::MainView::arrangement || frostVeil.isVisible()
                         || agentConsole != nullptr || songPicker != nullptr;
    std::vector<mivodaw::takes::GhostLane> shown;
    for (int i = 0; i < lanes.size(); ++i)
    {
        const auto* lane = lanes[i];
        // Ghost panes: over the lanes the take on the stand touches, named after the song's track (the take's past its end).
        const auto& named = i < (int) session.song.tracks.size() ? session.song.tracks : takeStand.takeSong.tracks;
        shown.push_back ({ glass.getLocalArea (this, lane->getBounds()), lane->isVisible() && lane->getHeight() > 0, laneTouchedByTake (i),
                           i < (int) named.size() ? named[(size_t) i].name : juce::String() });
    }
    auto set = mivodaw::takes::collectGhostPanes (takeStand.hasPendingTake, covered, shown, glass.getLocalArea (this, views.lanesRect),
                                              stageVeil.isVisible() ? stageVeil.reveal : 0.0f);
    const auto now = theme::nowMs();
    mivodaw::takes::mergeGhostArrivals (glass.arrivedAt, set.names, now);
    glass.panes = std::move (set.panes);
    glass.paneNames = set.names;
    if (stage != glass.phase)
    {
        glass.previousPhase = glass.phase;
        glass.phaseChangedAtMs = now;
    }
    glass.phase = stage;
    glass.setVisible ((stage != 0 && ! glass.panes.empty()) || ! glass.verdictPanes.empty());
    glass.repaint();
    if (stage != 0)
        glass.toFront (false);
    if (mivodaw::snapshotMode() && base::envText ("MIVODAW_SNAPSHOT").isNotEmpty() && ! glass.panes.empty())
    {
        const auto first = glass.panes.front();
        std::printf ("GHOST panes n=%d right=%d firstY=%d h=%d\n", (int) glass.panes.size(), first.getRight(), first.getY(),
                     first.getHeight());
    }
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

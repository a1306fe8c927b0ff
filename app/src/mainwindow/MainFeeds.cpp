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

// A lane's providers: the audio clip of its track under a beat, the
// waveform of the clip under the playhead (else of the track's first clip),
// and which of its clips changed lately. Each reads the lane's track when
// asked; a lane without one gets none, -1 and no changes.
void MainComponent::bindLaneProviders (TrackLane& lane)
{
    auto* l = &lane;
    lane.clipAtBeat = [this, l] (double beat)
    {
        const auto* t = liveTrackOf (*l);
        return t != nullptr ? mainwindow::audioClipAt (t->audioClips, beat, songLengthBeats()) : -1;
    };

    // The peaks are asked of the cache when the file changes, or again while
    // they are not ready (a file still missing or decoding); a ready entry
    // is kept (the cache fills a pending one in place).
    // The clip's name and the root it was resolved under are kept with the
    // path: a tick whose name and root are the held ones (shared texts
    // compare at once) makes no path.
    struct HeldWave
    {
        juce::String name, root, path;
        std::shared_ptr<const lanes::Peaks> peaks;
    };
    lane.waveformData = [this, l, held = HeldWave()]() mutable -> std::shared_ptr<const lanes::Peaks>
    {
        const auto* t = liveTrackOf (*l);
        if (t == nullptr || t->audioClips.empty())
        {
            held = {};
            return nullptr;
        }
        const int index = l->currentClip >= 0 && l->currentClip < (int) t->audioClips.size() ? l->currentClip : 0;
        const auto& name = t->audioClips[(size_t) index].file;
        if (name.isEmpty())
        {
            held = {};
            return nullptr;
        }
        const auto& root = paths.root.getFullPathName();
        const bool sameName = held.path.isNotEmpty() && sameText (name, held.name) && sameText (root, held.root);
        if (sameName && held.peaks != nullptr && held.peaks->state == 1)
            return held.peaks;
        const auto file = juce::File::isAbsolutePath (name) ? juce::File (name) : paths.root.getChildFile (name);
        const auto path = sameName ? held.path : file.getFullPathName();
        if (path != held.path || held.peaks == nullptr || held.peaks->state != 1)
        {
            held.peaks = TrackLane::peaksFor (file, path != held.path ? l : nullptr);
            held.path = path;
        }
        held.name = name;
        held.root = root;
        return held.peaks;
    };

    // The track's clips as last seen (kept by the window, so a rebuilt lane
    // still sees what an edit changed): a difference is the change set,
    // stamped when first seen.
    // The memory found for the track's name is kept for the next tick while
    // the name and the opened song are the same (the map's entries stay put
    // until it is cleared for another song).
    struct HeldMemory
    {
        juce::String name;
        mainwindow::ClipMemory* memory = nullptr;
        int generation = -1;
    };
    lane.recentChanges = [this, l, held = HeldMemory()]() mutable
    {
        const auto* t = liveTrackOf (*l);
        if (t == nullptr)
            return TrackLane::RecentClips();
        if (laneClipGeneration != session.openGeneration)
        {
            laneClipMemory.clear();
            laneClipGeneration = session.openGeneration;
        }
        if (held.memory == nullptr || held.generation != laneClipGeneration || ! sameText (held.name, t->name))
            held = { t->name, &laneClipMemory[t->name], laneClipGeneration };
        auto& memory = *held.memory;
        memory.see (t->audioClips, theme::nowMs());
        return TrackLane::RecentClips { memory.changed, memory.atMs };
    };
}

void MainComponent::lanesFeed()
{
    const bool playing = engineLink.getEdit() != nullptr && engineLink.isPlaying();
    const double beat = playing ? engineLink.playheadBeat() : -1.0;
    const auto now = theme::nowMs();
    const bool snapshot = mivodaw::snapshotMode();
    // The lanes' playhead strips stand in one column: asked as one area of
    // the lanes' parent (one span, or two after a jump), not one per lane.
    struct Strips
    {
        juce::Component* parent = nullptr;
        juce::Rectangle<int> area[2];
        void add (TrackLane* lane, juce::Range<int> c)
        {
            if (c.isEmpty())
                return;
            const juce::Rectangle<int> r (lane->getX() + c.getStart(), lane->getY(), c.getLength(), lane->getHeight());
            if (parent == nullptr)
                parent = lane->getParentComponent();
            if (parent == nullptr || parent != lane->getParentComponent())
            {
                lane->repaint (r - lane->getPosition());
                return;
            }
            for (auto& a : area)
                if (a.isEmpty() || (a.getX() == r.getX() && a.getRight() == r.getRight()))
                {
                    a = a.isEmpty() ? r : a.getUnion (r);
                    return;
                }
            lane->repaint (r - lane->getPosition());
        }
        void ask() const
        {
            for (const auto& a : area)
                if (parent != nullptr && ! a.isEmpty())
                    parent->repaint (a);
        }
    } strips;
    for (auto* lane : lanes)
    {
        lane->playheadBeat = beat;
        lane->playheadFed = true;
        if (! lane->clipAtBeat && ! lane->waveformData && ! lane->recentChanges)
            bindLaneProviders (*lane);

        // The clip under the playhead and its waveform; either changing marks
        // the lane dirty. Without a waveform the lane lets go of its peaks.
        if (lane->clipAtBeat)
            if (const int clip = lane->clipAtBeat (beat); clip != lane->currentClip)
            {
                lane->currentClip = clip;
                lane->pictureStale = true;
            }
        std::shared_ptr<const lanes::Peaks> wave;
        if (lane->waveformData)
        {
            wave = lane->waveformData();
            if (wave != lane->currentWave)
                lane->pictureStale = true;
        }
        lane->currentWave = wave;
        if (! snapshot)
            lane->waveFade.follow (wave != nullptr && wave->state == 1 && ! wave->bins.empty(), now);

        // The body repaints while it animates or its wave fades, then only
        // briefly after a change to the clip under the playhead.
        const auto recent = lane->recentChanges ? lane->recentChanges() : TrackLane::RecentClips();
        const auto why = mainwindow::laneBodyRepaint (now, lane->paintCache.animateUntil, lane->waveFade.running (now),
                                                      ! recent.clips.empty(), recent.atMs,
                                                      recent.clips.count (lane->currentClip) > 0);
        if (why != mainwindow::LaneBodyRepaint::none)
        {
            if (why == mainwindow::LaneBodyRepaint::recentChange || lane->waveFade.running (now))
                lane->pictureStale = true; // the cached canvas shows neither the change nor the fade's step
            const int left = std::min (lane->getWidth(), 210) + 4;
            lane->repaint (left, 4, std::max (0, lane->getWidth() - 4 - left), std::max (0, lane->getHeight() - 8));
        }
        // Lane painting: fades and ghost easing run from the first tick on; clip files resolve under the root.
        lane->animateGhosts = lane->arrivalAnimation = true;
        if (! sameText (lane->projectRoot.getFullPathName(), paths.root.getFullPathName()))
            lane->projectRoot = paths.root;
        lane->animationStep(); // fades, easing and the review pulse in the canvas
        if (lane->isAttached())
        {
            const float v = std::max (lane->levelClient.getAndClearLevelDb (0), lane->levelClient.getAndClearLevelDb (1));
            mainwindow::LaneMeter meter { lane->meterLevel, lane->meterPeak, lane->meterHold };
            meter.step (v);
            lane->meterHold = meter.holdCount;
            lane->showLevels (meter.level, meter.peak); // lane meter repaint: only the parts whose look moved
        }
        if (beat != lane->paintedPlayheadBeat && theme::isShownNow (*lane))
        {
            // The playhead is drawn where the lane's own geometry puts the beat;
            // a move within a 16th of a pixel draws the same pixels and asks nothing.
            const double painted = lane->paintedPlayheadBeat;
            const auto sixteenths = [lane] (double b) { return b >= 0.0 ? (int) std::floor (lane->beatToX (b) * 16.0f) : -1; };
            if (sixteenths (painted) != sixteenths (beat))
            {
                const auto column = [lane] (double b) { return b >= 0.0 ? (int) lane->beatToX (b) : -1; };
                const auto cols = mainwindow::playheadColumns (column (painted), column (beat), 76, 82);
                for (const auto& c : { cols.first, cols.second })
                    strips.add (lane, c);
            }
            lane->paintedPlayheadBeat = beat;
        }
    }
    strips.ask();

    if (pianoRoll.isVisible())
    {
        pianoRoll.setPlayheadBeat (playing ? beat : -1.0);
        pianoRoll.setRegion (engineLink.loopStart, engineLink.loopEnd); // the highlighted region is the loop
    }
    surgicalBadgeTick();

    auto& ruler = views.ruler;
    // While playing, the ruler shows the beat the lanes were given this tick.
    const double rb = playing ? beat : engineLink.getEdit() != nullptr ? engineLink.playheadBeat() : -1.0;
    if (rb != ruler.playheadBeat)
    {
        // 17 px at the old and the new place, as one area when they meet.
        const auto column = [&ruler] (double b) { return b >= 0.0 ? ruler.xOf (b) : -1; };
        const auto cols = mainwindow::playheadColumns (column (ruler.playheadBeat), column (rb), 8, 17);
        ruler.playheadBeat = rb;
        for (const auto& c : { cols.first, cols.second })
            if (! c.isEmpty())
                ruler.repaint (c.getStart(), 0, c.getLength(), ruler.getHeight());
    }

    hearStripFeed (playing, beat);
}

// The hear strip's song length and playhead (the strip repaints the
// playhead's columns itself as it moves).
void MainComponent::hearStripFeed (bool playing, double beat)
{
    auto& hs = hearStrip;
    const double L = songLengthBeats();
    if (L > 0.5 && std::abs (hs.songLengthBeats - L) >= 1.0e-6)
    {
        hs.setSongLength (L);
        hs.repaint();
    }
    const double fraction = playing && L > 0.5 ? juce::jlimit (0.0, 1.0, beat / L) : -1.0;
    const double old = hs.playhead;
    if ((fraction < 0.0 && old < 0.0) || std::abs (fraction - old) < 0.0005)
        return;
    hs.setPlayhead (fraction);
}

//==============================================================================
void MainComponent::ghostGlassStep()
{
    // The take's state moved on (composing, pending, heard): the panes follow.
    if (currentGhostStage() != ghostGlass.phase)
        layoutGhostPanes();
    ghostGlass.tick();
}

// A lane's track while it is one of the song's or the take's records; a lane
// the next rebuild will renew may still point at a record that is gone.
const mivodaw::SongTrack* MainComponent::liveTrackOf (const TrackLane& lane) const
{
    const auto* t = lane.track;
    for (const auto* tracks : { &session.song.tracks, &takeStand.takeSong.tracks })
    {
        const std::less<const mivodaw::SongTrack*> before;
        if (t != nullptr && ! tracks->empty() && ! before (t, tracks->data()) && before (t, tracks->data() + tracks->size()))
            return t;
    }
    return nullptr;
}

int MainComponent::currentGhostStage() const
{
    return mivodaw::takes::ghostStage (takeStand.takeHeard(), agentBusy, takeStand.hasPendingTake);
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

// The history panel's clock runs while it shows; its list repaints while a
// version is on preview or a row still waits for the history tool.
void MainComponent::historyPanelStep() { historyPanel.pulseTick(); }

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

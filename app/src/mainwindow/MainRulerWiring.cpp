// The ruler's side of the window: the copies it edits are refreshed from the
// song on show whenever the lanes are rebuilt (a new song, an edit, a take
// heard or put away). Its callbacks are bound with the other panel hooks.
#include "mainwindow/MainComponent.h"
#include "studio/Positions.h"

using namespace mivodaw;

void MainComponent::refreshRulerCopies()
{
    auto& r = views.ruler;
    const auto& song = studio.songOnShow();
    r.sections = song.sections;
    r.tempoPoints = song.tempoMap;
    r.meterPoints = song.meterMap;
    r.baseBpm = song.bpm;
    r.totalBeats = songLengthBeats();
    r.chords.clear();
    for (const auto& c : song.chords)
        r.chords.push_back ({ studio::barsToBeats (song, juce::jmax (0.0, c.bar - 1.0)), c.chord });
    r.loopStart = engineLink.loopStart;
    r.loopEnd = engineLink.loopEnd;
    r.repaint();
}

void MainComponent::wireSurgicalBadge()
{
    // Placed by the window layout once the take stand shows it; hidden with empty text until then.
    addChildComponent (surgicalBadge);
    surgicalBadge.onClick = [this] { actions.hearTheNullAction(); };
}

void MainComponent::surgicalBadgeTick()
{
    // The entrance runs from the first tick on, at the pulse's rate, and only while it lasts.
    surgicalBadge.animationArmed = true;
    if (surgicalBadge.isVisible() && surgicalBadge.entering())
        surgicalBadge.repaint();
}

// The surgical badge's wiring and the review pulse a merge stamps. The
// ruler binds itself (lanes/RulerDesk).
#include "mainwindow/MainComponent.h"

using namespace mivodaw;

void MainComponent::wireSurgicalBadge()
{
    // Placed by the window layout once the take stand shows it; hidden with empty text until then.
    addChildComponent (surgicalBadge);
    surgicalBadge.onClick = [this] { actions.hearTheNullAction(); };
}

void MainComponent::wireReviewPulse()
{
    // A merge landing (the producer's "accepted"): the notes it brought in pulse
    // green in their lanes and ease back to their own colour. The stand holds the
    // merged note keys by track name and the merge's time; the lanes rebuilt after
    // the reload read the same pulse, and the window's tick keeps them rendering
    // while it lasts.
    auto previous = std::move (studio.agentHooks.onMerged);
    studio.agentHooks.onMerged = [this, previous]
    {
        if (previous)
            previous();
        auto& pulse = laneBinder.reviewPulse;
        pulse.stampMs = (double) takeStand.mergedAtMs;
        pulse.notesByTrack = takeStand.mergedNotes;
        for (auto* lane : lanes)
            lane->repaint();
    };
}

void MainComponent::surgicalBadgeTick()
{
    // The entrance runs from the first tick on, at the pulse's rate, and only while it lasts.
    surgicalBadge.animationArmed = true;
    if (surgicalBadge.isVisible() && surgicalBadge.entering())
        surgicalBadge.repaint();
}

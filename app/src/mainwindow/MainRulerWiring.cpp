// The surgical badge's wiring. The ruler binds itself (lanes/RulerDesk).
#include "mainwindow/MainComponent.h"

using namespace mivodaw;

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

// What an edit reads of the grid is the header's snap box over a bare
// studio (no window): the edits' surface answers the box's item as it
// stands, set by hand or through the grid knob.
#include "header/HeaderBar.h"
#include "../studio/BareStudioFixture.h"
#include "studio/HeaderRules.h"

namespace mivodaw::test
{
TEST_F (BareStudioFixture, TheEditsGridIsTheHeadersSnapBoxAsItStands)
{
    juce::Component window;
    header::HeaderLayout seats;
    header::HeaderBar bar { studio, actions, window, seats };
    bar.bindProducerControls();
    const auto& choice = actions.editSurface.gridChoice;
    ASSERT_TRUE (choice != nullptr);
    EXPECT_EQ (choice(), studio::defaultSnapId);
    bar.snapBox.setSelectedId (1, juce::dontSendNotification);
    EXPECT_EQ (choice(), 1);
    bar.gridKnob.setValue (3.0, juce::sendNotificationSync);
    EXPECT_EQ (choice(), bar.snapBox.getSelectedId());
    EXPECT_NE (choice(), 1);
}
} // namespace mivodaw::test

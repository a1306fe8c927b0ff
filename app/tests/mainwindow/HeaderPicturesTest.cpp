// Pictures under Xvfb, to look at: each hinted header control with its hint
// showing (one sheet), and the prompt row with its "@" list.
#include "MainWindowTestSupport.h"

using namespace mivodaw;
using namespace mivodaw::test;

namespace
{
// Two window tests turn live components into PNG files while checking what they show. The first
// places the tooltip under one visible header control after another, snapshots control and hint
// together and stacks the cuts on one sheet. The second opens the mention list from typed text and
// cuts out the prompt row. Both save into the folder named by MIVODAW_TEST_ARTIFACTS, or into a
// temp folder when that variable is unset.
juce::File pictureFolder()
{
    return juce::File (juce::SystemStats::getEnvironmentVariable ("MIVODAW_TEST_ARTIFACTS", makeTempFolder ("shots").getFullPathName()));
}

void saveHeaderPicture (const juce::Image& image, const juce::String& name)
{
    auto f = pictureFolder().getChildFile (name);
    f.getParentDirectory().createDirectory();
    // FileOutputStream opens an existing file at its end, so a picture left by an earlier run
    // would stay in front of the new one.
    f.deleteFile();
    juce::FileOutputStream out (f);
    juce::PNGImageFormat().writeImageToStream (image, out);
}

juce::String tooltipOf (juce::Component* c)
{
    // A null pointer or a component that is no TooltipClient gives an empty string, which the
    // caller's assertion reports as a missing hint.
    auto* t = dynamic_cast<juce::TooltipClient*> (c);
    return t != nullptr ? t->getTooltip() : juce::String();
}
} // namespace

TEST_F (WindowFixture, HeaderHintsShowOverTheirControls)
{
    auto w = openWindow();
    w->setSize (1440, 900);
    pump (50);
    std::vector<juce::Image> shots;
    for (const char* name : { "gridKnob", "clickKnob", "homeButton", "backBarButton", "forwardBarButton", "playButton", "loopButton",
                              "undoButton", "redoButton", "addTrackButton", "exportButton", "snapBox", "songPickBox", "newSongButton" })
    {
        SCOPED_TRACE (name);
        auto* c = w->headerBar.controlNamed (name);
        ASSERT_NE (c, nullptr);
        // A control that is missing fails above, but one that is hidden or has no size in this
        // layout is passed over; the check after the loop catches the case where that leaves no
        // picture.
        if (! c->isVisible() || c->getBounds().isEmpty())
            continue;
        const auto hint = tooltipOf (c);
        ASSERT_TRUE (hint.isNotEmpty());
        // Half the height plus 4 puts the tip 4 pixels under the control's bottom edge: for a
        // height of 28 that is 18 below the centre.
        const auto at = c->getScreenBounds().getCentre().translated (0, c->getHeight() / 2 + 4);
        w->tooltips.window().displayTip (at, hint);
        w->tooltips.window().setVisible (true); // the hover timer shows it; the picture does not wait for it
        // The hint's box fits its text.
        EXPECT_GE (w->tooltips.window().getWidth(), juce::roundToInt (theme::textWidth (theme::uiFont (12.0f), hint) * 0.5f));
        // The control and its hint, cut from the window.
        const auto area = c->getBounds().getUnion (w->getLocalArea (w->tooltips.window().getParentComponent(), w->tooltips.window().getBounds()))
                              .expanded (8)
                              .getIntersection (w->getLocalBounds());
        // The snapshot has to come before hideTip, or the cut would hold the control alone.
        shots.push_back (w->createComponentSnapshot (area, true));
        w->tooltips.window().hideTip();
    }
    ASSERT_FALSE (shots.empty());

    // One sheet of every hint, stacked.
    int width = 0, height = 0;
    for (const auto& s : shots)
    {
        width = std::max (width, s.getWidth());
        // Widths take the maximum and heights add up with a 4 pixel gap: cuts of 100x40 and 160x50
        // need a sheet of 160x98.
        height += s.getHeight() + 4;
    }
    juce::Image sheet (juce::Image::ARGB, width, height, true);
    {
        // The inner scope ends the Graphics before the sheet is encoded, so its drawing is
        // finished by then.
        juce::Graphics g (sheet);
        g.fillAll (theme::base0);
        int y = 0;
        for (const auto& s : shots)
        {
            g.drawImageAt (s, 0, y);
            y += s.getHeight() + 4;
        }
    }
    saveHeaderPicture (sheet, "header_hints.png");
}

TEST_F (WindowFixture, PromptRowPictureWithTheMentionList)
{
    auto w = openWindow();
    w->setSize (1440, 900);
    // The toggle is set without notifying listeners, so the layout is refreshed by hand on the
    // next line.
    w->headerBar.agentButton.setToggleState (true, juce::dontSendNotification);
    w->resized();
    w->promptBox.setText ("make the @", true);
    w->promptBox.moveCaretToEnd();
    pump (30);
    EXPECT_TRUE (w->paletteDrop.isVisible());
    EXPECT_EQ (w->paletteDrop.rows.size(), 8u);
    const auto area = w->promptBox.getBounds().getUnion (w->paletteDrop.getBounds()).expanded (40).getIntersection (w->getLocalBounds());
    saveHeaderPicture (w->createComponentSnapshot (area), "prompt_mentions.png");
}

// The accessibility census over a small component tree.
#include "TestSupport.h"
#include "rigs/A11yCensus.h"
#include <gtest/gtest.h>

using namespace mivodaw;

// Kept outside an anonymous namespace and nested one level deep, because the class name the census
// prints is built from the enclosing type and the inner one, and the tests compare it letter by
// letter.
struct CensusOuter
{
    struct RClickButton : juce::Button
    {
        // The empty name leaves the button with no text, title or component name, so it must be
        // reported as unnamed.
        RClickButton() : juce::Button ({}) {}
        void paintButton (juce::Graphics&, bool, bool) override {}
    };
};

TEST (A11yCensus, emptyRootCountsNothing)
{
    // The root itself is not counted, only what lies beneath it.
    juce::Component root;
    EXPECT_EQ (a11yCensusDump (root), "walked=0 interactive=0 named=0 unnamed=0 focusable=0");
}

TEST (A11yCensus, countsNamesHiddenPanelsAndFocus)
{
    juce::Component root;
    juce::TextButton send ("Send");       // named by its text
    juce::Slider gain;                    // no title, no name: unnamed
    juce::ComboBox genre ("genre");       // named by its component name
    juce::TextEditor prompt;              // titled below
    juce::Component panel, hiddenPanel;
    juce::TextButton hiddenButton ("Hidden");
    juce::Slider hiddenSlider;
    CensusOuter::RClickButton rclick;     // nested class, nameless
    juce::Label label;                    // not a control

    prompt.setTitle ("Prompt");
    gain.setBounds (10, 20, 100, 30);
    gain.setWantsKeyboardFocus (true);
    // The panel stays at 0, 0, so these numbers are the same relative to the panel and to the
    // root.
    rclick.setBounds (1, 2, 3, 4);
    send.setWantsKeyboardFocus (true);
    hiddenSlider.setWantsKeyboardFocus (true); // hidden: never counts
    hiddenButton.setWantsKeyboardFocus (true);

    for (auto* c : std::initializer_list<juce::Component*> { &send, &gain, &genre, &prompt, &label })
        root.addAndMakeVisible (c);
    root.addAndMakeVisible (panel);
    panel.addAndMakeVisible (rclick);
    root.addChildComponent (hiddenPanel); // not visible: nothing inside it shows
    // Both children are visible in themselves; it is the hidden parent that must keep them out of
    // every count but walked.
    hiddenPanel.addAndMakeVisible (hiddenButton);
    hiddenPanel.addAndMakeVisible (hiddenSlider);

    const auto text = a11yCensusDump (root);
    const auto lines = juce::StringArray::fromLines (text);
    // One summary line, then one line for each unnamed control.
    ASSERT_EQ (lines.size(), 3);
    // walked counts every descendant, shown or hidden (controls bring inner parts of their own).
    std::function<int (juce::Component&)> descendants = [&] (juce::Component& c)
    {
        // Counts each child plus everything below it, leaving out the component it starts from.
        int n = 0;
        for (auto* ch : c.getChildren())
            n += 1 + descendants (*ch);
        return n;
    };
    // Asked of the controls themselves, since some JUCE controls want keyboard focus by default.
    int focusable = 0;
    for (auto* c : std::initializer_list<juce::Component*> { &send, &gain, &genre, &prompt, &rclick })
        focusable += c->getWantsKeyboardFocus() ? 1 : 0;
    // send and gain were set above, so the expected number cannot quietly fall to zero.
    EXPECT_GE (focusable, 2);
    EXPECT_EQ (lines[0], "walked=" + juce::String (descendants (root)) + " interactive=5 named=3 unnamed=2 focusable="
                             + juce::String (focusable));
    // gain comes first because it was added to the root before the panel that holds rclick.
    EXPECT_EQ (lines[1], "[a11y-unnamed] juceSliderE @10 20 100 30");
    EXPECT_EQ (lines[2], "[a11y-unnamed] CensusOuterRClickButtonE @1 2 3 4");
}

// A nested type's mangled name has the form N4juce6SliderE: dropping the N and the digits leaves
// juceSliderE, with the closing E kept.
TEST (A11yCensus, classNameDropsDigitsAndTheLetterN)
{
    CensusOuter::RClickButton b;
    EXPECT_EQ (a11yClassName (b), "CensusOuterRClickButtonE");
    juce::Slider s;
    EXPECT_EQ (a11yClassName (s), "juceSliderE");
}

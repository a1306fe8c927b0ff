// The framework's widgets keep their paint as one picture keyed on what it
// reads: the key moves with that and with nothing else; any other component
// has none.
#include "ThemeTestSupport.h"
#include "theme/WidgetFaces.h"

// Tells three answers of widgetFaceKey apart: an optional holding a callable key, an optional
// holding an empty one, and no optional at all.
TEST (WidgetFaces, EachWidgetsKeyFollowsWhatItsPaintReads)
{
    juce::TextButton button ("Play");
    juce::Slider slider;
    juce::Label label ("l", "120 BPM");
    juce::ComboBox box;
    box.addItem ("1/4", 1);
    box.addItem ("1/8", 2);
    // Starts on id 1 so that the later switch to id 2 really changes the shown text, from 1/4 to
    // 1/8.
    box.setSelectedId (1, juce::dontSendNotification);
    struct Case
    {
        const char* name;
        juce::Component* widget;
        std::function<void()> change;
    };
    for (const auto& c : std::vector<Case> { { "text button", &button, [&] { button.setButtonText ("Stop"); } },
                                             { "slider", &slider, [&] { slider.setValue (3.0, juce::dontSendNotification); } },
                                             { "label", &label, [&] { label.setText ("96 BPM", juce::dontSendNotification); } },
                                             { "combo box", &box, [&] { box.setSelectedId (2, juce::dontSendNotification); } } })
    {
        SCOPED_TRACE (c.name);
        // Fetched once, before the change: the same callable is asked again afterwards, so it has
        // to read the live widget rather than a stored value.
        auto key = theme::widgetFaceKey (*c.widget);
        ASSERT_TRUE (key.has_value() && *key);
        const auto before = (*key)();
        // A key that differed on every call would also pass the inequality check below; this rules
        // that out.
        EXPECT_EQ ((*key)(), before) << "nothing moved, the same key";
        c.change();
        EXPECT_NE ((*key)(), before);
    }

    juce::MenuBarComponent bar;
    const auto barKey = theme::widgetFaceKey (bar);
    // Must stop the test on failure, since the next check dereferences the optional.
    ASSERT_TRUE (barKey.has_value());
    EXPECT_FALSE (*barKey) << "the menu bar repaints itself for every change: no key to ask";
    juce::Component plain;
    EXPECT_FALSE (theme::widgetFaceKey (plain).has_value());
}

// The header widgets' gestures and the button faces that follow state.
#include "../theme/BackdropTestSupport.h"
#include "../theme/ThemeTestSupport.h"
#include "header/HeaderButtons.h"
#include "header/HeaderWidgets.h"
#include "header/TransportLCD.h"
#include "theme/Palette.h"
#include <gtest/gtest.h>

namespace
{
// Builds a single, undragged press on `c` at `at`, in the component's own coordinates. Which
// button is down is told by `mods` alone, so empty modifiers stand for a press with no button
// flag.
juce::MouseEvent pressOn (juce::Component& c, juce::ModifierKeys mods, juce::Point<float> at = { 5.0f, 5.0f })
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c,
                             juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), 1, false);
}

juce::Image gesturePaint (juce::Component& c)
{
    // The image starts fully transparent, so any alpha found in it later was painted by the
    // component. The `true` given to paintEntireComponent leaves out the component's own alpha
    // setting.
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, true);
    return image;
}

// The strongest alpha in the picture, from 0 to 1; an empty or unpainted image gives 0.
float maxAlpha (const juce::Image& image)
{
    float a = 0.0f;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            a = std::max (a, image.getPixelAt (x, y).getFloatAlpha());
    return a;
}
} // namespace

TEST (WidgetGestures, TempoWheelSteps)
{
    header::BpmLabel label;
    EXPECT_EQ (label.getText(), "-- BPM");
    std::vector<double> nudges;
    label.nudge (1.0f, false); // no handler: nothing
    label.onNudge = [&] (double d) { nudges.push_back (d); };
    struct Case
    {
        // Only the sign of the wheel's delta counts, not its size: 0.5 gives a whole step of 1.0,
        // and 0.3 with shift gives 0.1. Deltas as small as 0.0001, and zero, give no nudge at all,
        // so seven turns leave four entries.
        float delta;
        bool shift;
    } cases[] = { { 0.5f, false }, { -0.2f, false }, { 0.3f, true }, { -0.3f, true }, { 0.0001f, false }, { -0.00005f, true }, { 0.0f, false } };
    for (const auto& c : cases)
        label.nudge (c.delta, c.shift);
    EXPECT_EQ (nudges, (std::vector<double> { 1.0, -1.0, 0.1, -0.1 }));
}

TEST (WidgetGestures, TrimKnobSensitivity)
{
    EXPECT_EQ (header::TrimKnob::dragSensitivityFor (false), 250);
    // Five times the plain value (250 * 5 = 1250). In a JUCE slider a larger drag sensitivity
    // means a longer drag for the same change, so this is the finer setting.
    EXPECT_EQ (header::TrimKnob::dragSensitivityFor (true), 1250);
}

TEST (WidgetGestures, RightPressCallsTheHookAndTogglesNothing)
{
    header::RClickButton button ("CLK");
    button.setBounds (0, 0, 40, 20);
    // With toggling on, a right press that reached the normal click handling would show up below
    // as a changed toggle state.
    button.setClickingTogglesState (true);
    int rights = 0, clicks = 0;
    button.onClick = [&] { ++clicks; };
    const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);
    button.mouseDown (pressOn (button, right)); // no hook: nothing
    button.onRightClick = [&] { ++rights; };
    button.mouseDown (pressOn (button, right));
    // The release is sent too, because a JUCE button normally clicks on release; a press alone
    // would not prove that no click follows.
    button.mouseUp (pressOn (button, right));
    EXPECT_EQ (rights, 1);
    EXPECT_EQ (clicks, 0);
    EXPECT_FALSE (button.getToggleState());

    // A left click toggles as usual.
    button.triggerClick();
    // triggerClick posts a message instead of clicking at once, so the loop has to run before the
    // count is read.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (clicks, 1);
    EXPECT_TRUE (button.getToggleState());
    EXPECT_EQ (rights, 1);
}

TEST (WidgetGestures, IconButtonFaces)
{
    // Glow only inside 0..1.
    EXPECT_FLOAT_EQ (IconButton::glowFor (0.0f), 1.0f);
    // The values fit the square of what is left of the beat: (1 - 0.5) squared is 0.25.
    EXPECT_FLOAT_EQ (IconButton::glowFor (0.5f), 0.25f);
    EXPECT_FLOAT_EQ (IconButton::glowFor (1.0f), 0.0f);
    EXPECT_FLOAT_EQ (IconButton::glowFor (-0.1f), 0.0f);
    EXPECT_FLOAT_EQ (IconButton::glowFor (1.5f), 0.0f);

    // The play button's face follows the beat only while it shows "Stop" (or is on).
    IconButton play ("Play", 0);
    play.setBounds (0, 0, 40, 30);
    float phase = 0.0f;
    // The hook reads `phase` by reference, so each later assignment changes what the next paint
    // sees.
    play.beatPhase = [&] { return phase; };
    const auto idle0 = gesturePaint (play);
    phase = 0.9f;
    EXPECT_TRUE (mivodaw::test::samePixels (idle0, gesturePaint (play)));
    play.setButtonText ("Stop");
    // At phase 0.9 the glow is down to about 0.01, against 1.0 at phase 0, which is why the next
    // two pictures must differ.
    const auto late = gesturePaint (play);
    phase = 0.0f;
    EXPECT_FALSE (mivodaw::test::samePixels (late, gesturePaint (play)));
    phase = 2.0f; // out of range: as no glow
    const auto none = gesturePaint (play);
    phase = 1.0f;
    EXPECT_TRUE (mivodaw::test::samePixels (none, gesturePaint (play)));

    // A disabled record button that is on still draws its red face, at 38 %.
    IconButton rec ("Rec", 1);
    rec.setBounds (0, 0, 40, 30);
    rec.setToggleState (true, juce::dontSendNotification);
    const float enabled = maxAlpha (gesturePaint (rec));
    rec.setEnabled (false);
    const auto faded = gesturePaint (rec);
    // The faded alpha is compared with the enabled one, not with a fixed number, so the check
    // holds even if the face is not fully solid. The margin leaves room for 8-bit rounding.
    EXPECT_NEAR (maxAlpha (faded), 0.38f * enabled, 0.02f);
    const auto centre = faded.getPixelAt (20, 15);
    EXPECT_GT (centre.getFloatRed(), centre.getFloatBlue());
}

// The play button's glow is drawn in steps; a tick repaints the button only
// when the step to draw differs from the one drawn, and equal steps draw the
// same picture.
TEST (WidgetGestures, PlayGlowRepaintsOnlyWhenItsDrawnStepChanges)
{
    EXPECT_EQ (IconButton::glowLevel (0.0f), IconButton::glowSteps);
    EXPECT_EQ (IconButton::glowLevel (0.5f), 4);
    EXPECT_EQ (IconButton::glowLevel (0.9f), 0);
    EXPECT_EQ (IconButton::glowLevel (-1.0f), 0);

    // Counts repaint requests: JUCE tells a component's cached image of each one through
    // invalidate or invalidateAll. Returning false says the request is dealt with here, so it goes
    // no further up to a window.
    struct Asks : juce::CachedComponentImage
    {
        int count = 0;
        void paint (juce::Graphics&) override {}
        bool invalidateAll() override
        {
            ++count;
            return false;
        }
        bool invalidate (const juce::Rectangle<int>&) override
        {
            ++count;
            return false;
        }
        void releaseResources() override {}
    };
    // Whether two phases share a step depends on the glow, not on their distance: 0.5 to 0.51
    // moves it from 0.25 to 0.2401, within one step, while 0 to 0.02 moves it from 1 to 0.9604,
    // onto another. From 0.99 to 0.01 is the wrap into a new beat. "Play" ignores the phase, so it
    // asks for nothing.
    struct Case
    {
        const char* text;
        float from, to;
        bool repaints;
    } cases[] = {
        { "Stop", 0.5f, 0.51f, false }, { "Stop", 0.5f, 0.6f, true },  { "Stop", 0.0f, 0.02f, true },
        { "Stop", 0.95f, 0.99f, false }, { "Stop", 0.95f, -1.0f, false }, { "Stop", 0.99f, 0.01f, true },
        { "Play", 0.0f, 0.5f, false },
    };
    for (const auto& c : cases)
    {
        IconButton play ("Play", 0);
        play.setBounds (0, 0, 52, 52);
        // JUCE drops repaint requests of an invisible component before they reach the cached
        // image, so without this the count would stay at zero.
        play.setVisible (true);
        play.setButtonText (c.text);
        float phase = c.from;
        play.beatPhase = [&] { return phase; };
        // This paint has to come before refreshGlow: it sets the drawn step that the new phase is
        // compared with.
        const auto before = gesturePaint (play);
        // The button takes ownership of this object when it is set, so there is no delete here.
        auto* asks = new Asks();
        play.setCachedComponentImage (asks);
        asks->count = 0; // setting it asked for a repaint
        phase = c.to;
        play.refreshGlow();
        EXPECT_EQ (asks->count > 0, c.repaints) << c.text << " " << c.from << " -> " << c.to;
        // Clearing the cached image deletes `asks`; its count must be read before this line.
        play.setCachedComponentImage (nullptr);
        // The other half of the rule: a skipped repaint must leave no visible change, and a
        // requested one must have something new to show.
        EXPECT_EQ (mivodaw::test::samePixels (before, gesturePaint (play)), ! c.repaints) << c.text << " " << c.from << " -> " << c.to;
    }
}

TEST (WidgetGestures, GearLitWinsOverBusy)
{
    GearButton gear;
    EXPECT_EQ (gear.getName(), "Agent console");
    gear.setBounds (0, 0, 40, 40);
    bool lit = false, busy = true;
    gear.isLit = [&] { return lit; };
    gear.isBusy = [&] { return busy; };
    const auto dot = [&] { return gesturePaint (gear).getPixelAt (20, 20); };
    // Compares red, green and blue, each within 0.08 (about 20 of 255 levels), and leaves alpha
    // out.
    auto near = [] (juce::Colour a, juce::Colour b)
    {
        return std::abs (a.getFloatRed() - b.getFloatRed()) < 0.08f && std::abs (a.getFloatGreen() - b.getFloatGreen()) < 0.08f
               && std::abs (a.getFloatBlue() - b.getFloatBlue()) < 0.08f;
    };
    // Busy alone shows orange. Once lit, the dot is lilac whether busy or not, and with neither it
    // falls back to the accent colour.
    EXPECT_TRUE (near (dot(), theme::orange));
    lit = true;
    EXPECT_TRUE (near (dot(), theme::lilac));
    busy = false;
    EXPECT_TRUE (near (dot(), theme::lilac));
    lit = false;
    EXPECT_TRUE (near (dot(), theme::accent));
}

TEST (WidgetGestures, TransportDisplayEditor)
{
    TransportLCD lcd;
    lcd.setBounds (0, 0, 160, 40);
    lcd.mouseDown (pressOn (lcd, {})); // no go-to handler: no editor
    EXPECT_EQ (lcd.editor, nullptr);

    juce::StringArray gotos;
    lcd.onGoto = [&] (const juce::String& t) { gotos.add (t); };
    lcd.mouseDown (pressOn (lcd, {}));
    ASSERT_NE (lcd.editor, nullptr);
    auto* first = lcd.editor.get();
    // The display's 160 by 40 area, drawn in by 4 at each side and 3 at top and bottom: 160 - 8 =
    // 152 and 40 - 6 = 34.
    EXPECT_EQ (first->getBounds(), juce::Rectangle<int> (4, 3, 152, 34));
    EXPECT_EQ (first->getTextToShowWhenEmpty(), "bar.beat  or  m:ss");
    lcd.mouseDown (pressOn (lcd, {})); // already typing: ignored
    // The same pointer shows that the second press did not replace the editor, which would lose
    // what was being typed.
    EXPECT_EQ (lcd.editor.get(), first);

    struct Case
    {
        const char* text;
        bool commit;
        // Text is trimmed before it is sent, so " 5.2 " arrives as "5.2" and blanks alone send
        // nothing. Closing without commit drops even usable text such as "1:30".
        const char* expected; // nullptr: no go-to
    } cases[] = { { "   ", true, nullptr }, { " 5.2 ", true, "5.2" }, { "1:30", false, nullptr } };
    for (const auto& c : cases)
    {
        gotos.clear();
        lcd.openEditor();
        ASSERT_NE (lcd.editor, nullptr);
        lcd.editor->setText (c.text);
        lcd.closeEditor (c.commit);
        EXPECT_EQ (lcd.editor, nullptr);
        if (c.expected == nullptr)
            EXPECT_TRUE (gotos.isEmpty()) << c.text;
        else
            EXPECT_EQ (gotos, juce::StringArray (c.expected));
    }
    // Messages still waiting after the closes are delivered here, while `lcd` and `gotos` are
    // alive.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

// The Play button marked opaque (standing on the window's stored backdrop
// alone) paints the backdrop under itself, its lit faces as one picture each
// over it: it shows what the see-through button shows over the window's own
// paint, lit at each glow step and hovered, shown as play or stop, unlit and
// disabled, and after the backdrop under it changed; every pixel its own.
TEST (WidgetGestures, AnOpaquePlayButtonShowsWhatItShowsOverTheWindow)
{
    mivodaw::test::BackdropTestHost window;
    window.setBounds (0, 0, 120, 80);
    IconButton play ("Play", 0);
    window.addAndMakeVisible (play);
    play.setBounds (30, 20, 42, 52);
    float phase = 0.0f;
    play.beatPhase = [&] { return phase; };
    struct Case
    {
        const char* what;
        const char* text;
        bool on, enabled, hovered;
        float phase;
        std::uint64_t stamp;
    };
    // The cases run in order on one button. The last repeats the first after the stamp went from 1
    // to 2, so a picture kept from the second backdrop would show up as a difference.
    const Case cases[] { { "stop on the beat", "Stop", false, true, false, 0.0f, 1 },  { "stop late in the beat", "Stop", false, true, false, 0.7f, 1 },
                         { "stop, hovered", "Stop", false, true, true, 0.3f, 1 },      { "played", "Play", true, true, false, 0.1f, 1 },
                         { "the backdrop changed", "Stop", false, true, false, 0.0f, 2 }, { "unlit", "Play", false, true, false, 0.0f, 2 },
                         { "disabled", "Play", false, false, false, 0.0f, 2 },        { "back to the first", "Stop", false, true, false, 0.0f, 1 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        play.setButtonText (c.text);
        play.setToggleState (c.on, juce::dontSendNotification);
        play.setEnabled (c.enabled);
        // Set after setEnabled, because JUCE works out the button state again when enablement
        // changes, which would undo the hover.
        play.setState (c.hovered ? juce::Button::buttonOver : juce::Button::buttonNormal);
        phase = c.phase;
        window.stamp = c.stamp;
        play.setOpaque (false);
        window.paintOwn = true;
        // The reference picture: the see-through button over a window that paints itself.
        const auto overWindow = mivodaw::test::paintWithChildren (window);
        play.setOpaque (true);
        // With the window's own paint off, the button has to supply the backdrop inside its
        // bounds.
        window.paintOwn = false;
        const auto opaque = mivodaw::test::paintWithChildren (window);
        // One level of difference is allowed, for rounding when the faces are blended in another
        // order.
        EXPECT_LE (mivodaw::test::largestPixelDifference (overWindow, opaque, play.getBounds()), 1);
        // All 42 * 52 = 2184 pixels must count as opaque, as a component marked opaque promises
        // JUCE to fill its whole area.
        EXPECT_EQ (mivodaw::test::countOpaque (opaque, play.getBounds(), 254), play.getWidth() * play.getHeight());
    }
}

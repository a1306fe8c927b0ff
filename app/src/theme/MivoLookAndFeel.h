#pragma once
// The application's look and feel: every standard control drawn in the dark
// palette with the soft-glow hardware style. Much of it is keyed on the
// component ID of what is drawn (exact comparison on every paint): button
// styles "primary", "danger", "confirm", "mute", "solo", "keycap", "row",
// "rowdanger", "segment" and "glyph:<name>"; the "sevenseg" label; the "genre"
// and "snapjewel" combo boxes. Everything else gets the plain style of its kind.
#include "theme/MenuPlacement.h"
#include <juce_gui_basics/juce_gui_basics.h>

class MivoLookAndFeel : public juce::LookAndFeel_V4
{
public:
    MivoLookAndFeel();
    ~MivoLookAndFeel() override;

    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height, bool isScrollbarVertical,
                        int thumbStartPosition, int thumbSize, bool isMouseOver, bool isMouseDown) override;
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader (juce::Graphics&, const juce::Rectangle<int>&, const juce::String&) override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;
    void drawMenuBarBackground (juce::Graphics&, int width, int height, bool isMouseOverBar,
                                juce::MenuBarComponent&) override;
    juce::Font getMenuBarFont (juce::MenuBarComponent&, int itemIndex, const juce::String& itemText) override;
    void drawMenuBarItem (juce::Graphics&, int width, int height, int itemIndex, const juce::String& itemText,
                          bool isMouseOverItem, bool isMenuOpen, bool isMouseOverBar, juce::MenuBarComponent&) override;
    int getPopupMenuBorderSize() override;
    // Every pop-up inside the window it belongs to (theme/MenuPlacement.h).
    juce::Component* getParentComponentForMenuOptions (const juce::PopupMenu::Options&) override;
    void preparePopupMenuWindow (juce::Component&) override;
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    void drawLabel (juce::Graphics&, juce::Label&) override;
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    // Pieces of the drawing that callers and tests can reason about.

    // A menu item text "name  -  detail" split at the separator (never at index 0).
    struct MenuItemText
    {
        juce::String name, detail;
    };
    static MenuItemText splitMenuItemText (const juce::String& text);

    // The fitted height of a button text: from h0 down in 0.5 steps while the
    // text is wider than the rectangle, then raised to 9 when 9 or less.
    static float fittedTextHeight (const juce::String& text, bool bold, float h0, float rectWidth);

    // Geometry of the "sevenseg" label style for a label of this size.
    struct SevenSegAreas
    {
        juce::Rectangle<float> box, digits;
        juce::Rectangle<int> unit;
    };
    static SevenSegAreas sevenSegAreas (int width, int height);

    // The fader part shared with the lane look: slot-independent value fill and hover halo.
    static void drawFaderFill (juce::Graphics&, float x, float width, float cy, float sliderPos, juce::Slider&);

private:
    theme::MenuPlacement menuPlacement;
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MivoLookAndFeel)
};

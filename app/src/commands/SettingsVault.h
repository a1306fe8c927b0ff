#pragma once
// The settings vault ("THE ROOM"): a plate over the whole window listing
// every switch of the studio as rows. The window supplies the rows
// (`itemSource`, rebuilt whole at every refresh: on showing, and twice a
// second while shown and no mouse button is held, so a row never moves
// under a click). Hover lights the row under the mouse; a release on an
// enabled row runs it (or opens its menu), a release on the close box or
// outside the plate closes, Escape closes.
#include "studio/PanelContext.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <vector>

class SettingsVault : public juce::Component, private juce::Timer
{
public:
    explicit SettingsVault (mivodaw::studio::PanelContext&);
    ~SettingsVault() override;

    struct Item
    {
        juce::String label;
        std::function<void()> action;
        bool enabled = true;
        bool lit = false;
        bool isHeader = false;
        bool hasMenu = false;
        juce::PopupMenu menu;
        juce::String value;
    };

    struct HitZone
    {
        float x = 0, y = 0, width = 0, height = 0;
        int index = -1; // into items; -2 the close box
        bool contains (juce::Point<float> p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
    };

    std::vector<Item> items;
    std::vector<HitZone> zones;
    int hotIndex = -1;
    juce::Rectangle<float> cardArea;

    std::function<void()> onClose;
    std::function<std::vector<Item>()> itemSource;
    // Plain row labels (a window that lists its settings menu's items); used
    // when no item source is set.
    std::function<juce::StringArray()> rowsHook;
    juce::StringArray rows;

    // Whether a mouse button is held anywhere (the refresh pauses then).
    std::function<bool()> mouseButtonHeld = [] { return juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown(); };

    void refresh();
    // A sub-menu opened from a row has closed: fresh rows (a pick there may
    // have changed them), repainted.
    void menuClosedAction();

    // The plate for a component size: min(width - 60, 760) by
    // min(height - 60, 720), centred.
    static juce::Rectangle<float> plateFor (int width, int height);
    // The plate's vertical bands: the header under the title, the gap above
    // the rows, the rows' area and the height of a row that is not a heading
    // (what is left after 24 px per heading, shared, within 22..30).
    struct Bands
    {
        float header = 0, gap = 0, rowArea = 0, rowHeight = 22;
    };
    static Bands bandsFor (float plateHeight, int headers, int others);
    // The zone under a point: its index, or -1.
    int zoneIndexAt (juce::Point<float>) const;

    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void visibilityChanged() override;

    // A release at a point (the body of mouseUp).
    void releaseAt (juce::Point<float>);
    void timerCallback() override;

private:
    mivodaw::studio::PanelContext& context;

    JUCE_DECLARE_NON_COPYABLE (SettingsVault)
};

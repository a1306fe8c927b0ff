#pragma once
// The import and export bay over the whole window: seven imports, five
// exports and the clock-source selector on one card over a dimmed window. It
// holds no song state: it draws, tracks the hovered tile and reports picks.
// Geometry and click rules are ConnectorBayModel's.
#include "chat/ConnectorBayModel.h"
#include "studio/PanelContext.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

class ConnectorBay : public juce::Component
{
public:
    explicit ConnectorBay (mivodaw::studio::PanelContext&);
    ~ConnectorBay() override;

    std::function<void (const juce::String& connectorId)> onPick;
    std::function<void()> onClose;
    std::function<int()> syncMode;           // 0 internal, 1 Link, 2 MIDI clock
    std::function<void (int)> setSyncMode;

    std::vector<connectorbay::Hit> hits;     // rebuilt by every paint, in paint order
    juce::Rectangle<float> card;             // written by paint
    juce::String songName;
    juce::String hoverId;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    void paintCard (juce::Graphics&, juce::Rectangle<float>);
    void paintClose (juce::Graphics&, juce::Rectangle<float>);
    void paintSync (juce::Graphics&, juce::Rectangle<float>, int mode);
    void paintColumn (juce::Graphics&, const connectorbay::Column&, const std::vector<connectorbay::Tile>&, bool exports);
    void paintTile (juce::Graphics&, juce::Rectangle<float>, const connectorbay::Tile&, juce::Colour, bool exports);
    void paintBadge (juce::Graphics&, juce::Rectangle<float> plate, const connectorbay::Tile&, juce::Colour, bool hovered);

    mivodaw::studio::PanelContext& context;

    JUCE_DECLARE_NON_COPYABLE (ConnectorBay)
};

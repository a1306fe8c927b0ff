#include "commands/SettingsVault.h"
#include "theme/Fonts.h"
#include "theme/Painters.h"
#include "theme/Palette.h"

SettingsVault::SettingsVault (mivodaw::studio::PanelContext& c) : context (c)
{
    setWantsKeyboardFocus (true);
    setInterceptsMouseClicks (true, true);
    startTimer (500);
}

SettingsVault::~SettingsVault() { stopTimer(); }

void SettingsVault::refresh()
{
    if (itemSource)
        items = itemSource();
    else if (rowsHook)
    {
        rows = rowsHook();
        items.clear();
        for (const auto& r : rows)
            items.push_back ({ r, {}, true, false, false, false, {}, {} });
    }
    repaint();
}

void SettingsVault::visibilityChanged()
{
    if (isVisible())
        refresh();
}

void SettingsVault::timerCallback()
{
    if (isVisible() && ! (mouseButtonHeld && mouseButtonHeld()))
        refresh();
}

int SettingsVault::zoneIndexAt (juce::Point<float> p) const
{
    for (const auto& z : zones)
        if (z.contains (p))
            return z.index;
    return -1;
}

void SettingsVault::mouseMove (const juce::MouseEvent& e)
{
    const int hot = zoneIndexAt (e.position);
    if (hot == hotIndex)
        return;
    hotIndex = hot;
    setMouseCursor (hot != -1 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void SettingsVault::mouseExit (const juce::MouseEvent&)
{
    hotIndex = -1;
    repaint();
}

void SettingsVault::mouseUp (const juce::MouseEvent& e) { releaseAt (e.position); }

void SettingsVault::releaseAt (juce::Point<float> p)
{
    for (const auto& z : zones)
    {
        if (! z.contains (p))
            continue;
        if (z.index == -2)
        {
            if (onClose)
                onClose();
            return;
        }
        if (z.index < 0 || z.index >= (int) items.size() || ! items[(size_t) z.index].enabled)
            return;
        auto& item = items[(size_t) z.index];
        if (item.hasMenu)
        {
            auto* menu = new juce::PopupMenu (item.menu);
            const auto area = localAreaToGlobal (juce::Rectangle<float> (z.x, z.y, z.width, z.height).toNearestInt());
            juce::Component::SafePointer<SettingsVault> safe (this);
            menu->showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea (area),
                                 [menu, safe] (int)
                                 {
                                     delete menu;
                                     if (safe != nullptr)
                                         safe->repaint();
                                 });
            return;
        }
        if (item.action)
        {
            auto action = item.action; // the refresh replaces the rows
            action();
            if (itemSource)
                refresh();
            else
                repaint();
        }
        return;
    }
    if (! cardArea.contains (p) && onClose)
        onClose();
}

bool SettingsVault::keyPressed (const juce::KeyPress& key)
{
    if (key != juce::KeyPress::escapeKey)
        return false;
    if (onClose)
        onClose();
    return true;
}

void SettingsVault::paint (juce::Graphics& g)
{
    zones.clear();
    g.fillAll (juce::Colours::black.withAlpha (0.45f));
    const float rowH = 24.0f;
    const float height = juce::jlimit (120.0f, (float) getHeight() - 40.0f, 64.0f + rowH * (float) items.size());
    cardArea = getLocalBounds().toFloat().withSizeKeepingCentre (std::min (520.0f, (float) getWidth() - 24.0f), height);
    theme::drawRaisedCard (g, theme::base2, cardArea, 12.0f, 1.0f);

    g.setColour (theme::text);
    g.setFont (theme::labelFont (11.0f));
    g.drawText ("THE ROOM", cardArea.reduced (18.0f, 12.0f).withHeight (20.0f), juce::Justification::centredLeft, true);

    const juce::Rectangle<float> closeBox (cardArea.getRight() - 34.0f, cardArea.getY() + 10.0f, 22.0f, 22.0f);
    g.setColour (hotIndex == -2 ? theme::text : theme::textDim);
    g.drawLine (closeBox.getX() + 6, closeBox.getY() + 6, closeBox.getRight() - 6, closeBox.getBottom() - 6, 1.5f);
    g.drawLine (closeBox.getX() + 6, closeBox.getBottom() - 6, closeBox.getRight() - 6, closeBox.getY() + 6, 1.5f);
    zones.push_back ({ closeBox.getX(), closeBox.getY(), closeBox.getWidth(), closeBox.getHeight(), -2 });

    float y = cardArea.getY() + 44.0f;
    for (size_t i = 0; i < items.size() && y + rowH <= cardArea.getBottom() - 8.0f; ++i, y += rowH)
    {
        const auto& item = items[i];
        const juce::Rectangle<float> row (cardArea.getX() + 12.0f, y, cardArea.getWidth() - 24.0f, rowH);
        if (item.isHeader)
        {
            g.setColour (theme::textFaint);
            g.setFont (theme::labelFont (8.5f));
            g.drawText (item.label, row.withTrimmedLeft (6.0f), juce::Justification::bottomLeft, true);
            continue;
        }
        if ((int) i == hotIndex && item.enabled)
        {
            g.setColour (juce::Colours::white.withAlpha (0.06f));
            g.fillRoundedRectangle (row, 5.0f);
        }
        g.setColour (item.lit ? theme::green : theme::base0);
        g.fillEllipse (row.getX() + 6.0f, row.getCentreY() - 3.0f, 6.0f, 6.0f);
        g.setColour (item.enabled ? theme::text : theme::textFaint);
        g.setFont (theme::uiFont (11.5f));
        g.drawText (item.label, row.withTrimmedLeft (20.0f).withTrimmedRight (120.0f), juce::Justification::centredLeft, true);
        g.setColour (theme::textDim);
        g.drawText (item.value + (item.hasMenu ? "  >" : ""), row.withTrimmedRight (8.0f), juce::Justification::centredRight, true);
        zones.push_back ({ row.getX(), row.getY(), row.getWidth(), row.getHeight(), (int) i });
    }
}

// The factory panel's frame: the page's header (title, unit count, status
// screen, FACE|CIRCUIT switch, TENSION buttons) and the device row's strip
// (fold mark, name, clip browser, hint), with their hit areas.
#include "factory/FactoryPanel.h"
#include "factory/RackBake.h"
#include "theme/Backdrops.h"
#include "theme/PaintKey.h"
#include "theme/Fonts.h"
#include "theme/Hardware.h"
#include "theme/PaintTiming.h"
#include "theme/Palette.h"
#include "theme/Plates.h"

using namespace mivodaw;

namespace
{
// Indexed by the button number and compared with cableTension, which setCableTension holds to 0 to
// 2, so the words must stay in the order of those values.
const char* tensionWords[] { "LOW", "MED", "HIGH" };
}

void FactoryPanel::paint (juce::Graphics& g)
{
    const theme::ScopedPaintTime section ("panel.frame");
    if (isDeviceRow)
        paintRowStrip (g);
    else
        paintFactoryHeader (g);
}

juce::String FactoryPanel::pageLine() const
{
    return juce::String ("THE FACTORY - the song as a rack: pots edit live + persist; FACE|CIRCUIT turns it around")
           + (facesOpen ? "; dbl-click a module = its face" : "");
}

// Draws in two layers: the plate comes from a kept picture and the status text goes over it at
// each paint. The screen's frame belongs to the plate, so the same `screen` flag must steer both,
// or text would appear without its frame.
void FactoryPanel::paintFactoryHeader (juce::Graphics& g)
{
    const int w = getWidth();
    theme::drawRoomBackdrop (g, getLocalBounds());
    const bool screen = statusText && w >= statusScreenMinWidth;
    // The header's plate and switches change with the side, the tension and
    // the unit count: kept as one picture; the status text is live.
    theme::PaintKey k;
    // Whatever paintHeaderPlate reads has to be added here, or the kept picture would go on
    // showing the old state. The width moves the right-hand controls, facesOpen changes the unit
    // label and `screen` adds the inset.
    k.add ((std::uint64_t) 0x68656164).add (w).add ((int) units.size()).add (facesOpen).add (rearView).add (cableTension).add (screen);
    factory::drawBaked (g, k.value, { 0, 0, w, 34 }, 0, [&] (juce::Graphics& ig) { paintHeaderPlate (ig, screen); });
    if (screen)
    {
        // The screen runs from x 372 to 270 short of the right edge: at width 1000 it is 358 wide
        // and ends at 730, clear of the TENSION label that starts at 742. The text sits 8 in from
        // either end.
        const float sw = (float) (w - 642);
        g.setColour (theme::text.withAlpha (0.85f));
        g.setFont (theme::monoFont (8.0f));
        g.drawText (statusText(), juce::Rectangle<float> (380.0f, 8.0f, std::max (sw - 16.0f, 0.0f), 18.0f), juce::Justification::centred, true);
    }
}

// Runs inside the baking callback, so it must draw nothing that changes without a change of the
// key in paintFactoryHeader.
void FactoryPanel::paintHeaderPlate (juce::Graphics& g, bool screen)
{
    const int w = getWidth();
    theme::drawFacePlate (g, false, { 14.0f, 3.0f, (float) std::max (w - 28, 0), 28.0f }, 8.0f, 1.0f);
    theme::drawEngravedText (g, { 28, 3, 120, 28 }, theme::labelFont (10.0f), "THE FACTORY", juce::Justification::centredLeft, theme::text);
    theme::drawEngravedText (g, { 150, 3, 220, 28 }, theme::monoOf (8.5f), juce::String ((int) units.size()) + (facesOpen ? " units  -  dbl-click a module = its face" : " units"),
                             juce::Justification::centredLeft, theme::textDim);
    if (screen)
    {
        const float sw = (float) (w - 642);
        theme::drawInsetScreen (g, { 372.0f, 8.0f, sw, 18.0f }, 3.0f);
        theme::drawScrew (g, 11, 377.0f, 17.0f, 1.8f);
        theme::drawScrew (g, 12, 372.0f + sw - 5.0f, 17.0f, 1.8f);
    }
    const float fw = (float) w;
    theme::drawEngravedText (g, { w - 120, 10, 54, 14 }, theme::labelFont (7.0f), rearView ? "CIRCUIT" : "FACE",
                             juce::Justification::centredRight, rearView ? theme::accent.brighter (0.2f) : theme::textDim);
    theme::drawInsetScreen (g, { fw - 62.0f, 10.0f, 34.0f, 14.0f }, 7.0f);
    // The knob slides 15 across the 34 wide trough: at width 1000 it covers 940 to 955 for the
    // face and 955 to 970 for the rear.
    const juce::Rectangle<float> knob (rearView ? fw - 45.0f : fw - 60.0f, 12.0f, 15.0f, 10.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff20242eu), 0.0f, 12.0f, juce::Colour (0xff4d5568u), 0.0f, 22.0f, false));
    g.fillRoundedRectangle (knob, 5.0f);
    g.setColour (juce::Colours::white.withAlpha (0.2f));
    g.fillRect (knob.getX() + 3.0f, 13.0f, knob.getWidth() - 6.0f, 1.0f);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawRoundedRectangle (knob, 5.0f, 0.8f);
    theme::drawLed (g, rearView ? theme::accent : juce::Colour (0xff39404fu), rearView, fw - 35.0f, 17.0f, 2.24f);
    // The tension buttons exist on the rear only, and factoryHeaderClick tests rearView in the
    // same way.
    if (! rearView)
        return;
    theme::drawEngravedText (g, { w - 258, 10, 54, 14 }, theme::labelFont (6.5f), "TENSION", juce::Justification::centredRight, theme::textFaint);
    for (int i = 0; i < 3; ++i)
    {
        // At width 1000 the buttons start at 800, 838 and 876. factoryHeaderClick repeats this
        // arithmetic with 2 added on either side, so the two must change together.
        const juce::Rectangle<int> b (w - 200 + 38 * i, 10, 34, 14);
        g.setColour (i == cableTension ? theme::accent.withAlpha (0.22f) : juce::Colours::black.withAlpha (0.25f));
        g.fillRoundedRectangle (b.toFloat(), 4.0f);
        theme::drawEngravedText (g, b, theme::labelFont (7.0f), tensionWords[i], juce::Justification::centred,
                                 i == cableTension ? theme::accent.brighter (0.3f) : theme::textFaint);
    }
}

// The x positions here are the hit areas of rowStripClick: the name from 86 and the arrows at 350
// and 410. Moving one means moving the other.
void FactoryPanel::paintRowStrip (juce::Graphics& g)
{
    const int w = getWidth();
    theme::drawRoomBackdrop (g, getLocalBounds());
    theme::drawFacePlate (g, false, { 1.0f, 1.0f, (float) std::max (w - 2, 0), 16.0f }, 4.0f, 1.0f);
    juce::Path mark;
    if (rowFolded)
        mark.addTriangle (9.0f, 5.5f, 9.0f, 12.5f, 15.0f, 9.0f);
    else
        mark.addTriangle (8.5f, 6.0f, 15.5f, 6.0f, 12.0f, 12.0f);
    g.setColour (theme::textDim);
    g.fillPath (mark);
    theme::drawEngravedText (g, { 22, 0, 70, 18 }, theme::labelFont (7.0f), "DEVICES", juce::Justification::centredLeft, theme::textDim);

    // The row describes its first unit only. With no units a master row still has its name, while
    // the other kinds show a dash.
    juce::String name = rowKind == 2 ? "MASTER" : "-";
    if (! units.empty())
    {
        const auto& u = units.front();
        name = (rowKind == 3 && ! u.clipArea.isEmpty() ? "CLIP  " : "") + u.name.toUpperCase();
    }
    theme::drawEngravedText (g, { 86, 0, 260, 18 }, theme::monoFont (8.0f), name, juce::Justification::centredLeft, theme::text);

    // The units date from the last rebuild while the song is read live, so the track index is
    // checked against the present track count before use.
    const int clips = rowKind == 3 && song != nullptr && ! units.empty() && juce::isPositiveAndBelow (units.front().index, (int) song->tracks.size())
                          ? (int) song->tracks[(size_t) units.front().index].audioClips.size() : 0;
    if (clips >= 2)
    {
        g.setColour (theme::textDim);
        g.setFont (theme::monoFont (9.0f));
        g.drawText ("<", juce::Rectangle<int> (350, 0, 16, 18), juce::Justification::centred);
        g.drawText (">", juce::Rectangle<int> (410, 0, 16, 18), juce::Justification::centred);
        g.setColour (theme::text);
        g.setFont (theme::monoFontPlain (7.5f));
        // clipIndex is held to the clips there are now: an index of 5 with 3 clips prints 3/3.
        const int shown = juce::jlimit (0, clips - 1, clipIndex);
        g.drawText (juce::String (shown + 1) + "/" + juce::String (clips), juce::Rectangle<int> (366, 0, 44, 18), juce::Justification::centred);
    }
    const juce::String hint = rowKind == 2   ? "MASTER CHAIN  -  click the name for the selected lane"
                              : rowKind == 3 ? "AUDIO CLIP  -  click the name for the lane's devices"
                                             : "SELECTED LANE  -  click the name for the master";
    theme::drawEngravedText (g, { 0, 0, std::max (w - 12, 0), 18 }, theme::labelFont (7.0f), hint, juce::Justification::centredRight,
                             theme::textFaint);
}

void FactoryPanel::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    if (isDeviceRow)
        rowStripClick (p);
    else
        factoryHeaderClick (p);
}

// At width 1000 the HIGH button takes x 874 to 911 and the switch 878 to 985. The buttons are
// therefore tried first and return, so one click cannot both set the tension and turn the rack.
void FactoryPanel::factoryHeaderClick (juce::Point<int> p)
{
    const int w = getWidth();
    // On the rear the HIGH button reaches into the switch's band; the button
    // drawn there takes its own clicks.
    if (rearView && p.y >= 4 && p.y <= 29)
        for (int i = 0; i < 3; ++i)
            if (p.x >= w - 200 + 38 * i - 2 && p.x < w - 200 + 38 * i + 36)
            {
                setCableTension (i);
                return;
            }
    if (p.y >= 2 && p.y <= 31 && p.x >= w - 122 && p.x < w - 14)
        setRearView (! rearView);
}

// Tries the clip arrows, then the name, and lets every other spot on the strip fold the row. With
// fewer than two clips no arrows are drawn, and a click where they would stand folds as well.
void FactoryPanel::rowStripClick (juce::Point<int> p)
{
    if (p.y > 17)
        return;
    if (rowKind == 3 && song != nullptr && ! units.empty() && juce::isPositiveAndBelow (units.front().index, (int) song->tracks.size()))
    {
        const int n = (int) song->tracks[(size_t) units.front().index].audioClips.size();
        const int step = p.x >= 350 && p.x <= 365 ? -1 : p.x >= 410 && p.x <= 425 ? 1 : 0;
        if (n > 1 && step != 0)
        {
            // Wraps at both ends. The second modulo is needed because C++ keeps the sign: from
            // clip 0 of 3, a step of -1 gives -1, then 2 after adding 3, which is the last clip.
            clipIndex = ((clipIndex + step) % n + n) % n;
            // The units and pots were built for the old clip, so a repaint alone would not do;
            // rebuild() passes the new clipIndex on and sets the flag again.
            built = false;
            rebuild();
            repaint();
            return;
        }
    }
    if (p.x >= 86 && p.x <= 345)
    {
        if (cycleRow)
            cycleRow();
        return;
    }
    if (toggleFold)
        toggleFold();
}

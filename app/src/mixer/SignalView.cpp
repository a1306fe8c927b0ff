// The signal view: the SIGNAL button under the strips and, while it is open,
// the routing window: a port per strip, a cable per send down to its bus's
// row and up into the bus, each bus cabled along the last row to the master,
// and the master bus rail along the bottom. Drawn fresh on every paint.
#include "mixer/CablePath.h"
#include "mixer/MixerPanel.h"
#include "theme/Fonts.h"
#include "theme/Hardware.h"
#include "theme/Painters.h"
#include "theme/Palette.h"
#include "mixer/PortSprites.h"
#include "theme/SheetStore.h"
#include "theme/TrackColour.h"

using namespace mivodaw;

namespace
{
const juce::PathStrokeType cableStroke (float width)
{
    return juce::PathStrokeType (width, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded);
}

// A cable out of a (downwards), along row y, into b from below; its weight
// and brightness follow the level v.
void drawRoutedCable (juce::Graphics& g, juce::Point<float> a, juce::Point<float> b, float y, juce::Colour c, float v)
{
    // Both corners sit on row y and the cable leaves both ends downwards, so it makes a U: down
    // from a, across, and up into b.
    const auto path = mixer::makeCablePath ({ { a.x, y }, { b.x, y } }, a, { 0.0f, 1.0f }, b, { 0.0f, 1.0f }, 6.0f, 0.0f);
    // The level sets the thickness from 1.3 px at v = 0 to 3 px at v = 1. It has to stay within 0
    // to 1, because it also feeds the alphas below.
    const float t = 1.3f + 1.7f * v;
    g.setColour (juce::Colours::black.withAlpha (0.4f));
    g.strokePath (path, cableStroke (t + 1.4f), juce::AffineTransform::translation (0.0f, 1.0f));
    g.setColour (c.darker (0.25f).withAlpha (0.35f + 0.6f * v));
    g.strokePath (path, cableStroke (t));
    // The highlight is 35% of the cable's thickness but at least 0.6 px, so the thinnest cable
    // (0.455 px by the ratio) still shows one.
    g.setColour (juce::Colours::white.withAlpha (0.1f + 0.18f * v));
    g.strokePath (path, cableStroke (std::max (0.35f * t, 0.6f)), juce::AffineTransform::translation (-0.3f, -0.7f));
}
} // namespace

// Needs a tall layout and a song even for the button. The open window comes from signalImage,
// which paintSignalWindow refills when the key has changed; otherwise it costs a key comparison
// and one blit.
void MixerPanel::paintSignalView (juce::Graphics& g, int nT, int nB)
{
    const auto d = layout();
    if (! d.tall() || song == nullptr)
        return;

    // The button.
    const auto button = d.signalButton().toFloat();
    if (signalOpen)
        theme::drawLitButton (g, theme::orange, signalHover, button, 5.0f, 0.0f);
    else
        theme::drawButtonBase (g, signalHover, false, button, 5.0f);
    g.setColour (signalOpen ? juce::Colours::white.withAlpha (0.95f) : theme::textDim.withAlpha (0.9f));
    g.setFont (theme::labelFont (7.5f));
    g.drawText ("SIGNAL", button, juce::Justification::centred, false);
    if (! signalOpen)
        return;

    // The window changes only with the routing, the hover, the scroll and
    // the size: kept as a picture under a key of all of them.
    const float S = theme::displayScale (g);
    // The 14 px margin keeps what is drawn past the window's edges. The image size, the transform
    // and the blit all use this same area and have to change together.
    const auto area = d.signalWindow().expanded (14);
    juce::String key;
    key.preallocateBytes (512);
    // Whatever paintSignalWindow reads has to be in this key, or the picture goes stale: the
    // hovered strip is here because its cables are drawn brighter, the scale because it sets the
    // image's pixel size.
    key << getWidth() << "x" << getHeight() << "|" << stripWidth << "|" << d.scrollX << "|" << S << "|" << hoverKnobStrip << "|" << nT << "|" << nB;
    for (const auto& bus : song->buses)
        key << "|" << bus.id;
    const int clipRight = d.busAreaX() - 4;
    for (int i = 0; i < std::min (nT, (int) song->tracks.size()); ++i)
    {
        const auto r = d.stripBounds (i);
        // Strips out of sight are left out, by the same test as in paintSignalWindow, so an edit
        // to a hidden track bakes nothing. Scrolling it into view changes scrollX and with it the
        // key.
        if (r.getRight() < 0 || r.getX() >= clipRight)
            continue;
        const auto& t = song->tracks[(size_t) i];
        key << "|" << i << ":" << (juce::int64) trackColour (t, i).getARGB();
        for (const auto& send : t.sends)
            key << ";" << send.bus << "=" << send.gainDb;
    }
    if (key != signalKey || ! signalImage.isValid())
    {
        theme::blankPicture (signalImage, theme::spritePixels (S, (float) area.getWidth()), theme::spritePixels (S, (float) area.getHeight()));
        juce::Graphics ig (signalImage);
        // Moves the area's corner to the image's origin first and scales after: with the area at x
        // = 100 and S = 2, a point at x = 110 lands on pixel 20.
        ig.addTransform (juce::AffineTransform::translation ((float) -area.getX(), (float) -area.getY()).scaled (S));
        paintSignalWindow (ig, d, nT, nB);
        signalKey = key;
        ++signalBakes;
    }
    theme::blitSprite (g, signalImage, area.getX(), area.getY(), S);
}

// Draws in panel coordinates and reads song without a check, so the caller has to rule out null.
void MixerPanel::paintSignalWindow (juce::Graphics& g, const mixer::DeskLayout& d, int nT, int nB)
{
    const int W = getWidth();
    const auto win = d.signalWindow();
    const float x = (float) win.getX(), width = (float) win.getWidth();
    const float Y0 = (float) win.getY();
    theme::drawInsetScreen (g, { x, Y0, width, 58.0f }, 6.0f);

    // The master bus rail.
    const float railY = Y0 + 50.0f;
    g.setColour (theme::accent.withAlpha (0.16f));
    g.fillRoundedRectangle (x + 10.0f, railY - 2.5f, width - 20.0f, 5.0f, 2.5f);
    g.setColour (theme::accent.withAlpha (0.55f));
    g.fillRoundedRectangle (x + 10.0f, railY - 1.0f, width - 20.0f, 2.0f, 1.0f);
    theme::drawEngravedText (g, { (int) x + (int) width - 78, (int) Y0 + 50 - 12, 66, 9 }, theme::labelFont (5.6f), "MASTER BUS",
                             juce::Justification::centredRight, theme::accent.brighter (0.2f).withAlpha (0.8f));

    const float step = mixer::signalRowStep (nB);
    const float portY = Y0 + 1.5f;
    const int S = stripWidth;
    const int B = (int) song->buses.size();
    const int m = W >= 1150 ? 27 : 12;
    // Bus centres are counted back from the right edge. With W = 1200, S = 60 and two buses, m is
    // 27 and the centres fall at 1011 and 1077.
    const auto busX = [&] (int j) { return (float) (W - S - m - (B - j) * (S + 6) + S / 2); };

    // Track strips and their sends, clipped to the track area.
    {
        juce::Graphics::ScopedSaveState save (g);
        const int clipRight = d.busAreaX() - 4;
        g.reduceClipRegion (0, (int) Y0 - 2, std::max (0, clipRight), 64);
        const int tracks = std::min (nT, (int) song->tracks.size());
        for (int i = 0; i < tracks; ++i)
        {
            const auto r = d.stripBounds (i);
            if (r.getRight() < 0 || r.getX() >= clipRight)
                continue;
            const float cx = (float) (r.getX() + r.getWidth() / 2);
            g.setColour (theme::textFaint.withAlpha (0.3f));
            g.drawLine (cx, Y0 + 7.5f, cx, Y0 + 48.0f, 1.0f);
            const auto& t = song->tracks[(size_t) i];
            for (const auto& send : t.sends)
            {
                int j = 0;
                // The bus's index picks both the row and the port. An unknown bus id runs j to the
                // limit, and the test below then drops the send.
                while (j < nB && j < B && song->buses[(size_t) j].id != send.bus)
                    ++j;
                // The negated comparison skips a NaN gain too, along with sends at -60 dB or less.
                if (j >= nB || j >= B || ! (send.gainDb > -60.0))
                    continue;
                float v = mixer::sendCableLevel (send.gainDb);
                auto colour = theme::orange;
                if (i == hoverKnobStrip)
                {
                    // The hover lift is capped at 1, since drawRoutedCable turns v into an alpha.
                    v = std::min (v + 0.25f, 1.0f);
                    colour = theme::orange.brighter (0.45f);
                }
                drawRoutedCable (g, { cx, portY }, { busX (j), portY }, Y0 + 12.0f + (float) j * step, colour, v);
            }
            mixer::drawPortSprite (g, trackColour (t, i), true, true, { cx, portY }, { 0.0f, 1.0f });
        }
    }

    // The returns into the master.
    const auto masterPort = juce::Point<float> ((float) d.masterBounds().getCentreX(), portY);
    for (int j = 0; j < nB && j < B; ++j)
    {
        const juce::Point<float> port (busX (j), portY);
        // All returns share row nB, one step below the last bus's sends, at a fixed level of 0.75
        // that gives a cable about 2.6 px thick.
        drawRoutedCable (g, port, masterPort, Y0 + 12.0f + (float) nB * step, theme::accent, 0.75f);
        mixer::drawPortSprite (g, theme::orange, false, true, port, { 0.0f, 1.0f });
        const juce::Rectangle<int> box ((int) port.x - 30, (int) Y0 + 3, 60, 8);
        const auto name = song->buses[(size_t) j].id.toUpperCase();
        g.setFont (theme::labelFont (7.0f));
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.drawText (name, box.translated (0, -1), juce::Justification::centred, false);
        g.setColour (juce::Colours::white.withAlpha (0.1f));
        g.drawText (name, box.translated (0, 1), juce::Justification::centred, false);
        g.setColour (theme::orange.withAlpha (0.85f));
        g.drawText (name, box, juce::Justification::centred, false);
    }
    mixer::drawPortSprite (g, theme::accent, false, true, masterPort, { 0.0f, 1.0f });
}

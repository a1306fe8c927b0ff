/*
 * Draws one tall sheet that shows the theme's colours, fonts, painters, control styles, overlays,
 * device faces and header widgets in fixed sample states. The constructor fills a set of widgets
 * with made-up data, and callbacks that return constants stand in for the live program. Rendering
 * makes a software image, scales its context and runs the paint routine, which gives the widgets
 * their bounds and draws them by hand, so no window is needed. The faces, the frost image and the
 * device deck are completed during the first paint and kept for later ones. The sections must stay
 * in order, because the deck borrows the frost image made in an earlier section.
 */
#include "rigs/KitGallery.h"
#include "factory/Faces.h"
#include "factory/Pot.h"
#include "chat/AttachTray.h"
#include "mainwindow/DropVeil.h"
#include "mainwindow/ErrorStack.h"
#include "takes/GhostGlass.h"
#include "header/HeaderWidgets.h"
#include "live/LiveDeck.h"
#include "header/PortalFoot.h"
#include "mainwindow/StageVeil.h"
#include "header/TransportLCD.h"
#include "theme/Backdrops.h"
#include "theme/DeviceStyle.h"
#include "theme/Fonts.h"
#include "theme/FrostVeil.h"
#include "theme/Hardware.h"
#include "theme/LaneHardwareLnF.h"
#include "theme/MivoLookAndFeel.h"
#include "theme/Painters.h"
#include "theme/Palette.h"
#include "theme/Plates.h"
#include "theme/SoundCategories.h"
#include "theme/Spectrum.h"
#include "theme/StatusStrip.h"
#include "theme/TrackColour.h"
#include "theme/UiClock.h"
#include <cmath>

namespace mainwindow
{
namespace
{
using juce::Rectangle;

// A section card with an engraved caption.
void section (juce::Graphics& g, Rectangle<float> r, const juce::String& caption)
{
    theme::drawPanelSurface (g, theme::base4, r, 12.0f);
    theme::fillSparkle (g, theme::lilac, { r.getX() + 14.0f, r.getY() + 12.0f, 9.0f, 9.0f });
    // The caption starts 30 px in, past the sparkle that ends at 23, and its box is 44 px narrower
    // than the card, which leaves 14 px free at the right.
    theme::drawEngravedText (g, { (int) r.getX() + 30, (int) r.getY() + 9, (int) r.getWidth() - 44, 14 }, theme::labelFont (9.0f),
                             caption, juce::Justification::centredLeft, theme::text.withAlpha (0.85f));
}

void caption (juce::Graphics& g, const juce::String& text, float x, float y, float w, juce::Justification j = juce::Justification::centred)
{
    // The engraved text painter is given whole pixels here, so a fractional position is rounded
    // before drawing.
    theme::drawEngravedText (g, Rectangle<float> (x, y, w, 10.0f).toNearestInt(), theme::labelFont (6.5f), text, j, theme::textFaint);
}

void paintAt (juce::Graphics& g, juce::Component& c)
{
    // Draws a widget that need not be on screen. The widget paints from its own 0, 0, so the
    // origin moves to its position and the clip shrinks to its size, and the saved state undoes
    // both. Bounds must be set before the call: a widget of zero size has an empty clip and leaves
    // nothing on the sheet.
    juce::Graphics::ScopedSaveState state (g);
    g.setOrigin (c.getPosition());
    g.reduceClipRegion (c.getLocalBounds());
    // The flag ignores the widget's own alpha. Children are painted along with it, but only those
    // that are visible.
    c.paintEntireComponent (g, true);
}

std::unique_ptr<juce::Drawable> folderIcon()
{
    auto d = std::make_unique<juce::DrawablePath>();
    juce::Path p;
    // The 13 by 9 body starts at y 3 and the 6 by 4 tab at y 1, so they overlap from 3 to 5. Both
    // run in the same direction in one path, and with the default non-zero winding the overlap
    // stays filled and the two read as one shape.
    p.addRoundedRectangle (0.0f, 3.0f, 13.0f, 9.0f, 1.5f);
    p.addRoundedRectangle (0.0f, 1.0f, 6.0f, 4.0f, 1.0f);
    d->setPath (p);
    d->setFill (theme::accent);
    return d;
}

float pseudoSpectrum (int i, float shift)
{
    // Bins 0 to 71 map to 0 to 1, and the level falls along a slope from 0.72 to 0.17 with two
    // sine ripples on top. Bin 0 without a shift is exactly 0.72, since both sines are zero there.
    // The shift moves only the slow ripple, so two curves keep the same slope but differ in their
    // bumps.
    const float t = (float) i / 71.0f;
    return juce::jlimit (0.0f, 1.0f, 0.72f - 0.55f * t + 0.12f * std::sin (9.0f * t + shift) + 0.06f * std::sin (31.0f * t));
}
} // namespace

// Owns what the sheet shows, from construction to the end of the gallery. The knob arrays own the
// knobs of the two faces, which hold plain pointers to them, and the deck's backdrop points into
// the frost images kept here, so none of these may be replaced while the widgets that refer to
// them are still painted.
struct KitGallery::Parts
{
    MivoLookAndFeel& lnf;
    juce::OwnedArray<juce::TextButton> buttons;
    juce::OwnedArray<juce::Slider> sliders;
    juce::Label sevenSeg, plainLabel;
    juce::ComboBox plainCombo, genreCombo, snapCombo;
    juce::TextEditor editor;
    GhostGlass ghost, verdict;
    ErrorStack errors;
    DropVeil drops;
    StageVeil stage;
    theme::FrostImages frost;
    theme::DeviceDeck deck;
    TransportLCD lcdSmall, lcdTall;
    header::SaveChip savePending, saveIdle, saveOld;
    header::JogWheel jogStopped, jogPlaying;
    header::TrimKnob trimA, trimB;
    AttachTray tray;
    mivodaw::live::LiveDeck liveDeck, liveEmpty;
    header::PortalFoot portal, portalNarrow;
    std::unique_ptr<faces::FaustFace> faustFace;
    juce::OwnedArray<faces::FaceKnob> faustKnobs;
    std::unique_ptr<faces::VaultFace> vaultFace, emptyVault;
    juce::OwnedArray<faces::VaultKnob> vaultKnobs;
    std::unique_ptr<faces::Chrome> chromeTinted;
    std::unique_ptr<factory::Pot> pots[3];
    mivodaw::SpectrumAnalyser spectrum;
    // Holds one value per spectrum bin and has no initial value of its own; the last loop of the
    // gallery's constructor fills all 72 entries before a paint can read them.
    float reference[72];

    // The cast is to a reference, so it throws std::bad_cast when the default look and feel is of
    // another type. The program's own look must be installed before a gallery is built.
    Parts() : lnf (dynamic_cast<MivoLookAndFeel&> (juce::LookAndFeel::getDefaultLookAndFeel())) {}
};

KitGallery::KitGallery() : parts (std::make_unique<Parts>())
{
    auto& p = *parts;
    // One reading of the clock serves the whole constructor, so the ages given below are exact
    // relative to each other.
    const auto now = theme::nowMs();

    // Buttons of every style.
    struct B
    {
        const char* id;
        const char* text;
        bool toggled;
        bool enabled;
        bool lane;
    };
    // The columns are ID, text, toggled, enabled and lane look. The paint routine has a width and
    // a height for each row, matched by index over all 26 buttons, so a row added, removed or
    // moved here needs the same change in both of those lists.
    const B specs[] = {
        { "primary", "Send", false, true, false },    { "primary", "COMPOSE", false, false, false },
        { "danger", "Delete", false, true, false },   { "confirm", "KEEP", false, true, false },
        { "keycap", "TAP", false, true, false },       { "keycap", "CLK", true, true, false },
        { "", "Plain", false, true, false },           { "", "On", true, true, false },
        { "segment", "BARS", true, true, false },      { "segment", "BEATS", false, true, false },
        { "row", "Open project folder", false, true, false }, { "rowdanger", "Sign out", false, true, false },
        { "glyph:folder", "Songs", false, true, false }, { "glyph:wave", "Audio", false, true, false },
        { "glyph:plus", "Track", false, true, false },   { "glyph:out", "Export", false, true, false },
        { "glyph:plug", "Plug-ins", false, true, false }, { "glyph:clock", "History", false, true, false },
        { "glyph:spark", "Producer", true, true, false }, { "mute", "M", true, true, false },
        { "solo", "S", false, true, false },            { "solo", "S", true, true, false },
        { "mute", "M", true, true, true },              { "mute", "M", false, true, true },
        { "solo", "S", true, true, true },              { "solo", "S", false, true, true },
    };
    for (const auto& s : specs)
    {
        auto* b = p.buttons.add (new juce::TextButton (s.text));
        // The ID is also what the sheet prints under the button; an empty one is printed as
        // "(plain)".
        b->setComponentID (s.id);
        b->setClickingTogglesState (true);
        b->setToggleState (s.toggled, juce::dontSendNotification);
        b->setEnabled (s.enabled);
        if (s.lane)
            b->setLookAndFeel (&LaneHardwareLnF::shared());
    }

    // Sliders: plain faders, lane sliders, a rotary and a vertical.
    auto addSlider = [&] (juce::Slider::SliderStyle style, double lo, double hi, double v, bool lane)
    {
        auto* s = p.sliders.add (new juce::Slider (style, juce::Slider::NoTextBox));
        // The range must come before the value, because a slider holds its value inside its range.
        // With the default range of 0 to 10, the bipolar -0.4 would become 0 and stay there.
        s->setRange (lo, hi);
        s->setValue (v, juce::dontSendNotification);
        if (lane)
            s->setLookAndFeel (&LaneHardwareLnF::shared());
        return s;
    };
    // The order of these seven calls is the order of the places and the names in the paint
    // routine, which are matched by index.
    addSlider (juce::Slider::LinearHorizontal, 0.0, 1.0, 0.62, false);
    addSlider (juce::Slider::LinearHorizontal, -1.0, 1.0, -0.4, false);
    addSlider (juce::Slider::LinearHorizontal, 0.0, 1.0, 0.75, true);
    addSlider (juce::Slider::LinearHorizontal, -1.0, 1.0, 0.35, true);
    addSlider (juce::Slider::RotaryHorizontalVerticalDrag, 0.0, 1.0, 0.66, false);
    addSlider (juce::Slider::RotaryHorizontalVerticalDrag, 0.0, 1.0, 0.0, false);
    addSlider (juce::Slider::LinearVertical, 0.0, 1.0, 0.4, false);

    p.sevenSeg.setComponentID ("sevenseg");
    p.sevenSeg.setName ("BPM");
    p.sevenSeg.setText ("128.0", juce::dontSendNotification);
    p.plainLabel.setText ("Plain label", juce::dontSendNotification);

    for (auto* c : { &p.plainCombo, &p.genreCombo, &p.snapCombo })
    {
        // Item IDs start at 1 because a combo box uses 0 to mean that nothing is selected.
        c->addItem ("Off", 1);
        c->addItem ("House", 2);
        c->addItem ("1/16", 3);
    }
    p.plainCombo.setSelectedId (2, juce::dontSendNotification);
    p.genreCombo.setComponentID ("genre");
    p.genreCombo.setSelectedId (2, juce::dontSendNotification);
    p.snapCombo.setComponentID ("snapjewel");
    // This box shows the first item, "Off", while the other two show "House", so the sheet has the
    // snap style in its off state.
    p.snapCombo.setSelectedId (1, juce::dontSendNotification);
    p.editor.setText ("ask the producer...");

    // Ghost glass over three lanes, and a running accept flash.
    for (auto* gg : { &p.ghost, &p.verdict })
    {
        // The panes are 40 px high at a step of 46, which gives the tops 6, 52 and 98. The paint
        // routine draws its fake lanes with the same step and offsets, so these numbers and those
        // must change together or the glass slides off the lanes.
        gg->panes = { { 8, 6, 300, 40 }, { 8, 52, 300, 40 }, { 8, 98, 300, 40 } };
        gg->paneNames = { "Bass", "Keys", "Drums" };
    }
    p.ghost.phase = 2;
    p.ghost.previousPhase = 1;
    // The change from phase 1 to phase 2 is set five seconds back, so the glass is drawn well
    // after it and not at its start.
    p.ghost.phaseChangedAtMs = now - 5000;
    // This takes the panes assigned in the loop above, so it has to follow that loop; earlier,
    // there would be no panes to take.
    p.verdict.verdictPanes = p.verdict.panes;
    p.verdict.verdictAccepted = true;
    p.verdict.verdictDurationMs = 470;
    // 235 ms is half of the 470 ms duration, which puts the flash at 50 %. The paint routine sets
    // the start again, because this value grows older between construction and painting.
    p.verdict.verdictStartMs = now - 235;
    p.verdict.phase = 0;

    // The first two notices carry an action label and a callback, the last two have neither, so
    // both layouts are on the sheet. The second one is stamped again by index in the paint
    // routine, so it has to stay at index 1.
    p.errors.items = { { "RETRY", "Could not open audio device hw:1 - using the default output", [] {}, now - 5000 },
                       { "RELEASE", "Plug-in 'SuperVerb' crashed last session and is quarantined", [] {}, now },
                       { {}, "Export failed: disk full", {}, now - 3000 },
                       { {}, "one more", {}, now } };

    // The last row is the refused case, with its flag false and a reason in place of a
    // destination.
    p.drops.items = { { "lead_vocal_take3.wav", "new audio lane 'lead vocal take3' at the playhead", true },
                      { "chords.mid", "notes onto lane 'Keys'", true },
                      { "reference.mp3", "reference player", true },
                      { "notes.docx", "no destination for .docx", false } };
    p.drops.moreCount = 2;
    p.drops.audioIncoming = true;

    p.stage.reveal = 1.0f;
    p.stage.rack = { 220, 40, 250, 270 };
    p.stage.key = "F# minor";
    p.stage.bpm = 124.0;
    p.stage.lengthBars = 96;
    p.stage.trackCount = 11;
    // Names and notes are parallel lists of six; a section added to one needs an entry in the
    // other.
    p.stage.sectionNames = { "Intro", "Verse", "Chorus", "Verse", "Bridge", "Outro" };
    p.stage.sectionNotes = { "1", "9", "25", "41", "57", "81" };
    p.stage.currentSection = 2;

    // The device deck over a frosted snapshot, seating a face window.
    p.faustFace = std::make_unique<faces::FaustFace> (mivodaw::deviceStyleFor ("Rhodes Keys"));
    p.vaultFace = std::make_unique<faces::VaultFace> (mivodaw::deviceStyleFor ("Bus Compressor"));

    // Portals and the rest of the header widgets.
    p.lcdSmall.positionText = [] { return juce::String ("17.3.2 | 0:33.8"); };
    p.lcdSmall.beatPhase = [] { return 0.15f; };
    p.lcdTall.positionText = [] { return juce::String ("105.1.1 | 3:27.4"); };
    p.lcdTall.statusText = [] { return juce::String ("124 BPM  4/4  F# MINOR"); };
    p.lcdTall.beatPhase = [] { return 0.7f; };

    p.savePending.isPending = [] { return true; };
    p.savePending.ticksLeft = [] { return 41; };
    p.saveIdle.isPending = [] { return false; };
    // The time is captured by value because the callback runs during painting, long after this
    // local variable is gone. The save is 12 seconds old at construction; the third chip uses 600
    // seconds, ten minutes, for its old state.
    p.saveIdle.lastSaveMs = [now] { return (std::uint32_t) (now - 12000u); };
    // The end of the flash lies 100 seconds ahead, so the click flash still shows on a sheet
    // painted within that time.
    p.saveIdle.flashUntilMs = now + 100000u;
    p.saveOld.isPending = [] { return false; };
    p.saveOld.lastSaveMs = [now] { return (std::uint32_t) (now - 600000u); };

    p.jogStopped.platterBeats = 0.0;
    p.jogPlaying.platterBeats = 1.5;
    p.jogPlaying.playing = true;
    p.trimA.setRange (-12.0, 12.0);
    // One trim sits off centre in a range about zero and the other at the very bottom of its
    // range, so the two show different pointer positions.
    p.trimA.setValue (3.0, juce::dontSendNotification);
    p.trimB.setRange (0.0, 1.0);
    p.trimB.setValue (0.0, juce::dontSendNotification);

    for (auto name : { "vocal_sketch.png", "chord_chart_final_version_2.pdf", "groove.mid", "mix_notes.txt" })
    {
        AttachTray::Chip chip;
        // Only the path is built here; the file is not opened, so none of the four has to exist.
        chip.file = juce::File ("/tmp").getChildFile (name);
        if (juce::String (name).endsWith (".png"))
        {
            juce::Image thumb (juce::Image::ARGB, 40, 26, true);
            juce::Graphics tg (thumb);
            tg.setGradientFill (juce::ColourGradient (theme::violet, 0, 0, theme::accent, 40, 26, false));
            tg.fillRect (thumb.getBounds());
            // An image is a shared handle to its pixels, so the chip keeps the gradient after the
            // local handle goes out of scope. Only the .png chip gets a thumbnail; the other three
            // are drawn without one.
            chip.thumbnail = thumb;
        }
        p.tray.chips.push_back (chip);
    }
    p.tray.hiddenCount = 3;

    const char* potNames[] = { "Cutoff", "Resonance", "Drive", "Decay" };
    const float potValues[] = { 0.62f, 0.35f, 0.8f, 0.2f };
    for (int i = 0; i < 4; ++i)
    {
        auto* pot = p.liveDeck.pots.add (new factory::Pot (potNames[i], theme::accent, 0.0f, 1.0f, false));
        pot->setValue (potValues[i], juce::dontSendNotification);
        // The third pot shows a fixed text in place of its number: its value is 0.8 but it reads
        // "+4.8 dB".
        if (i == 2)
            pot->valueText = [] { return juce::String ("+4.8 dB"); };
        // Being in the deck's list of pots is not enough to be drawn: painting the deck reaches a
        // pot only as a visible child.
        p.liveDeck.addAndMakeVisible (pot);
    }
    p.liveDeck.trackName = [] { return juce::String ("Acid Bass"); };
    p.liveDeck.accentColour = [] { return theme::orange; };
    p.liveDeck.hasBoundDevice = [] { return true; };
    p.liveDeck.masterGainDb = [] { return -3.0; };
    p.liveDeck.bandAmount = [] { return 1.2; };

    p.portal.micHot = [] { return true; };
    p.portal.syncMode = [] { return 1; };
    p.portal.linkPeers = [] { return 2; };
    // The hover is set by hand, since no mouse moves over the sheet. The narrow portal gets none
    // of these settings and is painted with its defaults.
    p.portal.hoverSocket = "sync";

    p.pots[0] = std::make_unique<factory::Pot> ("Volume", theme::accent, -24.0f, 6.0f, false);
    p.pots[0]->setValue (-6.0, juce::dontSendNotification);
    p.pots[1] = std::make_unique<factory::Pot> ("Pan", theme::violet, -1.0f, 1.0f, true);
    p.pots[1]->setValue (0.3, juce::dontSendNotification);
    p.pots[1]->automated = true;
    p.pots[2] = std::make_unique<factory::Pot> ("Mix", theme::green, 0.0f, 1.0f, false);
    p.pots[2]->setValue (0.5, juce::dontSendNotification);
    // The three pots cover different states: a plain one, an automated one with a range about
    // zero, and one that is not live but both modulated and touched by hand.
    p.pots[2]->live = false;
    p.pots[2]->modulated = true;
    p.pots[2]->handTouched = true;

    for (int i = 0; i < 72; ++i)
    {
        p.spectrum.levels[i] = pseudoSpectrum (i, 0.0f);
        // The peaks lie 0.08 above the levels and are capped at 1. For bin 0 the level is 0.72,
        // the peak 0.80 and the reference about 0.75, from (0.72 + 0.12 * sin 1.3) * 0.9.
        p.spectrum.peaks[i] = std::min (1.0f, pseudoSpectrum (i, 0.0f) + 0.08f);
        p.reference[i] = pseudoSpectrum (i, 1.3f) * 0.9f;
    }
}

KitGallery::~KitGallery()
{
    // The widgets still exist here, because the parts are destroyed only after this body. Null
    // makes a widget fall back to the inherited look, so none of them points to the shared lane
    // look while it is torn down. For a widget that was given no look of its own, the call changes
    // nothing.
    for (auto* b : parts->buttons)
        b->setLookAndFeel (nullptr);
    for (auto* s : parts->sliders)
        s->setLookAndFeel (nullptr);
}

juce::Image KitGallery::render (float scale)
{
    // The size is rounded to whole pixels after scaling, so a scale of 1.5 gives one and a half
    // times the sheet's width and height. The image starts out cleared, and the software type
    // keeps it in memory that the processor draws into.
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) width * scale), juce::roundToInt ((float) height * scale), true,
                       juce::SoftwareImageType());
    juce::Graphics g (image);
    // The scale goes on the context before painting, so the sheet's coordinates stay the same at
    // every output size.
    g.addTransform (juce::AffineTransform::scale (scale));
    paint (g);
    return image;
}

void KitGallery::paint (juce::Graphics& g)
{
    auto& p = *parts;
    auto& lnf = p.lnf;
    const auto now = theme::nowMs();

    theme::drawRoomBackdrop (g, { 0, 0, width, height });
    theme::fillSparkle (g, theme::lilac, { 22.0f, 18.0f, 18.0f, 18.0f });
    theme::drawEngravedText (g, { 50, 14, 600, 26 }, theme::fontOf (19.0f, juce::Font::bold), "MIVO DAW  -  DRAWING KIT",
                             juce::Justification::centredLeft, theme::text);
    theme::drawEngravedText (g, { 380, 14, 1090, 26 }, theme::monoOf (9.5f), "every painter, style, overlay and widget",
                             juce::Justification::centredRight, theme::textDim);

    // ---------------------------------------------------------------- palette and fonts
    {
        const Rectangle<float> r (20, 50, 700, 260);
        section (g, r, "PALETTE, TRACK COLOURS AND FONTS");
        const std::pair<const char*, juce::Colour> palette[] = {
            { "base0", theme::base0 }, { "base1", theme::base1 }, { "base2", theme::base2 }, { "base3", theme::base3 },
            { "base4", theme::base4 }, { "base5", theme::base5 }, { "base6", theme::base6 }, { "base7", theme::base7 },
            { "base8", theme::base8 }, { "text", theme::text },   { "dim", theme::textDim }, { "faint", theme::textFaint },
            { "accent", theme::accent }, { "violet", theme::violet }, { "green", theme::green }, { "green2", theme::green2 },
            { "orange", theme::orange }, { "pink", theme::pink }, { "red", theme::red },     { "yellow", theme::yellow },
            { "lilac", theme::lilac },
        };
        // The count has to match the 21 entries above. At a step of 32 px the last swatch ends 16
        // + 20 * 32 + 28 = 684 px into a card that is 700 wide, so there is no room for another
        // one in this row.
        for (int i = 0; i < 21; ++i)
        {
            const float x = r.getX() + 16.0f + (float) i * 32.0f, y = r.getY() + 34.0f;
            g.setColour (palette[i].second);
            g.fillRoundedRectangle (x, y, 28.0f, 26.0f, 4.0f);
            g.setColour (juce::Colours::white.withAlpha (0.12f));
            g.drawRoundedRectangle (x + 0.5f, y + 0.5f, 27.0f, 25.0f, 4.0f, 1.0f);
            caption (g, palette[i].first, x - 2.0f, y + 28.0f, 32.0f);
        }
        for (int i = 0; i < 10; ++i)
        {
            const float x = r.getX() + 16.0f + (float) i * 46.0f, y = r.getY() + 82.0f;
            theme::drawLabelPlate (g, mivodaw::trackColour (juce::String(), i), "Trk " + juce::String (i + 1),
                                   theme::labelFont (7.5f), true, { x, y, 42.0f, 18.0f }, 0.2f, 0.9f);
        }
        const char* sounds[] = { "fx_reverb", "marimba", "808 kick", "sub bass", "rhodes", "sax", "acid lead", "warm pad", "custom" };
        for (int i = 0; i < 9; ++i)
        {
            const float x = r.getX() + 16.0f + (float) i * 74.0f, y = r.getY() + 108.0f;
            g.setColour (theme::soundCategoryColour (sounds[i]));
            g.fillEllipse (x, y + 3.0f, 8.0f, 8.0f);
            g.setColour (theme::textDim);
            g.setFont (theme::uiFont (10.0f));
            g.drawText (sounds[i], Rectangle<float> (x + 12.0f, y, 60.0f, 14.0f), juce::Justification::centredLeft, true);
        }
        float fy = r.getY() + 132.0f;
        // Each call draws one line and moves the shared y on by the font's height plus 6, so the
        // order of the calls is the layout, and a larger font pushes down everything after it,
        // including the engraved label below.
        auto specimen = [&] (const juce::Font& f, const juce::String& t, juce::Colour c)
        {
            g.setFont (f);
            g.setColour (c);
            g.drawText (t, Rectangle<float> (r.getX() + 16.0f, fy, r.getWidth() - 32.0f, f.getHeight() + 4.0f),
                        juce::Justification::centredLeft, true);
            fy += f.getHeight() + 6.0f;
        };
        specimen (theme::uiFont (13.0f), "Inter Regular 13 - the agent proposes, you keep or pass", theme::text);
        specimen (theme::uiFontBold (13.0f), "Inter SemiBold 13 - KEEP / PASS / EXPLAIN", theme::text);
        specimen (theme::monoFont (11.0f), "JetBrains Mono Bold 11 - 0123456789 | 1.1.1 | 0:00.0", theme::accent.brighter (0.3f));
        // The text holds a middle dot written as two UTF-8 bytes; the plain string constructor
        // expects ASCII, hence the explicit conversion.
        specimen (theme::monoFontPlain (10.0f), juce::String::fromUTF8 ("JetBrains Mono Regular 10 - -6.0 dB  48k \xc2\xb7 256  5.3 ms"), theme::textDim);
        theme::drawEngravedText (g, Rectangle<float> (r.getX() + 16.0f, fy, 400.0f, 12.0f).toNearestInt(), theme::labelFont (8.0f),
                                 "LABEL FONT 8 - ENGRAVED", juce::Justification::centredLeft, theme::textFaint);
    }

    // ---------------------------------------------------------------- buttons
    {
        const Rectangle<float> r (740, 50, 740, 260);
        section (g, r, "BUTTON STYLES (MIVOLOOKANDFEEL AND LANE HARDWARE)");
        // Widths and heights belong to the buttons by index, in the order in which the constructor
        // made them. The loop runs over the buttons, so each button needs an entry in both lists.
        const int widths[] = { 90, 90, 90, 90, 56, 56, 90, 90, 70, 70, 200, 200, 100, 100, 100, 100, 110, 110, 120, 22, 22, 22, 24, 24, 24, 24 };
        const int heights[] = { 28, 28, 28, 28, 24, 24, 28, 28, 24, 24, 28, 28, 28, 28, 28, 28, 28, 28, 28, 16, 16, 16, 16, 16, 16, 16 };
        float x = r.getX() + 16.0f, y = r.getY() + 34.0f;
        for (int i = 0; i < p.buttons.size(); ++i)
        {
            auto* b = p.buttons[i];
            // A button that would pass the right margin at 1466 starts a new row 42 px lower. The
            // eighth one is the first to do so: it would start at 1402 and end at 1492, so it goes
            // back to 756.
            if (x + (float) widths[i] > r.getRight() - 14.0f)
            {
                x = r.getX() + 16.0f;
                y += 42.0f;
            }
            b->setBounds ((int) x, (int) y, widths[i], heights[i]);
            paintAt (g, *b);
            caption (g, b->getComponentID().isEmpty() ? juce::String ("(plain)") : b->getComponentID(), x - 10.0f,
                     y + (float) heights[i] + 2.0f, (float) widths[i] + 20.0f);
            x += (float) widths[i] + 12.0f;
        }
        // Highlighted and pressed states drawn directly.
        y += 42.0f;
        // One button is reused for all six samples and is not painted as a component. The hover
        // and pressed flags go straight to the look and feel, because a button with no mouse near
        // it would not report either state.
        juce::TextButton probe ("Hover");
        x = r.getX() + 16.0f;
        for (auto [id, hl, down] : { std::tuple { "", true, false }, std::tuple { "", false, true }, std::tuple { "primary", true, false },
                                     std::tuple { "primary", false, true }, std::tuple { "row", true, false }, std::tuple { "keycap", false, true } })
        {
            probe.setComponentID (id);
            probe.setBounds (0, 0, juce::String (id) == "row" ? 150 : 96, 28);
            probe.setButtonText (juce::String (hl ? "Hover " : "Down ") + (juce::String (id).isEmpty() ? "plain" : id));
            juce::Graphics::ScopedSaveState s (g);
            // The probe stays at 0, 0 and the context moves instead, since the look and feel draws
            // from the button's own corner and takes only the size from it.
            g.setOrigin ((int) x, (int) y);
            lnf.drawButtonBackground (g, probe, {}, hl, down);
            lnf.drawButtonText (g, probe, hl, down);
            x += (float) probe.getWidth() + 10.0f;
        }
    }

    // ---------------------------------------------------------------- sliders, labels, combos
    {
        // From this card on, the contents have sheet coordinates of their own and the rectangle
        // serves only to draw the card. Moving a card therefore means moving the numbers inside
        // its block as well.
        const Rectangle<float> r (20, 326, 700, 250);
        section (g, r, "SLIDERS, LABELS, COMBO BOXES, TEXT");
        const Rectangle<int> places[] = { { 36, 370, 180, 24 }, { 236, 370, 180, 24 }, { 36, 410, 180, 16 },
                                          { 236, 410, 180, 16 }, { 440, 356, 60, 70 }, { 510, 356, 60, 70 },
                                          { 590, 356, 30, 100 } };
        const char* names[] = { "fader 0..1", "bipolar -1..1", "lane fader", "lane bipolar", "rotary", "rotary at 0", "V4 vertical" };
        for (int i = 0; i < p.sliders.size(); ++i)
        {
            p.sliders[i]->setBounds (places[i]);
            paintAt (g, *p.sliders[i]);
            caption (g, names[i], (float) places[i].getX() - 20.0f, (float) places[i].getBottom() + 2.0f, (float) places[i].getWidth() + 40.0f);
        }
        p.sevenSeg.setBounds (36, 450, 110, 30);
        paintAt (g, p.sevenSeg);
        p.plainLabel.setBounds (160, 450, 100, 30);
        paintAt (g, p.plainLabel);
        p.plainCombo.setBounds (36, 494, 130, 26);
        p.genreCombo.setBounds (180, 494, 130, 26);
        p.snapCombo.setBounds (324, 494, 110, 26);
        for (auto* c : { &p.plainCombo, &p.genreCombo, &p.snapCombo })
            paintAt (g, *c);
        caption (g, "sevenseg", 36, 482, 110);
        caption (g, "plain / genre / snapjewel", 36, 522, 400);
        p.editor.setBounds (450, 494, 240, 30);
        paintAt (g, p.editor);
        juce::ScrollBar bar (true);
        // The bar object is there only because the call requires one; the geometry comes from the
        // arguments. The first track runs from 350 to 470 with its thumb at 370 to 420 and idle,
        // the second has its thumb at 400 to 440 with the mouse over it.
        lnf.drawScrollbar (g, bar, 650, 350, 12, 120, true, 370, 50, false, false);
        lnf.drawScrollbar (g, bar, 670, 350, 12, 120, true, 400, 40, true, false);
        caption (g, "scroll", 640, 472, 50);
    }

    // ---------------------------------------------------------------- menus and tooltip
    {
        const Rectangle<float> r (740, 326, 740, 330);
        section (g, r, "MENUS, MENU BAR AND TOOLTIP");
        {
            juce::Graphics::ScopedSaveState s (g);
            // Inside this block the menu has its own coordinates from 0, 0, and the clip keeps the
            // rows from drawing past its 330 by 252 area.
            g.setOrigin (760, 396);
            g.reduceClipRegion (0, 0, 330, 252);
            lnf.drawPopupMenuBackground (g, 330, 252);
            // The rows receive a bare pointer, so the icon must be held by a variable that
            // outlives the calls. The same goes for the two swatch colours.
            const auto icon = folderIcon();
            const juce::Colour swatch = theme::pink;
            int y = 8;
            // The flags are separator, active, highlighted, ticked and submenu, in that order.
            // Each row moves y on by its own height: from 8, the header leads to 30 and the eight
            // rows end at 200, within the menu's height of 252.
            auto item = [&] (int h, bool sep, bool active, bool hl, bool ticked, bool sub, const juce::String& text,
                             const juce::String& key, const juce::Drawable* ic, const juce::Colour* tc)
            {
                lnf.drawPopupMenuItem (g, { 7, y, 316, h }, sep, active, hl, ticked, sub, text, key, ic, tc);
                y += h;
            };
            lnf.drawPopupMenuSectionHeader (g, { 7, y, 316, 22 }, "Effects");
            y += 22;
            item (24, false, true, true, false, false, "Reverb  -  plate hall", "Ctrl+R", nullptr, nullptr);
            item (24, false, true, false, true, false, "Delay  -  dotted eighth ping-pong", {}, nullptr, nullptr);
            item (24, false, true, false, false, true, "Open recent", {}, icon.get(), nullptr);
            item (24, false, false, false, false, false, "Stop Current Run", "Esc", nullptr, nullptr);
            item (10, true, true, false, false, false, {}, {}, nullptr, nullptr);
            item (24, false, true, false, false, false, "Colour-safe palette (deuteranopia / protanopia)", {}, nullptr, nullptr);
            // The colour rows pass a blank text and hand over their colour by pointer; the other
            // rows pass null there, which leaves the text colour to the look and feel.
            item (20, false, true, false, true, false, " ", {}, nullptr, &swatch);
            const juce::Colour swatch2 = theme::green;
            item (20, false, true, true, false, false, " ", {}, nullptr, &swatch2);
        }
        {
            juce::Graphics::ScopedSaveState s (g);
            g.setOrigin (760, 356);
            // The bar has no menu model, so it would have no items of its own; it only fills the
            // parameter, and the three titles are drawn by explicit calls.
            juce::MenuBarComponent bar;
            lnf.drawMenuBarBackground (g, 600, 28, false, bar);
            const char* items[] = { "FILE", "EDIT", "THE ROOM" };
            for (int i = 0; i < 3; ++i)
            {
                juce::Graphics::ScopedSaveState s2 (g);
                g.setOrigin (i * 110, 0);
                // The first title is idle, the second hovered and the third open. Each is drawn
                // from 0, 0 in its own saved state, so the 110 px steps do not add up.
                lnf.drawMenuBarItem (g, 100, 28, i, items[i], i == 1, i == 2, true, bar);
            }
        }
        {
            const juce::String tip = "every edit autosaves - the chip breathes while a write is pending  -  ctrl+S saves now";
            // The look and feel works out the box as for a mouse at 1110, 420 inside the given
            // area, so the sample has the size and position that a real tooltip would get. The
            // drawing call then needs only the size, from a moved origin.
            const auto tb = lnf.getTooltipBounds (tip, { 1110, 420 }, { 1100, 400, 370, 240 });
            juce::Graphics::ScopedSaveState s (g);
            g.setOrigin (tb.getPosition());
            lnf.drawTooltip (g, tip, tb.getWidth(), tb.getHeight());
        }
    }

    // ---------------------------------------------------------------- hardware
    {
        const Rectangle<float> r (20, 592, 700, 300);
        section (g, r, "KNOBS, METERS, LEDS, SCREWS");
        const float values[] = { 0.0f, 0.35f, 0.7f, 1.0f };
        for (int i = 0; i < 4; ++i)
            theme::drawKnob (g, { 36.0f + (float) i * 70.0f, 626.0f, 60.0f, 60.0f }, values[i], 1.0f, i == 3 ? theme::orange : theme::accent,
                             false, juce::Colours::transparentBlack);
        theme::drawKnob (g, { 316.0f, 626.0f, 60.0f, 60.0f }, 0.3f, 1.0f, theme::violet, true, juce::Colours::transparentBlack);
        theme::drawKnob (g, { 386.0f, 626.0f, 60.0f, 60.0f }, 0.8f, 1.0f, theme::green, true, juce::Colour (0xff2e6b55u));
        // This one is smaller and drawn with 0.5 where the others have 1; it is the sample that
        // the caption below calls 50 %.
        theme::drawKnob (g, { 456.0f, 636.0f, 40.0f, 40.0f }, 0.5f, 0.5f, theme::accent, false, juce::Colours::transparentBlack);
        caption (g, "knobs 0 / .35 / .7 / 1, bipolar, coloured body, 50 %", 36, 690, 470, juce::Justification::centredLeft);
        for (int i = 0; i < 5; ++i)
            theme::drawSmallKnob (g, theme::orange, i == 4 ? juce::Colour (0xff6b4e2eu) : juce::Colours::transparentBlack,
                                  { 516.0f + (float) i * 38.0f, 632.0f, 32.0f, 32.0f }, (float) i / 4.0f, 1.0f);
        caption (g, "small knobs", 516, 690, 190);

        const float levels[] = { 0.0f, 0.3f, 0.66f, 0.95f, 1.0f };
        for (int i = 0; i < 5; ++i)
            theme::drawMeterBar (g, { 40.0f + (float) i * 20.0f, 712.0f, 10.0f, 90.0f }, levels[i], theme::green2, theme::yellow);
        caption (g, "meter bars", 36, 806, 100);
        theme::drawStateChip (g, theme::green2, theme::yellow, false, Rectangle<float> (150, 716, 60, 8), 0.7f);
        theme::drawStateChip (g, theme::textDim, theme::orange, false, Rectangle<float> (150, 732, 30, 7), 0.93f);
        theme::drawStateChip (g, theme::green, theme::pink, true, Rectangle<float> (220, 712, 8, 60), 0.5f);
        caption (g, "state chips", 140, 776, 100);

        // Four radii with three LEDs each, at a step of 22 px, carry x from 270 to 270 + 12 * 22 =
        // 534, which is where the single lit LED after the loop goes.
        float lx = 270.0f;
        for (float radius : { 1.6f, 2.2f, 3.0f, 4.5f })
        {
            for (auto [c, lit] : { std::pair { theme::green, true }, std::pair { theme::pink, true }, std::pair { theme::accent, false } })
            {
                theme::drawLed (g, c, lit, lx, 724.0f, radius);
                lx += 22.0f;
            }
        }
        theme::drawLitLed (g, theme::yellow, lx, 724.0f, 4.0f);
        caption (g, "LEDs r 1.6 / 2.2 / 3 / 4.5 (lit, lit, dark) and a lit LED", 260, 740, 300, juce::Justification::centredLeft);
        // The index covers the four combinations of two choices: the first flag alternates, and
        // the last two domes have a tint while the first two have none.
        for (int i = 0; i < 4; ++i)
            theme::drawDomeSprite (g, i % 2 == 1, i < 2 ? juce::Colours::transparentBlack : theme::accent, i >= 2, 290.0f + (float) i * 34.0f,
                                   778.0f, 12.0f, 1.0f);
        caption (g, "domes", 270, 796, 140);
        for (int v = 0; v < 5; ++v)
            theme::drawScrew (g, v, 440.0f + (float) v * 22.0f, 778.0f, 4.0f);
        theme::drawRackEar (g, { 560.0f, 712.0f, 140.0f, 90.0f }, 10.0f, 3.0f);
        caption (g, "screws (5 variants) and a rack ear", 430, 796, 280, juce::Justification::centredLeft);

        theme::drawHardwareButton (g, theme::green, { 40.0f, 830.0f, 44.0f, 18.0f }, 1.0f);
        theme::drawHardwareButton (g, theme::orange, { 96.0f, 830.0f, 44.0f, 18.0f }, 1.0f);
        theme::drawHardwareButton (g, theme::accent, { 152.0f, 826.0f, 30.0f, 26.0f }, 1.0f);
        caption (g, "hardware buttons", 36, 856, 150);
        theme::drawLabelChip (g, theme::accent, { 200.0f, 828.0f, 110.0f, 22.0f }, 0.12f, 0.4f, "Verse 2 chips", theme::labelFont (8.5f));
        theme::drawLabelPlate (g, theme::orange, "DRUM BUS", theme::labelFont (8.0f), true, { 320.0f, 828.0f, 110.0f, 22.0f }, 0.3f, 0.9f);
        theme::drawLabelPlate (g, theme::violet, "no tally", theme::labelFont (8.0f), false, { 440.0f, 828.0f, 90.0f, 22.0f }, 0.05f, 0.0f);
        caption (g, "label chip and plates", 200, 856, 330);
        theme::drawReliefBox (g, juce::Colour (0xff2b3346u), { 546.0f, 824.0f, 70.0f, 30.0f }, 2.2f, 2.6f, 0.8f, 0.6f, 18.0f, 0.35f, 1.0f, 0.5f);
        theme::drawInsetScreen (g, { 628.0f, 824.0f, 76.0f, 30.0f }, 4.0f);
        g.setColour (juce::Colour (0xff9fe0c0u));
        g.setFont (theme::monoOf (10.0f, juce::Font::bold));
        g.drawText ("-6.0 dB", Rectangle<float> (628, 824, 76, 30), juce::Justification::centred, false);
        caption (g, "relief box / inset screen", 546, 856, 160);
    }

    // ---------------------------------------------------------------- painters
    {
        const Rectangle<float> r (740, 672, 740, 220);
        section (g, r, "BUTTON, GLOW AND SEGMENT PAINTERS");
        theme::drawButtonBase (g, false, false, { 760.0f, 706.0f, 80.0f, 26.0f }, 7.0f);
        theme::drawButtonBase (g, true, false, { 852.0f, 706.0f, 80.0f, 26.0f }, 7.0f);
        theme::drawButtonBase (g, false, true, { 944.0f, 706.6f, 80.0f, 26.0f }, 7.0f);
        caption (g, "button base: idle / hover / down", 760, 736, 264);
        theme::drawLitButton (g, theme::accent, false, { 1040.0f, 706.0f, 70.0f, 26.0f }, 7.0f, 0.0f);
        theme::drawLitButton (g, theme::green, true, { 1122.0f, 706.0f, 70.0f, 26.0f }, 7.0f, 0.6f);
        theme::drawLitButton (g, theme::pink, false, { 1204.0f, 706.0f, 70.0f, 26.0f }, 7.0f, 1.0f);
        caption (g, "lit buttons glow 0 / .6 / 1", 1040, 736, 234);
        theme::drawRaisedCard (g, theme::base4, { 1294.0f, 702.0f, 170.0f, 70.0f }, 10.0f, 1.0f);
        g.setColour (theme::text);
        g.setFont (theme::uiFontBold (11.0f));
        g.drawText ("Raised card", Rectangle<float> (1306, 710, 150, 16), juce::Justification::centredLeft, false);
        theme::drawOutline (g, theme::accent, { 770.0f, 766.0f, 80.0f, 30.0f }, 8.0f, 2.5f);
        caption (g, "outline", 770, 800, 80);
        theme::fillSparkle (g, theme::lilac, { 870.0f, 762.0f, 36.0f, 36.0f });
        theme::fillSquircle (g, theme::accent.withAlpha (0.7f), { 920.0f, 764.0f, 34.0f, 34.0f });
        caption (g, "sparkle / squircle", 860, 800, 110);
        theme::drawSevenSegment (g, "128.50", theme::accent.brighter (0.35f), { 980.0f, 766.0f, 110.0f, 28.0f });
        theme::drawSevenSegment (g, "-12", theme::orange, { 1100.0f, 770.0f, 60.0f, 20.0f });
        theme::drawSevenSegment (g, "12.5", theme::green, { 1170.0f, 770.0f, 40.0f, 20.0f });
        caption (g, "seven-segment (fitted)", 980, 800, 230);
        theme::drawGlowFrame (g, { 1236.0f, 790.0f, 100.0f, 40.0f });
        caption (g, "glow frame", 1236, 836, 100);
        // The ground is filled first and the shadow is then drawn for the same rectangle, so the
        // fill cannot cover it.
        g.setColour (theme::base2);
        g.fillRect (1366.0f, 800.0f, 90.0f, 40.0f);
        theme::drawPanelShadow (g, { 1366.0f, 800.0f, 90.0f, 40.0f });
        caption (g, "panel shadow", 1366, 846, 90);
        const char* cats[] = { "drum", "bass", "keys", "lead", "pad", "strings", "guitar", "vocal", "sampler", "effect", "utility", "voice" };
        for (int i = 0; i < 12; ++i)
        {
            const float x = 760.0f + (float) i * 38.0f;
            // The "voice" icon borrows the colour of "lead"; the other names look up their own.
            // Comparing through a string object compares the letters, whereas two bare character
            // pointers would compare addresses.
            theme::drawCategoryIcon (g, cats[i], theme::soundCategoryColour (cats[i] == juce::String ("voice") ? "lead" : cats[i]),
                                     { x, 820.0f, 20.0f, 20.0f });
            caption (g, cats[i], x - 8.0f, 846.0f, 36.0f);
        }
    }

    // ---------------------------------------------------------------- plates, frames, traces
    {
        const Rectangle<float> r (20, 908, 1460, 250);
        section (g, r, "PLATES, FRAMES, BACKDROPS AND SPECTRUM TRACES");
        theme::drawPanelSurface (g, theme::base5, { 40.0f, 944.0f, 180.0f, 120.0f }, 10.0f);
        caption (g, "panel surface", 40, 1070, 180);
        theme::drawFacePlate (g, true, { 246.0f, 944.0f, 180.0f, 120.0f }, 8.0f, 1.0f);
        caption (g, "face plate (shadowed)", 246, 1078, 180);
        theme::drawFacePlate (g, false, { 446.0f, 944.0f, 120.0f, 60.0f }, 0.0f, 0.6f);
        theme::drawInsetPlate (g, theme::base5.interpolatedWith (theme::accent, 0.06f), { 446.0f, 1014.0f, 120.0f, 40.0f }, 7.0f, 0.96f);
        caption (g, "face @ 60 % / inset plate", 436, 1070, 140);
        g.setColour (theme::base1);
        g.fillRect (600.0f, 944.0f, 160.0f, 110.0f);
        // The bezel's rectangle lies 12 px inside the filled ground on all four sides, while the
        // sunken frame further on has the same rectangle as its ground.
        theme::drawBezelFrame (true, g, { 612, 956, 136, 86 });
        caption (g, "bezel (agent running)", 600, 1070, 160);
        g.setColour (theme::base2);
        g.fillRect (790.0f, 950.0f, 140.0f, 96.0f);
        theme::drawSunkenFrame (g, { 790, 950, 140, 96 });
        caption (g, "sunken frame", 790, 1070, 140);
        theme::drawHeaderStrip (g, { 950, 950, 100, 40 });
        caption (g, "header strip", 950, 996, 100);

        theme::drawInsetScreen (g, { 1070.0f, 944.0f, 390.0f, 120.0f }, 6.0f);
        // Both traces share one rectangle, 8 px inside the screen on each side, so their bins line
        // up and can be compared. The reference is drawn second and lies on top of the filled
        // trace.
        theme::drawFilledTrace (p.spectrum.levelsAndPeaks(), g, theme::accent, { 1078.0f, 952.0f, 374.0f, 104.0f }, 1.0f);
        theme::drawTraceWithLabel (g, p.reference, theme::orange, { 1078.0f, 952.0f, 374.0f, 104.0f });
        caption (g, "spectrum: filled trace with peaks, dashed REF", 1070, 1070, 390);

        // Frost backdrop from a small blurred snapshot of this area.
        if (! p.frost.snapshot.isValid())
        {
            juce::Image snap (juce::Image::ARGB, 70, 40, true, juce::SoftwareImageType());
            {
                // The context lives in a block of its own, so it has finished with the image
                // before the blur reads the pixels.
                juce::Graphics sg (snap);
                // A 420 by 240 scene shrinks to 70 by 40. Blurring at a sixth of the size is cheap
                // and still wide: the radius of 2.6 corresponds to about 15.6 px of the full
                // scene.
                sg.addTransform (juce::AffineTransform::scale (1.0f / 6.0f));
                theme::paintRoom (sg, { 0, 0, 420, 240 });
                for (int i = 0; i < 4; ++i)
                    theme::drawKnob (sg, { 30.0f + (float) i * 90.0f, 60.0f, 80.0f, 80.0f }, 0.25f * (float) i, 1.0f, theme::accent, false,
                                     juce::Colours::transparentBlack);
            }
            juce::ImageConvolutionKernel kernel (7);
            kernel.createGaussianBlur (2.6f);
            kernel.applyToImage (snap, snap, snap.getBounds());
            p.frost.snapshot = snap;
            // The size must match the bounds that the deck gets further down, 420 by 170. The deck
            // keeps a pointer to the frost image, so this step has to come before the deck is
            // filled and painted.
            theme::frostBackdrop (p.frost, 420, 170);
        }
        caption (g, "room backdrop fills the whole sheet", 40, 1100, 300, juce::Justification::centredLeft);
        g.setColour (theme::textDim);
        g.setFont (theme::uiFont (10.0f));
        g.drawText ("bezel LED, sunken frame, plates and traces are drawn from the sprite store", Rectangle<float> (40, 1120, 600, 14),
                    juce::Justification::centredLeft, false);
    }

    // ---------------------------------------------------------------- overlays
    {
        const Rectangle<float> r (20, 1174, 1460, 560);
        section (g, r, "OVERLAYS: GHOST GLASS, ERROR STACK, DROP VEIL, STAGE VEIL, DEVICE DECK");
        // Fake lanes under the ghost glass.
        const juce::Point<int> ghostAt (40, 1204);
        // The lanes are drawn before the glass because it lies over them. Their tops are 1210,
        // 1256 and 1302, which are the pane tops 6, 52 and 98 below the glass's own top at 1204.
        for (int i = 0; i < 3; ++i)
        {
            const float ly = (float) ghostAt.y + 6.0f + (float) i * 46.0f;
            g.setColour (theme::base2);
            g.fillRoundedRectangle ((float) ghostAt.x + 8.0f, ly, 300.0f, 40.0f, 6.0f);
            theme::drawLabelPlate (g, mivodaw::trackColour (juce::String(), i), p.ghost.paneNames[i], theme::labelFont (7.5f), true,
                                   { (float) ghostAt.x + 14.0f, ly + 10.0f, 70.0f, 20.0f }, 0.2f, 0.9f);
            g.setColour (mivodaw::trackColour (juce::String(), i).withAlpha (0.55f));
            for (int k = 0; k < 40; ++k)
            {
                // The bars are 4 to 16 px high and centred on the middle of the lane. Adding seven
                // times the lane number shifts the wave, so the three lanes do not look alike.
                const float hgt = 4.0f + 12.0f * std::abs (std::sin ((float) (k + i * 7) * 0.7f));
                g.fillRect ((float) ghostAt.x + 96.0f + (float) k * 5.0f, ly + 20.0f - hgt / 2.0f, 3.0f, hgt);
            }
        }
        p.ghost.setBounds (ghostAt.x, ghostAt.y, 320, 146);
        paintAt (g, p.ghost);
        caption (g, "ghost panes (take pending)", 40, 1352, 320);
        // The second glass sits 154 px below the first, and the plain lanes that follow start at
        // 160, again 6 px below its top, so its panes cover them.
        p.verdict.setBounds (ghostAt.x, ghostAt.y + 154, 320, 146);
        for (int i = 0; i < 3; ++i)
        {
            g.setColour (theme::base2);
            g.fillRoundedRectangle ((float) ghostAt.x + 8.0f, (float) ghostAt.y + 160.0f + (float) i * 46.0f, 300.0f, 40.0f, 6.0f);
        }
        // Taken from the clock right before drawing: 235 of 470 ms is half of the flash, however
        // long ago the gallery was built. The constructor's value would by now lie further along
        // or past the end.
        p.verdict.verdictStartMs = theme::nowMs() - 235u;
        paintAt (g, p.verdict);
        caption (g, "accepted verdict flash at 50 %", 40, 1506, 320);

        p.errors.setBounds (380, 1204, 400, 150);
        // Keeps this notice 100 ms old at the time of drawing, so it shows its just-posted state
        // in each render; the other three go on ageing from construction.
        p.errors.items[1].postedMs = theme::nowMs() - 100u;
        paintAt (g, p.errors);
        caption (g, "error stack (4 notices)", 380, 1356, 400);

        p.drops.setBounds (380, 1370, 600, 350);
        paintAt (g, p.drops);

        p.stage.setBounds (1000, 1204, 470, 520);
        paintAt (g, p.stage);
    }

    // ---------------------------------------------------------------- device deck and faces
    juce::Graphics::ScopedSaveState lowerSections (g);
    g.setOrigin (0, 140);
    {
        const Rectangle<float> r (20, 1610, 1460, 560);
        section (g, r, "DEVICE FACES, FACE WINDOW CHROME AND THE DEVICE DECK");
        auto& ff = *p.faustFace;
        // Zero width means the face has not been set up yet. The size is set inside this block, so
        // a second paint skips it; without the test each paint would add nine more knobs.
        if (ff.getWidth() == 0)
        {
            ff.title = "Rhodes Keys";
            ff.kindLabel = "FAUST VOICE";
            ff.trackName = "Keys";
            ff.liveParameterCount = 9;
            ff.scope.levelSource = [] { return 0.5f; };
            // The first sine makes the humps and the slower one swells them, which keeps the 96
            // values between 0.35 and 0.65.
            for (int j = 0; j < 96; ++j)
                ff.scope.history[(size_t) j] = 0.35f + 0.3f * std::abs (std::sin ((float) j * 0.21f)) * (0.5f + 0.5f * std::sin ((float) j * 0.05f));
            const char* knobNames[] = { "Tone", "Attack", "Decay", "Sustain", "Release", "Bright", "Tine", "Bark", "Drive" };
            const char* knobSections[] = { "TONE", "ENVELOPE", "ENVELOPE", "ENVELOPE", "ENVELOPE", "CHARACTER", "CHARACTER", "CHARACTER", "CHARACTER" };
            for (int i = 0; i < 9; ++i)
            {
                auto* k = ff.liveParameterCount > 0 ? p.faustKnobs.add (new faces::FaceKnob (ff.style.colour)) : nullptr;
                k->setName (knobNames[i]);
                k->setRange (i == 8 ? 0.0 : 0.0, i == 8 ? 100.0 : 1.0);
                k->setValue (i == 8 ? 42.0 : 0.15 + 0.09 * i, juce::dontSendNotification);
                // The first knob becomes the lead and is left out of the sections, because it gets
                // a large place of its own at the top left.
                if (i > 0)
                    ff.sections[knobSections[i]].push_back (k);
                ff.addAndMakeVisible (k);
            }
            ff.lead = p.faustKnobs[0];
            ff.setBounds (0, 0, 560, 500);
            // Knob layout: the lead at the top left, then rows of five under each section strip.
            ff.lead->setBounds (24, 74, 130, 140);
            // The strips are read only after the sections are filled and the face has its size;
            // the knob positions below are measured from them.
            const auto strips = ff.sectionStrips();
            for (const auto& [name, strip] : strips)
            {
                int i = 0;
                for (auto* k : ff.sections[name])
                {
                    if (k == ff.lead)
                        continue;
                    // Five columns of 100 px each; the count starts again for each section. With
                    // four knobs per section all fit in one row, and a sixth would go to the first
                    // column of a second row, 100 px lower.
                    k->setBounds ((int) strip.getX() + 6 + (i % 5) * 100, (int) strip.getBottom() + 6 + (i / 5) * 100, 80, 90);
                    ++i;
                }
            }
        }
        {
            juce::Graphics::ScopedSaveState s (g);
            g.setOrigin (40, 1640);
            // The face stays at 0, 0, so the sheet position comes from the moved origin and not
            // from its bounds. There is no clip to its bounds here, unlike in the helper used for
            // the smaller widgets.
            ff.paintEntireComponent (g, true);
        }

        auto& vf = *p.vaultFace;
        // The same test for a first paint as above. The window frame around this face is built in
        // this block too, so after it the frame exists for the painting that follows.
        if (vf.getWidth() == 0)
        {
            vf.title = "Bus Compressor";
            vf.trackName = "Drum Bus";
            vf.parameterCount = 6;
            vf.setBounds (0, 0, 420, 300);
            const char* names[] = { "Threshold", "Ratio", "Attack", "Release", "Makeup", "Mix" };
            for (int i = 0; i < 6; ++i)
            {
                auto* k = p.vaultKnobs.add (new faces::VaultKnob (vf.style.colour, names[i]));
                k->setRange (0.0, 1.0);
                k->setValue (0.2 + 0.12 * i, juce::dontSendNotification);
                // Two knobs show a fixed text in place of their number: the first has the value
                // 0.2 and reads "-18.0 dB", the second reads "4.0:1".
                if (i == 0)
                    k->valueText = [] { return juce::String ("-18.0 dB"); };
                if (i == 1)
                    k->valueText = [] { return juce::String ("4.0:1"); };
                vf.addAndMakeVisible (k);
            }
            vf.groups.push_back ({ "DYNAMICS", { p.vaultKnobs[0], p.vaultKnobs[1], p.vaultKnobs[2], p.vaultKnobs[3] }, true, { 14, 64, 392, 22 } });
            vf.groups.push_back ({ "OUTPUT", { p.vaultKnobs[4], p.vaultKnobs[5] }, false, { 14, 198, 392, 22 } });
            for (int i = 0; i < 4; ++i)
                p.vaultKnobs[i]->setBounds (20 + i * 96, 92, 84, 96);
            // The second group is entered with its flag false, and its two knobs are hidden and
            // get no bounds, so only the first four, placed in a row at 96 px steps, are painted.
            p.vaultKnobs[4]->setVisible (false);
            p.vaultKnobs[5]->setVisible (false);

            p.chromeTinted = std::make_unique<faces::Chrome> (mivodaw::deviceStyleFor ("Bus Compressor"), "Bus Compressor", "vst3  -  track: Drum Bus");
            p.chromeTinted->style.tint = theme::orange;
            p.chromeTinted->makeNative = [] { return std::make_unique<juce::Component>(); };
            p.chromeTinted->nativeShown = true;
            p.chromeTinted->closeHovered = true;
            // The height is the face's 300 plus the 34 px that the face is moved down by. The face
            // becomes a child here, but its ownership stays with the gallery's parts.
            p.chromeTinted->setBounds (0, 0, 420, 334);
            p.chromeTinted->addAndMakeVisible (vf);
            vf.setTopLeftPosition (0, 34);
        }
        {
            juce::Graphics::ScopedSaveState s (g);
            g.setOrigin (620, 1640);
            p.chromeTinted->paintEntireComponent (g, true);
        }
        caption (g, "face window: tinted chrome + vault face", 620, 1978, 420);

        // Face art of every category.
        const char* cats[] = { "drum", "bass", "pad", "keys", "effect", "eq", "dynamics", "sampler", "utility", "voice" };
        const char* names[] = { "808 Kick", "Sub Bass", "Warm Pad", "Rhodes", "fx_delay", "Equalizer", "Compressor", "Sampler", "Trim", "Lead" };
        for (int i = 0; i < 10; ++i)
        {
            auto style = mivodaw::deviceStyleFor (names[i]);
            // The style is looked up by name, then its category is overwritten, so each tile shows
            // the intended art whatever category the name would have led to.
            style.category = cats[i];
            // Two columns and five rows: index 3 is the second tile of the second row, at x 1268
            // and y 1744.
            const float x = 1062.0f + (float) (i % 2) * 206.0f, y = 1640.0f + (float) (i / 2) * 104.0f;
            juce::Graphics::ScopedSaveState s (g);
            // Each tile is clipped to its own area, so the art cannot run into its neighbour
            // across the 10 px and 8 px gaps.
            g.reduceClipRegion (Rectangle<float> (x, y, 196.0f, 96.0f).toNearestInt());
            faces::drawFaceArt (g, style, 0, { x, y, 196.0f, 96.0f });
            caption (g, cats[i], x + 20.0f, y + 80.0f, 80.0f, juce::Justification::centredLeft);
        }

        // The device deck over the frost, seating a small face window.
        if (p.deck.content == nullptr)
        {
            auto chrome = std::make_unique<faces::Chrome> (mivodaw::deviceStyleFor ("Warm Pad"), "Warm Pad", "faust - track: Pads");
            chrome->setSize (330, 120);
            p.emptyVault = std::make_unique<faces::VaultFace> (mivodaw::deviceStyleFor ("Warm Pad"));
            p.emptyVault->title = "Warm Pad";
            p.emptyVault->trackName = "Pads";
            p.emptyVault->setBounds (0, 34, 330, 86);
            chrome->addAndMakeVisible (*p.emptyVault);
            // Ownership of the window moves to the deck, so from here on it must be reached
            // through the deck, because the local pointer is null. The face inside it still
            // belongs to the gallery's parts.
            p.deck.content = std::move (chrome);
            p.deck.addAndMakeVisible (*p.deck.content);
            // This is a pointer, not a copy: the frost image was made in the plates section of the
            // first paint and has to stay in place as long as the deck is drawn.
            p.deck.backdrop = &p.frost.frost;
            p.deck.setBounds (0, 0, 420, 170);
            p.deck.seatedAtMs = now - 10000u;
            // Seating comes last, once the content, the backdrop and the bounds are in place. The
            // time above lies ten seconds back, so the deck is shown long after it was seated.
            p.deck.seat();
        }
        {
            juce::Graphics::ScopedSaveState s (g);
            g.setOrigin (620, 1996);
            p.deck.paintEntireComponent (g, true);
        }
        caption (g, "device deck over the frost backdrop", 620, 2168, 420);
    }

    // ---------------------------------------------------------------- header widgets, live deck, portal, status
    {
        const Rectangle<float> r (20, 2186, 1460, 240);
        section (g, r, "HEADER WIDGETS, LIVE DECK, PORTAL FOOT AND STATUS STRIP");
        p.lcdSmall.setBounds (40, 2216, 150, 40);
        paintAt (g, p.lcdSmall);
        p.lcdTall.setBounds (200, 2216, 190, 50);
        paintAt (g, p.lcdTall);
        p.savePending.setBounds (404, 2222, 58, 22);
        p.saveIdle.setBounds (470, 2222, 58, 22);
        p.saveOld.setBounds (536, 2222, 58, 22);
        for (auto* c : { &p.savePending, &p.saveIdle, &p.saveOld })
            paintAt (g, *c);
        caption (g, "save chip: pending / saved + click / old", 404, 2248, 190);
        p.jogStopped.setBounds (610, 2212, 56, 56);
        p.jogPlaying.setBounds (676, 2212, 56, 56);
        paintAt (g, p.jogStopped);
        paintAt (g, p.jogPlaying);
        p.trimA.setBounds (746, 2220, 30, 30);
        p.trimB.setBounds (782, 2220, 30, 30);
        paintAt (g, p.trimA);
        paintAt (g, p.trimB);
        caption (g, "jog wheels / trims", 610, 2270, 210);
        p.tray.setBounds (830, 2214, 640, 38);
        paintAt (g, p.tray);

        // Nothing here places the deck's four pots; setting its size is the only layout step, and
        // their positions are left to the deck's own handling of it.
        p.liveDeck.setBounds (40, 2280, 900, 92);
        paintAt (g, p.liveDeck);
        p.portal.setBounds (956, 2286, 360, 56);
        paintAt (g, p.portal);
        p.portalNarrow.setBounds (1326, 2286, 144, 56);
        paintAt (g, p.portalNarrow);
        for (int i = 0; i < 3; ++i)
        {
            // Steps of 56 px for pots 48 px wide leave gaps of 8, and the row starts 4 px below
            // the portals, which end at 2342.
            p.pots[i]->setBounds (1000 + i * 56, 2346, 48, 64);
            paintAt (g, *p.pots[i]);
        }

        theme::StatusStripInfo info;
        info.cpuLoad = 0.42f;
        info.ramGb = 1.37f;
        info.diskPercent = 93;
        info.rateText = juce::String::fromUTF8 ("48k \xc2\xb7 256");
        info.latencyText = "5.3 ms";
        info.xruns = 3;
        info.midiActive = true;
        info.songName = "night_drive";
        info.rtText = "RT 2 threads @ prio 70";
        theme::drawStatusStrip (g, { 40, 2384, 940, 22 }, info);
        // Only the load and the song name are set, so the second strip shows a high load with the
        // other fields at their defaults, in contrast to the full one above.
        theme::StatusStripInfo hot;
        hot.cpuLoad = 0.91f;
        hot.songName = "sketch";
        theme::drawStatusStrip (g, { 40, 2410, 940, 22 }, hot);
    }
}
} // namespace mainwindow

// The rack's modules and knobs: one hardware module per chain entry, its
// knobs bound to the live plug-in's parameters (through parameter handles,
// so a knob never writes a plug-in that a rebuild has released).
#include "rack/FxRackPanel.h"
#include "base/PluginGuard.h"
#include "theme/Fonts.h"
#include "theme/Hardware.h"
#include "theme/Palette.h"
#include "theme/Plates.h"
#include <cmath>

using namespace mivodaw;
namespace rk = mivodaw::rack;

//==============================================================================
FxRackPanel::RackKnob::RackKnob (studio::ParamView p, juce::Colour t, std::function<void (float)> action)
    : param (std::move (p)), tint (t), valueAction (std::move (action))
{
    setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setRotaryParameters (3.926991f, 8.639380f, true);
    const auto range = param.range();
    // An interval of 0 leaves the value continuous, with no snapping to steps.
    setRange (range.start, range.end, 0.0);
    // The set value, not a modulator's swing on it: a turn starts from it and the song keeps it.
    setValue (param.baseValue(), juce::dontSendNotification);
    // A parameter without a default resets to the base value it had when the knob was built. The
    // modifier makes alt+click reset as well as a double-click.
    setDoubleClickReturnValue (true, param.defaultValue().value_or (param.baseValue()), juce::ModifierKeys::altModifier);
    setName (param.name());
    // Set last, and the value above was set without notification, so building a knob writes
    // neither to the plug-in nor to the song.
    onValueChange = [this] { valueChangeAction(); };
}

FxRackPanel::RackKnob::~RackKnob() = default;

void FxRackPanel::RackKnob::valueChangeAction()
{
    // A knob that stores its value in the song meets the take guard before
    // it moves the running plug-in; refused, it goes back to the set value.
    if (valueAction && rack != nullptr && ! rack->context.session().editGuard())
        return setValue (param.baseValue(), juce::dontSendNotification);
    const auto v = (float) getValue();
    param.set (v);
    if (valueAction)
        valueAction (v);
}

void FxRackPanel::RackKnob::mouseDown (const juce::MouseEvent& e)
{
    // The number is the drag distance for the full range, so shift makes the turn five times
    // finer. It is read at the press; pressing shift during the drag changes nothing.
    setMouseDragSensitivity (e.mods.isShiftDown() ? 1250 : 250);
    juce::Slider::mouseDown (e);
}

void FxRackPanel::RackKnob::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    if (rack == nullptr)
        return paintFace (g, w, h);
    const auto prop = (float) valueToProportionOfLength (getValue());
    // The key has to name everything paintFace() draws from: name, position in steps of 1/2000,
    // value text, tint and whether the knob persists. A new input to the face must be added here,
    // or a picture made for another state could be reused.
    const auto key = "knob|" + getName() + "|" + juce::String (juce::roundToInt (prop * 2000.0f)) + "|"
                     + rk::knobValueText (getValue(), getMinimum(), getMaximum()) + "|" + tint.toString() + (valueAction ? "|p" : "|d");
    rack->drawCached (g, key, getWidth(), getHeight(), [this, w, h] (juce::Graphics& pg) { paintFace (pg, w, h); });
}

void FxRackPanel::RackKnob::paintFace (juce::Graphics& g, float w, float h)
{
    // The value line takes its height first, then the name, then the knob. At 62 px that is 10, 10
    // and 42; at 8 px only the value line is left.
    const float valueH = std::min (h, 10.0f);
    const float nameH = std::min (h - valueH, 10.0f);
    const float knobH = h - valueH - nameH;
    // A knob that does not store its value gets 0.62 instead of 1, so the two kinds can be told
    // apart.
    theme::drawKnob (g, { 1.5f, 1.5f, std::max (w - 3.0f, 0.0f), std::max (knobH - 3.0f, 0.0f) },
                     (float) valueToProportionOfLength (getValue()), valueAction ? 1.0f : 0.62f, tint, false, theme::base4);
    const auto nameArea = juce::Rectangle<float> (0.0f, knobH, w, nameH).toNearestInt();
    auto font = theme::fontOf (7.0f, juce::Font::bold);
    font.setExtraKerningFactor (0.09f);
    theme::drawEngravedText (g, nameArea, font, getName().substring (0, 9).toUpperCase(), juce::Justification::centred,
                             theme::textDim);
    const float top = h - valueH;
    const juce::Rectangle<float> screen (3.0f, top + 0.5f, std::max (w - 6.0f, 0.0f), h < 10.0f ? std::max (h - 1.0f, 0.0f) : 9.0f);
    theme::drawInsetScreen (g, screen, 3.0f);
    g.setColour (tint.brighter (0.25f));
    g.setFont (theme::monoOf (7.5f, juce::Font::bold));
    g.drawText (rk::knobValueText (getValue(), getMinimum(), getMaximum()), screen, juce::Justification::centred, false);
}

//==============================================================================
FxRackPanel::Module::Module (FxRackPanel& p, int index) : panel (p), fxIndex (index)
{
    // It covers every pixel itself (the rack's layers are in its picture), so
    // neither the rack nor the window paints under it.
    setOpaque (true);
    addAndMakeVisible (strip);
    // With no entry at this index the module stays without name and knobs; the constructor leaves
    // early in several such cases, so later code cannot assume knobs exist.
    const auto* fx = entry();
    if (fx == nullptr)
        return;
    const auto face = rk::moduleFace (*fx);
    isVst3 = face.isVst3;
    displayName = face.displayName;
    quarantineName = face.quarantineName;
    if (isVst3)
        quarantined = isPluginQuarantined (quarantineName);

    // With a take heard the engine plays the take's chain: knobs only where
    // it plays the same effect at this place.
    const auto& heard = panel.context.songOnShow();
    // The addresses are compared: when the song on show is the rack's own song there is nothing to
    // match.
    if (&heard != panel.song && ! rk::heardEntryMatches (*panel.song, heard, panel.target(), fxIndex))
        return;
    // A VST3 insert is never looked up, so it gets no knobs here and is edited in its own window.
    auto* plugin = panel.pluginAt && ! isVst3 ? panel.pluginAt (fxIndex) : nullptr;
    if (plugin == nullptr)
        return;
    for (auto& view : studio::parameterViews (panel.context.engineLink(), plugin))
    {
        // Counts knobs made, not parameters seen, so skipped parameters do not use up places.
        // Eight fill the two rows of four that the module width allows for.
        if (knobs.size() >= 8)
            break;
        const auto id = view.id();
        if (! rk::paramGetsKnob (*fx, id))
            continue;
        const auto key = fxParamSongKey (*fx, id);
        std::function<void (float)> action;
        // Without a song key the action stays empty, and the knob moves the running plug-in but
        // stores nothing.
        if (key.isNotEmpty())
            action = [this, key, id] (float v) { setParamAction (key, id, v); };
        auto* knob = knobs.add (new RackKnob (std::move (view), panel.tint(), std::move (action)));
        knob->rack = &panel;
        addAndMakeVisible (knob);
    }
    // The knobs were added after the strip and would otherwise lie above it.
    strip.toFront (false);
}

FxRackPanel::Module::~Module() = default;

// Looked up anew on each call, because a kept pointer into the chain would dangle once entries are
// added, moved or removed. Null when the chain or the index is gone.
SongFx* FxRackPanel::Module::entry() const
{
    auto* chain = panel.pluginList();
    return chain != nullptr && juce::isPositiveAndBelow (fxIndex, (int) chain->size()) ? &(*chain)[(size_t) fxIndex] : nullptr;
}

void FxRackPanel::Module::setParamAction (const juce::String& key, const juce::String& paramId, float value)
{
    auto* fx = entry();
    // NaN and infinity are dropped so they do not reach the song's params. The edit guard was
    // already passed in valueChangeAction().
    if (fx == nullptr || ! std::isfinite (value))
        return;
    // The value is converted on the way in: a live compressor ratio of 0.25 is stored as 4.
    fx->params[key] = fxParamSongValue (*fx, paramId, value);
    if (panel.onSongChanged)
        panel.onSongChanged();
}

void FxRackPanel::Module::retry()
{
    if (! releasePluginFromQuarantine (quarantineName))
    {
        // A file that did not read is left as it is: rewriting it would
        // release every other plug-in it holds.
        if (panel.logLine)
            panel.logLine ("[ui] plugin_quarantine.json is not a list - retry refused");
        return;
    }
    quarantined = false;
    repaint();
    // The rebuild deletes this module: nothing of it is touched after.
    if (auto& rebuild = panel.onChainRebuild)
        rebuild();
}

void FxRackPanel::Module::resized()
{
    // Each position depends on the total count as well as the index, since the count decides
    // between one row and two.
    for (int i = 0; i < knobs.size(); ++i)
        knobs[i]->setBounds (rk::knobBounds (knobs.size(), i, getHeight()));
    strip.setBounds (getWidth() - stripWidth, 0, std::min (stripWidth, getWidth()), getHeight());
}

//==============================================================================
void FxRackPanel::Module::mouseMove (const juce::MouseEvent& e)
{
    setMouseCursor (nameArea.contains (e.position) ? juce::MouseCursor::DraggingHandCursor : juce::MouseCursor::NormalCursor);
}

// The order of the tests sets the priority: quarantine, bypass, remove, move, context, then drag.
// A ctrl+click on the name therefore picks the context and starts no drag.
void FxRackPanel::Module::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.position;
    // While the plug-in is quarantined, a press anywhere on the module means retry, and none of
    // the other areas respond.
    if (quarantined)
        return retry();
    if (bypassArea.contains (p))
    {
        auto* fx = entry();
        // The guard is asked only once the entry is known to exist, and before anything is
        // changed.
        if (fx == nullptr || ! panel.context.session().editGuard())
            return;
        fx->bypass = ! fx->bypass;
        // The running plug-in is switched directly, so bypass takes effect without asking for a
        // chain rebuild; with no live plug-in only the song changes.
        if (auto* plugin = panel.pluginAt ? panel.pluginAt (fxIndex) : nullptr)
            plugin->setEnabled (! fx->bypass);
        if (panel.onSongChanged)
            panel.onSongChanged();
        panel.repaint();
        for (auto* m : panel.modules)
            m->repaint();
        return;
    }
    if (removeArea.contains (p))
        return panel.removeFx (fxIndex);
    if (moveLeftArea.contains (p))
        return panel.moveFx (fxIndex, -1);
    if (moveRightArea.contains (p))
        return panel.moveFx (fxIndex, 1);
    if (e.mods.isCtrlDown())
    {
        // A second ctrl+click on the same module clears the context to -1.
        panel.contextModule = panel.contextModule == fxIndex ? -1 : fxIndex;
        if (panel.onContextChanged)
            panel.onContextChanged();
        for (auto* m : panel.modules)
            m->repaint();
        return;
    }
    if (nameArea.contains (p))
    {
        dragging = true;
        panel.dragFrom = fxIndex;
        // Sets a slot at the press already. Released without moving, it is a slot beside the
        // module itself, which dropTarget() turns down, so a plain click moves nothing.
        updateDropSlot (e);
    }
}

void FxRackPanel::Module::updateDropSlot (const juce::MouseEvent& e)
{
    // The dragged module's own centre is counted too; dropTarget() makes up for it by subtracting
    // one when moving right.
    std::vector<int> centres;
    for (auto* m : panel.modules)
        centres.push_back (m->getX() + m->getWidth() / 2);
    // The event is relative to this module, while the centres are in strip coordinates, so the
    // pointer is converted before they are compared.
    const auto x = panel.moduleStrip.getLocalPoint (this, e.getPosition()).x;
    const int slot = rk::dropSlotFor (centres, x);
    if (slot != panel.dropSlot)
    {
        panel.dropSlot = slot;
        panel.repaint();
    }
}

void FxRackPanel::Module::mouseDrag (const juce::MouseEvent& e)
{
    if (dragging)
        updateDropSlot (e);
}

void FxRackPanel::Module::mouseUp (const juce::MouseEvent&)
{
    if (! dragging)
        return;
    dragging = false;
    // The drag state is cleared before the chain is changed, so the repaint shows no drop mark and
    // the move works from local copies.
    const int from = std::exchange (panel.dragFrom, -1), slot = std::exchange (panel.dropSlot, -1);
    panel.repaint();
    if (const auto to = rk::dropTarget (from, slot))
        panel.moveFxTo (from, *to);
}

void FxRackPanel::Module::mouseDoubleClick (const juce::MouseEvent&)
{
    if (panel.openEditor)
        panel.openEditor (fxIndex);
}

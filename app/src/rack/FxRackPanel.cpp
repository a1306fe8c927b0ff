/*
 * Shows one effect chain of the song, belonging to a track, a bus or the master, as a scrolling
 * strip of modules with a painted header and add slot. The target is kept as a kind and an index
 * and resolved to a chain on demand; edits go through applyChainEdit, which opens an undo step,
 * tells listeners and rebuilds the modules. Painting also records the clickable zones, and mouse
 * clicks are looked up in those. A timer keeps knobs and level strips in step with the running
 * engine.
 */
#include "rack/FxRackPanel.h"
#include "theme/OpaqueCopy.h"
#include "theme/Backdrops.h"
#include "theme/Fonts.h"
#include "theme/Hardware.h"
#include "theme/PaintKey.h"
#include "theme/Palette.h"
#include "theme/Shown.h"

using namespace mivodaw;
namespace rk = mivodaw::rack;

FxRackPanel::FxRackPanel (studio::PanelContext& c) : context (c)
{
    // The strip is a member of the panel, so the viewport must not take ownership and delete it.
    viewport.setViewedComponent (&moduleStrip, false);
    // The add slot and the empty rack's slots are painted by the panel under
    // the strip: a click that meets no module falls through to the panel's zones.
    moduleStrip.setInterceptsMouseClicks (false, true);
    viewport.setScrollBarsShown (false, true, false, true);
    viewport.setScrollBarThickness (8);
    // The panel paints the add slot at a position that depends on the scroll offset, so scrolling
    // has to repaint the panel as well as the strip.
    viewport.onScroll = [this] { repaint(); };
    addAndMakeVisible (viewport);
    // Its paint lays its own room backdrop over every pixel first, so the
    // window need not paint under it (a level strip's repaint would copy the
    // window's backdrop there only to cover it).
    setOpaque (true);
    startTimerHz (8);
}

FxRackPanel::~FxRackPanel()
{
    // Timer callbacks walk the modules, so the timer stops first. The modules go next, because
    // they were built with a reference to this panel.
    stopTimer();
    for (int i = modules.size(); --i >= 0;)
        modules.remove (i);
    viewport.setViewedComponent (nullptr, false);
}

// Looked up afresh on each call, and null when the target has no chain. The pointer leads into the
// song's own data, so don't keep it across changes to the song.
std::vector<SongFx>* FxRackPanel::pluginList() const { return rk::chainOf (song, target()); }

void FxRackPanel::clearContext()
{
    if (contextModule < 0)
        return;
    // Reset before the callback, so a listener that reads the panel back sees no pinned effect.
    contextModule = -1;
    if (onContextChanged)
        onContextChanged();
}

// A negative index becomes 0, and the master uses 0 regardless. The last track shown is remembered
// for the header's track chip while a bus or the master is on view. For a bus its id is stored
// too, so followBus can find it again after the list changes; an unknown bus stores an empty id,
// which followBus ignores.
void FxRackPanel::showTarget (Kind k, int index)
{
    kind = k;
    targetIndex = k == Kind::master ? 0 : std::max (index, 0);
    if (k == Kind::track)
        lastTrackIndex = targetIndex;
    const bool busKnown = k == Kind::bus && song != nullptr && juce::isPositiveAndBelow (targetIndex, (int) song->buses.size());
    targetBus = busKnown ? song->buses[(size_t) targetIndex].id : juce::String();
    clearContext();
    rebuildModules();
}

// Keeps the panel on its track after tracks were moved, added or removed. The remembered track is
// updated even while a bus or the master is shown; a negative answer from subjectAfter means no
// track is left to follow.
void FxRackPanel::followTracks (const studio::TrackFollow& tracks)
{
    lastTrackIndex = std::max (0, tracks.subjectAfter (lastTrackIndex));
    if (kind != Kind::track)
    {
        repaint(); // the header's track chip
        return;
    }
    // Asked with the old index, so it must come before targetIndex is changed. If track 3 went and
    // its successor also sits at 3, the index is unchanged but ownTrack is false, and the modules
    // are still rebuilt for the new chain.
    const bool ownTrack = ! tracks.went (targetIndex);
    const int now = tracks.subjectAfter (targetIndex);
    if (now < 0)
    {
        showMaster();
        return;
    }
    if (now == targetIndex && ownTrack)
        return;
    targetIndex = now;
    if (! ownTrack)
        clearContext(); // the pinned effect was on the chain that went
    else if (contextModule >= 0 && onContextChanged)
        onContextChanged(); // the pin names its track by index
    rebuildModules();
}

// Finds the shown bus again by its id after the bus list changed. It returns the id only when that
// bus is gone and the panel fell back to the master; staying put and moving to a new index both
// give nullopt.
std::optional<juce::String> FxRackPanel::followBus()
{
    if (kind != Kind::bus || targetBus.isEmpty() || song == nullptr)
        return std::nullopt;
    const auto& buses = song->buses;
    if (juce::isPositiveAndBelow (targetIndex, (int) buses.size()) && buses[(size_t) targetIndex].id == targetBus)
        return std::nullopt;
    const auto now = rk::findBus (*song, targetBus);
    if (! now)
    {
        // Copied first, because showTarget overwrites targetBus when the target changes.
        const auto gone = targetBus;
        showMaster(); // the pinned effect goes with the chain
        return gone;
    }
    targetIndex = *now;
    if (contextModule >= 0 && onContextChanged)
        onContextChanged(); // the pin names its bus by index
    rebuildModules();
    return std::nullopt;
}

// Scrolls only if the module is partly out of view, leaving 8 pixels to its left. With a view from
// 0 to 600, a module from 500 to 700 moves the view to 492.
void FxRackPanel::revealModule (int fx)
{
    if (! juce::isPositiveAndBelow (fx, modules.size()))
        return;
    const auto b = modules[fx]->getBounds();
    const int left = viewport.getViewPositionX(), width = viewport.getViewWidth();
    if (b.getX() < left || b.getRight() > left + width)
        viewport.setViewPosition (std::max (0, b.getX() - 8), viewport.getViewPositionY());
}

// Modules are built with their chain index, so after a change of order or length they are all made
// anew rather than patched.
void FxRackPanel::rebuildModules()
{
    for (int i = modules.size(); --i >= 0;)
        modules.remove (i);
    if (const auto* chain = pluginList())
        for (int i = 0; i < (int) chain->size(); ++i)
            moduleStrip.addAndMakeVisible (modules.add (new Module (*this, i)));
    // A pin beyond the end of the new chain names nothing: slot 3 is dropped when three effects (0
    // to 2) remain.
    if (contextModule >= modules.size())
        clearContext();
    // Called directly because the panel's size may be unchanged while the number of modules and
    // knobs is not.
    resized();
    repaint();
}

//==============================================================================
void FxRackPanel::showAddMenu()
{
    const auto items = rk::addMenuItems (listFaustFx ? listFaustFx() : juce::StringArray(),
                                         listPlugins ? listPlugins() : juce::StringArray());
    juce::PopupMenu menu;
    // Item ids are the list index plus 1, since the menu reports 0 when it is dismissed. Headers
    // use up an index too, so ids may have gaps but still map straight back to items.
    for (size_t i = 0; i < items.size(); ++i)
    {
        if (items[i].header)
            menu.addSectionHeader (items[i].text);
        else
            menu.addItem ((int) i + 1, items[i].text);
    }
    // The menu answers later, when the panel may already have been deleted.
    juce::Component::SafePointer<FxRackPanel> safe (this);
    menu.showMenuAsync (juce::PopupMenu::Options(), [safe, items] (int chosen)
    {
        if (safe != nullptr && juce::isPositiveAndBelow (chosen - 1, (int) items.size()) && ! items[(size_t) chosen - 1].header)
            safe->addEntry (items[(size_t) chosen - 1].entry);
    });
}

void FxRackPanel::addEntry (const SongFx& entry)
{
    // Appending shifts no existing effect, so the pinned index is left alone.
    applyChainEdit ([entry] (std::vector<SongFx>& chain, int&)
    {
        chain.push_back (entry);
        return true;
    });
}

// Common path for chain edits. The edit works on a copy of the chain and of the pinned index, and
// returns false to refuse; nothing has changed at that point and no undo step has been opened.
// Once accepted, the chain and pin are stored before listeners are called, so they see both in
// their new state.
void FxRackPanel::applyChainEdit (const std::function<bool (std::vector<SongFx>&, int&)>& edit)
{
    auto* chain = pluginList();
    if (chain == nullptr)
        return;
    // The undo step holds the song as it was: a refused edit takes it back.
    auto trial = *chain;
    int ctx = contextModule;
    if (! edit (trial, ctx) || ! context.session().beginEdit())
        return;
    *chain = std::move (trial);
    const bool contextMoved = ctx != contextModule;
    contextModule = ctx;
    if (contextMoved && onContextChanged)
        onContextChanged();
    if (onChainRebuild)
        onChainRebuild();
    rebuildModules();
}

// The edit ends in rebuildModules, which deletes the modules. Posting it lets the current mouse or
// key handler return first, so a module that asked for the move is not destroyed inside its own
// call. removeFx and moveFxTo wait for the same reason.
void FxRackPanel::moveFx (int index, int step)
{
    juce::Component::SafePointer<FxRackPanel> safe (this);
    juce::MessageManager::callAsync ([safe, index, step]
    {
        if (safe != nullptr)
            safe->applyChainEdit ([=] (std::vector<SongFx>& c, int& ctx) { return rk::moveFx (c, index, step, ctx); });
    });
}

void FxRackPanel::moveFxTo (int from, int to)
{
    juce::Component::SafePointer<FxRackPanel> safe (this);
    juce::MessageManager::callAsync ([safe, from, to]
    {
        if (safe != nullptr)
            safe->applyChainEdit ([=] (std::vector<SongFx>& c, int& ctx) { return rk::moveFxTo (c, from, to, ctx); });
    });
}

void FxRackPanel::removeFx (int index)
{
    juce::Component::SafePointer<FxRackPanel> safe (this);
    juce::MessageManager::callAsync ([safe, index]
    {
        if (safe != nullptr)
            safe->applyChainEdit ([=] (std::vector<SongFx>& c, int& ctx) { return rk::removeFx (c, index, ctx); });
    });
}

void FxRackPanel::askAgentToFix()
{
    if (askAgent && rk::isReport (masterReport))
        askAgent (rk::fixAskText (masterReport));
}

// The slot is -1 when no effect is pinned, and the owner is -1 for the master, which has no index.
void FxRackPanel::fillSelection (UiSelection& ui, bool showing) const
{
    using T = UiSelection::RackTarget;
    ui.rackShowing = showing;
    ui.rackSlot = contextModule;
    ui.rackHasSong = song != nullptr;
    ui.rackTarget = kind == Kind::bus ? T::bus : kind == Kind::master ? T::master : T::track;
    ui.rackOwner = kind == Kind::master ? -1 : targetIndex;
}

//==============================================================================
void FxRackPanel::resized()
{
    // Module layout depends on the knob counts, which are passed in chain order so that the
    // resulting bounds can be matched to modules by index.
    std::vector<int> knobCounts;
    for (auto* m : modules)
        knobCounts.push_back (m->knobs.size());
    const auto L = rk::layoutStrip (getWidth(), getHeight(), kind == Kind::master, knobCounts);
    viewport.setBounds (L.viewport);
    for (int i = 0; i < modules.size(); ++i)
        modules[i]->setBounds (L.modules[(size_t) i]);
    // Measured along the strip, not the panel; paintBody takes off the scroll offset.
    addSlotX = L.addSlotX;
    moduleStrip.setSize (L.stripWidth, L.stripHeight);
}

void FxRackPanel::followParameters()
{
    // A knob held by the mouse is left alone so polling doesn't pull it from under the user, and
    // the others are set without notification so that a followed value is not sent back as a user
    // edit.
    for (auto* m : modules)
        for (auto* k : m->knobs)
            if (! k->isMouseButtonDown() && k->param.isSet())
                k->setValue (k->param.baseValue(), juce::dontSendNotification);
}

void FxRackPanel::timerCallback()
{
    // The window's own word on whether it shows: the framework's asks the X
    // server whether the window is minimised, a round trip on every poll.
    if (! theme::isShownNow (*this))
        return;
    followParameters();
    // The level strips repaint only when the level moved as far as a strip
    // can show it (its bar between -48 and 0 dB and the tip's colour), so a
    // silent target asks for nothing.
    if (targetLevel)
        if (const float shown = juce::jlimit (-48.0f, 0.0f, targetLevel()); shown != levelShown)
        {
            levelShown = shown;
            for (auto* m : modules)
                m->strip.repaint();
        }
    // While either job runs, the top right corner is repainted on each tick, 8 times a second.
    if (masterCheckRunning || autoMasterRunning)
        repaint (getWidth() - 276, 0, 276, 32);
}

//==============================================================================
void FxRackPanel::mouseMove (const juce::MouseEvent& e)
{
    // Hover affects just the header chips, so the 26-pixel header is enough to repaint.
    hover = e.position;
    repaint (0, 0, getWidth(), 26);
}

void FxRackPanel::mouseExit (const juce::MouseEvent&)
{
    // A point left of and above the chips, so none of them is drawn as hovered.
    hover = { -1.0f, -1.0f };
    repaint (0, 0, getWidth(), 26);
}

// The zones are those of the latest paint, so a click acts on what was last drawn.
void FxRackPanel::mouseDown (const juce::MouseEvent& e)
{
    if (const auto* zone = rk::zoneAt (hitZones, e.position))
        clickZone (*zone);
}

void FxRackPanel::clickZone (const HitZone& zone)
{
    // The zone's word selects the action, and its value carries the index for target chips. A
    // check or auto click without a handler falls through and does nothing.
    const auto& w = zone.word;
    if (w == "close")
    {
        if (onClose)
            onClose();
    }
    else if (w == "track" || w == "bus" || w == "master")
    {
        const auto k = w == "track" ? Kind::track : w == "bus" ? Kind::bus : Kind::master;
        showTarget (k, zone.value);
    }
    else if (w == "add")
        showAddMenu();
    else if (w == "check" && onMasterCheck)
        onMasterCheck();
    else if (w == "auto" && onAutoMaster)
        onAutoMaster();
    else if (w == "fix")
        askAgentToFix();
}

//==============================================================================
void FxRackPanel::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    // The backdrop has to cover the whole area because the panel is declared opaque. The header
    // must come before the body, since it empties the zone list that the later parts add to.
    theme::drawRoomBackdrop (g, getLocalBounds());
    paintHeader (g, w);
    paintBody (g);
    if (kind == Kind::master)
        paintMasterSection (g, rk::masterSectionArea (w, h));
}

void FxRackPanel::paintHeader (juce::Graphics& g, int w)
{
    const auto t = tint();
    g.setGradientFill (juce::ColourGradient (t.withAlpha (0.10f), 0.0f, 0.0f, t.withAlpha (0.0f), 420.0f, 0.0f, false));
    g.fillRect (0, 0, w, 26);
    g.setColour (theme::base7);
    g.fillRect (0, 25, w, 1);
    g.setColour (t.withAlpha (0.95f));
    g.fillRoundedRectangle (2.0f, 4.0f, 3.5f, 18.0f, 1.75f);

    hitZones.clear();
    juce::Rectangle<float> row (10.0f, 3.0f, (float) std::max (w - 20, 0), 20.0f);
    theme::drawEngravedText (g, row.removeFromLeft (std::min (38.0f, row.getWidth())).toNearestInt(), theme::labelFont (9.0f),
                             "RACK", juce::Justification::centredLeft, theme::textFaint);

    const auto chipFont = theme::fontOf (10.0f, juce::Font::bold);
    // The layout is handed a function that measures text, so chip widths follow the font they are
    // drawn in.
    const auto chips = rk::layoutChips (song, target(), lastTrackIndex, row,
                                        [&chipFont] (const juce::String& s) { return theme::textWidth (chipFont, s); });
    for (const auto& c : chips)
    {
        const bool hovered = c.area.contains (hover);
        const float strength = c.active ? 0.3f : hovered ? 0.19f : 0.1f;
        const float bar = c.active ? 0.95f : hovered ? 0.7f : 0.4f;
        theme::drawLabelPlate (g, c.colour, c.text, chipFont, c.active, c.area, strength, bar);
        // The painted area doubles as the click area, so the two can't drift apart.
        hitZones.push_back ({ c.area, c.word, c.value });
    }

    const auto cross = rk::closeArea (w);
    hitZones.push_back ({ cross, "close", 0 });
    const float d = std::max (cross.getWidth() - 10.0f, 0.0f), x = cross.getX();
    g.setColour (theme::textDim);
    g.drawLine (x + 5.0f, 9.0f, x + 5.0f + d, 17.0f, 1.4f);
    g.drawLine (x + 5.0f, 17.0f, x + 5.0f + d, 9.0f, 1.4f);
}

namespace
{
void drawPlus (juce::Graphics& g, juce::Colour c, juce::Point<float> centre)
{
    g.setColour (c);
    g.fillRoundedRectangle (juce::Rectangle<float> (14.0f, 2.2f).withCentre (centre), 1.1f);
    g.fillRoundedRectangle (juce::Rectangle<float> (2.2f, 14.0f).withCentre (centre), 1.1f);
}
} // namespace

void FxRackPanel::paintBody (juce::Graphics& g)
{
    const auto* chain = pluginList();
    if (chain == nullptr)
        return;
    const auto V = viewport.getBounds();
    const auto vf = V.toFloat();
    if (chain->empty())
    {
        const auto slots = rk::emptySlots (V);
        for (size_t i = 0; i < slots.size(); ++i)
        {
            const auto s = slots[i];
            theme::drawInsetScreen (g, s, 4.0f);
            theme::drawLed (g, theme::textFaint, false, s.getX() + 14.0f, s.getY() + 20.0f, 2.2f);
            g.setColour (theme::textFaint.withAlpha (0.7f));
            g.setFont (theme::monoFont (8.0f));
            g.drawText (rk::slotNumber ((int) i + 1), juce::Rectangle<float> (s.getX() + 24.0f, s.getY(), 22.0f, 40.0f),
                        juce::Justification::centredLeft, false);
            // Of the empty slots, just the first takes a click, as a new effect lands at the start
            // of the chain.
            if (i == 0)
            {
                drawPlus (g, theme::green.withAlpha (0.55f), s.getCentre());
                hitZones.push_back ({ s, "add", 0 });
            }
        }
        return;
    }

    paintRule (g);

    // From strip to panel position: with the viewport at 0, a slot at 700 and a scroll of 300 put
    // it at 400. With 20 pixels or less in view it is neither drawn nor clickable.
    const float x = vf.getX() + (float) addSlotX - (float) viewport.getViewPositionX();
    if (x < vf.getRight() - 20.0f)
    {
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (V);
        const juce::Rectangle<float> slot (x, vf.getY() + 2.0f, 124.0f, std::max (vf.getHeight() - 12.0f, 58.0f));
        theme::drawInsetScreen (g, slot, 4.0f);
        theme::drawLed (g, theme::textFaint, false, x + 10.5f, vf.getY() + 12.0f, 2.4f);
        g.setColour (theme::textFaint.withAlpha (0.7f));
        g.setFont (theme::monoFont (8.0f));
        g.drawText (rk::slotNumber ((int) chain->size() + 1), juce::Rectangle<float> (x + 18.0f, vf.getY() + 6.0f, 22.0f, 12.0f),
                    juce::Justification::centredLeft, false);
        drawPlus (g, theme::green.withAlpha (0.45f), { x + 62.0f, slot.getCentreY() });
        // Cut to the viewport, so the part scrolled out of sight takes no clicks.
        hitZones.push_back ({ slot.getIntersection (vf), "add", 0 });
    }
}

void FxRackPanel::paintRule (juce::Graphics& g)
{
    const auto vf = viewport.getBounds().toFloat();
    g.setColour (tint().withAlpha (0.16f));
    g.fillRoundedRectangle (vf.getX() + 2.0f, vf.getY() + vf.getHeight() / 2.0f - 4.75f, vf.getWidth() - 4.0f, 1.5f, 0.75f);
}

// Repeats the background that paint and paintBody lay beneath the modules, in the panel's
// coordinates. A change to the backdrop or the rule's conditions there has to be made here too.
void FxRackPanel::paintUnderModules (juce::Graphics& g)
{
    theme::drawRoomBackdrop (g, getLocalBounds());
    if (const auto* chain = pluginList(); chain != nullptr && ! chain->empty())
        paintRule (g);
}

// Draws the insertion marker over the modules during a drag; a negative dragFrom or dropSlot means
// there is none to show.
void FxRackPanel::paintOverChildren (juce::Graphics& g)
{
    if (dragFrom < 0 || dropSlot < 0 || modules.isEmpty())
        return;
    const int n = modules.size();
    const auto* first = modules[0];
    // Slot 0 sits 4 pixels before the first module, and later slots 2 pixels after the module
    // before them: slot 2 follows modules[1]. The min keeps a slot past the end on the last
    // module.
    const int x = dropSlot > 0 ? modules[std::min (dropSlot, n) - 1]->getRight() + 2 : first->getX() - 4;
    const auto box = getLocalArea (&moduleStrip, juce::Rectangle<int> (x, first->getY(), 3, first->getHeight())).toFloat();
    if (box.getRight() < 0.0f || box.getX() > (float) getWidth())
        return;
    // Builds a glow from three outlines, from the tightest and strongest (1.25 pixels out, alpha
    // 0.165) to the widest and faintest (3.75 out, alpha 0.055).
    for (int k = 3; k >= 1; --k)
    {
        g.setColour (theme::accent.withAlpha ((float) k * 0.055f));
        g.drawRoundedRectangle (box.expanded ((float) (4 - k) * 1.25f), 3.5f, 1.4f);
    }
    g.setGradientFill (juce::ColourGradient (theme::accent.withMultipliedAlpha (0.95f), box.getX(), 0.0f,
                                             theme::violet.withMultipliedAlpha (0.95f), box.getRight(), 0.0f, false));
    g.fillRoundedRectangle (box, 1.5f);
}

//==============================================================================
const juce::Image& FxRackPanel::cachedPicture (const juce::String& key, int w, int h, float scale,
                                               const std::function<void (juce::Graphics&)>& draw)
{
    return cachedPicture ((std::uint64_t) key.hashCode64(), w, h, scale, draw);
}

// draw runs only on a miss, so the key has to cover everything the picture depends on besides size
// and scale, or an outdated picture is returned. The reference points into the cache and may be
// lost when a later call clears it, so use it before asking for another picture.
const juce::Image& FxRackPanel::cachedPicture (std::uint64_t key, int w, int h, float scale, const std::function<void (juce::Graphics&)>& draw)
{
    // Scale counts to a thousandth, so 1.25 enters the key as 1250 and tiny rounding differences
    // share a picture.
    const auto hash = (juce::int64) theme::PaintKey().add (key).add (w).add (h).add (juce::roundToInt (scale * 1000.0f)).value;
    if (auto it = pictures.find (hash); it != pictures.end())
        return it->second;
    // The cache is emptied as a whole once it holds more than 768 pictures, which bounds memory
    // when keys keep changing; pictures still in use are drawn again on demand.
    if (pictures.size() > 768)
        pictures.clear();
    juce::Image image (juce::Image::ARGB, std::max (1, juce::roundToInt ((float) w * scale)), std::max (1, juce::roundToInt ((float) h * scale)),
                       true);
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        draw (g);
    }
    return pictures.emplace (hash, std::move (image)).first->second;
}

void FxRackPanel::drawCached (juce::Graphics& g, const juce::String& key, int w, int h, const std::function<void (juce::Graphics&)>& draw)
{
    drawCached (g, (std::uint64_t) key.hashCode64(), w, h, draw);
}

void FxRackPanel::drawCached (juce::Graphics& g, std::uint64_t key, int w, int h, const std::function<void (juce::Graphics&)>& draw)
{
    // Rendering at the display's real pixel scale keeps the picture sharp.
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto& image = cachedPicture (key, w, h, scale, draw);
    // At scale 1 blended into the target's rows in place (the same pixels), where
    // the renderer hands them out: a level strip's repaint draws the face again.
    if (std::abs (scale - 1.0f) < 1.0e-4f && theme::blendImageAt (g, image, 0, 0))
        return;
    // The inverse scale restores the logical size: at 1.5, a 200-wide picture is 300 pixels wide
    // and is drawn back at 200 units.
    g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / scale));
}

/*
 * Opens the face of a plug-in in a track, bus, master or rack slot and keeps at most one on the
 * deck. An open call lets the session finish a newly opened song, looks up the live plug-in and
 * passes its description to spawnFaceWindow(), which builds a vault or Faust face;
 * finishFaceWindow() wires level and close callbacks and puts the chrome in deck.content. The
 * engine's calls run the other way: a release closes the window and remembers a track seat, and
 * the delta after it may open that seat again. The callbacks capture this object, so the window
 * must go before it does.
 */
#include "factory/FaceWindows.h"
#include "factory/RackUnits.h"
#include "theme/FrostPicture.h"
#include "theme/Palette.h"

using namespace mivodaw;
using studio::FacePlugin;

namespace factory
{
FaceWindows::FaceWindows (studio::PanelContext& c, theme::DeviceDeck& d) : context (c), deck (d) {}

void FaceWindows::followEngine() { context.engineLink().addListener (this); }

void FaceWindows::leaveEngine() { context.engineLink().removeListener (this); }

FaceWindows::~FaceWindows()
{
    // Unregistered first, so the engine keeps no pointer to a listener that is being destroyed.
    leaveEngine();
    // The window goes before its deck: no face keeps calling back into it.
    if (deck.content != nullptr)
    {
        deck.removeChildComponent (deck.content.get());
        deck.content.reset();
    }
}

// A track below 0 takes the colour of index 0; the upper end is left to paletteColour().
juce::Colour FaceWindows::trackAccent (int track) { return paletteColour (std::max (0, track)); }
juce::Colour FaceWindows::masterAccent() { return masterUnitColour(); }
juce::Colour FaceWindows::busAccent (bool fromRack) { return fromRack ? theme::violet : theme::orange; }

// Null for an empty deck and also for content that is not a chrome, so isOpen() is false in both
// cases.
faces::Chrome* FaceWindows::window() const { return dynamic_cast<faces::Chrome*> (deck.content.get()); }

void FaceWindows::fail()
{
    if (setStatus)
        setStatus ("no plugin there to open");
}

// Decided once, as the face opens: an empty factory gives the knobs empty write-backs, and a turn
// then moves only the running plug-in.
FaceWindows::WriteBackFactory FaceWindows::writeBacks (std::function<void (const juce::String&, float)> write) const
{
    // A take on the engine: the face shows the take's plug-in, whose slots
    // need not be the song's; its knobs store nothing.
    if (! write || context.takeStand().takeHeard())
        return {};
    // write is copied into both lambdas, so a knob's write-back carries its own id and outlives
    // this call.
    return [write] (const juce::String& id) -> faces::FaceKnob::WriteBack { return [write, id] (float v) { write (id, v); }; };
}

void FaceWindows::openFace (int track, int slot)
{
    context.session().afterSongOpened(); // a song just opened: its plug-ins first
    const auto& song = context.song();
    // Only the track is range-checked here. Slot -1 is legal (the instrument), so the slot goes to
    // trackPluginAt() as it is and a null answer means there is nothing to open.
    if (! juce::isPositiveAndBelow (track, (int) song.tracks.size()))
        return fail();
    auto* plugin = context.engineLink().trackPluginAt (track, slot);
    if (plugin == nullptr)
        return fail();
    WriteBackFactory factory;
    const auto described = studio::describeFacePlugin (context.engineLink(), plugin, true);
    if (described.kind == FacePlugin::Kind::faustVoice || described.kind == FacePlugin::Kind::faustFx)
        factory = writeBacks ([this, track, slot] (const juce::String& id, float v)
        {
            if (writeTrackParam)
                writeTrackParam (track, slot, id, v);
        });
    // The seat is recorded only once the window stands, because releaseForEngine() reads it to
    // know what to open again.
    if (spawnFaceWindow (described, song.tracks[(size_t) track].name, trackAccent (track), factory))
        shownTrackFace = { track, slot };
}

void FaceWindows::openMasterFace (int slot)
{
    context.session().afterSongOpened();
    auto* plugin = slot >= 0 ? context.engineLink().masterPluginAt (slot) : nullptr;
    spawnFaceWindow (studio::describeFacePlugin (context.engineLink(), plugin, true), "MASTER", masterAccent(), {});
}

void FaceWindows::openBusFace (int bus, int slot, bool fromRack)
{
    context.session().afterSongOpened();
    const auto& song = context.song();
    if (! juce::isPositiveAndBelow (bus, (int) song.buses.size()))
        return;
    auto* plugin = slot >= 0 ? context.engineLink().busPluginAt ((int) song.tracks.size(), bus, slot) : nullptr;
    // The name does two jobs: the face prints it, and finishFaceWindow() hands the same string to
    // levelOf as the key of the meter.
    spawnFaceWindow (studio::describeFacePlugin (context.engineLink(), plugin, true), "bus:" + song.buses[(size_t) bus].id, busAccent (fromRack), {});
}

void FaceWindows::openRackFace (int kind, int target, int slot)
{
    // A track's slot takes the same way as from the factory, so its seat can be held over an
    // engine change.
    if (kind == 0)
        return openFace (target, slot);
    context.session().afterSongOpened();
    const auto& song = context.song();
    juce::String name;
    juce::Colour colour;
    std::function<void (const juce::String&, float)> write;
    if (kind == 2)
    {
        name = "MASTER";
        colour = masterAccent();
        write = [this, slot] (const juce::String& id, float v) { if (writeMasterParam) writeMasterParam (slot, id, v); };
    }
    else
    {
        // A bus outside the song does not end the call: it is named "bus:?" and rackPluginAt()
        // decides whether there is a plug-in.
        name = juce::isPositiveAndBelow (target, (int) song.buses.size()) ? "bus:" + song.buses[(size_t) target].id : juce::String ("bus:?");
        colour = busAccent (true);
        write = [this, target, slot] (const juce::String& id, float v) { if (writeBusParam) writeBusParam (target, slot, id, v); };
    }
    auto* plugin = context.engineLink().rackPluginAt (kind, target, slot);
    spawnFaceWindow (studio::describeFacePlugin (context.engineLink(), plugin, true), name, colour, writeBacks (write));
}

bool FaceWindows::spawnFaceWindow (const FacePlugin& described, const juce::String& name, juce::Colour colour, const WriteBackFactory& factory)
{
    if (described.kind == FacePlugin::Kind::none)
    {
        fail();
        return false;
    }
    const auto style = deviceStyleFor (described.name);
    const bool faust = described.kind == FacePlugin::Kind::faustVoice || described.kind == FacePlugin::Kind::faustFx;
    std::unique_ptr<juce::Component> face;
    juce::String kindWord;
    if (described.kind == FacePlugin::Kind::hosted)
    {
        auto vault = std::make_unique<faces::VaultFace> (style);
        vault->title = described.name;
        vault->trackName = name;
        vault->build (described.parameters);
        face = std::move (vault);
        kindWord = "vst3 vault";
    }
    else
    {
        auto faustFace = std::make_unique<faces::FaustFace> (style);
        faustFace->title = described.name;
        faustFace->trackName = name;
        faustFace->kindLabel = faust ? "FAUST DSP" : "ENGINE PLUGIN";
        // The plug-in plays the song (or the take on the stand): a turn meets
        // the take guard before it moves it, as every knob on a song value
        // does. A hosted plug-in's values are its own, not the song's.
        faustFace->turnGuard = [this] { return context.session().editGuard(); };
        // turnGuard has to be set before this call, since build() copies it into each knob. An
        // engine plug-in gets an empty factory whatever the caller passed.
        faustFace->build (described.parameters, faust ? factory : WriteBackFactory());
        face = std::move (faustFace);
        kindWord = described.kind == FacePlugin::Kind::faustVoice ? "faust voice" : described.kind == FacePlugin::Kind::faustFx ? "faust fx" : "engine plugin";
    }
    finishFaceWindow (std::move (face), described.name, kindWord, name, colour, described.openEditor);
    return true;
}

void FaceWindows::finishFaceWindow (std::unique_ptr<juce::Component> face, const juce::String& title, const juce::String& kindWord,
                                    const juce::String& name, juce::Colour colour, std::function<std::unique_ptr<juce::Component>()> opener)
{
    auto style = deviceStyleFor (title);
    style.tint = colour;
    // Without a levelOf the scope reads -100 dB, below the meter's -54 dB foot.
    auto level = [this, name] { return levelOf ? levelOf (name) : -100.0f; };
    if (auto* f = dynamic_cast<faces::FaustFace*> (face.get()))
        f->scope.levelSource = level;
    else if (auto* v = dynamic_cast<faces::VaultFace*> (face.get()))
        v->scope.levelSource = level;
    auto chrome = std::make_unique<faces::Chrome> (style, title, kindWord + "  |  " + name);
    chrome->makeNative = std::move (opener);
    chrome->onClose = [this] { closeFaceWindow(); };
    chrome->setContent (std::move (face));
    // Taken off the deck while it still exists; the assignment below destroys the old window.
    if (deck.content != nullptr)
        deck.removeChildComponent (deck.content.get());
    deck.content = std::move (chrome);
    deck.addAndMakeVisible (*deck.content);
    deck.content->toFront (false);
    // Seated again over an engine change, the window stays where it rests.
    deck.seatedAtMs = reseating ? heldSeatedAtMs : context.nowMs();
    deck.seat();
    // Only a hidden deck is sized, shown and followed by a new layout of the ghost panes. When one
    // face replaces another the deck is already up.
    if (! deck.isVisible())
    {
        if (auto* parent = deck.getParentComponent())
            deck.setBounds (parent->getLocalBounds());
        deck.setVisible (true);
        deck.toFront (false);
        if (layoutGhostPanes)
            layoutGhostPanes();
    }
    if (! reseating)
        context.logLine ("[ui] " + title + " face open - design by hand; the agent sees your tweaks");
}

void FaceWindows::closeFaceWindow()
{
    // Forgetting the held seat as well keeps a later delta from bringing back a window that was
    // closed on purpose or by a rebuild.
    heldTrackFace = {};
    closeWindowOnly();
}

void FaceWindows::releaseForEngine()
{
    // Both values are read before closeWindowOnly(), which clears shownTrackFace.
    heldTrackFace = isOpen() ? shownTrackFace : TrackSeat {};
    heldSeatedAtMs = deck.seatedAtMs;
    closeWindowOnly();
}

void FaceWindows::reseatAfterDelta (const juce::String& changeClasses)
{
    // The seat is taken out as it is read, so one release leads to one reseat at most.
    const auto held = std::exchange (heldTrackFace, {});
    if (held.track < 0)
        return closeWindowOnly();
    for (const char* replaced : { "srcswap", "fxshape", "trackadd", "trackremove" })
        if (changeClasses.contains (replaced))
            return closeWindowOnly();
    // True only while openFace() runs, and put back on each way out of it. finishFaceWindow()
    // reads it to keep the old seating time and to leave the log alone.
    const juce::ScopedValueSetter<bool> quiet (reseating, true);
    openFace (held.track, held.slot);
}

void FaceWindows::refreshFrost()
{
    if (auto* window = deck.getParentComponent())
        theme::frostPictureOf (*window, frost);
    // The deck is given a pointer into this object's own picture, not a copy, and null when there
    // is no valid one.
    deck.backdrop = frost.frost.isValid() ? &frost.frost : nullptr;
    deck.repaint();
}

void FaceWindows::closeWindowOnly()
{
    shownTrackFace = {};
    if (deck.content != nullptr)
    {
        deck.removeChildComponent (deck.content.get());
        deck.content.reset();
    }
    // The window may go while the deck is already hidden; the panes then need no new layout.
    if (! deck.isVisible())
        return;
    deck.setVisible (false);
    if (layoutGhostPanes)
        layoutGhostPanes();
}
} // namespace factory

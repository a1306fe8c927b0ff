#pragma once
// The device face windows: the face of one live plug-in (a Faust voice or
// effect as money knob and sections, a hosted plug-in as its parameter
// groups with a NATIVE switch, any other as an engine face) in its chrome,
// seated on the window's frosted deck. A knob moves the running parameter at
// once; a Faust knob's write-back keeps the value in the song (no undo step,
// the save armed). At most one window is open: another replaces it, and the
// window closes it before every change of the engine's objects so no face
// outlives the plug-in it shows. A knob on a plug-in the song plays asks
// the take guard first: while a take is on the stand a turn moves neither
// the plug-in nor the song. Message thread.
#include "factory/Faces.h"
#include "studio/FacePlugins.h"
#include "studio/PanelContext.h"
#include "theme/Backdrops.h"
#include "theme/FrostVeil.h"

namespace factory
{
class FaceWindows : private mivodaw::studio::EngineLink::Listener
{
public:
    FaceWindows (mivodaw::studio::PanelContext&, theme::DeviceDeck&);
    ~FaceWindows() override;

    // Hears the engine's changes from followEngine() until leaveEngine() (or
    // its end): before each one the open window closes (releaseForEngine),
    // after a delta the held face is seated again, after a rebuild none is.
    void followEngine();
    void leaveEngine();

    // What the binding fills (factory/FactoryBindings; each may be empty).
    std::function<void (const juce::String&)> setStatus;          // "no plugin there to open"
    std::function<void()> layoutGhostPanes;                       // after the deck shows or hides
    std::function<float (const juce::String& name)> levelOf;      // "MASTER", "bus:<id>" or a track's name, in dB
    // The song writes of a knob (no undo step, the save armed): a track's
    // voice (slot -1) or effect, a bus's or the master's effect.
    std::function<void (int track, int slot, const juce::String& name, float value)> writeTrackParam;
    std::function<void (int bus, int slot, const juce::String& name, float value)> writeBusParam;
    std::function<void (int slot, const juce::String& name, float value)> writeMasterParam;

    using WriteBackFactory = faces::FaustFace::WriteBackFactory;

    // A track's instrument (slot -1) or effect slot.
    void openFace (int track, int slot);
    // The master chain's slot, a bus's slot (orange from the factory, violet from the FX rack).
    void openMasterFace (int slot);
    void openBusFace (int bus, int slot, bool fromRack);
    // The FX rack's slot of its chain: kind 0 a track's, 1 a bus's, 2 the master's.
    void openRackFace (int kind, int target, int slot);
    // The face of a described (and prepared) plug-in; false (and the status line) for none.
    bool spawnFaceWindow (const mivodaw::studio::FacePlugin&, const juce::String& name, juce::Colour, const WriteBackFactory&);
    // Wraps a built face in its chrome, seats it and logs the activity line.
    void finishFaceWindow (std::unique_ptr<juce::Component> face, const juce::String& title, const juce::String& kindWord,
                           const juce::String& name, juce::Colour, std::function<std::unique_ptr<juce::Component>()> opener);
    // Closes the open window (the chrome's close, a click on the frost,
    // Escape, and every change of the engine's objects).
    void closeFaceWindow();

    // The engine is about to let go of its objects: the open window closes,
    // and a track's face is held to be seated again once a change that kept
    // every plug-in (no track, source or effect chain replaced) has landed.
    void releaseForEngine();
    void reseatAfterDelta (const juce::String& changeClasses);

    // The deck's frosted backdrop taken afresh from the component it is
    // seated in (the window), as the deck comes into view.
    void refreshFrost();
    theme::FrostImages frost;

    faces::Chrome* window() const;
    // The frosted deck the windows are seated on (the window's child).
    theme::DeviceDeck& backdropDeck() const noexcept { return deck; }
    bool isOpen() const { return window() != nullptr; }

    // The window's accents.
    static juce::Colour trackAccent (int track);
    static juce::Colour masterAccent();
    static juce::Colour busAccent (bool fromRack);

private:
    void engineObjectsReleasing() override { releaseForEngine(); }
    void deltaApplied (const juce::String& changeClasses) override { reseatAfterDelta (changeClasses); }
    void editRebuilt() override { closeFaceWindow(); }

    mivodaw::studio::PanelContext& context;
    theme::DeviceDeck& deck;
    void fail();
    WriteBackFactory writeBacks (std::function<void (const juce::String&, float)> write) const;
    struct TrackSeat
    {
        int track = -1, slot = -1;
    };
    TrackSeat shownTrackFace, heldTrackFace; // the open track face; the one held over an engine change
    juce::uint32 heldSeatedAtMs = 0;
    bool reseating = false;
    void closeWindowOnly();
};
} // namespace factory

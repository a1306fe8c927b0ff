#pragma once
// The mixer desk: one channel strip per song track, one per return bus and
// the master, in a hardware hull under a bridge of needle meters. The window
// shows one as the mixer page and a second, docked, under the lanes.
//
// The desk reads the song through the panel context and the levels of the
// lanes through `laneLevelDb`; mute and solo are the engine link's sets. It
// never changes the song itself: the strips act through the hooks that
// mixer/MixerBindings fills (the song's own operations, which every other
// surface of the same value follows, and the window's mixer actions). Geometry is mixer/DeskLayout,
// the meter state mixer/DeskMeters, the face keys and captions
// mixer/StripFaces, the knob choice mixer/KnobPicker; painting is in
// DeskPaint.cpp and StripPaint.cpp.
//
// A 20 Hz timer moves the meters: 19 ticks of 20 it repaints what moves on
// each visible strip, once a second the strips' headers (all a silent desk
// repaints), and every 24th tick it picks the knob sets again. The knob sets
// hold parameter handles, dropped whenever the engine releases its objects
// and picked again after the delta or the rebuild. Message thread.
#include "mixer/DeskLayout.h"
#include "mixer/DeskGestures.h"
#include "mixer/DeskMeters.h"
#include "theme/MenuItems.h"
#include "studio/Listeners.h"
#include "studio/PanelContext.h"
#include "studio/ParamView.h"
#include "theme/Spectrum.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <array>
#include <map>

class MixerPanel : public juce::Component, public juce::Timer, private mivodaw::studio::EngineLink::Listener
{
public:
    MixerPanel (mivodaw::studio::PanelContext&, bool docked);
    ~MixerPanel() override;

    const bool docked;

    //==============================================================================
    // What the desk shows: the edited song (the context's; null shows only
    // the room), the window's lanes (tracks, then one row per bus; no lane
    // count means no lanes: only the room is drawn) and the master analyser.
    const mivodaw::Song* song = nullptr;
    std::function<int()> laneCount;
    std::function<float (int row)> laneLevelDb; // a lane row's meter in dB, -100 silence
    const mivodaw::SpectrumAnalyser* masterScope = nullptr;

    //==============================================================================
    // The window's hooks (each may be empty: the feature is off).
    std::function<void (double dB)> onMasterGain;
    std::function<float()> masterLevel;
    std::function<void()> onProducerContextToggled;
    // The reference record's spectrum over the mix: fills 72 band heights (0..1)
    // and answers whether there is one to draw.
    std::function<bool (float* bands72)> referenceTrace;
    // The master's newest sample pairs (room for `count`); their number.
    std::function<int (float* left, float* right, int count)> masterPeaks;
    std::function<void (bool open)> onSignalToggled;
    std::function<void (int mode)> onScopeModeChanged;
    std::function<void (const juce::String&)> onHint;
    // The desk's redraw on the song's mute-and-solo notice (its binding keeps it).
    mivodaw::studio::Connection muteSoloFollow;
    // A track's plug-in: slot -1 the instrument, 0 and up the inserts.
    std::function<mivodaw::audio::Plugin* (int track, int slot)> pluginAt;
    // A knob's value stored in the song: slot -1 the track's parameters, else its insert's.
    std::function<void (int track, int slot, const juce::String& paramId, double value)> onParamEdited;
    std::function<void (int track, bool pan)> onMidiLearn;
    std::function<void (int track)> onOpenFace, onRename;
    // A track (>= 0), the master (-1) or return bus j (-2 - j).
    std::function<void (int target)> onOpenRack;
    std::function<void()> onSendGestureStart, onSendsChanged, onGestureStart;
    std::function<void (const juce::String& kind)> onAddReturnBus;
    // What a strip does to its lane row (tracks, then buses): level, pan,
    // mute, solo, colour ("#rrggbb", "" automatic), delete.
    std::function<void (int row, double dB)> onLaneGain;
    std::function<void (int row, double pan)> onLanePan;
    std::function<void (int row, bool on)> onLaneMute, onLaneSolo;
    std::function<void (int row, const juce::String& colour)> onLaneColour;
    std::function<void (int row)> onLaneDelete;
    // A strip whose lane is missing (the lanes not yet rebuilt for it): its
    // song value, written without the lane's control.
    std::function<void (int track, double dB)> onTrackGain;
    std::function<void (int track, double pan)> onTrackPan;
    std::function<void (int bus, double dB)> onBusGain;
    // Whether a track's device face can open; while empty or false the face
    // item is shown disabled and the name band's double click opens nothing.
    std::function<bool (int track)> canOpenFace;
    // A send level written into the song while a send cell is dragged (the
    // engine and the file follow at the release, through onSendsChanged).
    std::function<void (int track, const juce::String& bus, double dB)> onSendLevel;

    //==============================================================================
    // View state.
    int stripWidth = 76;
    int scrollX = 0;
    bool producerContext = false;
    int masterScopeMode = 0; // 1: the stereo image
    bool signalOpen = false;
    bool signalHover = false, scopeHover = false;
    int learnStrip = -1;
    bool learnPan = false;

    // Gesture state (the mouse's; read by the painters).
    int hoverKnobStrip = -1, hoverKnobSlot = -1;
    mivodaw::mixer::StripControl hoverControl; // the send cell or pan row the last hint named
    mivodaw::mixer::GestureState gesture;

    //==============================================================================
    // Knob sets: up to three parameter handles per track and row.
    struct KnobSet
    {
        std::array<mivodaw::studio::ParamView, 3> params;
        int count = 0;
        juce::Colour capColour; // knob body colour; transparent black: none
    };
    std::vector<KnobSet> knobRowA, knobRowB;
    // Picks both rows again from the song and the engine (every track's
    // instrument for the first row, its first insert for the second).
    void rebuildKnobSets();

    //==============================================================================
    // Meters, ticks and the paint caches.
    mivodaw::mixer::DeskMeters meters;
    int tick = 0;
    juce::Image hullImage, troughImage;
    juce::String hullKey, troughKey;
    std::map<juce::String, juce::Image> faceCache;
    int faceBakes = 0; // faces baked so far (for tests and benches)
    // The desk's still picture: the room, the hull and the face of every
    // strip drawn, made again when any of them changes (its key); a paint
    // copies it and draws the live layers over it.
    juce::Image stillImage;
    juce::String stillKey;
    int stillBakes = 0;

    //==============================================================================
    // Geometry at the current size, strip width, scroll and signal state.
    mivodaw::mixer::DeskLayout layout() const;
    int stripHeight() const { return layout().stripHeight(); }
    juce::Rectangle<int> stripBounds (int i) const { return layout().stripBounds (i); }
    juce::Rectangle<int> busBounds (int j) const { return layout().busBounds (j); }
    juce::Rectangle<int> masterBounds() const { return layout().masterBounds(); }
    int busAreaX() const { return layout().busAreaX(); }
    int scrollRange() const { return layout().scrollRange(); }
    juce::Rectangle<float> scrollThumb() const { return layout().scrollThumb(); }
    static mivodaw::mixer::StripRows stripLayout (juce::Rectangle<int> strip, bool isMaster)
    {
        return mivodaw::mixer::stripLayout (strip, isMaster);
    }
    static int knobAt (const mivodaw::mixer::StripRows& rows, juce::Point<int> p) { return mivodaw::mixer::knobAt (rows, p); }
    // The number of track strips drawn: the song's tracks that have a lane.
    int drawnTracks() const;
    // The lane row of bus j, -1 without one.
    int busLane (int j) const;
    // What a strip's M and S show for its place in the mute and solo sets
    // (bit 0 mute, bit 1 solo).
    int stripFlags (int row) const;

    // Scrolls so that the thumb's left edge follows x.
    void dragScroll (float x);
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    void resized() override;
    void paint (juce::Graphics&) override;

    //==============================================================================
    // The mouse (DeskMouse.cpp): the gestures of mixer/DeskGestures made on
    // the song, the lanes and the hooks as they are now.
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    mivodaw::mixer::GestureDesk gestureDesk() const;
    // Makes the effects a gesture asked for; an index that no longer names
    // a track, bus or lane is passed over.
    void apply (const mivodaw::mixer::DeskEffects&, juce::Point<int> at);
    // Hover at a point: the SIGNAL button, the master scope and the knob under it.
    void hoverAt (juce::Point<int>);
    // The hint of the send cell or pan row under the pointer, once as the pointer comes to it.
    void hintStripControl (const mivodaw::mixer::StripControl&);

    // The menus (DeskMenus.cpp): the strip menu at a point (empty between
    // strips and in the trough) and the NEW RETURN BUS menu, each item acting
    // on the strip index it captured, checked again when it runs.
    theme::MenuItems stripMenuItems (juce::Point<int>);
    theme::MenuItems busAddMenuItems();
    theme::MenuItems trackMenuItems (int track);
    theme::MenuItems busMenuItems (int bus);
    theme::MenuItems masterMenuItems();
    void stripMenu (juce::Point<int>);
    void busAddMenu();
    void timerCallback() override;
    void visibilityChanged() override;
    // What this tick repaints (timerCallback repaints these).
    mivodaw::mixer::TickPlan planTick();
    void repaintStripLive (juce::Rectangle<int> strip, bool isMaster);

    //==============================================================================
    // One strip as the desk draws it.
    struct Strip
    {
        juce::Rectangle<int> bounds;
        juce::String name;
        juce::Colour colour;
        double gainDb = 0.0, pan = 0.0;
        float levelDb = -100.0f, holdDb = -100.0f;
        bool isMaster = false;
        int flags = 0; // bit 0 mute, bit 1 solo; -1 for the master
        bool hasPan = false;
        const mivodaw::SongTrack* track = nullptr;
        const std::vector<mivodaw::SongFx>* fx = nullptr;
        int stripIndex = -1;
    };
    // The baked face (from the cache) and the live layer over it.
    void drawStrip (juce::Graphics&, const Strip&);
    // The face alone: from the cache, baked on a miss (the cache empties past 96 faces).
    const juce::Image& stripFace (const Strip&, float scale);
    juce::String stripFaceKey (const Strip&, float scale) const;
    // One layer: 0 the face, 1 the live layer, 2 the set layer (what only an
    // edit moves: pan marker, send knobs, fader cap and ink).
    void paintStrip (juce::Graphics&, const Strip&, int layer);
    juce::String stripSetKey (const Strip&) const;

private:
    struct KnobRowPaint;
    void engineObjectsReleasing() override;
    void deltaApplied (const juce::String&) override;
    void editRebuilt() override;

    float levelOfRow (int row) const;
    bool desksMoving() const;

    // Desk painting (DeskPaint.cpp).
    void paintHull (juce::Graphics&, float x, float y, float w, float h, float cheek);
    // A bridge meter's still face, and over it the needle moving toward the level.
    void paintBridgeFace (juce::Graphics&, juce::Colour, float x, float y, float w, float h);
    void drawBridgeMeter (juce::Graphics&, float& needle, juce::Colour, float x, float y, float w, float h, float levelDb);
    void prepareHull (const mivodaw::mixer::DeskLayout&, float scale);
    // The strips in view (tracks, then buses, then the master) after every
    // strip's meter has followed its level; `visible` counts the tracks in view.
    std::vector<Strip> collectStrips (const mivodaw::mixer::DeskLayout&, int nT, int nB, int& visible);
    void paintDeskMarks (juce::Graphics&, const mivodaw::mixer::DeskLayout&, int nT, int visible);
    void paintAddBus (juce::Graphics&, const mivodaw::mixer::DeskLayout&);
    void paintStill (juce::Graphics&, const mivodaw::mixer::DeskLayout&, const std::vector<Strip>&, float scale);
    void drawStripFace (juce::Graphics&, const Strip&, float scale);
    void drawStripLayer (juce::Graphics&, const Strip&, int layer);
    // Each bridge meter in view: its face (still) or its needle.
    void paintBridge (juce::Graphics&, const mivodaw::mixer::DeskLayout&, int nT, int nB, bool still);
    void paintTrough (juce::Graphics&, const mivodaw::mixer::DeskLayout&, int nT, float scale);
    void drawStripFunnel (juce::Graphics&, float top, float height, float x, float w, juce::Colour, float topAlpha);
    void paintLearnPulse (juce::Graphics&, const mivodaw::mixer::DeskLayout&);
public:
    // The SIGNAL button and, while open, the routing window (SignalView.cpp);
    // nothing below 420 px or without a song.
    void paintSignalView (juce::Graphics&, int nT, int nB);
    // The routing window's picture, made again when its key changes.
    juce::Image signalImage;
    juce::String signalKey;
    int signalBakes = 0;
private:
    void paintSignalWindow (juce::Graphics&, const mivodaw::mixer::DeskLayout&, int nT, int nB);
    void paintProducerContext (juce::Graphics&, const mivodaw::mixer::DeskLayout&);

    // Strip painting (StripPaint.cpp, StripMeters.cpp).
    void paintStripTop (juce::Graphics&, const Strip&, int layer);
    void paintStripRows (juce::Graphics&, const Strip&, const mivodaw::mixer::StripRows&, int layer);
    void paintStripControls (juce::Graphics&, const Strip&, const mivodaw::mixer::StripRows&, int layer);
    void drawKnobRow (const KnobRowPaint&, juce::Rectangle<int> row, const KnobSet*, juce::Colour, int slotBase);
    void drawStripToggle (juce::Graphics&, juce::Colour, bool on, const juce::String& letter, float x, float y, float w, float h);
    void paintMasterScope (juce::Graphics&, const Strip&, juce::Rectangle<int> scopeRow);
    void paintFaderAndMeter (juce::Graphics&, const Strip&, juce::Rectangle<int> zone, int layer);
    void paintSends (juce::Graphics&, const Strip&, const mivodaw::mixer::StripRows&, int layer);
    void paintChips (juce::Graphics&, const Strip&, juce::Rectangle<int> row);

    mivodaw::studio::PanelContext& context;

    JUCE_DECLARE_NON_COPYABLE (MixerPanel)
};

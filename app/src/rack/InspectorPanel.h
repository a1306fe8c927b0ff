#pragma once
// The inspector column: the track the user points at, at a glance. Its name
// and source, VOL and PAN knobs with a live meter, mute and solo, the
// instrument's three best knobs (VOICE), the routing, one block per insert
// with its best four knobs, and a send row per return bus. Drags turn them
// (shift for fine), double-clicks reset, hovering explains in the status line.
//
// It holds no song data: everything is read at paint time through its hooks
// (rack/InspectorBindings binds them). The layout, texts and drag arithmetic
// are the plain model rack/InspectorModel. The parameter lists hold
// parameter handles (studio::ParamView), rebuilt for a new track or device
// set and every 36 ticks, and dropped by forgetEngine before every engine
// change, so a list never outlives its edit. A 12 Hz timer moves the meter, and draws the whole
// column again once another track is pointed. Message thread.
#include "rack/InspectorCurves.h"
#include "rack/InspectorModel.h"
#include "studio/PanelContext.h"
#include "studio/ParamView.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <array>
#include <map>

class InspectorPanel : public juce::Component, public juce::Timer
{
public:
    explicit InspectorPanel (mivodaw::studio::PanelContext&);
    ~InspectorPanel() override;

    // Its hooks (rack/InspectorBindings; each may be empty: that gesture does nothing).
    std::function<const mivodaw::Song*()> getSong;
    std::function<int()> selectedTrack;
    std::function<float (int track)> trackLevelDb;
    // A track's live plug-in: fx -1 its instrument, else effect entry fx.
    std::function<mivodaw::audio::Plugin* (int track, int fx)> pluginAt;
    // A device parameter into the song (fx -1 the sound source).
    std::function<void (int track, int fx, const juce::String& name, float value)> persistParam;
    std::function<void (const juce::String&)> showHint;
    std::function<void (int track, double dB)> setGainDb;
    std::function<void (int track, double pan)> setPan;
    std::function<void (int track, int which)> toggleMuteSolo; // 0 mute, 1 solo
    std::function<void (int track, int fx, bool bypassed)> setFxBypass;
    std::function<void (int track, int fx)> openTrackRack;
    std::function<void (int track, const juce::String& bus, double dB)> setSendDb;
    // A send let go at the bottom of its travel: taken away (one undo step).
    std::function<void (int track, const juce::String& bus)> pullSend;
    std::function<void()> onClose;

    struct HitRegion
    {
        juce::Rectangle<float> area;
        int kind = 0, index = 0;
    };
    std::vector<HitRegion> hitRegions; // the last paint's, in paint order
    juce::Rectangle<int> meterArea, traceArea;
    int hoverId = -1;
    int dragKind = 0, dragIndex = -1, dragStartY = 0;
    double dragStartValue = 0.0;
    bool dragFine = false;
    bool dragMoved = false;     // a drag event came since the press
    double dragLastValue = 0.0; // what the last drag event set

    using ParamRef = mivodaw::studio::ParamView;
    std::vector<ParamRef> voiceParams;               // best-ranked first
    std::vector<std::vector<ParamRef>> insertParams; // one list per effect entry
    int cachedTrack = -1;
    int shownTrack = -2; // the track the last whole repaint was asked for (-2: none yet)
    int refreshTicks = 999;
    juce::String cacheKey;
    std::array<float, 64> levelHistory;
    int historyIndex = 0;
    float lastShownLevel = -100.0f;
    int steadyTicks = 0;

    // Brings the lists up to date for the track (paints nothing).
    void rankDeviceParams (const mivodaw::Song&, int track, const mivodaw::SongTrack&);
    // The one road of a device parameter: the live parameter, then the song, then the hint.
    void setParameterValue (int track, int kind, int index, const ParamRef&, float value);
    // The region under a point, nothing when none.
    const HitRegion* regionAt (juce::Point<float>) const;

    // Lets go of every engine object it holds (before a delta or a rebuild, and at shutdown).
    void forgetEngine();

    void paint (juce::Graphics&) override;
    void timerCallback() override;
    void visibilityChanged() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

    // The panel's still picture: everything but the meter's bar, made again
    // when anything it shows changes (its key: the track's values, the
    // parameters' values, the hover, the size), with the regions it laid out.
    juce::Image stillImage;
    juce::String stillKey;
    int stillBakes = 0;
    // Each insert block, and the frame of surface and section boxes, kept as
    // a picture by everything it shows, so a hover or a drag step draws again
    // only the part that changed (emptied past 96 pictures).
    int pieceBakes = 0;
    bool keepPieces = true; // off: every part drawn afresh (for comparing)
    void forgetPictures()
    {
        pieces.clear();
        stillKey.clear();
    }

private:
    juce::String stillKeyFor (float scale) const;
    // The screens drawn over the picture on every paint (a wall's level trace).
    struct LiveScreen
    {
        int entry = 0;
        juce::Colour accent;
        juce::Rectangle<int> screen, visible;
    };
    std::vector<LiveScreen> liveScreens;
    struct Piece
    {
        juce::Image image;
        juce::Rectangle<int> area;
        std::vector<HitRegion> regions;
        std::vector<LiveScreen> screens;
    };
    std::map<juce::String, Piece> pieces;
    float paintScale = 1.0f;
    // Draws `draw` (which paints within `area` in panel coordinates and may
    // add regions and live screens) from the picture kept under `key`.
    void drawPiece (juce::Graphics&, const juce::String& key, juce::Rectangle<int> area, const std::function<void (juce::Graphics&)>& draw);
    juce::String blockKey (const mivodaw::SongTrack&, int p, juce::Rectangle<int>, juce::Colour trackColour) const;
    void drawFrame (juce::Graphics&, const mivodaw::rack::InspectorSections*, juce::Colour trackColour);
    void paintLiveScreens (juce::Graphics&);
    mivodaw::rack::CurveInputs curveInputs (const mivodaw::SongTrack&, int p, mivodaw::rack::InsertKind, juce::Colour accent,
                                            juce::Rectangle<int> screen) const;
    std::vector<HitRegion> stillRegions;
    juce::Rectangle<int> stillMeter;
    // The part of the meter the panel shows (a short panel clips the TRACK box).
    juce::Rectangle<int> meterVisible, stillMeterVisible;
    void paintWhole (juce::Graphics&);
    void paintMeterBar (juce::Graphics&);
    // The inspected track, or -1 (no song, none pointed at, or out of range).
    int inspected() const;
    const ParamRef* paramOf (int kind, int index) const;
    void drawReadout (juce::Graphics&, juce::Rectangle<int>, const juce::String& caption, juce::Colour);
    void drawToggleButton (juce::Graphics&, const juce::String& letter, bool lit, juce::Colour, int kind, juce::Rectangle<float>);
    void drawParamCell (juce::Graphics&, juce::Rectangle<int>, const ParamRef&, const mivodaw::SongTrack&, juce::Colour colour,
                        juce::Colour body, int kind, int index);
    void drawInsertBlock (juce::Graphics&, juce::Rectangle<int>, const mivodaw::SongTrack&, int p, juce::Colour trackColour);
    void paintTrack (juce::Graphics&, const mivodaw::Song&, int track, const mivodaw::rack::InspectorSections&, juce::Colour);

    mivodaw::studio::PanelContext& context;

    JUCE_DECLARE_NON_COPYABLE (InspectorPanel)
};

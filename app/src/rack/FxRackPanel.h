#pragma once
// The FX rack: one effect chain of the song (a track's, a return bus's or
// the master's) as a row of hardware modules under a header of target
// chips, "+ FX" and a close cross; an add slot after the last module, three
// numbered empty slots for an empty chain, and on the master the MASTER
// CHECK card at the right end.
//
// The panel reads and writes the window's song in place through `song` and
// reaches the rest through its hooks (each may be empty: that feature is
// inert). A structural edit (add, move, remove) changes the chain after one
// undo step of the song as it was, then runs `onChainRebuild` (saved, the
// engine rebuilt, the lanes, one activity line) and rebuilds the modules;
// moves and removals asked from a module run posted, after its mouse
// handler, because the rebuild deletes it. Knob and bypass edits set the
// live plug-in, write the song and run `onSongChanged` (the save countdown).
// The geometry, labels and chain edits are rack/RackModel. An 8 Hz timer
// keeps the knobs on their parameters and repaints the meters. Message thread.
#include "rack/RackModel.h"
#include "studio/AgentControls.h"
#include "studio/IndexRemap.h"
#include "studio/PanelContext.h"
#include "studio/ParamView.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <unordered_map>

class FxRackPanel : public juce::Component, public juce::Timer
{
public:
    using Kind = mivodaw::rack::Kind;
    using HitZone = mivodaw::rack::HitZone;

    explicit FxRackPanel (mivodaw::studio::PanelContext&);
    ~FxRackPanel() override;

    //==============================================================================
    class RackViewport : public juce::Viewport
    {
    public:
        std::function<void()> onScroll;
        void visibleAreaChanged (const juce::Rectangle<int>&) override
        {
            if (onScroll)
                onScroll();
        }
    };

    class RackKnob : public juce::Slider
    {
    public:
        RackKnob (mivodaw::studio::ParamView param, juce::Colour tint, std::function<void (float)> valueAction);
        ~RackKnob() override;

        mivodaw::studio::ParamView param;
        juce::Colour tint;
        std::function<void (float)> valueAction;

        void valueChangeAction();
        void mouseDown (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;
        void paintFace (juce::Graphics&, float w, float h);
        FxRackPanel* rack = nullptr; // the picture cache (set by the module)
    };

    class Module : public juce::Component
    {
    public:
        Module (FxRackPanel&, int fxIndex);
        ~Module() override;

        bool dragging = false;
        FxRackPanel& panel;
        const int fxIndex;
        bool isVst3 = false;
        bool quarantined = false;
        juce::String displayName, quarantineName;
        juce::OwnedArray<RackKnob> knobs;
        juce::Rectangle<float> bypassArea, removeArea, moveLeftArea, moveRightArea, nameArea;

        void setParamAction (const juce::String& key, const juce::String& paramId, float value);
        void retry();

        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void mouseDoubleClick (const juce::MouseEvent&) override;
        void mouseMove (const juce::MouseEvent&) override;
        void mouseEnter (const juce::MouseEvent&) override { repaint(); }
        void mouseExit (const juce::MouseEvent&) override { repaint(); }
        void paint (juce::Graphics&) override;
        void resized() override;

        // What the module shows without the rack under it: its face and the
        // level strip, each over what is already in `g` (its knobs are children).
        void paintSeeThrough (juce::Graphics&);

        // The level strip stands opaque at the module's right edge: a level
        // step repaints its columns from the module's kept picture and the
        // bar, without the window, the rack or the module painting under it.
        static constexpr int stripWidth = 10;
        class LevelStrip : public juce::Component
        {
        public:
            explicit LevelStrip (Module& m) : module (m)
            {
                setOpaque (true);
                setInterceptsMouseClicks (false, false);
            }
            void paint (juce::Graphics&) override;

        private:
            Module& module;
        };
        LevelStrip strip { *this };

    private:
        // The module is opaque: its picture holds the rack's own layers under
        // it (at its place in the rack) with its face over them, kept until
        // either changes.
        juce::Image picture;
        std::uint64_t pictureKey = 0;
        const juce::Image& keptPicture (float scale);
        std::uint64_t faceKey (const mivodaw::SongFx&) const;
        void paintFaceOf (juce::Graphics&, const mivodaw::SongFx&);

        mivodaw::SongFx* entry() const;
        void paintFace (juce::Graphics&, const mivodaw::SongFx&, float w, float h);
        void paintHeaderAreas (float w);
        // The target's level strip: the screen and bar at the module's right
        // edge, drawn from a stored picture of its last columns.
        static constexpr int meterPictureWidth = 12;
        void paintMeter (juce::Graphics&, float w, float h);
        void updateDropSlot (const juce::MouseEvent&);
        void paintHeader (juce::Graphics&, const mivodaw::SongFx&, float w);
        void paintMiniScreen (juce::Graphics&, float w, bool bypassed);
        void paintNoKnobs (juce::Graphics&, const mivodaw::SongFx&, float w, float h);
    };

    //==============================================================================
    // Its hooks (rack/RackBindings fills them).
    mivodaw::Song* song = nullptr;
    std::function<void()> onChainRebuild;
    std::function<void()> onSongChanged;
    std::function<mivodaw::audio::Plugin* (int)> pluginAt;
    std::function<void (int)> openEditor;
    std::function<void()> onClose;
    std::function<void()> onMasterCheck;
    std::function<void()> onAutoMaster;
    std::function<void (const juce::String&)> askAgent;
    std::function<void()> onContextChanged;
    std::function<float()> targetLevel;
    std::function<juce::StringArray()> listFaustFx;
    std::function<juce::StringArray()> listPlugins;
    // Told a line for the activity ("[ui] ...": a refused retry).
    std::function<void (const juce::String&)> logLine;

    Kind kind = Kind::track;
    int targetIndex = 0;
    // A bus's rack keeps its bus by identity (its id), so it finds the bus
    // again wherever the bus list put it; empty for a track, the master and a
    // bus index the song lacked when the rack was pointed at it.
    juce::String targetBus;
    int lastTrackIndex = 0;
    juce::var masterReport;
    bool masterCheckRunning = false, autoMasterRunning = false;
    int contextModule = -1;
    int dragFrom = -1;
    int dropSlot = -1;
    std::vector<HitZone> hitZones;
    juce::Point<float> hover { -1.0f, -1.0f };
    RackViewport viewport;
    juce::Component moduleStrip;
    juce::OwnedArray<Module> modules;
    int addSlotX = 2;

    //==============================================================================
    mivodaw::rack::Target target() const noexcept { return { kind, targetIndex }; }
    std::vector<mivodaw::SongFx>* pluginList() const;
    juce::Colour tint() const { return mivodaw::rack::tintOf (target()); }

    // Points the rack at a target (the window's openRack; a negative index is 0).
    void showTarget (Kind, int index);
    // The song's tracks moved, came or went: a track's rack stays on its
    // track wherever it went (on the one that took its place when it went,
    // on the master when no track is left), and so does the header's last
    // track chip.
    void followTracks (const mivodaw::studio::TrackFollow&);
    // The song's buses may have changed (an edit, an undo or a redo, another
    // file): a bus's rack stays on its bus wherever it went, and shows the
    // master once its bus is gone. The id of the bus that went, when one did.
    std::optional<juce::String> followBus();
    void showMaster() { showTarget (Kind::master, 0); }
    // Scrolls the strip so module `fx` shows whole (nothing for an index the chain lacks).
    void revealModule (int fx);

    void rebuildModules();
    void showAddMenu();
    // The add menu's choice: appended, committed, modules rebuilt (nothing without a chain).
    void addEntry (const mivodaw::SongFx&);
    void moveFx (int index, int step);
    void moveFxTo (int from, int to);
    void removeFx (int index);
    // The same edits at once (what the posted calls run).
    void applyChainEdit (const std::function<bool (std::vector<mivodaw::SongFx>&, int& context)>& edit);

    void askAgentToFix();
    // The rack's own layers where modules sit (its backdrop and the rule
    // across the strip): what an opaque module shows under its face.
    void paintUnderModules (juce::Graphics&);
    void paintMasterSection (juce::Graphics&, juce::Rectangle<int> area);

    // What the ask's context and the pins read of the rack.
    void fillSelection (mivodaw::UiSelection&, bool showing) const;
    juce::String targetLabel() const { return mivodaw::rack::targetLabel (song, target()); }

    // The knobs set to their parameters (the timer's first duty).
    void followParameters();

    // Pictures of knobs and module faces kept across paints and rebuilds, by
    // everything they show (emptied past 768 pictures): a rack whose knobs
    // did not move paints from them.
    const juce::Image& cachedPicture (const juce::String& key, int w, int h, float scale,
                                      const std::function<void (juce::Graphics&)>& draw);
    void drawCached (juce::Graphics&, const juce::String& key, int w, int h, const std::function<void (juce::Graphics&)>& draw);
    // The same for a key hashed by the caller (no text built on every paint).
    const juce::Image& cachedPicture (std::uint64_t key, int w, int h, float scale, const std::function<void (juce::Graphics&)>& draw);
    void drawCached (juce::Graphics&, std::uint64_t key, int w, int h, const std::function<void (juce::Graphics&)>& draw);
    void forgetPictures() { pictures.clear(); }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;
    float levelShown = 1.0f; // the level the strips were last asked to repaint at (none yet)

    mivodaw::studio::PanelContext& context;
    // What the binding listens to (rack/RackBindings), for the panel's life.
    mivodaw::studio::Connection listening;

private:
    std::unordered_map<juce::int64, juce::Image> pictures;
    void paintHeader (juce::Graphics&, int w);
    void paintBody (juce::Graphics&);
    void paintRule (juce::Graphics&);
    void clickZone (const HitZone&);
    void clearContext();

    JUCE_DECLARE_NON_COPYABLE (FxRackPanel)
};

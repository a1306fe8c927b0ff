// The device face windows in the window: the Lead's supersaw and delay faces
// open in their chrome on the frosted deck, knobs move the running plug-in
// and (Faust) the song without an undo step, a second face replaces the
// first, a missing slot says so, any engine change closes the face, a heard
// take's face stores nothing, and the pictures.
#include "MainWindowTestSupport.h"
#include "factory/FaceRules.h"
#include "lanes/LaneMenus.h"
#include "theme/StatusLed.h"
#include "Support/ProcessorStandIns.h"

using namespace mivodaw;
using test::shoot;
using test::WindowFixture;

namespace
{
struct FaceWindow : WindowFixture
{
    std::unique_ptr<MainComponent> w;

    void open()
    {
        w = openWindow();
        w->setSize (1600, 900);
        w->resized();
    }
    int trackNamed (const juce::String& name) const
    {
        for (size_t t = 0; t < w->session.song.tracks.size(); ++t)
            if (w->session.song.tracks[t].name == name)
                return (int) t;
        return -1;
    }
    faces::Chrome* chrome() const { return w->faceWindows.window(); }
    template <typename Face>
    Face* face() const
    {
        return chrome() != nullptr ? dynamic_cast<Face*> (chrome()->content()) : nullptr;
    }
    bool logged (const juce::String& text) const
    {
        for (const auto& line : activitySink().recordedTexts())
            if (line.contains (text))
                return true;
        return false;
    }
};
} // namespace

TEST_F (FaceWindow, TheLeadsVoiceFaceMovesThePluginAndTheSongWithoutAnUndoStep)
{
    open();
    const int lead = trackNamed ("Lead");
    ASSERT_GE (lead, 0);
    w->factoryPanel.openTrackFace (lead, -1);
    ASSERT_NE (chrome(), nullptr);
    EXPECT_TRUE (w->frostVeil.isVisible());
    EXPECT_EQ (chrome()->subtitle, "faust voice  |  Lead");
    EXPECT_TRUE (logged ("face open - design by hand; the agent sees your tweaks"));
    auto* f = face<faces::FaustFace>();
    ASSERT_NE (f, nullptr);
    ASSERT_FALSE (f->knobs.isEmpty());
    EXPECT_EQ (f->getWidth(), factory::faceRules::faustWidth);
    EXPECT_EQ (f->kindLabel, "FAUST DSP");
    EXPECT_EQ (chrome()->getWidth(), std::max (f->getWidth(), 330));

    auto* knob = f->knobs[0];
    const auto id = knob->param.id();
    const auto undoBefore = w->session.history.nextUndo();
    w->session.saveCountdown = -1;
    const double target = juce::jmap (0.7, knob->getMinimum(), knob->getMaximum());
    knob->setValue (target, juce::sendNotificationSync);
    EXPECT_NEAR (knob->param.value(), (float) target, 1e-3f) << "the running parameter, at once";
    const auto& params = w->session.song.tracks[(size_t) lead].params;
    ASSERT_EQ (params.count (id), 1u) << id;
    EXPECT_NEAR (params.at (id), (float) target, 1e-3f) << "the song's voice parameter";
    EXPECT_EQ (w->session.saveCountdown, 30);
    EXPECT_EQ (w->session.history.nextUndo(), undoBefore) << "no undo step";

    // A write to a slot past the track's chain stores nothing and arms no save.
    const auto before = w->session.song.tracks[(size_t) lead].fx.size();
    w->session.saveCountdown = -1;
    w->actions.setTrackParamAction (lead, (int) before + 2, "mix", 0.3);
    EXPECT_EQ (w->session.song.tracks[(size_t) lead].fx.size(), before);
    EXPECT_EQ (w->session.saveCountdown, -1);

    // The delay's face replaces the voice's: one window, its caption.
    w->factoryPanel.openTrackFace (lead, 0);
    ASSERT_NE (chrome(), nullptr);
    EXPECT_EQ (chrome()->subtitle, "faust fx  |  Lead");
    EXPECT_EQ (w->frostVeil.getNumChildComponents(), 1);

    theme::stillFrames = true;
    w->factoryPanel.openTrackFace (lead, -1);
    ASSERT_NE (chrome(), nullptr);
    w->frostVeil.seatedAtMs = 0; // at rest, not sliding in
    w->frostVeil.seat();
    shoot (*w, "face_faust.png");
    theme::stillFrames = false;
}

// The lane menu's "Face: <instrument>" and "Face: <fx>" items open the face
// of that slot of the lane's own track, as the factory's pots do.
TEST_F (FaceWindow, TheLaneMenusFaceItemsOpenTheFace)
{
    open();
    const int lead = trackNamed ("Lead");
    ASSERT_GE (lead, 0);
    ASSERT_LT (lead, w->lanes.size());
    ASSERT_FALSE (w->session.song.tracks[(size_t) lead].fx.empty());
    struct Case
    {
        int menuId;
        const char* caption;
    } cases[] = { { lanes::laneMenuId::faceInstrument, "faust voice  |  Lead" },
                  { lanes::laneMenuId::faceBase + 0, "faust fx  |  Lead" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.caption);
        w->faceWindows.closeFaceWindow();
        ASSERT_EQ (chrome(), nullptr);
        w->headerBar.statusLabel.setText ({}, juce::dontSendNotification);
        w->lanes[lead]->laneMenuAction (c.menuId);
        ASSERT_NE (chrome(), nullptr) << w->headerBar.statusLabel.getText();
        EXPECT_EQ (chrome()->subtitle, c.caption);
    }
    // An effect slot the track does not have says so.
    w->faceWindows.closeFaceWindow();
    w->lanes[lead]->laneMenuAction (lanes::laneMenuId::faceBase + 40);
    EXPECT_EQ (chrome(), nullptr);
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "no plugin there to open");
}

TEST_F (FaceWindow, MissingSlotsSaySoAndLeaveAnOpenFaceAlone)
{
    open();
    const int lead = trackNamed ("Lead");
    struct Case
    {
        const char* what;
        std::function<void()> ask;
    };
    const std::vector<Case> cases {
        { "a slot past the chain", [&] { w->faceWindows.openFace (lead, 5); } },
        { "a track past the song", [&] { w->faceWindows.openFace (300, -1); } },
        { "a negative track", [&] { w->faceWindows.openFace (-1, -1); } },
        { "a master slot past the chain", [&] { w->faceWindows.openMasterFace (9); } },
        { "a negative master slot", [&] { w->faceWindows.openMasterFace (-1); } },
    };
    w->faceWindows.openFace (lead, -1);
    auto* first = chrome();
    ASSERT_NE (first, nullptr);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        w->headerBar.statusLabel.setText ({}, juce::dontSendNotification);
        c.ask();
        EXPECT_EQ (w->headerBar.statusLabel.getText(), "no plugin there to open");
        EXPECT_EQ (chrome(), first) << "the open face stays";
    }
    // A bus index past the buses does nothing at all.
    w->headerBar.statusLabel.setText ({}, juce::dontSendNotification);
    w->faceWindows.openBusFace (7, 0, false);
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "");
    EXPECT_EQ (chrome(), first);
}

TEST_F (FaceWindow, TheMasterAndTheBusFacesTakeTheirColours)
{
    open();
    w->factoryPanel.openMasterFace (0);
    ASSERT_NE (chrome(), nullptr);
    EXPECT_TRUE (chrome()->subtitle.endsWith ("  |  MASTER"));
    EXPECT_EQ (chrome()->style.tint, factory::FaceWindows::masterAccent());
    w->factoryPanel.openBusFace (0, 0);
    ASSERT_NE (chrome(), nullptr);
    EXPECT_TRUE (chrome()->subtitle.endsWith ("  |  bus:space"));
    EXPECT_EQ (chrome()->style.tint, theme::orange) << "from the factory";
    EXPECT_EQ (factory::FaceWindows::busAccent (true), theme::violet) << "from the FX rack";
}

TEST_F (FaceWindow, AnEngineChangeClosesTheFaceAndOneThatKeptEveryPluginSeatsItAgain)
{
    open();
    const int lead = trackNamed ("Lead");
    w->faceWindows.openFace (lead, 0);
    ASSERT_NE (chrome(), nullptr);
    const auto* before = chrome();
    auto edited = w->session.song;
    ASSERT_FALSE (edited.tracks[0].notes.empty());
    edited.tracks[0].notes[0].pitch += 1; // a note edit: a delta that keeps every plug-in
    w->session.song = edited;
    w->engineLink.applySongOrRebuild (w->session.song, false);
    // The old window went before the change; a new one shows the same plug-in.
    ASSERT_NE (chrome(), nullptr);
    EXPECT_NE (chrome(), before);
    EXPECT_EQ (chrome()->subtitle, "faust fx  |  Lead");
    EXPECT_TRUE (w->frostVeil.isVisible());

    // A rebuild replaces every plug-in: the face stays closed.
    w->engineLink.rebuildEngine (w->session.song);
    EXPECT_EQ (chrome(), nullptr);
    EXPECT_FALSE (w->frostVeil.isVisible());

    // Escape and the frost close it too.
    w->faceWindows.openFace (lead, 0);
    ASSERT_NE (chrome(), nullptr);
    w->frostVeil.onClick();
    EXPECT_EQ (chrome(), nullptr);
}

TEST_F (FaceWindow, AHeardTakesFaceStoresNothing)
{
    open();
    const int lead = trackNamed ("Lead");
    w->takeStand.listeningTake = true;
    w->faceWindows.openFace (lead, -1);
    auto* f = face<faces::FaustFace>();
    ASSERT_NE (f, nullptr);
    ASSERT_FALSE (f->knobs.isEmpty());
    const auto text = songToText (w->session.song);
    auto* knob = f->knobs[0];
    knob->setValue (juce::jmap (0.3, knob->getMinimum(), knob->getMaximum()), juce::sendNotificationSync);
    EXPECT_EQ (songToText (w->session.song), text);
    w->takeStand.listeningTake = false;
}

namespace
{
// The smallest hosted plug-in a test can make: one parameter and an editor
// of its own, a plain 420 x 260 component that counts how many are alive.
struct StandInEditor : juce::AudioProcessorEditor
{
    static inline int alive = 0;
    explicit StandInEditor (juce::AudioProcessor& p) : juce::AudioProcessorEditor (p)
    {
        ++alive;
        setSize (420, 260);
    }
    ~StandInEditor() override { --alive; }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkslategrey); }
};

struct HostedWithEditor : test::PluginInstanceStandIn
{
    HostedWithEditor() : PluginInstanceStandIn ("Stand Fuzz")
    {
        addHostedParameter (std::make_unique<test::HostedParameterStandIn> ("drive", "Drive", 0.3f));
    }
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override { return new StandInEditor (*this); }
};

juce::MouseEvent chromePress (juce::Component& c, juce::Point<float> p)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto t = juce::Time::getCurrentTime();
    return juce::MouseEvent (source, p, juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, t, p, t, 1, false);
}
} // namespace

// A hosted plug-in's face: the switch shows the plug-in's own editor in the
// chrome, sized round it, and back; the editor goes with the window, and an
// engine change closes the window before the plug-in it edits is let go.
TEST_F (FaceWindow, AHostedPluginsOwnEditorShowsThroughTheSwitch)
{
    open();
    auto& plugins = w->engineLink.getEngine()->getPluginManager();
    juce::PluginDescription d;
    d.name = "Stand Fuzz";
    d.pluginFormatName = "VST3";
    d.fileOrIdentifier = "/nowhere/StandFuzz.vst3";
    plugins.knownPluginList.addType (d);
    HostedWithEditor* made = nullptr;
    plugins.setPluginInstanceFactory ([&made] (const juce::PluginDescription&, double, int, juce::String&) -> std::unique_ptr<juce::AudioPluginInstance>
    {
        auto p = std::make_unique<HostedWithEditor>();
        made = p.get();
        return p;
    });
    const int lead = trackNamed ("Lead");
    ASSERT_GE (lead, 0);
    auto song = w->session.song;
    SongFx fx;
    fx.id = "vst3:Stand Fuzz";
    song.tracks[(size_t) lead].fx.push_back (fx);
    const int slot = (int) song.tracks[(size_t) lead].fx.size() - 1;
    w->session.commit (song, "a hosted effect");
    w->rebuildEngine (w->session.song);
    ASSERT_NE (made, nullptr) << "the engine made the stand-in";

    const auto openNative = [&]
    {
        w->factoryPanel.openTrackFace (lead, slot);
        auto* c = chrome();
        if (c == nullptr)
            return false;
        EXPECT_EQ (c->subtitle, "vst3 vault  |  Lead");
        const juce::Point<float> toggle ((float) c->getWidth() - 80.0f, 16.0f);
        EXPECT_TRUE (c->inSwitchArea (toggle));
        c->mouseDown (chromePress (*c, toggle));
        return c->nativeShown;
    };
    ASSERT_TRUE (openNative());
    auto* c = chrome();
    ASSERT_NE (c->nativeEditor, nullptr);
    EXPECT_EQ (made->getActiveEditor(), c->nativeEditor.get()) << "the plug-in's own editor";
    EXPECT_TRUE (c->nativeEditor->isVisible());
    EXPECT_EQ (c->getWidth(), std::max (420, factory::faceRules::chromeMinWidth));
    EXPECT_EQ (c->getHeight(), 260 + factory::faceRules::chromeBar);
    EXPECT_EQ (c->nativeEditor->getY(), factory::faceRules::chromeBar);
    EXPECT_EQ (StandInEditor::alive, 1);

    // Back to the vault face; the editor is kept for the next switch.
    c->mouseDown (chromePress (*c, { (float) c->getWidth() - 80.0f, 16.0f }));
    EXPECT_FALSE (c->nativeShown);
    EXPECT_FALSE (c->nativeEditor->isVisible());
    ASSERT_NE (c->content(), nullptr);
    EXPECT_TRUE (c->scroller() != nullptr ? c->scroller()->isVisible() : c->content()->isVisible());
    EXPECT_EQ (StandInEditor::alive, 1);

    w->faceWindows.closeFaceWindow();
    EXPECT_EQ (StandInEditor::alive, 0) << "the editor goes with its window";
    EXPECT_EQ (made->getActiveEditor(), nullptr);

    // Open again, native, then the engine is rebuilt: the window closes first.
    ASSERT_TRUE (openNative());
    EXPECT_EQ (StandInEditor::alive, 1);
    w->rebuildEngine (w->session.song);
    EXPECT_EQ (chrome(), nullptr);
    EXPECT_EQ (StandInEditor::alive, 0);
    ASSERT_TRUE (openNative()) << "the new plug-in's editor";
    EXPECT_EQ (made->getActiveEditor(), chrome()->nativeEditor.get());
    w->faceWindows.closeFaceWindow();
    plugins.setPluginInstanceFactory ({});
}

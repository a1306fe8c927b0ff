// The device face windows in the window: the Lead's supersaw and delay faces
// open in their chrome on the frosted deck, knobs move the running plug-in
// and (Faust) the song without an undo step, a second face replaces the
// first, a missing slot says so, any engine change closes the face, a heard
// take's face stores nothing, and the pictures.
#include "MainWindowTestSupport.h"
#include "factory/FaceRules.h"
#include "theme/StatusLed.h"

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
        w->statusLabel.setText ({}, juce::dontSendNotification);
        c.ask();
        EXPECT_EQ (w->statusLabel.getText(), "no plugin there to open");
        EXPECT_EQ (chrome(), first) << "the open face stays";
    }
    // A bus index past the buses does nothing at all.
    w->statusLabel.setText ({}, juce::dontSendNotification);
    w->faceWindows.openBusFace (7, 0, false);
    EXPECT_EQ (w->statusLabel.getText(), "");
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

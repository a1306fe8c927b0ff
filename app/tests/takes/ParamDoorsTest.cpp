// Every surface that moves a running plug-in parameter by hand, with no
// take, a take waiting on the stand and the take being heard: what the
// running parameter, the song and the knob hold after a turn, and the status
// line. A value the song keeps meets the take guard before anything moves,
// so a refused turn changes neither the song nor the sound and the knob
// shows the value the song keeps. The performance moves the song never
// keeps (a learned MIDI binding, a controller profile's fader or knob) move
// only the engine, as mute and solo carry no guard.
#include "TakeTestSupport.h"
#include "factory/FaceWindows.h"
#include "factory/FactoryPanel.h"
#include "live/LivePlay.h"
#include "live/LiveDeck.h"
#include "studio/DeviceParameters.h"
#include "mixer/MixerPanel.h"
#include "rack/FxRackPanel.h"
#include "rack/InspectorModel.h"
#include "rack/InspectorPanel.h"
#include "studio/WindowActions.h"

using namespace mivodaw;

namespace
{
constexpr const char* turnStandText = "the take is on the stand - KEEP it (or PASS) before editing the song";
constexpr const char* turnPendingText = "resolve the pending take first (KEEP/PASS)";

SongFx faustEffect (const juce::String& id)
{
    SongFx f;
    f.id = id;
    f.type = "faustfx";
    return f;
}

// Two voiced tracks, a reverb on the second, a master limiter and a learned
// binding of controller 20 to the second track's volume.
Song paramSong()
{
    Song s;
    s.bpm = 120;
    s.lengthBars = 4;
    for (const char* name : { "Drums", "Bass" })
    {
        SongTrack t;
        t.id = t.name = name;
        t.sourceRef = "bass_warm";
        t.notes.push_back ({ 0.0, 1.0, 48, 0.8, 1.0, {} });
        s.tracks.push_back (t);
    }
    s.tracks[1].fx = { faustEffect ("fx_reverb") };
    SongFx limiter = faustEffect ("master_limiter");
    limiter.params["ceiling"] = -1.0f;
    s.master.push_back (limiter);
    s.midiMap.push_back ({ 20, "Bass", "volume" });
    return s;
}

// A value of the range away from where the parameter stands now.
float elsewhere (const studio::ParamView& p)
{
    const auto r = p.range();
    const float now = p.normalisedBaseValue();
    return r.convertFrom0to1 (now < 0.5f ? 0.8f : 0.2f);
}
} // namespace

struct ParamDoorFixture : TakeFixture
{
    studio::WindowActions actions { studio };
    theme::DeviceDeck deck;
    std::unique_ptr<factory::FaceWindows> faces;
    std::unique_ptr<FxRackPanel> rackPanel;
    std::unique_ptr<InspectorPanel> inspector;
    std::unique_ptr<FactoryPanel> factoryPanel;
    std::unique_ptr<MixerPanel> mixer;
    std::unique_ptr<live::LiveDeck> liveDeck;
    juce::Component window;
    std::unique_ptr<live::LivePlay> livePlay;

    studio::Connection statusHeard;

    ParamDoorFixture()
    {
        statusHeard = studio.statusLine.listen ([this] (const studio::StatusNotice& n)
        {
            if (n.kind == studio::StatusNotice::Kind::status)
                statuses.add (n.text);
        });
    }
    ~ParamDoorFixture() override { dropSurfaces(); }

    void dropSurfaces()
    {
        faces.reset();
        rackPanel.reset();
        inspector.reset();
        factoryPanel.reset();
        mixer.reset();
        liveDeck.reset();
        livePlay.reset();
    }

    Song& song() { return studio.songSession.song; }
    studio::ParamView view (audio::AutomatableParameter* p) const
    {
        return p != nullptr ? studio::ParamView (studio.engine, *p) : studio::ParamView();
    }
    studio::ParamView firstParamOf (audio::Plugin* plugin) const
    {
        return plugin != nullptr && ! plugin->getAutomatableParameters().isEmpty() ? view (plugin->getAutomatableParameters()[0])
                                                                                   : studio::ParamView();
    }

    // The face windows as the window wires them: a knob's song write is the
    // window's parameter action.
    factory::FaceWindows& faceWindows()
    {
        faces = std::make_unique<factory::FaceWindows> (studio, deck);
        faces->writeTrackParam = [this] (int t, int s, const juce::String& n, float v) { actions.setTrackParamAction (t, s, n, v); };
        faces->writeBusParam = [this] (int b, int s, const juce::String& n, float v) { actions.setBusFxParamAction (b, s, n, v); };
        faces->writeMasterParam = [this] (int s, const juce::String& n, float v) { actions.setMasterFxParamAction (s, n, v); };
        return *faces;
    }
    faces::FaceKnob* firstFaceKnob() const
    {
        auto* chrome = faces != nullptr ? faces->window() : nullptr;
        auto* face = chrome != nullptr ? dynamic_cast<faces::FaustFace*> (chrome->content()) : nullptr;
        return face != nullptr && ! face->knobs.isEmpty() ? face->knobs[0] : nullptr;
    }

    enum class Stand { noTake, pending, heard };
    void standAt (Stand stand)
    {
        if (stand == Stand::noTake)
            return;
        auto take = paramSong();
        take.tracks[1].notes[0].pitch = 50;
        loadTake (take);
        studio.takes.auditioningTake = stand == Stand::heard;
    }
};

// A turn of one surface: the parameter it moves, the gesture, the knob that shows it (if any).
struct Turn
{
    studio::ParamView param;
    std::function<void()> act;
    juce::Slider* knob = nullptr;
    std::function<void()> settle = {}; // what the surface does after a turn before it shows (a poll)
};

struct ParamDoor
{
    const char* name;
    bool guarded; // asks the take guard first
    bool kept;    // the song keeps the value turned to
    std::function<Turn (ParamDoorFixture&)> prepare;
};

TEST_F (ParamDoorFixture, EverySurfaceThatTurnsARunningParameterAsksTheTakeGuardFirst)
{
    using F = ParamDoorFixture;
    const auto knobTurn = [] (juce::Slider* knob, const studio::ParamView& p) {
        return Turn { p, [knob, v = elsewhere (p)] { knob->setValue (v, juce::sendNotificationSync); }, knob };
    };
    const auto faceTurn = [knobTurn] (F& f) {
        auto* knob = f.firstFaceKnob();
        return knob != nullptr ? knobTurn (knob, knob->param) : Turn {};
    };
    // The mixer strip of the second track, as the window wires it: its first knob.
    const auto mixerKnob = [] (F& f) {
        f.mixer = std::make_unique<MixerPanel> (f.studio, false);
        f.mixer->pluginAt = [&f] (int t, int s) { return f.studio.engine.trackPluginAt (t, s); };
        f.mixer->onParamEdited = [&f] (int t, int s, const juce::String& id, double v) { f.actions.setTrackParamAction (t, s, id, v); };
        f.mixer->setBounds (0, 0, 1200, 600);
        f.mixer->rebuildKnobSets();
        return f.mixer->knobRowA.size() < 2 || f.mixer->knobRowA[1].count == 0 ? studio::ParamView() : f.mixer->knobRowA[1].params[0];
    };
    const std::vector<ParamDoor> doors {
        // Device faces: a track's voice and effect, the FX rack's master
        // slot (written back), the factory's master slot (moves the plug-in only).
        { "face: track voice", true, true, [faceTurn] (F& f) { f.faceWindows().openFace (1, -1); return faceTurn (f); } },
        { "face: track effect", true, true, [faceTurn] (F& f) { f.faceWindows().openFace (1, 0); return faceTurn (f); } },
        { "face: FX rack's master slot", true, true, [faceTurn] (F& f) { f.faceWindows().openRackFace (2, 0, 0); return faceTurn (f); } },
        { "face: factory's master slot", true, false, [faceTurn] (F& f) { f.faceWindows().openMasterFace (0); return faceTurn (f); } },
        // The FX rack's knob on the reverb.
        { "rack knob", true, true, [knobTurn] (F& f) {
              f.rackPanel = std::make_unique<FxRackPanel> (f.studio);
              f.rackPanel->song = &f.song();
              f.rackPanel->onSongChanged = [&f] { f.actions.armSaveCountdownAction(); };
              f.rackPanel->pluginAt = [&f] (int i) { return f.studio.engine.rackPluginAt ((int) f.rackPanel->kind, f.rackPanel->targetIndex, i); };
              f.rackPanel->setBounds (0, 0, 1200, 208);
              f.rackPanel->showTarget (FxRackPanel::Kind::track, 1);
              if (f.rackPanel->modules.isEmpty() || f.rackPanel->modules[0]->knobs.isEmpty())
                  return Turn {};
              auto* knob = f.rackPanel->modules[0]->knobs[0];
              return knobTurn (knob, knob->param);
          } },
        // The inspector's voice parameter.
        { "inspector knob", true, true, [] (F& f) {
              f.inspector = std::make_unique<InspectorPanel> (f.studio);
              f.inspector->persistParam = [&f] (int t, int s, const juce::String& n, float v) { f.actions.setTrackParamAction (t, s, n, v); };
              const auto p = f.firstParamOf (f.studio.engine.trackPluginAt (1, -1));
              return Turn { p, [&f, p] { f.inspector->setParameterValue (1, mivodaw::rack::hitVoiceParam, 0, p, elsewhere (p)); } };
          } },
        // The factory's pot on the voice of the second track.
        { "factory pot", true, true, [] (F& f) {
              f.factoryPanel = std::make_unique<FactoryPanel> (f.studio);
              auto& panel = *f.factoryPanel;
              panel.song = &f.song();
              panel.trackPluginAt = [&f] (int t, int s) { return f.studio.engine.trackPluginAt (t, s); };
              panel.setTrackParam = [&f] (int t, int s, const juce::String& n, float v) { f.actions.setTrackParamAction (t, s, n, v); };
              panel.setSize (1600, 900);
              panel.setVisible (true);
              panel.rebuild();
              const auto p = f.firstParamOf (f.studio.engine.trackPluginAt (1, -1));
              for (const auto& u : panel.units)
                  if (u.kind == 0 && u.index == 1)
                      for (auto* pot : panel.pots)
                          if (pot->title == p.name() && u.bounds.contains (pot->getBounds()))
                              return Turn { p, [pot, v = elsewhere (p)] { pot->setValue (v, juce::sendNotificationSync); }, pot,
                                            [&panel] { panel.timerCallback(); } }; // the pots follow their values at the poll
              return Turn {};
          } },
        // The mixer strip's first knob (the voice's best parameter).
        { "mixer knob", true, true, [mixerKnob] (F& f) {
              const auto p = mixerKnob (f);
              if (! p.isSet())
                  return Turn {};
              const float to = p.normalisedBaseValue() < 0.5f ? 0.8f : 0.2f;
              return Turn { p, [&f, to] { f.mixer->apply ({ { mixer::DeskDo::knob, 1, 0, to, {} } }, {}); } };
          } },
        // The same knob set back to its default (a double click).
        { "mixer knob to default", true, true, [mixerKnob] (F& f) {
              const auto p = mixerKnob (f);
              if (! p.isSet() || ! p.defaultValue().has_value())
                  return Turn {};
              // Away from the default first, as a turn before the double click left it.
              const auto r = p.range();
              p.set (r.convertFrom0to1 (r.convertTo0to1 (*p.defaultValue()) < 0.5f ? 0.8f : 0.2f));
              return Turn { p, [&f] { f.mixer->apply ({ { mixer::DeskDo::knobDefault, 1, 0, 0.0, {} } }, {}); } };
          } },
        // The live deck's Q-LINK pot on the selected lane's voice.
        { "live deck pot", true, true, [] (F& f) {
              f.liveDeck = std::make_unique<live::LiveDeck>();
              auto& d = *f.liveDeck;
              d.selectedInstrument = [&f] { return f.studio.engine.trackPluginAt (1, -1); };
              d.parametersOf = studio::deviceParametersOf;
              d.setFxParam = [&f] (const juce::String& n, double v) { f.actions.setTrackParamAction (1, -1, n, v); };
              d.mayTurn = [&f] { return f.studio.songSession.editGuard(); };
              d.setSize (1200, 78);
              d.rebind();
              if (d.pots.isEmpty() || d.boundParameters.empty())
                  return Turn {};
              auto* pot = d.pots[0];
              audio::AutomatableParameter* first = nullptr; // the first pot's parameter, by its name
              for (auto* q : f.studio.engine.trackPluginAt (1, -1)->getAutomatableParameters())
                  if (q->getParameterName() == d.boundParameters[0].name)
                      first = q;
              const auto p = f.view (first);
              return Turn { p, [pot, v = elsewhere (p)] { pot->setValue (v, juce::sendNotificationSync); }, pot };
          } },
        // Performance moves: only the engine moves, the song never keeps them.
        { "MIDI learn binding", false, false, [] (F& f) {
              f.livePlay = std::make_unique<live::LivePlay> (f.studio, f.window);
              f.studio.engine.rebuildMidiBindings();
              const auto& b = f.studio.engine.controllerBindings;
              const auto p = f.view (b.empty() ? nullptr : b[0].second);
              const float to = p.normalisedBaseValue() < 0.5f ? 0.8f : 0.2f;
              return Turn { p, [&f, to] { f.livePlay->midiLearned (20, to); } };
          } },
        { "controller profile: track fader", false, false, [] (F& f) {
              f.livePlay = std::make_unique<live::LivePlay> (f.studio, f.window);
              const auto p = f.view (f.studio.engine.findTrackParameter ("Bass", "volume"));
              const float to = p.normalisedBaseValue() < 0.5f ? 0.8f : 0.2f;
              return Turn { p, [&f, to] { f.livePlay->dispatchControllerAction ("fader.track.2", to); } };
          } },
        { "controller profile: master fader", false, false, [] (F& f) {
              f.livePlay = std::make_unique<live::LivePlay> (f.studio, f.window);
              const auto p = f.view (f.studio.engine.findTrackParameter ("master", "volume"));
              const float to = p.normalisedBaseValue() < 0.5f ? 0.8f : 0.2f;
              return Turn { p, [&f, to] { f.livePlay->dispatchControllerAction ("fader.master", to); } };
          } },
    };

    for (const auto& door : doors)
        for (const auto stand : { Stand::noTake, Stand::pending, Stand::heard })
        {
            SCOPED_TRACE (juce::String (door.name) + (stand == Stand::noTake ? "" : stand == Stand::pending ? ", take pending" : ", take heard"));
            dropSurfaces();
            root.getChildFile ("songs/_prop_demo.json").deleteFile(); // the last case's take: none is found at the open
            openSong (paramSong());
            ASSERT_FALSE (studio.takes.hasPendingTake);
            standAt (stand);
            auto turn = door.prepare (*this);
            ASSERT_TRUE (turn.param.isSet() && turn.act) << "no such surface on this song";
            const float before = turn.param.baseValue();
            SCOPED_TRACE (turn.param.name() + " " + juce::String (turn.param.range().start) + ".." + juce::String (turn.param.range().end)
                          + " at " + juce::String (before));
            const auto songBefore = songToText (song());
            statuses.clear();

            turn.act();
            if (turn.settle)
                turn.settle();

            const bool refused = door.guarded && stand != Stand::noTake;
            if (! refused)
            {
                EXPECT_NE (turn.param.baseValue(), before) << "the running parameter did not move";
                if (door.kept)
                {
                    EXPECT_NE (songToText (song()), songBefore) << "the song does not keep the turn";
                }
                else
                {
                    EXPECT_EQ (songToText (song()), songBefore) << "a move the song never keeps";
                }
                if (! door.guarded)
                {
                    EXPECT_TRUE (statuses.isEmpty()) << statuses.joinIntoString (" | ");
                }
                continue;
            }
            EXPECT_EQ (turn.param.baseValue(), before) << "a refused turn moved what is heard";
            EXPECT_EQ (songToText (song()), songBefore);
            if (turn.knob != nullptr)
            {
                EXPECT_FLOAT_EQ ((float) turn.knob->getValue(), turn.param.baseValue()) << "the knob shows the song's value";
            }
            EXPECT_EQ (statuses.isEmpty() ? juce::String ("(no line)") : statuses[statuses.size() - 1],
                       juce::String (stand == Stand::heard ? turnStandText : turnPendingText));
        }
}

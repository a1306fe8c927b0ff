// The rack panel over real services (scratch root and HOME, null audio,
// fake clock): the chain edits committed with one undo step, the posted
// moves and removals, the header's zones, knobs on the live plug-ins that
// persist, bypass, the agent context, the quarantine retry and the take
// being heard, and its pictures.
#include "../editing/EditingTestSupport.h"
#include "Support/RepaintAsks.h"
#include "../theme/ThemeTestSupport.h"
#include "base/Json.h"
#include "base/PluginGuard.h"
#include "bridge/EffectFactory.h"
#include "editing/RoutingEdits.h"
#include "faust/effects/EffectDesigns.h"
#include "rack/FxRackPanel.h"
#include "theme/Hardware.h"
#include "theme/Palette.h"
#include "song/SongFile.h"

using namespace mivodaw;

namespace
{
SongFx entry (const juce::String& id, const juce::String& type = "faustfx")
{
    SongFx f;
    f.id = id;
    f.type = type;
    return f;
}

// With MIVODAW_SHOT_DIR set, the picture is written there as a PNG, to look at.
void keepShot (const juce::Image& image, const juce::String& name)
{
    if (const auto dir = juce::SystemStats::getEnvironmentVariable ("MIVODAW_SHOT_DIR", {}); dir.isNotEmpty())
    {
        const auto file = juce::File (dir).getChildFile (name + ".png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }
}

struct RackFixture : test::EditingFixture
{
    test::ScopedEnv nullAudio { "MIVODAW_NULL_AUDIO", "1" };
    juce::File home = test::makeTempFolder ("home");
    test::ScopedEnv homeEnv { "HOME", home.getFullPathName().toRawUTF8() };
    std::unique_ptr<FxRackPanel> rack = std::make_unique<FxRackPanel> (studio);
    int songChanged = 0;

    RackFixture()
    {
        rack->song = &session.song;
        rack->onChainRebuild = [this]
        {
            const auto* chain = rack->pluginList();
            editing::chainChanged (ctx, rack->targetLabel(), chain != nullptr ? (int) chain->size() : 0);
            rack->rebuildModules();
        };
        rack->onSongChanged = [this] { ++songChanged; session.saveCountdown = 30; };
        rack->pluginAt = [this] (int i) { return studio.engine.rackPluginAt ((int) rack->kind, rack->targetIndex, i); };
        rack->logLine = [] (const juce::String& line) { activitySink().logLine (line); };
        rack->setBounds (0, 0, 1200, 208);
        rack->setVisible (true);
    }

    Song mix()
    {
        auto s = test::namedTracks ({ "Drums", "Bass" });
        s.tracks[1].fx = { entry ("fx_reverb"), entry ("eq", "eq") };
        SongBus b;
        b.id = "space";
        b.fx = { entry ("fx_delay") };
        s.buses.push_back (b);
        s.tracks[0].sends = { { "space", -6, false } };
        return s;
    }

    void openWithEngine (const Song& s)
    {
        if (studio.engine.getEngine() == nullptr)
            studio.engine.createEngine (studio.paths, true);
        open (s);
        ASSERT_NE (studio.engine.getEdit(), nullptr);
    }

    // Runs the message loop until the condition holds (posted edits).
    template <typename Pred>
    bool settle (Pred done)
    {
        for (int i = 0; i < 200 && ! done(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
        return done();
    }

    juce::StringArray chainIds() const
    {
        juce::StringArray out;
        if (const auto* c = rack->pluginList())
            for (const auto& f : *c)
                out.add (f.id);
        return out;
    }

    juce::Image paint()
    {
        test::Canvas c (rack->getWidth(), rack->getHeight());
        rack->paintEntireComponent (c.g, true);
        return c.image;
    }

    const FxRackPanel::HitZone* zone (const juce::String& word)
    {
        for (const auto& z : rack->hitZones)
            if (z.word == word)
                return &z;
        return nullptr;
    }

    static juce::MouseEvent press (juce::Component& c, juce::Point<float> p, juce::ModifierKeys mods = {})
    {
        return { juce::Desktop::getInstance().getMainMouseSource(), p, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c,
                 juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(), 1, false };
    }

    bool logged (const juce::String& line) const { return activitySink().recordedTexts().contains (line); }
};
} // namespace

TEST_F (RackFixture, AddingAnEffectAppendsCommitsAndOneUndoRestores)
{
    open (mix());
    rack->showTarget (FxRackPanel::Kind::track, 1);
    ASSERT_EQ (rack->modules.size(), 2);
    const auto before = undoDepth();

    rack->addEntry (entry ("comp", "comp"));
    EXPECT_EQ (chainIds(), juce::StringArray ({ "fx_reverb", "eq", "comp" }));
    EXPECT_EQ (song().tracks[1].fx[2].type, "comp");
    EXPECT_TRUE (logged ("[ui] Bass chain -> 3 fx"));
    EXPECT_EQ (rack->modules.size(), 3);
    EXPECT_EQ (onDisk().tracks[1].fx.size(), 3u) << "saved at once";
    EXPECT_EQ (undoDepth(), before + 1);

    rack->addEntry (entry ("vst3:Foo"));
    EXPECT_EQ (onDisk().tracks[1].fx[3].id, "vst3:Foo");
    EXPECT_EQ (onDisk().tracks[1].fx[3].type, "faustfx");

    session.undo();
    EXPECT_EQ (song().tracks[1].fx.size(), 3u) << "one undo takes one rack edit back";
    session.undo();
    EXPECT_EQ (song().tracks[1].fx.size(), 2u);

    // No chain (a track outside the song, no song): nothing at all.
    rack->showTarget (FxRackPanel::Kind::track, 9);
    rack->addEntry (entry ("comp", "comp"));
    EXPECT_EQ (rack->modules.size(), 0);
    rack->song = nullptr;
    rack->showTarget (FxRackPanel::Kind::master, 0);
    rack->addEntry (entry ("comp", "comp"));
    EXPECT_TRUE (song().master.empty());
}

// The add menu offers every built-in effect design under FAUST FX (the
// project ships no instruments/fx_*.dsp of its own); each one chosen is the
// song entry a demo song writes for it ({"id": "fx_delay"}), read back from
// the file, built into the live chain and heard at once, and one undo takes
// it away.
TEST_F (RackFixture, EveryBuiltInEffectDesignIsOfferedAddedHeardAndUndone)
{
    rack->listFaustFx = [this] { return faustEffectChoices (studio.paths); };
    const auto items = mivodaw::rack::addMenuItems (rack->listFaustFx(), {});
    const auto faustHeader = std::find_if (items.begin(), items.end(), [] (const auto& i) { return i.header && i.text == "FAUST FX"; });
    const auto builtInHeader = std::find_if (items.begin(), items.end(), [] (const auto& i) { return i.header && i.text == "BUILT-IN"; });
    ASSERT_LT (faustHeader, builtInHeader);
    EXPECT_EQ (std::count_if (builtInHeader, items.end(), [] (const auto& i) { return ! i.header; }), 2) << "eq (4-band) and comp stay";

    auto s = test::namedTracks ({ "Keys" });
    s.tracks[0].sourceRef = "test_sine";
    for (double beat = 0.0; beat < 4.0; beat += 0.5)
        s.tracks[0].notes.push_back ({ beat, 0.4, 60, 0.9, 1.0, {} });
    openWithEngine (s);
    studio.engine.getEngine()->getDeviceManager().closeDevices(); // the offline render has the engine to itself
    rack->showTarget (FxRackPanel::Kind::track, 0);
    const auto render = [this]
    {
        audio::Renderer::Parameters p (*studio.engine.getEdit());
        p.time = { 0.0, 0.5 };
        p.sampleRateForAudio = 48000.0;
        p.blockSizeForAudio = 512;
        juce::AudioBuffer<float> out;
        EXPECT_TRUE (audio::Renderer::renderToBuffer (p, out).wasOk());
        return out;
    };
    ASSERT_GT (render().getMagnitude (0, 24000), 0.01f) << "the dry track sounds";

    int offered = 0;
    for (const auto& design : faust::effectDesigns())
    {
        const juce::String name (design.name);
        SCOPED_TRACE (name.toStdString());
        const auto item = std::find_if (faustHeader, builtInHeader, [&] (const auto& i) { return ! i.header && i.text == name; });
        ASSERT_NE (item, builtInHeader) << "offered under FAUST FX";
        ++offered;
        EXPECT_EQ (item->entry.id, name);
        EXPECT_EQ (item->entry.type, "faustfx");

        const auto depth = undoDepth();
        rack->addEntry (item->entry);
        ASSERT_EQ (chainIds(), juce::StringArray (name));
        const auto saved = onDisk();
        ASSERT_EQ (saved.tracks[0].fx.size(), 1u);
        EXPECT_EQ (saved.tracks[0].fx[0].id, name) << "the file holds the entry and the reader reads it back";
        EXPECT_EQ (saved.tracks[0].fx[0].type, "faustfx");
        EXPECT_EQ (rack->pluginAt (0) != nullptr, true) << "the live chain plays it at once";

        const auto out = render();
        bool finite = out.getNumSamples() > 0;
        for (int c = 0; c < out.getNumChannels(); ++c)
            for (int i = 0; i < out.getNumSamples(); ++i)
                finite = finite && std::isfinite (out.getSample (c, i));
        EXPECT_TRUE (finite) << "the chain renders finite";

        EXPECT_EQ (undoDepth(), depth + 1);
        session.undo();
        rack->rebuildModules();
        EXPECT_TRUE (chainIds().isEmpty()) << "one undo takes the effect away";
    }
    EXPECT_EQ (offered, 28);
}

// The add slot and the empty rack's "+" lie under the strip the modules
// scroll in; a click there reaches the rack's own zones, a click on a module
// its module.
TEST_F (RackFixture, TheAddSlotsTakeTheirClicks)
{
    open (mix());
    rack->setBounds (0, 0, 1200, 186);
    for (const int track : { 0, 1 }) // an empty chain (three slots), then two modules and the add slot
    {
        rack->showTarget (FxRackPanel::Kind::track, track);
        paint();
        const FxRackPanel::HitZone* slot = nullptr;
        for (const auto& z : rack->hitZones)
            if (z.word == "add" && z.area.getY() > 26.0f)
                slot = &z;
        ASSERT_NE (slot, nullptr);
        const auto at = slot->area.getCentre().roundToInt();
        EXPECT_EQ (rack->getComponentAt (at), rack.get()) << "track " << track;
        if (! rack->modules.isEmpty())
        {
            const auto* m = rack->modules[0];
            const auto inModule = rack->getLocalPoint (m, m->getLocalBounds().getCentre());
            auto* hit = rack->getComponentAt (inModule);
            EXPECT_TRUE (hit == m || m->isParentOf (hit));
        }
    }
}

TEST_F (RackFixture, MovesAndRemovalsRunAfterTheHandlerAndPastTheEndsDoNothing)
{
    auto s = mix();
    s.tracks[1].fx = { entry ("A"), entry ("B"), entry ("C") };
    open (s);
    rack->showTarget (FxRackPanel::Kind::track, 1);
    activitySink().clearRecorded();
    const auto depth = undoDepth();

    rack->moveFx (0, -1);
    rack->moveFx (2, 1);
    rack->moveFxTo (0, 3);
    EXPECT_FALSE (settle ([this] { return activitySink().recordedTexts().size() > 0; }));
    EXPECT_EQ (undoDepth(), depth) << "a move past an end commits nothing";

    rack->contextModule = 0;
    rack->moveFx (0, 1); // posted: the chain is unchanged until the loop runs
    EXPECT_EQ (chainIds(), juce::StringArray ({ "A", "B", "C" }));
    ASSERT_TRUE (settle ([this] { return chainIds()[0] == "B"; }));
    EXPECT_EQ (rack->contextModule, 1) << "the context stays on its effect";

    rack->moveFxTo (1, 0);
    ASSERT_TRUE (settle ([this] { return chainIds()[0] == "A"; }));
    EXPECT_EQ (rack->contextModule, 0);

    rack->removeFx (0);
    ASSERT_TRUE (settle ([this] { return chainIds().size() == 2; }));
    EXPECT_EQ (rack->contextModule, -1) << "the removed context is cleared";
    EXPECT_TRUE (logged ("[ui] Bass chain -> 2 fx"));

    // The panel gone before its posted edit runs: the edit is dropped.
    rack->removeFx (0);
    rack.reset();
    settle ([] { return false; });
    EXPECT_EQ (song().tracks[1].fx.size(), 2u);
}

TEST_F (RackFixture, TheHeaderSwitchesTargetsAndClearsTheContext)
{
    open (mix());
    rack->showTarget (FxRackPanel::Kind::track, 1);
    rack->contextModule = 1;
    int contextChanges = 0;
    rack->onContextChanged = [&] { ++contextChanges; };
    paint();
    ASSERT_NE (zone ("bus"), nullptr);
    rack->mouseDown (press (*rack, zone ("bus")->area.getCentre()));
    EXPECT_EQ (rack->kind, FxRackPanel::Kind::bus);
    EXPECT_EQ (rack->targetIndex, 0);
    EXPECT_EQ (rack->contextModule, -1);
    EXPECT_EQ (contextChanges, 1);
    EXPECT_EQ (rack->modules.size(), 1);
    paint();
    ASSERT_NE (zone ("track"), nullptr) << "the bus keeps the last track's chip";
    rack->mouseDown (press (*rack, zone ("track")->area.getCentre()));
    EXPECT_EQ (rack->targetIndex, 1);
    paint();
    rack->mouseDown (press (*rack, zone ("master")->area.getCentre()));
    EXPECT_EQ (rack->kind, FxRackPanel::Kind::master);
    EXPECT_EQ (rack->viewport.getWidth(), 1200 - 16 - 274);

    // A 100 px panel: only what fits is drawn, and only drawn chips click.
    rack->setBounds (0, 0, 100, 150);
    paint();
    EXPECT_EQ (zone ("bus"), nullptr);
    EXPECT_EQ (zone ("master"), nullptr);

    // The empty master chain: the first of three slots adds; the menu's choice appends.
    rack->setBounds (0, 0, 1200, 186); // viewport 148 px: three slots
    paint();
    int adds = 0;
    for (const auto& z : rack->hitZones)
        adds += z.word == "add" ? 1 : 0;
    EXPECT_EQ (adds, 2) << "the header's + FX and slot 1";
}

TEST_F (RackFixture, KnobsDriveTheLivePluginAndPersistUnderTheSongsKeys)
{
    auto s = mix();
    s.tracks[1].fx = { entry ("eq", "eq"), entry ("comp", "comp"), entry ("fx_reverb") };
    openWithEngine (s);
    rack->showTarget (FxRackPanel::Kind::track, 1);
    ASSERT_EQ (rack->modules.size(), 3);
    auto* eq = rack->modules[0];
    auto* comp = rack->modules[1];
    EXPECT_LE (eq->knobs.size(), 8);
    EXPECT_GT (eq->knobs.size(), 0);
    juce::StringArray compNames;
    for (auto* k : comp->knobs)
        compNames.add (k->param.id());
    EXPECT_EQ (compNames, juce::StringArray ({ "threshold", "ratio", "attack", "release", "output gain" }));
    EXPECT_GT (rack->modules[2]->knobs.size(), 0) << "a Faust effect shows its parameters";

    FxRackPanel::RackKnob* midGain = nullptr;
    for (auto* k : eq->knobs)
        if (k->param.id() == "Mid gain 1")
            midGain = k;
    ASSERT_NE (midGain, nullptr);
    midGain->setValue (4.5, juce::sendNotificationSync);
    ASSERT_EQ (song().tracks[1].fx[0].params.count ("midGain"), 1u) << midGain->getValue() << " " << midGain->getMinimum() << ".." << midGain->getMaximum();
    EXPECT_FLOAT_EQ (song().tracks[1].fx[0].params.at ("midGain"), 4.5f);
    EXPECT_FLOAT_EQ (midGain->param.value(), 4.5f) << "the live plug-in moved";
    EXPECT_EQ (session.saveCountdown, 30);
    EXPECT_EQ (songChanged, 1);

    // The compressor's threshold and ratio read back the same after a rebuild.
    comp->knobs[0]->setValue (0.4, juce::sendNotificationSync);
    comp->knobs[1]->setValue (0.25, juce::sendNotificationSync);
    ASSERT_EQ (song().tracks[1].fx[1].params.count ("threshold"), 1u);
    ASSERT_EQ (song().tracks[1].fx[1].params.count ("ratio"), 1u) << comp->knobs[1]->getValue();
    EXPECT_NEAR (song().tracks[1].fx[1].params.at ("threshold"), -7.96f, 0.01f);
    EXPECT_FLOAT_EQ (song().tracks[1].fx[1].params.at ("ratio"), 4.0f);
    studio.engine.rebuildEngine (song());
    rack->rebuildModules();
    EXPECT_NEAR (rack->modules[1]->knobs[0]->param.value(), 0.4f, 1e-3);
    EXPECT_NEAR (rack->modules[1]->knobs[1]->param.value(), 0.25f, 1e-3);

    // The timer's follow leaves a knob under the mouse alone; the others follow.
    auto* threshold = rack->modules[1]->knobs[0];
    threshold->param.set (0.8f);
    rack->followParameters();
    EXPECT_NEAR (threshold->getValue(), 0.8, 1e-3);

    // Bypass: the song, the live plug-in, the save, no undo step.
    const auto depth = undoDepth();
    auto* reverb = rack->modules[2];
    paint();
    reverb->mouseDown (press (*reverb, reverb->bypassArea.getCentre()));
    EXPECT_TRUE (song().tracks[1].fx[2].bypass);
    EXPECT_FALSE (rack->pluginAt (2)->isEnabled());
    EXPECT_EQ (undoDepth(), depth);

    // ctrl+click twice sets and clears the agent context.
    const auto body = juce::Point<float> (40.0f, (float) reverb->getHeight() - 20.0f);
    reverb->mouseDown (press (*reverb, body, juce::ModifierKeys::ctrlModifier));
    EXPECT_EQ (rack->contextModule, 2);
    reverb->mouseDown (press (*reverb, body, juce::ModifierKeys::ctrlModifier));
    EXPECT_EQ (rack->contextModule, -1);
}

TEST_F (RackFixture, TheBusRackSkipsTheAuxReturnAndAHeardTakeBindsOnlyItsSameEffects)
{
    auto s = mix();
    s.tracks[1].fx = { entry ("fx_reverb"), entry ("comp", "comp") };
    openWithEngine (s);
    rack->showTarget (FxRackPanel::Kind::bus, 0);
    ASSERT_EQ (rack->modules.size(), 1);
    auto* delay = rack->pluginAt (0);
    ASSERT_NE (delay, nullptr);
    EXPECT_EQ (dynamic_cast<audio::AuxReturnPlugin*> (delay), nullptr);
    EXPECT_GT (rack->modules[0]->knobs.size(), 0);

    // The take heard plays another first effect: no knobs there (they would
    // move another plug-in), the same second effect keeps its knobs.
    auto take = s;
    take.tracks[1].fx[0] = entry ("fx_delay");
    studio.takes.takeSong = take;
    studio.takes.auditioningTake = true;
    studio.engine.rebuildEngine (take);
    rack->showTarget (FxRackPanel::Kind::track, 1);
    EXPECT_EQ (rack->modules[0]->knobs.size(), 0);
    EXPECT_EQ (rack->modules[1]->knobs.size(), 5);
    studio.takes.auditioningTake = false;
}

TEST_F (RackFixture, AQuarantinedPluginIsRetriedAndAnUnreadableListIsLeftAlone)
{
    auto s = mix();
    s.tracks[1].fx = { entry ("vst3:Foo") };
    open (s);
    const auto file = quarantineFile();
    ASSERT_TRUE (file.getFullPathName().startsWith (home.getFullPathName()));
    int rebuilds = 0;
    rack->onChainRebuild = [&] { ++rebuilds; };

    file.replaceWithText ("[\"foo\", \"Bar\", \"FOO\"]");
    rack->showTarget (FxRackPanel::Kind::track, 1);
    auto* foo = rack->modules[0];
    EXPECT_TRUE (foo->quarantined);
    EXPECT_EQ (foo->displayName, "Foo");
    foo->mouseDown (press (*foo, { 30.0f, 30.0f }));
    EXPECT_EQ (juce::JSON::toString (base::parseJsonFile (file), true), "[\"Bar\"]");
    EXPECT_FALSE (foo->quarantined);
    EXPECT_EQ (rebuilds, 1);

    // A list that does not read: nothing rewritten, nothing rebuilt, one line.
    for (const auto& broken : { juce::String ("[\"foo\", \"Bar\""), juce::String ("{\"foo\": 1}") })
    {
        file.replaceWithText (broken);
        foo->quarantined = true;
        foo->mouseDown (press (*foo, { 30.0f, 30.0f }));
        EXPECT_EQ (file.loadFileAsString(), broken);
        EXPECT_TRUE (foo->quarantined);
        EXPECT_TRUE (logged ("[ui] plugin_quarantine.json is not a list - retry refused"));
    }
    EXPECT_EQ (rebuilds, 1);

    // A 50 MB list: the retry takes out its own name only, or (past the
    // reader's limits) leaves the file whole; nothing else is lost.
    {
        juce::MemoryOutputStream big;
        big << "[\"foo\"";
        for (int i = 0; big.getDataSize() < (size_t) 50 << 20; ++i)
            big << ", \"plug-in number " << i << " with a long name to fill the file\"";
        big << "]";
        file.replaceWithData (big.getData(), big.getDataSize());
        const auto size = file.getSize();
        foo->quarantined = true;
        foo->mouseDown (press (*foo, { 30.0f, 30.0f }));
        if (foo->quarantined)
            EXPECT_EQ (file.getSize(), size) << "refused: the file is as it was";
        else
        {
            const auto list = base::parseJsonFile (file);
            ASSERT_NE (list.getArray(), nullptr);
            EXPECT_EQ (list[0].toString(), "plug-in number 0 with a long name to fill the file");
            EXPECT_GT (file.getSize(), size - 100);
        }
    }

    // A missing file: a new module is not quarantined; a retry writes an empty list.
    file.deleteFile();
    rack->rebuildModules();
    EXPECT_FALSE (rack->modules[0]->quarantined);
    EXPECT_TRUE (releasePluginFromQuarantine ("Foo"));
    EXPECT_EQ (juce::JSON::toString (base::parseJsonFile (file), true), "[]");
}

TEST_F (RackFixture, ThePicturesOfTheRack)
{
    auto s = mix();
    s.tracks[1].fx = { entry ("eq", "eq"), entry ("comp", "comp"), entry ("fx_reverb"), entry ("vst3:Foo"), entry ("fx_retune") };
    s.tracks[1].fx[2].bypass = true;
    openWithEngine (s);
    quarantineFile().replaceWithText ("[\"foo\"]");
    rack->showTarget (FxRackPanel::Kind::track, 1);
    rack->targetLevel = [] { return -6.0f; };
    const auto modules = paint();
    keepShot (modules, "rack_five_modules");
    EXPECT_TRUE (rack->modules[3]->quarantined);
    // The quarantined module's amber wash.
    const auto* q = rack->modules[3];
    const auto at = rack->getLocalPoint (q, juce::Point<int> (q->getWidth() / 2, q->getHeight() - 12));
    const auto c = modules.getPixelAt (at.x, at.y);
    EXPECT_GT (c.getRed(), c.getBlue()) << "amber";

    // The master with a report.
    rack->showTarget (FxRackPanel::Kind::master, 0);
    rack->masterReport = juce::JSON::parse (R"({"pass": false, "score": 0.62, "target": "techno", "metrics": {"lufs": -9.8},
        "fix_first": "lowEnd", "checks": [
          {"name": "loudness", "ok": true, "got": -9.8, "want": "-11..-7"},
          {"name": "lowEnd", "ok": false, "got": {"sub": -3}, "want": "-10..-2", "hint": "cut the sub: too much under 150 Hz"},
          {"name": "truePeak", "ok": true, "got": -1.2, "want": "<= -1"}]})");
    const auto master = paint();
    keepShot (master, "rack_master_report");
    EXPECT_NE (zone ("fix"), nullptr);
    EXPECT_NE (zone ("check"), nullptr);
    juce::String asked;
    rack->askAgent = [&] (const juce::String& t) { asked = t; };
    rack->mouseDown (press (*rack, zone ("fix")->area.getCentre()));
    EXPECT_TRUE (asked.endsWith ("Genre lane: techno.")) << asked;

    // A short card: fewer rows, no fix chip; a running job: no zones.
    rack->setBounds (0, 0, 1200, 90);
    paint();
    EXPECT_EQ (zone ("fix"), nullptr);
    rack->masterCheckRunning = true;
    keepShot (paint(), "rack_master_checking");
    EXPECT_EQ (zone ("check"), nullptr);
    EXPECT_EQ (zone ("auto"), nullptr);
}

// A silent target's level strips stay as they are, so the rack's ticks ask
// for nothing; a level the strips can show repaints them once per move.
TEST_F (RackFixture, ASilentRacksTicksAskForNoRepaint)
{
    open (mix());
    rack->showTarget (FxRackPanel::Kind::track, 1);
    ASSERT_EQ (rack->modules.size(), 2);
    float level = -100.0f;
    rack->targetLevel = [&] { return level; };
    rack->addToDesktop (0);
    ASSERT_TRUE (rack->isShowing());
    rack->timerCallback(); // the first tick paints the strips at their level

    auto* asked = new test::RepaintAsks();
    rack->setCachedComponentImage (asked);
    struct Step
    {
        const char* what;
        float dB;
        bool repaints;
    };
    const Step steps[] { { "silence", -100.0f, false }, { "below the strip's floor", -70.0f, false }, { "a level", -12.0f, true },
                         { "the same level", -12.0f, false }, { "louder", -2.0f, true }, { "over the top", 3.0f, true },
                         { "further over", 9.0f, false }, { "silence again", -100.0f, true }, { "and silence", -100.0f, false } };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        level = step.dB;
        asked->asks = 0;
        for (int tick = 0; tick < 5; ++tick)
            rack->timerCallback();
        EXPECT_EQ (asked->asks, step.repaints ? rack->modules.size() : 0);
    }
    rack->setCachedComponentImage (nullptr);
    rack->removeFromDesktop();
}

// The level strip at a module's edge, repainted alone at each level the strip
// can show (its bar drawn from a stored picture of that look), shows what a
// fresh paint of the whole rack at that level shows; two levels with the same
// look share one picture.
TEST_F (RackFixture, TheLevelStripRepaintedAloneShowsWhatAFreshPaintShows)
{
    auto s = mix();
    s.tracks[1].fx = { entry ("eq", "eq"), entry ("comp", "comp") };
    open (s);
    rack->showTarget (FxRackPanel::Kind::track, 1);
    ASSERT_EQ (rack->modules.size(), 2);
    float level = -100.0f;
    rack->targetLevel = [&] { return level; };
    test::Canvas shown (rack->getWidth(), rack->getHeight());
    rack->paintEntireComponent (shown.g, true);
    for (const float dB : { -60.0f, -30.0f, -12.0f, -11.9f, -9.0f, -2.5f, 0.0f, 6.0f, -100.0f })
    {
        SCOPED_TRACE (dB);
        level = dB;
        juce::RectangleList<int> strips;
        for (auto* m : rack->modules)
            strips.add (rack->getLocalArea (m, juce::Rectangle<int> (m->getWidth() - 10, 0, 10, m->getHeight())));
        for (const auto& r : strips)
            shown.image.clear (r);
        {
            juce::LowLevelGraphicsSoftwareRenderer context (shown.image, {}, strips);
            juce::Graphics g (context);
            rack->paintEntireComponent (g, true);
        }
        test::Canvas fresh (rack->getWidth(), rack->getHeight());
        rack->paintEntireComponent (fresh.g, true);
        int differing = 0;
        for (int y = 0; y < fresh.image.getHeight(); ++y)
            for (int x = 0; x < fresh.image.getWidth(); ++x)
            {
                const auto a = shown.image.getPixelAt (x, y), b = fresh.image.getPixelAt (x, y);
                differing += std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                                         std::abs (a.getBlue() - b.getBlue()), std::abs (a.getAlpha() - b.getAlpha()) }) > 2 ? 1 : 0;
            }
        EXPECT_EQ (differing, 0);
    }
    // -12 and -11.9 dB light the same segments with the same glow step: one picture.
    EXPECT_EQ (theme::meterBarLook ({ 3.6f, 136.0f }, 36.0f / 48.0f, theme::green, theme::yellow),
               theme::meterBarLook ({ 3.6f, 136.0f }, 36.1f / 48.0f, theme::green, theme::yellow));
    EXPECT_NE (theme::meterBarLook ({ 3.6f, 136.0f }, 36.0f / 48.0f, theme::green, theme::yellow),
               theme::meterBarLook ({ 3.6f, 136.0f }, 40.0f / 48.0f, theme::green, theme::yellow));
}

// The rack is marked opaque, so the window paints nothing under it: its own
// paint must then cover every pixel of its bounds, whatever it shows (a chain,
// an empty chain's slots, the master with its section) and at any size.
TEST_F (RackFixture, TheRackCoversEveryPixelOfItsBoundsItself)
{
    auto s = mix();
    s.tracks[0].fx.clear();
    open (s);
    struct Case
    {
        const char* what;
        FxRackPanel::Kind kind;
        int index;
        juce::Rectangle<int> bounds;
    };
    const Case cases[] { { "a chain", FxRackPanel::Kind::track, 1, { 0, 0, 1200, 208 } },
                         { "an empty chain", FxRackPanel::Kind::track, 0, { 0, 0, 1200, 208 } },
                         { "a bus", FxRackPanel::Kind::bus, 0, { 0, 0, 700, 160 } },
                         { "the master", FxRackPanel::Kind::master, 0, { 0, 0, 1200, 208 } },
                         { "a short master card", FxRackPanel::Kind::master, 0, { 0, 0, 900, 90 } } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        rack->setBounds (c.bounds);
        rack->showTarget (c.kind, c.index);
        EXPECT_TRUE (rack->isOpaque());
        juce::Image image (juce::Image::ARGB, rack->getWidth(), rack->getHeight(), true);
        {
            juce::Graphics g (image);
            rack->paintEntireComponent (g, true);
        }
        int seeThrough = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                seeThrough += image.getPixelAt (x, y).getAlpha() < 255 ? 1 : 0;
        EXPECT_EQ (seeThrough, 0);
    }
}

// A module stands opaque and paints the rack's layers under it from its kept
// picture: at every place, scroll, size and look a module can take (each case
// runs on what the one before left), the rack painted whole shows, over each
// module's visible area, what the rack's own paint with the module's face and
// knobs drawn fresh over it shows.
TEST_F (RackFixture, AnOpaqueModuleShowsTheRackUnderItAndItsFace)
{
    auto s = mix();
    s.tracks[1].fx = { entry ("eq", "eq"), entry ("comp", "comp"), entry ("fx_reverb"), entry ("vst3:Foo") };
    s.master = { entry ("comp", "comp"), entry ("eq", "eq") };
    openWithEngine (s);
    quarantineFile().replaceWithText ("[\"foo\"]");
    rack->targetLevel = [] { return -9.0f; };
    struct Case
    {
        const char* what;
        std::function<void()> step;
    };
    const Case cases[] {
        { "a track's chain", [&] { rack->showTarget (FxRackPanel::Kind::track, 1); } },
        { "the first bypassed", [&] { song().tracks[1].fx[0].bypass = true; rack->modules[0]->repaint(); } },
        { "the second is the context", [&] { rack->contextModule = 1; } },
        { "a knob moved", [&] { rack->modules[1]->knobs[0]->setValue (rack->modules[1]->knobs[0]->getMinimum()); } },
        { "a narrow rack", [&] { rack->setBounds (0, 0, 420, 208); } },
        { "scrolled along", [&] { rack->viewport.setViewPosition (137, 0); } },
        { "a taller rack", [&] { rack->setBounds (0, 0, 420, 260); } },
        { "the bus", [&] { rack->showTarget (FxRackPanel::Kind::bus, 0); } },
        { "the master beside its section", [&] { rack->setBounds (0, 0, 1200, 208); rack->showTarget (FxRackPanel::Kind::master, 0); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.step();
        ASSERT_FALSE (rack->modules.isEmpty());
        const auto shown = paint();
        // The reference: the rack's own layers, then each module's face (its
        // pictures made anew), knobs and strip drawn over them where the
        // viewport shows the module.
        rack->forgetPictures();
        test::Canvas fresh (rack->getWidth(), rack->getHeight());
        {
            // Each component paints from the state its parent started with.
            const juce::Graphics::ScopedSaveState underIt (fresh.g);
            rack->paint (fresh.g);
        }
        auto* holder = rack->moduleStrip.getParentComponent();
        const auto seen = rack->getLocalArea (holder, holder->getLocalBounds());
        juce::RectangleList<int> compared;
        for (auto* m : rack->modules)
        {
            EXPECT_TRUE (m->isOpaque());
            const auto area = rack->getLocalArea (m, m->getLocalBounds());
            const juce::Graphics::ScopedSaveState keep (fresh.g);
            if (! fresh.g.reduceClipRegion (area.getIntersection (seen)))
                continue;
            compared.add (area.getIntersection (seen));
            fresh.g.setOrigin (area.getPosition());
            m->paintSeeThrough (fresh.g);
            for (auto* k : m->knobs)
            {
                const juce::Graphics::ScopedSaveState inKnob (fresh.g);
                fresh.g.setOrigin (k->getPosition());
                fresh.g.reduceClipRegion (k->getLocalBounds());
                k->paintEntireComponent (fresh.g, true);
            }
        }
        ASSERT_FALSE (compared.isEmpty());
        int differing = 0;
        for (const auto& r : compared)
            for (int y = r.getY(); y < r.getBottom(); ++y)
                for (int x = r.getX(); x < r.getRight(); ++x)
                {
                    const auto a = shown.getPixelAt (x, y), b = fresh.image.getPixelAt (x, y);
                    differing += std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                                             std::abs (a.getBlue() - b.getBlue()), std::abs (a.getAlpha() - b.getAlpha()) }) > 2 ? 1 : 0;
                }
        EXPECT_EQ (differing, 0);
    }
}

// A modulator swinging a knob's parameter moves what the plug-in plays, not
// the knob: it stays on the set value, so a turn starts from what the song
// keeps and stores the value turned to.
TEST_F (RackFixture, AKnobUnderAModulatorStaysOnItsSetValue)
{
    auto s = mix();
    s.tracks[1].fx = { entry ("comp", "comp") };
    openWithEngine (s);
    // No render pass while the swing is set by hand: a pass settles the
    // offset of a parameter no modulator is assigned to back to nothing.
    studio.engine.getEngine()->getDeviceManager().closeDevices();
    rack->showTarget (FxRackPanel::Kind::track, 1);
    ASSERT_EQ (rack->modules.size(), 1);
    auto* threshold = rack->modules[0]->knobs[0];
    ASSERT_EQ (threshold->param.id(), "threshold");
    audio::AutomatableParameter* live = nullptr;
    for (auto* p : rack->pluginAt (0)->getAutomatableParameters())
        if (p != nullptr && p->paramID == "threshold")
            live = p;
    ASSERT_NE (live, nullptr);
    live->setParameter (0.5f, juce::sendNotification);
    live->setModulationOffset (0.2f);
    ASSERT_NEAR (live->getCurrentValue(), 0.7f, 1e-4) << "the swing plays";
    rack->followParameters();
    EXPECT_NEAR (threshold->getValue(), 0.5, 1e-4);

    // A turn of the knob by 0.1 from where it stands.
    threshold->setValue (threshold->getValue() + 0.1, juce::sendNotificationSync);
    EXPECT_NEAR (live->getBaseValue(), 0.6f, 1e-4);
    rack->followParameters();
    EXPECT_NEAR (threshold->getValue(), 0.6, 1e-4);
    rack->rebuildModules();
    EXPECT_NEAR (rack->modules[0]->knobs[0]->getValue(), 0.6, 1e-4) << "a new knob starts on the set value too";
    EXPECT_FLOAT_EQ (live->getModulationOffset(), 0.2f) << "the swing held throughout";
    live->setModulationOffset (0.0f);
}

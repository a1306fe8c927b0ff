// The device faces built from live parameters of stand-in plug-ins: a vault
// face of 41 parameters in groups, knobs that move the parameter and follow
// it, a Faust face's write-backs, the chrome's sizes, its scroll bar and its
// close box, and the vault picture.
#include "../studio/StudioTestSupport.h"
#include "factory/FaceRules.h"
#include "factory/Faces.h"
#include "theme/DeviceStyle.h"

using namespace mivodaw;
using mivodaw::test::ScopedEnv;

namespace
{
// A plug-in with as many parameters as the test has names for, and no sound of its own:
// applyToBuffer leaves the buffer as it is.
class StandInDevice : public audio::Plugin
{
public:
    static const char* xmlTypeName;
    StandInDevice (audio::Edit& edit, const juce::StringArray& names)
        : audio::Plugin (audio::PluginCreationInfo { edit, juce::ValueTree ("PLUGIN").setProperty ("type", xmlTypeName, nullptr), true })
    {
        // The id is made from the name, "Osc Knob 0" giving "osc_knob_0", so names within one
        // device must differ. Each parameter runs from 0 to 10 and starts from 2.
        for (const auto& n : names)
            addParam (n.toLowerCase().replace (" ", "_"), n, { 0.0f, 10.0f }, 2.0f);
    }
    // Called in this class's own destructor so that listeners hear of the deletion while the
    // object is still whole; in a base destructor these overrides would already be gone.
    ~StandInDevice() override { notifyListenersOfDeletion(); }
    juce::String getName() const override { return "Stand In Synth"; }
    juce::String getPluginType() override { return xmlTypeName; }
    void initialise (const audio::PluginInitialisationInfo&) override {}
    void applyToBuffer (const audio::PluginRenderContext&) override {}
};
const char* StandInDevice::xmlTypeName = "faceStandIn";

// The order of the members matters. Both environment variables are set before the studio is
// constructed, and the edit comes last so that it is destroyed before the studio whose engine it
// was made from.
struct FaceBuild : ::testing::Test
{
    ScopedEnv nullAudio { "MIVODAW_NULL_AUDIO", "1" };
    juce::File root = test::makeProjectRoot();
    ScopedEnv rootEnv { "MIVODAW_ROOT", root.getFullPathName().toRawUTF8() };
    studio::Studio studio { base::ProjectPaths { root } };
    std::unique_ptr<audio::Edit> edit;

    FaceBuild()
    {
        // The engine has to exist first, because the next line dereferences it to make the edit.
        studio.engine.createEngine (studio.paths, false);
        edit = audio::Edit::createEmptyEdit (*studio.engine.getEngine());
    }
    // The returned pointer holds the reference that keeps the new device alive, so a test must
    // keep it for as long as it uses the views made from it.
    audio::Plugin::Ptr device (const juce::StringArray& names) { return new StandInDevice (*edit, names); }
};
} // namespace

TEST_F (FaceBuild, AVaultOf41ParametersClosesItsLaterGroupsAndKnobsMoveAndFollowTheirParameters)
{
    juce::StringArray names;
    // The names are dealt round the four groups, so parameter i belongs to group i % 4: Osc gets
    // 11 and the others 10 each. That is why knob 0 lies in an open group and knob 2 in a closed
    // one, and 41 is the first count at which groups start closed.
    const char* groups[] { "Osc", "Filter", "Amp", "Mod" };
    for (int i = 0; i < 41; ++i)
        names.add (juce::String (groups[i % 4]) + " Knob " + juce::String (i));
    auto plugin = device (names);
    const auto views = studio::parameterViews (studio.engine, plugin.get());
    ASSERT_EQ (views.size(), 41u);
    faces::VaultFace face (deviceStyleFor ("Stand In Synth"));
    face.title = "Stand In Synth";
    face.trackName = "Lead";
    face.build (views);
    ASSERT_EQ (face.groups.size(), 4u);
    EXPECT_TRUE (face.groups[0].open);
    EXPECT_TRUE (face.groups[1].open);
    EXPECT_FALSE (face.groups[2].open);
    EXPECT_FALSE (face.groups[3].open);
    EXPECT_EQ (face.getWidth(), factory::faceRules::vaultWidth);
    // The group's word is taken off the label, since the header already shows it.
    EXPECT_EQ (face.knobs[0]->displayName, "Knob 0");
    EXPECT_FALSE (face.knobs[2]->isVisible()) << "a closed group's knob";

    // A press on a closed group's header opens it and the face grows.
    const int before = face.getHeight();
    const auto p = face.groups[2].header.getCentre().toFloat();
    // The event is made by hand and handed straight to the face. The position is in the face's own
    // coordinates, as the face is both the event's component and its origin.
    face.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &face, &face,
                                      juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(), 1, false));
    EXPECT_TRUE (face.groups[2].open);
    EXPECT_GT (face.getHeight(), before);

    // A knob moves its parameter; the timer shows what the parameter does.
    auto* knob = face.knobs[0];
    // Sent synchronously, so the parameter has moved before the next line reads it; no message
    // loop runs in between to deliver a later notification.
    knob->setValue (7.5, juce::sendNotificationSync);
    EXPECT_NEAR (views[0].value(), 7.5f, 1e-4f);
    // Setting the parameter through its view leaves the knob behind until a tick. The test calls
    // the timer's callback itself rather than waiting for it.
    views[1].set (4.0f);
    face.timerCallback();
    EXPECT_NEAR (face.knobs[1]->getValue(), 4.0, 1e-4);

    // Levels write the header meter: -60, -27 and +3 dB give 0, 0.5 and 1.
    float level = -60.0f;
    face.scope.levelSource = [&] { return level; };
    for (float dB : { -60.0f, -27.0f, 3.0f })
    {
        level = dB;
        face.timerCallback();
    }
    // The tick made earlier, before there was a level source, added no point; otherwise the
    // reading of -27 dB would not be at index 1.
    EXPECT_FLOAT_EQ (face.scope.history[0], 0.0f);
    EXPECT_FLOAT_EQ (face.scope.history[1], 0.5f);
    EXPECT_FLOAT_EQ (face.scope.history[2], 1.0f);

    faces::Chrome chrome (deviceStyleFor ("Stand In Synth"), "Stand In Synth", "vst3 vault  |  Lead");
    // A second face is needed because the chrome takes ownership of its content, and the first one
    // lives on the stack.
    auto owned = std::make_unique<faces::VaultFace> (deviceStyleFor ("Stand In Synth"));
    owned->title = "Stand In Synth";
    owned->trackName = "Lead";
    owned->build (views);
    chrome.setContent (std::move (owned));
    // The picture is painted on every run, so the drawing code is exercised even when no directory
    // is set to save it in.
    const auto picture = chrome.createComponentSnapshot (chrome.getLocalBounds(), true, 1.0f);
    if (const auto dir = juce::SystemStats::getEnvironmentVariable ("MIVODAW_SHOT_DIR", {}); dir.isNotEmpty())
    {
        const auto file = juce::File (dir).getChildFile ("face_vault.png");
        // A FileOutputStream writes on from the end of an existing file, so an old picture has to
        // go first.
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (picture, out);
    }
}

TEST_F (FaceBuild, AFaustFacesKnobsWriteBackOnlyWhatTheUserSets)
{
    auto plugin = device ({ "Cutoff", "Attack", "Drive" });
    auto views = studio::parameterViews (studio.engine, plugin.get());
    faces::FaustFace face (deviceStyleFor ("acid303"));
    std::vector<std::pair<juce::String, float>> written;
    // The face asks for one callback per parameter id. The id is copied into the callback because
    // the reference is only good during the call, while the list is shared by reference between
    // all knobs.
    face.build (views, [&] (const juce::String& id) -> faces::FaceKnob::WriteBack
    {
        return [&written, id] (float v) { written.emplace_back (id, v); };
    });
    ASSERT_EQ (face.knobs.size(), 3);
    face.knobs[1]->setValue (3.0, juce::sendNotificationSync);
    ASSERT_EQ (written.size(), 1u);
    // Knobs keep the order of the views even though the face files them into sections, so knob 1
    // must report the id of view 1.
    EXPECT_EQ (written[0].first, views[1].id());
    EXPECT_FLOAT_EQ (written[0].second, 3.0f);
    face.knobs[2]->setValue (1.0, juce::dontSendNotification);
    EXPECT_EQ (written.size(), 1u) << "values set without notification are no user's";
}

TEST_F (FaceBuild, TheChromeScrollsTallFacesAndClosesOnlyOnARelease)
{
    struct Case
    {
        int w, h;
        juce::Point<int> size;
        bool scrolls;
    };
    // Content of 760 is the tallest here that fits: 760 + 34 = 794. At 800 the window stays at
    // 794, gains a scroll bar and grows 10 wider, from 394 to 404. Narrow content is brought up to
    // a width of 330.
    const Case cases[] { { 394, 800, { 404, 794 }, true }, { 300, 300, { 330, 334 }, false }, { 394, 760, { 394, 794 }, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h));
        faces::Chrome chrome (deviceStyleFor ("x"), "x", "engine plugin  |  x");
        auto content = std::make_unique<juce::Component>();
        // The content needs its size before it is handed over, because setContent works out the
        // chrome's own size from it; nothing here sets the chrome's bounds.
        content->setSize (c.w, c.h);
        chrome.setContent (std::move (content));
        EXPECT_EQ (juce::Point<int> (chrome.getWidth(), chrome.getHeight()), c.size);
        EXPECT_EQ (chrome.scroller() != nullptr, c.scrolls);
    }

    juce::Component parent;
    parent.setSize (1000, 1000);
    faces::Chrome chrome (deviceStyleFor ("x"), "x", "engine plugin  |  x");
    auto content = std::make_unique<juce::Component>();
    content->setSize (400, 300);
    chrome.setContent (std::move (content));
    parent.addAndMakeVisible (chrome);
    // A starting place away from the origin, inside a parent, lets getPosition show whether a drag
    // has moved the window.
    chrome.setTopLeftPosition (100, 100);
    int closes = 0;
    chrome.onClose = [&] { ++closes; };
    auto event = [&] (float x, float y)
    {
        const juce::Point<float> p (x, y);
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &chrome, &chrome,
                                 juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(), 1, false);
    };
    // The middle of the close box: the chrome is 400 wide here, so this is x = 380.
    const float cx = (float) chrome.getWidth() - 20.0f;
    chrome.mouseDown (event (cx, 15.0f));
    chrome.mouseDrag (event (cx - 200.0f, 215.0f));
    EXPECT_EQ (chrome.getPosition(), juce::Point<int> (100, 100)) << "a press on the close box never drags";
    // The press began on the box, but the release at (180, 215) is off it, so nothing closes. The
    // press is spent as well: closing takes a new press and release.
    chrome.mouseUp (event (cx - 200.0f, 215.0f));
    EXPECT_EQ (closes, 0) << "released elsewhere";
    chrome.mouseDown (event (cx, 15.0f));
    chrome.mouseUp (event (cx, 15.0f));
    EXPECT_EQ (closes, 1);
}

// A modulator swinging a face knob's parameter moves what the device plays,
// not the knob: on either face a new knob, the timer's follow and the vault's
// readout stand on the set value, and a turn from there writes back the value
// turned to.
TEST_F (FaceBuild, AFaceKnobUnderAModulatorStandsOnItsSetValue)
{
    auto plugin = device ({ "Cutoff" });
    auto* cutoff = plugin->getAutomatableParameters()[0];
    const auto views = studio::parameterViews (studio.engine, plugin.get());
    std::vector<float> written;
    const faces::FaustFace::WriteBackFactory writeBacks = [&written] (const juce::String&) -> faces::FaceKnob::WriteBack
    { return [&written] (float v) { written.push_back (v); }; };

    const struct
    {
        const char* what;
        bool vault;
        // Added to the set value of 4, the swings play 6 and 2.5. Both lie inside the range of 0
        // to 10, so no clamping hides the difference.
        float swing;
    } cases[] { { "vault, no modulator", true, 0.0f }, { "vault, swung up", true, 2.0f }, { "vault, swung down", true, -1.5f },
                { "faust, no modulator", false, 0.0f }, { "faust, swung up", false, 2.0f }, { "faust, swung down", false, -1.5f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case ends with the parameter turned to 5, so the set value and the offset are both
        // put back before new faces are built.
        cutoff->setParameter (4.0f, juce::sendNotification);
        cutoff->setModulationOffset (c.swing);
        // Without this check, a modulation offset that did nothing would let all the expectations
        // below pass.
        ASSERT_FLOAT_EQ (cutoff->getCurrentValue(), 4.0f + c.swing) << "the swing plays";
        faces::VaultFace vault (deviceStyleFor ("Stand In Synth"));
        faces::FaustFace faust (deviceStyleFor ("acid303"));
        faces::FaceKnob* knob = nullptr;
        std::function<void()> tick;
        if (c.vault)
        {
            vault.build (views);
            ASSERT_EQ (vault.knobs.size(), 1);
            knob = vault.knobs[0];
            // The readout is compared with the text for 4, not for the value being played.
            EXPECT_EQ (vault.knobs[0]->valueText(), cutoff->valueToString (4.0f));
            tick = [&vault] { vault.timerCallback(); };
        }
        else
        {
            faust.build (views, writeBacks);
            ASSERT_EQ (faust.knobs.size(), 1);
            knob = faust.knobs[0];
            tick = [&faust] { faust.timerCallback(); };
        }
        EXPECT_DOUBLE_EQ (knob->getValue(), 4.0) << "a new knob";
        tick();
        EXPECT_DOUBLE_EQ (knob->getValue(), 4.0) << "the follow";

        // A turn by one from where the knob stands.
        written.clear();
        // From 4 this turns to 5. A knob standing on the swung value of 6 would have gone to 7
        // instead.
        knob->setValue (knob->getValue() + 1.0, juce::sendNotificationSync);
        // The base value is read because the current one still includes the swing.
        EXPECT_FLOAT_EQ (cutoff->getBaseValue(), 5.0f);
        // The vault is built without write-backs, so its list stays empty; the Faust face reports
        // the turn exactly once.
        EXPECT_EQ (written, c.vault ? std::vector<float>() : std::vector<float> { 5.0f }) << "the song keeps the value turned to";
        tick();
        EXPECT_DOUBLE_EQ (knob->getValue(), 5.0);
    }
    cutoff->setModulationOffset (0.0f);
}

// The program's plug-in types as the engine knows them: registration, type
// names, display names, fixed answers, saved state.
#include "EnginePluginSupport.h"
#include "plugins/FaustFxPlugin.h"
#include "plugins/FaustInstrumentPlugin.h"
#include "plugins/PluginIdentity.h"
#include "plugins/clap/ClapPlugin.h"
#include "plugins/ears/EarsTapPlugin.h"
#include "plugins/nam/NamPlugin.h"
#include "plugins/retune/RetunePlugin.h"
#include "plugins/sfz/SfzInstrumentPlugin.h"
#include "plugins/spectral/SpectralVoicePlugin.h"
#include "base/AudioThreadTable.h"
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

using namespace mivodaw;
using namespace mivodaw::test;

namespace
{
// dynamic_cast gives null for a null pointer too, so a creation that failed reads as "not this
// type" and fails the expectation instead of crashing.
template <typename T>
bool isA (const audio::Plugin::Ptr& p)
{
    return dynamic_cast<T*> (p.get()) != nullptr;
}
} // namespace

TEST_F (PluginEngineFixture, EveryOwnTypeIsRegisteredInOrderAndAnswersAsItsIdentity)
{
    audio::PluginManager pm;
    registerPluginTypes (pm);
    // Joining the names into one string checks spelling, count and order at once: a type that is
    // added, dropped or moved changes the string.
    EXPECT_EQ (pm.getRegisteredTypeNames().joinIntoString (","),
               "toneGenerator,faustInstrument,spectralVoice,faustFx,mivoRetune,earsTap,namCapture,clapHost,sfzInstrument");

    makeEdit();
    for (const auto& id : plugins::pluginIdentities())
    {
        // Only the pointer is handed over, without a length, so typeName (and displayName below)
        // must end in a null character.
        const juce::String type (id.typeName.data());
        SCOPED_TRACE (type);
        auto p = edit->getPluginCache().createNewPlugin (type, {});
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getPluginType(), type);
        EXPECT_EQ (p->getName(), juce::String (id.displayName.data()));
        EXPECT_EQ (p->getSelectableDescription(), p->getName());
        EXPECT_EQ (p->isSynth(), id.isSynth);
        EXPECT_EQ (p->takesMidiInput(), id.takesMidiInput);
        // Audio input is expected to be the exact opposite of isSynth, so the identity table needs
        // no column of its own for it.
        EXPECT_EQ (p->takesAudioInput(), ! id.isSynth);
        // This is checked in one direction only: an identity that says false leaves the plug-in's
        // answer open.
        if (id.producesAudioWhenNoAudioInput)
        {
            EXPECT_TRUE (p->producesAudioWhenNoAudioInput());
        }
        EXPECT_EQ (p->getLatencySeconds(), 0.0); // nothing built yet
    }

    // The loop above compares names and flags, which two swapped factories could still satisfy.
    // These casts tie each type name to its C++ class.
    auto& cache = edit->getPluginCache();
    EXPECT_TRUE (isA<FaustInstrumentPlugin> (cache.createNewPlugin ("faustInstrument", {})));
    EXPECT_TRUE (isA<SpectralVoicePlugin> (cache.createNewPlugin ("spectralVoice", {})));
    EXPECT_TRUE (isA<FaustFxPlugin> (cache.createNewPlugin ("faustFx", {})));
    EXPECT_TRUE (isA<RetunePlugin> (cache.createNewPlugin ("mivoRetune", {})));
    EXPECT_TRUE (isA<EarsTapPlugin> (cache.createNewPlugin ("earsTap", {})));
    EXPECT_TRUE (isA<NamPlugin> (cache.createNewPlugin ("namCapture", {})));
    EXPECT_TRUE (isA<ClapPlugin> (cache.createNewPlugin ("clapHost", {})));
    EXPECT_TRUE (isA<SfzInstrumentPlugin> (cache.createNewPlugin ("sfzInstrument", {})));
    // Type names are matched with their case: "faustFx" exists, "FaustFx" gives no plug-in.
    EXPECT_EQ (cache.createNewPlugin ("FaustFx", {}), nullptr);
    EXPECT_EQ (cache.createNewPlugin ("notAType", {}), nullptr);
}

TEST_F (PluginEngineFixture, SavedStateRecreatesThePluginWithItsProperties)
{
    makeEdit();
    juce::ValueTree saved ("PLUGIN");
    saved.setProperty ("type", "faustFx", nullptr);
    saved.setProperty ("dsp", "fx_anything", nullptr);
    auto fx = edit->getPluginCache().createNewPlugin (saved);
    ASSERT_TRUE (isA<FaustFxPlugin> (fx));
    EXPECT_EQ (dynamic_cast<FaustFxPlugin*> (fx.get())->getDspName(), "fx_anything");

    juce::ValueTree inst ("PLUGIN");
    inst.setProperty ("type", "faustInstrument", nullptr);
    inst.setProperty ("dsp", "supersaw", nullptr);
    inst.setProperty ("voices", 6, nullptr);
    inst.setProperty ("oneshot", 1, nullptr);
    auto p = edit->getPluginCache().createNewPlugin (inst);
    // A borrowed pointer into p, which has to stay alive for as long as fi is used below.
    auto* fi = dynamic_cast<FaustInstrumentPlugin*> (p.get());
    ASSERT_NE (fi, nullptr);
    EXPECT_EQ (fi->getDspName(), "supersaw");
    EXPECT_EQ (fi->voiceCount.get(), 6);
    EXPECT_EQ (fi->oneShotOverride.get(), 1);

    // A restored state without "voices" and "oneshot" falls back to the defaults.
    juce::ValueTree other ("PLUGIN");
    other.setProperty ("type", "faustInstrument", nullptr);
    other.setProperty ("dsp", "pad_warm", nullptr);
    fi->restorePluginStateFromValueTree (other);
    EXPECT_EQ (fi->getDspName(), "pad_warm");
    EXPECT_EQ (fi->voiceCount.get(), 0);
    EXPECT_EQ (fi->oneShotOverride.get(), -1);
    // After the fallback the property is absent from the state, not written out as 0, so "not set"
    // stays different from a saved value.
    EXPECT_FALSE (fi->state.hasProperty ("voices"));
    // The core must already hold the new name when the restore returns; nothing is rendered or
    // waited for in between.
    EXPECT_EQ (fi->getCore().getSettings().dspName, "pad_warm");

    // The retuner's restore resets missing values and keeps the parameters.
    auto r = edit->getPluginCache().createNewPlugin ("mivoRetune", {});
    auto* retune = dynamic_cast<RetunePlugin*> (r.get());
    ASSERT_NE (retune, nullptr);
    // The stored value and the parameter are both moved to 0.3, away from the default of 1.0.
    // After the restore they differ, 1.0 against 0.3, which shows that only the stored value was
    // reset.
    retune->amount = 0.3f;
    retune->amountParam->setParameter (0.3f, juce::dontSendNotification);
    juce::ValueTree tuned ("PLUGIN");
    tuned.setProperty ("keyRoot", 9, nullptr);
    // The empty middle cell has to survive as text; dropping it would move 4095 from the third
    // cell to the second.
    tuned.setProperty ("grid", "1,,4095", nullptr);
    retune->restorePluginStateFromValueTree (tuned);
    EXPECT_EQ (retune->amount.get(), 1.0f);
    EXPECT_EQ (retune->keyRoot.get(), 9);
    EXPECT_EQ (retune->grid.get(), "1,,4095");
    EXPECT_FLOAT_EQ (retune->amountParam->getCurrentValue(), 0.3f);
}

// A thread that plays blocks in real time is handed to the real-time door on
// its first block; a thread that renders offline (it may be the message
// thread) is not.
TEST_F (PluginEngineFixture, OnlyRealTimeThreadsAreEnrolledWithTheRealtimeDoor)
{
    auto enrolled = [] (std::int32_t tid)
    {
        for (const auto& slot : rt::audioTids)
            if (slot.load() == tid)
                return true;
        return false;
    };
    // The table holds kernel thread ids, so the id comes from gettid; a std::thread::id could not
    // be compared with its slots.
    auto threadId = [] { return static_cast<std::int32_t> (::syscall (SYS_gettid)); };

    makeEdit();
    insert<FaustInstrumentPlugin> (track (0), "faustInstrument", { { "dsp", "test_sine" } }, 0);
    addNotes (track (0), { { 60, 0.0, 1.0 } }, 1.0);

    // Each id is written by one thread and read only after join(), which orders the two accesses,
    // so plain integers are enough.
    std::int32_t renderTid = 0, liveTid = 0;
    std::thread offline ([&] { renderTid = threadId(); render (0.2); });
    offline.join();
    EXPECT_FALSE (enrolled (renderTid));

    // The playback context is allocated here, before the live thread starts, so that thread finds
    // it ready when it pumps its blocks.
    edit->getTransport().ensureContextAllocated();
    std::thread live ([&] { liveTid = threadId(); pump (2); });
    live.join();
    EXPECT_TRUE (enrolled (liveTid));
}

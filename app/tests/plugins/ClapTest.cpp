// The CLAP loader and effect slot, with the test bundle built beside the tests.
#include "PluginTestSupport.h"
#include "base/AppRoot.h"
#include "plugins/clap/ClapSlot.h"
#include <gtest/gtest.h>
#include <unistd.h>

using namespace mivodaw;
using namespace mivodaw::plugins;
using mivodaw::test::ScopedEnv;

namespace
{
// The bundle where the build left it, outside the folders the loader accepts. Tests that want it
// to load must copy it first.
const juce::File builtBundle { MIVODAW_TEST_CLAP_GAIN };

// A project root whose plugins/clap holds a copy of the test bundle.
struct ClapRoot
{
    ClapRoot()
    {
        root = test::makeTempFolder ("claproot");
        folder = root.getChildFile ("plugins/clap");
        // The folder has to exist before the bundle can be copied into it. The tests then point
        // MIVODAW_ROOT at this root before they load anything by a relative id.
        folder.createDirectory();
        bundle = folder.getChildFile ("gain.clap");
        builtBundle.copyFileTo (bundle);
    }
    juce::File root, folder, bundle;
};

// Ties one loaded plug-in to a scope. After a refused load the instance is null and the error text
// holds the reason; the destructor hands the instance back in either case.
struct Loaded
{
    Loaded (const juce::String& path, int index)
    {
        instance = clapslot_load (path.toRawUTF8(), appRoot(), index, error, sizeof (error));
    }
    ~Loaded() { clapslot_destroy (instance); }
    clapslot_instance* instance = nullptr;
    char error[256] {};
};

std::vector<float> ramp (int n, float scale)
{
    // A sawtooth that starts again every 100 samples: at scale 1, sample 250 is 0.5. A shifted or
    // repeated piece of output would therefore show up in the comparison.
    std::vector<float> v (static_cast<size_t> (n));
    for (int i = 0; i < n; ++i)
        v[static_cast<size_t> (i)] = scale * static_cast<float> (i % 100) / 100.0f;
    return v;
}
} // namespace

TEST (ClapLoader, RunsTheTestBundleFromTheProjectFolder)
{
    ASSERT_TRUE (builtBundle.existsAsFile());
    ClapRoot r;
    ScopedEnv rootEnv ("MIVODAW_ROOT", r.root.getFullPathName().toRawUTF8());
    Loaded l ("gain.clap", 0); // a relative id resolves under <root>/plugins/clap
    ASSERT_NE (l.instance, nullptr) << l.error;
    EXPECT_STREQ (clapslot_name (l.instance), "Half Gain");

    // The right channel is the left with its sign turned, so swapped channels would be noticed.
    const auto inL = ramp (300, 1.0f), inR = ramp (300, -1.0f);
    std::vector<float> outL (300), outR (300);
    clapslot_process (l.instance, inL.data(), inR.data(), outL.data(), outR.data(), 300); // not active yet: copied
    EXPECT_EQ (outL, inL);
    // With at most 128 frames a call, the 300 frames below go through as 128, 128 and 44.
    ASSERT_TRUE (clapslot_activate (l.instance, 128, 48000.0));
    clapslot_process (l.instance, inL.data(), inR.data(), outL.data(), outR.data(), 300); // longer than 128: in pieces
    for (int i = 0; i < 300; ++i)
    {
        EXPECT_FLOAT_EQ (outL[static_cast<size_t> (i)], inL[static_cast<size_t> (i)] * 0.5f);
        EXPECT_FLOAT_EQ (outR[static_cast<size_t> (i)], inR[static_cast<size_t> (i)] * 0.5f);
    }
    EXPECT_STREQ (clapslot_name (nullptr), "");
}

TEST (ClapLoader, PluginIndexAndTheErrorStatus)
{
    ClapRoot r;
    ScopedEnv rootEnv ("MIVODAW_ROOT", r.root.getFullPathName().toRawUTF8());
    // Index 1 picks the second plug-in. The indices 7 and -2 name none and fall back to the first
    // instead of failing the load.
    for (auto [index, name] : { std::pair { 1, "Quarter Gain" }, std::pair { 7, "Half Gain" }, std::pair { -2, "Half Gain" } })
    {
        Loaded l (r.bundle.getFullPathName(), index);
        ASSERT_NE (l.instance, nullptr);
        EXPECT_STREQ (clapslot_name (l.instance), name);
    }
    // This plug-in loads and activates, but its processing reports an error; the output must then
    // be the input, unchanged.
    Loaded broken (r.bundle.getFullPathName(), 2);
    ASSERT_TRUE (clapslot_activate (broken.instance, 64, 44100.0));
    const auto in = ramp (64, 1.0f);
    std::vector<float> outL (64), outR (64);
    clapslot_process (broken.instance, in.data(), in.data(), outL.data(), outR.data(), 64);
    EXPECT_EQ (outL, in);
}

TEST (ClapLoader, LoadsOnlyFromTheClapFolders)
{
    ClapRoot r;
    ScopedEnv rootEnv ("MIVODAW_ROOT", r.root.getFullPathName().toRawUTF8());

    // the standard folders: ~/.clap and CLAP_PATH
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".clap");
    home.createDirectory();
    builtBundle.copyFileTo (home.getChildFile ("home.clap"));
    // The temporary lives until the end of the statement, so the instance is compared before it is
    // destroyed.
    EXPECT_NE (Loaded (home.getChildFile ("home.clap").getFullPathName(), 0).instance, nullptr);
    const auto extra = test::makeTempFolder ("clappath");
    builtBundle.copyFileTo (extra.getChildFile ("extra.clap"));
    {
        // CLAP_PATH is a list separated by colons. Its first folder does not exist, which must not
        // keep the second from being used.
        ScopedEnv clapPath ("CLAP_PATH", ("/nonexistent:" + extra.getFullPathName()).toRawUTF8());
        EXPECT_NE (Loaded (extra.getChildFile ("extra.clap").getFullPathName(), 0).instance, nullptr);
    }
    // The variable has gone back to its earlier value with the scope above, so a file that loaded
    // a moment ago is now refused. The folders are thus worked out for each load.
    Loaded withoutPath (extra.getChildFile ("extra.clap").getFullPathName(), 0);
    EXPECT_EQ (withoutPath.instance, nullptr);

    // anything else is refused, after resolving ".." and symbolic links
    const auto link = r.folder.getChildFile ("sneaky.clap");
    // The link lies in an accepted folder but leads to the bundle outside it, so judging by the
    // link's own path would let it through.
    ASSERT_EQ (::symlink (builtBundle.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
    // Four ways out: a plain outside path, the link, a relative id that climbs above the root, and
    // an absolute path that steps back from plugins/clap to plugins.
    const juce::String outside[] = { builtBundle.getFullPathName(), link.getFullPathName(), "../../../" + builtBundle.getFileName(),
                                     r.folder.getFullPathName() + "/../gain.clap" };
    // Puts a real file at the end of the last path, so that this case meets the folder rule and
    // not just a missing file.
    r.root.getChildFile ("plugins/gain.clap").replaceWithText ("not a library");
    for (const auto& path : outside)
    {
        Loaded l (path, 0);
        EXPECT_EQ (l.instance, nullptr) << path;
        // Either message will do, since the climbing id may lead to a place where no file exists.
        EXPECT_TRUE (juce::String (l.error).startsWith ("refused: ") || juce::String (l.error).startsWith ("no such bundle")) << l.error;
    }
    Loaded direct (builtBundle.getFullPathName(), 0);
    EXPECT_EQ (juce::String (direct.error), "refused: " + builtBundle.getFullPathName()
                                                 + " is outside the CLAP plug-in folders (~/.clap, /usr/lib/clap, "
                                                   "/usr/local/lib/clap, $CLAP_PATH, <project>/plugins/clap)");
}

TEST (ClapLoader, ReportsWhyABundleDoesNotLoad)
{
    ClapRoot r;
    ScopedEnv rootEnv ("MIVODAW_ROOT", r.root.getFullPathName().toRawUTF8());
    // The file lies in an accepted folder, so it passes the folder rule and fails later, when the
    // system tries to open it as a library.
    r.folder.getChildFile ("text.clap").replaceWithText ("this is not a shared library");
    Loaded notLibrary ("text.clap", 0);
    EXPECT_EQ (notLibrary.instance, nullptr);
    EXPECT_TRUE (juce::String (notLibrary.error).startsWith ("dlopen failed: ")) << notLibrary.error;
    Loaded missing ("missing.clap", 0);
    EXPECT_TRUE (juce::String (missing.error).startsWith ("no such bundle: ")) << missing.error;

    ClapSlotCore slot (appRoot());
    // The capture must begin before initialise, which writes its message while it runs.
    test::StderrCapture err;
    slot.initialise ("text.clap", 0, 48000.0, 256);
    EXPECT_TRUE (juce::String (err.text()).startsWith ("[clap] LOAD FAILED text.clap: dlopen failed: "));
    EXPECT_FALSE (slot.isLoaded());
}

TEST (ClapSlotCore, MixesWetAndDryOnTheFirstTwoChannels)
{
    ClapRoot r;
    ScopedEnv rootEnv ("MIVODAW_ROOT", r.root.getFullPathName().toRawUTF8());
    ClapSlotCore slot (appRoot());
    // The 200-frame buffers below exceed the 64 frames and are processed in pieces; sample 150
    // falls in the third, which covers 128 to 191.
    slot.initialise ("gain.clap", 0, 48000.0, 32); // activated for 64 frames
    ASSERT_TRUE (slot.isLoaded());
    EXPECT_EQ (slot.getPluginName(), "Half Gain");

    // The plug-in halves its input, so the factor is 1 - mix / 2: a mix of 0.25 gives 0.75 + 0.25
    // * 0.5 = 0.875. A mix outside 0 to 1 is held to the nearer end.
    for (auto [mix, factor] : { std::pair { 0.0f, 1.0f }, std::pair { 0.25f, 0.875f }, std::pair { 1.0f, 0.5f },
                                std::pair { 3.0f, 0.5f }, std::pair { -1.0f, 1.0f } })
    {
        juce::AudioBuffer<float> b (3, 200);
        for (int c = 0; c < 3; ++c)
            juce::FloatVectorOperations::fill (b.getWritePointer (c), 0.8f, 200);
        slot.process (b, 0, 200, mix);
        EXPECT_FLOAT_EQ (b.getSample (0, 150), 0.8f * factor) << mix;
        EXPECT_FLOAT_EQ (b.getSample (1, 10), 0.8f * factor);
        EXPECT_FLOAT_EQ (b.getSample (2, 10), 0.8f); // further channels untouched
    }

    // A buffer with a single channel works too, and fully wet 0.6 becomes 0.3.
    juce::AudioBuffer<float> mono (1, 100);
    juce::FloatVectorOperations::fill (mono.getWritePointer (0), 0.6f, 100);
    slot.process (mono, 0, 100, 1.0f);
    EXPECT_FLOAT_EQ (mono.getSample (0, 50), 0.3f);

    // the same file and index only re-activates; a new index reloads
    slot.initialise ("gain.clap", 1, 48000.0, 256);
    EXPECT_EQ (slot.getPluginName(), "Quarter Gain");
}

TEST (ClapSlotCore, TheAudioPathDoesNotAllocate)
{
    ClapRoot r;
    ScopedEnv rootEnv ("MIVODAW_ROOT", r.root.getFullPathName().toRawUTF8());
    ClapSlotCore slot (appRoot());
    slot.initialise ("gain.clap", 0, 48000.0, 256);
    // More frames than the slot was prepared for, so the splitting into pieces is part of what is
    // counted.
    juce::AudioBuffer<float> b (2, 1000);
    b.clear();
    // Counting starts after the slot and the buffer are set up, as both may allocate, and covers
    // this thread alone.
    test::resetCountedAllocations();
    test::setCountAllocationsOnThisThread (true);
    for (int i = 0; i < 20; ++i)
        slot.process (b, 0, 1000, 0.5f);
    // Switched off before the check, so that the test framework's own allocations are not counted.
    test::setCountAllocationsOnThisThread (false);
    EXPECT_EQ (test::countedAllocations(), 0);
}

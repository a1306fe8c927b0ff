#include "TestSupport.h"
#include <atomic>
#include <cstdlib>

namespace mivodaw::test
{
juce::File scratchRoot()
{
    return juce::File (juce::SystemStats::getEnvironmentVariable ("MIVODAW_TEST_SCRATCH", {}));
}

juce::File makeTempFolder (const juce::String& hint)
{
    static std::atomic<int> counter { 0 };
    auto f = scratchRoot().getChildFile ("tmp").getChildFile (hint + "_" + juce::String (++counter));
    f.deleteRecursively();
    f.createDirectory();
    return f;
}

juce::File fixturesFolder() { return juce::File (MIVODAW_TEST_FIXTURES_DIR); }
juce::File sourceRoot() { return juce::File (MIVODAW_SOURCE_ROOT_DIR); }
juce::File builtRenderer() { return juce::File (MIVODAW_TEST_RENDERER); }

int hangDeadlineScale() noexcept
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return 4;
#else
    return 1;
#endif
}

ScopedEnv::ScopedEnv (const char* n, const char* value) : name (n)
{
    if (const char* old = std::getenv (n))
    {
        hadPrevious = true;
        previous = old;
    }
    if (value != nullptr)
        ::setenv (n, value, 1);
    else
        ::unsetenv (n);
}

ScopedEnv::~ScopedEnv()
{
    if (hadPrevious)
        ::setenv (name.toRawUTF8(), previous.toRawUTF8(), 1);
    else
        ::unsetenv (name.toRawUTF8());
}
} // namespace mivodaw::test

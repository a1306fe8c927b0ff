// Shared main for every test binary: a scratch HOME / project root / exchange
// folder per process, JUCE's GUI environment (so window tests can run under
// Xvfb), and the allocation counter used by the real-time tests.
#include "TestSupport.h"
#include "base/BrokenPipes.h"
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace
{
thread_local bool countThisThread = false;
std::atomic<std::int64_t> allocationCount { 0 };

void* countedAlloc (std::size_t size)
{
    if (countThisThread)
        allocationCount.fetch_add (1, std::memory_order_relaxed);
    if (size == 0)
        size = 1;
    if (void* p = std::malloc (size))
        return p;
    throw std::bad_alloc();
}

void* countedAlignedAlloc (std::size_t size, std::align_val_t align)
{
    if (countThisThread)
        allocationCount.fetch_add (1, std::memory_order_relaxed);
    void* p = nullptr;
    auto a = std::max<std::size_t> (static_cast<std::size_t> (align), sizeof (void*));
    if (posix_memalign (&p, a, size == 0 ? 1 : size) != 0)
        throw std::bad_alloc();
    return p;
}
} // namespace

void* operator new (std::size_t size) { return countedAlloc (size); }
void* operator new[] (std::size_t size) { return countedAlloc (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return countedAlloc (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return countedAlloc (size); } catch (...) { return nullptr; }
}
void* operator new (std::size_t size, std::align_val_t a) { return countedAlignedAlloc (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return countedAlignedAlloc (size, a); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }

namespace mivodaw::test
{
void setCountAllocationsOnThisThread (bool shouldCount) noexcept { countThisThread = shouldCount; }
bool isCountingAllocationsOnThisThread() noexcept { return countThisThread; }
std::int64_t countedAllocations() noexcept { return allocationCount.load(); }
void resetCountedAllocations() noexcept { allocationCount.store (0); }
} // namespace mivodaw::test

namespace
{
// Names the test that leaves a modal component or a window on the desktop
// behind: a later test in the same process would otherwise find it instead
// of its own dialog.
class LeftoverWindowWatch : public ::testing::EmptyTestEventListener
{
public:
    void OnTestStart (const ::testing::TestInfo&) override
    {
        modalsBefore = numModals();
        desktopBefore = juce::Desktop::getInstance().getNumComponents();
    }

    void OnTestEnd (const ::testing::TestInfo& info) override
    {
        const int modals = numModals();
        const int desktop = juce::Desktop::getInstance().getNumComponents();
        if (modals > modalsBefore || desktop > desktopBefore)
        {
            juce::String names;
            for (int i = 0; i < desktop; ++i)
                if (auto* c = juce::Desktop::getInstance().getComponent (i))
                    names << " [" << c->getName() << (c->isCurrentlyModal (false) ? ", modal]" : "]");
            std::fprintf (stderr, "%s.%s left %d modal component(s) and %d window(s) open:%s\n", info.test_suite_name(),
                          info.name(), modals - modalsBefore, desktop - desktopBefore, names.toRawUTF8());
            ++offenders;
        }
    }

    int offenders = 0;

private:
    static int numModals()
    {
        auto* mcm = juce::ModalComponentManager::getInstanceWithoutCreating();
        return mcm != nullptr ? mcm->getNumModalComponents() : 0;
    }

    int modalsBefore = 0, desktopBefore = 0;
};
} // namespace

int main (int argc, char** argv)
{
    // As the program does: a write to a peer that went away (the X server's
    // connection among them) fails with a message, not a silent SIGPIPE death.
    mivodaw::base::ignoreBrokenPipes();

    // Never touch the developer's real settings, project root or exchange folder.
    char pattern[] = "/tmp/mivodaw-test-XXXXXX";
    const char* scratch = ::mkdtemp (pattern);
    if (scratch == nullptr)
        return 2;
    const std::string s (scratch);
    ::setenv ("MIVODAW_TEST_SCRATCH", s.c_str(), 1);
    ::setenv ("HOME", (s + "/home").c_str(), 1);
    ::setenv ("MIVODAW_ROOT", (s + "/root").c_str(), 1);
    ::setenv ("MIVODAW_IPC", (s + "/root/agent/ipc").c_str(), 1);
    ::setenv ("XDG_CONFIG_HOME", (s + "/home/.config").c_str(), 1);
    juce::File (s + "/home/.config").createDirectory();
    juce::File (s + "/root/agent/ipc").createDirectory();
    juce::File (s + "/root/songs").createDirectory();
    juce::File (s + "/root/agent/sidecar.py").create();

    ::testing::InitGoogleTest (&argc, argv);

    // With a null application factory JUCE still installs its X error handlers,
    // so window tests under Xvfb survive the first BadAtom.
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI gui;
        auto* watch = new LeftoverWindowWatch(); // the listener list owns it
        ::testing::UnitTest::GetInstance()->listeners().Append (watch);
        result = RUN_ALL_TESTS();
        if (watch->offenders > 0)
            std::fprintf (stderr, "%d test(s) left windows open; a later test may find them instead of its own\n", watch->offenders);
    }
    if (std::getenv ("MIVODAW_KEEP_SCRATCH") == nullptr)
        juce::File (s).deleteRecursively();
    return result;
}

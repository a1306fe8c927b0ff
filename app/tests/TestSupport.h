#pragma once
// Shared helpers for every test binary.
#include <juce_core/juce_core.h>
#include <cstdint>

namespace mivodaw::test
{
// The per-process scratch folder that HOME, MIVODAW_ROOT and MIVODAW_IPC point
// into (set up by the test main before any test runs).
juce::File scratchRoot();

// A fresh, empty folder inside the scratch root, unique per call.
juce::File makeTempFolder (const juce::String& hint = "t");

// Folder of checked-in test fixtures (app/tests/fixtures).
juce::File fixturesFolder();

// Repository root (the folder holding app/, songs/, agent/).
juce::File sourceRoot();

// The renderer program built in the same tree as these tests (the Release
// tree's or the sanitised tree's), so a tree runs its own renderer.
juce::File builtRenderer();

// How many times longer a deadline that only catches a hang waits in this
// tree: 4 in the sanitised trees (the program runs several times slower
// there), 1 in the optimised one.
int hangDeadlineScale() noexcept;

// Allocation counting. The test main replaces global operator new/delete; an
// allocation is counted only on a thread that has switched counting on (audio,
// worker and render threads mark themselves through the engine's hook).
void setCountAllocationsOnThisThread (bool shouldCount) noexcept;
bool isCountingAllocationsOnThisThread() noexcept;
std::int64_t countedAllocations() noexcept;
void resetCountedAllocations() noexcept;

// Sets an environment variable for the lifetime of the object, then restores it.
struct ScopedEnv
{
    ScopedEnv (const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv (const ScopedEnv&) = delete;
    ScopedEnv& operator= (const ScopedEnv&) = delete;

private:
    juce::String name, previous;
    bool hadPrevious = false;
};
} // namespace mivodaw::test

#pragma once
// The ears tap on the edit's master chain as the floors above the bridge read
// it: found by its type, held between the pulse's steps, and read through
// plain values (its ring, its room log), so no panel needs the plug-in's own
// type. Message thread.
//
// The held tap is kept as an address only, never kept alive (a tap kept past
// its edit would go on polling an engine that is gone), and each step reads
// it only while that address is still one of the chain's plug-ins: a tap
// taken off the chain or an edit rebuilt is let go at once. It is looked for
// afresh once a second (every 30th step), and while none is held.
#include <juce_core/juce_core.h>
#include <functional>

namespace mivodaw
{
namespace audio
{
class Edit;
class Plugin;
} // namespace audio
class EarsTapPlugin;

// The tap's ring of interleaved left/right samples as it stands now.
struct MasterTapRing
{
    const float* ring = nullptr;
    int size = 0; // floats
    int writeIndex = 0;
    double sampleRate = 0.0;
    bool prepared = false;
};

class MasterTap
{
public:
    explicit MasterTap (std::function<audio::Edit*()> editNow);

    // The first plug-in of the master chain that is an ears tap; null without an edit or a tap.
    audio::Plugin* find() const;

    // The tap held for step n (see above); null without one.
    audio::Plugin* held (int n);

    // The held tap's ring for step n; false without a tap.
    bool heldRing (int n, MasterTapRing&);
    // The ring of the tap found now; false without a tap.
    bool ringNow (MasterTapRing&) const;

    // The room log of the tap found now: its rate, how many samples it
    // holds, a dump asked for and its state (0 idle, 1 pending, 2 written,
    // 3 failed). False, or nothing done, without a tap.
    struct Room
    {
        double sampleRate = 0.0;
        juce::int64 valid = 0;
        int dumpStatus = 0;
    };
    bool room (Room&) const;
    bool requestDump (const juce::File&, double seconds) const;

private:
    EarsTapPlugin* heldEars (int n);

    std::function<audio::Edit*()> editNow;
    const audio::Plugin* heldAddress = nullptr; // compared, never read through
};
} // namespace mivodaw

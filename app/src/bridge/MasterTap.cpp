/*
 * Finds the listening tap on the current edit's master chain and gives readers access to its ring
 * buffer, room values and dump request. The edit is asked for anew on each call, so a replaced
 * edit is picked up without telling this class. Callers that poll use the held variants, which
 * remember the tap's address between calls; the others search the chain each time.
 */
#include "bridge/MasterTap.h"
#include "audioengine/AudioEngine.h"
#include "plugins/ears/EarsTapPlugin.h"

namespace mivodaw
{
namespace
{
EarsTapPlugin* earsOnChain (audio::Edit* edit)
{
    if (edit == nullptr)
        return nullptr;
    for (auto* plugin : edit->getMasterPluginList())
        if (auto* ears = dynamic_cast<EarsTapPlugin*> (plugin))
            return ears;
    return nullptr;
}

bool ringOf (EarsTapPlugin* ears, MasterTapRing& ring)
{
    if (ears == nullptr)
        return false;
    auto& t = ears->getTap();
    // The ring is lent, not copied: the pointer is good only while the plug-in and its buffer
    // exist. Without a tap the struct keeps its old contents.
    ring.ring = t.ringData.data();
    ring.size = (int) t.ringData.size();
    // Acquire order makes samples that were written before a release store of this index visible
    // to the reader.
    ring.writeIndex = t.writeHead.load (std::memory_order_acquire);
    ring.sampleRate = t.sampleRate.load();
    ring.prepared = ears->isPrepared();
    return true;
}
} // namespace

MasterTap::MasterTap (std::function<audio::Edit*()> e) : editNow (std::move (e)) {}

audio::Plugin* MasterTap::find() const { return earsOnChain (editNow ? editNow() : nullptr); }

audio::Plugin* MasterTap::held (int n) { return heldEars (n); }

EarsTapPlugin* MasterTap::heldEars (int n)
{
    auto* edit = editNow ? editNow() : nullptr;
    if (edit == nullptr)
    {
        heldAddress = nullptr;
        return nullptr;
    }
    auto& chain = edit->getMasterPluginList();
    // The remembered address is only compared with the chain's entries, never dereferenced, so it
    // may be stale. Every 30th n searches afresh (60 does, 61 does not), which also notices
    // another tap placed earlier in the chain.
    if (heldAddress != nullptr && n % 30 != 0)
        if (const int i = chain.indexOf (heldAddress); i >= 0)
            // The one cast tells the tap from another plug-in made since
            // at the address of one that was taken off.
            if (auto* ears = dynamic_cast<EarsTapPlugin*> (chain[i]))
                return ears;
    auto* ears = earsOnChain (edit);
    heldAddress = ears;
    return ears;
}

bool MasterTap::heldRing (int n, MasterTapRing& ring) { return ringOf (heldEars (n), ring); }

bool MasterTap::ringNow (MasterTapRing& ring) const { return ringOf (dynamic_cast<EarsTapPlugin*> (find()), ring); }

bool MasterTap::room (Room& r) const
{
    auto* ears = dynamic_cast<EarsTapPlugin*> (find());
    if (ears == nullptr)
        return false;
    auto& t = ears->getTap();
    // The values are loaded one by one, so they need not belong to the same moment.
    r.sampleRate = t.sampleRate.load();
    r.valid = (juce::int64) t.roomValid.load();
    r.dumpStatus = t.dumpStatus.load();
    return true;
}

bool MasterTap::requestDump (const juce::File& file, double seconds) const
{
    auto* ears = dynamic_cast<EarsTapPlugin*> (find());
    if (ears == nullptr)
        return false;
    // True means only that a tap received the request, not that a file was written.
    ears->getTap().requestDump (file, seconds);
    return true;
}
} // namespace mivodaw

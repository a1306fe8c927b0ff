/*
 * Turns each block's MIDI into note starts and ends on a pool of Faust voices and mixes them into
 * the destination. A build under renderLock makes the prototype, applies stored values, clones it,
 * then collects raw zone pointers into slots and the parameter list. processBlock copies host
 * values into those zones and walks the events, rendering up to each one before applying it.
 * VoiceState carries a slot from held to releasing to free across segments. The slots and zone
 * list point into the designs, so both are remade whenever the designs are.
 */
#include "FaustInstrumentCore.h"
#include "base/Env.h"
#include "audioengine/Realtime.h"
#include <faust/dsp/dsp.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace mivodaw::plugins
{
namespace
{
    // Only sizes the reserves below; the number of slots built comes from resolveVoiceCount.
    constexpr int maxSlots = 32;
    constexpr int retriggerGap = 8;       // samples of lowered gate before a stolen slot starts again
    // Counted in rendered segments, not blocks, so a block cut by several events can add several
    // runs at once.
    constexpr int silentRunsToFinish = 24;
    constexpr float silenceThreshold = 1.0e-5f;

    // Clears all of a slot's bookkeeping except its note, which the caller has to handle if it
    // should change.
    void resetKeepingNote (VoiceState& s)
    {
        s.serial = 0;
        s.releasing = false;
        s.silentRuns = 0;
        s.gateDropPending = false;
        s.tailSamples = 0;
    }

    // A design need not declare each control, so a missing label gives null, and setZone then
    // turns the write into a no-op.
    float* zoneOf (FaustZoneUI& z, const char* label)
    {
        auto it = z.zoneMap.find (label);
        return it != z.zoneMap.end() ? it->second : nullptr;
    }

    void setZone (float* zone, float v) noexcept
    {
        if (zone != nullptr)
            *zone = v;
    }

    // Equal temperament around note 69 = 440 Hz: note 81 gives 880 Hz, note 60 about 261.63 Hz.
    float noteHz (int note) noexcept { return static_cast<float> (440.0 * std::pow (2.0, (note - 69) / 12.0)); }
} // namespace

FaustInstrumentCore::FaustInstrumentCore (FaustParameterHost* h)
    : host (h), designSource (defaultDesignSource()), rebuildRequest ([this] { serviceRebuild(); })
{
    // There are 128 MIDI note numbers and noteStart keeps each one at most once, so this room is
    // enough for the legato list.
    heldNotes.reserve (128);
    slots.reserve (maxSlots);
    voices.reserve (maxSlots);
    events.reserve (4096);
    // Gives the scratch a usable size even before initialise has run; renderSegment reads its
    // chunk length from here.
    voiceMix.setSize (2, 512);
    voiceMix.clear();
}

FaustInstrumentCore::~FaustInstrumentCore()
{
    const juce::SpinLock::ScopedLockType lock (renderLock);
    dropDesigns();
}

void FaustInstrumentCore::setDesignSource (FaustDesignSource source)
{
    const juce::SpinLock::ScopedLockType lock (renderLock);
    // An empty source falls back to the default one, so the calls to designSource in the builds
    // have something to call.
    designSource = source ? std::move (source) : defaultDesignSource();
}

void FaustInstrumentCore::setSettings (const FaustInstrumentSettings& s)
{
    const juce::SpinLock::ScopedLockType lock (renderLock);
    // Nothing is built here. needsRebuild compares the name with builtName at the next block,
    // while the other fields wait in wanted until a build reads them.
    wanted = s;
}

FaustInstrumentSettings FaustInstrumentCore::getSettings() const
{
    const juce::SpinLock::ScopedLockType lock (renderLock);
    return wanted;
}

void FaustInstrumentCore::initialise (double rate, int maxBlockSize, int maxEventsPerBlock,
                                      std::vector<std::function<void()>>* laterWork)
{
    const juce::SpinLock::ScopedLockType lock (renderLock);
    sampleRate = rate;
    events.reserve (maxEventsPerBlock);
    // Set only around this one build. Later rebuilds find null here and run their clones' warm-ups
    // before they return.
    warmUpsLater = laterWork;
    rebuildLocked (false);
    warmUpsLater = nullptr;
    // The scratch is never prepared below 512 samples: a host block of 128 still gives 512, one of
    // 2048 gives 2048.
    const int length = juce::jmax (512, maxBlockSize);
    if (voiceMix.getNumChannels() != 2 || voiceMix.getNumSamples() != length)
        voiceMix.setSize (2, length);
    voiceMix.clear();
}

void FaustInstrumentCore::deinitialise()
{
    const juce::SpinLock::ScopedLockType lock (renderLock);
    dropDesigns();
    muted = false; // the next block (or initialise) builds again
}

void FaustInstrumentCore::rebuild (bool light)
{
    const juce::SpinLock::ScopedLockType lock (renderLock);
    rebuildLocked (light);
}

void FaustInstrumentCore::setParameterByName (const juce::String& name, float value)
{
    const juce::SpinLock::ScopedLockType lock (renderLock);
    // Stored before the prototype check, so a value set while no design exists is still written
    // into the zones by the next build.
    stored.store (name, value);
    audio::noteLiveChange(); // a resting edit renders again
    if (prototype == nullptr)
        return;
    const auto label = name.toStdString();
    stored.writeValue (zones, label, value);
    for (auto& v : voices)
        stored.writeValue (*v.zones, label, value);
}

void FaustInstrumentCore::serviceRebuild()
{
    juce::String name;
    FaustDesignSource source;
    {
        // The name and source are copied so the slow call below can run without the lock, leaving
        // the audio thread free to keep rendering the old design.
        const juce::SpinLock::ScopedLockType lock (renderLock);
        name = wanted.dspName;
        source = designSource;
    }
    // A throw-away instance does the slow compile here, outside the lock;
    // the locked build below then instantiates from the cached factory.
    {
        auto throwAway = source (name.toStdString());
    }
    const juce::SpinLock::ScopedLockType lock (renderLock);
    // Asked again under the lock, because another build may have finished or the name may have
    // changed during the compile.
    if (needsRebuild())
        rebuildLocked (false);
}

// A refused or failed design leaves muted set, which stops it being built again at each block; a
// new name, deinitialise or an explicit rebuild gets past that.
bool FaustInstrumentCore::needsRebuild() const noexcept
{
    return builtName != wanted.dspName || (prototype == nullptr && ! muted);
}

// Expects renderLock to be held. The slots and the zone list hold bare pointers into the clones
// and zones, so they are emptied before their targets are freed.
void FaustInstrumentCore::dropDesigns()
{
    slots.clear();
    paramZoneList.clear();
    paramZoneRanges.clear();
    voices.clear();
    zones.clear();
    prototype.reset();
}

void FaustInstrumentCore::rebuildLocked (bool light)
{
    // Read again at each build, so a changed switch takes effect at the next rebuild and not in
    // the middle of a block.
    sampleAccurate = ! base::envSaysOff ("MIVODAW_SAMPLE_ACCURATE");
    noiseDecor = ! base::envSaysOff ("MIVODAW_NOISE_DECOR");
    chokeEnabled = ! base::envSaysOff ("MIVODAW_CHOKE");

    dropDesigns();
    auto build = designSource (wanted.dspName.toStdString());
    prototype = std::move (build.dsp);
    prototypeIsBuiltIn = prototype != nullptr && build.builtIn;
    // Recorded even when the build gave nothing, otherwise the name would keep differing from the
    // wanted one and ask for a rebuild at each block.
    builtName = wanted.dspName;

    if (prototype != nullptr)
    {
        const int ins = prototype->getNumInputs();
        const int outs = prototype->getNumOutputs();
        // computeSlot passes no input buffers and channelPointers has two entries, so a design
        // with inputs or more than two outputs cannot be computed here.
        if (ins != 0 || outs < 1 || outs > 2)
        {
            std::fprintf (stderr,
                          "[faust] REFUSED instrument '%s': %d in / %d out (instrument contract: 0 in, 1-2 out) "
                          "\xe2\x80\x94 voice muted\n",
                          builtName.toRawUTF8(), ins, outs);
            // From here a refused design takes the same muted path as one that could not be built.
            prototype.reset();
        }
    }

    if (prototype == nullptr)
    {
        dropDesigns();
        stored.clearBound();
        muted = true;
        return;
    }

    seed = noiseSeed (wanted.trackIndex, wanted.dspName);
    // init puts the controls back to the design's defaults, so the stored values have to be
    // written after it, once buildUserInterface has filled the zones.
    prototype->init (designRate (sampleRate));
    zones.clear();
    prototype->buildUserInterface (&zones);
    stored.writeInto (zones);

    FaustMetaCapture meta;
    prototype->metadata (&meta);
    modes = readVoiceModes (meta, wanted.dspName, zones.has ("gate"), wanted.oneShotOverride,
                            VoiceModeSwitches::fromEnvironment());
    heldNotes.clear();

    // Runs after the stored values are in the zones, so the design warms up with the settings it
    // will play with. The prototype counts as voice 0 and the clones as 1 and up.
    if (! light && noiseDecor)
        warmUpDsp (*prototype, warmUpLength (0, seed));
    stored.bind (host, zones);
    if (! light)
        buildVoicesLocked();
    // Comes last because it takes addresses inside voices and walks the labels that stored.bind
    // has just settled.
    buildSlotsAndParamZones();
    muted = false;
}

// Fills the pool beside the prototype. Each early return leaves the pool empty, so the instrument
// then plays on the prototype's single slot.
void FaustInstrumentCore::buildVoicesLocked()
{
    voices.clear();
    resetKeepingNote (prototypeState);

    if (base::envSaysOff ("MIVODAW_POLY") || prototype == nullptr || modes.mono)
        return;
    // Without both a pitch and a gate control, notes could not be told apart or started
    // separately, so no clones are made.
    if (! zones.has ("freq") || ! zones.has ("gate"))
        return;
    // The count includes the prototype: 8 gives 7 clones, which is why the loop starts at 1.
    const int n = resolveVoiceCount (wanted.voiceCount, base::envIsSet ("MIVODAW_NVOICES") ? base::envValue ("MIVODAW_NVOICES").c_str() : nullptr);
    if (n <= 1)
        return;

    const int rate = designRate (sampleRate);
    std::vector<std::pair<::dsp*, int>> warmUps;
    for (int v = 1; v < n; ++v)
    {
        FaustDspPtr clone (prototype->clone());
        // A failed clone ends the loop and the pool stays smaller; the slots are built from
        // however many voices exist.
        if (clone == nullptr)
            break;
        if (prototypeIsBuiltIn)
            clone->instanceInit (rate); // the class's shared tables were filled by the prototype's init
        else
            clone->init (rate);
        auto cloneZones = std::make_unique<FaustZoneUI>();
        clone->buildUserInterface (cloneZones.get());
        stored.writeInto (*cloneZones);
        // Written after the stored values, since those may include a gate, and a fresh clone must
        // start with its gate down.
        cloneZones->setValue ("gate", 0.0f);
        // Keeps a bare pointer. It stays valid when the owning pointer moves into voices, but not
        // past dropDesigns, so work handed to warmUpsLater has to run before the next build or
        // teardown.
        if (noiseDecor)
            warmUps.emplace_back (clone.get(), warmUpLength (v, seed));
        voices.push_back (Voice { std::move (clone), std::move (cloneZones), VoiceState {} });
    }
    // The clones are independent: their warm-ups run side by side, with the
    // other instruments' when the graph this one joins collects them.
    if (warmUpsLater != nullptr && ! warmUps.empty())
        warmUpsLater->push_back ([warmUps] {
            for (const auto& [design, length] : warmUpSharing (warmUps))
                warmUpDsp (*design, length);
        });
    else
        warmUpAll (warmUpSharing (warmUps));
}

// Each slot points at elements inside voices, so that vector must not grow or be reordered until
// the slots are built again.
void FaustInstrumentCore::buildSlotsAndParamZones()
{
    slots.clear();
    auto makeSlot = [] (::dsp* d, FaustZoneUI& z, VoiceState& st)
    {
        Slot s;
        s.design = d;
        s.zones = &z;
        s.state = &st;
        s.freq = zoneOf (z, "freq");
        s.gain = zoneOf (z, "gain");
        s.gate = zoneOf (z, "gate");
        s.legato = zoneOf (z, "legato");
        s.numOutputs = d->getNumOutputs();
        return s;
    };
    slots.push_back (makeSlot (prototype.get(), zones, prototypeState));
    for (auto& v : voices)
        slots.push_back (makeSlot (v.clone.get(), *v.zones, v.state));

    maxOutputs = 1;
    for (const auto& s : slots)
        maxOutputs = juce::jmax (maxOutputs, s.numOutputs);

    // Flattens the parameter zones so the audio thread needs no label lookup. With three slots and
    // two labels found in each, the ranges are (0, 3) and (3, 3).
    paramZoneList.clear();
    paramZoneRanges.clear();
    for (const auto& label : stored.labels())
    {
        const int first = static_cast<int> (paramZoneList.size());
        for (auto& s : slots)
            if (float* z = zoneOf (*s.zones, label.c_str()))
                paramZoneList.push_back (z);
        // Added even when no zone was found (count 0), so that position i in the ranges stays the
        // host's bound index i.
        paramZoneRanges.emplace_back (first, static_cast<int> (paramZoneList.size()) - first);
    }
}

float FaustInstrumentCore::getSlotZoneValue (int slot, const std::string& label) const
{
    // An out-of-range slot and an unknown label both read as 0.
    if (slot < 0 || slot >= getNumSlots())
        return 0.0f;
    const float* z = slots[static_cast<size_t> (slot)].zones->zone (label);
    return z != nullptr ? *z : 0.0f;
}

// ---------------------------------------------------------------------------
// Audio path

bool FaustInstrumentCore::processBlock (juce::AudioBuffer<float>& dest, int startSample, int numSamples, bool playing,
                                        bool rendering) noexcept
{
    // Answers true, because false is kept for a block skipped while a build held the lock.
    if (dest.getNumChannels() < 1)
        return true;

    const juce::SpinLock::ScopedTryLockType lock (renderLock);
    if (! lock.isLocked())
        return false;

    // When the build is passed on, an existing prototype keeps sounding under its old name until
    // the message thread replaces it.
    if (needsRebuild())
    {
        if (mayServeOnThisThread (rendering))
            rebuildLocked (false);
        else
            rebuildRequest.request();
    }

    if (prototype == nullptr || slots.empty())
        return true;

    stored.pushOnce (host);

    if (host != nullptr)
        for (size_t i = 0; i < paramZoneRanges.size(); ++i)
        {
            // Written into each slot's zone at each block, so a voice that is silent now starts
            // its next note with current values.
            const auto [first, count] = paramZoneRanges[i];
            if (count < 1)
                continue;
            const float v = host->currentValue (static_cast<int> (i));
            for (int z = first; z < first + count; ++z)
                *paramZoneList[static_cast<size_t> (z)] = v;
        }

    // Releases held notes once, on the block where playback stops, and before this block's events
    // so that notes arriving in it still start.
    if (wasPlaying && ! playing && ! rendering && anySlotHoldsNote())
        allNotesOff();
    wasPlaying = playing;

    const int n = juce::jmax (0, numSamples);
    events.assignOffsets (sampleRate, n, sampleAccurate);

    int pos = 0;
    for (const auto& e : events)
    {
        // pos can already be past the event, since noteStart moves it on. Two notes at offset 100
        // where the first needs a gap: pos becomes 108 and the second starts there, with nothing
        // rendered twice.
        if (pos < e.sampleOffset)
        {
            renderSegment (dest, startSample, pos, e.sampleOffset - pos);
            pos = e.sampleOffset;
        }
        handleEvent (e, dest, startSample, n, pos);
    }
    if (pos < n)
        renderSegment (dest, startSample, pos, n - pos);

    // Counts rendered samples, not the song position. It lets noteStart measure the time between
    // notes that fall in different blocks.
    samplePosition += n;
    return true;
}

void FaustInstrumentCore::renderSegment (juce::AudioBuffer<float>& dest, int destStart, int segStart, int length) noexcept
{
    if (length < 1)
        return;
    // Never more than the scratch's channels: 1 when the designs are mono, 2 when they are stereo.
    const int k = juce::jmax (1, juce::jmin (voiceMix.getNumChannels(), juce::jmax (1, maxOutputs)));
    const int destChannels = juce::jmin (dest.getNumChannels(), 2);
    for (int c = 0; c < k; ++c)
        channelPointers[c] = voiceMix.getWritePointer (c);

    // A block longer than the prepared size is rendered in prepared-size
    // pieces, so the scratch never grows on the audio thread.
    const int chunk = voiceMix.getNumSamples();
    // With 512 prepared and a length of 1200, the pieces are 512, 512 and 176.
    for (int done = 0; done < length;)
    {
        const int len = juce::jmin (chunk, length - done);
        // The slots share one scratch buffer, so each is computed and mixed before the next
        // overwrites it.
        for (auto& slot : slots)
            renderSlot (slot, dest, destStart + segStart + done, len, k, destChannels);
        done += len;
    }
}

void FaustInstrumentCore::computeSlot (Slot& slot, int length, int k) noexcept
{
    slot.design->compute (length, nullptr, channelPointers);
    // Checked before any mixing, so a runaway segment is silenced before it can reach the
    // destination.
    if (silenceIfRunaway (*slot.design, channelPointers, juce::jmin (slot.numOutputs, k), length))
        runawayEvents.fetch_add (1, std::memory_order_relaxed);
}

// A held slot is computed and mixed, a releasing one is also watched for silence, and a free one
// costs nothing unless a lowered gate is still waiting to be seen.
void FaustInstrumentCore::renderSlot (Slot& slot, juce::AudioBuffer<float>& dest, int destPos, int length, int k,
                                      int destChannels) noexcept
{
    if (slot.design == nullptr)
        return;
    auto& st = *slot.state;

    auto mix = [&]
    {
        const int o = juce::jmax (1, juce::jmin (slot.numOutputs, k));
        // A mono design has o = 1, so both destination channels read scratch channel 0.
        for (int c = 0; c < destChannels; ++c)
            dest.addFrom (c, destPos, channelPointers[juce::jmin (c, o - 1)], length);
    };

    if (st.note >= 0)
    {
        computeSlot (slot, length, k);
        st.gateDropPending = false;
        mix();
        if (! st.releasing)
            return;
    }
    else
    {
        // A free slot with a pending gate drop is computed once without being mixed, so the design
        // sees the gate go down before its next note.
        if (! st.releasing && ! st.gateDropPending)
            return;
        computeSlot (slot, length, k);
        st.gateDropPending = false;
        if (! st.releasing)
            return;
        mix();
    }

    // Silence is judged on the first channel only.
    float peak = 0.0f;
    const float* ch0 = channelPointers[0];
    for (int i = 0; i < length; ++i)
        peak = juce::jmax (peak, std::abs (ch0[i]));
    if (peak >= silenceThreshold)
        st.silentRuns = 0;
    else if (++st.silentRuns >= silentRunsToFinish)
    {
        st.releasing = false;
        st.silentRuns = 0;
        // A one-shot's gate stayed up through its tail. It comes down now, and the pending flag
        // gets the slot one more compute to register it.
        if (modes.oneShot && gateRaised (slot))
        {
            setZone (slot.gate, 0.0f);
            st.gateDropPending = true;
        }
    }

    st.tailSamples += length;
    // Eight seconds, 384000 samples at 48 kHz. A one-shot still sounding by then has its gate
    // lowered, but goes on releasing until it is silent.
    const int tailLimit = sampleRate > 0.0 ? static_cast<int> (sampleRate * 8.0) : 352800;
    if (modes.oneShot && st.tailSamples > tailLimit && gateRaised (slot))
        setZone (slot.gate, 0.0f);
}

void FaustInstrumentCore::handleEvent (const TimedEvent& e, juce::AudioBuffer<float>& dest, int destStart,
                                       int blockLength, int& pos) noexcept
{
    if (e.isNoteOn())
    {
        noteStart (e.data1(), e.data2(), e.sampleOffset, dest, destStart, blockLength, pos);
        return;
    }
    // Controller 88 carries the fine part of the velocity for the note-on that follows it, so it
    // is held until noteStart uses it.
    if (e.isController() && e.data1() == 88)
    {
        pendingVelocityLsb = e.data2();
        pendingVelocityOffset = e.sampleOffset;
        return;
    }
    if (e.isNoteOff())
    {
        noteEnd (e.data1());
        return;
    }
    // All notes off (123), all sound off (120) and reset all controllers (121) are handled alike:
    // held notes go into release and ring out.
    if (e.isController() && (e.data1() == 123 || e.data1() == 120 || e.data1() == 121))
        allNotesOff();
}

// Picks the slot for a new note: with choke, the oldest ringing one; otherwise a free one, then
// the oldest ringing, then the oldest held. With held serials 5, 3 and 9, the second slot is
// taken.
int FaustInstrumentCore::chooseSlot() const noexcept
{
    auto oldestReleasing = [this]
    {
        int best = -1;
        for (size_t i = 0; i < slots.size(); ++i)
            if (slots[i].state->releasing && (best < 0 || slots[i].state->serial < slots[static_cast<size_t> (best)].state->serial))
                best = static_cast<int> (i);
        return best;
    };

    if (slots.size() == 1)
        return 0;

    // Asked before the search for free slots, so a new hit cuts the previous one's tail even when
    // other slots are idle.
    if (modes.choke && chokeEnabled)
        if (const int r = oldestReleasing(); r >= 0)
            return r;

    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].state->note < 0 && ! slots[i].state->releasing)
            return static_cast<int> (i);

    if (const int r = oldestReleasing(); r >= 0)
        return r;

    int best = 0;
    for (size_t i = 1; i < slots.size(); ++i)
        if (slots[i].state->serial < slots[static_cast<size_t> (best)].state->serial)
            best = static_cast<int> (i);
    return best;
}

void FaustInstrumentCore::noteStart (int note, int velocity7, int offset, juce::AudioBuffer<float>& dest, int destStart,
                                     int blockLength, int& pos) noexcept
{
    int target = -1;
    bool legatoTransition = false;

    if (modes.legato)
    {
        // A repeated note-on moves the note to the newest place instead of listing it twice, which
        // also keeps the list within its reserve.
        heldNotes.erase (std::remove (heldNotes.begin(), heldNotes.end(), note), heldNotes.end());
        heldNotes.push_back (note); // at most 128 distinct notes: within the reserved room
        const std::int64_t t = samplePosition + offset;
        int holders = 0, holder = -1;
        for (size_t i = 0; i < slots.size(); ++i)
            if (slots[i].state->note >= 0)
            {
                ++holders;
                holder = static_cast<int> (i);
            }
        const std::int64_t previous = lastNoteOnSample;
        lastNoteOnSample = t;
        // Glides only when one slot sounds a different note and more than 20 ms have passed since
        // the last note-on, 882 samples at 44.1 kHz. Notes closer together count as a chord and
        // get slots of their own.
        if (holders == 1 && slots[static_cast<size_t> (holder)].state->note != note && previous >= 0
            && t - previous > static_cast<std::int64_t> (sampleRate * 0.02))
        {
            legatoTransition = true;
            target = holder;
        }
    }

    if (target < 0)
        target = chooseSlot();
    auto& slot = slots[static_cast<size_t> (target)];
    auto& st = *slot.state;

    // A slot whose gate is still up, or was just lowered and has not computed
    // since, renders a short gap with its gate down so the design sees the
    // edge. Designs without a gate control get the same gap; the write to
    // their missing gate does nothing.
    if (! legatoTransition && (gateRaised (slot) || st.gateDropPending) && pos < blockLength)
    {
        setZone (slot.gate, 0.0f);
        // Cut short at the block's end: at position 508 of 512 the gap is 4 samples. The other
        // slots render through it as well, so they stay in time.
        const int gap = juce::jmin (retriggerGap, blockLength - pos);
        renderSegment (dest, destStart, pos, gap);
        pos += gap;
    }

    if (modes.legato)
        setZone (slot.legato, legatoTransition ? 1.0f : 0.0f);

    float velocity = plainVelocity (velocity7);
    if (pendingVelocityLsb >= 0 && offset - pendingVelocityOffset <= 64)
        velocity = fineVelocity (velocity7, pendingVelocityLsb);
    // Used up by this note whether or not it was close enough, so it cannot colour a later one.
    pendingVelocityLsb = -1;

    setZone (slot.freq, noteHz (note));
    setZone (slot.gain, velocity);
    // In a legato transition the gate is already up, so this makes no edge and the design carries
    // on with the new pitch.
    setZone (slot.gate, 1.0f);

    st.note = note;
    st.serial = ++noteSerial;
    st.releasing = false;
    st.silentRuns = 0;
    st.gateDropPending = false;
    st.tailSamples = 0;
}

// Ends the note in each slot that holds it, so one note-off releases both slots of a note struck
// twice.
void FaustInstrumentCore::noteEnd (int note) noexcept
{
    if (modes.legato)
        heldNotes.erase (std::remove (heldNotes.begin(), heldNotes.end(), note), heldNotes.end());

    for (auto& slot : slots)
    {
        auto& st = *slot.state;
        if (st.note != note)
            continue;

        // Returns to the newest key still down: hold 60, add 64, release 64, and the slot goes
        // back to 60 with its gate up. If another slot already sounds that key, this one is
        // released as usual.
        if (modes.legato && ! heldNotes.empty())
        {
            const int back = heldNotes.back();
            bool held = false;
            for (const auto& other : slots)
                held = held || other.state->note == back;
            if (! held)
            {
                setZone (slot.legato, 1.0f);
                setZone (slot.freq, noteHz (back));
                st.note = back;
                st.serial = ++noteSerial;
                st.releasing = false;
                st.silentRuns = 0;
                st.gateDropPending = false;
                st.tailSamples = 0;
                continue;
            }
        }

        // A one-shot ignores the release and plays out; renderSlot lowers its gate after silence
        // or the time limit.
        if (! modes.oneShot)
            setZone (slot.gate, 0.0f);
        st.note = -1;
        st.releasing = true;
        st.silentRuns = 0;
        st.gateDropPending = true;
        st.tailSamples = 0;
    }
}

void FaustInstrumentCore::allNotesOff() noexcept
{
    heldNotes.clear();
    for (auto& slot : slots)
    {
        // Lowers the gate of one-shots and of slots already ringing too, unlike noteEnd.
        setZone (slot.gate, 0.0f);
        auto& st = *slot.state;
        if (st.note >= 0)
        {
            st.note = -1;
            st.releasing = true;
            st.silentRuns = 0;
            st.gateDropPending = true;
        }
    }
}

bool FaustInstrumentCore::anySlotHoldsNote() const noexcept
{
    for (const auto& s : slots)
        if (s.state->note >= 0)
            return true;
    return false;
}
} // namespace mivodaw::plugins

/*
 * Plays timed events through an SFZ synth and mixes the result into the destination. One spin lock
 * guards the synth, settings, controller values and load state: the control methods wait for it,
 * while processBlock only tries it and gives up the block if it is taken. New settings are merely
 * stored; configureAndLoad applies them, called from initialise, from serviceLoad after a request,
 * or from processBlock where that thread may load.
 */
#include "SfzInstrumentCore.h"
#include "base/Threads.h"
#include <cmath>
#include <cstdio>

namespace mivodaw::plugins
{
SfzInstrumentCore::SfzInstrumentCore() : loadRequest ([this] { serviceLoad(); })
{
    events.reserve (4096);
    scratch.setSize (2, 1024);
    scratch.clear();
}

SfzInstrumentCore::~SfzInstrumentCore()
{
    const juce::SpinLock::ScopedLockType lock (synthLock);
    sfz::sfz_free (synth);
    synth = nullptr;
}

// Loads nothing itself. The next processBlock notices a new path and uses the new gain, but a new
// voice count waits for configureAndLoad.
void SfzInstrumentCore::setSettings (const SfzSettings& s)
{
    const juce::SpinLock::ScopedLockType lock (synthLock);
    settings = s;
}

SfzSettings SfzInstrumentCore::getSettings() const
{
    const juce::SpinLock::ScopedLockType lock (synthLock);
    return settings;
}

void SfzInstrumentCore::initialise (double rate, int givenBlockSize, int maxEventsPerBlock)
{
    const juce::SpinLock::ScopedLockType lock (synthLock);
    sampleRate = rate;
    blockSize = juce::jmax (64, givenBlockSize);
    const int length = juce::jmax (1024, givenBlockSize);
    if (scratch.getNumChannels() != 2 || scratch.getNumSamples() != length)
    {
        scratch.setSize (2, length);
        scratch.clear();
    }
    events.reserve (maxEventsPerBlock);
    configureAndLoad();
}

void SfzInstrumentCore::setControllerParams (const std::map<juce::String, float>& params)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    const juce::SpinLock::ScopedLockType lock (synthLock);
    // Kept even when there is no synth yet, because configureAndLoad sends the values after each
    // successful load.
    ccParams = params;
    if (synth != nullptr)
        sendControllerParams();
}

void SfzInstrumentCore::serviceLoad()
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    const juce::SpinLock::ScopedLockType lock (synthLock);
    configureAndLoad();
}

// "cc74" gives 74; "cc", "cc7a" and "cc600" give -1, and sendControllerParams skips them.
int SfzInstrumentCore::controllerNumberOf (const juce::String& name)
{
    if (! name.startsWith ("cc") || name.length() < 3)
        return -1;
    const auto rest = name.substring (2);
    if (! rest.containsOnly ("0123456789"))
        return -1;
    const int n = rest.getIntValue();
    return n >= 0 && n <= 511 ? n : -1;
}

// Values above 1 are taken as 0..127, the rest as already normalised: 64 becomes 0.504, 0.5 stays,
// and exactly 1 means full scale, not 1/127. Negative values become 0.
float SfzInstrumentCore::normaliseControllerValue (float v) noexcept
{
    return v > 1.0f ? juce::jlimit (0.0f, 1.0f, v / 127.0f) : juce::jmax (v, 0.0f);
}

void SfzInstrumentCore::sendControllerParams() noexcept
{
    for (const auto& [name, value] : ccParams)
        if (const int n = controllerNumberOf (name); n >= 0)
            sfz::sfz_send_hdcc (synth, 0, n, normaliseControllerValue (value));
}

// The caller must hold synthLock. The rate, block size, voices and quality are set on every call,
// but the file is read only when needed.
void SfzInstrumentCore::configureAndLoad()
{
    if (synth == nullptr)
        synth = sfz::sfz_create_synth();
    if (synth == nullptr)
    {
        loadFailed = true;
        return;
    }
    sfz::sfz_set_sample_rate (synth, static_cast<float> (sampleRate));
    // Kept as a member because processBlock must not render more than this at once; a host block
    // of 8192 gives 4096 and is rendered in chunks.
    samplesPerBlock = juce::jlimit (256, 4096, blockSize);
    sfz::sfz_set_samples_per_block (synth, samplesPerBlock);
    sfz::sfz_set_num_voices (synth, settings.voices <= 0 ? 128 : juce::jlimit (8, 512, settings.voices));
    sfz::sfz_set_sample_quality (synth, sfz::SFZ_PROCESS_FREEWHEELING, 10);
    sfz::sfz_set_sample_quality (synth, sfz::SFZ_PROCESS_LIVE, 2);

    if (settings.sfzPath.isEmpty())
    {
        // With both paths empty, loadIsDue stays false and no load is requested on every block.
        loadedPath.clear();
        failedPath.clear();
        loadFailed = false;
        return;
    }
    // A file that failed before gets past this test, so initialise tries it again, whereas
    // loadIsDue does not.
    if (settings.sfzPath == loadedPath && ! loadFailed)
        return;

    if (sfz::sfz_load_file (synth, settings.sfzPath.toRawUTF8()))
    {
        loadFailed = false;
        failedPath.clear();
        loadedPath = settings.sfzPath;
        heldNotes.fill (false);
        sendControllerParams();
    }
    else
    {
        loadFailed = true;
        // Remembered so that loadIsDue stops asking for the same unreadable file on every block; a
        // different path makes a load due again.
        failedPath = settings.sfzPath;
        loadedPath.clear();
        std::fprintf (stderr, "[sfz] LOAD FAILED %s\n", settings.sfzPath.toRawUTF8());
    }
}

bool SfzInstrumentCore::loadIsDue() const noexcept
{
    if (synth == nullptr)
        return true;
    if (settings.sfzPath == loadedPath)
        return false;
    return ! (loadFailed && settings.sfzPath == failedPath);
}

void SfzInstrumentCore::dispatch (const TimedEvent& e, int delay) noexcept
{
    // regions choose by channel (lochan/hichan): the player hears a change
    const int eventChannel = (e.bytes[0] & 0x0f) + 1;
    // Status bytes from 0xf0 up carry no channel in their low bits, so they are left out. 0x92
    // selects channel 3, sent before the event itself so that the event is matched on it.
    if (e.status() >= 0x80 && e.status() < 0xf0 && eventChannel != sentChannel)
    {
        sfz::sfz_set_midi_channel (synth, delay, eventChannel);
        sentChannel = eventChannel;
    }
    if (e.isNoteOn())
    {
        float velocity = plainVelocity (e.data2());
        if (pendingVelocityLsb >= 0)
            velocity = fineVelocity (e.data2(), pendingVelocityLsb);
        // The fine part counts for one note-on only; the next note falls back to plain velocity
        // unless a new one arrives.
        pendingVelocityLsb = -1;
        sfz::sfz_send_hd_note_on (synth, delay, e.data1(), juce::jlimit (0.0f, 1.0f, velocity));
        heldNotes[static_cast<size_t> (e.data1() & 127)] = true;
    }
    else if (e.isNoteOff())
    {
        sfz::sfz_send_note_off (synth, delay, e.data1(), 0);
        heldNotes[static_cast<size_t> (e.data1() & 127)] = false;
    }
    else if (e.isController())
    {
        // Controller 88 holds the low bits of the next note-on's velocity, so it is stored here
        // and not passed on as a controller.
        if (e.data1() == 88)
            pendingVelocityLsb = e.data2();
        else if (e.data1() == 120 || e.data1() == 123)
        {
            sfz::sfz_all_sound_off (synth);
            heldNotes.fill (false);
        }
        else
            sfz::sfz_send_cc (synth, delay, e.data1(), e.data2());
    }
    else if (e.isPitchWheel())
        sfz::sfz_send_pitch_wheel (synth, delay, e.pitchWheelValue() - 8192);
    else if (e.isChannelPressure())
        sfz::sfz_send_channel_aftertouch (synth, delay, e.data1());
    else if (e.isAftertouch())
        sfz::sfz_send_poly_aftertouch (synth, delay, e.data1(), e.data2());
}

// Returns false only when the lock was busy and nothing was rendered. A missing synth or failed
// load returns true and leaves dest as it was.
bool SfzInstrumentCore::processBlock (juce::AudioBuffer<float>& dest, int startSample, int numSamples, bool playing,
                                      bool rendering) noexcept
{
    if (dest.getNumChannels() < 1)
        return true;

    // The audio thread must not wait here, since a load can hold the lock for as long as it takes
    // to read and decode the samples.
    const juce::SpinLock::ScopedTryLockType lock (synthLock);
    if (! lock.isLocked())
        return false;

    if (loadIsDue())
    {
        // A load on this thread finishes before this block is rendered, so the block can already
        // use the new file. Otherwise the request is served later and the instrument loaded so far
        // keeps playing.
        if (mayServeOnThisThread (rendering))
            configureAndLoad();
        else
            loadRequest.request();
    }
    if (synth == nullptr || loadFailed)
        return true;

    if (rendering != freewheeling)
    {
        freewheeling = rendering;
        if (rendering)
            sfz::sfz_enable_freewheeling (synth);
        else
            sfz::sfz_disable_freewheeling (synth);
    }

    // When playback stops, the note-offs still to come may never arrive, so each held note is
    // released here.
    if (wasPlaying && ! playing && ! rendering)
    {
        for (int note = 0; note < 128; ++note)
            if (heldNotes[static_cast<size_t> (note)])
                sfz::sfz_send_note_off (synth, 0, note, 0);
        heldNotes.fill (false);
    }
    wasPlaying = playing;

    const int n = juce::jmax (0, numSamples);
    events.assignOffsets (sampleRate, juce::jmax (n - 1, 0), true);

    // At -100 dB or below the gain is exactly zero. The -1000 floor replaces the library's default
    // of -100 as the point of silence.
    const float gain = settings.gainDb > -100.0f ? juce::Decibels::decibelsToGain (settings.gainDb, -1000.0f) : 0.0f;
    const int outChannels = juce::jmin (dest.getNumChannels(), 2);
    // Chunks never exceed the synth's block size nor the scratch reserved at initialise.
    const int chunkLimit = juce::jmax (1, juce::jmin (samplesPerBlock, scratch.getNumSamples()));

    int next = 0;
    for (int index = 0; index < n;)
    {
        const int chunk = juce::jmin (chunkLimit, n - index);
        // Relies on events being in offset order. With chunks of 256, an event at 600 is sent in
        // the chunk starting at 512 with a delay of 88.
        while (next < events.size() && events[next].sampleOffset < index + chunk)
        {
            dispatch (events[next], juce::jmax (0, events[next].sampleOffset - index));
            ++next;
        }
        float* outs[2] = { scratch.getWritePointer (0), scratch.getWritePointer (1) };
        sfz::sfz_render_block (synth, outs, 2, chunk);
        // Added to what dest already holds; a mono destination gets only the first channel.
        for (int c = 0; c < outChannels; ++c)
            dest.addFrom (c, startSample + index, outs[c], chunk, gain);
        index += chunk;
    }
    return true;
}
} // namespace mivodaw::plugins

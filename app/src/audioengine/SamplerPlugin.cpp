/*
 * Turns MIDI notes into sound from audio files held in memory. The message thread keeps one state
 * child and one slot in the loaded array per sound, in the same order; after an edit it builds a
 * fresh set and swaps it in through an atomic pointer. The audio thread picks up that set as a
 * block starts, stops its voices if the set's serial has changed, then renders between MIDI events
 * so that notes start on their own frame. Voices point into the set's audio without owning it, so
 * the serial check must come before any rendering.
 */
#include "SamplerPlugin.h"
#include "base/Threads.h"
#include "AudioFile.h"
#include "Edit.h"
#include "Engine.h"
#include "PanLaw.h"
#include "Realtime.h"
#include <cmath>

namespace mivodaw::audio
{
const char* SamplerPlugin::xmlTypeName = "sampler";

namespace
{
const juce::Identifier soundType ("SOUND");
constexpr double releaseSeconds = 0.01;
} // namespace

// One loaded sound's audio (shared by every set that uses it).
struct SamplerPlugin::LoadedSound : public juce::ReferenceCountedObject
{
    using Ptr = juce::ReferenceCountedObjectPtr<LoadedSound>;
    juce::AudioBuffer<float> audio;
    double sampleRate = 44100.0;
};

// What the audio thread plays: immutable once published.
struct SamplerPlugin::SoundSet
{
    // The counted reference keeps the audio alive for as long as the set exists, even after the
    // sound has left the loaded array. left and right already include the sound's gain and pan;
    // noteOn multiplies in the velocity.
    struct Entry
    {
        LoadedSound::Ptr sound;
        int keyNote = 60, minNote = 0, maxNote = 127;
        float left = 1.0f, right = 1.0f;
        bool openEnded = false;
    };

    std::vector<Entry> entries;
    juce::int64 serial = 0; // never reused, unlike an address
};

SamplerPlugin::SamplerPlugin (const PluginCreationInfo& info) : Plugin (info)
{
    // Null slots come first, one per sound child, so that loadSound can put each sound at its own
    // index. A sound whose file does not load keeps its null slot, and the indexes after it stay
    // right.
    for (auto child : state)
        if (child.hasType (soundType))
            loaded.add (nullptr);

    for (int i = 0; i < loaded.size(); ++i)
        loadSound (soundState (i));

    publish();
}

SamplerPlugin::~SamplerPlugin()
{
    notifyListenersOfDeletion();
    delete current.exchange (nullptr); // no graph holds a plug-in that is being destroyed
}

// Finds a sound by counting the sound children and passing over other types. An index out of range
// gives an invalid tree: the setters return on it, and the getters read their default values from
// it.
juce::ValueTree SamplerPlugin::soundState (int index) const
{
    int n = 0;

    for (auto child : state)
        if (child.hasType (soundType) && n++ == index)
            return child;

    return {};
}

// Reads the sound's excerpt into its slot and answers "" or an error. The child must already be in
// state, because the slot is worked out from its place there. On an error the slot keeps what it
// held. The audio thread plays the new audio once publish has run.
juce::String SamplerPlugin::loadSound (const juce::ValueTree& s)
{
    const auto index = state.indexOf (s);
    int soundIndex = 0;

    for (int i = 0; i < index; ++i)
        if (state.getChild (i).hasType (soundType))
            ++soundIndex;

    const juce::File file (s.getProperty ("file").toString());

    if (! juce::File::isAbsolutePath (s.getProperty ("file").toString()) || ! file.existsAsFile())
        return "sample file not found: " + s.getProperty ("file").toString();

    auto reader = edit.engine.getAudioFileManager().createReader (file);

    if (reader == nullptr || reader->sampleRate <= 0.0 || reader->lengthInSamples <= 0)
        return "cannot read the sample file " + file.getFullPathName();

    const double start = juce::jmax (0.0, (double) s.getProperty ("start", 0.0));
    const double length = juce::jmax (0.0, (double) s.getProperty ("length", 0.0));
    // Seconds become frames at the file's own rate: a start of 1.5 s at 44100 Hz is frame 66150. A
    // start past the end is held to the file's length, which leaves a count of 0 and is refused
    // below.
    const auto first = juce::jlimit ((juce::int64) 0, reader->lengthInSamples, (juce::int64) std::llround (start * reader->sampleRate));
    auto count = reader->lengthInSamples - first;

    if (length > 0.0)
        count = juce::jmin (count, (juce::int64) std::llround (length * reader->sampleRate));

    // The upper bound also keeps count + 1, the buffer size asked for below, within an int.
    if (count <= 0 || count > (juce::int64) std::numeric_limits<int>::max() / 2)
        return "the sample is empty or too long: " + file.getFullPathName();

    LoadedSound::Ptr sound = new LoadedSound();
    sound->sampleRate = reader->sampleRate;
    const int channels = juce::jlimit (1, 2, (int) reader->numChannels);
    sound->audio.setSize (channels, (int) count + 1); // one guard sample for interpolation
    // The read fills count frames, so the guard sample stays at zero and the last real sample is
    // interpolated towards silence.
    sound->audio.clear();
    reader->read (&sound->audio, 0, (int) count, first, true, channels > 1);

    while (loaded.size() <= soundIndex)
        loaded.add (nullptr);

    loaded.set (soundIndex, sound);
    return {};
}

// Builds a complete set from the state and the loaded audio, then makes it current in one
// exchange, so the audio thread sees either the old set or the new one, never a half-built one.
// Must run after each change to the state or to loaded; until then the change is not heard.
void SamplerPlugin::publish()
{
    auto* set = new SoundSet();
    // The first set gets serial 1. That differs from the 0 applyToBuffer uses for no set and from
    // the -1 that initialise stores.
    set->serial = ++setSerial;
    const auto law = getDefaultPanLaw();

    for (int i = 0; i < getNumSounds(); ++i)
    {
        auto s = soundState (i);
        auto* sound = loaded[i].get();

        // The sound did not load. It stays in the state under its index but gets no entry to play.
        if (sound == nullptr)
            continue;

        SoundSet::Entry e;
        e.sound = sound;
        e.keyNote = juce::jlimit (0, 127, (int) s.getProperty ("keyNote", 60));
        e.minNote = juce::jlimit (0, 127, (int) s.getProperty ("minNote", 0));
        e.maxNote = juce::jlimit (0, 127, (int) s.getProperty ("maxNote", 127));
        e.openEnded = s.getProperty ("openEnded", false);
        getGainsFromVolumeFaderPositionAndPan (decibelsToVolumeFaderPosition ((float) s.getProperty ("gainDb", 0.0f)),
                                               juce::jlimit (-1.0f, 1.0f, (float) s.getProperty ("pan", 0.0f)),
                                               law, e.left, e.right);
        set->entries.push_back (e);
    }

    // The release half of the exchange makes the finished entries visible to the audio thread's
    // acquire load. The old set may still be in use by a running block, so it goes to the
    // reclaimer instead of being deleted here.
    auto* old = current.exchange (set, std::memory_order_acq_rel);

    if (old != nullptr)
        edit.engine.getReclaimer().retireObject (old);
}

juce::String SamplerPlugin::addSound (const juce::String& filePath, const juce::String& name, double startTime, double length, float gainDb)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    juce::ValueTree s (soundType);
    s.setProperty ("file", filePath, nullptr);
    s.setProperty ("name", name, nullptr);
    s.setProperty ("start", juce::jmax (0.0, startTime), nullptr);
    s.setProperty ("length", juce::jmax (0.0, length), nullptr);
    s.setProperty ("keyNote", 60, nullptr);
    s.setProperty ("minNote", 0, nullptr);
    s.setProperty ("maxNote", 127, nullptr);
    s.setProperty ("gainDb", gainDb, nullptr);
    s.setProperty ("pan", 0.0f, nullptr);
    s.setProperty ("openEnded", false, nullptr);

    // The child goes in before loading because loadSound looks up its position. Being last in the
    // state, it matches the slot added at the end of loaded, which is why the undo below can
    // simply drop the last slot.
    state.addChild (s, -1, nullptr);
    loaded.add (nullptr);
    auto error = loadSound (s);

    if (error.isNotEmpty())
    {
        state.removeChild (s, nullptr);
        loaded.remove (loaded.size() - 1);
        return error;
    }

    publish();
    return {};
}

void SamplerPlugin::removeSound (int index)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    auto s = soundState (index);

    if (! s.isValid())
        return;

    state.removeChild (s, nullptr);
    // Child and slot go together, or later sounds would play with their neighbour's settings. The
    // set still current holds its own reference to the audio until it is freed.
    loaded.remove (index);
    publish();
}

void SamplerPlugin::setSoundParams (int index, int keyNote, int minNote, int maxNote)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    auto s = soundState (index);

    if (! s.isValid())
        return;

    s.setProperty ("keyNote", juce::jlimit (0, 127, keyNote), nullptr);
    // Limits given the wrong way round are swapped: 72 and 48 are stored as 48 to 72.
    s.setProperty ("minNote", juce::jlimit (0, 127, juce::jmin (minNote, maxNote)), nullptr);
    s.setProperty ("maxNote", juce::jlimit (0, 127, juce::jmax (minNote, maxNote)), nullptr);
    publish();
}

void SamplerPlugin::setSoundGains (int index, float gainDb, float pan)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    auto s = soundState (index);

    if (! s.isValid())
        return;

    s.setProperty ("gainDb", gainDb, nullptr);
    s.setProperty ("pan", juce::jlimit (-1.0f, 1.0f, pan), nullptr);
    publish();
}

void SamplerPlugin::setSoundOpenEnded (int index, bool openEnded)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    auto s = soundState (index);

    if (! s.isValid())
        return;

    s.setProperty ("openEnded", openEnded, nullptr);
    publish();
}

void SamplerPlugin::setSoundExcerpt (int index, double startTime, double length)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    auto s = soundState (index);

    if (! s.isValid())
        return;

    s.setProperty ("start", juce::jmax (0.0, startTime), nullptr);
    s.setProperty ("length", juce::jmax (0.0, length), nullptr);
    // Memory holds just the old excerpt, so a new start or length means reading the file again.
    loadSound (s);
    publish();
}

int SamplerPlugin::getNumSounds() const
{
    int n = 0;

    for (auto child : state)
        if (child.hasType (soundType))
            ++n;

    return n;
}

juce::String SamplerPlugin::getSoundName (int i) const { return soundState (i).getProperty ("name").toString(); }
juce::File SamplerPlugin::getSoundFile (int i) const { return juce::File (soundState (i).getProperty ("file").toString()); }
int SamplerPlugin::getKeyNote (int i) const { return soundState (i).getProperty ("keyNote", 60); }
int SamplerPlugin::getMinKey (int i) const { return soundState (i).getProperty ("minNote", 0); }
int SamplerPlugin::getMaxKey (int i) const { return soundState (i).getProperty ("maxNote", 127); }
float SamplerPlugin::getSoundGainDb (int i) const { return soundState (i).getProperty ("gainDb", 0.0f); }
float SamplerPlugin::getSoundPan (int i) const { return soundState (i).getProperty ("pan", 0.0f); }
bool SamplerPlugin::isSoundOpenEnded (int i) const { return soundState (i).getProperty ("openEnded", false); }

void SamplerPlugin::restorePluginStateFromValueTree (const juce::ValueTree& saved)
{
    state.removeAllChildren (nullptr);
    loaded.clear();

    for (auto child : saved)
    {
        if (child.hasType (soundType))
        {
            // A tree node can have one parent only, so the children are copied and the saved tree
            // stays whole.
            state.addChild (child.createCopy(), -1, nullptr);
            loaded.add (nullptr);
        }
    }

    for (int i = 0; i < loaded.size(); ++i)
        loadSound (soundState (i));

    publish();
}

//==============================================================================
void SamplerPlugin::initialise (const PluginInitialisationInfo& info)
{
    // noteOn derives pitch and fade steps from this rate, and applyToBuffer the event positions.
    // Voices started at an earlier rate would be wrong, so they are stopped.
    sampleRate = info.sampleRate;

    for (auto& v : voices)
        v.active = false;

    playingSerial = -1;
}

void SamplerPlugin::deinitialise()
{
    for (auto& v : voices)
        v.active = false;

    playingSerial = -1;
}

// Starts one voice for each entry whose range holds the note, so layered sounds take several
// voices. It does not look for a voice already playing the same note: a repeated note adds to it.
void SamplerPlugin::noteOn (const SoundSet& set, int channel, int note, float velocity) noexcept
{
    for (auto& e : set.entries)
    {
        if (note < e.minNote || note > e.maxNote)
            continue;

        // A free voice, or the oldest one.
        Voice* v = nullptr;

        for (auto& candidate : voices)
        {
            if (! candidate.active)
            {
                v = &candidate;
                break;
            }

            // While no free voice turns up, this keeps the one with the lowest age, the earliest
            // started. With all voices busy that one is cut off and reused.
            if (v == nullptr || candidate.age < v->age)
                v = &candidate;
        }

        const auto& audio = e.sound->audio;
        v->active = true;
        v->releasing = false;
        v->note = note;
        v->channel = channel;
        v->sound = e.sound.get();
        v->position = 0.0;
        // Leaves out the guard sample: 100 loaded frames make a buffer of 101 and an end of 100.0,
        // so position 99.5 reads samples 99 and 100, both inside the buffer.
        v->end = (double) (audio.getNumSamples() - 1);
        // Source frames per output frame. A 44100 Hz sound at 48000 Hz, played 12 semitones above
        // its key note, gives 0.91875 * 2 = 1.8375.
        v->increment = e.sound->sampleRate / sampleRate * std::pow (2.0, (note - e.keyNote) / 12.0);
        v->left = e.left * velocity;
        v->right = e.right * velocity;
        v->release = 1.0f;
        // At 48000 Hz the fade takes 0.01 * 48000 = 480 frames, so each step is 1/480. The lower
        // limit of 1 keeps the division valid at very low rates.
        v->releaseStep = 1.0f / (float) juce::jmax (1.0, releaseSeconds * sampleRate);
        v->openEnded = e.openEnded;
        v->age = ++voiceCounter;
    }
}

// Marks the voices for fading; renderVoices does the fade and frees them. One note-off releases
// every voice of that note and channel, whichever sounds they play.
void SamplerPlugin::noteOff (int channel, int note) noexcept
{
    for (auto& v : voices)
        if (v.active && ! v.releasing && ! v.openEnded && v.note == note && v.channel == channel)
            v.releasing = true;
}

// Adds the active voices to num frames of the buffer from start on, keeping what is already there.
// Position and fade live in the voice, so a block may be split at any frame without a break in the
// sound.
void SamplerPlugin::renderVoices (juce::AudioBuffer<float>& buffer, int start, int num) noexcept
{
    if (num <= 0)
        return;

    bool anyActive = false;

    for (auto& v : voices)
        anyActive = anyActive || v.active;

    if (! anyActive)
        return;

    const bool stereo = buffer.getNumChannels() > 1;
    auto* left = buffer.getWritePointer (0, start);
    auto* right = stereo ? buffer.getWritePointer (1, start) : nullptr;

    for (auto& v : voices)
    {
        if (! v.active)
            continue;

        const auto& audio = v.sound->audio;
        const float* srcL = audio.getReadPointer (0);
        // A mono sound feeds both sides from its single channel; its pan still acts through the
        // two gains.
        const float* srcR = audio.getReadPointer (audio.getNumChannels() > 1 ? 1 : 0);

        for (int i = 0; i < num; ++i)
        {
            // Tested before the samples are read, so index + 1 never passes the guard sample.
            if (v.position >= v.end || (v.releasing && v.release <= 0.0f))
            {
                v.active = false;
                break;
            }

            const int index = (int) v.position;
            const float frac = (float) (v.position - index);
            float g = 1.0f;

            if (v.releasing)
            {
                g = v.release;
                v.release -= v.releaseStep;
            }

            const float l = srcL[index] + (srcL[index + 1] - srcL[index]) * frac;
            const float r = srcR[index] + (srcR[index + 1] - srcR[index]) * frac;
            left[i] += l * v.left * g;

            if (right != nullptr)
                right[i] += r * v.right * g;

            v.position += v.increment;
        }
    }
}

void SamplerPlugin::applyToBuffer (const PluginRenderContext& rc)
{
    // Loaded once, so the whole block plays from one set even if another is published meanwhile.
    const auto* set = current.load (std::memory_order_acquire);

    // A new sound set: the old one's voices stop (its sounds may go).
    const auto serial = set != nullptr ? set->serial : 0;

    if (serial != playingSerial)
    {
        for (auto& v : voices)
            v.active = false;

        playingSerial = serial;
    }

    // This return comes after the serial check on purpose: a block with nothing to render must
    // still drop voices that point into a replaced set.
    if (rc.destBuffer == nullptr || rc.bufferNumSamples <= 0 || set == nullptr)
        return;

    auto& buffer = *rc.destBuffer;
    int pos = 0;

    if (rc.bufferForMidiMessages != nullptr)
    {
        for (auto& m : *rc.bufferForMidiMessages)
        {
            // Event times are seconds from the block's start: 0.005 s at 48000 Hz is frame 240, so
            // frames 0 to 239 are rendered before the event takes effect. The lower limit pos
            // stops an event with an earlier time from moving back over rendered frames.
            const int at = juce::jlimit (pos, rc.bufferNumSamples, (int) std::llround (m.getTimeStamp() * sampleRate));
            renderVoices (buffer, rc.bufferStartSample + pos, at - pos);
            pos = at;

            // All-notes-off and all-sound-off fade every active voice, open-ended ones and those
            // of other channels included.
            if (m.isNoteOn())
                noteOn (*set, m.getChannel(), m.getNoteNumber(), m.getFloatVelocity());
            else if (m.isNoteOff())
                noteOff (m.getChannel(), m.getNoteNumber());
            else if (m.isAllNotesOff() || m.isAllSoundOff())
                for (auto& v : voices)
                    if (v.active)
                        v.releasing = true;
        }
    }

    // Renders what follows the last event, or the whole block when there was none.
    renderVoices (buffer, rc.bufferStartSample + pos, rc.bufferNumSamples - pos);
}
} // namespace mivodaw::audio

#pragma once
// "sampler": plays audio files (sounds) from MIDI notes.
//
//   auto* s = dynamic_cast<SamplerPlugin*> (plugin.get());
//   auto error = s->addSound (file.getFullPathName(), "kick", 0.0, 0.0, -3.0f); // "" when it loaded
//   s->setSoundParams (0, 36, 36, 36);   // key note, lowest and highest note
//   s->setSoundOpenEnded (0, true);      // plays to its end whatever the note-off
//
// Every sound whose note range holds a played note sounds, transposed by the
// distance from its key note, at velocity / 127 of its gain. Gain and pan go
// through the engine's pan-law function (PanLaw.h) with the default law, so
// the centre compensation (or "attenuate") applies as it does on the faders.
// A note-off releases the note's voices with a 10 ms fade unless their sound
// is open-ended. Sounds are loaded whole into memory on the message thread;
// each change publishes a new sound set to the audio thread, which silences
// the voices of the old one.
//
// State: one "SOUND" child per sound with "file", "name", "start", "length"
// (seconds; 0 = to the file's end), "keyNote", "minNote", "maxNote",
// "gainDb", "pan" and "openEnded"; a plug-in restored from its state reloads
// them.
#include "Plugin.h"

namespace mivodaw::audio
{
class SamplerPlugin : public Plugin
{
public:
    static const char* xmlTypeName; // "sampler"

    explicit SamplerPlugin (const PluginCreationInfo&);
    ~SamplerPlugin() override;

    juce::String getName() const override { return "Sampler"; }
    juce::String getPluginType() override { return xmlTypeName; }
    bool isSynth() override { return true; }
    bool takesMidiInput() override { return true; }
    bool takesAudioInput() override { return false; }
    bool producesAudioWhenNoAudioInput() override { return true; }
    void initialise (const PluginInitialisationInfo&) override;
    void deinitialise() override;
    void applyToBuffer (const PluginRenderContext&) override;
    void restorePluginStateFromValueTree (const juce::ValueTree&) override;

    // Message thread. Answers "" on success, otherwise what went wrong (the
    // sound is then not added). start and length are seconds of the file
    // (length 0: up to its end).
    juce::String addSound (const juce::String& filePath, const juce::String& name, double startTime, double length, float gainDb);
    void removeSound (int index);
    void setSoundParams (int index, int keyNote, int minNote, int maxNote);
    void setSoundGains (int index, float gainDb, float pan);
    void setSoundOpenEnded (int index, bool);
    void setSoundExcerpt (int index, double startTime, double length);

    int getNumSounds() const;
    juce::String getSoundName (int index) const;
    juce::File getSoundFile (int index) const;
    int getKeyNote (int index) const;
    int getMinKey (int index) const;
    int getMaxKey (int index) const;
    float getSoundGainDb (int index) const;
    float getSoundPan (int index) const;
    bool isSoundOpenEnded (int index) const;

    static constexpr int maxVoices = 64;

    struct SoundSet;
    struct LoadedSound;

private:
    juce::ValueTree soundState (int index) const;
    juce::String loadSound (const juce::ValueTree&);
    void publish();

    juce::ReferenceCountedArray<LoadedSound> loaded; // in sound order (message thread)
    std::atomic<SoundSet*> current { nullptr };
    juce::int64 setSerial = 0;

    struct Voice
    {
        bool active = false, releasing = false;
        int note = 0, channel = 1;
        const LoadedSound* sound = nullptr;
        double position = 0.0, increment = 1.0, end = 0.0;
        float left = 0.0f, right = 0.0f, release = 1.0f, releaseStep = 0.0f;
        bool openEnded = false;
        std::uint64_t age = 0;
    };

    void noteOn (const SoundSet&, int channel, int note, float velocity) noexcept;
    void noteOff (int channel, int note) noexcept;
    void renderVoices (juce::AudioBuffer<float>&, int start, int num) noexcept;

    // Audio thread.
    std::array<Voice, maxVoices> voices;
    juce::int64 playingSerial = -1;
    std::uint64_t voiceCounter = 0;
    double sampleRate = 44100.0;
};
} // namespace mivodaw::audio

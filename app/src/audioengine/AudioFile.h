#pragma once
// Audio files as the engine sees them: their information (cached), readers,
// and proxies: copies of a file converted to the playback sample rate, made
// once on the disk thread so that playback reads frames at the engine's rate
// with no conversion on the audio thread.
#include "BackgroundAudioIO.h"
#include "EngineTypes.h"
#include <juce_audio_formats/juce_audio_formats.h>
#include <map>
#include <mutex>

namespace mivodaw::audio
{
// Resampling quality of a clip whose file rate differs from the engine's.
// 0 Lagrange (4-point), 1 sinc fast, 2 sinc medium, 3 sinc best (the sinc
// qualities through libsamplerate).
enum class ResamplingQuality
{
    lagrange = 0,
    sincFast = 1,
    sincMedium = 2,
    sincBest = 3
};

struct AudioFileInfo
{
    bool isValid = false;
    double sampleRate = 0.0;
    juce::int64 lengthInSamples = 0;
    int numChannels = 0;
    int bitsPerSample = 0;
    juce::String formatName;
    juce::StringPairArray metadata;

    double getLengthInSeconds() const noexcept { return sampleRate > 0.0 ? (double) lengthInSamples / sampleRate : 0.0; }
};

//==============================================================================
// A resampled copy of a file, made in the background. Shared by everything
// that plays the same file at the same rate and quality.
class AudioProxy : public juce::ReferenceCountedObject,
                   private BackgroundAudioIO::Client
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<AudioProxy>;

    enum class State { pending, ready, failed };

    AudioProxy (BackgroundAudioIO&, juce::AudioFormatManager&, const juce::File& source,
                const juce::File& proxyFile, double sampleRate, ResamplingQuality);
    ~AudioProxy() override;

    State getState() const noexcept { return state.load (std::memory_order_acquire); }
    const juce::File& getProxyFile() const noexcept { return proxyFile; }
    juce::String getError() const; // once failed

private:
    bool serviceBackgroundIO() override;
    bool start();
    bool convertSlice();
    void finish (bool ok, const juce::String& error);

    struct Converter;

    BackgroundAudioIO& io;
    juce::AudioFormatManager& formats;
    const juce::File source, proxyFile;
    const double targetRate;
    const ResamplingQuality quality;
    std::atomic<State> state { State::pending };
    juce::String error;
    std::unique_ptr<Converter> converter;
    bool registered = false;
};

class StretchProxyCache;

//==============================================================================
// The engine's door to audio files. Message thread, except where noted.
class AudioFileManager
{
public:
    AudioFileManager (BackgroundAudioIO&, juce::File proxyFolder);
    ~AudioFileManager();

    // The formats the engine reads (WAV, AIFF, FLAC, Ogg Vorbis). Read-only
    // after construction, so any thread may use it.
    juce::AudioFormatManager& getFormatManager() noexcept { return formats; }

    // The file's information, cached by path, size and modification time.
    // Any non-real-time thread.
    AudioFileInfo getInfo (const juce::File&);

    // Any non-real-time thread. Null when the file cannot be read or the
    // guarded opener refuses it (its line is printed once per file version:
    // a refused file is not opened again until its size or time changes).
    std::unique_ptr<juce::AudioFormatReader> createReader (const juce::File&);

    // A proxy of the file at the sample rate: found on disk when it was made
    // before, otherwise made in the background. Message thread, or the thread
    // of an offline render's graph build.
    AudioProxy::Ptr getProxy (const juce::File& source, double sampleRate, ResamplingQuality);

    juce::File getProxyFolder() const { return proxyFolder; }
    BackgroundAudioIO& getBackgroundIO() noexcept { return io; }

    // Time-stretched copies of audio clips (StretchProxy.h).
    StretchProxyCache& getStretchProxies() noexcept { return *stretchProxies; }

private:
    BackgroundAudioIO& io;
    const juce::File proxyFolder;
    juce::AudioFormatManager formats;

    struct CachedInfo
    {
        juce::int64 size = 0;
        juce::Time modified;
        AudioFileInfo info;
    };

    std::mutex infoLock;
    std::map<juce::String, CachedInfo> infoCache;
    std::map<juce::String, std::pair<juce::int64, juce::Time>> refused; // path -> size and time when refused
    std::map<juce::String, juce::ReferenceCountedObjectPtr<AudioProxy>> proxies;
    std::unique_ptr<StretchProxyCache> stretchProxies; // goes first: its proxies use the above

    JUCE_DECLARE_NON_COPYABLE (AudioFileManager)
};

//==============================================================================
// A file and its information, as the engine's audio-file information calls
// hand it out.
class AudioFile
{
public:
    AudioFile (Engine&, const juce::File&);

    const juce::File& getFile() const noexcept { return file; }
    const AudioFileInfo& getInfo() const noexcept { return info; }
    bool isValid() const noexcept { return info.isValid; }
    double getLength() const noexcept { return info.getLengthInSeconds(); }
    double getSampleRate() const noexcept { return info.sampleRate; }
    int getNumChannels() const noexcept { return info.numChannels; }
    juce::int64 getLengthInSamples() const noexcept { return info.lengthInSamples; }

private:
    juce::File file;
    AudioFileInfo info;
};
} // namespace mivodaw::audio

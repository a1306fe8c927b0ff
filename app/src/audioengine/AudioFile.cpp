/*
 * Caches the properties of audio files and converts whole files to another sample rate in the
 * background, keeping the result on disk. getProxy looks up or makes an AudioProxy for a given
 * source state, rate and quality; if no usable file exists, the proxy registers with
 * BackgroundAudioIO, and serviceBackgroundIO then calls start once and convertSlice until the
 * output is complete. A conversion ends in finish, which commits or drops the temporary file and
 * stores the state last, so that ready is not announced before the file is in place. infoLock
 * covers the info cache and the refused files, but not the proxies map.
 */
#include "AudioFile.h"
#include "base/RootWrites.h"
#include "Engine.h"
#include "StretchProxy.h"
#include "base/AudioReaderGuard.h"
#include "base/WholeFile.h"
#include <samplerate.h>
#include <cmath>

namespace mivodaw::audio
{
namespace
{
// One call of serviceBackgroundIO converts at most this much, about 0.34 seconds at 48 kHz, and
// then returns.
constexpr int proxyChunk = 16384; // output frames per slice of conversion

// Size and modification time are part of the key, so a source that is edited gets a new proxy. The
// key also decides the file name used across runs: renumbering ResamplingQuality would make
// existing files answer for another quality.
juce::String proxyKey (const juce::File& source, double rate, ResamplingQuality q)
{
    return source.getFullPathName() + "|" + juce::String (source.getSize()) + "|"
         + juce::String (source.getLastModificationTime().toMilliseconds()) + "|"
         + juce::String (rate, 3) + "|" + juce::String ((int) q);
}
} // namespace

//==============================================================================
// Streams the source through a resampler into a 32-bit float WAV file.
struct AudioProxy::Converter
{
    std::unique_ptr<juce::AudioFormatReader> reader;
    std::unique_ptr<base::WholeFileWriter> file; // "<proxy>.part" until committed
    std::unique_ptr<juce::AudioFormatWriter> writer; // owns the file's stream (destroyed before the file)
    int numChannels = 1;
    double ratio = 1.0; // output frames per input frame
    // All three count frames, whatever the number of channels. On the Lagrange path inputPos runs
    // on past the end of the source, as the zeros fed there are counted too.
    juce::int64 inputPos = 0, outputWritten = 0, outputTotal = 0;

    // Sinc qualities.
    SRC_STATE* src = nullptr;
    std::vector<float> interleavedIn, interleavedOut;

    // Lagrange: one interpolator per channel, fed from a small input FIFO.
    std::vector<juce::LagrangeInterpolator> lagrange;
    juce::AudioBuffer<float> fifo;
    // Valid frames at the start of the FIFO; what lies beyond them is left over from earlier
    // slices.
    int fifoFill = 0;

    juce::AudioBuffer<float> inBlock, outBlock;

    ~Converter()
    {
        if (src != nullptr)
            src_delete (src);
    }
};

AudioProxy::AudioProxy (BackgroundAudioIO& backgroundIO, juce::AudioFormatManager& fm, const juce::File& src,
                        const juce::File& proxy, double sampleRate, ResamplingQuality q)
    : io (backgroundIO), formats (fm), source (src), proxyFile (proxy), targetRate (sampleRate), quality (q)
{
    // A proxy made by an earlier run is used as it is.
    if (proxyFile.existsAsFile())
    {
        auto r = base::openAudioReader (proxyFile, formats);

        // A WAV header stores a whole-number rate, so a target of 44100.4 must still match a file
        // marked 44100.
        if (r != nullptr && std::abs (r->sampleRate - targetRate) < 0.5 && r->lengthInSamples > 0)
        {
            state.store (State::ready);
            return;
        }

        // A file that is unreadable, empty or at another rate is removed, and the conversion
        // starts afresh.
        proxyFile.deleteFile();
    }

    registered = true;
    // Comes last because the background thread may call serviceBackgroundIO from here on, and that
    // needs the other members set.
    io.addClient (this);
}

AudioProxy::~AudioProxy()
{
    // Unregisters before the converter is touched, since serviceBackgroundIO works on the same
    // object. A proxy that found its file ready was never registered.
    if (registered)
        io.removeClient (this);

    if (converter != nullptr)
        converter->writer.reset(); // the temporary file goes with the converter
}

juce::String AudioProxy::getError() const
{
    // The converting thread writes the text before it stores the state, so the text is read only
    // once the state says failed.
    return getState() == State::failed ? error : juce::String();
}

// Ends a conversion either way. The converter may still be null, when start fails before handing
// it over; then only the error and the state are recorded.
void AudioProxy::finish (bool ok, const juce::String& message)
{
    if (converter != nullptr)
    {
        converter->writer.reset(); // flushes and closes the file
        // Taken out so that the reader and resampler are gone before the commit. On failure it
        // leaves this block uncommitted.
        auto file = std::move (converter->file);
        converter.reset();

        // A failed commit turns success into failure, and its message stands, because the line
        // further down fills only an empty error.
        if (ok && (file == nullptr || file->commit().failed()))
        {
            ok = false;
            error = "cannot write the resampled copy " + proxyFile.getFullPathName();
        }
    }

    if (! ok && error.isEmpty())
        error = message;

    // The release order publishes the error text and the finished file along with the state.
    state.store (ok ? State::ready : State::failed, std::memory_order_release);
}

// Builds everything in a local converter and hands it over at the end, so an early failure leaves
// the member null and the local object cleans up after itself.
bool AudioProxy::start()
{
    auto c = std::make_unique<Converter>();
    c->reader = base::openAudioReader (source, formats);

    if (c->reader == nullptr || c->reader->sampleRate <= 0.0)
    {
        finish (false, "cannot read " + source.getFullPathName());
        return false;
    }

    if (! base::makeFolderInRoot (proxyFile.getParentDirectory()))
    {
        finish (false, "cannot create the folder " + proxyFile.getParentDirectory().getFullPathName());
        return false;
    }

    // At most two channels are kept, and at least one is assumed.
    c->numChannels = juce::jlimit (1, 2, (int) c->reader->numChannels);
    c->ratio = targetRate / c->reader->sampleRate;
    // Fixes the length in advance: 441000 frames at 44100 Hz become 480000 at 48000 Hz.
    // convertSlice writes exactly this many.
    c->outputTotal = (juce::int64) std::llround ((double) c->reader->lengthInSamples * c->ratio);
    c->file = std::make_unique<base::WholeFileWriter> (proxyFile, base::WholeFileWriter::TemporaryName::part);

    if (! c->file->openedOk())
    {
        finish (false, c->file->getOpenError());
        return false;
    }

    auto stream = c->file->releaseStream();
    juce::WavAudioFormat wav;
    c->writer.reset (wav.createWriterFor (stream.get(), targetRate, (unsigned int) c->numChannels, 32, {}, 0));

    if (c->writer == nullptr)
    {
        finish (false, "cannot create a WAV writer for " + proxyFile.getFullPathName());
        return false;
    }

    // The writer owns the stream only once it has been created; until then the unique_ptr has to
    // delete it on failure.
    stream.release();

    if (quality == ResamplingQuality::lagrange)
    {
        c->lagrange.resize ((size_t) c->numChannels);
        // Room for 131136 input frames, enough for a slice at up to eight input frames per output
        // frame; convertSlice enlarges it for steeper ratios.
        c->fifo.setSize (c->numChannels, proxyChunk * 8 + 64);
        c->fifo.clear();
    }
    else
    {
        const int type = quality == ResamplingQuality::sincFast ? SRC_SINC_FASTEST
                       : quality == ResamplingQuality::sincBest ? SRC_SINC_BEST_QUALITY
                                                                : SRC_SINC_MEDIUM_QUALITY;
        int err = 0;
        c->src = src_new (type, c->numChannels, &err);

        if (c->src == nullptr)
        {
            // Handed over first so that finish closes the writer and drops the temporary file with
            // it.
            converter = std::move (c);
            finish (false, juce::String ("resampler: ") + src_strerror (err));
            return false;
        }
    }

    converter = std::move (c);
    return true;
}

// Produces one slice and returns true while output remains. False means either complete or failed;
// serviceBackgroundIO tells the two apart by the state.
bool AudioProxy::convertSlice()
{
    auto& c = *converter;
    const int channels = c.numChannels;
    const juce::int64 sourceLength = c.reader->lengthInSamples;
    // The last slice is shorter: 480000 frames make 29 full slices and one of 4864. An empty
    // source gives zero here and ends at once.
    const int wantOut = (int) juce::jmin ((juce::int64) proxyChunk, c.outputTotal - c.outputWritten);

    if (wantOut <= 0)
        return false;

    c.outBlock.setSize (channels, wantOut, false, false, true);
    // Whatever the resampler does not fill must be silence, not the previous slice.
    c.outBlock.clear();
    int produced = 0;

    if (quality == ResamplingQuality::lagrange)
    {
        const double speed = 1.0 / c.ratio; // input frames per output frame
        // The eight extra frames are a margin for the interpolator. From 44100 to 48000 Hz the
        // speed is 0.91875, so a full slice asks for 15053 + 8 = 15061 frames.
        const int needed = (int) std::ceil (wantOut * speed) + 8;

        // Grows with its contents kept, since the frames left from the last slice have not been
        // used yet.
        if (c.fifo.getNumSamples() < needed)
            c.fifo.setSize (channels, needed + 64, true, true);

        // Top up the FIFO from the file (zeros past its end).
        if (c.fifoFill < needed)
        {
            const int toRead = juce::jmin (needed - c.fifoFill, c.fifo.getNumSamples() - c.fifoFill);
            c.inBlock.setSize (channels, toRead, false, false, true);
            c.inBlock.clear();
            // Past the end of the source the difference is negative and is limited to zero, so the
            // cleared block goes in as silence.
            const auto available = (int) juce::jlimit ((juce::int64) 0, (juce::int64) toRead, sourceLength - c.inputPos);

            if (available > 0)
                c.reader->read (&c.inBlock, 0, available, c.inputPos, true, channels > 1);

            for (int ch = 0; ch < channels; ++ch)
                c.fifo.copyFrom (ch, c.fifoFill, c.inBlock, ch, 0, toRead);

            c.inputPos += toRead;
            c.fifoFill += toRead;
        }

        int used = 0;

        // Each channel has its own interpolator state, but all run at the same speed for the same
        // number of frames, so the count from the last one holds for all.
        for (int ch = 0; ch < channels; ++ch)
            used = c.lagrange[(size_t) ch].process (speed, c.fifo.getReadPointer (ch), c.outBlock.getWritePointer (ch), wantOut);

        for (int ch = 0; ch < channels; ++ch)
        {
            auto* d = c.fifo.getWritePointer (ch);
            // Moves the unused frames to the front, where the next slice continues. The ranges can
            // overlap, hence memmove.
            std::memmove (d, d + used, sizeof (float) * (size_t) (c.fifoFill - used));
        }

        c.fifoFill -= used;
        produced = wantOut;
    }
    else
    {
        // Feed the input in pieces until the slice's output is complete.
        c.interleavedOut.resize ((size_t) (wantOut * channels));

        while (produced < wantOut)
        {
            const int inChunk = 4096;
            // Zero once the source is used up; the loop then goes on with empty input to draw out
            // what the resampler still holds.
            const auto available = (int) juce::jlimit ((juce::int64) 0, (juce::int64) inChunk, sourceLength - c.inputPos);
            c.inBlock.setSize (channels, inChunk, false, false, true);
            c.inBlock.clear();

            if (available > 0)
                c.reader->read (&c.inBlock, 0, available, c.inputPos, true, channels > 1);

            c.interleavedIn.resize ((size_t) (inChunk * channels));

            for (int i = 0; i < available; ++i)
                for (int ch = 0; ch < channels; ++ch)
                    c.interleavedIn[(size_t) (i * channels + ch)] = c.inBlock.getSample (ch, i);

            SRC_DATA d {};
            d.data_in = c.interleavedIn.data();
            d.input_frames = available;
            // Appends after the frames already produced in this slice, as one input piece may not
            // fill it.
            d.data_out = c.interleavedOut.data() + produced * channels;
            d.output_frames = wantOut - produced;
            // A short piece marks the end. If the source stops exactly on a piece boundary, the
            // next pass reads nothing and sets the mark.
            d.end_of_input = available < inChunk ? 1 : 0;
            d.src_ratio = c.ratio;

            if (src_process (c.src, &d) != 0)
            {
                finish (false, juce::String ("resampler: ") + src_strerror (src_error (c.src)));
                return false;
            }

            // Advances only by what the resampler took; frames it left are read from the file
            // again in the next pass.
            c.inputPos += d.input_frames_used;
            produced += (int) d.output_frames_gen;

            // The total is rounded and may ask for slightly more than the resampler yields;
            // without this exit the loop would never finish.
            if (d.end_of_input != 0 && d.output_frames_gen == 0)
                break; // drained: the rest stays silent
        }

        for (int i = 0; i < produced; ++i)
            for (int ch = 0; ch < channels; ++ch)
                c.outBlock.setSample (ch, i, c.interleavedOut[(size_t) (i * channels + ch)]);

        // Counts the silent rest as written too, so that outputWritten reaches the total.
        produced = wantOut;
    }

    if (! c.writer->writeFromAudioSampleBuffer (c.outBlock, 0, produced))
    {
        finish (false, "writing " + c.file->getTemporaryFile().getFullPathName() + " failed");
        return false;
    }

    c.outputWritten += produced;
    return c.outputWritten < c.outputTotal;
}

bool AudioProxy::serviceBackgroundIO()
{
    if (getState() != State::pending)
        return false;

    if (converter == nullptr && ! start())
        return false;

    if (convertSlice())
        return true;

    // Still pending means that convertSlice stopped because the output is complete; a failure has
    // already set its own state.
    if (getState() == State::pending)
        finish (true, {});

    return false;
}

//==============================================================================
AudioFileManager::AudioFileManager (BackgroundAudioIO& backgroundIO, juce::File folder)
    : io (backgroundIO), proxyFolder (std::move (folder))
{
    formats.registerBasicFormats();
    stretchProxies = std::make_unique<StretchProxyCache> (*this, proxyFolder);
}

AudioFileManager::~AudioFileManager() = default;

AudioFileInfo AudioFileManager::getInfo (const juce::File& file)
{
    // Taken before the file is opened: if it changes during the read, the entry carries the old
    // stamp and the next call reads it again.
    const auto size = file.getSize();
    const auto modified = file.getLastModificationTime();
    const auto key = file.getFullPathName();

    {
        const std::lock_guard<std::mutex> sl (infoLock);

        if (auto it = infoCache.find (key); it != infoCache.end() && it->second.size == size && it->second.modified == modified)
            return it->second.info;
    }

    AudioFileInfo info;

    // Opened without the lock, so a slow file does not hold up other callers; two threads may then
    // read the same file, and the later one overwrites the entry. A file that cannot be opened is
    // cached too, with the default info.
    if (auto reader = createReader (file))
    {
        info.isValid = reader->sampleRate > 0.0;
        info.sampleRate = reader->sampleRate;
        info.lengthInSamples = reader->lengthInSamples;
        info.numChannels = (int) reader->numChannels;
        info.bitsPerSample = (int) reader->bitsPerSample;
        info.formatName = reader->getFormatName();
        info.metadata = reader->metadataValues;
    }

    const std::lock_guard<std::mutex> sl (infoLock);
    infoCache[key] = { size, modified, info };
    return info;
}

std::unique_ptr<juce::AudioFormatReader> AudioFileManager::createReader (const juce::File& file)
{
    if (! file.existsAsFile())
        return {};

    const auto key = file.getFullPathName();
    // A file that failed to open is not tried again until its size or modification time changes.
    const auto version = std::make_pair (file.getSize(), file.getLastModificationTime());
    {
        const std::lock_guard<std::mutex> sl (infoLock);
        if (auto it = refused.find (key); it != refused.end() && it->second == version)
            return {};
    }

    auto reader = base::openAudioReader (file, formats);
    if (reader == nullptr)
    {
        const std::lock_guard<std::mutex> sl (infoLock);
        refused[key] = version;
    }
    return reader;
}

AudioProxy::Ptr AudioFileManager::getProxy (const juce::File& source, double sampleRate, ResamplingQuality quality)
{
    const auto key = proxyKey (source, sampleRate, quality);

    // Forget proxies nothing uses any more (their files stay for later runs).
    for (auto it = proxies.begin(); it != proxies.end();)
    {
        // A count of 1 is the map's own reference. Pending proxies stay, so a conversion under way
        // is not thrown away.
        if (it->second->getReferenceCount() == 1 && it->second->getState() != AudioProxy::State::pending)
            it = proxies.erase (it);
        else
            ++it;
    }

    // A failed proxy is not handed out again: a new one replaces it in the map and retries, while
    // earlier holders keep the old object.
    if (auto it = proxies.find (key); it != proxies.end() && it->second->getState() != AudioProxy::State::failed)
        return it->second;

    // The readable part may be the same for different sources; the hash of the key tells them
    // apart. "My Loop (1).wav" gives "MyLoop1_" and the hash. The same key gives the same name in
    // a later run, which lets the constructor find the finished file.
    const auto name = source.getFileNameWithoutExtension().retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-").substring (0, 40)
                    + "_" + juce::String::toHexString (key.hashCode64()) + ".wav";
    AudioProxy::Ptr p = new AudioProxy (io, formats, source, proxyFolder.getChildFile (name), sampleRate, quality);
    proxies[key] = p;
    return p;
}

//==============================================================================
AudioFile::AudioFile (Engine& engine, const juce::File& f)
    : file (f), info (engine.getAudioFileManager().getInfo (f))
{
}
} // namespace mivodaw::audio

/*
 * Makes time-stretched copies of audio sources as WAV files, so that clips can stream them instead
 * of stretching live. The cache hands out one proxy per distinct settings key. A proxy either
 * opens a matching file at once or registers for background turns, in which it renders slice by
 * slice until finish commits the file and opens it for the waiting readers. The cache's lock
 * guards the map and the ranges that decide whose turn it is; each proxy's readerLock guards its
 * readers. The cache also deletes the least recently used files when the folder grows past its
 * limit.
 */
#include "StretchProxy.h"
#include "base/RootWrites.h"
#include "base/Env.h"
#include "base/WholeFile.h"
#include <algorithm>
#include <limits>

namespace mivodaw::audio
{
namespace
{
constexpr int sliceFrames = 16384; // output frames per turn of the disk thread
constexpr int headFrames = 65536;  // the proxy's start, loaded for good
constexpr int mostHeardRanges = 16; // per proxy: the clips playing from it
constexpr juce::int64 defaultSizeLimitMb = 2048;
} // namespace

// Joins the settings that tell one copy from another: the key finds the proxy in the cache's map,
// and its hash goes into the file name. A setting that changes the rendered samples has to be in
// here, or a clip would get the wrong copy. Loop points count while looping; otherwise the part
// reads "once".
juce::String StretchProxy::Settings::toKey() const
{
    return source.getFullPathName() + "|" + juce::String (modified) + "|" + juce::String (sampleRate, 3) + "|"
         + juce::String ((int) quality) + "|" + juce::String (stretchMode) + "|" + juce::String (feedFrames) + "|"
         + juce::String (blockFrames) + "|" + juce::String (speed, 15) + "|" + juce::String (offsetFrames) + "|"
         + (looping ? juce::String (loopStart) + "-" + juce::String (loopEnd) : juce::String ("once")) + "|"
         + juce::String (length);
}

//==============================================================================
// The render: the same calls, in the same order and sizes, as live playback
// of the clip from its start (WaveAudioClip.cpp: startPriming,
// continuePriming, renderStretched).
struct StretchProxy::Job
{
    std::unique_ptr<juce::AudioFormatReader> reader;
    std::unique_ptr<base::WholeFileWriter> file;
    // Declared after file and so destroyed before it: the writer owns the stream that file handed
    // out.
    std::unique_ptr<juce::AudioFormatWriter> writer;
    TimeStretcher stretcher;
    juce::AudioBuffer<float> feed, scratch, out, readBuffer;
    // feedPos is the next content frame to read, already folded into the loop. written counts the
    // output frames in the file and ends at settings.length.
    juce::int64 feedPos = 0, written = 0;
    bool primed = false;
};

// With a usable file already there the proxy is ready at once and never registers. Otherwise
// registering comes last, because the disk thread may call in from then on and needs resampled to
// be set.
StretchProxy::StretchProxy (AudioFileManager& fm, const Settings& s, const juce::File& proxy)
    : files (fm), io (fm.getBackgroundIO()), settings (s), proxyFile (proxy)
{
    if (openExisting())
        return;

    const auto info = files.getInfo (settings.source);

    // A 44100 Hz source for a 48000 Hz render goes through a resampled copy first; a difference
    // under 0.5 Hz counts as the same rate.
    if (info.isValid && std::abs (info.sampleRate - settings.sampleRate) >= 0.5)
        resampled = files.getProxy (settings.source, settings.sampleRate, settings.quality);

    registered = true;
    io.addClient (this);
}

// Leaving the disk thread comes first, as it may be in the middle of a slice that uses the job.
StretchProxy::~StretchProxy()
{
    if (registered)
        io.removeClient (this);

    // A render cut short leaves no file behind (its writer removes the part file).
    job.reset();
}

juce::String StretchProxy::getError() const
{
    return getState() == State::failed ? error : juce::String();
}

// Turns a finished file into a ready proxy. The constructor calls it for a file of an earlier run,
// finish for one just committed. A file with the wrong length or rate is deleted and the answer is
// false.
bool StretchProxy::openExisting()
{
    if (! proxyFile.existsAsFile())
        return false;

    const auto info = files.getInfo (proxyFile);

    if (! info.isValid || info.lengthInSamples != settings.length || std::abs (info.sampleRate - settings.sampleRate) >= 0.5)
    {
        proxyFile.deleteFile();
        return false;
    }

    {
        // createReader takes the same lock, so a reader made at this moment is either in the list
        // and opened here, or sees the ready state and is opened there. Without the lock it could
        // miss both.
        const std::lock_guard<std::mutex> sl (readerLock);
        state.store (State::ready, std::memory_order_release);

        for (auto* r : readers)
            openReader (*r);
    }

    // Used now: the newest in the folder's least-recently-used order (its
    // access time; the modification time stays the time it was made).
    proxyFile.setLastAccessTime (juce::Time::getCurrentTime());
    return true;
}

// Remembers where on the timeline a clip plays this proxy, for distanceFrom. Repeats are ignored,
// and a full list drops its oldest range. Both methods run under the cache's lock, which is what
// guards heardAt.
void StretchProxy::noteHeardAt (double startSeconds, double endSeconds)
{
    const std::pair<double, double> range { startSeconds, juce::jmax (startSeconds, endSeconds) };
    if (std::find (heardAt.begin(), heardAt.end(), range) != heardAt.end())
        return;
    if ((int) heardAt.size() >= mostHeardRanges)
        heardAt.erase (heardAt.begin());
    heardAt.push_back (range);
}

double StretchProxy::distanceFrom (double p) const
{
    // Ahead of the playhead: how far; under it: 0; behind it: after every
    // clip ahead, in the order they come from the start.
    constexpr double behind = 1.0e12;
    double nearest = std::numeric_limits<double>::max();
    // With p at 10, a range 4 to 12 gives 0, 15 to 20 gives 5, and 2 to 6 gives behind + 2. A
    // proxy with no ranges keeps the largest value and so comes last.
    for (const auto& [start, end] : heardAt)
        nearest = std::min (nearest, p >= start && p < end ? 0.0 : start >= p ? start - p : behind + start);
    return nearest;
}

// Call with readerLock held. holder owns the stream; the plain pointer is stored last, with
// release order, so whoever sees it finds a stream that is fully built.
void StretchProxy::openReader (Reader& r)
{
    if (r.holder != nullptr)
        return;

    BufferedAudioStream::Options o;
    o.file = proxyFile;
    o.sampleRate = settings.sampleRate;
    o.heads[0] = { 0, (int) juce::jmin ((juce::int64) headFrames, settings.length) };
    r.holder = new BufferedAudioStream (files, o);
    r.stream.store (r.holder.get(), std::memory_order_release);
}

// Works in any state: before the copy is ready the reader has no stream, and openExisting gives it
// one later. A reference count of 1 means that just this list holds the reader; going backwards
// lets entries be removed without skipping any.
StretchProxy::Reader::Ptr StretchProxy::createReader()
{
    const std::lock_guard<std::mutex> sl (readerLock);

    // Readers no clip holds any more go (here, never on the disk thread).
    for (int i = readers.size(); --i >= 0;)
        if (readers.getObjectPointerUnchecked (i)->getReferenceCount() == 1)
            readers.remove (i);

    Reader::Ptr r = new Reader();
    readers.add (r);

    if (getState() == State::ready)
        openReader (*r);

    return r;
}

// Ends the render either way and settles the state. Call without the cache's lock, which
// keepWithinLimit takes.
void StretchProxy::finish (bool ok, const juce::String& message)
{
    if (ok)
    {
        job->writer.reset(); // its last bytes go out before the rename
        const auto result = job->file->commit();

        if (result.failed())
        {
            ok = false;
            error = result.getErrorMessage();
        }
    }
    else
    {
        error = message;
    }

    // Closes everything before the file is opened for reading. After a failure this is also what
    // removes the part file.
    job.reset();

    if (ok && openExisting())
    {
        files.getStretchProxies().keepWithinLimit();
        return;
    }

    // Still empty when the commit went well but openExisting turned the file down.
    if (error.isEmpty())
        error = "cannot open the stretched copy " + proxyFile.getFullPathName();

    // Stored after error is written, so getError, which checks the state first, does not read a
    // half-written text.
    state.store (State::failed, std::memory_order_release);
}

// Builds the job in a local and keeps it as a member once every step has worked. Each failure goes
// through finish, which drops the job and stores the error. The output file is opened after the
// reader, the folder and the stretcher, so a failure in those leaves no part file.
bool StretchProxy::start()
{
    auto j = std::make_unique<Job>();
    const auto from = resampled != nullptr ? resampled->getProxyFile() : settings.source;
    j->reader = files.createReader (from);

    if (j->reader == nullptr)
    {
        job = std::move (j);
        finish (false, "cannot read " + from.getFullPathName());
        return false;
    }

    if (! base::makeFolderInRoot (proxyFile.getParentDirectory()))
    {
        job = std::move (j);
        finish (false, "cannot create the folder " + proxyFile.getParentDirectory().getFullPathName());
        return false;
    }

    if (! j->stretcher.initialise (TimeStretcher::modeForNumber (settings.stretchMode), settings.sampleRate, 2, settings.feedFrames))
    {
        job = std::move (j);
        finish (false, "the time-stretcher could not be set up");
        return false;
    }

    j->file = std::make_unique<base::WholeFileWriter> (proxyFile, base::WholeFileWriter::TemporaryName::part);

    if (! j->file->openedOk())
    {
        const auto message = j->file->getOpenError();
        job = std::move (j);
        finish (false, message);
        return false;
    }

    auto out = j->file->releaseStream();
    juce::WavAudioFormat wav;
    // At 32 bits this format writes float samples, so peaks above full scale are kept.
    j->writer.reset (wav.createWriterFor (out.get(), settings.sampleRate, 2, 32, {}, 0));

    if (j->writer == nullptr)
    {
        job = std::move (j);
        finish (false, "cannot create a WAV writer for " + proxyFile.getFullPathName());
        return false;
    }

    // The writer took over the stream. createWriterFor does not take it when it returns null, so
    // the release must wait until after that check.
    out.release();
    j->feed.setSize (2, settings.feedFrames);
    j->scratch.setSize (2, settings.blockFrames);
    j->out.setSize (2, sliceFrames);
    j->readBuffer.setSize ((int) juce::jmax (1u, j->reader->numChannels), settings.feedFrames);
    job = std::move (j);
    return true;
}

// One turn on the disk thread; true means a slice was written and more remain. The order is asked
// anew each turn, so a render can pause for a proxy nearer to the playhead and go on later with
// its job intact.
bool StretchProxy::serviceBackgroundIO()
{
    if (getState() != State::pending)
        return false;

    // One at a time, the one the playhead reaches first.
    if (! files.getStretchProxies().isNextToMake (this))
        return false;

    // Set up at the first turn, so waiting proxies hold no open files or stretcher.
    if (job == nullptr)
    {
        if (resampled != nullptr)
        {
            if (resampled->getState() == AudioProxy::State::pending)
                return false; // the disk thread comes back while the copy is made
            if (resampled->getState() == AudioProxy::State::failed)
            {
                job = std::make_unique<Job>();
                finish (false, resampled->getError());
                return false;
            }
        }

        if (! start())
            return false;
    }

    return renderSlice();
}

bool StretchProxy::renderSlice()
{
    auto& j = *job;
    auto& st = j.stretcher;
    const auto& s = settings;

    const auto wrap = [&] (juce::int64 x)
    {
        // With a loop from 1000 to 5000, frame 5000 becomes 1000 and 9500 becomes 1000 + 4500 %
        // 4000 = 1500. Frames before loopStart pass unchanged, so a lead-in plays once. Looping
        // needs loopEnd above loopStart.
        if (s.looping && x >= s.loopEnd)
            return s.loopStart + (x - s.loopEnd) % (s.loopEnd - s.loopStart);

        return x;
    };

    // Reads n content frames from feedPos on (following the loop), as the
    // clip's stream serves them: a mono file fills both channels, frames
    // outside the file are silence.
    const auto feedStretcher = [&] (int frames)
    {
        // At least one frame goes in even if the stretcher asks for none, so the loops below keep
        // moving.
        frames = juce::jlimit (1, j.feed.getNumSamples(), frames);
        int done = 0;
        auto x = j.feedPos;

        while (done < frames)
        {
            x = wrap (x);
            int len = frames - done;

            // A read stops at the loop's end and the next pass wraps: for 512 frames from 4900
            // with a loop from 1000 to 5000, it takes 100 frames, then 412 from 1000.
            if (s.looping && x < s.loopEnd)
                len = (int) juce::jmin ((juce::int64) len, s.loopEnd - x);

            j.readBuffer.clear();
            j.reader->read (&j.readBuffer, 0, len, x, true, true);

            for (int ch = 0; ch < 2; ++ch)
                j.feed.copyFrom (ch, done, j.readBuffer, juce::jmin (ch, j.readBuffer.getNumChannels() - 1), 0, len);

            x += len;
            done += len;
        }

        j.feedPos = wrap (x);
        st.putFrames (j.feed.getArrayOfReadPointers(), frames);
    };

    // Runs before the first slice. It feeds silence as the stretcher's start pad, then throws away
    // its start delay, so the first frame written matches the start of the clip.
    if (! j.primed)
    {
        st.reset();
        st.setSpeed (s.speed);
        j.feedPos = wrap (s.offsetFrames);
        j.feed.clear();

        for (int pad = st.getPreferredStartPad(); pad > 0;)
        {
            // The pad goes in pieces no larger than feed: 3000 frames through a buffer of 1024 are
            // 1024, 1024 and 952.
            const int k = juce::jmin (pad, j.feed.getNumSamples());
            st.putFrames (j.feed.getArrayOfReadPointers(), k);
            pad -= k;
        }

        int discardLeft = st.getStartDelay();

        // The guard bounds the tries, so a stretcher that yields nothing cannot hold the disk
        // thread for good.
        for (int guard = 0; discardLeft > 0 && guard < 4096; ++guard)
        {
            if (const int avail = st.getFramesAvailable(); avail > 0)
            {
                const int k = juce::jmin (avail, discardLeft, j.feed.getNumSamples());
                const int dropped = juce::jmin (k, j.scratch.getNumSamples());
                st.retrieveFrames (j.scratch.getArrayOfWritePointers(), dropped);
                discardLeft -= dropped;
                continue;
            }

            feedStretcher (st.getFramesRequired());
        }

        j.primed = true;
    }

    // A length of 100000 frames takes six slices of 16384 and a last one of 1696.
    const int need = (int) juce::jmin ((juce::int64) sliceFrames, s.length - j.written);
    int produced = 0;

    for (int guard = 0; produced < need && guard < 1 << 20; ++guard)
    {
        if (const int avail = st.getFramesAvailable(); avail > 0)
        {
            const int k = juce::jmin (avail, need - produced, st.getMaxFramesPerCall());
            float* out[2] = { j.out.getWritePointer (0, produced), j.out.getWritePointer (1, produced) };
            // Counts what the stretcher really delivered, which may be less than was asked for.
            produced += st.retrieveFrames (out, k);
        }
        else
        {
            feedStretcher (st.getFramesRequired());
        }
    }

    // If the guard ran out, silence fills the rest. The file must reach exactly settings.length,
    // or openExisting would refuse it.
    for (int ch = 0; ch < 2 && produced < need; ++ch)
        juce::FloatVectorOperations::clear (j.out.getWritePointer (ch, produced), need - produced);

    if (! j.writer->writeFromAudioSampleBuffer (j.out, 0, need))
    {
        finish (false, "cannot write the stretched copy " + proxyFile.getFullPathName());
        return false;
    }

    j.written += need;

    if (j.written >= s.length)
    {
        // finish destroys the job, so j and st must not be touched after it.
        finish (true, {});
        return false;
    }

    return true;
}

//==============================================================================
StretchProxyCache::StretchProxyCache (AudioFileManager& fm, juce::File proxyFolder)
    : files (fm), folder (std::move (proxyFolder)),
      sizeLimit (juce::jmax ((long) 0, base::envLongOr ("MIVODAW_STRETCH_CACHE_MB", (long) defaultSizeLimitMb)) * (juce::int64) (1 << 20))
{
    keepWithinLimit(); // copies earlier runs left
}

// A negative size becomes 0, and at 0 keepWithinLimit deletes nothing.
void StretchProxyCache::setSizeLimit (juce::int64 bytes)
{
    sizeLimit.store (juce::jmax ((juce::int64) 0, bytes));
    keepWithinLimit();
}

// Picks the pending proxy nearest to the playhead; on a tie the first in map order wins. p is
// compared by address and never read.
bool StretchProxyCache::isNextToMake (const StretchProxy* p) const
{
    if (held.load())
        return false;

    const double at = playhead.load (std::memory_order_relaxed);
    const std::lock_guard<std::mutex> sl (lock);
    const StretchProxy* best = nullptr;
    double bestDistance = std::numeric_limits<double>::max();
    for (const auto& [key, q] : proxies)
        if (q->getState() == StretchProxy::State::pending)
            if (const double d = q->distanceFrom (at); best == nullptr || d < bestDistance)
            {
                best = q.get();
                bestDistance = d;
            }
    // A proxy the map no longer lists (going) is nobody's next.
    return best == p;
}

// Deletes the least recently used copies until the folder fits, and answers the bytes left. That
// can stay above the limit when the rest are in use or cannot be deleted. The lock covers just the
// list of names, not the slow work on the folder.
juce::int64 StretchProxyCache::keepWithinLimit()
{
    std::vector<juce::String> held;
    {
        const std::lock_guard<std::mutex> sl (lock);
        for (const auto& [key, p] : proxies)
            if (p->getReferenceCount() > 1 || p->getState() == StretchProxy::State::pending)
                held.push_back (p->getProxyFile().getFullPathName());
    }

    struct Copy
    {
        juce::File file;
        juce::int64 size;
        juce::Time used;
    };
    std::vector<Copy> copies;
    juce::int64 total = 0;
    for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, "stretch_*.wav"))
    {
        copies.push_back ({ f, f.getSize(), f.getLastAccessTime() });
        total += copies.back().size;
    }
    const auto limit = sizeLimit.load();
    if (limit <= 0 || total <= limit)
        return total;

    std::sort (copies.begin(), copies.end(), [] (const Copy& a, const Copy& b) { return a.used < b.used; });
    for (const auto& c : copies)
    {
        // With a limit of 100 and copies of 60, 50 and 30, oldest first, the 60 goes and 80
        // remain. Were the 60 in use, the 50 would go instead, leaving 90.
        if (total <= limit)
            break;
        if (std::find (held.begin(), held.end(), c.file.getFullPathName()) != held.end())
            continue; // a clip plays from it, or it is being made
        if (c.file.deleteFile())
            total -= c.size;
    }
    return total;
}

StretchProxyCache::~StretchProxyCache() = default;

StretchProxy::Ptr StretchProxyCache::get (const StretchProxy::Settings& s, double startSeconds, double endSeconds)
{
    if (! isEnabled())
        return {};

    // Proxies nothing uses any more are let go after the lock: one going
    // waits for the disk thread, which may be asking isNextToMake.
    std::vector<StretchProxy::Ptr> going;
    // Declared after going and so released before it when the method returns, which lets those
    // proxies be destroyed without the lock.
    const std::lock_guard<std::mutex> sl (lock);
    const auto key = s.toKey();

    // Forget proxies nothing uses any more (finished files stay for later runs).
    for (auto it = proxies.begin(); it != proxies.end();)
    {
        // A count of 1 is the map's own reference. A pending proxy that nobody holds goes too, and
        // its unfinished render with it.
        if (it->second->getReferenceCount() == 1)
        {
            going.push_back (std::move (it->second));
            it = proxies.erase (it);
        }
        else
            ++it;
    }

    // A failed proxy is not handed out again; a new one takes its place in the map and tries once
    // more.
    if (auto it = proxies.find (key); it != proxies.end() && it->second->getState() != StretchProxy::State::failed)
    {
        it->second->noteHeardAt (startSeconds, endSeconds);
        return it->second;
    }

    // keepWithinLimit finds the copies by this prefix and extension, so they must change together.
    // The hash tells apart copies of sources with the same name.
    const auto name = "stretch_" + s.source.getFileNameWithoutExtension().retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-").substring (0, 32)
                    + "_" + juce::String::toHexString (key.hashCode64()) + ".wav";
    // The constructor may register with the disk thread at once, but isNextToMake waits for the
    // lock held here, so the proxy is in the map with its range before it is considered.
    StretchProxy::Ptr p = new StretchProxy (files, s, folder.getChildFile (name));
    p->noteHeardAt (startSeconds, endSeconds);
    proxies[key] = p;
    return p;
}

// Includes failed proxies and those nobody uses any more, which stay listed until the next get.
int StretchProxyCache::getNumProxies() const
{
    const std::lock_guard<std::mutex> sl (lock);
    return (int) proxies.size();
}

int StretchProxyCache::getNumPending() const
{
    const std::lock_guard<std::mutex> sl (lock);
    int n = 0;

    for (auto& [key, p] : proxies)
        n += p->getState() == StretchProxy::State::pending ? 1 : 0;

    return n;
}
} // namespace mivodaw::audio

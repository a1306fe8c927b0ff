// Stretch proxies: a stretched clip at a constant tempo plays from a copy
// stretched once on the disk thread; the copy holds the very samples live
// stretching gives; a tempo change while playing goes live without a gap and
// back to a new copy once it is made, with no allocation on the audio thread.
#include "EngineTestSupport.h"
#include "TestSupport.h"
#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <thread>

using namespace mivodaw::audio;
using namespace mivodaw::audio::test;

namespace
{
constexpr double stretchSr = 44100.0;

void enterStretchRealtime() { mivodaw::test::setCountAllocationsOnThisThread (true); }
void exitStretchRealtime() { mivodaw::test::setCountAllocationsOnThisThread (false); }

struct StretchProxyFixture : public EngineFixture
{
    StretchProxyFixture() { folder = mivodaw::test::makeTempFolder ("stretchproxy"); }

    StretchProxyCache& proxies() { return engine->getAudioFileManager().getStretchProxies(); }

    // A 2-bar loop at 100 bpm (4.8 s): a chord of partials with a click on
    // every beat, so that a gap or a misplaced sample shows.
    juce::File loopFile (const juce::String& name, int channels = 2, double rate = stretchSr)
    {
        return writeTestWav (folder.getChildFile (name), rate, channels, (int) (4.8 * rate), [rate] (int ch, int i)
        {
            const double t = i / rate;
            const double sinceBeat = std::fmod (t, 0.6);
            double v = 0.1 * std::exp (-sinceBeat * 30.0) * std::sin (5000.0 * t);

            for (int h = 1; h <= 3; ++h)
                v += 0.08 / h * std::sin (juce::MathConstants<double>::twoPi * (220.0 + 3.0 * ch) * h * t);

            return (float) v;
        });
    }

    AudioClipBase* addLoop (int trackIndex, const juce::File& file, TimeStretcher::Mode mode, double start, double end)
    {
        edit->ensureNumberOfAudioTracks (trackIndex + 1);
        auto clip = getAudioTracks (*edit)[trackIndex]->insertWaveClip ("loop", file, { { start, end }, 0.0 });
        clip->getLoopInfo().setNumBeats (8.0);
        clip->setLoopRangeBeats ({ 0.0, 8.0 });
        clip->setTimeStretchMode (mode);
        clip->setAutoTempo (true);
        return clip.get();
    }

    // Until every proxy is made and the clips' streams over them have loaded.
    bool waitForProxies()
    {
        for (int tries = 0; tries < 6; ++tries)
            if (waitUntil ([this] { return proxies().getNumPending() == 0; }))
                return engine->getBackgroundIO().waitUntilIdle (10000);

        return false;
    }

    juce::File folder;
};

// Counts the disk thread's passes. The thread gives every client one turn a
// pass, so two more turns of this one mean every other client has had a whole
// turn since: a test waits for that where a device's period would leave the
// disk thread its time, and the reading ahead keeps up under any load.
struct DiskTurns : BackgroundAudioIO::Client
{
    explicit DiskTurns (BackgroundAudioIO& b) : io (b) { io.addClient (this); }
    ~DiskTurns() override { io.removeClient (this); }

    bool serviceBackgroundIO() override
    {
        turns.fetch_add (1);
        return false;
    }

    // False only if the thread gave no turn within a generous deadline.
    bool waitForEveryClient()
    {
        const auto start = turns.load();
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds (60);

        while (turns.load() < start + 2)
        {
            if (std::chrono::steady_clock::now() > giveUp)
                return false;

            io.wake();
            std::this_thread::sleep_for (std::chrono::microseconds (100));
        }

        return true;
    }

    BackgroundAudioIO& io;
    std::atomic<std::uint64_t> turns { 0 };
};

// Plays the edit as a device would: one block per period, and in every
// period the disk thread's turn (it services every stream and proxy once), so
// that it reads ahead as it does in use. A frame it was not asked for in time
// still comes back as silence, and a gap shows. Counts what the audio thread
// allocates until stopCounting.
struct PacedPlay
{
    static constexpr int block = 512;

    PacedPlay (Edit& e, BackgroundAudioIO& io) : edit (e), disk (io)
    {
        mivodaw::test::resetCountedAllocations();
        setRealtimeScopeHooks (enterStretchRealtime, exitStretchRealtime);
        edit.getTransport().play (false);
    }

    ~PacedPlay() { setRealtimeScopeHooks (nullptr, nullptr); }

    // The allocations counted on the audio thread.
    long long stopCounting()
    {
        setRealtimeScopeHooks (nullptr, nullptr);
        return (long long) mivodaw::test::countedAllocations();
    }

    void operator() (int blocks)
    {
        for (int i = 0; i < blocks && ! ::testing::Test::HasFatalFailure(); ++i)
        {
            pump (edit, 1, &out, block);
            ASSERT_TRUE (disk.waitForEveryClient()) << "the disk thread stalled";
        }
    }

    Edit& edit;
    DiskTurns disk;
    juce::AudioBuffer<float> out;
};

bool sameBitsFrom (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int& firstDifference)
{
    firstDifference = -1;

    if (a.getNumSamples() != b.getNumSamples())
        return false;

    for (int i = 0; i < a.getNumSamples() && firstDifference < 0; ++i)
        for (int ch = 0; ch < 2; ++ch)
            if (a.getSample (ch, i) != b.getSample (ch, i))
                firstDifference = i;

    return firstDifference < 0;
}

//==============================================================================
// For each stretcher, clips placed off the block grid (one started at 0, one
// later, mono and stereo, a file at another rate, two sharing a proxy) sound the same, sample for
// sample, from their proxies as stretched live; with the proxies ready the
// render runs no stretcher at all.
class ProxyMatchesLive : public StretchProxyFixture, public ::testing::WithParamInterface<TimeStretcher::Mode> {};

TEST_P (ProxyMatchesLive, ProxyOutputEqualsLiveStretchingSampleForSample)
{
    const auto mode = GetParam();
    makeEdit();
    edit->tempoSequence.getTempo (0)->setBpm (123.0);
    addLoop (0, loopFile ("stereo.wav"), mode, 0.0, 7.0);
    addLoop (1, loopFile ("mono.wav", 1), mode, 0.3131, 6.5);
    addLoop (2, loopFile ("rate48.wav", 2, 48000.0), mode, 1.0007, 5.0);
    // Two clips of one proxy, each reading where it plays.
    const auto shared = loopFile ("shared.wav");
    addLoop (3, shared, mode, 0.5, 3.5);
    addLoop (4, shared, mode, 4.0, 7.0);

    proxies().setEnabled (false);
    const auto live = render (7.5);
    ASSERT_GT (peakOf (live, 0, 0, live.getNumSamples()), 0.05f);

    proxies().setEnabled (true);
    edit->getTransport().ensureContextAllocated(); // the live graph asks for the proxies
    edit->compileGraphNow();
    ASSERT_TRUE (waitForProxies());
    EXPECT_EQ (proxies().getNumProxies(), 4);

    TimeStretcher::resetProfile();
    TimeStretcher::setProfilingEnabled (true);
    const auto fromProxies = render (7.5);
    TimeStretcher::setProfilingEnabled (false);
    EXPECT_EQ (TimeStretcher::getProfiledNanoseconds(), 0) << "a clip was stretched live";

    int first = -1;
    EXPECT_TRUE (sameBitsFrom (live, fromProxies, first)) << TimeStretcher::getNameOfMode (mode) << ": first difference at " << first;
}

INSTANTIATE_TEST_SUITE_P (Stretchers, ProxyMatchesLive,
                          ::testing::Values (TimeStretcher::rubberband, TimeStretcher::rubberbandFiner, TimeStretcher::soundtouchBetter,
                                             TimeStretcher::soundtouchNormal));

// Proxies are shared by clips with the same source, stretch and tempo, made
// again for a new tempo, found on disk by a later engine, and not made for
// clips under a tempo ramp (those stretch live).
TEST_F (StretchProxyFixture, ProxiesAreCachedBySourceStretchAndTempo)
{
    makeEdit();
    const auto file = loopFile ("shared.wav");
    addLoop (0, file, TimeStretcher::rubberband, 0.5, 3.5);
    addLoop (1, file, TimeStretcher::rubberband, 0.5, 3.5);      // the same content
    addLoop (2, file, TimeStretcher::soundtouchBetter, 0.5, 3.5);
    edit->getTransport().ensureContextAllocated();
    edit->compileGraphNow();
    EXPECT_EQ (proxies().getNumPending(), 2);
    ASSERT_TRUE (waitForProxies());

    auto liveStretchingIn = [this] (double seconds)
    {
        TimeStretcher::resetProfile();
        TimeStretcher::setProfilingEnabled (true);
        render (seconds);
        TimeStretcher::setProfilingEnabled (false);
        return TimeStretcher::getProfiledNanoseconds();
    };

    EXPECT_EQ (liveStretchingIn (4.0), 0);

    // A new tempo: new proxies.
    edit->tempoSequence.getTempo (0)->setBpm (97.0);
    edit->compileGraphNow();
    EXPECT_EQ (proxies().getNumPending(), 2);
    ASSERT_TRUE (waitForProxies());
    EXPECT_EQ (liveStretchingIn (4.0), 0);

    // A ramp over the clips: no proxy, live stretching.
    edit->tempoSequence.insertTempo (16.0, 90.0, 0.0f);
    edit->tempoSequence.getTempo (0)->setCurve (0.0f);
    edit->compileGraphNow();
    EXPECT_EQ (proxies().getNumPending(), 0);
    EXPECT_GT (liveStretchingIn (4.0), 0);
    edit->tempoSequence.removeTempo (1);

    // A later engine finds them on disk and makes nothing again.
    const auto stretchFiles = [this]
    {
        std::map<juce::String, juce::int64> files;

        for (auto& f : engine->getAudioFileManager().getProxyFolder().findChildFiles (juce::File::findFiles, false, "stretch_*.wav"))
            files[f.getFileName()] = f.getLastModificationTime().toMilliseconds();

        return files;
    };

    const auto before = stretchFiles();
    EXPECT_EQ (before.size(), 4u);
    edit.reset();
    engine = std::make_unique<Engine> ("mivodaw-test", nullptr, std::make_unique<TestBehaviour>());
    makeEdit();
    edit->tempoSequence.getTempo (0)->setBpm (97.0);
    addLoop (0, file, TimeStretcher::rubberband, 0.5, 3.5);
    edit->getTransport().ensureContextAllocated();
    edit->compileGraphNow();
    EXPECT_EQ (proxies().getNumProxies(), 1);
    ASSERT_TRUE (waitForProxies());
    EXPECT_EQ (liveStretchingIn (4.0), 0);
    EXPECT_EQ (stretchFiles(), before);
}

//==============================================================================
// Playing through the live context: from the proxy; a tempo change switches
// to live stretching without a gap, and to the new proxy once it is made;
// nothing allocates on the audio thread throughout.
TEST_F (StretchProxyFixture, TempoChangeWhilePlayingGoesLiveWithoutAGapAndBackToANewProxy)
{
    makeEdit();
    auto* clip = addLoop (0, loopFile ("playing.wav"), TimeStretcher::rubberband, 0.0, 40.0);
    edit->getTransport().ensureContextAllocated();
    edit->compileGraphNow();
    ASSERT_TRUE (waitForProxies());
    ASSERT_TRUE (waitUntil ([clip] { return clip->isReadyToPlay(); }));

    PacedPlay paced (*edit, engine->getBackgroundIO());
    constexpr int block = PacedPlay::block;
    const auto& out = paced.out;

    // From the proxy: no live stretching.
    TimeStretcher::resetProfile();
    TimeStretcher::setProfilingEnabled (true);
    paced (100);
    EXPECT_EQ (TimeStretcher::getProfiledNanoseconds(), 0);

    // The tempo moves: the old graph notices at once, the new one has no
    // proxy ready yet; both stretch live.
    edit->tempoSequence.getTempo (0)->setBpm (110.0);
    paced (4);
    EXPECT_GT (TimeStretcher::getProfiledNanoseconds(), 0);
    edit->compileGraphNow();
    paced (20);

    // The new proxy, once made, takes over (it may need a few blocks to load
    // the frames where playback is by then).
    while (proxies().getNumPending() > 0 && out.getNumSamples() < 25 * (int) stretchSr && ! HasFatalFailure())
        paced (1);
    ASSERT_FALSE (HasFatalFailure());

    ASSERT_EQ (proxies().getNumPending(), 0);
    paced (40);
    TimeStretcher::resetProfile();
    paced (100);
    EXPECT_EQ (TimeStretcher::getProfiledNanoseconds(), 0);
    TimeStretcher::setProfilingEnabled (false);

    EXPECT_EQ (paced.stopCounting(), 0);
    edit->getTransport().stop (false, false);

    // No gap anywhere: every 5 ms of the output carries the loop's sound.
    int quietest = -1;
    float quietestLevel = 1.0f;

    for (int start = block; start + 220 <= out.getNumSamples(); start += 220)
    {
        const float level = peakOf (out, 0, start, 220);

        if (level < quietestLevel)
        {
            quietestLevel = level;
            quietest = start;
        }
    }

    EXPECT_GT (quietestLevel, 0.02f) << "a gap at sample " << quietest;
}
} // namespace

namespace
{
//==============================================================================
// A first play whose proxy is never made (the disk thread held): the clip
// plays live all along, through the cheap preview stretcher (its output is
// not the proxy's: the clip's own stretcher would give the proxy's very
// samples) without a gap and without allocating. Once the proxy is made it
// takes over within a few blocks, the preview fading out under it with no
// step beyond the loop's own, and from then on the output is the proxy's to
// the last bit: the offline render's, which plays the proxy.
TEST_F (StretchProxyFixture, AFirstPlayWithoutItsProxyPlaysThePreviewThenTheProxyToTheBit)
{
    makeEdit();
    addLoop (0, loopFile ("firstplay.wav"), TimeStretcher::rubberband, 0.0, 30.0);
    proxies().holdMaking (true);
    edit->getTransport().ensureContextAllocated();
    edit->compileGraphNow();
    ASSERT_EQ (proxies().getNumPending(), 1);
    auto* clip = dynamic_cast<AudioClipBase*> (getAudioTracks (*edit)[0]->getClips().getFirst());
    ASSERT_NE (clip, nullptr);
    ASSERT_TRUE (waitUntil ([clip] { return clip->isReadyToPlay(); }));

    PacedPlay paced (*edit, engine->getBackgroundIO());
    constexpr int block = PacedPlay::block;
    const auto& out = paced.out;

    paced (200); // 2.3 s with no proxy
    ASSERT_EQ (proxies().getNumPending(), 1) << "the held disk thread made the proxy";
    const int heldUntil = out.getNumSamples();
    proxies().holdMaking (false);
    while (proxies().getNumPending() > 0 && out.getNumSamples() < 20 * (int) stretchSr && ! HasFatalFailure())
        paced (1);
    ASSERT_EQ (proxies().getNumPending(), 0);
    const int madeAt = out.getNumSamples();
    paced ((25 * (int) stretchSr - out.getNumSamples()) / block);
    EXPECT_EQ (paced.stopCounting(), 0);
    edit->getTransport().stop (false, false);

    const auto proxyRender = render ((double) out.getNumSamples() / stretchSr + 0.1);
    ASSERT_GE (proxyRender.getNumSamples(), out.getNumSamples());
    const auto equalAt = [&] (int i) { return out.getSample (0, i) == proxyRender.getSample (0, i) && out.getSample (1, i) == proxyRender.getSample (1, i); };

    // The proxy's bits from some sample on, to the end.
    int from = out.getNumSamples();
    while (from > 0 && equalAt (from - 1))
        --from;
    EXPECT_GT (from, heldUntil) << "the own stretcher played while the proxy was held";
    EXPECT_LT (from, madeAt + (int) stretchSr) << "the proxy took over late, or not to the bit";
    int sameWhileHeld = 0;
    for (int i = block; i < heldUntil; ++i)
        sameWhileHeld += equalAt (i) ? 1 : 0;
    EXPECT_LT (sameWhileHeld, heldUntil / 10) << "the preview played the proxy's samples";

    // No gap: every 5 ms of the output carries the loop's sound.
    float quietest = 1.0f;
    for (int start = block; start + 220 <= out.getNumSamples(); start += 220)
        quietest = std::min (quietest, peakOf (out, 0, start, 220));
    EXPECT_GT (quietest, 0.02f);

    // The handover (the 10 ms fade that ends where the bits match) steps no
    // more than the loop does anywhere.
    const auto largestStep = [] (const juce::AudioBuffer<float>& x, int a, int b)
    {
        float s = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = std::max (1, a); i < std::min (b, x.getNumSamples()); ++i)
                s = std::max (s, std::abs (x.getSample (ch, i) - x.getSample (ch, i - 1)));
        return s;
    };
    const int fade = (int) (0.01 * stretchSr);
    EXPECT_LE (largestStep (out, from - fade - block, from + block), 1.1f * largestStep (proxyRender, 0, proxyRender.getNumSamples()));
}

//==============================================================================
// The disk thread makes one proxy at a time, in the order the playhead reaches
// the clips (the one under it, then those ahead, nearest first, then those
// behind it), and each is there the moment it is made. The clip under the
// playhead is the longest: made side by side, the short ones would be done
// first.
TEST_F (StretchProxyFixture, ProxiesAreMadeOneByOneInPlayOrderFromThePlayhead)
{
    makeEdit();
    edit->getTransport().setPosition (7.0);
    proxies().notePlayhead (7.0);
    addLoop (0, loopFile ("behind.wav"), TimeStretcher::rubberband, 0.0, 2.0);
    addLoop (1, loopFile ("under.wav"), TimeStretcher::rubberband, 6.0, 16.0);
    addLoop (2, loopFile ("farahead.wav"), TimeStretcher::rubberband, 22.0, 24.0);
    addLoop (3, loopFile ("ahead.wav"), TimeStretcher::rubberband, 17.0, 19.0);

    const auto folder = engine->getAudioFileManager().getProxyFolder();
    const juce::StringArray order { "under", "ahead", "farahead", "behind" };
    std::map<juce::String, int> madeAtLook;
    edit->getTransport().ensureContextAllocated();
    edit->compileGraphNow();
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds (120);
    for (int look = 0; (int) madeAtLook.size() < order.size() && std::chrono::steady_clock::now() < giveUp; ++look)
    {
        for (const auto& name : order)
            if (madeAtLook.count (name) == 0 && folder.findChildFiles (juce::File::findFiles, false, "stretch_" + name + "_*.wav").size() == 1)
                madeAtLook[name] = look;
        std::this_thread::sleep_for (std::chrono::microseconds (200));
    }
    ASSERT_EQ ((int) madeAtLook.size(), order.size()) << "not every proxy was made";
    for (int i = 1; i < order.size(); ++i)
        EXPECT_LT (madeAtLook[order[i - 1]], madeAtLook[order[i]]) << order[i - 1] << " before " << order[i];
    ASSERT_TRUE (waitForProxies());
}

// The folder keeps its stretched copies within the size limit: the least
// recently used go first, a copy a clip plays from stays whatever its age,
// other files are left alone.
TEST_F (StretchProxyFixture, TheFolderKeepsWithinItsLimitDroppingTheLeastRecentlyUsed)
{
    for (auto& f : engine->getAudioFileManager().getProxyFolder().findChildFiles (juce::File::findFiles, false, "stretch_*.wav"))
        f.deleteFile(); // earlier tests' copies in this process
    makeEdit();
    addLoop (0, loopFile ("held.wav"), TimeStretcher::rubberband, 0.0, 2.0);
    edit->getTransport().ensureContextAllocated();
    edit->compileGraphNow();
    ASSERT_TRUE (waitForProxies());

    const auto folder = engine->getAudioFileManager().getProxyFolder();
    auto held = folder.findChildFiles (juce::File::findFiles, false, "stretch_held_*.wav");
    ASSERT_EQ (held.size(), 1);
    const auto now = juce::Time::getCurrentTime();
    const juce::MemoryBlock megabyte (1 << 20, true);
    for (int i = 0; i < 5; ++i) // old0 the least recently used
    {
        const auto f = folder.getChildFile ("stretch_old" + juce::String (i) + "_0.wav");
        ASSERT_TRUE (f.replaceWithData (megabyte.getData(), megabyte.getSize()));
        ASSERT_TRUE (f.setLastAccessTime (now - juce::RelativeTime::hours (10 - i)));
    }
    const auto other = folder.getChildFile ("notes.txt");
    ASSERT_TRUE (other.replaceWithText ("kept"));
    ASSERT_TRUE (held[0].setLastAccessTime (now - juce::RelativeTime::hours (100)));

    const auto exists = [&folder] (const juce::String& name) { return folder.getChildFile (name).existsAsFile(); };
    proxies().setSizeLimit (held[0].getSize() + (5 << 19)); // two and a half of the old
    EXPECT_FALSE (exists ("stretch_old0_0.wav"));
    EXPECT_FALSE (exists ("stretch_old1_0.wav"));
    EXPECT_FALSE (exists ("stretch_old2_0.wav"));
    EXPECT_TRUE (exists ("stretch_old3_0.wav"));
    EXPECT_TRUE (exists ("stretch_old4_0.wav"));
    EXPECT_TRUE (held[0].existsAsFile()) << "a clip plays from it";

    proxies().setSizeLimit (1);
    EXPECT_FALSE (exists ("stretch_old3_0.wav"));
    EXPECT_FALSE (exists ("stretch_old4_0.wav"));
    EXPECT_TRUE (held[0].existsAsFile()) << "a clip plays from it";
    EXPECT_TRUE (other.existsAsFile());
    EXPECT_EQ (other.loadFileAsString(), "kept");
}
} // namespace

/*
 * Turns a design name into a Faust instance: buildFaustDsp asks for a built-in design first and
 * goes to createJitDsp only when there is none. Compiled factories sit in a process-wide cache
 * keyed by name and guarded by one mutex. An instance shares ownership of its factory with that
 * cache, so an entry can be replaced while older instances still play. Finding and reading a
 * source both go through openSource, which applies the same folder fence and size limit to each.
 */
#include "FaustJit.h"
#include "FaustDsp.h"
#include "FaustDesignRegistry.h"
#include "base/Env.h"
#include "base/ProducerFile.h"
#include "base/ProjectPaths.h"
#include <faust/dsp/interpreter-dsp.h>
#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <sys/stat.h>

namespace mivodaw
{
namespace
{
    // Atomic because the last owner of a factory may be an instance deleted on some thread that
    // does not hold the cache mutex.
    std::atomic<int> liveFactories { 0 };

    // One compiled factory; released once neither the cache nor any instance
    // made from it refers to it (releasing it earlier would free instances
    // that plug-ins still play).
    struct JitFactory
    {
        // Takes ownership of the raw factory; the count rises here and falls in the destructor, so
        // the two stay paired.
        explicit JitFactory (interpreter_dsp_factory* f) : factory (f) { ++liveFactories; }
        ~JitFactory()
        {
            deleteInterpreterDSPFactory (factory);
            --liveFactories;
        }
        // A copy would delete the same factory twice and count it down twice.
        JitFactory (const JitFactory&) = delete;
        JitFactory& operator= (const JitFactory&) = delete;

        interpreter_dsp_factory* factory;
    };

    // An interpreted instance that keeps its factory alive.
    class JitDsp final : public ::dsp
    {
    public:
        JitDsp (std::shared_ptr<JitFactory> f, ::dsp* d) : owner (std::move (f)), inner (d) {}
        ~JitDsp() override { delete inner; } // before the factory can go

        int getNumInputs() override { return inner->getNumInputs(); }
        int getNumOutputs() override { return inner->getNumOutputs(); }
        void buildUserInterface (UI* ui) override { inner->buildUserInterface (ui); }
        int getSampleRate() override { return inner->getSampleRate(); }
        void init (int rate) override { inner->init (rate); }
        void instanceInit (int rate) override { inner->instanceInit (rate); }
        void instanceConstants (int rate) override { inner->instanceConstants (rate); }
        void instanceResetUserInterface() override { inner->instanceResetUserInterface(); }
        void instanceClear() override { inner->instanceClear(); }
        ::dsp* clone() override
        {
            ::dsp* c = inner->clone();
            // The clone takes its own share of the factory, so it may outlive both this instance
            // and the cache entry. A null inner clone is passed on as null, since the forwarding
            // methods use inner unchecked.
            return c != nullptr ? new JitDsp (owner, c) : nullptr;
        }
        void metadata (Meta* m) override { inner->metadata (m); }
        void compute (int count, FAUSTFLOAT** in, FAUSTFLOAT** out) override { inner->compute (count, in, out); }
        void compute (double date, int count, FAUSTFLOAT** in, FAUSTFLOAT** out) override
        {
            inner->compute (date, count, in, out);
        }

    private:
        std::shared_ptr<JitFactory> owner;
        ::dsp* inner;
    };

    struct JitEntry
    {
        std::shared_ptr<JitFactory> factory;
        // Whole seconds; a difference in either direction makes the entry stale, so putting back
        // an older file also recompiles.
        long long sourceMtime = 0;
    };

    // Gives 0 when stat fails.
    long long modificationSeconds (const std::string& path)
    {
        struct stat st {};
        if (::stat (path.c_str(), &st) != 0)
            return 0;
        return static_cast<long long> (st.st_mtime);
    }

    // A Faust source is a few kilobytes; nothing past this is read.
    constexpr juce::int64 maxDspSourceBytes = juce::int64 (8) << 20;

    // Where a design's source may be, each with the folder it must stay inside
    // (the project root, or the packaged payload): a link out of it is not
    // followed, and a pipe or a device put in a source's place is never read.
    struct SourcePlace
    {
        std::string path;
        juce::File fence;
    };

    // Lists candidates in order of priority without checking that they exist; findSourcePlace
    // takes the first that opens.
    std::vector<SourcePlace> sourcePlaces (const std::string& name, const juce::File& projectRoot)
    {
        std::vector<SourcePlace> places;
        if (const auto root = base::envValue ("MIVODAW_ROOT"); ! root.empty())
            places.push_back ({ root + "/instruments/" + name + ".dsp", juce::File (juce::String (root)) });
        // A default-constructed File means there is no project root.
        if (projectRoot != juce::File())
            places.push_back ({ projectRoot.getChildFile ("instruments").getFullPathName().toStdString() + "/" + name + ".dsp", projectRoot });
        if (base::envIsSet ("APPDIR"))
        {
            const auto payload = base::envValue ("APPDIR") + "/usr/share/mivodaw-payload";
            places.push_back ({ payload + "/instruments/" + name + ".dsp", juce::File (juce::String (payload)) });
        }
        return places;
    }

    base::ProducerFile openSource (const SourcePlace& place)
    {
        return base::ProducerFile::openInRoot (juce::File (juce::String (place.path)), place.fence, maxDspSourceBytes);
    }

    // Empty text stands for a failed open or read as well as for an empty file.
    std::string readSource (const SourcePlace& place)
    {
        auto opened = openSource (place);
        juce::MemoryBlock bytes;
        if (! opened.isOpen() || ! opened.readAll (bytes))
            return {};
        // The size is passed explicitly because the block is raw bytes with no terminating zero to
        // rely on.
        return std::string (static_cast<const char*> (bytes.getData()), bytes.getSize());
    }

    // The folder part of a path: "/a/b.dsp" gives "/a", "/b.dsp" gives "/", and "b.dsp" gives ".".
    std::string folderOf (const std::string& path)
    {
        const auto slash = path.rfind ('/');
        if (slash == std::string::npos)
            return ".";
        return slash == 0 ? std::string ("/") : path.substr (0, slash);
    }
} // namespace

namespace
{
    // The first place whose source opens.
    std::optional<SourcePlace> findSourcePlace (const std::string& name, const juce::File& projectRoot)
    {
        // Refused before the name is joined into a path, so a name cannot select a subfolder:
        // "fx/echo" finds nothing.
        if (name.find ('/') != std::string::npos)
            return {};
        // The file opened here serves only as a probe and is closed again at once; createJitDsp
        // opens the place anew to read it.
        for (auto& place : sourcePlaces (name, projectRoot))
            if (openSource (place).isOpen())
                return place;
        return {};
    }
} // namespace

std::string findDspSource (const std::string& name, const juce::File& projectRoot)
{
    const auto place = findSourcePlace (name, projectRoot);
    return place ? place->path : std::string();
}

::dsp* createJitDsp (const std::string& name, const juce::File& projectRoot, std::string& error)
{
    const auto place = findSourcePlace (name, projectRoot);
    const std::string path = place ? place->path : std::string();
    if (path.empty())
    {
        error = "no instruments/" + name + ".dsp found for JIT";
        return nullptr;
    }
    // Taken before the text is read. If the file is saved in between, the entry keeps the older
    // time, and the next call sees the difference and compiles again.
    const long long mtime = modificationSeconds (path);

    // Process-wide; never destroyed, so factories are not released while
    // the program exits.
    static std::mutex& cacheMutex = *new std::mutex();
    static auto& cache = *new std::map<std::string, JitEntry>();
    // Runs once, on the first call that gets this far, so multi-thread support is started before
    // any factory is created here. Later changes of the library path variable have no effect.
    static const std::string faustLibPath = []
    {
        startMTDSPFactories(); // instances are made and deleted on more than one thread
        const auto v = base::envValue ("MIVODAW_FAUST_LIB_PATH");
        return base::envIsSet ("MIVODAW_FAUST_LIB_PATH") ? v : std::string ("/usr/share/faust");
    }();

    // Locals are destroyed in reverse order, so this must stay declared before the lock guard;
    // swapped, an unused old factory would be deleted while the mutex is held.
    std::shared_ptr<JitFactory> stale; // released after the lock, when no instance holds it
    // Held through the compilation too, so a second caller for the same name waits and then finds
    // the finished entry instead of compiling it again. Callers for other names wait as well.
    std::lock_guard<std::mutex> lock (cacheMutex);

    auto it = cache.find (name);
    if (it != cache.end() && it->second.sourceMtime != mtime)
    {
        // Moved out before the erase, which would otherwise drop the cache's share under the lock.
        stale = std::move (it->second.factory);
        cache.erase (it);
        it = cache.end();
    }

    if (it == cache.end())
    {
        const std::string text = readSource (*place);
        const std::string folder = folderOf (path);
        // The library folder is searched before the source's own folder, which lets a design
        // import files lying beside it. The count of 4 passed below must match this array, and
        // both strings must outlive the call.
        const char* argv[] = { "-I", faustLibPath.c_str(), "-I", folder.c_str() };
        std::string message;
        interpreter_dsp_factory* factory = createInterpreterDSPFactoryFromString (name, text, 4, argv, message);
        // Nothing is cached on failure, so the next request compiles again. A stale entry is
        // already gone by now, so the previous version is not handed out in its place.
        if (factory == nullptr)
        {
            error = message;
            std::fprintf (stderr, "[fxdbg] JIT %s FAILED: %s\n", name.c_str(), message.c_str());
            return nullptr;
        }
        it = cache.emplace (name, JitEntry { std::make_shared<JitFactory> (factory), mtime }).first;
    }

    if (base::envIsSet ("MIVODAW_FX_DEBUG"))
        std::fprintf (stderr, "[fxdbg] JIT %s (interpreter, %s)\n", name.c_str(), path.c_str());

    ::dsp* instance = it->second.factory->factory->createDSPInstance();
    // The factory stays cached here, so a later call tries for an instance without compiling
    // again.
    if (instance == nullptr)
    {
        error = "the compiled design gave no instance";
        return nullptr;
    }
    // The wrapper takes over the raw instance and a share of the factory; the caller owns the
    // wrapper.
    return new JitDsp (it->second.factory, instance);
}

juce::StringArray listFaustFxFiles (const juce::File& root)
{
    return base::ProjectPaths { root }.faustFxNames();
}

namespace faust
{
    int liveJitFactoryCount() { return liveFactories.load(); }
} // namespace faust

// The destructor is virtual, so for a JitDsp this also gives up its share of the factory.
void FaustDspDeleter::operator() (::dsp* d) const noexcept { delete d; }

FaustDspBuild buildFaustDsp (const std::string& name, const juce::File& projectRoot)
{
    FaustDspBuild b;
    if (::dsp* d = createBuiltInDsp (name))
    {
        // A built-in design wins over a source file of the same name, and error stays empty.
        b.dsp.reset (d);
        b.builtIn = true;
        return b;
    }
    b.dsp.reset (createJitDsp (name, projectRoot, b.error));
    if (b.dsp == nullptr && base::envIsSet ("MIVODAW_FX_DEBUG"))
        std::fprintf (stderr, "[fxdbg] JIT failed for %s: %s\n", name.c_str(), b.error.c_str());
    return b;
}
} // namespace mivodaw

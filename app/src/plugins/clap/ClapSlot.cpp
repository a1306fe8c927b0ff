/*
 * Loads one plug-in from a CLAP bundle and runs stereo audio through it for an effect slot. A
 * bundle name is first resolved to a real path and matched against the permitted folders, and that
 * resolved path is what gets opened. Loading, activating and processing must happen in that order,
 * and teardown undoes them in reverse, because the plug-in's code lives inside the loaded library.
 * ClapSlotCore owns one instance, reloads it when the chosen file or index changes, and blends its
 * output with the dry signal. When the plug-in cannot process, the input is copied through in
 * place of its output.
 */
#include "ClapSlot.h"
#include "ClapAbi.h"
#include "base/Env.h"
#include <dlfcn.h>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace mivodaw::plugins
{
using namespace mivodaw::clapabi;

// Owns one open library and the one plug-in created from it. Both entry and plugin point at things
// belonging to the library, so neither may be used after dlclose.
struct clapslot_instance
{
    void* library = nullptr;
    const clap_plugin_entry* entry = nullptr;
    const clap_plugin* plugin = nullptr;
    std::string name;
    // processing is set only once active is true. clapslot_process needs both, and teardown checks
    // each one to know which stop calls are due.
    bool active = false;
    bool processing = false;
    // Running sample count handed to the plug-in. It carries on across a reactivation, since only
    // creating the instance sets it to 0.
    std::int64_t steadyTime = 0;
    int maxFrames = 0;
    // The plug-in works on these copies and not on the caller's memory. clapslot_activate sizes
    // them to maxFrames, which bounds each piece in clapslot_process.
    std::vector<float> inL, inR, outL, outR;
};

namespace
{
    // This host offers no extensions, so each query gets null, and the plug-in's requests to the
    // host are ignored.
    const void* hostGetExtension (const clap_host*, const char*) { return nullptr; }
    void hostRequest (const clap_host*) {}

    // Has static lifetime because a plug-in may keep the host pointer it gets at creation for as
    // long as it exists.
    const clap_host hostRecord { hostInterfaceVersion, nullptr, "MIVO DAW", "MIVO DAW", "https://localhost/mivodaw",
                                 "1.0", hostGetExtension, hostRequest, hostRequest, hostRequest };

    std::uint32_t noEventsSize (const clap_input_events*) { return 0; }
    const clap_event_header* noEventsGet (const clap_input_events*, std::uint32_t) { return nullptr; }
    // Answers true, so the plug-in sees its event as accepted although it is discarded.
    bool dropEvent (const clap_output_events*, const clap_event_header*) { return true; }

    // The plug-in is given real but empty event lists, so it can call size, get and try_push
    // without meeting a null list.
    const clap_input_events emptyInput { nullptr, noEventsSize, noEventsGet };
    const clap_output_events droppingOutput { nullptr, dropEvent };

    void fail (char* error, std::size_t size, const std::string& text)
    {
        // snprintf cuts a long text to fit and still terminates it. A null or zero-sized buffer
        // just loses the message.
        if (error != nullptr && size > 0)
            std::snprintf (error, size, "%s", text.c_str());
    }

    juce::String realPath (const juce::String& path)
    {
        char buffer[PATH_MAX];
        // realpath needs each part of the path to exist, so a missing file gives an empty string,
        // which callers treat as not found.
        if (::realpath (path.toRawUTF8(), buffer) == nullptr)
            return {};
        return juce::String::fromUTF8 (buffer);
    }
} // namespace

std::vector<juce::File> allowedClapFolders (const juce::File& projectRoot)
{
    juce::StringArray candidates;
    candidates.add (juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".clap").getFullPathName());
    candidates.add ("/usr/lib/clap");
    candidates.add ("/usr/local/lib/clap");
    // CLAP_PATH may hold several folders separated by colons. For "/opt/a:rel:/opt/b" the loop
    // below drops "rel", because only absolute entries are kept.
    candidates.addTokens (juce::String::fromUTF8 (base::envValue ("CLAP_PATH").c_str()), ":", "");
    if (projectRoot != juce::File())
        candidates.add (projectRoot.getChildFile ("plugins/clap").getFullPathName());

    std::vector<juce::File> folders;
    for (const auto& c : candidates)
        if (c.startsWithChar ('/'))
            if (const auto resolved = realPath (c); resolved.isNotEmpty() && juce::File (resolved).isDirectory())
                folders.emplace_back (resolved);
    return folders;
}

// Both the asked path and the permitted folders go through realPath, so the comparison is between
// real locations. On failure the reason is filled in and the result is empty.
juce::String resolveClapBundle (const juce::String& id, const juce::File& projectRoot, juce::String& reason)
{
    if (id.isEmpty())
    {
        reason = "no bundle named";
        return {};
    }
    // A relative id only has meaning under a project folder, while an absolute one can still match
    // the other folders without a project.
    if (! id.startsWithChar ('/') && projectRoot == juce::File())
    {
        reason = "no project folder to find " + id + " in";
        return {};
    }
    const auto asked = id.startsWithChar ('/') ? juce::File (id) : projectRoot.getChildFile ("plugins/clap").getChildFile (id);
    const auto resolved = realPath (asked.getFullPathName());
    if (resolved.isEmpty())
    {
        reason = "no such bundle: " + asked.getFullPathName();
        return {};
    }
    // The added slash makes the match end at a folder boundary: "/usr/lib/clap-extra/x.clap" does
    // not count as inside "/usr/lib/clap". A link /usr/lib/clap/x.clap that points to /opt/x.clap
    // resolves to /opt and is refused unless that folder is listed too.
    for (const auto& folder : allowedClapFolders (projectRoot))
        if (resolved.startsWith (folder.getFullPathName() + "/"))
            return resolved;
    reason = "refused: " + resolved
             + " is outside the CLAP plug-in folders (~/.clap, /usr/lib/clap, /usr/local/lib/clap, $CLAP_PATH, "
               "<project>/plugins/clap)";
    return {};
}

clapslot_instance* clapslot_load (const char* bundlePath, const juce::File& projectRoot, int pluginIndex, char* error,
                                  std::size_t errorSize)
{
    juce::String reason;
    // A null path becomes an empty id, which is answered with "no bundle named".
    const auto path = resolveClapBundle (juce::String::fromUTF8 (bundlePath != nullptr ? bundlePath : ""), projectRoot, reason);
    if (path.isEmpty())
    {
        fail (error, errorSize, reason.toStdString());
        return nullptr;
    }

    // RTLD_NOW binds all functions at once, so an unresolved one fails here with a message and not
    // later in the middle of a call.
    void* library = ::dlopen (path.toRawUTF8(), RTLD_NOW);
    if (library == nullptr)
    {
        const char* why = ::dlerror();
        fail (error, errorSize, std::string ("dlopen failed: ") + (why != nullptr ? why : "?"));
        return nullptr;
    }
    // The symbol is the entry structure itself, not a function, so its address is used directly.
    const auto* entry = static_cast<const clap_plugin_entry*> (::dlsym (library, entrySymbol));
    if (entry == nullptr)
    {
        ::dlclose (library);
        fail (error, errorSize, "no clap_entry symbol");
        return nullptr;
    }
    // After a failed init the library is closed without deinit, since deinit pairs only with an
    // init that succeeded.
    if (entry->init == nullptr || ! entry->init (path.toRawUTF8()))
    {
        ::dlclose (library);
        fail (error, errorSize, "entry.init failed");
        return nullptr;
    }
    // For failures after entry->init has succeeded. deinit must run before dlclose because its
    // code is in the library. The null it returns becomes the result of clapslot_load.
    auto closeWith = [&] (const char* why)
    {
        if (entry->deinit != nullptr)
            entry->deinit();
        ::dlclose (library);
        fail (error, errorSize, why);
        return nullptr;
    };

    const auto* factory = entry->get_factory != nullptr
                              ? static_cast<const clap_plugin_factory*> (entry->get_factory (pluginFactoryId))
                              : nullptr;
    const std::uint32_t count = factory != nullptr && factory->get_plugin_count != nullptr ? factory->get_plugin_count (factory) : 0;
    if (factory == nullptr || count == 0)
        return closeWith ("no plugin factory / zero plugins");

    // An index outside the bundle falls back to the first plug-in: with 3 plug-ins, -1 and 3 both
    // give 0, while 2 stays 2. The sign is tested first, so a negative value is never cast.
    const std::uint32_t index = pluginIndex < 0 || static_cast<std::uint32_t> (pluginIndex) >= count ? 0u : static_cast<std::uint32_t> (pluginIndex);
    const auto* descriptor = factory->get_plugin_descriptor != nullptr ? factory->get_plugin_descriptor (factory, index) : nullptr;
    if (descriptor == nullptr)
        return closeWith ("null descriptor");

    const auto* plugin = factory->create_plugin != nullptr ? factory->create_plugin (factory, &hostRecord, descriptor->id) : nullptr;
    if (plugin == nullptr)
        return closeWith ("create_plugin returned null");

    // A plug-in whose init fails still exists and has to be destroyed before its library is
    // closed.
    if (plugin->init == nullptr || ! plugin->init (plugin))
    {
        if (plugin->destroy != nullptr)
            plugin->destroy (plugin);
        return closeWith ("plugin.init failed");
    }

    // Created only after each step has succeeded, so the failure paths above have no instance to
    // free.
    auto* instance = new clapslot_instance();
    instance->library = library;
    instance->entry = entry;
    instance->plugin = plugin;
    instance->name = descriptor->name != nullptr ? descriptor->name : "";
    return instance;
}

bool clapslot_activate (clapslot_instance* s, int maxFrames, double sampleRate)
{
    if (s == nullptr)
        return false;
    const auto* p = s->plugin;
    // CLAP wants processing stopped before deactivation, and the plug-in inactive before activate
    // may be called again with another rate or size.
    if (s->processing && p->stop_processing != nullptr)
        p->stop_processing (p);
    if (s->active && p->deactivate != nullptr)
        p->deactivate (p);
    // Cleared before the new attempt, so if activate fails the instance counts as inactive and
    // clapslot_process copies the input through.
    s->processing = s->active = false;

    const int frames = maxFrames < 1 ? 512 : maxFrames;
    if (p->activate == nullptr || ! p->activate (p, sampleRate, 1, static_cast<std::uint32_t> (frames)))
        return false;
    s->active = true;
    // A plug-in without start_processing counts as started. If the call answers false, the
    // instance stays active but clapslot_process passes the dry signal.
    s->processing = p->start_processing != nullptr ? p->start_processing (p) : true;
    s->maxFrames = frames;
    // Reserved here, away from the audio thread, and zeroed so that no output of an earlier
    // activation remains.
    for (auto* b : { &s->inL, &s->inR, &s->outL, &s->outR })
        b->assign (static_cast<size_t> (frames), 0.0f);
    return true;
}

void clapslot_process (clapslot_instance* s, const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                       int n) noexcept
{
    auto passThrough = [&] (int from, int count)
    {
        std::copy (inLeft + from, inLeft + from + count, outLeft + from);
        std::copy (inRight + from, inRight + from + count, outRight + from);
    };
    if (n < 1)
        return;
    if (s == nullptr || ! s->active || ! s->processing || s->plugin->process == nullptr || s->maxFrames < 1)
    {
        passThrough (0, n);
        return;
    }

    for (int done = 0; done < n;)
    {
        // With maxFrames 512 and n 1200 the pieces are 512, 512 and 176 samples, so the plug-in
        // never gets more than it was activated for.
        const int len = std::min (s->maxFrames, n - done);
        std::copy (inLeft + done, inLeft + done + len, s->inL.data());
        std::copy (inRight + done, inRight + done + len, s->inR.data());
        float* ins[2] = { s->inL.data(), s->inR.data() };
        float* outs[2] = { s->outL.data(), s->outR.data() };
        // Only the 32-bit sample pointers are given. The null in second place is the 64-bit set,
        // which this host does not supply.
        clap_audio_buffer input { ins, nullptr, 2, 0, 0 };
        clap_audio_buffer output { outs, nullptr, 2, 0, 0 };
        clap_process process {};
        process.steady_time = s->steadyTime;
        process.frames_count = static_cast<std::uint32_t> (len);
        // A null transport tells the plug-in that the host is free running, so it gets no tempo or
        // song position.
        process.transport = nullptr;
        process.audio_inputs = &input;
        process.audio_outputs = &output;
        process.audio_inputs_count = 1;
        process.audio_outputs_count = 1;
        process.in_events = &emptyInput;
        process.out_events = &droppingOutput;
        const auto status = s->plugin->process (s->plugin, &process);
        // Time moves on even when the piece fails, which keeps the count in step with the audio
        // that has passed.
        s->steadyTime += len;
        // An error replaces just this piece with the input, and the next piece is offered to the
        // plug-in again. Other status values use the plug-in's output.
        if (status == processError)
            passThrough (done, len);
        else
        {
            std::copy (s->outL.data(), s->outL.data() + len, outLeft + done);
            std::copy (s->outR.data(), s->outR.data() + len, outRight + done);
        }
        done += len;
    }
}

// Undoes loading in reverse: stop, deactivate, destroy, deinit, then close. Closing earlier would
// remove the code that the remaining calls run.
void clapslot_destroy (clapslot_instance* s)
{
    if (s == nullptr)
        return;
    const auto* p = s->plugin;
    if (s->processing && p->stop_processing != nullptr)
        p->stop_processing (p);
    if (s->active && p->deactivate != nullptr)
        p->deactivate (p);
    if (p->destroy != nullptr)
        p->destroy (p);
    if (s->entry->deinit != nullptr)
        s->entry->deinit();
    ::dlclose (s->library);
    delete s;
}

// The pointer refers to the instance's own string and is valid only until clapslot_destroy.
const char* clapslot_name (const clapslot_instance* s) { return s != nullptr ? s->name.c_str() : ""; }

// ---------------------------------------------------------------------------

ClapSlotCore::~ClapSlotCore() { clapslot_destroy (instance); }

void ClapSlotCore::initialise (const juce::String& file, int index, double sampleRate, int blockSize)
{
    // The same size serves the activation and the wet buffers, so a piece cut by process fits the
    // plug-in's maximum.
    const int frames = juce::jmax (64, blockSize);
    // An empty file name loads nothing and leaves a current instance in place, which is then
    // reactivated below. After a failed load instance is null, so the same file is tried again on
    // the next call.
    if (file.isNotEmpty() && ! (instance != nullptr && file == loadedPath && index == loadedIndex))
    {
        char error[256] {};
        auto* loaded = clapslot_load (file.toRawUTF8(), root, index, error, sizeof (error));
        // The old instance goes even when the new load failed, so the slot never keeps running a
        // plug-in other than the one last asked for.
        clapslot_destroy (instance);
        instance = loaded;
        loadedPath = file;
        loadedIndex = index;
        if (instance == nullptr)
            std::fprintf (stderr, "[clap] LOAD FAILED %s: %s\n", file.toRawUTF8(), error);
    }
    if (instance != nullptr)
    {
        // A failed activation keeps the instance, so isLoaded stays true while the audio passes
        // through dry.
        if (! clapslot_activate (instance, frames, sampleRate))
            std::fprintf (stderr, "[clap] activate failed for %s\n", file.toRawUTF8());
        else if (base::envIsSet ("MIVODAW_FX_DEBUG"))
            std::fprintf (stderr, "[clap] %s up (%.0f Hz, block %d)\n", clapslot_name (instance), sampleRate, frames);
    }
    wetLeft.assign (static_cast<size_t> (frames), 0.0f);
    wetRight.assign (static_cast<size_t> (frames), 0.0f);
}

void ClapSlotCore::process (juce::AudioBuffer<float>& dest, int start, int n, float mix) noexcept
{
    if (instance == nullptr || n <= 0 || dest.getNumChannels() < 1 || wetLeft.empty())
        return;
    const int channels = dest.getNumChannels();
    const float m = juce::jlimit (0.0f, 1.0f, mix);
    const int piece = static_cast<int> (wetLeft.size());
    for (int done = 0; done < n;)
    {
        const int len = juce::jmin (piece, n - done);
        const float* inL = dest.getReadPointer (0, start + done);
        // A mono buffer feeds its one channel to both inputs, and only the left wet output is
        // mixed back.
        const float* inR = dest.getReadPointer (channels > 1 ? 1 : 0, start + done);
        clapslot_process (instance, inL, inR, wetLeft.data(), wetRight.data(), len);
        for (int c = 0; c < juce::jmin (channels, 2); ++c)
        {
            float* d = dest.getWritePointer (c, start + done);
            const float* wet = c == 0 ? wetLeft.data() : wetRight.data();
            for (int i = 0; i < len; ++i)
                d[i] = wet[i] * m + d[i] * (1.0f - m);
        }
        done += len;
    }
}
} // namespace mivodaw::plugins

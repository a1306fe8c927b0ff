/*
 * Writes song values into plug-in parameters and turns an sfz reference into a program path. Null
 * plug-ins and unmatched parameter names are passed over silently, while resolveSfzProgram reports
 * failure through its result. Its parsed library index is kept in a static cache without a lock,
 * so calls must stay on one thread.
 */
#include "bridge/ParamHelpers.h"
#include "base/Env.h"
#include "base/Json.h"
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace mivodaw
{
void setPluginParameter (audio::Plugin* plugin, const char* paramID, float value)
{
    if (plugin == nullptr)
        return;

    if (auto* p = plugin->getAutomatableParameterByID (paramID))
        p->setParameter (value, juce::sendNotification);
}

//==============================================================================
namespace
{
// "Filter Cutoff (Hz)" becomes "filtercutoffhz", so a song may write "cutoff" or "filter_cutoff"
// and still find it.
juce::String normalisedParamKey (const juce::String& text)
{
    return text.toLowerCase().retainCharacters ("abcdefghijklmnopqrstuvwxyz0123456789");
}
} // namespace

void applyPluginParams (juce::AudioProcessor* processor, const ParamMap& params)
{
    if (processor == nullptr)
        return;

    const bool debug = base::envIsSet ("MIVODAW_FX_DEBUG");
    const auto& parameters = processor->getParameters();

    for (const auto& [name, number] : params)
    {
        const auto key = normalisedParamKey (name);
        juce::AudioProcessorParameter* match = nullptr;

        for (auto* p : parameters)
        {
            const auto candidate = normalisedParamKey (p->getName (64));

            // The first hit in the processor's order wins, even if a later name is equal: "gain"
            // takes "Input Gain" when that comes before "Gain".
            if (candidate == key || candidate.contains (key))
            {
                match = p;
                break;
            }
        }

        if (match == nullptr)
            continue;

        float normalised = match->getValueForText (juce::String (number, 6, false));

        // An answer of 0 may mean that the text was not understood, so a non-zero number is then
        // used directly: 0.7 stays 0.7 and 440 becomes 1. A number of 0 keeps the answer 0.
        if (normalised == 0.0f && number != 0.0f)
            normalised = juce::jlimit (0.0f, 1.0f, number);

        if (debug)
            std::fprintf (stderr, "[fxdbg] param '%s' -> '%s' raw=%f norm=%f\n", name.toRawUTF8(),
                          match->getName (64).toRawUTF8(), (double) number, (double) normalised);

        match->setValueNotifyingHost (normalised);
    }
}

//==============================================================================
namespace
{
// The parsed installed.json with the file's modification time as its stamp
// (-1 before the first use, 0 while the file is missing). Message thread.
struct InstalledLibraryCache
{
    juce::int64 stamp = -1;
    juce::var parsed;
};

InstalledLibraryCache& installedLibrary()
{
    static InstalledLibraryCache cache;
    return cache;
}

bool isAbsoluteReference (const juce::String& text)
{
    return text.startsWith ("/") || text.startsWith ("~");
}
} // namespace

bool resolveSfzProgram (const juce::File& library, const juce::String& reference, juce::String& path, float& gainDb)
{
    const auto trimmed = reference.trim();

    if (trimmed.isEmpty())
        return false;

    if (reference.endsWithIgnoreCase (".sfz"))
    {
        const auto file = isAbsoluteReference (reference) ? juce::File (reference) : library.getChildFile (reference);

        if (! file.existsAsFile())
            return false;

        path = file.getFullPathName();
        return true;
    }

    auto& cache = installedLibrary();
    const auto installed = library.getChildFile ("installed.json");
    const juce::int64 stamp = installed.existsAsFile() ? installed.getLastModificationTime().toMilliseconds() : 0;

    // The initial -1 differs from any stamp computed here, so the first call parses. A missing
    // file has stamp 0 and is tried once, then not again until a file appears.
    if (stamp != cache.stamp)
    {
        cache.parsed = base::parseJsonFile (installed);
        cache.stamp = stamp;
    }

    const auto programs = cache.parsed.getProperty ("programs", {});

    if (! programs.isObject())
        return false;

    const auto program = programs.getProperty (juce::Identifier (reference), {});

    // An unknown program comes back as the void default, which has no object, so it ends here
    // along with entries of another type.
    if (program.getDynamicObject() == nullptr)
        return false;

    const auto file = library.getChildFile (program.getProperty ("sfz", "").toString());

    if (! file.existsAsFile())
        return false;

    // Outputs are assigned after the last check, so a false result leaves the caller's values
    // alone. A program without "gainDb" sets the gain to 0, whereas the ".sfz" branch above does
    // not touch it.
    path = file.getFullPathName();
    gainDb = (float) (double) program.getProperty ("gainDb", 0.0);
    return true;
}
} // namespace mivodaw

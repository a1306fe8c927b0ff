/*
 * Loads a kit folder into a sampler from its kit.json. Plain samples go in first; velocity layers
 * follow only when the caller supplies a note map, which then tells which sampler notes stand for
 * a played note. Both passes share one running index that has to match the order in which the
 * target accepted sounds, because setSoundParams and setSoundOpenEnded address a sound by it.
 */
#include "bridge/SampleKit.h"
#include "base/Json.h"
#include "base/ProducerFile.h"
#include "base/Threads.h"
#include <algorithm>

namespace mivodaw
{
std::map<juce::String, KitNoteMap>& kitNoteCache()
{
    // The static map has no lock of its own, hence the thread check on each access.
    MIVODAW_ASSERT_MESSAGE_THREAD;
    static std::map<juce::String, KitNoteMap> cache;
    return cache;
}

bool isPlainKitName (const juce::String& kitName)
{
    return kitName.isNotEmpty() && ! kitName.containsAnyOf ("/\\") && kitName != "." && kitName != "..";
}

void loadSampleKit (SampleKitTarget& sampler, const juce::File& kitsFolder, const juce::String& kitName, KitNoteMap* noteMap)
{
    // The name comes from song text: it may only name a folder inside kits/.
    if (! isPlainKitName (kitName))
        return;

    if (kitsFolder == juce::File())
        return;

    // The kit folder, its kit.json and its samples are read only inside the
    // project root that holds kits/.
    const auto root = kitsFolder.getParentDirectory();
    const auto folder = kitsFolder.getChildFile (kitName);
    const auto kit = base::parseJsonFile (folder.getChildFile ("kit.json"), root);
    const auto sampleOfRoot = [&root] (const juce::File& f) {
        // A file is used only if it exists and rootEntryRefusal gives no reason against it; other
        // entries are passed over silently.
        return f.existsAsFile() && base::ProducerFile::rootEntryRefusal (f, root).isEmpty();
    };
    const auto samples = kit.getProperty ("samples", {});

    if (! samples.isArray())
        return;

    const bool openEnded = (bool) kit.getProperty ("openEnded", false);
    int index = 0;

    for (const auto& element : *samples.getArray())
    {
        const auto file = folder.getChildFile (element.getProperty ("file", "").toString());

        if (! sampleOfRoot (file))
            continue;

        const auto error = sampler.addSound (file.getFullPathName(), file.getFileNameWithoutExtension(), 0.0, 0.0,
                                             (float) (double) element.getProperty ("gainDb", 0.0));

        // Leaving here also skips the velocity layers and the cache, so the caller's note map
        // stays as it was.
        if (error.isNotEmpty())
            return;

        // The index moves on only after an accepted sound, so skipped files leave no gap in the
        // numbering.
        sampler.setSoundParams (index, (int) element.getProperty ("keyNote", 60), (int) element.getProperty ("minNote", 0),
                                (int) element.getProperty ("maxNote", 127));
        sampler.setSoundOpenEnded (index, openEnded);
        ++index;
    }

    if (noteMap == nullptr)
        return;

    // Notes 100..127 are shared by the layers of the whole kit, which caps them at 28 files. A
    // first layer with one file and two rr entries gets 100, 101 and 102.
    int nextNote = 100;
    const auto velLayers = kit.getProperty ("velLayers", {});

    if (auto* elements = velLayers.getArray())
    {
        for (const auto& element : *elements)
        {
            const int note = element.getProperty ("note", -1);
            const auto layers = element.getProperty ("layers", {});

            if (! layers.isArray() || layers.getArray()->isEmpty() || note < 0)
                continue;

            std::vector<KitLayer> kept;

            for (const auto& layer : *layers.getArray())
            {
                juce::StringArray names;
                names.add (layer.getProperty ("file", "").toString());

                if (auto* rr = layer.getProperty ("rr", {}).getArray())
                    for (const auto& r : *rr)
                        names.add (r.toString());

                KitLayer kitLayer;
                const auto gainDb = (float) (double) layer.getProperty ("gainDb", 0.0);

                for (const auto& name : names)
                {
                    const auto file = folder.getChildFile (name);

                    if (! sampleOfRoot (file) || nextNote > 127)
                        continue;

                    // Unlike a refused plain sound, a refused layer file costs only itself;
                    // neither its note nor its index is used up.
                    if (sampler.addSound (file.getFullPathName(), file.getFileNameWithoutExtension(), 0.0, 0.0, gainDb).isNotEmpty())
                        continue;

                    sampler.setSoundParams (index, nextNote, nextNote, nextNote);
                    sampler.setSoundOpenEnded (index, openEnded);
                    kitLayer.notes.push_back (nextNote);
                    ++nextNote;
                    ++index;
                }

                if (! kitLayer.notes.empty())
                {
                    // Without a velHi the layer reaches 1.01, just above full velocity 1.0.
                    kitLayer.velHi = juce::jlimit (0.0, 1.01, (double) layer.getProperty ("velHi", 1.01));
                    kept.push_back (std::move (kitLayer));
                }
            }

            // Layers with equal limits keep their kit.json order.
            std::stable_sort (kept.begin(), kept.end(), [] (const KitLayer& a, const KitLayer& b) { return a.velHi < b.velHi; });

            // A note listed twice keeps its later entry; a note with no loaded file gets none.
            if (! kept.empty())
                (*noteMap)[note] = std::move (kept);
        }
    }

    // Stored even if no layer was loaded, replacing the kit's earlier entry.
    kitNoteCache()[kitName] = *noteMap;
}
} // namespace mivodaw

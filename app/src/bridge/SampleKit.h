#pragma once
// Sample kits: a folder kits/<kit name> of the project root with a kit.json
// and audio files, loaded into the engine's sampler. Plain sounds answer
// their key ranges; velocity layers get one sampler note each (100..127) and
// a note map that the MIDI clip filler uses to pick the layer and the next
// round-robin file of a played note.
//
// kit.json: { "samples": [ { "file", "gainDb", "keyNote", "minNote", "maxNote" } ],
//             "openEnded": bool,
//             "velLayers": [ { "note", "layers": [ { "file", "rr": [..], "gainDb", "velHi" } ] } ] }
#include <juce_core/juce_core.h>
#include <map>
#include <vector>

namespace mivodaw
{
struct KitLayer
{
    double velHi = 1.01;    // the highest velocity (0..1) the layer answers
    std::vector<int> notes; // sampler notes of the layer's files, in round-robin order

    bool operator== (const KitLayer&) const = default;
};

// Played note -> its velocity layers in ascending velHi order.
using KitNoteMap = std::map<int, std::vector<KitLayer>>;

// Kit name -> the last note map built for it. One per process; message thread only.
std::map<juce::String, KitNoteMap>& kitNoteCache();

// What the loader needs of a sampler. The engine's sampler is adapted to it;
// tests use their own.
class SampleKitTarget
{
public:
    virtual ~SampleKitTarget() = default;
    // An error text, empty on success.
    virtual juce::String addSound (const juce::String& path, const juce::String& name,
                                   double startSeconds, double lengthSeconds, float gainDb) = 0;
    virtual void setSoundParams (int index, int keyNote, int minNote, int maxNote) = 0;
    virtual void setSoundOpenEnded (int index, bool openEnded) = 0;
};

// A kit name that names a folder directly inside kits/ (no "/", "\\", "." or "..").
bool isPlainKitName (const juce::String& kitName);

// Loads the kit <kitsFolder>/<kit name> into the target (nothing without a
// kits folder). With a note map, the velocity layers are
// loaded too, the map is filled and a copy stored in kitNoteCache. Stops
// early (keeping what was loaded) when kit.json is missing or broken or when
// the sampler refuses a plain sound; nothing is reported.
void loadSampleKit (SampleKitTarget&, const juce::File& kitsFolder, const juce::String& kitName, KitNoteMap* noteMap);

} // namespace mivodaw

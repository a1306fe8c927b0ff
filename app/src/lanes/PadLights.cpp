/*
 * Works out one velocity per scene from the song's slots and from what is playing, and sends them
 * to a pad controller as notes. The output is picked by name from a device list and opened through
 * a function the caller passes in. No state is kept between calls, so each refresh computes and
 * sends the whole list again.
 */
#include "lanes/PadLights.h"

namespace mivodaw::lanes
{
int padSceneCount (const Song* grid)
{
    int n = 4;
    if (grid != nullptr)
    {
        n = juce::jmax (n, grid->scenes.size());
        for (const auto& t : grid->tracks)
            n = juce::jmax (n, (int) t.slots.size());
    }
    // The cap keeps the notes of refreshPadLights within 36 to 99: a grid of 80 scenes gives 64,
    // so the last note is 36 + 63.
    return juce::jmin (n, 64);
}

bool isPadControllerName (const juce::String& outputName)
{
    const auto name = outputName.toLowerCase();
    for (const char* word : { "launchpad", "apc", "push", "midimix", "pad" })
        if (name.contains (word))
            return true;
    return false;
}

std::unique_ptr<PadOutput> openPadController (const juce::Array<juce::MidiDeviceInfo>& outputs, const PadOpener& open)
{
    if (! open)
        return {};
    for (const auto& d : outputs)
        if (isPadControllerName (d.name))
            if (auto output = open (d))
                return output;
    return {};
}

std::unique_ptr<PadOutput> openMidiPadOutput (const juce::MidiDeviceInfo& d)
{
    auto output = juce::MidiOutput::openDevice (d.identifier);
    if (output == nullptr)
        return {};
    return std::make_unique<MidiPadOutput> (std::move (output));
}

SlotPlaying slotsPlayingIn (audio::Edit* edit)
{
    if (edit == nullptr)
        return {};
    // Holds the bare edit pointer, so the function must not be called once the edit is gone.
    // Tracks are looked up on each call, so added or removed ones are noticed.
    return [edit] (int track, int scene) {
        const auto tracks = audio::getAudioTracks (*edit);
        if (! juce::isPositiveAndBelow (track, tracks.size()))
            return false;
        const auto& slots = tracks[track]->getClipSlotList();
        if (! juce::isPositiveAndBelow (scene, slots.size()) || slots[scene] == nullptr)
            return false;
        auto* clip = slots[scene]->getClip();
        return clip != nullptr && clip->getLaunchHandle()->getPlayingStatus() == audio::LaunchHandle::PlayState::playing;
    };
}

std::vector<int> padVelocities (const Song& song, const Song* grid, const SlotPlaying& playing)
{
    std::vector<int> v;
    const int scenes = padSceneCount (grid);
    for (int s = 0; s < scenes; ++s)
    {
        bool filled = false, plays = false;
        for (int j = 0; j < (int) song.tracks.size(); ++j)
        {
            const auto& slots = song.tracks[(size_t) j].slots;
            filled = filled || (s < (int) slots.size() && slots[(size_t) s].filled);
            // An empty `playing` counts as nothing playing; once one track plays, the others are
            // not asked.
            plays = plays || (playing && playing (j, s));
        }
        v.push_back (plays ? 19 : filled ? 13 : 0);
    }
    return v;
}

void refreshPadLights (PadOutput* out, const Song& song, const Song* grid, const SlotPlaying& playing)
{
    if (out == nullptr)
        return;
    const auto v = padVelocities (song, grid, playing);
    // Zeros are sent too: a note-on with velocity 0 acts as a note-off, so a scene that has
    // emptied is switched off.
    for (int s = 0; s < (int) v.size(); ++s)
        out->sendMessageNow (juce::MidiMessage::noteOn (1, 36 + s, (juce::uint8) v[(size_t) s]));
}
} // namespace mivodaw::lanes

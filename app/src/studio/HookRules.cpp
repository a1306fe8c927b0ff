/*
 * Small stateless rules that turn a song and raw numbers into colours, lane indexes, levels, scope
 * samples and display texts. Input that does not fit gets a fallback value or an empty optional,
 * so callers need few checks of their own.
 */
#include "studio/HookRules.h"
#include "theme/Palette.h"
#include "theme/TrackColour.h"
#include <algorithm>
#include <cstring>

namespace mivodaw::studio
{
juce::Colour hookTrackColour (const Song& song, int index)
{
    if (index >= 0 && index < (int) song.tracks.size())
        return trackColour (song.tracks[(size_t) index], index);
    // No such track: the default colours repeat every ten, so index 12 takes entry 2 and -3 takes
    // entry 3.
    return juce::Colour (defaultTrackColours[(size_t) (std::abs (index) % 10)]);
}

juce::Colour trackColourOrAccent (const Song& song, int index)
{
    if (index >= 0 && index < (int) song.tracks.size())
        return trackColour (song.tracks[(size_t) index], index);
    return theme::accent;
}

std::optional<int> busLaneIndex (int bus, int busCount, int laneCount) noexcept
{
    if (bus < 0 || bus >= busCount || laneCount < busCount)
        return std::nullopt;
    // Buses take the last lanes: with 10 lanes and 2 buses, bus 0 is lane 8 and bus 1 is lane 9.
    return bus + laneCount - busCount;
}

float laneLevelDb (const std::vector<float>& levels, int index) noexcept
{
    return juce::isPositiveAndBelow (index, (int) levels.size()) ? levels[(size_t) index] : -100.0f;
}

std::optional<int> steppedSelection (int trackCount, int selected, int step) noexcept
{
    if (trackCount <= 0)
        return std::nullopt;
    const int start = selected < 0 ? 0 : selected;
    const int n = trackCount;
    // The second modulo keeps a backward step in range: of 4 tracks, stepping -1 from 0 gives -1,
    // then 3. With nothing selected the step counts from track 0, so +1 selects track 1.
    return (((start + step) % n) + n) % n;
}

int syncSourceFor (bool linkEnabled, bool midiClockOut) noexcept
{
    // Link wins when both are on.
    return linkEnabled ? 1 : (midiClockOut ? 2 : 0);
}

//==============================================================================
int copyScopeFrames (const float* ring, int ringSize, int writeIndex, int count, float* left, float* right) noexcept
{
    if (ring == nullptr || ringSize <= 0 || count <= 0)
        return 0;

    // `left` and `right` need room for this many floats; the return value can be lower than
    // `count`.
    const int frames = std::min (count, maxScopeFrames);
    auto wrap = [ringSize] (long long i) { return (int) (((i % ringSize) + ringSize) % ringSize); };
    // The ring holds left and right samples in turn, and the copy ends just before the write
    // index. With a ring of 8, write index 2 and 2 frames, this is -2: the pairs read are 6, 7 and
    // 0, 1.
    const long long first = (long long) writeIndex - 2LL * frames;

    for (int f = 0; f < frames; ++f)
    {
        const int l = wrap (first + 2LL * f);
        const int r = l + 1 < ringSize ? l + 1 : 0;
        left[f] = ring[l];
        right[f] = ring[r];
    }
    return frames;
}

//==============================================================================
juce::String factoryTitleText (const Song& song, const juce::String& songName)
{
    auto text = "MIVO CORE  -  " + (songName.isEmpty() ? juce::String ("untitled") : songName) + "  -  "
                + juce::String (song.bpm) + " BPM";
    if (song.key.isNotEmpty())
        text << "  -  " << song.key;
    return text;
}

juce::String loudnessText (double lufs)
{
    // Values from -0.5 up, and NaN, show as dashes.
    if (lufs < -0.5)
        return juce::String (lufs, 1) + " LUFS";
    return "--";
}

double runwayBeat (double beat) noexcept
{
    // Beats below 1 stop at 0 instead of going negative.
    return std::max (beat - 1.0, 0.0);
}

juce::String runwayStatusText (double beat)
{
    return "-> b" + juce::String (beat, 1) + " (one beat of runway)";
}

int sceneCountFor (const Song* song) noexcept
{
    if (song == nullptr)
        return 4;
    // The longest of the scene list and the tracks' slot lists decides, with 4 as the minimum: 2
    // scenes and a track with 6 slots give 6.
    int count = song->scenes.size();
    for (const auto& t : song->tracks)
        count = std::max (count, (int) t.slots.size());
    return std::max (count, 4);
}
} // namespace mivodaw::studio

/*
 * Turns a pad's note into a stop of everything or a scene launch, calling whichever targets are
 * set.
 */
#include "live/PadScenes.h"

namespace mivodaw::live
{
juce::String padSceneStatus (const Song& song, int scene)
{
    const int names = song.scenes.size();
    return "midi pad -> scene " + (names > 0 ? song.scenes[juce::jlimit (0, names - 1, scene)] : juce::String());
}

int padToScene (int note, const Song& song, const PadSceneTargets& t)
{
    if (song.scenes.isEmpty())
        return 0;
    const int scenes = juce::jmax (4, t.sceneCount ? t.sceneCount() : 4);

    // Tested before the scene range: with 16 or more scenes, note 51 would otherwise launch scene
    // 15.
    if (note == stopPadNote)
    {
        if (t.stopAll)
            t.stopAll();
        if (t.refreshPadLights)
            t.refreshPadLights();
        return 2;
    }

    const int scene = note - 36;
    if (scene < 0 || scene >= scenes)
        return 0;
    if (t.launchScene)
        t.launchScene (scene);
    if (t.status)
        t.status (padSceneStatus (song, scene));
    return 1;
}
} // namespace mivodaw::live

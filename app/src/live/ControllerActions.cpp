/*
 * Maps an action name and value to one of the caller's callbacks. Releases are dropped first, then
 * the name is compared with the known actions; an unknown name does nothing.
 */
#include "live/ControllerActions.h"

namespace mivodaw::live
{
namespace
{
void run (const std::function<void()>& f)
{
    if (f)
        f();
}

bool isButton (const juce::String& action)
{
    for (const char* prefix : { "transport.", "scene.", "select.", "jam." })
        if (action.startsWith (prefix))
            return true;
    return false;
}
} // namespace

// Anything below -1 counts as no selection. With 3 items, 2 wraps to 0.
int nextItemIndex (int selected, int count) noexcept
{
    if (count <= 0)
        return -1;
    return (juce::jmax (-1, selected) + 1) % count;
}

int faderTrackNumber (const juce::String& action)
{
    const auto tail = action.fromLastOccurrenceOf (".", false, false);
    // Six digits at most keep the number well within int.
    if (tail.isEmpty() || ! tail.containsOnly ("0123456789") || tail.length() > 6)
        return 0;
    return tail.getIntValue();
}

void dispatchControllerAction (const juce::String& action, float value, const ControllerTargets& t)
{
    if (isButton (action) && value < 0.5f)
        return;

    // The value is clamped here, so setParameter receives 0..1 whatever the controller sent.
    const auto setParam = [&t, value] (const juce::String& track, const char* param)
    {
        if (t.setParameter)
            t.setParameter (track, param, juce::jlimit (0.0f, 1.0f, value));
    };

    if (action == "jam.toggle")
        run (t.toggleJam);
    else if (action == "jam.vibe.next")
        run (t.nextJamVibe);
    else if (action == "transport.play")
    {
        // Play while already playing is ignored; without an isPlaying callback the transport
        // counts as stopped.
        if (! (t.isPlaying && t.isPlaying()))
            run (t.play);
    }
    else if (action == "transport.stop")
        run (t.stop);
    else if (action == "transport.record")
        run (t.toggleRecord);
    else if (action == "transport.loop")
        run (t.toggleLoop);
    else if (action.startsWith ("fader.track."))
    {
        const int n = faderTrackNumber (action);
        // Without a track count it is 0, so the fader falls outside the range and does nothing.
        const int count = t.trackCount ? t.trackCount() : 0;
        if (n >= 1 && n <= count && t.trackName)
            setParam (t.trackName (n - 1), "volume");
    }
    else if (action == "fader.master")
        setParam ("master", "volume");
    else if (action == "knob.djfilter")
        setParam ("master", "knob");
    else if (action == "scene.next" || action == "scene.prev")
    {
        if (t.stepScene)
            t.stepScene (action.endsWith ("next") ? 1 : -1);
    }
}
} // namespace mivodaw::live

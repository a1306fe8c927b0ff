/*
 * Has the master tap write its recent audio to a new file and reports how that ended. save() makes
 * the request and poll() then reschedules itself until the tap's state leaves 1 or the attempts
 * run out.
 */
#include "RoomLog.h"
#include "base/RootWrites.h"
#include "base/ActivitySink.h"

namespace mivodaw::live
{
void RoomLog::say (const juce::String& text) const
{
    if (status)
        status (text);
}

void RoomLog::save()
{
    auto* tap = findTap ? findTap() : nullptr;
    if (tap == nullptr)
    {
        say ("no master tap yet - open a song first");
        return;
    }
    const double rate = tap->sampleRate();
    // The samples of both channels are counted, so half of them are frames: at 48000 Hz, 48000
    // samples make the 0.5 s needed. Testing the rate first keeps zero out of the division.
    if (rate <= 0.0 || (double) tap->roomValid() * 0.5 / rate < 0.5)
    {
        say ("the room log is empty - play something first (it keeps the last minute)");
        return;
    }
    const auto folder = root.getChildFile ("songs/takes");
    if (! base::makeFolderInRoot (folder))
    {
        say ("the room log was not saved - songs/takes cannot be written");
        return;
    }
    const auto name = songName ? songName() : juce::String();
    const auto target = folder.getNonexistentChildFile ((name.isNotEmpty() ? name : juce::String ("song")) + "_room", ".wav", true);
    tap->requestDump (target, 60.0);
    say ("saving the room's last minute...");
    poll (target, 0);
}

void RoomLog::poll (const juce::File& target, int attempt)
{
    auto* tap = findTap ? findTap() : nullptr;
    const int state = tap != nullptr ? tap->dumpStatus() : 3;
    // The tap is looked up anew at each check, and a missing one reads as failed. Attempt 20
    // schedules nothing more, so a write still running then is reported as failed.
    if (state == 1 && attempt < lastAttempt && later)
    {
        later (retryMs, [this, target, attempt] { poll (target, attempt + 1); });
        return;
    }
    if (state == 2 && target.existsAsFile())
    {
        const auto shown = "songs/takes/" + target.getFileName();
        activitySink().logLine ("[rec] THE ROOM'S LAST MINUTE -> " + shown + " (drag it onto a lane, or ask the producer to use it)");
        say ("room saved -> " + shown);
        return;
    }
    say ("room log save failed (was anything playing?)");
}
} // namespace mivodaw::live

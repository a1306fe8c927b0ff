#include "studio/StudioAgentHooks.h"
#include "base/ActivitySink.h"
#include "song/SongFile.h"
#include "studio/SongSession.h"
#include "studio/TakeStand.h"

namespace mivodaw::studio
{
StudioAgentHooks::StudioAgentHooks (SongSession& s, TakeStand& t) : session (s), stand (t) {}

void StudioAgentHooks::logLine (const juce::String& line) { mivodaw::logLine (line); }

void StudioAgentHooks::showStatus (const juce::String& text)
{
    if (session.hooks.setStatus)
        session.hooks.setStatus (text);
}

void StudioAgentHooks::addChatEntry (int role, const juce::String& text, const juce::StringArray& fields)
{
    activitySink().addLine (role, text, fields);
}

void StudioAgentHooks::showTakePreview (const juce::File& previewFile)
{
    Song preview;
    if (! loadSong (previewFile, preview))
        return; // the next preview tries again

    stand.takeSong = std::move (preview);
    stand.takeStreaming = true;
    if (onTakeChanged)
        onTakeChanged();
}

void StudioAgentHooks::loadTake (const juce::File& takeFile, const juce::var&)
{
    if (session.hooks.loadTake)
    {
        session.hooks.loadTake (takeFile.getFileNameWithoutExtension());
        return;
    }

    Song take;
    if (! loadSong (takeFile, take))
    {
        mivodaw::logLine ("[ui] bad take file");
        return;
    }
    stand.takeSong = std::move (take);
    stand.hasPendingTake = true;
    stand.takeStreaming = false;
    if (onTakeChanged)
        onTakeChanged();
}

void StudioAgentHooks::takeMerged()
{
    session.reloadSongFromDisk();
    stand.hasPendingTake = false;
    stand.takeStreaming = false;
    stand.auditioningTake = false;
    stand.listeningTake = false;
    stand.takeSong = {};
    if (onTakeChanged)
        onTakeChanged();
}

void StudioAgentHooks::runEnded()
{
    if (stand.takeStreaming && ! stand.hasPendingTake)
    {
        stand.takeStreaming = false;
        if (onTakeChanged)
            onTakeChanged();
    }
}

void StudioAgentHooks::showRunning (bool running)
{
    if (onRunning)
        onRunning (running);
}

void StudioAgentHooks::releaseKeep()
{
    if (onKeepReleased)
        onKeepReleased();
}

void StudioAgentHooks::setPromptText (const juce::String& text)
{
    if (onPromptText)
        onPromptText (text);
}

void StudioAgentHooks::otherEvent (const juce::String& kind, const juce::var& event)
{
    if (onOtherEvent)
        onOtherEvent (kind, event);
}
} // namespace mivodaw::studio

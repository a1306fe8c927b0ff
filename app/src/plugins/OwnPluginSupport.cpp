#include "OwnPluginSupport.h"
#include "base/Threads.h"
#include "audioengine/Edit.h"
#include "base/AudioThreadTable.h"

namespace mivodaw::plugins
{
void enrolAudioThread (const audio::PluginRenderContext& rc) noexcept
{
    if (! rc.isRendering)
        mivodaw::rt::noteAudioThread();
}

void GraphRebuildRequest::handleAsyncUpdate() { edit.markGraphDirty(); }

MessageThreadPoller::MessageThreadPoller (std::function<void()> t, int periodMs) : tick (std::move (t))
{
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        startTimer (juce::jmax (1, periodMs));
}

MessageThreadPoller::~MessageThreadPoller() { stopTimer(); }

void MessageThreadPoller::timerCallback()
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    if (tick)
        tick();
}
} // namespace mivodaw::plugins

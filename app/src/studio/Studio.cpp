/*
 * Wires the services to each other once they are all built, and hands the pulse the duties that
 * run on every tick. The wiring is by raw pointers and captures of this, so it relies on the order
 * in which the header declares the members.
 */
#include "studio/Studio.h"
#include "base/ActivitySink.h"
#include "studio/PluginRescanItem.h"
#include "studio/TakeCards.h"
#include "theme/UiClock.h"

namespace mivodaw::studio
{
Studio::Studio (base::ProjectPaths p) : paths (std::move (p)), cards (std::make_unique<CardMaker>())
{
    addDefaultCommands (commandTable);
    addDefaultMenus (commandTable); // the six menus' items, bound by their owners as they bind
    bindPluginRescan (*this);
    // agentHooks is declared after agent and so is destroyed before it, which is why the
    // destructor takes this pointer back first.
    agent.setHooks (&agentHooks);
    agent.currentSong = [this] { return songSession.songName; };
    agent.askContext = [this] { return askContext.build(); };
    askContext.masterPinned = &agent.masterPinned;
}

void Studio::addDuties()
{
    pulse.add ("deferred engine update", Pulse::everyTick(), [this] (juce::uint32 now) { engine.applyDeferredUpdate (now); });
    pulse.add ("autosave", Pulse::everyTick(), [this] (juce::uint32) { songSession.tickSaveCountdown(); });
}

Studio::~Studio()
{
    agent.setHooks (nullptr); // the hooks go before the agent link
}

void Studio::logLine (const juce::String& line) { mivodaw::logLine (line); }
juce::uint32 Studio::nowMs() const { return theme::nowMs(); }
} // namespace mivodaw::studio

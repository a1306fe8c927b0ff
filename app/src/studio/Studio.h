#pragma once
// The open song's services in one place, in the order they are built: the
// status line, the take stand, the engine link, the song session, the agent
// link, the command table, the pulse, the played notes, the selection, the
// hook registry and the view. It is the
// PanelContext the window hands its panels; tests build one without a window (a fake clock through theme's clock, the
// null audio device through MIVODAW_NULL_AUDIO). Message thread.
#include "studio/AskContextSource.h"
#include "studio/PanelContext.h"
#include "studio/Pulse.h"
#include "studio/StudioAgentHooks.h"

namespace mivodaw::studio
{
class Studio : public PanelContext
{
public:
    explicit Studio (base::ProjectPaths);
    ~Studio() override;

    const base::ProjectPaths paths;
    StatusLine statusLine;
    TakeStand takes;
    EngineLink engine { takes };
    SongSession songSession { engine, takes, paths, statusLine };
    AgentLink agent;
    StudioAgentHooks agentHooks { songSession, takes };
    AskContextSource askContext { engine, songSession, takes };
    CommandTable commandTable;
    Pulse pulse;
    PlayedRing playedRing;
    Selection currentSelection;
    HookRegistry hookRegistry;
    ViewState viewState;
    MeterReaders meterReaders;
    MasterTap earsTap { [this] { return engine.getEdit(); } };

    const Song& song() const override { return songSession.song; }
    const Song& songOnShow() const override { return takes.songOnShow (songSession.song); }
    void commit (Song newSong, const juce::String& label) override { songSession.commit (std::move (newSong), label); }
    SongSession& session() override { return songSession; }
    EngineLink& engineLink() override { return engine; }
    AgentLink& agentLink() override { return agent; }
    TakeStand& takeStand() override { return takes; }
    CommandTable& commands() override { return commandTable; }
    void logLine (const juce::String& line) override;
    StatusLine& status() override { return statusLine; }
    HookRegistry& hooks() override { return hookRegistry; }
    ViewState& view() override { return viewState; }
    juce::uint32 nowMs() const override;
    // The take's card components (the window fills the maker).
    CardMaker& cardMaker() override { return *cards; }
    PlayedRing& playedNotes() override { return playedRing; }
    Selection& selection() override { return currentSelection; }
    MeterReaders& meters() override { return meterReaders; }
    MasterTap& masterTap() override { return earsTap; }

    // The services' own pulse duties: the engine's deferred update after an
    // edit, and the song's autosave countdown.
    void addDuties();

private:
    std::unique_ptr<CardMaker> cards;

    JUCE_DECLARE_NON_COPYABLE (Studio)
};
} // namespace mivodaw::studio

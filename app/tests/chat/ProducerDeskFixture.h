#pragma once
// The producer's desk over a bare studio (no window), with the header's
// talkback row and producer controls as the window hands them over.
#include "../studio/BareStudioFixture.h"
#include "chat/ProducerDesk.h"
#include "commands/PaletteDesk.h"
#include "commands/PromptHistoryDesk.h"

namespace mivodaw::test
{
struct ProducerDeskFixture : BareStudioFixture
{
    studio::CardIndex<juce::Component> cards;
    ConnectorBay bay { studio };
    chat::ProducerDesk desk { studio, actions, cards, bay };

    // The small song opened as the window opens one, the agent told its name.
    void openSmallSong()
    {
        const auto file = root.getChildFile ("songs/demo.json");
        saveSong (test::smallSong(), file);
        ASSERT_TRUE (studio.songSession.loadSong (file));
        studio.songSession.afterSongOpened();
        studio.agent.setSongName (studio.songSession.songName);
    }

    // The header's talkback row and producer controls, as the window hands them over.
    struct HeaderControls
    {
        juce::ComboBox genre, models;
        juce::TextButton make, hum, restyle, send, attach, seed, lab, gear, menuButton;
        juce::OwnedArray<juce::TextButton> verbs, colours, chips;
        juce::TextEditor ask;
        bool askOpen = false;
        std::vector<studio::ModelChoice> choices;
        ContextTray tray;
    };

    void bindHeader (HeaderControls& h, chat::ConsoleSeams seams = {})
    {
        chat::TalkbackSeams talk;
        talk.seat = [] (juce::Component&, bool) {};
        desk.bindGenreAndVerbs ({ &h.genre, &h.make, &h.hum, &h.restyle, &h.verbs, &h.colours, &h.send, &h.attach, &h.ask, &h.askOpen },
                                std::move (talk));
        desk.bindConsole ({ &h.models, &h.choices, &h.seed, &h.lab, &h.gear, &h.chips, &h.tray, &h.menuButton }, std::move (seams));
    }

    bool pulseUntil (const std::function<bool()>& done, int ms)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) ms;
        while (! done())
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;
            studio.pulse.tick();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        }
        return true;
    }
};

// The desk with the prompt row's parts as the window holds them: the
// header's controls, the prompt box in a window, the palette's list over it
// and the prompt history's badge.
struct PromptRowDeskFixture : ProducerDeskFixture
{
    HeaderControls header;
    juce::Component window;
    GrowPromptBox box;
    PaletteDrop drop;
    juce::Label badge;
    commands::PaletteDesk palette { studio, drop, box, window };
    commands::PromptHistoryDesk history { box, drop, badge };
};
} // namespace mivodaw::test

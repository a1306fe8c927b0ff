#pragma once
// The producer's side of the chat as one desk over the services: the live
// take cards' pulse, the transcript and the song's conversations, the
// producer's account and key dialog, the talkback row (the genre box, MAKE and HUM, the
// one-button and colour verbs, Restyle, Send and attach, the ask box), and
// the connectors (the bay's picks, the importers'
// chooser and the stems choice, the exports run as connector jobs and the
// runner's step on the pulse). The window builds it with the studio and the
// panels it drives, fills the few seams that are the window's own (its
// header's buttons, its overlay fade, where a menu opens), and asks it for
// its pulse duties at their place in the pulse's order. Message thread.
#include "chat/ChatPanel.h"
#include "chat/ConnectorBay.h"
#include "chat/TakeCardsFlow.h"
#include "studio/AgentControls.h"
#include "studio/HookRules.h"
#include "studio/Pulse.h"
#include "studio/Studio.h"
#include "studio/WindowActions.h"

namespace mivodaw::chat
{
// What the connectors ask of the window beside the services.
struct ConnectorSeams
{
    juce::Button* connectButton = nullptr; // opens the bay
    juce::Button* exportButton = nullptr;  // the export menu; disabled while a master export runs
    std::function<void (juce::Component&)> fadeIn;   // the window's overlay fade (over 150 ms)
    std::function<juce::Rectangle<int>()> menuArea;  // where on the screen the stems choice opens
    std::function<void()> jobShownInHeader;          // a job runs: the header paints it where the status line was
};

// What the song's conversations ask of the window beside the services.
struct ConversationSeams
{
    juce::Component* menuAnchor = nullptr;                          // the menu opens at it (the Chats button)
    std::function<void (const juce::StringArray& asks)> asksReplayed; // the prompt history refilled from the log
    std::function<void()> refreshFlow;                               // the take's cards again, the held-back notes marked
};

// What the account and the key dialog ask of the window.
struct AccountSeams
{
    juce::Button* accountButton = nullptr;                // the header's Acct button: its text and tooltip follow the login
    juce::Component* dialogOwner = nullptr;               // the key dialog is centred over it
    std::function<void (juce::AlertWindow&)> keepDialog;  // the window closes it with itself
};

// The talkback row's controls (the header's; the window seats them).
struct TalkbackRow
{
    juce::ComboBox* genreBox = nullptr;
    juce::TextButton *makeButton = nullptr, *humButton = nullptr, *restyleButton = nullptr;
    juce::OwnedArray<juce::TextButton> *verbButtons = nullptr, *colorButtons = nullptr;
    juce::TextButton *sendButton = nullptr, *attachButton = nullptr;
    juce::TextEditor* askBox = nullptr;
    bool* askOpen = nullptr; // the ask box is up
};

// What the talkback row asks of the window beside the services.
struct TalkbackSeams
{
    std::function<void (juce::Component&, bool shown)> seat; // the window takes a control as its child, shown or waiting
    std::function<void()> relayout;                           // the kept jam take's "-> Song" left the row
    std::function<void()> askClosed;                          // the ask box went: the window takes the keys back
    std::function<void (const juce::String&)> setPromptText;  // into the talkback, without a change message
};

class ProducerDesk
{
public:
    ProducerDesk (studio::Studio&, studio::WindowActions&, const studio::CardIndex<juce::Component>& chatCards, ConnectorBay&);

    // "chat cards": the live cards in the transcript pulse and their glows fade.
    void addCardPulse (studio::Pulse&);

    //==============================================================================
    // The chat panel as the program's transcript: the activity sink's lines
    // and the agent link's chat entries, the producer's offline dot. Bound
    // first of all, let go at the shutdown's start.
    void bindTranscript (ChatPanel&);
    void unbindTranscript();
    // The producer's which-track question: a card of chips in the transcript;
    // the first pick answers it (answer.json, then the ask).
    void bindCandidates();
    // The song's conversations: the menu, switching, the replay of the
    // current one into the transcript with its frozen runs.
    void bindConversations (TakeCardsFlow&, ConversationSeams);
    void showConversationsMenu();
    void switchConversation (const juce::String& id);
    void loadConversation();
    juce::String loadedChatSong; // the song whose conversation was loaded last

    //==============================================================================
    // The agent's own login behind the Acct button, and the key dialog.
    void bindAccount (AccountSeams);
    void refreshAccountState();
    // The account menu at the anchor (none: the Acct button); a pick logs in or out and says so.
    void showAcctMenu (juce::Component* anchor);
    // The key goes from the dialog's field to the key file and nowhere else;
    // a saved key restarts the producer.
    void promptForKey();
    AgentAccount account;

    //==============================================================================
    // The talkback row, bound in two steps at their places in the window's
    // wiring order: the genre box and the verbs, then the ask box, Send and attach.
    void bindGenreAndVerbs (TalkbackRow, TalkbackSeams);
    void bindTalkback();
    // The ask box closes (nothing when it is not up).
    void closeAskBox();
    // An attachment opens in the desktop's viewer (never runs it).
    void openAttachment (const juce::File&);

    //==============================================================================
    // Connectors: the bay's picks, the runner's hooks to the status line and
    // the song session, the header's Connect and export buttons.
    void bindConnectors (ConnectorSeams);
    // The bay over the window with the song's name, faded in.
    void openConnectorBay();
    // Hides the bay, then runs the connector row of the id.
    void runConnectorAction (const juce::String& connectorId);
    // The master WAV with the live mutes baked in; nothing while one runs.
    void exportMaster();
    void chooseAndImport (const juce::String& title, const juce::String& patterns, const juce::String& tool);
    // Shows an importer's chooser (its title) and hands back the file chosen
    // (none when cancelled); empty: the chooser's own dialog. Tests stand in for it.
    std::function<void (const juce::String& title, std::function<void (const juce::File&)> done)> chooseImportFile;
    // The importer on a chosen file; the stems importer asks first which instruments play it.
    void runImport (const juce::String& tool, const juce::File& chosen);
    std::unique_ptr<juce::FileChooser> fileChooser;
    // "connector job": the running job's progress and its end.
    void addConnectorJob (studio::Pulse&);

private:
    studio::Studio& studio;
    studio::WindowActions& actions;
    const studio::CardIndex<juce::Component>& chatCards;
    ConnectorBay& connectorBay;
    ConnectorSeams connectors;
    ChatPanel* chatPanel = nullptr;
    TakeCardsFlow* takeCards = nullptr;
    ConversationSeams conversations;
    AccountSeams accountSeams;
    TalkbackRow talkbackRow;
    TalkbackSeams talkback;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ProducerDesk)
    JUCE_DECLARE_NON_COPYABLE (ProducerDesk)
};
} // namespace mivodaw::chat

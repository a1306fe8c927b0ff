#pragma once
// The producer's side of the chat as one desk over the services: the live
// take cards' pulse, the transcript and the song's conversations, the
// producer's account and key dialog, the talkback row (the genre box, MAKE and HUM, the
// one-button and colour verbs, Restyle, Send and attach, the ask box), the
// talkback itself (typing, Enter, the voice ear's words, a run on Send, its
// "@" mentions), the attachments, the console with the model box, the
// producer menu, the context tray's pins, what every ask carries of the hand
// selection, the section briefs and the routing lamp (ProducerPrompt.cpp,
// ProducerConsole.cpp), and
// the connectors (the bay's picks, the importers'
// chooser and the stems choice, the exports run as connector jobs and the
// runner's step on the pulse). The window builds it with the studio and the
// panels it drives, fills the few seams that are the window's own (its
// header's buttons, its overlay fade and close, its frosted picture, the
// palette's list, where a menu opens), and asks it for its pulse duties at
// their place in the pulse's order. Message thread.
#include "chat/ActionRail.h"
#include "chat/AgentConsole.h"
#include "chat/AttachTray.h"
#include "chat/ChatPanel.h"
#include "chat/ConnectorBay.h"
#include "chat/ContextTray.h"
#include "chat/GrowPromptBox.h"
#include "chat/ProducerMenu.h"
#include "chat/ProposalDeck.h"
#include "chat/VoiceMicButton.h"
#include "chat/TakeCardsFlow.h"
#include "studio/AgentControls.h"
#include "studio/HeaderRules.h"
#include "studio/HookRules.h"
#include "studio/InlineAsk.h"
#include "studio/PromptList.h"
#include "studio/Pulse.h"
#include "studio/Studio.h"
#include "studio/WindowActions.h"
#include "theme/Backdrops.h"

namespace mivodaw::chat
{
// What the connectors ask of the window beside the services.
struct ConnectorSeams
{
    juce::Button* connectButton = nullptr; // opens the bay
    juce::Button* exportButton = nullptr;  // the export menu; disabled while a master export runs
    juce::Component* window = nullptr;     // the stems choice opens in its middle (aimed at it whole, it would open under it)
    std::function<void (juce::Component&)> fadeIn;   // the window's overlay fade (over 150 ms)
    std::function<juce::Rectangle<int>()> menuArea;  // where on the screen the stems choice opens (none: the window's middle)
    std::function<void()> jobShownInHeader;          // a job runs: the header paints it where the status line was
};

// What the song's conversations ask of the window beside the services.
// (The prompt history is refilled from the log through the operations'
// `panelLinks.refillPromptHistory`.)
struct ConversationSeams
{
    juce::Component* menuAnchor = nullptr; // the menu opens at it (the Chats button)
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

// What the talkback row asks of the window beside the services. With the
// window given, the desk seats the row's controls in it and hands it the
// keys back itself; a seam filled replaces that. The kept jam take's
// "-> Song" leaving the row is the view's layout request.
struct TalkbackSeams
{
    juce::Component* window = nullptr;
    std::function<void (juce::Component&, bool shown)> seat; // the window takes a control as its child, shown or waiting
    std::function<void()> askClosed;                          // the ask box went: the window takes the keys back
    std::function<void (const juce::String&)> setPromptText;  // into the talkback, without a change message (empty: the desk's talkback)
};

// What the talkback asks of the window beside the services: the palette's
// list over it ("/" commands and "@" mentions), the prompt history. The
// row's height is the desk's, a new one the view's layout request; a run's
// busy state is the agent hooks' (studio::AgentRun), which the desk reads itself.
struct PromptSeams
{
    studio::PromptList list;         // the palette's drop over the box (it shows "@" mentions while the desk lists them)
    // The palette's source of "@" targets: the desk fills it with its own
    // hits while the box's last word names any (none: the palette lists commands only).
    std::function<const std::vector<MentionTarget>*()>* paletteMentions = nullptr;
};

// The producer's controls on the header's toolbar and the context tray
// (the window's; it seats them).
struct ProducerControls
{
    juce::ComboBox* modelBox = nullptr;
    std::vector<studio::ModelChoice>* modelChoices = nullptr; // what the box offers, in its order
    juce::Button *seedButton = nullptr, *labButton = nullptr, *gearButton = nullptr;
    juce::OwnedArray<juce::TextButton>* labChips = nullptr; // the Loop Lab's constraint chips
    ContextTray* contextTray = nullptr;
    juce::Component* producerMenuButton = nullptr; // the producer menu ("...") opens at it
};

// What the console, the pins and the routing lamp ask of the window. The
// Loop Lab's chips coming or going are the view's layout request; the lanes'
// glow follows the lamp through the operations (`askTargetLit`, `showRouteGlow`).
struct ConsoleSeams
{
    juce::Component* window = nullptr;                              // the console covers it; the gear's place is read in it
    theme::FrostImages* frost = nullptr;                            // where the window's frosted picture goes, shared with the key help (none: plain)
    std::function<bool (std::unique_ptr<juce::Component>)> dismiss; // the window's overlay close (false: nothing was open)
    std::function<juce::Rectangle<int>()> trayArea;                 // the context tray's place in the window's layout (none: hidden)
};

// What the routing lamp's own check reads back of the window.
struct RouteLampReadback
{
    std::function<juce::String()> status;  // the status line as shown
    std::function<bool()> secondLaneLit;   // the second lane glows
};

class ProducerDesk
{
public:
    ProducerDesk (studio::Studio&, studio::WindowActions&, const studio::CardIndex<juce::Component>& chatCards, ConnectorBay&);

    // The desk's duties at their places in the pulse, in one call: the four below.
    void addDuties (studio::Pulse&);
    // "chat cards": the live cards in the transcript pulse and their glows fade.
    void addCardPulse (studio::Pulse&);
    // "parse preview": the routing answers polled while the preview runs.
    void addParsePreview (studio::Pulse&);
    // "pins": the tray's pins follow the selection.
    void addPinsDuty (studio::Pulse&);
    // The producer's items of the Agent menu and the connectors' items
    // (once the default menus are in the table); the voice mic's two
    // commands (a click of the mic) and the inline ask.
    void registerCommands (studio::CommandTable&);
    void registerKeys (studio::CommandTable&);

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
    // current one into the transcript with its frozen runs; each song
    // opened (as its name is shown) replays its current conversation.
    void bindConversations (TakeCardsFlow&, ConversationSeams);
    void showConversationsMenu();
    void switchConversation (const juce::String& id);
    void loadConversation();
    juce::String loadedChatSong; // the song whose conversation was loaded last

    // The producer's readings of the take (loudness, courts, floor, gate) on
    // the proposal deck while it shows a take, and the loudness on the live
    // rack card of the take's cards.
    void bindDeckReadouts (ProposalDeck&, TakeCardsFlow&);
    // The ears' reading of a mix or a take (peak, clipped count, loudness)
    // as a card on the stage's second action rail.
    void bindRailReadings (ActionRail& secondRail);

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
    // "ask.inline": the ask box beside the selected notes (the roll's or the
    // lanes' block), or the status line says why not.
    void askAboutSelectedNotes();
    // The ask box closes (nothing when it is not up).
    void closeAskBox();
    // An attachment opens in the desktop's viewer (never runs it).
    void openAttachment (const juce::File&);

    //==============================================================================
    // The producer's console and controls: the model box and what every ask
    // carries, the agent.fable command, the context tray and its pins, the
    // routing preview and its lamp on Send. Bound after the talkback row.
    // With the window given, the desk seats the context tray in it (waiting).
    void bindConsole (ProducerControls, ConsoleSeams);
    // The console over the window (a second call closes it), and its close.
    void showAgentConsole();
    void closeAgentConsole();
    void layoutAgentConsole(); // over the whole window, its card by the gear
    std::unique_ptr<AgentConsole> agentConsole;
    void skeletonSeedFlip(); // SEED: kept in ui.json
    void loopLabFlip();      // the Lab button as a click flips it
    void toggleLoopLabAction();
    // The producer menu of the header ("..."): its items as the talkback
    // row and the toggles stand now (each runs what its control runs), and
    // the menu at its button.
    std::vector<ProducerMenuItem> producerMenuItems();
    void showProducerMenu();
    // "THE BRAIN" and its "Persona (behavioral contract)" submenu, read from agent/personas.json.
    void addPersonaMenu (juce::PopupMenu&);
    // A section's standing brief (it rides every ask), stored in the song as
    // one undo step; an empty text clears it. The status line says which.
    void setSectionBrief (const juce::String& section, const juce::String& text);
    // What the producer sees of the hand selection (the selected tracks and
    // the block) with every ask and in the pins; bound after the tray. From
    // here on the lanes' hooks in the operations reach the desk: a toggled
    // note runs `blockToggled`, a rebuild of the lanes `refreshAttachTray`.
    void bindSelectionContext();
    // The lanes' notes toggled: the block's summary on the status line, the pins again.
    void blockToggled();
    // The tray's pins: the manual ones and those the selection makes.
    void refreshPins();
    // Another song put in place: the pins lose the old song's bars (bound
    // where the window's song listeners take their turn, after the lanes').
    void followSong();
    UiSelection pinSelection() const;
    juce::StringArray manualPins;
    // The manual and automatic pins the tray's were last merged from.
    struct PinsMadeFrom
    {
        juce::StringArray manual, automatic;
        bool valid = false;
    } pinsMadeFrom;
    // A routing answer on the Send button (and the lanes' glow); the answers polled.
    void routeLamp (const RouteAnswer&);
    void pollParsePreview();
    // The lamp's own check: routing answers written and polled as the sidecar
    // writes them, Send, the status line and the glow read back; its line is
    // printed and handed back.
    juce::String routeLampSelfTest (const RouteLampReadback&);

    //==============================================================================
    // The talkback (the window owns and seats the box): its hooks (typing,
    // Enter), the operations they and the Send button run, the voice ear's
    // words through the ledger, the agent link emptying the box and a run
    // showing on Send. The Loop Lab's button, while on, makes the
    // placeholder ask for a loop. Bound after the voice and the tray.
    void bindPrompt (GrowPromptBox&, juce::Button* labButton, PromptSeams);
    // The mic button's voice ear: its hooks, its folders and its warm-up.
    void bindVoice (VoiceMicButton&);
    // The attachment tray's hooks and the attach operations; when the chips
    // change their widths the window lays out again (the view's layout request).
    void bindAttachTray (AttachTray&);
    // The "@" mentions: the song's targets the box's last "@" word names (the
    // palette's list shows them while there are any; none for a "/" command),
    // and the one picked completed in the box and pinned for the producer.
    bool listMentions();
    void pinMention (int index);
    std::vector<MentionTarget> mentionHits;
    bool mentionMode = false;
    // The palette's "/" side took the box: the "@" side's hits go.
    void leaveMentions() { mentionMode = false; mentionHits.clear(); }
    // Copying THE BLOCK is offered: the talkback does not hold the keys, the
    // roll is not on show, and the hand selection holds a block.
    bool canCopyBlock() const;
    // Replaces the box's text without a change message; the caret goes to the end.
    void setPromptText (const juce::String&);
    // Text handed to the talkback (a chat card, a panel): the user goes on typing at its end.
    void putTextInTalkback (const juce::String&);
    // The talkback takes the keys while it shows (the agent-first view came up).
    void focusPrompt();
    // The placeholder says which kind of ask the box takes now.
    void updatePromptHint();
    // The prompt row grows or shrinks with the box's text (studio's
    // promptBoxHeight); a new height lays the window out again.
    int promptHeight = 50;
    void promptFollowsTextHeight();
    VoiceLedger voiceLedger;   // typed and dictated words together in the box
    RoutePreview routePreview; // the route request each edit schedules, and its answers

    // Attachments: files copied into the song's inbox, the report, the chips.
    void attachFiles (const juce::StringArray& files);
    void attachFilesAction();
    void attachChosenFiles (const juce::Array<juce::File>& chosen); // none: a cancelled dialog
    void detachFile (const juce::File&);
    void refreshAttachTray();
    // Shows the attach dialog (flags as for launchAsync) and hands back what was
    // chosen; empty: the dialog itself, a test puts its own picker here.
    std::function<void (juce::FileChooser&, int flags, std::function<void (const juce::Array<juce::File>&)> done)> chooseAttachFiles;
    std::unique_ptr<juce::FileChooser> attachChooser; // the last attach dialog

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
    ProducerControls controls;
    ConsoleSeams consoleSeams;
    std::unique_ptr<juce::ComponentListener> layoutFollower; // the tray and the console follow the window's layout
    GrowPromptBox* promptBox = nullptr;
    juce::Button* labButton = nullptr;
    PromptSeams promptSeams;
    VoiceMicButton* micButton = nullptr;
    AttachTray* attachTray = nullptr;
    studio::Connection songFollowed;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ProducerDesk)
    JUCE_DECLARE_NON_COPYABLE (ProducerDesk)
};
} // namespace mivodaw::chat

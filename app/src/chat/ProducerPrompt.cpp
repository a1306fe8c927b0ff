// The producer's desk, the talkback's part: the prompt box's hooks and the
// operations behind them, the voice ear's words joined with the typed ones
// through the ledger, a run shown on Send, and the attachments. The rules
// are the agent link's (studio/AgentControls.h); the "@" mentions are the
// desk's, the palette's list that shows them over the box and the prompt
// history stay the window's (the seams).
#include "chat/ProducerDesk.h"
#include "base/Env.h"
#include "studio/AgentRowRules.h"
#include "studio/SelectionOps.h"
#include "theme/Fonts.h"
#include "theme/Palette.h"
#include "theme/UiClock.h"

namespace mivodaw::chat
{
// Wires the talkback box into the shared actions. The box and the lab button are kept as plain
// pointers and the lambdas capture this, so both widgets and the desk must outlive the hooks set
// here.
void ProducerDesk::bindPrompt (GrowPromptBox& box, juce::Button* lab, PromptSeams seams)
{
    promptBox = &box;
    labButton = lab;
    promptSeams = std::move (seams);
    // The palette gets a pointer to the desk's own hit list, or null when nothing matches. Each
    // call searches again and refills that list, so rows read earlier don't survive the next call.
    if (auto* mentions = promptSeams.paletteMentions)
        *mentions = [this] { return listMentions() ? &mentionHits : nullptr; };
    box.setTitle ("The talkback");
    box.setMultiLine (true, true);
    // With this off, Return in the multi-line box fires onReturnKey instead of breaking the line,
    // which is what lets Enter run or send.
    box.setReturnKeyStartsNewLine (false);
    box.setReadOnly (false);
    box.setFont (theme::uiFont (13.5f));
    box.setJustification (juce::Justification::centredLeft);
    box.setIndents (12, 5);
    auto& hooks = studio.hookRegistry;
    hooks.bind ("prompt.onTextChange", "paletteTextChangedAction", box.onTextChange, [this] { actions.paletteTextChangedAction(); });
    hooks.bind ("prompt.onReturnKey", "runPaletteCommandAction", box.onReturnKey, [this] { actions.runPaletteCommandAction(); });

    auto& p = actions.prompt;
    // A click on the palette's list: a mention pinned, or a command run.
    p.askSelection = [this] (int row)
    {
        if (mentionMode)
            pinMention (row);
        else if (promptSeams.list.runCommand)
            promptSeams.list.runCommand (row);
    };
    p.paletteTextChanged = [this]
    {
        if (promptSeams.list.textEdited)
            promptSeams.list.textEdited();
        if (promptSeams.list.followText)
            promptSeams.list.followText();
        promptFollowsTextHeight();
        routePreview.promptEdited(); // a request goes out once the typing pauses
    };
    // Enter is routed in a fixed order: "/fable" goes out as a prompt, an open mention list takes
    // the selected row, any other "/" text runs a palette command, and the rest is sent. The
    // trimmed copy only picks the route; sending reads the box again.
    p.runPalette = [this]
    {
        const auto text = promptBox->getText().trim();
        // Must come before the general "/" test, or the palette would take it. The trailing space
        // keeps the match to the whole word: "/fable hello" is sent, "/fables" goes on to the
        // palette.
        if (text.equalsIgnoreCase ("/fable") || text.startsWithIgnoreCase ("/fable "))
            return actions.sendPrompt (1);
        // Without a selectedRow seam the row is -1, which pinMention turns away.
        const int listed = promptSeams.list.selectedRow ? promptSeams.list.selectedRow() : -1;
        // mentionMode only says that the last search had hits; the list must also be on screen,
        // otherwise Enter would pin a mention the user can't see.
        if (mentionMode && promptSeams.list.shown && promptSeams.list.shown())
        {
            pinMention (listed);
            return;
        }
        if (text.startsWith ("/"))
        {
            if (promptSeams.list.runCommand)
                promptSeams.list.runCommand (listed); // the command palette
            return;
        }
        actions.sendPrompt (1);
    };
    p.send = [this] (int mode)
    {
        // The Send button stops a running take; Enter and the ask box never do.
        auto& agent = studio.agent;
        // The second argument is true only for mode 1 during an active run. Both sends from
        // runPalette pass 1, so an Enter pressed while a run is going carries it.
        agent.sendPrompt (promptBox->getText(), mode == 1 && agent.requests.runActive);
    };
    // The agent link empties the box when an ask leaves; the ledger then starts a new ask.
    studio.agentHooks.onPromptText = [this] (const juce::String& text)
    {
        // The box is set first so that the ledger, when reset below, starts from the emptied text
        // and not from the ask that just left.
        setPromptText (text);
        if (text.isEmpty())
            voiceLedger.reset (promptBox->getText());
        if (promptSeams.list.followText)
            promptSeams.list.followText();
    };

    // A run shows on the Send button ("Stop": its click stops the run) and on
    // the gear (the run's state and start are the agent hooks' own).
    auto previous = std::move (studio.agentHooks.onRunning);
    // Wraps the handler that was already installed instead of replacing it: the earlier one runs
    // first, then the desk updates its own buttons. Assigning a plain lambda here would cut the
    // earlier handler off.
    studio.agentHooks.onRunning = [this, previous] (bool running)
    {
        if (previous)
            previous (running);
        if (controls.gearButton != nullptr)
            controls.gearButton->repaint(); // the gear looks busy while the run lasts
        if (auto* send = talkbackRow.sendButton)
        {
            send->setButtonText (running ? "Stop" : "Send");
            // Dropping the button's own colours lets it fall back to those of its look and feel,
            // in both states.
            send->removeColour (juce::TextButton::buttonColourId);
            send->removeColour (juce::TextButton::textColourOffId);
        }
    };

    // Dictation: the ledger keeps typed and dictated words together in the box.
    auto voiceOn = [this] { return micButton != nullptr && micButton->ear.voiceOn; };
    // Shared by the three dictation hooks below. The ledger returns the whole new box text, not a
    // piece to append, so the box is overwritten. The height is updated here because setPromptText
    // sends no change message.
    auto write = [this] (const VoiceLedger::Write& w)
    {
        if (w.startsFresh)
            studio.logLine (VoiceLedger::freshNotice);
        setPromptText (w.text);
        promptFollowsTextHeight();
    };
    // Partial words carry no utterance id; the commit and the final words do, which lets the
    // ledger match late final words to their utterance. Each call also passes the box's present
    // text, so typing done in between is taken into account.
    p.partialWords = [this, voiceOn, write] (const juce::String& words)
    {
        write (voiceLedger.interim (promptBox->getText(), voiceOn(), words));
    };
    p.utteranceEnded = [this, voiceOn, write] (int id)
    {
        write (voiceLedger.committed (promptBox->getText(), voiceOn(), (juce::uint32) id));
    };
    p.finalWords = [this, voiceOn, write] (int id, const juce::String& words)
    {
        // Empty final words still go through the ledger, so the utterance is settled there; only
        // the log line is skipped.
        write (voiceLedger.finalWords (promptBox->getText(), voiceOn(), (juce::uint32) id, words));
        if (words.isNotEmpty())
            studio.logLine (voiceWordsLogLine (words));
    };
    p.voiceMode = [this]
    {
        updatePromptHint();
        promptBox->repaint();
    };
}

// Connects the mic and its ear to the prompt actions. The lambdas hold the mic by reference, so it
// must live as long as they can be called. The root, the exchange folder and the hooks are all in
// place before the prewarm at the end, so its first messages already have a listener.
void ProducerDesk::bindVoice (VoiceMicButton& mic)
{
    micButton = &mic;
    actions.prompt.clickMic = [&mic] { mic.triggerClick(); };
    actions.prompt.micHot = [&mic] { return mic.ear.voiceOn; };
    auto& ear = mic.ear;
    const auto& root = studio.paths.root;
    ear.root = root;
    // A non-empty MIVODAW_IPC is passed on as the override; otherwise nullopt leaves the choice to
    // voiceExchangeFolder, from the root, home and working folders.
    ear.ipcDir = studio::voiceExchangeFolder (root, base::envHasText ("MIVODAW_IPC") ? std::optional (base::envText ("MIVODAW_IPC")) : std::nullopt,
                                              juce::File::getSpecialLocation (juce::File::userHomeDirectory),
                                              juce::File::getCurrentWorkingDirectory());
    auto& hooks = studio.hookRegistry;
    hooks.bind ("voice.onPartial", "promptChangedAction", ear.onPartial, [this] (const juce::String& t) { actions.promptChangedAction (t); },
                juce::String());
    // An utterance ended (its id); the mic's state changed (voice mode, the placeholder).
    hooks.bind ("voice.onCommit", "voiceStateAction", ear.onCommit, [this] (int id) { actions.voiceStateAction (id); }, 0);
    hooks.bind ("voice.onStateChanged", "voiceModeAction", ear.onStateChanged, [this] { actions.voiceModeAction(); });
    hooks.bind ("voice.onWords", "voiceWordsAction", ear.onWords, [this] (int id, const juce::String& t) { actions.voiceWordsAction (id, t); }, 0,
                juce::String());
    // The ear's lines (warm-up included) go to the transcript as well.
    hooks.bind ("voice.onMessage", "voiceWarmingAction", ear.onMessage, [this] (const juce::String& t) { actions.voiceWarmingAction (t); },
                juce::String ("[voice] ready"));
    actions.prewarmVoice (ear);
}

void ProducerDesk::setPromptText (const juce::String& text)
{
    auto& box = *promptBox;
    // False means no change message: onTextChange doesn't fire, so text set by the program doesn't
    // pass for typing. Callers that need the list or the height to follow must ask for it
    // themselves.
    box.setText (text, false);
    box.moveCaretToEnd();
}

void ProducerDesk::putTextInTalkback (const juce::String& text)
{
    setPromptText (text);
    focusPrompt();
}

void ProducerDesk::focusPrompt()
{
    // Focus is taken only while the box is on screen; a call before bindPrompt or with the box
    // hidden does nothing.
    if (promptBox != nullptr && promptBox->isShowing())
        promptBox->grabKeyboardFocus();
}

bool ProducerDesk::canCopyBlock() const
{
    const auto* focused = juce::Component::getCurrentlyFocusedComponent();
    // Focus on a child inside the box counts as focus on the box too.
    const bool promptFocus = promptBox != nullptr && focused != nullptr && (focused == promptBox || promptBox->isParentOf (focused));
    return studio::canCopyBlock (promptFocus, studio.viewState.roll.shown, studio.currentSelection.blockEmpty());
}

// Needs both bindPrompt and bindVoice to have run, since the box and the mic are used without a
// null check; only the lab button may be missing.
void ProducerDesk::updatePromptHint()
{
    auto& box = *promptBox;
    const auto& ear = micButton->ear;
    PromptMode mode { ear.voiceOn, ear.vadState, ear.pendingSlices, labButton != nullptr && labButton->getToggleState() };
    const float room = (float) box.getWidth() - 18.0f;
    const auto font = theme::uiFont (13.5f);
    // promptPlaceholder gets a fit test measured in the box's own 13.5 font: a box 318 wide leaves
    // 300, so a text of 300 still fits and one of 301 doesn't.
    const auto hint = promptPlaceholder (mode, [&] (const juce::String& t) { return theme::textWidth (font, t) <= room; });
    if (hint != box.getTextToShowWhenEmpty())
    {
        box.setTextToShowWhenEmpty (hint, theme::textFaint);
        box.repaint();
    }
}

// Called on every edit, so it asks for a new layout only when the computed height really changes.
// The height is stored before the relayout, so a nested call during that pass finds it equal and
// returns.
void ProducerDesk::promptFollowsTextHeight()
{
    const int h = promptBoxHeight (promptBox->getTextHeight());
    if (h == promptHeight)
        return;
    promptHeight = h;
    studio.viewState.layout.relayout();
}

//==============================================================================
void ProducerDesk::bindAttachTray (AttachTray& tray)
{
    attachTray = &tray;
    auto& hooks = studio.hookRegistry;
    hooks.bind ("attach.onOpen", "", tray.onOpen, [this] (const juce::File& file) { openAttachment (file); }, juce::File());
    hooks.bind ("attach.onRemove", "detachFileAction", tray.onRemove, [this] (const juce::File& file) { actions.detachFileAction (file); },
                juce::File());
    // The desk's side of the attach actions: the tray's remove click goes out through
    // detachFileAction, while the file work itself is done by the methods set here.
    auto& a = actions.attach;
    a.attachFiles = [this] { attachFilesAction(); };
    a.detachFile = [this] (const juce::File& file) { detachFile (file); };
    tray.onThumbnails = [this] { studio.viewState.layout.relayout(); }; // the chips grew
    tray.onRefusedImage = studio.statusLine.logger();
}

void ProducerDesk::refreshAttachTray() { attachTray->refresh (attach::inboxFolder (studio.paths.root, studio.songSession.songName)); }

void ProducerDesk::attachFiles (const juce::StringArray& files)
{
    const auto inbox = attach::inboxFolder (studio.paths.root, studio.songSession.songName);
    const auto report = attach::attachFiles (files, inbox, studio.songSession.songName);
    // The status is shown even when no file was taken, so a refusal is reported too; the tray and
    // layout change only if something was added.
    studio.statusLine.set (report.status);
    if (report.names.isEmpty())
        return;
    attachTray->refresh (inbox);
    studio.viewState.layout.relayout();
}

void ProducerDesk::attachFilesAction()
{
    // Held in a member because launchAsync returns at once and the chooser must stay alive until
    // its callback has run.
    attachChooser = std::make_unique<juce::FileChooser> ("Attach files to the chat (any type)",
                                                         juce::File::getSpecialLocation (juce::File::userHomeDirectory), "*", true, false);
    const int flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
                    | juce::FileBrowserComponent::canSelectMultipleItems;
    // The dialog can outlast the desk; the weak reference turns null then and the answer is
    // dropped.
    juce::WeakReference<ProducerDesk> safe (this);
    auto done = [safe] (const juce::Array<juce::File>& chosen)
    {
        if (safe != nullptr)
            safe->attachChosenFiles (chosen);
    };
    // When set, this hook stands in for the native dialog and gets the same chooser, flags and
    // callback, so both routes end in attachChosenFiles.
    if (chooseAttachFiles)
        return chooseAttachFiles (*attachChooser, flags, std::move (done));
    attachChooser->launchAsync (flags, [done] (const juce::FileChooser& chooser) { done (chooser.getResults()); });
}

void ProducerDesk::attachChosenFiles (const juce::Array<juce::File>& chosen)
{
    juce::StringArray paths;
    for (const auto& f : chosen)
        paths.add (f.getFullPathName());
    // A cancelled dialog yields an empty list, and then nothing changes, the status line included.
    if (! paths.isEmpty())
        attachFiles (paths);
}

void ProducerDesk::detachFile (const juce::File& file)
{
    // Removes the file itself from disk, not just its chip. It comes before the refresh, which is
    // handed the inbox folder again.
    file.deleteFile();
    refreshAttachTray();
    studio.viewState.layout.relayout();
    studio.statusLine.set ("! THE INBOX: removed " + file.getFileName());
}
//==============================================================================
bool ProducerDesk::listMentions()
{
    const auto text = promptBox->getText();
    mentionHits.clear();
    // Text that starts with "/" is a command, so an "@" inside it never opens the mention list;
    // having no query leaves the hits empty and mentionMode off.
    if (const auto query = text.startsWith ("/") ? std::nullopt : mentionQuery (text))
        mentionHits = findMentionTargets (studio.songSession.song, *query);
    mentionMode = ! mentionHits.empty();
    return mentionMode;
}

// Completes the mention in the text and pins its target. Both early returns come before any
// change, so a bad row or a text that can't be completed leaves prompt, pins and list as they
// were.
void ProducerDesk::pinMention (int index)
{
    if (! juce::isPositiveAndBelow (index, (int) mentionHits.size()))
        return;
    // A copy, not a reference: mentionHits is cleared below, and the name is still needed for the
    // status line at the end.
    const auto target = mentionHits[(size_t) index];
    const auto done = completeMention (promptBox->getText(), target.kind, target.name, target.detail);
    if (! done)
        return;
    setPromptText (done->prompt);
    addManualPin (manualPins, done->pin);
    refreshPins();
    // Reset by hand, because setting the text above triggers no new search; left on, it would make
    // the next click on the list count as a mention.
    mentionMode = false;
    mentionHits.clear();
    if (promptSeams.list.close)
        promptSeams.list.close();
    if (promptBox->isShowing())
        promptBox->grabKeyboardFocus();
    studio.statusLine.set ("@" + target.name + " pinned - the producer sees it");
}

} // namespace mivodaw::chat

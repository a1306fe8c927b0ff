// The prompt row in the window: the talkback's settings and keys, the route
// request its edits schedule, "@" mentions pinned from the palette's list,
// dictated words merged with typed ones, the mode placeholder; the rails'
// toggles, the rail's and the rack's pins, and the history panel's close.
#include "MainWindowTestSupport.h"
#include "base/ActivitySink.h"
#include "commands/SoundMenus.h"

using namespace mivodaw;
using namespace mivodaw::test;

namespace
{
// Types into the box as the user does: the text changes with its
// notification, which the editor posts.
void type (MainComponent& w, const juce::String& text)
{
    w.promptBox.setText (text, true);
    w.promptBox.moveCaretToEnd();
    // The notification is still queued after setText, so the message loop runs briefly here.
    // Without it a caller would check the window before it has seen the new text.
    WindowFixture::pump (5);
}

// The newest recorded line, or an empty string when nothing has been recorded. It looks only at
// the end of the list, so a check belongs directly after the step that logs.
juce::String lastLine()
{
    const auto lines = activitySink().recordedTexts();
    return lines.isEmpty() ? juce::String() : lines[lines.size() - 1];
}

// A window with the agent column open, which the prompt box needs in order to show. The button is
// set without a notification, so its click action does not run and the resized() call is what lays
// the column out.
std::unique_ptr<MainComponent> agentWindow (WindowFixture& f)
{
    auto w = f.openWindow();
    w->setSize (1440, 900);
    w->headerBar.agentButton.setToggleState (true, juce::dontSendNotification);
    w->resized();
    return w;
}
} // namespace

TEST_F (WindowFixture, TheTalkbackIsStyledAndShiftEnterStartsALine)
{
    auto w = agentWindow (*this);
    auto& box = w->promptBox;
    EXPECT_EQ (box.getTitle(), "The talkback");
    EXPECT_TRUE (box.isMultiLine());
    EXPECT_FALSE (box.getReturnKeyStartsNewLine());
    EXPECT_FALSE (box.isReadOnly());
    EXPECT_FLOAT_EQ (box.getFont().getHeight(), theme::uiFont (13.5f).getHeight());
    EXPECT_EQ (box.getLeftIndent(), 12);
    EXPECT_EQ (box.getTopIndent(), 5);
    EXPECT_TRUE (box.isVisible());
    EXPECT_EQ (box.getBounds(), w->bodyLayout.promptBox);
    EXPECT_FALSE (w->promptHistBadge.isVisible());

    juce::StringArray traced;
    w->actions.trace = [&] (const char* name) { traced.add (name); };
    type (*w, "make it");
    EXPECT_TRUE (traced.contains ("paletteTextChangedAction"));
    // The key goes straight to the editor, so no keyboard focus is needed. A true result means the
    // box consumed it, and the trace below shows that shift with Return does not run a palette
    // command as well.
    EXPECT_TRUE (box.keyPressed (juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_EQ (box.getText(), "make it\n");
    EXPECT_FALSE (traced.contains ("runPaletteCommandAction"));

    // Off with the agent column: the box goes with it.
    w->headerBar.agentButton.setToggleState (false, juce::dontSendNotification);
    w->resized();
    EXPECT_FALSE (box.isVisible());
}

TEST_F (WindowFixture, PromptEditsScheduleOneRouteRequestAfterTheTypingPauses)
{
    auto w = agentWindow (*this);
    // The preview reads this variable as its clock, so time passes only where the test adds to it
    // and the pause can be checked to the millisecond.
    juce::uint32 now = 10000;
    auto& preview = w->producerDesk.routePreview;
    preview.nowMs = [&] { return now; };
    preview.enabled = true;
    const auto request = w->agentLink.exchangeDir.getChildFile ("parse_preview_req.json");
    // A file left from opening the window would look like a request made by the edits below. The
    // sequence number is read for the same reason: the check is relative to whatever has been used
    // so far.
    request.deleteFile();
    const int seq = preview.seq;

    // The edits fall at 10000, 10100 and 10200, and the clock stands at 10300 after the loop.
    // Adding 249 gives 10549, which is 549 ms after the first edit but 349 after the last, and
    // still nothing is sent: each edit restarts the wait. At 10550 the 350 ms are full.
    for (const char* text : { "m", "mu", "mut" })
    {
        type (*w, text);
        now += 100;
        w->pollParsePreview();
    }
    EXPECT_FALSE (request.existsAsFile()) << "no request while typing";
    now += 249; // 349 ms after the last keystroke
    w->pollParsePreview();
    EXPECT_FALSE (request.existsAsFile());
    now += 1;
    w->pollParsePreview();
    ASSERT_TRUE (request.existsAsFile());
    const auto sent = juce::JSON::parse (request.loadFileAsString());
    // Three edits used up one number only, and the text is the one from the last edit.
    EXPECT_EQ ((int) sent["seq"], seq + 1);
    EXPECT_EQ (sent["text"].toString(), "mut");
    EXPECT_EQ (sent["song"].toString(), w->session.songName);

    // An instant answer lights Send; emptying the prompt puts it back at once.
    w->routeLamp ({ "instant", "mute the bass", {}, "Bass" });
    EXPECT_EQ (w->headerBar.toolbar.sendButton.getButtonText(), "INSTANT");
    type (*w, "");
    // An emptied prompt waits out the same 350 ms and is then sent as a request with empty text,
    // so the previous "mut" does not stay in the file.
    now += 350;
    w->pollParsePreview();
    EXPECT_EQ (juce::JSON::parse (request.loadFileAsString())["text"].toString(), "");
    EXPECT_EQ (w->headerBar.toolbar.sendButton.getButtonText(), "Send");
}

TEST_F (WindowFixture, AnAtMentionIsPinnedFromThePaletteByReturnOrClick)
{
    auto w = agentWindow (*this);
    auto song = w->session.song;
    // With this bus the word "@ba" has two targets, the track in row 0 and the bus in row 1, so a
    // click on row 1 shows that the row picked decides the pin and not just the first match.
    song.buses.push_back ({ "bass bus", 0.0, {}, {} });
    w->session.replaceWithoutUndo (std::move (song));
    w->manualPins.clear();

    struct Case
    {
        const char* typed;
        bool byClick;
        // Read for clicks only; the cases that use Return leave it at 0.
        int row;
        const char* prompt; // after the pick; null: nothing pinned
        // The pin as it is held, a kind and a name or description joined by "|". The context tray
        // lists the same text with "pin:" in front.
        const char* pin;
    };
    const Case cases[] {
        { "mix @ba", true, 1, "mix @bass bus ", "fx|bass bus" }, // the track Bass, then the bus
        { "@Dro", true, 0, "@Drop ", "bars|Drop (bars 13-16)" },
        { "louder @mas", false, 0, "louder @master ", "master|master chain" },
        { "hello@ba", false, 0, nullptr, nullptr },   // no white space before "@"
        { "@zzz", false, 0, nullptr, nullptr },       // nothing matches
        { "@ba", true, 7, nullptr, nullptr },         // a row past the hits
        { "@Bass", false, 0, "@Bass ", "track|Bass" },
    };
    juce::StringArray traced;
    w->actions.trace = [&] (const char* name) { traced.add (name); };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        // One window serves all the cases, so pins pile up. Each successful pick in the table is a
        // different target, which is why the newest pin can be read from the end of the list.
        const int pinsBefore = w->manualPins.size();
        traced.clear();
        type (*w, c.typed);
        if (c.byClick)
            w->paletteDrop.onRowClick (c.row);
        else
            w->promptBox.onReturnKey();
        // A failed pick must leave the pins alone. With Return the text then goes out as a normal
        // ask, as "hello@ba" and "@zzz" do; a click on row 7 has no such fallback, so only the pin
        // count is checked.
        if (c.prompt == nullptr)
        {
            EXPECT_EQ (w->manualPins.size(), pinsBefore);
            if (! c.byClick)
            {
                EXPECT_TRUE (traced.contains ("sendPrompt(1)")) << "an ordinary ask";
            }
            continue;
        }
        // Only the "@" word is replaced, by the full name and a space: "mix @ba" becomes "mix
        // @bass bus " with the words before it kept. The space ends the mention, so the list
        // closes.
        EXPECT_EQ (w->promptBox.getText(), c.prompt);
        EXPECT_EQ (w->manualPins[w->manualPins.size() - 1], c.pin);
        EXPECT_FALSE (w->paletteDrop.isVisible());
        EXPECT_FALSE (w->mentionMode);
        EXPECT_TRUE (w->contextTray.shownPins.contains (juce::String ("pin:") + c.pin));
        EXPECT_TRUE (w->headerBar.statusLabel.getText().endsWith (" pinned - the producer sees it"));
    }

    // The list shows while the "@" word is typed, with the kind and detail of each target.
    type (*w, "@s");
    ASSERT_TRUE (w->paletteDrop.isVisible());
    EXPECT_EQ (w->paletteDrop.rows.front().label, "@Snare");
    EXPECT_EQ (w->paletteDrop.rows.front().section, "TRACK");
    // The list opens upwards, its lower edge 4 pixels above the box, and is at least 330 wide
    // however narrow the box is.
    EXPECT_EQ (w->paletteDrop.getBottom(), w->promptBox.getY() - 4);
    EXPECT_GE (w->paletteDrop.getWidth(), 330);
    // A space after the "@" word ends the mention, so the list hides although the text still holds
    // "@s".
    type (*w, "@s then more");
    EXPECT_FALSE (w->paletteDrop.isVisible());
    w->pinToContext (0); // the list went with the "@" word
    w->pinToContext (-1);
    EXPECT_EQ (w->promptBox.getText(), "@s then more");

    // The same pin twice is held once.
    const int held = w->manualPins.size();
    // Row 1 is the bass bus again, already pinned by the first case in the table, so the count
    // must not grow.
    type (*w, "again @ba");
    w->paletteDrop.onRowClick (1);
    EXPECT_EQ (w->manualPins.size(), held);
}

TEST_F (WindowFixture, SlashTextWithoutCommandsSaysSoAndFableSends)
{
    auto w = agentWindow (*this);
    juce::StringArray traced;
    w->actions.trace = [&] (const char* name) { traced.add (name); };
    type (*w, "/qqq"); // matches no command
    w->promptBox.onReturnKey();
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "no command matches '/qqq' - try /fable, /loop, /grid, /arrange");
    EXPECT_FALSE (traced.contains ("sendPrompt(1)"));
    // Unlike "/qqq", this one is handed on as a prompt. The trace is not cleared in between, which
    // works because the check above has just shown that no send was recorded.
    type (*w, "/fable");
    w->promptBox.onReturnKey();
    EXPECT_TRUE (traced.contains ("sendPrompt(1)"));
}

TEST_F (WindowFixture, DictatedWordsJoinTypedOnesThroughTheLedger)
{
    auto w = agentWindow (*this);
    auto& ear = w->voiceMicButton.ear;
    auto& box = w->promptBox;
    ear.voiceOn = true;

    type (*w, "make it");
    // The number given to onCommit ties interim words to their final text. "darker" is shown at
    // once, commit 3 closes it, and the words that arrive for 3 replace it, so the box reads
    // "darker please" once and not "darker darker please". The typed "make it" in front is left as
    // it was.
    ear.onPartial ("darker");
    EXPECT_EQ (box.getText(), "make it darker");
    ear.onCommit (3);
    ear.onWords (3, "darker please");
    EXPECT_EQ (box.getText(), "make it darker please");
    EXPECT_EQ (lastLine(), "[voice] \"darker please\"");
    ear.onWords (9, "and wider"); // never committed: appended
    EXPECT_EQ (box.getText(), "make it darker please and wider");

    // A hand edit is the new base; a failed transcription keeps the interim words.
    type (*w, "only this");
    ear.onPartial ("then");
    ear.onCommit (10);
    // Empty final words stand for the failed transcription: they must not erase "then", which the
    // user has already seen in the box.
    ear.onWords (10, "");
    EXPECT_EQ (box.getText(), "only this then");

    // Cleared by hand in voice mode: one notice, then a fresh ledger.
    auto notices = []
    {
        int n = 0;
        for (const auto& line : activitySink().recordedTexts())
            n += line.contains ("the word ledger starts fresh") ? 1 : 0;
        return n;
    };
    activitySink().clearRecorded();
    type (*w, "");
    ear.onPartial ("new");
    // The second partial replaces "new" instead of following it, and it brings no second notice:
    // the clear was already dealt with at the first one.
    ear.onPartial ("new words");
    EXPECT_EQ (box.getText(), "new words");
    EXPECT_EQ (notices(), 1);
    // Out of voice mode a clear starts afresh without a word.
    ear.onCommit (11);
    ear.voiceOn = false;
    activitySink().clearRecorded();
    type (*w, "");
    ear.onPartial ("x");
    EXPECT_EQ (box.getText(), "x");
    EXPECT_EQ (notices(), 0);
    ear.voiceOn = true;

    // 120 characters log 90 and "...".
    const auto longWords = juce::String::repeatedString ("a", 120);
    ear.onCommit (12);
    ear.onWords (12, longWords);
    EXPECT_EQ (lastLine(), "[voice] \"" + longWords.substring (0, 90) + "...\"");

    // The agent link empties the box after an ask: the next words start a new ask, no notice.
    activitySink().clearRecorded();
    // Voice mode is still on here, as it was for the clear by hand above that brought a notice.
    // The difference is the route: this hook empties the box on behalf of the link, so the ledger
    // does not take it for an edit by the user.
    w->studio.agentHooks.setPromptText ({});
    EXPECT_EQ (box.getText(), "");
    ear.onPartial ("next ask");
    EXPECT_EQ (box.getText(), "next ask");
    EXPECT_FALSE (activitySink().recordedTexts().joinIntoString ("\n").contains ("starts fresh"));
    ear.voiceOn = false;
}

TEST_F (WindowFixture, ThePlaceholderFollowsTheModeAndTheBoxWidth)
{
    auto w = agentWindow (*this);
    auto& ear = w->voiceMicButton.ear;
    auto& box = w->promptBox;
    // The hint depends on the mode first and then on the room. Without voice, 600 wide gives the
    // full talkback text and 120 the short one; in voice mode 600 gives the long sentence and 150
    // its first words. A vad of 2 gives the "hearing you" text and 1 the waiting one.
    struct Case
    {
        int width;
        bool voiceOn;
        int vad, pending;
        bool lab;
        const char* hint;
    };
    const Case cases[] {
        { 600, false, 0, 0, false, "talkback - tell the producer what to change   (/ = command palette)" },
        { 120, false, 0, 0, false, "ask the producer..." },
        { 120, false, 0, 0, true, "describe the loop you want..." },
        { 900, false, 0, 0, true, "describe the loop you want (chips below constrain; drag a loop region to seed from it)..." },
        { 600, true, 2, 0, false, "hearing you..." },
        { 600, true, 1, 0, false, "voice mode - just talk; your words land here; Send is yours" },
        { 150, true, 1, 0, false, "voice mode - just talk" },
        { 600, false, 0, 2, false, "transcribing your words..." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.hint);
        // The box is sized directly rather than through the window, so that each width is exact.
        // The lab button changes without its action, which leaves onStateChanged() below to bring
        // the hint up to date in every case.
        box.setSize (c.width, 40);
        ear.voiceOn = c.voiceOn;
        ear.vadState = c.vad;
        ear.pendingSlices = c.pending;
        w->headerBar.toolbar.labButton.setToggleState (c.lab, juce::dontSendNotification);
        ear.onStateChanged(); // the mic's state changed: voice mode's placeholder
        EXPECT_EQ (box.getTextToShowWhenEmpty(), c.hint);
    }
    ear.voiceOn = false;
    ear.vadState = ear.pendingSlices = 0;
}

// The Sounds rail holds the built-in instruments and the project's presets,
// and every text that counts them says how many it holds, from the start and
// after each reload.
TEST_F (WindowFixture, EveryTextThatCountsTheSoundsSaysTheRealCount)
{
    // Written before the window opens, because the count must be right from the start. The third
    // preset has an empty category and still counts, hence the 3 added to the built-in number
    // below.
    root.getChildFile ("library.json").replaceWithText (R"({"vst_presets": [
        {"plugin": "Surge XT", "name": "Noir Bass", "category": "Bass"},
        {"plugin": "Odin2", "name": "Shadow Lead", "category": "Leads"},
        {"plugin": "Surge XT Effects", "name": "Plate", "category": ""}]})");
    auto w = agentWindow (*this);
    const auto builtIn = commands::offeredInstrumentNames().size();
    // Gathers the four texts in the order that expected() lists them. A menu entry that cannot be
    // found adds an empty string, so the comparison fails with both lists printed instead of the
    // test stopping on a null pointer.
    const auto texts = [&w]
    {
        juce::StringArray out { w->presetBrowser.searchBox.getTextToShowWhenEmpty(), w->headerBar.presetRailButton.getTooltip() };
        const auto* entry = w->studio.commandTable.findMenuEntry ("view.soundsRail");
        out.add (entry != nullptr ? w->studio.commandTable.captionOf (*entry) : juce::String());
        const auto menu = w->buildSoundMenu (0);
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().text.startsWith ("Browse"))
                out.add (it.getItem().text);
        return out;
    };
    const auto expected = [] (int n)
    {
        const auto count = browser::thousands (n);
        return juce::StringArray { "search " + count + " sounds... (dark pad, BASS, Surge)",
                                   "the Sounds rail: " + count + " sounds - drag one onto any lane", "Sounds Rail (" + count + " sounds)",
                                   "Browse " + count + " sounds (Sounds rail)..." };
    };
    // Guards the comparisons that follow: with an empty built-in list the last part would agree on
    // a count of zero and prove nothing.
    ASSERT_GT (builtIn, 100);
    EXPECT_EQ (w->presetBrowser.soundCount(), builtIn + 3);
    EXPECT_EQ (texts(), expected (builtIn + 3));

    // The rail shows them: groups of the built-in instruments beside the presets' own.
    w->headerBar.presetRailButton.triggerClick();
    pump (30);
    ASSERT_TRUE (w->presetBrowser.isVisible());
    EXPECT_EQ (w->presetBrowser.model.countText(), browser::thousands (builtIn + 3) + " sounds");
    juce::StringArray groups;
    for (const auto& r : w->presetBrowser.model.rows)
        groups.add (r.group);
    EXPECT_TRUE (groups.contains ("built-in drums"));
    EXPECT_TRUE (groups.contains ("bass"));

    // A project without presets: the built-in instruments alone, counted again on the next opening.
    root.getChildFile ("library.json").deleteFile();
    // The rail is open at this point: the first click closes it and the second opens it again,
    // which is when the project's presets are read anew. Both are posted and run in order during
    // the pump.
    w->headerBar.presetRailButton.triggerClick();
    w->headerBar.presetRailButton.triggerClick();
    pump (30);
    EXPECT_EQ (texts(), expected (builtIn));
    EXPECT_FALSE (w->presetBrowser.model.rows.empty());
}

TEST_F (WindowFixture, RailTogglesRailPinsAndTheRackTarget)
{
    auto w = agentWindow (*this);
    EXPECT_TRUE (w->headerBar.libraryButton.getToggleState());
    EXPECT_FALSE (w->headerBar.presetRailButton.getToggleState());
    EXPECT_TRUE (w->browserRail.isVisible());
    EXPECT_EQ (w->browserRail.getWidth(), 200);
    EXPECT_FALSE (w->presetBrowser.isVisible());
    EXPECT_EQ (w->presetBrowser.searchBox.getTextToShowWhenEmpty(),
               PresetBrowser::searchHintFor (commands::offeredInstrumentNames().size()));

    juce::StringArray traced;
    w->actions.trace = [&] (const char* name) { traced.add (name); };
    // The two rails take turns: opening this one switches the library rail off, button and panel
    // alike.
    w->headerBar.presetRailButton.triggerClick();
    pump (30);
    EXPECT_TRUE (traced.contains ("loadPresetLibraryAction"));
    EXPECT_FALSE (w->headerBar.libraryButton.getToggleState());
    EXPECT_FALSE (w->browserRail.isVisible());
    EXPECT_TRUE (w->presetBrowser.isVisible());
    EXPECT_EQ (w->presetBrowser.getWidth(), 230);
    w->headerBar.presetRailButton.triggerClick();
    w->headerBar.libraryButton.triggerClick();
    pump (30);
    EXPECT_TRUE (traced.contains ("refreshCrateRail"));
    EXPECT_TRUE (w->browserRail.isVisible());

    // The selected rail row and the rack's slot become pins.
    w->manualPins.clear();
    w->browserRail.model.items = { { "GROOVES", "mpc_swing", {}, false, -1, {} }, { "KITS", "kit_808", {}, false, -1, {} } };
    struct RailCase
    {
        int pointed;
        const char* pin; // null: no rail pin
    };
    // The model holds two items, so 0 and 1 point at real rows and 5 and -1 at none. A stale index
    // must give no pin. The section decides the prefix: GROOVES gives "groove|" and KITS gives
    // "lib|".
    for (const auto& c : { RailCase { 0, "groove|mpc_swing" }, RailCase { 1, "lib|kit_808" }, RailCase { 5, nullptr }, RailCase { -1, nullptr } })
    {
        w->browserRail.model.selectedIndex = c.pointed;
        w->refreshPins();
        const auto& shown = w->contextTray.shownPins;
        EXPECT_EQ (shown.contains ("groove|mpc_swing") || shown.contains ("lib|kit_808"), c.pin != nullptr) << c.pointed;
        if (c.pin != nullptr)
        {
            EXPECT_TRUE (shown.contains (c.pin));
        }
    }
    w->browserRail.model.selectedIndex = -1;

    auto& rack = w->fxRack;
    rack.song = &w->session.song;
    struct TargetCase
    {
        int track, bus;
        const char* label;
    };
    for (const auto& c : { TargetCase { -1, -1, "MASTER" }, TargetCase { 3, -1, "Bass" }, TargetCase { 40, -1, "?" },
                           TargetCase { -1, 0, "bus:space" }, TargetCase { -1, 7, "bus:?" } })
    {
        // A bus index of 0 or more wins, then a negative track means the master. The master case
        // would pass -1 on as the target, so the line below raises it to 0. Track 40 and bus 7 lie
        // past the song's lists and must give a "?" label rather than read outside them.
        rack.kind = c.bus >= 0 ? FxRackPanel::Kind::bus : c.track < 0 ? FxRackPanel::Kind::master : FxRackPanel::Kind::track;
        rack.targetIndex = c.bus >= 0 ? c.bus : std::max (c.track, 0);
        EXPECT_EQ (rack.targetLabel(), c.label);
    }
    auto* song = rack.song;
    // A rack without a song answers with an empty label. The pointer is put back afterwards
    // because the window still owns and uses this rack.
    rack.song = nullptr;
    EXPECT_EQ (rack.targetLabel(), "");
    rack.song = song;
}

TEST_F (WindowFixture, ClosingHistoryTurnsItsButtonOffWithoutItsAction)
{
    auto w = agentWindow (*this);
    w->viewState.historyOpen = true;
    // The panel is opened by hand, with state and button set directly, so that historyPaneAction
    // can appear in the trace only if closing the panel calls it.
    w->headerBar.historyButton.setToggleState (true, juce::dontSendNotification);
    w->resized();
    EXPECT_TRUE (w->historyPanel.isVisible());
    juce::StringArray traced;
    w->actions.trace = [&] (const char* name) { traced.add (name); };
    EXPECT_TRUE (w->historyPanel.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (w->viewState.historyOpen);
    EXPECT_FALSE (w->headerBar.historyButton.getToggleState());
    EXPECT_FALSE (w->historyPanel.isVisible());
    EXPECT_FALSE (traced.contains ("historyPaneAction"));
    EXPECT_EQ (w->actions.railItemHintAction ("demo"), "double-click to open demo");
    EXPECT_EQ (w->actions.railItemHintAction (w->session.songName), "double-click to open " + w->session.songName + " (already open)");
}

TEST_F (WindowFixture, TheAgentMenuOffersThePersonasUnderTheBrain)
{
    auto w = openWindow();
    // Each call builds the Agent menu afresh, so the submenu reflects the personas file as it is
    // at that moment. The header flag stays set once "THE BRAIN" has gone by, which proves that
    // the header stands above the submenu.
    auto personaMenu = [&]
    {
        const auto agent = w->getMenuForIndex (3, "Agent");
        bool header = false;
        for (juce::PopupMenu::MenuItemIterator it (agent); it.next();)
        {
            const auto& item = it.getItem();
            header = header || (item.isSectionHeader && item.text == "THE BRAIN");
            if (item.text == "Persona (behavioral contract)" && item.subMenu != nullptr)
            {
                EXPECT_TRUE (header) << "under THE BRAIN";
                // Returned by value, since the menu that owns the submenu ends with this call.
                return *item.subMenu;
            }
        }
        // Records a failure without ending the test. This matters for the broken files below,
        // where the empty menu returned here would otherwise pass for the empty submenu they
        // expect.
        ADD_FAILURE() << "no persona submenu";
        return juce::PopupMenu();
    };
    auto items = [] (const juce::PopupMenu& m)
    {
        juce::StringArray out;
        for (juce::PopupMenu::MenuItemIterator it (m); it.next();)
            out.add (it.getItem().text + (it.getItem().isTicked ? " [x]" : ""));
        return out;
    };

    const auto file = root.getChildFile ("agent/personas.json");
    const juce::String longDesc = "a description that runs on well past forty-six characters";
    // Three shapes of entry: a full one, one without a label, and one that is not an object. The
    // last two are listed by their key. The description is cut after 46 characters with no dots,
    // so the row ends in "well past forty-six".
    file.replaceWithText (R"({"mentor": {"label": "Mentor", "desc": ")" + longDesc + R"("}, "rival": {}, "x": 5})");
    w->agentLink.requests.persona = "rival";
    EXPECT_EQ (items (personaMenu()).joinIntoString ("|"),
               "Mentor  -  " + longDesc.substring (0, 46) + "|rival [x]|x");

    // Choosing one sets the key sent with every request and says so.
    const auto menu = personaMenu();
    juce::PopupMenu::MenuItemIterator it (menu);
    ASSERT_TRUE (it.next());
    ASSERT_TRUE (it.getItem().action != nullptr);
    it.getItem().action();
    EXPECT_EQ (w->agentLink.requests.persona, "mentor");
    EXPECT_EQ (lastLine(), "[ui] agent persona -> Mentor");

    // Missing, broken, not an object: an empty submenu; the key stays.
    for (const char* text : { "", "{not json", "[1, 2]", "\"mentor\"" })
    {
        SCOPED_TRACE (text);
        if (*text == 0)
            file.deleteFile();
        else
            file.replaceWithText (text);
        EXPECT_TRUE (items (personaMenu()).isEmpty());
        EXPECT_EQ (w->agentLink.requests.persona, "mentor");
    }
}

TEST_F (WindowFixture, ARunTurnsSendIntoStopAndTheLampWaits)
{
    auto w = agentWindow (*this);
    auto& send = w->headerBar.toolbar.sendButton;
    w->routeLamp ({ "instant", "mute the bass", {}, "Bass" });
    EXPECT_EQ (send.getButtonText(), "INSTANT");

    // The clock stands still at 50000, so the start time of the run can be compared exactly.
    theme::setClockForTesting ([] { return juce::uint32 (50000); });
    w->studio.agentHooks.showRunning (true);
    EXPECT_TRUE (w->agentBusy);
    EXPECT_EQ (w->studio.agentHooks.run.startMs, 50000);
    EXPECT_EQ (send.getButtonText(), "Stop");
    // The lamp had coloured the button for "INSTANT"; a run must take that colour away along with
    // the text.
    EXPECT_FALSE (send.isColourSpecified (juce::TextButton::buttonColourId));
    // Answers still light lanes, but Send keeps reading "Stop".
    w->routeLamp ({ "instant", "mute the hats", {}, "Hats" });
    EXPECT_EQ (send.getButtonText(), "Stop");

    w->studio.agentHooks.showRunning (false);
    EXPECT_FALSE (w->agentBusy);
    // Back to plain "Send", not "INSTANT", although an instant answer came in during the run.
    EXPECT_EQ (send.getButtonText(), "Send");
}

TEST_F (WindowFixture, TheAskBoxSendsItsOwnTextThroughTheTalkback)
{
    auto w = agentWindow (*this);
    juce::StringArray sent;
    // The hook reads the prompt box at the moment of sending, so it shows which text the ask would
    // carry. Joining the entries also proves that there was exactly one send.
    w->actions.trace = [&] (const char* name)
    {
        if (juce::String (name).startsWith ("sendPrompt"))
            sent.add (w->promptBox.getText());
    };
    w->promptBox.setText ("half typed", false);
    w->headerBar.toolbar.askOpen = true;
    w->headerBar.toolbar.askBox.setText ("  what key is this in?  ");
    w->headerBar.toolbar.askBox.onReturnKey();
    // The ask box's text arrives without its outer spaces and takes the place of "half typed"
    // rather than being added to it.
    EXPECT_EQ (sent.joinIntoString ("|"), "what key is this in?");

    w->producerDesk.putTextInTalkback ("from a card");
    EXPECT_EQ (w->promptBox.getText(), "from a card");
    // "from a card" has 11 characters, so the caret stands at the end and typing goes on from
    // there.
    EXPECT_EQ (w->promptBox.getCaretPosition(), 11);
}

TEST_F (WindowFixture, TheRackSlotIsPinnedWhileTheRackShowsIt)
{
    auto w = agentWindow (*this);
    auto& rack = w->fxRack;
    rack.song = &w->session.song;
    rack.showMaster();
    // The slot alone is not enough: the rack is also marked open and made visible before the pins
    // are gathered, since the slot counts only while the rack shows it.
    rack.contextModule = 0;
    w->viewState.fxRackOpen = true;
    rack.setVisible (true);
    w->refreshPins();
    bool fxPin = false;
    for (const auto& p : w->contextTray.shownPins)
        fxPin = fxPin || p.startsWith ("fx|");
    EXPECT_TRUE (fxPin) << w->contextTray.shownPins.joinIntoString (" ; ");

    // Closing must forget the slot and renew the pins by itself; the test does not call
    // refreshPins() again before it looks at the tray.
    rack.onClose();
    EXPECT_EQ (rack.contextModule, -1);
    for (const auto& p : w->contextTray.shownPins)
        EXPECT_FALSE (p.startsWith ("fx|")) << p;
}

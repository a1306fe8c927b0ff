// The program's own command table as data: one row per record in the order
// the key walk tries them and the key help lists them. A row binds a key
// (with exactly its modifiers) or a typed character, never both; a hidden row
// shares the key-help row of a listed one before it.
#include "studio/CommandTable.h"

namespace mivodaw::studio
{
namespace
{
// JUCE's modifier flags are separate bits, joined with | in the rows: ctrl | shift asks for both
// and 0 for neither. The same key can therefore stand in several rows, as 'Z' does with ctrl for
// undo and with ctrl | shift for redo.
constexpr int shift = juce::ModifierKeys::shiftModifier;
// The text a row shows is separate from this flag: "cmd+K" and "ctrl+S" both bind ctrl, and
// rewording the text does not move the key.
constexpr int ctrl = juce::ModifierKeys::ctrlModifier; // "cmd+" is ctrl on Linux

constexpr int P = promptUnfocused, T = takeOnStand, R = rollHidden, S = blockSelected, L = notesSelected,
              G = liveGridShown, C = pasteReady;

// The section texts are named once so that the rows cannot drift apart in spelling. The ARRANGE
// text does a second job: addDefaultCommands compares against it to choose the help column.
constexpr const char* agent = "AGENT";
constexpr const char* transport = "TRANSPORT + VIEW";
constexpr const char* arrange = "ARRANGE";

// One record of the key table, filled by position: moving, adding or removing a field here shifts
// the meaning of the values in all rows. The static_assert after the table ties the number of rows
// to defaultKeyCommandCount, so a new row needs that constant raised with it.
struct DefaultRow
{
    // Other places refer to a command by this text: placeInMenus tests for some ids, and a menu
    // row names the command it runs by one. Renaming "file.save" here alone would leave both
    // pointing at nothing in this table.
    const char* id;
    const char* section;
    // Letters are written as capitals, such as 'V'; whether shift is held is told by the
    // modifiers, not by the case of the letter.
    int keyCode;    // 0: none
    // Read only when the row has a key code, so a value here has no effect on a row that binds a
    // typed character.
    int modifiers;
    // The character itself, not the key that produces it. '+' and '=' are therefore two rows,
    // view.zoomIn and view.zoomIn2, and the loop command stores a small 'l' although its key text
    // reads "L".
    char character; // 0: none
    // Text for display only. A listed row may also name the keys of the hidden rows that follow
    // it: "F5 F6 F7" on view.arrange covers view.mix and view.live.
    const char* keyText;
    bool hidden;
    // Condition flags joined with |, or 0 when the row sets none.
    int conditions;
    const char* help;
};

// Names for the bool column, so that a row reads as listed or hidden and not as a bare false or
// true.
constexpr bool listed = false, hidden = true;

// clang-format off
const DefaultRow rows[] {
    { "voice.talk",           agent,     'V', ctrl | shift, 0, "ctrl+shift+V", listed, 0, "voice: talk to the producer (toggle; hold the mic = push-to-talk)" },
    { "view.chart",           transport, 0, 0, 0, "", listed, 0, "score: THE CHART - the song as a document (form, harmony, lyrics)" },
    { "track.takes",          agent,     0, 0, 0, "", listed, 0, "takes: the selected track's banked loop-record passes (swap, comp)" },
    { "track.duck",           agent,     0, 0, 0, "", listed, 0, "duck: sidechain the selected track under another (modulation menu)" },
    { "view.palette",         transport, 'P', ctrl, 0, "ctrl+P", listed, 0, "command palette" },
    { "transport.play",       transport, juce::KeyPress::spaceKey, 0, 0, "space", listed, 0, "play / stop" },
    { "transport.loop",       transport, 0, 0, 'l', "L", listed, P, "loop playback" },
    { "transport.loopSelection", transport, 'L', ctrl, 0, "ctrl+L", listed, L, "loop the selection" },
    { "transport.home",       transport, juce::KeyPress::homeKey, 0, 0, "home", listed, 0, "jump to bar 1" },
    { "agent.fable",          agent,     0, 0, 0, "", listed, 0, "fable: every ask rides Claude Fable 5 (flip the model selector)" },
    { "agent.voice",          agent,     0, 0, 0, "", listed, 0, "voice mode: talk, words land in the prompt live; Send is yours" },
    { "view.zoomIn",          transport, 0, 0, '+', "+  -", listed, P, "zoom timeline / roll" },
    { "view.zoomIn2",         transport, 0, 0, '=', "", hidden, P, "" },
    { "view.zoomOut",         transport, 0, 0, '-', "", hidden, P, "" },
    { "view.inspector",       transport, 'I', 0, 0, "i", listed, 0, "Inspector column (pointed lane)" },
    { "view.uiScaleUp",       transport, '=', ctrl | shift, 0, "ctrl+shift+=", listed, 0, "UI scale (whole program)" },
    { "view.uiScaleDown",     transport, '-', ctrl | shift, 0, "", hidden, 0, "" },
    { "view.uiScaleReset",    transport, '0', ctrl | shift, 0, "", hidden, 0, "" },
    { "grid.flip",            transport, 0, 0, 'g', "G", listed, P, "flip GRID <-> SLIP" },
    { "live.scene1",          transport, 0, 0, '1', "1-8", listed, P | G, "launch scene (LIVE view)" },
    { "live.scene2",          transport, 0, 0, '2', "1-8", hidden, P | G, "launch scene (LIVE view)" },
    { "live.scene3",          transport, 0, 0, '3', "1-8", hidden, P | G, "launch scene (LIVE view)" },
    { "live.scene4",          transport, 0, 0, '4', "1-8", hidden, P | G, "launch scene (LIVE view)" },
    { "live.scene5",          transport, 0, 0, '5', "1-8", hidden, P | G, "launch scene (LIVE view)" },
    { "live.scene6",          transport, 0, 0, '6', "1-8", hidden, P | G, "launch scene (LIVE view)" },
    { "live.scene7",          transport, 0, 0, '7', "1-8", hidden, P | G, "launch scene (LIVE view)" },
    { "live.scene8",          transport, 0, 0, '8', "1-8", hidden, P | G, "launch scene (LIVE view)" },
    { "view.arrange",         transport, juce::KeyPress::F5Key, 0, 0, "F5 F6 F7", listed, 0, "arrange / mix / live" },
    { "view.mix",             transport, juce::KeyPress::F6Key, 0, 0, "", hidden, 0, "" },
    { "view.live",            transport, juce::KeyPress::F7Key, 0, 0, "", hidden, 0, "" },
    { "view.score",           transport, juce::KeyPress::F8Key, 0, 0, "F8", listed, 0, "score (notation editor)" },
    { "view.mixdock",         transport, juce::KeyPress::F10Key, 0, 0, "F10", listed, 0, "docked mixer under the lanes" },
    { "view.factory",         transport, juce::KeyPress::F9Key, 0, 0, "F9", listed, 0, "factory (the song as a rack)" },
    { "view.agentMode",       transport, juce::KeyPress::F4Key, 0, 0, "F4", listed, 0, "agent-first mode" },
    { "ask.inline",           agent,     juce::KeyPress::returnKey, ctrl, 0, "cmd+enter", listed, 0, "ask about the selection" },
    { "proposal.keep",        agent,     'K', ctrl, 0, "cmd+K", listed, T, "KEEP the take (accept)" },
    { "proposal.pass",        agent,     juce::KeyPress::backspaceKey, ctrl, 0, "cmd+backspace", listed, T | P, "PASS on the take (reject; first press arms WHY)" },
    { "proposal.audition",    agent,     'U', ctrl, 0, "cmd+U", listed, T, "audition the take (A/B)" },
    { "walk.next",            agent,     0, 0, ']', "]", listed, P, "next hunk of the take (no take: next section)" },
    { "walk.prev",            agent,     0, 0, '[', "[", listed, P, "previous hunk / section" },
    { "walk.loud",            agent,     0, 0, '}', "}", listed, P, "next AUDIBLE hunk (skips ones that null out)" },
    { "walk.loudprev",        agent,     0, 0, '{', "{", listed, P, "previous audible hunk" },
    { "walk.drop",            agent,     0, 0, 'x', "x", listed, T | P, "drop / restore the hunk under the brace (held back at KEEP)" },
    { "view.flipLive",        transport, 0, 0, 0, "", hidden, 0, "" },
    { "keys.typing",          transport, 0, 0, 'm', "M", listed, P, "musical typing: the letters play the selected lane (Z/X octave, C/V velocity)" },
    { "record.capture",       transport, 'R', shift, 0, "shift+R", listed, P, "capture the last thing you played (nothing armed, nothing lost)" },
    { "record.roomlog",       transport, 'R', ctrl | shift, 0, "ctrl+shift+R", listed, 0, "save the room's last minute of AUDIO (the master log)" },
    { "transport.panic",      transport, 'P', ctrl | shift, 0, "ctrl+shift+P", listed, 0, "MIDI panic: release every note (typing, guides, live input)" },
    { "edit.undo",            transport, 'Z', ctrl, 0, "ctrl+Z / +shift", listed, 0, "undo / redo" },
    { "edit.redo",            transport, 'Z', ctrl | shift, 0, "", hidden, 0, "" },
    { "edit.redo2",           transport, 'Y', ctrl, 0, "", hidden, 0, "" },
    { "file.save",            transport, 'S', ctrl, 0, "ctrl+S", listed, 0, "save the song" },
    { "block.delete",         arrange,   juce::KeyPress::deleteKey, 0, 0, "del", listed, R | S, "delete selected notes" },
    { "block.delete2",        arrange,   juce::KeyPress::backspaceKey, 0, 0, "", hidden, R | S, "" },
    { "block.nudgeLeft",      arrange,   juce::KeyPress::leftKey, 0, 0, "arrows", listed, R | S, "nudge selection by grid" },
    { "block.nudgeRight",     arrange,   juce::KeyPress::rightKey, 0, 0, "", hidden, R | S, "" },
    { "block.repeat",         arrange,   'B', ctrl, 0, "ctrl+B", listed, R | S, "repeat selection right (FL)" },
    { "block.duplicate",      arrange,   'D', ctrl, 0, "ctrl+D", listed, R | S, "duplicate selection right" },
    { "block.copy",           arrange,   'C', ctrl, 0, "ctrl+C/X/V", listed, P | R | S, "copy / cut / paste selection" },
    { "block.cut",            arrange,   'X', ctrl, 0, "", hidden, P | R | S, "" },
    { "block.paste",          arrange,   'V', ctrl, 0, "", hidden, P | R | C, "" },
    { "block.transposeUp",    arrange,   juce::KeyPress::upKey, 0, 0, "up/down", listed, R | S, "transpose selection (shift = octave)" },
    { "block.transposeDown",  arrange,   juce::KeyPress::downKey, 0, 0, "", hidden, R | S, "" },
    { "block.transposeUpOct", arrange,   juce::KeyPress::upKey, shift, 0, "", hidden, R | S, "" },
    { "block.transposeDownOct", arrange, juce::KeyPress::downKey, shift, 0, "", hidden, R | S, "" },
    { "track.selectNotes",    arrange,   'A', ctrl | shift, 0, "ctrl+shift+A", listed, P | R, "select this lane's notes" },
};
// clang-format on
static_assert (std::size (rows) == defaultKeyCommandCount);

// Where a keyless record is reached, and the menu places the table gives itself.
void placeInMenus (Command& c)
{
    // Both tests are needed. A row such as grid.flip has no key code but does have a character,
    // and must not be marked as keyless; view.chart has neither and gets this text.
    if (c.key.getKeyCode() == 0 && c.character == 0)
        c.otherWayIn = "the command palette";
    // The ids are compared whole, so the hidden view.zoomIn2 row, which binds '=' for the same
    // zoom, does not get a second Zoom In place.
    if (c.id == "file.save")
    {
        // The menu and caption repeat those of file.saveNow in menuRows, the item that runs this
        // command, so a new wording has to be made in both places.
        c.menu = "File";
        c.menuItem = "Save Now";
    }
    else if (c.id == "view.zoomIn" || c.id == "view.zoomOut")
    {
        // Menu, section, caption and hint are the same as in the rows view.menuZoomIn and
        // view.menuZoomOut further down, and have to be kept in step with them.
        c.menu = "View";
        c.menuSection = "THE LENS";
        // The branch is entered for two ids only, so whatever is not view.zoomIn is view.zoomOut.
        c.menuItem = c.id == "view.zoomIn" ? "Zoom In" : "Zoom Out";
        c.menuHint = c.id == "view.zoomIn" ? "+" : "-";
    }
}
} // namespace

// Turns each row into a Command and adds it in the order of the table, then adds two records that
// are built by hand. Moving a row therefore changes when its command is added, and the stop and
// fit records come after all the rows.
void addDefaultCommands (CommandTable& table)
{
    // Takes the command by value: the loop moves its own in, while the named stop and fit objects
    // are copied.
    const auto addOwn = [&table] (Command c) { table.addOwn (std::move (c)); };

    for (const auto& r : rows)
    {
        // A new object for each row, so that a field the row does not set keeps its default and
        // not the value of the row before. The key of a keyless row depends on this.
        Command c;
        c.id = r.id;
        c.section = r.section;
        // The juce::String makes this a comparison of text; two const char pointers would be
        // compared by address. ARRANGE rows go to column 1, and AGENT and TRANSPORT + VIEW rows to
        // column 0.
        c.helpColumn = juce::String (r.section) == arrange ? 1 : 0;
        // The last argument, 0, leaves the key press without a text character, and JUCE then
        // compares it by key code and modifiers alone. Without a key code the default KeyPress
        // stays, whose code of 0 is what placeInMenus looks for.
        if (r.keyCode != 0)
            c.key = juce::KeyPress (r.keyCode, juce::ModifierKeys (r.modifiers), 0);
        // The step through unsigned char matters where plain char is signed: a value above 127
        // would otherwise become a negative number. 'l' becomes 108, and 0 stays 0, the mark for
        // no character.
        c.character = (int) (unsigned char) r.character;
        c.keyText = r.keyText;
        c.help = r.help;
        c.conditions = r.conditions;
        c.hidden = r.hidden;
        // Has to come after the id, key and character are set, since it reads all three, and
        // before the next line, which moves the command away.
        placeInMenus (c);
        addOwn (std::move (c));
    }

    // Records without a key of their own: the stop reached from controllers
    // and the factory port, and the lens's fit in the View menu.
    Command stop;
    stop.id = "transport.stop";
    stop.section = transport;
    stop.help = "stop the transport";
    // Written out here because this record does not pass through placeInMenus, which would have
    // named the command palette.
    stop.otherWayIn = "controller action and the factory port's stop";
    stop.hidden = true;
    addOwn (stop);

    Command fit;
    // The menu row view.menuFit runs the command by this id.
    fit.id = "view.fit";
    fit.section = transport;
    fit.help = "fit the whole song on the canvas";
    // Menu, section and caption match the view.menuFit row, so a change of wording belongs in
    // both.
    fit.menu = "View";
    fit.menuSection = "THE LENS";
    fit.menuItem = "Fit Whole Song";
    fit.hidden = true;
    addOwn (fit);
}

namespace
{
// One menu item, filled by position like DefaultRow. The fields after the caption have defaults,
// so a row ends at the last one it needs and writes "" for those it skips: file.openSong passes
// three empty texts for hint, icon and runs to reach its list "songs".
struct MenuRow
{
    // The item's own id, kept apart from the command it runs: edit.menuUndo runs edit.undo.
    const char* id;
    const char* menu;
    // The rows of one heading stand together in the table. As the order number comes from the
    // row's position, a row added elsewhere would be numbered away from its heading. agent.console
    // has an empty heading.
    const char* section;
    const char* caption;
    // Shown text only. The key is bound in the command rows, so moving a shortcut there means
    // changing the hint here as well, such as "ctrl+S" for file.save.
    const char* hint = "";
    const char* icon = "";
    // Empty for an item that runs no key command, such as file.newSong. It is plain text, so a
    // misspelt id still compiles.
    const char* runs = "";  // the key command it runs
    const char* list = "";  // the list provider of its sub-menu
    // As the last field it needs all the others written out: file.quit passes four empty texts to
    // get to it.
    bool separatorBefore = false;
};

// Gives the closing bool of a row a readable name.
constexpr bool separated = true;

// clang-format off
const MenuRow menuRows[] {
    { "file.newSong",        "File", "SONG",    "New Song", "", "plus" },
    { "file.openSong",       "File", "SONG",    "Open Song", "", "", "", "songs" },
    { "file.saveNow",        "File", "SONG",    "Save Now", "ctrl+S", "", "file.save" },
    { "file.exportMaster",   "File", "EXPORT",  "Export Master WAV (C2PA-signed)", "", "out" },
    { "file.exportMidi",     "File", "EXPORT",  "Export MIDI (.mid)" },
    { "file.everyFormat",    "File", "EXPORT",  "Every Format  -  stems, ALS, FLP, DAWproject, RPP, suitcase...", "", "out" },
    { "file.revealSongs",    "File", "PLACES",  "Reveal Songs Folder", "", "folder" },
    { "file.revealRoot",     "File", "PLACES",  "Reveal Project Root", "", "folder" },
    { "file.quit",           "File", "PLACES",  "Quit", "", "", "", "", separated },

    { "edit.menuUndo",       "Edit", "HISTORY", "Undo", "ctrl+Z", "", "edit.undo" },
    { "edit.menuRedo",       "Edit", "HISTORY", "Redo", "ctrl+shift+Z", "", "edit.redo" },
    { "edit.addTrack",       "Edit", "THE TRACK", "Add Track...", "", "plus" },
    { "edit.deleteTrack",    "Edit", "THE TRACK", "Delete Selected Track" },
    { "edit.pianoRoll",      "Edit", "THE TRACK", "Open Piano Roll on Selection" },
    { "edit.fxRack",         "Edit", "THE TRACK", "FX Rack on Selection" },
    { "edit.masterRack",     "Edit", "THE TRACK", "Master Rack + Verdict" },
    { "edit.tuneLab",        "Edit", "THE TRACK", "Tune Lab (Context-Tune)" },
    { "edit.timeMachine",    "Edit", "THE TRACK", "Time Machine (song history)", "", "clock" },
    { "edit.duplicateRegion", "Edit", "THE REGION", "Duplicate Loop-Region Bars (selected track)" },
    { "edit.clearRegion",    "Edit", "THE REGION", "Clear Notes in Loop Region (selected track)" },
    { "edit.snapGrid",       "Edit", "THE GRID", "Snap Grid", "", "", "", "snapGrid" },
    { "edit.gridFlip",       "Edit", "THE GRID", "Flip GRID <-> SLIP", "G", "", "grid.flip" },
    { "edit.loopPlayback",   "Edit", "THE GRID", "Loop Playback", "L", "", "transport.loop" },

    { "view.menuArrange",    "View", "PAGES",   "Arrange", "F5", "", "view.arrange" },
    { "view.menuScore",      "View", "PAGES",   "Score (notation editor)", "F8", "", "view.score" },
    { "view.menuMixer",      "View", "PAGES",   "Mixer", "F6", "", "view.mix" },
    { "view.menuLive",       "View", "PAGES",   "Live (session grid)", "F7", "", "view.live" },
    { "view.menuPianoRoll",  "View", "PAGES",   "Piano Roll (selected track)" },
    { "view.filesRail",      "View", "RAILS",   "Files Rail", "", "folder" },
    { "view.soundsRail",     "View", "RAILS",   "Sounds Rail", "", "wave" },
    { "view.agentDock",      "View", "RAILS",   "Agent Dock", "", "spark" },
    { "view.menuAgentMode",  "View", "RAILS",   "Agent Mode (chat-first)", "F4", "spark", "view.agentMode" },
    { "view.jam",            "View", "RAILS",   "Jam: the AI band plays the room (live)" },
    { "view.everyGesture",   "View", "RAILS",   "Every Gesture (the help card)", "?", "", "", "", separated },
    { "view.menuZoomIn",     "View", "THE LENS", "Zoom In", "+", "", "view.zoomIn" },
    { "view.menuZoomOut",    "View", "THE LENS", "Zoom Out", "-", "", "view.zoomOut" },
    { "view.menuFit",        "View", "THE LENS", "Fit Whole Song", "", "", "view.fit" },
    { "view.menuFoldAll",    "View", "THE LENS", "Fold All Families", "", "", "view.foldAll" },
    { "view.menuUnfoldAll",  "View", "THE LENS", "Unfold All Families", "", "", "view.unfoldAll" },
    { "view.menuLensTouched", "View", "THE LENS", "Lens: what the take touched", "", "", "view.lensTouched" },
    { "view.menuLensLow",    "View", "THE LENS", "Lens: the low end", "", "", "view.lensLow" },
    { "view.menuLensOff",    "View", "THE LENS", "Lens off (your folds come back)", "", "", "view.lensOff" },
    { "view.menuResetRows",  "View", "THE LENS", "Reset Row Density (ctrl+wheel on headers)", "", "", "view.resetRows" },
    { "view.uiScale",        "View", "THE LENS", "UI Scale - whole program (ctrl+shift+= / -)", "", "", "", "uiScale" },
    { "view.gestureMap",     "View", "THE LENS", "Gesture Map", "?", "", "", "", separated },

    { "agent.console",       "Agent", "",       "Agent Console...  -  model, persona, session in one place", "", "spark" },
    { "agent.stopRun",       "Agent", "THE TAKE", "Stop Current Run" },
    { "agent.keep",          "Agent", "THE TAKE", "Keep Take", "", "", "proposal.keep" },
    { "agent.pass",          "Agent", "THE TAKE", "Pass on Take", "", "", "proposal.pass" },
    { "agent.audition",      "Agent", "THE TAKE", "Audition Take A/B", "", "", "proposal.audition" },
    { "agent.persona",       "Agent", "THE BRAIN", "Persona (behavioral contract)", "", "", "", "personas" },
    { "agent.mock",          "Agent", "THE BRAIN", "Mock Agent (zero-token loop testing)" },
    { "agent.loopLab",       "Agent", "ROOMS",  "Loop Lab Mode (prompts make loop variations)" },
    { "agent.crate",         "Agent", "ROOMS",  "Open Crate (keeper loops)" },
    { "agent.apiKey",        "Agent", "THE SESSION", "API Key (BYOK)..." },
    { "agent.account",       "Agent", "THE SESSION", "DAW Account (its own Anthropic login)..." },
    { "agent.restart",       "Agent", "THE SESSION", "Restart Agent Sidecar" },
    { "agent.crashLog",      "Agent", "THE SESSION", "Reveal Agent Crash Log" },

    { "connectors.in_als",        "Connectors", "IMPORT A WORLD", "Ableton Live (.als)..." },
    { "connectors.in_flp",        "Connectors", "IMPORT A WORLD", "FL Studio (.flp)..." },
    { "connectors.in_dawproject", "Connectors", "IMPORT A WORLD", "DAWproject - Bitwig/Cubase/Studio One (.dawproject)..." },
    { "connectors.in_rpp",        "Connectors", "IMPORT A WORLD", "REAPER (.rpp)..." },
    { "connectors.in_midi",       "Connectors", "IMPORT A WORLD", "Standard MIDI File (.mid)..." },
    { "connectors.in_audio",      "Connectors", "IMPORT A WORLD", "Song Audio -> Stems Session (mp3/wav, GPU demucs)..." },
    { "connectors.in_rekordbox",  "Connectors", "IMPORT A WORLD", "Rekordbox Collection (collection.xml)..." },
    { "connectors.out_als",       "Connectors", "EXPORT THIS SONG", "Ableton Live (.als)" },
    { "connectors.out_dawproject", "Connectors", "EXPORT THIS SONG", "DAWproject (.dawproject)" },
    { "connectors.out_rpp",       "Connectors", "EXPORT THIS SONG", "REAPER (.rpp)" },
    { "connectors.out_midi",      "Connectors", "EXPORT THIS SONG", "Standard MIDI File (.mid)" },

    { "settings.audioMidi",  "Settings", "THE ROOM", "Audio & MIDI Settings..." },
    { "settings.dialect",    "Settings", "THE ROOM", "Keymap dialect", "", "", "", "dialects" },
    { "settings.midiBindings", "Settings", "THE ROOM", "MIDI Bindings (0)", "", "", "", "midiBindings" },
    { "settings.clockOut",   "Settings", "SYNC",    "MIDI Clock Out (sync gear)", "", "", "", "clockOutputs" },
    { "settings.link",       "Settings", "SYNC",    "Ableton Link (session sync)" },
    { "settings.menuColourSafe", "Settings", "SYNC", "Colour-safe palette (deuteranopia / protanopia)", "", "", "settings.colourSafe" },
    { "settings.levelMatch", "Settings", "SYNC",    "Level-match auditions (hear the take at the song's loudness)" },
    { "settings.bringBack",  "Settings", "SYNC",    "Bring back the last passed take", "", "", "takes.bringBack" },
    { "settings.bufferSize", "Settings", "ENGINE",  "Audio Buffer Size", "", "", "", "bufferSizes" },
    { "settings.midiInputs", "Settings", "ENGINE",  "MIDI Inputs", "", "", "", "midiInputs" },
    { "settings.rescan",     "Settings", "ENGINE",  "Rescan VST3 Plugins", "", "", "", "", separated },
    { "settings.rebuild",    "Settings", "ENGINE",  "Rebuild Engine From Song" },
    { "settings.crashLog",   "Settings", "SUPPORT", "Reveal App Crash Log" },
    { "settings.about",      "Settings", "SUPPORT", "About MIVO DAW" },
};
// clang-format on
} // namespace

// Copies the menu rows one by one into entries and hands them to the table. Only the order number
// and the plate caption are worked out here; the other fields come straight from the row.
void addDefaultMenus (CommandTable& table)
{
    // One counter runs through all the menus and does not start again for each. file.newSong gets
    // 10 and file.openSong 20, and after the nine File rows the first Edit row gets 100. Inserting
    // a row raises the number of every row after it by 10.
    int order = 0;
    for (const auto& r : menuRows)
    {
        MenuEntry e;
        e.id = r.id;
        e.menu = r.menu;
        e.section = r.section;
        // The addition happens first and its result is stored, so the numbering starts at 10 and
        // not at 0. An item with order 15 would fall between the first two.
        e.order = order += 10; // room for an item a folder places between two
        e.caption = r.caption;
        e.hint = r.hint;
        e.icon = r.icon;
        e.runs = r.runs;
        e.list = r.list;
        e.separatorBefore = r.separatorBefore;
        // Has to stand before addMenuEntry, as the entry is moved away there. Every other entry
        // keeps the default plate caption.
        if (e.id == "settings.dialect")
            e.plateCaption = e.caption; // the plate's row is the bare name; the menu adds the dialect
        table.addMenuEntry (std::move (e));
    }
}
} // namespace mivodaw::studio

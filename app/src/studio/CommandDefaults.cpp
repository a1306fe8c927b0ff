// The program's own command table as data: one row per record in the order
// the key walk tries them and the key help lists them. A row binds a key
// (with exactly its modifiers) or a typed character, never both; a hidden row
// shares the key-help row of a listed one before it.
#include "studio/CommandTable.h"

namespace mivodaw::studio
{
namespace
{
constexpr int shift = juce::ModifierKeys::shiftModifier;
constexpr int ctrl = juce::ModifierKeys::ctrlModifier; // "cmd+" is ctrl on Linux

constexpr int P = promptUnfocused, T = takeOnStand, R = rollHidden, S = blockSelected, L = notesSelected,
              G = liveGridShown, C = pasteReady;

constexpr const char* agent = "AGENT";
constexpr const char* transport = "TRANSPORT + VIEW";
constexpr const char* arrange = "ARRANGE";

struct Row
{
    const char* id;
    const char* section;
    int keyCode;    // 0: none
    int modifiers;
    char character; // 0: none
    const char* keyText;
    bool hidden;
    int conditions;
    const char* help;
};

constexpr bool listed = false, hidden = true;

// clang-format off
const Row rows[] {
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
    if (c.key.getKeyCode() == 0 && c.character == 0)
        c.otherWayIn = "the command palette";
    if (c.id == "file.save")
    {
        c.menu = "File";
        c.menuItem = "Save Now";
    }
    else if (c.id == "view.zoomIn" || c.id == "view.zoomOut")
    {
        c.menu = "View";
        c.menuSection = "THE LENS";
        c.menuItem = c.id == "view.zoomIn" ? "Zoom In" : "Zoom Out";
        c.menuHint = c.id == "view.zoomIn" ? "+" : "-";
    }
}
} // namespace

void addDefaultCommands (CommandTable& table)
{
    const auto addOwn = [&table] (Command c) { table.addOwn (std::move (c)); };

    for (const auto& r : rows)
    {
        Command c;
        c.id = r.id;
        c.section = r.section;
        c.helpColumn = juce::String (r.section) == arrange ? 1 : 0;
        if (r.keyCode != 0)
            c.key = juce::KeyPress (r.keyCode, juce::ModifierKeys (r.modifiers), 0);
        c.character = (int) (unsigned char) r.character;
        c.keyText = r.keyText;
        c.help = r.help;
        c.conditions = r.conditions;
        c.hidden = r.hidden;
        placeInMenus (c);
        addOwn (std::move (c));
    }

    // Records without a key of their own: the stop reached from controllers
    // and the factory port, and the lens's fit in the View menu.
    Command stop;
    stop.id = "transport.stop";
    stop.section = transport;
    stop.help = "stop the transport";
    stop.otherWayIn = "controller action and the factory port's stop";
    stop.hidden = true;
    addOwn (stop);

    Command fit;
    fit.id = "view.fit";
    fit.section = transport;
    fit.help = "fit the whole song on the canvas";
    fit.menu = "View";
    fit.menuSection = "THE LENS";
    fit.menuItem = "Fit Whole Song";
    fit.hidden = true;
    addOwn (fit);
}
} // namespace mivodaw::studio

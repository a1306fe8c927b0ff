/*
 * Holds one fixed table that pairs a control's key with its hover hint, title and style ID, and
 * hands it out by reference. HeaderBar::applyControlHints walks the rows in order and resolves
 * each key through HeaderBar::controlNamed, so a key has to match a name there. An empty title or
 * style ID leaves the control with what it already has.
 */
#include "header/ControlHints.h"

namespace header
{
// The table is a function-local static: built on the first call, once even if threads race for it,
// and alive until the program ends, so callers can keep the reference.
const std::vector<ControlHint>& headerControlHints()
{
    // The key hints keep two blanks each side of the dash, the others one.
    static const std::vector<ControlHint> table {
        { "gridKnob", "GRID - the snap resolution as a detented rotary (mirrors the snap box)", "Grid resolution", "" },
        { "clickKnob", "CLICK level - the metronome's own trim (persists)", "Click level", "" },
        { "homeButton", "RETURN TO ZERO", "", "" },
        { "backBarButton", "REWIND one bar (through the real transport)", "", "" },
        { "forwardBarButton", "FORWARD one bar", "", "" },
        { "stopAllButton", "STOP ALL - stop the transport and silence every voice (MIDI panic)", "", "" },
        { "padBankPrevButton", "PAD BANK - previous page of scenes", "", "" },
        { "padBankNextButton", "PAD BANK - next page of scenes", "", "" },
        { "playButton", "play / stop  -  space", "", "" },
        { "loopButton", "loop playback  -  L  (drag on the ruler sets the region)", "", "" },
        { "undoButton", "undo  -  ctrl+Z", "", "" },
        { "redoButton", "redo  -  ctrl+shift+Z", "", "" },
        { "addTrackButton", "add a track by hand - or just ask the producer for one", "", "" },
        { "exportButton", "EXPORT - master wav, stems, and every world this song can travel to", "", "" },
        { "auditionButton", "A/B the take against the current song", "", "" },
        { "keepButton", "KEEP the take - it lands in your Time Machine", "", "" },
        { "passButton", "PASS - the base song stays untouched; say why and the next take obeys", "", "" },
        { "snapBox", "grid snap  -  G flips GRID <-> SLIP", "Grid snap", "snapjewel" },
        { "songPickBox", "switch song", "Song picker", "" },
        { "newSongButton", "start a new song", "", "" },
    };
    return table;
}
} // namespace header

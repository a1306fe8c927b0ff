// The hands checks' second half: the prompt history, the chat's folds and
// ledger bands, undo of a roll operation, the clip and section commands,
// the number parser, the command palette and its dropdown, the model
// selector, the view switch, the inline ask, note chance and the key-map
// dialects.
#include "agentlink/AskFragments.h"
#include "agentlink/ModelChoice.h"
#include "commands/Palette.h"
#include "editing/ClipEdits.h"
#include "editing/TimeEdits.h"
#include "mainwindow/MainComponent.h"
#include "editing/EditContext.h"
#include "rigs/HandsTest.h"
#include "studio/KeyMap.h"

namespace mivodaw
{
namespace
{
// Counts the entries that report themselves as fold lines. The model is read as it stands at the
// call, so after a click the entries must have been laid out again before the number means
// anything.
int handsDividers (const ChatModel& m)
{
    int n = 0;
    for (const auto& e : m.entries)
        n += e.isFoldLine() ? 1 : 0;
    return n;
}

// Counts entries by their hidden flag alone, whatever folded them, so the same helper serves both
// the run folds and the ledger bands.
int handsHidden (const ChatModel& m)
{
    int n = 0;
    for (const auto& e : m.entries)
        n += e.hidden ? 1 : 0;
    return n;
}

// Searches from the newest entry backwards and returns the index of the first ledger entry met, or
// -1 when there is none. Callers add the index to 300000 to form the band's link id, so it has to
// be looked up again whenever the entries may have shifted.
int handsNewestBand (const ChatModel& m)
{
    for (int i = (int) m.entries.size() - 1; i >= 0; --i)
        if (m.entries[(size_t) i].isLedger())
            return i;
    return -1;
}

// A click on a fold divider or a ledger band, as the transcript's click
// handling does it, then the hover cleared and the entries laid out again.
void handsClickBand (ChatPanel& chat, int linkId)
{
    // The link is followed first, because that changes the fold state which the layout at the end
    // then works from. Without that last layout the counts read by the checks could still describe
    // the state before the click.
    chat.model.followLink (linkId);
    if (chat.model.hoverLink >= 0)
    {
        chat.model.hoverLink = -1;
        chat.repaint();
    }
    chat.layoutEntries();
}

// Prints each note of one track as its start, to four decimals, and its pitch, in stored order: a
// note at 0.13 with pitch 36 becomes "0.1300:36;". Length and velocity take no part in the
// comparison. A track index out of range gives an empty string, not a failure.
juce::String handsFingerprint (const Song& song, int bass)
{
    juce::String print;
    if (juce::isPositiveAndBelow (bass, (int) song.tracks.size()))
        for (const auto& n : song.tracks[(size_t) bass].notes)
            print << juce::String (n.start, 4) << ":" << n.pitch << ";";
    return print;
}

bool handsNear (double a, double b, double tolerance = 1e-6) { return std::abs (a - b) <= tolerance; }

// Builds a half-beat note at full velocity and full chance, so the section checks can tell notes
// apart by start and pitch alone.
SongNote handsSectionNote (double start, int pitch)
{
    SongNote n;
    n.start = start;
    n.len = 0.5;
    n.pitch = pitch;
    n.vel = 1.0;
    n.chance = 1.0;
    return n;
}
} // namespace

// Runs its checks in sequence on one window and one song, each starting from what the last left
// behind. The order matters: the clip commands need an audio track, and the section commands at
// the end cut the song down to a single track without clips.
void runHandsChatAndEdits (MainComponent& w, HandsTally& tally)
{
    // Prompt history, the caret at the start of a draft.
    w.promptHistory.refill ({});
    w.rememberPrompt ("make it darker");
    w.rememberPrompt ("add a hat");
    w.promptBox.setText ("dra", juce::dontSendNotification);
    w.promptBox.setCaretPosition (0);
    // Hands the key straight to the history's key listener with the prompt box as its source, so
    // the check does not depend on keyboard focus.
    auto key = [&] (int code) { w.promptHistKeys.keyPressed (juce::KeyPress (code), &w.promptBox); };
    key (juce::KeyPress::upKey);
    tally.report (w.promptBox.getText() == "add a hat", "P71: up recalls the newest ask");
    key (juce::KeyPress::upKey);
    tally.report (w.promptBox.getText() == "make it darker", "P71: up walks older");
    // Two steps down are needed: the first goes from the older ask back to the newest, the second
    // leaves the history and brings back the draft "dra". An index of -1 is how the history says
    // it is not being walked.
    key (juce::KeyPress::downKey);
    key (juce::KeyPress::downKey);
    tally.report (w.promptBox.getText() == "dra" && w.promptHistory.index() == -1, "P71: down returns to the PRESERVED draft");
    w.promptBox.clear();

    // The chat's folds: five runs, then one run under a ledger band.
    auto& chat = w.chatPanel;
    auto& model = chat.model;
    chat.clearTranscript();
    // Grouping is switched off so that each run folds as a whole. Five runs of three lines are
    // added; the oldest two fold, which gives two dividers and 2 x 3 = 6 hidden entries. The
    // divider click that follows must bring that down to 3, one run's worth.
    model.ledgerGrouping = false;
    for (int i = 0; i < 5; ++i)
    {
        chat.addLine (0, "ask number " + juce::String (i));
        chat.addLine (3, "did a thing");
        chat.addLine (4, "done");
    }
    tally.report (handsDividers (model) == 2 && handsHidden (model) == 6,
                  "P65: five runs fold the oldest two behind one-line dividers");
    handsClickBand (chat, 200000 + 1);
    tally.report (handsHidden (model) == 3, "P65: a divider click reopens exactly its own run");

    chat.clearTranscript();
    // With grouping on, the ask and the reply stay visible and the two lines between them hide
    // under a band. The band is expected at index 1, directly after the ask at index 0.
    model.ledgerGrouping = true;
    chat.addLine (0, "make it darker");
    chat.addLine (3, "did a thing");
    chat.addLine (2, "get_song");
    chat.addLine (1, "done: darker");
    tally.report (handsDividers (model) == 0 && handsHidden (model) == 2 && handsNewestBand (model) == 1,
                  "H64: two steps fold under ONE ledger band (the reply stays clear)");
    handsClickBand (chat, 300000 + handsNewestBand (model));
    tally.report (handsHidden (model) == 0, "H64: a band click opens exactly its steps");
    handsClickBand (chat, 300000 + handsNewestBand (model));
    tally.report (handsHidden (model) == 2, "H64: ...and closes them again");

    // Undo of a roll operation.
    auto& song = w.session.song;
    const int bass = handsTrackNamed (song, "bass", 1);
    {
        // Puts the first note off the grid so that quantizing has something to change; otherwise
        // the two fingerprints could match and the check would fail. The first fingerprint is
        // taken after this write, so undo must return to 0.1300 and not to the start the note had
        // before.
        if (juce::isPositiveAndBelow (bass, (int) song.tracks.size()) && ! song.tracks[(size_t) bass].notes.empty())
            song.tracks[(size_t) bass].notes[0].start = 0.13;
        const auto A = handsFingerprint (song, bass);
        w.pianoRoll.quantizeNotes (1.0);
        const auto B = handsFingerprint (w.session.song, bass);
        w.studio.commandTable.run ("edit.undo");
        const auto C = handsFingerprint (w.session.song, bass);
        tally.report (B != A && C == A, "UNDO: a roll op reverts to the EXACT pre-op state");
    }

    // Clip commands on the first audio track with clips.
    w.backToSong();
    auto ctx = mivodaw::editing::editContextNow (w.studio, w.actions);
    int t = -1;
    // Stops at the first track that is both audio and holds a clip. The second condition matters
    // because the helpers below take the front of the clip list, which must not be empty.
    for (int i = 0; i < (int) w.session.song.tracks.size() && t < 0; ++i)
        if (const auto& tr = w.session.song.tracks[(size_t) i]; tr.sourceKind == "audio" && ! tr.audioClips.empty())
            t = i;
    if (t < 0)
        tally.report (false, "clip: audio track present for clip verbs");
    else
    {
        // The list and its first clip are fetched anew at every use. Splitting and removing change
        // the vector, so a reference kept across an edit could point at storage that is gone.
        auto clips = [&]() -> const std::vector<SongAudioClip>& { return w.session.song.tracks[(size_t) t].audioClips; };
        auto clip = [&]() -> const SongAudioClip& { return clips().front(); };
        // Every edit goes to clip 0 of the chosen track. The meaning of the value depends on the
        // operation: a beat for move and split, a length in beats for trim and fade, decibels for
        // gain.
        auto edit = [&] (int op, double value) { editing::clipEditAction (ctx, t, 0, op, value); };
        edit (editing::clipMove, 8.0);
        tally.report (handsNear (clip().startBeat, 8.0), "clip: move to beat 8");
        edit (editing::clipTrimEnd, 4.0);
        tally.report (handsNear (clip().lengthBeats, 4.0), "clip: trim-right = 4 beats");
        edit (editing::clipFadeIn, 1.0);
        // The distance from 1.0 is saved before the second edit overwrites the fade. That edit
        // asks for 999 beats, which must come out no longer than the clip, 4 beats after the trim
        // above.
        const double d = std::abs (clip().fadeInBeats - 1.0);
        edit (editing::clipFadeIn, 999.0);
        tally.report (fadeInRowPasses (d, clip().fadeInBeats, clip().lengthBeats), "clip: fade-in sets + clamps to length");
        edit (editing::clipGain, -6.0);
        tally.report (handsNear (clip().gainDb, -6.0), "clip: gain -6 dB");
        edit (editing::clipFadeIn, 0.0);
        // The file name is copied, as are the counts, so they still hold the state before the
        // split. Move and trim left the clip on beats 8 to 12, so a cut at beat 10 falls in its
        // middle.
        const auto file = clip().file;
        const auto n = clips().size();
        edit (editing::clipSplit, 10.0);
        tally.report (knifeRowPasses (clips(), n, file), "clip: KNIFE = 2 clips share the file, tail offset picks up");
        const auto before = clips().size();
        edit (editing::clipRemove, 0.0);
        tally.report (clips().size() + 1 == before, "clip: remove");
    }

    // Section commands on a one-track song of three notes.
    {
        auto& s = w.session.song;
        // Cuts the session's own song, not a copy, so whatever runs later sees one track at most.
        if (s.tracks.size() > 1)
            s.tracks.resize (1);
        if (! s.tracks.empty())
        {
            s.tracks[0].notes = { handsSectionNote (0.0, 36), handsSectionNote (4.0, 38), handsSectionNote (8.0, 40) };
            s.tracks[0].audioClips.clear();
        }
        // The intro covers bars 0 to 2, which is beats 0 to 8, in a song of 8 bars or 32 beats.
        // Duplicating it adds two bars, making 40 beats. The notes at 0 and 4 are copied to 8 and
        // 12, the verse marker moves from bar 2 to bar 4, and the note of pitch 40 moves from beat
        // 8 to 16.
        s.sections = { { "intro", 0.0 }, { "verse", 2.0 } };
        s.lengthBars = 8;
        w.actions.sectionCommand ("duplicate", 0);
        const auto& d = w.session.song;
        // Reads the song through a reference at each call, so the same helper answers for the
        // state after the duplicate and again after the delete. A song without tracks answers
        // false.
        auto hasNote = [&] (double start, int pitch)
        {
            if (d.tracks.empty())
                return false;
            for (const auto& n : d.tracks[0].notes)
                if (handsNear (n.start, start) && n.pitch == pitch)
                    return true;
            return false;
        };
        tally.report (handsNear (d.barToBeat (d.lengthBars), 40.0) && d.sections.size() == 3,
                      "section: duplicate grows length by the section + adds a marker");
        tally.report (hasNote (8.0, 36) && hasNote (12.0, 38), "section: duplicate copied the intro CONTENT into the new bars");
        bool verse = false;
        for (const auto& sec : d.sections)
            verse = verse || (sec.name == "verse" && handsNear (sec.startBar, 4.0));
        tally.report (verse, "section: later markers rippled forward (verse bar2 -> bar4)");
        auto edits = mivodaw::editing::editContextNow (w.studio, w.actions);
        // Removes 8 beats starting at beat 8, which is the duplicated intro. The length returns
        // from 40 to 32 beats and the note of pitch 40 ripples back from 16 to 8.
        editing::deleteTime (edits, 8.0, 8.0);
        tally.report (handsNear (w.session.song.barToBeat (w.session.song.lengthBars), 32.0) && hasNote (8.0, 40),
                      "section: delete time shrinks length + ripples content back");
    }

    tally.report (unitValueRowPasses(), "H9: parseNumeric handles +rel / *rel / -abs / units");
}

//==============================================================================
void runHandsPaletteAndDialects (MainComponent& w, HandsTally& tally)
{
    // Rebuilds the menu corpus before each ranking, so the hits reflect the window's present state
    // and not that of an earlier query.
    auto rank = [&] (const juce::String& query, int limit)
    {
        w.paletteDesk.rebuildCorpus();
        return commands::rankPaletteHits (query, w.studio.commandTable.all(), w.paletteDesk.menuCorpus, limit);
    };
    auto& models = w.actions.models;

    const auto grid = rank ("/grid", 1);
    tally.report (! grid.empty() && grid[0].id == "grid.flip", "palette: '/grid' -> grid.flip action");
    const auto fable = rank ("/fable", 1);
    tally.report (! fable.empty() && fable[0].id == "agent.fable", "palette: '/fable' -> agent.fable (Fable 5 rail)");
    {
        // A copy of the model chosen on entry. It is the yardstick for both flips and is put back
        // at the end of the Codex checks, so the run leaves the choice as it found it.
        const auto s = models.choice;
        if (! fable.empty() && fable[0].action)
            fable[0].action();
        const bool f = models.choice == fableModel;
        const bool r = modelFragment (models.choice).contains (fableModel)
                       && modelFragment (models.choice).contains ("\"effort\": \"max\"");
        // Holds from either starting point. If another model was chosen, the flip must select
        // fable and the fragment must carry both model and effort; if fable was chosen already,
        // the flip must leave it and the fragment must no longer carry both.
        tally.report (r == f && f != (s == fableModel),
                      "model selector: palette flips fable + rider carries model AND max effort");
        if (! fable.empty() && fable[0].action)
            fable[0].action();
        tally.report (models.choice == s, "model selector: second flip restores");

        bool listed = false;
        for (const auto& e : models.list)
            listed = listed || e.id == "codex:gpt-5.6-sol";
        tally.report (listed, "model selector: installed/fallback Codex catalog includes GPT-5.6-Sol");
        // Parses a fixed text instead of a real cache, so the result does not depend on the
        // machine. The size must be exactly 1: finding the expected id is not enough if a hidden
        // entry came through as well.
        const auto parsed = parseCodexModels (juce::JSON::parse (handsModelsCache));
        tally.report (parsed.size() == 1 && parsed[0].id == "codex:gpt-5.6-sol",
                      "model selector: account cache admits visible GPTs and excludes hidden/non-GPT entries");
        tally.report (w.promptBox.isVisible() && w.promptBox.getWidth() >= 120,
                      "composer layout: model controls never collapse the chat input");
        if (listed)
        {
            w.actions.setModelChoice ("codex:gpt-5.6-sol", false);
            tally.report (modelFragment (models.choice).contains ("codex:gpt-5.6-sol")
                              && ! modelFragment (models.choice).contains ("\"effort\""),
                          "model selector: GPT rider is namespaced to Codex and inherits its catalog effort");
            w.actions.setModelChoice ("codex:retired-model", false);
            // The outcome is stored before the choice is put back, since restoring overwrites both
            // the choice and the box selection that it is judged by.
            const bool reset = models.choice.isEmpty() && w.headerBar.toolbar.modelBox.getSelectedId() == 1;
            w.actions.setModelChoice (s, false);
            tally.report (reset, "model selector: retired persisted models reset honestly to AUTO");
        }
    }
    {
        if (w.headerBar.viewSwitch.onPick)
            w.headerBar.viewSwitch.onPick (0);
        // Agent mode is sampled between the two picks, because the second pick is meant to end it.
        // Both handlers are tested first, as calling an empty std::function throws.
        const bool in = w.agentMode();
        if (w.headerBar.viewSwitch.onPick)
            w.headerBar.viewSwitch.onPick (1);
        tally.report (in && ! w.agentMode() && ! w.views.mixerPanel.isVisible() && ! w.liveGrid.isVisible(),
                      "view switch: AGENT segment = F4 in, ARRANGE leaves it");
    }
    {
        auto& block = w.laneStack.binder.selection.noteSelection;
        block.clear();
        // Selects note 0 of track 0 by writing the selection map directly, since the inline ask is
        // checked here in the case where a selection exists.
        block[0] = { 0 };
        w.studio.commandTable.run ("ask.inline");
        tally.report (w.headerBar.toolbar.askOpen && w.headerBar.toolbar.askBox.isVisible(), "inline ask opens with a selection (Cmd+Enter)");
        if (w.headerBar.toolbar.askOpen && w.headerBar.toolbar.askBox.onEscapeKey)
            w.headerBar.toolbar.askBox.onEscapeKey();
        tally.report (! w.headerBar.toolbar.askOpen && ! w.headerBar.toolbar.askBox.isVisible(), "inline ask closes (esc)");
    }
    tally.report (rank ("/", 6).size() > 2, "palette: bare '/' lists multiple verbs");
    w.promptBox.setText ("/loop", juce::dontSendNotification);
    // The text is set without a change notification, so the palette is updated by hand, here and
    // again after the box is emptied.
    w.updatePalette();
    tally.report (w.paletteDrop.isVisible() && ! w.paletteDrop.rows.empty() && ! w.paletteDesk.menuCorpus.empty(),
                  "palette dropdown populates for '/loop'");
    w.promptBox.setText ({}, juce::dontSendNotification);
    w.updatePalette();
    tally.report (! w.paletteDrop.isVisible(), "palette dropdown hides when not a / query");

    const auto chance = measureNoteChance();
    tally.report (chance.fullAlwaysPlays && chance.zeroNeverPlays, "chance: 1.0 always renders, 0.0 never renders");
    // The bounds lie 39 either side of 100, so the check accepts a spread around one half and does
    // not pin an exact count.
    tally.report (chance.halfKept >= 61 && chance.halfKept <= 139, "chance: 0.5 keeps ~half, deterministic (reproducible render)");

    // Dialects: the user's file is given back as it was found.
    const auto userFile = studio::userKeymapFile();
    // Whether the file existed is remembered apart from its bytes, because an empty file and an
    // absent one must be put back differently. Both are read before the first dialect change,
    // which is handed this same file.
    const bool hadFile = userFile.existsAsFile();
    juce::MemoryBlock userBytes;
    if (hadFile)
        userFile.loadFileAsData (userBytes);
    auto log = [&w] (const juce::String& line) { w.logLine (line); };
    // Looks the command up in the table at every call, so a rebinding shows at once. An unknown id
    // gives 0.
    auto binding = [&] (const char* id)
    {
        int character = 0;
        for (const auto& c : w.studio.commandTable.all())
            if (c.id == id)
                character = c.character;
        return character;
    };
    auto& table = w.studio.commandTable;
    studio::setKeymapDialect (table, userFile, studio::shippedKeymapFolder(), "cubase", log);
    tally.report (binding ("view.zoomIn") == 'h', "dialect: cubase rebinds zoomIn -> H (steal-safe)");
    // Relies on the user's key map already binding grid.flip to x when this half starts; without
    // that entry the dialect's own key would be found here.
    tally.report (binding ("grid.flip") == 'x', "dialect: the USER rebind (grid->x) outranks the dialect (grid->j)");
    studio::setKeymapDialect (table, userFile, studio::shippedKeymapFolder(), "fresh", log);
    tally.report (binding ("view.zoomIn") == '+', "dialect: fresh restores the canonical map");
    if (hadFile)
        userFile.replaceWithData (userBytes.getData(), userBytes.getSize());
    else
        userFile.deleteFile();
    // Rebuilt after the file has been put back or deleted, so the live table agrees with the disk
    // again. Done earlier, it would read the file as the dialect checks left it.
    studio::buildKeymap (table, userFile, studio::shippedKeymapFolder(), log);
}
} // namespace mivodaw

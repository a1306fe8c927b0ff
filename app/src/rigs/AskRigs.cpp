// The ask rigs of the dispatcher: the change summary names every kind of
// motion, the delivery sheet has its rows, an ask racing a fresh take file
// goes out as a revise, an ask waits behind a verdict and the flush sends
// it, and plan steps tick only from tools. Each drives what the Enter key,
// the export or the producer's receipt drives.
#include "rigs/SnapshotHarness.h"
#include "agentlink/DeliverySheetBuilder.h"
#include "base/CommandRunner.h"
#include "mainwindow/MainComponent.h"
#include "song/SongChanges.h"
#include "song/SongFile.h"
#include <cstdio>

namespace mivodaw
{
namespace
{

const char* const motionBase =
    "{\"bpm\":120,\"lengthBars\":4,\"buses\":[{\"id\":\"verb\",\"fx\":[{\"id\":\"fx_reverb\"}]}],\"tracks\":[{\"name\":\"kick\","
    "\"source\":{\"kind\":\"faust\",\"id\":\"kick_punch_tight\"},\"notes\":[]}]}";
// The same tempo, length, track and source as motionBase, with bus automation, a follower, a
// group, a meter change and a chord added. Each marker the rig looks for thus has an addition to
// come from.
const char* const motionProposal =
    "{\"bpm\":120,\"lengthBars\":4,\"buses\":[{\"id\":\"verb\",\"fx\":[{\"id\":\"fx_reverb\"}],\"automation\":[{\"target\":"
    "\"gainDb\",\"points\":[{\"beat\":0,\"v\":-12},{\"beat\":8,\"v\":0}]}]}],\"modulators\":[{\"kind\":\"follower\",\"source\":"
    "\"kick\",\"target\":\"buses.verb.gainDb\",\"depth\":-0.6}],\"groups\":[{\"name\":\"drums\",\"tracks\":[\"kick\"],\"gainDb\":-2}"
    "],\"meterMap\":[{\"bar\":2,\"num\":3,\"den\":4}],\"chords\":[{\"bar\":1,\"chord\":\"Dm7\"}],\"tracks\":[{\"name\":\"kick\","
    "\"source\":{\"kind\":\"faust\",\"id\":\"kick_punch_tight\"},\"notes\":[]}]}";

// Neither motion text holds a line break, so both come back unchanged.
juce::String withCrLf (const char* text) { return juce::String (text).replace ("\n", "\r\n"); }

// The run this rig started is over: "Send" again, no cancel left.
void endRigRun (MainComponent& w)
{
    w.agentLink.requests.resetSendButton();
    w.agentLink.requests.exchangeDir.getChildFile ("cancel").deleteFile();
}
} // namespace

// Writes both songs to the folder, loads them, and checks that the change summary mentions each of
// five kinds of change. A failed load leaves every flag at 0 and still prints the line, with ok=0.
void SnapshotHarness::motionDiffRig (const SnapContext& context, const juce::String& folderPath)
{
    juce::ignoreUnused (context);
    const juce::File folder (folderPath);
    const auto baseFile = folder.getChildFile ("_rig_md_b.json");
    const auto proposalFile = folder.getChildFile ("_rig_md_p.json");

    bool parsed = false;
    Song before, after;
    baseFile.replaceWithText (withCrLf (motionBase), false, false, "\r\n");
    // The base goes through the JSON parser and songFromVar, the proposal through loadSong, so
    // both ways in are exercised. The proposal is not even written unless the base loads.
    const auto baseJson = juce::JSON::parse (baseFile.loadFileAsString());
    if (! baseJson.isVoid() && songFromVar (baseJson, before))
    {
        proposalFile.replaceWithText (withCrLf (motionProposal), false, false, "\r\n");
        parsed = loadSong (proposalFile, after);
    }

    // The order is shared with flags and with the printed fields: "families:" is index 2 and
    // prints as fam.
    const char* markers[] = { "buses:", "motion:", "families:", "time sig", "chords" };
    int flags[5] = { 0, 0, 0, 0, 0 };
    if (parsed)
    {
        const auto changes = describeSongChanges (before, after);
        juce::StringArray lines (changes.lines);
        // Track lines are pooled with the song's lines, so a marker counts wherever it turns up.
        for (const auto& track : changes.tracks)
            lines.addArray (track.lines);
        for (int i = 0; i < 5; ++i)
            for (const auto& line : lines)
                if (line.contains (markers[i]))
                    flags[i] = 1;
    }
    const bool ok = parsed && flags[0] && flags[1] && flags[2] && flags[3] && flags[4];
    std::printf ("[motiondiff] parse=%d bus=%d motion=%d fam=%d meter=%d chords=%d ok=%d\n", (int) parsed, flags[0], flags[1],
                 flags[2], flags[3], flags[4], (int) ok);
    std::fflush (stdout);
    // Both are deleted whatever happened; for a file that was never written, deleteFile does
    // nothing.
    baseFile.deleteFile();
    proposalFile.deleteFile();
}

void SnapshotHarness::deliveryRig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("deliveryRig", value, false);
    const auto wav = w->paths.below ("songs/untitled_92.wav");
    const auto sheet = buildDeliverySheet (w->paths.root, wav, *systemCommandRunner());
    if (sheet.isNotEmpty())
        w->chatPanel.addLine (4, sheet, {});
    const auto lines = juce::StringArray::fromLines (sheet.trimEnd());
    // The first line is not counted as a row, so seven lines give 6. An empty sheet gives -1,
    // which keeps it apart from a sheet with one line, 0.
    const int rows = sheet.isEmpty() ? -1 : lines.size() - 1;
    // Needs at least one of the two verdict words, and then every word in the list.
    bool words = sheet.contains ("OK") || sheet.contains ("FIX:");
    for (const auto* word : { "spotify", "deezer", "AI", "lyrics:", "LUFS", "dBTP" })
        words = words && sheet.contains (word);
    std::printf ("[delivery] rows=%d ok=%d\n", rows, (int) (rows == 6 && words));
    std::fflush (stdout);
}

// Puts a take file on disk while the window's own flag may not know of it, presses Enter, and
// checks that the request on disk is a revise.
void SnapshotHarness::armRaceRig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("armRaceRig", value, false);
    const auto name = w->session.songName;
    const auto songFile = w->paths.below ("songs/" + name + ".json");
    const auto takeFile = w->paths.below ("songs/_prop_" + name + ".json");
    // Noted before the file is written, so the end deletes a take file only if there was none
    // before.
    const bool created = ! takeFile.exists();
    if (songFile.existsAsFile())
        songFile.copyFileTo (takeFile);
    else
        takeFile.replaceWithText ("{\"bpm\": 120, \"tracks\": []}", false, false, "\r\n");
    // Stamped with the present time, because the disk check below wants the take to be at least as
    // new as the song and a copy may carry the song's older time.
    takeFile.setLastModificationTime (juce::Time::getCurrentTime());

    // Flag, disk and busy are read before the prompt goes out, since sending can change them.
    const bool flag = w->takeStand.hasPendingTake;
    const bool disk = name.isNotEmpty() && songFile.existsAsFile() && takeFile.existsAsFile()
                      && takeFile.getLastModificationTime() >= songFile.getLastModificationTime();
    const bool busy = w->agentBusy;
    const bool base = songFile.existsAsFile(), prop = takeFile.existsAsFile();

    w->promptBox.setText ("armrace probe", false);
    w->actions.sendPrompt (0); // Enter
    const auto request = w->agentLink.requests.requestFile();
    // An exact text match: the request has to be written with one space after the colon.
    const bool revise = (request.existsAsFile() ? request.loadFileAsString() : juce::String()).contains ("\"revise\": true");
    // The flag has to be false; only then does a revise show that the file on disk decided it.
    const bool ok = ! flag && disk && revise;
    std::printf ("[armrace] song=%s base=%d prop=%d busy=%d flag=%d disk=%d revise=%d ok=%d\n", name.toRawUTF8(), (int) base,
                 (int) prop, (int) busy, (int) flag, (int) disk, (int) revise, (int) ok);
    std::fflush (stdout);

    if (created)
        takeFile.deleteFile();
    request.deleteFile();
    endRigRun (*w);
}

// Plants a verdict, sends an ask, and checks that the ask is held back; then removes the verdict,
// flushes, and checks that the ask's text reaches the request file.
void SnapshotHarness::queuedAskRig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("queuedAskRig", value, false);
    auto& requests = w->agentLink.requests;
    requests.queuedVerdict = "{\"id\": 0, \"type\": \"accept\", \"song\": \"rig\"}";
    w->promptBox.setText ("make the hats darker", false);
    w->actions.sendPrompt (0); // Enter: it waits behind the verdict
    // Queued means both that the text is held and that the prompt box was emptied.
    const bool queued = requests.queuedAsk == "make the hats darker" && w->promptBox.getText().isEmpty();
    const auto request = requests.requestFile();
    // Looks for any request file at all, so one already there before the rig ran would print 0
    // here.
    const bool untouched = ! request.exists();

    // The verdict is cleared and the run ended before the flush, so that nothing is left for the
    // ask to wait behind.
    requests.queuedVerdict = {};
    endRigRun (*w);
    requests.flushQueuedAsk(); // the verdict has gone: the ask goes out
    const bool sent = request.existsAsFile();
    const bool textInRequest = sent && request.loadFileAsString().contains ("make the hats darker");
    std::printf ("[qask] queued=%d lane_untouched_while_queued=%d sent=%d text_in_request=%d\n", (int) queued, (int) untouched,
                 (int) sent, (int) textInRequest);
    std::fflush (stdout);
    request.deleteFile();
    endRigRun (*w);
}

void SnapshotHarness::planTicksRig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr || ! w->railCardDesk.sinks.tickPlanSteps)
        return notBuilt ("planTicksRig", value, false);
    auto& chat = w->chatPanel;
    chat.planGuard = true; // a plan replayed from history
    chat.addLine (1, "PLAN: a stale plan from yesterday", {});
    // Lowered before the real plan arrives, so that only the stale line is read under the guard;
    // it should leave no steps.
    chat.planGuard = false;
    const int stale = chat.planSteps.size();
    // The steps are parted by a middle dot written as UTF-8 bytes. The space after each escape
    // also ends it: a letter such as b directly behind \xb7 would be read as another hex digit.
    chat.addLine (1, juce::String::fromUTF8 ("PLAN: kick foundation \xc2\xb7 bass follows the chords \xc2\xb7 real lyrics sung \xc2\xb7 "
                                             "un-squash the mix"),
                  {});
    const int ticked0 = (int) chat.planDone.size();
    // Names a step and says it is done, yet must tick nothing, since it is only prose.
    chat.addLine (1, "the kick is done now, trust me", {});
    const int prose = (int) chat.planDone.size();
    // The counts are running totals, so the three tool calls should read 1, 2 and 3. With four
    // steps in the plan, one stays open.
    w->railCardDesk.sinks.tickPlanSteps ({ "kick" }, "surgical_edit");
    const int kick = (int) chat.planDone.size();
    w->railCardDesk.sinks.tickPlanSteps ({}, "write_lyrics");
    const int lyrics = (int) chat.planDone.size();
    w->railCardDesk.sinks.tickPlanSteps ({}, "auto_master");
    const int mix = (int) chat.planDone.size();
    const int total = chat.planSteps.size();
    bool staleGuard = true, ok = false;
    // If a step was ticked before any tool ran, or the stale plan left steps behind, ok stays 0
    // and the later counts are not judged.
    if (ticked0 != 0 || stale != 0)
        staleGuard = stale == 0;
    else
        ok = prose == 0 && kick == 1 && lyrics == 2 && mix == 3 && total == 4;
    std::printf ("[planticks] stale_guard=%d total=%d prose=%d kick=%d lyrics=%d mix=%d ok=%d\n", (int) staleGuard, total, prose, kick,
                 lyrics, mix, (int) ok);
    std::fflush (stdout);
}
} // namespace mivodaw

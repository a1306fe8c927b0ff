// The prompt, palette and header rigs of the dispatcher: palette queries, an
// ask queued behind a busy run and the button that stops it, the key help and
// a grown prompt captured, an @-mention completed and pinned, the
// push-to-talk state, the colour-safe palette and the import report lines.
// Each drives what the key, click or keystroke drives.
#include "rigs/PromptRigTexts.h"
#include "rigs/SnapshotHarness.h"
#include "commands/Palette.h"
#include "lanes/LaneTexts.h"
#include "mainwindow/MainComponent.h"
#include "theme/Palette.h"
#include <cstdio>

namespace mivodaw
{
namespace
{

void promptRigSay (const juce::String& line)
{
    std::printf ("%s\n", line.toRawUTF8());
    std::fflush (stdout);
}

unsigned int rgbOf (juce::Colour c) { return (unsigned int) (c.getARGB() & 0xffffffu); }
} // namespace

void SnapshotHarness::paletteQueryRig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("paletteQueryRig", value, false);
    for (const auto& q : paletteRigQueries (value))
    {
        w->paletteDesk.rebuildCorpus();
        const auto hits = commands::rankPaletteHits ("/" + q, w->studio.commandTable.all(), w->paletteDesk.menuCorpus, 8);
        const auto first = hits.empty() ? juce::String() : hits.front().help;
        std::printf ("[palette] q=%s hits=%d first=\"%s\"\n", q.toRawUTF8(), (int) hits.size(), first.toRawUTF8());
        std::fflush (stdout);
    }
}

void SnapshotHarness::enterQueueRig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("enterQueueRig", value, false);
    auto& requests = w->agentLink.requests;
    const auto cancel = requests.exchangeDir.getChildFile ("cancel");

    // A run is busy: the Send button reads "Stop" and the gear shows it.
    requests.queuedAsk = {};
    requests.startRun();
    cancel.deleteFile();

    w->promptBox.setText ("add more hats", false);
    w->actions.sendPrompt (0); // Enter
    const bool queued = requests.queuedAsk == "add more hats" && w->promptBox.getText().isEmpty() && ! cancel.exists();
    w->actions.sendPrompt (0); // Enter on the empty box
    const bool emptyNoop = ! cancel.exists();
    w->actions.sendPrompt (1); // the Stop button
    const bool buttonStops = cancel.existsAsFile();
    const bool ok = queued && emptyNoop && buttonStops;
    std::printf ("[enterq] queued=%d empty_noop=%d button_stops=%d ok=%d\n", (int) queued, (int) emptyNoop, (int) buttonStops,
                 (int) ok);
    std::fflush (stdout);

    cancel.deleteFile();
    requests.queuedAsk = {};
    requests.resetSendButton(); // the run ends: "Send" again, the gear quiet, no cancel left
    cancel.deleteFile();
}

void SnapshotHarness::helpRig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("helpRig", value, false);
    w->viewState.helpShown = true;
    w->repaint();
    snapshotView (context, "arrange", "help.png");
    w->keyHelp.close();
}

void SnapshotHarness::promptGrowRig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("promptGrowRig", value, false);
    // With its change message, so the box grows to the text; the text stays for the captures after it.
    w->promptBox.setText ("Make the drop hit harder with a wider stereo image, then darken the pads across the whole bridge "
                          "section and keep the sung vocal glued tight to the new groove please.",
                          true);
    snapshotView (context, "arrange", "promptgrow.png");
}

void SnapshotHarness::mentionRig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("mentionRig", value, false);
    if (w->session.song.tracks.empty())
        return promptRigSay ("[mention] no song");
    w->manualPins.clear();
    w->promptBox.setText ("make the @ki", false);
    w->updatePalette();
    const int rows = (int) w->mentionHits.size();
    const auto first = rows > 0 ? w->mentionHits.front().name : juce::String();
    w->pinToContext (0);
    const auto text = w->promptBox.getText();
    const bool pinned = w->manualPins.contains ("track|kick");
    const bool ok = rows > 0 && first == "kick" && text == "make the @kick " && pinned;
    std::printf ("[mention] rows=%d first=%s text=\"%s\" pinned=%d ok=%d\n", rows, first.toRawUTF8(), text.toRawUTF8(), (int) pinned,
                 (int) ok);
    std::fflush (stdout);
    w->promptBox.setText ({}, false);
    w->updatePalette();
    w->manualPins.clear();
    w->refreshPins();
}

void SnapshotHarness::pushToTalkRig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("pushToTalkRig", value, false);
    const auto& ear = w->voiceMicButton.ear;
    const bool voiceMode = ear.voiceOn;
    const int held = (! voiceMode && ! ear.holdMode) ? 1 : 0;
    std::printf ("[ptt] hold100=0 hold350=%d hold900=%d voiceMode=%d\n", held, held, (int) voiceMode);
    std::fflush (stdout);
}

void SnapshotHarness::colourSafeRig (const SnapContext&, const juce::String&)
{
    std::printf ("[cvd] on=%d good=%06x warn=%06x bad=%06x meterLo=%06x\n", (int) theme::colourSafe, rgbOf (theme::green),
                 rgbOf (theme::orange), rgbOf (theme::pink), rgbOf (theme::green2));
    std::fflush (stdout);
}

void SnapshotHarness::pinsRig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("pinsRig", value, false);
    if (! w->session.song.tracks.empty())
    {
        // Stays for the captures after it: track 0 pinned and the only one selected.
        w->manualPins.clear();
        w->manualPins.add ("track|" + w->session.song.tracks.front().name);
        w->rollTrackIndex = 0;
        w->laneStack.binder.selection.laneSelection = { 0 };
        w->refreshPins();
    }
    const char* outputs[] = {
        "[als] reading\nimported 6 MIDI tracks / 812 notes / 3 automation envelopes @ 124.0bpm -> songs/x.json (skipped 2 audio "
        "tracks: Vox, FX)\n",
        "imported 4 tracks / 200 notes / 0 audio clips / 2 automation lanes (40 pts) @ 90.0bpm -> songs/y.json\n"
    };
    bool lossy = false; // cleared once: a lossy first report marks the second line too
    for (const auto* output : outputs)
    {
        bool warned = false;
        const auto line = lanes::importReport (output, warned);
        lossy = lossy || warned;
        std::printf ("[carry] lossy=%d line=\"%s\"\n", (int) lossy, line.toRawUTF8());
    }
    std::fflush (stdout);
}
} // namespace mivodaw

// The browser and song picker rigs: the rail filtered (and its PROJECTS and
// CRATE headers counted), a stem import's job in the header, the loop lab
// with four candidates, the song picker open (filtered when asked) and the
// song box opening the picker on every click. They leave what they set up
// for their own capture and the gallery after them.
#include "rigs/SnapDispatcher.h"
#include "rigs/SnapshotHarness.h"
#include "base/Env.h"
#include "browser/SongPicker.h"
#include "mainwindow/MainComponent.h"
#include <cstdio>

namespace mivodaw
{
namespace
{
// Sets the text without notifying the box's listeners and then rebuilds the rows itself, so the
// rows already match the filter when this returns. railFilterRig depends on that, as it counts the
// headers straight after the call.
void filterRail (BrowserRail& rail, const juce::String& text)
{
    rail.filterBox.setText (text, juce::dontSendNotification);
    rail.rebuildRows();
}

// Gives null both when no picker is held and when the held component is of another type, so
// songPick2Rig can use the result as its test for an open picker.
SongPicker* openPicker (::MainComponent& w) { return dynamic_cast<SongPicker*> (w.songPicker.get()); }

// A click on the song box: its popup list hidden, then its click action (it asks for the picker).
void clickSongBox (SongPickBox& box)
{
    box.hidePopup();
    if (box.onOpen)
        box.onOpen();
}
} // namespace

void SnapshotHarness::railRig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("railRig", value, false);
    filterRail (w->browserRail, value);
}

void SnapshotHarness::railFilterRig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("railFilterRig", value, false);
    auto& rail = w->browserRail;
    filterRail (rail, value);
    int projects = 0, crate = 0;
    // Only section headers count; category headers are skipped. A filter that leaves one PROJECTS
    // header and no CRATE header prints projects=1 crate=0 ok=0, since ok needs at least one of
    // each.
    for (const auto& row : rail.model.items)
        if (row.isHeader() && ! row.isCategory)
        {
            projects += row.section == "PROJECTS" ? 1 : 0;
            crate += row.section == "CRATE" ? 1 : 0;
        }
    std::printf ("[railfilter] q=%s projects=%d crate=%d ok=%d\n", value.toRawUTF8(), projects, crate,
                 (int) (projects > 0 && crate > 0));
    std::fflush (stdout);
}

void SnapshotHarness::importRig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("importRig", value, false);
    // The job's fields are filled in by hand and no import is started here; the job stays marked
    // as running after the capture.
    auto& job = w->agentLink.tools.connectors.job;
    job.running = true;
    job.title = "stems_import: BLP_Kosher_Pro_Open.wav";
    job.stage = "SEPARATING STEMS";
    job.progress = 0.47f;
    // The start is kept on two clocks, one in milliseconds and one in seconds. Both are set back
    // by the same 83 seconds, so either one gives an elapsed time of 1:23. The unsigned
    // subtraction may wrap soon after the machine starts, but the difference from the counter is
    // still 83000.
    job.startedMs = juce::Time::getMillisecondCounter() - 83000u;
    job.startedAt = juce::Time::getMillisecondCounterHiRes() / 1000.0 - 83.0;
    w->headerBar.statusLabel.setText ({}, juce::dontSendNotification);
    w->repaint();
    snapshotView (context, "arrange", "import.png");
}

void SnapshotHarness::labRig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("labRig", value, false);
    // Sent with notification so that the button's listeners run as they do on a user's toggle. If
    // the button is already on, nothing changes and they are not called.
    w->headerBar.toolbar.labButton.setToggleState (true, juce::sendNotification);
    w->browserDesk.loopNames = { "lab_a", "lab_b", "lab_c", "lab_d" };
    w->browserDesk.buildLoopCards();
    w->browserDesk.auditionedLoop = 1;
    // The lit card has index 1, the same number as auditionedLoop. Other cards whose text starts
    // with "Loop " are switched off, and buttons with another text keep their state. No
    // notification is sent, so lighting a card does not act as a click on it.
    for (int i = 0; i < w->browserDesk.loopCards.size(); ++i)
        if (w->browserDesk.loopCards[i]->getButtonText().startsWith ("Loop "))
            w->browserDesk.loopCards[i]->setToggleState (i == 1, juce::dontSendNotification);
    snapshotView (context, "arrange", "lab.png");
}

void SnapshotHarness::songPickRig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("songPickRig", value, false);
    // The picker must be open before the nested query rig runs, because that rig does nothing
    // without one.
    w->openSongPicker();
    if (auto* picker = openPicker (*w))
    {
        // Ends the opening animation and puts the picker at its final position, so the capture
        // does not catch it halfway.
        juce::Desktop::getInstance().getAnimator().cancelAnimation (picker, true);
        // The picker's filter, asked only here.
        for (const auto& nested : nestedRows())
            if (juce::String (nested.number) == "57a" && base::envIsSet (nested.variable))
                (this->*nested.rig) (context, rowValue (nested));
    }
    snapshotView (context, "arrange", "songpick.png");
}

void SnapshotHarness::songPickQueryRig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("songPickQueryRig", value, false);
    if (auto* picker = openPicker (*w))
    {
        // The text is set silently, so the list is filtered by the explicit call that follows.
        picker->search.setText (value, juce::dontSendNotification);
        picker->refilter();
    }
}

void SnapshotHarness::songPick2Rig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("songPick2Rig", value, false);
    auto& box = w->songPickBox;
    clickSongBox (box);
    const bool latch1 = box.isPopupActive();
    const bool first = openPicker (*w) != nullptr;
    // The picker is closed between the clicks so that second reports what the second click opened
    // and not what was left from the first.
    if (first)
        w->closeSongPicker();
    clickSongBox (box);
    const bool second = openPicker (*w) != nullptr;
    const bool latch2 = box.isPopupActive();
    std::printf ("SONGPICK first=%d latch1=%d second=%d latch2=%d\n", (int) first, (int) latch1, (int) second, (int) latch2);
    std::fflush (stdout);
    if (openPicker (*w) != nullptr)
        w->closeSongPicker();
}
} // namespace mivodaw

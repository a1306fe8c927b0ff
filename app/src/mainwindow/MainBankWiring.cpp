// A lane's banked takes in the window: the takes menu from a lane's chip or
// menu item and from the "track.takes" command, making a take live and
// comping the loop's bars from it, each one undo step, saved at once; the
// engine follows at the next play. The lane's history item opens the time
// machine filtered to that lane.
#include "mainwindow/MainComponent.h"
#include "takes/TakeBank.h"

// Chains onto the lane binder's edit hook and registers the command, so a lane's chip and
// "track.takes" both end in takesMenu.
void MainComponent::wireTakeBank()
{
    // The capture copies the earlier hook before the assignment replaces it, so bindings made
    // before this call still run, ahead of the two added here.
    laneBinder.bindEditHooks = [bind = laneBinder.bindEditHooks, this] (TrackLane& lane, int track)
    {
        // Calling an empty std::function throws, hence the test.
        if (bind)
            bind (lane, track);
        lane.onTakesChip = [this, track] { takesMenu (track); };
        lane.onHistory = [this, track] { takeDesk.timeMachineLaneAction (track); };
    };
    studio.commandTable.bind ("track.takes", [this]
    {
        // An empty selection yields -1 even if rollTrackIndex still holds a track.
        const int track = selectedTracks.empty() ? -1 : rollTrackIndex;
        if (track < 0)
            setStatus ("select a track first (click its header)");
        else
            takesMenu (track);
    });
}

void MainComponent::takesMenu (int track)
{
    const auto& song = session.song;
    if (! juce::isPositiveAndBelow (track, (int) song.tracks.size()))
        return;
    if (takeStand.auditioningTake)
        return setStatus (mivodaw::studio::SongSession::standGuardText);

    const auto items = mivodaw::takes::takesMenuItems (song, track, studio.songOnShow(), engineLink.loopStart, engineLink.loopEnd);
    if (items.empty())
        return setStatus (mivodaw::takes::noBankedTakesText (song.tracks[(size_t) track].name));

    juce::PopupMenu menu;
    // Ids are index + 1 because JUCE reports 0 for a dismissed menu. Headers use up an index but
    // get no id: with a header at 0, the first choice has id 2.
    for (int i = 0; i < (int) items.size(); ++i)
    {
        const auto& item = items[(size_t) i];
        if (item.kind == mivodaw::takes::TakesMenuItem::header)
            menu.addSectionHeader (item.text);
        else
            menu.addItem (i + 1, item.text, item.kind != mivodaw::takes::TakesMenuItem::live);
    }
    // The menu answers later, when the window may already be gone.
    juce::Component::SafePointer<MainComponent> safe (this);
    auto* anchor = juce::isPositiveAndBelow (track, lanes.size()) ? static_cast<juce::Component*> (lanes[track]) : this;
    // The rows are captured by value, so the id picked still matches the row that was shown.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (anchor), [safe, items, track] (int result)
    {
        auto* w = safe.getComponent();
        // A dismissed menu gives 0 - 1 = -1 and stops here.
        if (w == nullptr || ! juce::isPositiveAndBelow (result - 1, (int) items.size()))
            return;
        const auto& item = items[(size_t) (result - 1)];
        if (item.kind == mivodaw::takes::TakesMenuItem::swap)
            w->swapLaneTake (track, item.take);
        else if (item.kind == mivodaw::takes::TakesMenuItem::comp)
            w->compTakeBars (track, item.take, w->engineLink.loopStart, w->engineLink.loopEnd);
    });
}

void MainComponent::applyBankEdit (mivodaw::takes::BankEdit edit, const juce::String& label)
{
    // An edit that changed nothing returns before the commit and leaves the status line as it was.
    if (! edit.changed)
        return;
    using After = mivodaw::studio::AfterEdit;
    // Only the song is moved out, so edit.status is still readable afterwards; it is shown only if
    // the commit succeeds.
    if (session.commit (std::move (edit.song), label, { After::Save::now, After::Engine::stale, After::Lanes::rebuild }))
        setStatus (edit.status);
}

void MainComponent::swapLaneTake (int track, int take)
{
    // The namespace is spelled out because this member hides the free function of the same name.
    applyBankEdit (mivodaw::takes::swapLaneTake (session.song, track, take), "make take live");
}

void MainComponent::compTakeBars (int track, int take, double from, double to)
{
    applyBankEdit (mivodaw::takes::compTakeBars (session.song, track, take, from, to, studio.songOnShow()), "comp take bars");
}

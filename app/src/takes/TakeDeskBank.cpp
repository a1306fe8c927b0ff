// A lane's banked takes on the take desk: the takes menu, making a take live
// and comping the loop's bars from it.
#include "takes/TakeDesk.h"

namespace mivodaw::takes
{
// Lists a lane's banked takes in a popup menu and turns the chosen row into a song edit. The menu
// opens from a lane's own door or from the track.takes command, which needs a selected lane. A
// choice goes to a swap or a comp, whose free function works out the edited song from the current
// one. Both then pass through applyBankEdit, the one place here that commits and reports the
// result.
int TakeDesk::selectedLane() const
{
    const auto& selection = context.selection();
    return selection.laneSelection.empty() ? -1 : selection.pointedTrack;
}

void TakeDesk::bindBank (studio::LaneEdits& lanes)
{
    lanes.takesMenu = [this] (int track) { takesMenu (track); };
    lanes.history = [this] (int track) { timeMachineLaneAction (track); };
    context.commands().bind ("track.takes", [this]
    {
        const int track = selectedLane();
        if (track < 0)
            status ("select a track first (click its header)");
        else
            takesMenu (track);
    });
}

void TakeDesk::takesMenu (int track)
{
    const auto& song = context.song();
    if (! juce::isPositiveAndBelow (track, (int) song.tracks.size()))
        return;
    if (context.takeStand().auditioningTake)
        return status (studio::SongSession::standGuardText);

    const auto& engine = context.engineLink();
    const auto items = takesMenuItems (song, track, context.songOnShow(), engine.loopStart, engine.loopEnd);
    if (items.empty())
        return status (noBankedTakesText (song.tracks[(size_t) track].name));

    juce::PopupMenu menu;
    // Row i gets id i + 1 because JUCE returns 0 for a dismissed menu. Headers use up an index but
    // get no id, so with a header at 0 and a live take at 1, a swap at 2 has id 3, and result 3
    // leads back to items[2].
    for (int i = 0; i < (int) items.size(); ++i)
    {
        const auto& item = items[(size_t) i];
        if (item.kind == TakesMenuItem::header)
            menu.addSectionHeader (item.text);
        else
            menu.addItem (i + 1, item.text, item.kind != TakesMenuItem::live);
    }
    auto options = juce::PopupMenu::Options();
    if (auto* anchor = actions.laneDoors.anchorOf (track))
        options = options.withTargetComponent (anchor);
    // The menu outlives this call, so the callback owns a copy of the items and checks the alive
    // token before it touches the desk.
    menu.showMenuAsync (options, [weak = std::weak_ptr<bool> (alive), this, items, track] (int result)
    {
        if (weak.expired() || ! juce::isPositiveAndBelow (result - 1, (int) items.size()))
            return;
        const auto& item = items[(size_t) (result - 1)];
        const auto& loop = context.engineLink();
        if (item.kind == TakesMenuItem::swap)
            swapLaneTake (track, item.take);
        else if (item.kind == TakesMenuItem::comp)
            compTakeBars (track, item.take, loop.loopStart, loop.loopEnd);
    });
}

void TakeDesk::applyBankEdit (BankEdit edit, const juce::String& label)
{
    // An edit that changed nothing ends here, without a commit or a status line.
    if (! edit.changed)
        return;
    using After = studio::AfterEdit;
    if (context.session().commit (std::move (edit.song), label, { After::Save::now, After::Engine::stale, After::Lanes::rebuild }))
        status (edit.status);
}

void TakeDesk::swapLaneTake (int track, int take)
{
    // The takes:: prefix is needed: the member of the same name hides the free function.
    applyBankEdit (takes::swapLaneTake (context.song(), track, take), "make take live");
}

void TakeDesk::compTakeBars (int track, int take, double from, double to)
{
    applyBankEdit (takes::compTakeBars (context.song(), track, take, from, to, context.songOnShow()), "comp take bars");
}
} // namespace mivodaw::takes

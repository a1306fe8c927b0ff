/*
 * Draws and drives a grid of launchable clips, a row per track and a column per scene, over the
 * song it points at and the launch handles of the engine's edit. A press goes through mouseUp to
 * launchScene, toggleSlot, stopAll, toggleCapture or a menu, and the changes the grid makes to a
 * song itself go through editSong, which works on a copy first. Painting has two layers:
 * updateLayer keeps a baked still picture current by comparing keys, and paintLive draws what
 * moves over it. A timer asks tickRepaintAreas which areas need drawing again. collectHandles has
 * to run before handleAt, liveStateOf or columnLed, because they read the table it fills.
 */
#include "lanes/LiveGrid.h"
#include "lanes/TrackLane.h"
#include "lanes/grid/CellPictures.h"
#include "studio/HookRules.h"
#include "theme/Backdrops.h"
#include "theme/DeviceStyle.h"
#include "theme/Fonts.h"
#include "theme/Hardware.h"
#include "theme/OpaqueCopy.h"
#include "theme/Painters.h"
#include "theme/Palette.h"
#include "theme/Relief.h"
#include "theme/SheetStore.h"
#include "theme/SoundCategories.h"
#include "theme/StatusLed.h"
#include "theme/TrackColour.h"
#include <cmath>

using namespace mivodaw;
namespace grid = mivodaw::lanes::grid;

namespace
{
// A capture is usually committed while the performance still plays: a
// rebuild there would cut the music. The song is saved by the countdown and
// the engine takes the new arrangement by delta (the pulse hands it over
// while playing, the next play start while stopped); the launcher clips keep
// playing.
constexpr studio::AfterEdit captureEditSteps { studio::AfterEdit::Save::countdown, studio::AfterEdit::Engine::stale,
                                               studio::AfterEdit::Lanes::rebuild };

// A null handle counts as not playing, so results of handleAt and launchHandleFor can be passed
// straight in. A clip that is queued but has not started does not count either; callers that care
// ask for the queued status as well.
bool handlePlays (const audio::LaunchHandle* h) noexcept
{
    return h != nullptr && h->getPlayingStatus() == audio::LaunchHandle::PlayState::playing;
}

// Draws the part of a picture of the whole grid (baked at scale S) that lies
// inside the clip. The renderer clips a blit by first taking the whole image
// and then cutting away what lies outside the clip, line by line, which for
// a clip of many small rectangles costs far more than the pixels: handing it
// only the part under the clip's bounds keeps that work to those bounds.
void blitGridPicture (juce::Graphics& g, const juce::Image& picture, float S)
{
    const auto clip = g.getClipBounds();
    if (clip.isEmpty() || ! picture.isValid())
        return;
    juce::Graphics::ScopedSaveState state (g);
    // Drawing an image uses the opacity of the current colour, so a translucent colour left by the
    // caller would fade the picture. The saved state above puts the caller's settings back on
    // return.
    g.setOpacity (1.0f);
    // At scale 1 a picture pixel and a component pixel are the same thing, so the rows can be
    // copied without resampling. The small tolerance absorbs rounding in the scale.
    if (std::abs (S - 1.0f) < 0.0005f)
    {
        const auto part = clip.getIntersection (picture.getBounds());
        if (! part.isEmpty())
            theme::drawOpaqueImageAt (g, picture.getClippedImage (part), part.getX(), part.getY()); // opaque: rows copied
        return;
    }
    // The clip is turned into picture pixels, rounded outwards and widened by one so that no edge
    // pixel is missed. At S = 1.5 a clip from x = 10 to 20 covers picture pixels 15 to 30 and is
    // fetched as 14 to 31; the transform below then puts that part back at 14 / 1.5 in component
    // units.
    const auto part = (clip.toFloat() * S).getSmallestIntegerContainer().expanded (1).getIntersection (picture.getBounds());
    if (part.isEmpty())
        return;
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImageTransformed (picture.getClippedImage (part),
                            juce::AffineTransform::translation ((float) part.getX(), (float) part.getY()).scaled (1.0f / S));
}
} // namespace

// The grid does not own a song: `song` is a plain pointer that bindLiveGrid sets first and
// followSongOnShow moves later. What the two listen calls return is kept in members, and both
// callbacks capture `this`.
LiveGrid::LiveGrid (studio::PanelContext& c) : context (c)
{
    // At the pointer (the cell, header or corner pressed), not aimed at the whole grid.
    showMenu = [] (juce::PopupMenu menu) { menu.showMenuAsync (juce::PopupMenu::Options().withMousePosition()); };
    pointedFollow = context.session().listen ([this] (const studio::SongChange& change) { followPointedCell (change); });
    // The take's deck came up or went: the grid shows the song being heard.
    takeFollow = context.takeStand().listen ([this] (const studio::StandNotice& notice)
    {
        if (notice.kind == studio::StandNotice::Kind::deckShown)
            followSongOnShow();
    });
}

// The pointed cell is held as indices, so it has to be carried along when the song's tracks move.
// With pointedTrack 2 and a `to` table of 0, 2, 1 it becomes 1. The scene index is left alone
// unless the pointing is dropped, and a change that neither swaps the song nor maps the pointed
// track returns without a repaint.
void LiveGrid::followPointedCell (const studio::SongChange& change)
{
    // While the take is shown the cell is the take's, whose tracks the song's notices do not move.
    if (pointedTrack < 0 || showingTake)
        return;
    // Indices into the previous song mean nothing in another one, so the pointing is dropped
    // rather than left on an unrelated cell.
    if (change.kind == studio::SongChange::Kind::otherSong)
        pointedTrack = pointedScene = -1;
    else if (change.tracks != nullptr && juce::isPositiveAndBelow (pointedTrack, (int) change.tracks->to.size()))
    {
        // The table gives each old track its new index, and a negative entry means it has none.
        // Track and scene are then cleared together, since other code tests either of them for
        // "nothing pointed".
        pointedTrack = change.tracks->to[(size_t) pointedTrack];
        if (pointedTrack < 0)
            pointedScene = -1;
    }
    else
        return;
    repaint();
}

// Switches between the session's song and the take stand's own song. Both the pointer and the flag
// are compared, so a repeated notice costs no repaint. showingTake has to change with the pointer:
// editSong and the mouse handlers use it to refuse edits while the take is heard.
void LiveGrid::followSongOnShow()
{
    auto& stand = context.takeStand();
    auto* shown = stand.auditioningTake ? &stand.takeSong : &context.session().song;
    if (song == shown && showingTake == stand.auditioningTake)
        return;
    song = shown;
    showingTake = stand.auditioningTake;
    repaint();
}

// The timer has nothing to do while the grid is hidden, so it runs only
// while the grid is visible.
void LiveGrid::visibilityChanged()
{
    if (isVisible())
        startTimerHz (12);
    else
        stopTimer();
}

// The rename editor is a child whose callbacks capture `this`, and the timer calls back into the
// grid, so both are ended while all the members still exist.
LiveGrid::~LiveGrid()
{
    stopTimer();
    renameEditor.reset();
}

int LiveGrid::sceneCount() const noexcept { return studio::sceneCountFor (song); }

// Works out the geometry afresh from the song, the size and the scroll without storing it, which
// lets const code and hit tests use it at any time. Whoever changes the view hands it to
// applyView.
grid::GridView LiveGrid::view() const noexcept
{
    auto v = grid::viewFor (song, getWidth(), getHeight(), scrollX, scrollY);
    return v;
}

// Stores the parts of a view that other code reads from the members: the scroll feeds the next
// view(), and cellWidth is used by the rename editor's place, the picture keys and the cell
// painting. paint calls this before anything is drawn so that they agree with the view in hand.
void LiveGrid::applyView (const grid::GridView& v) noexcept
{
    cellWidth = v.cellWidth;
    cellHeight = v.cellHeight;
    scrollX = v.scrollX;
    scrollY = v.scrollY;
}

void LiveGrid::resized() { applyView (view()); }

// Walks from the edit to the track, the slot and its clip, and gives an empty pointer as soon as
// one of them is absent. That is an ordinary case, since the song may hold more tracks or scenes
// than the engine has at that moment. Song track indices are taken as positions in the engine's
// list of audio tracks.
std::shared_ptr<audio::LaunchHandle> LiveGrid::launchHandleFor (int track, int scene) const
{
    auto* edit = getEdit ? getEdit() : nullptr;
    if (edit == nullptr)
        return {};
    const auto tracks = audio::getAudioTracks (*edit);
    if (! juce::isPositiveAndBelow (track, tracks.size()))
        return {};
    const auto& slots = tracks[track]->getClipSlotList();
    if (! juce::isPositiveAndBelow (scene, slots.size()) || slots[scene] == nullptr)
        return {};
    auto* clip = slots[scene]->getClip();
    return clip != nullptr ? clip->getLaunchHandle() : nullptr;
}

// Answers for the column of the last scene launch only: a clip started alone with toggleSlot in
// another column does not make that one the playing scene. A queued start counts too, so the
// answer does not fall to -1 between the launch and the moment the clip sounds.
int LiveGrid::playingScene() const
{
    if (song == nullptr || currentScene < 0)
        return -1;
    for (int t = 0; t < (int) song->tracks.size(); ++t)
        if (const auto h = launchHandleFor (t, currentScene))
            if (handlePlays (h.get()) || h->getQueuedStatus() == audio::LaunchHandle::QueueState::playQueued)
                return currentScene;
    return -1;
}

// Fills a flat table row by row, so with 8 scenes the handle of track 2, scene 5 sits at 2 * 8 + 5
// = 21. The table is emptied first, which leaves nulls where the engine has no edit, track or
// clip. It holds shared pointers, so the raw pointers given by handleAt stay good until the next
// call.
void LiveGrid::collectHandles (int tracks, int scenes)
{
    handles.assign ((size_t) (tracks * scenes), nullptr);
    // The row length the table was built with, kept because handleAt must use the same one even if
    // the song has gained a scene since.
    handleScenes = scenes;
    auto* edit = getEdit ? getEdit() : nullptr;
    if (edit == nullptr)
        return;
    const auto engineTracks = audio::getAudioTracks (*edit);
    for (int t = 0; t < juce::jmin (tracks, engineTracks.size()); ++t)
    {
        const auto& slots = engineTracks[t]->getClipSlotList();
        for (int c = 0; c < juce::jmin (scenes, slots.size()); ++c)
            if (auto* clip = slots[c] != nullptr ? slots[c]->getClip() : nullptr)
                handles[(size_t) (t * scenes + c)] = clip->getLaunchHandle();
    }
}

// The scene is checked against the row length and not just the table's size: in a table of 8
// scenes, scene 8 of track 0 would otherwise read scene 0 of track 1. Negative indices, which
// stand for no cell, give null.
const audio::LaunchHandle* LiveGrid::handleAt (int track, int scene) const noexcept
{
    const auto i = (size_t) (track * handleScenes + scene);
    return scene >= 0 && scene < handleScenes && track >= 0 && i < handles.size() ? handles[i].get() : nullptr;
}

double LiveGrid::nextBarBeat() const
{
    return grid::nextBarBeat (getPlayheadBeats ? getPlayheadBeats() : 0.0, beatsToBars, barsToBeats);
}

//==============================================================================
void LiveGrid::record (int track, int scene, bool on)
{
    // An event carries the beat of the next bar as nextBarBeat works it out, not the moment of the
    // press. Callers log only real changes of state, and nothing is kept unless a capture is
    // running.
    if (recording)
        launchEvents.push_back ({ nextBarBeat(), track, scene, on });
}

// Goes through every handle of every track, starting the slot in column s where the song has it
// filled and stopping the rest. A track whose slot in that column is empty is therefore silenced
// by the launch. An out-of-range scene or a missing song returns before any hook runs.
void LiveGrid::launchScene (int s)
{
    if (song == nullptr || s < 0 || s >= sceneCount())
        return;
    // This runs before any handle is touched; bindLiveGrid ties it to the play action.
    if (onLaunch)
        onLaunch();
    const int scenes = sceneCount();
    for (int t = 0; t < (int) song->tracks.size(); ++t)
    {
        const bool filled = grid::isFilled (*song, t, s);
        for (int c = 0; c < scenes; ++c)
        {
            const auto h = launchHandleFor (t, c);
            if (h == nullptr)
                continue;
            // Read before play or stop is called, because the log below needs the state as it was.
            // A clip already playing is given play again but gets no second start in the log.
            const bool was = handlePlays (h.get());
            if (c == s && filled)
            {
                h->play();
                if (! was)
                    record (t, c, true);
            }
            else
            {
                // Stop goes to the other handles whether they sound or not, so one that is merely
                // queued receives it too. The log takes only those that were playing, or the
                // capture would hold ends without starts.
                h->stop();
                if (was)
                    record (t, c, false);
            }
        }
    }
    // Set before onScenesLaunched runs, so a listener that asks playingScene from that hook is
    // told about the new column.
    currentScene = s;
    repaint();
    if (onScenesLaunched)
        onScenesLaunched();
}

// Starts or stops a single clip and leaves the others in its row as they are. currentScene stays
// put and onScenesLaunched is not called, since no scene was launched. A slot without a handle
// does nothing, not even the launch hook.
void LiveGrid::toggleSlot (int track, int scene)
{
    const auto h = launchHandleFor (track, scene);
    if (h == nullptr)
        return;
    if (onLaunch)
        onLaunch();
    if (handlePlays (h.get()))
    {
        h->stop();
        record (track, scene, false);
    }
    else
    {
        h->play();
        record (track, scene, true);
    }
    repaint();
}

// Looks the handles up afresh instead of reading the table, which is only as recent as the last
// paint or tick. currentScene is kept; playingScene checks the handles itself and so needs no
// reset here.
void LiveGrid::stopAll()
{
    if (song == nullptr)
        return;
    const int scenes = sceneCount();
    for (int t = 0; t < (int) song->tracks.size(); ++t)
        for (int c = 0; c < scenes; ++c)
            if (const auto h = launchHandleFor (t, c); handlePlays (h.get()))
            {
                h->stop();
                record (t, c, false);
            }
    repaint();
}

void LiveGrid::beginSceneRename (int scene)
{
    if (song == nullptr || scene < 0)
        return;
    // Lengthening the names is part of the rename's edit when it commits; the
    // editor is shown over the header either way.
    if (song->scenes.size() <= scene)
        editSong ("name scenes", [scene] (Song& s) { return grid::lengthenSceneNames (s, scene); });
    // Tested again because the edit above can be refused, as it is for a take that blocks edits,
    // and the list of names is then still too short. No editor opens in that case.
    if (song == nullptr || ! juce::isPositiveAndBelow (scene, song->scenes.size()))
        return;

    renameEditor = std::make_unique<juce::TextEditor>();
    auto& e = *renameEditor;
    e.setFont (theme::fontOf (11.0f));
    e.setText (song->scenes[scene], false);
    // Placed over the header's title from the same column arithmetic the cells use. It starts 24
    // pixels in, to the right of the number badge, and ends 2 pixels short of the header's right
    // edge: 24 + (cellWidth - 26) = cellWidth - 2.
    e.setBounds (grid::firstCellX + scene * (cellWidth + grid::cellGap) - scrollX + 24, 4, cellWidth - 26, 26);
    // Return, a lost focus and escape all end in commitRename, and one can set off another. The
    // scene is captured by value, so the name goes to the column the editor was opened on.
    e.onReturnKey = [this, scene] { commitRename (scene, true); };
    e.onFocusLost = [this, scene] { commitRename (scene, true); };
    e.onEscapeKey = [this, scene] { commitRename (scene, false); };
    // The editor must be on screen before it can take the keyboard focus, so it is added ahead of
    // grabKeyboardFocus.
    addAndMakeVisible (e);
    e.selectAll();
    e.grabKeyboardFocus();
}

// Ends the rename once, whichever callback comes first: the editor is moved out of the member, so
// a second call made while the first still runs finds null and returns. With `keep` false the text
// is dropped and the song is left alone.
void LiveGrid::commitRename (int scene, bool keep)
{
    if (renameEditor == nullptr)
        return;
    const auto text = renameEditor->getText();
    // The editor goes first: the edit below may move the focus and call back.
    auto editor = std::move (renameEditor);
    // Taking a focused child out of its parent makes it lose the focus, which would call back in
    // here, so the hook is cleared before the removal.
    editor->onFocusLost = nullptr;
    removeChildComponent (editor.get());
    // The editor is usually in the middle of its own callback here, so it must not be deleted on
    // the spot. The empty message holds the last reference and lets it go when the message loop
    // gets to it. It is a shared pointer because the stored function has to be copyable.
    juce::MessageManager::callAsync ([e = std::shared_ptr<juce::TextEditor> (std::move (editor))] {});
    if (keep)
        editSong ("rename scene", [scene, text] (Song& s) { return grid::renameScene (s, scene, text); });
    repaint();
}

//==============================================================================
void LiveGrid::toggleCapture()
{
    // The first press arms the capture and the second writes it. Start and end are both rounded by
    // nextBarBeat, as the events are, so all the beats in a capture come from the same rule.
    if (recording)
    {
        recording = false;
        commitPerformance (nextBarBeat());
    }
    else
    {
        recording = true;
        recordStartBeat = nextBarBeat();
        // Drops what an earlier capture may have left behind, for instance one that ended while
        // there was no song to write to.
        launchEvents.clear();
    }
    repaint();
}

// Writes the logged launches into the song through writeCapture. Without a song or without events
// there is nothing to write and no edit is made. The log is cleared whether or not the edit went
// through.
void LiveGrid::commitPerformance (double endBeat)
{
    if (song == nullptr || launchEvents.empty())
        return;
    const auto log = launchEvents;
    const double start = recordStartBeat;
    // Capturing everything by reference is fine here, as editSong runs the change before it
    // returns. The `true` lets a capture be written into the take's song too, where editSong
    // refuses other edits.
    editSong ("capture the performance", [&] (Song& s) { return grid::writeCapture (s, log, start, endBeat); }, true, captureEditSteps);
    launchEvents.clear();
}

//==============================================================================
bool LiveGrid::editSong (const juce::String& label, const std::function<bool (Song&)>& change, bool allowedOnTake,
                         const studio::AfterEdit& steps)
{
    // The grid's own edits all pass here. The result is true only if the song was really changed;
    // a missing song, a blocked take or a change that declines gives false, and then onSongEdited
    // is not called.
    if (song == nullptr)
        return false;
    if (showingTake && ! allowedOnTake)
    {
        if (onTakeBlocked)
            onTakeBlocked();
        return false;
    }
    // The change runs on a full copy, so one that gives up half way and returns false leaves the
    // song exactly as it was, with no undo step made.
    Song next = *song;
    if (! change (next))
        return false;
    auto& session = context.session();
    // The address tells whether the grid shows the session's song. That one has to go through
    // commit, which takes the label and the steps that follow an edit; assigning to it directly
    // would skip both.
    if (song == &session.song)
        session.commit (std::move (next), label, steps);
    else
        *song = std::move (next); // the take's song: its own copy, no undo of the edited song
    if (onSongEdited)
        onSongEdited();
    repaint();
    return true;
}

// The thin edits from here to setFollowChance hand their work to a function of the same name in
// `grid`. What that function returns decides whether there was an edit at all.
void LiveGrid::seedLoop (int track, int scene)
{
    editSong ("seed a loop", [=] (Song& s) { return grid::seedLoop (s, track, scene); });
}

void LiveGrid::clearSlot (int track, int scene)
{
    editSong ("clear a slot", [=] (Song& s) { return grid::clearSlot (s, track, scene); });
}

void LiveGrid::clearColumn (int scene)
{
    editSong ("clear a scene", [=] (Song& s) { return grid::clearColumn (s, scene); });
}

void LiveGrid::setFollow (int track, int scene, const juce::String& action)
{
    editSong ("follow action", [=] (Song& s) { return grid::setFollow (s, track, scene, action); });
}

// Takes whole percents, as the menu offers them, whereas the slot keeps a fraction: 75 here is
// matched by a followChance of 0.75 in slotMenu.
void LiveGrid::setFollowChance (int track, int scene, int percent)
{
    editSong ("follow chance", [=] (Song& s) { return grid::setFollowChance (s, track, scene, percent); });
}

// One cell at most is pointed. Pointing the same cell again clears it, and another cell replaces
// it. This is the grid's own state and not part of the song, so it does not go through editSong
// and can be used on a take.
void LiveGrid::togglePointed (int track, int scene)
{
    if (pointedTrack == track && pointedScene == scene)
        pointedTrack = pointedScene = -1;
    else
    {
        pointedTrack = track;
        pointedScene = scene;
    }
    repaint();
}

//==============================================================================
juce::PopupMenu LiveGrid::cornerMenu()
{
    juce::PopupMenu m;
    // The menu is shown asynchronously, so the grid may be gone by the time an item is chosen. The
    // safe pointer turns null then, and each item tests it first. The other menus do the same.
    juce::Component::SafePointer<LiveGrid> self (this);
    m.addItem ("Seed scenes from the song (replace grid)", [self] {
        if (self == nullptr)
            return;
        // Asked when the item is chosen and not when the menu is built, because a take may have
        // come up while the menu was open.
        if (self->showingTake)
        {
            if (self->onTakeBlocked)
                self->onTakeBlocked();
        }
        else if (self->onSeedFromSong)
            self->onSeedFromSong();
    });
    return m;
}

juce::PopupMenu LiveGrid::sceneMenu (int c)
{
    juce::PopupMenu m;
    juce::Component::SafePointer<LiveGrid> self (this);
    // A scene without a name of its own is titled by its number counted from one, so column 2 is
    // headed "Scene 3".
    const bool named = song != nullptr && juce::isPositiveAndBelow (c, song->scenes.size()) && song->scenes[c].isNotEmpty();
    m.addSectionHeader (named ? song->scenes[c] : "Scene " + juce::String (c + 1));
    m.addItem ("Launch scene (click)", [self, c] { if (self != nullptr) self->launchScene (c); });
    m.addItem ("Rename scene...", [self, c] { if (self != nullptr) self->beginSceneRename (c); });
    m.addItem ("Clear column (every slot)", [self, c] { if (self != nullptr) self->clearColumn (c); });
    return m;
}

juce::PopupMenu LiveGrid::slotMenu (int t, int c)
{
    juce::PopupMenu m;
    // The slot pointer is used only while the menu is being built. The items capture the track and
    // scene indices instead, since an edit can replace the song's data before one is chosen. A
    // slot that does not exist gives an empty menu.
    const auto* slot = song != nullptr ? grid::slotAt (*song, t, c) : nullptr;
    if (slot == nullptr)
        return m;
    juce::Component::SafePointer<LiveGrid> self (this);
    juce::PopupMenu follow;
    const std::pair<const char*, const char*> actions[] = { { "loop (default)", "" }, { "next scene", "next" }, { "any scene", "any" }, { "stop", "stop" } };
    for (const auto& [label, action] : actions)
        follow.addItem (label, true, slot->follow == action, [self, t, c, a = juce::String (action)] {
            if (self != nullptr)
                self->setFollow (t, c, a);
        });
    m.addSubMenu ("When it finishes", follow);
    juce::PopupMenu chance;
    // A chance has a meaning only with a follow action, so the items are greyed out until one is
    // set. The tick allows 0.01 of difference because the stored value is a fraction: 0.75 ticks
    // the 75% item.
    for (int p : { 25, 50, 75, 100 })
        chance.addItem (juce::String (p) + "%", slot->follow.isNotEmpty(), std::abs (slot->followChance - p / 100.0) < 0.01, [self, t, c, p] {
            if (self != nullptr)
                self->setFollowChance (t, c, p);
        });
    m.addSubMenu ("Chance it fires", chance);
    m.addSeparator();
    m.addItem ("Point the producer here", true, pointedTrack == t && pointedScene == c, [self, t, c] {
        if (self != nullptr)
            self->togglePointed (t, c);
    });
    m.addItem ("Clear slot", [self, t, c] { if (self != nullptr) self->clearSlot (t, c); });
    return m;
}

juce::PopupMenu LiveGrid::emptyCellMenu (int t, int c)
{
    juce::PopupMenu m;
    juce::Component::SafePointer<LiveGrid> self (this);
    m.addItem ("Seed loop from this track's first bars (2x-click)", [self, t, c] { if (self != nullptr) self->seedLoop (t, c); });
    m.addItem ("Launch scene " + juce::String (c + 1), [self, c] { if (self != nullptr) self->launchScene (c); });
    return m;
}

//==============================================================================
void LiveGrid::mouseMove (const juce::MouseEvent& e)
{
    const auto cell = song != nullptr ? grid::cellAt (view(), e.x, e.y) : grid::Cell();
    // Repaints the cell that lost the hover and the one that gained it, and nothing while the
    // pointer stays inside one cell. repaintCell ignores negative indices, so leaving for an empty
    // area needs no special case.
    if (cell.track != hoverTrack || cell.scene != hoverScene)
    {
        repaintCell (hoverTrack, hoverScene);
        hoverTrack = cell.track;
        hoverScene = cell.scene;
        repaintCell (hoverTrack, hoverScene);
    }
}

void LiveGrid::mouseExit (const juce::MouseEvent&)
{
    repaintCell (hoverTrack, hoverScene);
    hoverTrack = hoverScene = -1;
}

// The order of the tests matters: the corner comes first, then the seed banner, then the header
// row, and the cells last. Each area returns once it has handled the press, so what lies under it
// does not react as well.
void LiveGrid::mouseUp (const juce::MouseEvent& e)
{
    const bool right = e.mods.isPopupMenu();
    // A right press leads to menus that edit the song, so all of them are refused at once while
    // the take is shown. Left presses carry on, and clips can still be launched and stopped.
    if (right && showingTake)
    {
        if (onTakeBlocked)
            onTakeBlocked();
        return;
    }
    if (song == nullptr)
        return;
    // The second press of a double-click on the banner that seeded the grid
    // lands on the seeded cells: it does nothing.
    const bool seededByFirstPress = seededByPress && e.getNumberOfClicks() > 1 && grid::seedBannerBox (getWidth()).contains (e.x, e.y);
    // Read above, then cleared at once, so the flag spares one following press and does not linger
    // over later ones.
    seededByPress = false;
    if (seededByFirstPress)
        return;
    const auto v = view();
    if (grid::inCorner (e.x, e.y))
    {
        if (right)
            showMenu (cornerMenu());
        else if (grid::onStopButton (e.x, e.y))
            stopAll();
        else
            toggleCapture();
        return;
    }
    // The banner lies over the first row and is therefore tested before the cells. The box is
    // empty when the last paint had no banner, so a press there falls through to what is seen.
    if (! seedButton.isEmpty() && seedButton.contains (e.x, e.y))
    {
        if (showingTake)
        {
            if (onTakeBlocked)
                onTakeBlocked();
        }
        else if (onSeedFromSong)
        {
            // Set before the hook runs, as the hook fills the grid and the second press of a
            // double-click then meets filled cells in the banner's place.
            seededByPress = true;
            onSeedFromSong();
        }
        return;
    }
    if (e.y < grid::headerRow)
    {
        const int c = grid::headerColumnAt (v, e.x);
        if (c < 0 || c >= v.scenes)
            return;
        if (right)
            showMenu (sceneMenu (c));
        else
            launchScene (c);
        return;
    }
    const auto cell = grid::cellAt (v, e.x, e.y);
    if (! cell.valid())
        return;
    // On a filled cell a right press opens the slot's menu, a command press points the cell and a
    // plain press plays or stops it. A plain press on an empty cell does nothing: seeding waits
    // for the double-click, so a stray click cannot change the song.
    if (grid::isFilled (*song, cell.track, cell.scene))
    {
        if (right)
            showMenu (slotMenu (cell.track, cell.scene));
        else if (e.mods.isCommandDown())
            togglePointed (cell.track, cell.scene);
        else
            toggleSlot (cell.track, cell.scene);
    }
    else if (right)
        showMenu (emptyCellMenu (cell.track, cell.scene));
}

void LiveGrid::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (showingTake)
    {
        if (onTakeBlocked)
            onTakeBlocked();
        return;
    }
    if (song == nullptr)
        return;
    const auto v = view();
    // In the header row a double-click opens the rename. Columns beyond the last scene are
    // ignored.
    if (grid::inHeaderRow (e.x, e.y))
    {
        const int c = grid::headerColumnAt (v, e.x);
        if (c >= 0 && c < v.scenes)
            beginSceneRename (c);
        return;
    }
    if (seededByPress && grid::seedBannerBox (getWidth()).contains (e.x, e.y))
        return; // the double-click that seeded the grid from its banner
    const auto cell = grid::cellAt (v, e.x, e.y);
    if (cell.valid() && ! grid::isFilled (*song, cell.track, cell.scene))
        seedLoop (cell.track, cell.scene);
}

void LiveGrid::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& w)
{
    // The wheel works on a copy of the view. It is stored and repainted only when applyWheel
    // reports a change, so turning the wheel when nothing moves costs no paint.
    auto v = view();
    if (grid::applyWheel (v, w.deltaX, w.deltaY, e.mods.isShiftDown()))
    {
        applyView (v);
        repaint();
    }
}

//==============================================================================
bool LiveGrid::isInterestedInDragSource (const SourceDetails& d) { return grid::isInterestingDrop (d.description.toString()); }

void LiveGrid::itemDragMove (const SourceDetails& d)
{
    // The position is remembered as well, since no further move arrives while the pointer is held
    // still at an edge. timerCallback goes on scrolling from it for as long as dragOver is set.
    dragOver = true;
    dragPosition = d.localPosition;
}

void LiveGrid::itemDragExit (const SourceDetails&) { dragOver = false; }

void LiveGrid::itemDropped (const SourceDetails& d)
{
    // Cleared first so that the timer stops scrolling even when the drop turns out to be of no
    // use.
    dragOver = false;
    if (song == nullptr)
        return;
    const auto pair = grid::dropKindAndName (d.description.toString());
    // The cell is found with the scroll as it is now, which edge scrolling may have moved since
    // the drag came in.
    const auto cell = grid::cellAt (view(), d.localPosition.x, d.localPosition.y);
    if (pair && cell.valid() && onDropToSlot)
        onDropToSlot (cell.track, cell.scene, pair->first, pair->second);
}

//==============================================================================
std::vector<juce::Rectangle<int>> LiveGrid::tickRepaintAreas()
{
    // Chooses what a tick redraws. Certain ticks take the whole grid, as tickRepaintsWholeGrid
    // decides from the count and the capture state. The others give only the areas that move, and
    // none at all while playback is stopped or there is no song.
    ++tickCount;
    if (grid::tickRepaintsWholeGrid (tickCount, recording))
        return { getLocalBounds() };
    if (! (isPlaying && isPlaying()) || song == nullptr)
        return {};
    std::vector<juce::Rectangle<int>> areas;
    const auto v = view();
    // Ticks fall between paints, so the handles are gathered again here and the queued and playing
    // states below are current.
    collectHandles (v.tracks, v.scenes);
    const auto rows = grid::rowsIn (v, grid::headerRow - 1, getHeight() + 1, 4);
    const auto columns = grid::columnsIn (v, grid::nameColumn - 1, getWidth() + 1, 4);
    for (int t = rows.first; t < rows.end; ++t)
        for (int c = columns.first; c < columns.end; ++c)
            if (const auto* h = handleAt (t, c))
            {
                // rowsIn and columnsIn gave only cells whose grown box reaches the visible area.
                const auto box = grid::cellBox (v, t, c);
                // The queued state is tested ahead of the playing one: its outline pulses over the
                // face and needs the full box, whereas a playing cell changes only in its narrow
                // strips. A playing cell that is queued again so gets the full box.
                if (h->getQueuedStatus().has_value()) // the outline pulses over the whole face
                    areas.push_back (box.expanded (4));
                else if (handlePlays (h))
                    for (const auto& strip : grid::playingCellStrips (box))
                        areas.push_back (strip);
            }
    // The staged cell counts as playing even if the engine has no handle for it, so the loop above
    // may have missed it. It is added whole, and a negative index means none is staged.
    if (stagedPlayingTrack >= 0 && stagedPlayingScene >= 0)
        areas.push_back (grid::cellBox (v, stagedPlayingTrack, stagedPlayingScene).expanded (4));
    return areas;
}

void LiveGrid::timerCallback()
{
    if (! isVisible())
        return;
    // While something is dragged over the grid, a pointer near an edge scrolls the view a little
    // on every tick. The changed view is stored before the repaint so that paint starts from it.
    if (dragOver)
    {
        auto v = view();
        if (grid::dragEdgeScroll (v, dragPosition))
        {
            applyView (v);
            repaint();
        }
    }
    // The areas are invalidated one by one rather than as one enclosing box, so the clip of the
    // next paint stays a few strips and paint can skip the rest.
    for (const auto& r : tickRepaintAreas())
        repaint (r);
}

//==============================================================================
bool LiveGrid::cellPlaying (int track, int scene, const audio::LaunchHandle* h) const noexcept
{
    return (track == stagedPlayingTrack && scene == stagedPlayingScene) || handlePlays (h);
}

LiveGrid::LiveState LiveGrid::liveStateOf (int track, int scene) const noexcept
{
    // The song decides what can be live: a slot it shows as empty is never drawn as playing or
    // queued, even if the engine still holds a clip in that place.
    if (song == nullptr || ! grid::isFilled (*song, track, scene))
        return {};
    const auto* h = handleAt (track, scene);
    return { cellPlaying (track, scene, h), h != nullptr && h->getQueuedStatus().has_value() };
}

// Gives 2 if any track plays in the column, otherwise 1 if any is queued, otherwise 0. A playing
// track ends the search at once, while a queued one does not, since a later row may still be
// playing.
int LiveGrid::columnLed (int scene, int tracks) const noexcept
{
    bool queued = false;
    for (int t = 0; t < tracks; ++t)
    {
        const auto* h = handleAt (t, scene);
        if (cellPlaying (t, scene, h))
            return 2;
        queued = queued || (h != nullptr && h->getQueuedStatus().has_value());
    }
    return queued ? 1 : 0;
}

// The 4 pixels around the box take in the relief and glow drawn outside it; without them a trace
// of the old look would stay at the rim.
void LiveGrid::repaintCell (int track, int scene)
{
    if (track >= 0 && scene >= 0)
        repaint (grid::cellBox (view(), track, scene).expanded (4));
}

void LiveGrid::paint (juce::Graphics& g)
{
    // Emptied at the start of each paint, so the banner can be pressed only where and when this
    // paint shows it.
    seedButton = {};
    if (song == nullptr)
    {
        theme::drawRoomBackdrop (g, getLocalBounds());
        return;
    }
    const auto v = view();
    applyView (v);
    collectHandles (v.tracks, v.scenes);
    // paintSeedBanner sets the box too, but it runs only when that part of the still picture is
    // redrawn. On a paint served from the picture this line is the one that keeps the banner
    // pressable.
    if (grid::showsSeedBanner (*song, showingTake))
        seedButton = grid::seedBannerBox (getWidth());
    const float pulse = pulseAt (context.nowMs());

    // With the pictures turned off, or an area too small to bake, everything is drawn directly:
    // the still parts first and the moving ones over them.
    if (! grid::cellPicturesEnabled() || getWidth() < 2 || getHeight() < 2)
    {
        paintStill (g, v);
        paintLive (g, v, pulse, false, 1.0f);
        return;
    }
    const float S = theme::displayScale (g);
    // Numbers the paints that use the picture. The ring pictures are stamped with it, which lets a
    // whole paint tell those just used from the stale ones.
    ++paintCount;
    // Has to come before the blits below, which copy whatever the picture holds. It looks only at
    // the part under the clip, so a small tick does not pay for checking every cell.
    updateLayer (v, S, g.getClipBounds());
    if (g.getClipBounds().contains (getLocalBounds()))
    {
        blitGridPicture (g, layer.image, S);
        paintLive (g, v, pulse, false, S);
    }
    else
        paintLive (g, v, pulse, true, S); // the timer's few cells: the picture only under them
}

void LiveGrid::paintLive (juce::Graphics& g, const grid::GridView& v, float pulse, bool underLayer, float S)
{
    // Only the cells on screen and under the clip: a tick's clip is a few strips.
    const auto clip = g.getClipBounds().getIntersection (getLocalBounds().withTrimmedLeft (grid::nameColumn).withTrimmedTop (grid::headerRow));
    // A clip that touches only the header or the name plates has no live cells, but the still
    // picture must be laid there all the same.
    if (clip.isEmpty())
    {
        if (underLayer)
            blitGridPicture (g, layer.image, S);
        return;
    }
    const auto rows = grid::rowsIn (v, clip.getY(), clip.getBottom(), 4);
    const auto columns = grid::columnsIn (v, clip.getX(), clip.getRight(), 4);
    auto& live = liveCells;
    // The list is a member and is emptied instead of made anew, which saves an allocation on every
    // tick.
    live.clear();
    for (int j = rows.first; j < rows.end; ++j)
        for (int i = columns.first; i < columns.end; ++i)
            if (const auto state = liveStateOf (j, i); state.live())
            {
                const auto box = grid::cellBox (v, j, i);
                if (g.clipRegionIntersects (box.expanded (4)))
                    live.push_back ({ j, i, state.playing, state.queued, box });
            }
    // Both passes use the box grown by 4, so that together they cover the clip with no gap.
    // Keeping the boxes apart also leaves each blit a simple clip.
    if (underLayer)
    {
        // The picture goes under the clip outside the live cells, then under each of them.
        {
            juce::Graphics::ScopedSaveState state (g);
            for (const auto& l : live)
                g.excludeClipRegion (l.box.expanded (4));
            if (! g.isClipEmpty())
                blitGridPicture (g, layer.image, S);
        }
        for (const auto& l : live)
        {
            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (l.box.expanded (4));
            blitGridPicture (g, layer.image, S);
        }
    }
    const int step = glowStepOf (pulse);
    for (const auto& l : live)
    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (grid::nameColumn, grid::headerRow, getWidth(), getHeight());
        // The cell may not draw beyond its box grown by 4, which is exactly the area that got the
        // still picture beneath it this time. Translucent paint outside would pile up on the older
        // frame.
        g.reduceClipRegion (l.box.expanded (4));
        // A playing cell's face is in the still picture: only the ring its
        // glow breathes in and the progress band are drawn again. A queued
        // outline runs over the face.
        const bool ringOnly = l.playing && ! l.queued && grid::cellPicturesEnabled();
        if (ringOnly)
            g.excludeClipRegion (grid::playingCellFace (l.box));
        // The baked ring serves only a cell that plays without being queued, and only at scale 1,
        // where its pixels match the screen's. In all other cases null makes paintLiveCell draw
        // the glow itself.
        const auto* ring = ringOnly && std::abs (S - 1.0f) < 0.0005f ? ringPicture (v, l.track, l.scene, l.box, step) : nullptr;
        if (ring != nullptr)
        {
            g.setOpacity (1.0f);
            theme::drawOpaqueImageAt (g, *ring, l.box.getX() - 4, l.box.getY() - 4); // opaque: rows copied
        }
        // With a ring picture laid down, the glow and face are skipped and just the progress band
        // is drawn. The band moves on its own and so is not part of the baked ring.
        paintLiveCell (g, l.box, l.track, l.scene, { l.playing, l.queued }, pulse, ring == nullptr);
    }
    if (g.getClipBounds().contains (getLocalBounds()))
    {
        // A whole paint shows every live cell: the pictures of the others go.
        for (auto it = rings.begin(); it != rings.end();)
            it = it->second.lastPaint == paintCount ? std::next (it) : rings.erase (it);
    }
}

// Gives the glowing rim of one playing cell at one step of the pulse, together with the still
// picture behind it, baked on first use. The result is opaque and can be copied without blending.
// Null means that the layer or the step does not allow it, and the caller then draws the glow
// directly.
const juce::Image* LiveGrid::ringPicture (const grid::GridView& v, int track, int scene, juce::Rectangle<int> box, int step)
{
    const auto k = (size_t) (track * v.scenes + scene);
    if (k >= layer.cellKeys.size() || ! layer.image.isValid() || step < 0 || step >= glowSteps)
        return nullptr;
    auto& ring = rings[{ track, scene }];
    ring.lastPaint = paintCount;
    // The cell's key in the still picture names its face (hover and pointing
    // included); the box its place over the picture.
    if (ring.cellKey != layer.cellKeys[k] || ring.box != box)
    {
        // The face, the hover, the pointing or the place has changed, so every step baked so far
        // shows something old. All are emptied, and each is baked again when its turn comes.
        ring.cellKey = layer.cellKeys[k];
        ring.box = box;
        for (auto& image : ring.steps)
            image = {};
    }
    auto& picture = ring.steps[(size_t) step];
    if (! picture.isValid())
    {
        const auto area = box.expanded (4);
        picture = juce::Image (juce::Image::RGB, area.getWidth(), area.getHeight(), false, juce::SoftwareImageType());
        juce::Graphics rg (picture);
        // The still picture goes in first as the background. At the grid's edge the clipped part
        // begins later than the area does: for an area starting at x = -3 the copied part starts
        // at 0 and is therefore drawn at 3, which keeps the two aligned.
        rg.drawImageAt (layer.image.getClippedImage (area.getIntersection (layer.image.getBounds())), juce::jmax (0, -area.getX()),
                        juce::jmax (0, -area.getY()));
        // Moves the origin so that paintLiveCell can go on using the grid's coordinates, with the
        // area's corner landing at the image's 0, 0. The copy above is placed in image coordinates
        // and so comes before this.
        rg.setOrigin (-area.getX(), -area.getY());
        rg.excludeClipRegion (grid::playingCellFace (box)); // never shown from here: the still picture has it
        paintLiveCell (rg, box, track, scene, { true, false }, glowPulseOf (step), true, false);
    }
    return &picture;
}

// A ring contains a copy of the still picture beneath it, so when that part is painted again the
// ring would bring the old pixels back. The box is grown by 4 because that is the area a ring
// covers.
void LiveGrid::dropRingsUnder (juce::Rectangle<int> area)
{
    for (auto it = rings.begin(); it != rings.end();)
        it = it->second.box.expanded (4).intersects (area) ? rings.erase (it) : std::next (it);
}

// Sums up in one number everything that shapes a cell's still look; updateLayer repaints the cell
// when the number changes. Anything new that the cell painting depends on must also enter the key,
// or the picture keeps the old look.
std::int64_t LiveGrid::cellKeyOf (const grid::GridView& v, int j, int i, float S)
{
    const auto box = grid::cellBox (v, j, i);
    // A cell that cannot be seen gets 0, so changes out of sight cause no painting. Scrolling it
    // into view changes the frame key, and the whole picture is then built again.
    if (box.getRight() < grid::nameColumn || box.getX() > getWidth() || box.getBottom() + 4 <= grid::headerRow || box.getY() - 4 >= getHeight())
        return 0;
    const auto& t = song->tracks[(size_t) j];
    const bool hovered = hoverTrack == j && hoverScene == i;
    const auto c = trackColour (t, j);
    // An empty cell looks different only by its track's colour and the hover, so neither its scene
    // nor a playing state is part of the key.
    if (! grid::isFilled (*song, j, i))
        return (std::int64_t) 0x5E << 56 ^ theme::colourField (c) ^ (hovered ? 1 : 2);
    const bool playing = liveStateOf (j, i).playing; // its face only: the ring is drawn over the picture
    const auto& slot = t.slots[(size_t) i];
    const grid::CellLook look { c, box.getWidth(), box.getHeight(), cellWidth, S, playing, hovered, j == pointedTrack && i == pointedScene };
    auto key = grid::cellPictureKey (t, slot, look);
    if (slot.audioFile.isNotEmpty())
    {
        // A waveform cell looks different once its peaks have arrived.
        const auto file = juce::File::isAbsolutePath (slot.audioFile) ? juce::File (slot.audioFile) : projectRoot.getChildFile (slot.audioFile);
        const auto peaks = TrackLane::peaksFor (file, this);
        // One is added to the bin count so that peaks which arrived with no bins differ from peaks
        // that are still missing, which give 0. The product is unsigned because it may wrap.
        key ^= (std::int64_t) ((peaks != nullptr ? 1 + (std::uint64_t) peaks->bins.size() : 0) * 0x9E3779B97F4A7Cull);
    }
    return key;
}

// Brings the baked picture up to date for `area`: it computes the keys of the header, plates and
// cells there, compares them with those the picture was painted from, and repaints only what
// differs. A change in the frame, such as the size, scale, scroll or number of tracks, repaints it
// all.
void LiveGrid::updateLayer (const grid::GridView& v, float S, juce::Rectangle<int> area)
{
    const auto& s = *song;
    const std::int64_t frameKey = grid::roomPictureKey (getWidth(), getHeight(), S, v.scrollX, v.scrollY, v.cellWidth, v.cellHeight, v.tracks,
                                                        v.scenes)
                                  ^ (grid::showsSeedBanner (s, showingTake) ? (std::int64_t) grid::seedBannerHint (s).hashCode64() : 0);
    const int pw = theme::spritePixels (S, (float) getWidth()), ph = theme::spritePixels (S, (float) getHeight());
    const auto cellCount = (size_t) (v.tracks * v.scenes);
    // The two key tables are checked by size as well, since the comparisons below index them by
    // the current numbers of tracks and scenes.
    bool whole = ! layer.valid || layer.frameKey != frameKey || layer.image.getWidth() != pw || layer.image.getHeight() != ph
                 || layer.plateKeys.size() != (size_t) v.tracks || layer.cellKeys.size() != cellCount;
    // Only what the paint shows needs to be current: the keys of the parts
    // outside `area` keep those of what the picture holds there, and are
    // looked at when a paint shows them.
    if (whole)
        area = getLocalBounds();
    auto& plateKeys = nextPlateKeys;
    auto& cellKeys = nextCellKeys;
    if (whole)
    {
        // Entries that are not visited stay 0, which is also what cellKeyOf gives for a cell out
        // of sight.
        plateKeys.assign ((size_t) v.tracks, 0);
        cellKeys.assign (cellCount, 0);
    }
    else
    {
        // Starts from the keys the picture was painted with, so a part outside the area compares
        // equal now and its change is still noticed when a later paint shows it.
        plateKeys = layer.plateKeys;
        cellKeys = layer.cellKeys;
    }

    // A hash: it wraps, so it is built in unsigned arithmetic.
    std::uint64_t headerKey = layer.headerKey;
    const bool headerShown = area.getY() < grid::headerRow;
    if (headerShown || whole)
    {
        // The capture state belongs to the header's key because the REC button sits in the same
        // strip. Pressing it repaints the header and leaves the cells alone.
        headerKey = recording ? 0x2545F4914F6CDD1Dull : 0;
        for (int i = 0; i < v.scenes; ++i)
        {
            const int x = grid::cellLeft (v, i);
            if (x + v.cellWidth < grid::nameColumn || x > getWidth())
                continue;
            // Multiplying before each addition makes the order count, so two scenes that swap
            // their titles give a different key.
            headerKey = headerKey * 1099511628211ull + (std::uint64_t) grid::sceneTitle (s, i).hashCode64();
            // The lamp has the values 0 to 2, so the weights 7 and 131 keep lamp and count apart:
            // a playing column with one filled slot gives 2 * 7 + 131 = 145, a sum no other pair
            // makes.
            headerKey = headerKey * 31u + (std::uint64_t) (columnLed (i, v.tracks) * 7 + grid::filledInColumn (s, i) * 131);
        }
    }
    const auto rows = grid::rowsIn (v, juce::jmax (area.getY(), grid::headerRow - 2), juce::jmin (area.getBottom(), getHeight() + 4), 4);
    const auto columns = grid::columnsIn (v, juce::jmax (area.getX(), grid::nameColumn - 4), juce::jmin (area.getRight(), getWidth() + 4), 4);
    const bool platesShown = area.getX() < grid::nameColumn + 4;
    for (int j = rows.first; j < rows.end; ++j)
    {
        const int y = grid::cellTop (v, j);
        if (y + v.cellHeight + 2 <= grid::headerRow || y - 4 >= getHeight())
            continue;
        const auto& t = s.tracks[(size_t) j];
        if (platesShown)
            plateKeys[(size_t) j] = grid::platePictureKey (t, trackColour (t, j), v.cellHeight - 2, grid::filledInTrack (t), S);
        for (int i = columns.first; i < columns.end; ++i)
            cellKeys[(size_t) (j * v.scenes + i)] = cellKeyOf (v, j, i, S);
    }

    std::vector<juce::Rectangle<int>>& dirty = dirtyAreas;
    dirty.clear();
    if (! whole)
    {
        // Any change in the header repaints the whole strip with its corner buttons, since one key
        // covers all of it.
        if (layer.headerKey != headerKey)
            dirty.push_back ({ 0, 0, getWidth(), grid::headerRow });
        for (int j = rows.first; j < rows.end && dirty.size() <= 48; ++j)
        {
            const auto row = grid::cellBox (v, j, 0).expanded (4);
            if (layer.plateKeys[(size_t) j] != plateKeys[(size_t) j])
                dirty.push_back ({ 0, row.getY(), grid::nameColumn + 4, row.getHeight() });
            for (int i = columns.first; i < columns.end; ++i)
                if (const auto k = (size_t) (j * v.scenes + i); layer.cellKeys[k] != cellKeys[k])
                    dirty.push_back (grid::cellBox (v, j, i).expanded (4));
        }
        // The row loop above stops once the list has passed 48 entries, so the keys checked till
        // then may be incomplete. They are computed for every row and column before the whole
        // picture is painted from them.
        if (dirty.size() > 48) // past that one whole paint is cheaper
        {
            whole = true;
            // Every key again: the whole picture is painted from them.
            area = getLocalBounds();
            for (int j = 0; j < v.tracks; ++j)
            {
                const auto& t = s.tracks[(size_t) j];
                plateKeys[(size_t) j] = grid::platePictureKey (t, trackColour (t, j), v.cellHeight - 2, grid::filledInTrack (t), S);
                for (int i = 0; i < v.scenes; ++i)
                    cellKeys[(size_t) (j * v.scenes + i)] = cellKeyOf (v, j, i, S);
            }
        }
    }
    if (whole)
    {
        layer.image = juce::Image (juce::Image::RGB, pw, ph, false, juce::SoftwareImageType()); // opaque: copied, not blended
        dirty = { getLocalBounds() };
    }
    // A new picture leaves no ring with a valid background, so all of them go.
    if (whole)
        rings.clear();
    // Each area gets its own graphics context, so the clip of one does not narrow the next. The
    // scale is applied first, which lets paintStill work in component units at any display scale.
    for (const auto& r : dirty)
    {
        dropRingsUnder (r); // they hold the picture as it was there
        juce::Graphics lg (layer.image);
        lg.addTransform (juce::AffineTransform::scale (S));
        lg.reduceClipRegion (r);
        paintStill (lg, v);
    }
    // The keys are stored only after the painting they describe. The swaps hand the old tables
    // back to the scratch members, whose memory serves the next call.
    layer.frameKey = frameKey;
    layer.headerKey = headerKey;
    std::swap (layer.plateKeys, plateKeys);
    std::swap (layer.cellKeys, cellKeys);
    layer.valid = true;
}

void LiveGrid::paintStill (juce::Graphics& g, const grid::GridView& v)
{
    // The room and the scene tints change only with the size and the view:
    // one picture of both per view.
    const auto paintRoomAndTints = [this, &v] (juce::Graphics& rg) {
        theme::drawRoomBackdrop (rg, getLocalBounds());
        juce::Graphics::ScopedSaveState state (rg);
        rg.reduceClipRegion (grid::nameColumn, grid::headerRow, getWidth(), getHeight());
        // The tint runs from y = 36 to just past the last row and shrinks as the grid is scrolled
        // down. Once the rows have gone by the value drops to zero or below, and the test in the
        // loop leaves the fill out.
        const float tintH = 3.0f + (float) (v.tracks * (v.cellHeight + grid::cellGap) - v.scrollY);
        for (int i = 0; i < v.scenes; ++i)
        {
            const int x = grid::cellLeft (v, i);
            if (x + v.cellWidth < grid::nameColumn || x > getWidth())
                continue;
            const auto c = grid::sceneColour (i);
            if (tintH > 0.0f)
            {
                rg.setColour (c.withAlpha (0.045f));
                rg.fillRoundedRectangle ((float) x - 2.0f, 36.0f, (float) v.cellWidth + 4.0f, tintH, 6.0f);
            }
            rg.setGradientFill (juce::ColourGradient (c.withAlpha (0.06f), 0.0f, 34.0f, c.withAlpha (0.0f), 0.0f, 94.0f, false));
            rg.fillRect ((float) x - 2.0f, 34.0f, (float) v.cellWidth + 4.0f, 60.0f);
        }
    };
    if (grid::cellPicturesEnabled() && getWidth() > 1 && getHeight() > 1)
    {
        const float S = theme::displayScale (g);
        const auto key = grid::roomPictureKey (getWidth(), getHeight(), S, v.scrollX, v.scrollY, v.cellWidth, v.cellHeight, v.tracks, v.scenes);
        bool fresh = false;
        auto& picture = grid::roomPicture (key, theme::spritePixels (S, (float) getWidth()), theme::spritePixels (S, (float) getHeight()), fresh);
        // The store returns the same picture for the same key. Only when it reports a fresh one
        // does it hold nothing yet, and it has to be painted before it is copied.
        if (fresh)
        {
            juce::Graphics pg (picture);
            pg.addTransform (juce::AffineTransform::scale (S));
            paintRoomAndTints (pg);
        }
        blitGridPicture (g, picture, S);
    }
    else
        paintRoomAndTints (g);

    const auto clip = g.getClipBounds();
    // paintStill often runs for a single dirty cell, so the header and the rows are checked
    // against the clip first. The 4 pixels allowed around a row are for the relief and glow
    // outside its cells.
    if (clip.getY() < grid::headerRow)
    {
        paintHeaders (g, v);
        if (clip.getX() < grid::nameColumn)
            paintCornerButtons (g);
    }
    for (int j = 0; j < v.tracks; ++j)
    {
        const int y = grid::cellTop (v, j);
        if (y + v.cellHeight - 2 <= grid::headerRow || y >= getHeight() || y - 4 >= clip.getBottom() || y + v.cellHeight + 4 <= clip.getY())
            continue;
        paintRow (g, v, j);
    }
    // Over the first row, never under it: where it is seen is where it is
    // clicked, so a cell that looks empty never seeds the grid.
    if (grid::showsSeedBanner (*song, showingTake))
        paintSeedBanner (g);
}

void LiveGrid::paintHeaders (juce::Graphics& g, const grid::GridView& v)
{
    juce::Graphics::ScopedSaveState state (g);
    // Headers scroll sideways with the columns; the clip keeps one that is partly scrolled off
    // from covering the corner buttons.
    g.reduceClipRegion (grid::nameColumn, 0, getWidth(), grid::headerRow);
    const auto& s = *song;
    for (int i = 0; i < v.scenes; ++i)
    {
        const int x = grid::cellLeft (v, i);
        if (x + v.cellWidth < grid::nameColumn || x > getWidth())
            continue;
        const auto c = grid::sceneColour (i);
        const float fx = (float) x, cw = (float) v.cellWidth;
        theme::drawButtonBase (g, false, false, { fx, 2.0f, cw, 30.0f }, 6.0f);
        g.setColour (c.withAlpha (0.1f));
        g.fillRoundedRectangle (fx, 2.0f, cw, 30.0f, 6.0f);
        g.setColour (c.withAlpha (0.85f));
        g.fillRoundedRectangle (fx + 8.0f, 29.0f, cw - 16.0f, 3.0f, 1.5f);
        g.setColour (c.withAlpha (0.2f));
        g.fillRoundedRectangle (fx + 5.0f, 9.0f, 16.0f, 16.0f, 4.0f);
        g.setColour (c.brighter (0.2f));
        g.setFont (theme::fontOf (9.5f, juce::Font::bold));
        g.drawText (juce::String (i + 1), x + 5, 2, 16, 30, juce::Justification::centred, false);

        const int led = columnLed (i, v.tracks);
        const float ledX = fx + cw - 9.0f;
        if (led == 2)
            theme::drawStatusLed (g, c.brighter (0.3f), true, ledX, 10.0f, 2.6f);
        else if (led == 1)
            theme::drawStatusLed (g, theme::orange, true, ledX, 10.0f, 2.6f);
        else
            theme::drawStatusLed (g, juce::Colour (0xff2a2f3au), false, ledX, 10.0f, 2.6f);

        g.setColour (theme::text);
        g.setFont (theme::fontOf (11.5f, juce::Font::bold));
        // The title starts at 26, after the badge, and stops 28 pixels before the right edge,
        // where the dots and lamp are. In a cell 120 wide it runs from 26 to 92, with the lamp
        // centred at 111.
        g.drawText (grid::sceneTitle (s, i), x + 26, 2, v.cellWidth - 54, 30, juce::Justification::centredLeft, true);

        const int filled = grid::filledInColumn (s, i);
        const auto dots = grid::headerDots (filled);
        float dotX = ledX - 8.0f;
        // When headerDots asks for the number as well, it takes the room beside the lamp and the
        // dots begin 18 pixels left of the lamp instead of 8. They are laid from right to left, 6
        // pixels apart.
        if (dots.showsCount)
        {
            g.setColour (c.withAlpha (0.8f));
            g.setFont (theme::monoOf (7.5f, juce::Font::bold));
            g.drawText (juce::String (filled), juce::roundToInt (ledX) - 18, 4, 16, 10, juce::Justification::centredRight, false);
            dotX = ledX - 18.0f;
        }
        g.setColour (c.withAlpha (0.75f));
        for (int d = 0; d < dots.dots; ++d)
            g.fillEllipse (dotX - 6.0f * (float) d - 1.6f, 7.0f - 1.6f, 3.2f, 3.2f);
    }
}

void LiveGrid::paintCornerButtons (juce::Graphics& g)
{
    // The buttons are drawn at fixed places, while mouseUp tests presses with grid::inCorner and
    // grid::onStopButton. Moving a button here means changing those as well.
    theme::drawButtonBase (g, false, false, { 2.0f, 2.0f, 79.0f, 30.0f }, 6.0f);
    g.setColour (theme::textDim);
    g.fillRoundedRectangle (10.0f, 13.5f, 7.0f, 7.0f, 1.5f);
    g.setFont (theme::fontOf (10.5f, juce::Font::bold));
    g.drawText ("stop", 20, 2, 61, 30, juce::Justification::centred, false);

    const juce::Rectangle<float> rec (84.0f, 2.0f, 52.0f, 30.0f);
    if (recording)
    {
        theme::drawLitButton (g, theme::red, false, rec, 6.0f, 1.0f);
        g.setColour (juce::Colours::white);
    }
    else
    {
        theme::drawButtonBase (g, false, false, rec, 6.0f);
        g.setColour (theme::red.withAlpha (0.8f));
    }
    g.fillEllipse (91.0f, 13.5f, 7.0f, 7.0f);
    g.setColour (recording ? juce::Colours::white : theme::textDim);
    // Uses the font set for the stop label above, so changing that one changes this label too.
    g.drawText (recording ? "REC" : "cap", 98, 2, 38, 30, juce::Justification::centred, false);
}

void LiveGrid::paintSeedBanner (juce::Graphics& g)
{
    // Set here as well as in paint, so the box pressed is the very one being drawn. The text and
    // card below are laid out from it.
    seedButton = grid::seedBannerBox (getWidth());
    const auto b = seedButton.toFloat();
    g.setColour (theme::base4.withAlpha (0.9f));
    g.fillRoundedRectangle (b, 7.0f);
    theme::drawRaisedCard (g, theme::base5, b, 7.0f, 1.0f);
    g.setColour (theme::accent.withAlpha (0.55f));
    g.drawRoundedRectangle (b, 7.0f, 1.1f);
    theme::fillSquircle (g, theme::accent, { b.getX() + 12.0f, b.getCentreY() - 7.0f, 14.0f, 14.0f });
    g.setColour (theme::text);
    g.setFont (theme::fontOf (11.5f, juce::Font::bold));
    g.drawText ("SEED FROM THE SONG", seedButton.withTrimmedLeft (34), juce::Justification::centredLeft, true);
    g.setColour (theme::textDim);
    g.setFont (theme::fontOf (10.0f));
    g.drawText (grid::seedBannerHint (*song), seedButton.withTrimmedRight (16), juce::Justification::centredRight, true);
}

void LiveGrid::paintRow (juce::Graphics& g, const grid::GridView& v, int j)
{
    const auto& t = song->tracks[(size_t) j];
    const int y = grid::cellTop (v, j);
    const int h = v.cellHeight - 2;
    const auto c = trackColour (t, j);

    // The plate is skipped when the clip begins right of the name column, as it does for a repaint
    // of cells only.
    if (g.getClipBounds().getX() < grid::nameColumn)
    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (0, grid::headerRow, getWidth(), getHeight());
        const auto paintPlate = [&] (juce::Graphics& g) {
            const juce::Rectangle<float> plate (2.0f, (float) y, 134.0f, (float) h);
            theme::drawReliefBox (g, theme::base4, plate, 2.0f, 1.0f, 0.0f, 0.4f, 18.0f, 0.25f, 1.0f, 0.4f);
            g.setGradientFill (juce::ColourGradient (c.withAlpha (0.14f), 2.0f, 0.0f, c.withAlpha (0.0f), 134.0f, 0.0f, false));
            g.fillRoundedRectangle (plate, 6.0f);
            g.setColour (c);
            g.fillRoundedRectangle (5.0f, (float) y + 4.0f, 3.5f, (float) h - 8.0f, 1.75f);
            int nameX = 14, nameW = 110;
            // A plate taller than 29 has room for the category icon. The name then moves from 14
            // to 30 and narrows from 110 to 94, so it ends at 124 in both layouts and keeps clear
            // of the count.
            if (h > 29)
            {
                theme::drawCategoryIcon (g, trackStyleFor (t.name, t.sourceRef), c.brighter (0.3f),
                                         { 12.0f, (float) y + (float) h / 2.0f - 6.5f, 13.0f, 13.0f });
                nameX = 30;
                nameW = 94;
            }
            g.setColour (c.brighter (0.55f));
            g.setFont (theme::fontOf (12.0f, juce::Font::bold));
            g.drawText (t.name, nameX, y, nameW, h, juce::Justification::centredLeft, true);
            if (const int n = grid::filledInTrack (t); n > 0)
            {
                g.setColour (c.withAlpha (0.7f));
                g.setFont (theme::monoOf (9.0f));
                g.drawText (juce::String (n), 10, y, 118, h, juce::Justification::centredRight, false);
            }
        };
        // The plate changes with the track and its filled count only: one picture each.
        if (grid::cellPicturesEnabled())
        {
            const float S = theme::displayScale (g);
            constexpr int margin = 4;
            // The key leaves out the row's position, so a plate keeps its picture when the grid is
            // scrolled up or down. The lambda draws at the row's y, and the shifted origin below
            // brings that to the 4 pixel margin of the picture.
            const auto key = grid::platePictureKey (t, c, h, grid::filledInTrack (t), S);
            bool fresh = false;
            auto& picture = theme::sheetStore (key, theme::spritePixels (S, (float) (grid::nameColumn + margin)),
                                               theme::spritePixels (S, (float) (h + 2 * margin)), fresh);
            if (fresh)
            {
                juce::Graphics pg (picture);
                pg.addTransform (juce::AffineTransform::scale (S));
                pg.setOrigin (0, margin - y);
                paintPlate (pg);
            }
            theme::blitSprite (g, picture, 0, y - margin, S);
        }
        else
            paintPlate (g);
    }

    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (grid::nameColumn, grid::headerRow, getWidth(), getHeight());
    for (int i = 0; i < v.scenes; ++i)
    {
        const auto box = grid::cellBox (v, j, i);
        if (box.getRight() < grid::nameColumn || box.getX() > getWidth() || ! g.clipRegionIntersects (box.expanded (4)))
            continue;
        const bool hovered = hoverTrack == j && hoverScene == i;
        if (grid::isFilled (*song, j, i))
        {
            if (liveStateOf (j, i).playing)
            {
                // The face stays while it plays; the ring around it breathes
                // with the glow and is drawn over the still grid.
                juce::Graphics::ScopedSaveState face (g);
                // Only the face goes into the still picture. If the rim were baked here as well,
                // the breathing glow would be laid over an old one and never look dimmer than it.
                g.reduceClipRegion (grid::playingCellFace (box));
                paintFilledCell (g, box, j, i, c, hovered, true);
            }
            else
                paintFilledCell (g, box, j, i, c, hovered, false);
        }
        else
            paintEmptyCell (g, box, c, hovered);
    }
}

void LiveGrid::paintEmptyCell (juce::Graphics& g, juce::Rectangle<int> box, juce::Colour c, bool hovered)
{
    const auto well = hovered ? theme::base0.withMultipliedBrightness (1.3f) : theme::base0;
    const float S = theme::displayScale (g);
    // The well is baked with 4 pixels of margin on each side. A box 100 wide gives wi = 104 and a
    // picture 108 wide, with the relief centred at 54 and reaching 50 to either side; the blit
    // then starts at the box's x less 4.
    const int wi = box.getWidth() + 4, hi = box.getHeight() + 4;
    constexpr std::int64_t tagWell = (std::int64_t) 0xC6 << 56;
    // Only scale, size and well colour enter the key, so tracks of different colours share one
    // well. The tint, the border and the plus sign are drawn over it each time.
    const std::int64_t key = tagWell ^ theme::scaleField (S) ^ theme::firstSizeField (wi) ^ theme::secondSizeField (hi) ^ theme::colourField (well);
    bool fresh = false;
    auto& img = theme::sheetStore (key, theme::spritePixels (S, (float) wi + 4.0f), theme::spritePixels (S, (float) hi + 4.0f), fresh);
    if (fresh)
    {
        theme::BezelRelief r;
        r.centreX = ((float) wi + 4.0f) / 2.0f;
        r.centreY = ((float) hi + 4.0f) / 2.0f;
        r.halfWidth = (float) box.getWidth() / 2.0f;
        r.halfHeight = (float) box.getHeight() / 2.0f;
        r.cornerRadius = 5.0f;
        r.frameWidth = 2.0f;
        r.depth = 2.0f;
        r.colour = well;
        theme::bakeBezelRelief (img, r, S, 0.0f, 0.0f, 1.0f, 0.0f);
    }
    theme::blitSprite (g, img, box.getX() - 4, box.getY() - 4, S, 1.0f);

    const auto b = box.toFloat();
    g.setGradientFill (juce::ColourGradient (c.withAlpha (hovered ? 0.1f : 0.045f), b.getX(), 0.0f, c.withAlpha (0.0f), b.getRight(), 0.0f, false));
    g.fillRoundedRectangle (b, 5.0f);
    g.setColour (hovered ? theme::accent.withAlpha (0.45f) : juce::Colours::white.withAlpha (0.06f));
    g.drawRoundedRectangle (b, 5.0f, 1.0f);
    const auto plus = hovered ? theme::accent.withAlpha (0.9f) : theme::textFaint.withAlpha (0.4f);
    const float px = b.getX() + 10.0f, py = b.getCentreY();
    g.setColour (plus);
    g.fillRoundedRectangle (px - 3.5f, py - 0.8f, 7.0f, 1.6f, 0.8f);
    g.fillRoundedRectangle (px - 0.8f, py - 3.5f, 1.6f, 7.0f, 0.8f);
    if (hovered)
    {
        g.setFont (theme::fontOf (9.0f));
        g.drawText ("dbl-click: seed loop", box.getX() + 20, box.getY(), cellWidth - 40, box.getHeight(), juce::Justification::centredLeft, true);
    }
}

namespace
{
// A filled cell's still look: its face, the pointed outline, the play disc,
// name and tempo, the note window, the follow glyph and the bottom strip.
// Neither the playing glow, the queued outline nor the progress.
void paintCellStill (juce::Graphics& g, juce::Rectangle<int> box, const Song& song, const SongTrack& t, const SongSlot& slot, juce::Colour c,
                     int cellWidth, bool hovered, bool pointed, bool playing, const juce::File& projectRoot, juce::Component* owner)
{
    // Works from its arguments alone, which lets the same code bake a cell into a stored picture
    // or draw it directly on the grid.
    const auto b = box.toFloat();
    const float x = b.getX(), y = b.getY(), cw = (float) cellWidth, ch = b.getHeight();

    if (playing)
    {
        theme::drawReliefBox (g, c.brighter (0.1f), b, 2.0f, 1.0f, 0.0f, 0.5f, 18.0f, 0.3f, 1.0f, 0.4f);
        g.setColour (juce::Colours::white.withAlpha (0.3f));
        g.drawHorizontalLine ((int) y + 1, x + 5.0f, x + cw - 5.0f);
    }
    else
    {
        auto face = theme::base5.interpolatedWith (c, hovered ? 0.3f : 0.22f);
        if (hovered)
            face = face.brighter (0.05f);
        theme::drawReliefBox (g, face, b, 2.0f, 1.0f, 0.0f, 0.4f, 18.0f, 0.25f, 1.0f, 0.4f);
        g.setColour (c.withAlpha (0.85f));
        g.fillRoundedRectangle (x + 6.0f, y + 2.0f, cw - 12.0f, 2.2f, 1.1f);
        g.setColour (c.withAlpha (hovered ? 0.55f : 0.3f));
        g.drawRoundedRectangle (b, 6.0f, 1.1f);
    }
    if (pointed)
    {
        g.setColour (theme::lilac);
        g.drawRoundedRectangle (b, 5.0f, 1.6f);
    }
    // The play/stop disc.
    const float discTop = y + ch / 2.0f - 8.0f;
    // The disc shows what a press will do: a square to stop while the cell plays, a triangle to
    // start when it does not.
    g.setColour (juce::Colours::black.withAlpha (playing ? 0.25f : 0.3f));
    g.fillEllipse (x + 5.0f, discTop, 16.0f, 16.0f);
    if (playing)
    {
        g.setColour (juce::Colours::white.withAlpha (0.92f));
        g.fillRoundedRectangle (x + 9.5f, discTop + 4.5f, 7.0f, 7.0f, 1.5f);
    }
    else
    {
        juce::Path tri;
        tri.addTriangle (x + 10.5f, discTop + 3.5f, x + 10.5f, discTop + 12.5f, x + 18.0f, discTop + 8.0f);
        g.setColour (c.brighter (0.35f));
        g.fillPath (tri);
    }

    // Name and tempo.
    g.setColour (playing ? juce::Colours::black.withAlpha (0.8f) : theme::text);
    g.setFont (theme::fontOf (11.0f, playing ? juce::Font::bold : juce::Font::plain));
    g.drawText (slot.name.isNotEmpty() ? slot.name : t.name, box.getX() + 25, box.getY(), grid::slotNameWidth (cellWidth, slot), 20,
                juce::Justification::centredLeft, true);
    if (const auto tempo = grid::slotTempoLabel (slot); tempo.isNotEmpty())
    {
        g.setColour (playing ? juce::Colours::black.withAlpha (0.6f) : c.withAlpha (0.8f));
        g.setFont (theme::monoOf (8.5f));
        g.drawText (tempo, box.getX() + 6, box.getY() + 2, cellWidth - 12, 16, juce::Justification::topRight, false);
    }

    // The note window.
    const auto window = grid::noteWindow (box, cellWidth, slot);
    if (! window.isEmpty())
    {
        g.setColour (juce::Colours::black.withAlpha (playing ? 0.12f : 0.24f));
        g.fillRoundedRectangle (window, 2.0f);
        const auto ink = playing ? juce::Colours::black : c.brighter (0.3f);
        for (const auto& bar : grid::noteWindowBars (window, slot, playing))
        {
            g.setColour (ink.withAlpha (bar.alpha));
            g.fillRoundedRectangle (bar.box, 0.9f);
        }
    }

    // The follow glyph.
    if (slot.follow.isNotEmpty())
    {
        const float gx = x + cw - 15.0f, gy = y + ch - 13.0f;
        // The glyph fades with the chance: 0.5 gives an opacity of 0.35 + 0.6 * 0.5 = 0.65 and
        // certainty gives 0.95. The limit keeps an odd stored value within the range an alpha can
        // take.
        const auto ink = (playing ? juce::Colours::black : c.brighter (0.3f)).withAlpha ((float) juce::jlimit (0.0, 1.0, 0.35 + 0.6 * slot.followChance));
        g.setColour (ink);
        if (slot.follow == "next")
        {
            juce::Path chevrons;
            for (float off : { 0.0f, 5.0f })
            {
                chevrons.startNewSubPath (gx + off, gy);
                chevrons.lineTo (gx + off + 3.5f, gy + 3.5f);
                chevrons.lineTo (gx + off, gy + 7.0f);
            }
            g.strokePath (chevrons, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }
        else if (slot.follow == "any")
        {
            for (auto [dx, dy] : { std::pair { 0.0f, 0.0f }, { 6.0f, 0.0f }, { 0.0f, 6.0f }, { 6.0f, 6.0f } })
                g.fillEllipse (gx + dx, gy + dy, 2.6f, 2.6f);
        }
        else
            g.fillRoundedRectangle (gx + 0.5f, gy + 0.5f, 7.0f, 7.0f, 1.5f);
    }

    // The bottom strip: note ticks or the waveform.
    const float stripX = x + 25.0f, stripW = cw - 31.0f, stripBottom = y + ch - 8.5f;
    // Notes come first: a slot that has both notes and an audio file shows the notes. The length
    // must be positive because the note starts are divided by it.
    if (! slot.notes.empty() && slot.lengthBeats > 0.0)
    {
        int lowest = slot.notes.front().pitch, highest = lowest;
        for (const auto& n : slot.notes)
        {
            lowest = juce::jmin (lowest, n.pitch);
            highest = juce::jmax (highest, n.pitch);
        }
        int lo = lowest, range = highest - lowest;
        // A narrow range is widened to an octave around its middle, which keeps small steps small
        // and avoids dividing by zero for a single pitch. Pitches 60 to 64 give lo = 62 - 6 = 56,
        // so 60 sits 4 / 12 * 6.5, about 2.2 pixels, above the strip's bottom.
        if (range < 12)
        {
            lo = (lowest + highest) / 2 - 6;
            range = 12;
        }
        const auto ink = playing ? juce::Colours::black.withAlpha (0.55f) : c.brighter (0.3f);
        // At most the first 96 notes in stored order are drawn, which bounds the work for a cell.
        // The pitch range above is still taken from all of them.
        const int count = juce::jmin (96, (int) slot.notes.size());
        for (int i = 0; i < count; ++i)
        {
            const auto& n = slot.notes[(size_t) i];
            const float nx = stripX + (float) juce::jlimit (0.0, 1.0, n.start / slot.lengthBeats) * stripW;
            const float ny = stripBottom - (float) (n.pitch - lo) / (float) range * 6.5f;
            g.setColour (ink.withMultipliedAlpha (0.45f + 0.5f * (float) juce::jlimit (0.0, 1.0, n.vel)));
            g.fillRect (nx, ny, 2.4f, 1.8f);
        }
    }
    else if (slot.audioFile.isNotEmpty())
    {
        const auto file = juce::File::isAbsolutePath (slot.audioFile) ? juce::File (slot.audioFile) : projectRoot.getChildFile (slot.audioFile);
        // The peaks may not have arrived yet, and the strip then stays empty. cellKeyOf changes
        // once they are there, so the cell is painted again.
        if (const auto peaks = TrackLane::peaksFor (file, owner); peaks != nullptr && ! peaks->bins.empty() && peaks->lengthSeconds > 0.0)
        {
            // The clip's own tempo is used if it has one, otherwise the song's, and at least 1 so
            // that the division is sound. Eight beats at 120 give a window of 8 * 60 / 120 = 4
            // seconds; without a length in beats the whole file is shown.
            const double tempo = juce::jmax (1.0, slot.sourceBpm > 0.0 ? slot.sourceBpm : song.bpm);
            const double window = slot.lengthBeats > 0.0 ? slot.lengthBeats * 60.0 / tempo : peaks->lengthSeconds;
            const auto ink = (playing ? juce::Colours::black.withAlpha (0.55f) : c.brighter (0.3f)).withMultipliedAlpha (0.8f);
            g.setColour (ink);
            const int bins = (int) peaks->bins.size();
            for (int col = 0; col < (int) stripW; col += 2)
            {
                // Turns a column into a time within the file and then into a bin. Halfway along
                // the strip, with a window of 4 s, an offset of 1 s and a file of 10 s in 1000
                // bins, it is (2 + 1) / 10 * 1000 = 300. The loop ends where the file does, so the
                // rest of the strip stays blank.
                const int index = (int) ((((double) col / stripW) * window + slot.offsetSec) / peaks->lengthSeconds * bins);
                if (index < 0 || index >= bins)
                    break;
                const float bin = peaks->bins[(size_t) index];
                // Quiet bins under 0.08 become a thin line instead of vanishing, and those over
                // 0.45 are drawn at the full half height of 4. Between them it is four times the
                // value, so 0.25 gives 1 pixel up and 1 down.
                const float half = bin < 0.08f ? 0.32f : bin > 0.45f ? 4.0f : 4.0f * bin;
                g.fillRect (stripX + (float) col - 0.7f, y + ch - 11.5f - half, 1.4f, 2.0f * half);
            }
        }
    }

}
} // namespace

void LiveGrid::paintFilledCell (juce::Graphics& g, juce::Rectangle<int> box, int track, int scene, juce::Colour c, bool hovered, bool playing)
{
    const auto& t = song->tracks[(size_t) track];
    const auto& slot = t.slots[(size_t) scene];
    const bool pointed = track == pointedTrack && scene == pointedScene;
    // The still look comes from its picture; a waveform cell is drawn in
    // place, its peaks may still be on their way.
    if (grid::cellPicturesEnabled() && slot.audioFile.isEmpty())
    {
        const float S = theme::displayScale (g);
        const grid::CellLook look { c, box.getWidth(), box.getHeight(), cellWidth, S, playing, hovered, pointed };
        constexpr int margin = 4;
        bool fresh = false;
        // The key must cover all that paintCellStill draws for a slot without audio, because a
        // stored picture is reused for as long as its key matches.
        auto& picture = theme::sheetStore (grid::cellPictureKey (t, slot, look), theme::spritePixels (S, (float) (box.getWidth() + 2 * margin)),
                                           theme::spritePixels (S, (float) (box.getHeight() + 2 * margin)), fresh);
        if (fresh)
        {
            juce::Graphics pg (picture);
            pg.addTransform (juce::AffineTransform::scale (S));
            // The cell is drawn with its grid coordinates, so the origin is moved until its corner
            // falls on the margin: a box at 300, 80 shifts it by -296, -76 and lands at 4, 4. The
            // position is not in the key, so the picture can be laid anywhere.
            pg.setOrigin (margin - box.getX(), margin - box.getY());
            paintCellStill (pg, box, *song, t, slot, c, cellWidth, hovered, pointed, playing, projectRoot, this);
        }
        theme::blitSprite (g, picture, box.getX() - margin, box.getY() - margin, S);
    }
    else
        paintCellStill (g, box, *song, t, slot, c, cellWidth, hovered, pointed, playing, projectRoot, this);
}

void LiveGrid::paintLiveCell (juce::Graphics& g, juce::Rectangle<int> box, int track, int scene, LiveState state, float p, bool withGlowAndFace,
                              bool withProgress)
{
    // Draws the moving parts of one cell in order: glow and face, queued outline, progress band.
    // The two flags let paintLive leave out the glow when a ring picture already has it, and let
    // ringPicture leave out the band, which must not be baked.
    const auto& t = song->tracks[(size_t) track];
    const auto& slot = t.slots[(size_t) scene];
    const auto c = trackColour (t, track);
    const auto* h = handleAt (track, scene);
    const auto b = box.toFloat();
    const float x = b.getX(), y = b.getY(), cw = (float) cellWidth, ch = b.getHeight();

    if (state.playing && withGlowAndFace)
    {
        // The glow breathes with the pulse, in glowSteps steps: its shape is
        // baked once per colour and size, and laid down at the step's opacity.
        const float glowAlpha = 0.3f + 0.14f * glowPulseOf (glowStepOf (p));
        const float S = theme::displayScale (g);
        // The baked glow is used only at a scale of exactly 1, where its size in pixels is that of
        // the box plus 4 on each side. At other scales the same shape is filled directly.
        if (grid::cellPicturesEnabled() && S == 1.0f)
        {
            constexpr std::int64_t tagGlow = (std::int64_t) 0xD4 << 56;
            const int gw = box.getWidth() + 8, gh = box.getHeight() + 8;
            bool fresh = false;
            auto& glow = theme::sheetStore (tagGlow ^ theme::firstSizeField (gw) ^ theme::secondSizeField (gh) ^ theme::colourField (c), gw, gh, fresh);
            if (fresh)
            {
                juce::Graphics gg (glow);
                gg.setColour (c.withAlpha (1.0f));
                gg.fillRoundedRectangle (juce::Rectangle<float> (4.0f, 4.0f, (float) box.getWidth(), (float) box.getHeight()).expanded (2.5f), 7.0f);
            }
            // The stored shape is fully opaque, and its strength comes from this opacity, so one
            // picture serves every step of the pulse. It is set back to 1 afterwards, or what is
            // drawn next would be faded too.
            g.setOpacity (glowAlpha);
            g.drawImageAt (glow, box.getX() - 4, box.getY() - 4);
            g.setOpacity (1.0f);
        }
        else
        {
            g.setColour (c.withAlpha (glowAlpha));
            g.fillRoundedRectangle (b.expanded (2.5f), 7.0f);
        }
        // The face goes over the glow, leaving just the rim of light outside the box visible.
        paintFilledCell (g, box, track, scene, c, hoverTrack == track && hoverScene == scene, true);
    }

    if (state.queued)
    {
        // The outline swings from an opacity of 0.25 at pulse 0 to 0.8 at pulse 1, so it stays
        // visible at its faintest.
        g.setColour (juce::Colours::white.withAlpha (0.25f + 0.55f * p));
        g.drawRoundedRectangle (b.reduced (1.0f), 5.0f, 2.0f);
    }

    // Progress.
    if (withProgress && state.playing && slot.lengthBeats > 0.0)
    {
        std::optional<std::pair<double, double>> played;
        // The handle may be missing, as it can be for the staged cell, or may have no played range
        // yet. `played` is then empty, and progressFraction decides from the staged progress and
        // the length whether there is a band to draw.
        if (h != nullptr)
            if (const auto range = h->getPlayedRange())
                played = grid::playedSongBeats (*song, range->getStart(), range->getEnd());
        if (const auto f = grid::progressFraction (stagedProgress, played, slot.lengthBeats))
        {
            g.setColour (juce::Colours::black.withAlpha (0.3f));
            g.fillRoundedRectangle (x + 4.0f, y + ch - 4.5f, cw - 8.0f, 2.5f, 1.25f);
            g.setColour (juce::Colours::white.withAlpha (0.9f));
            // At least 2 pixels are filled, so a clip that has just begun already shows its band.
            // With a cell width of 108 and a quarter played the fill is 0.25 * 100 = 25 pixels.
            g.fillRoundedRectangle (x + 4.0f, y + ch - 4.5f, juce::jmax (2.0f, (float) *f * (cw - 8.0f)), 2.5f, 1.25f);
        }
    }
}

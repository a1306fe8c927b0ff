// Files dragged over the window: the veil lists what each will become, the
// lane under the pointer lights, and a drop lands each accepted file on that
// lane at the beat under the pointer (or in the chat). The program's own rail
// items dropped on the bare canvas land through their doors (studio/RailDrops);
// a lane header dragged out of the window becomes a .mid file. The rules are
// commands/Drops; which lane and beat, the lane stack's.
#include "mainwindow/MainComponent.h"
#include "commands/Drops.h"
#include "studio/DropRoutes.h"

using namespace mivodaw;

// Handles drags into, across and out of the window. Outside files fill the veil and light a lane
// while they hover, and a drop first runs fileDragExit, so leaving and dropping clear the same
// state. The program's own items arrive through itemDropped and land only if they hit the open
// canvas. For drags leaving the window, shouldDropFilesWhenDraggedExternally names the file to
// hand over.
bool MainComponent::isInterestedInFileDrag (const juce::StringArray& paths)
{
    return ! paths.isEmpty();
}

void MainComponent::fillDropVeil (const juce::StringArray& paths)
{
    const auto fill = commands::veilFillFor (paths);
    dropVeil.items.clear();
    for (const auto& row : fill.rows)
        dropVeil.items.push_back ({ row.name, row.hint, row.accepted });
    dropVeil.moreCount = fill.moreCount;
    dropVeil.audioIncoming = fill.anyAudio;
    dropVeil.setVisible (true);
    // Raised above its siblings without taking the keyboard focus.
    dropVeil.toFront (false);
    dropVeil.repaint();
}

void MainComponent::trackFileDrag (int x, int y)
{
    fileDragging = true;
    fileDragPos = { x, y };
    const bool overChat = chatPanel.isVisible() && commands::dropAreaHolds (chatPanel.getBounds(), fileDragPos);
    // The veil repaints only when the pointer crosses the chat's edge, not on each move.
    if (overChat != dropVeil.overChat)
    {
        dropVeil.overChat = overChat;
        dropVeil.repaint();
    }
    laneStack.lightDropTarget (laneStack.laneUnder (y));
    repaint();
}

void MainComponent::fileDragEnter (const juce::StringArray& paths, int x, int y)
{
    fillDropVeil (paths);
    trackFileDrag (x, y);
}

void MainComponent::fileDragMove (const juce::StringArray& paths, int x, int y)
{
    // The list is built again only if the veil is hidden; otherwise a move just updates the
    // position.
    if (! dropVeil.isVisible())
        fillDropVeil (paths);
    trackFileDrag (x, y);
}

void MainComponent::fileDragExit (const juce::StringArray&)
{
    dropVeil.setVisible (false);
    fileDragging = false;
    laneStack.lightDropTarget (-1);
    repaint();
}

void MainComponent::filesDropped (const juce::StringArray& paths, int x, int y)
{
    fileDragExit (paths);
    if (chatPanel.isVisible() && commands::dropAreaHolds (chatPanel.getBounds(), { x, y }))
    {
        attachFiles (paths);
        return;
    }

    const int lane = laneStack.laneUnder (y);
    // The pointer's y picks the lane and its x the beat on that lane.
    importDesk.importDropped (paths, lane, laneStack.dropBeatOnLane (lane, x));
}

bool MainComponent::isInterestedInDragSource (const SourceDetails& details)
{
    const bool covered = pianoRoll.isVisible() || views.mixerPanel.isVisible() || liveGrid.isVisible();
    return commands::windowTakesInternalDrag (details.description.toString(), covered);
}

void MainComponent::itemDropped (const SourceDetails& details)
{
    itemDroppedAt (details.description.toString(), details.localPosition.toInt());
}

void MainComponent::itemDroppedAt (const juce::String& description, juce::Point<int> at)
{
    const auto& ruler = views.ruler;
    // Both vertical edges are strict. With the ruler's bottom at 100 and the strip's top at 700, y
    // = 101 to 699 is canvas, from the ruler's left edge rightwards. A strip with no width or
    // height sets no lower limit.
    const bool onCanvas = ruler.isVisible() && at.y > ruler.getBottom() && at.x >= ruler.getX()
                       && (hearStrip.getHeight() <= 0 || hearStrip.getWidth() <= 0 || at.y < hearStrip.getY());
    if (! onCanvas)
        return studio.statusLine.set (commands::outsideCanvasText);

    studio::landRailDrop (commands::railDropFor (description, paths.root), laneStack.railDropBeat (at.x), actions.railDrops,
                          studio.statusLine);
}

bool MainComponent::shouldDropFilesWhenDraggedExternally (const juce::DragAndDropTarget::SourceDetails& details,
                                                          juce::StringArray& files, bool& canMoveFiles)
{
    // Tells the receiver to copy, so the source file stays where it is.
    canMoveFiles = false;
    const auto description = details.description.toString();
    const auto lines = juce::StringArray::fromLines (description);
    // A crate item needs its marker line and at least one more. If its file doesn't exist the drag
    // gives nothing and never falls through to the lane export.
    if (lines.size() >= 2 && lines[0] == "CRATE")
    {
        const auto drop = commands::railDropFor (description, paths.root);
        if (drop.file.existsAsFile())
        {
            files.add (drop.file.getFullPathName());
            return true;
        }
        return false;
    }
    juce::String why;
    const auto file = commands::dragOutLaneFile (session.song, description,
                                                 juce::File::getSpecialLocation (juce::File::tempDirectory), why);
    // Logged before the file is tested, so a reason is recorded whether or not a file came back.
    if (why.isNotEmpty())
        logLine ("[ui] " + why);
    if (file == juce::File())
        return false;
    files.add (file.getFullPathName());
    return true;
}

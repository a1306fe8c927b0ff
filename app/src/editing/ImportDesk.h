#pragma once
// The imports' desk: files dropped on the window (the window finds the lane
// and the beat under the pointer; the routes are FileDrops'), a finished
// import's lanes joined into the open song, and a track's source set from the
// rail or the library. It binds itself to the services and the window's
// operations; what only the window has (its edit context, the tempo probe's
// jobs, the lanes' scroll, the agent's stage) reaches it through the seams
// below, each of which may be empty. Message thread.
#include "base/ProjectPaths.h"
#include "editing/FileDrops.h"
#include "studio/WindowActions.h"

namespace mivodaw::editing
{
class ImportDesk
{
public:
    ImportDesk (studio::PanelContext&, studio::WindowActions&, base::ProjectPaths);

    struct Seams
    {
        // The editing context as the window stands (empty: the session and
        // the studio's selection alone).
        std::function<EditContext()> editContext;
        std::function<void (const juce::File&, int lane, double beat)> importAudio; // the tempo probe's road
        std::function<void()> syncHorizontalScroll;
        std::function<void()> leaveStage; // the lanes back from behind the agent's stage
    } seams;

    // Fills the window's track-source operation and the connectors' join of
    // a finished import.
    void bind();

    // One accepted file at a lane (-1: none) and a beat.
    void importMediaFiles (const juce::File&, int lane, double beat);

    // Files dropped at a lane and a beat: each plain, readable file of a kind
    // the program takes lands in turn; a folder, a missing or unreadable file
    // or one of another kind is refused by name, and the first refusal is the
    // status line's (one line, whatever else landed).
    void importDropped (const juce::StringArray& paths, int lane, double beat);

    // What the routes need of the services and the seams.
    FileDropHooks dropHooks() const;

private:
    EditContext editContext() const;

    studio::PanelContext& context;
    studio::WindowActions& actions;
    const base::ProjectPaths paths;

    JUCE_DECLARE_NON_COPYABLE (ImportDesk)
};
} // namespace mivodaw::editing

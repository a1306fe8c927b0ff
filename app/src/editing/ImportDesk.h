#pragma once
// The imports' desk: files dropped on the window (the window finds the lane
// and the beat under the pointer; the routes are FileDrops'), audio among
// them heard by the tempo probe and placed on its lane at its beat, a
// finished import's lanes joined into the open song, and a track's source set
// from the rail or the library. It binds itself to the services and the window's
// operations and makes its edit context over them; the lanes' reveal, folds
// and scroll are the lane stack's doors among the operations; what only the
// window has (the pages, the agent's stage) reaches it through the seams
// below, each of which may be empty; the roll on show is the view's value.
// Message thread.
#include "base/ProjectPaths.h"
#include "editing/FileDrops.h"
#include "studio/DropJobs.h"
#include "studio/WindowActions.h"

namespace mivodaw::editing
{
class ImportDesk
{
public:
    ImportDesk (studio::PanelContext&, studio::WindowActions&, base::ProjectPaths);

    struct Seams
    {
        // An audio file's road in place of the tempo probe's jobs (empty: the jobs').
        std::function<void (const juce::File&, int lane, double beat)> importAudio;
        std::function<void()> leaveStage; // the lanes back from behind the agent's stage
        // Where dropped audio lands (on the roll's track while it shows
        // over the open song): the arrangement brought back (the roll, the
        // mixer and the live grid closed) before the lane stack's doors
        // reveal the lane and open the folded family of a lane landed on.
        std::function<void()> backToArrangement;
    } seams;

    // Audio drops: the tempo probe's jobs, tied to the song they were
    // dropped on; each finished job places its file (placeAudio).
    studio::DropJobs drops;

    // A dropped audio file (or its decoded copy, `audio`) landing at a lane
    // (-1: none) and a beat, warped or raw by the probe's answer; one undo step.
    void placeAudio (const juce::File& source, const juce::File& audio, int lane, double beat, const studio::LoopProbe&);

    // Fills the window's track-source operation (on the pointed track for
    // the rail's and the presets' sounds) and the connectors' join of a
    // finished import.
    void bind();

    // One accepted file at a lane (-1: none) and a beat.
    void importMediaFiles (const juce::File&, int lane, double beat);

    // Files dropped at a lane and a beat: each plain, readable file of a kind
    // the program takes lands in turn; a folder, a missing or unreadable file
    // or one of another kind is refused by name, and the first refusal is the
    // status line's (one line, whatever else landed).
    void importDropped (const juce::StringArray& paths, int lane, double beat);

    // What the routes need of the services and the seams.
    FileDropHooks dropHooks();

private:
    EditContext editContext() const;

    studio::PanelContext& context;
    studio::WindowActions& actions;
    const base::ProjectPaths paths;

    JUCE_DECLARE_NON_COPYABLE (ImportDesk)
};
} // namespace mivodaw::editing

#pragma once
// The ruler binds itself: its bar and beat arithmetic reads the song on
// show, its marker, tempo, meter, loop and intensity edits reach the
// window's operations (studio/WindowActions), and its copies of the song's
// sections, tempo and meter points, chords, loop and briefed sections are
// refreshed from the song on show (a section edit, a new song, an edit, a
// take heard or put away, a chord vote that found chords). The energy curve is measured from the song file
// by the project's tool, again for another song or another version of the
// file. What only the window knows (how long the song on show reaches)
// comes through the seam. Every hook is listed in the hook registry.
// Message thread.
#include "lanes/Ruler.h"
#include "studio/HookRegistry.h"
#include "studio/Listeners.h"
#include "studio/WindowActions.h"
#include <memory>
#include <utility>
#include <vector>

namespace mivodaw::lanes
{
class LaneStack;

class RulerDesk
{
public:
    RulerDesk (Ruler&, studio::PanelContext&, studio::WindowActions&, juce::File projectRoot);
    ~RulerDesk();

    struct Seams
    {
        std::function<double()> songLengthBeats; // the canvas's reach, the take's included
    };

    // Binds the ruler's hooks and follows the song's section edits and the song replaced whole.
    void bind (studio::HookRegistry&, Seams);
    // The same over the lane stack the ruler heads: its reach is the stack's
    // (the take's included) and its copies are refreshed after every rebuild
    // of the lanes.
    void bind (studio::HookRegistry&, LaneStack&);

    // The ruler's copies from the song on show; the energy run for a song or
    // file version it has not measured yet.
    void refreshCopies();
    // The ruler's loop follows the transport's (none while it has none), also
    // by itself whenever the take stand says the loop moved.
    void followLoop();
    // The take's hunks marked on the ruler (start and end beats), the
    // inaudible ones apart, and the looped one (-1: none); by itself, with
    // the highlighted range, whenever the take stand says they changed.
    void showHunkMarks (const std::vector<std::pair<double, double>>& spans, std::vector<juce::uint8> inaudible, int focused);
    // The ruler's marker edits become the song's sections, in start order;
    // the ruler takes the sorted copy back (a refused edit included).
    void commitSections();
    // Starts the energy tool on the song (empty: the open one); the ruler's
    // curve empties at once and fills when the tool answers. A later run
    // takes over from an earlier one.
    void refreshEnergy (const juce::String& songName);

private:
    void pollEnergy (juce::uint32 generation, int attempts, bool firstPoll);
    void later (int ms, std::function<void()>);

    Ruler& ruler;
    studio::PanelContext& context;
    studio::WindowActions& actions;
    const juce::File root;
    Seams seams;
    juce::String energySongKey; // song name @ file time of the last energy run
    studio::Connection sectionsHeard;
    studio::Connection votesHeard; // a chord vote that found chords for the open song
    studio::Connection standHeard; // the take stand's loop, hunk and highlight notices
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);

    JUCE_DECLARE_NON_COPYABLE (RulerDesk)
};
} // namespace mivodaw::lanes

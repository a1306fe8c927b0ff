#pragma once
// The song's edit commands as one desk over the services: the command
// table's undo, redo and block commands and the capture of the last phrase
// played (shift+R); the window's operations that edit the song from the
// inspector, the mixer and the ruler (mute and solo, sends and their
// patches, return buses, effect bypass, the live retune, the tempo and
// meter maps, the roll's receipts); and the ruler's section commands with
// the standing-brief editor. The window builds it with the studio and its
// operations and fills the few seams that are its own (the prompt's focus,
// the ruler's maps, where the brief editor points); the desk makes its edit
// context over the studio and the window's surface hooks (editContextNow).
// What the roll shows (the copy and paste that give way to the roll's own,
// the capture's track, the receipt's track) is the view's value the roll's
// binding keeps. Message thread.
#include "editing/EditContext.h"
#include "studio/Studio.h"
#include "studio/WindowActions.h"

namespace mivodaw::editing
{
struct EditDeskSeams
{
    std::function<bool()> promptFocused;              // a text field has the keys: it keeps its copy and paste (empty: a focused text editor)
    std::vector<SongTempoPoint>* rulerTempo = nullptr; // the ruler's tempo points, committed to the song
    std::vector<SongMeterPoint>* rulerMeter = nullptr; // the ruler's meter points
    std::function<bool()> recordArmed;                // the transport's record button: capture leaves the take to it
    // The ruler's brief command (its editor opens on the section's standing
    // brief in the song): where on the screen the editor points, and the
    // window keeping the box to close it with itself.
    std::function<juce::Rectangle<int>()> briefArea;
    std::function<void (juce::CallOutBox&)> keepDialog;
};

// The brief editor's place over a desk's ruler: under the ruler's bottom
// edge, where the mouse is across the screen (a desk's briefArea seam).
std::function<juce::Rectangle<int>()> briefAreaUnder (const juce::Component& ruler);

class EditDesk
{
public:
    EditDesk (studio::Studio&, studio::WindowActions&);

    // Registers the edit commands with the studio's table (and the tests of
    // the selection's two key conditions their records list) and fills the
    // operations' edit hooks, over the window's seams; the session's hand
    // receipts go to the agent link's receipts file, and the agent's pins
    // follow the block from now on.
    void bind (EditDeskSeams = {});

    // The edit context now (editContextNow over the desk's studio and operations).
    EditContext context() const;

private:
    studio::Studio& studio;
    studio::WindowActions& actions;
    EditDeskSeams seams;
    studio::Connection listening; // the pins' listener to the selection
    // The brief editor stores only while the desk lives.
    std::shared_ptr<int> life = std::make_shared<int> (0);
};
} // namespace mivodaw::editing

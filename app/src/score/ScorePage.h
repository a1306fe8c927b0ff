#pragma once
// The score page. A stub until the score issue builds it: it shows a song,
// keeps its selection of notes and the take marks (which notes a take under
// review adds or removes), and a take mode in which the marks are shown.
#include "studio/PanelContext.h"
#include "theme/WindowBackdrop.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <map>
#include <set>
#include <vector>

namespace mivodaw
{
class ScorePage : public juce::Component
{
public:
    explicit ScorePage (studio::PanelContext&);
    ~ScorePage() override;

    const Song* song = nullptr;
    bool layoutStale = true;

    // A note of the song: track index, start beat and pitch.
    struct NoteKey
    {
        int track = 0;
        double beat = 0.0;
        int pitch = 0;
        auto operator<=> (const NoteKey&) const = default;
    };
    std::set<NoteKey> selection;
    bool selectionHeld = false; // the selection stays through an undo or redo

    // Take mode: the take engraved over the song, with the keys of the notes
    // it adds and copies of the notes it removes, per track index.
    const Song* takeSong = nullptr;
    std::map<int, std::set<juce::String>> addedNoteKeys;
    std::map<int, std::vector<SongNote>> removedNotes;
    bool takeMode = false;

    // Hooks the window fills (each may be empty until then).
    std::function<void()> pushUndo, onSongEdited, allNotesOff;
    std::function<void (int track, int pitch, double velocity01)> playNote;
    std::function<void (int track, const std::vector<SongNote>& notes)> onNoteSelection;
    std::function<void (const juce::String&)> askAgent, exportScore;
    std::function<juce::Colour (int track)> trackColour;
    std::function<double()> playheadSongBeat;
    std::function<bool()> isPlaying;
    std::function<juce::String()> songName;
    std::function<void (double songBeat)> seek;
    std::function<std::pair<double, double>()> loopRegion;
    std::function<void (int track, bool on)> setMute, setSolo;
    std::function<bool (int track)> isMuted, isSoloed;
    std::function<void (int index, const juce::String& text)> lyricEdit;
    std::function<void (int firstBar, int lastBar, const juce::String& chord)> harmonyEdit;
    bool stepInput = false;
    // The chart: the song as a document (form, harmony, lyrics) in place of
    // the notation; the chart key flips it and scrolls back to the top.
    bool chartMode = false;
    int scrollY = 0;
    int publishCount = 0;

    // Publishes the selection to the other panels.
    void publishSelection();

    void paint (juce::Graphics&) override;
    theme::BackdropPicture picture; // as painted; on the window's backdrop while the window marks it opaque

private:
    studio::PanelContext& context;

    JUCE_DECLARE_NON_COPYABLE (ScorePage)
};
} // namespace mivodaw

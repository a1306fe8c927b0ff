#pragma once
// The song picker: an overlay over a frosted picture of the window, its
// panel hanging under the song box. It lists the songs of the songs folder
// (read once, as it opens), newest first or A-Z, narrowed as the user types,
// the open song marked; a click or Return opens a song, Escape or a click
// outside the panel closes it. The rules are SongPickerModel's.
#include "browser/SongPickerModel.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <memory>

namespace mivodaw::studio
{
class WindowActions;
} // namespace mivodaw::studio

class SongPicker : public juce::Component, public juce::ListBoxModel
{
public:
    // The songs of the folder, the open song selected, "NEW" order.
    SongPicker (const juce::File& songsFolder, const juce::String& currentSong);
    // The same over songs already listed (tests, benchmarks).
    SongPicker (std::vector<mivodaw::browser::SongEntry> songs, const juce::String& currentSong);
    ~SongPicker() override;

    juce::Image* backdrop = nullptr;  // the window's frosted picture (not owned); may be null
    juce::Rectangle<int> anchor;      // the song box, in the owner's coordinates
    juce::Rectangle<int> panel;       // the drawn panel
    std::function<void (const juce::String& name)> onPick;
    std::function<void()> onClose;
    std::function<juce::int64()> nowMs; // the wall clock for the ages (empty: the real one)

    mivodaw::browser::SongPickerModel model;
    juce::TextEditor search;
    juce::TextButton sortNameButton { "A-Z" }, sortNewButton { "NEW" };
    juce::ListBox list;

    // The rows again from the search text and the order; a row selected.
    void refilter();

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool selected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

private:
    void build();
    void pickSelected();
    void close();

    JUCE_DECLARE_NON_COPYABLE (SongPicker)
};

namespace mivodaw::browser
{
// The picker the song box opens: the songs folder listed on a worker while
// `meanwhile` runs here (the window frosts its picture: the two take about
// as long), the open song marked; a pick closes the picker (`close`) and
// opens the song through the window's operations (picking the open song
// only closes). The owner seats it, gives it its backdrop and its onClose.
std::unique_ptr<SongPicker> pickerForSongs (const juce::File& songsFolder, const juce::String& openSong, studio::WindowActions&,
                                            std::function<void()> close, const std::function<void()>& meanwhile);
} // namespace mivodaw::browser

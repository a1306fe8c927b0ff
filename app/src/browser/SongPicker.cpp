/*
 * Runs the picker overlay by passing search, order and key input to the model and then bringing
 * the list and layout into line with it. Typing and the order buttons all go through refilter,
 * which recomputes the rows, selects one and lays the panel out again, since its size follows the
 * row count. Picks and closing leave only through onPick and onClose. pickerForSongs builds a
 * picker from a listing made on another thread and connects its pick to the window's actions.
 */
#include "browser/SongPicker.h"
#include "studio/WindowActions.h"
#include "theme/Fonts.h"
#include "theme/Palette.h"
#include <future>

using mivodaw::browser::SongPickerModel;

SongPicker::SongPicker (const juce::File& songsFolder, const juce::String& currentSong)
    : SongPicker (mivodaw::browser::songPickerEntries (songsFolder), currentSong)
{
}

SongPicker::SongPicker (std::vector<mivodaw::browser::SongEntry> songs, const juce::String& currentSong)
    : model (std::move (songs), currentSong)
{
    build();
}

SongPicker::~SongPicker()
{
    // Detaches the list before the members go, so that it cannot call back into a half-destroyed
    // picker.
    list.setModel (nullptr);
}

void SongPicker::build()
{
    setWantsKeyboardFocus (true);

    search.setTextToShowWhenEmpty ("find a song...", theme::text.withAlpha (0.45f));
    search.setTitle ("Find a song");
    search.setFont (theme::fontOf (13.5f));
    // While the search field has the focus it takes Return and Escape itself, so both are hooked
    // here as well as in keyPressed.
    search.onTextChange = [this] { refilter(); };
    search.onReturnKey = [this] { pickSelected(); };
    search.onEscapeKey = [this] { close(); };
    addAndMakeVisible (search);

    addAndMakeVisible (sortNameButton);
    addAndMakeVisible (sortNewButton);
    sortNameButton.onClick = [this]
    {
        model.sortByDate = false;
        refilter();
    };
    sortNewButton.onClick = [this]
    {
        model.sortByDate = true;
        refilter();
    };

    // The model must be set before the refilter below, which makes the list ask for its row count.
    list.setModel (this);
    list.setRowHeight (SongPickerModel::rowHeight);
    list.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    addAndMakeVisible (list);

    refilter();
}

void SongPicker::refilter()
{
    model.refilter (search.getText());
    // The list has to learn the new row count before a row is selected, or it would check the
    // selection against the old one.
    list.updateContent();
    if (model.selectedRow >= 0)
    {
        list.selectRow (model.selectedRow);
        list.scrollToEnsureRowIsOnscreen (model.selectedRow);
    }
    else
    {
        list.deselectAllRows();
    }
    // Called directly because the row count changes the layout while the component's own size
    // stays the same, so JUCE would not call it.
    resized();
    repaint();
}

int SongPicker::getNumRows() { return model.rowCount(); }

void SongPicker::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    // JUCE may ask for a row past the end of the list; such a row has no entry and stays blank.
    const auto* entry = model.rowEntry (row);
    if (entry == nullptr)
        return;
    if (selected)
    {
        g.setColour (theme::accent.withAlpha (0.16f));
        g.fillRoundedRectangle (2.0f, 1.0f, (float) width - 4.0f, (float) height - 2.0f, 5.0f);
    }
    const bool open = model.isOpenSong (row);
    // The first match wins: the open song is accented even if its name is a dim one, and a dim
    // name stays dim when selected.
    const auto colour = open ? theme::accent
                      : mivodaw::browser::isDimSongName (entry->name) ? theme::text.withAlpha (0.42f)
                      : selected                                     ? theme::text.withAlpha (0.95f)
                                                                     : theme::text.withAlpha (0.78f);
    g.setColour (colour);
    g.setFont (theme::fontOf (13.0f, open ? juce::Font::bold : juce::Font::plain));
    // In a row 300 wide the name runs from 10 to 244 and the age from 246 to 292, so the two never
    // overlap.
    g.drawText (entry->name, 10, 0, width - 66, height, juce::Justification::centredLeft, true);

    const auto now = nowMs ? nowMs() : juce::Time::currentTimeMillis();
    g.setColour (theme::text.withAlpha (0.38f));
    g.setFont (theme::fontOf (11.0f));
    g.drawText (mivodaw::browser::songAgeText (entry->timeMs, now), width - 54, 0, 46, height, juce::Justification::centredRight, true);
}

void SongPicker::listBoxItemClicked (int row, const juce::MouseEvent&)
{
    if (const auto* entry = model.rowEntry (row); entry != nullptr && onPick)
        onPick (entry->name);
}

void SongPicker::pickSelected()
{
    // The model decides what Return means for the current row and may give no name, in which case
    // nothing happens.
    if (const auto name = model.pickOnReturn (list.getSelectedRow()); name.has_value() && onPick)
        onPick (*name);
}

void SongPicker::close()
{
    if (onClose)
        onClose();
}

void SongPicker::mouseDown (const juce::MouseEvent& e)
{
    // Clicks on the field, buttons and list go to those children, so inside the panel only its
    // bare margin gets here, and that does nothing.
    if (! panel.contains (e.getPosition()))
        close();
}

bool SongPicker::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress (juce::KeyPress::escapeKey))
    {
        close();
        return true;
    }
    if (key == juce::KeyPress (juce::KeyPress::returnKey))
    {
        pickSelected();
        return true;
    }
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
    {
        // The model works out the next row from the list's current selection; a negative answer
        // leaves the selection alone.
        const int row = model.steppedRow (list.getSelectedRow(), code == juce::KeyPress::upKey ? -1 : 1);
        if (row >= 0)
        {
            list.selectRow (row);
            list.scrollToEnsureRowIsOnscreen (row);
        }
        // The arrow key counts as handled even when no row could be selected, so it does not
        // travel on to the parent.
        return true;
    }
    return false;
}

void SongPicker::resized()
{
    // The constructor gets here through build and refilter before the owner has given the picker a
    // size.
    if (getWidth() <= 0)
        return;
    const auto L = mivodaw::browser::songPickerLayout (getWidth(), getHeight(), anchor, model.rowCount());
    panel = L.panel;
    search.setBounds (L.search);
    sortNameButton.setBounds (L.sortName);
    sortNewButton.setBounds (L.sortNew);
    list.setBounds (L.list);
}

void SongPicker::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds();
    // Without a usable picture the window behind is only darkened.
    if (backdrop == nullptr || ! backdrop->isValid())
    {
        g.setColour (juce::Colours::black.withAlpha (0.45f));
        g.fillRect (bounds);
    }
    else if (backdrop->getWidth() == getWidth() && backdrop->getHeight() == getHeight())
    {
        g.drawImageAt (*backdrop, 0, 0);
    }
    else
    {
        // A picture of another size, as after a window resize, is stretched to fit.
        g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
        g.drawImage (*backdrop, bounds.toFloat());
    }

    // The panel: around the search field and the list.
    const auto s = search.getBounds(), l = list.getBounds();
    // An empty rectangle is left out of the union. A field at (20, 20) sized 260 x 28 and a list
    // at (20, 54) sized 260 x 300 give a panel at (12, 12) sized 276 x 350. Storing it makes
    // mouseDown test against the panel as drawn.
    auto P = s.isEmpty() ? l : l.isEmpty() ? s : s.getUnion (l);
    P = P.expanded (8);
    P.setSize (std::max (0, P.getWidth()), std::max (0, P.getHeight()));
    panel = P;
    const auto p = P.toFloat();

    g.setColour (juce::Colours::black.withAlpha (0.24f));
    g.fillRoundedRectangle (p.getX() - 2.0f, p.getY() + 2.0f, p.getWidth() + 4.0f, p.getHeight() + 4.0f, 12.0f);
    g.setColour (juce::Colours::black.withAlpha (0.4f));
    g.fillRoundedRectangle (p.getX() - 0.5f, p.getY() + 1.1f, p.getWidth() + 1.0f, p.getHeight() + 1.0f, 10.5f);

    g.setGradientFill (juce::ColourGradient (theme::base2.brighter (0.13f), p.getX(), p.getY(), theme::base2.darker (0.09f),
                                             p.getX(), p.getBottom(), false));
    g.fillRoundedRectangle (p, 10.0f);

    // The shine covers 28% of the height up to 40 pixels: 28 on a panel 100 high, 40 on one 200
    // high.
    const float gloss = std::min (p.getHeight() * 0.28f, 40.0f);
    if (gloss > 0.0f)
    {
        juce::Path top;
        top.addRoundedRectangle (p.getX(), p.getY(), p.getWidth(), gloss, 10.0f, 10.0f, true, true, false, false);
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.055f), 0.0f, p.getY(),
                                                 juce::Colours::white.withAlpha (0.0f), 0.0f, p.getY() + gloss, false));
        g.fillPath (top);
    }

    g.setColour (juce::Colours::white.withAlpha (0.13f));
    // The half-pixel inset centres the one-pixel stroke on whole pixels and keeps it inside the
    // panel.
    g.drawRoundedRectangle (p.getX() + 0.5f, p.getY() + 0.5f, std::max (0.0f, p.getWidth() - 1.0f),
                            std::max (0.0f, p.getHeight() - 1.0f), 10.0f, 1.0f);
    g.setColour (juce::Colours::white.withAlpha (0.2f));
    g.drawHorizontalLine (P.getY() + 1, p.getX() + 8.0f, p.getRight() - 8.0f);
}

void SongPicker::paintOverChildren (juce::Graphics& g)
{
    // The ring marking the active order is drawn here because the buttons would cover anything
    // drawn in paint().
    const auto b = (model.sortByDate ? sortNewButton : sortNameButton).getBounds().toFloat();
    g.setColour (theme::accent.withAlpha (0.55f));
    g.drawRoundedRectangle (b.getX() + 0.5f, b.getY() + 0.5f, std::max (0.0f, b.getWidth() - 1.0f),
                            std::max (0.0f, b.getHeight() - 1.0f), 5.0f, 1.2f);
}

namespace mivodaw::browser
{
std::unique_ptr<SongPicker> pickerForSongs (const juce::File& songsFolder, const juce::String& openSong, studio::WindowActions& actions,
                                            std::function<void()> close, const std::function<void()>& meanwhile)
{
    // The worker gets its own copy of the folder, so it does not depend on the caller's reference.
    auto listing = std::async (std::launch::async, [songsFolder] { return songPickerEntries (songsFolder); });
    if (meanwhile)
        meanwhile();
    // get() waits for the listing if `meanwhile` finished first, so the picker starts with its
    // full list.
    auto picker = std::make_unique<SongPicker> (listing.get(), openSong);
    // The handler holds `actions` by reference, so the window's actions must outlive the picker.
    picker->onPick = [&actions, close = std::move (close)] (const juce::String& name)
    {
        if (close)
            close(); // picking the open song only closes
        actions.songPickedAction (name);
    };
    return picker;
}
} // namespace mivodaw::browser

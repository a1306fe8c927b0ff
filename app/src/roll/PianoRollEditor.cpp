#include "roll/PianoRollEditor.h"
#include "theme/Painters.h"
#include "theme/Palette.h"
#include "theme/TrackColour.h"

PianoRollEditor::PianoRollEditor (mivodaw::studio::PanelContext& c) : context (c)
{
    setWantsKeyboardFocus (true);
}

PianoRollEditor::~PianoRollEditor() = default;

void PianoRollEditor::bindTrack (int track, int mode)
{
    trackIndex = track;
    bindMode = mode;
    pixelsPerBeat = 0.0; // a new track starts with the whole song in view
    viewStartBeat = 0.0;
    if (mode == 0)
        boundSong = nullptr; // a song track: the edited song
    repaint();
}

const mivodaw::SongTrack* PianoRollEditor::boundTrack() const
{
    const auto& song = boundSong != nullptr ? *boundSong : context.song();
    return juce::isPositiveAndBelow (trackIndex, (int) song.tracks.size()) ? &song.tracks[(size_t) trackIndex] : nullptr;
}

juce::String PianoRollEditor::boundTrackName() const
{
    const auto* track = boundTrack();
    return track != nullptr ? track->name : juce::String();
}

void PianoRollEditor::rebuildRows()
{
    ++rowRebuilds;
    const auto* track = boundTrack();
    if (track == nullptr)
        rows.clear(); // no track: nothing to show or edit
    else
        rows = mivodaw::roll::rowsForNotes (track->notes, takeRecord());
    rowOfPitch = mivodaw::roll::pitchRowTable (rows);
    repaint();
}

bool PianoRollEditor::setHeldBack (std::set<size_t> held)
{
    if (held == heldBack)
        return false;
    heldBack = std::move (held);
    repaint();
    return true;
}

juce::Rectangle<float> PianoRollEditor::keyStrip() const
{
    auto area = getLocalBounds().toFloat();
    return area.removeFromLeft (std::min (area.getWidth(), 52.0f));
}

juce::Rectangle<float> PianoRollEditor::noteArea() const
{
    auto area = getLocalBounds().toFloat();
    area.removeFromLeft (std::min (area.getWidth(), 52.0f));
    return area;
}

float PianoRollEditor::rowHeight() const
{
    // The rows share the height, none taller than a comfortable key.
    return std::min (28.0f, (float) getHeight() / (float) std::max<size_t> (1, rows.size()));
}

PianoRollEditor::NoteScale PianoRollEditor::noteScale() const
{
    // Beats across the note area: the whole song.
    const auto& song = boundSong != nullptr ? *boundSong : context.song();
    const auto area = noteArea();
    return { area.getX(), rowHeight(), area.getWidth() / std::max (1.0, song.barToBeat (song.lengthBars)) };
}

juce::Rectangle<float> PianoRollEditor::noteBounds (const mivodaw::SongNote& n, const NoteScale& s) const
{
    if (! juce::isPositiveAndBelow (n.pitch, 128) || rowOfPitch[(size_t) n.pitch] < 0)
        return {};
    const double ppb = s.pixelsPerBeat;
    const float rowH = s.rowHeight, y = (float) rowOfPitch[(size_t) n.pitch] * rowH;
    return { s.left + (float) (n.start * ppb), y + 1.0f, std::max (2.0f, (float) (n.len * ppb) - 1.0f), std::max (2.0f, rowH - 2.0f) };
}

int PianoRollEditor::takeNoteAt (juce::Point<float> p) const
{
    const auto* record = takeRecord();
    if (record == nullptr || ! noteArea().contains (p))
        return -1;
    // The note drawn on top wins: the last one.
    const auto scale = noteScale();
    for (size_t i = record->added.size(); i-- > 0;)
        if (noteBounds (record->added[i], scale).expanded (1.0f).contains (p))
            return (int) i;
    return -1;
}

void PianoRollEditor::mouseDown (const juce::MouseEvent& e)
{
    // A right-click on a take note holds it back from the take, or gives it back.
    if (! e.mods.isRightButtonDown() || ! onHunkHold)
        return;
    if (const int note = takeNoteAt (e.position); note >= 0)
        onHunkHold (juce::String (note));
}

void PianoRollEditor::paint (juce::Graphics& g)
{
    const auto* track = boundTrack();
    if (track == nullptr || rows.empty())
    {
        const auto name = track != nullptr ? track->name : juce::String();
        theme::drawPanelName (g, getLocalBounds(), "PianoRollEditor", name + (drumMode ? " (drums)" : ""));
        return;
    }

    const auto keys = keyStrip(), area = noteArea();
    const float rowH = rowHeight();
    g.fillAll (theme::base1);

    // Rows: white and black keys in the strip, bands across the notes.
    for (size_t row = 0; row < rows.size(); ++row)
    {
        const int pc = ((rows[row] % 12) + 12) % 12;
        const bool black = pc == 1 || pc == 3 || pc == 6 || pc == 8 || pc == 10;
        const float y = (float) row * rowH;
        g.setColour (black ? theme::base2 : theme::base3);
        g.fillRect (area.getX(), y, area.getWidth(), rowH);
        g.setColour (black ? theme::base0 : theme::textDim);
        g.fillRect (keys.getX(), y, keys.getWidth() - 1.0f, rowH);
        g.setColour (theme::base0.withAlpha (0.6f));
        g.fillRect (keys.getX(), y + rowH - 1.0f, keys.getRight() - keys.getX() + area.getWidth(), 1.0f);
    }

    const auto scale = noteScale();
    const auto noteRect = [this, &scale] (const mivodaw::SongNote& n) { return noteBounds (n, scale); };

    const auto* record = takeRecord();
    std::set<int> heldRows;
    {
        juce::Graphics::ScopedSaveState save (g);
        g.reduceClipRegion (area.toNearestInt());
        g.setColour (mivodaw::trackColour (*track, trackIndex).withAlpha (0.8f));
        for (const auto& n : track->notes)
            g.fillRect (noteRect (n));
        if (record != nullptr)
        {
            g.setColour (theme::pink.withAlpha (0.9f));
            for (const auto& n : record->removed)
                g.drawRect (noteRect (n), 1.0f);
            for (size_t i = 0; i < record->added.size(); ++i)
            {
                const auto& n = record->added[i];
                const auto r = noteRect (n);
                if (heldBack.count (i) == 0)
                {
                    g.setColour (theme::green2);
                    g.fillRect (r);
                    continue;
                }
                // Held back from the take: pink and struck through.
                if (r.isEmpty())
                    continue;
                heldRows.insert (rowOfPitch[(size_t) n.pitch]);
                g.setColour (theme::pink.withAlpha (0.12f));
                g.fillRect (r);
                g.setColour (theme::pink.withAlpha (0.85f));
                g.drawRect (r, 1.3f);
                g.drawLine (r.getX() + 1.5f, r.getBottom() - 1.5f, r.getRight() - 1.5f, r.getY() + 1.5f, 1.2f);
            }
        }
    }

    // The mark of a row holding a held-back note: a pink tab at the key strip's edge.
    g.setColour (theme::pink);
    for (const int row : heldRows)
        g.fillRect (keys.getRight() - 6.0f, (float) row * rowH + 1.0f, 5.0f, std::max (2.0f, rowH - 2.0f));
}

void PianoRollEditor::zoomBy (double factor)
{
    const double old = pixelsPerBeat > 0.0 ? pixelsPerBeat : 16.0;
    const double centre = viewStartBeat + ((double) getWidth() / old) * 0.5;
    pixelsPerBeat = juce::jlimit (0.02, 640.0, old * factor);
    viewStartBeat = centre - old / std::max (pixelsPerBeat, 0.02) * (centre - viewStartBeat);
    repaint();
}

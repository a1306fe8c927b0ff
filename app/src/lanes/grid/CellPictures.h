#pragma once
// The live grid keeps each filled cell's still look (everything but the
// playing glow, the queued outline and the progress bar) as a baked picture
// in the sprite store, keyed by what that look depends on: a paint blits the
// picture instead of drawing the cell again, and an edit to a slot simply
// asks for a picture under another key. Message thread.
#include "song/Song.h"
#include <cstdint>
#include <juce_graphics/juce_graphics.h>

namespace mivodaw::lanes::grid
{
// On by default; off paints every cell directly (the pictures are checked
// against that).
void setCellPicturesEnabled (bool) noexcept;
bool cellPicturesEnabled() noexcept;

struct CellLook
{
    juce::Colour colour;
    int width = 0, height = 0; // the cell box
    int cellWidth = 0;         // the grid's cell width (text room)
    float scale = 1.0f;
    bool playing = false, hovered = false, pointed = false;
};

// The key of a cell's picture: a family tag in the top byte, then a hash of
// the slot (name, length, notes, tempo, follow and chance), the track's
// name and the look.
std::int64_t cellPictureKey (const SongTrack&, const SongSlot&, const CellLook&);

// The key of a track's name plate: its name, sound, colour, height and
// number of filled slots.
std::int64_t platePictureKey (const SongTrack&, juce::Colour, int height, int filled, float scale);

// The key of the grid's room and scene tints under one view.
std::int64_t roomPictureKey (int width, int height, float scale, int scrollX, int scrollY, int cellWidth, int cellHeight, int tracks,
                             int scenes);

// The one picture of the room kept for the grid (the last view's): the
// image under `key` at width x height pixels; fresh when it must be baked.
// Kept apart from the sprite store, so scrolling does not crowd that out.
juce::Image& roomPicture (std::int64_t key, int width, int height, bool& fresh);
} // namespace mivodaw::lanes::grid

/*
 * Builds the 64-bit keys under which baked pictures of the grid are found, and holds the single
 * picture of the room. Each key function feeds what its picture depends on into one running hash,
 * field by field in a fixed order, then puts a family tag in the top byte. Anything that changes
 * the drawn look must be added to its key, or an outdated picture will be shown. roomPicture
 * compares such a key with the one it last kept.
 */
#include "lanes/grid/CellPictures.h"
#include <atomic>
#include <cstring>

namespace mivodaw::lanes::grid
{
namespace
{
std::atomic<bool> picturesOn { true };

// Eight bytes a step: the keys of every cell on screen are taken on each
// paint, the timer's too.
struct Hash
{
    std::uint64_t h = 1469598103934665603ull;
    void word (std::uint64_t w)
    {
        h = (h ^ w) * 0x100000001b3ull;
        // Multiplication carries bits only upwards; this shift brings high ones back down, which
        // matters because the keys drop the top byte.
        h ^= h >> 29;
    }
    void bytes (const void* p, size_t n)
    {
        const auto* b = static_cast<const unsigned char*> (p);
        for (; n >= 8; n -= 8, b += 8)
        {
            std::uint64_t w;
            std::memcpy (&w, b, 8);
            word (w);
        }
        // The tail starts with the count of leftover bytes and is hashed even when that is zero,
        // so it also marks where a field ends. The texts "ab" and "c" thus feed different words
        // from "a" and "bc"; a lone "a" (0x61) gives 0x161.
        std::uint64_t tail = n;
        for (size_t i = 0; i < n; ++i)
            tail = (tail << 8) | b[i];
        word (tail);
    }
    template <typename T>
    void add (T v)
    {
        if constexpr (sizeof (T) == 8)
        {
            std::uint64_t w;
            std::memcpy (&w, &v, 8);
            word (w);
        }
        else
            bytes (&v, sizeof v);
    }
    void add (const juce::String& s)
    {
        const auto* utf8 = s.toRawUTF8();
        bytes (utf8, s.getNumBytesAsUTF8());
    }
};
} // namespace

void setCellPicturesEnabled (bool on) noexcept { picturesOn = on; }
bool cellPicturesEnabled() noexcept { return picturesOn; }

std::int64_t cellPictureKey (const SongTrack& track, const SongSlot& slot, const CellLook& look)
{
    Hash h;
    h.add (track.name);
    h.add (slot.name);
    h.add (slot.lengthBeats);
    h.add (slot.sourceBpm);
    h.add (slot.follow);
    h.add (slot.followChance);
    h.add (slot.audioFile);
    h.add (slot.offsetSec);
    h.add ((std::uint64_t) slot.notes.size());
    for (const auto& n : slot.notes)
    {
        h.add (n.start);
        h.add (n.len);
        h.add ((std::uint64_t) (std::uint32_t) n.pitch);
        h.add (n.vel);
    }
    h.add (look.colour.getARGB());
    h.add (look.width);
    h.add (look.height);
    h.add (look.cellWidth);
    h.add (look.scale);
    // One bit per state: playing and pointed without hover give 1 + 4 = 5.
    h.add ((int) look.playing | ((int) look.hovered << 1) | ((int) look.pointed << 2));
    constexpr std::int64_t tagCell = (std::int64_t) 0xD2 << 56;
    return tagCell | (std::int64_t) (h.h & 0x00ffffffffffffffull);
}

std::int64_t platePictureKey (const SongTrack& track, juce::Colour colour, int height, int filled, float scale)
{
    Hash h;
    h.add (track.name);
    h.add (track.sourceRef);
    h.add (colour.getARGB());
    h.add (height);
    h.add (filled);
    h.add (scale);
    constexpr std::int64_t tagPlate = (std::int64_t) 0xD5 << 56;
    return tagPlate | (std::int64_t) (h.h & 0x00ffffffffffffffull);
}

std::int64_t roomPictureKey (int width, int height, float scale, int scrollX, int scrollY, int cellWidth, int cellHeight, int tracks,
                             int scenes)
{
    Hash h;
    for (const int v : { width, height, scrollX, scrollY, cellWidth, cellHeight, tracks, scenes })
        h.add (v);
    h.add (scale);
    constexpr std::int64_t tagRoom = (std::int64_t) 0xD3 << 56;
    return tagRoom | (std::int64_t) (h.h & 0x00ffffffffffffffull);
}

juce::Image& roomPicture (std::int64_t key, int width, int height, bool& fresh)
{
    static juce::Image picture;
    static std::int64_t pictureKey = 0;
    width = juce::jmax (1, width);
    height = juce::jmax (1, height);
    // A new image is blank, yet its key is recorded at once, so the caller must bake it whenever
    // fresh is true: the next call with the same key and size reports false. The returned
    // reference is to the one shared picture, which a later call may replace.
    fresh = ! picture.isValid() || pictureKey != key || picture.getWidth() != width || picture.getHeight() != height;
    if (fresh)
    {
        picture = juce::Image (juce::Image::RGB, width, height, true, juce::SoftwareImageType()); // the room is opaque: copied, not blended
        pictureKey = key;
    }
    return picture;
}
} // namespace mivodaw::lanes::grid

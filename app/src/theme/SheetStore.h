#pragma once
// The process-wide store of baked sprite sheets, shared by every hardware
// painter, and the small helpers all sprite painters use to size, key and
// draw back their sprites at the display's physical pixel density.
//
// Keys are built by the painters with exclusive-or: a family tag in bits
// 56..63, the quantised display scale in bits 50..56, two 12-bit size fields at
// 38..49 and 26..37, the sprite colour's RGB shifted left by 2, plus painter
// specific bits. The store treats keys as opaque. When a miss finds the store
// over 1024 sheets or 192 MiB it is emptied in one go and refills.
#include <juce_graphics/juce_graphics.h>
#include <cstddef>
#include <cstdint>

namespace theme
{
// The image stored under key at exactly width x height pixels (sizes below 1
// count as 1). fresh is false when it was already there at that size, true when
// the returned image is new and transparent and must be baked before drawing.
// The reference stays valid until the next call that clears the store.
juce::Image& sheetStore (std::int64_t key, int width, int height, bool& fresh);

// Bookkeeping of the store, for diagnostics and tests.
int sheetStoreCount();
std::uint64_t sheetStoreBytes();
// Fresh images handed out since the process started (each one is a bake).
std::uint64_t sheetStoreMisses();
void sheetStoreClearForTesting();

// Of a painter's own few kept pictures (slots with `image`, `key` and
// `shownAt`), the one holding `key`, else the least lately shown (to be made
// again for it); stamped shown now from `clock`.
template <typename Slot, std::size_t count>
Slot& keptSlotFor (Slot (&slots)[count], std::uint64_t key, std::uint32_t& clock)
{
    Slot* pick = &slots[0];
    for (auto& slot : slots)
    {
        if (slot.key == key && slot.image.isValid())
        {
            pick = &slot;
            break;
        }
        if (slot.shownAt < pick->shownAt)
            pick = &slot;
    }
    pick->shownAt = ++clock;
    return *pick;
}

// Display scale of a context: its physical pixel scale clamped to 0.5..4.
float displayScale (juce::Graphics& g);

// Quantised scale field of a sprite key (bits 50..56).
std::int64_t scaleField (float S);

// Pixel length of a sprite covering `units` logical units at scale S.
int spritePixels (float S, float units);

// Makes `image` a see-through w x h picture to bake into: its own pixels
// cleared when it already has that size (a re-bake allocates nothing), else a
// new software image.
void blankPicture (juce::Image& image, int w, int h);

// Size fields of sprite keys: the first (bits 38..49) and second (26..37).
inline std::int64_t firstSizeField (std::int64_t v) { return (v << 38) & 0x3ffc000000000LL; }
inline std::int64_t secondSizeField (std::int64_t v) { return (v << 26) & 0x3ffc000000LL; }
inline std::int64_t colourField (juce::Colour c) { return (std::int64_t) (c.getARGB() & 0xffffffu) << 2; }

// Draws a sprite baked at scale S with its top-left corner at logical (x, y):
// unscaled when S is 1 and the opacity full, else with low resampling through
// a 1/S scale. Nothing happens for an invalid image.
void blitSprite (juce::Graphics& g, const juce::Image& image, int x, int y, float S, float opacity = 1.0f);

// clamp01 and smoothstep as the bakers and overlays use them.
inline float clamp01 (float x) { return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x); }
inline float smoothstep (float t)
{
    if (t < 0.0f)
        return 0.0f;
    if (t > 1.0f)
        return 1.0f;
    return t * t * (3.0f - 2.0f * t);
}
} // namespace theme

#pragma once
// The frozen runs of a conversation: the cards file each verdict appends one
// record to, and the reading of a record back into card values (one MIDI
// card per carded track, at most one rack card with its ear readings). The
// window makes the components from these values. Message thread.
#include "studio/TakeCards.h"
#include <array>
#include <limits>
#include <optional>

namespace mivodaw::chat
{
using studio::chatCardsFile;

// Appends the notes of a compact note array ([start*1000, len*1000, pitch, vel*100] each),
// at most `limit` of them.
void parseCompactNotes (const juce::var& value, std::vector<SongNote>& notes,
                        std::size_t limit = std::numeric_limits<std::size_t>::max());

// No card of a record holds more notes than the verdict writer keeps: 1200 of
// the track, 800 added and 800 removed. A hand-edited or damaged record with
// more is read no further.
inline constexpr std::size_t recordTrackNotes = 1200, recordChangedNotes = 800;

// The scale a key names: the root pitch class and whether it is minor; none
// for a key that does not start with a letter A to G.
struct KeyScale
{
    int root = 0;
    bool minor = false;
    std::array<int, 7> pitchClasses() const;
};
std::optional<KeyScale> keyScaleOf (const juce::String& key);

struct FrozenRun
{
    bool accepted = false;
    std::vector<studio::TakeCardState> cards;
    std::optional<studio::RackCardState> rack; // only with at least one section
};

// One record read back (missing keys take their defaults; elements of the
// wrong kind are skipped).
FrozenRun readFrozenRun (const juce::var& record);

// A minted MIDI card's height for the chat's width, and the wanted start height.
int frozenCardHeight (int chatWidth, bool settingsOnly, bool automation) noexcept;
} // namespace mivodaw::chat

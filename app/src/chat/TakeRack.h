#pragma once
// The take as a rack on the chat's rack card, as plain rules: the master
// chain, the return buses, the sounds, the modulators and the song-level
// lines, each a section of rows with the ones the take changes marked, at
// most 10 rows a section; and the card's height for a width, measured from
// text widths alone. Message thread.
#include "studio/TakeCards.h"

namespace mivodaw::chat
{
inline constexpr int maxRackRows = 10;

// Rebuilds a live card's sections (a settled card is left alone).
void fillTakeRack (studio::RackCardState&, const Song& song, const Song& take, const SongChanges&, int mode);

// The card's height for the usable width `a` (the chat's width less 46, at
// least 140): 58 without sections.
int cardRowsHeight (const studio::RackCardState&, int usableWidth);
// The usable width of the rack card on a chat panel of width w.
inline int rackCardWidth (int chatWidth) noexcept { return std::max (140, chatWidth - 46); }
} // namespace mivodaw::chat

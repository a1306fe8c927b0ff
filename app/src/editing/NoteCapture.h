#pragma once
// Capture (shift+R): the last phrase played, out of the played ring, into
// the piano roll's track or the selected lane as one undo step. Played
// while the song rolled, the notes land on the beats where they were
// played; otherwise the phrase starts at the loop start (loop on) or at the
// first beat of the playhead's bar, its timing kept. Message thread.
#include "editing/EditContext.h"
#include "studio/CommandTable.h"
#include "studio/PlayedRing.h"

namespace mivodaw::editing
{
struct CaptureState
{
    double nowMs = 0.0;        // the clock the ring's times are on
    bool recordArmed = false;  // the transport's record button
    bool loopOn = false;       // the loop button (the range is the context's)
    int rollTrack = -1;        // the piano roll's track while it shows, else -1
};

// A pause longer than this ends a phrase; a phrase spans at most the
// second; the ring is not trusted past the third.
inline constexpr double capturePauseMs = 4000.0, capturePhraseMs = 180000.0, captureRecentMs = 600000.0;

// The notes captured (0 when refused or there was nothing); every refusal
// is a status text given before any change.
int captureLastPlayed (EditContext&, studio::PlayedRing&, const CaptureState&);

// Binds "record.capture" (shift+R), adding its record when the table lacks it.
void registerCaptureCommand (studio::CommandTable&, std::function<void()> capture);
} // namespace mivodaw::editing

/*
 * Makes the final attempt to write a pending edit and hands back the reason when it fails.
 */
#include "studio/SongClosing.h"
#include "base/Threads.h"
#include "studio/SongSession.h"
#include <cstdio>

namespace mivodaw::studio
{
juce::String saveBeforeClosing (SongSession& session)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    // Evaluated left to right: a negative countdown means nothing is pending, and `saveFailure` is
    // consulted only after a save has failed.
    if (! session.saveOnClose || session.saveCountdown < 0 || session.saveSongAndJournal() || session.saveFailure.isEmpty())
        return {};
    std::fprintf (stderr, "[song] the last edits were not saved: %s\n", session.saveFailure.toRawUTF8());
    std::fflush (stderr);
    return session.saveFailure;
}
} // namespace mivodaw::studio

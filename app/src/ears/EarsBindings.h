#pragma once
// The ears' panels bound to the services: the round strip, the reference
// deck and the hear strip. Each hook is filled once, at construction, and
// listed in the hook registry; the closures read the panel context and the
// window's operations when they run, never the window. Message thread.
#include "studio/WindowActions.h"
#include <functional>

class RoundStrip;

namespace mivodaw
{
class ReferencePlayer;
class HearStrip;
} // namespace mivodaw

namespace mivodaw::ears
{
// A round's take plays through the preview player; its lines go to the status line.
void bindRoundStrip (RoundStrip&, studio::PanelContext&, studio::WindowActions&, studio::HookRegistry&);

// The deck plays through the preview player, silences the master, asks the
// producer and says its lines on the status line; a change of its height
// asks the window's layout again (the view's layout request).
void bindReferencePlayer (ReferencePlayer&, studio::PanelContext&, studio::WindowActions&, studio::HookRegistry&);

// A press on the strip auditions from its place (a song beat, or a fraction
// of the song as long as the take when a take is up); its bar lines stand
// where the song heard (the take while it is auditioned) puts them; it shows
// the sketch of a take the take review hands it (the stand's hear feed); it
// follows the lanes' canvas (its length, the beats on show) through the
// operations' `panelLinks`.
void bindHearStrip (HearStrip&, studio::PanelContext&, studio::WindowActions&, studio::HookRegistry&);

// The meters' reader of the master's latest samples: the ears tap on the
// master chain, found afresh at each read (none without an edit or a tap).
void bindMasterSamples (studio::PanelContext&);

// The strip on the open song's master render (the one on disk, or one asked
// for; none in a song without either): the strip hears the song, not a take.
void hearSongRender (HearStrip&, studio::PanelContext&, const juce::File& projectRoot);
// The session finds the song's render this way each time a song opens or is
// adopted; a take's render the take review hands it (the stand's hear feed)
// is heard under the same root.
void bindSongRender (HearStrip&, studio::PanelContext&, const juce::File& projectRoot);
} // namespace mivodaw::ears

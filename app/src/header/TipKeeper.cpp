#include "header/TipKeeper.h"
#include "theme/UiClock.h"

namespace header
{
// Awake from the start, as a tip window of the window's own would be: a
// pointer resting over the window as it opens still gets its tip.
TipKeeper::TipKeeper (juce::Component& o, int delayMs) : owner (o), delay (delayMs)
{
    owner.addMouseListener (this, true);
    wake (theme::nowMs());
}

TipKeeper::~TipKeeper()
{
    owner.removeMouseListener (this);
}

juce::TooltipWindow& TipKeeper::window()
{
    if (! tips)
        tips.emplace (&owner, delay);
    return *tips;
}

void TipKeeper::wake (juce::uint32 now)
{
    lastEventMs = now;
    window();
}

void TipKeeper::addDuty (mivodaw::studio::Pulse& p)
{
    p.add ("resting tips", mivodaw::studio::Pulse::every (15, 6), [this] (juce::uint32 now) { rest (now); });
}

void TipKeeper::rest (juce::uint32 now)
{
    if (! tips || tips->isVisible())
        return;
    if (now - lastEventMs >= restMs)
        tips.reset();
}

void TipKeeper::mouseMove (const juce::MouseEvent&) { wake (theme::nowMs()); }
void TipKeeper::mouseEnter (const juce::MouseEvent&) { wake (theme::nowMs()); }
void TipKeeper::mouseExit (const juce::MouseEvent&) { wake (theme::nowMs()); }
void TipKeeper::mouseDown (const juce::MouseEvent&) { wake (theme::nowMs()); }
void TipKeeper::mouseUp (const juce::MouseEvent&) { wake (theme::nowMs()); }
void TipKeeper::mouseDrag (const juce::MouseEvent&) { wake (theme::nowMs()); }
void TipKeeper::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) { wake (theme::nowMs()); }
} // namespace header

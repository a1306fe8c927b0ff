#include "takes/TakeDesk.h"
#include "studio/ProjectGit.h"
#include "takes/TakeReview.h"

namespace mivodaw::takes
{
TakeDesk::TakeDesk (studio::Studio& c, studio::WindowActions& a, juce::File projectRoot, HistoryPanel& history)
    : context (c), actions (a), root (std::move (projectRoot)), historyPanel (history)
{
    historyLater = [this] (int ms, std::function<void()> f) { later (ms, std::move (f)); };
    historyToolCommand = [r = root] (const juce::String& song) { return historyToolArgs (base::pythonFor (r), r, song); };
    historyGit = [r = root] (const juce::StringArray& args) { return studio::projectGit (r, args); };
    // The decks and the song picker that come and go over the lanes lay the
    // panes out again through the operations (nothing until the glass is seated).
    actions.panelLinks.ghostPanes = [this] { layoutGhostPanes(); };
}

TakeDesk::~TakeDesk()
{
    unbind();
    actions.panelLinks.ghostPanes = nullptr; // the panes go with the desk
}

void TakeDesk::bindAfterReview (GhostGlass& glass, std::function<Seams::GhostView()> ghostView)
{
    seams.ghostView = std::move (ghostView);
    ghostGlass = &glass;
    bindHunks();
    bindHistory();
    bindRecorder();
}

void TakeDesk::unbind()
{
    for (auto* listener : { &reviewTakeListener, &historyTakeListener })
    {
        if (*listener != 0)
            context.takeStand().removeChangeListener (*listener);
        *listener = 0;
    }
    otherSongHeard.disconnect();
}

// The window lays itself out again and repaints (the view's layout request).
void TakeDesk::relayout() { context.view().layout.relayoutAndRepaint(); }

void TakeDesk::later (int ms, std::function<void()> fn)
{
    jassert (fn != nullptr);
    juce::Timer::callAfterDelay (ms, [weak = std::weak_ptr<bool> (alive), fn = std::move (fn)]
    {
        if (! weak.expired())
            fn();
    });
}
} // namespace mivodaw::takes

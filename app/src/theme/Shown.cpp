/*
 * Answers visibility questions by walking parent links and reading a property kept on the
 * top-level component itself, so no window state is held here.
 */
#include "theme/Shown.h"

namespace theme
{
namespace
{
const juce::Identifier hiddenMark ("mivoWindowHidden");
}

bool isWindowMarkedHidden (const juce::Component& topLevel)
{
    // Looked up in place: asked many times a tick, it copies no value.
    const auto* mark = topLevel.getProperties().getVarPointer (hiddenMark);
    return mark != nullptr && (bool) *mark;
}

void markWindowHidden (juce::Component& topLevel, bool hidden)
{
    // Unmarking removes the property instead of storing false, so a window that was never marked
    // and one unmarked again read alike.
    if (hidden)
        topLevel.getProperties().set (hiddenMark, true);
    else
        topLevel.getProperties().remove (hiddenMark);
}

bool isVisibleWithin (const juce::Component& c, const juce::Component& ancestor)
{
    const juce::Component* p = &c;
    for (; p != nullptr && p != &ancestor; p = p->getParentComponent())
        if (! p->isVisible())
            return false;
    // A null p means the walk ran out of parents without meeting ancestor; ancestor's own flag is
    // not tested.
    return p == &ancestor;
}

bool isShownNow (const juce::Component& c)
{
    const juce::Component* top = &c;
    for (auto* p = &c; p != nullptr; p = p->getParentComponent())
    {
        if (! p->isVisible())
            return false;
        top = p;
    }
    return top->isOnDesktop() && ! isWindowMarkedHidden (*top);
}
} // namespace theme

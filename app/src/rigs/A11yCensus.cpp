/*
 * Walks a component tree twice, first to count the visible controls and collect those without a
 * readable name, then to count those that want keyboard focus, and returns the totals as text.
 * Visibility is handed down the recursion, so a control under a hidden parent is walked but not
 * counted as interactive. The root's own visibility is never asked.
 */
#include "rigs/A11yCensus.h"
#include <functional>
#include <typeinfo>

namespace mivodaw
{
namespace
{
bool isControl (juce::Component& c)
{
    return dynamic_cast<juce::Button*> (&c) != nullptr || dynamic_cast<juce::Slider*> (&c) != nullptr
        || dynamic_cast<juce::ComboBox*> (&c) != nullptr || dynamic_cast<juce::TextEditor*> (&c) != nullptr;
}

// The title wins, then a button's text, then the component name; the result is empty only when all
// of these are.
juce::String readableName (juce::Component& c)
{
    if (c.getTitle().isNotEmpty())
        return c.getTitle();
    if (auto* b = dynamic_cast<juce::Button*> (&c); b != nullptr && b->getButtonText().isNotEmpty())
        return b->getButtonText();
    return c.getName();
}
} // namespace

juce::String a11yClassName (const juce::Component& c)
{
    juce::String name (typeid (c).name());
    if (name.startsWithChar ('*'))
        name = name.substring (1);
    // Every capital N goes, also one inside the real name: a class NoteBox prints as "oteBox".
    return name.removeCharacters ("0123456789N");
}

juce::String a11yCensusDump (juce::Component& root)
{
    int walked = 0, interactive = 0, named = 0, focusable = 0;
    juce::StringArray unnamed;

    // A std::function, because a plain lambda has no name by which to call itself.
    std::function<void (juce::Component&, bool)> visit = [&] (juce::Component& c, bool parentShowing)
    {
        // Uses the components' own flags rather than isShowing(), which would also demand a window
        // on screen.
        const bool showing = parentShowing && c.isVisible();
        ++walked;
        if (showing && isControl (c))
        {
            ++interactive;
            if (readableName (c).isNotEmpty())
                ++named;
            else
            {
                const auto b = c.getBounds();
                unnamed.add (a11yClassName (c) + " @" + juce::String (b.getX()) + " " + juce::String (b.getY()) + " "
                             + juce::String (b.getWidth()) + " " + juce::String (b.getHeight()));
            }
        }
        for (auto* child : c.getChildren())
            visit (*child, showing);
    };

    std::function<void (juce::Component&, bool)> visitFocus = [&] (juce::Component& c, bool parentShowing)
    {
        const bool showing = parentShowing && c.isVisible();
        if (showing && isControl (c) && c.getWantsKeyboardFocus())
            ++focusable;
        for (auto* child : c.getChildren())
            visitFocus (*child, showing);
    };

    for (auto* child : root.getChildren())
        visit (*child, true);
    for (auto* child : root.getChildren())
        visitFocus (*child, true);

    juce::String text = "walked=" + juce::String (walked) + " interactive=" + juce::String (interactive)
                      + " named=" + juce::String (named) + " unnamed=" + juce::String (interactive - named)
                      + " focusable=" + juce::String (focusable);
    for (auto& u : unnamed)
        text << "\n[a11y-unnamed] " << u;
    return text;
}
} // namespace mivodaw

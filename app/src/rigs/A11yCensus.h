#pragma once
// A one-line audit of a component tree for assistive technology: how many
// components, how many visible controls (buttons, sliders, combo boxes, text
// editors), how many of those carry a readable name, which ones do not.
#include <juce_gui_basics/juce_gui_basics.h>

namespace mivodaw
{
// "walked=W interactive=I named=N unnamed=U focusable=F", then one
// "\n[a11y-unnamed] <class> @x y w h" per unnamed control in visit order.
// The root itself is not counted; its children and their descendants are.
juce::String a11yCensusDump (juce::Component& root);

// The class name as the census prints it: the run-time type name with a
// leading '*' dropped and every character of "0123456789N" removed.
juce::String a11yClassName (const juce::Component& c);
} // namespace mivodaw

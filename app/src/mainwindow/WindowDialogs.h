#pragma once
// The dialogs and call-outs the window opens on the desktop (the key dialog,
// the About box, the audio settings, the section brief editor) close
// themselves when answered; the window keeps a weak hold on each so that
// closing the window closes any still open: none outlives the window, none
// answers into it afterwards, and the audio settings never outlive the
// device manager they show.
#include <juce_gui_basics/juce_gui_basics.h>
#include <algorithm>
#include <vector>

namespace mainwindow
{
class WindowDialogs
{
public:
    WindowDialogs() = default;
    ~WindowDialogs() { closeAll(); }
    WindowDialogs (const WindowDialogs&) = delete;
    WindowDialogs& operator= (const WindowDialogs&) = delete;

    // Remembers an open dialog (one that deletes itself when dismissed, or a
    // call-out box that its launcher owns).
    void keep (juce::Component& dialog)
    {
        dropClosed();
        open.emplace_back (&dialog);
    }

    // The dialogs still open.
    int openCount() const
    {
        return (int) std::count_if (open.begin(), open.end(), [] (const auto& d) { return d != nullptr; });
    }

    // Closes every dialog still open, at once: a modal dialog is deleted (its
    // modal callback, if any, later gets the dismissal result 0); a call-out
    // box, which its launcher deletes, leaves the screen and its modal state
    // now and is deleted on the next message.
    void closeAll()
    {
        for (auto& d : open)
        {
            if (d == nullptr)
                continue;
            if (auto* box = dynamic_cast<juce::CallOutBox*> (d.getComponent()))
            {
                box->exitModalState (0);
                box->setVisible (false);
                box->removeFromDesktop();
                continue;
            }
            d.deleteAndZero();
        }
        open.clear();
    }

private:
    void dropClosed()
    {
        open.erase (std::remove_if (open.begin(), open.end(), [] (const auto& d) { return d == nullptr; }), open.end());
    }

    std::vector<juce::Component::SafePointer<juce::Component>> open;
};
} // namespace mainwindow

#pragma once
// The one way the program opens a file or a folder in the desktop's viewer:
// "xdg-open" started directly with the path as its own argument (no shell,
// so no character of a path is ever interpreted), detached from the program.
// An executable file is never handed over (a viewer could run it); its folder
// is shown instead. Tests substitute the launch step and read the argument
// vectors. Any thread.
#include <juce_core/juce_core.h>
#include <functional>

namespace mivodaw::base
{
class FileOpener
{
public:
    // Starts argv[0] with the rest as its arguments; true when it started.
    using Launch = std::function<bool (const juce::StringArray& argv)>;

    // An empty launch starts a real, detached child process.
    explicit FileOpener (Launch launch = {});

    // Opens the file (or folder) in its viewer. False for a path that does
    // not exist or when the viewer could not be started.
    bool open (const juce::File&);

    // Shows the folder that holds the file (a folder is shown itself).
    bool reveal (const juce::File&);

    // The argument vector for a path: "xdg-open" and the full path.
    static juce::StringArray commandFor (const juce::File&);

    // Why an open or a reveal of the file came to nothing, in one line that
    // names the path: it is not there, no file viewer (xdg-open) is
    // installed, or the viewer did not start. For the user to go there
    // themselves.
    static juce::String whyNot (const juce::File&);

    // Opens (or reveals) the file, or answers whyNot's line; empty when the
    // viewer was started.
    juce::String openOrSay (const juce::File&);
    juce::String revealOrSay (const juce::File&);

    // Replaces the launch step (an empty function restores the real one).
    void setLaunch (Launch);

private:
    bool start (const juce::File&);

    Launch launch;
    juce::CriticalSection lock;
};

// The program's opener.
FileOpener& fileOpener();

// Starts a program without a shell, with standard input and output on
// /dev/null, and reaps it in the background. True when it started.
bool launchDetached (const juce::StringArray& argv);
} // namespace mivodaw::base

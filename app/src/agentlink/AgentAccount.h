#pragma once
// The agent's own login: a configuration folder of the program
// (~/.config/mivodaw/claude_home) in which the agent's command-line client
// keeps a login of its own, separate from the machine's. "Armed" is read from
// the files every time: `.credentials.json` or `armed.marker` exists. The
// user logs in through a script run in a terminal; the script is written
// into the program's private folder under a name nobody can guess, created
// new and readable only by its owner, and no terminal starts when it could
// not be written. Message thread.
#include <juce_core/juce_core.h>
#include <functional>

namespace mivodaw
{
juce::File agentLoginFolder (const juce::File& home);
bool isAccountArmed (const juce::File& loginFolder);

// The header button.
juce::String accountButtonText (bool armed);
juce::String accountButtonTooltip (bool armed);

// The account menu: its heading and first item.
juce::String accountMenuHeading (bool armed);
juce::String accountLogInItem (bool armed);
inline const char* accountLogOutItem = "log out DAW account (back to Claude Code login)";

// The script's text; the folder's path is single-quoted literally.
juce::String loginScriptText (const juce::File& loginFolder);

// The terminal's argument vector.
juce::StringArray loginTerminalCommand (const juce::File& script, bool gnomeTerminalPresent);

class AgentAccount
{
public:
    juce::File home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    // Starts a program that outlives the call (never waited for, never killed).
    std::function<bool (const juce::StringArray& argv)> startProcess;
    std::function<bool()> gnomeTerminalPresent = [] { return juce::File ("/usr/bin/gnome-terminal").existsAsFile(); };

    juce::File loginFolder() const { return agentLoginFolder (home); }
    juce::File privateFolder() const { return home.getChildFile (".config/mivodaw"); }
    bool armed() const { return isAccountArmed (loginFolder()); }

    // Each answers the status line to show.
    juce::String logIn();
    juce::String logOut();

    // The script written by the last log-in (for tests and clean-up).
    juce::File lastScript;
};

// Starts a process detached from the caller: the process object is let go
// of, so the program never kills it.
bool startDetachedProcess (const juce::StringArray& argv);
} // namespace mivodaw

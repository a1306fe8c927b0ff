/*
 * Builds the header button's account texts from one armed flag and runs the log-in and log-out of
 * the program's own Claude login. The log-in writes a bash script and hands it to a terminal, so
 * the login itself happens outside this process. The two sides meet only in the login folder: the
 * script leaves files there, isAccountArmed looks for them and logOut deletes them.
 */
#include "agentlink/AgentAccount.h"
#include "agentlink/PrivateFiles.h"
#include "base/ChildProcess.h"
#include <memory>
#include <vector>

namespace mivodaw
{
juce::File agentLoginFolder (const juce::File& home) { return home.getChildFile (".config/mivodaw/claude_home"); }

bool isAccountArmed (const juce::File& folder)
{
    // Either file is enough. The script writes the marker when setup-token ends with status 0,
    // even if no credentials file appeared.
    return folder.getChildFile (".credentials.json").existsAsFile() || folder.getChildFile ("armed.marker").existsAsFile();
}

juce::String accountButtonText (bool armed) { return armed ? "DAW*" : "Acct"; }

juce::String accountButtonTooltip (bool armed)
{
    return armed ? "DAW Anthropic account ARMED - agent runs bill THIS login, not Claude Code's (click to manage)"
                 : "log the DAW into its OWN Anthropic account, separate from Claude Code on this machine";
}

juce::String accountMenuHeading (bool armed)
{
    return armed ? "DAW account: ARMED (separate login)" : "DAW account: none - using the machine's Claude Code login";
}

juce::String accountLogInItem (bool armed)
{
    return armed ? "re-login DAW account (opens terminal)..." : "log in DAW account (opens terminal)...";
}

juce::String loginScriptText (const juce::File& loginFolder)
{
    // A single quote in the path closes the quoting, adds an escaped quote and opens it again:
    // /home/o'neil becomes '/home/o'\''neil'. The shell expands nothing else inside single quotes.
    const auto quoted = "'" + loginFolder.getFullPathName().replace ("'", "'\\''") + "'";
    juce::StringArray s;
    s.add ("#!/bin/bash");
    // Must be exported before the client runs, since it directs the login into this folder; the
    // marker's path below uses it too.
    s.add ("export CLAUDE_CONFIG_DIR=" + quoted);
    s.add ("echo 'MIVO DAW - its OWN Anthropic login (separate from Claude Code on this machine).'");
    s.add ("echo 'A browser window will open; log in with the account the DAW should use.'");
    s.add ("echo");
    // $HOME and $PATH expand when the script runs, not here. The added folders come first, so a
    // client installed there is found even if the terminal's PATH lacks them.
    s.add ("export PATH=\"$HOME/.local/bin:$HOME/.claude/local:/opt/homebrew/bin:/usr/local/bin:$HOME/.bun/bin:$PATH\"");
    s.add ("if ! command -v claude >/dev/null 2>&1; then");
    s.add ("  echo 'the claude CLI is not installed on this machine. Install it, then click Acct again:'");
    s.add ("  echo '  npm install -g @anthropic-ai/claude-code'");
    s.add ("  read -n 1 -s -r -p 'press any key to close'");
    s.add ("  exit 1");
    s.add ("fi");
    s.add ("claude setup-token");
    // Saved at once, because the next echo would overwrite $?.
    s.add ("status=$?");
    s.add ("echo");
    s.add ("if [ -f \"$CLAUDE_CONFIG_DIR/.credentials.json\" ] || [ \"$status\" -eq 0 ]; then");
    // Creates an empty file; only its existence is tested.
    s.add ("  : > \"$CLAUDE_CONFIG_DIR/armed.marker\"");
    s.add ("  echo 'DAW ACCOUNT ARMED - you can close this window.'");
    s.add ("else");
    s.add ("  echo 'no credentials landed - retry, or run claude (then /login) in THIS terminal.'");
    s.add ("fi");
    s.add ("read -n 1 -s -r -p 'press any key to close'");
    return s.joinIntoString ("\n") + "\n";
}

juce::StringArray loginTerminalCommand (const juce::File& script, bool gnomeTerminalPresent)
{
    if (gnomeTerminalPresent)
        return { "gnome-terminal", "--", script.getFullPathName() };
    // The script's path is an argument of its own, so spaces in it need no quoting.
    return { "x-terminal-emulator", "-e", script.getFullPathName() };
}

juce::String AgentAccount::logIn()
{
    // The folder the client fills; a failure shows in the terminal.
    makePrivateFolder (loginFolder().getParentDirectory());
    makePrivateFolder (loginFolder());

    // Earlier scripts of this folder go first; only this program writes there.
    const auto folder = privateFolder();
    // This is the parent folder already made above; here its result counts, and without the folder
    // no script is written and no terminal starts.
    auto result = makePrivateFolder (folder);
    if (result.wasOk())
    {
        for (const auto& old : folder.findChildFiles (juce::File::findFiles, false, "mivodaw_acct_login-*.sh"))
            old.deleteFile();
        lastScript = folder.getChildFile (unpredictableName ("mivodaw_acct_login-", ".sh"));
        // The owner needs the execute bit, as the terminal runs the file directly through its #!
        // line.
        result = writeNewPrivateFile (lastScript, loginScriptText (loginFolder()).toStdString(), 0700);
    }
    if (result.failed())
        return "could not write the login script - " + result.getErrorMessage();

    // Both callbacks may be empty: calling an empty std::function would throw, so an empty
    // startProcess counts as not started.
    const bool started = startProcess && startProcess (loginTerminalCommand (lastScript, gnomeTerminalPresent && gnomeTerminalPresent()));
    return started ? "DAW login opened in a terminal - the Acct button re-checks on click"
                   : "no terminal found - run: CLAUDE_CONFIG_DIR=~/.config/mivodaw/claude_home claude setup-token";
}

juce::String AgentAccount::logOut()
{
    // Both files must go, since either one alone still reads as armed.
    loginFolder().getChildFile (".credentials.json").deleteFile();
    loginFolder().getChildFile ("armed.marker").deleteFile();
    return "DAW account logged out - runs use the machine's Claude Code login";
}

bool startDetachedProcess (const juce::StringArray& argv)
{
    // Kept for the program's lifetime and never destroyed: a destroyed
    // process object would kill its child.
    static auto* kept = new std::vector<std::unique_ptr<base::ChildProcess>>();
    auto process = std::make_unique<base::ChildProcess>();
    if (! process->start (argv, base::ChildProcess::Output::nullDevice))
        return false;
    // A program that could not be executed has ended already with 127.
    if (! process->isRunning() && process->exitCode() == 127)
        return false;
    // Only a process that started gets here; on the returns above, the unique_ptr destroys the
    // object.
    kept->push_back (std::move (process));
    return true;
}
} // namespace mivodaw

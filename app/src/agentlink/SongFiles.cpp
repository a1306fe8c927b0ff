/*
 * Turns names that come from outside into paths under the songs folder, reads take files and runs
 * git for its text. isPlainSongName is the gate: the functions that build a path call it first and
 * answer with an empty File when it refuses, which callers must test for.
 */
#include "agentlink/SongFiles.h"
#include "base/ChildProcess.h"
#include "base/ProducerFile.h"
#include "song/SongFile.h"

namespace mivodaw
{
bool readTakeSong (const juce::File& file, Song& take)
{
    auto opened = base::ProducerFile::open (file, file.getParentDirectory(), (juce::int64) maxSongFileBytes);
    juce::MemoryBlock bytes;
    if (! opened.isOpen() || ! opened.readAll (bytes))
        return false;

    // Parsed into a local song and moved out only on success, so a file that fails halfway leaves
    // the caller's take as it was.
    Song read;
    juce::String whyNot;
    if (! songFromBytes (bytes.getData(), bytes.getSize(), read, base::producerFileLabel (file), whyNot))
        return false;
    take = std::move (read);
    return true;
}

bool isPlainSongName (const juce::String& name)
{
    if (name.isEmpty() || name.contains (".."))
        return false;

    // No slash, backslash, colon or space gets through, so the name stays a single path component;
    // letters outside ASCII are refused too. The dot is allowed for names such as
    // "_prop_tune.ghost".
    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                           || c == '_' || c == '-' || c == '.';
        if (! plain)
            return false;
    }
    return true;
}

bool isSongNameToken (const juce::String& name)
{
    return name.isNotEmpty() && isPlainSongName (name) && ! name.containsChar ('.');
}

juce::File songFileFor (const juce::File& projectRoot, const juce::String& name)
{
    if (! isPlainSongName (name))
        return {};
    return projectRoot.getChildFile ("songs").getChildFile (name + ".json");
}

bool isOwnPreviewName (const juce::String& name, const juce::String& songName)
{
    const auto own = "_prop_" + songName;
    if (songName.isEmpty() || ! name.startsWith (own) || ! isPlainSongName (name))
        return false;

    // What follows the song's name must be nothing or a dot with text after it. For the song
    // "tune", "_prop_tune.ghost" passes, while "_prop_tuner" belongs to another song and
    // "_prop_tune." has an empty suffix.
    const auto rest = name.substring (own.length());
    return rest.isEmpty() || (rest[0] == '.' && rest.length() > 1);
}

juce::String previewSongLabel (const juce::String& name)
{
    const int start = name.indexOf ("_prop_");
    if (start < 0)
        return {};

    // 6 is the length of "_prop_", so "_prop_tune.ghost" gives "tune".
    auto rest = name.substring (start + 6);
    const int ghost = rest.lastIndexOf (".ghost");
    return ghost >= 0 ? rest.substring (0, ghost) : rest;
}
} // namespace mivodaw

namespace mivodaw
{
juce::File chatCardsFile (const juce::File& projectRoot, const juce::String& song, const juce::String& conversation)
{
    if (! isPlainSongName (song) || (conversation.isNotEmpty() && ! isPlainSongName (conversation)))
        return {};

    // "~" is not a plain character, so the joined name cannot equal that of another song: "tune"
    // with "b" gives "tune~b", which no song can be called.
    const auto name = (conversation.isEmpty() || conversation == "main") ? song : song + "~" + conversation;
    return projectRoot.getChildFile ("songs/.chat").getChildFile (name + ".cards.jsonl");
}

juce::String runGit (const juce::File& projectRoot, const juce::StringArray& args, int quietMs)
{
    juce::StringArray argv { "git", "-C", projectRoot.getFullPathName() };
    argv.addArray (args);

    base::ChildProcess git;
    if (! git.start (argv, base::ChildProcess::Output::pipe) || git.pid() <= 0)
        return {};

    juce::MemoryOutputStream out;
    char buffer[16384];
    // The limit runs from the last output, not from the start, so a slow git that keeps talking is
    // not killed. The unsigned subtraction below stays right when the counter wraps.
    auto lastOutput = juce::Time::getMillisecondCounter();
    for (;;)
    {
        const int n = git.readAvailable (buffer, (int) sizeof (buffer), 100);
        const auto now = juce::Time::getMillisecondCounter();
        if (n < 0)
            break; // the pipe closed
        if (n > 0)
        {
            out.write (buffer, (size_t) n);
            lastOutput = now;
        }
        else if (now - lastOutput >= (juce::uint32) quietMs)
        {
            git.kill(); // hung: what it said so far
            return out.toUTF8();
        }
    }

    // A closed pipe does not mean git has exited. It gets what is left of the quiet time: with
    // 4000 ms allowed and 1000 ms since the last output, 3000 ms more.
    const auto waited = (int) (juce::Time::getMillisecondCounter() - lastOutput);
    if (! git.waitForExit (juce::jmax (0, quietMs - waited)))
    {
        git.kill();
        return out.toUTF8();
    }
    return git.exitCode() == 0 ? out.toUTF8() : juce::String();
}
} // namespace mivodaw

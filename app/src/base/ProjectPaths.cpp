/*
 * Turns a project root into the paths, lists and interpreter name that other code works with.
 * Single paths are only composed here, with no look at whether they exist or stay inside the root,
 * while the two listings pass what they find through ProducerFile::rootEntryRefusal before handing
 * it out.
 */
#include "base/ProjectPaths.h"
#include "base/Env.h"
#include "base/ProducerFile.h"

namespace mivodaw::base
{
juce::File ProjectPaths::below (const juce::String& relativePath) const
{
    return hasRoot() ? root.getChildFile (relativePath) : juce::File();
}

juce::File ProjectPaths::resolve (const juce::String& text) const
{
    // With a root of /p, "kits/a.wav" gives /p/kits/a.wav, while "/x/a.wav" is taken whole and
    // works without a root too.
    if (text.startsWith ("/") || text.startsWith ("~"))
        return juce::File (text);
    return below (text);
}
juce::File exchangeFolderOf (const juce::File& root)
{
    if (envIsSet ("MIVODAW_IPC"))
        return juce::File (envText ("MIVODAW_IPC"));
    return root.getChildFile ("agent/ipc");
}

juce::String pythonFor (const juce::File& root)
{
    const auto venv = root.getChildFile (".venv/bin/python");
    // The path is handed out as it stands, with no link resolved: Python finds its environment
    // from the path it is started by.
    return venv.existsAsFile() ? venv.getFullPathName() : juce::String ("python3");
}

juce::StringArray ProjectPaths::faustFxNames() const
{
    juce::StringArray names;
    if (! hasRoot())
        return names;
    // The prefix and suffix are compared again with case, so fx_a.DSP is left out however the
    // wildcard search treats case.
    for (const auto& f : instrumentsFolder().findChildFiles (juce::File::findFiles, false, "fx_*.dsp", juce::File::FollowSymlinks::yes))
        if (f.getFileName().startsWith ("fx_") && f.getFileName().endsWith (".dsp") && ProducerFile::rootEntryRefusal (f, root).isEmpty())
            names.add (f.getFileNameWithoutExtension());
    names.sort (true);
    return names;
}

juce::Array<juce::File> ProjectPaths::kitFolders() const
{
    juce::Array<juce::File> kits;
    if (! hasRoot())
        return kits;
    // Links to folders are followed while they stay inside the root.
    for (const auto& f : kitsFolder().findChildFiles (juce::File::findDirectories, false))
        if (ProducerFile::rootEntryRefusal (f, root, true).isEmpty())
            kits.add (f);
    return kits;
}
} // namespace mivodaw::base

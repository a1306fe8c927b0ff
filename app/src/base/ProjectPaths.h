#pragma once
// The files and folders of one project root that code below the composition
// roots needs. The program, the renderer and the tests resolve the root once
// (appRoot) and hand this value down through the engine behaviour, so deep
// code never asks the process environment where the project is.
#include <juce_core/juce_core.h>

namespace mivodaw::base
{
struct ProjectPaths
{
    // The project root; no file when unknown (then every path below is no
    // file as well, and whatever needs one does without it).
    juce::File root;

    bool hasRoot() const { return root != juce::File(); }

    // A file or folder below the root by relative name; no file without a root.
    juce::File below (const juce::String& relativePath) const;

    // Text from a song or a preset: an absolute path ("/..." or "~...") as it
    // is, anything else below the root.
    juce::File resolve (const juce::String& text) const;

    juce::File pluginListFile() const { return below ("app/plugins_cache.xml"); }
    juce::File pluginScanPedalFile() const { return below ("app/plugins_scan_pedal.txt"); }
    juce::File kitsFolder() const { return below ("kits"); }
    juce::File instrumentsFolder() const { return below ("instruments"); }
    juce::File sfzLibraryFolder() const { return below ("library/sfz"); }
    juce::File clapFolder() const { return below ("plugins/clap"); }
    juce::File recordingsFolder() const { return below ("songs/.recordings"); }
    juce::File songsFolder() const { return below ("songs"); }

    // The Faust effect sources: names of instruments/fx_*.dsp without
    // ".dsp", sorted ignoring case; none that leads out of the root.
    juce::StringArray faustFxNames() const;

    // The kit folders of kits/ (hidden ones too), in listing order; a folder
    // that leads out of the root is left out (and said once).
    juce::Array<juce::File> kitFolders() const;
};

// The agent exchange folder of a project root: MIVODAW_IPC when it is set,
// else agent/ipc under the root. The one rule for every floor that writes
// there (the agent link, the ears tap).
juce::File exchangeFolderOf (const juce::File& root);

// The one interpreter every floor runs the project's Python with (the
// producer, every tool job, the delivery sheet, the ears, the jam): the full
// path of .venv/bin/python under the root when that file exists, else
// "python3" from the search path.
juce::String pythonFor (const juce::File& root);
} // namespace mivodaw::base

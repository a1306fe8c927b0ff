#pragma once
// Faust sources compiled at run time: instruments/<name>.dsp found under the
// project, compiled once per name and modification time with the interpreter
// back end, new instances handed out from the cached factory.
#include <juce_core/juce_core.h>
#include <string>

class dsp; // <faust/dsp/dsp.h>

namespace mivodaw
{
// The first readable source for the name: $MIVODAW_ROOT/instruments/<n>.dsp,
// <project root>/instruments/<n>.dsp (skipped without a root), $APPDIR/usr/
// share/mivodaw-payload/instruments/<n>.dsp. Each is read only inside its
// own root (the project's, the payload's): a link out of it, a pipe or a
// device does not open. Empty when none opens, or when the name holds "/".
std::string findDspSource (const std::string& name, const juce::File& projectRoot);

// A new, uninitialised instance compiled from the name's source, or null with
// the reason in error ("no instruments/<n>.dsp found for JIT" when there is
// no source; the compiler's text when it fails, which is also printed as
// "[fxdbg] JIT <n> FAILED: <text>" every time).
::dsp* createJitDsp (const std::string& name, const juce::File& projectRoot, std::string& error);

// The effect sources offered by the rack: names of <root>/instruments/fx_*.dsp
// without ".dsp", sorted ignoring case.
juce::StringArray listFaustFxFiles (const juce::File& root);

namespace faust
{
    // Compiled factories still alive (cached or kept by live instances).
    int liveJitFactoryCount();
} // namespace faust
} // namespace mivodaw

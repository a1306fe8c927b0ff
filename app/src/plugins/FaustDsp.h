#pragma once
// Owning handle of a Faust `dsp` instance without pulling the Faust headers
// into every file (their global `dsp` sits badly next to juce::dsp).
#include <juce_core/juce_core.h>
#include <memory>
#include <string>

class dsp; // <faust/dsp/dsp.h>

namespace mivodaw
{
struct FaustDspDeleter
{
    void operator() (::dsp* d) const noexcept;
};
using FaustDspPtr = std::unique_ptr<::dsp, FaustDspDeleter>;

// A design built by name: the built-in registry first, then the run-time
// compiler. builtIn tells which answered; error holds the compiler's text
// when neither did.
struct FaustDspBuild
{
    FaustDspPtr dsp;
    bool builtIn = false;
    std::string error;
};

// Builds by name as the Faust plug-ins do (the built-in designs, then a source
// of the project compiled at run time); with MIVODAW_FX_DEBUG set a name that
// neither answers prints "[fxdbg] JIT failed for <name>: <error>".
FaustDspBuild buildFaustDsp (const std::string& name, const juce::File& projectRoot);
} // namespace mivodaw

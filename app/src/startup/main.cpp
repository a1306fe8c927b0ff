// The process entry: installs the factory that creates the application object
// and enters the framework's application start.
#include "base/BrokenPipes.h"
#include "startup/DisplayCheck.h"
#include "startup/MivoDawApp.h"
#include <cstdio>

namespace
{
juce::JUCEApplicationBase* createMivoDawApp() { return new MivoDawApp(); }
} // namespace

int main (int argc, char* argv[])
{
    // A closed terminal or log pipe, or a reader that went away, must give a
    // write error, never end the program with the song unsaved.
    mivodaw::base::ignoreBrokenPipes();

    if (const auto why = mivodaw::startup::missingDisplayReason(); why.isNotEmpty())
    {
        std::fprintf (stderr, "mivodaw: %s\n", why.toRawUTF8());
        return 1;
    }

    juce::JUCEApplicationBase::createInstance = &createMivoDawApp;
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}

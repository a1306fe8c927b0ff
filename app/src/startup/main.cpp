// The process entry: installs the factory that creates the application object
// and enters the framework's application start.
#include "startup/MivoDawApp.h"

namespace
{
juce::JUCEApplicationBase* createMivoDawApp() { return new MivoDawApp(); }
} // namespace

int main (int argc, char* argv[])
{
    juce::JUCEApplicationBase::createInstance = &createMivoDawApp;
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}

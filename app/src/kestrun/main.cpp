// kestrun: the headless renderer (see Kestrun.h).
#include "kestrun/Kestrun.h"
#include <juce_events/juce_events.h>
#include <cstdio>

int main (int argc, char* argv[])
{
    // Must outlive run, whose engine and plug-in code rely on JUCE being initialised.
    juce::ScopedJuceInitialiser_GUI juce;
    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    return mivodaw::kestrun::run (args, [] (const juce::String& line)
    {
        std::printf ("%s\n", line.toRawUTF8());
        // Piped output is block-buffered, so without this progress would arrive late.
        std::fflush (stdout);
    });
}

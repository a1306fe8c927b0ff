/*
 * Builds the window's notices and readout lines and makes its small start-up decisions from values
 * the caller passes in. Two functions reach further: the login check looks at the disk, and the
 * play-edit tick changes the window state it is given.
 */
#include "mainwindow/FrameRules.h"
#include "live/JamRules.h"
#include <algorithm>
#include <cmath>

namespace mainwindow
{
std::optional<int> bufferSizeRequest (const std::optional<juce::String>& text)
{
    if (! text)
        return std::nullopt;

    const int n = text->getIntValue();
    // 64 is the smallest request accepted. Text with no leading number reads as 0 and so counts as
    // no request.
    return n > 63 ? std::optional<int> (n) : std::nullopt;
}

juce::String knowledgeStatusText (const juce::String& registryText)
{
    juce::var parsed;
    // Text that does not parse, a missing or wrongly typed "skills" and an empty object all fall
    // through to the plain status.
    if (juce::JSON::parse (registryText, parsed).wasOk())
        if (auto* skills = parsed.getProperty ("skills", {}).getDynamicObject())
            if (const int n = skills->getProperties().size(); n >= 1)
                return juce::String (n) + " skills - KG online";

    return "KG online";
}

bool loginNoticeDue (const juce::File& home, const juce::File& root, const juce::String& apiKey)
{
    // Any one of the four signs is enough to keep the notice away. They are tested for presence
    // alone; what the files or the key contain is not read.
    return ! home.getChildFile (".claude").isDirectory() && ! root.getChildFile ("agent/.byok").exists()
           && apiKey.isEmpty() && ! home.getChildFile (".codex/auth.json").exists();
}

const char* const readyNotice = "Ready. Tell me what to build - I compose, mix, automate, and import your world "
                                "(.als / .flp / .dawproject / any mp3). Bold asks get bold moves.";

const char* const loginNotice = "The producer needs a login: use the Key/Acct controls for Claude, or run 'codex login' "
                                "and pick a GPT model. The engine works without a producer - the producer is what "
                                "makes this place magic.";

juce::String welcomeNotice()
{
    // Becomes a single notice with line breaks; the entry that starts with two spaces continues
    // the line above it.
    return juce::StringArray { "Welcome to your new workspace. Try one of these:",
                               "- make a dark garage beat at 134 with shuffled hats",
                               "- make a funk groove: real brass stabs, clav comping, gospel organ",
                               "- import ~/Music/anything.mp3 and remix it at 140 (stems warp to follow)",
                               "- build a DJ SET from my tracks - it beat-matches close tempos and",
                               "  echo-out cuts the big jumps, any genre to any genre",
                               "- chop the drums stem into pads and flip it",
                               "- spin 6 variations of this loop into scenes",
                               "- write a hook about city lights and SING it over the drop",
                               "Every sound I make is editable - notes, code, curves. No black boxes.",
                               "(Agent needs a logged-in 'claude' or 'codex' CLI; the engine runs without it.)" }
        .joinIntoString ("\n");
}

juce::String audioProbeLine (bool deviceOpen, const juce::String& outputName)
{
    // JSON::toString adds the quotes and escapes the name, so a device name with a quote in it
    // still gives a valid line.
    return "[audioprobe] {\"open\":" + juce::String (deviceOpen ? "true" : "false") + ",\"output\":"
           + juce::JSON::toString (outputName) + "}";
}


bool jamStartDue (double startBeat, bool playing, double beat)
{
    return mivodaw::live::jamArmDue (startBeat, playing, beat);
}

juce::String playEditTick (PlayEditWindow& window, double tickMs, double windowMs)
{
    if (window.start == 0)
        return {};
    // Taken before the count is tested, so the closing tick's cost is in the maximum too.
    window.maxMs = std::max (window.maxMs, tickMs);
    // The count is compared before it is raised: 44 ticks return here, and the 45th passes with
    // ticks already at 45 for the text.
    if (window.ticks++ < 44)
        return {};
    const auto line = juce::String::formatted ("PLAYEDIT tick max=%.2fms over %d ticks (%.0f ms window)", window.maxMs, window.ticks, windowMs);
    // Clearing start disarms the window, so the next tick returns at the top. The line has to be
    // built before this.
    window = {};
    return line;
}
} // namespace mainwindow

/*
 * Settles how an instrument's voices behave, from the design's metadata and name, the user's
 * override and the environment switches. The functions keep no state, so equal inputs give equal
 * modes, seeds and warm-up lengths. In readVoiceModes the one-shot steps run from weakest to
 * strongest, and choke is settled only after them.
 */
#include "FaustVoiceModes.h"
#include "base/Env.h"
#include <cstdlib>

namespace mivodaw::plugins
{
namespace
{
    // Exact, lower-case matches; other text is neither on nor off and leaves the choice to the
    // name rules.
    bool saysOn (const std::string& v) { return v == "1" || v == "true"; }
    bool saysOff (const std::string& v) { return v == "0" || v == "false"; }

    // Case-sensitive and matched anywhere in the name, so "tom" is also found in "custom". Callers
    // pass a lower-case name.
    bool nameContainsAny (const juce::String& name, std::initializer_list<const char*> words)
    {
        for (const char* w : words)
            if (name.contains (w))
                return true;
        return false;
    }
} // namespace

VoiceModeSwitches VoiceModeSwitches::fromEnvironment()
{
    VoiceModeSwitches s;
    s.oneShotOff = base::envSaysOff ("MIVODAW_ONESHOT");
    s.monoOff = base::envSaysOff ("MIVODAW_MONO");
    s.legatoOff = base::envSaysOff ("MIVODAW_LEGATO");
    return s;
}

VoiceModes readVoiceModes (const FaustMetaCapture& meta, const juce::String& designName, bool hasGate,
                           int oneShotOverride, const VoiceModeSwitches& switches)
{
    const auto name = designName.toLowerCase();
    VoiceModes m;

    // Metadata comes first, then the melodic words, then the drum words: "bass_kick" without
    // metadata is not a one-shot.
    if (saysOn (meta.value ("oneshot")))
        m.oneShot = true;
    else if (name.contains ("slide") || name.contains ("bass") || name.startsWith ("sub_"))
        m.oneShot = false;
    else
        m.oneShot = nameContainsAny (name, { "kick", "snare", "hat", "clap", "rim", "tom", "ride", "crash", "cymbal",
                                         "perc", "cowbell", "clave", "conga", "darbuka", "tabla", "dhol", "shaker",
                                         "guira", "timpani", "log_drum", "subdrop", "bongo", "cajon", "djembe" });
    if (! hasGate)
        m.oneShot = false;
    // Comes after the gate test, so an override of 1 holds even for a design without a gate.
    if (oneShotOverride >= 0)
        m.oneShot = oneShotOverride == 1;
    if (switches.oneShotOff)
        m.oneShot = false;

    m.mono = saysOn (meta.value ("mono")) && ! switches.monoOff;

    // Without one-shot, choke stays false whatever the metadata says.
    if (m.oneShot)
    {
        const auto choke = meta.value ("choke");
        if (saysOff (choke))
            m.choke = false;
        else if (saysOn (choke))
            m.choke = true;
        else
            m.choke = ! nameContainsAny (name, { "ride", "crash", "cymbal", "gong", "splash", "china" });
    }

    m.legato = saysOn (meta.value ("legato")) && ! switches.legatoOff;
    return m;
}

int resolveVoiceCount (int voiceCountProperty, const char* nvoicesEnv)
{
    if (voiceCountProperty >= 1)
        return juce::jmin (voiceCountProperty, 32);
    if (nvoicesEnv != nullptr)
    {
        const long v = std::strtol (nvoicesEnv, nullptr, 10); // leading blanks and a sign allowed; junk reads 0
        // "64" gives 32, while "abc" reads as 0 and gives 1, not the default 12.
        return static_cast<int> (juce::jlimit (1L, 32L, v));
    }
    return 12;
}

std::uint32_t noiseSeed (int trackIndex, const juce::String& designName)
{
    // The bar keeps track 1 with "2x" apart from track 12 with "x".
    const juce::String text = juce::String (trackIndex) + "|" + designName;
    std::uint32_t h = 2166136261u;
    for (const char* p = text.toRawUTF8(); *p != 0; ++p)
    {
        // The unsigned cast keeps bytes above 127 from being sign-extended, which would change the
        // hash between platforms.
        h ^= static_cast<std::uint8_t> (*p);
        h *= 16777619u;
    }
    return h;
}

int warmUpLength (int v, std::uint32_t seed)
{
    // Unsigned, so overflow wraps. With seed 0 and v = 0, mixed is 0x9E37, its low 12 bits are
    // 3639, and the length is 3703.
    const std::uint32_t mixed = seed * 0x9E3779B1u + 0x9E37u * static_cast<std::uint32_t> (v + 1);
    return 997 * v + static_cast<int> (mixed & 0xfffu) + 64;
}
} // namespace mivodaw::plugins

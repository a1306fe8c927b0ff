/*
 * Wires a song's modulators to the parameters they move. For each one, buildModulators splits the
 * target text, finds the track or bus in the caller's table, resolves the parameter, then inserts
 * a modifier on the host track, sets it up and assigns it. Lookups finish before anything is
 * inserted, so an unresolved name leaves no modifier behind. A modulator that fails is skipped and
 * the rest go on.
 */
#include "bridge/Modulators.h"
#include "base/Env.h"

namespace mivodaw
{
// "buses.2.volume" gives the key "bus:2" and the parameter target "volume". The split is at the
// first dot after the prefix, so later dots stay in the parameter target and a name cannot contain
// one. valid says just that the prefix was known: "tracks.lead" is valid with an empty
// paramTarget, which buildModulators rejects.
ParsedModulatorTarget parseModulatorTarget (const juce::String& target)
{
    ParsedModulatorTarget result;
    juce::String rest;

    if (target.startsWith ("tracks."))
    {
        rest = target.substring (7);
        result.key = rest.upToFirstOccurrenceOf (".", false, false);
    }
    else if (target.startsWith ("buses."))
    {
        rest = target.substring (6);
        result.key = "bus:" + rest.upToFirstOccurrenceOf (".", false, false);
    }
    else
    {
        return result;
    }

    result.paramTarget = rest.fromFirstOccurrenceOf (".", false, false);
    result.valid = true;
    return result;
}

double lfoRateHz (const SongModulator& m, double songBpm)
{
    if (m.sync.isNotEmpty() && m.sync.contains ("/"))
    {
        // At 120 bpm "1/8" gives 2 quarter notes per second * 8 / 4 = 4 Hz. Text that is not a
        // number reads as 0, so it falls back to rateHz, as a zero division does.
        const double division = m.sync.fromFirstOccurrenceOf ("/", false, false).getDoubleValue();

        if (division > 0.0)
            return (songBpm / 60.0) * (division / 4.0);
    }

    return m.rateHz;
}

FollowerSettings followerSettingsFor (const SongModulator& m)
{
    // Written as comparisons, the floors of 0.3 ms and 1 ms also catch a NaN time, since it fails
    // the test and takes the floor.
    return { (float) (m.attackMs > 0.3 ? m.attackMs : 0.3), (float) (m.releaseMs > 1.0 ? m.releaseMs : 1.0),
             (float) juce::jlimit (-1.0, 1.0, m.depth) };
}

namespace
{
// Writes the stored property and the live parameter together, so the two agree as soon as this
// returns. If the modifier has no parameter of that id, the property alone is set.
void setBoth (audio::Plugin& modifier, juce::CachedValue<float>& value, const char* paramID, float v)
{
    value = v;

    if (auto* p = modifier.getAutomatableParameterByID (paramID))
        p->setParameter (v, juce::sendNotificationSync);
}

float paramValueOr (audio::Plugin& modifier, const char* paramID)
{
    if (auto* p = modifier.getAutomatableParameterByID (paramID))
        return p->getCurrentValue();

    // Marks a missing parameter in the debug print.
    return -99.0f;
}
} // namespace

void buildModulators (audio::Edit&, const Song& song, const ModulationTargets& targets, juce::StringArray* problems)
{
    const bool debug = base::envIsSet ("MIVODAW_MOD_DEBUG");

    for (const auto& m : song.modulators)
    {
        const auto parsed = parseModulatorTarget (m.target);
        // An unparsed target and an unknown key both end up as end(), so one test below covers
        // them.
        const auto entry = parsed.valid ? targets.find (parsed.key) : targets.end();

        if (entry == targets.end() || parsed.paramTarget.isEmpty())
        {
            if (problems != nullptr)
                problems->add ("modulator: unknown target track '" + m.target + "'");

            continue;
        }

        bool isDb = false;
        auto* param = resolveAutomationTarget (parsed.paramTarget, entry->second.volume, entry->second.instrument,
                                               entry->second.effects, isDb);

        if (param == nullptr)
        {
            if (problems != nullptr)
                problems->add ("modulator: unknown target parameter '" + m.target + "'");

            continue;
        }

        const bool follower = m.kind == "follower";
        audio::AudioTrack* host = entry->second.track;

        if (follower)
        {
            // The source uses the same keys as the targets, so "bus:2" works here too. The
            // modifier then sits on the source's track, whose signal it follows, while the
            // parameter it moves stays on the target.
            const auto source = targets.find (m.source);

            if (source == targets.end())
            {
                if (problems != nullptr)
                    problems->add ("modulator: follower needs source=<track name>, got '" + m.source + "'");

                continue;
            }

            host = source->second.track;
        }

        if (host == nullptr)
            continue;

        // The tree's type name selects the modifier class; the casts below confirm it before
        // class-specific fields are touched.
        auto modifier = host->getModifierList().insertModifier (juce::ValueTree (follower ? "ENVELOPEFOLLOWER" : "LFO"), -1, nullptr);

        if (follower)
        {
            auto* f = dynamic_cast<audio::EnvelopeFollowerModifier*> (modifier.get());

            if (f == nullptr)
                continue;

            const auto settings = followerSettingsFor (m);
            setBoth (*f, f->attack, "attack", settings.attackMs);
            setBoth (*f, f->hold, "hold", 0.0f);
            setBoth (*f, f->release, "release", settings.releaseMs);
            setBoth (*f, f->depth, "depth", settings.depth);
            setBoth (*f, f->offset, "offset", 0.0f);
            // Both filters are off, and their corners are parked at the ends of the audible range,
            // so the follower hears the full signal.
            f->lowPassEnabled = false;
            f->highPassEnabled = false;
            setBoth (*f, f->lowPassFrequency, "lowPassFrequency", 20000.0f);
            setBoth (*f, f->highPassFrequency, "highPassFrequency", 20.0f);
            // The depth already sits in the follower's own depth parameter, so the assignment has
            // strength 1. The LFO does the reverse, with its own depth at 1 and m.depth in the
            // assignment. Setting it in both places would apply it twice.
            param->addModifier (*f, 1.0f, 0.0f, 0.5f);

            if (debug)
            {
                const auto xml = f->state.toXmlString().replace ("\r\n", " ").replace ("\n", " ");
                std::fprintf (stderr, "[modgraph] follower state %s | params depth=%.2f offset=%.2f att=%.1f rel=%.1f hp=%.0f lp=%.0f\n",
                              xml.toRawUTF8(), paramValueOr (*f, "depth"), paramValueOr (*f, "offset"), paramValueOr (*f, "attack"),
                              paramValueOr (*f, "release"), paramValueOr (*f, "highPassFrequency"), paramValueOr (*f, "lowPassFrequency"));
                std::fprintf (stderr, "[modgraph] follower %s -> %s depth=%.2f\n", m.source.toRawUTF8(), m.target.toRawUTF8(), m.depth);
            }
        }
        else
        {
            auto* lfo = dynamic_cast<audio::LFOModifier*> (modifier.get());

            if (lfo == nullptr)
                continue;

            const double rate = lfoRateHz (m, song.bpm);
            lfo->wave = (float) m.shape;
            lfo->rateType = 0.0f;
            // A synced rate can leave the range: "1/64" at 240 bpm is 4 * 16 = 64 Hz and is held
            // at 50. The debug line prints the rate before this clamp.
            lfo->rate = (float) juce::jlimit (0.01, 50.0, rate);
            setBoth (*lfo, lfo->depth, "depth", 1.0f);
            lfo->bipolar = m.bipolar ? 1.0f : 0.0f;
            lfo->phase = (float) m.phase;
            setBoth (*lfo, lfo->offset, "offset", 0.0f);
            param->addModifier (*lfo, (float) m.depth, 0.0f, 0.5f);

            if (debug)
                std::fprintf (stderr, "[modgraph] lfo %.2fHz -> %s depth=%.2f\n", rate, m.target.toRawUTF8(), m.depth);
        }
    }
}
} // namespace mivodaw

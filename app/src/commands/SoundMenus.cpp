#include "commands/SoundMenus.h"
#include "base/Json.h"
#include "base/ProducerFile.h"
#include "base/ProjectPaths.h"

namespace mivodaw::commands
{
const juce::StringArray& builtinInstrumentNames()
{
    static const juce::StringArray names {
        "accordion", "acid303", "acid303_slide", "acid_devilfish", "additive_harm", "bagpipes", "bandoneon", "banjo", "bass_warm",
        "blast_kick", "brass_stab", "brush_snare", "chip_bass", "chip_noise", "chiptune_pulse", "cine_brass", "clap_909", "clarinet",
        "clave", "clav_funk", "clean_chime_guitar", "conga", "cowbell", "crash_noise", "darbuka", "dhol", "drum_morph", "duduk",
        "ep_bright", "erhu", "fiddle", "flute_lead", "fm2op", "fm4_keys", "fmbell", "formant_vox", "fuzz_guitar", "fx_bass_grit",
        "fx_bell", "fx_brickwall", "fx_chorus", "fx_comp", "fx_crush", "fx_deess", "fx_delay", "fx_djfilter", "fx_dubdelay", "fx_filter",
        "fx_flanger", "fx_gate", "fx_hipass", "fx_match_eq", "fx_ms_eq", "fx_multiband", "fx_polarity", "fx_pump", "fx_reverb",
        "fx_saturate", "fx_softclip", "fx_transient", "fx_tremolo", "fx_trim", "fx_truepeak", "fx_widen", "gamelan_gong", "gamelan_saron",
        "guira", "guitar_grit", "hammond_organ", "hardkick", "harmonica", "harp", "harpsichord", "hat", "hat_metal", "hat_tight",
        "highgain_guitar", "jazz_piano", "kalimba", "keys_dark", "kick_808", "kick_click", "kick_gabber", "kick_psy", "kick_punch",
        "kick_punch_tight", "lead_legato", "log_drum", "marimba", "master_limiter", "mbira", "ney", "nylon_guitar", "organ_soul", "oud",
        "pad_evolve", "pad_motion", "pad_warm", "pan_flute", "phase_distortion", "pluck2", "pluck", "pm_string", "reese", "rev_crash",
        "rhodes", "ride_cymbal", "riser", "sax_reed", "sax_section", "saz", "shaker", "shakuhachi", "sine_siren", "sitar", "snare",
        "steel_pan", "strings_disco", "strings_stacc", "sub_808_slide", "sub_clean", "subdrop", "supersaw", "supersaw_fat", "supersaw_jp",
        "tabla", "tanpura_drone", "test_sine", "timpani", "trumpet_lead", "tuba", "tumbi", "upright_bass", "vibraphone", "vox_pad",
        "wobble", "wt_morph", "zurna",
    };
    return names;
}

juce::StringArray offeredInstrumentNames()
{
    juce::StringArray names;
    for (const auto& n : builtinInstrumentNames())
        if (! n.startsWith ("fx_") && n != "master_limiter" && n != "test_sine")
            names.add (n);
    return names;
}

juce::StringArray kitFolderNames (const juce::File& root)
{
    juce::StringArray kits;
    // Hidden folders count too; links to folders are followed while they stay inside the root.
    for (const auto& f : base::ProjectPaths { root }.kitFolders())
        kits.add (f.getFileName());
    return kits;
}

juce::StringArray installedSfzPrograms (const juce::File& root, const std::function<void (const juce::String&)>& log)
{
    const auto file = root.getChildFile ("library/sfz/installed.json");
    // A file the root's opener refuses has been said by the opener.
    if (! file.existsAsFile() || base::ProducerFile::rootEntryRefusal (file, root).isNotEmpty())
        return {};
    juce::Result result = juce::Result::ok();
    base::JsonLimits limits;
    limits.maxBytes = std::size_t (8) << 20;
    limits.maxDepth = 32;
    const auto parsed = base::parseJsonFile (file, root, limits, result);
    if (result.failed())
    {
        if (log)
            log ("[ui] library/sfz/installed.json unreadable (" + result.getErrorMessage() + ") - no SFZ instruments listed");
        return {};
    }
    juce::StringArray programs;
    if (auto* object = parsed.getProperty ("programs", {}).getDynamicObject())
        for (const auto& p : object->getProperties())
            programs.add (p.name.toString());
    programs.sort (true);
    return programs;
}

AddTrackMenu buildAddTrackMenu (const juce::StringArray& instruments, const juce::StringArray& kits)
{
    AddTrackMenu m;
    const auto track = [] (juce::String name, juce::String kind, juce::String ref, double gainDb)
    {
        return [=]
        {
            SongTrack t;
            t.name = name;
            t.sourceKind = kind;
            t.sourceRef = ref;
            t.gainDb = gainDb;
            return t;
        };
    };
    m.menu.addItem (1, "Audio (empty)");
    m.factories[1] = track ("audio", "audio", {}, 0.0);
    m.menu.addSeparator();
    int id = 2;
    juce::PopupMenu faust, kit;
    for (const auto& n : instruments)
    {
        faust.addItem (id, n);
        m.factories[id++] = track (n, "faust", n, -6.0);
    }
    for (const auto& k : kits)
    {
        kit.addItem (id, k);
        m.factories[id++] = track (k, "sample", k, -8.0);
    }
    m.menu.addSubMenu ("Faust instrument", faust);
    m.menu.addSubMenu ("Sample kit", kit);
    m.menu.addItem (id, "Dexed (VST3)");
    m.factories[id] = track ("dexed", "vst3", "Dexed", -9.0);
    return m;
}

juce::PopupMenu buildSoundMenu (const Song& song, int track, const SoundSources& sources,
                                std::function<void (int, const juce::String&, const juce::String&)> setSource,
                                std::function<void (int)> browsePresets)
{
    const auto* t = juce::isPositiveAndBelow (track, (int) song.tracks.size()) ? &song.tracks[(size_t) track] : nullptr;
    const auto sub = [&] (const juce::StringArray& items, const char* kind, const char* category)
    {
        juce::PopupMenu menu;
        for (const auto& name : items)
        {
            juce::PopupMenu::Item item (name);
            item.isTicked = t != nullptr && t->sourceKind == kind && t->sourceRef == name;
            item.action = [setSource, track, category = juce::String (category), name] { if (setSource) setSource (track, category, name); };
            menu.addItem (std::move (item));
        }
        return menu;
    };
    juce::PopupMenu menu;
    menu.addSubMenu ("Faust instrument", sub (sources.instruments, "faust", "INSTRUMENTS"));
    menu.addSubMenu ("Sample kit", sub (sources.kits, "sample", "KITS"));
    if (! sources.plugins.isEmpty())
        menu.addSubMenu ("VST3", sub (sources.plugins, "vst3", "VST3"));
    if (! sources.sfz.isEmpty())
        menu.addSubMenu ("Real instrument (sampled)", sub (sources.sfz, "sfz", "SFZ"));
    menu.addSeparator();
    menu.addItem ("Browse " + sources.soundCount + " sounds (Sounds rail)...", [browsePresets, track] { if (browsePresets) browsePresets (track); });
    return menu;
}
} // namespace mivodaw::commands

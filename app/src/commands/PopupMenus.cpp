/*
 * Builds two pop-up menus whose items hand a value to the caller's callback, and applies a
 * metronome choice to the settings. Building only reads the settings, for the ticks;
 * applyClickPick changes them and returns the key, value and status text. Storing and showing
 * those, and the export itself, are left to the caller.
 */
#include "commands/PopupMenus.h"

namespace mivodaw::commands
{
juce::PopupMenu buildExportMenu (bool masterExportRunning, std::function<void (ExportPick)> pick)
{
    juce::PopupMenu menu;
    const auto add = [&menu, &pick] (const char* caption, ExportPick which, bool enabled)
    {
        juce::PopupMenu::Item item (caption);
        item.isEnabled = enabled;
        // The callback is copied into each item, because the menu is used after this function and
        // its parameters are gone. An empty callback makes the item do nothing.
        item.action = [pick, which] { if (pick) pick (which); };
        menu.addItem (std::move (item));
    };
    menu.addSectionHeader ("RENDER");
    add ("Master WAV  -  C2PA-signed, loudness-true", ExportPick::masterWav, ! masterExportRunning);
    add ("Stems  -  one wav per track", ExportPick::stems, ! masterExportRunning);
    menu.addSectionHeader ("TAKE IT ANYWHERE");
    add ("Standard MIDI (.mid)", ExportPick::midi, true);
    add ("Ableton Live (.als)", ExportPick::als, true);
    add ("FL Studio (.flp)", ExportPick::flp, true);
    add ("DAWproject - Bitwig / Cubase / S1", ExportPick::dawproject, true);
    add ("REAPER (.rpp)", ExportPick::rpp, true);
    menu.addSectionHeader ("TRAVEL");
    add ("Suitcase (.zip)  -  song + every file it uses", ExportPick::suitcase, true);
    return menu;
}

juce::PopupMenu buildClickMenu (const studio::MetronomeSettings& now, std::function<void (ClickPick)> pick)
{
    const auto item = [&pick] (const juce::String& caption, bool ticked, ClickPick p)
    {
        juce::PopupMenu::Item i (caption);
        i.isTicked = ticked;
        // Copies again, for the same reason: the choice comes after the build has returned.
        i.action = [pick, p] { if (pick) pick (p); };
        return i;
    };
    juce::PopupMenu menu;
    menu.addSectionHeader ("METRONOME");

    juce::PopupMenu countIns;
    // Listed by length, which is not the order of the codes: a stored 3 ticks "2 beats", the third
    // line.
    for (const auto& [label, code] : { std::pair { "none", 0 }, std::pair { "1 beat", 4 }, std::pair { "2 beats", 3 },
                                       std::pair { "1 bar", 1 }, std::pair { "2 bars", 2 } })
        countIns.addItem (item (label, now.countIn == code, { ClickPick::countIn, code, 0.0f, label }));
    menu.addSubMenu ("Count-in before recording", countIns);

    juce::PopupMenu levels;
    // The tick allows 0.05 either way, as gain is a float: 0.62 ticks "normal", while 0.45 ticks
    // nothing.
    for (const auto& [label, level] : { std::pair { "quiet", 0.3f }, std::pair { "normal", 0.6f }, std::pair { "loud", 1.0f } })
        levels.addItem (item (label, std::abs (now.gain - level) <= 0.05f, { ClickPick::volume, 0, level, label }));
    menu.addSubMenu ("Click volume", levels);

    menu.addItem (item ("Only while recording", now.recordingOnly, { ClickPick::recordOnly, 0, 0.0f, {} }));
    menu.addItem (item ("Emphasise bar downbeats", now.emphasiseBars, { ClickPick::barEmphasis, 0, 0.0f, {} }));
    return menu;
}

ClickOutcome applyClickPick (studio::MetronomeSettings& s, const ClickPick& p)
{
    switch (p.kind)
    {
        case ClickPick::countIn:
            // A code outside 0 to 4 is clamped, and the clamped value is what gets returned for
            // storing: 7 becomes 4.
            s.countIn = juce::jlimit (0, 4, p.code);
            return { "clickCountIn", s.countIn,
                     s.countIn == 0 ? juce::String ("count-in off (record starts instantly)")
                                    : "record counts in " + p.label + " of click first" };
        case ClickPick::volume:
            // The level is taken as given, with no clamp and no status text.
            s.gain = p.level;
            return { "clickGain", (double) s.gain, {} };
        case ClickPick::recordOnly:
            // Flips the setting as it is now, not as it was when the menu was built.
            s.recordingOnly = ! s.recordingOnly;
            return { "clickRecOnly", s.recordingOnly,
                     s.recordingOnly ? "click sounds ONLY while recording" : "click rides play + record" };
        case ClickPick::barEmphasis:
            s.emphasiseBars = ! s.emphasiseBars;
            return { "clickBars", s.emphasiseBars, {} };
    }
    // Reached only when kind holds none of the four values.
    return {};
}
} // namespace mivodaw::commands

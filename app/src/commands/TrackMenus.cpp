/*
 * Builds the add-track, sound and canvas menus at the moment they are opened and passes track and
 * source picks to the callbacks in `edits`. Picks arrive after the building method has returned,
 * so the menu callbacks carry a weak_ptr to `alive` and do nothing once this object is gone. The
 * sound menu's link to the Sounds rail, its count and its browse action, works only after bind()
 * has stored the panel links.
 */
#include "commands/TrackMenus.h"

namespace mivodaw::commands
{
TrackMenus::TrackMenus (studio::Studio& s, const juce::File& projectRoot) : studio (s), root (projectRoot) {}

void TrackMenus::registerCommands (studio::CommandTable& table)
{
    const bool known = table.bindMenu ("edit.addTrack", [this] { showAddTrackMenu(); });
    jassert (known);
    // jassert drops out of release builds, which would leave `known` unused there.
    juce::ignoreUnused (known);
}

void TrackMenus::showAddTrackMenu()
{
    auto built = buildAddTrackMenu (offeredInstrumentNames(), kitFolderNames (root));
    std::weak_ptr<bool> held = alive;
    // The call returns at once, so the factories move into the callback and live until the pick.
    // Id 0 is JUCE's result for a menu dismissed without a choice.
    built.menu.showMenuAsync (juce::PopupMenu::Options(), [this, held, factories = std::move (built.factories)] (int id) {
        if (! held.expired() && id != 0)
            addFromMenu (id, factories);
    });
}

void TrackMenus::addFromMenu (int id, const std::map<int, std::function<SongTrack()>>& factories)
{
    // An unknown id, an empty factory or an unset edits.addTrack ends here, before a SongTrack is
    // made.
    const auto factory = factories.find (id);
    if (factory == factories.end() || ! factory->second || ! edits.addTrack)
        return;
    edits.addTrack (factory->second());
}

void TrackMenus::bind (studio::WindowActions& actions)
{
    links = &actions.panelLinks;
    links->soundMenu = [this] (int track) { return soundMenu (track); };
}

juce::PopupMenu TrackMenus::soundMenu (int trackIndex)
{
    SoundSources sources;
    sources.instruments = offeredInstrumentNames();
    sources.kits = kitFolderNames (root);
    sources.plugins = studio.engine.knownPluginTypeNames();
    sources.sfz = installedSfzPrograms (root, [this] (const juce::String& line) { studio.logLine (line); });
    // Before bind() the count keeps the default of SoundSources.
    if (links != nullptr)
        sources.soundCount = links->call (links->soundCount);
    std::weak_ptr<bool> held = alive;
    return buildSoundMenu (
        studio.songSession.song, trackIndex, sources,
        [this, held] (int track, const juce::String& category, const juce::String& item) {
            if (! held.expired() && edits.setSource)
                edits.setSource (track, category, item);
        },
        [this, held] (int track) {
            // The sounds rail opens on the track's sound, the track pointed as a click points it.
            if (! held.expired() && links != nullptr)
                links->call (links->browseSounds, track);
        });
}

juce::PopupMenu TrackMenus::canvasMenu()
{
    juce::PopupMenu menu;
    std::weak_ptr<bool> held = alive;
    menu.addItem ("Add track...", [this, held] { if (! held.expired()) showAddTrackMenu(); });
    menu.addItem ("Paste a sound here: drag from Files / Sounds rails", false, false, [] {});
    return menu;
}

void TrackMenus::canvasClick (const juce::MouseEvent& e, juce::Rectangle<int> area, bool covered)
{
    if (covered || area.getWidth() <= 0 || area.getHeight() <= 0 || ! area.contains (e.getPosition()))
        return;
    // Any button other than the right one counts as a left press, the middle one included.
    if (! e.mods.isRightButtonDown())
        return showAddTrackMenu();
    canvasMenu().showMenuAsync (juce::PopupMenu::Options());
}
} // namespace mivodaw::commands

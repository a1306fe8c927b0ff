/*
 * Shows a simple start page whose texts are set from outside and drawn by paint. The constructor
 * queues the reading of the demo song on the message loop, and the result arrives through
 * setSongLine like any other text. Each setter stores its text and asks for a repaint.
 */
#include "startup/StartupPlaceholder.h"
#include "song/SongFile.h"
#include "base/AppRoot.h"
#include "theme/Palette.h"

namespace mivodaw
{
juce::String describeSongFile (const juce::File& songFile)
{
    Song song;
    if (! loadSong (songFile, song))
        return {};

    juce::StringArray parts;
    parts.add (juce::String (song.bpm, 0) + " BPM");
    parts.add (juce::String ((int) song.lengthBars) + " bars");

    const auto count = (int) song.tracks.size();
    juce::StringArray names;
    // Takes at most eight names, with the id standing in for a missing name.
    for (const auto& t : song.tracks)
        if (names.size() < 8)
            names.add (t.name.isNotEmpty() ? t.name : t.id);
    parts.add (juce::String (count) + (count == 1 ? " track" : " tracks"));

    auto line = songFile.getFileNameWithoutExtension() + ": " + parts.joinIntoString (", ");
    names.removeEmptyStrings();
    // Ten tracks list eight names and end in ", ...". Tracks with neither name nor id are removed
    // but still counted, so three tracks with one such also end that way.
    if (! names.isEmpty())
        line << " - " << names.joinIntoString (", ") << (count > names.size() ? ", ..." : "");
    return line;
}

StartupPlaceholder::StartupPlaceholder (juce::File projectRoot)
{
    // Opaque obliges paint to cover the whole area, which its fillAll does.
    setOpaque (true);
    setSize (defaultWidth, defaultHeight);

    // Read the demo song after start-up has finished, not during it.
    juce::Component::SafePointer<StartupPlaceholder> safe (this);
    // The component may be deleted before this runs, hence the safe pointer. The line found here
    // replaces one set earlier through setSongLine.
    juce::MessageManager::callAsync ([safe, projectRoot]
    {
        const auto line = describeSongFile (projectRoot.getChildFile ("songs/demo_track.json"));
        if (auto* p = safe.getComponent())
            p->setSongLine (line.isNotEmpty() ? "demo song " + line : juce::String ("no demo song in this project root"));
    });
}

StartupPlaceholder::~StartupPlaceholder() = default;

void StartupPlaceholder::setSongLine (const juce::String& line)
{
    songLine = line;
    repaint();
}

void StartupPlaceholder::setStatus (const juce::String& line, const juce::String& badgeText)
{
    statusLine = line;
    badges = badgeText;
    repaint();
}

void StartupPlaceholder::paint (juce::Graphics& g)
{
    g.fillAll (theme::base1);
    auto area = getLocalBounds().reduced (48);

    g.setColour (theme::text);
    g.setFont (juce::Font (56.0f, juce::Font::bold));
    g.drawText ("MIVO DAW", area.removeFromTop (80), juce::Justification::centredLeft, false);

    g.setColour (theme::textDim);
    g.setFont (juce::Font (18.0f));
    juce::String version;
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        version = "version " + app->getApplicationVersion();
    g.drawText (version, area.removeFromTop (28), juce::Justification::centredLeft, true);
    area.removeFromTop (12);
    g.drawText (songLine, area.removeFromTop (28), juce::Justification::centredLeft, true);

    // Taken from the full bounds, not from what is left above. Status and badges share this strip,
    // one from each end.
    auto strip = getLocalBounds().removeFromBottom (30).reduced (16, 6);
    g.setColour (theme::textFaint);
    g.setFont (juce::Font (13.0f));
    g.drawText (statusLine, strip, juce::Justification::centredLeft, true);
    g.setColour (theme::accent);
    g.drawText (badges, strip, juce::Justification::centredRight, true);
}

std::unique_ptr<juce::Component> makeMainContent()
{
    return std::make_unique<StartupPlaceholder> (appRoot());
}
} // namespace mivodaw

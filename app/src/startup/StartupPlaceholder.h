#pragma once
// The main window's content until the real main component exists: the same
// size, the window background, the program's name, what the demo song holds,
// and the newest real-time status line.
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

namespace mivodaw
{
// One line about a song file ("demo_track: 120 BPM, 16 bars, 3 tracks - Kick,
// Bass, Pad"), read straight from its JSON; empty when it cannot be read.
juce::String describeSongFile (const juce::File& songFile);

class StartupPlaceholder : public juce::Component
{
public:
    static constexpr int defaultWidth = 1440;
    static constexpr int defaultHeight = 900;

    explicit StartupPlaceholder (juce::File projectRoot);
    ~StartupPlaceholder() override;

    void paint (juce::Graphics&) override;

    void setSongLine (const juce::String& line);
    void setStatus (const juce::String& line, const juce::String& badges);

    juce::String getSongLine() const { return songLine; }
    juce::String getStatusLine() const { return statusLine; }
    juce::String getBadges() const { return badges; }

private:
    juce::String songLine, statusLine, badges;

    JUCE_DECLARE_WEAK_REFERENCEABLE (StartupPlaceholder)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StartupPlaceholder)
};

// The main window's content component.
std::unique_ptr<juce::Component> makeMainContent();
} // namespace mivodaw

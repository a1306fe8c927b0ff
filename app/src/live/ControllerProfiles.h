#pragma once
// Hardware controllers described as data (agent/controller_profiles.json):
// each profile names the input devices it applies to (a pattern searched in
// the device name, always case-insensitive) and which notes or controllers of
// such a device give which action ("transport.play", "fader.track.3",
// "pad.grid", ...).
//
// The patterns run when a device attaches, never per message: forDevice()
// gives the profiles a device's name matches, in priority order, and
// findAction() looks one note-on or control change up in that list. The
// list is built on the message thread and only read afterwards (the MIDI
// thread reads it too), so nothing here changes once it is loaded.
#include <juce_core/juce_core.h>
#include <functional>
#include <memory>
#include <regex>
#include <vector>

namespace mivodaw::live
{
struct ControllerControl
{
    bool isNote = false; // note-ons; otherwise control changes
    int channel = 0;     // 1..16; 0 answers every channel
    int low = -1, high = -1; // inclusive range of note or controller numbers
    juce::String action;
};

struct ControllerProfile
{
    juce::String id;
    std::shared_ptr<const std::regex> pattern; // null: the profile never matches
    std::vector<ControllerControl> controls;
    bool fallthrough = false; // a matching device whose message no control fits goes on to later profiles
};

// The profiles a device's name matched, in priority order (pointers into the
// loaded set, which outlives every such list).
using DeviceProfiles = std::vector<const ControllerProfile*>;

class ControllerProfiles
{
public:
    std::vector<ControllerProfile> profiles;
    bool loaded = false;

    using LogLine = std::function<void (const juce::String&)>;

    // Reads the file (missing: no profiles, silently). A file that cannot be
    // read as profiles says "[hw] controller profiles not loaded: <reason>";
    // a profile whose pattern does not compile says "[hw] controller profile
    // '<id>' regex rejected: <reason>" and is left out; the rest load.
    // A file of the project `root` (not an empty file) is read only inside it:
    // a link out of it, a pipe or a device gives no profiles.
    static ControllerProfiles load (const juce::File&, const LogLine&, const juce::File& root = {});
    static ControllerProfiles parse (const juce::String& text, const LogLine&);

    // The profiles whose pattern is found anywhere in the name.
    DeviceProfiles forDevice (const juce::String& deviceName) const;

    // Leading "(?i)" marks (any number) are removed; the rest is compiled
    // ECMAScript, case-insensitive. Throws (std::regex_error, or std::length_error
    // past maxPatternLength characters) when it does not compile.
    static std::shared_ptr<const std::regex> compilePattern (const juce::String& match);

    static constexpr int maxFileBytes = 1 << 20;
    static constexpr int maxPatternLength = 256;
};

// The action text a note-on (isNote) or control change with this channel
// (1..16) and number gets from a device's profiles; "consumed" when a profile
// without fall-through matched but none of its controls fits; null when no
// profile gives one. Real-time safe (no allocation, no lock).
const juce::String* findAction (const DeviceProfiles&, bool isNote, int channel, int key) noexcept;

// The same, searching every profile's pattern in the device name for this
// one message (what the per-device list spares; kept for comparison).
const juce::String* findActionSearching (const ControllerProfiles&, const juce::String& deviceName, bool isNote, int channel,
                                         int key);

// The action a profile that swallows a message gives.
const juce::String& consumedAction() noexcept;
} // namespace mivodaw::live

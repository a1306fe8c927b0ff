#pragma once
// The attachment tray's thumbnails, decoded off the message thread and kept:
// one worker decodes one image at a time through the guarded image opener
// (which refuses pixel bombs before any decoder sees them) and makes the
// 26 px thumbnail; the result comes back to the message thread and stays
// cached by the file's path, size and modification time, so a tray refresh
// (every lane rebuild) never decodes a file it has seen, nor a song switched
// back to. A refused file is reported once per version. Message thread, but
// the worker.
#include <juce_gui_basics/juce_gui_basics.h>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

class AttachThumbnails
{
public:
    struct Result
    {
        juce::Image thumbnail; // invalid when refused
        juce::String refusal;  // why there is none; empty for a thumbnail
    };

    // `makeThumbnail` turns a decoded image into its thumbnail (on the worker).
    explicit AttachThumbnails (std::function<juce::Image (const juce::Image&)> makeThumbnail);
    // Waits for a decode in progress, then stops the worker.
    ~AttachThumbnails();

    // The result for the file as it is now, or null when there is none yet
    // (its decode is then queued, once).
    const Result* find (const juce::File& file);

    // Results kept at most; the oldest go first.
    static constexpr size_t kept = 256;

    // Called on the message thread after new results came in; and once per
    // refused file version with its reason.
    std::function<void()> onReady;
    std::function<void (const juce::File&, const juce::String& reason)> onRefused;

    // Whether a decode is queued or running (tests wait for it to end).
    bool busy() const;
    // Decodes started since construction.
    int decodes() const;

    static juce::String keyOf (const juce::File&);

private:
    struct Shared;
    void deliver (const juce::String& key, const juce::File& file, Result result);

    std::shared_ptr<Shared> shared;
    std::map<juce::String, Result> done;
    std::deque<juce::String> doneOrder; // oldest first
    std::map<juce::String, juce::File> queued; // keys sent to the worker, not back yet

    JUCE_DECLARE_NON_COPYABLE (AttachThumbnails)
};

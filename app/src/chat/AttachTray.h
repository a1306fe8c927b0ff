#pragma once
// The row of file chips attached to the next request to the agent: up to 12
// chips in at most two rows, each with an optional thumbnail, the file name and
// a remove mark, then a "+N MORE" marker. The painting writes each chip's body
// and remove box, which the mouse handling tests. The files live in the
// song's inbox (songs/.attach/<song>); `attach` below copies files into it.
// Thumbnails are decoded off the message thread through the guarded image
// opener and cached (AttachThumbnails): a refresh lists the folder and takes
// what is cached; a thumbnail that arrives later fills its chip then.
#include "chat/AttachThumbnails.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <vector>

class AttachTray : public juce::Component
{
public:
    static constexpr int maxChips = 12;

    AttachTray();

    struct Chip
    {
        juce::File file;
        juce::Image thumbnail;             // invalid for non-images
        juce::Rectangle<float> bodyArea;   // written by the painting; empty when it did not fit
        juce::Rectangle<float> removeArea; // the remove mark's square
    };

    std::vector<Chip> chips; // at most 12
    int hiddenCount = 0;     // attachments beyond those 12

    std::function<void (const juce::File&)> onOpen;
    std::function<void (const juce::File&)> onRemove;
    // Thumbnails came in after a refresh (the chips' widths changed), and an
    // image of the inbox that gets no thumbnail: one line naming it, once per
    // version of the file.
    std::function<void()> onThumbnails;
    std::function<void (const juce::String& line)> onRefusedImage;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;

    // Lists the attachment inbox (newest first, no dot files): 12 chips, the
    // rest counted. Never decodes: image chips take their cached thumbnail, or
    // get it when its decode is done.
    void refresh (const juce::File& folder);
    // Whether thumbnails of the shown chips are still being decoded.
    bool thumbnailsPending() const { return thumbnails.busy(); }
    AttachThumbnails thumbnails;

    // Rows the chips take in a tray of this width (the painting's own rule, at most 2).
    static int rowsNeeded (const std::vector<Chip>& chips, int width);

    // Chip width for a file name and thumbnail.
    static float chipWidth (const Chip& chip);
    // A thumbnail's width for an image of w by h: 26 px high, 12 to 64 px wide.
    static int thumbnailWidth (int w, int h);
    // The thumbnail of a decoded image: that width, 26 px high.
    static juce::Image thumbnailOf (const juce::Image&);
    // Whether a file's name asks for a thumbnail (.png .jpg .jpeg .gif .webp .bmp, any case).
    static bool looksLikeImage (const juce::File&);
    // The line for an image that gets no thumbnail.
    static juce::String refusedLine (const juce::File&, const juce::String& reason);

private:
    void applyThumbnails();
};

namespace attach
{
// The song's inbox under the project root.
juce::File inboxFolder (const juce::File& root, const juce::String& songName);
// Where a source lands in the inbox: its own name, or the next free "_n"
// name (notes_2.pdf) while a file of another content holds the name; a file
// with the same bytes is replaced.
juce::File targetFor (const juce::File& inbox, const juce::File& source);
// Copies the file whole: written under a hidden temporary name in the inbox,
// then renamed over the target. False (and nothing left behind) on failure.
bool copyWhole (const juce::File& source, const juce::File& target);

struct Report
{
    juce::StringArray names; // the copies' names, in order
    juce::String status;     // the status line
};
// Copies each path that is a file into the inbox (made when missing);
// folders and missing paths are skipped. "attach failed - nothing readable"
// when nothing was copied.
Report attachFiles (const juce::StringArray& paths, const juce::File& inbox, const juce::String& songName);
} // namespace attach

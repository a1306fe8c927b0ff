/*
 * Shows a folder's files as wrapped rows of chips and copies new files into such a folder. A
 * refresh rebuilds the chip list and takes whatever thumbnails are cached; later arrivals run the
 * same fill step again and tell the host. Painting lays out the chips and stores their hit boxes,
 * so clicks reach only chips painted since the last refresh. The copying functions keep no state
 * and do not touch the tray, so a refresh must follow before new files show.
 */
#include "chat/AttachTray.h"
#include "base/RootWrites.h"
#include "theme/Fonts.h"
#include "theme/Palette.h"
#include <algorithm>

namespace
{
juce::String attachChipName (const AttachTray::Chip& c) { return c.file.getFileName().substring (0, 22); }
juce::Font chipFont() { return theme::fontOf (10.5f); }
} // namespace

AttachTray::AttachTray() : thumbnails ([] (const juce::Image& image) { return thumbnailOf (image); })
{
    thumbnails.onReady = [this]
    {
        applyThumbnails();
        if (onThumbnails)
            onThumbnails();
    };
    thumbnails.onRefused = [this] (const juce::File& f, const juce::String& reason)
    {
        if (onRefusedImage)
            onRefusedImage (refusedLine (f, reason));
    };
}

int AttachTray::thumbnailWidth (int w, int h)
{
    // A 1920x1080 image gives 1920 * 26 / 1080 = 46 px; 100x1000 would give 2 and is raised to 12.
    // The floor of 1 on the height avoids a division by zero for an empty image.
    return juce::jlimit (12, 64, w * 26 / juce::jmax (1, h));
}

juce::Image AttachTray::thumbnailOf (const juce::Image& img)
{
    return img.rescaled (thumbnailWidth (img.getWidth(), img.getHeight()), 26, juce::Graphics::mediumResamplingQuality);
}

bool AttachTray::looksLikeImage (const juce::File& f)
{
    const auto ext = f.getFileExtension().toLowerCase();
    return ext == ".png" || ext == ".jpg" || ext == ".jpeg" || ext == ".gif" || ext == ".webp" || ext == ".bmp";
}

juce::String AttachTray::refusedLine (const juce::File& f, const juce::String& reason)
{
    return "[ui] no preview for " + f.getFileName() + ": " + reason;
}

float AttachTray::chipWidth (const Chip& chip)
{
    const float tw = theme::textWidth (chipFont(), attachChipName (chip));
    // The 12 px are the margin before the thumbnail and the gap after it, matching the steps of tx
    // in paint(); the 30 px leave room for the remove mark. A 46 px thumbnail with 60 px of text
    // gives 58 + 60 + 30 = 148.
    const float thumbW = chip.thumbnail.isValid() ? (float) chip.thumbnail.getWidth() + 12.0f : 8.0f;
    return thumbW + tw + 30.0f;
}

int AttachTray::rowsNeeded (const std::vector<Chip>& chips, int width)
{
    if (chips.empty())
        return 0;
    float cx = 0.0f;
    int rows = 1;
    for (const auto& chip : chips)
    {
        const float cw = chipWidth (chip);
        // A chip wraps only when another precedes it, so one wider than the tray still gets a row.
        // At width 300, two 148 px chips need 148 + 6 + 148 = 302, hence two rows. Keep this test
        // and the 6 px gap equal to those in paint().
        if (cx > 0.0f && cx + cw > (float) width)
        {
            if (rows == 2)
                return 2;
            ++rows;
            cx = 0.0f;
        }
        cx += cw + 6.0f;
    }
    return rows;
}

void AttachTray::paint (juce::Graphics& g)
{
    const float W = (float) getWidth();
    float cx = 0.0f, rowY = 2.0f;
    bool hidden = false;

    for (auto& chip : chips)
    {
        if (hidden)
        {
            chip.bodyArea = {};
            chip.removeArea = {};
            continue;
        }
        const float cw = chipWidth (chip);
        if (cx > 0.0f && cx + cw > W)
        {
            if (rowY > 2.0f)
            {
                // A third row would be needed: from here on no chip is drawn, even one that would
                // fit, and the emptied boxes keep clicks from landing on old positions. Rows sit
                // at 2 and 36, so 70 puts the marker below both.
                hidden = true;
                cx = 0.0f;
                rowY = 70.0f;
                chip.bodyArea = {};
                chip.removeArea = {};
                continue;
            }
            cx = 0.0f;
            rowY += 34.0f;
        }
        chip.bodyArea = { cx, rowY, cw, 28.0f };
        g.setColour (theme::base5.withAlpha (0.88f));
        g.fillRoundedRectangle (chip.bodyArea, 6.0f);
        g.setColour (theme::base7);
        g.drawRoundedRectangle (cx + 0.5f, rowY + 0.5f, std::max (0.0f, cw - 1.0f), 27.0f, 6.0f, 1.0f);
        float tx = cx + 6.0f;
        if (chip.thumbnail.isValid())
        {
            const float tw = (float) chip.thumbnail.getWidth();
            g.drawImage (chip.thumbnail, { tx, rowY + 1.0f, tw, 26.0f }, juce::RectanglePlacement::centred);
            tx += tw + 6.0f;
        }
        g.setColour (theme::text.withAlpha (0.88f));
        g.setFont (chipFont());
        g.drawText (attachChipName (chip), juce::Rectangle<int> (juce::roundToInt (tx), juce::roundToInt (rowY),
                                                           juce::jmax (10, (int) (cx + cw - tx - 20.0f)), 28),
                    juce::Justification::centredLeft, true);
        chip.removeArea = { cx + cw - 18.0f, rowY + 7.0f, 14.0f, 14.0f };
        const float bx = chip.removeArea.getX(), by = chip.removeArea.getY();
        g.setColour (theme::textFaint);
        g.drawLine (bx + 4.0f, by + 4.0f, bx + 10.0f, by + 10.0f, 1.4f);
        g.drawLine (bx + 4.0f, by + 10.0f, bx + 10.0f, by + 4.0f, 1.4f);
        cx += cw + 6.0f;
    }

    if (hiddenCount > 0)
    {
        g.setColour (theme::textFaint);
        g.setFont (theme::fontOf (7.5f, juce::Font::bold).withExtraKerningFactor (0.09f));
        g.drawText ("+" + juce::String (hiddenCount) + " MORE", juce::Rectangle<int> ((int) cx + 4, (int) rowY, 70, 28),
                    juce::Justification::centredLeft, true);
    }
}

void AttachTray::mouseDown (const juce::MouseEvent& e)
{
    // The remove box lies inside the body: a press on it removes and does not open.
    const auto p = e.position;
    for (const auto& chip : chips)
    {
        if (chip.removeArea.contains (p))
        {
            // Passes a copy and returns at once, because a handler that calls refresh() destroys
            // the chip being looked at.
            if (onRemove)
                onRemove (juce::File (chip.file));
            return;
        }
        if (chip.bodyArea.contains (p))
        {
            if (onOpen)
                onOpen (juce::File (chip.file));
            return;
        }
    }
}

void AttachTray::refresh (const juce::File& folder)
{
    chips.clear();
    hiddenCount = 0;
    auto files = folder.findChildFiles (juce::File::findFiles, false, "*");
    files.removeIf ([] (const juce::File& f) { return f.getFileName().startsWith ("."); });
    std::stable_sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
                      { return a.getLastModificationTime() > b.getLastModificationTime(); });
    for (const auto& f : files)
    {
        if ((int) chips.size() >= maxChips)
        {
            ++hiddenCount;
            continue;
        }
        Chip chip;
        chip.file = f;
        chips.push_back (std::move (chip));
    }
    applyThumbnails();
    repaint();
}

void AttachTray::applyThumbnails()
{
    // On a miss find() queues a decode, and the chip stays without a picture until onReady runs
    // this method again. A refused image has a cached result with an invalid thumbnail, so its
    // chip keeps the narrow form and is not decoded anew while that result is kept.
    for (auto& chip : chips)
        if (looksLikeImage (chip.file))
            if (const auto* r = thumbnails.find (chip.file))
                chip.thumbnail = r->thumbnail;
    repaint();
}

//==============================================================================
namespace attach
{
juce::File inboxFolder (const juce::File& root, const juce::String& songName)
{
    return root.getChildFile ("songs/.attach/" + songName);
}

juce::File targetFor (const juce::File& inbox, const juce::File& source)
{
    auto target = inbox.getChildFile (source.getFileName());
    // Identical bytes end the search as well as a free name: if notes.pdf differs but notes_2.pdf
    // matches, notes_2.pdf is returned, not notes_3.pdf. A source already in the inbox matches
    // itself, so its own path comes back.
    for (int n = 2; target.existsAsFile() && ! target.hasIdenticalContentTo (source); ++n)
        target = inbox.getChildFile (source.getFileNameWithoutExtension() + "_" + juce::String (n) + source.getFileExtension());
    return target;
}

bool copyWhole (const juce::File& source, const juce::File& target)
{
    // Hidden from the tray (a dot name) while it is written.
    const auto temp = target.getSiblingFile ("." + target.getFileName() + ".part").getNonexistentSibling (false);
    // The steps stop at the first failure: the size check rejects a short copy, and the move comes
    // last so that the target is replaced only once the whole copy exists.
    if (base::copyInRoot (source, temp) && temp.getSize() == source.getSize() && base::moveInRoot (temp, target))
        return true;
    temp.deleteFile();
    return false;
}

Report attachFiles (const juce::StringArray& paths, const juce::File& inbox, const juce::String& songName)
{
    Report r;
    if (! base::makeFolderInRoot (inbox))
    {
        r.status = "attach failed - songs/.attach cannot be written";
        return r;
    }
    for (const auto& path : paths)
    {
        // Tested before building the File, since juce::File expects an absolute path.
        if (! juce::File::isAbsolutePath (path))
            continue;
        const juce::File source (path);
        if (! source.existsAsFile())
            continue;
        const auto target = targetFor (inbox, source);
        // A failed copy only leaves its name out of the report; the remaining paths are still
        // tried.
        if (target == source || copyWhole (source, target)) // a file of the inbox itself stays as it is
            r.names.add (target.getFileName());
    }
    r.status = r.names.isEmpty() ? juce::String ("attach failed - nothing readable")
                                 : "! THE INBOX: attached " + r.names.joinIntoString (", ")
                                       + " - the agent reads these as context on every ask (files live in songs/.attach/" + songName + ")";
    return r;
}
} // namespace attach

// The capture writer and the default gallery: every capture stages its view
// on the harness component, settles the animations and writes the whole
// component at the snapshot scale (with the pop-up menus it opened over it)
// as a PNG in the snapshot folder.
#include "rigs/SnapStaging.h"
#include "rigs/SnapshotHarness.h"
#include "mainwindow/MainComponent.h"
#include "base/Env.h"
#include <cstdio>
#include <iostream>

namespace mivodaw
{
namespace
{
// The bottom of the lanes' area as last laid out; the component's height
// while that area is empty.
int laneBottom (juce::Component& main)
{
    if (auto* w = dynamic_cast<MainComponent*> (&main))
        if (const auto r = w->views.lanesRect; ! r.isEmpty())
            return r.getBottom();
    return main.getHeight();
}

// A pop-up menu the harness component opened lives in a window of its own:
// the capture paints each one that is up over the component where it
// stands, as the user sees it.
void paintOpenPopups (juce::Image& image, juce::Component& main, float scale)
{
    auto* modal = juce::ModalComponentManager::getInstance();
    for (int i = modal->getNumModalComponents(); --i >= 0;)
    {
        auto* popup = modal->getModalComponent (i);
        if (popup == nullptr || popup == &main || main.isParentOf (popup) || ! popup->isOnDesktop() || ! popup->isVisible())
            continue;
        const auto at = popup->getScreenPosition() - main.getScreenPosition();
        const auto picture = popup->createComponentSnapshot (popup->getLocalBounds(), true, scale);
        juce::Graphics g (image);
        g.drawImageAt (picture, juce::roundToInt ((float) at.x * scale), juce::roundToInt ((float) at.y * scale));
    }
}

bool writePng (const juce::Image& image, const juce::File& target)
{
    // An image with no pixels has nothing to encode (the PNG encoder aborts
    // the program on one): no file, no "[snapshot]" line.
    if (! image.isValid() || image.getWidth() <= 0 || image.getHeight() <= 0)
        return false;
    target.deleteFile();
    juce::FileOutputStream out (target, 16384);
    if (! out.openedOk())
        return false;
    return juce::PNGImageFormat().writeImageToStream (image, out) && out.getStatus().wasOk();
}
} // namespace

void SnapshotHarness::snapshotView (const SnapContext& context, const juce::String& view, const juce::String& file)
{
    auto* main = context.main.getComponent();
    if (main == nullptr)
        return;
    if (view == "agent")
        if (auto* w = dynamic_cast<MainComponent*> (main))
        {
            w->inspectorOpen = false;
            w->inspectorPanel.setVisible (false);
        }
    snapStageView (context, view);
    juce::Desktop::getInstance().getAnimator().cancelAllAnimations (true);

    auto image = main->createComponentSnapshot (main->getLocalBounds(), true, context.scale);
    paintOpenPopups (image, *main, context.scale);
    if (writePng (image, context.folder.getChildFile (file)))
        std::cout << "[snapshot] " << file << " " << image.getWidth() << "x" << image.getHeight() << "\n";
    else if (! context.folder.isDirectory() || ! context.folder.hasWriteAccess())
    {
        if (! unwritableFolderSaid)
        {
            std::cerr << "[snap] cannot write " << context.folder.getFullPathName() << std::endl;
            unwritableFolderSaid = true;
        }
    }
    std::cout << "[layout] " << file << " laneBottom=" << laneBottom (*main) << "\n";
}

void SnapshotHarness::defaultGallery (const SnapContext& context, const juce::String& filter)
{
    for (const auto& entry : galleryEntries())
    {
        if (! filter.isEmpty() && filter != entry.filterKey)
            continue;
        snapshotView (context, entry.view, entry.file);
        const juce::String view (entry.view);
        if (view == "score" && base::envIsSet ("MIVODAW_SCORE_PDF"))
            exportScorePdf (context, juce::File::getCurrentWorkingDirectory().getChildFile (base::envText ("MIVODAW_SCORE_PDF")));
        if (view == "roll" && base::envIsSet ("MIVODAW_SNAP_TOWER"))
        {
            snapshotView (context, "rolltop", "roll_top.png");
            snapshotView (context, "rollbot", "roll_bottom.png");
        }
    }
    std::cout.flush();
    snapshotFaces (context, context.folder);
}

void SnapshotHarness::exportScorePdf (const SnapContext& context, const juce::File& pdf)
{
    if (auto* w = context.window())
        w->views.scorePage.exportPdf (pdf);
}

} // namespace mivodaw

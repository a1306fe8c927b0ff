#pragma once
// The factory folder's panels bound to the services, each hook listed in
// the hook registry: the factory page's (its rack's song, plug-ins, meters,
// pots and faces), the stage's flip panel's (transport, selection, mute and
// solo, loop, strip gain) and the face windows' (status, the knobs' song
// writes, and the face hooks of the window's operations). The page's meters
// read the studio's meter readers (studio/MeterReaders); the window seats
// the header's analyser and lends the port the stage's lowering through its
// seam. Message thread.
#include "base/ProjectPaths.h"
#include "factory/FaceWindows.h"
#include "factory/FactoryPanel.h"
#include "factory/FactoryPort.h"
#include "factory/PotFollow.h"
#include "studio/WindowActions.h"

namespace factory
{
// What the factory page reads that no service holds: the project root (the
// receipts of agent/receipts.jsonl, whose pots the page marks) and the
// master analyser it draws (the header's; none draws no bands).
struct FactorySeams
{
    mivodaw::base::ProjectPaths paths;
    const mivodaw::SpectrumAnalyser* spectrum = nullptr;
};

void bindFactory (FactoryPanel&, mivodaw::studio::PanelContext&, mivodaw::studio::WindowActions&, mivodaw::studio::HookRegistry&,
                  const FactorySeams&);
// What the device port asks of the window: the stage lowered as the port
// dives back to the lanes (the window's layout).
struct PortSeams
{
    std::function<void()> dive;
};

void bindFactoryPort (FactoryPort&, mivodaw::studio::PanelContext&, mivodaw::studio::WindowActions&, mivodaw::studio::HookRegistry&,
                      PortSeams = {});
// The marks of a factory panel (the page or the device row): the pots the
// agent's receipts of the open song touched and those the user's own hand
// receipts name, read from the agent link's receipts file.
void bindReceiptMarks (FactoryPanel&, mivodaw::studio::PanelContext&);
// The face windows' hooks and the window operations' face hooks and frost
// (the deck's backdrop taken from the window it is seated in; the rack's
// slot is the rack's: it reads the rack's chain); the pages in `offering`
// offer a module's face on a double-click from now on.
void bindFaceWindows (FaceWindows&, mivodaw::studio::PanelContext&, mivodaw::studio::WindowActions&,
                      std::initializer_list<FactoryPanel*> offering = {});
// The same, with the deck the face windows seat on bound as theirs and listed
// in the registry: it renews its frosted picture as it comes into view, and a
// click on it (around the face it seats) closes the face window. Once the
// deck shows or hides, the take desk's ghost panes are laid out again over
// what it uncovered (the operations' `panelLinks`).
void bindFaceWindows (FaceWindows&, mivodaw::studio::PanelContext&, mivodaw::studio::WindowActions&, mivodaw::studio::HookRegistry&,
                      std::initializer_list<FactoryPanel*> offering);
// The MASTER pot beside the hear strip: it shows the song's master gain and
// sets it through the window's operation (the take guard first); a
// double-click returns it to 0 dB.
void bindMasterPot (Pot&, mivodaw::studio::PanelContext&, mivodaw::studio::WindowActions&);
// The same, with the pulse's follow of the pot (`followed`) forgotten on
// every gesture, so the pulse looks at the pot again.
void bindMasterPot (Pot&, mivodaw::studio::PanelContext&, mivodaw::studio::WindowActions&, PotFollowed& followed);
// The factory page opened: its rack built afresh from the song it reads,
// raised over the lanes.
void factoryPageOpened (FactoryPanel&);
} // namespace factory

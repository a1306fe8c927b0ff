// The projects rig (the rail's PROJECTS rows and, asked, one opened through
// the rail's own open action) and the pro-court rig (the take's verdict
// shown, cleared, and reset as the take's departure resets the deck).
#include "rigs/SnapshotHarness.h"
#include "mainwindow/MainComponent.h"
#include <cstdio>

namespace mivodaw
{
namespace
{
// The biggest song file the projects rig opens.
constexpr juce::int64 largestOpenedProject = 119999;

juce::String courtStateText (const chat::DeckData& deck) { return juce::String (deck.proBad) + "|" + deck.proAxes; }
} // namespace

void SnapshotHarness::projectsRig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("projectsRig", value, false);
    auto& rail = w->browserRail;
    juce::StringArray projectRows;
    for (const auto& row : rail.model.items)
        if (row.section == "PROJECTS" && row.name.isNotEmpty() && ! row.isShowAll())
            projectRows.add (row.name);
    int labelled = 0;
    for (const auto& name : rail.model.projects)
        if (rail.model.projectLabels.count (name) > 0 && rail.model.projectLabels.at (name).isNotEmpty())
            ++labelled;
    const bool open = rail.filterBox.getText().trim().isNotEmpty() || rail.model.openGroups.contains ("PROJECTS");
    std::printf ("[projects] rows=%d open=%d first=%s labelled=%d\n", projectRows.size(), (int) open,
                 projectRows.isEmpty() ? "" : projectRows[0].toRawUTF8(), labelled);

    if (value == "1")
    {
        auto& session = w->session;
        juce::String picked;
        for (const auto& name : projectRows)
            if (name != session.songName
                && w->paths.songsFolder().getChildFile (name + ".json").getSize() <= largestOpenedProject)
            {
                picked = name;
                break;
            }
        bool ok = false;
        if (picked.isNotEmpty())
        {
            if (rail.onItemDoubleClicked)
                rail.onItemDoubleClicked ("PROJECTS", picked);
            ok = session.songName == picked;
        }
        std::printf ("[projects] opened=%s ok=%d\n", picked.toRawUTF8(), (int) ok);
    }
    std::fflush (stdout);
}

void SnapshotHarness::proCourtRig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("proCourtRig", value, false);
    auto& deck = w->proposalDeck;
    const auto t0 = courtStateText (deck);

    deck.proBad = 3;
    deck.proAxes = "tilt; air; st_contrast";
    deck.repaint();
    const auto t1 = courtStateText (deck);

    deck.proBad = 0;
    deck.proAxes = {};
    deck.repaint();
    const auto t2 = courtStateText (deck);

    // The take leaves: the deck's take data goes as the deck's mode change clears it.
    chat::clearDeckTakeData (deck, juce::Time::getMillisecondCounter(), false);
    deck.repaint();
    const auto t3 = courtStateText (deck);

    const bool ok = t0 == "-1|" && t1 == "3|tilt; air; st_contrast" && t2 == "0|" && t3 == "-1|";
    std::printf ("[procourt] t0=%s t1=%s t2=%s t3=%s ok=%d\n", t0.toRawUTF8(), t1.toRawUTF8(), t2.toRawUTF8(), t3.toRawUTF8(),
                 (int) ok);
    std::fflush (stdout);
}
} // namespace mivodaw

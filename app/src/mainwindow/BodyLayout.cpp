/*
 * Cuts the window's body into rectangles, each step working in the space the one before it left.
 * layoutBody() takes the bands off the top, then layoutColumn() places the agent column, lets
 * layoutStage() move it, takes cards and lab chips off its top and gives the rest to the composer.
 * What the composer leaves becomes the chat panel.
 */
#include "mainwindow/BodyLayout.h"
#include "chat/ComposerLayout.h"
#include <algorithm>
#include <cmath>

namespace mainwindow
{
namespace
{
using R = juce::Rectangle<int>;

// Chips flowing left to right from the column's top-left, wrapping to a new
// row (never before the first chip of a row). Returns the rows used.
int flowChips (const std::vector<int>& widths, const R& column, int height, int rowPitch,
               std::vector<R>& out)
{
    int x = column.getX(), y = column.getY(), rows = 1;
    for (const int w : widths)
    {
        // In a 200 px column, three chips of 90 take two rows: the second ends at 184, the third
        // would end at 278 and wraps. A chip wider than the column stays at the row's start and
        // runs over the edge.
        if (x != column.getX() && x + w > column.getRight())
        {
            x = column.getX();
            y += rowPitch;
            ++rows;
        }
        out.push_back ({ x, y, std::max (0, w), height });
        x += w + 4;
    }
    return rows;
}

// The agent column while it moves between its docked and its stage position. It has no y because
// its top stays at the top of the work area.
struct Column
{
    int x = 0, w = 0, h = 0;
};

// Step 8: the stage moves the column into the centre and brings the port,
// the patch field, the history and the rails in. Returns the free height A.
Column layoutStage (const BodyInputs& in, BodyLayout& L, Column c)
{
    const auto Z = L.work;
    const float t = in.stageBlend;
    if (t <= 0.001f)
        return c;

    // An ease that is flat at both ends: a blend of 0.25 gives about 0.16, and 0.5 gives 0.5.
    // Positions follow e, while the thresholds that show things test t.
    const float e = (3.0f - 2.0f * t) * t * t;
    L.stageEase = e;
    const int portH = juce::jlimit (160, 198, (int) (0.205 * Z.getHeight()));
    // With a work height of 900 the port is 184 high, the reserve 196 and A 704. An open history
    // then takes 239 + 6 and leaves 459.
    const int reserve = std::min (portH + 12, Z.getHeight());
    const int portW = juce::jlimit (760, 1600, (int) (0.8 * Z.getWidth()));
    L.factoryPort = { Z.getCentreX() - portW / 2, Z.getBottom() - reserve + 2, portW, portH };
    L.factoryPortShown = t > 0.15f;
    L.patchField = Z;
    L.patchFieldShown = t > 0.6f;
    int A = Z.getHeight() - reserve;

    if (in.historyWanted)
    {
        const int hH = juce::jlimit (200, 324, (int) (0.34 * A));
        L.historyPanel = { L.factoryPort.getX(), Z.getY() + A - (hH + 6), portW, hH };
        L.historyShown = true;
        A -= hH + 6;
    }

    auto area = Z;
    if (in.windowWidth > 1200)
        area.removeFromLeft (std::min (196, area.getWidth()));
    const int Kw = juce::jlimit (520, 820, (int) (0.46 * area.getWidth()));
    const int Kx = area.getX() + (area.getWidth() - Kw) / 2;

    // Position, width and height each blend from the docked value to the stage value, so at e = 1
    // the column is exactly Kw wide at Kx and A high.
    c.x += juce::roundToInt ((float) (Kx - c.x) * e);
    c.w += juce::roundToInt ((float) (Kw - c.w) * e);
    c.h = Z.getHeight() + juce::roundToInt ((float) (A - Z.getHeight()) * e);

    const int surplus = area.getWidth() - Kw;
    int holeL = Kx - 24, holeR = Kx + Kw + 24;
    // The limit keeps the rails usable: the smallest surplus that passes, 468, gives rails 200
    // wide. s pushes them outwards by up to their width + 60 and shrinks to 0 as the ease reaches
    // 1.
    if (t > 0.15f && surplus > 467)
    {
        const int railW = std::min (520, surplus / 2 - 34);
        const int s = (int) ((float) (railW + 60) * (1.0f - e));
        const int railH = std::max (0, A - 12);
        L.actionRail = { Kx - 20 - railW - s, Z.getY() + 6, railW, railH };
        L.actionRailB = { Kx + Kw + 20 + s, Z.getY() + 6, railW, railH };
        L.railsShown = true;
        holeL = Kx - 38 - railW;
        holeR = Kx + Kw + 38 + railW;
    }
    // Measured from the column's final place Kx, not from its gliding one, so the hole does not
    // travel with the column. With rails it reaches 18 px past their resting outer edges.
    L.veilHole = { holeL - Z.getX(), 2, std::max (0, holeR - holeL), std::max (0, A - 4) };
    return c;
}

// The column's bottom, from the socket row up to the context tray (the
// composer's own rule); `col` keeps what is left above them.
void layoutComposer (const BodyInputs& in, BodyLayout& L, R& col)
{
    mivodaw::chat::ComposerInputs c;
    c.column = col;
    c.socketRow = in.windowWidth >= 1640 && in.windowHeight >= 900;
    c.deckHeight = in.referenceHeight;
    c.promptTextHeight = in.promptTextHeight;
    // The tray's rows are worked out here, for a row 12 px narrower than the column, because the
    // composer is given only a height.
    c.attachTrayHeight = attachTrayHeight (in.attachmentWidths, std::max (0, col.getWidth() - 12));
    const auto C = mivodaw::chat::layoutComposer (c);
    L.portalFootShown = ! C.portalFoot.isEmpty();
    L.portalFoot = C.portalFoot;
    L.referencePlayer = C.referencePlayer;
    L.sendButton = C.sendButton;
    L.voiceMicButton = C.voiceMicButton;
    L.attachButton = C.attachButton;
    L.promptBox = C.promptBox;
    L.promptRowShown = ! C.promptRow.isEmpty();
    L.verbRowShown = ! C.genreBox.isEmpty();
    L.attachTrayShown = ! C.attachTray.isEmpty();
    L.attachTray = C.attachTray;
    L.genreBox = C.genreBox;
    L.makeButton = C.makeButton;
    L.humButton = C.humButton;
    L.bringSongButton = C.bringSongButton;
    L.finishButton = C.finishButton;
    L.producerMenuButton = C.producerMenuButton;
    L.contextTray = C.contextTray;
    L.agentCardRect = C.agentCard;
    col = C.rest;
}

void layoutColumn (const BodyInputs& in, BodyLayout& L)
{
    const auto Z = L.work;
    Column c;
    c.w = std::min (330, Z.getWidth());
    c.x = Z.getRight() - c.w;
    c.h = Z.getHeight();
    // Set before the stage moves the column, so the main area keeps its docked width throughout:
    // 864 of a 1200 px work area.
    L.main = Z.withWidth (std::max (0, Z.getWidth() - c.w - 6));

    c = layoutStage (in, L, c);
    R col (c.x, Z.getY(), std::max (0, c.w), std::max (0, c.h));
    // Taken before anything is cut from the column, so the veil and the inspector cover its whole
    // height.
    L.dropVeilRect = col;
    if (in.inspectorOpen)
        L.inspectorPanel = col.reduced (0, 2);

    if (! in.loopCardTextWidths.empty())
    {
        std::vector<int> widths;
        for (const int tw : in.loopCardTextWidths)
            widths.push_back (tw + 24);
        const int rows = flowChips (widths, col, 22, 24, L.loopCards);
        // The cards were placed from the column's top, so their space is removed only afterwards.
        // Two rows take 50: the second ends at 46, which leaves a gap of 4.
        col.removeFromTop (std::min (col.getHeight(), rows * 24 - 24 + 26));
    }

    if (in.labOn)
    {
        // The lab takes 24 px even without chips, the same as one row of them; two rows take 46.
        int used = 24;
        if (! in.labChipTextWidths.empty())
        {
            std::vector<int> widths;
            for (const int tw : in.labChipTextWidths)
                widths.push_back (tw + 22);
            used = 20 + 22 * (flowChips (widths, col, 20, 22, L.labChips) - 1) + 4;
        }
        col.removeFromTop (std::min (col.getHeight(), used));
    }

    layoutComposer (in, L, col);
    L.chatStage = in.stageBlend > 0.55f;
    L.chatPanel = col.withHeight (std::max (0, col.getHeight() - 10));
}
} // namespace

int attachTrayHeight (const std::vector<int>& itemWidths, int iw)
{
    if (itemWidths.empty())
        return 0;
    int x = 0, rows = 1;
    for (const int w : itemWidths)
    {
        // The x > 0 test keeps an item wider than the row from opening an empty row before it.
        if (x > 0 && x + w > iw)
        {
            ++rows;
            x = 0;
        }
        x += w + 6;
    }
    // Two rows already make 72, so further rows add no height.
    return rows >= 3 ? 72 : 34 * rows + 4;
}

BodyLayout layoutBody (const BodyInputs& in)
{
    BodyLayout L;
    auto Y = in.body;
    Y.removeFromTop (std::min (6, Y.getHeight()));

    if (in.deckShown)
    {
        // Each band and the gap under it are limited to the height left. A body of 900 with the
        // tall deck and a round running leaves 776 for the work area.
        L.deck = Y.removeFromTop (std::min (Y.getHeight(), in.deckItemsBar ? 66 : 44)).reduced (8, 0);
        Y.removeFromTop (std::min (4, Y.getHeight()));
    }
    if (in.roundRunning)
    {
        L.roundStrip = Y.removeFromTop (std::min (Y.getHeight(), 44)).reduced (8, 0);
        Y.removeFromTop (std::min (4, Y.getHeight()));
    }

    L.work = Y;
    L.main = Y;
    if (in.agentOn)
        layoutColumn (in, L);
    return L;
}
} // namespace mainwindow

// The layout pass of the body: bands, the agent column and the stage.
#include "mainwindow/BodyLayout.h"
#include "header/HeaderLayout.h"
#include <gtest/gtest.h>

using namespace mainwindow;
using R = juce::Rectangle<int>;

namespace
{
BodyInputs inputs (int w, int h, bool agent = true, float t = 0.0f)
{
    BodyInputs in;
    in.windowWidth = w;
    in.windowHeight = h;
    in.body = { 0, 100, w, h - 100 };
    in.agentOn = agent;
    in.stageBlend = t;
    return in;
}
} // namespace

TEST (BodyLayout, BandsComeOffTheTopInOrder)
{
    struct Case
    {
        bool deck, items, round;
        int workTop;
    } cases[] = {
        { false, false, false, 106 },
        { true, false, false, 106 + 44 + 4 },
        { true, true, false, 106 + 66 + 4 },
        { false, false, true, 106 + 44 + 4 },
        { true, true, true, 106 + 66 + 4 + 44 + 4 },
    };
    for (const auto& c : cases)
    {
        auto in = inputs (1600, 900, false);
        in.deckShown = c.deck;
        in.deckItemsBar = c.items;
        in.roundRunning = c.round;
        const auto L = layoutBody (in);
        EXPECT_EQ (L.work.getY(), c.workTop);
        EXPECT_EQ (L.main, L.work) << "agent off: the main area is all of the body";
        if (c.deck)
        {
            EXPECT_EQ (L.deck, R (8, 106, 1584, c.items ? 66 : 44));
        }
        EXPECT_EQ (L.roundStrip.isEmpty(), ! c.round);
    }
}

TEST (BodyLayout, AgentColumnTakes336PixelsAndStaysEmptyWhenOff)
{
    const auto off = layoutBody (inputs (1600, 900, false));
    const auto on = layoutBody (inputs (1600, 900, true));
    EXPECT_EQ (off.main.getWidth() - on.main.getWidth(), 336);
    EXPECT_EQ (on.dropVeilRect, R (1600 - 330, 106, 330, 794));
    EXPECT_TRUE (off.dropVeilRect.isEmpty());
    EXPECT_TRUE (off.agentCardRect.isEmpty());
    EXPECT_TRUE (on.veilHole.isEmpty());
    EXPECT_FALSE (on.factoryPortShown || on.railsShown || on.patchFieldShown);
}

TEST (BodyLayout, StageAtFullBlendCentresTheColumn)
{
    const auto L = layoutBody (inputs (1920, 1080, true, 1.0f));
    const int Zh = 1080 - 106;
    const int portH = juce::jlimit (160, 198, (int) (0.205 * Zh));
    const int A = Zh - (portH + 12);
    const int areaW = 1920 - 196;
    const int Kw = juce::jlimit (520, 820, (int) (0.46 * areaW));
    EXPECT_EQ (Kw, 793);
    const int Kx = 196 + (areaW - Kw) / 2;
    EXPECT_EQ (L.dropVeilRect, R (Kx, 106, Kw, A));
    EXPECT_TRUE (L.factoryPortShown && L.patchFieldShown && L.chatStage);
    EXPECT_EQ (L.factoryPort, R (960 - 1536 / 2, 1080 - (portH + 12) + 2, 1536, portH));
    // Surplus 931 > 467: both rails, fully slid in.
    EXPECT_TRUE (L.railsShown);
    const int railW = std::min (520, (areaW - Kw) / 2 - 34);
    EXPECT_EQ (L.actionRail, R (Kx - 20 - railW, 112, railW, A - 12));
    EXPECT_EQ (L.actionRailB, R (Kx + Kw + 20, 112, railW, A - 12));
    EXPECT_EQ (L.veilHole, R (Kx - 38 - railW, 2, Kw + 2 * (38 + railW), A - 4));
}

TEST (BodyLayout, RailsOnlyAboveA467PixelSurplus)
{
    // Centring area w - 196; Kw = 0.46 of it (520 at least): surplus = area - Kw.
    struct Case
    {
        int w;
        bool rails;
    } cases[] = { { 900, false }, { 987, false }, { 988, true }, { 1920, true } };
    for (const auto& c : cases)
    {
        const auto L = layoutBody (inputs (c.w, 1000, true, 1.0f));
        const int area = c.w > 1200 ? c.w - 196 : c.w;
        const int Kw = juce::jlimit (520, 820, (int) (0.46 * area));
        EXPECT_EQ (L.railsShown, area - Kw > 467) << c.w;
        EXPECT_EQ (L.railsShown, c.rails) << c.w;
        if (! L.railsShown)
        {
            EXPECT_EQ (L.veilHole.getWidth(), Kw + 48) << c.w;
        }
    }
}

TEST (BodyLayout, StageBlendMovesEverythingSmoothly)
{
    int lastX = 1920;
    for (float t : { 0.1f, 0.3f, 0.5f, 0.7f, 0.9f, 1.0f })
    {
        const auto L = layoutBody (inputs (1920, 1080, true, t));
        EXPECT_LT (L.dropVeilRect.getX(), lastX) << t;
        lastX = L.dropVeilRect.getX();
        EXPECT_EQ (L.factoryPortShown, t > 0.15f);
        EXPECT_EQ (L.patchFieldShown, t > 0.6f);
        EXPECT_EQ (L.chatStage, t > 0.55f);
    }
    EXPECT_TRUE (layoutBody (inputs (1920, 1080, true, 0.001f)).veilHole.isEmpty());
}

TEST (BodyLayout, HistoryAboveThePortShrinksTheColumn)
{
    auto in = inputs (1920, 1080, true, 1.0f);
    const auto plain = layoutBody (in);
    in.historyWanted = true;
    const auto L = layoutBody (in);
    ASSERT_TRUE (L.historyShown);
    const int A = plain.dropVeilRect.getHeight();
    const int hH = juce::jlimit (200, 324, (int) (0.34 * A));
    EXPECT_EQ (L.historyPanel.getHeight(), hH);
    EXPECT_EQ (L.historyPanel.getBottom() + 6, 106 + A);
    EXPECT_EQ (L.dropVeilRect.getHeight(), A - hH - 6);
}

TEST (BodyLayout, SocketRowNeedsBothSizes)
{
    struct Case
    {
        int w, h;
        bool shown;
    } cases[] = { { 1640, 900, true }, { 1639, 900, false }, { 1640, 899, false }, { 1920, 1080, true } };
    for (const auto& c : cases)
    {
        const auto L = layoutBody (inputs (c.w, c.h));
        EXPECT_EQ (L.portalFootShown, c.shown) << c.w << "x" << c.h;
        if (c.shown)
        {
            EXPECT_EQ (L.portalFoot, R (c.w - 330, c.h - 46, 330, 46).reduced (4, 2));
        }
    }
}

TEST (BodyLayout, ComposerRowsFromTheBottom)
{
    auto in = inputs (1600, 900);
    in.promptTextHeight = 20;
    const auto L = layoutBody (in);
    const int Cx = 1270, bottom = 900;
    const int rowBottom = bottom - 44;     // reference player, nothing loaded
    EXPECT_EQ (L.referencePlayer, R (Cx, bottom - 44, 330, 44).reduced (4, 2));
    EXPECT_EQ (L.sendButton, R (Cx + 6 + 318 - 64, rowBottom - 43, 64, 36).reduced (2, 0));
    EXPECT_EQ (L.attachButton, R (Cx + 8, rowBottom - 37, 24, 24));
    const int pH = 50;
    EXPECT_EQ (L.promptBox.getY(), rowBottom - pH + 6);
    EXPECT_EQ (L.promptBox.getHeight(), pH - 12);
    EXPECT_EQ (L.genreBox, R (Cx + 6, rowBottom - pH - 30 + 2, 146, 26).reduced (2, 0));
    EXPECT_EQ (L.contextTray, R (Cx + 12, rowBottom - pH - 30 - 24 + 1, 330 - 24, 22));
    EXPECT_EQ (L.agentCardRect, R (Cx, rowBottom - pH - 30 - 24 - 6, 330, pH + 30 + 24 + 6));
    EXPECT_EQ (L.chatPanel, R (Cx, 106, 330, L.agentCardRect.getY() - 106 - 10));

    for (const auto& [ref, text, pHeight] : { std::tuple { 104, 40, 58 }, std::tuple { 152, 0, 50 } })
    {
        in.referenceHeight = ref;
        in.promptTextHeight = text;
        const auto M = layoutBody (in);
        EXPECT_EQ (M.referencePlayer.getHeight(), ref - 4);
        EXPECT_EQ (M.promptBox.getHeight(), pHeight - 12);
    }
}

TEST (BodyLayout, SongAndFinishButtonsNeedA502PixelColumn)
{
    // A column of 501 px comes only during the stage: find blends that give 501 and 502.
    int seen = 0;
    for (int i = 1; i <= 1000 && seen != 3; ++i)
    {
        const auto L = layoutBody (inputs (1920, 1080, true, (float) i / 1000.0f));
        const int Cw = L.dropVeilRect.getWidth();
        if (Cw == 501 || Cw == 502)
        {
            EXPECT_EQ (L.finishButton.isEmpty(), Cw == 501);
            EXPECT_EQ (L.bringSongButton.isEmpty(), Cw == 501);
            seen |= Cw == 501 ? 1 : 2;
        }
    }
    EXPECT_EQ (seen, 3);
    EXPECT_TRUE (layoutBody (inputs (1600, 900)).finishButton.isEmpty()) << "330 px column";
}

TEST (BodyLayout, AttachmentTrayRowsAndCap)
{
    struct Case
    {
        std::vector<int> widths;
        int height;
    } cases[] = {
        { {}, 0 },
        { { 100 }, 38 },
        { { 150, 150 }, 38 },          // 150 + 6 + 150 fits in 318
        { { 150, 150, 150 }, 72 },     // two rows: 34 x 2 + 4
        { { 300, 300, 300 }, 72 },     // three rows stop at 72
        { { 300, 300, 300, 300, 300 }, 72 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (attachTrayHeight (c.widths, 318), c.height) << c.widths.size();

    auto in = inputs (1600, 900);
    in.attachmentWidths = { 100 };
    const auto L = layoutBody (in);
    EXPECT_TRUE (L.attachTrayShown);
    EXPECT_EQ (L.attachTray.getHeight(), 38);
    EXPECT_EQ (L.attachTray.getBottom(), L.promptBox.getY() - 6);
}

TEST (BodyLayout, ChipsWrapInsideTheColumn)
{
    auto in = inputs (1600, 900);
    in.loopCardTextWidths = { 100, 100, 100 };   // 124 each: two fit in 330
    in.labOn = true;
    in.labChipTextWidths = { 50 };
    const auto L = layoutBody (in);
    ASSERT_EQ (L.loopCards.size(), 3u);
    EXPECT_EQ (L.loopCards[0], R (1270, 106, 124, 22));
    EXPECT_EQ (L.loopCards[1], R (1270 + 128, 106, 124, 22));
    EXPECT_EQ (L.loopCards[2], R (1270, 130, 124, 22));
    ASSERT_EQ (L.labChips.size(), 1u);
    EXPECT_EQ (L.labChips[0], R (1270, 106 + 24 + 26, 72, 20));
    EXPECT_EQ (L.chatPanel.getY(), 106 + 50 + 24);

    in.labChipTextWidths.clear();
    EXPECT_EQ (layoutBody (in).chatPanel.getY(), 106 + 50 + 24) << "lab on with no chips keeps 24 px";
}

TEST (BodyLayout, TinyWindowsNeverGoNegative)
{
    for (const auto& [w, h] : { std::pair { 0, 0 }, std::pair { 50, 110 }, std::pair { 300, 200 } })
        for (float t : { 0.0f, 0.5f, 1.0f })
        {
            auto in = inputs (w, h, true, t);
            in.deckShown = in.roundRunning = in.labOn = true;
            in.attachmentWidths = { 500, 500, 500 };
            const auto L = layoutBody (in);
            for (const auto& r : { L.main, L.work, L.chatPanel, L.promptBox, L.contextTray, L.dropVeilRect, L.veilHole })
                EXPECT_TRUE (r.getWidth() >= 0 && r.getHeight() >= 0) << w << "x" << h << " t " << t;
        }
}


// The default-width window over the heights people use, normal and on the
// stage, History open or closed, the deck empty, loaded or comparing, a one-
// and a three-line ask: the column's rows never lie on each other, each one
// shown keeps its own height, and what the column cannot hold is left out.
TEST (BodyLayout, ColumnRowsNeverOverlapAndKeepTheirHeights)
{
    for (const int h : { 720, 800, 900, 1080 })
        for (const float t : { 0.0f, 1.0f })
            for (const bool history : { false, true })
                for (const int deck : { 44, 104, 152 })
                    for (const int text : { 16, 48 })
                    {
                        auto in = inputs (1220, h, true, t);
                        in.body = header::layoutHeader (1220, h).body;
                        in.historyWanted = history;
                        in.referenceHeight = deck;
                        in.promptTextHeight = text;
                        const auto L = layoutBody (in);
                        const auto trace = "h " + std::to_string (h) + " stage " + std::to_string (t) + " history "
                                           + std::to_string (history) + " deck " + std::to_string (deck) + " text "
                                           + std::to_string (text);
                        SCOPED_TRACE (trace);
                        const auto col = L.dropVeilRect;

                        // The deck whole at its wanted height or, short of room,
                        // at its loaded one; the prompt row at 50 to 58.
                        ASSERT_FALSE (L.referencePlayer.isEmpty());
                        const int deckH = L.referencePlayer.getHeight() + 4;
                        EXPECT_TRUE (deckH == deck || (deck == 152 && deckH == 104)) << deckH;
                        ASSERT_TRUE (L.promptRowShown) << "the default window always keeps the ask";
                        EXPECT_GE (L.promptBox.getHeight(), 38);
                        EXPECT_LE (L.promptBox.getHeight(), 46);
                        EXPECT_EQ (L.verbRowShown, ! L.genreBox.isEmpty());
                        if (! L.verbRowShown)
                        {
                            EXPECT_TRUE (L.contextTray.isEmpty()) << "the tray gives way before the verbs";
                        }

                        const std::pair<const char*, R> rows[] {
                            { "chat", L.chatPanel },         { "deck", L.referencePlayer.expanded (4, 2) },
                            { "card", L.agentCardRect },     { "socket", L.portalFoot },
                        };
                        for (const auto& [name, r] : rows)
                            EXPECT_TRUE (r.isEmpty() || col.contains (r)) << name << " " << r.toString();
                        for (size_t i = 0; i < std::size (rows); ++i)
                            for (size_t j = i + 1; j < std::size (rows); ++j)
                                EXPECT_FALSE (rows[i].second.intersects (rows[j].second))
                                    << rows[i].first << " " << rows[i].second.toString() << " x " << rows[j].first << " "
                                    << rows[j].second.toString();

                        // Everything of the composer lies inside its card.
                        for (const auto& r : { L.promptBox, L.sendButton, L.voiceMicButton, L.attachButton, L.genreBox,
                                               L.makeButton, L.humButton, L.producerMenuButton, L.contextTray })
                            EXPECT_TRUE (r.isEmpty() || L.agentCardRect.contains (r)) << r.toString();

                        // With room for all, the rows are those of the plain rule.
                        const int pH = juce::jlimit (50, 58, text + 22);
                        if (col.getHeight() >= deck + pH + 30 + 30)
                        {
                            EXPECT_EQ (deckH, deck);
                            EXPECT_EQ (L.promptBox.getHeight(), pH - 12);
                            EXPECT_TRUE (L.verbRowShown && ! L.contextTray.isEmpty());
                            EXPECT_EQ (L.agentCardRect.getHeight(), pH + 60);
                        }
                    }
}

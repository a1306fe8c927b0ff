// The agent column's bottom rows: placed whole from the bottom up, the deck
// falling back to its loaded height before the composer card loses a row, and
// rows left out from the top down when the column is shorter still.
#include "chat/ComposerLayout.h"
#include <gtest/gtest.h>

using namespace mivodaw::chat;
using R = juce::Rectangle<int>;

TEST (ComposerLayout, ShortColumnsLeaveRowsOutFromTheTop)
{
    struct Case
    {
        int columnHeight, deck, tray, prompt;
        int deckShown;  // the deck's height as placed, 0 = left out
        int promptRow;  // the prompt row's height, 0 = left out
        bool trayShown, verbs, context;
    } cases[] = {
        { 400, 152, 0, 58, 152, 58, false, true, true },
        { 270, 152, 0, 58, 152, 58, false, true, true },  // exactly enough for a three-line ask
        { 269, 152, 0, 58, 152, 50, false, true, true },  // the ask drops to one line first
        { 262, 152, 0, 50, 152, 50, false, true, true },
        { 261, 152, 0, 50, 104, 50, false, true, true },  // then the deck falls back
        { 214, 152, 0, 58, 104, 50, false, true, true },
        { 213, 152, 0, 50, 104, 50, false, true, false }, // the context tray goes first
        { 184, 152, 0, 50, 104, 50, false, true, false },
        { 183, 152, 0, 50, 104, 50, false, false, false }, // then the verbs
        { 300, 152, 38, 50, 152, 50, true, true, true },
        { 299, 152, 38, 50, 104, 50, true, true, true },   // attachments keep the card whole
        { 200, 152, 38, 50, 104, 50, true, false, false },
        { 191, 152, 38, 50, 104, 50, false, false, false },
        { 153, 152, 0, 50, 104, 0, false, false, false },  // no room for the ask
        { 100, 152, 0, 50, 0, 0, false, false, false },    // nor for the deck
        { 60, 44, 0, 50, 44, 0, false, false, false },
        { 400, 104, 0, 50, 104, 50, false, true, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.columnHeight) + " tray " + std::to_string (c.tray));
        ComposerInputs in;
        in.column = { 900, 100, 330, c.columnHeight };
        in.deckHeight = c.deck;
        in.promptTextHeight = c.prompt - 22;
        in.attachTrayHeight = c.tray;
        const auto L = layoutComposer (in);
        EXPECT_EQ (L.referencePlayer.isEmpty() ? 0 : L.referencePlayer.getHeight() + 4, c.deckShown);
        EXPECT_EQ (L.promptRow.getHeight(), c.promptRow);
        EXPECT_EQ (! L.attachTray.isEmpty(), c.trayShown);
        EXPECT_EQ (! L.genreBox.isEmpty(), c.verbs);
        EXPECT_EQ (! L.makeButton.isEmpty(), c.verbs);
        EXPECT_EQ (! L.contextTray.isEmpty(), c.context);
        EXPECT_EQ (L.agentCard.isEmpty(), c.promptRow == 0);
        EXPECT_EQ (L.promptBox.isEmpty(), c.promptRow == 0);
        EXPECT_EQ (L.sendButton.isEmpty(), c.promptRow == 0);

        // Stacked from the column's bottom, each on the next, never on each other.
        if (! L.referencePlayer.isEmpty())
        {
            EXPECT_EQ (L.referencePlayer.getBottom() + 2, in.column.getBottom());
        }
        EXPECT_TRUE (in.column.contains (L.rest) || L.rest.isEmpty());
        if (L.referencePlayer.isEmpty())
        {
            EXPECT_EQ (L.rest, in.column) << "nothing placed";
        }
        else
        {
            EXPECT_LE (L.rest.getBottom(), L.agentCard.isEmpty() ? L.referencePlayer.getY() - 2 : L.agentCard.getY());
        }
        for (const auto& r : { L.promptBox, L.sendButton, L.voiceMicButton, L.attachButton, L.attachTray, L.genreBox,
                               L.makeButton, L.humButton, L.producerMenuButton, L.contextTray })
            EXPECT_TRUE (r.isEmpty() || L.agentCard.contains (r)) << r.toString();
        EXPECT_FALSE (L.agentCard.intersects (L.referencePlayer.expanded (4, 2)));
        EXPECT_FALSE (L.attachTray.intersects (L.genreBox.expanded (2, 2)));
    }
}

TEST (ComposerLayout, TheSocketRowSitsUnderTheDeckWhenItFits)
{
    for (const auto& [height, shown] : { std::pair { 400, true }, std::pair { 44 + 46, true }, std::pair { 44 + 45, false } })
    {
        ComposerInputs in;
        in.column = { 0, 0, 330, height };
        in.socketRow = true;
        in.deckHeight = 44;
        const auto L = layoutComposer (in);
        EXPECT_EQ (! L.portalFoot.isEmpty(), shown) << height;
        if (shown)
        {
            EXPECT_EQ (L.portalFoot, R (0, height - 46, 330, 46).reduced (4, 2));
            EXPECT_EQ (L.referencePlayer.getBottom() + 2, height - 46);
        }
    }
}

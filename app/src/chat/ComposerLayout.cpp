/*
 * Places the composer's controls by cutting whole strips off the bottom of one column rectangle.
 * Heights are settled first, by shrinking the prompt and then the deck; the strips are cut after
 * that, and each cut leaves a shorter column for the next row. A rectangle that is never assigned
 * stays empty, which marks a control with no place.
 */
#include "chat/ComposerLayout.h"
#include <algorithm>

namespace mivodaw::chat
{
namespace
{
using R = juce::Rectangle<int>;

// A strip of exactly h off the bottom of r, or nothing when r is shorter.
R takeBottom (R& r, int h)
{
    if (h <= 0 || r.getHeight() < h)
        return {};
    return r.removeFromBottom (h);
}
} // namespace

ComposerLayout layoutComposer (const ComposerInputs& in)
{
    ComposerLayout L;
    auto col = in.column;
    const int Cx = col.getX(), Cw = col.getWidth();
    const int iw = std::max (0, Cw - 12), ix = Cx + 6;
    const int tray = std::max (0, in.attachTrayHeight);

    const int socket = in.socketRow ? socketRowHeight : 0;
    int prompt = juce::jlimit (promptRowMin, promptRowMax, in.promptTextHeight + 22);
    const int card = verbRowHeight + contextRowHeight + cardGap;
    auto fits = [&] (int deck, int p) { return socket + deck + p + tray + card <= col.getHeight(); };

    int deck = std::max (0, in.deckHeight);
    // With a 250 high column, no socket or tray, a deck of 152 and a prompt of 58, the total is
    // 270. The prompt drops to 50, giving 262, then the deck to 104, giving 214, which fits.
    if (! fits (deck, prompt))
        prompt = promptRowMin;
    if (! fits (deck, prompt) && deck > deckLoadedHeight)
        deck = deckLoadedHeight;

    // From the bottom up; the socket row only where it fits whole.
    if (socket > 0 && col.getHeight() >= socket + deck)
        L.portalFoot = takeBottom (col, socket).reduced (4, 2);
    const auto d = takeBottom (col, deck);
    // Updated before each early return, so the caller gets the true remainder even when rows are
    // missing.
    L.rest = col;
    if (d.isEmpty())
        return L; // not even the deck: the composer goes too
    L.referencePlayer = d.reduced (4, 2);

    const auto row = takeBottom (col, prompt);
    L.rest = col;
    if (row.isEmpty())
        return L;
    L.promptRow = row;
    const int buttonTop = row.getBottom() - 43;
    L.sendButton = R (ix + iw - 64, buttonTop, 64, 36).reduced (2, 0);
    L.voiceMicButton = R (ix + iw - 104, buttonTop, 40, 36).reduced (2, 0);
    L.attachButton = { Cx + 8, row.getBottom() - 37, 24, 24 };
    const int promptLeft = Cx + 8 + 28, promptRight = ix + iw - 104;
    L.promptBox = { promptLeft + 2, row.getY() + 6, std::max (0, promptRight - promptLeft - 4), prompt - 12 };
    int cardTop = row.getY();

    // The rows above give way from the top: each is whole or left out.
    const int room = col.getHeight();
    // Each flag depends on the row below it, so a missing tray also hides the verbs and the
    // context row.
    const bool trayShown = tray > 0 && room >= tray;
    const bool verbsShown = (tray == 0 || trayShown) && room >= tray + verbRowHeight;
    const bool contextShown = verbsShown && room >= tray + card;

    if (trayShown)
    {
        const auto cut = takeBottom (col, tray);
        L.attachTray = { ix, cut.getY(), iw, cut.getHeight() };
        cardTop = cut.getY();
    }
    if (verbsShown)
    {
        const auto cut = takeBottom (col, verbRowHeight);
        int x = ix;
        auto place = [&] (int w) {
            const R r (x, cut.getY() + 2, w, 26);
            x += w;
            return r.reduced (2, 0);
        };
        L.genreBox = place (146);
        L.makeButton = place (68);
        L.humButton = place (54);
        // The two extra buttons need an inner width of 490. Without them x does not advance, and
        // the menu button closes up to the hum button.
        if (iw >= 490)
        {
            L.bringSongButton = place (70);
            L.finishButton = place (64);
        }
        L.producerMenuButton = place (44);
        cardTop = cut.getY();
    }
    if (contextShown)
    {
        const auto cut = takeBottom (col, contextRowHeight);
        L.contextTray = { Cx + 12, cut.getY() + 1, std::max (0, Cw - 24), 22 };
        cardTop = takeBottom (col, cardGap).getY();
    }
    L.agentCard = { Cx, cardTop, Cw, row.getBottom() - cardTop };
    L.rest = col;
    return L;
}
} // namespace mivodaw::chat

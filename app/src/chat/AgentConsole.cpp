/*
 * Draws and runs a settings card laid over the window, which reaches the rest of the program only
 * through callbacks. Clicks call the on... functions, while setAccountState asks the state
 * functions again and copies their answers into the buttons and the run clock. resized cuts the
 * card from top to bottom into areas, and paint draws into those same areas, so a change to the
 * row layout belongs in resized. paint also reads the buttons' toggle, enabled and visible states,
 * so these must be current before a repaint.
 */
#include "chat/AgentConsole.h"
#include "theme/Fonts.h"
#include "theme/Painters.h"
#include "theme/Palette.h"
#include "theme/UiClock.h"

using namespace mivodaw;

namespace
{
// Calling an empty std::function throws, so a state function that was not set counts as false and
// the console works with only some of them assigned.
bool probe (const std::function<bool()>& f) { return f && f(); }

enum class Glyph { chip, person, flask, chat, key, shield, restart, stop, pulse };

// Each glyph is built around the centre c, within about 6 px either way. Lines go into p and solid
// parts into filled; both are drawn at the end, and a path left empty draws nothing.
void drawConsoleGlyph (juce::Graphics& g, Glyph glyph, juce::Point<float> c, juce::Colour colour)
{
    juce::Path p;
    juce::Path filled;
    auto at = [c] (float x, float y) { return juce::Point<float> (c.x + x, c.y + y); };
    switch (glyph)
    {
        case Glyph::chip:
            p.addRoundedRectangle (c.x - 3.5f, c.y - 3.5f, 7.0f, 7.0f, 1.5f);
            for (float x : { -2.4f, 0.0f, 2.4f })
            {
                p.startNewSubPath (at (x, -6.0f));
                p.lineTo (at (x, -3.5f));
                p.startNewSubPath (at (x, 3.5f));
                p.lineTo (at (x, 6.0f));
            }
            break;
        case Glyph::person:
            p.addEllipse (c.x - 2.4f, c.y - 5.6f, 4.8f, 4.8f);
            p.startNewSubPath (at (-4.6f, 5.4f));
            p.quadraticTo (at (0.0f, -0.6f), at (4.6f, 5.4f));
            break;
        case Glyph::flask:
            p.startNewSubPath (at (-1.6f, -5.2f));
            p.lineTo (at (-1.6f, -1.2f));
            p.lineTo (at (-4.4f, 4.6f));
            p.lineTo (at (4.4f, 4.6f));
            p.lineTo (at (1.6f, -1.2f));
            p.lineTo (at (1.6f, -5.2f));
            p.startNewSubPath (at (-3.0f, -5.2f));
            p.lineTo (at (3.0f, -5.2f));
            break;
        case Glyph::chat:
            p.addRoundedRectangle (c.x - 5.0f, c.y - 4.6f, 10.0f, 7.2f, 2.4f);
            filled.addTriangle (at (-2.4f, 2.2f), at (0.8f, 2.2f), at (-2.0f, 5.4f));
            break;
        case Glyph::key:
            p.addEllipse (c.x - 5.2f, c.y - 2.2f, 4.4f, 4.4f);
            p.startNewSubPath (at (-0.8f, 0.0f));
            p.lineTo (at (5.4f, 0.0f));
            p.startNewSubPath (at (2.6f, 0.0f));
            p.lineTo (at (2.6f, 3.0f));
            p.startNewSubPath (at (5.4f, 0.0f));
            p.lineTo (at (5.4f, 3.0f));
            break;
        case Glyph::shield:
            p.startNewSubPath (at (0.0f, -5.6f));
            p.lineTo (at (4.6f, -3.6f));
            p.lineTo (at (4.6f, 0.4f));
            p.quadraticTo (at (4.6f, 3.8f), at (0.0f, 5.8f));
            p.quadraticTo (at (-4.6f, 3.8f), at (-4.6f, 0.4f));
            p.lineTo (at (-4.6f, -3.6f));
            p.closeSubPath();
            break;
        case Glyph::restart:
            // Arc angles run clockwise from the top. From 0.6 to 5.6 radians leaves a gap of about
            // 1.3 radians, and the triangle below sits over the arc's start as the arrow's head.
            p.addCentredArc (c.x, c.y, 4.6f, 4.6f, 0.0f, 0.6f, 5.6f, true);
            filled.addTriangle (at (1.2f, -5.9f), at (4.8f, -4.4f), at (1.6f, -2.2f));
            break;
        case Glyph::stop:
            filled.addRoundedRectangle (c.x - 3.6f, c.y - 3.6f, 7.2f, 7.2f, 1.6f);
            break;
        case Glyph::pulse:
            p.startNewSubPath (at (-6.0f, 0.0f));
            for (auto [x, y] : { std::pair { -2.6f, 0.0f }, { -1.0f, -4.0f }, { 1.0f, 4.0f }, { 2.6f, 0.0f }, { 6.0f, 0.0f } })
                p.lineTo (at (x, y));
            break;
    }
    const auto ink = colour.brighter (0.25f).withAlpha (0.95f);
    g.setColour (ink);
    g.strokePath (p, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.fillPath (filled);
}

void drawBadge (juce::Graphics& g, juce::Rectangle<int> row, Glyph glyph, juce::Colour colour)
{
    // resized hides controls below this same height, so the badge disappears together with its
    // row.
    if (row.getHeight() < AgentConsole::minimumRowHeight)
        return;
    const float cy = (float) row.getY() + (float) row.getHeight() * 0.5f;
    const juce::Rectangle<float> box ((float) row.getX() + 8.0f, cy - 11.0f, 22.0f, 22.0f);
    g.setColour (colour.withAlpha (0.13f));
    g.fillRoundedRectangle (box, 6.0f);
    g.setColour (colour.withAlpha (0.2f));
    g.drawRoundedRectangle (box.reduced (0.5f), 6.0f, 1.0f);
    drawConsoleGlyph (g, glyph, { (float) row.getX() + 19.0f, cy }, colour);
}

void drawPanel (juce::Graphics& g, juce::Rectangle<int> r)
{
    // A panel that got no height from resized is skipped, so no stray outline is drawn.
    if (r.isEmpty())
        return;
    g.setColour (theme::base0.withAlpha (0.55f));
    g.fillRoundedRectangle (r.toFloat(), 9.0f);
    g.setColour (juce::Colours::white.withAlpha (0.05f));
    g.drawRoundedRectangle (r.toFloat().reduced (0.5f), 9.0f, 1.0f);
}

void drawConsoleHeader (juce::Graphics& g, juce::Rectangle<int> r, const juce::String& title, juce::Colour colour)
{
    if (r.getHeight() <= 0)
        return;
    g.setColour (colour.withAlpha (0.9f));
    g.fillRoundedRectangle ((float) r.getX(), (float) r.getY() + (float) r.getHeight() * 0.5f - 4.0f, 3.0f, 8.0f, 1.5f);
    g.setColour (theme::textDim.brighter (0.25f));
    g.setFont (theme::fontOf (9.0f, juce::Font::bold).withExtraKerningFactor (0.09f));
    g.drawText (title, r.withTrimmedLeft (10), juce::Justification::centredLeft, true);
}
} // namespace

AgentConsole::AgentConsole()
{
    // Without this the console could not take the keyboard focus, and keyPressed would not get
    // Escape.
    setWantsKeyboardFocus (true);
    modelBox.setTitle ("Producer model");
    modelBox.setTooltip ("the producer's model: AUTO = agent routing; an explicit pick rides EVERY ask (GPT = your local Codex "
                         "login; Grok = OpenRouter)");
    personaBox.setTitle ("Producer persona");
    personaBox.setTooltip ("the behavioral contract the producer works under");
    addAndMakeVisible (modelBox);
    addAndMakeVisible (personaBox);

    // The table holds the address of each callback member, not a copy. The callbacks are normally
    // assigned after construction, and a copy taken here would stay empty.
    struct Spec { juce::TextButton* button; const char* style; const char* tip; std::function<void()>* action; };
    const Spec specs[] {
        { &mockButton, "row", "zero-token mock producer - loop the UI without spending a cent", &onMock },
        { &seedButton, "segment", "while lit, compose asks start from a genre-shaped section skeleton", &onSkeletonSeed },
        { &labButton, "segment", "prompts make loop variations instead of full takes", &onLoopLab },
        { &crateButton, "segment", "keeper loops with provenance - audition, place, or delete", &onCrate },
        { &chatsButton, "row", "this project's conversations - reopen any of them", &onChats },
        { &keyButton, "row", "producer key (BYOK) - stored locally, never leaves this machine", &onApiKey },
        { &accountButton, "row", "log the DAW into its OWN Anthropic account, separate from Claude Code", nullptr },
        { &restartButton, "row", "restart the producer sidecar (state survives)", &onRestart },
        { &stopButton, "rowdanger", "stop the current run - staged work is KEPT", &onStop },
        { &crashButton, "row", "reveal the producer's black box (crash log)", &onCrashLog },
        { &constitutionButton, "row",
          "songs/.artist/constitution.md - the rules the producer reads on EVERY ask; your lines are sacred, the rest "
          "re-distills from your verdicts",
          &onConstitution },
        { &morningButton, "row", "what the night shift found (ingest, gold, constitution, law drafts) - lands in the chat",
          &onMorningReport },
    };
    for (const auto& s : specs)
    {
        s.button->setComponentID (s.style);
        s.button->setTooltip (s.tip);
        // A click must not flip the button by itself. The lit state comes from setAccountState, so
        // a button lights only when its state function says so.
        s.button->setClickingTogglesState (false);
        // The pointer is captured by value because the table and s are gone when the click comes,
        // while the member it points to lives as long as the console.
        auto* action = s.action;
        s.button->onClick = [this, action]
        {
            if (action != nullptr && *action)
                (*action)();
            // Asks for the states again right after the action, so the click's effect shows at
            // once.
            setAccountState();
        };
        addAndMakeVisible (s.button);
    }
    // Replaces the handler the loop has just set, because onAccount also takes the button as an
    // argument. That is why its table entry has no action. This must stay after the loop.
    accountButton.onClick = [this]
    {
        if (onAccount)
            onAccount (accountButton);
        setAccountState();
    };
    startTimer (700);
}

AgentConsole::~AgentConsole() { stopTimer(); }

// resized walks this list to hide squeezed rows, so a new button must be added here as well as to
// the constructor's table, or it would stay visible at any height.
juce::Array<juce::TextButton*> AgentConsole::buttons()
{
    return { &mockButton, &seedButton, &labButton, &crateButton, &chatsButton, &keyButton, &accountButton,
             &restartButton, &stopButton, &crashButton, &constitutionButton, &morningButton };
}

// A combo box keeps id 0 for no selection, so ids are positions plus one: position 2 is stored as
// id 3 and reported as 2 again. The box is filled without notifications, so loading the list does
// not count as a pick. With nothing selected the callback would get -1.
void AgentConsole::setModels (const juce::StringArray& labels, int selectedPosition)
{
    modelBox.clear (juce::dontSendNotification);
    for (int i = 0; i < labels.size(); ++i)
        modelBox.addItem (labels[i], i + 1);
    modelBox.setSelectedId (selectedPosition + 1, juce::dontSendNotification);
    modelBox.onChange = [this]
    {
        if (onModelPicked)
            onModelPicked (modelBox.getSelectedId() - 1);
    };
}

void AgentConsole::loadPersonas (const juce::File& personaFile, const juce::String& currentKey, const juce::File& root)
{
    personaBox.clear (juce::dontSendNotification);
    // Keys and descriptions are parallel to the box's items: entry i belongs to id i + 1. All
    // three must be cleared and filled together, or a pick would report another persona's key.
    personaKeys.clear();
    personaDescs.clear();
    const auto list = consolePersonaItems (readPersonas (personaFile, root), currentKey);
    for (size_t i = 0; i < list.items.size(); ++i)
    {
        personaKeys.add (list.items[i].key);
        personaDescs.add (list.items[i].desc);
        personaBox.addItem (list.items[i].label, (int) i + 1);
    }
    personaBox.setSelectedId (list.selected + 1, juce::dontSendNotification);
    personaBox.setTooltip (personaTooltip (personaDescs[list.selected]));
    personaBox.onChange = [this]
    {
        // No selection gives -1 here. The range checks then leave the description empty and report
        // no pick.
        const int i = personaBox.getSelectedId() - 1;
        personaBox.setTooltip (personaTooltip (juce::isPositiveAndBelow (i, personaDescs.size()) ? personaDescs[i] : juce::String()));
        if (juce::isPositiveAndBelow (i, personaKeys.size()) && onPersonaPicked)
            onPersonaPicked (personaKeys[i], personaBox.getText());
    };
}

// Brings buttons, run clock and picture in line with the state functions. It sends no
// notifications, so it can be called repeatedly without setting off a button's action.
void AgentConsole::setAccountState()
{
    mockButton.setToggleState (probe (isMock), juce::dontSendNotification);
    seedButton.setToggleState (probe (isSkeletonSeed), juce::dontSendNotification);
    labButton.setToggleState (probe (isLoopLab), juce::dontSendNotification);
    stopButton.setEnabled (probe (canStop));
    crashButton.setEnabled (probe (hasCrashLog));
    accountButton.setButtonText (probe (isAccountArmed) ? "DAW ACCOUNT - ARMED (its own login)" : "DAW ACCOUNT - LOG IN...");

    const bool running = probe (isRunActive);
    // The start time is taken only on the change from idle to running; later calls during the same
    // run keep it. The clock therefore counts from when the console first noticed the run.
    if (running && ! busyShown)
        busySince = theme::nowMs();
    busyShown = running;
    // Repaints even when nothing has changed, because the elapsed time in the status strip has to
    // move on.
    repaint (card.expanded (2));
}

// Mock wins over alive. paint picks the status colour and the halo by comparing these exact words,
// so a changed word must be changed there too.
juce::String AgentConsole::agentStateWord() const
{
    return probe (isMock) ? "MOCK" : probe (isAlive) ? "LIVE" : "DOWN";
}

juce::String AgentConsole::runText() const
{
    // busySince means something only once setAccountState has seen the run, so until then the text
    // stays idle instead of counting from an old start.
    if (! probe (isRunActive) || ! busyShown)
        return "IDLE";
    const auto elapsed = theme::nowMs() - busySince;
    // 65000 ms gives 1 and 5, shown as 1:05; the padding keeps the seconds at two digits. Minutes
    // are not turned into hours.
    return "COMPOSING  " + juce::String (elapsed / 60000) + ":" + juce::String ((elapsed / 1000) % 60).paddedLeft ('0', 2);
}

void AgentConsole::resized()
{
    const int W = getWidth(), H = getHeight();
    if (W <= 0)
        return;

    // The card's right edge lines up with the anchor's, with at least 8 px kept on both sides
    // where the width allows it. With W at 1200, an anchor ending at 1000 gives left 560; one
    // ending at 1195 would give 755 but is held at 752.
    int left = 8;
    if (anchor.getRight() - 440 > 7)
        left = std::min (anchor.getRight() - 440, std::max (8, W - 448));
    // The card hangs 6 px below the anchor and moves up when 640 px would not fit. With H at 900
    // and an anchor bottom of 40 the top is 46; with H at 600 it is 8 and the height shrinks to
    // 584.
    const int top = std::min (std::max (8, H - 648), anchor.getBottom() + 6);
    card = { left, top, 440, std::max (0, std::min (640, H - top - 8)) };
    const int c = left + 16, innerW = 408;

    int y = top + 13;
    // 13 px stay free above and below. take hands out height from the top until the budget is used
    // up, after which areas come out with height 0, never negative. The full layout asks for 606
    // px and a 640 px card offers 614. A 584 px card offers 558, so the session panel at the end
    // gets 154 instead of 202. The order of the calls is thus the order of priority.
    int budget = std::max (0, card.getHeight() - 26);
    auto take = [&] (int wanted)
    {
        const int h = std::max (0, std::min (wanted, budget));
        budget -= h;
        const juce::Rectangle<int> r (c, y, innerW, h);
        y += h;
        return r;
    };
    titleArea = take (24);
    take (8);
    statusArea = take (50);
    take (10);
    brainHeader = take (18);
    take (4);
    brainPanel = take (112);
    take (10);
    tasteHeader = take (18);
    take (4);
    tastePanel = take (34);
    take (6);
    reportPanel = take (74);
    take (10);
    sessionHeader = take (18);
    take (4);
    sessionPanel = take (202);

    // Does inside a panel what take does for the card: rows from the top, the last ones squeezed
    // first. Of the 154 px session panel 144 are usable, which gives four rows of 32, one of 16
    // and one of 0.
    auto rowsOf = [c] (juce::Rectangle<int> panel)
    {
        struct Rows
        {
            int x, y, left;
            juce::Rectangle<int> next (int wanted)
            {
                const int h = std::max (0, std::min (wanted, left));
                left -= h;
                const juce::Rectangle<int> r (x, y, 396, h);
                y += h;
                return r;
            }
        };
        return Rows { c + 6, panel.getY() + 5, std::max (0, panel.getHeight() - 10) };
    };

    auto brain = rowsOf (brainPanel);
    modelRow = brain.next (34);
    personaRow = brain.next (34);
    // The mock row takes what is left, which is 34 px at full height, since 112 less 10 makes
    // three such rows.
    mockRow = brain.next (brain.left);
    // These columns must not overlap: the badge ends at c + 36, the label runs from c + 46 to c +
    // 112 and the box starts at c + 116.
    modelLabelArea = { c + 46, modelRow.getY(), 66, modelRow.getHeight() };
    personaLabelArea = { c + 46, personaRow.getY(), 66, personaRow.getHeight() };
    modelBox.setBounds (c + 116, modelRow.getY() + 4, 282, std::max (0, modelRow.getHeight() - 8));
    personaBox.setBounds (c + 116, personaRow.getY() + 4, 282, std::max (0, personaRow.getHeight() - 8));
    mockButton.setBounds (mockRow);

    juce::TextButton* taste[] { &seedButton, &labButton, &crateButton };
    // Three segments of 134 px fill the 408 px panel with 3 px left at each side.
    for (int i = 0; i < 3; ++i)
        taste[i]->setBounds (c + 3 + 134 * i, tastePanel.getY() + 3, 134, std::max (0, tastePanel.getHeight() - 6));

    auto report = rowsOf (reportPanel);
    constitutionButton.setBounds (report.next (32));
    morningButton.setBounds (report.next (32));

    auto session = rowsOf (sessionPanel);
    for (auto* b : { &chatsButton, &keyButton, &accountButton, &restartButton, &stopButton, &crashButton })
        b->setBounds (session.next (32));

    // A row squeezed below a readable height is hidden rather than shown as a cut-off sliver.
    for (auto* b : buttons())
        b->setVisible (b->getHeight() >= minimumRowHeight);
    // The boxes are judged by their row's height, as they are 8 px lower than the row and would
    // otherwise vanish before its badge does.
    modelBox.setVisible (modelRow.getHeight() >= minimumRowHeight);
    personaBox.setVisible (personaRow.getHeight() >= minimumRowHeight);
}

void AgentConsole::mouseDown (const juce::MouseEvent& e)
{
    // Only a click outside the card closes. Clicks on the controls go to those children, and a
    // click on the card's bare surface does nothing. The callback comes last, so no member is used
    // after it.
    if (! card.contains (e.getPosition()) && onClose)
        onClose();
}

bool AgentConsole::keyPressed (const juce::KeyPress& key)
{
    if (key != juce::KeyPress::escapeKey)
        return false;
    if (onClose)
        onClose();
    // Escape counts as handled even when no onClose is set, so it does not travel on to the
    // parent.
    return true;
}

void AgentConsole::paint (juce::Graphics& g)
{
    // 1. Backdrop.
    if (backdrop != nullptr && backdrop->isValid())
    {
        // A picture of the same size is copied pixel for pixel; otherwise it is stretched to fill
        // the console. With no valid picture a dark veil is drawn instead.
        if (backdrop->getWidth() == getWidth() && backdrop->getHeight() == getHeight())
            g.drawImageAt (*backdrop, 0, 0);
        else
        {
            g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
            g.drawImage (*backdrop, getLocalBounds().toFloat());
        }
    }
    else
    {
        g.setColour (juce::Colours::black.withAlpha (0.45f));
        g.fillRect (getLocalBounds());
    }
    if (card.isEmpty())
        return;

    // 2. The card and 3. its title with the sparkle.
    theme::drawRaisedCard (g, theme::base2, card.toFloat(), 12.0f, 1.0f);
    g.setColour (theme::text);
    g.setFont (theme::labelFont (11.0f));
    g.drawText ("AGENT CONSOLE", titleArea, juce::Justification::centredLeft, true);
    if (titleArea.getHeight() > 0)
    {
        const juce::Point<float> s ((float) titleArea.getRight() - 9.0f, (float) titleArea.getY() + 11.0f);
        juce::Path star;
        // The control points lie only 0.896 px from the centre, which pulls the four sides inward
        // and leaves four sharp tips 7 px out.
        const float r = 7.0f, k = 0.896f;
        star.startNewSubPath (s.x, s.y - r);
        star.quadraticTo (s.x + k, s.y - k, s.x + r, s.y);
        star.quadraticTo (s.x + k, s.y + k, s.x, s.y + r);
        star.quadraticTo (s.x - k, s.y + k, s.x - r, s.y);
        star.quadraticTo (s.x - k, s.y - k, s.x, s.y - r);
        star.closeSubPath();
        g.setColour (theme::lilac);
        g.fillPath (star);
    }

    // 4. Status strip.
    if (statusArea.getHeight() > 0)
    {
        const auto a = statusArea.toFloat();
        const float x = a.getX(), y = a.getY(), w = a.getWidth(), h = a.getHeight();
        g.setColour (theme::base0.withAlpha (0.85f));
        g.fillRoundedRectangle (a, 8.0f);
        g.setColour (juce::Colours::white.withAlpha (0.07f));
        g.drawRoundedRectangle (a.reduced (0.5f), 8.0f, 1.0f);

        const auto word = agentStateWord();
        const auto colour = word == "MOCK" ? theme::orange : word == "LIVE" ? theme::green : theme::pink;
        g.setColour (colour.withAlpha (0.8f));
        g.fillRoundedRectangle (x + 1.5f, y + 6.0f, 2.5f, std::max (0.0f, h - 12.0f), 1.25f);
        // The 13 px halo shares its centre with the 7 px dot below, and only the down state goes
        // without it.
        if (word != "DOWN")
        {
            g.setColour (colour.withAlpha (0.3f));
            g.fillEllipse (x + 9.0f, y + 6.0f, 13.0f, 13.0f);
        }
        g.setColour (colour);
        g.fillEllipse (x + 12.0f, y + 9.0f, 7.0f, 7.0f);
        g.setFont (theme::labelFont (9.0f));
        g.setColour (theme::text.withAlpha (0.92f));
        g.drawText (word, juce::Rectangle<float> (x + 26.0f, y + 5.0f, 60.0f, 14.0f), juce::Justification::centredLeft, false);

        if (probe (isRunActive))
        {
            g.setColour (theme::lilac.withAlpha (0.3f));
            g.fillEllipse (x + 95.0f, y + 6.0f, 13.0f, 13.0f);
            g.setColour (theme::lilac);
            g.fillEllipse (x + 98.0f, y + 9.0f, 7.0f, 7.0f);
            // The colour set last in each branch is the one runText is drawn with below.
            g.setColour (theme::lilac.brighter (0.2f));
        }
        else
        {
            g.setColour (theme::textFaint.withAlpha (0.5f));
            g.fillEllipse (x + 98.0f, y + 9.0f, 7.0f, 7.0f);
            g.setColour (theme::textDim);
        }
        g.drawText (runText(), juce::Rectangle<float> (x + 112.0f, y + 5.0f, 160.0f, 14.0f), juce::Justification::centredLeft, false);

        const auto model = modelLabel ? modelLabel() : juce::String ("AUTO");
        const auto genre = genreLabel ? genreLabel() : juce::String ("(auto)");
        g.setFont (theme::labelFont (8.0f));
        g.setColour (theme::textFaint);
        g.drawText ("MODEL  " + model.toUpperCase() + "     GENRE  " + genre.toUpperCase() + "     PERSONA  "
                        + personaBox.getText().toUpperCase(),
                    juce::Rectangle<float> (x + 12.0f, y + 28.0f, std::max (0.0f, w - 24.0f), 14.0f),
                    juce::Justification::centredLeft, true);
    }

    // 5. Section headers, 6. panels.
    drawConsoleHeader (g, brainHeader, "THE BRAIN", theme::accent);
    drawConsoleHeader (g, tasteHeader, "THE TASTE", theme::lilac);
    drawConsoleHeader (g, sessionHeader, "THE SESSION", theme::green);
    for (auto r : { brainPanel, tastePanel, reportPanel, sessionPanel })
        drawPanel (g, r);

    // 7. Row badges.
    drawBadge (g, modelRow, Glyph::chip, theme::accent);
    drawBadge (g, personaRow, Glyph::person, theme::lilac);
    drawBadge (g, mockRow, Glyph::flask, theme::orange);
    // Button rows use the button's own bounds. A parent paints before its children, so badges,
    // separators, chevrons and the switch show only where the button's own drawing leaves them
    // uncovered.
    drawBadge (g, constitutionButton.getBounds(), Glyph::person, theme::lilac);
    drawBadge (g, morningButton.getBounds(), Glyph::pulse, theme::violet);
    drawBadge (g, chatsButton.getBounds(), Glyph::chat, theme::accent);
    drawBadge (g, keyButton.getBounds(), Glyph::key, theme::orange);
    drawBadge (g, accountButton.getBounds(), Glyph::shield, theme::green);
    drawBadge (g, restartButton.getBounds(), Glyph::restart, theme::textDim);
    // The enabled flags come from setAccountState; a disabled row gets a darker badge.
    drawBadge (g, stopButton.getBounds(), Glyph::stop, stopButton.isEnabled() ? theme::pink : theme::pink.darker (0.55f));
    drawBadge (g, crashButton.getBounds(), Glyph::pulse, crashButton.isEnabled() ? theme::textFaint : theme::textFaint.darker (0.45f));

    // 8. Row labels.
    g.setFont (theme::labelFont (8.5f));
    g.setColour (theme::textFaint);
    g.drawText ("MODEL", modelLabelArea, juce::Justification::centredLeft, true);
    g.drawText ("PERSONA", personaLabelArea, juce::Justification::centredLeft, true);

    // 9. The mock switch.
    if (mockRow.getHeight() >= minimumRowHeight)
    {
        // Only a picture: the click lands on mockButton, which covers the whole row. The 14 px
        // knob keeps 1.5 px from the track's edge, so it sits at 1.5 when off and at 34 - 14 - 1.5
        // = 18.5 when on.
        const juce::Rectangle<float> track ((float) mockRow.getRight() - 44.0f, (float) mockRow.getCentreY() - 8.5f, 34.0f, 17.0f);
        if (mockButton.getToggleState())
        {
            g.setColour (theme::orange.withAlpha (0.3f));
            g.fillRoundedRectangle (track.expanded (2.0f), 10.5f);
            g.setGradientFill (juce::ColourGradient (theme::orange.brighter (0.1f), track.getX(), track.getY(),
                                                     theme::orange.darker (0.12f), track.getX(), track.getBottom(), false));
            g.fillRoundedRectangle (track, 8.5f);
            g.setColour (theme::base0);
            g.fillEllipse (track.getX() + 18.5f, track.getY() + 1.5f, 14.0f, 14.0f);
        }
        else
        {
            g.setColour (theme::base0);
            g.fillRoundedRectangle (track, 8.5f);
            g.setColour (juce::Colours::white.withAlpha (0.1f));
            g.drawRoundedRectangle (track.reduced (0.5f), 8.5f, 1.0f);
            g.setColour (theme::textFaint.brighter (0.2f));
            g.fillEllipse (track.getX() + 1.5f, track.getY() + 1.5f, 14.0f, 14.0f);
        }
    }

    // 10. Separators and 11. chevrons.
    g.setColour (juce::Colours::white.withAlpha (0.045f));
    // The line runs along a row's top edge, so the first row of each panel, chats and
    // constitution, is not in the list. It starts 40 px in, clear of the badge.
    for (auto* b : { &keyButton, &accountButton, &restartButton, &stopButton, &crashButton, &morningButton })
        if (b->isVisible())
            g.drawHorizontalLine (b->getY(), (float) b->getX() + 40.0f, (float) b->getRight() - 8.0f);
    for (auto* b : { &chatsButton, &keyButton, &accountButton, &crashButton, &constitutionButton, &morningButton })
    {
        if (! b->isVisible())
            continue;
        const float px = (float) b->getRight() - 16.0f, cy = (float) b->getBounds().getCentreY();
        juce::Path chevron;
        chevron.startNewSubPath (px - 2.2f, cy - 3.6f);
        chevron.lineTo (px + 1.4f, cy);
        chevron.lineTo (px - 2.2f, cy + 3.6f);
        g.setColour (theme::textFaint.withAlpha (0.7f));
        g.strokePath (chevron, juce::PathStrokeType (1.6f));
    }

    // 12. Footer.
    g.setFont (theme::labelFont (7.5f));
    g.setColour (theme::textFaint.withAlpha (0.75f));
    // The footer has no share in the height budget and hangs 6 px below the session panel. In a
    // 640 px card that panel ends 619 px down and the footer 639 px down.
    g.drawText ("'/'  =  COMMAND PALETTE - EVERY VERB, TYPED",
                juce::Rectangle<int> (card.getX() + 16, sessionPanel.getBottom() + 6, card.getWidth() - 32, 14),
                juce::Justification::centred, true);
}

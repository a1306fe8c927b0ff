/*
 * Connects a JUCE component tree to the chat model: model callbacks come back as layout and
 * repaint calls, while mouse, key and menu events go the other way. A change in the transcript
 * reaches layoutEntries, which sizes the scrolled content, places the card components and keeps
 * the view at the bottom while `pinned` is set. The viewport's `suppress` flag separates scrolling
 * done by this code from scrolling by the user, and pinCheck acts on the latter alone. Painting
 * splits into still layers, kept as keyed pictures, and the moving run status, drawn with the
 * current time. All of it shares the one model, so it has to stay on the message thread.
 */
#include "chat/ChatPanel.h"
#include "theme/PaintKey.h"
#include "theme/FacePicture.h"
#include "chat/TranscriptPainter.h"
#include "chat/TranscriptPicture.h"
#include "theme/Fonts.h"
#include "theme/Palette.h"

ChatPanel::ChatPanel (mivodaw::studio::PanelContext& c) : createdMs (theme::nowMs()), context (c)
{
    // Each forwarder looks up the panel's own callback when it is called, so the window may
    // install or replace those after construction, and an empty one is skipped.
    model.onAudition = [this] { if (onAudition) onAudition(); };
    model.onKeep = [this] { if (onKeep) onKeep(); };
    model.onPass = [this] { if (onPass) onPass(); };
    model.onPlayRenderedTake = [this] { if (onPlayRenderedTake) onPlayRenderedTake(); };
    model.onRetry = [this] { if (onRetry) onRetry(); };
    model.onMakeTrack = [this] (int n) { if (onMakeTrack) onMakeTrack (n); };
    model.onPlayBlindTake = [this] (const juce::String& f) { if (onPlayBlindTake) onPlayBlindTake (f); };
    model.onPickVariant = [this] (const juce::String& l) { if (onPickVariant) onPickVariant (l); };
    model.onCardRemoved = [this] (juce::Component* card) { if (onCardRemoved) onCardRemoved (card); };
    model.onLayout = [this] { layoutEntries(); };
    model.onRepaint = [this]
    {
        content.repaint();
        wakeTicks(); // a flash may have started
    };

    addChildComponent (pill);
    // False leaves ownership here: the content is a member, and the viewport must not delete it.
    viewport.setViewedComponent (&content, false);
    viewport.setScrollBarsShown (true, false);
    addAndMakeVisible (viewport);
    viewport.onScroll = [this] { pinCheck(); };
    pill.onClick = [this] { jumpToLatest(); };
    // Without this the focus grab in mouseDown would have no effect and keyPressed would get no
    // copy, select-all or Escape keys.
    content.setWantsKeyboardFocus (true);
    wakeTicks();
}

// The 24 Hz timer animates the run status, its fade and the copied flash; it
// stops once none of them moves and starts again with the next change.
void ChatPanel::wakeTicks()
{
    // Starting a running timer resets its countdown, so a fast series of changes could keep
    // postponing the next tick; hence the check.
    if (! isTimerRunning())
        startTimerHz (24);
}

chatpaint::TranscriptPicture& chatpaint::transcriptPictureOf (const ChatPanel& panel) { return panel.transcriptPicture; }

ChatPanel::~ChatPanel()
{
    stopTimer();
    // The cards go with their entries; nobody is told.
    model.onCardRemoved = nullptr;
    // The model is declared before the viewport and the content, so it is destroyed after them. A
    // callback fired during its destruction would reach components that are already gone.
    model.onLayout = nullptr;
    model.onRepaint = nullptr;
}

//==============================================================================
void ChatPanel::addLine (int kind, const juce::String& text, const juce::StringArray& items) { model.addLine (kind, text, items); }

void ChatPanel::setStreamingText (const juce::String& text, bool thinking) { model.setStreamingText (text, thinking); }

void ChatPanel::setEntryLevels (int kind, const std::vector<float>& levels) { model.setEntryLevels (kind, levels); }

void ChatPanel::addCard (std::unique_ptr<juce::Component> card, int height)
{
    // A null card is dropped here because the next step dereferences it. The card becomes a child
    // of the content while the pointer is still held; after the move `card` is empty. The model's
    // entry then owns it, and the content is merely its parent.
    if (card == nullptr)
        return;
    content.addAndMakeVisible (*card);
    model.addCard (std::move (card), height);
}

void ChatPanel::setBusy (bool b)
{
    if (busy == b)
        return;
    // `busy` is a reference to the model's flag, so this assignment is what makes animating() true
    // and keeps the timer running after the wake below.
    busy = b;
    repaint();
    wakeTicks();
}

//==============================================================================
void ChatPanel::resized()
{
    // The docked header takes 32 pixels, the floating status leaves a 4 pixel gap. A docked panel
    // of 400 by 600 gives a viewport 568 high at y 32, and a transcript width of 388.
    const int top = floatingStatus ? 4 : 32;
    // A resize is not the user scrolling: the view stays pinned through it.
    viewport.suppress = true;
    viewport.setBounds (0, top, getWidth(), std::max (0, getHeight() - top));
    viewport.suppress = false;
    pill.setBounds (getWidth() - 106, getHeight() - 32, 92, 22);
    // The width has to be set before the entries are laid out, since their text wraps to it.
    model.width = ChatModel::transcriptWidth (viewport.getWidth());
    model.layoutAllEntries();
}

void ChatPanel::layoutEntries()
{
    const int visible = std::max (0, viewport.getMaximumVisibleHeight());
    // Resizing the content moves the visible area. Unsuppressed, a new entry 150 high would leave
    // the bottom more than 100 pixels away, and pinCheck would unpin the view before it could
    // follow.
    viewport.suppress = true;
    // Pads a short transcript down to the bottom edge. With 500 visible and a totalHeight of 306
    // the pad is 180, the content is 500 high and the first entry starts at 188; with a
    // totalHeight of 906 the pad is 0 and the content is 920 high.
    model.topPad = std::max (0.0f, (float) visible - (model.totalHeight + 14));
    content.setSize (model.width, std::max ((int) model.totalHeight + 14, visible));

    float y = 8 + model.topPad;
    for (auto& e : model.entries)
    {
        // A card sits 4 pixels below its entry's top and is 12 shorter than the entry: an entry
        // 120 high gives a card of 108. The minimum sizes keep it usable in a very narrow panel.
        if (e.card != nullptr)
            e.card->setBounds (24, (int) y + 4, std::max (40, content.getWidth() - 34), std::max (32, (int) e.height - 12));
        y += e.height;
    }
    content.repaint();
    if (pinned)
        viewport.setViewPosition (0, std::max (0, content.getHeight() - viewport.getHeight()));
    viewport.suppress = false;
    // The scroll callback was suppressed above, so the pill is brought in line with `pinned` here.
    pill.setVisible (! pinned);
}

void ChatPanel::PinViewport::visibleAreaChanged (const juce::Rectangle<int>&)
{
    if (! suppress && onScroll)
        onScroll();
}

void ChatPanel::pinCheck()
{
    // Distance from the lower edge of the view to the end of the content. With content 920 and a
    // viewport of 500, scrolling to 320 leaves 100 and still counts as pinned; at 300 it is 120,
    // so the view unpins and the pill appears.
    const int distance = content.getHeight() - (viewport.getHeight() + viewport.getViewPositionY());
    const bool near = distance <= 100;
    if (near != pinned)
    {
        pinned = near;
        pill.setVisible (distance > 100);
    }
}

void ChatPanel::jumpToLatest()
{
    // Set by hand because the scroll below is suppressed and pinCheck will not run. Later layouts
    // then follow the newest entry again.
    pinned = true;
    pill.setVisible (false);
    viewport.suppress = true;
    viewport.setViewPosition (0, std::max (0, content.getHeight() - viewport.getHeight()));
    viewport.suppress = false;
}

void ChatPanel::timerCallback()
{
    const auto now = theme::nowMs();
    const auto r = model.tick (now);
    // The model reports which areas moved, so a tick repaints just the bottom 118 pixels, the 32
    // pixel header strip or the content.
    if (r.band)
        repaint (0, std::max (0, getHeight() - 118), getWidth(), 118);
    if (r.header)
        repaint (0, 0, getWidth(), 32);
    if (r.content)
        content.repaint();
    if (! model.animating())
        stopTimer();
}

//==============================================================================
void ChatPanel::paint (juce::Graphics& g)
{
    // In floating mode the viewport covers nearly the whole panel, so the status is drawn in
    // paintOverChildren instead.
    if (floatingStatus)
        return;
    chatpaint::HeaderState hs { headerNote, viewport.getViewPositionY() > 0, (float) viewport.getViewPositionY(), createdMs };
    const auto bounds = getLocalBounds().toFloat();
    // The still layers go through the stored picture under their key; the run status is drawn
    // after it on each paint, so its motion does not enter the picture.
    picture.draw (g, *this, chatpaint::panelStillKey (model, hs), [&] (juce::Graphics& pg) { chatpaint::paintPanelStill (pg, bounds, model, hs); });
    chatpaint::paintPanelRun (g, bounds, model, theme::nowMs());
}

void ChatPanel::paintOverChildren (juce::Graphics& g)
{
    if (! floatingStatus)
        return;
    chatpaint::HeaderState hs { headerNote, viewport.getViewPositionY() > 0, (float) viewport.getViewPositionY(), createdMs };
    chatpaint::paintFloatingStatus (g, getLocalBounds().toFloat(), model, hs, theme::nowMs());
}

void ChatPanel::JumpPill::paintButton (juce::Graphics& g, bool over, bool)
{
    const auto b = getLocalBounds().toFloat();
    // The half-pixel inset puts the one-pixel outline on pixel centres, which keeps it sharp and
    // inside the bounds.
    const juce::Rectangle<float> r (b.getX() + 0.5f, b.getY() + 0.5f, std::max (0.0f, b.getWidth() - 1), std::max (0.0f, b.getHeight() - 1));
    g.setColour (theme::base4.withAlpha (over ? 0.94f : 0.8f));
    g.fillRoundedRectangle (r, 11);
    g.setColour (theme::accent.withAlpha (over ? 0.85f : 0.5f));
    g.drawRoundedRectangle (r, 11, 1);
    g.setColour (theme::text.withAlpha (0.92f));
    g.setFont (theme::labelFont (8.5f));
    g.drawText (juce::String::charToString ((juce::juce_wchar) 0x2193) + "  LATEST", getLocalBounds(), juce::Justification::centred, false);
}

//==============================================================================
ChatPanel::Content::Content (ChatPanel& o) : owner (o) {}

void ChatPanel::Content::paint (juce::Graphics& g)
{
    chatpaint::TranscriptView view;
    view.visibleTop = (float) owner.viewport.getViewPositionY();
    view.hasPlayRendered = owner.onPlayRenderedTake != nullptr;
    view.now = theme::nowMs();
    // A content that is not opaque has its parents painted behind it by JUCE, so the transcript
    // alone is enough. The paths further down must fill the background themselves.
    if (! isOpaque())
    {
        chatpaint::paintTranscript (g, owner.model, view);
        return;
    }
    // The content's origin in panel coordinates. With the viewport at y 32 and scrolled by 300 it
    // is -268, so moving the origin by `-offset` puts the panel's top at content y 268, where it
    // lies on screen.
    const auto offset = owner.getLocalPoint (this, juce::Point<int>());
    const chatpaint::HeaderState hs { owner.headerNote, owner.viewport.getViewPositionY() > 0, (float) owner.viewport.getViewPositionY(),
                                      owner.createdMs };
    const auto panelBounds = owner.getLocalBounds().toFloat();
    auto paintStill = [&] (juce::Graphics& pg) { chatpaint::paintPanelStill (pg, panelBounds, owner.model, hs); };
    if (! owner.isOpaque() || owner.floatingStatus)
    {
        // The panel was made see-through without this (until the window's
        // layout pass follows): what lies under a see-through panel, then the transcript.
        theme::drawBackdropUnder (g, *this);
        if (! owner.floatingStatus)
        {
            // Restores the origin after the still layers, as the transcript is drawn in content
            // coordinates.
            const juce::Graphics::ScopedSaveState keep (g);
            g.setOrigin (-offset);
            paintStill (g);
        }
        chatpaint::paintTranscript (g, owner.model, view);
        return;
    }
    // The visible part, over the part of the panel's stored picture under it.
    // Keyed on what that part shows: the panel's still layers, the window's
    // backdrop under the panel and where the visible part lies in it.
    const auto stillKey = chatpaint::panelStillKey (owner.model, hs);
    juce::Rectangle<int> inHost;
    const auto* host = theme::findBackdropHost (owner, inHost);
    // Scrolling alone changes this key: going from 300 to 310 moves `offset.y` from -268 to -278,
    // and a different part of the backdrop lies underneath.
    const auto under = theme::PaintKey()
                           .add (stillKey)
                           .add (host != nullptr ? host->backdropStamp() : (std::uint64_t) 0)
                           .add (inHost)
                           .add (offset.x)
                           .add (offset.y)
                           .value;
    chatpaint::transcriptPictureOf (owner).draw (g, owner.model, view, owner.viewport.getViewArea().getIntersection (getLocalBounds()), under,
                                                 [&] (juce::Graphics& pg)
                                                 {
                                                     const juce::Graphics::ScopedSaveState keep (pg);
                                                     pg.setOrigin (-offset);
                                                     // Uses the same picture and key as ChatPanel::paint,
                                                     // so both places have to build the header state
                                                     // alike to share one stored picture.
                                                     owner.picture.draw (pg, owner, stillKey, paintStill);
                                                 });
}

void ChatPanel::Content::mouseMove (const juce::MouseEvent& e)
{
    const auto cursor = owner.model.hover (e.position.x, e.position.y);
    setMouseCursor (cursor == ChatModel::Cursor::pointing ? juce::MouseCursor::PointingHandCursor
                    : cursor == ChatModel::Cursor::text   ? juce::MouseCursor::IBeamCursor
                                                          : juce::MouseCursor::NormalCursor);
}

void ChatPanel::Content::mouseExit (const juce::MouseEvent&)
{
    owner.model.exit();
    setMouseCursor (juce::MouseCursor::NormalCursor);
}

void ChatPanel::Content::mouseDown (const juce::MouseEvent& e)
{
    // JUCE asserts when a component that is not showing grabs the focus.
    if (isShowing())
        grabKeyboardFocus();
    if (owner.model.press (e.position.x, e.position.y, e.getNumberOfClicks(), e.mods.isPopupMenu()))
        showContextMenu (e);
}

void ChatPanel::Content::mouseDrag (const juce::MouseEvent& e)
{
    if (! owner.model.selecting)
        return;
    owner.model.drag (e.position.x, e.position.y);
    // autoScroll expects viewport coordinates. It starts within 24 pixels of an edge and moves at
    // most 12 per call; this scroll is not suppressed, so dragging a selection upwards can unpin
    // the view.
    const auto p = owner.viewport.getLocalPoint (this, e.getPosition());
    owner.viewport.autoScroll (p.x, p.y, 24, 12);
}

void ChatPanel::Content::mouseUp (const juce::MouseEvent& e)
{
    owner.model.release (e.position.x, e.position.y, e.mods.isPopupMenu());
}

bool ChatPanel::Content::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Combinations with Shift or Alt are left alone. A false result, also when there was nothing
    // to copy or clear, lets JUCE offer the key to the parent components.
    const bool plainCtrl = mods.isCtrlDown() && ! mods.isShiftDown() && ! mods.isAltDown();
    if (plainCtrl && (key.getKeyCode() == 'C' || key.getKeyCode() == 'c'))
        return owner.model.copySelection();
    if (plainCtrl && (key.getKeyCode() == 'A' || key.getKeyCode() == 'a'))
        return owner.model.selectAll();
    if (key == juce::KeyPress::escapeKey)
        return owner.model.escape();
    return false;
}

void ChatPanel::Content::showContextMenu (const juce::MouseEvent& e)
{
    int entry = -1;
    const auto items = owner.model.menuItems (e.position.y, entry);
    // The menu answers asynchronously, and the panel may be deleted while it is open; the safe
    // pointer then reads as null and the result is dropped.
    juce::Component::SafePointer<Content> safe (this);
    auto handler = [safe, entry] (int result)
    {
        if (safe == nullptr || result == 0)
            return;
        safe->owner.model.menuResult (result, entry);
    };
    if (owner.showMenu)
    {
        owner.showMenu (items, handler);
        return;
    }
    juce::PopupMenu menu;
    for (auto& item : items)
    {
        // Id 0 marks a separator. It is also the result of a dismissed menu, which the handler
        // ignores, so a selectable item needs a nonzero id.
        if (item.id == 0)
            menu.addSeparator();
        else
            menu.addItem (item.id, item.text, item.enabled);
    }
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea ({ e.getScreenX(), e.getScreenY(), 1, 1 }), handler);
}

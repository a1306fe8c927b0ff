// The note-operation menu (ctrl + right-click on a note): every operation,
// the selection helpers, the chord stamp and the pocket. The model builds it
// as a menu plus one action per item; the component shows it without
// blocking and runs the chosen action while the roll still exists.
#include "roll/RollModel.h"

namespace mivodaw::roll
{
// A clicked note outside the selection becomes the whole selection before the menu is built; a
// note already selected leaves the selection alone, and so does a negative index. The actions
// capture this and run after the method has returned, so the model must still exist then.
RollModel::OpsMenu RollModel::buildOpsMenu (int noteIndex)
{
    const auto* n = notes();
    if (noteIndex >= 0 && selection.count ((std::size_t) noteIndex) == 0)
    {
        selection = { (std::size_t) noteIndex };
        activeNote = noteIndex;
    }
    OpsMenu ops;
    // Ids and actions share one numbering. The action is stored first, so size() - 1 is its index:
    // the first item gets firstId, the second firstId + 1. Submenu items go into the same list and
    // a disabled item takes a slot too, so id minus firstId finds the action wherever its item
    // sits.
    const auto add = [&ops] (juce::PopupMenu& into, const juce::String& caption, std::function<void()> run,
                             bool enabled = true, bool ticked = false)
    {
        ops.actions.push_back (std::move (run));
        into.addItem (OpsMenu::firstId + (int) ops.actions.size() - 1, caption, enabled, ticked);
    };
    auto& menu = ops.menu;

    juce::PopupMenu quantize;
    add (quantize, "100% (Q)", [this] { quantizeNotes (1.0); });
    add (quantize, "75%", [this] { quantizeNotes (0.75); });
    add (quantize, "50% (shift+Q)", [this] { quantizeNotes (0.5); });
    add (quantize, "25%", [this] { quantizeNotes (0.25); });
    // JUCE takes the submenu by value, so its items have to be added before this call.
    menu.addSubMenu ("Quantize to grid", quantize);
    add (menu, "Humanize (H)", [this] { humanizeNotes(); });
    add (menu, "Legato (ctrl+L)", [this] { legato(); });
    add (menu, "Mirror pitch", [this] { mirrorNotes(); });
    add (menu, "Retrograde", [this] { retrogradeNotes(); });
    add (menu, "Stretch x2", [this] { stretchNotes (2.0); });
    add (menu, "Stretch /2", [this] { stretchNotes (0.5); });
    add (menu, "Velocity ramp up", [this] { velocityRamp (true); });
    add (menu, "Velocity ramp down", [this] { velocityRamp (false); });
    juce::PopupMenu strum;
    add (strum, "Strum up 15ms", [this] { strumNotes (true, 15); });
    add (strum, "Strum up 35ms", [this] { strumNotes (true, 35); });
    add (strum, "Strum down 15ms", [this] { strumNotes (false, 15); });
    add (strum, "Strum down 35ms", [this] { strumNotes (false, 35); });
    strum.addSeparator();
    add (strum, "Arp up @ grid", [this] { arpeggiateNotes (0); });
    add (strum, "Arp down @ grid", [this] { arpeggiateNotes (1); });
    add (strum, "Arp up-down @ grid", [this] { arpeggiateNotes (2); });
    menu.addSubMenu ("Strum / Arp", strum);
    menu.addSeparator();
    add (menu, "Repeat right (ctrl+B)", [this] { repeatRight(); });
    menu.addSeparator();
    if (noteIndex >= 0 && n != nullptr && (std::size_t) noteIndex < n->size())
    {
        // The pitch is copied into the action, because the index and the notes pointer may no
        // longer match the track by the time it runs.
        const int pitch = (*n)[(std::size_t) noteIndex].pitch;
        add (menu, "Select same pitch (dbl-click)", [this, pitch] { selectSamePitch (pitch); });
    }
    add (menu, "Select stacked notes", [this] { selectStacked(); });
    add (menu, "Invert selection (ctrl+I)", [this] { invertSelection(); });
    menu.addSeparator();

    static const char* const stamps[] = { "none (single note)", "maj", "min", "7", "m7", "maj7",
                                          "sus2", "sus4", "add9", "spine (chord track, voiced)" };
    const bool hasChords = ! songChords().empty();
    juce::PopupMenu stamp;
    // The position in stamps is the value stored in stampMode, so reordering the names changes
    // what each one selects, and the loop bound must match the table. Entry 9 is greyed out while
    // the song has no chords.
    for (int value = 0; value < 10; ++value)
        add (stamp, stamps[value], [this, value] { stampMode = value; }, value < 9 || hasChords, stampMode == value);
    menu.addSubMenu ("Chord stamp (rides click + brush)", stamp);
    if (fillPocketMenu)
    {
        juce::PopupMenu pocket;
        // The provider receives just the submenu, so its items add nothing to ops.actions.
        fillPocketMenu (pocket);
        // A provider that gives no grooves yet offers no pocket.
        if (pocket.getNumItems() > 0)
            menu.addSubMenu ("Show the pocket" + (pocketName.isNotEmpty() ? " (" + pocketName + ")" : juce::String()), pocket);
    }
    return ops;
}
} // namespace mivodaw::roll

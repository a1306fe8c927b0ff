#pragma once
// The device row's desk: attaches the row once (the factory page's hooks
// copied, its own five bound: fold, page cycle, clip field, edit begin and
// end), keeps its subject on the pointed track, folds and unfolds it (the
// fold kept in ui.json, the unfold eased open by the pulse), writes its clip
// fields into the song and says on the status line what it shows. The
// factory panels' polls ride the pulse from here. The rules are
// DeviceRow.h's; the window sizes and seats the row. Message thread.
#include "factory/FactoryPanel.h"
#include "studio/PanelContext.h"
#include "studio/Pulse.h"

namespace factory
{
// What the row needs of the window that no service holds.
struct DeviceRowSeams
{
    // The row becomes the window's child (hidden; the layout shows it).
    std::function<void (juce::Component&)> seat;
    // The last layout had no room for the row open (the lanes keep their floor).
    std::function<bool()> squeezed;

    // The seams of a row seated in `window` (added hidden, once), squeezed
    // while `squeezedFlag` (the window's last layout pass) says so.
    static DeviceRowSeams seatedIn (juce::Component& window, const bool& squeezedFlag);
};

class DeviceRowDesk : private mivodaw::studio::EngineLink::Listener
{
public:
    // `page` is the factory page, whose hooks the row copies when attached.
    DeviceRowDesk (FactoryPanel& row, FactoryPanel& page, mivodaw::studio::PanelContext&);
    ~DeviceRowDesk() override;

    // The seams; both panels read their receipts' marks (bindReceiptMarks),
    // their own clocks stop (their polls ride the pulse), and both panels
    // follow the engine from here: their pots let go
    // of the plug-ins before a delta or a rebuild, and the shown ones are
    // built again after it.
    void bind (DeviceRowSeams);

    // Once, at the first layout: the row pointed at the song, the page's hooks
    // copied, its own bound, the fold read, the test switch's page, seated.
    void attach();
    // Each layout pass (after attach): the fold mirrored (folded, too, while
    // there is no room open) and the subject the page and the pointed track ask.
    void followLayout (bool squeezed);
    // The pulse's look while the row shows a lane's subject (page 0 or 2):
    // rebuilt when the pointed track moved. False when the row is not shown
    // or shows the master chain.
    bool followPointedTrack();

    // The row's hooks.
    void toggleFold();
    void cyclePage();
    void setClipParam (int trackIndex, int clipIndex, const juce::String& name, float value);
    void rowChanged();
    // A lane's devices asked for (the inspector's): page 0, unfolded, said.
    void showDevices (int trackIndex);
    // The row asked open while the lanes' floor keeps it folded says why.
    void sayWhenNoRoom();

    // The row's duties at their places in the pulse, in one call: the three
    // below (`unmoved` is the pointed-track duty's).
    void addDuties (mivodaw::studio::Pulse&, std::function<void (juce::uint32 now)> unmoved);
    // The pulse's duties, each added where the pulse's order has it: the
    // unfold's easing ("device-row reveal", every tick) and the factory
    // page's and the row's 12 Hz polls ("factory panels").
    void addReveal (mivodaw::studio::Pulse&);
    void addPanelPolls (mivodaw::studio::Pulse&);
    // "device-row view key or MIDI-in light", every tick: the row follows the
    // pointed track; on a tick it did not, `unmoved` runs (the window's MIDI-in light).
    void addPointedTrackDuty (mivodaw::studio::Pulse&, std::function<void (juce::uint32 now)> unmoved);

    bool hooked = false;  // attached
    float reveal = 1.0f;  // the unfold's progress, 0..1
    static constexpr const char* needRoomText =
        "no room for the devices under the lanes - close the rack or History, or make the window taller";

private:
    FactoryPanel& row;
    FactoryPanel& page;
    mivodaw::studio::PanelContext& ctx;
    DeviceRowSeams seams;

    void relayout() const;
    void engineObjectsReleasing() override;
    void deltaApplied (const juce::String& changeClasses) override;
    void editRebuilt() override;
    void rebuildShownPanels();
    // The row's key follows the page and the pointed track; rebuilt when it moved and the row shows.
    void followKey();
};
} // namespace factory

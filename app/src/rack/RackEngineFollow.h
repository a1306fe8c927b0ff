#pragma once
// The rack and the inspector follow the engine's objects: before every delta
// or rebuild the inspector lets go of the plug-ins it reads, and after one
// the rack makes its modules again from the chain as it now stands. It
// listens from follow() until leave() (or its end). Message thread.
#include "rack/FxRackPanel.h"
#include "rack/InspectorPanel.h"
#include "studio/EngineLink.h"

namespace mivodaw::rack
{
class RackEngineFollow : private studio::EngineLink::Listener
{
public:
    RackEngineFollow (FxRackPanel&, InspectorPanel&, studio::EngineLink&);
    ~RackEngineFollow() override;

    void follow();
    void leave();

private:
    void engineObjectsReleasing() override;
    void deltaApplied (const juce::String& changeClasses) override;
    void editRebuilt() override;

    FxRackPanel& rack;
    InspectorPanel& inspector;
    studio::EngineLink& engine;
};
} // namespace mivodaw::rack

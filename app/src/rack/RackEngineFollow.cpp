/*
 * Each engine callback goes straight to one panel; the changed classes named by a delta are
 * ignored, so any delta remakes the modules.
 */
#include "rack/RackEngineFollow.h"

namespace mivodaw::rack
{
RackEngineFollow::RackEngineFollow (FxRackPanel& r, InspectorPanel& i, studio::EngineLink& e) : rack (r), inspector (i), engine (e) {}

// Unregisters first, so the link keeps no pointer to a destroyed listener.
RackEngineFollow::~RackEngineFollow() { leave(); }

void RackEngineFollow::follow() { engine.addListener (this); }

void RackEngineFollow::leave() { engine.removeListener (this); }

void RackEngineFollow::engineObjectsReleasing() { inspector.forgetEngine(); }

void RackEngineFollow::deltaApplied (const juce::String&) { rack.rebuildModules(); }

void RackEngineFollow::editRebuilt() { rack.rebuildModules(); }
} // namespace mivodaw::rack

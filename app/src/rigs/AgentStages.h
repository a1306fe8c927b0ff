#pragma once
// The simulated producer's stages against the window, and the readers the
// scenes share (the stage dump's state, the cards of the chat flow).
#include "rigs/StageLines.h"

class MainComponent;

namespace mivodaw
{
rigs::StageNames stageNames (const MainComponent&);
rigs::StageState readStageState (const MainComponent&, int stage);
std::vector<rigs::FlowCardFact> flowCardFacts (const MainComponent&);
// Plays one stage: files, lines, the window's polls, the pressed controls,
// then "[ghost-e2e] <dump>" (and the cards line under MIVODAW_SNAP_CARDS).
void playAgentStage (MainComponent&, int stage);
} // namespace mivodaw

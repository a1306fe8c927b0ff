#pragma once
// The agent link's connector rules behind the connector bay: the importers'
// rows and command lines, the dispatch of connector ids, the exporters' plans
// and the master export, reached by the panels through the studio like the
// rest of the agent.
#include "agentlink/Importers.h"

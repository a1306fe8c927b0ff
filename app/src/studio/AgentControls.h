#pragma once
// The agent link's plain rules behind the producer's controls (context pins,
// routing lamp, prompt ledger, model, personas, login, key, briefs, the
// which-track question's file), reached
// by the panels through the studio like the rest of the agent.
#include "agentlink/AgentAccount.h"
#include "agentlink/ContextPins.h"
#include "agentlink/ExchangeFolder.h"
#include "agentlink/KeyStore.h"
#include "agentlink/ModelChoice.h"
#include "agentlink/Personas.h"
#include "agentlink/PlanTicks.h"
#include "agentlink/PromptLedger.h"
#include "agentlink/RoutePreview.h"
#include "agentlink/SectionBriefs.h"

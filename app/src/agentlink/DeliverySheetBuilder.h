#pragma once
// The delivery sheet of an exported WAV: for each of five platforms the
// measured loudness and true peak against the platform's target with "OK" or
// the first thing to fix (tools/master_report.py), then one line on the
// song's AI disclosure (the file beside the WAV, else tools/ai_disclosure.py).
// Runs the tools one after another and blocks: a background thread calls it.
#include "base/CommandRunner.h"
#include <juce_core/juce_core.h>

namespace mivodaw
{
// The platforms, in the sheet's order.
const juce::StringArray& deliveryPlatforms();

// One platform's row from its report (an object).
juce::String deliveryRow (const juce::String& platform, const juce::var& report);

// The AI line of a disclosure with a "roles" object (empty otherwise).
juce::String disclosureLine (const juce::var& disclosure, bool signedFile);

// The sheet, or empty when the WAV does not exist or no platform reported.
// Each tool gets at most `toolWaitMs`.
juce::String buildDeliverySheet (const juce::File& projectRoot, const juce::File& wav, CommandRunner& runner,
                                 int toolWaitMs = 10 * 60 * 1000);
} // namespace mivodaw

#pragma once
// The rules behind the header and rail controls the window wires at start:
// the snap box and its knob, the producer model list and its restore, lane
// heights, the Loop Lab chips' exclusive pairs and the pad grid's pages.
// Plain functions; the window's closures only call them. Message thread for
// the ones that touch files.
#include "agentlink/ModelChoice.h"
#include <juce_core/juce_core.h>
#include <map>
#include <optional>
#include <vector>

namespace mivodaw::studio
{
//==============================================================================
// Snap box: six items with ids 1..6.
inline const juce::StringArray snapItems { "snap: off", "snap: bar", "snap: 1/4", "snap: 1/8", "snap: 1/16", "snap: 1/32" };
inline constexpr int defaultSnapId = 5; // "snap: 1/16"

// The piano roll's snap length in beats for a snap box id (a bar counts four
// beats whatever the meter; id 0, an empty selection, gives 0).
double snapBeatsForId (int itemId) noexcept;

// The box index the knob asks for (its value rounded, 0..5); empty when the
// box already shows it.
std::optional<int> snapIndexForKnob (double knobValue, int selectedIndex) noexcept;

//==============================================================================
// Producer model box: the offered list and the stored choice are the agent
// link's one chooser (agentlink/ModelChoice.h); these name them for the header.
using ModelChoice = mivodaw::ModelEntry;
inline std::vector<ModelChoice> defaultModelChoices() { return mivodaw::builtInModels(); }

// The model id an item id picks (id = position + 1); empty when none.
std::optional<juce::String> modelForItemId (const std::vector<ModelChoice>&, int itemId);

// The model to restore at start from the settings folder: `model_choice`
// trimmed, or the older `fable_mode` marker migrated (see readModelChoiceFile).
inline juce::String restoreModelChoice (const juce::File& settingsFolder) { return mivodaw::readModelChoiceFile (settingsFolder); }

//==============================================================================
// Lane heights from `lane_heights.json`: every property of the top-level
// object, read as an integer and clamped to 22..320. Missing, malformed or
// not an object: empty. Values that are not numbers are skipped.
std::map<juce::String, int> readLaneHeights (const juce::File&);

// Writes the heights as one JSON object on one line (track name -> integer),
// creating the folder and replacing the file as a whole. A file in the way
// that does not hold a JSON object is kept beside it as "<name>.broken"
// first. Every failure is one "[ui] " activity line; false when not written.
bool writeLaneHeights (const juce::File&, const std::map<juce::String, int>&);

// Row height scale steps of the "-" and "+" buttons (clamped 0.55..3.2).
double shorterRowScale (double scale) noexcept;
double tallerRowScale (double scale) noexcept;

//==============================================================================
// Loop Lab chips, in their order.
inline const juce::StringArray labChipCaptions { "same key", "same sounds", "denser", "sparser", "drums only", "melody only",
                                                 "6 variations to scenes" };
// The chip that switches off when this one turns on; empty for the three without a partner.
juce::String labChipPartner (const juce::String& caption);

//==============================================================================
// Pad grid pages of 8 scenes.
int lastPadPage (int sceneCount) noexcept;
int previousPadPage (int current, int sceneCount) noexcept;
int nextPadPage (int current, int sceneCount) noexcept;
} // namespace mivodaw::studio

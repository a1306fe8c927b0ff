#pragma once
// What a device face needs of one live plug-in: its kind (a Faust voice or
// effect, a hosted plug-in, any other), the name its window shows, handles of
// its parameters, the preparation that builds a Faust DSP not built yet, and
// the opener of a hosted plug-in's own editor. Message thread.
#include "studio/ParamView.h"
#include <functional>
#include <memory>

namespace mivodaw::studio
{
struct FacePlugin
{
    enum class Kind
    {
        none,
        faustVoice,
        faustFx,
        hosted,
        other
    };
    Kind kind = Kind::none;
    juce::String name; // the design's name (Faust), else the plug-in's
    std::vector<ParamView> parameters;
    // Builds the DSP when it is missing (Faust only; nothing for the rest).
    std::function<void()> prepare;
    // A hosted plug-in's own editor, made active; empty for the rest. It
    // returns nothing when the plug-in has no instance or an editor is open.
    std::function<std::unique_ptr<juce::Component>()> openEditor;
};

// A voice is prepared light unless MIVODAW_LIGHT_PREPARE is exactly "0".
bool lightFacePreparation();

// The description of a plug-in (kind none for no plug-in). The parameter
// handles are taken after the preparation has run when `prepareNow` is set.
FacePlugin describeFacePlugin (const EngineLink&, audio::Plugin*, bool prepareNow);
} // namespace mivodaw::studio

#pragma once
// Effect entries of a song, as tests build them.
#include "song/Song.h"

namespace mivodaw::test
{
// An entry by id ("fx_delay", "vst3:<name>", "nam:<file>", ...), of a type
// ("faustfx" unless told), with its parameters.
inline SongFx fxEntry (juce::String id, juce::String type = "faustfx", ParamMap params = {})
{
    SongFx f;
    f.id = std::move (id);
    f.type = std::move (type);
    f.params = std::move (params);
    return f;
}

// The engine's four-band equaliser with its low gain set.
inline SongFx eqEntry (float loGain = 0.0f) { return fxEntry ("eq", "eq", { { "loGain", loGain } }); }
} // namespace mivodaw::test

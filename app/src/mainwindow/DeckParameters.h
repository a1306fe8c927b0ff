#pragma once
// The live deck's pots over the engine: a device's automatable parameters,
// in its order, as the deck's seam takes them (live/LiveDeck.h). Each holds
// its parameter by reference count. Message thread.
#include "audioengine/Plugin.h"
#include "live/LiveDeck.h"

namespace mainwindow
{
std::vector<mivodaw::live::DeckParameter> deckParametersOf (mivodaw::audio::Plugin*);
} // namespace mainwindow

#pragma once
// A Link session that never leaves the process: no network, no discovery, no
// peers. It keeps what this program tells it (enabled, start/stop sharing,
// tempo, playing) and counts its beats on the system clock, so the Link rig
// and the lamps can run where joining a real Link network is not wanted.
// The composition root installs it with AbletonLink::setBackendFactory when
// MIVODAW_LINK_STANDIN is set.
#include "AbletonLink.h"

namespace mivodaw::audio
{
std::shared_ptr<AbletonLink::Backend> makeLinkStandIn();
} // namespace mivodaw::audio

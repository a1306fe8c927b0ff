/*
 * Holds the one definition of each test plug-in's type name, the string by which insert asks the
 * plug-in manager for a class.
 */
#include "EngineTestSupport.h"

namespace mivodaw::audio::test
{
const char* TestSynth::xmlTypeName = "testSynth";
const char* ImpulseSource::xmlTypeName = "testImpulse";
const char* LatencyDelay::xmlTypeName = "testLatency";
const char* TailReverb::xmlTypeName = "testTail";
const char* TestGain::xmlTypeName = "testGain";
const char* TestClipper::xmlTypeName = "testClipper";
const char* ConstantSource::xmlTypeName = "testConstant";
const char* SlowPlugin::xmlTypeName = "testSlow";
} // namespace mivodaw::audio::test

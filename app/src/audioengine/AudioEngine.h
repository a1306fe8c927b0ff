#pragma once
// The project's audio engine (namespace mivodaw::audio), in one include.
//
// At a glance
// -----------
//   Engine engine ("mivodaw", nullptr, std::make_unique<MyBehaviour>());  // opens the device
//   engine.getPluginManager().createBuiltInType<MyPlugin>();            // register plug-in types
//   setDefaultPanLaw (PanLaw3dBCenter);
//
//   auto edit = std::make_unique<Edit> (engine);                        // empty, stopped at 0
//   edit->tempoSequence.getTempo (0)->setBpm (100.0);
//   edit->tempoSequence.insertTimeSig (16.0)->setTimeSignature (6, 8);
//   edit->ensureNumberOfAudioTracks (2);                                // each: ... volume, meter
//   auto* track = getAudioTracks (*edit)[0];
//   track->pluginList.insertPlugin (edit->getPluginCache().createNewPlugin ("myPlugin", {}), 0);
//   auto clip = track->insertMIDIClip ({ 0.0, edit->tempoSequence.toTime (32.0) });
//   clip->getSequence().addNote (60, 0.0, 1.0, 100, 0, nullptr);       // beats from the clip start
//   track->getVolumePlugin()->setVolumeDb (-6.0f);
//
//   edit->getTransport().play (false);                                  // plays through the device
//   edit->getTransport().setPosition (2.0);
//
//   Renderer::Parameters p (*edit);                                     // offline, faster than real time
//   p.destFile = file;
//   p.time = { 0.0, edit->getLength() };
//   Renderer::renderToFile (p);
//
// More of it, each with its own header:
//   auto wave = track->insertWaveClip ("loop", file, { { 0.0, 8.0 }, 0.0 });  // WaveAudioClip.h
//   wave->getLoopInfo().setNumBeats (8.0); wave->setAutoTempo (true);         // time-stretched to the tempo
//   edit->getSceneList().ensureNumberOfScenes (4);                           // ClipLauncher.h
//   track->getClipSlotList().getClipSlots()[0]->insertMIDIClip ("A", { 0.0, 2.0 })->getLaunchHandle()->play();
//   auto lfo = track->getModifierList().insertModifier (juce::ValueTree ("LFO"), -1, nullptr); // Modifiers.h
//   param->addModifier (*lfo, 0.3f);
//   edit->getPluginCache().createNewPlugin ("sampler" / "4bandEq" / "compressor" / "vst", description);
//   edit->clickTrackEnabled = true; edit->setCountInMode (CountIn::oneBar);    // ClickTrack.h
//   input->setTarget (track->itemID, true, nullptr, 0); input->setRecordingEnabled (track->itemID, true);
//   edit->getTransport().record (false);                                     // InputDeviceInstance.h
//   edit->getAbletonLink().setEnabled (true);                                // AbletonLink.h
//
// Threads: the model belongs to the message thread; every change compiles a
// new playback graph (coalesced per message-loop turn, or at once with
// edit->compileGraphNow()) that the audio thread picks up atomically, so edits
// during playback are gapless. Plug-ins are shared by successive graphs and
// initialised only when they first join one (see Plugin.h for the rules a
// plug-in type can rely on). Files are read and written by the engine's disk
// thread (BackgroundAudioIO.h), never by an audio thread. Extension points:
// Clip::createPlayer (clip types), AutomatableParameter::setModulationOffset
// (modifiers), EditPlaybackContext::OutputTap (listeners on the rendered output).
#include "AbletonLink.h"
#include "AudioFile.h"
#include "AudioFileUtils.h"
#include "AutomatableParameter.h"
#include "BackgroundAudioIO.h"
#include "BufferedAudioStream.h"
#include "BuiltInPlugins.h"
#include "ClickTrack.h"
#include "Clip.h"
#include "ClipLauncher.h"
#include "CompressorPlugin.h"
#include "DeviceManager.h"
#include "Edit.h"
#include "EditPlaybackContext.h"
#include "Engine.h"
#include "EqualiserPlugin.h"
#include "ExternalPlugin.h"
#include "InputDeviceInstance.h"
#include "InputDevices.h"
#include "LevelMeasurer.h"
#include "MidiClip.h"
#include "Modifiers.h"
#include "NullAudioDevice.h"
#include "PanLaw.h"
#include "Plugin.h"
#include "PluginList.h"
#include "PluginManager.h"
#include "Realtime.h"
#include "Renderer.h"
#include "SamplerPlugin.h"
#include "StretchProxy.h"
#include "TempoSequence.h"
#include "TimeStretcher.h"
#include "Track.h"
#include "TransportControl.h"
#include "WaveAudioClip.h"

#pragma once
// The program's engine: "mivodaw" with MivodawEngineBehaviour, the default
// pan law from MIVODAW_PANLAW, the program's own plug-in types and the
// scanned plug-in list (app/plugins_cache.xml under the project root).
#include "audioengine/Engine.h"

namespace mivodaw
{
// Sets the process-wide default pan law: exactly "linear" in MIVODAW_PANLAW
// selects the linear law, anything else the "-3.0 dB Center" law.
void applyDefaultPanLawFromEnvironment();

// Replaces the engine's known plug-in list with the scanned one (the project's
// app/plugins_cache.xml, written by the renderer's scan); a missing or
// unreadable file keeps the list as it is. Answers whether it read the file.
bool loadScannedPluginList (audio::Engine&);

// The program's configuration of a fresh engine: the default pan law from
// MIVODAW_PANLAW and the program's own plug-in types registered with its
// plug-in manager. Called once, right after the engine is created.
void configureEngine (audio::Engine&);

// A new engine named "mivodaw" with MivodawEngineBehaviour for the project
// (opening the audio device only when asked), the default pan law set, the
// program's plug-in types registered and the scanned plug-in list loaded.
std::unique_ptr<audio::Engine> createProgramEngine (const base::ProjectPaths&, bool openAudioDevice);
} // namespace mivodaw

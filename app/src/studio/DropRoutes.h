#pragma once
// Where a file dropped on the window goes, by its extension (without the
// dot, lower-cased): audio onto a lane, MIDI notes, another program's
// project or a score to its importer tool, a song or loop file, a Faust
// voice; anything else goes nowhere. One table: the drop handler routes by
// it and the drop hints read it.
#include <juce_core/juce_core.h>

namespace mivodaw::studio
{
enum class DropRoute { none, audio, midi, importer, json, dsp };

struct DropExtension
{
    const char* extension;
    DropRoute route;
    const char* importer = ""; // the importer tool of tools/ (route importer)
    bool compressed = false;   // audio the built-in readers cannot read: decoded first
};

const std::vector<DropExtension>& dropExtensions();

// The file's row; none for an extension the table lacks.
const DropExtension* dropExtensionFor (const juce::File&);
DropRoute dropRouteFor (const juce::File&);

// Audio that is decoded (by ffmpeg) before it can land: mp3, m4a, aac ...
bool isCompressedAudioExt (const juce::String& extensionWithoutDot);

// What the drop veil and the status line say about a dropped file of this
// extension (without the dot, any case): accepted or not, its kind ("audio",
// "midi", "json", "dsp", "als", "flp", "rpp", "dawproject", "musicxml";
// "unknown" when refused) and the hint ("can't take .<ext> - ..." when refused).
struct DropHint
{
    bool accepted = false;
    juce::String kind, hint;
};
DropHint dropHintFor (const juce::String& extensionWithoutDot);

// Whether this build carries a route through to the song: every route of
// the table does (the importer tools that are not shipped say so when run).
bool dropRouteBuilt (DropRoute) noexcept;

// What a drop of the file is offered: the hint of its extension, refused
// with "<hint> - not in this build yet" when its route is not built (the
// veil shows that, the drop refuses it by the file's name).
DropHint dropOfferFor (const juce::File&);
} // namespace mivodaw::studio

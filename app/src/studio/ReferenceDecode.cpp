/*
 * Works out what one decode of a record needs, without starting it: whether to decode, where the
 * output goes, whether the record is refused and which arguments ffmpeg gets. These functions keep
 * no state of their own, so the caller must supply a different decode number for each run that may
 * overlap another.
 */
#include "studio/ReferenceDecode.h"
#include "agentlink/MediaDecode.h"
#include "base/OutsideValues.h"
#include <sys/stat.h>

namespace mivodaw::studio
{
bool recordNeedsDecoding (const juce::File& record) { return record.getFileExtension().equalsIgnoreCase (".mp3"); }

juce::File recordDecodedCopy (const juce::File& projectRoot, const juce::File& record) { return decodedTargetFor (projectRoot, record); }

juce::File recordDecodeWorkFile (const juce::File& decodedCopy, juce::uint32 decode)
{
    const auto shared = decodeWorkFile (decodedCopy);
    // The number goes in as hex between name and extension: decode 26 turns copy.wav into
    // copy1a.wav, in the same folder.
    return shared.getSiblingFile (shared.getFileNameWithoutExtension() + juce::String::toHexString ((juce::int64) decode) + shared.getFileExtension());
}

juce::String recordRefusal (const juce::File& record)
{
    // stat follows symbolic links, so a link is judged by its target. A failed stat gives the same
    // empty answer as a regular file.
    struct stat info {};
    if (::stat (record.getFullPathName().toRawUTF8(), &info) != 0 || S_ISREG (info.st_mode))
        return {};
    const auto kind = S_ISFIFO (info.st_mode)                          ? "a named pipe"
                      : S_ISCHR (info.st_mode) || S_ISBLK (info.st_mode) ? "a device"
                      : S_ISDIR (info.st_mode)                           ? "a folder"
                                                                         : "not a regular file";
    return base::oneLine (record.getFileName(), base::outsideNameChars) + " is " + kind + " - nothing to play";
}

juce::StringArray recordDecodeCommand (const juce::File& record, const juce::File& work)
{
    auto argv = ffmpegDecodeCommand (record, work);
    // A decoder started from the window must not wait on the terminal.
    const int options = argv.indexOf ("-loglevel");
    // Inserting in front of -loglevel keeps that option next to its value.
    argv.insert (options < 0 ? argv.size() : options, "-nostdin");
    return argv;
}
} // namespace mivodaw::studio

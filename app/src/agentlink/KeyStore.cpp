/*
 * Saves or removes the agent's key file after the key dialog closes, and reports the outcome as a
 * log line and a restart flag. Only the error text of a failure enters that line, not the key.
 */
#include "agentlink/KeyStore.h"
#include "base/RootWrites.h"
#include "agentlink/PrivateFiles.h"
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace mivodaw
{
juce::File keyFile (const juce::File& projectRoot) { return projectRoot.getChildFile ("agent/.byok"); }

KeyDialogOutcome applyKeyDialog (const juce::File& projectRoot, int result, const juce::String& typedKey)
{
    if (result != 1)
        return {};
    // Trimmed before the empty test, so a text of nothing but spaces removes the key and does not
    // store blanks.
    const auto key = typedKey.trim();
    const auto file = keyFile (projectRoot);
    if (key.isNotEmpty())
    {
        base::makeFolderInRoot (file.getParentDirectory());
        const auto written = replaceWithPrivateFile (file, key.toStdString(), 0600);
        if (written.failed())
            return { "[ui] BYOK key NOT saved - " + written.getErrorMessage(), false };
        return { "[ui] BYOK key saved - restarting agent", true };
    }

    const auto path = file.getFullPathName().toStdString();
    // A file that is already absent counts as removed, so this also asks for a restart.
    if (::unlink (path.c_str()) != 0 && errno != ENOENT)
        return { "[ui] BYOK key NOT removed - " + juce::String (std::strerror (errno)), false };
    return { "[ui] BYOK key removed", true };
}
} // namespace mivodaw

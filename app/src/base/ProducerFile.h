#pragma once
// The one door through which files the producer writes are opened: its
// takes, previews and loops in the songs folder, its events, answers and
// questions in the exchange folder. The producer is a program the user may
// replace, so a name it gives is never trusted to be a plain file: a named
// pipe would hold the caller in open() until a writer appears, a symbolic
// link would read any file the user can read, a device would read without
// end. A file is opened only when it
//   - is a regular file, not a symbolic link (lstat, then O_NOFOLLOW),
//   - lies directly in the expected folder (the real paths compared),
//   - holds at most the caller's limit of bytes,
// opened with O_NONBLOCK (a pipe swapped in at the last moment cannot block
// either) and checked again with fstat on the open descriptor: the same
// regular file as the one looked at, within the limit. A file that is simply
// not there is "missing", not refused. Any thread.
#include <juce_core/juce_core.h>
#include <sys/types.h>
#include <functional>

namespace mivodaw::base
{
class ProducerFile
{
public:
    // Opens `file`, which must lie directly in `folder`, when it holds at most
    // `maxBytes`. Never blocks.
    static ProducerFile open (const juce::File& file, const juce::File& folder, juce::int64 maxBytes);

    // The files the window reads from the project root (the songs, the
    // crate, the library and its grooves, kits, presets, the agent's
    // profiles, personas and genres, key maps, instruments) are project data
    // other programs write too: the producer writes into songs/. A name there
    // is followed only while it stays inside the root: `file` is opened when,
    // once every link on its way is resolved, it lies inside `root` and is a
    // regular file there of at most `maxBytes`, opened and checked as open()
    // does (no blocking, the descriptor the file looked at). A link out of
    // the root is refused naming the link and where it leads; a pipe, a
    // device or a folder is never opened. Each refusal is said once on the
    // activity transcript ("[files] refused: ..."). Never blocks.
    static ProducerFile openInRoot (const juce::File& file, const juce::File& root, juce::int64 maxBytes);

    // Why an entry of a root folder is not to be listed (a link out of the
    // root, a pipe, a device; with `folder`, anything but a folder inside the
    // root; a missing entry is no reason), said once like a refusal of
    // openInRoot; empty when it may be listed.
    static juce::String rootEntryRefusal (const juce::File& entry, const juce::File& root, bool folder = false);

    // Where `file` really is (every link resolved; for a file not there yet,
    // its folder's real path and its name) lies inside `root`.
    static bool liesInRoot (const juce::File& file, const juce::File& root);

    // Why a write to `target` of the root (a file, or with `folder` a folder
    // to make or write into; there or not yet) is not to be made: a symbolic
    // link on its way from the root, or the target itself, that leads out of
    // the root, or to nothing that is there (a write through it would make
    // its target wherever it points); a target that is a pipe, a device or
    // (for a file) a folder; a target that lies outside the root. Said once
    // like a refusal of openInRoot; empty when the write may go ahead.
    // Links that stay inside the root are written through. No root (a song
    // kept outside any project): nothing to stay inside, no refusal.
    static juce::String writeRefusal (const juce::File& target, const juce::File& root, bool folder = false);

    // Tests watch what openInRoot opens: the real path of every file it
    // opened, as it opened it (an empty function stops the watch). Any thread.
    static void setRootOpenWatch (std::function<void (const juce::String& realPath)>);

    ProducerFile() = default;
    ProducerFile (ProducerFile&&) noexcept;
    ProducerFile& operator= (ProducerFile&&) noexcept;
    ~ProducerFile();

    bool isOpen() const noexcept { return fd >= 0; }

    // No such file (or no such folder): nothing to read yet, not a refusal.
    bool isMissing() const noexcept { return missing; }

    // Why the file was refused, naming it ("songs/_prop_demo.json is a
    // symbolic link"); empty when it is open or missing.
    const juce::String& refusal() const noexcept { return why; }

    // The size at the open.
    juce::int64 size() const noexcept { return bytes; }

    // Which file it is: a file renamed over the name is another file.
    struct Identity
    {
        dev_t device = 0;
        ino_t inode = 0;
        bool known() const noexcept { return device != 0 || inode != 0; }
        bool operator== (const Identity& o) const noexcept { return device == o.device && inode == o.inode; }
        bool operator!= (const Identity& o) const noexcept { return ! operator== (o); }
    };
    Identity identity() const noexcept { return id; }

    // Reads the whole file. False (with the refusal set) when it cannot be
    // read or has grown past the limit since it was opened.
    bool readAll (juce::MemoryBlock& out);

    // Reads up to `count` bytes from `offset`; the bytes read, or -1.
    juce::int64 readAt (juce::int64 offset, void* dest, juce::int64 count);

private:
    int fd = -1;
    bool missing = false;
    juce::String why;
    juce::int64 bytes = 0, limit = 0;
    Identity id;
    juce::String label;

    JUCE_DECLARE_NON_COPYABLE (ProducerFile)
};

// A file named for the people who read the lines: its folder's name and its
// own ("songs/_prop_demo.json").
juce::String producerFileLabel (const juce::File& file);

// A file of the project root named by its path inside the root
// ("songs/crate/loop.json"); as producerFileLabel for a file outside it.
juce::String rootFileLabel (const juce::File& file, const juce::File& root);
} // namespace mivodaw::base

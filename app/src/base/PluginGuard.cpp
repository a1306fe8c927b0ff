/*
 * Records on disk which plug-in step a process is in, so that a later start can tell what a dead
 * process was doing. markPluginFlight arms the signal handler and writes the marker, and
 * clearPluginFlight deletes it; a process that dies in between leaves it behind.
 * sweepPluginFlights judges the leftovers, using the receipt written by the handler to tell a
 * crash from a kill, and hands crashes to recordPluginStrike. The sweep belongs before this
 * process's first markPluginFlight, because it takes a marker with its own pid for a leftover and
 * deletes it.
 */
#include "base/PluginGuard.h"
#include "base/Json.h"
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace mivodaw
{
namespace
{
constexpr int guardSignals[] = { SIGSEGV, SIGILL, SIGBUS, SIGFPE, SIGABRT, SIGSYS };
constexpr int numGuardSignals = (int) (sizeof (guardSignals) / sizeof (guardSignals[0]));

// Receipt handler state, read by the signal handler.
char receiptPath[1024] {};
// The process receiptPath was built for. A forked child inherits the path and the handlers but has
// another id, and the mismatch makes armCrashReceipt build a path for the child.
pid_t receiptPathPid = 0;
// Entry i is the action that guardSignals[i] had before the receipt handler replaced it, so both
// arrays must keep the same order.
struct sigaction previousActions[numGuardSignals] {};
std::atomic<bool> receiptInstalled { false };

const char* const emDashUtf8 = "\xE2\x80\x94";

int ownPid() { return (int) ::getpid(); }

juce::File markerFile() { return pluginGuardFolder().getChildFile ("plugin_flight." + juce::String (ownPid()) + ".json"); }
juce::File strikesFile() { return pluginGuardFolder().getChildFile ("plugin_strikes.json"); }

juce::var readJson (const juce::File& f)
{
    return base::parseJsonFile (f); // void when missing or broken
}

void writeJson (const juce::File& f, const juce::var& v)
{
    // replaceWithText writes a temporary file and then swaps it in, so a process that dies midway
    // does not leave half a JSON text under the real name.
    f.replaceWithText (juce::JSON::toString (v, false, 15), false, false, "\r\n");
}

juce::Array<juce::var> readQuarantine()
{
    // A missing file and one that holds no array both read as an empty list.
    const auto v = readJson (quarantineFile());
    if (auto* arr = v.getArray())
        return *arr;
    return {};
}

bool arrayHoldsName (const juce::Array<juce::var>& arr, const juce::String& name)
{
    for (auto& e : arr)
        if (e.toString().equalsIgnoreCase (name))
            return true;
    return false;
}

bool processAlive (int pid)
{
    // Linux shows each running process as a folder in /proc. An id that now belongs to another
    // process reads as alive too.
    return juce::File ("/proc/" + juce::String (pid)).isDirectory();
}

bool isOwnReceiptHandler (const struct sigaction& sa)
{
    // The flag is tested first because sa_sigaction and sa_handler may share storage; without
    // SA_SIGINFO the other member is the valid one.
    return (sa.sa_flags & SA_SIGINFO) != 0 && sa.sa_sigaction == onCrashReceiptSignal;
}
} // namespace

juce::File pluginGuardFolder()
{
    auto folder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("mivodaw");
    folder.createDirectory();
    return folder;
}

juce::File quarantineFile()
{
    return pluginGuardFolder().getChildFile ("plugin_quarantine.json");
}

bool isPluginQuarantined (const juce::String& plugin)
{
    return arrayHoldsName (readQuarantine(), plugin);
}

bool armCrashReceipt()
{
    if (receiptPathPid != ::getpid())
    {
        receiptInstalled = false;
        // An empty path tells the handler to write no receipt until the new path has been copied
        // in.
        receiptPath[0] = 0;
        const auto receipt = pluginGuardFolder().getChildFile ("plugin_flight." + juce::String (ownPid()) + ".crash");
        receipt.deleteFile(); // a receipt left by an earlier process with the same id
        const auto* utf8 = receipt.getFullPathName().toRawUTF8();
        const auto len = std::strlen (utf8);
        // The buffer holds 1023 bytes and the terminator. Leaving here keeps receiptPathPid
        // unchanged, so the next call tries again, and receiptInstalled stays false, which the
        // marker then records.
        if (len > 1023)
            return false;
        std::memcpy (receiptPath, utf8, len + 1);
        receiptPathPid = ::getpid();
    }

    bool all = true;
    for (int i = 0; i < numGuardSignals; ++i)
    {
        struct sigaction current {};
        if (::sigaction (guardSignals[i], nullptr, &current) != 0)
        {
            all = false;
            continue;
        }
        // Already ours: keep the action saved when it was first replaced, so
        // arming again never makes the handler pass signals to itself.
        if (isOwnReceiptHandler (current))
            continue;

        struct sigaction ours {};
        ours.sa_sigaction = onCrashReceiptSignal;
        ours.sa_flags = SA_SIGINFO;
        sigemptyset (&ours.sa_mask);
        // Saved before the handler goes in, so a signal that arrives right after the next call
        // already finds the action to pass on.
        previousActions[i] = current;
        if (::sigaction (guardSignals[i], &ours, nullptr) != 0)
            all = false;
    }
    receiptInstalled = all;
    return all;
}

void onCrashReceiptSignal (int signalNumber, siginfo_t* info, void* context)
{
    if (receiptPath[0] != 0)
    {
        // The path was built beforehand because a signal handler must not allocate or take locks;
        // open, write and close are allowed here.
        const int fd = ::open (receiptPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0)
        {
            [[maybe_unused]] const auto written = ::write (fd, "crash\n", 6);
            ::close (fd);
        }
    }

    // Passes the signal to the action it replaced. If that returns, or there was none, the default
    // action is restored and the signal raised again; it is blocked while this handler runs, so it
    // is delivered on return and ends the process.
    for (int i = 0; i < numGuardSignals; ++i)
    {
        if (guardSignals[i] != signalNumber)
            continue;
        const auto& prev = previousActions[i];
        if ((prev.sa_flags & SA_SIGINFO) != 0)
        {
            // Calling itself here would recurse without end.
            if (prev.sa_sigaction != nullptr && prev.sa_sigaction != onCrashReceiptSignal)
                prev.sa_sigaction (signalNumber, info, context);
        }
        else if (prev.sa_handler != SIG_DFL && prev.sa_handler != SIG_IGN && prev.sa_handler != nullptr)
        {
            prev.sa_handler (signalNumber);
        }
        break;
    }

    ::signal (signalNumber, SIG_DFL);
    ::raise (signalNumber);
}

void markPluginFlight (const juce::String& plugin, const juce::String& phase)
{
    armCrashReceipt();

    auto* obj = new juce::DynamicObject();
    obj->setProperty ("plugin", plugin);
    obj->setProperty ("phase", phase);
    obj->setProperty ("pid", ownPid());
    // Tells the sweep whether a missing receipt means anything: with false, the process could have
    // crashed without leaving one.
    obj->setProperty ("receipt", receiptInstalled.load());
    obj->setProperty ("t", juce::Time::getCurrentTime().toISO8601 (true));
    writeJson (markerFile(), juce::var (obj));
}

void clearPluginFlight()
{
    markerFile().deleteFile();
}

juce::String currentPluginFlight()
{
    const auto v = readJson (markerFile());
    const auto plugin = v.getProperty ("plugin", {}).toString();
    // A marker that is missing, broken or without a name counts as no flight.
    if (! v.isObject() || plugin.isEmpty())
        return {};
    return plugin + " (" + v.getProperty ("phase", {}).toString() + ")";
}

bool recordPluginStrike (const juce::String& plugin)
{
    const auto file = strikesFile();
    auto parsed = base::parseJsonFile (file);
    juce::DynamicObject::Ptr strikes = parsed.getDynamicObject();
    if (strikes == nullptr)
        strikes = new juce::DynamicObject();
    const auto now = juce::Time::getCurrentTime();

    int n = 1;
    const auto entry = strikes->getProperty (plugin);
    if (entry.isObject())
    {
        const auto t = juce::Time::fromISO8601 (entry.getProperty ("t", {}).toString());
        const double days = (now - t).inDays();
        // A crash 10 days after a strike with n 1 gives 2 and leads to quarantine; one 20 days
        // after it leaves n at 1 and starts a new window from now.
        if (days <= 14.0)
            n = (int) entry.getProperty ("n", 0) + 1;
    }

    if (n > 1)
    {
        // The strike entry goes when the name enters the quarantine, so a plug-in released later
        // starts again without strikes.
        strikes->removeProperty (plugin);
        writeJson (file, juce::var (strikes.get()));
        auto quarantine = readQuarantine();
        quarantine.add (plugin);
        writeJson (quarantineFile(), juce::var (quarantine));
        return true;
    }

    auto* strike = new juce::DynamicObject();
    strike->setProperty ("n", n);
    strike->setProperty ("t", now.toISO8601 (true));
    strikes->setProperty (plugin, juce::var (strike));
    writeJson (file, juce::var (strikes.get()));
    std::fprintf (stderr, "[guard] a session died inside plugin '%s' %s ON NOTICE (strike 1/2 within 14 days; a second crash quarantines it)\n",
                  plugin.toRawUTF8(), emDashUtf8);
    std::fflush (stderr);
    return false;
}

juce::String sweepPluginFlights()
{
    const auto folder = pluginGuardFolder();
    const int self = ownPid();
    juce::StringArray responsible;

    for (auto& marker : folder.findChildFiles (juce::File::findFiles, false, "plugin_flight*.json"))
    {
        const auto v = readJson (marker);
        const auto plugin = v.isObject() ? v.getProperty ("plugin", {}).toString() : juce::String();
        const int pid = v.isObject() ? (int) v.getProperty ("pid", 0) : 0;

        // A marker with this process's own id can only be from an earlier process that had the
        // same id, provided no flight has been marked yet.
        if (pid > 0 && pid != self && processAlive (pid))
            continue; // another running instance is inside that step right now

        // Deleted before it is judged, so a marker cannot be counted again by a later sweep.
        marker.deleteFile();
        if (plugin.isEmpty())
            continue;

        const bool receipt = v.isObject() && (bool) v.getProperty ("receipt", false);
        const auto crash = folder.getChildFile ("plugin_flight." + juce::String (pid) + ".crash");
        // Counts as a crash when the marker has no usable pid, when its process could not arm
        // every handler, or when a receipt exists. What remains is an armed process that left no
        // receipt, as after SIGKILL, which no handler can catch.
        if (pid < 1 || ! receipt || crash.existsAsFile())
        {
            crash.deleteFile();
            // A name already in quarantine is reported but gets no further strike, which also
            // avoids a second entry in the list.
            if (isPluginQuarantined (plugin))
                responsible.addIfNotAlreadyThere (plugin);
            else if (recordPluginStrike (plugin))
                responsible.addIfNotAlreadyThere (plugin);
        }
        else
        {
            std::fprintf (stderr, "[guard] flight of dead pid %d inside plugin '%s' carries no crash receipt %s killed, not crashed; cleared\n",
                          pid, plugin.toRawUTF8(), emDashUtf8);
            std::fflush (stderr);
        }
    }

    // Clears receipts that no marker led to, such as one from a crash between two plug-in steps.
    // Those of other running processes stay.
    for (auto& receipt : folder.findChildFiles (juce::File::findFiles, false, "plugin_flight.*.crash"))
    {
        // "plugin_flight.4711.crash" gives 4711; a name without a number gives 0 and is deleted.
        const int pid = receipt.getFileName().fromFirstOccurrenceOf ("plugin_flight.", false, false)
                            .upToFirstOccurrenceOf (".crash", false, false).getIntValue();
        if (pid < 1 || pid == self || ! processAlive (pid))
            receipt.deleteFile();
    }

    return responsible.joinIntoString (", ");
}

bool releasePluginFromQuarantine (const juce::String& plugin)
{
    const auto file = quarantineFile();
    juce::Array<juce::var> quarantine;
    if (file.exists())
    {
        const auto v = readJson (file);
        const auto* list = v.getArray();
        if (list == nullptr)
            return false;
        quarantine = *list;
    }
    // Runs backwards so that a removal does not shift the entries still to be looked at.
    for (int i = quarantine.size(); --i >= 0;)
        if (quarantine.getReference (i).toString().equalsIgnoreCase (plugin))
            quarantine.remove (i);
    writeJson (file, juce::var (quarantine));
    return true;
}
} // namespace mivodaw

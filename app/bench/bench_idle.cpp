// What the program costs while nothing moves, and while it plays: the real
// program (app/build/mivodaw) with the null audio device and the demo song,
// on a private X server (Xvfb), in a scratch project and home. After the
// settle time it reads the process's processor time from /proc over the
// stopped window, starts playback (the loop switched on once, then a click
// on the header's Play button, through xdotool), reads it over the playing
// window, stops, and lets the engine come to rest before the next round.
// Figures are shares of one core; the threads are named as the program names
// them (the message thread is "mivodaw", the audio callback "mivo null
// audio", the workers "mivo audio N").
//
//   bench_idle [--rounds 3] [--seconds 30] [--settle 10] [--bin path/to/mivodaw]
//
// The last line reads
//   idle stopped=<median>% playing=<median>%
// (the playing figure with the audio threads' own share beside it).
#include <juce_core/juce_core.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
struct Options
{
    int rounds = 3;
    double seconds = 30.0, settle = 10.0;
    juce::File program;
};

double loadAverage() { return juce::File ("/proc/loadavg").loadFileAsString().getDoubleValue(); }

// Starts argv with the extra environment; standard output and error go to
// the log file. Returns the child's pid (or -1).
pid_t start (const std::vector<std::string>& argv, const std::vector<std::string>& env, const juce::File& log, int keepFd = -1)
{
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    const int out = ::open (log.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (out >= 0)
    {
        ::dup2 (out, 1);
        ::dup2 (out, 2);
    }
    for (int fd = 3; fd < 1024; ++fd)
        if (fd != keepFd)
            ::close (fd);
    for (const auto& e : env)
        ::putenv (const_cast<char*> (e.c_str()));
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back (const_cast<char*> (a.c_str()));
    args.push_back (nullptr);
    ::execvp (args[0], args.data());
    ::_exit (127);
}

void stop (pid_t pid)
{
    if (pid <= 0)
        return;
    ::kill (pid, SIGTERM);
    for (int i = 0; i < 100; ++i)
    {
        if (::waitpid (pid, nullptr, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
    }
    ::kill (pid, SIGKILL);
    ::waitpid (pid, nullptr, 0);
}

// A private X server; its display name, or empty.
struct PrivateX
{
    pid_t pid = -1;
    std::string display;

    explicit PrivateX (const juce::File& log)
    {
        int fds[2];
        if (::pipe (fds) != 0)
            return;
        pid = start ({ "Xvfb", "-displayfd", std::to_string (fds[1]), "-screen", "0", "1920x1080x24", "-nolisten", "tcp" }, {}, log, fds[1]);
        ::close (fds[1]);
        char text[32] {};
        int got = 0;
        for (int i = 0; i < 200 && got < (int) sizeof (text) - 1; ++i)
        {
            const auto n = ::read (fds[0], text + got, sizeof (text) - 1 - (size_t) got);
            if (n <= 0)
                break;
            got += (int) n;
            if (std::string (text, (size_t) got).find ('\n') != std::string::npos)
                break;
        }
        ::close (fds[0]);
        const auto number = juce::String (text).trim();
        if (number.containsOnly ("0123456789") && number.isNotEmpty())
            display = ":" + number.toStdString();
    }
    ~PrivateX() { stop (pid); }
};

// Processor time (clock ticks) of the process and of each of its threads by name.
struct Times
{
    long long process = 0;
    std::map<int, std::pair<juce::String, long long>> threads;
    double at = 0.0;
};

long long ticksOf (const juce::String& statText)
{
    const auto rest = statText.fromLastOccurrenceOf (")", false, false).trim();
    juce::StringArray f;
    f.addTokens (rest, " ", "");
    return f.size() > 12 ? f[11].getLargeIntValue() + f[12].getLargeIntValue() : 0;
}

Times readTimes (pid_t pid)
{
    Times t;
    t.at = juce::Time::getMillisecondCounterHiRes() / 1000.0;
    const juce::File proc ("/proc/" + juce::String (pid));
    t.process = ticksOf (proc.getChildFile ("stat").loadFileAsString());
    for (const auto& task : proc.getChildFile ("task").findChildFiles (juce::File::findDirectories, false))
        t.threads[task.getFileName().getIntValue()] = { task.getChildFile ("comm").loadFileAsString().trim(),
                                                        ticksOf (task.getChildFile ("stat").loadFileAsString()) };
    return t;
}

struct Window
{
    double total = 0.0;                  // % of one core
    std::map<juce::String, double> byName; // % of one core, threads of one name summed
    double load = 0.0;
};

Window measure (pid_t pid, double seconds)
{
    const auto a = readTimes (pid);
    std::this_thread::sleep_for (std::chrono::milliseconds ((int) (seconds * 1000.0)));
    const auto b = readTimes (pid);
    const double hz = (double) ::sysconf (_SC_CLK_TCK), wall = b.at - a.at;
    Window w;
    w.total = 100.0 * (double) (b.process - a.process) / hz / wall;
    for (const auto& [tid, nameTicks] : b.threads)
    {
        const auto before = a.threads.count (tid) > 0 ? a.threads.at (tid).second : 0;
        auto name = nameTicks.first;
        if (name.startsWith ("mivo audio "))
            name = "mivo audio (workers)";
        w.byName[name] += 100.0 * (double) (nameTicks.second - before) / hz / wall;
    }
    w.load = loadAverage();
    return w;
}

double audioShare (const Window& w)
{
    double s = 0.0;
    for (const auto& [name, share] : w.byName)
        if (name == "mivo null audio" || name == "mivo audio (workers)")
            s += share;
    return s;
}

double medianOf (std::vector<double> v)
{
    std::sort (v.begin(), v.end());
    return v[v.size() / 2];
}

void printThreads (const char* what, const Window& w)
{
    std::printf ("  %s %.2f%% of a core (load %.1f):", what, w.total, w.load);
    std::vector<std::pair<double, juce::String>> rows;
    for (const auto& [name, share] : w.byName)
        if (share >= 0.05)
            rows.push_back ({ share, name });
    std::sort (rows.rbegin(), rows.rend());
    for (const auto& [share, name] : rows)
        std::printf ("  %s %.2f%%", name.toRawUTF8(), share);
    std::printf ("\n");
}

bool run (const std::string& display, const std::vector<std::string>& command)
{
    auto args = command;
    const pid_t pid = start (args, { "DISPLAY=" + display }, juce::File ("/dev/null"));
    int status = 0;
    ::waitpid (pid, &status, 0);
    return WIFEXITED (status) && WEXITSTATUS (status) == 0;
}

// Play / stop: a click on the header's Play button (the window's own
// layout puts it 238 pixels in and 67 down at the default size). A click
// reaches the button whichever control holds the keyboard focus, where the
// space key went to the prompt box when it had the focus. The pointer
// then leaves the window, as a hand leaves a program it does not use.
bool togglePlay (const std::string& display)
{
    return run (display, { "xdotool", "search", "--sync", "--name", "MIVO DAW", "mousemove", "--window", "%1", "238", "67", "click", "1",
                           "mousemove", "5", "5" });
}

// Whether the audio threads work as playback makes them (3 % of a core and
// more with the demo song; a resting engine's callback takes under 1 %)
// over a short look.
bool audioBusy (pid_t pid)
{
    return audioShare (measure (pid, 1.5)) >= 2.0;
}
} // namespace

int main (int argc, char** argv)
{
    Options o;
    o.program = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("mivodaw");
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const juce::String key (argv[i]), value (argv[i + 1]);
        if (key == "--rounds") o.rounds = juce::jlimit (1, 20, value.getIntValue());
        else if (key == "--seconds") o.seconds = juce::jmax (1.0, value.getDoubleValue());
        else if (key == "--settle") o.settle = juce::jmax (0.0, value.getDoubleValue());
        else if (key == "--bin") o.program = juce::File (value);
    }
    if (! o.program.existsAsFile())
    {
        std::printf ("no program at %s\n", o.program.getFullPathName().toRawUTF8());
        return 1;
    }

    const auto scratch = juce::File::createTempFile ("mivodaw-bench-idle");
    const auto root = scratch.getChildFile ("root"), home = scratch.getChildFile ("home");
    root.getChildFile ("songs").createDirectory();
    root.getChildFile ("agent/ipc").createDirectory();
    home.createDirectory();
    juce::File (MIVODAW_BENCH_SOURCE_ROOT).getChildFile ("songs/demo_track.json").copyFileTo (root.getChildFile ("songs/demo_track.json"));
    root.getChildFile ("agent/sidecar.py").create();

    int status = 0;
    {
        PrivateX x (scratch.getChildFile ("xvfb.log"));
        if (x.display.empty())
        {
            std::printf ("no private X server (Xvfb)\n");
            scratch.deleteRecursively();
            return 1;
        }
        const pid_t app = start ({ o.program.getFullPathName().toStdString() },
                                 { "DISPLAY=" + x.display, "HOME=" + home.getFullPathName().toStdString(),
                                   "MIVODAW_ROOT=" + root.getFullPathName().toStdString(),
                                   "MIVODAW_IPC=" + root.getChildFile ("agent/ipc").getFullPathName().toStdString(),
                                   "MIVODAW_NULL_AUDIO=1", "MIVODAW_NO_SIDECAR=1", "MIVODAW_SONG=demo_track" },
                                 scratch.getChildFile ("program.log"));
        std::printf ("== the program at rest and playing (null device, demo song, %s, %d rounds of %.0f s each) ==\n",
                     x.display.c_str(), o.rounds, o.seconds);
        std::this_thread::sleep_for (std::chrono::milliseconds ((int) (o.settle * 1000.0)));
        // The loop on (the header's loop button, 320 pixels in): the song
        // plays on past its end, so every click on Play toggles playback.
        run (x.display, { "xdotool", "search", "--sync", "--name", "MIVO DAW", "mousemove", "--window", "%1", "320", "67", "click", "1",
                          "mousemove", "5", "5" });
        std::this_thread::sleep_for (std::chrono::milliseconds (4000));

        std::vector<double> stopped, playing, audio;
        std::vector<Window> stoppedWindows, playingWindows;
        for (int r = 0; r < o.rounds && status == 0; ++r)
        {
            const auto s = measure (app, o.seconds);
            if (! togglePlay (x.display))
            {
                std::printf ("xdotool could not reach the window (is xdotool installed?)\n");
                status = 1;
                break;
            }
            // One more click when the first did not start playback (the
            // window still settling); the figure says so when neither did.
            if (! audioBusy (app))
                togglePlay (x.display);
            std::this_thread::sleep_for (std::chrono::milliseconds (1000));
            const auto p = measure (app, o.seconds);
            togglePlay (x.display);
            if (audioShare (p) < 2.0)
                std::printf ("  (round %d: the audio threads stayed idle - did playback start?)\n", r + 1);
            stopped.push_back (s.total);
            playing.push_back (p.total);
            audio.push_back (audioShare (p));
            stoppedWindows.push_back (s);
            playingWindows.push_back (p);
            std::printf ("round %d: stopped %.2f%% (load %.1f) | playing %.2f%%, of which the audio threads %.2f%% (load %.1f)\n", r + 1,
                         s.total, s.load, p.total, audioShare (p), p.load);
            std::fflush (stdout);
            // The engine rests once its output has been quiet for 10 s.
            if (r + 1 < o.rounds)
                std::this_thread::sleep_for (std::chrono::milliseconds ((int) (o.settle * 1000.0) + 2000));
        }
        if (! stopped.empty())
        {
            const auto medianRound = [] (const std::vector<Window>& ws)
            {
                auto sorted = ws;
                std::sort (sorted.begin(), sorted.end(), [] (const Window& a, const Window& b) { return a.total < b.total; });
                return sorted[sorted.size() / 2];
            };
            printThreads ("stopped, median round", medianRound (stoppedWindows));
            printThreads ("playing, median round", medianRound (playingWindows));
            std::printf ("stopped: min %.2f%% median %.2f%% (goal under 3%%) | playing: min %.2f%% median %.2f%%, "
                         "less the audio threads' median %.2f%%: %.2f%% (goal under 6%%)\n",
                         *std::min_element (stopped.begin(), stopped.end()), medianOf (stopped),
                         *std::min_element (playing.begin(), playing.end()), medianOf (playing), medianOf (audio),
                         medianOf (playing) - medianOf (audio));
            std::printf ("idle stopped=%.2f%% playing=%.2f%%\n", medianOf (stopped), medianOf (playing));
        }
        stop (app);
    }
    scratch.deleteRecursively();
    return status;
}

/*
 * Starts the program in one of two modes and tears it down. initialise runs the host steps, hooks
 * the quit signals and then lets the command line choose: a snapshot folder leads to a window-less
 * component, no folder to the desktop window. Both modes get their component from makeMainContent
 * and keep it in a member that getMainContent looks up. Work put off by a timer checks that the
 * harness still exists before using it.
 */
#include "startup/MivoDawApp.h"
#include "base/AppRoot.h"
#include "base/Env.h"
#include "base/ActivitySink.h"
#include "audioengine/LinkStandIn.h"
#include "startup/Profiler.h"
#include "startup/QuitOnSignal.h"
#include "startup/DisplayCheck.h"
#include "startup/MainContent.h"
#include "theme/Palette.h"
#include <MivoResources.h>
#include <cstdlib>

using namespace mivodaw;

MivoDawApp::MainWindow::MainWindow (const juce::String& name)
    : juce::DocumentWindow (name, theme::base1, juce::DocumentWindow::allButtons, true)
{
}

MivoDawApp::MainWindow::~MainWindow() = default;

void MivoDawApp::MainWindow::parentSizeChanged()
{
    juce::DocumentWindow::parentSizeChanged();
    startup::settleDesktopRefreshRates();
}

void MivoDawApp::MainWindow::closeButtonPressed()
{
    if (auto* app = juce::JUCEApplication::getInstance())
        app->systemRequestedQuit();
}

MivoDawApp::MivoDawApp() : MivoDawApp (makeSnapshotHarness(), realHostServiceSteps()) {}

MivoDawApp::MivoDawApp (std::unique_ptr<SnapshotHarness> h, HostServiceSteps steps)
    : harness (std::move (h)), hostSteps (std::move (steps))
{
}

MivoDawApp::~MivoDawApp() = default;

const juce::String MivoDawApp::getApplicationName() { return "MIVO DAW"; }
const juce::String MivoDawApp::getApplicationVersion() { return "0.3.0"; }
bool MivoDawApp::moreThanOneInstanceAllowed() { return true; }

void MivoDawApp::requestQuitAction()
{
    if (auto* app = juce::JUCEApplication::getInstance())
        app->systemRequestedQuit();
}

// Null until a mode has stored its component, which includes the time makeMainContent itself is
// running, and null again after shutdown; callers must check.
juce::Component* MivoDawApp::getMainContent() const
{
    if (mainWindow != nullptr)
        return mainWindow->getContentComponent();
    return snapshotMain.get();
}

void MivoDawApp::initialise (const juce::String& commandLine)
{
    // Comes before either mode builds its content, so a crash or plug-in report, and the
    // MIVODAW_AUDIO_THREADS default, are in place by then.
    startHostServices (hostSteps);
    installQuitOnSignal();
    // Tests and rigs keep Link inside the process: a stand-in session, made before any edit asks for one.
    if (base::envIsSet ("MIVODAW_LINK_STANDIN"))
        audio::AbletonLink::setBackendFactory ([] { return audio::makeLinkStandIn(); });

    const auto folder = snapshotFolderFromCommandLine (commandLine);
    if (folder != juce::File())
    {
        ::setenv ("MIVODAW_SNAPSHOT", "1", 0);
        // The 0 passed to setenv keeps a MIVODAW_SNAPSHOT value that was already set. The variable
        // has to exist before this call, which builds the component.
        startSnapshotMode (folder);
    }
    else
    {
        startWindowMode();
    }
}

void MivoDawApp::startSnapshotMode (const juce::File& folder)
{
    snapshotMain = makeMainContent (true);
    snapshotMain->setBounds (snapshotCanvas());
    folder.createDirectory();

    // The context carries a bare pointer to the component; snapshotMain owns it until shutdown.
    const SnapContext context { snapshotMain.get(), folder, snapshotScale() };
    dispatchSnapshotSteps (planSnapshotScenarios (*harness, context, [this, context] { pressAndPollAction (context); }));
}

void MivoDawApp::startWindowMode()
{
    startup::settleDesktopRefreshRates(); // the window's peer reads the rate as it is made
    auto window = std::make_unique<MainWindow> (getApplicationName());
    window->setUsingNativeTitleBar (true);
    auto content = makeMainContent();
    auto* contentPtr = content.get();
    // The window takes over the content and, through the true, sizes itself to it; the centring
    // below relies on that size. contentPtr stays usable because the window keeps the component.
    window->setContentOwned (content.release(), true);
    window->centreWithSize (window->getWidth(), window->getHeight());
    window->setResizable (true, true);
    window->setVisible (true);

    if (auto* peer = window->getPeer())
    {
        int size = 0;
        if (const char* data = MivoResources::getNamedResource ("icon_png", size); data != nullptr && size > 0)
        {
            const auto icon = juce::ImageFileFormat::loadFrom (data, (size_t) size);
            if (icon.isValid())
                peer->setIcon (icon);
        }
    }

    // Stored only once the window is complete, so getMainContent does not return its content while
    // it is being set up.
    mainWindow = std::move (window);

    if (base::envIsSet ("MIVODAW_SNAP_PLAYBENCH"))
    {
        const auto bench = base::envText ("MIVODAW_SNAP_PLAYBENCH");
        if (harness->isMainComponent (*contentPtr))
        {
            const int count = clampedCount (bench, 5, 120);
            // The window or the harness may be gone when the 2.5 seconds are over. The safe
            // pointer and the weak reference then read as null and the bench is skipped.
            juce::Component::SafePointer<juce::Component> safe (contentPtr);
            const juce::WeakReference<SnapshotHarness> h (harness.get());
            juce::Timer::callAfterDelay (2500, [safe, h, count]
            {
                if (auto* c = safe.getComponent())
                    if (auto* live = h.get())
                        live->windowPlayBenchAction (*c, count);
            });
        }
    }
}

void MivoDawApp::pressAndPollAction (const SnapContext& context)
{
    if (auto* main = getMainContent())
        if (auto* mic = harness->voiceMicButton (*main))
            mic->triggerClick();

    auto counter = std::make_shared<int> (0);
    auto step = std::make_shared<std::function<void()>>();
    // The closure keeps only a weak pointer to itself, since a strong one would form a cycle that
    // never frees it. The timer's copy keeps it alive for the first run; voicePollStep receives a
    // strong one, and the closure goes when the last holder lets go. The counter is shared by all
    // runs.
    std::weak_ptr<std::function<void()>> weakStep = step;
    const juce::WeakReference<SnapshotHarness> h (harness.get());
    *step = [h, context, counter, weakStep]
    {
        if (auto self = weakStep.lock())
            if (auto* live = h.get())
                live->voicePollStep (context, counter, self);
    };
    juce::Timer::callAfterDelay (400, [step] { (*step)(); });
}

void MivoDawApp::shutdown()
{
    // Goes first, so that no signal can request a quit through the event loop while the components
    // are being destroyed.
    removeQuitOnSignal();
    mainWindow.reset();
    snapshotMain.reset();
    // Comes last because the profiling timer, if armed, keeps ticking until here: the samples then
    // also cover the destruction of the main component.
    dumpProfile (appRoot());
}

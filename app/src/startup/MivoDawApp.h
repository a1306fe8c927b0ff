#pragma once
// The application object: arms the diagnostics (profiler, crash log, plug-in
// crash guard), then runs either the desktop window or the window-less
// snapshot harness, and tears it all down again at shutdown (the main
// component's destructor saves a pending edit and stops everything in order).
#include <juce_gui_basics/juce_gui_basics.h>
#include "rigs/SnapshotHarness.h"
#include "rigs/SnapshotOptions.h"
#include "startup/StartupOptions.h"
#include <memory>

class MivoDawApp : public juce::JUCEApplication
{
public:
    class MainWindow : public juce::DocumentWindow
    {
    public:
        explicit MainWindow (const juce::String& name);
        ~MainWindow() override;

        // Closing the window quits the application.
        void closeButtonPressed() override;
        // The desktop's displays were read again: keep their rates settled.
        void parentSizeChanged() override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWindow)
    };

    MivoDawApp();
    MivoDawApp (std::unique_ptr<mivodaw::SnapshotHarness> harness, mivodaw::HostServiceSteps hostSteps);
    ~MivoDawApp() override;

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override;
    void initialise (const juce::String& commandLine) override;
    void shutdown() override;

    // Every quit request of the program goes through systemRequestedQuit.
    static void requestQuitAction();

    // The voice scenario's opener: presses the microphone button, then polls.
    void pressAndPollAction (const mivodaw::SnapContext& context);

    mivodaw::SnapshotHarness& getHarness() noexcept { return *harness; }

    // The main component: the window's content, or the snapshot component.
    juce::Component* getMainContent() const;

private:
    std::unique_ptr<mivodaw::SnapshotHarness> harness;
    mivodaw::HostServiceSteps hostSteps;

public:
    // The window with its main component (which owns the engine, the
    // real-time door and the box monitor), or the window-less main component.
    std::unique_ptr<MainWindow> mainWindow;
    std::unique_ptr<juce::Component> snapshotMain;

private:
    void startSnapshotMode (const juce::File& folder);
    void startWindowMode();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MivoDawApp)
};

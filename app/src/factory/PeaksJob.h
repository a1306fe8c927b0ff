#pragma once
// The worker that reads a clip's peaks for the device row's clip view off the
// message thread and hands them back to its panel while the panel exists.
// Its definition is here, not in FactoryPeaks.cpp, because the panel's
// constructor and destructor (FactoryPanel.cpp) need the complete type.
#include "factory/ClipPeaks.h"
#include "factory/FactoryPanel.h"

struct FactoryPanel::PeaksJob : juce::Thread
{
    PeaksJob (FactoryPanel& panel, juce::File f, juce::String p) : juce::Thread ("clip-peaks"), owner (&panel), file (std::move (f)), path (std::move (p)) {}
    ~PeaksJob() override { stopThread (-1); }

    void run() override
    {
        auto values = factory::readClipPeaks (file, [this] { return threadShouldExit(); });
        if (threadShouldExit())
            return;
        juce::MessageManager::callAsync ([o = owner, p = path, v = std::move (values)]() mutable
        {
            if (auto* panel = o.getComponent())
                panel->peaksArrived (p, std::move (v));
        });
    }

    juce::Component::SafePointer<FactoryPanel> owner;
    juce::File file;
    juce::String path;
};

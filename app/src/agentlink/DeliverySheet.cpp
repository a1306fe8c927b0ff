#include "agentlink/DeliverySheet.h"
#include "base/ActivitySink.h"

namespace mivodaw
{
std::function<void()> deliverySheetReadyAction (juce::Component::SafePointer<juce::Component> mainWindow,
                                                juce::String sheet,
                                                ActivitySink& sink)
{
    return [mainWindow, sheet = std::move (sheet), &sink]
    {
        if (mainWindow.getComponent() == nullptr)
            return;
        if (sheet.isEmpty())
            return;
        // A report card: the chat shows one row per line (an activity line
        // would fold the platforms' rows into one cut row).
        constexpr int reportCardRole = 9;
        sink.addLine (reportCardRole, sheet, {});
    };
}

void postDeliverySheet (juce::Component::SafePointer<juce::Component> mainWindow,
                        juce::String sheet,
                        ActivitySink& sink)
{
    juce::MessageManager::callAsync (deliverySheetReadyAction (mainWindow, std::move (sheet), sink));
}
} // namespace mivodaw

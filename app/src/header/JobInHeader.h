#pragma once
// While a connector job runs the header paints the job where the status
// line was: the line goes blank and its place is painted again (the strip's
// info area when the status sits in the strip). Message thread.
#include "header/HeaderBar.h"

namespace header
{
inline void giveStatusPlaceToJob (HeaderBar& bar, juce::Component& window, const HeaderLayout& seats)
{
    auto& status = bar.statusLabel;
    if (status.getText().isEmpty())
        return;
    status.setText ({}, juce::dontSendNotification);
    window.repaint (seats.statusInStrip ? seats.headerInfoRect : status.getBounds().expanded (6));
}
} // namespace header

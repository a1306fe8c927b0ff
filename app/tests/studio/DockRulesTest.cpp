// Why the docked mixer finds no place: under another page it names the way
// back, beside the open side panels it names each, else the window's height.
#include "studio/DockRules.h"
#include <gtest/gtest.h>

namespace mivodaw::test
{
TEST (DockRules, TheRefusalNamesWhatTakesTheDocksPlace)
{
    using studio::Panel;
    struct Case
    {
        std::vector<Panel> open;
        bool arrangement;
        const char* said;
    } cases[] = {
        { {}, false, "the docked mixer sits under the lanes - F5 for the arrange view, then F10" },
        { { Panel::fxRack, Panel::history }, false, "the docked mixer sits under the lanes - F5 for the arrange view, then F10" },
        { {}, true, "no room for the docked mixer - make the window taller" },
        { { Panel::fxRack }, true, "no room for the docked mixer with the rack open - close it or make the window taller" },
        { { Panel::history, Panel::tune }, true,
          "no room for the docked mixer with History and the tune panel open - close it or make the window taller" },
        { { Panel::tune, Panel::history, Panel::fxRack }, true,
          "no room for the docked mixer with the rack and History and the tune panel open - close it or make the window taller" },
    };
    for (const auto& c : cases)
    {
        studio::ViewState view;
        for (const auto p : c.open)
            view.setPanel (p, true);
        EXPECT_EQ (studio::mixDockRefusal (view, c.arrangement), c.said);
    }
}
} // namespace mivodaw::test

// Every page and panel of the tool, each brought to the front as an operator
// would reach it: shared by the layout test and the screenshot program.
#pragma once
#include <functional>
#include <string>
#include <vector>

struct TourStop {
    std::string name;
    // Brings the page or panel to the front (the main window's tab column
    // and child panel, or a window of its own).
    std::function<void()> show;
    // The window that shows it: the main window or a top-level panel.
    int window = 0;
};

// The stops in a fixed order; the handles are those of the loaded panels.
std::vector<TourStop> TourStops();
// The stops whose values change with every frame while GO runs.
std::vector<TourStop> MovingStops();

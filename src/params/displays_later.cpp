// Operations of later work that the parameter rules already call. Each is
// replaced by its owner's real one, one by one.
#include "params/displays.h"
#include "params/teach_table.h"

// filled by the graph work
void ShowGraph() {}
// filled by the graph work
void SetTabVis() {}
// filled by the graph work
void SetLedTrigVis() {}
// filled by the live-data work
void SetEvalDisplays(bool, unsigned) {}
// filled by the live-data work
void SetGroupDisplayVisible(bool) {}
// filled by the graph work
void ScaleCoordinateCharts(uint16_t) {}
// filled by the graph work
void ClearTaughtColorGraphs() {}
// filled by the table-attribute work
void ColorSpecificationRows(int) {}
// filled by the teach-table work
void InitTeachPanel() {}
// filled by the live-data work
void SetDispNames() {}

// Graphs and strip charts on QCustomPlot, redrawn by one replot clock.
#include "platform/ui_internal.h"

#include <qcustomplot.h>

void CreateGraph(Control* c, const CtrlDef& def) {
    auto* plot = new QCustomPlot();
    c->widget = plot;
    c->graph = std::make_unique<GraphState>();
    c->graph->plot = plot;
    plot->xAxis->setRange(def.xMin, def.xMax);
    plot->yAxis->setRange(def.yMin, def.yMax);
}

// Graphs and strip charts on QCustomPlot. Changes only mark a graph dirty;
// one replot clock draws the dirty ones, at most 60 times a second, so the
// drawing cost does not grow with the frame rate.
#include "link/events.h"
#include "platform/ui_cloud.h"
#include "platform/ui_internal.h"

#include <QTimer>
#include <QWheelEvent>
#include <qcustomplot.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <set>
#include <vector>

namespace {

// Single-pixel dots kept in a raster of the axis rect. A redraw paints only
// the dots added since the last one into it and then copies the raster, so
// drawing does not grow with the number of dots; new axes or a new size
// paint the raster anew.
class DotCloud : public QCPAbstractPlottable {
  public:
    DotCloud(QCPAxis* keyAxis, QCPAxis* valueAxis, int capacity, int color)
        : QCPAbstractPlottable(keyAxis, valueAxis), dots_(size_t(std::max(capacity, 0))),
          rgb_(QRgb(0xFF000000u | unsigned(color))) {
        setPen(QPen(ToQColor(color)));
    }

    bool add(double x, double y) {
        if (count_ >= dots_.size())
            return false;
        dots_[count_++] = {x, y};
        keys_.expand(x);
        values_.expand(y);
        return true;
    }

    size_t count() const { return count_; }
    const QPointF& at(size_t i) const { return dots_[i]; }

    double selectTest(const QPointF&, bool, QVariant*) const override { return -1; }

    QCPRange getKeyRange(bool& found, QCP::SignDomain) const override {
        found = count_ > 0;
        return keys_;
    }

    QCPRange getValueRange(bool& found, QCP::SignDomain, const QCPRange&) const override {
        found = count_ > 0;
        return values_;
    }

  protected:
    void draw(QCPPainter* painter) override {
        QRect area = clipRect();
        QCPRange keys = mKeyAxis->range(), values = mValueAxis->range();
        if (raster_.size() != area.size() || keys != rasterKeys_ || values != rasterValues_) {
            raster_ = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
            raster_.fill(Qt::transparent);
            rasterKeys_ = keys;
            rasterValues_ = values;
            painted_ = 0;
        }
        for (; painted_ < count_; ++painted_) {
            int px = int(std::lround(mKeyAxis->coordToPixel(dots_[painted_].x()))) - area.left();
            int py = int(std::lround(mValueAxis->coordToPixel(dots_[painted_].y()))) - area.top();
            if (raster_.valid(px, py))
                raster_.setPixel(px, py, rgb_);
        }
        painter->drawImage(area.topLeft(), raster_);
    }

    void drawLegendIcon(QCPPainter*, const QRectF&) const override {}

  private:
    std::vector<QPointF> dots_;
    size_t count_ = 0;
    size_t painted_ = 0;
    QRgb rgb_;
    QCPRange keys_{std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest()};
    QCPRange values_ = keys_;
    QImage raster_;
    QCPRange rasterKeys_, rasterValues_;
};

constexpr int ReplotIntervalMs = 16;
constexpr int MaxTicks = 8;

// A graph widget that chooses its tick spacing for the room its axes have,
// keeps a square plot area when asked (a circle then stays round), draws for
// the pixel ratio of its screen, and catches up with changes made while it
// was hidden when it is shown.
class GraphWidget : public QCustomPlot {
  public:
    GraphWidget(bool square, std::function<void()> onShow)
        : square_(square), onShow_(std::move(onShow)) {}

    // Axis labels, the numbers of the ranges and the size decide the margins
    // and tick counts; tells whether they changed.
    bool fitLayout() {
        QFontMetrics ticks(xAxis->tickLabelFont());
        const int line = ticks.height(), xNumber = tickRoom(xAxis);
        int left = leftNeed();
        // Graphs of one width above each other share their x pixels,
        // whatever numbers or names their y-axes show.
        for (QObject* sibling : parent() ? parent()->children() : QObjectList())
            if (auto* g = dynamic_cast<GraphWidget*>(sibling);
                g && g != this && !g->isHidden() && g->x() == x() && g->width() == width())
                left = std::max(left, g->leftNeed());
        int bottom = line + xAxis->tickLabelPadding() + labelRoom(xAxis) + 4;
        int top = line / 2 + 2, right = xNumber / 2 + 2;
        int w = std::max(1, width() - left - right), h = std::max(1, height() - top - bottom);
        if (square_) {
            int side = std::min(w, h);
            left += (w - side) / 2;
            right += w - side - (w - side) / 2;
            top += (h - side) / 2;
            bottom += h - side - (h - side) / 2;
            w = h = side;
        }
        const QMargins margins(left, top, right, bottom);
        bool changed = axisRect()->autoMargins() != QCP::msNone || axisRect()->margins() != margins;
        axisRect()->setAutoMargins(QCP::msNone);
        axisRect()->setMargins(margins);
        // A tick label needs about twice its width across, one and a half lines up.
        changed |= SetTickCount(xAxis, w / (2 * xNumber), 1);
        changed |= SetTickCount(yAxis, h * 2 / (3 * line), 2);
        return changed;
    }

    // Only the live layer when nothing beneath or around it changed: its own
    // buffer is then all that must be painted anew.
    void draw(QCPLayer* live, bool full) {
        hiddenChange_ = false;
        full |= fitLayout() || resized_;
        resized_ = false;
        if (!qFuzzyCompare(bufferDevicePixelRatio(), devicePixelRatioF())) {
            setBufferDevicePixelRatio(devicePixelRatioF());
            full = true;
        }
        if (live && !full && live->mode() == QCPLayer::lmLogical) {
            live->setMode(QCPLayer::lmBuffered);
            full = true;
        }
        if (live && !full)
            live->replot();
        else
            replot();
    }
    void drawWhenShown() { hiddenChange_ = true; }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        fitLayout();
        resized_ = true;
        QCustomPlot::resizeEvent(event);
    }
    void showEvent(QShowEvent* event) override {
        QCustomPlot::showEvent(event);
        if (hiddenChange_)
            onShow_();
    }

  private:
    static bool SetTickCount(QCPAxis* axis, int count, int fewest) {
        // Named ticks keep their own places.
        if (axis->ticker().dynamicCast<QCPAxisTickerText>())
            return false;
        QCPAxisTicker& ticker = *axis->ticker();
        count = std::clamp(count, fewest, MaxTicks);
        if (ticker.tickStepStrategy() == QCPAxisTicker::tssMeetTickCount &&
            ticker.tickCount() == count)
            return false;
        ticker.setTickStepStrategy(QCPAxisTicker::tssMeetTickCount);
        ticker.setTickCount(count);
        return true;
    }

    int labelRoom(QCPAxis* axis) const {
        return axis->label().isEmpty()
                   ? 0
                   : QFontMetrics(axis->labelFont()).height() + axis->labelPadding();
    }

    // Measuring text costs more than the rest of the layout; the answer
    // lasts while the range, ticker and font do.
    struct Room {
        QCPRange range;
        QSharedPointer<QCPAxisTicker> ticker; // held, so its address is not reused
        QFont font;
        int width = 0;
    };

    int tickRoom(QCPAxis* axis) const {
        Room& room = axis == xAxis ? xRoom_ : yRoom_;
        if (room.ticker != axis->ticker() || room.range != axis->range() ||
            room.font != axis->tickLabelFont())
            room = {axis->range(), axis->ticker(), axis->tickLabelFont(), measureTickRoom(axis)};
        return room.width;
    }

    // The widest tick label the axis can show now: a name or a number.
    int measureTickRoom(QCPAxis* axis) const {
        QFontMetrics ticks(axis->tickLabelFont());
        int widest = ticks.horizontalAdvance("000");
        if (auto named = axis->ticker().dynamicCast<QCPAxisTickerText>()) {
            for (const QString& name : named->ticks())
                widest = std::max(widest, ticks.horizontalAdvance(name));
            return widest;
        }
        // Steps between whole numbers add a point and a digit.
        const QString fraction = axis->range().size() < 10 ? ".0" : "";
        for (double end : {axis->range().lower, axis->range().upper})
            widest = std::max(
                widest, ticks.horizontalAdvance(QString::number(std::llround(end)) + fraction));
        return widest;
    }

    int leftNeed() const {
        return tickRoom(yAxis) + yAxis->tickLabelPadding() + labelRoom(yAxis) + 4;
    }

    bool square_;
    bool hiddenChange_ = false;
    bool resized_ = false;
    mutable Room xRoom_, yRoom_;
    std::function<void()> onShow_;
};

GraphWidget* WidgetOf(const GraphState& g) {
    return static_cast<GraphWidget*>(g.plot);
}

void Draw(GraphState& g) {
    if (g.xMode == Scaling::Auto)
        g.plot->xAxis->rescale();
    if (g.yMode == Scaling::Auto)
        FitValues(g.plot->yAxis, QCPRange());
    const QCPRange x = g.plot->xAxis->range(), y = g.plot->yAxis->range();
    const std::array<double, 4> ranges{x.lower, x.upper, y.lower, y.upper};
    WidgetOf(g)->draw(g.live, g.staticChanged || ranges != g.drawnRanges);
    g.drawnRanges = ranges;
    g.dirty = false;
    g.staticChanged = false;
}

// Large graphs on a slow machine may take longer to draw than the clock's
// interval; the interval then stretches so drawing keeps at most a tenth of
// the time and the loop the rest.
constexpr double DrawShare = 9;
constexpr double LongestInterval = 0.25;

struct Clock {
    QTimer* timer = nullptr;
    double lastFlush = -1.0;
    double interval = ReplotIntervalMs / 1000.0;
    std::set<std::pair<int, int>> dirty; // (panel, control)
    // Controls with something to show; each is listed once (Control::onClock),
    // and the list keeps its room, so a frame's values allocate nothing.
    std::vector<std::pair<int, int>> displays;
    std::vector<void (*)()> drawers; // run once before the next drawing
};

Clock& TheClock() {
    static Clock clock;
    return clock;
}

// Hidden graphs are drawn when they are shown, unless everything is asked for.
void DrawAll(bool evenHidden);

void Flush(bool evenHidden) {
    Clock& clock = TheClock();
    clock.lastFlush = Timer();
    DrawAll(evenHidden);
    if (!evenHidden)
        clock.interval = std::clamp(DrawShare * (Timer() - clock.lastFlush),
                                    ReplotIntervalMs / 1000.0, LongestInterval);
}

void DrawAll(bool evenHidden) {
    Clock& clock = TheClock();
    auto drawers = std::move(clock.drawers);
    clock.drawers.clear();
    for (auto draw : drawers)
        draw();
    // What the drawers changed is drawn below, not on another tick.
    clock.timer->stop();
    std::vector<std::pair<int, int>> displays;
    displays.swap(clock.displays);
    for (auto [panel, id] : displays)
        if (Control* c = LookupCtrl(panel, id))
            ShowPending(c, evenHidden);
    displays.clear();
    if (clock.displays.empty())
        clock.displays.swap(displays);
    auto dirty = std::move(clock.dirty);
    clock.dirty.clear();
    for (auto [panel, id] : dirty) {
        Control* c = LookupCtrl(panel, id);
        if (!c || !c->graph)
            continue;
        if (evenHidden || c->graph->plot->isVisible()) {
            Draw(*c->graph);
        } else {
            c->graph->dirty = false;
            WidgetOf(*c->graph)->drawWhenShown();
        }
    }
}

// Starts the single-shot timer only if it is not running already.
void StartClock() {
    Clock& clock = TheClock();
    if (!clock.timer) {
        clock.timer = new QTimer();
        clock.timer->setSingleShot(true);
        QObject::connect(clock.timer, &QTimer::timeout, clock.timer, [] { Flush(false); });
    }
    if (!clock.timer->isActive())
        clock.timer->start(int(clock.interval * 1000));
}

// Live changes move only what the live layer holds; every other change is
// static and draws the whole graph.
enum class Change { Static, Live };

void MarkDirty(Control* c, Change change = Change::Static) {
    GraphState& g = *c->graph;
    if (change == Change::Static)
        g.staticChanged = true;
    // A graph marked once is listed and the clock runs until it is drawn;
    // the GO loop marks its graphs several times a frame.
    if (g.dirty)
        return;
    g.dirty = true;
    TheClock().dirty.insert({c->panel, c->id});
    StartClock();
}

Control* GraphCtrl(int panel, int ctrl) {
    Control* c = FindCtrl(panel, ctrl);
    if (c && !c->graph) {
        std::fprintf(stderr, "ui: control %d on panel %d is no graph\n", ctrl, panel);
        return nullptr;
    }
    return c;
}

QPen PenOf(int color) {
    return QPen(ToQColor(color));
}

int AddPlot(Control* c, PlotEntry entry) {
    int handle = c->graph->nextPlot++;
    c->graph->plots[handle] = entry;
    MarkDirty(c);
    return handle;
}

int AddCurve(Control* c, const double* x, const double* y, int count, int color, PlotStyle style) {
    auto* curve = new QCPCurve(c->graph->plot->xAxis, c->graph->plot->yAxis);
    QVector<double> xs(x, x + count), ys(y, y + count);
    curve->setData(xs, ys);
    curve->setPen(PenOf(color));
    if (style != PlotStyle::Line) {
        curve->setLineStyle(QCPCurve::lsNone);
        curve->setScatterStyle(QCPScatterStyle(
            style == PlotStyle::Dots ? QCPScatterStyle::ssDot : QCPScatterStyle::ssDisc, 5));
    }
    return AddPlot(c, {curve, nullptr, color});
}

void Recolor(const PlotEntry& p, int color) {
    if (p.plottable)
        p.plottable->setPen(PenOf(color));
    if (auto* ellipse = dynamic_cast<QCPItemEllipse*>(p.item))
        ellipse->setPen(PenOf(color));
    if (auto* rect = dynamic_cast<QCPItemRect*>(p.item))
        rect->setPen(PenOf(color));
}

void RemovePlot(QCustomPlot* plot, const PlotEntry& p) {
    if (p.plottable)
        plot->removePlottable(p.plottable);
    if (p.item)
        plot->removeItem(p.item);
}

// The plotted point nearest to (x, y), distances measured in screen pixels;
// of points equally near, the first plotted.
class Nearest {
  public:
    Nearest(const GraphState& g, double x, double y)
        : g_(g), px_(g.plot->xAxis->coordToPixel(x)), py_(g.plot->yAxis->coordToPixel(y)), x_(x),
          y_(y) {}

    void Consider(double x, double y) {
        double dx = g_.plot->xAxis->coordToPixel(x) - px_;
        double dy = g_.plot->yAxis->coordToPixel(y) - py_;
        if (dx * dx + dy * dy < best_) {
            best_ = dx * dx + dy * dy;
            x_ = x;
            y_ = y;
        }
    }

    double x() const { return x_; }
    double y() const { return y_; }

  private:
    const GraphState& g_;
    double px_, py_, x_, y_;
    double best_ = std::numeric_limits<double>::max();
};

void Snap(const GraphState& g, double* x, double* y) {
    Nearest nearest(g, *x, *y);
    for (const auto& [handle, p] : g.plots) {
        if (auto* curve = qobject_cast<QCPCurve*>(p.plottable))
            for (auto it = curve->data()->constBegin(); it != curve->data()->constEnd(); ++it)
                nearest.Consider(it->key, it->value);
        else if (auto* cloud = dynamic_cast<DotCloud*>(p.plottable))
            for (size_t i = 0; i < cloud->count(); ++i)
                nearest.Consider(cloud->at(i).x(), cloud->at(i).y());
    }
    *x = nearest.x();
    *y = nearest.y();
}

enum class Placing { Exactly, ByUser };

void PlaceCursor(Control* c, int index, double x, double y, Placing placing) {
    GraphState& g = *c->graph;
    if (g.snap && placing == Placing::ByUser)
        Snap(g, &x, &y);
    GraphCursor& cursor = g.cursors[size_t(index)];
    cursor.x = x;
    cursor.y = y;
    cursor.vertical->point1->setCoords(x, 0);
    cursor.vertical->point2->setCoords(x, 1);
    cursor.horizontal->point1->setCoords(0, y);
    cursor.horizontal->point2->setCoords(1, y);
    MarkDirty(c, cursor.vertical->layer() == g.live ? Change::Live : Change::Static);
}

void AddCursors(Control* c, const CtrlDef& def) {
    GraphState& g = *c->graph;
    QPen pen(Qt::black, 1, Qt::DashLine);
    for (int i = 0; i < def.cursors; ++i) {
        GraphCursor cursor;
        cursor.vertical = new QCPItemStraightLine(g.plot);
        cursor.horizontal = new QCPItemStraightLine(g.plot);
        cursor.vertical->setPen(pen);
        cursor.horizontal->setPen(pen);
        if (g.live && g.traces.empty()) {
            cursor.vertical->setLayer(g.live);
            cursor.horizontal->setLayer(g.live);
        }
        g.cursors.push_back(cursor);
        PlaceCursor(c, i, (def.xMin + def.xMax) / 2, (def.yMin + def.yMax) / 2, Placing::Exactly);
    }
}

int NearestCursor(const GraphState& g, double pixelX) {
    int nearest = -1;
    double best = std::numeric_limits<double>::max();
    for (size_t i = 0; i < g.cursors.size(); ++i) {
        double d = std::abs(g.plot->xAxis->coordToPixel(g.cursors[i].x) - pixelX);
        if (d < best) {
            best = d;
            nearest = int(i);
        }
    }
    return nearest;
}

// On a zoomable graph <Ctrl>+left drag draws the zoom rectangle instead of
// moving a cursor; the mode is chosen at each press, before the drag begins.
bool StartsZoom(Control* c, QMouseEvent* e) {
    bool zoom = c->graph->zoomable && (e->modifiers() & Qt::ControlModifier);
    c->graph->plot->setSelectionRectMode(zoom ? QCP::srmCustom : QCP::srmNone);
    return zoom;
}

void HookZoom(Control* c) {
    QCustomPlot* plot = c->graph->plot;
    const int panel = c->panel, id = c->id;
    QObject::connect(plot->selectionRect(), &QCPSelectionRect::accepted, plot,
                     [plot, panel, id](const QRect& rect, QMouseEvent*) {
                         Control* ctrl = LookupCtrl(panel, id);
                         if (!ctrl || rect.width() < 2 || rect.height() < 2)
                             return;
                         plot->axisRect()->zoom(QRectF(rect));
                         MarkDirty(ctrl);
                         FireCtrl(ctrl, Ev::Zoom);
                     });
}

// The wheel zooms the x-axis about the mouse, one step a fifth in or out.
void HookWheelZoom(Control* c) {
    QCustomPlot* plot = c->graph->plot;
    const int panel = c->panel, id = c->id;
    QObject::connect(plot, &QCustomPlot::mouseWheel, plot, [plot, panel, id](QWheelEvent* e) {
        Control* ctrl = LookupCtrl(panel, id);
        const double steps = e->angleDelta().y() / 120.0;
        if (!ctrl || steps == 0)
            return;
        plot->xAxis->scaleRange(std::pow(0.8, steps), plot->xAxis->pixelToCoord(e->position().x()));
        MarkDirty(ctrl);
        FireCtrl(ctrl, Ev::Zoom);
    });
}

// Dragging a cursor with the left button; the release commits the position.
void HookCursorMouse(Control* c) {
    QCustomPlot* plot = c->graph->plot;
    const int panel = c->panel, id = c->id;
    auto drag = [plot, panel, id](QMouseEvent* event) {
        Control* ctrl = LookupCtrl(panel, id);
        if (!ctrl || ctrl->graph->dragging == 0)
            return;
        QPointF pos = event->position();
        PlaceCursor(ctrl, ctrl->graph->dragging - 1, plot->xAxis->pixelToCoord(pos.x()),
                    plot->yAxis->pixelToCoord(pos.y()), Placing::ByUser);
    };
    QObject::connect(plot, &QCustomPlot::mousePress, plot, [panel, id, drag](QMouseEvent* e) {
        Control* ctrl = LookupCtrl(panel, id);
        if (!ctrl || e->button() != Qt::LeftButton || StartsZoom(ctrl, e) ||
            ctrl->graph->cursors.empty())
            return;
        ctrl->graph->dragging = NearestCursor(*ctrl->graph, e->position().x()) + 1;
        drag(e);
    });
    QObject::connect(plot, &QCustomPlot::mouseMove, plot, drag);
    QObject::connect(plot, &QCustomPlot::mouseRelease, plot, [panel, id](QMouseEvent*) {
        Control* ctrl = LookupCtrl(panel, id);
        if (!ctrl || ctrl->graph->dragging == 0)
            return;
        ctrl->graph->dragging = 0;
        FireValueChange(ctrl);
    });
}

void SetStripData(Control* c) {
    GraphState& g = *c->graph;
    for (size_t t = 0; t < g.traces.size(); ++t) {
        const auto& values = g.traces[t];
        QVector<double> keys(qsizetype(values.size())), vals(values.begin(), values.end());
        for (qsizetype i = 0; i < keys.size(); ++i)
            keys[i] = double(i);
        g.plot->graph(int(t))->setData(keys, vals, true);
    }
    MarkDirty(c, Change::Live);
}

} // namespace

// The values of every plot with a little room above and below, so a flat
// line does not lie on the frame; a graph without values keeps its range.
void FitValues(QCPAxis* axis, const QCPRange& keys) {
    bool any = false;
    QCPRange all;
    for (QCPAbstractPlottable* p : axis->plottables()) {
        bool found = false;
        QCPRange r = p->getValueRange(found, QCP::sdBoth, keys);
        if (!found)
            continue;
        all = any ? QCPRange(std::min(all.lower, r.lower), std::max(all.upper, r.upper)) : r;
        any = true;
    }
    if (!any)
        return;
    const double room = std::max(all.size() * 0.05, 1.0);
    axis->setRange(all.lower - room, all.upper + room);
}

void CreateGraph(Control* c, const CtrlDef& def) {
    const int panel = c->panel, id = c->id;
    auto* plot = new GraphWidget(def.squarePlot, [panel, id] {
        if (Control* ctrl = LookupCtrl(panel, id))
            Draw(*ctrl->graph);
    });
    c->widget = plot;
    c->graph = std::make_unique<GraphState>();
    GraphState& g = *c->graph;
    g.plot = plot;
    g.snap = def.cursorsSnap;
    plot->xAxis->setRange(def.xMin, def.xMax);
    plot->yAxis->setRange(def.yMin, def.yMax);
    plot->xAxis->setLabel(Q(def.label));
    // What moves every frame, the traces of a strip chart or else the
    // cursors, is drawn first, so its layer lies just beneath the others.
    const bool strip = def.kind == Ctl::StripChart;
    if (strip ? def.traces > 0 : def.cursors > 0) {
        // Buffered, with paint buffers of its own, only once it moves alone.
        plot->addLayer("live", plot->layer("main"), QCustomPlot::limBelow);
        g.live = plot->layer("live");
    }
    if (strip) {
        g.pointsPerScreen = def.pointsPerScreen;
        plot->xAxis->setRange(0, def.pointsPerScreen - 1);
        for (int t = 0; t < def.traces; ++t) {
            int color = t < int(def.traceColors.size()) ? def.traceColors[size_t(t)] : 0;
            QCPGraph* trace = plot->addGraph();
            trace->setPen(PenOf(color));
            trace->setLayer(g.live);
            g.traces.emplace_back();
            g.traceColors.push_back(color);
        }
    }
    g.zoomable = def.zoomable;
    AddCursors(c, def);
    HookCursorMouse(c);
    if (def.zoomable) {
        HookZoom(c);
        HookWheelZoom(c);
    }
}

int PlotPoint(int panel, int ctrl, double x, double y, int color) {
    Control* c = GraphCtrl(panel, ctrl);
    return c ? AddCurve(c, &x, &y, 1, color, PlotStyle::Points) : -1;
}

int PlotLine(int panel, int ctrl, double x1, double y1, double x2, double y2, int color) {
    Control* c = GraphCtrl(panel, ctrl);
    const double xs[] = {x1, x2}, ys[] = {y1, y2};
    return c ? AddCurve(c, xs, ys, 2, color, PlotStyle::Line) : -1;
}

int PlotXY(int panel, int ctrl, const double* x, const double* y, int count, int color,
           PlotStyle style) {
    Control* c = GraphCtrl(panel, ctrl);
    return c ? AddCurve(c, x, y, count, color, style) : -1;
}

int PlotY(int panel, int ctrl, const double* y, int count, int color, PlotStyle style) {
    std::vector<double> x(size_t(std::max(count, 0)));
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = double(i);
    return PlotXY(panel, ctrl, x.data(), y, count, color, style);
}

int PlotDotCloud(int panel, int ctrl, int capacity, int color) {
    Control* c = GraphCtrl(panel, ctrl);
    if (!c)
        return -1;
    auto* cloud = new DotCloud(c->graph->plot->xAxis, c->graph->plot->yAxis, capacity, color);
    return AddPlot(c, {cloud, nullptr, color});
}

bool AddCloudDot(int panel, int ctrl, int plot, double x, double y) {
    Control* c = GraphCtrl(panel, ctrl);
    if (!c)
        return false;
    auto it = c->graph->plots.find(plot);
    auto* cloud =
        it == c->graph->plots.end() ? nullptr : dynamic_cast<DotCloud*>(it->second.plottable);
    if (!cloud || !cloud->add(x, y))
        return false;
    MarkDirty(c);
    return true;
}

int NewLinePlot(int panel, int ctrl, int color, int capacity) {
    Control* c = GraphCtrl(panel, ctrl);
    if (!c)
        return -1;
    auto* line = new QCPGraph(c->graph->plot->xAxis, c->graph->plot->yAxis);
    line->setPen(PenOf(color));
    line->setAdaptiveSampling(true);
    return AddPlot(c, {line, nullptr, color, std::max(capacity, 1)});
}

void AppendToLinePlot(int panel, int ctrl, int plot, double x, double y) {
    Control* c = GraphCtrl(panel, ctrl);
    if (!c || !c->graph->plots.count(plot))
        return;
    const PlotEntry& entry = c->graph->plots[plot];
    auto* line = qobject_cast<QCPGraph*>(entry.plottable);
    if (!line)
        return;
    line->addData(x, y);
    // Dropping from the front only moves the container's start.
    auto data = line->data();
    int surplus = data->size() - entry.capacity;
    if (surplus > 0)
        data->removeBefore(data->at(surplus)->key);
    MarkDirty(c);
}

int GetGraphPointCount(int panel, int ctrl) {
    Control* c = GraphCtrl(panel, ctrl);
    if (!c)
        return 0;
    int points = 0;
    for (const auto& [handle, p] : c->graph->plots) {
        if (auto* line = qobject_cast<QCPGraph*>(p.plottable))
            points += line->data()->size();
        else if (auto* curve = qobject_cast<QCPCurve*>(p.plottable))
            points += curve->data()->size();
    }
    return points;
}

int PlotArc(int panel, int ctrl, double x1, double y1, double x2, double y2, int color) {
    Control* c = GraphCtrl(panel, ctrl);
    if (!c)
        return -1;
    auto* ellipse = new QCPItemEllipse(c->graph->plot);
    ellipse->topLeft->setCoords(std::min(x1, x2), std::max(y1, y2));
    ellipse->bottomRight->setCoords(std::max(x1, x2), std::min(y1, y2));
    ellipse->setPen(PenOf(color));
    ellipse->setBrush(Qt::NoBrush);
    return AddPlot(c, {nullptr, ellipse, color});
}

int PlotRectangle(int panel, int ctrl, double x1, double y1, double x2, double y2, int lineColor,
                  int fillColor) {
    Control* c = GraphCtrl(panel, ctrl);
    if (!c)
        return -1;
    auto* rect = new QCPItemRect(c->graph->plot);
    rect->topLeft->setCoords(std::min(x1, x2), std::max(y1, y2));
    rect->bottomRight->setCoords(std::max(x1, x2), std::min(y1, y2));
    rect->setPen(PenOf(lineColor));
    rect->setBrush(fillColor == DefaultColor ? QBrush(Qt::NoBrush) : QBrush(ToQColor(fillColor)));
    return AddPlot(c, {nullptr, rect, lineColor});
}

void DeleteGraphPlot(int panel, int ctrl, int plot) {
    Control* c = GraphCtrl(panel, ctrl);
    if (!c)
        return;
    GraphState& g = *c->graph;
    if (plot < 0) {
        for (const auto& [handle, p] : g.plots)
            RemovePlot(g.plot, p);
        g.plots.clear();
    } else if (auto it = g.plots.find(plot); it != g.plots.end()) {
        RemovePlot(g.plot, it->second);
        g.plots.erase(it);
    }
    MarkDirty(c);
}

int GetNumGraphPlots(int panel, int ctrl) {
    Control* c = GraphCtrl(panel, ctrl);
    return c ? int(c->graph->plots.size()) : 0;
}

void SetPlotColor(int panel, int ctrl, int plot, int color) {
    Control* c = GraphCtrl(panel, ctrl);
    if (!c || !c->graph->plots.count(plot))
        return;
    PlotEntry& p = c->graph->plots[plot];
    if (p.color == color)
        return;
    p.color = color;
    Recolor(p, color);
    MarkDirty(c);
}

int GetPlotColor(int panel, int ctrl, int plot) {
    Control* c = GraphCtrl(panel, ctrl);
    if (!c || !c->graph->plots.count(plot))
        return DefaultColor;
    return c->graph->plots[plot].color;
}

void SetAxisScaling(int panel, int ctrl, Axis axis, Scaling mode, double min, double max) {
    Control* c = GraphCtrl(panel, ctrl);
    if (!c)
        return;
    GraphState& g = *c->graph;
    Scaling& current = axis == Axis::X ? g.xMode : g.yMode;
    QCPAxis* scale = axis == Axis::X ? g.plot->xAxis : g.plot->yAxis;
    // The live views set their ranges every frame, mostly the same again.
    if (current == mode && (mode != Scaling::Manual || scale->range() == QCPRange(min, max)))
        return;
    current = mode;
    if (mode == Scaling::Manual)
        scale->setRange(min, max);
    // A new range is seen when drawing.
    MarkDirty(c, Change::Live);
}

void GetAxisScaling(int panel, int ctrl, Axis axis, Scaling* mode, double* min, double* max) {
    Control* c = GraphCtrl(panel, ctrl);
    if (!c)
        return;
    GraphState& g = *c->graph;
    *mode = axis == Axis::X ? g.xMode : g.yMode;
    QCPRange range = (axis == Axis::X ? g.plot->xAxis : g.plot->yAxis)->range();
    *min = range.lower;
    *max = range.upper;
}

void SetAxisLabel(int panel, int ctrl, Axis axis, const std::string& label) {
    if (Control* c = GraphCtrl(panel, ctrl)) {
        (axis == Axis::X ? c->graph->plot->xAxis : c->graph->plot->yAxis)->setLabel(Q(label));
        WidgetOf(*c->graph)->fitLayout();
        MarkDirty(c);
    }
}

void SetAxisTicks(int panel, int ctrl, Axis axis, const std::vector<AxisTick>& ticks) {
    Control* c = GraphCtrl(panel, ctrl);
    if (!c)
        return;
    auto named = QSharedPointer<QCPAxisTickerText>::create();
    for (const AxisTick& tick : ticks)
        named->addTick(tick.value, Q(tick.label));
    (axis == Axis::X ? c->graph->plot->xAxis : c->graph->plot->yAxis)->setTicker(named);
    MarkDirty(c);
}

void SetGraphCursor(int panel, int ctrl, int cursor, double x, double y) {
    Control* c = GraphCtrl(panel, ctrl);
    if (c && cursor >= 1 && cursor <= int(c->graph->cursors.size()))
        PlaceCursor(c, cursor - 1, x, y, Placing::Exactly);
}

void GetGraphCursor(int panel, int ctrl, int cursor, double* x, double* y) {
    Control* c = GraphCtrl(panel, ctrl);
    bool ok = c && cursor >= 1 && cursor <= int(c->graph->cursors.size());
    *x = ok ? c->graph->cursors[size_t(cursor - 1)].x : 0;
    *y = ok ? c->graph->cursors[size_t(cursor - 1)].y : 0;
}

void SetStripPointsPerScreen(int panel, int ctrl, int points) {
    Control* c = GraphCtrl(panel, ctrl);
    if (!c || points < 1)
        return;
    c->graph->pointsPerScreen = points;
    c->graph->plot->xAxis->setRange(0, points - 1);
    ClearStripChart(panel, ctrl);
}

void PlotStripChart(int panel, int ctrl, const double* values, int count) {
    Control* c = GraphCtrl(panel, ctrl);
    if (!c || c->graph->traces.empty())
        return;
    GraphState& g = *c->graph;
    const size_t n = g.traces.size(), keep = size_t(g.pointsPerScreen);
    for (int i = 0; i < count; ++i)
        g.traces[size_t(i) % n].push_back(values[i]);
    for (auto& trace : g.traces)
        if (trace.size() > keep)
            trace.erase(trace.begin(), trace.end() - std::ptrdiff_t(keep));
    SetStripData(c);
}

void ClearStripChart(int panel, int ctrl) {
    Control* c = GraphCtrl(panel, ctrl);
    if (!c)
        return;
    for (auto& trace : c->graph->traces)
        trace.clear();
    SetStripData(c);
}

void SetTraceColor(int panel, int ctrl, int trace, int color) {
    Control* c = GraphCtrl(panel, ctrl);
    if (!c || trace < 0 || trace >= int(c->graph->traces.size()))
        return;
    c->graph->traceColors[size_t(trace)] = color;
    c->graph->plot->graph(trace)->setPen(PenOf(color));
    MarkDirty(c);
}

std::vector<double> GetStripTrace(int panel, int ctrl, int trace) {
    Control* c = GraphCtrl(panel, ctrl);
    if (!c || trace < 0 || trace >= int(c->graph->traces.size()))
        return {};
    return c->graph->traces[size_t(trace)];
}

void DrawOnClock(Control* c) {
    TheClock().displays.emplace_back(c->panel, c->id);
    StartClock();
}

void DrawOnNextTick(void (*draw)()) {
    auto& drawers = TheClock().drawers;
    if (std::find(drawers.begin(), drawers.end(), draw) == drawers.end())
        drawers.push_back(draw);
    StartClock();
}

namespace {
void FlushNow(bool evenHidden) {
    StartClock();
    TheClock().timer->stop();
    Flush(evenHidden);
}
} // namespace

void RefreshGraphsNow() {
    FlushNow(true);
}

// The tick the clock's timer would give, only sooner.
void RedrawIfDue() {
    Clock& clock = TheClock();
    if (GraphRedrawPending() && Timer() - clock.lastFlush >= clock.interval)
        FlushNow(false);
}

bool GraphRedrawPending() {
    return TheClock().timer && TheClock().timer->isActive();
}

int UserMoveCursor(int panel, int ctrl, int cursor, double x, double y) {
    Control* c = GraphCtrl(panel, ctrl);
    if (!c || !UserCanReach(c) || cursor < 1 || cursor > int(c->graph->cursors.size()))
        return -1;
    PlaceCursor(c, cursor - 1, x, y, Placing::ByUser);
    return FireValueChange(c);
}

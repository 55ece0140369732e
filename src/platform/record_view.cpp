// The record view: a QCustomPlot inside a frame control, fed on every range
// change with the envelope of the visible span over the screen's pixel
// columns, taken from the record's summary of blocks, so neither memory nor
// drawing grows with the record's length.
#include "platform/record_view.h"

#include "platform/ui_internal.h"

#include <QMouseEvent>
#include <QSaveFile>
#include <QTimer>
#include <QVBoxLayout>
#include <qcustomplot.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <thread>

namespace {

// Poll runs every 50 ms, so load progress is reported about twenty times a second, and a finished
// read is picked up within that delay.
constexpr int PollMs = 50;
// A press within 5 pixels of a cursor line drags that cursor instead of panning the view.
constexpr int CursorGrabPixels = 5;
// A release less than 3 pixels from its press counts as a click, which moves the nearer cursor.
constexpr int ClickPixels = 3;
constexpr int LabelLines = 14; // pixels of a line of tick labels
constexpr int CursorAColor = 0xD00000, CursorBColor = 0x0000D0;

// One reading on its worker thread; the thread writes only this.
struct LoadJob {
    std::string path;
    // Set by Cancel or StopWorker; from then on the progress callback returns false to
    // ReadRecordFile.
    std::atomic<bool> cancel{false};
    // Stored with release order after result is filled and read by Poll with acquire, so result is
    // complete once done is seen true.
    std::atomic<bool> done{false};
    // Progress in thousandths: a reported part of 0.425 is stored as 425.
    std::atomic<int> permille{0};
    RecordData result;
    std::thread worker;
};

// Record values are whole numbers: no tick between two of them.
class WholeTicker : public QCPAxisTicker {
  protected:
    // The step is clamped to at least 1, so zooming in never puts ticks between whole values.
    double getTickStep(const QCPRange& range) override {
        return std::max(1.0, QCPAxisTicker::getTickStep(range));
    }
};

// Plot widget that owns the loaded record, its axis groups, the two cursors A and B and a
// background reader; every change of range or size rebuilds the points drawn.
class RecordPlot : public QCustomPlot {
  public:
    RecordPlot(QWidget* parent, int panel, int ctrl)
        : QCustomPlot(parent), panel_(panel), ctrl_(ctrl) {
        // The default axis rect is removed; Rebuild lays out its own, one per group.
        plotLayout()->clear();
        margins_ = new QCPMarginGroup(this);
        poll_ = new QTimer(this);
        poll_->setInterval(PollMs);
        connect(poll_, &QTimer::timeout, this, [this] { Poll(); });
        connect(selectionRect(), &QCPSelectionRect::accepted, this,
                [this](const QRect& rect, QMouseEvent*) { BoxZoom(rect); });
        // Builds one empty axis rect, so MainX and the cursor lines exist before any signals are
        // set.
        Rebuild();
    }

    ~RecordPlot() override { StopWorker(); }

    bool Load(const std::string& path) {
        // Only one read runs at a time: while a job exists, a second Load returns false and the
        // current one goes on.
        if (job_)
            return false;
        job_ = std::make_unique<LoadJob>();
        job_->path = path;
        LoadJob* job = job_.get();
        // The thread captures the raw job pointer; job_ keeps the job alive until Poll or
        // StopWorker has joined the thread.
        job->worker = std::thread([job] {
            RecordReadOptions options;
            options.progress = [job](double part) {
                job->permille.store(int(part * 1000));
                return !job->cancel.load();
            };
            job->result = ReadRecordFile(job->path, options);
            job->done.store(true, std::memory_order_release);
        });
        poll_->start();
        return true;
    }

    void Cancel() {
        if (job_)
            job_->cancel.store(true);
    }
    bool Loading() const { return job_ != nullptr; }
    const RecordLoadOutcome& Outcome() const { return outcome_; }
    const RecordData& Data() const { return data_; }

    void SetSignals(const std::vector<RecordAxisGroup>& axes, const std::vector<int>& colors) {
        groups_ = axes;
        colors_ = colors;
        Rebuild();
    }

    // Also releases a value range fixed by box zoom, so the values are fitted to the view again.
    void Fit() {
        yFixed_ = false;
        if (data_.Lines() == 0) {
            Redraw();
            return;
        }
        // A run's clock never goes back: its ends are its earliest and latest.
        double from = std::numeric_limits<double>::max(), to = -from;
        for (const RecordRun& run : data_.runs) {
            from = std::min(from, double(data_.clock[run.first]));
            to = std::max(to, double(data_.clock[run.end - 1]));
        }
        // A span under one clock unit is widened: a single line at clock 50 gives the range
        // 49..51, with cursors at about 49.67 and 50.33.
        if (to - from < 1) {
            from -= 1;
            to += 1;
        }
        SetRange(from, to);
        a_ = from + (to - from) / 3;
        b_ = from + (to - from) * 2 / 3;
        Redraw();
    }

    void SetBoxZoom(bool on) { boxZoom_ = on; }

    void SetRange(double from, double to) {
        range_ = QCPRange(from, to);
        // following_ makes Follow ignore the rangeChanged signals these setRange calls raise, so
        // Thin runs once here rather than once per axis.
        following_ = true;
        for (QCPAxisRect* rect : rects_)
            rect->axis(QCPAxis::atBottom)->setRange(range_);
        following_ = false;
        Thin();
    }
    QCPRange Range() const { return range_; }

    void SetCursors(double a, double b) {
        a_ = a;
        b_ = b;
        Redraw();
        CursorsMoved();
    }
    double A() const { return a_; }
    double B() const { return b_; }

    std::string SavePng(const std::string& path) {
        // Places the cursor lines before rendering; toPixmap draws at once instead of waiting for
        // the queued replot.
        Redraw();
        QPixmap image = toPixmap(width(), height());
        // QSaveFile writes aside and replaces the target only on commit, so a failed write leaves
        // an older file as it was. Success returns an empty string, failure the error text.
        QSaveFile file(Q(path));
        if (!file.open(QIODevice::WriteOnly))
            return file.errorString().toStdString();
        if (!image.save(&file, "PNG"))
            return "the picture could not be written";
        if (!file.commit())
            return file.errorString().toStdString();
        return "";
    }

    std::vector<std::pair<double, double>> Points(int signal) const {
        std::vector<std::pair<double, double>> points;
        // Gathers the thinned points that are drawn, not the raw record; a signal shown in two
        // groups yields both graphs' points one after the other.
        for (const auto& [s, graph] : graphs_)
            if (s == signal)
                for (const QCPGraphData& d : *graph->data())
                    points.emplace_back(d.key, d.value);
        return points;
    }

  protected:
    void mousePressEvent(QMouseEvent* e) override {
        pressX_ = e->position().x();
        dragging_ = 0;
        // Box mode comes from SetBoxZoom or a held Ctrl key; in it a press never grabs a cursor.
        const bool box = boxZoom_ || (e->modifiers() & Qt::ControlModifier);
        if (e->button() == Qt::LeftButton && !box && MainX()) {
            const double da = std::abs(MainX()->coordToPixel(a_) - pressX_);
            const double db = std::abs(MainX()->coordToPixel(b_) - pressX_);
            if (std::min(da, db) <= CursorGrabPixels) {
                // 1 means A and 2 means B; at equal distance A is taken.
                dragging_ = da <= db ? 1 : 2;
                return;
            }
        }
        // Without box mode the press goes to QCustomPlot's horizontal drag and zoom; with it, to a
        // selection rectangle that ends in BoxZoom.
        setSelectionRectMode(box ? QCP::srmCustom : QCP::srmNone);
        QCustomPlot::mousePressEvent(e);
    }

    void mouseMoveEvent(QMouseEvent* e) override {
        if (dragging_ == 0) {
            QCustomPlot::mouseMoveEvent(e);
            return;
        }
        (dragging_ == 1 ? a_ : b_) = MainX()->pixelToCoord(e->position().x());
        Redraw();
    }

    void mouseReleaseEvent(QMouseEvent* e) override {
        const bool click = std::abs(e->position().x() - pressX_) < ClickPixels;
        if (dragging_ != 0) {
            dragging_ = 0;
            CursorsMoved();
            return;
        }
        QCustomPlot::mouseReleaseEvent(e);
        // Only a plain left click with no selection rectangle moves a cursor: the nearer one jumps
        // to it, A when both are equally far.
        if (click && e->button() == Qt::LeftButton && selectionRectMode() == QCP::srmNone &&
            MainX()) {
            const double x = MainX()->pixelToCoord(e->position().x());
            (std::abs(x - a_) <= std::abs(x - b_) ? a_ : b_) = x;
            Redraw();
            CursorsMoved();
        }
    }

    void resizeEvent(QResizeEvent* e) override {
        QCustomPlot::resizeEvent(e);
        Thin();
    }

  private:
    QCPAxis* MainX() const {
        // The bottom rect is the one that labels its time axis; null only while rects_ is empty,
        // which Rebuild never leaves it.
        return rects_.empty() ? nullptr : rects_.back()->axis(QCPAxis::atBottom);
    }

    void Fire(int what, int value) {
        // Does nothing if the control cannot be found; otherwise what and value go to FireCtrl as
        // the event's two data of a ValueChanged event.
        if (Control* c = LookupCtrl(panel_, ctrl_))
            FireCtrl(c, Ev::ValueChanged, what, value);
    }
    void CursorsMoved() { Fire(RecordCursorsMoved, 0); }

    void StopWorker() {
        if (!job_)
            return;
        // cancel is set before join, so the progress callback answers false from then on.
        job_->cancel.store(true);
        job_->worker.join();
        job_.reset();
    }

    void Poll() {
        if (!job_)
            return;
        // Until done, only progress is reported; the worker is joined only after it has finished,
        // so the GUI thread does not wait on the read.
        if (!job_->done.load(std::memory_order_acquire)) {
            Fire(RecordLoadProgress, job_->permille.load());
            return;
        }
        poll_->stop();
        job_->worker.join();
        // job_ is emptied before RecordLoadDone fires, so its handler sees Loading() false and may
        // start another Load.
        std::unique_ptr<LoadJob> job = std::move(job_);
        // The outcome is always replaced, but data_ only on a Read verdict: any other verdict
        // keeps the record already shown.
        outcome_ = {job->path, job->result.verdict, job->result.openError};
        if (job->result.verdict == RecordVerdict::Read) {
            data_ = std::move(job->result);
            Fit();
        }
        Fire(RecordLoadDone, 1000);
    }

    // One axis rect per group; the bottom one carries the time labels.
    void Rebuild() {
        clearPlottables();
        clearItems();
        plotLayout()->clear();
        rects_.clear();
        graphs_.clear();
        cursors_.clear();
        const int n = int(groups_.size());
        // At least one rect is made even with no groups, so MainX and the cursors still exist.
        for (int r = 0; r < std::max(n, 1); ++r) {
            auto* rect = new QCPAxisRect(this);
            plotLayout()->addElement(r, 0, rect);
            rect->setMarginGroup(QCP::msLeft | QCP::msRight, margins_);
            rect->setRangeDrag(Qt::Horizontal);
            rect->setRangeZoom(Qt::Horizontal);
            QCPAxis* x = rect->axis(QCPAxis::atBottom);
            auto ticker = QSharedPointer<QCPAxisTickerDateTime>::create();
            // The file's clock is wall time without a zone: shown as written.
            ticker->setDateTimeSpec(Qt::UTC);
            ticker->setDateTimeFormat("HH:mm:ss\nMM-dd-yyyy");
            x->setTicker(ticker);
            // Only the bottom rect labels its time axis; with no groups the lone rect labels it.
            x->setTickLabels(r == n - 1 || n == 0);
            if (r < n) {
                rect->axis(QCPAxis::atLeft)->setLabel(Q(groups_[size_t(r)].label));
                rect->axis(QCPAxis::atLeft)->setTicker(QSharedPointer<WholeTicker>::create());
            }
            connect(x, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
                    [this](const QCPRange& range) { Follow(range); });
            rects_.push_back(rect);
            // Each rect gets its own pair of cursor lines bound to a_ and b_, so every rect shows
            // the same two cursors.
            for (double* cursor : {&a_, &b_}) {
                auto* line = new QCPItemStraightLine(this);
                line->setClipAxisRect(rect);
                line->point1->setAxes(x, rect->axis(QCPAxis::atLeft));
                line->point2->setAxes(x, rect->axis(QCPAxis::atLeft));
                line->setPen(
                    QPen(ToQColor(cursor == &a_ ? CursorAColor : CursorBColor), 1, Qt::DashLine));
                cursors_.emplace_back(line, cursor);
            }
        }
        setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
        for (int r = 0; r < n; ++r)
            for (int s : groups_[size_t(r)].members) {
                QCPAxisRect* rect = rects_[size_t(r)];
                QCPGraph* g = addGraph(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft));
                const int color = s < int(colors_.size()) ? colors_[size_t(s)] : 0;
                g->setPen(QPen(ToQColor(color)));
                g->setName(recfmt::ColumnTitles[2 + s]);
                graphs_.emplace_back(s, g);
            }
        // The new axes take over the range in view, so changing the signals keeps the zoom.
        for (QCPAxisRect* rect : rects_)
            rect->axis(QCPAxis::atBottom)->setRange(range_);
        Thin();
    }

    // Every time axis shows the range the user moved one of them to.
    void Follow(const QCPRange& range) {
        if (following_)
            return;
        following_ = true;
        range_ = range;
        for (QCPAxisRect* rect : rects_)
            rect->axis(QCPAxis::atBottom)->setRange(range);
        following_ = false;
        Thin();
    }

    void BoxZoom(const QRect& box) {
        // A box narrower than 2 pixels is ignored. One at least 2 pixels tall also rescales the
        // values of every rect it touches and fixes them until Fit.
        if (box.width() < 2)
            return;
        for (QCPAxisRect* rect : rects_)
            if (rect->rect().intersects(box)) {
                QCPAxis* y = rect->axis(QCPAxis::atLeft);
                if (box.height() >= 2) {
                    y->setRange(y->pixelToCoord(box.bottom()), y->pixelToCoord(box.top()));
                    yFixed_ = true;
                }
            }
        QCPAxis* x = MainX();
        // All time axes share one range, so the main axis converts the box edges for every rect.
        SetRange(x->pixelToCoord(box.left()), x->pixelToCoord(box.right()));
    }

    // Where the lines [first, end) of a run pass from one pixel column to
    // the next: column c holds [cuts[c], cuts[c + 1]); the first and the
    // last hold the lines beyond the edges of the view.
    std::vector<size_t> ColumnCuts(size_t first, size_t end, double lo, double hi,
                                   int columns) const {
        const auto begin = data_.clock.begin();
        // Example: lo 0, hi 100 and 10 columns give 10 clock units a column; a line at clock 25
        // falls in column 2, one before 0 in column -1, one at or after 100 in column 10.
        const double perPixel = (hi - lo) / columns;
        auto column = [&](size_t i) {
            return std::clamp(long(std::floor((double(data_.clock[i]) - lo) / perPixel)), -1L,
                              long(columns));
        };
        std::vector<size_t> cuts{first};
        // Only the columns the run reaches: a short run costs a few cuts.
        for (long c = std::max(0L, column(first) + 1); c <= column(end - 1); ++c) {
            // With those numbers the cut for column 3 is the first line whose clock is at least
            // 30, found by binary search from the previous cut.
            const auto edge = RecordClock(std::ceil(lo + double(c) * perPixel));
            cuts.push_back(size_t(
                std::lower_bound(begin + long(cuts.back()), begin + long(end), edge) - begin));
        }
        cuts.push_back(end);
        // A run reaching from column -1 to column 10 gets 13 cuts: first, the eleven edges at 0,
        // 10, … 100, and end.
        return cuts;
    }

    // Points of one signal: every line when there are few (no cuts), else
    // per pixel column its least and greatest value (the envelope), so no
    // spike is lost at any zoom.
    void AddEnvelope(int signal, size_t first, size_t end, const std::vector<size_t>& cuts,
                     QVector<QCPGraphData>* out) const {
        const auto& values = data_.values[size_t(signal)];
        const auto& clock = data_.clock;
        auto add = [&](size_t i, double value) { out->push_back({double(clock[i]), value}); };
        if (cuts.empty()) {
            for (size_t i = first; i < end; ++i)
                add(i, values[i]);
            return;
        }
        for (size_t c = 0; c + 1 < cuts.size(); ++c) {
            const size_t p = cuts[c], q = cuts[c + 1];
            // Two lines or fewer are added as they are; more give just two points, at the clocks
            // of the column's first and last line.
            if (q - p <= 2) {
                for (size_t i = p; i < q; ++i)
                    add(i, values[i]);
                continue;
            }
            const ValueRange range = RangeOfLines(data_, signal, p, q);
            // From the end nearer the line so far: the step between columns
            // adds no stroke beyond the values.
            const bool fromTop =
                !out->isEmpty() && out->back().value > (double(range.min) + range.max) / 2;
            add(p, fromTop ? range.max : range.min);
            add(q - 1, fromTop ? range.min : range.max);
        }
    }

    // Lines of a run in [lo, hi] and one beyond each end, so the line
    // reaches the edges of the view.
    std::pair<size_t, size_t> InView(const RecordRun& run, double lo, double hi) const {
        auto begin = data_.clock.begin();
        // The clock is sorted within a run, which these binary searches rely on: lower_bound on
        // floor(lo) and upper_bound on ceil(hi) keep each line whose clock lies in the view.
        size_t a = size_t(std::lower_bound(begin + long(run.first), begin + long(run.end),
                                           RecordClock(std::floor(lo))) -
                          begin);
        size_t b = size_t(std::upper_bound(begin + long(run.first), begin + long(run.end),
                                           RecordClock(std::ceil(hi))) -
                          begin);
        if (a > run.first)
            --a;
        if (b < run.end)
            ++b;
        return {a, b};
    }

    // Fresh points for the range in view and values fitted, then a redraw.
    void Thin() {
        const double lo = range_.lower, hi = range_.upper;
        // The widget's width: the axis rect's is known only after a layout,
        // and a few columns more than its pixels cost nothing.
        const int columns = std::max(1, width());
        // About a tick label's width across and two lines up between ticks.
        const int rectHeight =
            (height() - 2 * LabelLines) / int(std::max<size_t>(rects_.size(), 1));
        for (QCPAxisRect* rect : rects_) {
            // One time tick per 110 pixels, at least 2: an 800-pixel widget gets 7.
            rect->axis(QCPAxis::atBottom)->ticker()->setTickCount(std::max(2, columns / 110));
            // E.g. a 400-pixel widget with 2 rects: (400 - 28) / 2 = 186 pixels a rect, and 186 /
            // 28 gives 6 ticks, the most allowed.
            rect->axis(QCPAxis::atLeft)
                ->ticker()
                ->setTickCount(std::clamp(rectHeight / (2 * LabelLines), 2, 6));
        }
        struct Part {
            size_t first, end;
            std::vector<size_t> cuts;
        };
        std::vector<Part> parts;
        for (const RecordRun& run : data_.runs) {
            auto [a, b] = InView(run, lo, hi);
            // Cuts are worked out only when a run has more than twice as many lines in view as
            // there are columns, e.g. over 1600 at 800 pixels.
            if (a < b && hi > lo)
                parts.push_back({a, b,
                                 b - a > size_t(2 * columns) ? ColumnCuts(a, b, lo, hi, columns)
                                                             : std::vector<size_t>{}});
        }
        for (auto& [signal, graph] : graphs_) {
            QVector<QCPGraphData> points;
            for (const Part& part : parts) {
                if (!points.isEmpty()) // the recorder stopped here: no line across
                    points.push_back({(points.back().key + double(data_.clock[part.first])) / 2,
                                      std::numeric_limits<double>::quiet_NaN()});
                AddEnvelope(signal, part.first, part.end, part.cuts, &points);
            }
            graph->data()->set(points, true);
        }
        // Values are fitted to the view unless box zoom has fixed them.
        if (!yFixed_)
            for (QCPAxisRect* rect : rects_)
                FitValues(rect->axis(QCPAxis::atLeft), range_);
        Redraw();
    }

    void Redraw() {
        for (auto& [line, at] : cursors_) {
            // Two points at heights 0 and 1 with the same x make the straight line a vertical one
            // at the cursor.
            line->point1->setCoords(*at, 0);
            line->point2->setCoords(*at, 1);
        }
        // A queued replot merges the many Redraw calls of one event-loop pass into a single
        // drawing.
        replot(QCustomPlot::rpQueuedReplot);
    }

    const int panel_, ctrl_;
    QCPMarginGroup* margins_ = nullptr;
    QTimer* poll_ = nullptr;
    std::unique_ptr<LoadJob> job_;
    RecordLoadOutcome outcome_;
    RecordData data_;
    std::vector<RecordAxisGroup> groups_;
    std::vector<int> colors_;
    std::vector<QCPAxisRect*> rects_;
    std::vector<std::pair<int, QCPGraph*>> graphs_;
    // Each line with the cursor value it tracks; Redraw reads a_ or b_ through the pointer.
    std::vector<std::pair<QCPItemStraightLine*, double*>> cursors_;
    QCPRange range_{0, 1};
    double a_ = 0, b_ = 0;
    // following_ guards Follow against its own setRange calls; yFixed_ is set by box zoom and
    // cleared by Fit.
    bool boxZoom_ = false, yFixed_ = false, following_ = false;
    int dragging_ = 0;
    double pressX_ = 0;
};

RecordPlot* ViewOf(int panel, int ctrl) {
    Control* c = FindCtrlOf(panel, ctrl, Ctl::Decoration);
    // Null when the control is missing or has no view yet, which makes every wrapper below do
    // nothing or return its empty default.
    return c ? c->widget->findChild<RecordPlot*>() : nullptr;
}

const RecordData& NoRecord() {
    static const RecordData none;
    return none;
}

} // namespace

void MakeRecordView(int panel, int ctrl) {
    Control* c = FindCtrlOf(panel, ctrl, Ctl::Decoration);
    // A second call for the same control adds no second plot.
    if (!c || c->widget->findChild<RecordPlot*>())
        return;
    auto* layout = new QVBoxLayout(c->widget);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(new RecordPlot(c->widget, panel, ctrl));
}

bool LoadRecordFile(int panel, int ctrl, const std::string& path) {
    RecordPlot* v = ViewOf(panel, ctrl);
    // False both when there is no view and when a load is already running.
    return v && v->Load(path);
}

void CancelRecordLoad(int panel, int ctrl) {
    if (RecordPlot* v = ViewOf(panel, ctrl))
        v->Cancel();
}

bool RecordLoadRunning(int panel, int ctrl) {
    RecordPlot* v = ViewOf(panel, ctrl);
    return v && v->Loading();
}

RecordLoadOutcome LastRecordLoad(int panel, int ctrl) {
    RecordPlot* v = ViewOf(panel, ctrl);
    return v ? v->Outcome() : RecordLoadOutcome{};
}

const RecordData& ShownRecord(int panel, int ctrl) {
    RecordPlot* v = ViewOf(panel, ctrl);
    return v ? v->Data() : NoRecord();
}

void ShowRecordSignals(int panel, int ctrl, const std::vector<RecordAxisGroup>& axes,
                       const std::vector<int>& colors) {
    if (RecordPlot* v = ViewOf(panel, ctrl))
        v->SetSignals(axes, colors);
}

void FitRecordView(int panel, int ctrl) {
    if (RecordPlot* v = ViewOf(panel, ctrl))
        v->Fit();
}

void SetRecordBoxZoom(int panel, int ctrl, bool on) {
    if (RecordPlot* v = ViewOf(panel, ctrl))
        v->SetBoxZoom(on);
}

void SetRecordViewRange(int panel, int ctrl, double from, double to) {
    if (RecordPlot* v = ViewOf(panel, ctrl))
        v->SetRange(from, to);
}

void GetRecordViewRange(int panel, int ctrl, double* from, double* to) {
    RecordPlot* v = ViewOf(panel, ctrl);
    *from = v ? v->Range().lower : 0;
    *to = v ? v->Range().upper : 0;
}

void SetRecordCursors(int panel, int ctrl, double a, double b) {
    if (RecordPlot* v = ViewOf(panel, ctrl))
        v->SetCursors(a, b);
}

void GetRecordCursors(int panel, int ctrl, double* a, double* b) {
    RecordPlot* v = ViewOf(panel, ctrl);
    *a = v ? v->A() : 0;
    *b = v ? v->B() : 0;
}

std::string SaveRecordViewPng(int panel, int ctrl, const std::string& path) {
    RecordPlot* v = ViewOf(panel, ctrl);
    // As with SavePng, an empty string means success; without a view the text "no record view"
    // comes back.
    return v ? v->SavePng(path) : "no record view";
}

std::vector<std::pair<double, double>> RecordViewPoints(int panel, int ctrl, int signal) {
    RecordPlot* v = ViewOf(panel, ctrl);
    return v ? v->Points(signal) : std::vector<std::pair<double, double>>{};
}

/*
 * Plots a growing series of timed values, reduced to one vertical run per pixel column. Append and
 * the setters only change the stored state and call update(), so Qt can merge many new points into
 * one repaint. The painting then does all the work from scratch: it picks the time range, sorts
 * the points into columns, scales the values to the lowest and highest found, and draws grid,
 * labels and curve.
 */
#include "gui/live/LivePlot.h"

#include <QDateTime>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <limits>

namespace brennic::gui {

namespace {

// The infinities let the first value replace both low and high. first and last follow arrival
// order and are where the curve enters and leaves the column.
struct Column {
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();
    double first = 0;
    double last = 0;
    bool filled = false;
};

QString TimeLabel(double seconds) {
    // The logger's clock has no zone: show its wall time as it printed it.
    const QDateTime t = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(seconds), Qt::UTC);
    return t.toString(QStringLiteral("dd.MM. HH:mm:ss"));
}

QString ValueLabel(double v) {
    return QString::number(v, 'g', 6);
}

}  // namespace

LivePlot::LivePlot(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("LivePlot"));
    // Qt does not clear the background with this attribute, so paintEvent has to fill the whole
    // widget first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void LivePlot::Clear() {
    m_times.clear();
    m_values.clear();
    m_newest = m_oldest = 0;
    update();
}

// Both vectors grow together, so one index names a point's time and value. The first point sets
// both bounds: keeping the initial 0 would stretch the plot back to 1970 for times counted from
// the epoch.
void LivePlot::Append(double seconds, double value) {
    if (!std::isfinite(seconds) || !std::isfinite(value)) return;
    if (m_times.empty()) {
        m_oldest = m_newest = seconds;
    } else {
        m_oldest = std::min(m_oldest, seconds);
        m_newest = std::max(m_newest, seconds);
    }
    m_times.push_back(seconds);
    m_values.push_back(value);
    update();
}

// Zero, a negative number and NaN all end up as 0.
void LivePlot::SetWindow(double seconds) {
    m_window = seconds > 0 ? seconds : 0;
    update();
}

void LivePlot::SetTitle(const QString& title) {
    m_title = title;
    update();
}

void LivePlot::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPalette& pal = palette();
    p.fillRect(rect(), pal.color(QPalette::Base));
    const QFontMetrics fm = fontMetrics();
    const int labelWidth = fm.horizontalAdvance(QStringLiteral("-000.000000")) + 6;
    const QRect area(labelWidth, fm.height() + 4, std::max(1, width() - labelWidth - 8),
                     std::max(1, height() - 2 * fm.height() - 10));
    p.setPen(pal.color(QPalette::Mid));
    p.drawRect(area.adjusted(0, 0, -1, -1));
    p.setPen(pal.color(QPalette::Text));
    if (!m_title.isEmpty()) p.drawText(QRect(labelWidth, 0, area.width(), fm.height() + 2), Qt::AlignLeft, m_title);

    // Reset before the early returns, so a paint without a curve reports 0.
    m_lastFilled = 0;
    const double end = m_newest;
    // With points from 100 to 130, a window of 10 starts at 120; one of 60 starts at 100, not at
    // an empty 70.
    const double start = m_window > 0 ? std::max(m_oldest, end - m_window) : m_oldest;
    if (m_times.empty()) {
        p.drawText(area, Qt::AlignCenter, tr("No values to plot yet"));
        return;
    }

    // One pass: each point falls into its pixel column.
    const int columns = area.width();
    std::vector<Column> bins(static_cast<size_t>(columns));
    const double span = end - start;
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    for (size_t i = 0; i < m_times.size(); ++i) {
        const double t = m_times[i];
        if (t < start || t > end) continue;
        // Scaling by columns - 1 puts the newest point in the last column, not one past it: with
        // 601 columns and a span of 60, a point 30 seconds in gets 30 / 60 * 600 = 300. A zero
        // span, as with a single point, would divide by zero, so the last column is used.
        int x = span > 0 ? static_cast<int>((t - start) / span * (columns - 1)) : columns - 1;
        x = std::clamp(x, 0, columns - 1);
        Column& c = bins[static_cast<size_t>(x)];
        const double v = m_values[i];
        if (!c.filled) c.first = v;
        c.filled = true;
        c.last = v;
        c.low = std::min(c.low, v);
        c.high = std::max(c.high, v);
        low = std::min(low, v);
        high = std::max(high, v);
    }
    if (!(low <= high)) {
        p.drawText(area, Qt::AlignCenter, tr("No values in this time range"));
        return;
    }
    // The padding also keeps the range above zero, since yOf divides by it. A constant 200 gets a
    // pad of 2 and a scale of 198 to 202; a constant 0 gets -0.5 to 0.5.
    if (high - low < 1e-12) {
        // A flat line sits in the middle rather than on the frame.
        const double pad = std::max(std::fabs(high) * 0.01, 0.5);
        low -= pad;
        high += pad;
    }
    const double range = high - low;
    // Pixel rows count downwards, so low lands on the bottom row and high on the top one.
    auto yOf = [&](double v) { return area.bottom() - (v - low) / range * (area.height() - 1); };

    // Grid and labels: top, middle and bottom of the value range; start and end times.
    p.setPen(QPen(pal.color(QPalette::Midlight), 0, Qt::DotLine));
    for (int k = 0; k <= 2; ++k) {
        const double v = low + range * k / 2.0;
        const int y = static_cast<int>(yOf(v));
        p.drawLine(area.left() + 1, y, area.right() - 1, y);
    }
    p.setPen(pal.color(QPalette::Text));
    for (int k = 0; k <= 2; ++k) {
        const double v = low + range * k / 2.0;
        const int y = static_cast<int>(yOf(v));
        p.drawText(QRect(0, y - fm.height() / 2, labelWidth - 4, fm.height()), Qt::AlignRight | Qt::AlignVCenter,
                   ValueLabel(v));
    }
    const int labelTop = area.bottom() + 3;
    p.drawText(QRect(area.left(), labelTop, area.width() / 2, fm.height()), Qt::AlignLeft, TimeLabel(start));
    p.drawText(QRect(area.left() + area.width() / 2, labelTop, area.width() / 2, fm.height()), Qt::AlignRight,
               TimeLabel(end));

    QPainterPath path;
    bool open = false;
    for (int x = 0; x < columns; ++x) {
        const Column& c = bins[static_cast<size_t>(x)];
        if (!c.filled) continue;
        ++m_lastFilled;
        const double px = area.left() + x + 0.5;
        // Joined from the last value of the column before to this column's first, then
        // its whole low..high run.
        if (!open) {
            path.moveTo(px, yOf(c.first));
            open = true;
        } else {
            path.lineTo(px, yOf(c.first));
        }
        // For the values 5, 1, 9, 4 in one column the curve arrives at 5, runs from 1 to 9, and
        // the next column's line starts from 4.
        if (c.high > c.low) {
            path.moveTo(px, yOf(c.low));
            path.lineTo(px, yOf(c.high));
            path.moveTo(px, yOf(c.last));
        }
    }
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(pal.color(QPalette::Highlight), 1.5));
    p.drawPath(path);
    if (m_lastFilled == 1) {
        // A single point would be invisible as a path of length zero.
        for (int x = 0; x < columns; ++x)
            if (bins[static_cast<size_t>(x)].filled) p.drawEllipse(QPointF(area.left() + x + 0.5, yOf(bins[static_cast<size_t>(x)].last)), 2, 2);
    }
}

}  // namespace brennic::gui

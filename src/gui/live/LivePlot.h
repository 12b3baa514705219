#pragma once

// One value over time, drawn by hand: each pixel column shows the lowest and highest
// value that falls into it, so a redraw costs one pass over the points however many
// there are, and a spike is never lost between two pixels.

#include <QString>
#include <QWidget>
#include <vector>

namespace brennic::gui {

class LivePlot : public QWidget {
    Q_OBJECT
public:
    explicit LivePlot(QWidget* parent = nullptr);

    void Clear();
    // A point in arrival order: seconds (as LiveTimestamp gives them) and its value.
    void Append(double seconds, double value);
    void Reserve(size_t points) {
        m_times.reserve(points);
        m_values.reserve(points);
    }
    // Only the last `seconds` before the newest point; 0 shows every point.
    void SetWindow(double seconds);
    void SetTitle(const QString& title);

    size_t PointCount() const { return m_times.size(); }
    // The bounds the last paint used, for tests: how many pixel columns held points.
    int LastFilledColumns() const { return m_lastFilled; }

    QSize sizeHint() const override { return {600, 160}; }
    QSize minimumSizeHint() const override { return {200, 90}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<double> m_times;
    std::vector<double> m_values;
    double m_newest = 0;
    double m_oldest = 0;
    double m_window = 0;
    QString m_title;
    int m_lastFilled = 0;
};

}  // namespace brennic::gui

#pragma once

// The rows of the live list behind a QTableView: newest first, no row limit. Cells are
// kept as one run of characters with an end offset each, so 100 000 rows cost a few
// tens of megabytes, not one string object per cell. Each row also keeps the time and
// values its line was read as, for the plot.

#include <QAbstractTableModel>
#include <QStringList>
#include <cstddef>
#include <string>
#include <vector>

#include "core/live/LiveLines.h"

namespace brennic::gui {

class LiveTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // "Date", "Time" and these value columns; every row goes.
    void SetValueColumns(const QStringList& titles);
    // The measurement lines among `lines`, in arrival order, as rows; they show above
    // the rows already there, the last one at the top. Missing cells are empty, extra
    // ones dropped. Returns how many rows came.
    int AppendRows(const std::vector<LiveLine>& lines);

    int RowTotal() const { return static_cast<int>(m_times.size()); }
    int ColumnTotal() const { return static_cast<int>(m_titles.size()); }
    const QStringList& ColumnTitles() const { return m_titles; }
    // By arrival: 0 is the oldest row.
    QString Cell(int arrival, int column) const;
    // Seconds of the row's date and time; NaN when they are no date and time.
    double Time(int arrival) const { return m_times[static_cast<size_t>(arrival)]; }
    // The number value column `valueIndex` of the row holds; NaN when it holds none.
    double Value(int arrival, int valueIndex) const {
        return m_values[static_cast<size_t>(arrival) * ValueColumnTotal() + static_cast<size_t>(valueIndex)];
    }
    // Bytes held for the rows, for the figures of the benchmark.
    size_t HeldBytes() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    size_t ValueColumnTotal() const { return static_cast<size_t>(m_titles.size()) - 2; }

    QStringList m_titles{QStringLiteral("Date"), QStringLiteral("Time")};
    std::u16string m_text;        // every cell's characters, row after row
    std::vector<size_t> m_ends;   // end of each cell in m_text
    std::vector<double> m_times;  // one per row
    std::vector<double> m_values; // one per value cell, row after row
};

}  // namespace brennic::gui

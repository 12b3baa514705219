/*
 * Holds the measurement lines of a live reading as a table with the newest row on top. Rows are
 * stored in arrival order in flat arrays, with all cell text in one character buffer and an end
 * offset per cell, which spares a string object for each cell. Adding rows therefore only appends,
 * and data() turns the order round when a view asks.
 */
#include "gui/live/LiveTableModel.h"

#include <cmath>
#include <limits>

namespace brennic::gui {

// clear() alone would keep the buffers' capacity, so shrink_to_fit asks for the memory to be given
// back.
void LiveTableModel::SetValueColumns(const QStringList& titles) {
    beginResetModel();
    m_titles = QStringList{tr("Date"), tr("Time")} + titles;
    m_text.clear();
    m_text.shrink_to_fit();
    m_ends.clear();
    m_ends.shrink_to_fit();
    m_times.clear();
    m_times.shrink_to_fit();
    m_values.clear();
    m_values.shrink_to_fit();
    endResetModel();
}

int LiveTableModel::AppendRows(const std::vector<LiveLine>& lines) {
    int rows = 0;
    // Counted first because beginInsertRows needs the number of new rows before any is stored.
    for (const LiveLine& line : lines) rows += line.measurement ? 1 : 0;
    if (rows == 0) return 0;
    const size_t columns = static_cast<size_t>(m_titles.size());
    constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
    // The newest row is row 0 of the view, so new rows go in at the top.
    beginInsertRows({}, 0, rows - 1);
    for (const LiveLine& line : lines) {
        if (!line.measurement) continue;
        // Runs over the columns, not the line's cells, so each row adds the same number of ends,
        // which Cell's index relies on. A missing cell becomes empty text and surplus ones are
        // dropped. The cells "AB", "" and "7" in an empty table give the ends 2, 2 and 3.
        for (size_t c = 0; c < columns; ++c) {
            if (c < line.cells.size())
                // The reader's characters are single bytes widened; nothing is wider
                // than UTF-16 can hold in one unit.
                for (wchar_t ch : line.cells[c]) m_text.push_back(ch <= 0xFFFF ? static_cast<char16_t>(ch) : u'\uFFFD');
            m_ends.push_back(m_text.size());
        }
        // Written as v + 2 because columns - 2 is unsigned and would wrap below two columns.
        for (size_t v = 0; v + 2 < columns; ++v)
            m_values.push_back(v < line.values.size() && line.values[v] ? *line.values[v] : kNone);
        m_times.push_back(line.time ? static_cast<double>(*line.time) : kNone);
    }
    endInsertRows();
    return rows;
}

// With 4 columns, arrival 2 and column 1 give index 9, so the text runs from m_ends[8] to
// m_ends[9]. The QString copies it, so later growth of m_text does no harm.
QString LiveTableModel::Cell(int arrival, int column) const {
    const size_t index = static_cast<size_t>(arrival) * static_cast<size_t>(m_titles.size()) + static_cast<size_t>(column);
    const size_t begin = index == 0 ? 0 : m_ends[index - 1];
    return QString(reinterpret_cast<const QChar*>(m_text.data() + begin), static_cast<qsizetype>(m_ends[index] - begin));
}

size_t LiveTableModel::HeldBytes() const {
    return m_text.capacity() * sizeof(char16_t) + m_ends.capacity() * sizeof(size_t) +
           (m_times.capacity() + m_values.capacity()) * sizeof(double);
}

int LiveTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : RowTotal();
}

int LiveTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnTotal();
}

QVariant LiveTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= RowTotal() || index.column() >= ColumnTotal()) return {};
    // With 13 rows, view row 0 reads arrival 12 and view row 12 reads arrival 0.
    if (role == Qt::DisplayRole) return Cell(RowTotal() - 1 - index.row(), index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(index.column() < 2 ? Qt::AlignLeft | Qt::AlignVCenter
                                                                    : Qt::AlignRight | Qt::AlignVCenter));
    return {};
}

QVariant LiveTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnTotal()) return {};
    if (role == Qt::DisplayRole) return m_titles[section];
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(section < 2 ? Qt::AlignLeft | Qt::AlignVCenter
                                                             : Qt::AlignRight | Qt::AlignVCenter));
    return {};
}

}  // namespace brennic::gui

/*
 * Keeps a table with one row per port and turns each question or change about a row into work on
 * the right cell. SetPorts must come first: it puts an item or a widget into each column, and the
 * methods that read or set items rely on them without a check. Row numbers therefore have to lie
 * between 0 and Rows() - 1. The present ticks and speeds live in the table alone; m_ports keeps
 * the list as it was handed in, so its `ticked` is only the starting state.
 */
#include "gui/app/FleetPortTable.h"

#include <QComboBox>
#include <QHeaderView>
#include <QProgressBar>
#include <QTableWidget>

#include "gui/pages/Accessibility.h"

namespace brennic::gui {

namespace {

// The order must match the header labels in the constructor, and kColumnCount must stay last as
// the number of columns.
enum Column {
    kPortColumn,
    kAdapterColumn,
    kSpeedColumn,
    kProgressColumn,
    kSerialColumn,
    kOutcomeColumn,
    kColumnCount
};

}  // namespace

// The table is a child of `parent`, as this object is, and not of this object; `parent` deletes
// both.
FleetPortTable::FleetPortTable(QWidget* parent)
    : QObject(parent), m_table(new QTableWidget(0, kColumnCount, parent)) {
    m_table->setObjectName(QStringLiteral("FleetPorts"));
    m_table->setHorizontalHeaderLabels(
        {tr("Port"), tr("Adapter"), tr("Speed"), tr("Progress"), tr("Serial number"), tr("Outcome")});
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(kPortColumn, QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(kAdapterColumn, QHeaderView::Stretch);
    m_table->horizontalHeader()->setSectionResizeMode(kOutcomeColumn, QHeaderView::Stretch);
    m_table->setColumnWidth(kSpeedColumn, 100);
    m_table->setColumnWidth(kProgressColumn, 110);
    m_table->setColumnWidth(kSerialColumn, 120);
    m_table->setAccessibleName(tr("Serial ports"));
}

void FleetPortTable::SetPorts(std::vector<Port> ports, const QStringList& speeds) {
    m_ports = std::move(ports);
    // Dropping to zero rows first deletes the old items and widgets, so ticks, picked speeds and
    // outcomes of the earlier list do not carry over.
    m_table->setRowCount(0);
    m_table->setRowCount(static_cast<int>(m_ports.size()));
    for (size_t i = 0; i < m_ports.size(); ++i) {
        const int row = static_cast<int>(i);
        const QString device = QString::fromStdString(m_ports[i].device);
        auto* port = new QTableWidgetItem(device);
        // Replaces the default flags, so the cell can be ticked but neither selected nor edited.
        port->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        port->setCheckState(m_ports[i].ticked ? Qt::Checked : Qt::Unchecked);
        m_table->setItem(row, kPortColumn, port);
        m_table->setItem(row, kAdapterColumn, new QTableWidgetItem(m_ports[i].description));
        // The row's own speed, or the dialog's (the first item) until one is found or picked.
        auto* speed = new QComboBox(m_table);
        NameDropDown(speed, tr("Speed of %1").arg(device));
        speed->setObjectName(QStringLiteral("FleetRowSpeed"));
        // Must stay at index 0, which OwnSpeed takes to mean that the row has no speed of its own.
        speed->addItem(tr("default"));
        speed->addItems(speeds);
        m_table->setCellWidget(row, kSpeedColumn, speed);
        auto* bar = new QProgressBar(m_table);
        bar->setRange(0, 100);
        bar->setValue(0);
        m_table->setCellWidget(row, kProgressColumn, bar);
        // These two cells start empty but must exist, because SetSerialNumber, SetOutcome and
        // SetDetails write to them directly.
        m_table->setItem(row, kSerialColumn, new QTableWidgetItem);
        m_table->setItem(row, kOutcomeColumn, new QTableWidgetItem);
    }
}

int FleetPortTable::Rows() const {
    return m_table->rowCount();
}

bool FleetPortTable::Ticked(int row) const {
    return m_table->item(row, kPortColumn)->checkState() == Qt::Checked;
}

void FleetPortTable::SetTicked(int row, bool ticked) {
    m_table->item(row, kPortColumn)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

// Goes by index and not by text, so the translated word for "default" never gets out as a speed.
// With speeds 9600 and 115200, index 0 gives an empty string and index 2 gives "115200".
QString FleetPortTable::OwnSpeed(int row) const {
    const auto* own = qobject_cast<const QComboBox*>(m_table->cellWidget(row, kSpeedColumn));
    return own && own->currentIndex() > 0 ? own->currentText() : QString();
}

void FleetPortTable::SetOwnSpeed(int row, const QString& baud) {
    // The list is not editable, so setCurrentText only picks an item with this very text; a speed
    // that is not in the list leaves the choice as it was.
    if (auto* speed = qobject_cast<QComboBox*>(m_table->cellWidget(row, kSpeedColumn)))
        speed->setCurrentText(baud);
}

void FleetPortTable::SetSerialNumber(int row, const QString& text) {
    m_table->item(row, kSerialColumn)->setText(text);
}

void FleetPortTable::SetOutcome(int row, const QString& text) {
    m_table->item(row, kOutcomeColumn)->setText(text);
}

void FleetPortTable::SetDetails(int row, const QString& details) {
    m_table->item(row, kOutcomeColumn)->setToolTip(details);
}

// Null when the row has no progress bar, so callers should check it.
QProgressBar* FleetPortTable::Bar(int row) const {
    return qobject_cast<QProgressBar*>(m_table->cellWidget(row, kProgressColumn));
}

void FleetPortTable::SetEditable(bool editable) {
    // Without the enabled flag the user cannot change the tick, but its state stays and Ticked
    // still reads it. With it, the flags are the same as those SetPorts gives.
    Qt::ItemFlags flags = Qt::ItemIsUserCheckable;
    if (editable) flags |= Qt::ItemIsEnabled;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        m_table->item(row, kPortColumn)->setFlags(flags);
        if (QWidget* speed = m_table->cellWidget(row, kSpeedColumn)) speed->setEnabled(editable);
    }
}

}  // namespace brennic::gui

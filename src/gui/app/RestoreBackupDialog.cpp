/*
 * Lets the user pick one stored backup: loggers on the left, the backups of the selected logger on
 * the right. The constructor reads the loggers once; each selection then reads that logger's
 * backups, and SelectedPath turns the selected row into a file path. Row numbers serve as indexes
 * into m_loggerList and m_entries, so the tables must keep the order of those lists. The dialog
 * itself loads nothing: it only ends as accepted or rejected.
 */
#include "gui/app/RestoreBackupDialog.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace brennic::gui {

namespace {

QString Wide(const std::wstring& s) { return QString::fromStdWString(s); }

QTableWidget* MakeTable(QWidget* parent, const char* name, const QStringList& headings) {
    auto* table = new QTableWidget(0, static_cast<int>(headings.size()), parent);
    table->setObjectName(QString::fromLatin1(name));
    table->setHorizontalHeaderLabels(headings);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->verticalHeader()->setVisible(false);
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

// The row has to exist already, because setItem ignores cells outside the table; both callers set
// the row count first. The table takes ownership of the items.
void SetRow(QTableWidget* table, int row, const QStringList& cells) {
    for (int c = 0; c < cells.size(); ++c) table->setItem(row, c, new QTableWidgetItem(cells[c]));
}

}  // namespace

// The logger list is read from m_root and not from the parameter, which has been moved from by
// then. So m_root has to be declared before m_loggerList in the class.
RestoreBackupDialog::RestoreBackupDialog(std::string root, QWidget* parent)
    : QDialog(parent), m_root(std::move(root)), m_loggerList(ListBackupLoggers(m_root)) {
    setObjectName(QStringLiteral("RestoreBackupDialog"));
    setWindowTitle(tr("Restore Backup"));
    auto* layout = new QVBoxLayout(this);
    auto* note =
        new QLabel(tr("Open loads the backup as this configuration; nothing is sent to the logger."), this);
    note->setWordWrap(true);
    layout->addWidget(note);

    auto* split = new QSplitter(Qt::Horizontal, this);
    m_loggers = MakeTable(split, "Loggers", {tr("Serial number"), tr("Name"), tr("Model"), tr("Backups")});
    m_backups = MakeTable(split, "BackupList", {tr("Date and time"), tr("Firmware"), tr("Name")});
    split->addWidget(m_loggers);
    split->addWidget(m_backups);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);

    auto* buttons = new QDialogButtonBox(this);
    m_open = buttons->addButton(tr("Open"), QDialogButtonBox::AcceptRole);
    m_open->setObjectName(tr("Open"));
    // Stays disabled until a readable backup is selected; the selection handlers switch it through
    // SelectedPath.
    m_open->setEnabled(false);
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    m_loggers->setRowCount(static_cast<int>(m_loggerList.size()));
    for (size_t i = 0; i < m_loggerList.size(); ++i) {
        const BackupLogger& l = m_loggerList[i];
        // The newest backup describes the logger. If it holds no serial number, the folder name
        // stands in, so the row can still be told apart.
        const QString serial = l.newest.serialNumber.empty() ? QString::fromStdString(l.folder)
                                                             : Wide(l.newest.serialNumber);
        SetRow(m_loggers, static_cast<int>(i),
               {serial, Wide(l.newest.name), Wide(l.newest.model), QString::number(l.count)});
    }
    m_loggers->resizeColumnsToContents();

    connect(m_loggers, &QTableWidget::itemSelectionChanged, this, &RestoreBackupDialog::ShowBackupsOfChosenLogger);
    connect(m_backups, &QTableWidget::itemSelectionChanged, this,
            [this] { m_open->setEnabled(!SelectedPath().isEmpty()); });
    // A double click accepts the dialog directly, past the disabled button, so it makes the same
    // check for a usable path.
    connect(m_backups, &QTableWidget::cellDoubleClicked, this, [this] {
        if (!SelectedPath().isEmpty()) accept();
    });
    // Comes after the connections, so selecting the first logger also fills its list of backups.
    if (!m_loggerList.empty()) m_loggers->selectRow(0);
    resize(900, 420);
}

// Refills the right-hand table for the selected logger. Without a selection the row is -1, no
// backups are read and the table ends up empty.
void RestoreBackupDialog::ShowBackupsOfChosenLogger() {
    const auto chosen = m_loggers->selectionModel()->selectedRows();
    const int row = chosen.isEmpty() ? -1 : chosen.constFirst().row();
    m_entries.clear();
    if (row >= 0 && row < static_cast<int>(m_loggerList.size()))
        m_entries = ListBackups(m_root, m_loggerList[static_cast<size_t>(row)].folder);
    // Changing the row count can alter the selection and call SelectedPath while the table is
    // being refilled. m_entries is already the new list at this point, and SelectedPath checks its
    // row against it.
    m_backups->setRowCount(static_cast<int>(m_entries.size()));
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const BackupEntry& e = m_entries[i];
        const QString when =
            QDateTime::fromSecsSinceEpoch(e.time).toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (e.readable) {
            SetRow(m_backups, static_cast<int>(i), {when, Wide(e.firmware), Wide(e.name)});
        } else {
            // A damaged backup stays visible with its time, but without item flags its cells can
            // be neither selected nor used. The empty third text matters: it creates an item for
            // that column, and the loop below uses the item of every column.
            SetRow(m_backups, static_cast<int>(i), {when, tr("(damaged)"), QString()});
            for (int c = 0; c < m_backups->columnCount(); ++c)
                m_backups->item(static_cast<int>(i), c)->setFlags(Qt::NoItemFlags);
        }
    }
    m_backups->resizeColumnsToContents();
    // The first backup is preselected only if it is readable. Otherwise nothing is selected, and
    // the user has to choose one further down.
    if (!m_entries.empty() && m_entries.front().readable) m_backups->selectRow(0);
    // Set here as well, since the selection signal doesn't come when nothing was selected before
    // or after the refill.
    m_open->setEnabled(!SelectedPath().isEmpty());
}

// Returns an empty path for no selection, a row outside m_entries or a damaged backup, so callers
// need just one test to know whether there is something to open.
QString RestoreBackupDialog::SelectedPath() const {
    const auto selected = m_backups->selectionModel()->selectedRows();
    if (selected.isEmpty()) return {};
    const int row = selected.constFirst().row();
    if (row < 0 || row >= static_cast<int>(m_entries.size())) return {};
    const BackupEntry& e = m_entries[static_cast<size_t>(row)];
    return e.readable ? QString::fromStdString(e.path) : QString();
}

}  // namespace brennic::gui

/*
 * Shows recorded logger configurations as a chain of three views: the current logger fills the
 * timeline, and the current timeline row fills the table of differences. Reload refills the logger
 * list and sets its current row; the selection signals then carry the update on through ShowLogger
 * and ShowRecord. Row numbers are used as indexes into m_loggerList and m_entries, so widgets and
 * vectors have to be refilled together and in the same order. A sync runs on its own thread and
 * hands its result back through a queued call to SyncEnded, which reloads the views on success.
 */
#include "gui/app/RecordsWindow.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/compare/Compare.h"
#include "core/records/RecordsSync.h"
#include "gui/shared/CoreTexts.h"

namespace brennic::gui {

namespace {

// The constructor fills the remote field from this key, and SyncNow writes it once the remote has
// been accepted.
const char* const kRemoteKey = "Records/Remote";

// Cells are read-only and selection is by single whole rows, so a row number alone tells which
// entry is meant.
QTableWidget* MakeTable(const QStringList& headings, const char* name, QWidget* parent) {
    auto* t = new QTableWidget(0, static_cast<int>(headings.size()), parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setHorizontalHeaderLabels(headings);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->verticalHeader()->setVisible(false);
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

QTableWidgetItem* Cell(const QString& text) { return new QTableWidgetItem(text); }
QString Text(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// The root is taken as a function and asked for at each use, so a changed records folder takes
// effect at the next read. The button for opening starts disabled and is switched by ShowRecord.
RecordsWindow::RecordsWindow(std::function<std::string()> root, std::function<bool(const std::string&)> open,
                             QWidget* parent)
    : QDialog(parent), m_root(std::move(root)), m_open(std::move(open)) {
    setObjectName(QStringLiteral("LoggerHistory"));
    setWindowTitle(tr("Logger History"));
    auto* layout = new QVBoxLayout(this);

    auto* split = new QSplitter(Qt::Horizontal, this);
    m_loggers = new QListWidget(split);
    m_loggers->setObjectName(QStringLiteral("HistoryLoggers"));
    m_loggers->setAccessibleName(tr("Loggers with records"));
    auto* right = new QSplitter(Qt::Vertical, split);
    m_timeline = MakeTable({tr("Time"), tr("Action"), tr("Who"), tr("Where")}, "HistoryTimeline", right);
    m_timeline->setAccessibleName(tr("Records of the logger"));
    m_differences = MakeTable({tr("Page"), tr("Field"), tr("Before"), tr("After")}, "HistoryDifferences", right);
    m_differences->setAccessibleName(tr("Differences to the record before"));
    split->setStretchFactor(1, 3);
    // Wide enough at the window's first size for "serial name (model), n record(s)".
    split->setSizes({320, 580});
    layout->addWidget(split, 1);

    auto* remoteRow = new QHBoxLayout;
    auto* remoteLabel = new QLabel(tr("&Remote:"), this);
    m_remote = new QLineEdit(this);
    m_remote->setObjectName(QStringLiteral("HistoryRemote"));
    m_remote->setPlaceholderText(tr("git URL or SSH host alias, e.g. records:loggers.git"));
    m_remote->setText(QSettings().value(kRemoteKey).toString());
    remoteLabel->setBuddy(m_remote);
    remoteRow->addWidget(remoteLabel);
    remoteRow->addWidget(m_remote, 1);
    layout->addLayout(remoteRow);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("HistoryStatus"));
    m_status->setWordWrap(true);
    layout->addWidget(m_status);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    m_openButton = buttons->addButton(tr("&Open This Configuration"), QDialogButtonBox::ActionRole);
    m_openButton->setObjectName(QStringLiteral("HistoryOpen"));
    m_openButton->setEnabled(false);
    m_syncButton = buttons->addButton(tr("&Sync Now"), QDialogButtonBox::ActionRole);
    m_syncButton->setObjectName(QStringLiteral("HistorySync"));
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    connect(m_loggers, &QListWidget::currentRowChanged, this, [this] { ShowLogger(); });
    connect(m_timeline, &QTableWidget::itemSelectionChanged, this, [this] { ShowRecord(); });
    connect(m_openButton, &QPushButton::clicked, this, [this] { OpenRecord(); });
    connect(m_syncButton, &QPushButton::clicked, this, [this] { SyncNow(); });
    resize(900, 560);
    // Comes last, when the widgets exist and the signals are connected; the row it selects would
    // otherwise not fill the other two tables.
    Reload();
}

// A std::thread that is still joinable when destroyed ends the program, and a finished thread
// stays joinable until it is joined. The join also keeps `this` valid for the thread's last steps.
RecordsWindow::~RecordsWindow() {
    if (m_sync.joinable()) m_sync.join();
}

void RecordsWindow::Reload() {
    // The choice is remembered by folder and not by row, since a sync can add loggers and shift
    // the rows.
    const QString chosen = m_loggers->currentItem() ? m_loggers->currentItem()->data(Qt::UserRole).toString() : QString();
    std::string error;
    m_loggerList.clear();
    m_loggers->clear();
    if (!ListRecordedLoggers(m_root(), m_loggerList, error)) {
        m_status->setText(tr("No records yet: they are made by every retrieve, send and reset."));
        return;
    }
    // -1 selects nothing when the list is empty. Otherwise the first logger is the fallback, and
    // the loop replaces it if the earlier choice is still there: a folder now found at index 2
    // makes row 2 current.
    int select = m_loggerList.empty() ? -1 : 0;
    for (size_t i = 0; i < m_loggerList.size(); ++i) {
        const RecordedLogger& l = m_loggerList[i];
        // The count picks the plural form and replaces %n. The three texts go into one arg call,
        // which fills them in a single pass, so a logger name that contains "%3" is left as it is.
        auto* item = new QListWidgetItem(tr("%1 %2 (%3), %n record(s)", nullptr, static_cast<int>(l.records))
                                             .arg(Text(l.serial), Text(l.name), Text(l.model)),
                                         m_loggers);
        item->setData(Qt::UserRole, Text(l.folder));
        if (Text(l.folder) == chosen) select = static_cast<int>(i);
    }
    m_loggers->setCurrentRow(select);
}

// The tables, the entries and the button are reset before anything can fail, so a logger that
// can't be read doesn't leave the records of the one before on show.
void RecordsWindow::ShowLogger() {
    m_timeline->setRowCount(0);
    m_differences->setRowCount(0);
    m_openButton->setEnabled(false);
    m_entries.clear();
    const int row = m_loggers->currentRow();
    if (row < 0 || row >= static_cast<int>(m_loggerList.size())) return;
    std::string error;
    if (!RecordTimeline(m_root(), m_loggerList[static_cast<size_t>(row)].folder, m_entries, error)) {
        m_status->setText(CoreText(error));
        return;
    }
    m_timeline->setRowCount(static_cast<int>(m_entries.size()));
    for (int r = 0; r < static_cast<int>(m_entries.size()); ++r) {
        const RecordEntry& e = m_entries[static_cast<size_t>(r)];
        // The stored time is in seconds since the epoch and is shown in the local time zone.
        m_timeline->setItem(r, 0, Cell(QDateTime::fromSecsSinceEpoch(e.time).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
        m_timeline->setItem(r, 1, Cell(Text(e.action)));
        m_timeline->setItem(r, 2, Cell(QStringLiteral("%1 <%2>").arg(Text(e.author), Text(e.email))));
        m_timeline->setItem(r, 3, Cell(tr("%1 via %2").arg(Text(e.host), Text(e.port))));
    }
    m_timeline->resizeColumnsToContents();
    // Selecting the first row triggers ShowRecord, which fills the differences.
    if (!m_entries.empty()) m_timeline->selectRow(0);
}

// Compares the selected record with the one before it. Both texts are turned into stores, the
// stores are compared field by field, and only the fields that differ become rows.
void RecordsWindow::ShowRecord() {
    m_differences->setRowCount(0);
    const int logger = m_loggers->currentRow();
    const int row = m_timeline->currentRow();
    m_openButton->setEnabled(row >= 0);
    if (logger < 0 || row < 0 || row >= static_cast<int>(m_entries.size())) return;
    std::string json, previous, error;
    // `previous` comes back empty for a first record; the steps below use that as their test.
    if (!RecordPair(m_root(), m_loggerList[static_cast<size_t>(logger)].folder, m_entries[static_cast<size_t>(row)].commit,
                    json, previous, error)) {
        m_status->setText(CoreText(error));
        return;
    }
    auto now = std::make_unique<ConfigurationStore>();
    auto before = std::make_unique<ConfigurationStore>();
    // RecordToStore returns an empty result on success. If either text can't be converted, the
    // table stays empty, because a comparison with a half-filled store would list false
    // differences.
    if (!RecordToStore(json, *now).empty() || (!previous.empty() && !RecordToStore(previous, *before).empty())) return;
    // The first record compares with nothing: every field it holds is new.
    if (previous.empty()) *before = ConfigurationStore{};
    std::vector<FieldComparison> all = CompareConfigurations(*before, false, *now, false);
    // Counts the rows written and not the fields compared, so the table has no gaps: if only the
    // second and third of three fields differ, they land in rows 0 and 1.
    int r = 0;
    for (const FieldComparison& c : all) {
        if (c.state != FieldState::Different) continue;
        m_differences->insertRow(r);
        m_differences->setItem(r, 0, Cell(QCoreApplication::translate("PageName", PageOfRecord(c.record).c_str())));
        m_differences->setItem(r, 1, Cell(Text(FieldLabel(c))));
        // For a first record the left side is just the value in an empty store, so the cell is
        // left blank and doesn't suggest an earlier setting.
        m_differences->setItem(r, 2, Cell(previous.empty() ? QString() : CoreText(c.left)));
        m_differences->setItem(r, 3, Cell(CoreText(c.right)));
        ++r;
    }
    m_differences->resizeColumnsToContents();
}

// Reads the record's text afresh by its commit and hands it to the `open` function. The status
// line reports success only if that function returns true; the window stays open in both cases.
void RecordsWindow::OpenRecord() {
    const int logger = m_loggers->currentRow();
    const int row = m_timeline->currentRow();
    if (logger < 0 || row < 0 || row >= static_cast<int>(m_entries.size())) return;
    std::string json, commit, error;
    if (!RecordAt(m_root(), m_loggerList[static_cast<size_t>(logger)].folder, m_entries[static_cast<size_t>(row)].commit,
                  json, commit, error)) {
        m_status->setText(CoreText(error));
        return;
    }
    if (m_open(json)) m_status->setText(tr("Opened the record of %1.").arg(Text(m_entries[static_cast<size_t>(row)].summary)));
}

// Starts a sync unless one is running. The remote is set first, on this thread, and if that fails
// no thread is started and the address is not saved.
void RecordsWindow::SyncNow() {
    if (Syncing()) return;
    // The thread of an earlier sync has finished but may not have been joined, and assigning to a
    // joinable std::thread ends the program.
    if (m_sync.joinable()) m_sync.join();
    const QString url = m_remote->text().trimmed();
    // Fetched here so that the sync thread works on its own copy and doesn't call m_root from
    // outside the window's thread.
    const std::string root = m_root();
    // An empty field skips this step: neither the records' remote nor the saved address is
    // changed, and the sync still runs.
    if (!url.isEmpty()) {
        std::string error;
        if (!SetRecordsRemote(root, url.toStdString(), error)) {
            m_status->setText(CoreText(error));
            return;
        }
        QSettings().setValue(kRemoteKey, url);
    }
    m_syncButton->setEnabled(false);
    m_status->setText(tr("Syncing the records…"));
    // Has to be cleared before the thread starts; cleared afterwards, it could wipe out the mark
    // of a quick sync, and Syncing would go on returning true.
    m_syncDone = false;
    m_sync = std::thread([this, root] {
        SyncOptions options;
        options.timeoutSeconds = 120;
        SyncResult result = SyncRecords(root, options);
        // Set before the call is queued, so Syncing is already false when SyncEnded enables the
        // button and a new click is accepted.
        m_syncDone = true;
        // The window joins this thread before it goes, so it is still there to be told;
        // a call queued to it is dropped when it is gone.
        QMetaObject::invokeMethod(
            this, [this, result] { SyncEnded(result); }, Qt::QueuedConnection);
    });
}

// Runs on the window's thread, where widgets may be touched. The views are read again only after a
// success, and the status is set before that, so a read error during Reload replaces the success
// text.
void RecordsWindow::SyncEnded(const SyncResult& result) {
    m_syncButton->setEnabled(true);
    if (result.ok) {
        m_status->setText(tr("Synced: %1").arg(Text(result.summary)));
        Reload();
    } else {
        m_status->setText(tr("Sync failed, the records here are intact: %1").arg(Text(result.error)));
    }
}

}  // namespace brennic::gui

/*
 * Fills a table with one row per port, passes the port list to m_search and shows what it reports
 * back. StartSearch settles the list and resets table and results, ShowProgress updates single
 * rows while the search runs, and SearchEnded takes over the final results and writes the summary.
 * A port's index in m_ports is also its table row and its place in m_results, so StartSearch
 * rebuilds the three together. UseSelected can end the dialog at any point of this, once the
 * current row holds a logger that was found.
 */
#include "gui/app/FindLoggerDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>

#include "core/document/FleetWords.h"
#include "core/link/PortAddress.h"
#include "core/util/Text.h"
#include "gui/shared/CoreTexts.h"

namespace brennic::gui {

namespace {

// The order must match the header labels set in the constructor; kColumnCount stays last because
// it is the table's column count.
enum Column { kPortColumn, kProgressColumn, kSerialColumn, kModelColumn, kColumnCount };

QString Text(const std::string& s) {
    return QString::fromStdString(s);
}
QString Text(const std::wstring& s) {
    return QString::fromStdWString(s);
}

}  // namespace

// Only builds the widgets and sends nothing to a port. The caller sets the ports and the time
// scale if needed and then calls StartSearch.
FindLoggerDialog::FindLoggerDialog(const PortEnvironment& env, Picked picked, QWidget* parent)
    : QDialog(parent), m_env(env), m_picked(std::move(picked)) {
    setObjectName(QStringLiteral("FindLoggerDialog"));
    setWindowTitle(tr("Find Logger"));
    auto* layout = new QVBoxLayout(this);
    auto* note = new QLabel(tr("Looks for a logger on the USB serial adapters at every speed of the PC COM "
                               "group, 115200 first. Searching sends the logger's wake-up bytes to each port "
                               "listed; a port held by another program is left alone."),
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);
    m_all = new QCheckBox(tr("Search the built-in serial ports (ttyS) too"), this);
    m_all->setObjectName(QStringLiteral("FindAllPorts"));
    layout->addWidget(m_all);
    // Serial servers on the network are never looked for: only the ones named here.
    auto* extraRow = new QHBoxLayout;
    auto* extraLabel = new QLabel(tr("Also search:"), this);
    m_extra = new QLineEdit(this);
    m_extra->setObjectName(QStringLiteral("FindExtraPorts"));
    m_extra->setPlaceholderText(tr("more ports or serial servers, e.g. rfc2217://gateway:2217"));
    m_extra->setAccessibleName(tr("More ports to search"));
    extraLabel->setBuddy(m_extra);
    extraRow->addWidget(extraLabel);
    extraRow->addWidget(m_extra, 1);
    layout->addLayout(extraRow);

    m_table = new QTableWidget(0, kColumnCount, this);
    m_table->setObjectName(QStringLiteral("FindResults"));
    m_table->setHorizontalHeaderLabels({tr("Port"), tr("Search"), tr("Serial number"), tr("Model")});
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(kPortColumn, QHeaderView::Stretch);
    m_table->horizontalHeader()->setSectionResizeMode(kProgressColumn, QHeaderView::Fixed);
    m_table->setColumnWidth(kProgressColumn, 180);
    m_table->setColumnWidth(kSerialColumn, 130);
    m_table->setAccessibleName(tr("Ports searched"));
    layout->addWidget(m_table, 1);

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("FindSummary"));
    layout->addWidget(m_summary);

    auto* buttons = new QDialogButtonBox(this);
    m_searchButton = buttons->addButton(tr("Search &Again"), QDialogButtonBox::ActionRole);
    m_searchButton->setObjectName(QStringLiteral("FindSearch"));
    // The accept role alone closes nothing, since the box's accepted signal is not connected here.
    // The click goes to UseSelected, which closes the dialog only for a logger that was found.
    m_useButton = buttons->addButton(tr("&Use This Logger"), QDialogButtonBox::AcceptRole);
    m_useButton->setObjectName(QStringLiteral("FindUse"));
    buttons->addButton(QDialogButtonBox::Close);
    layout->addWidget(buttons);
    connect(m_searchButton, &QPushButton::clicked, this, &FindLoggerDialog::StartSearch);
    connect(m_useButton, &QPushButton::clicked, this, &FindLoggerDialog::UseSelected);
    // QDialog::reject is virtual, so this connection reaches the override below, which stops the
    // search before closing.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_table, &QTableWidget::itemSelectionChanged, this, &FindLoggerDialog::UpdateButtons);
    // A double click can hit a row that is still waiting or has no logger; UseSelected checks the
    // row itself and then does nothing.
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this] { UseSelected(); });
    resize(640, 360);
    // Comes last because it touches the table, both buttons and the two search inputs. With no
    // current row, the Use button starts disabled.
    UpdateButtons();
}

// The named ports are checked before anything is replaced, so a malformed one leaves the table and
// the results of an earlier search as they were.
void FindLoggerDialog::StartSearch() {
    if (m_search.Running()) return;
    std::vector<std::string> extra;
    // Blanks, commas and semicolons separate names in any mix: "a, b;c" gives three words.
    // Skipping empty parts makes an empty field, or a trailing comma, add no port.
    for (const QString& word : m_extra->text().split(QRegularExpression(QStringLiteral("[\\s,;]+")),
                                                     Qt::SkipEmptyParts)) {
        const PortAddress address = PortAddress::Parse(word.toStdString(), PortAddress::Names::Devices);
        if (address.kind() == PortAddress::Kind::Malformed) {
            m_summary->setText(tr("Not searched: %1").arg(Text(address.Problem() + ".")));
            return;
        }
        // The parsed address served only as a check; the search gets the text as typed.
        extra.push_back(word.toStdString());
    }
    // Ports given through SetPorts replace the computer's list and make the tick box irrelevant,
    // but the ports named in the field are still added to them.
    m_ports = m_fixedPorts.empty() ? FindCandidates({}, m_all->isChecked(), m_env, AnnouncedSimulatorFolder())
                                   : m_fixedPorts;
    // The ports named go after the ones found, each device once.
    std::vector<std::string> keys;
    // Devices are compared by DeviceKey and not by their text, as a typed name may be spelled
    // differently from a listed one.
    for (const std::string& p : m_ports) keys.push_back(DeviceKey(p));
    for (const std::string& p : extra)
        if (std::find(keys.begin(), keys.end(), DeviceKey(p)) == keys.end()) {
            // Adding the key too catches a name typed twice: with A and B listed and "B C C"
            // typed, only one C is added and the list is A, B, C.
            keys.push_back(DeviceKey(p));
            m_ports.push_back(p);
        }
    // Reset before the table changes: losing rows can change the selection, and UpdateButtons then
    // looks into m_results.
    m_results.assign(m_ports.size(), FoundPort{});
    for (size_t i = 0; i < m_ports.size(); ++i) m_results[i].port = m_ports[i];
    // Going through zero rows deletes the old items and progress bars, so no selection, text or
    // tool tip of an earlier search stays behind.
    m_table->setRowCount(0);
    m_table->setRowCount(static_cast<int>(m_ports.size()));
    for (size_t i = 0; i < m_ports.size(); ++i) {
        const int row = static_cast<int>(i);
        auto* port = new QTableWidgetItem(Text(m_ports[i]));
        UsbInfo usb = UsbInfoOf(m_ports[i], m_env);
        if (!usb.product.empty()) port->setToolTip(Text(usb.vendor + " " + usb.product + " " + usb.serial));
        m_table->setItem(row, kPortColumn, port);
        auto* bar = new QProgressBar(m_table);
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->setFormat(tr("waiting"));
        m_table->setCellWidget(row, kProgressColumn, bar);
        // The empty items are needed: ShowResult sets their text without checking that they exist.
        m_table->setItem(row, kSerialColumn, new QTableWidgetItem);
        m_table->setItem(row, kModelColumn, new QTableWidgetItem);
    }
    if (m_ports.empty()) {
        m_summary->setText(m_all->isChecked() ? tr("No serial port was found on this computer.")
                                              : tr("No USB serial adapter is plugged in. Plug one in, "
                                                   "search the built-in serial ports too, or name a port "
                                                   "or serial server to search."));
        UpdateButtons();
        return;
    }
    // Singular and plural as texts of their own: English has no plural file to pick from.
    const int ports = static_cast<int>(m_ports.size());
    m_summary->setText(ports == 1 ? tr("Searching 1 port...") : tr("Searching %1 ports...").arg(ports));
    FindOptions options;
    options.timeScale = m_timeScale;
    options.env = m_env;
    // Taken by value into the progress callback, which is called after options has gone out of
    // scope.
    const size_t speeds = options.speeds.size();
    m_search.Start(
        m_ports, options, [this, speeds](const ProbeProgress& p) { ShowProgress(p, speeds); },
        [this](std::vector<FoundPort> results) { SearchEnded(std::move(results)); });
    // Called after Start, so that Running() already speaks for the new search and the search
    // inputs are locked.
    UpdateButtons();
}

// Escape and the window's close button come here as well as the Close button. Accepting does not,
// which is why UseSelected stops the search itself.
void FindLoggerDialog::reject() {
    m_search.Stop();
    QDialog::reject();
}

void FindLoggerDialog::ShowProgress(const ProbeProgress& p, size_t speeds) {
    // A report that comes when no search is running, or for an index without a row, is dropped.
    if (!m_search.Running() || p.index >= m_results.size()) return;
    if (p.done) {
        // Stored first, because ShowResult reads the result from m_results.
        m_results[p.index] = p.result;
        ShowResult(p.index);
        // Needed even though a selection change calls it too: if the user had already picked this
        // row while it was being searched, its result changes without a new selection.
        UpdateButtons();
        return;
    }
    auto* bar = qobject_cast<QProgressBar*>(m_table->cellWidget(static_cast<int>(p.index), kProgressColumn));
    if (!bar) return;
    // Multiplied before dividing, as 2 / 8 in whole numbers would be 0. With 8 speeds, speedIndex
    // 2 gives 200 / 8 = 25 and speedIndex 7 gives 700 / 8 = 87; the full 100 is set by ShowResult.
    bar->setValue(static_cast<int>((p.speedIndex * 100) / speeds));
    bar->setFormat(CoreText(ProbeText(p, Wording::Plain)));
}

// Runs when a port's probe is done and again for each port from SearchEnded, so it only sets
// values and can be repeated for the same row.
void FindLoggerDialog::ShowResult(size_t index) {
    const FoundPort& f = m_results[index];
    const int row = static_cast<int>(index);
    const QString state = CoreText(FoundPortText(f, Wording::Plain, m_search.Stopped()));
    if (auto* bar = qobject_cast<QProgressBar*>(m_table->cellWidget(row, kProgressColumn))) {
        bar->setValue(100);
        bar->setFormat(state);
        if (!f.message.empty()) bar->setToolTip(Text(f.message));
    }
    m_table->item(row, kSerialColumn)->setText(Text(f.serialNumber));
    m_table->item(row, kModelColumn)->setText(Text(f.model));
    // Selects a found logger only while nothing is selected, so a later find never moves the
    // user's choice or the first find.
    if (f.state == FoundPort::State::Found && m_table->selectedItems().isEmpty()) m_table->selectRow(row);
}

void FindLoggerDialog::SearchEnded(std::vector<FoundPort> results) {
    const bool stopped = m_search.Stopped();
    // The final list replaces the results gathered one by one. It must be in the order of m_ports,
    // since the index is used as the table row.
    m_results = std::move(results);
    int found = 0;
    for (size_t i = 0; i < m_results.size(); ++i) {
        ShowResult(i);
        if (m_results[i].state == FoundPort::State::Found) ++found;
    }
    // Loggers found count before the stop: a stopped search that found one still reports it, and
    // the stop is mentioned only when there is none.
    if (found) {
        m_summary->setText(found == 1
                               ? tr("1 logger found. Pick it to use its port and speed.")
                               : tr("%1 loggers found. Pick one to use its port and speed.").arg(found));
    } else {
        m_summary->setText(
            stopped ? tr("The search was stopped.")
                    : tr("No logger answered. Check the cable and that the logger is switched on."));
    }
    UpdateButtons();
}

// Works everything out anew from the search state, the current row and its result, so callers need
// not say what changed.
void FindLoggerDialog::UpdateButtons() {
    const bool searching = m_search.Running();
    m_searchButton->setEnabled(!searching);
    m_all->setEnabled(!searching);
    m_extra->setEnabled(!searching);
    // The current row is -1 when there is none, hence the test before the cast to size_t.
    const int row = m_table->currentRow();
    // A logger found can be used at once; the ports still searched are then left alone.
    const bool usable = row >= 0 && static_cast<size_t>(row) < m_results.size() &&
                        m_results[static_cast<size_t>(row)].state == FoundPort::State::Found;
    m_useButton->setEnabled(usable);
}

void FindLoggerDialog::UseSelected() {
    const int row = m_table->currentRow();
    // Checked here again because a double click arrives without regard to whether the Use button
    // is enabled.
    if (row < 0 || static_cast<size_t>(row) >= m_results.size()) return;
    // A copy, so that the pick does not depend on m_results, which SearchEnded replaces as a
    // whole.
    const FoundPort f = m_results[static_cast<size_t>(row)];
    if (f.state != FoundPort::State::Found) return;
    m_search.Stop();  // the other probes end at their next poll
    if (m_picked) m_picked(f);
    accept();
}

}  // namespace brennic::gui

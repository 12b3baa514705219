/*
 * Shows a list of field comparisons as a table, either just to look at or as the question before a
 * send. The constructor builds the widgets, writes the summary from the whole list and calls Fill,
 * which runs again when Show all fields is switched. Fill makes the rows anew from m_all, so
 * switching needs no new comparison. Copy takes its text from the table and not from m_all, so it
 * gives the rows as shown: filtered, sorted and translated.
 */
#include "gui/app/CompareDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

#include "gui/shared/CoreTexts.h"

namespace brennic::gui {

namespace {

// The header labels are given in this order, and loops over a row run up to kColumnCount, which
// must stay last.
enum Column { kPageColumn, kFieldColumn, kLeftColumn, kRightColumn, kColumnCount };

QString FromUtf8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Sorting by page keeps the pages in toolbar order and the fields in store order within
// a page, rather than the alphabet.
class PageItem : public QTableWidgetItem {
public:
    // The sort key sits in UserRole, apart from the caption, so the order is the same in any
    // language. The comparison expects that key in the other item too; it holds because items are
    // compared within one column and Fill puts only PageItems in this one.
    PageItem(const QString& page, int order) : QTableWidgetItem(page) { setData(Qt::UserRole, order); }
    bool operator<(const QTableWidgetItem& other) const override {
        return data(Qt::UserRole).toInt() < other.data(Qt::UserRole).toInt();
    }
};

// Takes the core's page name, not the translated caption. A name that is not listed gets 9, one
// past the last index, and so sorts after the known pages.
int PageOrder(const std::string& page) {
    static const char* const kOrder[] = {"Analog", "Digital", "Serial", "Internal", "Output",
                                         "EWS",    "System",  "Modem",  "Extra"};
    for (int i = 0; i < static_cast<int>(std::size(kOrder)); ++i)
        if (page == kOrder[i]) return i;
    return static_cast<int>(std::size(kOrder));
}

}  // namespace

// The answer is the dialog's result. Accepted can come only from the Send button, which exists
// only for a review; Close, Cancel and Esc all reject.
CompareDialog::CompareDialog(std::vector<FieldComparison> all, const QString& leftTitle, const QString& rightTitle,
                             Purpose purpose, QWidget* parent)
    : QDialog(parent), m_all(std::move(all)) {
    setObjectName(QStringLiteral("CompareDialog"));
    setWindowTitle(purpose == Purpose::ReviewSend ? tr("Review Before Send") : tr("Compare Configurations"));
    auto* layout = new QVBoxLayout(this);

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("Summary"));
    m_summary->setWordWrap(true);
    layout->addWidget(m_summary);

    m_table = new QTableWidget(0, kColumnCount, this);
    m_table->setObjectName(QStringLiteral("Differences"));
    m_table->setHorizontalHeaderLabels({tr("Page"), tr("Field"), leftTitle, rightTitle});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->verticalHeader()->setVisible(false);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setWordWrap(false);
    layout->addWidget(m_table, 1);

    auto* row = new QHBoxLayout;
    m_showAll = new QCheckBox(tr("Show all fields"), this);
    m_showAll->setObjectName(QStringLiteral("ShowAll"));
    auto* copy = new QPushButton(tr("Copy"), this);
    copy->setObjectName(tr("Copy"));
    copy->setToolTip(tr("Copy the selected rows (or all shown rows) as text"));
    row->addWidget(m_showAll);
    row->addStretch(1);
    row->addWidget(copy);
    layout->addLayout(row);

    auto* buttons = new QDialogButtonBox(this);
    if (purpose == Purpose::ReviewSend) {
        QPushButton* send = buttons->addButton(tr("Send"), QDialogButtonBox::AcceptRole);
        send->setObjectName(tr("Send"));
        QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
        cancel->setObjectName(QStringLiteral("Cancel"));
        // Nothing goes to the logger by a stray Enter.
        cancel->setDefault(true);
    } else {
        buttons->addButton(QDialogButtonBox::Close)->setObjectName(QStringLiteral("Close"));
    }
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(m_showAll, &QCheckBox::toggled, this, &CompareDialog::Fill);
    connect(copy, &QPushButton::clicked, this, &CompareDialog::Copy);
    auto* copyKey = new QShortcut(QKeySequence::Copy, m_table);
    // The key works only while the table itself has the focus.
    copyKey->setContext(Qt::WidgetShortcut);
    connect(copyKey, &QShortcut::activated, this, &CompareDialog::Copy);

    // Counted over the whole list and not over the rows shown, so the summary stays right when the
    // check box changes.
    const auto differ = std::count_if(m_all.begin(), m_all.end(),
                                      [](const FieldComparison& c) { return c.state == FieldState::Different; });
    QString summary;
    if (differ == 0) {
        summary = purpose == Purpose::ReviewSend ? tr("The logger already holds this configuration.")
                                                 : tr("The configurations are the same.");
    } else {
        summary = differ == 1 ? tr("1 field differs.") : tr("%1 fields differ.").arg(differ);
        if (purpose == Purpose::ReviewSend)
            summary += tr(" Send writes the right-hand values to the logger.");
    }
    // Such fields are not counted as different and stay hidden until all fields are shown, so the
    // summary has to name them. Otherwise "The configurations are the same." would claim more than
    // was compared.
    const bool notInFile = std::any_of(m_all.begin(), m_all.end(),
                                       [](const FieldComparison& c) { return c.state == FieldState::NotInFile; });
    if (notInFile)
        summary +=
            tr(" A setup file does not carry the warning rules, SMS numbers, clock and extra "
               "settings; they are not compared.");
    m_summary->setText(summary);

    Fill();
    resize(900, 480);
}

void CompareDialog::Fill() {
    const bool all = m_showAll->isChecked();
    // With sorting on, setting the page cell could move the new row at once, and the cells after
    // it would land in another row. Sorting comes back when the table is full.
    m_table->setSortingEnabled(false);
    m_table->setRowCount(0);
    int row = 0;
    int position = 0;
    for (const auto& c : m_all) {
        // Counts the skipped fields too, so a field has the same sort key in both views.
        ++position;
        if (!all && c.state != FieldState::Different) continue;
        m_table->insertRow(row);
        const std::string pageName = PageOfRecord(c.record);
        // The key is the page's index times 100000 plus the position in the list: a Digital field
        // that comes third gives 1 * 100000 + 3 = 100003, after any Analog field. Pages stay apart
        // as long as the list has fewer than 100000 fields.
        QTableWidgetItem* page = new PageItem(PageCaption(pageName), PageOrder(pageName) * 100000 + position);
        auto* field = new QTableWidgetItem(FromUtf8(FieldLabel(c)));
        // Values are shown as stored; only the core's own words for a secret or a field a
        // setup file lacks are translated.
        const bool coreWords = c.secret || c.state == FieldState::NotInFile;
        auto* left = new QTableWidgetItem(coreWords ? CoreText(c.left) : FromUtf8(c.left));
        auto* right = new QTableWidgetItem(coreWords ? CoreText(c.right) : FromUtf8(c.right));
        if (c.state == FieldState::Different) {
            QFont bold = field->font();
            bold.setBold(true);
            for (auto* item : {page, field, left, right}) item->setFont(bold);
        } else if (c.state == FieldState::NotInFile) {
            for (auto* item : {page, field, left, right}) item->setForeground(palette().brush(QPalette::Disabled, QPalette::Text));
        }
        m_table->setItem(row, kPageColumn, page);
        m_table->setItem(row, kFieldColumn, field);
        m_table->setItem(row, kLeftColumn, left);
        m_table->setItem(row, kRightColumn, right);
        ++row;
    }
    // Called before sorting is enabled, because enabling it sorts by whatever column the header
    // then marks. A sort the user chose by a click on the header is therefore replaced at each
    // Fill.
    m_table->sortByColumn(kPageColumn, Qt::AscendingOrder);
    m_table->setSortingEnabled(true);
    m_table->resizeColumnsToContents();
    // Long texts (an e-mail address, a server) must not push the right column away.
    for (int column : {kLeftColumn, kRightColumn})
        m_table->setColumnWidth(column, std::min(m_table->columnWidth(column), 280));
}

// Gives tab-separated lines, the headings first and a line break after the last, ready to paste
// into a spreadsheet. With nothing selected it takes all rows shown; an empty table gives the
// heading alone.
QString CompareDialog::RowsAsText() const {
    QStringList lines;
    QStringList heading;
    for (int c = 0; c < kColumnCount; ++c) heading << m_table->horizontalHeaderItem(c)->text();
    lines << heading.join(QLatin1Char('\t'));
    QList<int> rows;
    for (const auto& range : m_table->selectedRanges())
        for (int r = range.topRow(); r <= range.bottomRow(); ++r) rows << r;
    if (rows.isEmpty())
        for (int r = 0; r < m_table->rowCount(); ++r) rows << r;
    // The ranges need not come in table order: row 5 selected first and row 2 added later are
    // still copied as 2, 5.
    std::sort(rows.begin(), rows.end());
    for (int r : rows) {
        QStringList cells;
        for (int c = 0; c < kColumnCount; ++c) cells << m_table->item(r, c)->text();
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void CompareDialog::Copy() {
    QApplication::clipboard()->setText(RowsAsText());
}

}  // namespace brennic::gui

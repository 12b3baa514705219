/*
 * Carries measurement lines from the reader's thread through a queued sink into the table model,
 * and from there to the list, the plot, the status text and the CSV file. The model is the one
 * store of rows: a new batch goes into it first, and the plot and the export then read it by
 * arrival number, oldest first. The start of a reading or a page refresh goes through SetColumns,
 * which drops every row and resets the plot with them. Start and Stop only ask the document; the
 * page's own reading state changes when the reader's calls come back through the event loop.
 */
#include "gui/live/LiveView.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>
#include <cmath>

#include "core/live/LiveCsv.h"
#include "core/live/LiveReader.h"
#include "core/util/Files.h"
#include "gui/live/LivePlot.h"
#include "gui/live/LiveTableModel.h"
#include "gui/pages/Logo.h"
#include "gui/pages/PageNumbers.h"
#include "gui/pages/PcComGroup.h"
#include "gui/shared/CoreTexts.h"
#include "gui/shared/MessagePresenter.h"

namespace brennic::gui {

namespace {

// One choice of the plot's time span. The text is the untranslated source; BuildPage passes it
// through tr() when it fills the box.
struct PlotWindow {
    const char* text;
    int seconds;  // 0: all rows
};
// The macro only marks the texts for translation, so its context must stay the class name that
// tr() looks them up under. The first entry becomes the box's choice while it is filled, before
// the change handler is connected, so SetWindow is not called for it.
constexpr PlotWindow kPlotWindows[] = {{QT_TRANSLATE_NOOP("brennic::gui::CLiveView", "all rows"), 0},
                                       {QT_TRANSLATE_NOOP("brennic::gui::CLiveView", "last 5 minutes"), 300},
                                       {QT_TRANSLATE_NOOP("brennic::gui::CLiveView", "last 15 minutes"), 900},
                                       {QT_TRANSLATE_NOOP("brennic::gui::CLiveView", "last hour"), 3600}};

// An untitled column still needs an entry one can pick, so it is named by its place counted from
// 1: value index 1 without a title reads "(value 2)".
QString PlotColumnName(const QString& title, int valueIndex) {
    return title.isEmpty()
               ? QCoreApplication::translate("brennic::gui::CLiveView", "(value %1)").arg(valueIndex + 1)
               : title;
}

}  // namespace

// The reader's thread hands over here; every call is carried out later on the
// user-interface thread, so no widget and no page state is touched from the reader.
class CLiveView::Sink : public LiveSink {
public:
    // The view owns the sink and the sink points back without owning, so the pointer is good for
    // the sink's whole life.
    explicit Sink(CLiveView* view) : m_view(view) {}
    void LiveStarted(const std::vector<std::wstring>& valueColumns) override {
        // The lambda captures this local copy rather than the sink itself, so a call still in the
        // queue does not need the sink. Qt drops queued calls whose context object, here the view,
        // is gone.
        CLiveView* view = m_view;
        // The titles are captured by value: the reference need not outlive this call, while the
        // lambda runs later.
        QMetaObject::invokeMethod(
            view, [view, valueColumns] { view->OnReaderStarted(valueColumns); }, Qt::QueuedConnection);
    }
    void LiveLinesArrived(std::vector<LiveLine> lines) override {
        CLiveView* view = m_view;
        // The batch is moved into the queued call, so its lines are not copied on the way. Qt
        // delivers calls posted from one thread to one object in order, which keeps batches in
        // arrival order.
        QMetaObject::invokeMethod(
            view, [view, lines = std::move(lines)] { view->OnLinesArrived(lines); }, Qt::QueuedConnection);
    }
    void LiveEnded() override {
        CLiveView* view = m_view;
        // Queued behind the batches already posted, so the page shows the reading as ended after
        // their rows are in.
        QMetaObject::invokeMethod(view, [view] { view->OnReaderEnded(); }, Qt::QueuedConnection);
    }

private:
    CLiveView* m_view;
};

CLiveView::CLiveView(const PageContext& context, QWidget* parent)
    : CPageView(kLivePage, context, parent), m_sink(std::make_unique<Sink>(this)) {
    BuildPage();
}

// The document, and with it the reader, goes before the window (see CArdvelSetupApp), so
// no reader is left holding this page's sink.
CLiveView::~CLiveView() = default;

// The widgets get Qt parents, so the raw pointers kept in the members are not deleted by hand. The
// boxes are filled before their signals are connected, and SetColumns comes last because it uses
// the model, list, plot, column box and status label together.
void CLiveView::BuildPage() {
    auto* outer = new QVBoxLayout(this);

    auto* buttons = new QHBoxLayout;
    auto* start = new QPushButton(tr("Start"), this);
    auto* measure = new QPushButton(tr("Measure"), this);
    measure->setEnabled(false);
    auto* stop = new QPushButton(tr("Stop"), this);
    RegisterControl(kLiveStartId, start);
    RegisterControl(kLiveMeasureId, measure);
    RegisterControl(kLiveStopId, stop);
    m_saveCsv = new QPushButton(tr("Save CSV…"), this);
    m_saveCsv->setObjectName(QStringLiteral("SaveCsv"));
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("LiveStatus"));
    auto* logo = new LogoLabel(this);
    logo->setVisible(false);  // the device profile shows it
    RegisterControl(kLogoId, logo);
    buttons->addWidget(start);
    buttons->addWidget(measure);
    buttons->addWidget(stop);
    buttons->addSpacing(16);
    buttons->addWidget(m_saveCsv);
    buttons->addSpacing(16);
    buttons->addWidget(m_status, 1);
    buttons->addWidget(logo, 0, Qt::AlignRight | Qt::AlignVCenter);
    outer->addLayout(buttons);

    m_lastLine = new QLineEdit(this);
    m_lastLine->setReadOnly(true);
    RegisterControl(kLiveTextId, m_lastLine);
    outer->addWidget(m_lastLine);

    m_model = new LiveTableModel(this);
    m_list = new QTableView(this);
    m_list->setModel(m_model);
    m_list->setShowGrid(true);
    m_list->setWordWrap(false);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->setVisible(false);
    // Fixed rows let the view place any of 100 000 rows without measuring them.
    m_list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // One line of text plus 4 pixels: a font 16 pixels high gives rows of 20.
    m_list->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    m_list->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_list->horizontalHeader()->setHighlightSections(false);
    m_list->setMinimumHeight(100);
    RegisterControl(kLiveListId, m_list);

    auto* plotPanel = new QWidget(this);
    auto* plotLayout = new QVBoxLayout(plotPanel);
    plotLayout->setContentsMargins(0, 0, 0, 0);
    auto* plotControls = new QHBoxLayout;
    m_plotColumn = new QComboBox(plotPanel);
    m_plotColumn->setObjectName(QStringLiteral("PlotColumn"));
    m_plotColumn->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_plotWindow = new QComboBox(plotPanel);
    m_plotWindow->setObjectName(QStringLiteral("PlotWindow"));
    // The seconds go along as item data, which the change handler reads back, so the table above
    // can be reordered without touching the handler.
    for (const PlotWindow& w : kPlotWindows) m_plotWindow->addItem(tr(w.text), w.seconds);
    plotControls->addWidget(new QLabel(tr("Plot"), plotPanel));
    plotControls->addWidget(m_plotColumn);
    plotControls->addWidget(new QLabel(tr("over"), plotPanel));
    plotControls->addWidget(m_plotWindow);
    plotControls->addStretch(1);
    plotLayout->addLayout(plotControls);
    m_plot = new LivePlot(plotPanel);
    plotLayout->addWidget(m_plot, 1);

    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(m_list);
    split->addWidget(plotPanel);
    // The list gets the larger share of the height, 3 to the plot's 2, and neither part can be
    // dragged shut.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    split->setChildrenCollapsible(false);
    outer->addWidget(split, 1);

    connect(start, &QPushButton::clicked, this, &CLiveView::OnStart);
    connect(stop, &QPushButton::clicked, this, &CLiveView::OnStop);
    connect(m_saveCsv, &QPushButton::clicked, this, &CLiveView::OnSaveCsv);
    // Another column means other values, so all points are made again from the model; another time
    // span keeps the points and is passed to the plot alone.
    connect(m_plotColumn, &QComboBox::currentIndexChanged, this, [this] { RebuildPlot(); });
    connect(m_plotWindow, &QComboBox::currentIndexChanged, this,
            [this] { m_plot->SetWindow(m_plotWindow->currentData().toInt()); });

    SetColumns({});
}

bool CLiveView::DoDataExchange(bool save) {
    // The page's one field shows the last line the reader handed over; nothing here is
    // stored, and nothing is read back while the reader works.
    if (!save) m_lastLine->setText(m_lastLineText);
    // The page has no input that could be refused, so the exchange succeeds in both directions.
    return true;
}

void CLiveView::OnUpdate() {
    QStringList titles;
    {
        // The lock covers just the copying of the titles. It must be released before the notice
        // below, which can stay open as long as the user likes.
        auto lock = Doc().LockStore();
        for (const std::wstring& title : LiveValueColumns(Store())) titles << QString::fromStdWString(title);
    }
    SetColumns(titles);
    if (Doc().IsLiveReading()) {
        // The reader goes on while the notice is open; it stops once the notice is read.
        Messages().ShowModal(tr("Notification"), tr("LiveView Stopped"), BoxIcon::None);
        // m_reading is left alone here; OnReaderEnded clears it when the reader's last call
        // arrives.
        Doc().StopLive();
    }
}

void CLiveView::SetColumns(const QStringList& titles) {
    // Read before the box is cleared, so the plotted column can be found again by its name.
    const QString plotted = m_plotColumn->currentText();
    // The model takes its columns first, because the header ignores a width for a column it does
    // not have yet.
    m_model->SetValueColumns(titles);
    const QFontMetrics fm = m_list->fontMetrics();
    // Widths come from sample texts, not from the rows, so they cost the same for any row count. A
    // date 60 pixels wide gives 74; one of 48 would give 62 and is raised to 65.
    m_list->setColumnWidth(0, std::max(65, fm.horizontalAdvance(QStringLiteral("00.00.0000")) + 14));
    m_list->setColumnWidth(1, std::max(60, fm.horizontalAdvance(QStringLiteral("00:00:00")) + 14));
    for (int i = 0; i < titles.size(); ++i)
        m_list->setColumnWidth(i + 2, std::max({60, fm.horizontalAdvance(titles[i]) + 16,
                                                fm.horizontalAdvance(QStringLiteral("-0000.000")) + 12}));

    {
        // Clearing and filling would each report a changed index and rebuild the plot halfway. The
        // signals stay blocked to the end of this block, and one rebuild follows.
        const QSignalBlocker block(m_plotColumn);
        m_plotColumn->clear();
        for (int i = 0; i < titles.size(); ++i) m_plotColumn->addItem(PlotColumnName(titles[i], i));
        // With "T1" plotted and new titles "P" and "T1", the choice moves to index 1. A name no
        // longer there falls back to the first column, and no titles at all leave index -1.
        const int again = m_plotColumn->findText(plotted);
        m_plotColumn->setCurrentIndex(again >= 0 ? again : (titles.isEmpty() ? -1 : 0));
        m_plotColumn->setEnabled(!titles.isEmpty());
    }
    RebuildPlot();
    UpdateStatus();
}

// The box holds one entry per value column in the same order, untitled ones included, so its index
// is the model's value index. The old points go before the early return, so no curve stays behind
// when there is no value column.
void CLiveView::RebuildPlot() {
    m_plot->Clear();
    const int valueIndex = m_plotColumn->currentIndex();
    m_plot->SetTitle(valueIndex >= 0 ? m_plotColumn->currentText() : tr("No value column"));
    if (valueIndex < 0) return;
    m_plot->Reserve(static_cast<size_t>(m_model->RowTotal()));
    PlotRows(0);
}

// Called with 0 for a full rebuild and with the former row total for a new batch, so each new row
// is plotted once.
void CLiveView::PlotRows(int from) {
    const int valueIndex = m_plotColumn->currentIndex();
    // Values start at column 2, after date and time. With 5 columns, value index 2 is column 4 and
    // passes, while 3 would be column 5 and is turned away.
    if (valueIndex < 0 || valueIndex + 2 >= m_model->ColumnTotal()) return;
    // Rows whose cell held no number leave no point.
    for (int i = from; i < m_model->RowTotal(); ++i) m_plot->Append(m_model->Time(i), m_model->Value(i, valueIndex));
}

void CLiveView::OnStart() {
    // Refused, without a word, while a transfer or another reading holds the link.
    Doc().StartLive(*m_sink, Doc().StoredLinkTarget());
}

void CLiveView::OnStop() {
    Doc().StopLive();
}

void CLiveView::OnReaderStarted(const std::vector<std::wstring>& valueColumns) {
    QStringList titles;
    for (const std::wstring& title : valueColumns) titles << QString::fromStdWString(title);
    // Set before SetColumns, which ends by writing the status, so a fresh start reads "0 rows,
    // reading".
    m_reading = true;
    m_lastLineText.clear();
    m_lastLine->setText(m_lastLineText);
    SetColumns(titles);
}

void CLiveView::OnLinesArrived(const std::vector<LiveLine>& lines) {
    // back() below needs at least one line.
    if (lines.empty()) return;
    m_lastLineText = QString::fromStdWString(lines.back().text);
    m_lastLine->setText(m_lastLineText);

    // The total before appending is the arrival number of the first new row: 8 old rows and 3 new
    // ones plot rows 8, 9 and 10.
    const int before = m_model->RowTotal();
    // Someone reading older rows keeps them in view; at the top the newest rows show.
    QScrollBar* bar = m_list->verticalScrollBar();
    const int scrolled = bar->value();
    // Lines that are no measurements make no row, so the count returned, not the batch size, moves
    // the scroll bar.
    const int added = m_model->AppendRows(lines);
    if (scrolled > 0) {
        // The view widens the bar's range only at its next layout; the rows are there now.
        bar->setMaximum(bar->maximum() + added);
        // The bar counts rows and the new ones come in above: position 40 with 3 new rows becomes
        // 43, which shows the same rows as before.
        bar->setValue(scrolled + added);
    }
    PlotRows(before);
    UpdateStatus();
}

// The rows and the plot stay for reading and saving; the next start or page refresh clears them.
void CLiveView::OnReaderEnded() {
    m_reading = false;
    UpdateStatus();
}

void CLiveView::UpdateStatus() {
    const int rows = m_model->RowTotal();
    QString text = rows == 1 ? tr("1 row") : tr("%1 rows").arg(rows);
    if (m_reading) text += tr(", reading");
    m_status->setText(text);
}

// The whole text is built in memory and written in one go. New batches arrive through the event
// loop, which does not run in here, so the row count cannot change during the export.
QString CLiveView::SaveCsv(const QString& path) const {
    std::vector<std::wstring> valueColumns;
    // The writer is given the value titles alone, without Date and Time, while each row below
    // hands over all its cells, those two included.
    for (const QString& title : m_model->ColumnTitles().mid(2)) valueColumns.push_back(title.toStdWString());
    // The file is for a spreadsheet: a cell the line brought that reads as a formula is
    // kept as text.
    const LiveTableWriter table(DelimitedForm::Csv, valueColumns, FormulaCells::Neutralised);
    std::string content = table.Header();
    const int columns = m_model->ColumnTotal();
    std::vector<std::wstring> cells;
    for (int row = 0; row < m_model->RowTotal(); ++row) {
        cells.clear();
        for (int c = 0; c < columns; ++c) cells.push_back(m_model->Cell(row, c).toStdWString());
        content += table.Row(cells);
    }
    const std::string error = WriteFileAtomically(QFile::encodeName(path).toStdString(), content);
    return CoreText(error);
}

void CLiveView::OnSaveCsv() {
    QString path;
    if (m_chooseCsv) {
        path = m_chooseCsv();
    } else {
        QFileDialog dialog(this, tr("Save CSV"), QString(), tr("CSV files (*.csv);;All files (*)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("csv"));
        dialog.selectFile(QStringLiteral("live-values.csv"));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            path = dialog.selectedFiles().constFirst();
    }
    // An empty path means the choice was cancelled. Rows that came in while the dialog was open
    // are saved too, since the model is read after it closes.
    if (path.isEmpty()) return;
    const QString error = SaveCsv(path);
    if (!error.isEmpty())
        Messages().ShowModal(CoreText(kErrorCaption),
                             tr("%1 was not saved.\n%2").arg(QFileInfo(path).fileName(), error),
                             BoxIcon::Error);
}

}  // namespace brennic::gui

// The live page: its controls, the refresh that stops a reading, Start refused during a
// transfer, the rows and plot fed by the reader, Save CSV, and a real reading from the
// logger simulator followed by a retrieve.

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QtTest>
#include <cmath>

#include "gui/live/LivePlot.h"
#include "gui/live/LiveTableModel.h"
#include "gui/live/LiveView.h"
#include "gui/pages/PageNumbers.h"
#include "GuiTestSupport.h"

using namespace testing_gui;

namespace {

// The cast gives null when the page at kLivePage is of another class. The first test checks for
// that; the others use the result straight away.
CLiveView* LivePage(CMainFrame& frame) { return qobject_cast<CLiveView*>(frame.Page(kLivePage)); }

// The id must name a QPushButton on the page, as the cast is used unchecked. click() emits its
// signal before it returns, so a test can look at the slot's bits on the next line.
void Click(CPageView* page, int id) { qobject_cast<QPushButton*>(page->Control(id))->click(); }

// Two logged outputs: LEVEL with its maximum, and TEMP.
void ConfigureOutputs(ConfigurationStore& s) {
    // Output[1] and Output[2] are skipped on purpose of the header checks: TEMP must follow
    // LEVEL's columns with no gap for the outputs between. Max = 1 gives LEVEL a second column,
    // headed "Max".
    s.Output[0].Input = L"AIN1";
    s.Output[0].Alias = L"LEVEL";
    s.Output[0].Max = 1;
    s.Output[3].Input = L"S1_TEMP";
    s.Output[3].Alias = L"TEMP";
}

// Builds a measurement the way a line is held: the cells, date and time first, and the same cells
// joined by spaces as its text. With values 1.5 and 20.1 there are four cells and the text ends
// "10:00:00 1.5 20.1". An empty value still takes a cell, so later values stay in their columns.
LiveLine Row(const std::wstring& date, const std::wstring& time, std::vector<std::wstring> values) {
    std::vector<std::wstring> cells{date, time};
    cells.insert(cells.end(), values.begin(), values.end());
    std::wstring text = date + L" " + time;
    for (const auto& v : values) text += L" " + v;
    return LiveLine::Measurement(text, cells);
}

// Reads through the view's own model, so row 0 is the top row of the table. The list is as long as
// the model has columns, so comparing it checks the column count too.
QStringList ShownRow(CLiveView* page, int row) {
    QStringList out;
    auto* model = page->List()->model();
    for (int c = 0; c < model->columnCount(); ++c) out << model->index(row, c).data().toString();
    return out;
}

QStringList Headers(CLiveView* page) {
    QStringList out;
    auto* model = page->List()->model();
    for (int c = 0; c < model->columnCount(); ++c) out << model->headerData(c, Qt::Horizontal).toString();
    return out;
}

}  // namespace

// Most tests here play the reader themselves: they call OnReaderStarted with the column names,
// then OnLinesArrived with batches of lines, and look at the table, line field and plot. The
// document's slot bits say what is running, and s.boxes collects the message boxes the application
// would show. Only the last test reads from a port.
class LiveTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls this before each test function, so settings changed in one test don't reach the
    // next.
    void init() { UseFreshSettings(); }

    void thePageAndItsColumns() {
        StartedApp s = StartApp();
        CMainFrame& frame = s.Frame();
        CLiveView* live = LivePage(frame);
        QVERIFY(live);
        QCOMPARE(live->ControlAs<QPushButton>(kLiveStartId)->text(), QStringLiteral("Start"));
        QCOMPARE(live->ControlAs<QPushButton>(kLiveStopId)->text(), QStringLiteral("Stop"));
        QVERIFY(!live->ControlAs<QPushButton>(kLiveMeasureId)->isEnabled());
        QCOMPARE(live->ControlAs<QTableView>(kLiveListId), live->List());

        {
            // The lock lasts only for this block, so it is released before SwitchView makes the
            // page build its columns from the store.
            auto lock = s.Doc().LockStore();
            ConfigureOutputs(s.Store());
        }
        frame.SwitchView(kLivePage);
        QCOMPARE(Headers(live), (QStringList{"Date", "Time", "LEVEL", "Max", "TEMP"}));
        QVERIFY(live->Control(kLiveTextId)->isHidden());  // the device profile hides it
        QVERIFY(s.boxes->empty());                         // nothing was reading

        // No output configured: Date and Time alone, and a line fills just these.
        {
            auto lock = s.Doc().LockStore();
            // The aliases stay set, so the next header check also shows that an alias alone gives
            // an output no column.
            for (auto& o : s.Store().Output) o.Input = L"0", o.Min = o.Max = o.SDev = 0;
        }
        frame.UpdateAllViews();
        QCOMPARE(Headers(live), (QStringList{"Date", "Time"}));
        // No names means no value columns: the row that follows carries just its date and time.
        live->OnReaderStarted({});
        live->OnLinesArrived({Row(L"01.02.2026", L"10:00:00", {})});
        QCOMPARE(ShownRow(live, 0), (QStringList{"01.02.2026", "10:00:00"}));
    }

    void rowsNewestFirstAndNoiseOnlyInTheLineField() {
        StartedApp s = StartApp();
        CMainFrame& frame = s.Frame();
        CLiveView* live = LivePage(frame);
        frame.SwitchView(kLivePage);
        live->OnReaderStarted({L"LEVEL", L"TEMP"});
        // One batch mixes a measurement with another kind of line. Only the measurement becomes a
        // row, so three lines in two batches make two rows.
        live->OnLinesArrived({Row(L"01.02.2026", L"10:00:00", {L"1.5", L"20.1"}),
                              LiveLine::Other(L"Battery low")});
        live->OnLinesArrived({Row(L"01.02.2026", L"10:00:10", {L"1.7", L"20.3"})});
        QCOMPARE(live->Model().RowTotal(), 2);
        QCOMPARE(ShownRow(live, 0), (QStringList{"01.02.2026", "10:00:10", "1.7", "20.3"}));
        QCOMPARE(ShownRow(live, 1), (QStringList{"01.02.2026", "10:00:00", "1.5", "20.1"}));
        // The field holds the whole text of the newest line, with its cells joined by spaces,
        // whatever kind of line it is.
        QCOMPARE(live->ControlAs<QLineEdit>(kLiveTextId)->text(), QStringLiteral("01.02.2026 10:00:10 1.7 20.3"));
        live->OnLinesArrived({LiveLine::Other(L"Sensor 2 error")});
        QCOMPARE(live->Model().RowTotal(), 2);
        QCOMPARE(live->ControlAs<QLineEdit>(kLiveTextId)->text(), QStringLiteral("Sensor 2 error"));
        // Loading the page shows the same line; it never reads the field back.
        live->UpdateData(true);
        live->UpdateData(false);
        QCOMPARE(live->ControlAs<QLineEdit>(kLiveTextId)->text(), QStringLiteral("Sensor 2 error"));
        // Column 2 is the first value after Date and Time. The mask leaves out the vertical flags,
        // so only the horizontal alignment is compared.
        QCOMPARE(live->List()->model()->index(0, 2).data(Qt::TextAlignmentRole).value<Qt::Alignment>() &
                     Qt::AlignRight,
                 Qt::AlignRight);
    }

    void startIsRefusedWhileATransferRuns() {
        StartedApp s = StartApp();
        CMainFrame& frame = s.Frame();
        frame.SwitchView(kLivePage);
        for (uint32_t bit : {kRetrieveBit, kSendBit, kSetDefaultBit}) {
            // Releasing whatever bits are set empties the slot, so the bit of the previous round
            // can't make TryTake fail.
            s.Doc().Slot().Release(s.Doc().Slot().Bits());
            // The bit is taken by hand and no transfer runs, so the refusal must come from the
            // slot alone.
            QVERIFY(s.Doc().Slot().TryTake(bit));
            Click(LivePage(frame), kLiveStartId);
            // Equality, not a mask: the refused Start must neither add kLiveBit nor drop the
            // transfer's bit.
            QCOMPARE(s.Doc().Slot().Bits(), bit);
            QVERIFY(!s.Doc().IsLiveReaderRunning());
        }
        s.Doc().Slot().Release(s.Doc().Slot().Bits());
        QVERIFY(s.boxes->empty());
    }

    void theRefreshStopsAReadingWithANotice() {
        StartedApp s = StartApp();
        CMainFrame& frame = s.Frame();
        CLiveView* live = LivePage(frame);
        frame.SwitchView(kLivePage);
        live->OnReaderStarted({L"LEVEL"});
        live->OnLinesArrived({Row(L"01.02.2026", L"10:00:00", {L"1.5"})});
        // As a reader whose port failed leaves it: the bit stays until Stop or a refresh.
        s.Doc().Slot().Release(s.Doc().Slot().Bits());
        // Without this bit the page would not count as reading, and leaving it would give no
        // notice, as the end of this test shows.
        QVERIFY(s.Doc().Slot().TryTake(kLiveBit));
        // Leaving the page runs the refresh, which gives the notice, frees the bit and empties the
        // table.
        frame.SwitchView(kSerialPage);
        QCOMPARE(s.boxes->size(), size_t{1});
        QCOMPARE(s.boxes->front().caption, QStringLiteral("Notification"));
        QCOMPARE(s.boxes->front().text, QStringLiteral("LiveView Stopped"));
        QCOMPARE(s.boxes->front().icon, BoxIcon::None);
        QVERIFY(!s.boxes->front().modeless);
        QCOMPARE(s.Doc().Slot().Bits(), 0u);
        QCOMPARE(live->Model().RowTotal(), 0);
        // Not reading: a refresh says nothing.
        frame.SwitchView(kLivePage);
        QCOMPARE(s.boxes->size(), size_t{1});
    }

    void saveCsvWritesEveryRowOldestFirst() {
        TestFolder dir;
        StartedApp s = StartApp();
        CMainFrame& frame = s.Frame();
        CLiveView* live = LivePage(frame);
        frame.SwitchView(kLivePage);
        // The second column has no name, so the header line must end in a bare comma.
        live->OnReaderStarted({L"LEVEL", L""});
        // Each row tries a different rule: "1,5" is quoted for its comma, the quotes around 2 are
        // doubled inside a quoted cell, and the degree sign is written as UTF-8. -3.5 stays a
        // plain number, while the cell starting with "=" gets an apostrophe in front, so a
        // spreadsheet takes it as text.
        live->OnLinesArrived({Row(L"01.02.2026", L"10:00:00", {L"1,5", L"x"}),
                              Row(L"01.02.2026", L"10:00:10", {L"\"2\"", L"\u00b0C"}),
                              Row(L"01.02.2026", L"10:00:20", {L"-3.5", L"=HYPERLINK(1)"})});
        const QString path = dir.FilePath(QStringLiteral("rows.csv"));
        // The file exists beforehand, so the save has to replace its content, not add to it.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old content");
        old.close();
        // The chooser stands in for the file dialog, which would otherwise wait for a user.
        live->SetCsvFileChooser([&] { return path; });
        live->SaveCsvButton()->click();
        QVERIFY(s.boxes->empty());
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(saved.readAll()),
                 QStringLiteral("Date,Time,LEVEL,\n"
                                "01.02.2026,10:00:00,\"1,5\",x\n"
                                "01.02.2026,10:00:10,\"\"\"2\"\"\",\u00b0C\n"
                                "01.02.2026,10:00:20,-3.5,'=HYPERLINK(1)\n"));
        // Nothing else may be left in the folder, such as a temporary file from the save.
        QCOMPARE(QDir(dir.Path()).entryList(QDir::Files), QStringList{QStringLiteral("rows.csv")});

        // A folder that does not exist: told, nothing written.
        live->SetCsvFileChooser([&] { return dir.FilePath(QStringLiteral("missing/rows.csv")); });
        live->SaveCsvButton()->click();
        QCOMPARE(s.boxes->size(), size_t{1});
        QCOMPARE(s.boxes->front().caption, QStringLiteral("Error Message"));
        QVERIFY(s.boxes->front().text.startsWith(QStringLiteral("rows.csv was not saved.")));
        // A cancelled dialog does nothing.
        live->SetCsvFileChooser([] { return QString(); });
        // An empty path is what a cancelled dialog gives; the box count stays at the one from the
        // failed save.
        live->SaveCsvButton()->click();
        QCOMPARE(s.boxes->size(), size_t{1});
    }

    void thePlotFollowsTheChosenColumn() {
        StartedApp s = StartApp();
        CMainFrame& frame = s.Frame();
        CLiveView* live = LivePage(frame);
        frame.resize(1024, 600);
        frame.show();
        // The plot and table need a real size on screen: the checks below count painted columns
        // and look up the row at a point.
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        frame.SwitchView(kLivePage);
        live->OnReaderStarted({L"LEVEL", L"TEMP"});
        QCOMPARE(live->PlotColumnBox()->count(), 2);
        QCOMPARE(live->PlotColumnBox()->currentText(), QStringLiteral("LEVEL"));
        std::vector<LiveLine> lines;
        // Rows one second apart, from 10:00:00 to 10:09:59; i = 75 gives 10:01:15. LEVEL swings
        // between 0 and 2.
        for (int i = 0; i < 600; ++i) {
            const int minute = i / 60, second = i % 60;
            const std::wstring time = QStringLiteral("10:%1:%2")
                                          .arg(minute, 2, 10, QLatin1Char('0'))
                                          .arg(second, 2, 10, QLatin1Char('0'))
                                          .toStdWString();
            // TEMP is missing on every other row: those rows have no TEMP point.
            lines.push_back(Row(L"01.02.2026", time,
                                {QString::number(1.0 + std::sin(i / 30.0), 'f', 3).toStdWString(),
                                 i % 2 ? L"" : L"20.5"}));
        }
        lines.push_back(LiveLine::Other(L"Battery low"));
        live->OnLinesArrived(lines);
        // The "Battery low" line adds no point, so 601 lines give 600.
        QCOMPARE(live->Plot()->PointCount(), size_t{600});
        // Someone looking at older rows keeps them in view as new ones come in.
        QCoreApplication::processEvents();  // the view lays out the rows it was given
        live->List()->verticalScrollBar()->setValue(100);
        // The date is the same in every row, so the time from column 1 is what tells the rows
        // apart.
        const QString looked = live->List()->indexAt(QPoint(2, 2)).data().toString() +
                               live->List()->model()->index(live->List()->indexAt(QPoint(2, 2)).row(), 1).data().toString();
        // New rows go in at the top. If the scroll position stayed as it was, the same point would
        // show a row two places newer.
        live->OnLinesArrived({Row(L"01.02.2026", L"10:10:01", {L"1.900", L"20.5"}), Row(L"01.02.2026", L"10:10:02", {L"1.900", L"20.5"})});
        QCOMPARE(live->List()->indexAt(QPoint(2, 2)).data().toString() +
                     live->List()->model()->index(live->List()->indexAt(QPoint(2, 2)).row(), 1).data().toString(),
                 looked);
        live->List()->verticalScrollBar()->setValue(0);
        live->PlotColumnBox()->setCurrentIndex(1);
        // Changing the column builds the points again from the rows already held: 300 even rows
        // with a TEMP, plus the two just added.
        QCOMPARE(live->Plot()->PointCount(), size_t{302});
        // This row's time is earlier than that of the two before it, yet it still counts as a
        // point.
        live->OnLinesArrived({Row(L"01.02.2026", L"10:10:00", {L"1.1", L"21.0"})});
        QCOMPARE(live->Plot()->PointCount(), size_t{303});

        live->PlotColumnBox()->setCurrentIndex(0);
        // repaint() paints before it returns, where update() would wait for the event loop, so the
        // column count read next belongs to the current choice.
        live->Plot()->repaint();
        const int allColumns = live->Plot()->LastFilledColumns();
        QVERIFY(allColumns > 50);
        // The last five minutes are about half the ten minutes of rows.
        live->PlotWindowBox()->setCurrentIndex(1);
        live->Plot()->repaint();
        QVERIFY(live->Plot()->LastFilledColumns() > 50);
        // The time window limits what is drawn, not what is held: 600 + 2 + 1 rows, each with a
        // LEVEL.
        QCOMPARE(live->Plot()->PointCount(), size_t{603});

        QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
        live->PlotWindowBox()->setCurrentIndex(0);
        QCoreApplication::processEvents();
        QVERIFY(frame.grab().save(QStringLiteral(SCREENSHOT_DIR "/live.png")));
    }

    void readingTheSimulatorThenRetrieving() {
#ifndef SIM_PATH
        QSKIP("the logger simulator is not built");
#else
        TestFolder dir;
        const QString snapshot = dir.FilePath(QStringLiteral("logger.json"));
        {
            // A first application writes the snapshot the simulator loads. The block ends it
            // before the one under test starts.
            StartedApp maker = StartApp();
            ConfigureOutputs(maker.Store());
            QVERIFY(maker.Frame().SaveFile(snapshot));
        }
        // Declared before the application that reads from it, so it is destroyed after it and the
        // port outlives its reader.
        RunningSim sim({QStringLiteral("--snapshot"), snapshot, QStringLiteral("--interval"),
                                             QStringLiteral("60"), QStringLiteral("--status-every"),
                                             QStringLiteral("3"), QStringLiteral("--split-every"),
                                             QStringLiteral("2")});
        const QString device = sim.Device();
        QVERIFY(sim.Device().startsWith(QLatin1Char('/')));

        StartOptions options;
        options.port = device;
        StartedApp s = StartApp(options);
        s.Doc().SetTimeScale(0.25);  // the link's waits shortened
        CMainFrame& frame = s.Frame();
        // The same outputs as in the snapshot, so the page's columns match the values the
        // simulator sends.
        ConfigureOutputs(s.Store());
        frame.SwitchView(kLivePage);
        CLiveView* live = LivePage(frame);
        Click(live, kLiveStartId);
        // Start takes the bit within the click, before any line has come in.
        QCOMPARE(s.Doc().Slot().Bits(), kLiveBit);
        // The macro runs the event loop while it waits, which lets the reader's lines reach the
        // page.
        QTRY_VERIFY_WITH_TIMEOUT(live->Model().RowTotal() >= 8, 20000);
        QCOMPARE(Headers(live), (QStringList{"Date", "Time", "LEVEL", "Max", "TEMP"}));
        for (int row = 0; row < live->Model().RowTotal(); ++row) {
            const QStringList cells = ShownRow(live, row);
            // Text other than a measurement, or part of a line taken for a whole one, would not
            // fit these patterns.
            QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4}$")).match(cells[0]).hasMatch(),
                     qPrintable(cells.join(QLatin1Char('|'))));
            for (int c = 2; c < 5; ++c)
                QVERIFY2(QRegularExpression(QStringLiteral("^-?\\d+\\.\\d{3}$")).match(cells[c]).hasMatch(),
                         qPrintable(cells.join(QLatin1Char('|'))));
        }
        QVERIFY(live->Plot()->PointCount() >= 8);
        QVERIFY(s.boxes->empty());

        // Leaving the page stops the reading; a retrieve right after finds the port free.
        frame.SwitchView(kSerialPage);
        QCOMPARE(s.boxes->size(), size_t{1});
        QCOMPARE(s.boxes->front().text, QStringLiteral("LiveView Stopped"));
        QCOMPARE(s.Doc().Slot().Bits(), 0u);
        Click(frame.Page(kSerialPage), 1524);
        QVERIFY(s.Doc().Slot().Bits() & kRetrieveBit);
        // The slot becoming empty marks the end of the transfer; only then is the outcome read.
        QTRY_VERIFY_WITH_TIMEOUT(s.Doc().Slot().Bits() == 0, 60000);
        QCOMPARE(s.Doc().LastOutcome().kind, TransferOutcome::Kind::Success);
        Click(frame.Page(kSerialPage), 1523);
        QTRY_VERIFY_WITH_TIMEOUT(s.Doc().Slot().Bits() == 0, 60000);
        QCOMPARE(s.Doc().LastOutcome().kind, TransferOutcome::Kind::Success);
        // Still the one notice from leaving the live page: neither transfer showed a box.
        QCOMPARE(s.boxes->size(), size_t{1});
        QVERIFY(!s.Doc().IsLiveReaderRunning());

        // And the reading starts again afterwards.
        frame.SwitchView(kLivePage);
        Click(live, kLiveStartId);
        // Leaving the page emptied the table, so these rows belong to the second reading.
        QTRY_VERIFY_WITH_TIMEOUT(live->Model().RowTotal() >= 2, 20000);
        Click(live, kLiveStopId);
        // Stop frees the bit at once, but the reader may take a moment longer to end, so the next
        // check waits. Unlike leaving the page, Stop gives no notice.
        QCOMPARE(s.Doc().Slot().Bits(), 0u);
        QTRY_VERIFY(!s.Doc().IsLiveReaderRunning());
        QCOMPARE(s.boxes->size(), size_t{1});
#endif
    }
};

// Makes the QApplication and runs the private slots in the order they are declared. The include
// after it is needed because a class with Q_OBJECT is defined in this .cpp.
QTEST_MAIN(LiveTest)
#include "tst_live.moc"

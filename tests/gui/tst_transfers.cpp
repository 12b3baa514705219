// The window during transfers: progress from the worker thread, the workers' message
// boxes, the release of a waiting worker at exit, and a real retrieve and send against
// the logger simulator.

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QtTest>
#include <atomic>
#include <thread>

#include "gui/app/QtDocumentHost.h"
#include "gui/pages/PageNumbers.h"
#include "gui/pages/SerialView.h"
#include "GuiTestSupport.h"

using namespace testing_gui;

namespace {

// The page must have a progress bar under this id: the result of ControlAs is used without a null
// check.
int Bar(CMainFrame& frame, int page, int id) {
    return frame.Page(page)->ControlAs<QProgressBar>(id)->value();
}

// Runs `call` on a thread of its own, as a worker would, and lets the window work until
// it returns.
template <class F>
bool FromWorker(F call, int timeoutMs = 5000) {
    // Atomic because the worker sets it while the window's thread polls it. The loop below keeps
    // handling events, as a call that waits for the window could otherwise never return.
    std::atomic<bool> done{false};
    std::thread worker([&] {
        call();
        done = true;
    });
    QElapsedTimer timer;
    timer.start();
    while (!done && timer.elapsed() < timeoutMs) QTest::qWait(5);
    // Read before the join. The join waits until the call has returned, after which the flag would
    // be true in any case and a timeout would go unnoticed.
    const bool finished = done.load();
    worker.join();
    return finished;
}

// Reads a line edit or a combo box alike. Another kind of control, or none under this id, gives an
// empty string.
QString FieldText(CPageView* page, int id) {
    QWidget* w = page->Control(id);
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
    return {};
}

}  // namespace

// Each test starts an application of its own and drives it from both sides: worker threads call
// its host, and the pages are operated by their controls. The state of a transfer is read from the
// document's slot bits, the status bar and the recorded message boxes.
class TransfersTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test. Port and speed are remembered in the settings, so one
    // test's link would otherwise be preset in the next.
    void init() { UseFreshSettings(); }

    void progressMovesTheActivePagesBarOnly() {
        StartedApp s = StartApp();
        CMainFrame& frame = s.Frame();
        QtDocumentHost& host = s.app->Host();
        QVERIFY(FromWorker([&] { host.ReportProgress(37); }));
        // Read without retrying: by the time the worker's call has returned and the loop has
        // ended, the report must already be on the bar.
        QCOMPARE(Bar(frame, kSerialPage, 1522), 37);

        frame.SwitchView(kLivePage);  // no bar: the report is dropped
        QVERIFY(FromWorker([&] { host.ReportProgress(80); }));
        QCOMPARE(Bar(frame, kSerialPage, 1522), 37);
        QCOMPARE(Bar(frame, kOutputPage, 1519), 0);

        frame.SwitchView(kOutputPage);
        QVERIFY(FromWorker([&] { host.ReportProgress(55); }));
        QCOMPARE(Bar(frame, kOutputPage, 1519), 55);
        // Still the 37 from the first report; neither the dropped 80 nor the 55 for the other page
        // may reach it.
        QCOMPARE(Bar(frame, kSerialPage, 1522), 37);
        QCOMPARE(Bar(frame, kSystemPage, 1501), 0);
    }

    void aWorkersBoxWaitsForTheUserButNotTheWindow() {
        StartedApp s = StartApp();
        // The presenter keeps the box open and stores the function that closes it in held, so the
        // test decides when the user answers.
        s.presenter->holdModeless = true;
        CMainFrame& frame = s.Frame();
        std::atomic<bool> returned{false};
        // A bare thread and not FromWorker, since the call must not return before the box is
        // dismissed further down.
        std::thread worker([&] {
            s.app->Host().ShowMessage(kErrorCaption, kNoResponseText, MessageIcon::Error);
            returned = true;
        });
        QTRY_COMPARE(s.boxes->size(), size_t{1});
        const ShownBox box = s.boxes->front();
        QCOMPARE(box.caption, QStringLiteral("Error Message"));
        QCOMPARE(box.text, QStringLiteral("No Response from Datalogger"));
        QCOMPARE(box.icon, BoxIcon::Error);
        QVERIFY(box.modeless);

        // The window works while the worker waits for its box.
        frame.SwitchView(kSystemPage);
        QCOMPARE(frame.ActivePage(), frame.Page(kSystemPage));
        // Gives a worker that was wrongly let go the time to set the flag before it is checked.
        QTest::qWait(50);
        QVERIFY(!returned);

        // Copied out before the list is cleared, because clearing destroys the stored function.
        auto dismiss = s.presenter->held->front();
        s.presenter->held->clear();
        dismiss();
        QTRY_VERIFY(returned.load());
        worker.join();
    }

    void exitReleasesAWorkerWaitingForTheWindow() {
        StartedApp s = StartApp();
        s.presenter->holdModeless = true;
        std::atomic<bool> returned{false};
        std::thread worker([&] {
            s.app->Host().ShowMessage(kErrorCaption, kPortInUseText, MessageIcon::Error);
            returned = true;
        });
        QTRY_COMPARE(s.boxes->size(), size_t{1});
        // The box is never dismissed here, so only the shutdown can let the worker go.
        s.app->Host().Shutdown();
        QTRY_VERIFY(returned.load());
        worker.join();
        // Nothing reaches the window any more.
        QVERIFY(FromWorker([&] { s.app->Host().ReportProgress(90); }));
        // The late report of 90 has to return without blocking and leave the bar at its starting
        // value.
        QCOMPARE(Bar(s.Frame(), kSerialPage, 1522), 0);
    }

    void retrieveAndSendWithTheSimulator() {
#ifndef SIM_PATH
        QSKIP("the logger simulator is not built");
#else
        TestFolder dir;
        const QString snapshot = dir.FilePath(QStringLiteral("logger.json"));
        {
            // The logger's configuration, made the way a technician would keep one.
            StartedApp maker = StartApp();
            // Values in several different channels, so the page checks after the retrieve show
            // that each one lands in its own control.
            maker.Store().Serial[0].Address = L"7";
            maker.Store().Serial[1].Measure = 1;
            maker.Store().Serial[1].BaudRate = L"9600";
            maker.Store().Serial[4].Parity = L"Even";
            // Saving stores the shown page first, so it must show these values.
            maker.Frame().ActivePage()->UpdateData(false);
            QVERIFY(maker.Frame().SaveFile(snapshot));
        }
        // The simulator starts from the saved snapshot and so plays a logger with exactly this
        // configuration.
        RunningSim sim(
            {QStringLiteral("--snapshot"), snapshot, QStringLiteral("--interval"), QStringLiteral("0")});
        const QString device = sim.Device();
        QVERIFY(sim.Device().startsWith(QLatin1Char('/')));
        QVERIFY(device.startsWith(QLatin1Char('/')));

        StartOptions options;
        options.port = device;
        StartedApp s = StartApp(options);
        s.Doc().SetTimeScale(0.25);  // the link's waits shortened
        CMainFrame& frame = s.Frame();
        CPageView* serial = frame.Page(kSerialPage);
        // Empty before the retrieve, so the 7 found there later can only have come from the
        // logger.
        QCOMPARE(FieldText(serial, 1397), QString());
        QCOMPARE(FieldText(serial, 1103), device);
        // The retrieve must overwrite this; the check on 1406 below expects the store's value in
        // its place.
        serial->ControlAs<QLineEdit>(1406)->setText(QStringLiteral("typed before"));

        qobject_cast<QPushButton*>(serial->Control(1524))->click();
        QVERIFY(frame.StatusText().startsWith(QStringLiteral("Retrieving")));
        // Zero bits mean that no transfer is running any more. The wait keeps handling events,
        // which the worker's reports need to reach the window.
        QTRY_VERIFY_WITH_TIMEOUT(s.Doc().Slot().Bits() == 0, 60000);
        QTRY_COMPARE(frame.StatusText(), QStringLiteral("Ready"));
        QVERIFY2(s.boxes->empty(), qPrintable(s.Texts().join(QLatin1Char('|'))));
        // The link that worked is remembered for the next start.
        QCOMPARE(QSettings().value(QLatin1String(kLastPortKey)).toString(), device);
        QCOMPARE(QSettings().value(QLatin1String(kLastBaudKey)).toString(), QStringLiteral("115200"));

        // The shown page was refreshed with the logger's values, the driver lists with
        // the logger's drivers.
        QCOMPARE(FieldText(serial, 1397), QStringLiteral("7"));
        QVERIFY(serial->ControlAs<QCheckBox>(1398)->isChecked());
        QCOMPARE(FieldText(serial, 1399), QStringLiteral("9600"));
        QCOMPARE(FieldText(serial, 1415), QStringLiteral("Even"));
        QCOMPARE(FieldText(serial, 1406), QString::fromStdWString(s.Store().Serial[2].Address));
        QStringList drivers;
        {
            // The table is read under the store's lock, and the block ends before the checks so
            // that the lock is not held while the page is examined.
            auto lock = s.Doc().LockStore();
            for (const auto& e : s.Store().SerialDriverTable) {
                // Number 0 marks the end of the table. Of the entries before it, only those of
                // kind 1 are expected in this page's list.
                if (e.Number == 0) break;
                if (e.Kind == 1) drivers << QString::fromStdWString(e.Name);
            }
        }
        QVERIFY(!drivers.isEmpty());
        auto* list = Box(serial, 1009);
        // One more than the drivers, for the NONE entry: three drivers would make four items.
        QCOMPARE(list->count(), drivers.size() + 1);
        for (const QString& d : drivers) QVERIFY2(list->findText(d) >= 0, qPrintable(d));
        QVERIFY(list->findText(QStringLiteral("NONE")) >= 0);
        QCOMPARE(Bar(frame, kSerialPage, 1522), 0);

        // Send what the page shows now, then read it back.
        serial->ControlAs<QLineEdit>(1397)->setText(QStringLiteral("8"));
        qobject_cast<QPushButton*>(serial->Control(1523))->click();
        QVERIFY(frame.StatusText().startsWith(QStringLiteral("Sending")));
        QTRY_VERIFY_WITH_TIMEOUT(s.Doc().Slot().Bits() == 0, 60000);
        // A send reloads no page, yet its end reaches the status bar all the same.
        QTRY_COMPARE(frame.StatusText(), QStringLiteral("Ready"));
        QVERIFY2(s.boxes->empty(), qPrintable(s.Texts().join(QLatin1Char('|'))));
        // Cleared so that the 8 seen afterwards must come from the logger and is not simply left
        // over from typing.
        serial->ControlAs<QLineEdit>(1397)->setText(QString());
        qobject_cast<QPushButton*>(serial->Control(1524))->click();
        QTRY_VERIFY_WITH_TIMEOUT(s.Doc().Slot().Bits() == 0, 60000);
        QTRY_COMPARE(FieldText(serial, 1397), QStringLiteral("8"));
        QVERIFY(s.boxes->empty());
#endif
    }

    void setDefaultConfigResetsTheLoggerAndShowsItsAnswer() {
#ifndef SIM_PATH
        QSKIP("the logger simulator is not built");
#else
        TestFolder dir;
        const QString snapshot = dir.FilePath(QStringLiteral("logger.json"));
        {
            StartedApp maker = StartApp();
            maker.Store().System.Name = L"Site7";
            // Differs from the 60 expected after the reset, so the final check can tell the
            // logger's new answer from its old configuration.
            maker.Store().System.MeasInterval = 120;
            maker.Frame().ActivePage()->UpdateData(false);
            QVERIFY(maker.Frame().SaveFile(snapshot));
        }
        // The delayed replies keep the reset running long enough to look at its bit and status
        // text and to press the button again.
        RunningSim sim({QStringLiteral("--snapshot"), snapshot, QStringLiteral("--interval"),
                        QStringLiteral("0"), QStringLiteral("--reply-delay"), QStringLiteral("300")});
        const QString device = sim.Device();
        QVERIFY(sim.Device().startsWith(QLatin1Char('/')));

        StartOptions options;
        options.port = device;
        StartedApp s = StartApp(options);
        s.Doc().SetTimeScale(0.25);  // the link's waits shortened
        CMainFrame& frame = s.Frame();
        frame.SwitchView(kSystemPage);
        CPageView* system = frame.ActivePage();
        // Typed on the page only. The click has to store it before the reset starts, which the
        // check on the store's name shows.
        system->ControlAs<QLineEdit>(1526)->setText(QStringLiteral("Mine"));
        auto* button = system->ControlAs<QPushButton>(1582);
        button->click();
        QCOMPARE(s.Store().System.Name, std::wstring(L"Mine"));  // saved first
        QCOMPARE(s.Doc().Slot().Bits(), kSetDefaultBit);
        QVERIFY(frame.StatusText().startsWith(QStringLiteral("Resetting")));
        // A second press while the reset runs starts nothing and says nothing.
        button->click();
        // The same single bit as before: the second press has neither added a transfer nor ended
        // the first.
        QCOMPARE(s.Doc().Slot().Bits(), kSetDefaultBit);
        QTRY_VERIFY_WITH_TIMEOUT(s.Doc().Slot().Bits() == 0, 60000);
        QTRY_COMPARE(frame.StatusText(), QStringLiteral("Ready"));
        QVERIFY2(s.boxes->empty(), qPrintable(s.Texts().join(QLatin1Char('|'))));
        // The page shows what the logger answered after its reset.
        QCOMPARE(FieldText(system, 1527), QStringLiteral("60"));
        QCOMPARE(FieldText(system, 1526), QString::fromStdWString(s.Store().System.Name));
        // Neither the snapshot's name nor the typed one may survive; the store must hold what the
        // logger gave after its reset.
        QVERIFY(s.Store().System.Name != L"Site7" && s.Store().System.Name != L"Mine");
#endif
    }

    void theRememberedPortIsPresetOnlyWhenItsDeviceIsThere() {
        TestFolder dir;
        // Any path that exists stands for a plugged-in adapter's by-id link.
        const QString device = dir.FilePath(QStringLiteral("usb-Acme_Logger_Cable-if00-port0"));
        QFile plugged(device);
        QVERIFY(plugged.open(QIODevice::WriteOnly));
        plugged.close();
        QSettings().setValue(QLatin1String(kLastPortKey), device);
        // Not the 115200 that appears when nothing is preset, so the page shows which of the two
        // was used.
        QSettings().setValue(QLatin1String(kLastBaudKey), QStringLiteral("9600"));
        {
            StartedApp s = StartApp();
            CPageView* serial = s.Frame().Page(kSerialPage);
            QCOMPARE(FieldText(serial, 1103), device);
            QCOMPARE(FieldText(serial, 1105), QStringLiteral("9600"));
        }
        {
            // A port on the command line, or in a snapshot that is opened, still wins.
            StartOptions options;
            options.port = QStringLiteral("/dev/pts/77");
            StartedApp s = StartApp(options);
            QCOMPARE(FieldText(s.Frame().Page(kSerialPage), 1103), QStringLiteral("/dev/pts/77"));
            const QString snapshot = dir.FilePath(QStringLiteral("named.json"));
            QVERIFY(s.Frame().SaveFile(snapshot));
            StartOptions opening;
            // No port is given this time, so the one shown must come from the snapshot, although
            // the settings still name the existing device.
            opening.file = snapshot;
            StartedApp t = StartApp(opening);
            QCOMPARE(FieldText(t.Frame().Page(kSerialPage), 1103), QStringLiteral("/dev/pts/77"));
        }
        QVERIFY(QFile::remove(device));  // unplugged
        {
            StartedApp s = StartApp();
            CPageView* serial = s.Frame().Page(kSerialPage);
            // With the device gone the remembered speed is dropped as well: 1105 shows 115200
            // again and not 9600.
            QVERIFY(FieldText(serial, 1103) != device);
            QCOMPARE(FieldText(serial, 1105), QStringLiteral("115200"));
        }
    }

    void aRetrieveWithoutALoggerReportsOnce() {
        StartOptions options;
        options.port = QStringLiteral("/dev/brennic-no-such-port");
        StartedApp s = StartApp(options);
        CPageView* serial = s.Frame().Page(kSerialPage);
        qobject_cast<QPushButton*>(serial->Control(1524))->click();
        // A failed retrieve must clear its bit too, or no further transfer could be told from a
        // running one.
        QTRY_VERIFY_WITH_TIMEOUT(s.Doc().Slot().Bits() == 0, 30000);
        // Exactly one box: the failure is reported to the user once, however many steps of the
        // link it affects.
        QTRY_COMPARE(s.boxes->size(), size_t{1});
        QCOMPARE(s.boxes->front().caption, QStringLiteral("Error Message"));
        QVERIFY(s.boxes->front().text.startsWith(QStringLiteral("Communication Error.")));
        QVERIFY(s.boxes->front().modeless);
    }
};

QTEST_MAIN(TransfersTest)
#include "tst_transfers.moc"

// Find Logger and Send to Several Loggers in the window, against simulators.

#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>
#include <filesystem>

#include "gui/app/FindLoggerDialog.h"
#include "gui/app/FleetActions.h"
#include "gui/app/SendToSeveralDialog.h"
#include "gui/pages/PageNumbers.h"
#include "gui/pages/PageView.h"
#include "gui/pages/PcComGroup.h"
#include "GuiTestSupport.h"

using namespace testing_gui;

namespace {

// Silent loggers are waited out at a twentieth of the logger's timings.
constexpr double kShortTimings = 0.05;

// A QVERIFY that fails in here leaves only this function. The failure is recorded, but the calling
// test goes on to its next line.
void Grab(QDialog& dialog, const char* name) {
    QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
    // The window has to be on screen before it is grabbed, or the picture could be taken before
    // its first painting.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(dialog.grab().save(QStringLiteral(SCREENSHOT_DIR "/%1.png").arg(QString::fromLatin1(name))));
}

// The columns of Send to Several's table.
enum { kPort, kAdapter, kSpeed, kProgress, kSerial, kOutcome };

// Reads the table items and expects one in every row of the column. The progress and speed columns
// hold widgets instead, which the tests reach through cellWidget().
QStringList Column(QTableWidget* table, int column) {
    QStringList out;
    for (int r = 0; r < table->rowCount(); ++r) out << table->item(r, column)->text();
    return out;
}

// The serial number is what the dialogs show for a logger they reached. The name is the setting
// that a send overwrites, so it tells which loggers were configured.
ConfigurationStore Logger(const wchar_t* serial, const wchar_t* name) {
    ConfigurationStore s;
    ResetToDefaults(s);
    s.System.SerialNumber = serial;
    s.System.Name = name;
    return s;
}

// `untilExit`: the logger took part in a whole session; wait for its closing "Exit".
std::vector<std::string> Received(const testsupport::SimulatedLogger& sim, bool untilExit = false) {
    return sim.ReceivedLines(untilExit);
}

}  // namespace

// Each test starts its own simulators and window, and gives the dialogs those ports in place of
// the computer's. The simulators are declared before the window and so outlive it, as the window
// may still be using their ports while it closes. The settings are reset once for the whole class,
// not before each test.
class FleetTest : public QObject {
    Q_OBJECT
private:
    // The folders belong to the class while the simulators belong to the running test, so a
    // simulator is gone before its folder is removed.
    std::vector<std::unique_ptr<TestFolder>> m_folders;
    // Starts a simulator in a folder of its own and returns a reference to it. The reference stays
    // valid when `sims` grows, since the vector moves the pointers and not the simulators. Callers
    // pass a temporary as `logger`, which ends with the calling statement, so its address is good
    // only for the constructor.
    testsupport::SimulatedLogger& Sim(const ConfigurationStore& logger, std::vector<std::string> args,
                                      std::vector<std::unique_ptr<testsupport::SimulatedLogger>>& sims) {
        m_folders.push_back(std::make_unique<TestFolder>("gui-fleet"));
        sims.push_back(std::make_unique<testsupport::SimulatedLogger>(
            SIM_PATH, m_folders.back()->Path().toStdString(), &logger, std::move(args)));
        return *sims.back();
    }

private slots:
    // Runs once before the first test, unlike init(), so settings written by one test are still
    // there for the next.
    void initTestCase() { UseFreshSettings(); }

    void menuItems() {
        StartedApp s = StartApp();
        auto* several = s.Frame().findChild<QAction*>(QStringLiteral("ID_FILE_SEND_SEVERAL"));
        auto* find = s.Frame().findChild<QAction*>(QStringLiteral("ID_TOOLS_FIND_LOGGER"));
        QVERIFY(several && find);
        QCOMPARE(several->text(), QString::fromUtf8("Send to Se&veral Loggers…"));
        QCOMPARE(find->text(), QString::fromUtf8("&Find Logger…"));
        // Tools stands just before Help.
        QStringList titles;
        // The titles keep their mnemonic marks and the order of the menu bar, so the last two
        // entries show what stands next to Help.
        for (QAction* a : s.Frame().menuBar()->actions()) titles << a->text();
        QCOMPARE(titles.mid(titles.size() - 2),
                 (QStringList{QStringLiteral("&Tools"), QStringLiteral("&Help")}));
    }

    void findLoggerSetsThePortAndSpeedOfThePages() {
        std::vector<std::unique_ptr<testsupport::SimulatedLogger>> sims;
        // This logger lets nobody in before the thousandth attempt, far more than a search makes,
        // so it counts as silent throughout.
        auto& silent = Sim(Logger(L"AB12030041", L"LAKE"), {"--service-on-attempt", "1000"}, sims);
        auto& slow = Sim(Logger(L"AB12030042", L"RIVER7"), {"--baud", "9600"}, sims);
        StartedApp s = StartApp();
        // Names the ports to search, so real ports of the computer are left alone, and shortens
        // the waits for the silent one.
        s.Frame().Fleet().UsePorts({silent.Path(), slow.Path()}, kShortTimings);
        // Opening the dialog starts the search.
        FindLoggerDialog* dialog = s.Frame().Fleet().FindLogger();
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->Searching());
        auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("FindResults"));
        // Both rows exist while the search is still running, in the order the ports were given;
        // the results are filled in later.
        QCOMPARE(table->rowCount(), 2);
        // The limit is only a ceiling: the wait ends as soon as the last port is done, and the
        // silent one has to fail at every speed first.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->Searching(), 90000);
        // Column 2 takes the serial number read from the logger and stays empty where nothing
        // answered.
        QCOMPARE(Column(table, 2), (QStringList{QString(), QStringLiteral("AB12030042")}));
        // The state of a port is the text on its progress bar, a widget in column 1, and so cannot
        // be read with Column().
        auto state = [&](int row) {
            return qobject_cast<QProgressBar*>(table->cellWidget(row, 1))->format();
        };
        QCOMPARE(state(0), QStringLiteral("no logger answered"));
        QCOMPARE(state(1), QStringLiteral("found at 9600 bps"));
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("FindSummary"))->text(),
                 QStringLiteral("1 logger found. Pick it to use its port and speed."));
        Grab(*dialog, "find-logger");

        // The found row is chosen already; using it sets the pages' PC COM group.
        QCOMPARE(table->currentRow(), 1);
        // No row was clicked: this uses the selection the search made by itself.
        dialog->UseSelected();
        QVERIFY(!dialog->isVisible());
        {
            // The store is read under its lock, and the block gives the lock back before the
            // page's controls are looked at.
            auto lock = s.Doc().LockStore();
            QCOMPARE(QString::fromStdWString(s.Store().Pc.PcComPort), QString::fromStdString(slow.Path()));
            QCOMPARE(QString::fromStdWString(s.Store().Pc.PcBaudRate), QStringLiteral("9600"));
        }
        CPageView* page = s.Frame().ActivePage();
        // The boxes are checked as well as the store, since a correct store could still leave an
        // old port or speed on the page.
        QCOMPARE(Box(page, kBaudBoxId)->currentText(), QStringLiteral("9600"));
        QCOMPARE(Box(page, kComPortBoxId)->currentText(), QString::fromStdString(slow.Path()));
    }

    void closingFindLoggerStopsTheSearch() {
        std::vector<std::unique_ptr<testsupport::SimulatedLogger>> sims;
        auto& silent = Sim(Logger(L"AB12030041", L"LAKE"), {"--service-on-attempt", "1000"}, sims);
        StartedApp s = StartApp();
        s.Frame().Fleet().UsePorts({silent.Path()}, 1.0);  // seven speeds of 3.7 s each, unless stopped
        FindLoggerDialog* dialog = s.Frame().Fleet().FindLogger();
        QVERIFY(dialog->Searching());
        // Closes the dialog as Esc would. The object stays alive, so its summary and table can
        // still be read below.
        dialog->reject();
        // Three seconds are less than the 3.7 that a single speed takes, so the search must break
        // off in the middle of a speed and not merely before the next one.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->Searching(), 3000);
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("FindSummary"))->text(),
                 QStringLiteral("The search was stopped."));
        auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("FindResults"));
        QCOMPARE(qobject_cast<QProgressBar*>(table->cellWidget(0, 1))->format(), QStringLiteral("stopped"));
    }

    void sendToSeveralOffersOnlyTheUsersOwnAnnouncedSimulators() {
        TestFolder root("gui-announce");
        const std::filesystem::path base = root.Path().toStdString();
        const std::filesystem::path folder = base / "runtime" / "brennicsetup" / "simulators";
        // The folder stands in for the place where running simulators announce themselves, each
        // with a link to its pseudo-terminal.
        std::filesystem::create_directories(folder);
        ::chmod(folder.parent_path().c_str(), 0700);
        ::chmod(folder.c_str(), 0700);
        int masters[2] = {-1, -1}, slaves[2] = {-1, -1};
        char own[256] = {}, other[256] = {};
        // openpty() writes the path of the slave side into `own`. Both ends stay open until the
        // end of the test, since the device disappears once its master is closed.
        QCOMPARE(::openpty(&masters[0], &slaves[0], own, nullptr, nullptr), 0);
        // The second terminal is handed to another user further down. That works for root alone;
        // for anybody else no link is made to it, and the test covers the first two links.
        QCOMPARE(::openpty(&masters[1], &slaves[1], other, nullptr, nullptr), 0);
        std::filesystem::create_symlink(own, folder / "sim-1");
        // The target begins like a pseudo-terminal's path but leads to /dev/tty, so checking the
        // beginning of the path would not be enough to reject it.
        std::filesystem::create_symlink("/dev/pts/../tty", folder / "sim-2");
        // Another user's pseudo-terminal, which only root can make here.
        if (::geteuid() == 0 && ::chown(other, 4321, 4321) == 0)
            std::filesystem::create_symlink(other, folder / "sim-3");
        // Kept so that the variable can be put back. A null value means it was not set at all,
        // which is different from set but empty.
        const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        // Must be in place before the ports are listed, as the announcements are looked up below
        // this folder.
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString((base / "runtime").string()));
        PortEnvironment env;  // none of this computer's serial ports
        // Neither of these folders is created, so the search for real serial ports finds nothing
        // and the table holds simulators alone.
        env.devRoot = (base / "dev").string();
        env.sysRoot = (base / "sys").string();
        {
            // The block ends the dialog before the environment is restored and the terminals are
            // closed.
            SendToSeveralDialog dialog(env, {});
            dialog.ListPorts();
            auto* table = dialog.findChild<QTableWidget*>(QStringLiteral("FleetPorts"));
            // One row is left of the links made above: the terminal of the user running the test.
            QCOMPARE(Column(table, 0), QStringList{QString::fromLatin1(own)});
            // An announced simulator is ticked from the start.
            QCOMPARE(table->item(0, 0)->checkState(), Qt::Checked);
            QCOMPARE(Column(table, 1), QStringList{QStringLiteral("logger simulator")});
        }
        if (oldRuntime.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", oldRuntime);
        for (int fd : {masters[0], masters[1], slaves[0], slaves[1]}) ::close(fd);
    }

    void closingTheWindowStopsARunningSendToSeveral() {
        std::vector<std::unique_ptr<testsupport::SimulatedLogger>> sims;
        auto& silent = Sim(Logger(L"AB12030041", L"LAKE"), {"--service-on-attempt", "1000"}, sims);
        // The two loggers catch the transfers in different states: one is waiting for a first
        // answer, the other is in a session whose replies come slowly.
        auto& slow = Sim(Logger(L"AB12030042", L"RIVER"), {"--reply-delay", "200"}, sims);
        StartedApp s = StartApp();
        s.Frame().Fleet().UsePorts({silent.Path(), slow.Path()}, 1.0);  // the logger's own timings
        SendToSeveralDialog* dialog = s.Frame().Fleet().SendToSeveral();
        QVERIFY(dialog->Start());
        // Lets both transfers get under way, as closing the window before they have begun would
        // test nothing.
        QTest::qWait(300);
        QElapsedTimer timer;
        // Started right before the window goes, so the time measured is that of stopping the
        // transfers and tearing down the window.
        timer.start();
        s.app.reset();
        // Each transfer ends at its next sleep or poll, far before its own end.
        QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed())));
    }

    void sendToSeveralConfiguresEachAndKeepsOtherTransfersOut() {
        TestFolder backups("gui-fleet-backups");
        std::vector<std::unique_ptr<testsupport::SimulatedLogger>> sims;
        auto& good = Sim(Logger(L"AB12030041", L"OLD1"), {}, sims);
        auto& silent = Sim(Logger(L"AB12030042", L"OLD2"), {"--service-on-attempt", "1000"}, sims);
        StartedApp s = StartApp();
        {
            auto lock = s.Doc().LockStore();
            // A name neither logger has, so finding it among the received lines proves that this
            // configuration was sent.
            s.Store().System.Name = L"FLEETCFG";
        }
        // No ports are given here because the rows are set by hand below; the call is needed for
        // the short timings.
        s.Frame().Fleet().UsePorts({}, kShortTimings);
        SendToSeveralDialog* dialog = s.Frame().Fleet().SendToSeveral();
        QVERIFY(dialog->isVisible());
        QVERIFY(!dialog->isModal());
        // Sends the backups to a folder of the test, which also lets the tool tip be checked for
        // its path below.
        dialog->SetBackupRoot(backups.Path().toStdString());
        // The last value of each entry is its tick. The built-in port is listed without one and
        // must come through the send with no outcome.
        dialog->SetPorts({{good.Path(), QStringLiteral("logger simulator"), true},
                          {silent.Path(), QStringLiteral("logger simulator"), true},
                          {"/dev/ttyS0", QStringLiteral("built-in serial port"), false}});
        auto* backupFirst = dialog->findChild<QCheckBox*>(QStringLiteral("FleetBackupFirst"));
        QVERIFY(backupFirst->isChecked());

        QVERIFY(dialog->Start());
        QVERIFY(dialog->Running());
        // Meanwhile no other transfer starts, and the window goes on working.
        QVERIFY(!s.Doc().StartSend(s.Doc().StoredLinkTarget()));
        // Sending and retrieving are both refused while the dialog has the link, even though they
        // would use a port of their own.
        QVERIFY(!s.Doc().StartRetrieve(s.Doc().StoredLinkTarget()));
        s.Frame().SwitchView(kSystemPage);
        // The message survives a change of page, so the user can see from anywhere that the send
        // is still going on.
        QCOMPARE(s.Frame().StatusText(), QStringLiteral("Sending the configuration to several loggers..."));
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->Running(), 90000);

        auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("FleetPorts"));
        // The cell has a short outcome and the tool tip the full message. The row without a tick
        // stays empty.
        QCOMPARE(Column(table, kOutcome), (QStringList{QStringLiteral("configured"),
                                                       QStringLiteral("not sent: no response"), QString()}));
        // The serial number comes from reading the logger before the send, so the silent one has
        // none to show.
        QCOMPARE(Column(table, kSerial), (QStringList{QStringLiteral("AB12030041"), QString(), QString()}));
        // The count is out of the ticked ports: three rows are listed, but the summary speaks of
        // two.
        QCOMPARE(dialog->Summary(),
                 QStringLiteral("1 of 2 loggers configured; see the outcome of the others (details in their "
                                "tool tips)."));
        QVERIFY(table->item(1, kOutcome)->toolTip().startsWith(QStringLiteral("No Response from Datalogger")));
        auto bar = [&](int row) { return qobject_cast<QProgressBar*>(table->cellWidget(row, kProgress)); };
        QCOMPARE(bar(0)->value(), 100);
        QCOMPARE(bar(1)->text(), QStringLiteral("failed"));
        QVERIFY(table->item(0, kOutcome)->toolTip().contains(backups.Path()));
        // Read first, so the send is recorded under the serial number read.
        QVERIFY2(table->item(0, kOutcome)->toolTip().contains(QStringLiteral("Recorded in the logger history (")),
                 qPrintable(table->item(0, kOutcome)->toolTip()));
        Grab(*dialog, "send-to-several");

        // The edited configuration went to the good logger only, after its backup.
        const auto goodLines = Received(good, true);
        // The lines are compared with their closing "\r", as they came over the wire.
        QVERIFY(std::find(goodLines.begin(), goodLines.end(), "Name FLEETCFG\r") != goodLines.end());
        // Read without waiting for "Exit", since this logger was never in a session that could end
        // with one.
        for (const auto& line : Received(silent)) QVERIFY(line != "Name FLEETCFG\r");
        // The slot is free again, so the transfers refused above could now start.
        QCOMPARE(s.Doc().Slot().Bits(), 0u);
        QCOMPARE(s.Frame().StatusText(), QStringLiteral("Ready"));
        dialog->hide();
    }

    void aPortsResultShowsAndCanBeUsedWhileOthersAreSearched() {
        std::vector<std::unique_ptr<testsupport::SimulatedLogger>> sims;
        auto& fast = Sim(Logger(L"AB12030042", L"RIVER7"), {}, sims);
        auto& silent = Sim(Logger(L"AB12030041", L"LAKE"), {"--service-on-attempt", "1000"}, sims);
        StartedApp s = StartApp();
        // The logger's own timings: the silent port's seven speeds take seconds.
        s.Frame().Fleet().UsePorts({fast.Path(), silent.Path()}, 1.0);
        FindLoggerDialog* dialog = s.Frame().Fleet().FindLogger();
        auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("FindResults"));
        auto state = [&](int row) {
            return qobject_cast<QProgressBar*>(table->cellWidget(row, 1))->format();
        };
        // Waits for the first row alone. The search as a whole goes on, which the next two checks
        // depend on.
        QTRY_COMPARE_WITH_TIMEOUT(state(0), QStringLiteral("found at 115200 bps"), 20000);
        QVERIFY(dialog->Searching());
        // Only the beginning is compared, because the rest of the text changes with the speed
        // being tried.
        QVERIFY2(state(1).startsWith(QStringLiteral("trying")), qPrintable(state(1)));
        QCOMPARE(table->item(0, 2)->text(), QStringLiteral("AB12030042"));
        auto* use = dialog->findChild<QPushButton*>(QStringLiteral("FindUse"));
        // The first logger found is selected without a click, and that enables the button while
        // the other port is still being searched.
        QCOMPARE(table->currentRow(), 0);
        QVERIFY(use->isEnabled());

        // Using it ends the search of the other port at once.
        QElapsedTimer timer;
        timer.start();
        use->click();
        QVERIFY(!dialog->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->Searching(), 5000);
        // Stricter than the wait above, and again shorter than the 3.7 seconds of one speed: the
        // silent port must not finish its current attempt.
        QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(state(1), QStringLiteral("stopped"));
        // Declared after the window, so the lock is given back before the window is torn down.
        auto lock = s.Doc().LockStore();
        QCOMPARE(QString::fromStdWString(s.Store().Pc.PcComPort), QString::fromStdString(fast.Path()));
        QCOMPARE(QString::fromStdWString(s.Store().Pc.PcBaudRate), QStringLiteral("115200"));
    }

    void findSpeedsSendsEachLoggerAtItsOwnSpeed() {
        TestFolder backups("gui-fleet-speeds");
        std::vector<std::unique_ptr<testsupport::SimulatedLogger>> sims;
        // Four cases side by side: a logger at the usual speed, one at 9600 bps, one that does not
        // answer, and one that answers at 19200 bps but is not ticked.
        auto& fast = Sim(Logger(L"AB12030041", L"OLD1"), {}, sims);
        auto& slow = Sim(Logger(L"AB12030042", L"OLD2"), {"--baud", "9600"}, sims);
        auto& silent = Sim(Logger(L"AB12030043", L"OLD3"), {"--service-on-attempt", "1000"}, sims);
        auto& unticked = Sim(Logger(L"AB12030044", L"OLD4"), {"--baud", "19200"}, sims);
        StartedApp s = StartApp();
        {
            auto lock = s.Doc().LockStore();
            s.Store().System.Name = L"SPEEDS";
        }
        s.Frame().Fleet().UsePorts({}, kShortTimings);
        SendToSeveralDialog* dialog = s.Frame().Fleet().SendToSeveral();
        dialog->SetBackupRoot(backups.Path().toStdString());
        dialog->SetPorts({{fast.Path(), QStringLiteral("logger simulator"), true},
                          {slow.Path(), QStringLiteral("logger simulator"), true},
                          {silent.Path(), QStringLiteral("logger simulator"), true},
                          {unticked.Path(), QStringLiteral("logger simulator"), false}});
        auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("FleetPorts"));
        auto speed = [&](int row) { return qobject_cast<QComboBox*>(table->cellWidget(row, kSpeed)); };
        auto ticked = [&](int row) { return table->item(row, kPort)->checkState() == Qt::Checked; };
        // Until a speed is found, every row takes the dialog's.
        dialog->SetSpeed(QStringLiteral("38400"));
        // The box goes on showing "default" while SpeedOf() gives the speed behind it, here the
        // 38400 set for the whole dialog.
        QCOMPARE(speed(1)->currentText(), QStringLiteral("default"));
        QCOMPARE(dialog->SpeedOf(1), QStringLiteral("38400"));

        auto* find = dialog->findChild<QPushButton*>(QStringLiteral("FleetFindSpeeds"));
        QVERIFY(find->isEnabled());
        find->click();
        QVERIFY(dialog->Finding());
        // While speeds are being searched, sending is blocked twice: the button is disabled, and a
        // direct call to Start() is refused as well.
        QVERIFY(!dialog->findChild<QPushButton*>(QStringLiteral("FleetSend"))->isEnabled());
        QVERIFY(!dialog->Start());  // not while searching
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->Finding(), 90000);

        QCOMPARE(Column(table, kOutcome),
                 (QStringList{QStringLiteral("found at 115200 bps"), QStringLiteral("found at 9600 bps"),
                              QStringLiteral("no logger answered"), QString()}));
        QCOMPARE(Column(table, kSerial),
                 (QStringList{QStringLiteral("AB12030041"), QStringLiteral("AB12030042"), QString(), QString()}));
        // A row where a logger was found now has its own speed. The silent one still falls back to
        // the dialog's 38400.
        QCOMPARE(dialog->SpeedOf(0), QStringLiteral("115200"));
        QCOMPARE(dialog->SpeedOf(1), QStringLiteral("9600"));
        QCOMPARE(dialog->SpeedOf(2), QStringLiteral("38400"));
        // The search took the tick from the silent row itself; the last row had none to begin
        // with.
        QVERIFY(ticked(0) && ticked(1) && !ticked(2) && !ticked(3));
        QVERIFY(Received(unticked).empty());  // only the ticked ports are searched
        // Three ports were ticked and searched, so the fourth does not count here.
        QCOMPARE(dialog->Summary(),
                 QStringLiteral("2 of 3 loggers found; the others are unticked (the reason is in their outcome)."));

        // A speed picked by hand counts as well: the unticked logger, ticked again at its own.
        table->item(3, kPort)->setCheckState(Qt::Checked);
        // The search passed this row over, so its speed box still needs a value. Without one it
        // would be sent to at 38400, which this logger does not use.
        speed(3)->setCurrentText(QStringLiteral("19200"));
        QVERIFY(dialog->Start());
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->Running(), 90000);
        // The third row is empty now: its "no logger answered" from the search is cleared when the
        // send starts, and without a tick it gets no new outcome.
        QCOMPARE(Column(table, kOutcome),
                 (QStringList{QStringLiteral("configured"), QStringLiteral("configured"), QString(),
                              QStringLiteral("configured")}));
        // Loops over pointers because the simulators are held by reference and must not be copied.
        // The new name arriving at all three shows that each was addressed at its own speed.
        for (auto* sim : {&fast, &slow, &unticked}) {
            const auto lines = Received(*sim, true);
            QVERIFY(std::find(lines.begin(), lines.end(), "Name SPEEDS\r") != lines.end());
        }
        dialog->hide();
    }
};

// Makes main() for this test program; the moc output follows it because the class is defined in
// this .cpp file and not in a header.
QTEST_MAIN(FleetTest)
#include "tst_fleet.moc"

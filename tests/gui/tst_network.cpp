// The window with a logger behind a serial server on the network (ser2net on 127.0.0.1):
// a retrieve over an rfc2217:// port named at start, the URL offered again in the PC COM
// port box and preset at the next start, and Find Logger searching the servers named in
// its "Also search" field.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QtTest>
#include <memory>

#include "../support/ServedLogger.h"
#include "gui/app/FindLoggerDialog.h"
#include "gui/app/FleetActions.h"
#include "gui/app/QtDocumentHost.h"
#include "gui/pages/PageNumbers.h"
#include "gui/pages/PageView.h"
#include "gui/pages/PcComGroup.h"
#include "GuiTestSupport.h"

using namespace testing_gui;

namespace {

constexpr double kShortTimings = 0.25;
constexpr int kRetrieveButtonId = 1524;

ConfigurationStore Logger(const wchar_t* serial, const wchar_t* name) {
    ConfigurationStore store;
    store.System.SerialNumber = serial;
    store.System.Name = name;
    return store;
}

QStringList Items(QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
    return out;
}

}  // namespace

class NetworkTest : public QObject {
    Q_OBJECT
private:
    // A simulated logger served by ser2net, both stopped when the test ends.
    struct Served {
        TestFolder folder{"gui-network"};
        std::unique_ptr<testsupport::ServedLogger> logger;
        testsupport::Ser2NetServer* server = nullptr;
    };
    static std::unique_ptr<Served> Serve(const ConfigurationStore& logger) {
        auto served = std::make_unique<Served>();
        served->logger = std::make_unique<testsupport::ServedLogger>(
            SIM_PATH, served->folder.Path().toStdString(), logger);
        if (!served->logger->Ready()) return nullptr;
        served->server = served->logger->server.get();
        return served;
    }

private slots:
    void initTestCase() {
        UseFreshSettings();
        if (testsupport::Ser2NetProgram().empty()) QSKIP(testsupport::kNoSer2NetReason);
    }

    void retrieveOverASerialServerIsRememberedAndOfferedAgain() {
        auto served = Serve(Logger(L"AB12030051", L"WEIR"));
        QVERIFY(served);
        const QString url = QString::fromStdString(served->server->Rfc2217Url());
        {
            StartOptions options;
            options.port = url;
            StartedApp s = StartApp(options);
            s.Doc().SetTimeScale(kShortTimings);
            CPageView* serial = s.Frame().Page(kSerialPage);
            QCOMPARE(Box(serial, kComPortBoxId)->currentText(), url);
            qobject_cast<QPushButton*>(serial->Control(kRetrieveButtonId))->click();
            QTRY_VERIFY_WITH_TIMEOUT(s.Doc().Slot().Bits() == 0, 60000);
            QTRY_COMPARE(s.Frame().StatusText(), QStringLiteral("Ready"));
            QVERIFY2(s.boxes->empty(), qPrintable(s.Texts().join(QLatin1Char('|'))));
            {
                auto lock = s.Doc().LockStore();
                QCOMPARE(s.Store().System.SerialNumber, std::wstring(L"AB12030051"));
                QCOMPARE(s.Store().System.Name, std::wstring(L"WEIR"));
            }
            QCOMPARE(QSettings().value(QLatin1String(kLastPortKey)).toString(), url);
            QCOMPARE(RememberedNetworkPorts(), QStringList{url});
        }
        // The next start presets the server (nothing is sent to it before a transfer) and
        // the box offers it among the ports.
        StartedApp s = StartApp();
        {
            auto lock = s.Doc().LockStore();
            QCOMPARE(QString::fromStdWString(s.Store().Pc.PcComPort), url);
        }
        QComboBox* box = Box(s.Frame().Page(kSerialPage), kComPortBoxId);
        QCOMPARE(box->currentText(), url);
        QVERIFY2(Items(box).contains(url), qPrintable(Items(box).join(QLatin1Char('|'))));
        // A text that is no URL never enters the list.
        RememberNetworkPort(QStringLiteral("rfc2217://no-port-number"));
        QCOMPARE(RememberedNetworkPorts(), QStringList{url});
    }

    void findLoggerSearchesTheServersNamed() {
        auto served = Serve(Logger(L"AB12030052", L"GAUGE"));
        QVERIFY(served);
        ConfigurationStore localLogger = Logger(L"AB12030053", L"BRIDGE");
        TestFolder localFolder("gui-network");
        testsupport::SimulatedLogger local(SIM_PATH, localFolder.Path().toStdString(), &localLogger, {});
        QVERIFY(!local.Path().empty());
        const QString url = QString::fromStdString(served->server->Rfc2217Url());

        StartedApp s = StartApp();
        s.Frame().Fleet().UsePorts({local.Path()}, kShortTimings);
        FindLoggerDialog* dialog = s.Frame().Fleet().FindLogger();
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->Searching(), 60000);
        auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("FindResults"));
        auto* extra = dialog->findChild<QLineEdit*>(QStringLiteral("FindExtraPorts"));
        auto* summary = dialog->findChild<QLabel*>(QStringLiteral("FindSummary"));
        QVERIFY(extra && table && summary);
        QCOMPARE(table->rowCount(), 1);

        // A URL without its port number is refused before anything is searched.
        extra->setText(QStringLiteral("rfc2217://127.0.0.1"));
        dialog->StartSearch();
        QVERIFY(!dialog->Searching());
        QVERIFY2(summary->text().startsWith(QStringLiteral("Not searched: ")), qPrintable(summary->text()));
        QVERIFY2(summary->text().contains(QStringLiteral("rfc2217://HOST:PORT")), qPrintable(summary->text()));

        // The server named is searched after the ports found; a port named twice once.
        extra->setText(QString::fromStdString(local.Path()) + QStringLiteral(", ") + url);
        dialog->StartSearch();
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->Searching(), 60000);
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(table->item(1, 0)->text(), url);
        QCOMPARE(qobject_cast<QProgressBar*>(table->cellWidget(1, 1))->format(),
                 QStringLiteral("found at 115200 bps"));
        QCOMPARE(table->item(1, 2)->text(), QStringLiteral("AB12030052"));
        table->setCurrentCell(1, 0);
        dialog->UseSelected();
        auto lock = s.Doc().LockStore();
        QCOMPARE(QString::fromStdWString(s.Store().Pc.PcComPort), url);
        QCOMPARE(QString::fromStdWString(s.Store().Pc.PcBaudRate), QStringLiteral("115200"));
    }
};

QTEST_MAIN(NetworkTest)
#include "tst_network.moc"

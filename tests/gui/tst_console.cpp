// Tools > Service Console against the logger simulator: a query and its reply, ERROR,
// silence and a new service entry, the exclusion with the transfers, the questions
// before commands that change more than one setting, secrets on screen, in the saved
// transcript and in the history, and the release of the port.

#include <sys/stat.h>

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <fstream>
#include <nlohmann/json.hpp>

#include "core/link/SerialPort.h"
#include "core/model/Snapshot.h"
#include "gui/console/ConsoleTranscript.h"
#include "gui/console/ServiceConsole.h"
#include "gui/live/LiveView.h"
#include "gui/pages/PageNumbers.h"
#include "GuiTestSupport.h"

using namespace testing_gui;

namespace {

// StartOn() passes this to SetTimeScale(), so a logger that stays silent is given up on after a
// tenth of the usual wait, well within the five seconds a plain QTRY_ check allows.
constexpr double kShortTimings = 0.1;

#ifdef SIM_PATH
// A simulated logger holding a PIN and a password, with a transcript of what it received.
class ConsoleLogger {
public:
    // The simulator reads its settings from a snapshot file, so that file has to be complete
    // before the process starts. Extra switches from the caller go first on its command line, the
    // fixed ones after them.
    explicit ConsoleLogger(QStringList args = {}) {
        ConfigurationStore logger;
        ResetToDefaults(logger);
        // The tests look for these three values: the name must be readable in the transcript,
        // while the PIN and the password must turn up masked.
        logger.System.Name = L"RIVER7";
        logger.Modem.ModemPIN = L"4711";
        logger.Modem.Password = L"hunter2";
        // The stream is a temporary and closes at the end of this statement. A named stream could
        // still hold the text in its buffer when the simulator opens the file.
        std::ofstream(m_dir.FilePath(QStringLiteral("logger.json")).toStdString()) << SnapshotToJson(logger);
        args << QStringLiteral("--snapshot") << m_dir.FilePath(QStringLiteral("logger.json"))
             << QStringLiteral("--interval") << QStringLiteral("0") << QStringLiteral("--transcript")
             << Transcript();
        m_sim = std::make_unique<RunningSim>(args);
    }
    QString Device() const { return m_sim->Device(); }
    QString Transcript() const { return m_dir.FilePath(QStringLiteral("transcript.jsonl")); }
    // What the logger received, line by line. The simulator may be writing its newest
    // record while we read: a record not yet whole is left for the next look.
    QStringList Received() const {
        // The whole file is read again on each call, so a QTRY_ check that repeats the call sees
        // the records added since its last look.
        QStringList out;
        std::ifstream in(Transcript().toStdString());
        for (std::string line; std::getline(in, line);) {
            // With false as the last argument the parser does not throw on a half-written line but
            // returns a discarded value, which the next line skips.
            const auto record = nlohmann::json::parse(line, nullptr, false);
            if (record.is_discarded()) continue;
            // Records without an "rx" field are passed over, so the list holds the received lines
            // in order, each with its closing "\r".
            if (record.contains("rx")) out << QString::fromStdString(record["rx"].get<std::string>());
        }
        return out;
    }

private:
    // Declared before m_sim because members are destroyed in reverse order: the simulator goes
    // first, while the folder with its transcript still exists.
    TestFolder m_dir{"console"};
    std::unique_ptr<RunningSim> m_sim;
};
#endif

// Gives null when the console has no child of this type and name. The callers use the result at
// once, so the names here must follow the object names of the console's widgets.
template <class T>
T* Child(CServiceConsole& console, const char* name) {
    return console.findChild<T*>(QString::fromLatin1(name));
}

// Replaces whatever stands in the field and presses Return. It does not wait for a reply, so
// callers that need one follow with a QTRY_ check, which keeps the event loop running.
void Type(CServiceConsole& console, const QString& command) {
    auto* field = Child<QLineEdit>(console, "consoleCommand");
    field->setText(command);
    QTest::keyClick(field, Qt::Key_Return);
}

#ifdef SIM_PATH
// The window on the logger's port, with the short timings.
StartedApp StartOn(const ConsoleLogger& logger) {
    StartOptions options;
    // The port belongs to the simulator, so the tests declare the logger before the window: the
    // window is then torn down first, with its port still there.
    options.port = logger.Device();
    StartedApp s = StartApp(options);
    // Set before the caller connects, so that the console's first exchange already runs with the
    // short waits.
    s.Doc().SetTimeScale(kShortTimings);
    return s;
}
#endif

// Compares line ends because each line starts with the time of day. The suffix keeps the blanks
// and the mark after the time: "12:00:00.000    OK" matches "    OK", and a sent line matches "  >
// System?".
bool HasLine(const QString& text, const QString& suffix) {
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (line.endsWith(suffix)) return true;
    return false;
}

}  // namespace

// Qt Test runs each private slot as a test of its own and calls init() before each one. The tests
// share no members; each builds the logger, window or transcript it needs. The first four need the
// simulator and exist only when SIM_PATH is defined, the last two run without it.
class ConsoleTest : public QObject {
    Q_OBJECT
private slots:
    // The console keeps its history in the settings. Without a fresh start, commands from an
    // earlier test would appear in the exact history lists compared below.
    void init() { UseFreshSettings(); }

#ifdef SIM_PATH
    void aQueryTheModemLinesAndTheSecrets() {
        ConsoleLogger logger;
        StartedApp s = StartOn(logger);
        auto* action = s.Frame().findChild<QAction*>(QStringLiteral("ID_TOOLS_SERVICE_CONSOLE"));
        QVERIFY(action);
        // text() returns the label with its mnemonic mark, so the ampersand belongs to the
        // expected string.
        QCOMPARE(action->text(), QStringLiteral("Service &Console..."));
        action->trigger();
        CServiceConsole& console = s.Frame().ServiceConsole();
        QVERIFY(console.isVisible());
        QCOMPARE(console.StatusText(), QStringLiteral("Not connected"));

        Child<QPushButton>(console, "consoleConnect")->click();
        QTRY_COMPARE(console.StatusText(),
                     QStringLiteral("In service mode on %1 at 115200 bps").arg(logger.Device()));
        // One button serves both ways: its label changes with the connection, and a second click
        // disconnects.
        QCOMPARE(Child<QPushButton>(console, "consoleConnect")->text(), QStringLiteral("Disconnect"));

        Type(console, QStringLiteral("System?"));
        // Waits for the reply. The echo of the command is checked without waiting on the next
        // line, since it has to stand in the transcript before any answer to it.
        QTRY_VERIFY(HasLine(console.TranscriptText(), QStringLiteral("    Name RIVER7")));
        QVERIFY(HasLine(console.TranscriptText(), QStringLiteral("  > System?")));
        Type(console, QStringLiteral("Modem?"));
        QTRY_VERIFY(HasLine(console.TranscriptText(), QStringLiteral("    ModemPIN ********")));
        // The reply comes in line by line. Its closing OK shows that it is whole; only then can
        // the password line be checked without waiting, and the absence of the PIN mean something.
        QTRY_VERIFY(console.TranscriptText().endsWith(QStringLiteral("    OK")));
        QVERIFY(HasLine(console.TranscriptText(), QStringLiteral("    Password ********")));
        QVERIFY(!console.TranscriptText().contains(QStringLiteral("4711")));
        QVERIFY(!Child<QCheckBox>(console, "consoleShowSecrets")->isChecked());

        console.resize(760, 520);
        QVERIFY(QTest::qWaitForWindowExposed(&console));
        // QPixmap::save() creates no folders, so the target folder is made first.
        QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
        QVERIFY(console.grab().save(QStringLiteral(SCREENSHOT_DIR "/console.png")));

        // A typed secret too: masked on screen, its value in no file.
        Type(console, QStringLiteral("ModemPIN 2468"));
        QTRY_VERIFY(HasLine(console.TranscriptText(), QStringLiteral("  > ModemPIN ********")));
        // The echo awaited above is what makes this check sound: before it appears, the last line
        // is still the OK of "Modem?", which would pass at once. From "12:00:00.000    OK" the
        // last two characters are taken.
        QTRY_COMPARE(console.TranscriptText().split(QLatin1Char('\n')).last().trimmed().right(2),
                     QStringLiteral("OK"));
        // A TAB between key and value goes out as a blank and is masked like one.
        Type(console, QStringLiteral("PasswordApn\tap9q"));
        QTRY_VERIFY(HasLine(console.TranscriptText(), QStringLiteral("  > PasswordApn ********")));
        QTRY_COMPARE(console.TranscriptText().split(QLatin1Char('\n')).last().trimmed().right(2),
                     QStringLiteral("OK"));
        QVERIFY(!console.TranscriptText().contains(QStringLiteral("ap9q")));

        // Lines that were masked a moment ago now show their values, so the transcript keeps the
        // real text and masks it when it is rendered.
        Child<QCheckBox>(console, "consoleShowSecrets")->setChecked(true);
        QVERIFY(HasLine(console.TranscriptText(), QStringLiteral("    ModemPIN 4711")));
        QVERIFY(HasLine(console.TranscriptText(), QStringLiteral("  > ModemPIN 2468")));
        QVERIFY(HasLine(console.TranscriptText(), QStringLiteral("  > PasswordApn ap9q")));

        TestFolder dir;
        const QString saved = dir.FilePath(QStringLiteral("transcript.txt"));
        // Stands in for the file dialog. The lambda holds a reference to the path, which therefore
        // has to live until the transcript is saved.
        console.SetFileChooser([&] { return saved; });
        // The box for showing secrets is still ticked here on purpose: the file must be masked
        // whatever the screen shows.
        QVERIFY(console.SaveTranscript());
        // Masked or not, the modem's settings are the user's own: nobody else reads the file.
        struct stat st{};
        QCOMPARE(::stat(QFile::encodeName(saved).constData(), &st), 0);
        // st_mode also carries the file type; 07777 keeps the permission bits, and 0600 means read
        // and write for the owner and nothing for others.
        QCOMPARE(st.st_mode & 07777, 0600u);
        QFile file(saved);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY(HasLine(text, QStringLiteral("    ModemPIN ********")));
        QVERIFY(HasLine(text, QStringLiteral("  > ModemPIN ********")));
        // An ordinary line has to be there in clear text, which shows that masking is limited to
        // the secret settings.
        QVERIFY(HasLine(text, QStringLiteral("    Name RIVER7")));
        QVERIFY(!text.contains(QStringLiteral("4711")));
        QVERIFY(!text.contains(QStringLiteral("2468")));
        QVERIFY(!text.contains(QStringLiteral("hunter2")));
        QVERIFY(!text.contains(QStringLiteral("ap9q")));

        // Of a command that sets a secret, the key and one blank remain, so the user can recall it
        // and type the value again. The TAB typed after PasswordApn has become a blank here too.
        QCOMPARE(console.History(),
                 (QStringList{QStringLiteral("System?"), QStringLiteral("Modem?"),
                              QStringLiteral("ModemPIN "), QStringLiteral("PasswordApn ")}));
        // QSettings may hold changes in memory for a while. Syncing first makes sure the file read
        // next contains the history, otherwise the two checks on it would prove nothing.
        QSettings().sync();
        QFile settings(QSettings().fileName());
        QVERIFY(settings.open(QIODevice::ReadOnly));
        const QByteArray stored = settings.readAll();
        QVERIFY(!stored.contains("2468"));
        QVERIFY(!stored.contains("ap9q"));

        // Unticking the box masks the lines again, including those that were already shown in
        // clear.
        Child<QCheckBox>(console, "consoleShowSecrets")->setChecked(false);
        QVERIFY(!console.TranscriptText().contains(QStringLiteral("4711")));
        Child<QPushButton>(console, "consoleClear")->click();
        QCOMPARE(console.TranscriptText(), QString());
    }

    void errorSilenceAndANewEntry() {
        // The simulator gives no answer to this one command, while others such as "Modem?" are
        // still answered.
        ConsoleLogger logger({QStringLiteral("--silent-on"), QStringLiteral("System?")});
        StartedApp s = StartOn(logger);
        CServiceConsole& console = s.Frame().ServiceConsole();
        console.Connect();
        QTRY_VERIFY(console.InServiceMode());

        // Not a setting the logger knows. The logger's ERROR is a reply and is shown like one,
        // unlike the silence that follows.
        Type(console, QStringLiteral("Frobnicate"));
        QTRY_VERIFY(HasLine(console.TranscriptText(), QStringLiteral("    ERROR")));

        Type(console, QStringLiteral("System?"));
        QTRY_VERIFY(HasLine(console.TranscriptText(),
                            QStringLiteral("-- No answer \u2014 the logger may have left service mode")));
        QVERIFY(console.StatusText().contains(QStringLiteral("not in service mode")));
        // Silence ends service mode as far as the console is concerned, but the port stays open,
        // so the next click can enter service mode again without reconnecting.
        QVERIFY(console.IsConnected());

        Child<QPushButton>(console, "consoleEnter")->click();
        QTRY_COMPARE(console.StatusText(),
                     QStringLiteral("In service mode on %1 at 115200 bps").arg(logger.Device()));
        Type(console, QStringLiteral("Modem?"));
        QTRY_VERIFY(HasLine(console.TranscriptText(), QStringLiteral("    ModemPIN ********")));

        Child<QPushButton>(console, "consoleConnect")->click();  // Disconnect
        QTRY_VERIFY(!console.IsConnected());
        QCOMPARE(console.StatusText(), QStringLiteral("Not connected"));
        // The port is closed once Exit is written; the simulator reads it in its own time.
        QTRY_COMPARE(logger.Received().last(), QStringLiteral("Exit\r"));
        // One "Service" came from Connect() and one from the Enter button after the silence.
        QCOMPARE(logger.Received().count(QStringLiteral("Service\r")), 2);
        // Released at once: another program takes the port.
        CSerialPort other(logger.Device().toStdString());
        // The window is still alive at this point, so it is the disconnecting that gave the port
        // back and not the end of the program.
        other.Open(115200);
        QVERIFY(other.IsOpen());
        QVERIFY(s.boxes->empty());
    }

    void theConsoleAndTheTransfersKeepOffEachOther() {
        ConsoleLogger logger;
        StartedApp s = StartOn(logger);
        CServiceConsole& console = s.Frame().ServiceConsole();
        console.Connect();
        QTRY_VERIFY(console.InServiceMode());

        CPageView* serial = s.Frame().Page(kSerialPage);
        // Four attempts to start something else while the console holds the link, from three
        // different pages.
        serial->ControlAs<QPushButton>(1524)->click();                       // Retrieve
        serial->ControlAs<QPushButton>(1523)->click();                       // Send
        s.Frame().Page(kSystemPage)->ControlAs<QPushButton>(1582)->click();  // Set Default Config
        s.Frame().Page(kLivePage)->ControlAs<QPushButton>(kLiveStartId)->click();
        // The slot holds the console's bit and no other, so none of the four clicks has claimed
        // it.
        QCOMPARE(s.Doc().Slot().Bits(), kConsoleBit);
        // Gives a transfer that started by mistake time to write to the port; looking at once
        // could miss it.
        QTest::qWait(100);
        // These three lines are what connecting itself sends. Anything beyond them would come from
        // one of the clicks.
        QCOMPARE(logger.Received(),
                 (QStringList{QStringLiteral("\r"), QStringLiteral("Exit\r"), QStringLiteral("Service\r")}));
        console.close();  // closing the window leaves service mode
        QTRY_VERIFY(!s.Doc().IsConsoleOpen());
        QTRY_COMPARE(logger.Received().last(), QStringLiteral("Exit\r"));

        // A transfer running: Connect does nothing and says why.
        ConsoleLogger silent({QStringLiteral("--silent-after-service")});
        {
            // The block ends the lock before the page is updated and the retrieve is started.
            auto lock = s.Doc().LockStore();
            s.Store().Pc.PcComPort = silent.Device().toStdWString();
        }
        s.Frame().Page(kSerialPage)->UpdateData(false);
        // This logger falls silent once service mode is asked for, so the retrieve is still
        // waiting when Connect is clicked.
        QVERIFY(s.Doc().StartRetrieve(s.Doc().StoredLinkTarget()));
        console.show();
        Child<QPushButton>(console, "consoleConnect")->click();
        QVERIFY(!console.IsConnected());
        QVERIFY(!s.Doc().IsConsoleOpen());
        QVERIFY(console.StatusText().contains(QStringLiteral("busy")));
        // The retrieve has to run into its timeout before the slot is free, hence the longer
        // limit.
        QTRY_VERIFY_WITH_TIMEOUT(s.Doc().Slot().Bits() == 0, 30000);
        // The one "Service" is the retrieve's own; a console that had connected would have added a
        // second.
        QCOMPARE(silent.Received().count(QStringLiteral("Service\r")), 1);
    }

    void commandsThatChangeMoreThanOneSettingAreAskedAbout() {
        ConsoleLogger logger;
        StartedApp s = StartOn(logger);
        CServiceConsole& console = s.Frame().ServiceConsole();
        QStringList asked;
        bool answer = false;
        // Takes the place of the question box. Both variables are captured by reference, so the
        // test can read the questions and change the answer later without setting a new asker.
        console.SetAsker([&](const QString& text) {
            asked << text;
            return answer;
        });
        console.Connect();
        QTRY_VERIFY(console.InServiceMode());

        for (const char* command : {"SetDefaultConfig", "SaveConfig", "Serial2 9600", "Serial1 9600"}) {
            Type(console, QString::fromLatin1(command));
            // Cancelled: the line stays for the user and nothing goes on the wire.
            QCOMPARE(Child<QLineEdit>(console, "consoleCommand")->text(), QString::fromLatin1(command));
        }
        // One question for each of the four commands, stored in the order of the loop: index 0 is
        // SetDefaultConfig and index 2 is "Serial2 9600".
        QCOMPARE(asked.size(), 4);
        QVERIFY(asked[0].startsWith(QStringLiteral("This resets the logger to its defaults.")));
        QVERIFY(asked[2].contains(QStringLiteral("reconnects at the new speed")));
        Type(console, QStringLiteral("Name LAKE2"));  // asks nothing
        QTRY_VERIFY(HasLine(console.TranscriptText(), QStringLiteral("    OK")));
        QCOMPARE(asked.size(), 4);
        // Comparing the whole list shows that none of the four refused commands reached the
        // logger.
        QCOMPARE(logger.Received(),
                 (QStringList{QStringLiteral("\r"), QStringLiteral("Exit\r"), QStringLiteral("Service\r"),
                              QStringLiteral("Name LAKE2\r")}));

        // The asker reads this variable at each question, so from here on every question is
        // answered with yes.
        answer = true;
        Type(console, QStringLiteral("Serial2 9600"));
        QTRY_VERIFY(HasLine(console.TranscriptText(), QStringLiteral("-- Now at 9600 bps")));
        QTRY_COMPARE(console.StatusText(),
                     QStringLiteral("In service mode on %1 at 9600 bps").arg(logger.Device()));
        // Sent after the speed change, so its arrival also shows that both ends really talk at
        // 9600 bps.
        Type(console, QStringLiteral("SetDefaultConfig"));
        QTRY_VERIFY(logger.Received().contains(QStringLiteral("SetDefaultConfig\r")));
        QTRY_COMPARE(console.TranscriptText().split(QLatin1Char('\n')).last().right(2), QStringLiteral("OK"));
    }
#endif

    void theTranscriptShowsTheLoggersBytesAndKeepsTheNewestLines() {
        ConsoleTranscript t;
        // A logger's byte above 127 is one character (its units print a degree sign), in
        // a plain reply and in a masked one alike; a note is the window's own text.
        t.AddWire(ConsoleTranscript::Kind::Reply,
                  "Unit \xb0"
                  "C");
        // The escape ends by itself here because "l" is no hex digit. In the reply above the
        // literal is split before the "C", which the compiler would otherwise read as part of the
        // escape.
        t.AddWire(ConsoleTranscript::Kind::Sent, "Password h\xe9las");
        t.AddNote(QStringLiteral("Now at 9600 bps \u2014 \u00e9"));
        // The time differs from run to run. Cutting its twelve characters leaves the blanks, the
        // mark and the text to compare.
        const auto strip = [](const QStringList& lines) {
            QStringList out;
            for (const QString& l : lines) out << l.mid(12);  // after HH:mm:ss.zzz
            return out;
        };
        // With false the secrets are masked, with true they are shown; both calls render the same
        // stored lines.
        QCOMPARE(strip(t.RenderAll(false)),
                 (QStringList{QStringLiteral("    Unit \u00b0C"), QStringLiteral("  > Password ********"),
                              QStringLiteral("  -- Now at 9600 bps \u2014 \u00e9")}));
        QCOMPARE(strip(t.RenderAll(true))[1], QStringLiteral("  > Password h\u00e9las"));
        QVERIFY(!t.DroppedOldest());

        for (size_t i = 0; i < ConsoleTranscript::kLimit; ++i)
            t.AddWire(ConsoleTranscript::Kind::Reply, "line " + std::to_string(i));
        QVERIFY(t.DroppedOldest());
        const QStringList kept = strip(t.RenderAll(false));
        QCOMPARE(static_cast<size_t>(kept.size()), ConsoleTranscript::kLimit);
        QCOMPARE(kept.first(), QStringLiteral("    line 0"));
        QCOMPARE(kept.last(), QStringLiteral("    line %1").arg(ConsoleTranscript::kLimit - 1));
    }

    void theHistoryIsKeptBetweenRunsWithoutSecrets() {
        {
            // The block closes the settings before the window starts, as the console takes its
            // history from them.
            QSettings settings;
            QStringList stored;
            // 230 names and the two commands below make 232 entries, more than the console keeps.
            for (int i = 0; i < 230; ++i) stored << QStringLiteral("Name N%1").arg(i);
            stored << QStringLiteral("PasswordApn s3cret") << QStringLiteral("System?");
            settings.setValue(QStringLiteral("console/history"), stored);
        }
        StartedApp s = StartApp();
        CServiceConsole& console = s.Frame().ServiceConsole();
        const QStringList history = console.History();
        QCOMPARE(history.size(), CServiceConsole::kHistoryLimit);
        QCOMPARE(history.last(), QStringLiteral("System?"));
        // The value was in the stored list, so secrets are also cut from a history that is loaded,
        // not just from commands typed now.
        QCOMPARE(history[history.size() - 2], QStringLiteral("PasswordApn "));
        // The oldest entries go first: of the 232, N0 to N31 are dropped and 200 remain.
        QCOMPARE(history.first(), QStringLiteral("Name N32"));

        auto* field = Child<QLineEdit>(console, "consoleCommand");
        // Text that was not sent is put aside when the user goes back through the history. Two
        // steps up and two steps down must bring it back.
        field->setText(QStringLiteral("half typed"));
        QTest::keyClick(field, Qt::Key_Up);
        QCOMPARE(field->text(), QStringLiteral("System?"));
        QTest::keyClick(field, Qt::Key_Up);
        QCOMPARE(field->text(), QStringLiteral("PasswordApn "));
        QTest::keyClick(field, Qt::Key_Down);
        QTest::keyClick(field, Qt::Key_Down);
        QCOMPARE(field->text(), QStringLiteral("half typed"));
        // Not connected: Enter sends nothing and keeps the line.
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(field->text(), QStringLiteral("half typed"));
        QCOMPARE(console.History().size(), CServiceConsole::kHistoryLimit);
    }
};

// Supplies main(), which creates the application object and runs the slots. As the class with
// Q_OBJECT stands in a .cpp file, its moc output is included after it.
QTEST_MAIN(ConsoleTest)
#include "tst_console.moc"

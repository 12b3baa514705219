// The pages together: a retrieve that fills them and a send that carries a pick, and the
// property that visiting every page changes nothing in the store.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <random>

#include "core/model/Snapshot.h"
#include "gui/pages/OutputView.h"
#include "gui/pages/PageNumbers.h"
#include "GuiTestSupport.h"
#include "WorkPagesSupport.h"

using namespace testing_gui;

// Runs the whole window and checks what passes between logger, store and pages. One test lets a
// first window save a snapshot, starts the simulator from it, retrieves with a second window, and
// after two picks on the output page looks for the sent records in the recorded traffic. The other
// fills the store with random values, loads, shows and leaves the pages in several orders, and
// requires the JSON snapshot of the store to be the same before and after. The generators at the
// end decide which values it tries, so they have to stay within what the pages' field checks
// accept.
class PagePropertiesTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and every data row, so a port or other setting
    // saved by one run is not the starting point of the next.
    void init() { UseFreshSettings(); }

    // ---- with a logger ----

    // Retrieve fills the working pages with the logger's configuration; a pick on the
    // output page rewrites the channel records, and Send puts them on the wire.
    void retrieveFillsThePagesAndSendCarriesAnOutputPick() {
#ifndef SIM_PATH
        QSKIP("the logger simulator is not built");
#else
        // Declared first and therefore destroyed last: the windows and the simulator that use
        // files in this folder are gone by then.
        TestFolder dir;
        const QString snapshot = dir.FilePath(QStringLiteral("logger.json"));
        const QString transcript = dir.FilePath(QStringLiteral("wire.jsonl"));
        {
            // This window only writes the snapshot. The block closes it before the simulator and
            // the second window start, so what that one shows cannot come from this store.
            StartedApp maker = StartApp();
            ConfigurationStore& st = maker.Store();
            // Store arrays count from 0, the names on the pages from 1: Output[1] is OUT2,
            // Internal[2] is I3 and Polynomial[4] is P5. The link between OUT2 and I3 is entered
            // on both sides, as Input here and as Output in the channel record.
            st.Output[1].Input = L"I3";
            st.Output[1].Alias = L"Vbat";
            st.Output[1].Min = 1;
            st.Internal[2].Output = L"O2";
            st.Internal[2].Poly = L"P5";
            st.Polynomial[4].A1 = 0.5f;
            st.System.Name = L"River7";
            st.System.MeasInterval = 600;
            st.Modem.APN = L"web.example";
            st.Internal[11].Input1 = L"O4";
            // Loads the shown page from the changed store, so that storing this page cannot put
            // older field contents back over the values just set.
            maker.Frame().ActivePage()->UpdateData(false);
            QVERIFY(maker.Frame().SaveFile(snapshot));
        }
        RunningSim sim({QStringLiteral("--snapshot"), snapshot, QStringLiteral("--interval"),
                        QStringLiteral("0"), QStringLiteral("--transcript"), transcript});
        QVERIFY(sim.Device().startsWith(QLatin1Char('/')));
        StartOptions options;
        options.port = sim.Device();
        StartedApp s = StartApp(options);
        s.Doc().SetTimeScale(0.25);  // the link's waits shortened
        CMainFrame& frame = s.Frame();
        frame.SwitchView(kOutputPage);
        // Kept while other pages are shown and used again for the picks below, which relies on a
        // page object living on when the view switches.
        CPageView* output = frame.ActivePage();
        // On this page 1521 retrieves and 1520 sends; the serial page has the pair 1524 and 1523.
        output->ControlAs<QPushButton>(1521)->click();
        // The slot holds a bit as long as a transfer runs. The macro handles events while it
        // polls, so the window goes on working during the wait.
        QTRY_VERIFY_WITH_TIMEOUT(s.Doc().Slot().Bits() == 0, 60000);
        QVERIFY2(s.boxes->empty(), qPrintable(s.Texts().join(QLatin1Char('|'))));
        // Polled, because a free slot alone does not tell that the page has been refreshed. Once
        // the alias is there, the other fields are read directly.
        QTRY_COMPARE(Text(output, Row(2).alias), QStringLiteral("Vbat"));
        QCOMPARE(Text(output, Row(2).input), QStringLiteral("I3"));
        QVERIFY(output->ControlAs<QCheckBox>(Row(2).min)->isChecked());
        QCOMPARE(Text(output, CoefficientId(5, 1)), QStringLiteral("0.5"));
        frame.SwitchView(kSystemPage);
        QCOMPARE(Text(frame.ActivePage(), 1526), QStringLiteral("River7"));
        QCOMPARE(Text(frame.ActivePage(), 1527), QStringLiteral("600"));
        frame.SwitchView(kModemPage);
        QCOMPARE(Text(frame.ActivePage(), 1063), QStringLiteral("web.example"));
        frame.SwitchView(kInternalPage);
        // Control ids are unique only within a page: 1381 and 1115 are also early-warning fields,
        // so the right page has to be active before they are read.
        QCOMPARE(Text(frame.ActivePage(), 1381), QStringLiteral("O2"));
        QCOMPARE(Text(frame.ActivePage(), 1115), QStringLiteral("O4"));

        // OUT2 now logs internal channel 7 with P9.
        frame.SwitchView(kOutputPage);
        // The order of the two picks matters. P9 is chosen while OUT2 still logs I3, so channel 3
        // receives it; the input pick then moves OUT2 to channel 7, which takes P9 along. Picking
        // the input first would leave channel 3 with P5 and fail the check of its record.
        Pick(Box(output, Row(2).poly), QStringLiteral("P9"));
        Pick(Box(output, Row(2).input), QStringLiteral("I7_GSM"));
        output->ControlAs<QPushButton>(1520)->click();
        QTRY_VERIFY_WITH_TIMEOUT(s.Doc().Slot().Bits() == 0, 90000);
        QVERIFY2(s.boxes->empty(), qPrintable(s.Texts().join(QLatin1Char('|'))));
        // The simulator is still running here, so the records looked for must have reached the
        // file by the time the slot is free.
        QFile file(transcript);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray wire = file.readAll();
        QVERIFY(wire.contains("i 3, B=0, C=0, P=9, O=0"));  // channel 3 let go of OUT2, kept the POLY pick
        QVERIFY(wire.contains("i 7, B=0, C=0, P=9, O=2"));
        // The pick reads I7_GSM, but the record carries only the channel, I7.
        QVERIFY(wire.contains("o 2, I=I7, N=1"));
#endif
    }

    // ---- every page ----

    // A store whose values pass the field checks comes back unchanged, every field of
    // every record, after all pages have been loaded, visited and saved; in French too,
    // where the pages' words change but no stored value may.
    void visitingEveryPageChangesNothing_data() {
        AddLanguageRows();
    }
    void visitingEveryPageChangesNothing() {
        QFETCH(QString, language);
        // Lives for the whole test and so outlasts every window opened in the rounds.
        const WindowLanguage inLanguage(language);
        QVERIFY(inLanguage.Loaded());
        // Seeded once with a fixed number, outside the loop: each round draws on from the last and
        // gets other values, and a failing round returns when the same build runs again. Another
        // standard library may turn the same seed into other values.
        std::mt19937 rng(20261215);
        // The French rounds look for a translated text reaching the store; the English
        // ones cover the values.
        const int rounds = language.isEmpty() ? 12 : 4;
        for (int round = 0; round < rounds; ++round) {
            StartedApp s = StartApp();
            {
                // Held only for the filling. The block ends before the pages load and save, so
                // they do not run under this lock.
                auto lock = s.Doc().LockStore();
                FillRandomly(s.Store(), rng);
            }
            const std::string before = SnapshotToJson(s.Store());
            s.Frame().InitialUpdateAllPages();
            // Lets anything the set-up has queued run now, so that it cannot change the page in
            // the middle of the walk below.
            QCoreApplication::processEvents();
            for (int page : {kOutputPage, kSystemPage, kInternalPage, kModemPage, kAnalogPage, kDigitalPage,
                             kEwsPage, kLivePage, kExtraPage, kSerialPage, kOutputPage, kSystemPage})
                s.Frame().SwitchView(page);
            for (int page : {kOutputPage, kSystemPage, kInternalPage, kModemPage, kSerialPage}) {
                // The refresh a retrieve ends with, on each page that shows store values,
                // then leaving the page.
                s.Frame().SwitchView(page);
                s.Frame().OnTransferEnded();
                // The early-warning page is not in this loop's list, so this is a real change of
                // page each time and the page just refreshed is left.
                s.Frame().SwitchView(kEwsPage);
            }
            // The set-up of New and Open while the output page is shown, then the
            // switch to the serial page that saves it.
            s.Frame().SwitchView(kOutputPage);
            s.Frame().InitialUpdateAllPages();
            QCoreApplication::processEvents();
            // Shows that the switch took place. If the output page were still in front, it would
            // not have been left and its save would go untested.
            QCOMPARE(s.Frame().ActivePage()->PageNumber(), kSerialPage);
            QVERIFY2(s.boxes->empty(), qPrintable(s.Texts().join(QLatin1Char('|'))));
            const std::string after = SnapshotToJson(s.Store());
            if (after != before) {
                // Name the first field that moved.
                size_t at = 0;
                while (at < before.size() && at < after.size() && before[at] == after[at]) ++at;
                // Shows some text ahead of the difference: one at 500 prints from 380. Below 120
                // the start is 0, because the unsigned subtraction would wrap round.
                const size_t from = at > 120 ? at - 120 : 0;
                QFAIL(qPrintable(QStringLiteral("round %1 changed the store near: %2\n  was: %3")
                                     .arg(round)
                                     .arg(QString::fromStdString(after.substr(from, 200)))
                                     .arg(QString::fromStdString(before.substr(from, 200)))));
            }
        }
    }

private:
    // Both ends of the length range are drawn, so empty texts occur. Quotes, spaces at either end
    // and two letters beyond ASCII can occur too, so this is only for fields that accept any
    // character.
    static std::wstring RandomText(std::mt19937& rng, size_t maxLength) {
        static const std::wstring chars =
            L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 _-.,:;/@#+*()[]'\"\x00e9\x00fc";
        std::uniform_int_distribution<size_t> length(0, maxLength);
        std::uniform_int_distribution<size_t> pick(0, chars.size() - 1);
        std::wstring text(length(rng), L' ');
        for (auto& c : text) c = chars[pick(rng)];
        return text;
    }
    // The set must not be empty, as its size less one is the upper bound of the draw.
    static std::wstring FromSet(std::mt19937& rng, const std::wstring& chars, size_t maxLength) {
        std::wstring text(std::uniform_int_distribution<size_t>(0, maxLength)(rng), L' ');
        for (auto& c : text) c = chars[std::uniform_int_distribution<size_t>(0, chars.size() - 1)(rng)];
        return text;
    }
    // Keeps to what the Identifier check accepts: a letter first, then letters, digits or
    // underscores, as in R7_. An empty text is possible as well.
    static std::wstring RandomIdentifier(std::mt19937& rng) {
        static const std::wstring letters = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
        static const std::wstring rest = letters + L"0123456789_";
        std::uniform_int_distribution<size_t> length(0, 7);
        const size_t n = length(rng);
        std::wstring id;
        for (size_t i = 0; i < n; ++i) {
            const std::wstring& from = i == 0 ? letters : rest;
            id.push_back(from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(rng)]);
        }
        return id;
    }
    // A float with at most six significant digits, the way a page shows it.
    static float RandomShortFloat(std::mt19937& rng) {
        // Six digits at most, because a float keeps any decimal number of six significant digits
        // through text and back. A draw of 123456 with exponent -3 becomes "123456e-3", which is
        // 123.456. The extremes, near 1e12 and 1e-12, stay well inside the range of a float, so
        // stof does not throw.
        const int mantissa = std::uniform_int_distribution<int>(-999999, 999999)(rng);
        const int exponent = std::uniform_int_distribution<int>(-12, 6)(rng);
        return std::stof(std::to_string(mantissa) + "e" + std::to_string(exponent));
    }
    static int32_t Flag(std::mt19937& rng) {
        return std::uniform_int_distribution<int>(0, 1)(rng);
    }

    // The caller holds the store's lock. A value that a field check would correct on loading fails
    // the test without any page being at fault, so limits here must follow the checks. A store
    // field added later is tried with random values only once it is filled here.
    static void FillRandomly(ConfigurationStore& st, std::mt19937& rng) {
        auto text = [&](size_t n = 16) { return RandomText(rng, n); };
        // The full range goes only to numbers without a field check, such as RepInterval; the
        // checked intervals are drawn within their limits.
        auto any32 = [&] { return std::uniform_int_distribution<int32_t>(INT32_MIN, INT32_MAX)(rng); };
        auto anyU32 = [&] { return std::uniform_int_distribution<uint32_t>(0, UINT32_MAX)(rng); };
        const std::vector<std::wstring> inputs{L"0",  L"I1",       L"I3_VPOWER", L"i12",
                                               L"A3", L"S1_LEVEL", L"I7_GSM",    L""};
        for (auto& a : st.Analog) {
            a.Measure = Flag(rng);
            a.Ratio = Flag(rng);
            a.Vect = Flag(rng);
            a.Range = text(6);
            a.Polarity = text(6);
            a.Sensor = text();
            a.Poly = text(4);
            a.Output = text(4);
        }
        for (auto& d : st.Digital) {
            d.Measure = Flag(rng);
            d.Mode = text(6);
            d.Sensor = text();
            d.Poly = text(4);
            d.Output = text(4);
        }
        for (auto& c : st.Internal) {
            c.Name = text(10);
            c.Poly = text(4);
            c.Output = text(4);
            c.Input1 = text(4);
            c.Input2 = text(4);
        }
        for (auto& in : st.Serial) {
            in.Measure = Flag(rng);
            in.Port = text(5);
            in.BaudRate = text(6);
            in.DataBits = text(2);
            in.Parity = text(5);
            in.StopBits = text(2);
            in.Driver = text(12);
            in.Address = text(4);
        }
        // Outputs and channels are filled independently, so their links need not agree. Showing a
        // page must not rewrite one side to fit the other.
        for (auto& o : st.Output) {
            o.Input = inputs[std::uniform_int_distribution<size_t>(0, inputs.size() - 1)(rng)];
            if (Flag(rng)) o.Input = text(10);
            o.Min = Flag(rng);
            o.Max = Flag(rng);
            o.SDev = Flag(rng);
            o.Vect = Flag(rng);
            o.Poly = text(4);
            o.Alias = RandomIdentifier(rng);
        }
        for (auto& p : st.Polynomial) {
            p.A0 = RandomShortFloat(rng);
            p.A1 = RandomShortFloat(rng);
            p.A2 = RandomShortFloat(rng);
            p.A3 = RandomShortFloat(rng);
        }
        // Empty half of the time, otherwise a whole number from 0 to the limit inclusive, matching
        // the Whole3600 and Whole1440 checks.
        auto whole = [&](int most) {
            return Flag(rng) ? std::to_wstring(std::uniform_int_distribution<int>(0, most)(rng))
                             : std::wstring();
        };
        for (auto& w : st.Warning) {
            w.Input = text(4);
            w.Type = text(8);
            w.MeasInterval = whole(3600);
            w.LogInterval = whole(3600);
            w.ModemInterval = whole(1440);
            // Only the characters are kept to the check's set. The result need not be a number:
            // "e+-" can come out and has to survive too.
            w.Alarm = FromSet(rng, L"0123456789+-.eE", 8);
            w.Units = FromSet(rng, L"ABCXYZabcmxyz0123456789[]", 7);
            for (auto& r : w.Recipients) r = Flag(rng);
        }
        SystemSettings& sys = st.System;
        sys.SerialNumber = text(12);
        sys.Name = RandomIdentifier(rng);
        sys.MeasInterval = std::uniform_int_distribution<int32_t>(0, 3600)(rng);
        // Drawn as int because the standard distribution is not defined for 8-bit types; 60 fits
        // the cast.
        sys.MeasDelay = static_cast<uint8_t>(std::uniform_int_distribution<int>(0, 60)(rng));
        sys.LogInterval = std::uniform_int_distribution<int32_t>(0, 3600)(rng);
        sys.RepInterval = any32();
        sys.Vref = RandomShortFloat(rng);
        sys.Serial1 = text(6);
        sys.Serial2 = text(6);
        sys.DataFormat = text(8);
        sys.RS485 = Flag(rng);
        sys.RS485Address = text(4);
        sys.EwsEnabled = Flag(rng);
        sys.Version = text(10);
        sys.DisplaySize = text(16);
        sys.SetLoggerTime = Flag(rng);
        sys.LoggerClock = {text(2), text(2), text(4), text(2), text(2), text(2)};
        ModemSettings& m = st.Modem;
        // Quarter hours from 0 to 24, the most the Hours24 check allows: a draw of 37 gives 9.25.
        // Quarters are exact in binary, so the text shown converts back to the same float.
        m.ModemInterval = static_cast<float>(std::uniform_int_distribution<int>(0, 96)(rng)) / 4.0f;
        m.ModemOnHour = anyU32();
        m.ModemOnMinute = anyU32();
        m.ModemOnDuration = anyU32();
        m.TimeZone = any32();
        // Pointers, so that the loop writes into the settings themselves. A new text field of the
        // modem settings has to be added to this list.
        for (std::wstring* f :
             {&m.ModemPIN, &m.ModemNumber, &m.APN, &m.IP, &m.UserName, &m.Password, &m.EmailFrom, &m.EmailTo,
              &m.TimeServer, &m.ModemMode, &m.SmsCenter, &m.IPConnect, &m.IPConfig, &m.UserNameConfig,
              &m.PasswordConfig, &m.UserNameApn, &m.PasswordApn})
            *f = text(24);
        for (auto& n : m.SmsNumbers) n = text(12);
        ExtraSettings& x = st.Extra;
        for (std::wstring* f : {&x.Latitude, &x.Longitude, &x.Altitude, &x.PSLevel, &x.ReportFile,
                                &x.ModemDebug, &x.DataFormat2, &x.IP2, &x.UserName2, &x.Password2, &x.WmoId,
                                &x.IPReport, &x.ReportServerType, &x.NetworkType})
            *f = text(10);
        st.Pc.PcComPort = text(12);
        st.Pc.PcBaudRate = text(6);
        st.Pc.SetSystemTime = Flag(rng);
        st.Pc.DeviceModel = text(8);
    }
};

QTEST_MAIN(PagePropertiesTest)
#include "tst_pageproperties.moc"

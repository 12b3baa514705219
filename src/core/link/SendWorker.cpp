// The send transfer: the whole store as command lines, each acknowledged by "OK", then
// a reconnection at the logger's new speed to have it saved.

#include <ctime>
#include <functional>

#include "document/ArdvelSetupDoc.h"
#include "link/ServiceLink.h"
#include "link/TransferSupport.h"
#include "link/Workers.h"
#include "script/ScriptWriter.h"
#include "util/Text.h"

namespace brennic {

namespace {

using namespace script;
using Kind = TransferOutcome::Kind;

// One line to send: its wide text (without line end), its line end, and what the
// no-response list shows of it.
struct WireLine {
    std::wstring text;
    const char* end = "\r";
    const wchar_t* secretKey = nullptr;  // list the key only, never the value
};

class Sender {
public:
    Sender(CArdvelSetupDoc& doc, ServiceLink& link) : m_doc(doc), m_link(link) {}

    // Sends a line expecting "OK"; a missing acknowledgement is listed and the transfer
    // goes on. Returns whether it was acknowledged.
    bool Send(const WireLine& line, int pauseMs = 1) {
        if (!m_first) m_link.Sleep(pauseMs);
        m_first = false;
        auto bytes = NarrowToBytes(line.text);
        // A character without a single-byte form leaves nothing to send: the empty
        // command gets no acknowledgement and is listed.
        std::string command = bytes ? *bytes + line.end : std::string();
        bool ok = m_link.ExchangeCommand(command, "OK", 10);
        if (!ok) {
            if (line.secretKey) {
                m_unacknowledged += WideToUtf8(line.secretKey);
                m_unacknowledged += line.end;
            } else {
                m_unacknowledged += WideToUtf8(line.text) + line.end;
            }
        }
        return ok;
    }

    void SendWithProgress(const WireLine& line, int progress) {
        Send(line);
        if (progress >= 0) m_doc.ReportProgress(progress);
    }

    // Builds one line from the store under the store lock.
    std::wstring Build(const std::function<std::wstring(const ConfigurationStore&)>& make) {
        auto lock = m_doc.LockStore();
        return make(m_doc.Store());
    }

    std::string& Unacknowledged() { return m_unacknowledged; }

private:
    CArdvelSetupDoc& m_doc;
    ServiceLink& m_link;
    std::string m_unacknowledged;
    bool m_first = true;
};

WireLine Secret(const wchar_t* key, const std::wstring& value) { return {TextLine(key, value), "\r", key}; }

// Date or time line: the logger's own clock fields when "Set Time" is on and complete,
// else the PC clock when "Set System Time" is on, else none.
bool ClockLine(CArdvelSetupDoc& doc, bool date, WireLine& out) {
    std::wstring a, b, c;
    int32_t setLogger = 0, setSystem = 0;
    {
        auto lock = doc.LockStore();
        const auto& s = doc.Store();
        const auto& clock = s.System.LoggerClock;
        setLogger = s.System.SetLoggerTime;
        setSystem = s.Pc.SetSystemTime;
        a = date ? clock.Day : clock.Hour;
        b = date ? clock.Month : clock.Minute;
        c = date ? clock.Year : clock.Second;
    }
    if (setLogger == 1 && !a.empty() && !b.empty() && !c.empty()) {
        out = date ? WireLine{L"Date " + a + L"." + b + L"." + c, "\r\n"}
                   : WireLine{L"Time " + a + L":" + b + L":" + c, "\r\n"};
        return true;
    }
    if (setSystem == 1) {
        std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        out = date ? WireLine{WidenBytes(FormatC("Date %d.%d.%d", local.tm_mday, local.tm_mon + 1,
                                                 local.tm_year + 1900))}
                   : WireLine{WidenBytes(FormatC("Time %d:%d:%d", local.tm_hour, local.tm_min, local.tm_sec))};
        return true;
    }
    return false;
}

void PhaseOne(CArdvelSetupDoc& doc, Sender& s) {
    using Store = ConfigurationStore;
    auto line = [&](std::function<std::wstring(const Store&)> make) { return WireLine{s.Build(make)}; };
    auto text = [&](const wchar_t* k, std::function<const std::wstring&(const Store&)> field) {
        return WireLine{s.Build([&](const Store& st) { return TextLine(k, field(st)); })};
    };
    auto secret = [&](const wchar_t* k, std::function<const std::wstring&(const Store&)> field) {
        return Secret(k, s.Build([&](const Store& st) { return field(st); }));
    };

    s.SendWithProgress({L"EWS 0"}, -1);
    s.SendWithProgress(text(L"Name", [](const Store& st) -> const std::wstring& { return st.System.Name; }), -1);
    s.SendWithProgress(line([](const Store& st) { return MeasIntervalLine(st.System); }), 2);
    s.SendWithProgress(line([](const Store& st) { return MeasDelayLine(st.System); }), 3);
    s.SendWithProgress(line([](const Store& st) { return RepIntervalLine(st.System); }), 4);
    s.SendWithProgress(line([](const Store& st) { return LogIntervalLine(st.System); }), 5);
    s.SendWithProgress(text(L"Serial1", [](const Store& st) -> const std::wstring& { return st.System.Serial1; }), 6);
    s.SendWithProgress(line([](const Store& st) { return DataFormatLine(st.System); }), 7);
    s.SendWithProgress(
        text(L"RS485Address", [](const Store& st) -> const std::wstring& { return st.System.RS485Address; }), 7);
    s.SendWithProgress(line([](const Store& st) { return RS485Line(st.System); }), 8);
    s.SendWithProgress(line([](const Store& st) { return ModemIntervalLine(st.Modem); }), 9);
    s.SendWithProgress(line([](const Store& st) { return ModemOnTimeLine(st.Modem); }), 10);
    s.SendWithProgress(line([](const Store& st) { return ModemOnDurationLine(st.Modem); }), 11);
    s.SendWithProgress(secret(L"ModemPIN", [](const Store& st) -> const std::wstring& { return st.Modem.ModemPIN; }), 12);
    s.SendWithProgress(text(L"APN", [](const Store& st) -> const std::wstring& { return st.Modem.APN; }), 14);
    s.SendWithProgress(text(L"IP", [](const Store& st) -> const std::wstring& { return st.Modem.IP; }), 15);
    s.SendWithProgress(text(L"EmailFrom", [](const Store& st) -> const std::wstring& { return st.Modem.EmailFrom; }), 16);
    s.SendWithProgress(text(L"EmailTo", [](const Store& st) -> const std::wstring& { return st.Modem.EmailTo; }), 17);
    s.SendWithProgress(text(L"UserName", [](const Store& st) -> const std::wstring& { return st.Modem.UserName; }), 18);
    s.SendWithProgress(secret(L"Password", [](const Store& st) -> const std::wstring& { return st.Modem.Password; }), 19);
    s.SendWithProgress(
        text(L"TimeServer", [](const Store& st) -> const std::wstring& { return st.Modem.TimeServer; }), 20);
    s.SendWithProgress(line([](const Store& st) { return TimeZoneLine(st.Modem); }), 21);
    s.SendWithProgress(line([](const Store& st) { return FtpLine(st.Modem); }), 22);

    // Channel loops: the progress moves by a fixed step per channel, truncated.
    auto loop = [&](int first, int last, std::wstring (*make)(const Store&, int), double base, double step,
                    int kOffset, int done) {
        for (int n = first; n <= last; ++n) {
            int k = n - 1;
            WireLine l{s.Build([&](const Store& st) { return make(st, n); })};
            s.SendWithProgress(l, static_cast<int>(base + step * (k - kOffset)));
        }
        doc.ReportProgress(done);
    };
    loop(1, 8, AnalogLine, 22, 1.2, 0, 30);
    loop(9, 20, AnalogLine, 30, 0.8, 8, 40);
    loop(1, kDigitalCount, DigitalLine, 40, 1.2, 0, 50);
    loop(1, kInternalUsed, InternalLine, 50, 0.7, 0, 60);
    loop(1, kSerialUsed, SerialLine, 60, 1.2, 0, 70);
    loop(1, kOutputUsed, OutputLine, 70, 0.3, 0, 80);
    loop(1, kWarningCount, WarningLine, 80, 0.3, 0, 85);
    for (int n = kPolynomialCount; n >= 1; --n) {
        int k = n - 1;
        WireLine l{s.Build([&](const Store& st) { return PolynomialLine(st, n); })};
        s.SendWithProgress(l, static_cast<int>(85 + 0.3 * (15 - k)));
    }
    doc.ReportProgress(90);

    s.SendWithProgress(text(L"IPConnect", [](const Store& st) -> const std::wstring& { return st.Modem.IPConnect; }), 91);
    s.SendWithProgress(text(L"IPConfig", [](const Store& st) -> const std::wstring& { return st.Modem.IPConfig; }), 92);
    s.SendWithProgress(
        text(L"UserNameConfig", [](const Store& st) -> const std::wstring& { return st.Modem.UserNameConfig; }), 93);
    s.SendWithProgress(
        secret(L"PasswordConfig", [](const Store& st) -> const std::wstring& { return st.Modem.PasswordConfig; }), 93);
    s.SendWithProgress(
        text(L"UserNameApn", [](const Store& st) -> const std::wstring& { return st.Modem.UserNameApn; }), 94);
    s.SendWithProgress(
        secret(L"PasswordApn", [](const Store& st) -> const std::wstring& { return st.Modem.PasswordApn; }), 94);
    s.SendWithProgress(text(L"SmsCenter", [](const Store& st) -> const std::wstring& { return st.Modem.SmsCenter; }), 94);
    s.Send({L"EWS 0", "\r\n"}, 2);
    doc.ReportProgress(94);

    // The numbers go in order; the first one the logger does not take ends the loop.
    for (int n = 1; n <= kSmsCount; ++n) {
        WireLine l{s.Build([&](const Store& st) {
            return WidenBytes(FormatC("SmsNumber %d ", n)) + st.Modem.SmsNumbers[n - 1];
        })};
        if (!s.Send(l)) break;
    }
    doc.ReportProgress(95);

    WireLine clock;
    if (ClockLine(doc, true, clock)) s.SendWithProgress(clock, 96);
    if (ClockLine(doc, false, clock)) s.SendWithProgress(clock, 97);
}

}  // namespace

void SendWorker(CArdvelSetupDoc& doc) {
    LinkTarget target = TargetFromStore(doc);
    CSerialPort& port = doc.LoggerPort();
    ServiceLink link(port, WorkerAccess::Stop(doc));
    Sender sender(doc, link);
    TransferOutcome outcome;
    uint32_t error = 0;

    try {
        OpenLink(port, target.device, target.baud);
        doc.ReportProgress(1);
        link.ExchangeCommand("\r", "", 0);
        link.Sleep(2);
        link.ExchangeCommand("Exit\r", "", 0);
        link.Sleep(3);
        bool entered = link.ExchangeCommand("Service\r", "Service mode started", 100);
        doc.ReportProgress(1);
        link.Sleep(1);
        if (!entered) {
            // Nothing of the configuration is sent; the port stays as it is until the
            // next transfer opens it again.
            outcome.kind = Kind::NoResponse;
        } else {
            PhaseOne(doc, sender);

            // The logger switches to its Serial2 speed on this line: nothing is awaited.
            std::wstring serial2;
            {
                auto lock = doc.LockStore();
                serial2 = doc.Store().System.Serial2;
            }
            link.Sleep(1);
            auto serial2Line = NarrowToBytes(TextLine(L"Serial2", serial2));
            link.ExchangeCommand(serial2Line ? *serial2Line + "\r" : std::string(), "", 0);
            port.Flush();
            link.Sleep(50);
            port.Close();
            doc.ReportProgress(98);

            // Reconnect at the new speed and have the logger save.
            uint32_t newBaud = 0;
            {
                auto lock = doc.LockStore();
                doc.Store().Pc.PcBaudRate = serial2;
                newBaud = static_cast<uint32_t>(ReadInt(serial2));
            }
            link.Sleep(500);
            OpenLink(port, target.device, newBaud);
            link.Sleep(500);

            link.ExchangeCommand("\r", "", 0);
            link.ExchangeCommand("SaveConfig\r", "OK", 10);
            doc.ReportProgress(99);
            link.Sleep(2);

            int32_t ews = 0;
            {
                auto lock = doc.LockStore();
                ews = doc.Store().System.EwsEnabled;
            }
            sender.Send({ews == 1 ? L"EWS 1" : L"EWS 0", "\r\n"}, 0);
            doc.ReportProgress(99);

            link.ExchangeCommand("\r", "", 0);
            if (!link.ExchangeCommand("SaveConfig\r", "OK", 10)) sender.Unacknowledged() += "SaveConfig\r";
            doc.ReportProgress(99);

            link.ExchangeCommand("Exit\r", "", 0);
            doc.ReportProgress(100);
            port.Flush();
            port.Close();
            doc.ReportProgress(0);
            outcome.kind = Kind::Success;
        }
    } catch (const CSerialException& e) {
        outcome.kind = OutcomeOf(doc, e);
        error = e.m_dwError;
    }

    {
        auto lock = doc.LockStore();
        doc.Store().Pc.PcBaudRate = doc.Store().System.Serial1;
    }
    outcome.unacknowledged = std::move(sender.Unacknowledged());
    FinishTransfer(doc, kSendBit, std::move(outcome), error, target.device);
}

}  // namespace brennic

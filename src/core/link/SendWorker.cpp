// The send transfer: the whole store as command lines, each acknowledged by "OK", then
// a reconnection at the logger's new speed to have it saved.

#include <ctime>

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

    std::string& Unacknowledged() { return m_unacknowledged; }

private:
    CArdvelSetupDoc& m_doc;
    ServiceLink& m_link;
    std::string m_unacknowledged;
    bool m_first = true;
};

// The key line of a field; a secret's line is listed by its key alone.
WireLine Keyed(const ConfigurationStore& s, std::wstring_view key) {
    const fields::KeyedField* field = fields::FindKey(key);
    if (!field) return {};
    return {fields::KeyLine(s, *field), "\r", field->info->secret ? field->info->key : nullptr};
}

// Date or time line: the logger's own clock fields when "Set Time" is on and complete,
// else the PC clock when "Set System Time" is on, else none.
bool ClockLine(const ConfigurationStore& s, bool date, WireLine& out) {
    const auto& clock = s.System.LoggerClock;
    const int32_t setLogger = s.System.SetLoggerTime;
    const int32_t setSystem = s.Pc.SetSystemTime;
    const std::wstring& a = date ? clock.Day : clock.Hour;
    const std::wstring& b = date ? clock.Month : clock.Minute;
    const std::wstring& c = date ? clock.Year : clock.Second;
    if (setLogger == 1 && !a.empty() && !b.empty() && !c.empty()) {
        out = {fields::KeyLine(s, date ? L"Date" : L"Time"), "\r\n"};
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

// Phase one sends the store as it stands when the send starts: one copy taken under
// the store lock, so the page edits of a running send are never half in a line.
void PhaseOne(CArdvelSetupDoc& doc, Sender& s) {
    ConfigurationStore st;
    {
        auto lock = doc.LockStore();
        st = doc.Store();
    }
    s.SendWithProgress({L"EWS 0"}, -1);
    s.SendWithProgress(Keyed(st, L"Name"), -1);
    // The key lines before the channels, each with the progress it reaches.
    static constexpr std::pair<std::wstring_view, int> kHead[] = {
        {L"MeasInterval", 2}, {L"MeasDelay", 3},   {L"RepInterval", 4},     {L"LogInterval", 5},
        {L"Serial1", 6},      {L"DataFormat", 7},  {L"RS485Address", 7},    {L"RS485", 8},
        {L"ModemInterval", 9}, {L"ModemOnTime", 10}, {L"ModemOnDuration", 11}, {L"ModemPIN", 12},
        {L"APN", 14},         {L"IP", 15},         {L"EmailFrom", 16},      {L"EmailTo", 17},
        {L"UserName", 18},    {L"Password", 19},   {L"TimeServer", 20},     {L"TimeZone", 21},
        {L"Ftp", 22},
    };
    for (const auto& [key, progress] : kHead) s.SendWithProgress(Keyed(st, key), progress);

    // Channel loops: the progress moves by a fixed step per channel, truncated.
    auto loop = [&](int first, int last, std::wstring (*make)(const ConfigurationStore&, int), double base,
                    double step, int kOffset, int done) {
        for (int n = first; n <= last; ++n)
            s.SendWithProgress({make(st, n)}, static_cast<int>(base + step * (n - 1 - kOffset)));
        doc.ReportProgress(done);
    };
    loop(1, 8, AnalogLine, 22, 1.2, 0, 30);
    loop(9, 20, AnalogLine, 30, 0.8, 8, 40);
    loop(1, kDigitalCount, DigitalLine, 40, 1.2, 0, 50);
    loop(1, kInternalUsed, InternalLine, 50, 0.7, 0, 60);
    loop(1, kSerialUsed, SerialLine, 60, 1.2, 0, 70);
    loop(1, kOutputUsed, OutputLine, 70, 0.3, 0, 80);
    loop(1, kWarningCount, WarningLine, 80, 0.3, 0, 85);
    for (int n = kPolynomialCount; n >= 1; --n)
        s.SendWithProgress({PolynomialLine(st, n)}, static_cast<int>(85 + 0.3 * (15 - (n - 1))));
    doc.ReportProgress(90);

    static constexpr std::pair<std::wstring_view, int> kTail[] = {
        {L"IPConnect", 91},   {L"IPConfig", 92},    {L"UserNameConfig", 93}, {L"PasswordConfig", 93},
        {L"UserNameApn", 94}, {L"PasswordApn", 94}, {L"SmsCenter", 94},
    };
    for (const auto& [key, progress] : kTail) s.SendWithProgress(Keyed(st, key), progress);
    s.Send({L"EWS 0", "\r\n"}, 2);
    doc.ReportProgress(94);

    // The numbers go in order; the first one the logger does not take ends the loop.
    for (int n = 1; n <= kSmsCount; ++n)
        if (!s.Send({fields::SmsNumberLine(st.Modem, n)})) break;
    doc.ReportProgress(95);

    WireLine clock;
    if (ClockLine(st, true, clock)) s.SendWithProgress(clock, 96);
    if (ClockLine(st, false, clock)) s.SendWithProgress(clock, 97);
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
            // Nothing of the configuration is sent; the port is released below like
            // after any other ending.
            outcome.kind = Kind::NoResponse;
        } else {
            PhaseOne(doc, sender);

            // The logger switches to its Serial2 speed on this line: nothing is awaited.
            std::wstring serial2;
            std::wstring serial2Text;
            {
                auto lock = doc.LockStore();
                serial2 = doc.Store().System.Serial2;
                serial2Text = fields::KeyLine(doc.Store(), L"Serial2");
            }
            link.Sleep(1);
            auto serial2Line = NarrowToBytes(serial2Text);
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

            std::wstring ews;
            {
                auto lock = doc.LockStore();
                ews = fields::KeyLine(doc.Store(), L"EWS");
            }
            sender.Send({ews, "\r\n"}, 0);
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
    // Before any message box: the port must not stay locked while the user reads it.
    port.ReleaseAfterTransfer(error);

    {
        auto lock = doc.LockStore();
        doc.Store().Pc.PcBaudRate = doc.Store().System.Serial1;
    }
    outcome.unacknowledged = std::move(sender.Unacknowledged());
    FinishTransfer(doc, kSendBit, std::move(outcome), error, target);
}

}  // namespace brennic

// The send transfer: the whole store as command lines, each acknowledged by "OK", then
// a reconnection at the logger's new speed to have it saved.

#include <ctime>

#include "core/link/ServiceLink.h"
#include "core/link/TransferFrame.h"
#include "core/link/Workers.h"
#include "core/script/ScriptWriter.h"
#include "core/util/Text.h"

namespace brennic {

namespace {

using namespace script;

// One line to send: its wide text (without line end), its line end, and what the
// no-response list shows of it.
struct WireLine {
    std::wstring text;
    const char* end = "\r";
    const wchar_t* secretKey = nullptr;  // list the key only, never the value
};

class Sender {
public:
    Sender(LinkContext& owner, ServiceLink& link, std::string& unacknowledged)
        : m_owner(owner), m_link(link), m_unacknowledged(unacknowledged) {}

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
        if (progress >= 0) m_owner.ReportProgress(progress);
    }

    std::string& Unacknowledged() { return m_unacknowledged; }

private:
    LinkContext& m_owner;
    ServiceLink& m_link;
    std::string& m_unacknowledged;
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
void PhaseOne(LinkContext& link, Sender& s) {
    ConfigurationStore st;
    {
        auto lock = link.LockStore();
        st = link.store;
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
        link.ReportProgress(done);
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
    link.ReportProgress(90);

    static constexpr std::pair<std::wstring_view, int> kTail[] = {
        {L"IPConnect", 91},   {L"IPConfig", 92},    {L"UserNameConfig", 93}, {L"PasswordConfig", 93},
        {L"UserNameApn", 94}, {L"PasswordApn", 94}, {L"SmsCenter", 94},
    };
    for (const auto& [key, progress] : kTail) s.SendWithProgress(Keyed(st, key), progress);
    s.Send({L"EWS 0", "\r\n"}, 2);
    link.ReportProgress(94);

    // The numbers go in order; the first one the logger does not take ends the loop.
    for (int n = 1; n <= kSmsCount; ++n)
        if (!s.Send({fields::SmsNumberLine(st.Modem, n)})) break;
    link.ReportProgress(95);

    WireLine clock;
    if (ClockLine(st, true, clock)) s.SendWithProgress(clock, 96);
    if (ClockLine(st, false, clock)) s.SendWithProgress(clock, 97);
}

// After phase one the logger takes its new speed: reconnect at it and have it save.
bool SaveAtNewSpeed(LinkContext& link, ServiceLink& service, Sender& sender) {
    // The logger switches to its Serial2 speed on this line: nothing is awaited.
    std::wstring serial2;
    std::wstring serial2Text;
    {
        auto lock = link.LockStore();
        serial2 = link.store.System.Serial2;
        serial2Text = fields::KeyLine(link.store, L"Serial2");
    }
    service.Sleep(1);
    auto serial2Line = NarrowToBytes(serial2Text);
    service.ExchangeCommand(serial2Line ? *serial2Line + "\r" : std::string(), "", 0);
    ReconnectAt(link, service, static_cast<uint32_t>(ReadInt(serial2)), [&link, &serial2] {
        link.ReportProgress(98);
        auto lock = link.LockStore();
        link.store.Pc.PcBaudRate = serial2;
    });

    service.ExchangeCommand("\r", "", 0);
    service.ExchangeCommand("SaveConfig\r", "OK", 10);
    link.ReportProgress(99);
    service.Sleep(2);

    std::wstring ews;
    {
        auto lock = link.LockStore();
        ews = fields::KeyLine(link.store, L"EWS");
    }
    sender.Send({ews, "\r\n"}, 0);
    link.ReportProgress(99);

    service.ExchangeCommand("\r", "", 0);
    if (!service.ExchangeCommand("SaveConfig\r", "OK", 10)) sender.Unacknowledged() += "SaveConfig\r";
    link.ReportProgress(99);
    return true;
}

}  // namespace

LinkEnd SendWorker(LinkContext& link, const LinkTarget& target) {
    // A link that cannot follow the logger to its Serial2 speed would lose it halfway:
    // refused before a byte is sent, the store left as it is.
    uint32_t serial2 = 0;
    {
        auto lock = link.LockStore();
        serial2 = static_cast<uint32_t>(ReadInt(link.store.System.Serial2));
    }
    if (!link.port.CanChangeSpeed() && serial2 != target.baud) {
        TransferOutcome refused;
        refused.kind = TransferOutcome::Kind::CommunicationError;
        refused.detail = FixedSpeedText(target.address.Text(), target.baud, serial2);
        return EndLink(link, target, std::move(refused), 0, LinkEnding{false, false, false, {}});
    }
    std::string unacknowledged;
    TransferSteps steps;
    // No service mode: nothing of the configuration is sent and the port is released
    // like after any other ending.
    steps.frame = {.progressBeforeOpen = -1,
                   .progressAfterOpen = 1,
                   .sleepAfterWake = 2,
                   .progressBeforeEntry = -1,
                   .serviceLimit = 100,
                   .progressAfterEntry = 1,
                   .sleepAfterEntry = 1,
                   .bodyAfterFailedEntry = false,
                   .sleepBeforeFlush = 0,
                   .refreshPages = false};
    steps.body = [&](ServiceLink& service, bool) {
        Sender sender(link, service, unacknowledged);
        PhaseOne(link, sender);
        return SaveAtNewSpeed(link, service, sender);
    };
    steps.afterRelease = [&](TransferOutcome& outcome) {
        {
            auto lock = link.LockStore();
            link.store.Pc.PcBaudRate = link.store.System.Serial1;
        }
        outcome.unacknowledged = std::move(unacknowledged);
    };
    return RunTransfer(link, target, steps);
}

}  // namespace brennic

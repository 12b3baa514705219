#include "link/Workers.h"

#include <ctime>
#include <functional>

#include "document/ArdvelSetupDoc.h"
#include "link/ServiceLink.h"
#include "link/TransferSupport.h"
#include "script/ScriptReader.h"
#include "script/ScriptWriter.h"
#include "util/Text.h"

namespace brennic {

namespace {

using Kind = TransferOutcome::Kind;

struct FrameValues {
    int progressBeforeOpen;  // -1: none
    int progressAfterTimeouts;
    int sleepAfterWake;
    int progressBeforeEntry;  // -1: none
    int serviceLimit;
    int progressAfterEntry;
    int sleepAfterEntry;
};

// Open, wake the logger, leave any service mode left open, enter service mode.
bool EnterServiceMode(CArdvelSetupDoc& doc, ServiceLink& link, const LinkTarget& target, const FrameValues& v) {
    OpenLink(doc.LoggerPort(), target.device, target.baud);
    doc.ReportProgress(v.progressAfterTimeouts);
    link.ExchangeCommand("\r", "", 0);
    link.Sleep(v.sleepAfterWake);
    link.ExchangeCommand("Exit\r", "", 0);
    link.Sleep(3);
    if (v.progressBeforeEntry >= 0) doc.ReportProgress(v.progressBeforeEntry);
    bool good = link.ExchangeCommand("Service\r", "Service mode started", v.serviceLimit);
    doc.ReportProgress(v.progressAfterEntry);
    link.Sleep(v.sleepAfterEntry);
    return good;
}

void LeaveServiceMode(CArdvelSetupDoc& doc, ServiceLink& link, bool good) {
    if (good) link.ExchangeCommand("Exit\r", "", 0);
    doc.ReportProgress(100);
    link.Sleep(2);
    doc.LoggerPort().Flush();
    doc.LoggerPort().Close();
    doc.ReportProgress(0);
}

// One worker's whole transfer inside the port-failure handler.
void RunTransfer(CArdvelSetupDoc& doc, uint32_t bit, const FrameValues& values,
                 const std::function<bool(ServiceLink&, bool)>& body, bool notifyEnd) {
    LinkTarget target = TargetFromStore(doc);
    if (values.progressBeforeOpen >= 0) doc.ReportProgress(values.progressBeforeOpen);
    ServiceLink link(doc.LoggerPort(), WorkerAccess::Stop(doc));
    TransferOutcome outcome;
    uint32_t error = 0;
    try {
        bool good = EnterServiceMode(doc, link, target, values);
        good = body(link, good);
        LeaveServiceMode(doc, link, good);
        outcome.kind = good ? Kind::Success : Kind::NoResponse;
    } catch (const CSerialException& e) {
        outcome.kind = OutcomeOf(doc, e);
        error = e.m_dwError;
    }
    // Before any message box: the port must not stay locked while the user reads it.
    doc.LoggerPort().ReleaseAfterTransfer(error);
    FinishTransfer(doc, bit, std::move(outcome), error, target);
    if (notifyEnd) doc.Host().TransferEnded();
}

void ParseReply(CArdvelSetupDoc& doc, const std::string& reply) { doc.ParseScriptText(reply.data(), reply.size()); }

}  // namespace

std::string LinkDevicePath(const std::wstring& pcComPort) {
    if (StartsWith(pcComPort, L"/")) {
        auto bytes = NarrowToBytes(pcComPort);
        return bytes ? *bytes : std::string();
    }
    int32_t n = ReadInt(pcComPort.size() > 3 ? std::wstring_view(pcComPort).substr(3) : std::wstring_view());
    return ComPortDevicePath(n);
}

void BlankForRetrieve(ConfigurationStore& s) {
    for (auto& a : s.Analog) a = {0, 0, 0, L"2500", L"BIP", L"", L"P1", L"O0"};
    for (auto& d : s.Digital) d = {0, L"FREQ", L"", L"P1", L"O0"};
    for (auto& c : s.Internal) {
        c.Poly = L"P1";
        c.Output = L"O0";
        c.Input1 = L"0";
        c.Input2 = L"0";
    }
    for (auto& in : s.Serial) in = {0, L"COM1", L"115200", L"8", L"None", L"1", L"0", L""};
    for (auto& o : s.Output) o = {L"0", 0, 0, 0, 0, L"P1", L""};
    for (auto& w : s.Warning) {
        auto recipients = w.Recipients;
        w = WarningRule{};
        w.Input = L"0";
        w.Type = L"NONE";
        w.Recipients = recipients;
    }
    for (auto& p : s.Polynomial) p = PolynomialEntry{};

    auto& m = s.Modem;
    m = ModemSettings{};
    m.ModemMode = L"EMAIL";

    auto& sys = s.System;
    sys.Vref = 0.0f;
    sys.MeasInterval = 0;
    sys.MeasDelay = 0;
    sys.LogInterval = 0;
    sys.RepInterval = 0;
    sys.SerialNumber.clear();
    sys.Name.clear();
    sys.Serial1 = L"115200";
    sys.Serial2 = L"115200";
    sys.RS485 = 0;
    sys.DataFormat = L"Default";

    s.Extra = ExtraSettings{};
    s.Extra.ReportFile = L"0";
    s.Extra.ModemDebug = L"0";
    s.Extra.DataFormat2 = L"Default";
}

void ParseDriverList(std::string_view reply, ConfigurationStore& store) {
    std::string text(reply);
    if (text.find("SerialDriver?\r\n") != std::string::npos) text = text.size() > 15 ? text.substr(15) : "";
    size_t entry = 0;
    size_t pos = 0;
    for (;;) {
        auto lf = text.find('\n', pos);
        if (lf == std::string::npos) break;  // the piece after the last LF is not a line
        std::string line = text.substr(pos, lf - pos);
        pos = lf + 1;
        if (line.size() <= 4) continue;
        if (entry >= store.SerialDriverTable.size()) break;  // a longer list is cut at the table
        auto& e = store.SerialDriverTable[entry++];
        auto c1 = line.find(',');
        auto c2 = c1 == std::string::npos ? std::string::npos : line.find(',', c1 + 1);
        e.Number = c1 == std::string::npos ? 0 : ReadInt(std::string_view(line).substr(0, c1));
        // Without a second comma there is nothing between the two: Kind 0.
        e.Kind = c2 == std::string::npos ? 0 : ReadInt(std::string_view(line).substr(c1 + 1, c2 - c1 - 1));
        e.Name.clear();
        if (c2 != std::string::npos) {
            auto cr = line.find('\r', c2 + 1);
            if (cr != std::string::npos) e.Name = WidenBytes(std::string_view(line).substr(c2 + 1, cr - c2 - 1));
        }
    }
}

void RetrieveWorker(CArdvelSetupDoc& doc) {
    {
        auto lock = doc.LockStore();
        BlankForRetrieve(doc.Store());
    }
    struct Query {
        const char* command;
        const char* expected;
        int limit;
        bool drivers;
        bool settle;  // a further short sleep before parsing
        int progress;
    };
    static constexpr Query kQueries[] = {
        {"?\r", "OK", 10, false, false, 20},
        {"SerialDriver?\r", "\r\nOK", 100, true, false, 40},
        {"Config1?\r", "\r\nOK", 20, false, false, 47},
        {"Config2?\r", "\r\nOK", 20, false, false, 54},
        {"Config3?\r", "\r\nOK", 20, false, false, 59},
        {"Config4?\r", "\r\nOK", 20, false, false, 66},
        {"Config5?\r", "\r\nOK", 20, false, false, 80},
        {"EarlyWarning?\r", "\r\nOK", 20, false, false, 85},
        {"Modem?\r", "\r\nOK", 10, false, true, 90},
        {"System?\r", "\r\nOK", 10, false, true, 99},
    };
    auto body = [&doc](ServiceLink& link, bool good) {
        for (const auto& q : kQueries) {
            link.Sleep(2);
            if (good) {
                good = link.ExchangeCommand(q.command, q.expected, q.limit);
            } else {
                link.ClearReply();
            }
            if (q.settle) link.Sleep(2);
            if (q.drivers) {
                auto lock = doc.LockStore();
                ParseDriverList(link.ReplyText(), doc.Store());
            } else {
                ParseReply(doc, link.ReplyText());
            }
            doc.ReportProgress(q.progress);
        }
        doc.ReportProgress(95);
        return good;
    };
    RunTransfer(doc, kRetrieveBit, {3, 5, 3, -1, 10, 10, 2}, body, true);
}

void SetDefaultWorker(CArdvelSetupDoc& doc) {
    auto body = [&doc](ServiceLink& link, bool good) {
        link.ClearReply();
        if (good) good = link.ExchangeCommand("SetDefaultConfig\r", "OK", 100);
        ParseReply(doc, link.ReplyText());
        doc.ReportProgress(70);
        doc.ReportProgress(90);
        return good;
    };
    RunTransfer(doc, kSetDefaultBit, {3, 10, 3, 20, 10, 50, 2}, body, true);
}

}  // namespace brennic

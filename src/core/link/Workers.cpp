#include "core/link/Workers.h"

#include "core/link/ServiceLink.h"
#include "core/link/TransferFrame.h"
#include "core/util/Text.h"

namespace brennic {

namespace {

void ParseReply(LinkContext& link, const std::string& reply) { link.ParseScriptText(reply); }

}  // namespace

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

void RetrieveWorker(LinkContext& link, const LinkTarget& target) {
    {
        auto lock = link.LockStore();
        BlankForRetrieve(link.store);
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
    TransferSteps steps;
    steps.bit = kRetrieveBit;
    steps.frame = kRetrieveFrame;
    steps.body = [&link](ServiceLink& service, bool good) {
        for (const auto& q : kQueries) {
            service.Sleep(2);
            if (good) {
                good = service.ExchangeCommand(q.command, q.expected, q.limit);
            } else {
                service.ClearReply();
            }
            if (q.settle) service.Sleep(2);
            if (q.drivers) {
                auto lock = link.LockStore();
                ParseDriverList(service.ReplyText(), link.store);
            } else {
                ParseReply(link, service.ReplyText());
            }
            link.ReportProgress(q.progress);
        }
        link.ReportProgress(95);
        return good;
    };
    RunTransfer(link, target, steps);
}

void SetDefaultWorker(LinkContext& link, const LinkTarget& target) {
    TransferSteps steps;
    steps.bit = kSetDefaultBit;
    steps.frame = {.progressBeforeOpen = 3,
                   .progressAfterOpen = 10,
                   .sleepAfterWake = 3,
                   .progressBeforeEntry = 20,
                   .serviceLimit = 10,
                   .progressAfterEntry = 50,
                   .sleepAfterEntry = 2,
                   .bodyAfterFailedEntry = true,
                   .sleepBeforeFlush = 2,
                   .backup = true,
                   .refreshPages = true};
    steps.body = [&link](ServiceLink& service, bool good) {
        service.ClearReply();
        if (good) good = service.ExchangeCommand("SetDefaultConfig\r", "OK", 100);
        ParseReply(link, service.ReplyText());
        link.ReportProgress(70);
        link.ReportProgress(90);
        return good;
    };
    RunTransfer(link, target, steps);
}

}  // namespace brennic

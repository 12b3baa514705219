/*
 * Runs two transfers with the logger, reading its configuration into the store and setting it to
 * its defaults. Each worker fills a TransferSteps with frame settings and a body, and RunTransfer
 * does the rest. The body receives whether the link is good so far, sends its commands only while
 * it is, parses the reply text into the link's store and returns the updated flag.
 */
#include "core/link/Workers.h"

#include "core/link/ServiceLink.h"
#include "core/link/TransferFrame.h"
#include "core/script/ScriptReader.h"
#include "core/util/Text.h"

namespace brennic {

namespace {

void ParseReply(LinkContext& link, const std::string& reply) { link.ParseScriptText(reply); }

}  // namespace

LinkEnd RetrieveWorker(LinkContext& link, const LinkTarget& target) {
    {
        // The block ends the lock before RunTransfer, because the body takes it again. Nothing
        // here puts the blanked values back if the transfer then fails.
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
    steps.frame = kRetrieveFrame;
    steps.body = [&link](ServiceLink& service, bool good) {
        for (const auto& q : kQueries) {
            service.Sleep(2);
            if (good) {
                good = service.ExchangeCommand(q.command, q.expected, q.limit);
            } else {
                // After one failed exchange `good` stays false, so no later command is sent.
                // Clearing here keeps the failed query's reply, parsed once in its own pass, from
                // being parsed again under the next ones.
                service.ClearReply();
            }
            if (q.settle) service.Sleep(2);
            if (q.drivers) {
                // The driver list goes straight into the store, so the lock is held for this parse
                // but not during the exchange above.
                auto lock = link.LockStore();
                script::ParseDriverList(service.ReplyText(), link.store);
            } else {
                ParseReply(link, service.ReplyText());
            }
            link.ReportProgress(q.progress);
        }
        link.ReportProgress(95);
        return good;
    };
    return RunTransfer(link, target, steps);
}

LinkEnd SetDefaultWorker(LinkContext& link, const LinkTarget& target) {
    TransferSteps steps;
    steps.frame = {.progressBeforeOpen = 3,
                   .progressAfterOpen = 10,
                   .sleepAfterWake = 3,
                   .progressBeforeEntry = 20,
                   .serviceLimit = 10,
                   .progressAfterEntry = 50,
                   .sleepAfterEntry = 2,
                   .bodyAfterFailedEntry = true,
                   .sleepBeforeFlush = 2,
                   .refreshPages = true};
    steps.body = [&link](ServiceLink& service, bool good) {
        // The frame asks for this body even after a failed entry; without the clear, text left
        // from the entry would be parsed as configuration.
        service.ClearReply();
        if (good) good = service.ExchangeCommand("SetDefaultConfig\r", "OK", 100);
        ParseReply(link, service.ReplyText());
        link.ReportProgress(70);
        link.ReportProgress(90);
        return good;
    };
    return RunTransfer(link, target, steps);
}

}  // namespace brennic

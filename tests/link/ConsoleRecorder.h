#pragma once

// A console host for tests: records what the session hands over, from its thread, and
// lets the test wait for the end of a reply or of the session.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "core/link/ServiceSession.h"

class ConsoleRecorder : public brennic::ConsoleSink {
public:
    struct Reply {
        std::string command;
        std::vector<std::string> lines;
        brennic::ConsoleReplyEnd end{};
        bool ended = false;
    };

    void ConsoleEntered(bool entered) override {
        Note([&] { entries.push_back(entered); });
    }
    void ConsoleSent(const std::string& command) override {
        Note([&] { replies.push_back({command, {}, {}, false}); });
    }
    void ConsoleReplyLines(std::vector<std::string> lines) override {
        Note([&] {
            if (replies.empty()) replies.push_back({});
            auto& r = replies.back().lines;
            r.insert(r.end(), lines.begin(), lines.end());
        });
    }
    void ConsoleReplyEnded(brennic::ConsoleReplyEnd end) override {
        Note([&] {
            // A refused line ends without having been sent.
            if (replies.empty() || replies.back().ended) replies.push_back({});
            replies.back().end = end;
            replies.back().ended = true;
        });
    }
    void ConsoleSpeedChanged(uint32_t baud) override {
        Note([&] { speeds.push_back(baud); });
    }
    void ConsoleEnded() override {
        Note([&] { ended = true; });
    }

    // Waits until `count` service entries were answered or not.
    std::vector<bool> AwaitEntries(size_t count) {
        std::unique_lock<std::mutex> l(m);
        changed.wait_for(l, kPatience, [&] { return entries.size() >= count; });
        return entries;
    }
    // Waits until the `n`th reply (from 1) has ended and returns it.
    Reply AwaitReply(size_t n) {
        std::unique_lock<std::mutex> l(m);
        changed.wait_for(l, kPatience, [&] { return replies.size() >= n && replies[n - 1].ended; });
        return replies.size() >= n ? replies[n - 1] : Reply{};
    }
    std::vector<uint32_t> Speeds() {
        std::lock_guard<std::mutex> l(m);
        return speeds;
    }
    bool Ended() {
        std::lock_guard<std::mutex> l(m);
        return ended;
    }

private:
    static constexpr auto kPatience = std::chrono::seconds(20);

    template <class F>
    void Note(F&& f) {
        {
            std::lock_guard<std::mutex> l(m);
            f();
        }
        changed.notify_all();
    }

    std::mutex m;
    std::condition_variable changed;
    std::vector<bool> entries;
    std::vector<Reply> replies;
    std::vector<uint32_t> speeds;
    bool ended = false;
};

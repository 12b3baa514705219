/*
 * Stands in for the user interface in tests: the callbacks append what they are given to lists, or
 * count it, and the getters hand the record to the test. One mutex guards all of it, so a test may
 * look while a transfer is still reporting. The getters return copies, which later callbacks
 * cannot change.
 */
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "core/document/DocumentHost.h"

// Records what a transfer shows the user, from whichever thread it comes.
class RecordingHost : public brennic::DocumentHost {
public:
    struct Box {
        std::string caption, text;
    };
    void ReportProgress(int position) override {
        std::lock_guard<std::mutex> l(m);
        progress.push_back(position);
    }
    // The icon is not kept, so Boxes() cannot tell a warning from an error.
    void ShowMessage(const std::string& caption, const std::string& text, brennic::MessageIcon) override {
        std::lock_guard<std::mutex> l(m);
        boxes.push_back({caption, text});
    }
    void TransferEnded() override {
        std::lock_guard<std::mutex> l(m);
        ++ended;
    }
    void LinkWorked(const std::string& port, const std::string& baud) override {
        std::lock_guard<std::mutex> l(m);
        // Port "/dev/ttyS0" and baud "9600" are kept as "/dev/ttyS0 @ 9600".
        links.push_back(port + " @ " + baud);
    }
    std::vector<std::string> Links() {
        std::lock_guard<std::mutex> l(m);
        return links;
    }
    void Trace(const std::string& line) override {
        std::lock_guard<std::mutex> l(m);
        traces.push_back(line);
    }
    std::vector<int> Progress() {
        std::lock_guard<std::mutex> l(m);
        return progress;
    }
    std::vector<Box> Boxes() {
        std::lock_guard<std::mutex> l(m);
        return boxes;
    }
    int Ended() {
        std::lock_guard<std::mutex> l(m);
        return ended;
    }
    std::vector<std::string> Traces() {
        std::lock_guard<std::mutex> l(m);
        return traces;
    }

private:
    // Not mutable, which is why the getters are not const.
    std::mutex m;
    std::vector<int> progress;
    std::vector<Box> boxes;
    std::vector<std::string> traces;
    std::vector<std::string> links;
    int ended = 0;
};

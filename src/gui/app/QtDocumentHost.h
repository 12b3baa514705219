#pragma once

// The document's host in the window. The workers call it from their own thread; every
// call that touches a widget is carried out on the user-interface thread, and the calls
// that must wait for it (progress, message boxes) wait on a condition that an exit can
// release, so a worker never hangs on a window that is going away.

#include <QLoggingCategory>
#include <QPointer>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "core/document/DocumentHost.h"
#include "core/util/WindowSettings.h"

Q_DECLARE_LOGGING_CATEGORY(lcTrace)

namespace brennic::gui {

class CMainFrame;
class MessagePresenter;

// The last PC COM port and baud rate that completed a transfer are kept in the user's
// settings under kLastPortKey and kLastBaudKey (core/util/WindowSettings.h, where the
// command line reads them too).

class QtDocumentHost : public DocumentHost {
public:
    explicit QtDocumentHost(MessagePresenter& messages);
    ~QtDocumentHost() override;

    // The frame that receives page calls; set once, before any transfer can start.
    void AttachFrame(CMainFrame* frame);
    // From now on no call touches the window, and workers waiting for it go on.
    void Shutdown();

    void CreatePageViews() override;
    void SaveActivePage() override;
    void ReportProgress(int position) override;
    void ShowMessage(const std::string& caption, const std::string& text, MessageIcon icon) override;
    void TransferEnded() override;
    void OperationEnded(uint32_t bit) override;
    void LinkWorked(const std::string& port, const std::string& baud) override;
    void Trace(const std::string& line) override;

private:
    struct Sync {
        std::mutex mutex;
        std::condition_variable changed;
        bool closing = false;
    };
    using Done = std::function<void()>;

    // Queues `work` on the user-interface thread and returns once it has called its
    // `done`, or once the host shuts down.
    void RunOnUiAndWait(std::function<void(CMainFrame&, Done)> work);
    static bool OnUiThread();

    MessagePresenter& m_messages;
    std::shared_ptr<Sync> m_sync = std::make_shared<Sync>();
    CMainFrame* m_frame = nullptr;  // guarded by m_sync->mutex once workers may run
};

}  // namespace brennic::gui

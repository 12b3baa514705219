/*
 * Carries the calls of worker threads over to the main window's thread. A call that already comes
 * from that thread acts directly; from a worker, saving a page, progress and messages go through
 * RunOnUiAndWait, which queues the work and blocks until it reports done or the host shuts down.
 * The end-of-transfer and end-of-operation calls are queued without waiting. Workers check the
 * closing flag and the frame pointer under one mutex, so a frame has to be attached before their
 * window calls have any effect.
 */
#include "gui/app/QtDocumentHost.h"

#include <QCoreApplication>
#include <QSettings>
#include <QThread>

#include "gui/app/MainFrame.h"
#include "gui/pages/PcComGroup.h"
#include "gui/shared/CoreTexts.h"
#include "gui/shared/MessagePresenter.h"

// The threshold is warnings, so the debug lines Trace writes appear only when logging rules enable
// this category.
Q_LOGGING_CATEGORY(lcTrace, "brennic.trace", QtWarningMsg)

namespace brennic::gui {

QtDocumentHost::QtDocumentHost(MessagePresenter& messages) : m_messages(messages) {}

QtDocumentHost::~QtDocumentHost() {
    Shutdown();
}

void QtDocumentHost::AttachFrame(CMainFrame* frame) {
    std::lock_guard<std::mutex> lock(m_sync->mutex);
    m_frame = frame;
}

// The flag changes under the mutex, so a worker either sees it before it starts to wait or is
// woken by the notification. Calling it twice does no harm, and the destructor relies on that.
void QtDocumentHost::Shutdown() {
    {
        std::lock_guard<std::mutex> lock(m_sync->mutex);
        m_sync->closing = true;
        m_frame = nullptr;
    }
    m_sync->changed.notify_all();
}

// Without an application object no thread counts as the user-interface thread.
bool QtDocumentHost::OnUiThread() {
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

void QtDocumentHost::RunOnUiAndWait(std::function<void(CMainFrame&, Done)> work) {
    // A reference of its own keeps the mutex and the condition alive for this wait and for a
    // `done` that is called late, even if the host has gone by then.
    auto sync = m_sync;
    // Shared rather than local, because after a shutdown `done` may still be called when this
    // function has already returned.
    auto finished = std::make_shared<bool>(false);
    // Held from the check until the wait releases it, so Shutdown can't clear the frame between
    // the check and the queueing.
    std::unique_lock<std::mutex> lock(sync->mutex);
    if (sync->closing || !m_frame) return;
    CMainFrame* frame = m_frame;
    Done done = [sync, finished] {
        {
            std::lock_guard<std::mutex> l(sync->mutex);
            *finished = true;
        }
        sync->changed.notify_all();
    };
    // The frame is the context: if it is gone before the call runs, the call is dropped
    // and the wait ends at Shutdown, which always comes first.
    QMetaObject::invokeMethod(
        frame, [frame, work = std::move(work), done] { work(*frame, done); }, Qt::QueuedConnection);
    // The condition is tested again at each wake-up, so a spurious one doesn't end the wait.
    sync->changed.wait(lock, [&] { return *finished || sync->closing; });
}

void QtDocumentHost::CreatePageViews() {
    if (OnUiThread() && m_frame) m_frame->CreatePageViews();
}

void QtDocumentHost::SaveActivePage() {
    // Waiting on this thread would block the very thread that has to run the queued work, so the
    // frame is called directly.
    if (OnUiThread()) {
        if (m_frame) m_frame->SaveActivePage();
        return;
    }
    RunOnUiAndWait([](CMainFrame& frame, Done done) {
        frame.SaveActivePage();
        done();
    });
}

void QtDocumentHost::ReportProgress(int position) {
    if (OnUiThread()) {
        if (m_frame) m_frame->ReportProgress(position);
        return;
    }
    RunOnUiAndWait([position](CMainFrame& frame, Done done) {
        frame.ReportProgress(position);
        done();
    });
}

void QtDocumentHost::ShowMessage(const std::string& caption, const std::string& text, MessageIcon icon) {
    const QString c = CoreText(caption);
    const QString t = CoreText(text);
    if (OnUiThread()) {
        m_messages.ShowModal(c, t, ToBoxIcon(icon));
        return;
    }
    // The worker keeps its bit set until the user has read the box, but the window
    // stays usable meanwhile.
    MessagePresenter* messages = &m_messages;
    // `done` is passed on instead of being called here: the worker's wait lasts until the
    // presenter calls it or the host shuts down.
    RunOnUiAndWait([messages, c, t, icon](CMainFrame&, Done done) {
        messages->ShowModeless(c, t, ToBoxIcon(icon), done);
    });
}

void QtDocumentHost::TransferEnded() {
    std::lock_guard<std::mutex> lock(m_sync->mutex);
    if (m_sync->closing || !m_frame) return;
    CMainFrame* frame = m_frame;
    QMetaObject::invokeMethod(
        frame, [frame] { frame->OnTransferEnded(); }, Qt::QueuedConnection);
}

void QtDocumentHost::OperationEnded(uint32_t bit) {
    std::lock_guard<std::mutex> lock(m_sync->mutex);
    if (m_sync->closing || !m_frame) return;
    CMainFrame* frame = m_frame;
    // Queued without a wait, so the worker can finish at once. For the send bit the frame hears
    // OnSendEnded first and OnOperationEnded second; for other bits only the latter.
    QMetaObject::invokeMethod(
        frame,
        [frame, bit] {
            if (bit == kSendBit) frame->OnSendEnded();
            frame->OnOperationEnded(bit);
        },
        Qt::QueuedConnection);
}

void QtDocumentHost::LinkWorked(const std::string& port, const std::string& baud) {
    // QSettings is reentrant: an instance of the worker's own needs no hop to the window.
    QSettings settings;
    settings.setValue(QLatin1String(kLastPortKey), QString::fromStdString(port));
    settings.setValue(QLatin1String(kLastBaudKey), QString::fromStdString(baud));
    RememberNetworkPort(QString::fromStdString(port));
}

void QtDocumentHost::Trace(const std::string& line) {
    QString text = QString::fromStdString(line);
    // The logger ends each message with a line break itself, so one trailing break is dropped:
    // "a\n" is logged as "a".
    if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
    qCDebug(lcTrace).noquote() << text;
}

}  // namespace brennic::gui

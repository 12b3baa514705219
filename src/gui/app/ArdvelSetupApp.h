#pragma once

// The application: one store, one document, one main window, and the start-up that
// joins them.

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "core/model/ConfigurationStore.h"
#include "gui/shared/MessagePresenter.h"

namespace brennic {
class CArdvelSetupDoc;
}

namespace brennic::gui {

class CMainFrame;
class QtDocumentHost;

struct StartOptions {
    QString file;  // a setup file (or snapshot) to open after the start-up New
    QString port;  // PcComPort to use instead of the default (the simulator's device)
    bool probePorts = true;
    bool showVersion = false;  // print the version and do not start
    bool showHelp = false;     // print the usage and do not start
};

// What `brennicsetup --help` prints.
QString UsageText();

// Why the window cannot be shown here (no display named in the environment and no Qt
// platform chosen), in one or two lines for standard error; empty when it can.
QString MissingDisplayText(const char* display, const char* waylandDisplay, const char* qpaPlatform);

class CArdvelSetupApp {
public:
    // `messages` may be a test's recorder; by default real message boxes are shown.
    explicit CArdvelSetupApp(std::unique_ptr<MessagePresenter> messages = nullptr);
    ~CArdvelSetupApp();
    CArdvelSetupApp(const CArdvelSetupApp&) = delete;
    CArdvelSetupApp& operator=(const CArdvelSetupApp&) = delete;

    // Parses the program's arguments (without the program name). nullopt and `error`
    // set when they cannot be used.
    static std::optional<StartOptions> ParseCommandLine(const QStringList& arguments, QString* error);

    // New (which creates and sets up the pages), then the options. False when the
    // command line cannot be carried out; the reason has been shown.
    bool InitInstance(const StartOptions& options);

    ConfigurationStore& Store() { return m_store; }
    CArdvelSetupDoc& Doc() { return *m_doc; }
    CMainFrame& Frame() { return *m_frame; }
    MessagePresenter& Messages() { return *m_messages; }
    QtDocumentHost& Host() { return *m_host; }

private:
    // Presets the PC COM port and baud rate of the last transfer that completed, when
    // that device is here now.
    void RestoreRememberedLink();

    ConfigurationStore m_store;
    std::unique_ptr<MessagePresenter> m_messages;
    std::unique_ptr<QtDocumentHost> m_host;
    std::unique_ptr<CArdvelSetupDoc> m_doc;
    std::unique_ptr<CMainFrame> m_frame;
};

}  // namespace brennic::gui

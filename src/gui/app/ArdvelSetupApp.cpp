/*
 * Starts and ends the program around one store, one document and one window. ParseCommandLine
 * turns the arguments into StartOptions without touching any of them. InitInstance then makes a
 * new document, settles the PC COM port from the option or from the last completed transfer,
 * updates the pages and opens the file, in that order. The document works on the same store, so
 * the port and baud rate are written to it under the document's lock.
 */
#include "gui/app/ArdvelSetupApp.h"

#include <QCommandLineParser>
#include <QSettings>
#include <unistd.h>

#include "core/document/ArdvelSetupDoc.h"
#include "core/link/LinkContext.h"
#include "core/link/PortAddress.h"
#include "gui/app/MainFrame.h"
#include "gui/app/QtDocumentHost.h"
#include "gui/app/WindowStyle.h"
#include "gui/shared/MessagePresenter.h"

namespace brennic::gui {

// The initialisers rest on the order of the members in the class: the host needs the presenter,
// and the document needs the store and the host. The frame needs the document and the host needs
// the frame, so the host gets its frame last.
CArdvelSetupApp::CArdvelSetupApp(std::unique_ptr<MessagePresenter> messages)
    : m_messages(messages ? std::move(messages) : std::make_unique<MessagePresenter>()),
      m_host(std::make_unique<QtDocumentHost>(*m_messages)),
      m_doc(std::make_unique<CArdvelSetupDoc>(m_store, *m_host)) {
    InstallWindowStyle();  // before the first widget
    m_frame = std::make_unique<CMainFrame>(*m_doc, *m_messages);
    m_host->AttachFrame(m_frame.get());
}

CArdvelSetupApp::~CArdvelSetupApp() {
    // Release a worker that waits for the window, let the document stop it (its
    // destructor joins), and only then take the window down: no worker ever reaches a
    // freed widget.
    m_host->Shutdown();
    m_messages->CloseAll();
    // Without these resets the members would go in reverse order of declaration, the frame before
    // the document.
    m_doc.reset();
    m_frame.reset();
}

std::optional<StartOptions> CArdvelSetupApp::ParseCommandLine(const QStringList& arguments, QString* error) {
    QCommandLineParser parser;
    QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Use PATH (COMn, a device, or a serial server's "
                                                           "socket://HOST:PORT or rfc2217://HOST:PORT) "
                                                           "as the PC COM port."),
                            QStringLiteral("PATH"));
    QCommandLineOption noProbe(QStringLiteral("no-probe"),
                               QStringLiteral("Do not look for serial ports at start."));
    QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Print the version and exit."));
    QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Print this help and exit."));
    parser.addOption(port);
    parser.addOption(help);
    parser.addOption(noProbe);
    parser.addOption(version);
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("A setup file to open."));
    // parse() takes the first entry as the program's name, so one is put in front; without it the
    // first real argument would be swallowed.
    if (!parser.parse(QStringList{QStringLiteral("brennicsetup")} + arguments)) {
        if (error) *error = parser.errorText();
        return std::nullopt;
    }
    if (parser.positionalArguments().size() > 1) {
        if (error) *error = QStringLiteral("Only one setup file can be opened.");
        return std::nullopt;
    }
    StartOptions options;
    options.file = parser.positionalArguments().value(0);
    options.port = parser.value(port);
    // This check and the one on the number of files come before the flags are read, so a malformed
    // port is an error even next to --help or --version.
    const PortAddress address = PortAddress::Parse(options.port.toStdString());
    if (address.kind() == PortAddress::Kind::Malformed) {
        if (error) *error = QString::fromStdString(address.Problem() + ".");
        return std::nullopt;
    }
    options.probePorts = !parser.isSet(noProbe);
    options.showVersion = parser.isSet(version);
    options.showHelp = parser.isSet(help);
    return options;
}

// Written by hand, apart from the descriptions given to the parser in ParseCommandLine: a change
// to the options has to be made in both places.
QString UsageText() {
    return QStringLiteral(
        "usage: brennicsetup [--port PATH] [--no-probe] [--version] [FILE]\n"
        "Edits a data logger's configuration in a window.\n"
        "\n"
        "  FILE             a setup file (or .json snapshot) to open at start\n"
        "  --port PATH      use PATH (or COMn) as the PC COM port; a serial server on the\n"
        "                   network is socket://HOST:PORT or rfc2217://HOST:PORT\n"
        "  --no-probe       do not look for serial ports at start\n"
        "  --version        print the version and exit\n"
        "  -h, --help       print this help and exit\n"
        "\n"
        "brennicsetup-cli does everything but the pages, without a display.\n");
}

// A null and an empty variable both count as not set, and one that is set is enough: with DISPLAY
// empty and the platform "offscreen" the result is empty. Only the names are looked at; no
// connection is tried.
QString MissingDisplayText(const char* display, const char* waylandDisplay, const char* qpaPlatform) {
    auto set = [](const char* v) { return v != nullptr && v[0] != '\0'; };
    if (set(display) || set(waylandDisplay) || set(qpaPlatform)) return {};
    return QStringLiteral(
        "brennicsetup: no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
        "brennicsetup-cli does everything but the pages without one: see brennicsetup-cli --help.\n");
}

bool CArdvelSetupApp::InitInstance(const StartOptions& options) {
    // Has to be set before OnNewDocument, the New it applies to.
    m_doc->SetProbePortsOnNew(options.probePorts);
    // New first, so every page exists and whatever the file does not name holds its
    // default.
    if (!m_doc->OnNewDocument()) return false;
    // The option wins over the remembered port, and an empty one counts as not given. The lock
    // ends with its block, before the pages are updated.
    if (!options.port.isEmpty()) {
        auto lock = m_doc->LockStore();
        m_store.Pc.PcComPort = options.port.toStdWString();
    } else {
        RestoreRememberedLink();
    }
    m_frame->InitialUpdateAllPages();
    if (!options.file.isEmpty()) return m_frame->OpenFile(options.file);
    return true;
}

void CArdvelSetupApp::RestoreRememberedLink() {
    // A QSettings made without arguments takes its organisation and application from
    // QCoreApplication, so both must be set before this runs.
    QSettings settings;
    const std::wstring port = settings.value(QLatin1String(kLastPortKey)).toString().toStdWString();
    const std::wstring baud = settings.value(QLatin1String(kLastBaudKey)).toString().toStdWString();
    const PortAddress address = PortAddress::FromStored(port);
    // A USB adapter is remembered by its by-id name, which is only there while it is
    // plugged in (in whichever socket). A serial server on the network is taken as it
    // is: nothing is sent to it before the user starts a transfer.
    const bool network = address.Url().has_value();
    // Returning here leaves port and baud rate at the defaults of New: the speed of an absent
    // device is not applied to another port. F_OK asks only whether the device is there, not
    // whether it may be opened.
    if (!address.NamesPort() || (!network && ::access(address.Text().c_str(), F_OK) != 0)) return;
    auto lock = m_doc->LockStore();
    m_store.Pc.PcComPort = port;
    if (!baud.empty()) m_store.Pc.PcBaudRate = baud;
}

}  // namespace brennic::gui

#include <QApplication>
#include <cstdio>

#include "app/ArdvelSetupApp.h"
#include "app/MainFrame.h"
#include "util/Version.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("BrennicSetup"));
    QCoreApplication::setApplicationName(QStringLiteral("BrennicSetup"));
    QCoreApplication::setApplicationVersion(QStringLiteral("2.2"));
    QGuiApplication::setDesktopFileName(QStringLiteral("brennicsetup"));
    // A worker's message box may still be open when the window closes; the window alone
    // decides when the program ends.
    QApplication::setQuitOnLastWindowClosed(false);

    QString error;
    auto options =
        brennic::gui::CArdvelSetupApp::ParseCommandLine(QCoreApplication::arguments().mid(1), &error);
    if (!options) {
        std::fprintf(stderr,
                     "brennicsetup: %s\nusage: brennicsetup [--port PATH] [--no-probe] [--version] [FILE]\n",
                     qPrintable(error));
        return 2;
    }
    if (options->showVersion) {
        std::printf("%s\n", brennic::VersionText().c_str());
        return 0;
    }
    brennic::gui::CArdvelSetupApp setup;
    if (!setup.InitInstance(*options)) return 1;
    QObject::connect(&setup.Frame(), &brennic::gui::CMainFrame::closed, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    setup.Frame().show();
    return app.exec();
}

#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "core/util/Version.h"
#include "gui/app/ArdvelSetupApp.h"
#include "gui/app/Language.h"
#include "gui/app/MainFrame.h"

int main(int argc, char** argv) {
    // The arguments are read before the application object exists: --help and --version
    // must work where no display is (an ssh session, a build machine).
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    QString error;
    auto options = brennic::gui::CArdvelSetupApp::ParseCommandLine(arguments, &error);
    if (!options) {
        std::fprintf(stderr,
                     "brennicsetup: %s\nusage: brennicsetup [--port PATH] [--no-probe] [--version] [FILE]\n",
                     error.toLocal8Bit().constData());
        return 2;
    }
    if (options->showHelp) {
        std::fputs(brennic::gui::UsageText().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (options->showVersion) {
        std::printf("%s\n", brennic::VersionText().c_str());
        return 0;
    }
    const QString noDisplay = brennic::gui::MissingDisplayText(
        std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"), std::getenv("QT_QPA_PLATFORM"));
    if (!noDisplay.isEmpty()) {
        std::fputs(noDisplay.toLocal8Bit().constData(), stderr);
        return 2;
    }

    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("BrennicSetup"));
    QCoreApplication::setApplicationName(QStringLiteral("BrennicSetup"));
    QCoreApplication::setApplicationVersion(QStringLiteral("2.2"));
    QGuiApplication::setDesktopFileName(QStringLiteral("brennicsetup"));
    brennic::gui::InstallTranslations(app);
    // A worker's message box may still be open when the window closes; the window alone
    // decides when the program ends.
    QApplication::setQuitOnLastWindowClosed(false);

    brennic::gui::CArdvelSetupApp setup;
    if (!setup.InitInstance(*options)) return 1;
    QObject::connect(&setup.Frame(), &brennic::gui::CMainFrame::closed, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    setup.Frame().show();
    return app.exec();
}

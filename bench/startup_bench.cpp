// Start-up time of the window: from process start to the main window shown, against a
// bare Qt main window started the same way. Each start is a fresh process (offscreen), so
// library loading and font set-up count as they do for the user. Prints the figures.

#include <spawn.h>
#include <sys/wait.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/ArdvelSetupApp.h"
#include "app/MainFrame.h"

extern char** environ;

namespace {

int RunChild(int argc, char** argv, bool bare) {
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("BrennicSetupBench"));
    QCoreApplication::setApplicationName(QStringLiteral("BrennicSetupBench"));
    if (bare) {
        QMainWindow window;
        window.setCentralWidget(new QLabel(QStringLiteral("bare")));
        window.resize(1024, 600);
        window.show();
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
        return app.exec();
    }
    brennic::gui::CArdvelSetupApp setup;
    brennic::gui::StartOptions options;
    options.probePorts = false;  // the machine's ports are not the window's cost
    if (!setup.InitInstance(options)) return 1;
    setup.Frame().show();
    // The queued switch to the serial page runs first, as it does for the user.
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}

double StartOnce(const char* self, const char* mode) {
    std::vector<std::string> args{self, "--child", mode};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    QElapsedTimer timer;
    timer.start();
    pid_t pid = -1;
    if (posix_spawn(&pid, self, nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--child") == 0)
        return RunChild(argc, argv, std::strcmp(argv[2], "bare") == 0);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    std::vector<double> bare, window;
    StartOnce(argv[0], "bare");  // warm the file cache
    for (int i = 0; i < runs; ++i) {
        bare.push_back(StartOnce(argv[0], "bare"));
        window.push_back(StartOnce(argv[0], "app"));
        if (bare.back() < 0 || window.back() < 0) {
            std::fprintf(stderr, "a start failed\n");
            return 1;
        }
    }
    const double b = Median(bare), w = Median(window);
    std::printf("start-up to the main window shown (median of %d, offscreen)\n", runs);
    std::printf("  bare Qt main window : %8.1f ms\n", b);
    std::printf("  BrennicSetup window : %8.1f ms\n", w);
    std::printf("  ratio               : %8.2f (target at most 1.20)\n", w / b);
    return 0;
}

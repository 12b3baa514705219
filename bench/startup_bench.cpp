// Start-up time of the window: from process start to the main window shown, against a
// bare Qt main window started the same way. Each start is a fresh process (offscreen), so
// library loading and font set-up count as they do for the user. "Shown" is the first turn
// of the event loop after show(), when the queued switch to the first page has run; the
// child writes that moment to a pipe. The time to process exit (tear-down included) is
// printed beside it. Prints the figures.

#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gui/app/ArdvelSetupApp.h"
#include "gui/app/Language.h"
#include "gui/app/MainFrame.h"

extern char** environ;

namespace {

// The steady clock is the system's monotonic clock, the same in the bench and its child.
long long NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Tells the parent the moment the window is shown, on the pipe it gave as stdout.
void ReportShown() {
    const std::string line = std::to_string(NowNs()) + "\n";
    if (write(STDOUT_FILENO, line.data(), line.size()) < 0) std::perror("startup_bench");
}

int RunChild(int argc, char** argv, bool bare) {
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("BrennicSetupBench"));
    QCoreApplication::setApplicationName(QStringLiteral("BrennicSetupBench"));
    if (bare) {
        QMainWindow window;
        window.setCentralWidget(new QLabel(QStringLiteral("bare")));
        window.resize(1024, 600);
        window.show();
        QTimer::singleShot(0, &app, [&app] {
            ReportShown();
            app.quit();
        });
        return app.exec();
    }
    brennic::gui::InstallTranslations(app);  // as the program starts
    brennic::gui::CArdvelSetupApp setup;
    brennic::gui::StartOptions options;
    options.probePorts = false;  // the machine's ports are not the window's cost
    if (!setup.InitInstance(options)) return 1;
    setup.Frame().show();
    // The queued switch to the serial page runs first, as it does for the user.
    QTimer::singleShot(0, &app, [&app] {
        ReportShown();
        app.quit();
    });
    return app.exec();
}

struct Start {
    double shownMs = -1;
    double exitMs = -1;
};

Start StartOnce(const char* self, const char* mode) {
    std::vector<std::string> args{self, "--child", mode};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int fds[2];
    if (pipe(fds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const long long begin = NowNs();
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, self, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string out;
    char buffer[64];
    for (ssize_t n; spawned == 0 && (n = read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, n);
    close(fds[0]);
    if (spawned != 0) return {};
    int status = 0;
    waitpid(pid, &status, 0);
    const long long end = NowNs();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    // The moment is the last line the child wrote; anything else there is a failed start.
    const size_t last = out.find_last_of('\n', out.size() >= 2 ? out.size() - 2 : 0);
    const std::string line = last == std::string::npos ? out : out.substr(last + 1);
    char* rest = nullptr;
    const long long shown = std::strtoll(line.c_str(), &rest, 10);
    if (line.empty() || rest == line.c_str() || (*rest != '\n' && *rest != '\0')) return {};
    return {static_cast<double>(shown - begin) / 1e6, static_cast<double>(end - begin) / 1e6};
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
    std::vector<double> bareShown, bareExit, appShown, appExit;
    StartOnce(argv[0], "bare");  // warm the file cache
    StartOnce(argv[0], "app");
    for (int i = 0; i < runs; ++i) {
        const Start bare = StartOnce(argv[0], "bare");
        const Start app = StartOnce(argv[0], "app");
        if (bare.shownMs < 0 || app.shownMs < 0) {
            std::fprintf(stderr, "a start failed\n");
            return 1;
        }
        bareShown.push_back(bare.shownMs);
        bareExit.push_back(bare.exitMs);
        appShown.push_back(app.shownMs);
        appExit.push_back(app.exitMs);
    }
    const double b = Median(bareShown), w = Median(appShown);
    std::printf("start-up to the main window shown (median of %d, offscreen)\n", runs);
    std::printf("                        shown      exit\n");
    std::printf("  bare Qt main window : %6.1f ms %6.1f ms\n", b, Median(bareExit));
    std::printf("  BrennicSetup window : %6.1f ms %6.1f ms\n", w, Median(appExit));
    std::printf("  ratio (shown)       : %6.2f (target at most 1.60)\n", w / b);
    return 0;
}

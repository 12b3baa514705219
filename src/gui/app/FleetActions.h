#pragma once

// The window's side of finding loggers and configuring several at once: Tools > Find
// Logger and File > Send to Several Loggers. The main frame only adds the menu items.

#include <QObject>
#include <QPointer>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;

namespace brennic {
class CArdvelSetupDoc;
struct FoundPort;
}  // namespace brennic

namespace brennic::gui {

class CMainFrame;
class FindLoggerDialog;
class SendToSeveralDialog;

class FleetActions : public QObject {
    Q_OBJECT
public:
    FleetActions(CMainFrame& frame, CArdvelSetupDoc& doc);
    ~FleetActions() override;

    void AddFileItems(QMenu* fileMenu, QAction* before);
    // Into the Tools menu, which is made before `before` when the bar has none yet.
    void AddToolsItems(QMenuBar* bar, QMenu* before);

    // Opens the dialogs (made at their first use); tests drive them from here.
    FindLoggerDialog* FindLogger();
    SendToSeveralDialog* SendToSeveral();
    // The window's link is the picked logger's: PC COM port and speed of the pages.
    void UseLogger(const FoundPort& found);
    // Searches these ports instead of the computer's, with the link's waits scaled
    // (tests: a probe sends bytes, which no test sends to a real adapter).
    void UsePorts(std::vector<std::string> ports, double timeScale);

private:
    bool BeginSeveral();
    void EndSeveral();

    CMainFrame& m_frame;
    CArdvelSetupDoc& m_doc;
    QPointer<FindLoggerDialog> m_find;
    QPointer<SendToSeveralDialog> m_several;
    bool m_severalHoldsLink = false;
    bool m_closing = false;
    std::optional<std::vector<std::string>> m_ports;
    double m_timeScale = 1.0;
};

}  // namespace brennic::gui

#pragma once

// Tools > Service Console: a window of its own beside the main window where the
// technician talks to the logger in service mode. The session is the document's (on the
// link thread); this window only queues lines, shows what was sent and what came back,
// and keeps the command history.

#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/link/ServiceSession.h"
#include "gui/console/CommandHistory.h"
#include "gui/console/ConsoleTranscript.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace brennic {
class CArdvelSetupDoc;
}

namespace brennic::gui {

class CServiceConsole : public QWidget {
    Q_OBJECT
public:
    // Answers a question before a command that changes more than one setting; tests
    // answer it themselves.
    using Asker = std::function<bool(const QString& text)>;
    // Picks the file for Save Transcript; empty cancels.
    using FileChooser = std::function<QString()>;

    // Connect reads the PC COM group's port and speed as the pages show them.
    explicit CServiceConsole(CArdvelSetupDoc& doc, QWidget* parent = nullptr);
    ~CServiceConsole() override;

    // Connect when disconnected, Disconnect when connected.
    void Connect();
    void Disconnect();
    // Sends what the command field holds (after asking, where a command needs it).
    void SendCommand();
    void EnterServiceMode();
    void Clear();
    bool SaveTranscript();

    bool IsConnected() const { return m_state != State::Disconnected; }
    bool InServiceMode() const { return m_state == State::InService; }
    QString StatusText() const;
    // The transcript as shown (secret values masked unless Show secrets is on).
    QString TranscriptText() const;
    // The transcript as Save Transcript writes it: secret values always masked.
    QString SavedTranscriptText() const;
    QStringList History() const { return m_history.Lines(); }

    void SetAsker(Asker ask) { m_ask = std::move(ask); }
    void SetFileChooser(FileChooser choose) { m_chooseFile = std::move(choose); }

    static constexpr int kHistoryLimit = CommandHistory::kLimit;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Sink;
    enum class State { Disconnected, Connecting, InService, NotInService, Closing };

    void BuildWindow();
    void OnEntered(bool entered);
    void OnSent(const std::string& command);
    void OnReplyLines(const std::vector<std::string>& lines);
    void OnReplyEnded(ConsoleReplyEnd end);
    void OnSpeedChanged(uint32_t baud);
    void OnEnded();

    void AddWire(ConsoleTranscript::Kind kind, const std::string& bytes);
    void AddNote(const QString& text);
    void ShowAdded();
    void RenderAll();
    void SetState(State state);
    bool Ask(const std::string& command);
    void StepHistory(int direction);

    CArdvelSetupDoc& m_doc;
    std::unique_ptr<Sink> m_sink;
    State m_state = State::Disconnected;
    QString m_device;
    uint32_t m_baud = 0;
    QString m_note;  // the status line's second half (no answer, busy link)

    ConsoleTranscript m_entries;
    CommandHistory m_history;

    Asker m_ask;
    FileChooser m_chooseFile;

    QPlainTextEdit* m_transcript = nullptr;
    QLineEdit* m_command = nullptr;
    QPushButton* m_send = nullptr;
    QPushButton* m_connect = nullptr;
    QPushButton* m_enter = nullptr;
    QPushButton* m_clear = nullptr;
    QPushButton* m_save = nullptr;
    QCheckBox* m_showSecrets = nullptr;
    QLabel* m_status = nullptr;
};

}  // namespace brennic::gui

/*
 * Runs the window in which a user exchanges commands with the logger, as a small state machine
 * driven from two sides. User actions go down to the document, and what comes of them returns
 * through the sink as queued calls to the On... methods on the window's thread. Those calls add to
 * the transcript and move the state on, so a command appears there when the session reports it
 * sent, not when Send is pressed. A closing session has to report its end before a new one can be
 * opened.
 */
#include "gui/console/ServiceConsole.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/console/ConsoleText.h"
#include "core/document/ArdvelSetupDoc.h"
#include "core/util/Files.h"
#include "gui/shared/CoreTexts.h"

namespace brennic::gui {

namespace {

QString FromBytes(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// The session's thread hands over here; every call is carried out later on the
// user-interface thread, so no widget is touched from the link.
class CServiceConsole::Sink : public ConsoleSink {
public:
    explicit Sink(CServiceConsole* window) : m_window(window) {}
    void ConsoleEntered(bool entered) override {
        Post([entered](CServiceConsole* w) { w->OnEntered(entered); });
    }
    void ConsoleSent(const std::string& command) override {
        Post([command](CServiceConsole* w) { w->OnSent(command); });
    }
    void ConsoleReplyLines(std::vector<std::string> lines) override {
        Post([lines = std::move(lines)](CServiceConsole* w) { w->OnReplyLines(lines); });
    }
    void ConsoleReplyEnded(ConsoleReplyEnd end) override {
        Post([end](CServiceConsole* w) { w->OnReplyEnded(end); });
    }
    void ConsoleSpeedChanged(uint32_t baud) override {
        Post([baud](CServiceConsole* w) { w->OnSpeedChanged(baud); });
    }
    void ConsoleEnded() override {
        Post([](CServiceConsole* w) { w->OnEnded(); });
    }

private:
    // Queues f on the window's event loop and returns at once. Callers capture their arguments by
    // value, since f runs after this call is over. Calls posted from one thread run in the order
    // posted, which keeps commands and replies in sequence. Qt drops calls still waiting if the
    // window is destroyed.
    template <class F>
    void Post(F f) {
        CServiceConsole* window = m_window;
        QMetaObject::invokeMethod(
            window, [window, f = std::move(f)] { f(window); }, Qt::QueuedConnection);
    }
    CServiceConsole* m_window;
};

CServiceConsole::CServiceConsole(CArdvelSetupDoc& doc, QWidget* parent)
    : QWidget(parent, Qt::Window),
      m_doc(doc),
      m_sink(std::make_unique<Sink>(this)) {
    setObjectName(QStringLiteral("ServiceConsole"));
    setWindowTitle(tr("Service Console"));
    // SetState writes to the label and buttons through their pointers, which are null until
    // BuildWindow has run.
    BuildWindow();
    m_history.Load();
    SetState(State::Disconnected);
    resize(720, 480);
}

// The session talks to m_sink until it has released the port; the document ends an open
// session when it goes away, and the application takes the document down before its
// windows, so the sink outlives every session.
CServiceConsole::~CServiceConsole() = default;

void CServiceConsole::BuildWindow() {
    m_transcript = new QPlainTextEdit(this);
    m_transcript->setObjectName(QStringLiteral("consoleTranscript"));
    m_transcript->setReadOnly(true);
    m_transcript->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_transcript->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_transcript->setAccessibleName(tr("Transcript"));

    m_command = new QLineEdit(this);
    m_command->setObjectName(QStringLiteral("consoleCommand"));
    m_command->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_command->setMaxLength(static_cast<int>(console::kMaxCommandLength));
    m_command->setPlaceholderText(tr("Command, e.g. System?"));
    m_command->setAccessibleName(tr("Command"));
    m_command->installEventFilter(this);
    connect(m_command, &QLineEdit::returnPressed, this, &CServiceConsole::SendCommand);

    m_send = new QPushButton(tr("Send"), this);
    m_send->setObjectName(QStringLiteral("consoleSend"));
    connect(m_send, &QPushButton::clicked, this, &CServiceConsole::SendCommand);

    m_connect = new QPushButton(tr("Connect"), this);
    m_connect->setObjectName(QStringLiteral("consoleConnect"));
    connect(m_connect, &QPushButton::clicked, this, [this] { IsConnected() ? Disconnect() : Connect(); });
    m_enter = new QPushButton(tr("Enter Service Mode"), this);
    m_enter->setObjectName(QStringLiteral("consoleEnter"));
    m_enter->setToolTip(tr("Wake the logger and ask for service mode again"));
    connect(m_enter, &QPushButton::clicked, this, &CServiceConsole::EnterServiceMode);
    m_clear = new QPushButton(tr("Clear"), this);
    m_clear->setObjectName(QStringLiteral("consoleClear"));
    connect(m_clear, &QPushButton::clicked, this, &CServiceConsole::Clear);
    m_save = new QPushButton(tr("Save Transcript..."), this);
    m_save->setObjectName(QStringLiteral("consoleSave"));
    connect(m_save, &QPushButton::clicked, this, &CServiceConsole::SaveTranscript);
    m_showSecrets = new QCheckBox(tr("Show secrets"), this);
    m_showSecrets->setObjectName(QStringLiteral("consoleShowSecrets"));
    m_showSecrets->setToolTip(tr("Show PIN and password values on screen (never in a saved transcript)"));
    connect(m_showSecrets, &QCheckBox::toggled, this, &CServiceConsole::RenderAll);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("consoleStatus"));
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_connect);
    buttons->addWidget(m_enter);
    buttons->addStretch();
    buttons->addWidget(m_showSecrets);
    buttons->addWidget(m_clear);
    buttons->addWidget(m_save);
    auto* commandRow = new QHBoxLayout;
    commandRow->addWidget(m_command, 1);
    commandRow->addWidget(m_send);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_transcript, 1);
    layout->addLayout(commandRow);
    layout->addWidget(m_status);
}

// Opens a session on the port and speed the document shows at this moment. An answer through the
// sink is queued, so it does not run in the middle of this method.
void CServiceConsole::Connect() {
    if (IsConnected()) return;
    const LinkTarget target = m_doc.ShownLinkTarget();
    if (!m_doc.OpenConsole(*m_sink, target)) {
        // A transfer or the live reading holds the link: nothing goes on the wire.
        m_note = tr("The link is busy: wait until the transfer or the live reading has ended.");
        SetState(State::Disconnected);
        return;
    }
    // Device, speed and note must be in place before SetState, which builds the status line from
    // them.
    m_device = target.address.NamesPort() ? QString::fromStdString(target.address.Text())
                                          : QString::fromStdWString(target.comPort);
    m_baud = target.baud;
    m_note.clear();
    SetState(State::Connecting);
}

// Only starts the close: Closing still counts as connected until OnEnded arrives, which keeps
// Connect from opening a second session on the same sink. A repeated call, such as the button and
// then closing the window, does nothing.
void CServiceConsole::Disconnect() {
    if (!IsConnected() || m_state == State::Closing) return;
    m_doc.CloseConsole();
    SetState(State::Closing);
}

// The field is cleared and the history extended only at the end, so a cancelled question or a
// command the document does not take leaves the text in place. Enter in the field gets here even
// while the Send button is disabled, hence the state check. Connecting and NotInService pass it.
void CServiceConsole::SendCommand() {
    const std::string command = console::CleanCommand(m_command->text().toStdString());
    if (command.empty() || !IsConnected() || m_state == State::Closing) return;
    if (!Ask(command)) return;
    if (!m_doc.ConsoleCommand(command)) return;
    m_history.Remember(command);
    m_command->clear();
}

// When the document returns false, state and note stay as they are; otherwise the window waits in
// Connecting for OnEntered.
void CServiceConsole::EnterServiceMode() {
    if (m_doc.ConsoleEnterAgain()) {
        m_note.clear();
        SetState(State::Connecting);
    }
}

// Both copies go together: a later RenderAll would bring back lines cleared only on screen.
void CServiceConsole::Clear() {
    m_entries.Clear();
    m_transcript->clear();
}

// Returns true only once the file is written; a cancelled choice returns false quietly, a write
// error after a warning.
bool CServiceConsole::SaveTranscript() {
    const QString path = m_chooseFile ? m_chooseFile()
                                      : QFileDialog::getSaveFileName(this, tr("Save Transcript"), QString(),
                                                                     tr("Text files (*.txt);;All files (*)"));
    if (path.isEmpty()) return false;
    // The masked values are still the logger's modem settings: the file is the user's alone.
    const QByteArray bytes = SavedTranscriptText().toUtf8();
    const std::string error = WriteFileAtomically(
        QFile::encodeName(path).toStdString(),
        std::string(bytes.constData(), static_cast<size_t>(bytes.size())), FileSecrets::Possible);
    if (!error.empty()) {
        QMessageBox::warning(this, tr("Save Transcript"), CoreText(error));
        return false;
    }
    return true;
}

QString CServiceConsole::StatusText() const {
    return m_status->text();
}

QString CServiceConsole::TranscriptText() const {
    return m_transcript->toPlainText();
}

// Renders again from the entries instead of taking the widget's text, which may show secrets.
// Every line ends in a newline, the last one too.
QString CServiceConsole::SavedTranscriptText() const {
    QString out;
    for (const QString& line : m_entries.RenderAll(false)) out += line + QLatin1Char('\n');
    return out;
}

void CServiceConsole::closeEvent(QCloseEvent* event) {
    // Closing the window leaves service mode and releases the port.
    Disconnect();
    event->accept();
}

// Returning true keeps Up and Down from the line edit; other events pass on.
bool CServiceConsole::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_command && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            StepHistory(key == Qt::Key_Up ? -1 : 1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CServiceConsole::OnEntered(bool entered) {
    // A result queued before the user disconnected can still arrive; taking it would enable Send
    // again during the close.
    if (m_state == State::Closing || m_state == State::Disconnected) return;
    if (!entered) AddNote(tr("No Response from Datalogger"));
    m_note.clear();
    SetState(entered ? State::InService : State::NotInService);
}

void CServiceConsole::OnSent(const std::string& command) {
    AddWire(ConsoleTranscript::Kind::Sent, command);
}

void CServiceConsole::OnReplyLines(const std::vector<std::string>& lines) {
    for (const auto& line : lines) AddWire(ConsoleTranscript::Kind::Reply, line);
}

// A refused speed change leaves the state alone, as the command was not sent, while a missing
// answer means service mode can no longer be assumed. Other endings add nothing here: the reply's
// lines come through OnReplyLines.
void CServiceConsole::OnReplyEnded(ConsoleReplyEnd end) {
    if (end == ConsoleReplyEnd::SpeedRefused) {
        AddNote(tr("Not sent: this network link cannot change the line's speed. Use an rfc2217:// port, "
                   "or keep Serial2 at the link's speed."));
        return;
    }
    if (end == ConsoleReplyEnd::NoAnswer) {
        AddNote(tr("No answer \u2014 the logger may have left service mode"));
        m_note = tr("no answer; Enter Service Mode tries again");
        SetState(State::NotInService);
    }
}

void CServiceConsole::OnSpeedChanged(uint32_t baud) {
    m_baud = baud;
    AddNote(tr("Now at %1 bps").arg(baud));
    // The state is unchanged; setting it again rewrites the status line with the new speed.
    SetState(m_state);
}

void CServiceConsole::OnEnded() {
    if (m_state != State::Disconnected) AddNote(tr("Disconnected"));
    SetState(State::Disconnected);
}

void CServiceConsole::AddWire(ConsoleTranscript::Kind kind, const std::string& bytes) {
    m_entries.AddWire(kind, bytes);
    ShowAdded();
}

void CServiceConsole::AddNote(const QString& text) {
    m_entries.AddNote(text);
    ShowAdded();
}

// Must follow an Add, as it reads the last entry. Once the log holds 20000 entries each new one
// pushes out the oldest, and appending alone would leave that line on screen, so the whole text is
// rebuilt.
void CServiceConsole::ShowAdded() {
    if (m_entries.DroppedOldest()) {
        RenderAll();
        return;
    }
    m_transcript->appendPlainText(ConsoleTranscript::Render(m_entries.Last(), m_showSecrets->isChecked()));
}

// Also runs when Show secrets is toggled, since lines already on screen must change. setPlainText
// leaves the cursor at the start; moving it to the end keeps the newest line in view.
void CServiceConsole::RenderAll() {
    m_transcript->setPlainText(m_entries.RenderAll(m_showSecrets->isChecked()).join(QLatin1Char('\n')));
    m_transcript->moveCursor(QTextCursor::End);
}

// Every state change goes through here, so the status line and buttons cannot drift from m_state.
// For example, InService with m_device COM3 and m_baud 9600 reads "In service mode on COM3 at 9600
// bps", followed by m_note if there is one.
void CServiceConsole::SetState(State state) {
    m_state = state;
    const QString& where = m_device;
    QString status;
    switch (state) {
        case State::Disconnected:
            status = tr("Not connected");
            break;
        case State::Connecting:
            status = tr("Entering service mode on %1 at %2 bps...").arg(where).arg(m_baud);
            break;
        case State::InService:
            status = tr("In service mode on %1 at %2 bps").arg(where).arg(m_baud);
            break;
        case State::NotInService:
            status = tr("Connected to %1 at %2 bps, not in service mode").arg(where).arg(m_baud);
            break;
        case State::Closing:
            status = tr("Leaving service mode...");
            break;
    }
    if (!m_note.isEmpty()) status += QStringLiteral(" \u2014 ") + m_note;
    m_status->setText(status);
    m_connect->setText(IsConnected() ? tr("Disconnect") : tr("Connect"));
    m_connect->setEnabled(state != State::Closing);
    const bool open = state != State::Disconnected && state != State::Closing;
    m_send->setEnabled(open);
    m_enter->setEnabled(open);
}

// Returns whether the command may go out. A plain command passes without a question; for the
// others the user's answer decides. m_ask, when set, replaces the message box.
bool CServiceConsole::Ask(const std::string& command) {
    const console::CommandEffect effect = console::EffectOf(command);
    QString text;
    switch (effect.kind) {
        case console::CommandEffect::Kind::Plain:
            return true;
        case console::CommandEffect::Kind::ResetsDefaults:
            text = tr("This resets the logger to its defaults.");
            break;
        case console::CommandEffect::Kind::SavesConfig:
            text = tr("This makes the logger keep its present settings for good.");
            break;
        case console::CommandEffect::Kind::ChangesSpeed:
            text =
                effect.port == 2
                    ? tr("This changes the speed of the logger's serial port 2 to %1 bps; the console "
                         "reconnects at the new speed.")
                          .arg(effect.baud)
                    : tr("This changes the speed of the logger's serial port 1 to %1 bps.").arg(effect.baud);
            break;
    }
    text += QLatin1Char('\n') + tr("Send \"%1\"?").arg(FromBytes(console::MaskSecrets(command)));
    if (m_ask) return m_ask(text);
    // Cancel is the default button, so a stray Enter does not send the command.
    return QMessageBox::question(this, tr("Service Console"), text, QMessageBox::Yes | QMessageBox::Cancel,
                                 QMessageBox::Cancel) == QMessageBox::Yes;
}

void CServiceConsole::StepHistory(int direction) {
    QString text = m_command->text();
    if (m_history.Step(direction, text)) m_command->setText(text);
}

}  // namespace brennic::gui

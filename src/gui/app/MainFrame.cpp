#include "gui/app/MainFrame.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QSettings>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>

#include "gui/app/AboutDialog.h"
#include "gui/app/BackupActions.h"
#include "gui/app/FleetActions.h"
#include "gui/app/GoMenu.h"
#include "gui/app/Language.h"
#include "gui/app/ReportActions.h"
#include "gui/console/ServiceConsole.h"
#include "gui/pages/FormLabel.h"
#include "gui/pages/Logo.h"
#include "gui/pages/PageNumbers.h"
#include "gui/shared/CoreTexts.h"
#include "gui/shared/MessagePresenter.h"

namespace brennic::gui {

namespace {

constexpr int kMaxRecentFiles = 4;
constexpr const char* kAppTitle = "BrennicSetup";
const char* const kRecentKey = "RecentFiles";

struct ToolbarButton {
    int page;
    const char* caption;
    int commandId;
    bool hasCommand;
};

// In toolbar order. Pages without a command exist and are bound, but this variant never
// shows them.
constexpr std::array<ToolbarButton, 10> kToolbarButtons{{
    {kAnalogPage, QT_TRANSLATE_NOOP("PageName", "Analog"), 32771, false},
    {kDigitalPage, QT_TRANSLATE_NOOP("PageName", "Digital"), 32772, false},
    {kSerialPage, QT_TRANSLATE_NOOP("PageName", "Serial"), 32773, true},
    {kInternalPage, QT_TRANSLATE_NOOP("PageName", "Internal"), 32775, true},
    {kOutputPage, QT_TRANSLATE_NOOP("PageName", "Output"), 32776, true},
    {kEwsPage, QT_TRANSLATE_NOOP("PageName", "EWS"), 32777, false},
    {kSystemPage, QT_TRANSLATE_NOOP("PageName", "System"), 32778, true},
    {kModemPage, QT_TRANSLATE_NOOP("PageName", "Modem"), 32779, true},
    {kLivePage, QT_TRANSLATE_NOOP("PageName", "LiveView"), 32774, true},
    {kExtraPage, QT_TRANSLATE_NOOP("PageName", "Extra"), 32781, false},
}};

const char* const kAdvancedPagesKey = "View/AdvancedPages";

bool HasToolbarCommand(int page) {
    for (const ToolbarButton& b : kToolbarButtons)
        if (b.page == page) return b.hasCommand;
    return false;
}

QAction* MakeAction(QObject* parent, const QString& text, const char* objectName, const QString& tip = {}) {
    auto* action = new QAction(text, parent);
    action->setObjectName(QString::fromLatin1(objectName));
    action->setStatusTip(tip);
    return action;
}

}  // namespace

CMainFrame::CMainFrame(CArdvelSetupDoc& doc, MessagePresenter& messages, QWidget* parent)
    : QMainWindow(parent), m_doc(doc), m_messages(messages), m_pageContext{doc, *this, messages} {
    setWindowIcon(AppIcon());
    m_stack = new QStackedWidget(this);
    setCentralWidget(m_stack);
    CreateActions();
    CreateToolBar();
    CreateStatusBar();
    resize(1024, 600);
    RestoreWindowState();
    UpdateTitle();
}

CMainFrame::~CMainFrame() = default;

void CMainFrame::CreateActions() {
    CreateMenus();
}

void CMainFrame::CreateMenus() {
    m_fileMenu = menuBar()->addMenu(tr("&File"));
    QAction* newAction = MakeAction(this, tr("&New"), "ID_FILE_NEW", tr("Create a new document"));
    newAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
    connect(newAction, &QAction::triggered, this, [this] { FileNew(); });
    QAction* openAction = MakeAction(this, tr("&Open..."), "ID_FILE_OPEN", tr("Open an existing document"));
    openAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    connect(openAction, &QAction::triggered, this, [this] { FileOpen(); });
    QAction* saveAction = MakeAction(this, tr("&Save"), "ID_FILE_SAVE", tr("Save the active document"));
    saveAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    connect(saveAction, &QAction::triggered, this, [this] { FileSave(); });
    QAction* saveAsAction = MakeAction(this, tr("Save &As..."), "ID_FILE_SAVE_AS",
                                       tr("Save the active document with a new name"));
    connect(saveAsAction, &QAction::triggered, this, [this] { FileSaveAs(); });
    QAction* printAction = MakeAction(this, tr("&Print...\tCtrl+P"), "ID_FILE_PRINT");
    QAction* previewAction = MakeAction(this, tr("Print Pre&view"), "ID_FILE_PRINT_PREVIEW");
    QAction* printSetupAction = MakeAction(this, tr("P&rint Setup..."), "ID_FILE_PRINT_SETUP",
                                           tr("Change the printer and printing options"));
    connect(printSetupAction, &QAction::triggered, this, &CMainFrame::PrintSetup);
    m_exitAction = MakeAction(this, tr("E&xit"), "ID_APP_EXIT", tr("Quit the application"));
    connect(m_exitAction, &QAction::triggered, this, &QWidget::close);

    m_fileMenu->addActions({newAction, openAction, saveAction, saveAsAction});
    m_fileMenu->addSeparator();
    m_fileMenu->addActions({printAction, previewAction, printSetupAction});
    m_reportActions =
        new ReportActions(*this, m_doc, m_messages, [this]() -> QPrinter& { return Printer(); });
    m_reportActions->AddFileItems(m_fileMenu, printAction, previewAction);
    m_backupActions = new BackupActions(*this, m_doc, m_messages);
    m_backupActions->AddFileItems(m_fileMenu, printAction);
    m_fleetActions = new FleetActions(*this, m_doc);
    m_fleetActions->AddFileItems(m_fileMenu, printAction);
    m_recentSeparator = m_fileMenu->addSeparator();
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(m_exitAction);
    RebuildRecentMenu();

    QMenu* editMenu = menuBar()->addMenu(tr("&Edit"));
    const std::array<std::pair<const char*, const char*>, 4> editItems{
        {{QT_TR_NOOP("&Undo\tCtrl+Z"), "ID_EDIT_UNDO"},
         {QT_TR_NOOP("Cu&t\tCtrl+X"), "ID_EDIT_CUT"},
         {QT_TR_NOOP("&Copy\tCtrl+C"), "ID_EDIT_COPY"},
         {QT_TR_NOOP("&Paste\tCtrl+V"), "ID_EDIT_PASTE"}}};
    for (const auto& [text, name] : editItems) {
        // Shown without a key binding: the edit fields keep their own Ctrl+C and friends.
        QAction* a = MakeAction(this, tr(text), name);
        a->setEnabled(false);
        editMenu->addAction(a);
        if (a->objectName() == QLatin1String("ID_EDIT_UNDO")) editMenu->addSeparator();
    }

    QMenu* viewMenu = menuBar()->addMenu(tr("&View"));
    QAction* toolbarAction =
        MakeAction(this, tr("&Toolbar"), "ID_VIEW_TOOLBAR", tr("Show or hide the toolbar"));
    toolbarAction->setCheckable(true);
    toolbarAction->setChecked(true);
    QAction* statusAction =
        MakeAction(this, tr("&Status Bar"), "ID_VIEW_STATUS_BAR", tr("Show or hide the status bar"));
    statusAction->setCheckable(true);
    statusAction->setChecked(true);
    viewMenu->addActions({toolbarAction, statusAction});
    CreateAdvancedPagesAction(viewMenu);
    m_backupActions->AddViewItems(viewMenu);
    viewMenu->addSeparator();
    AddLanguageMenu(viewMenu, statusBar());
    connect(toolbarAction, &QAction::toggled, this, [this](bool on) { m_toolBar->setVisible(on); });
    connect(statusAction, &QAction::toggled, this, [this](bool on) { statusBar()->setVisible(on); });
    connect(viewMenu, &QMenu::aboutToShow, this, [this, toolbarAction, statusAction] {
        toolbarAction->setChecked(m_toolBar->isVisible());
        statusAction->setChecked(statusBar()->isVisible());
    });

    std::vector<GoMenu::Entry> pages;
    for (const ToolbarButton& b : kToolbarButtons)
        pages.push_back({b.page, PageCaption(b.caption), b.hasCommand});
    m_goMenu = new GoMenu(menuBar()->addMenu(tr("&Go")), pages, [this](int page) { SwitchView(page); });
    m_goMenu->SetAdvanced(m_advancedPages->isChecked());

    QMenu* toolsMenu = menuBar()->addMenu(tr("&Tools"));
    toolsMenu->setObjectName(QStringLiteral("ToolsMenu"));
    QAction* consoleAction = MakeAction(this, tr("Service &Console..."), "ID_TOOLS_SERVICE_CONSOLE",
                                        tr("Talk to the logger in service mode, command by command"));
    connect(consoleAction, &QAction::triggered, this, &CMainFrame::ShowServiceConsole);
    toolsMenu->addAction(consoleAction);
    m_backupActions->AddToolsItems(toolsMenu);

    QMenu* helpMenu = menuBar()->addMenu(tr("&Help"));
    m_fleetActions->AddToolsItems(menuBar(), helpMenu);
    QAction* aboutAction = MakeAction(this, tr("&About BrennicSetup..."), "ID_APP_ABOUT",
                                      tr("Display program information, version number and copyright"));
    connect(aboutAction, &QAction::triggered, this, &CMainFrame::ShowAbout);
    helpMenu->addAction(aboutAction);
}

void CMainFrame::CreateAdvancedPagesAction(QMenu* viewMenu) {
    m_advancedPages = MakeAction(this, tr("&Advanced Pages"), "ID_VIEW_ADVANCED_PAGES",
                                 tr("Reach the analog, digital, early-warning and extra settings pages"));
    m_advancedPages->setCheckable(true);
    m_advancedPages->setChecked(QSettings().value(kAdvancedPagesKey, false).toBool());
    viewMenu->addSeparator();
    viewMenu->addAction(m_advancedPages);
    connect(m_advancedPages, &QAction::toggled, this, &CMainFrame::ApplyAdvancedPages);
}

void CMainFrame::SetAdvancedPages(bool on) {
    m_advancedPages->setChecked(on);
}

void CMainFrame::ApplyAdvancedPages(bool on) {
    QSettings().setValue(kAdvancedPagesKey, on);
    for (const ToolbarButton& b : kToolbarButtons)
        if (!b.hasCommand) m_pageButtons[static_cast<size_t>(b.page - 1)]->setEnabled(on);
    m_goMenu->SetAdvanced(on);
    // Without its button a page is left for the one the window normally starts on.
    if (!on && m_activePage && !HasToolbarCommand(m_activePage->PageNumber())) SwitchView(kSerialPage);
}

void CMainFrame::CreateToolBar() {
    m_toolBar = new QToolBar(tr("Toolbar"), this);
    m_toolBar->setObjectName(QStringLiteral("MainToolBar"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_toolBar->setMovable(true);
    m_toolBar->setFloatable(true);
    m_toolBar->setAllowedAreas(Qt::AllToolBarAreas);
    m_pageActions = new QActionGroup(this);
    m_pageActions->setExclusive(true);
    for (size_t i = 0; i < kToolbarButtons.size(); ++i) {
        const ToolbarButton& b = kToolbarButtons[i];
        // The action is whole before the tool bar takes it: every change after that has the
        // tool bar update its button.
        auto* a = new QAction(PageCaption(b.caption), m_toolBar);
        a->setObjectName(QStringLiteral("ID_%1").arg(b.commandId));
        a->setCheckable(true);
        a->setToolTip(PageCaption(b.caption));
        a->setEnabled(b.hasCommand || m_advancedPages->isChecked());
        m_pageActions->addAction(a);
        if (i > 0) m_toolBar->addSeparator();
        m_toolBar->addAction(a);
        const int page = b.page;
        // A button without a command of its own stays disabled unless Advanced Pages is on.
        connect(a, &QAction::triggered, this, [this, page] { SwitchView(page); });
        m_pageButtons[static_cast<size_t>(page - 1)] = a;
    }
    addToolBar(Qt::TopToolBarArea, m_toolBar);
}

void CMainFrame::CreateStatusBar() {
    m_statusText = new FormLabel(tr("Ready"), this);
    m_statusText->setObjectName(QStringLiteral("StatusText"));
    statusBar()->addWidget(m_statusText, 1);
    // The lock-key states are not something a portable toolkit can read on every Linux
    // desktop; the panes keep their place and captions, shown dimmed.
    for (const char* key : {"CAP", "NUM", "SCRL"}) {
        auto* pane = new FormLabel(QString::fromLatin1(key), this);
        pane->setObjectName(QStringLiteral("Indicator%1").arg(QString::fromLatin1(key)));
        pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        pane->setAlignment(Qt::AlignCenter);
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(QStringLiteral("SCRL")) + 12);
        pane->setEnabled(false);
        statusBar()->addPermanentWidget(pane);
    }
}

QString CMainFrame::StatusText() const {
    return m_statusText->text();
}

void CMainFrame::TransferStarted(uint32_t bit) {
    QString note;
    switch (bit) {
        case kRetrieveBit:
            note = tr("Retrieving the configuration from the logger...");
            break;
        case kSendBit:
            note = tr("Sending the configuration to the logger...");
            break;
        case kSetDefaultBit:
            note = tr("Resetting the logger to its default configuration...");
            break;
        default:
            return;
    }
    NoteTransfer(note);
}

void CMainFrame::NoteTransfer(const QString& note) {
    m_statusText->setText(note);
    m_transferNoted = true;
}

void CMainFrame::OnSendEnded() { m_backupActions->SendEnded(); }

void CMainFrame::OnOperationEnded(uint32_t /*bit*/) {
    // A transfer that ended well may have left the configuration clean.
    UpdateTitle();
    if (!m_transferNoted || m_doc.IsTransferRunning()) return;
    m_transferNoted = false;
    m_statusText->setText(tr("Ready"));
}

// ---- file commands ----

bool CMainFrame::FileNew() {
    // Refused without a word while a transfer or the live reading runs.
    if (!m_doc.IsLinkIdle()) return false;
    if (!SaveModified()) return false;
    if (!m_doc.OnNewDocument()) return false;
    m_currentPath.clear();
    InitialUpdateAllPages();
    UpdateTitle();
    return true;
}

bool CMainFrame::OpenFile(const QString& path) {
    const std::string file = path.toStdString();
    FileResult result = m_doc.OpenFile(file);
    if (!result.Ok()) {
        if (result.status == FileResult::Status::Failed) RemoveRecentFile(path);
        ShowError(CoreText(result.message));
        return false;
    }
    m_currentPath = QFileInfo(path).absoluteFilePath();
    InitialUpdateAllPages();
    AddRecentFile(m_currentPath);
    UpdateTitle();
    return true;
}

bool CMainFrame::SaveFile(const QString& path) {
    const std::string file = path.toStdString();
    FileResult result = m_doc.SaveFile(file);
    if (!result.Ok()) {
        // The document writes beside the file and renames, so the old file is intact.
        ShowError(tr("%1 was not saved.\n%2").arg(QFileInfo(path).fileName(), CoreText(result.message)));
        return false;
    }
    m_currentPath = QFileInfo(path).absoluteFilePath();
    AddRecentFile(m_currentPath);
    UpdateTitle();
    return true;
}

bool CMainFrame::FileOpen() {
    if (!SaveModified()) return false;
    QString path = AskForFile(FileDialogKind::Open);
    return !path.isEmpty() && OpenFile(path);
}

bool CMainFrame::FileSave() {
    if (m_currentPath.isEmpty()) return FileSaveAs();
    return SaveFile(m_currentPath);
}

bool CMainFrame::FileSaveAs() {
    QString path = AskForFile(FileDialogKind::SaveAs);
    return !path.isEmpty() && SaveFile(path);
}

bool CMainFrame::OpenRecentFile(const QString& path) {
    return SaveModified() && OpenFile(path);
}

bool CMainFrame::SaveModified() {
    if (!m_doc.IsModified()) return true;
    switch (
        m_messages.AskToSave(QString::fromLatin1(kAppTitle), tr("Save changes to %1?").arg(DocumentName()))) {
        case SaveAnswer::Save:
            // A cancelled file chooser or a failed save keeps the changes, and the action.
            return FileSave();
        case SaveAnswer::Discard:
            return true;
        case SaveAnswer::Cancel:
            break;
    }
    return false;
}

bool CMainFrame::OpenRecord(const std::string& json) {
    if (!SaveModified()) return false;
    FileResult result = m_doc.OpenRecord(json);
    if (!result.Ok()) {
        ShowError(CoreText(result.message));
        return false;
    }
    m_currentPath.clear();
    InitialUpdateAllPages();
    UpdateTitle();
    statusBar()->showMessage(
        tr("The records never hold the PIN and passwords: they are empty. Enter them before a send."));
    return true;
}

void CMainFrame::MarkModified() {
    m_doc.SetModifiedFlag();
    UpdateTitle();
}

QString CMainFrame::AskForFile(FileDialogKind kind) {
    if (m_chooseFile) return m_chooseFile(kind);
    const QString dir = m_currentPath.isEmpty() ? QString() : QFileInfo(m_currentPath).absolutePath();
    QFileDialog dialog(this, kind == FileDialogKind::Open ? tr("Open") : tr("Save As"), dir,
                       FileFilterText(kConfigurationFileFilter));
    if (kind == FileDialogKind::Open) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QString::fromLatin1(kSetupFileSuffix));
        if (!m_currentPath.isEmpty()) dialog.selectFile(m_currentPath);
        connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
            const QString snapshots = QStringLiteral("*.") + QString::fromLatin1(kSnapshotSuffix);
            dialog.setDefaultSuffix(QString::fromLatin1(filter.contains(snapshots) ? kSnapshotSuffix : kSetupFileSuffix));
        });
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

void CMainFrame::ShowError(const QString& text) {
    m_messages.ShowModal(CoreText(kErrorCaption), text, BoxIcon::Error);
}

QString CMainFrame::DocumentName() const {
    return m_currentPath.isEmpty() ? tr("Untitled") : QFileInfo(m_currentPath).fileName();
}

void CMainFrame::UpdateTitle() {
    // The star is part of the text rather than Qt's "[*]" mark, so the title reads the
    // same wherever it is read.
    const QString name = DocumentName() + (m_doc.IsModified() ? QStringLiteral("*") : QString());
    setWindowTitle(QStringLiteral("%1 - %2").arg(name, QString::fromLatin1(kAppTitle)));
}

// ---- recent files ----

QStringList CMainFrame::RecentFiles() const {
    return QSettings().value(kRecentKey).toStringList();
}

void CMainFrame::AddRecentFile(const QString& path) {
    QStringList files = RecentFiles();
    files.removeAll(path);
    files.prepend(path);
    while (files.size() > kMaxRecentFiles) files.removeLast();
    QSettings().setValue(kRecentKey, files);
    RebuildRecentMenu();
}

void CMainFrame::RemoveRecentFile(const QString& path) {
    QStringList files = RecentFiles();
    if (files.removeAll(QFileInfo(path).absoluteFilePath()) + files.removeAll(path) == 0) return;
    QSettings().setValue(kRecentKey, files);
    RebuildRecentMenu();
}

void CMainFrame::RebuildRecentMenu() {
    for (QAction* a : m_recentActions) {
        // The action being triggered may be one of these: it goes once its signal is done.
        m_fileMenu->removeAction(a);
        a->setObjectName(QString());
        a->deleteLater();
    }
    m_recentActions.clear();
    const QStringList files = RecentFiles();
    QAction* before = m_fileMenu->actions().value(m_fileMenu->actions().indexOf(m_recentSeparator) + 1);
    if (files.isEmpty()) {
        QAction* none = MakeAction(this, tr("Recent File"), "ID_FILE_MRU_FILE1");
        none->setEnabled(false);
        m_fileMenu->insertAction(before, none);
        m_recentActions.append(none);
        return;
    }
    for (int i = 0; i < files.size(); ++i) {
        const QString path = files[i];
        auto* a = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(path).fileName()), this);
        a->setObjectName(QStringLiteral("ID_FILE_MRU_FILE%1").arg(i + 1));
        a->setStatusTip(path);
        a->setData(path);
        connect(a, &QAction::triggered, this, [this, path] { OpenRecentFile(path); });
        m_fileMenu->insertAction(before, a);
        m_recentActions.append(a);
    }
}

// ---- the rest of the menu ----

void CMainFrame::ShowAbout() {
    AboutDialog about(this);
    about.exec();
}

QPrinter& CMainFrame::Printer() {
    if (!m_printer) m_printer = std::make_unique<QPrinter>();
    return *m_printer;
}

void CMainFrame::PrintSetup() {
    QPageSetupDialog dialog(&Printer(), this);
    dialog.exec();
}

void CMainFrame::RestoreWindowState() {
    QSettings settings;
    restoreGeometry(settings.value("MainFrame/Geometry").toByteArray());
    restoreState(settings.value("MainFrame/State").toByteArray());
    statusBar()->setVisible(settings.value("MainFrame/StatusBar", true).toBool());
}

void CMainFrame::SaveWindowState() {
    QSettings settings;
    settings.setValue("MainFrame/Geometry", saveGeometry());
    settings.setValue("MainFrame/State", saveState());
    settings.setValue("MainFrame/StatusBar", statusBar()->isVisible());
}

CServiceConsole& CMainFrame::ServiceConsole() {
    if (!m_serviceConsole)
        m_serviceConsole = new CServiceConsole(m_doc, this);
    return *m_serviceConsole;
}

void CMainFrame::ShowServiceConsole() {
    CServiceConsole& console = ServiceConsole();
    console.show();
    console.raise();
    console.activateWindow();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (!SaveModified()) {
        event->ignore();
        return;
    }
    if (m_serviceConsole) m_serviceConsole->close();
    SaveWindowState();
    event->accept();
    emit closed();
}

}  // namespace brennic::gui

// The main window's menus and toolbar: every command with its id, in the design's order.

#include <QAction>
#include <QActionGroup>
#include <QMenuBar>
#include <QSettings>
#include <QStatusBar>
#include <QToolBar>
#include <array>
#include <utility>

#include "core/model/PageCaptions.h"
#include "gui/app/BackupActions.h"
#include "gui/app/FleetActions.h"
#include "gui/app/GoMenu.h"
#include "gui/app/Language.h"
#include "gui/app/MainFrame.h"
#include "gui/app/MenuAction.h"
#include "gui/app/ReportActions.h"
#include "gui/pages/PageNumbers.h"
#include "gui/shared/CoreTexts.h"

namespace brennic::gui {

namespace {

// The page number counts from 1 and serves, less one, as the index into m_pageButtons. The command
// id only forms the action's object name. A false hasCommand marks a page whose button and Go item
// depend on Advanced Pages.
struct ToolbarButton {
    int page;
    const char* caption;
    int commandId;
    bool hasCommand;
};

// In toolbar order. Pages without a command exist and are bound, but this variant never
// shows them.
constexpr std::array<ToolbarButton, 10> kToolbarButtons{{
    {kAnalogPage, captions::kAnalogPageName, 32771, false},
    {kDigitalPage, captions::kDigitalPageName, 32772, false},
    {kSerialPage, captions::kSerialPageName, 32773, true},
    {kInternalPage, captions::kInternalPageName, 32775, true},
    {kOutputPage, captions::kOutputPageName, 32776, true},
    {kEwsPage, captions::kEwsPageName, 32777, false},
    {kSystemPage, captions::kSystemPageName, 32778, true},
    {kModemPage, captions::kModemPageName, 32779, true},
    {kLivePage, captions::kLivePageName, 32774, true},
    {kExtraPage, captions::kExtraPageName, 32781, false},
}};

const char* const kAdvancedPagesKey = "View/AdvancedPages";

// A page number missing from the table counts as having no command.
bool HasToolbarCommand(int page) {
    for (const ToolbarButton& b : kToolbarButtons)
        if (b.page == page) return b.hasCommand;
    return false;
}

}  // namespace

// Runs before the tool bar exists, so nothing called directly from here may use m_toolBar or
// m_pageButtons; the handlers that do so run later, when their action fires. The backup and fleet
// helpers are made with the File menu and used again for the later menus, so they must stay ahead
// of those.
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
    // The text after the tab is only displayed in the menu's shortcut column and binds no key.
    // This action and the preview are not connected here but handed to ReportActions below.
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
    // The printer is passed as a function, so building the menu does not make one; it is made when
    // the function is first called.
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
    // QT_TR_NOOP only marks the texts for the translation files; the lookup is the tr() call in
    // the loop.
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
    // Checked before toggled is connected below. The other way round, this call would run the
    // handler while m_toolBar is still null.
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
    // The bars can be shown or hidden without these items, for one when the window's state is
    // restored, so the check marks are read afresh each time the menu opens. A mark that changes
    // here does emit toggled, but the handler then sets the visibility the bar already has.
    connect(viewMenu, &QMenu::aboutToShow, this, [this, toolbarAction, statusAction] {
        toolbarAction->setChecked(m_toolBar->isVisible());
        statusAction->setChecked(statusBar()->isVisible());
    });

    // hasCommand becomes the entry's "always", so the Go menu and the tool bar follow the same
    // table.
    std::vector<GoMenu::Entry> pages;
    for (const ToolbarButton& b : kToolbarButtons)
        pages.push_back({b.page, PageCaption(b.caption), b.hasCommand});
    m_goMenu = new GoMenu(menuBar()->addMenu(tr("&Go")), pages, [this](int page) { SwitchView(page); });
    // Needs the Advanced Pages action made above. With it off the shown pages are serial,
    // internal, output, system, modem and live, on Ctrl+1 to Ctrl+6; with it on analog takes
    // Ctrl+1 and serial moves to Ctrl+3.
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
    // The stored state is set before the signal is connected. ApplyAdvancedPages uses the page
    // buttons and the Go menu, and neither exists at this point; CreateMenus and CreateToolBar
    // read the check mark themselves when they make them.
    m_advancedPages->setChecked(QSettings().value(kAdvancedPagesKey, false).toBool());
    viewMenu->addSeparator();
    viewMenu->addAction(m_advancedPages);
    connect(m_advancedPages, &QAction::toggled, this, &CMainFrame::ApplyAdvancedPages);
}

// Goes through the action, so the menu's mark, the setting, the buttons and the Go menu change
// together. Setting the state it already has emits no signal and does nothing.
void CMainFrame::SetAdvancedPages(bool on) {
    m_advancedPages->setChecked(on);
}

// Runs on each change of the check mark, whether by the user or by SetAdvancedPages. Turned off
// while the analog page is shown, it disables that page's button, renumbers the Go menu and
// switches to the serial page; SwitchView stores the analog page's fields before leaving. Before
// the first switch there is no active page and the view stays as it is.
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
    // The window's stored state finds the tool bar by this name; under another name a saved
    // position would no longer be applied.
    m_toolBar->setObjectName(QStringLiteral("MainToolBar"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_toolBar->setMovable(true);
    m_toolBar->setFloatable(true);
    m_toolBar->setAllowedAreas(Qt::AllToolBarAreas);
    // As the group is exclusive, checking one page's button unchecks the former one, and
    // SwitchView only has to check the new page's.
    m_pageActions = new QActionGroup(this);
    m_pageActions->setExclusive(true);
    for (size_t i = 0; i < kToolbarButtons.size(); ++i) {
        const ToolbarButton& b = kToolbarButtons[i];
        // The action is whole before the tool bar takes it: every change after that has the
        // tool bar update its button.
        auto* a = new QAction(PageCaption(b.caption), m_toolBar);
        // The serial page's action, for example, is named "ID_32773".
        a->setObjectName(QStringLiteral("ID_%1").arg(b.commandId));
        a->setCheckable(true);
        a->setToolTip(PageCaption(b.caption));
        // The same rule ApplyAdvancedPages keeps up later, applied here to the state loaded from
        // the settings.
        a->setEnabled(b.hasCommand || m_advancedPages->isChecked());
        m_pageActions->addAction(a);
        if (i > 0) m_toolBar->addSeparator();
        m_toolBar->addAction(a);
        // The click is taken from triggered, not toggled: SwitchView checks the button itself, and
        // with toggled that would call it a second time.
        const int page = b.page;
        // A button without a command of its own stays disabled unless Advanced Pages is on.
        connect(a, &QAction::triggered, this, [this, page] { SwitchView(page); });
        // Filed by page number rather than by place in the tool bar, because SwitchView and
        // ApplyAdvancedPages look buttons up by page. All ten places must be filled before a page
        // is switched to, as the pointers are used without a null check.
        m_pageButtons[static_cast<size_t>(page - 1)] = a;
    }
    addToolBar(Qt::TopToolBarArea, m_toolBar);
}

}  // namespace brennic::gui

#pragma once

// The main window: menu, toolbar, status bar, the ten pages (one shown at a time) and
// the file commands. Configuration work is the document's; this class only routes.

#include <QMainWindow>
#include <array>
#include <functional>
#include <memory>

#include "core/document/ArdvelSetupDoc.h"
#include "gui/pages/PageView.h"

class QAction;
class QPrinter;
class QActionGroup;
class QLabel;
class QMenu;
class QStackedWidget;
class QToolBar;

namespace brennic::gui {

class BackupActions;
class CServiceConsole;
class FleetActions;
class GoMenu;
class MessagePresenter;
class ReportActions;

class CMainFrame : public QMainWindow, public PageSite {
    Q_OBJECT
public:
    enum class FileDialogKind { Open, SaveAs };
    using FileChooser = std::function<QString(FileDialogKind)>;

    CMainFrame(CArdvelSetupDoc& doc, MessagePresenter& messages, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // ---- calls of the document's host ----
    void CreatePageViews();
    void SaveActivePage();
    void ReportProgress(int position);
    // A retrieve or set-default has ended: reload the shown page, update all pages.
    void OnTransferEnded();
    // A transfer or the live reading has freed the link (its link bit).
    void OnOperationEnded(uint32_t bit);
    // The document's own send ended (not a send to several loggers): its record's note.
    void OnSendEnded();
    // Shows what a transfer is doing in the status bar until the operations end ("Ready").
    void NoteTransfer(const QString& note);

    // ---- PageSite ----
    CPageView* ActivePage() const override { return m_activePage; }
    void ApplyDeviceProfile() override;
    void RequestSerialPage() override;
    void TransferStarted(uint32_t bit) override;
    void PageEdited() override { UpdateTitle(); }
    // Asks "Save changes to <name>?" while the document holds unsaved changes: Save saves
    // (Save As for an untitled document), Discard goes on, Cancel stops. True when the
    // action that asked may go on: nothing to save, saved, or discarded.
    bool SaveModified() override;

    // ---- pages ----
    void SwitchView(int pageNumber);
    void UpdateAllViews();
    void InitialUpdateAllPages();
    // The page by number, made now if it was not needed before.
    CPageView* Page(int pageNumber);

    // ---- file commands; errors are shown, the result says whether it happened ----
    bool FileNew();
    bool OpenFile(const QString& path);
    bool SaveFile(const QString& path);
    bool FileOpen();
    bool FileSave();
    bool FileSaveAs();
    // A recent file, after asking about unsaved changes.
    bool OpenRecentFile(const QString& path);
    // Marks changes the pages did not make (a configuration restored into them).
    void MarkModified();
    // A logger's record into the pages (Logger History's Open This Configuration); asks
    // to save changes first. The configuration is then in no file.
    bool OpenRecord(const std::string& json);
    QString CurrentPath() const { return m_currentPath; }
    QStringList RecentFiles() const;
    // Tests answer the file dialogs themselves.
    void SetFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

    // The status-bar message pane ("Ready" when idle).
    QString StatusText() const;

    // View > Advanced Pages: the toolbar also reaches the analog, digital, early-warning
    // and extra pages. Remembered between runs.
    void SetAdvancedPages(bool on);

    // Backups, restore and the comparisons (their menu items and dialogs).
    BackupActions& Backups() const { return *m_backupActions; }
    FleetActions& Fleet() const { return *m_fleetActions; }
    // File > Print, Print Preview and Export Report.
    ReportActions& Reports() const { return *m_reportActions; }
    // The printer of Print Setup, Print and the report's paper, made at its first use.
    QPrinter& Printer();

    // Tools > Service Console: the console window, made at its first use.
    CServiceConsole& ServiceConsole();
    void ShowServiceConsole();

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateMenus();
    void CreateToolBar();
    CPageView* MakePage(int pageNumber);
    void CreateAdvancedPagesAction(QMenu* viewMenu);
    void ApplyAdvancedPages(bool on);
    void CreateStatusBar();
    void UpdateTitle();
    // The file's name, or "Untitled".
    QString DocumentName() const;
    void AddRecentFile(const QString& path);
    void RemoveRecentFile(const QString& path);
    void RebuildRecentMenu();
    void ShowError(const QString& text);
    QString AskForFile(FileDialogKind kind);
    void ShowAbout();
    void PrintSetup();
    void RestoreWindowState();
    void SaveWindowState();

    CArdvelSetupDoc& m_doc;
    MessagePresenter& m_messages;
    PageContext m_pageContext;
    std::array<CPageView*, 10> m_pages{};
    CPageView* m_activePage = nullptr;
    bool m_pagesSetUp = false;
    QStackedWidget* m_stack = nullptr;
    QString m_currentPath;
    FileChooser m_chooseFile;

    QMenu* m_fileMenu = nullptr;
    QAction* m_recentSeparator = nullptr;
    QList<QAction*> m_recentActions;
    QAction* m_exitAction = nullptr;
    QToolBar* m_toolBar = nullptr;
    QAction* m_advancedPages = nullptr;
    GoMenu* m_goMenu = nullptr;
    QActionGroup* m_pageActions = nullptr;
    std::array<QAction*, 10> m_pageButtons{};
    QLabel* m_statusText = nullptr;
    bool m_transferNoted = false;  // the status bar tells of a running transfer
    // Made at the first Print Setup: a printer loads the print system's plugin and its
    // libraries, which a start-up need not wait for.
    std::unique_ptr<QPrinter> m_printer;
    BackupActions* m_backupActions = nullptr;
    CServiceConsole* m_serviceConsole = nullptr;
    FleetActions* m_fleetActions = nullptr;
    ReportActions* m_reportActions = nullptr;
};

}  // namespace brennic::gui

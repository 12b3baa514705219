// The main window's page stack: pages made when first needed, switching between them,
// and refreshing them from the store.

#include <QAction>
#include <QScrollArea>
#include <QStackedWidget>

#include "core/model/ShownSettings.h"
#include "gui/app/BackupActions.h"
#include "gui/app/MainFrame.h"
#include "gui/live/LiveView.h"
#include "gui/pages/AnalogView.h"
#include "gui/pages/DigitalView.h"
#include "gui/pages/EwsView.h"
#include "gui/pages/ExtraView.h"
#include "gui/pages/InternalView.h"
#include "gui/pages/ModemView.h"
#include "gui/pages/OutputView.h"
#include "gui/pages/PageNumbers.h"
#include "gui/pages/SerialView.h"
#include "gui/pages/SystemView.h"

namespace brennic::gui {

void CMainFrame::CreatePageViews() {
    if (m_stack->count() > 0) return;  // created once; New and Open set them up again instead
    // Each page has its place in the stack from the start; a page not made yet holds it
    // with an empty widget, and gets its scroll area when it is made.
    for (int page = 1; page <= kPageCount; ++page) m_stack->addWidget(new QWidget(m_stack));
    // The window is set up on the analog settings and shows the serial page right
    // after. Only the serial page is made now: leaving the analog settings stores them
    // as their page shows them, which the store does without the page
    // (StoreAnalogSettingsAsShown). The other pages are made when first needed; until
    // then they have nothing a refresh could change in the store, and made later they
    // are set up at once.
    Page(kSerialPage);
    m_stack->setCurrentIndex(0);
    m_pageButtons[0]->setChecked(true);
}

CPageView* CMainFrame::MakePage(int pageNumber) {
    switch (pageNumber) {
        case kAnalogPage:
            return new CAnalogView(m_pageContext);
        case kDigitalPage:
            return new CDigitalView(m_pageContext);
        case kSerialPage:
            return new CSerialView(m_pageContext);
        case kInternalPage:
            return new CInternalView(m_pageContext);
        case kOutputPage:
            return new COutputView(m_pageContext);
        case kEwsPage:
            return new CEwsView(m_pageContext);
        case kSystemPage:
            return new CSystemView(m_pageContext);
        case kModemPage:
            return new CModemView(m_pageContext);
        case kLivePage:
            return new CLiveView(m_pageContext);
        case kExtraPage:
            return new CExtraView(m_pageContext);
        default:
            return nullptr;
    }
}

CPageView* CMainFrame::Page(int pageNumber) {
    if (pageNumber < 1 || pageNumber > kPageCount || m_stack->count() < kPageCount) return nullptr;
    CPageView*& page = m_pages[static_cast<size_t>(pageNumber - 1)];
    if (page) return page;
    page = MakePage(pageNumber);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(page);
    QWidget* placeholder = m_stack->widget(pageNumber - 1);
    const bool shown = m_stack->currentWidget() == placeholder;
    m_stack->insertWidget(pageNumber - 1, scroll);
    m_stack->removeWidget(placeholder);
    delete placeholder;
    if (shown) m_stack->setCurrentWidget(scroll);
    // A page made after New or Open gets the set-up the others had then.
    if (m_pagesSetUp) page->OnInitialUpdate();
    return page;
}

void CMainFrame::SaveActivePage() {
    if (m_activePage) {
        m_activePage->UpdateData(true);
    } else if (m_pagesSetUp) {
        // Still on the analog settings the window was set up on.
        auto lock = m_doc.LockStore();
        StoreAnalogSettingsAsShown(m_doc.Store());
    }
}

void CMainFrame::ReportProgress(int position) {
    if (m_activePage) m_activePage->SetProgress(position);
}

void CMainFrame::OnTransferEnded() {
    if (m_activePage) m_activePage->UpdateData(false);
    UpdateAllViews();
    m_backupActions->TransferEnded();
}

void CMainFrame::ApplyDeviceProfile() {
    if (m_activePage) m_activePage->ApplyProfileHere();
}

void CMainFrame::RequestSerialPage() {
    QMetaObject::invokeMethod(
        this, [this] { SwitchView(kSerialPage); }, Qt::QueuedConnection);
}

void CMainFrame::UpdateAllViews() {
    for (CPageView* page : m_pages)
        if (page) page->OnUpdate();
}

void CMainFrame::InitialUpdateAllPages() {
    m_pagesSetUp = true;
    // The user starts on the serial page, once the set-up of every page has run.
    RequestSerialPage();
    for (CPageView* page : m_pages)
        if (page) page->OnInitialUpdate();
}

void CMainFrame::SwitchView(int pageNumber) {
    if (!m_activePage && !m_pagesSetUp) return;
    // Leaving a page always stores it first; a field that cannot be read has shown
    // its message, and the switch goes on.
    SaveActivePage();
    CPageView* next = Page(pageNumber);
    if (!next) return;
    m_activePage = next;
    m_stack->setCurrentIndex(pageNumber - 1);
    m_pageButtons[static_cast<size_t>(pageNumber - 1)]->setChecked(true);
    UpdateAllViews();
    next->UpdateData(false);
}

}  // namespace brennic::gui

#include "pages/AnalogView.h"

#include "pages/PageNumbers.h"

namespace brennic::gui {

CAnalogView::CAnalogView(const PageContext& context, QWidget* parent)
    : CPageView(kAnalogPage, context, parent) {
    BuildForm({});
}

void CAnalogView::OnInitialUpdate() {
    // The analog page is the one shown while the window is set up; the user starts on
    // the serial page, once the set-up of every page has run.
    Site().RequestSerialPage();
    CPageView::OnInitialUpdate();
}

void CAnalogView::OnUpdate() {
    Site().ApplyDeviceProfile();
}

}  // namespace brennic::gui

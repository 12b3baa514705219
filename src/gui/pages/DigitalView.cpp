#include "pages/DigitalView.h"

#include "pages/PageNumbers.h"

namespace brennic::gui {

CDigitalView::CDigitalView(const PageContext& context, QWidget* parent)
    : CPageView(kDigitalPage, context, parent) {
    BuildForm({});
}

void CDigitalView::OnUpdate() {
    Site().ApplyDeviceProfile();
}

}  // namespace brennic::gui

#include "pages/SystemView.h"

#include "pages/PageNumbers.h"

namespace brennic::gui {

CSystemView::CSystemView(const PageContext& context, QWidget* parent)
    : CPageView(kSystemPage, context, parent) {
    BuildForm({});
}

void CSystemView::OnUpdate() {
    UpdateData(false);
    Site().ApplyDeviceProfile();
}

}  // namespace brennic::gui

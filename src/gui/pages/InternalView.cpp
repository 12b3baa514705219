#include "pages/InternalView.h"

#include "pages/PageNumbers.h"

namespace brennic::gui {

CInternalView::CInternalView(const PageContext& context, QWidget* parent)
    : CPageView(kInternalPage, context, parent) {
    BuildForm({});
}

void CInternalView::OnUpdate() {
    UpdateData(false);
    Site().ApplyDeviceProfile();
}

}  // namespace brennic::gui

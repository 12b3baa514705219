#include "pages/EwsView.h"

#include "pages/PageNumbers.h"

namespace brennic::gui {

CEwsView::CEwsView(const PageContext& context, QWidget* parent) : CPageView(kEwsPage, context, parent) {
    BuildForm({});
}

}  // namespace brennic::gui

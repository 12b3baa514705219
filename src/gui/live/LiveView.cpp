#include "live/LiveView.h"

#include "pages/PageNumbers.h"

namespace brennic::gui {

CLiveView::CLiveView(const PageContext& context, QWidget* parent) : CPageView(kLivePage, context, parent) {
    BuildForm({});
}

}  // namespace brennic::gui

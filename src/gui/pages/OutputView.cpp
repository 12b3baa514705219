#include "pages/OutputView.h"

#include "pages/PageNumbers.h"

namespace brennic::gui {

COutputView::COutputView(const PageContext& context, QWidget* parent)
    : CPageView(kOutputPage, context, parent) {
    BuildForm({});
}

}  // namespace brennic::gui

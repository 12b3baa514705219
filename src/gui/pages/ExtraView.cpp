#include "pages/ExtraView.h"

#include "pages/PageNumbers.h"

namespace brennic::gui {

CExtraView::CExtraView(const PageContext& context, QWidget* parent) : CPageView(kExtraPage, context, parent) {
    BuildForm({});
}

}  // namespace brennic::gui

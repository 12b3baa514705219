#include "gui/pages/OutputView.h"

#include <QComboBox>
#include <QSignalBlocker>

#include "core/model/OutputLinks.h"
#include "gui/pages/PageNumbers.h"

namespace brennic::gui {

namespace {

QStringList PolyItems() {
    QStringList items;
    for (int p = 1; p <= kPolynomialCount; ++p) items << QStringLiteral("P%1").arg(p);
    return items;
}

GroupDef OutputGroup() {
    GroupDef g = CaptionedGroup(captions::kOutput);
    // The device profile hides the VECT column by its heading's id.
    g.headings[4].id = kVectHeadingId;
    const QStringList polys = PolyItems();
    for (size_t k = 0; k < kOutputRows.size(); ++k) {
        const OutputRowIds& r = kOutputRows[k];
        g.rows.push_back({RowLabel(captions::kOutput, k),
                          0,
                          {Wide(Combo(r.input, {}), 12), Check(r.min), Check(r.max), Check(r.sdev),
                           Collapsing(Check(r.vect)), Combo(r.poly, polys), Wide(Edit(r.alias), 8)}});
    }
    return g;
}

GroupDef PolynomialGroup() {
    GroupDef g = CaptionedGroup(captions::kPolynomial);
    for (int p = 1; p <= kPolynomialCount; ++p) {
        GridRow row{RowLabel(captions::kPolynomial, static_cast<size_t>(p - 1)), 0, {}};
        // Room for the longest form a coefficient is shown in, such as -1.23457e-05 (its
        // sign, point and exponent letters are narrower than digits).
        for (int i = 0; i < 4; ++i) row.cells.push_back(Wide(Edit(CoefficientId(p, i)), 10));
        g.rows.push_back(std::move(row));
    }
    return g;
}

}  // namespace

COutputView::COutputView(const PageContext& context, QWidget* parent)
    : CPageView(kOutputPage, context, parent) {
    BuildForm({OutputGroup()}, {PolynomialGroup()});
    // The VECT heading leaves with its column, which the device profile always hides.
    if (QWidget* heading = Control(kVectHeadingId)) {
        QSizePolicy policy = heading->sizePolicy();
        policy.setRetainSizeWhenHidden(false);
        heading->setSizePolicy(policy);
    }

    BindingList bindings;
    std::vector<int> tabChain;
    for (int p = 1; p <= kPolynomialCount; ++p) {
        PolynomialEntry& e = Store().Polynomial[static_cast<size_t>(p - 1)];
        bindings.push_back(BindFloat(CoefficientId(p, 0), e.A0));
        bindings.push_back(BindFloat(CoefficientId(p, 1), e.A1));
        bindings.push_back(BindFloat(CoefficientId(p, 2), e.A2));
        bindings.push_back(BindFloat(CoefficientId(p, 3), e.A3));
    }
    for (size_t k = 0; k < kOutputRows.size(); ++k) {
        const OutputRowIds& r = kOutputRows[k];
        OutputChannel& out = Store().Output[k];
        bindings.push_back(BindText(r.input, out.Input));
        bindings.push_back(BindCheck(r.min, out.Min));
        bindings.push_back(BindCheck(r.max, out.Max));
        bindings.push_back(BindCheck(r.sdev, out.SDev));
        bindings.push_back(BindCheck(r.vect, out.Vect));
        bindings.push_back(BindText(r.poly, out.Poly));
        bindings.push_back(BindText(r.alias, out.Alias));
        tabChain.insert(tabChain.end(), {r.input, r.min, r.max, r.sdev, r.vect, r.poly, r.alias});

        const int row = static_cast<int>(k) + 1;
        auto* input = ControlAs<QComboBox>(r.input);
        auto* poly = ControlAs<QComboBox>(r.poly);
        // A load puts the stored text into the field and selects nothing in the list:
        // until the user picks a polynomial the row counts as having picked none.
        poly->setCurrentIndex(-1);
        // Only a pick (mouse or keys on the list) rewrites the channel records; text
        // typed into the field waits for the next save.
        connect(input, &QComboBox::activated, this, [this, row](int index) { OnInputSelected(row, index); });
        connect(poly, &QComboBox::activated, this, [this, row](int index) { OnPolySelected(row, index); });
    }
    // Rows first, as they are read; then the polynomial table.
    for (int p = 1; p <= kPolynomialCount; ++p)
        for (int i = 0; i < 4; ++i) tabChain.push_back(CoefficientId(p, i));
    SetBindings(std::move(bindings));
    SetTabChain(tabChain);
}

void COutputView::OnUpdate() {
    FillInputLists();
}

void COutputView::FillInputLists() {
    std::vector<std::wstring> items;
    std::vector<size_t> selected;
    {
        auto lock = Doc().LockStore();
        items = OutputInputItems(Store());
        for (size_t k = 0; k < kOutputRows.size(); ++k)
            selected.push_back(SelectInputItem(items, Store().Output[k].Input));
    }
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(items.size()));
    for (const std::wstring& item : items) texts << QString::fromStdWString(item);

    for (size_t k = 0; k < kOutputRows.size(); ++k) {
        auto* box = ControlAs<QComboBox>(kOutputRows[k].input);
        // The field keeps the text it shows (the stored Input, or what the user typed):
        // the list's selection only marks the item that text stands for. Showing the
        // item's text instead would store it at the next save, and an Input the list
        // does not know (an analog input, a serial value before the driver table is
        // known) would silently become "0".
        const QString field = box->currentText();
        const QSignalBlocker quiet(box);
        box->clear();
        box->addItems(texts);
        box->setCurrentIndex(static_cast<int>(selected[k]));
        box->setEditText(field);
    }
}

void COutputView::OnInputSelected(int row, int index) {
    const OutputRowIds& r = kOutputRows[static_cast<size_t>(row - 1)];
    auto* input = ControlAs<QComboBox>(r.input);
    auto* poly = ControlAs<QComboBox>(r.poly);
    const std::wstring item = input->itemText(index).toStdWString();
    const std::wstring polyValue =
        poly->currentIndex() >= 0 ? poly->itemText(poly->currentIndex()).toStdWString() : std::wstring(L"P1");
    auto lock = Doc().LockStore();
    ApplyInputPick(Store(), row, item, polyValue);
}

void COutputView::OnPolySelected(int row, int index) {
    auto* poly = ControlAs<QComboBox>(kOutputRows[static_cast<size_t>(row - 1)].poly);
    const std::wstring picked = poly->itemText(index).toStdWString();
    auto lock = Doc().LockStore();
    ApplyPolyPick(Store(), row, picked);
}

}  // namespace brennic::gui

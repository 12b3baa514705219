#include "pages/PageView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <variant>

#include "app/CoreTexts.h"
#include "app/MessagePresenter.h"
#include "check/FieldCheck.h"
#include "check/NumericText.h"
#include "pages/DeviceProfile.h"
#include "pages/EditChecks.h"
#include "pages/FieldComboBox.h"
#include "pages/PageNumbers.h"

namespace brennic::gui {

namespace {

const char* const kPromptCaption = "BrennicSetup";

QString ControlText(const QWidget* w) {
    if (auto* edit = qobject_cast<const QLineEdit*>(w)) return edit->text();
    if (auto* box = qobject_cast<const QComboBox*>(w)) return FieldText(box);
    return {};
}

void SetControlText(QWidget* w, const QString& text) {
    // A loaded field shows the beginning of its text, as a long driver name is known by.
    // A field that already shows the text is not written again: a page is loaded more than
    // once while the window starts, and each write lays the text out anew.
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        if (edit->text() != text) edit->setText(text);
        edit->setCursorPosition(0);
    } else if (auto* box = qobject_cast<QComboBox*>(w)) {
        // The field shows the stored text whether or not the list holds it.
        if (FieldText(box) != text) SetFieldText(box, text);
        if (box->lineEdit()) box->lineEdit()->setCursorPosition(0);
    }
}

std::optional<NumericKind> NumericKindOf(BindKind kind) {
    switch (kind) {
        case BindKind::Int:
            return NumericKind::Int;
        case BindKind::Unsigned:
            return NumericKind::Unsigned;
        case BindKind::Byte:
            return NumericKind::Byte;
        case BindKind::Float:
            return NumericKind::Float;
        default:
            return std::nullopt;
    }
}

// A binding's value on its way between store and control.
struct Value {
    QString text;
    bool checked = false;
};

Value ReadStore(const Binding& b) {
    switch (b.kind) {
        case BindKind::Text:
            return {QString::fromStdWString(*std::get<std::wstring*>(b.field))};
        case BindKind::Check:
            return {{}, *std::get<int32_t*>(b.field) == 1};
        case BindKind::Int:
            return {QString::fromStdWString(FormatInt(*std::get<int32_t*>(b.field)))};
        case BindKind::Unsigned:
            return {QString::fromStdWString(FormatUnsigned(*std::get<uint32_t*>(b.field)))};
        case BindKind::Byte:
            return {QString::fromStdWString(FormatUnsigned(*std::get<uint8_t*>(b.field)))};
        case BindKind::Float:
            return {QString::fromStdWString(FormatFloat(*std::get<float*>(b.field)))};
    }
    return {};
}

using Parsed = std::variant<std::wstring, int32_t, uint32_t, uint8_t, float>;

// nullopt when a numeric field holds no valid number.
std::optional<Parsed> ReadControl(const Binding& b, const QWidget* w) {
    if (b.kind == BindKind::Check) {
        auto* check = qobject_cast<const QCheckBox*>(w);
        return Parsed(int32_t{check && check->isChecked() ? 1 : 0});
    }
    std::wstring text = ControlText(w).toStdWString();
    switch (b.kind) {
        case BindKind::Text:
            return Parsed(std::move(text));
        case BindKind::Int:
            if (auto v = ParseInt(text)) return Parsed(*v);
            return std::nullopt;
        case BindKind::Unsigned:
            if (auto v = ParseUnsigned(text)) return Parsed(*v);
            return std::nullopt;
        case BindKind::Byte:
            if (auto v = ParseByte(text)) return Parsed(*v);
            return std::nullopt;
        case BindKind::Float:
            if (auto v = ParseFloat(text)) return Parsed(*v);
            return std::nullopt;
        case BindKind::Check:
            break;
    }
    return std::nullopt;
}

void WriteStore(const Binding& b, const Parsed& value) {
    std::visit(
        [&](auto* field) {
            using T = std::remove_pointer_t<decltype(field)>;
            if (const T* v = std::get_if<T>(&value)) *field = *v;
        },
        b.field);
}

}  // namespace

CPageView::CPageView(int pageNumber, const PageContext& context, QWidget* parent)
    : QWidget(parent), m_pageNumber(pageNumber), m_context(context), m_pcCom(PcComIdsOfPage(pageNumber)) {}

void CPageView::BuildForm(const std::vector<GroupDef>& groups, const std::vector<GroupDef>& underPcCom) {
    FormBuilder builder(m_controls);
    auto* columns = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    for (const GroupDef& g : groups) left->addWidget(builder.MakeGroup(g, this));
    left->addStretch(1);
    columns->addLayout(left);
    // The PC COM group keeps to the right edge whatever the page holds.
    columns->addStretch(1);
    columns->addLayout(MakeLinkColumn(builder, underPcCom));
    FinishForm();
}

void CPageView::BuildWideForm(const GroupDef& across, const std::vector<GroupDef>& below) {
    FormBuilder builder(m_controls);
    auto* rows = new QVBoxLayout(this);
    rows->addWidget(builder.MakeGroup(across, this), 0, Qt::AlignLeft);
    auto* bottom = new QHBoxLayout;
    for (const GroupDef& g : below) bottom->addWidget(builder.MakeGroup(g, this), 0, Qt::AlignTop);
    bottom->addStretch(1);
    bottom->addLayout(MakeLinkColumn(builder, {}));
    rows->addLayout(bottom);
    rows->addStretch(1);
    FinishForm();
}

QVBoxLayout* CPageView::MakeLinkColumn(FormBuilder& builder, const std::vector<GroupDef>& underPcCom) {
    auto* right = new QVBoxLayout;
    if (m_pcCom) {
        right->addWidget(BuildPcComGroup(builder, *m_pcCom, this), 0, Qt::AlignRight);
        connect(ControlAs<QPushButton>(m_pcCom->send), &QPushButton::clicked, this, &CPageView::OnSend);
        connect(ControlAs<QPushButton>(m_pcCom->retrieve), &QPushButton::clicked, this,
                &CPageView::OnRetrieve);
    }
    for (const GroupDef& g : underPcCom) right->addWidget(builder.MakeGroup(g, this));
    if (m_pageNumber != kExtraPage) {
        ControlDef logo = MakeDef(kLogoId, ControlKind::Logo);
        logo.hidden = true;  // the device profile shows it
        right->addWidget(builder.MakeControl(logo, this), 0,
                         underPcCom.empty() ? Qt::AlignHCenter : Qt::AlignRight);
    }
    right->addStretch(1);
    return right;
}

void CPageView::FinishForm() {
    if (m_pcCom) SetBindings({});
}

void CPageView::SetBindings(BindingList bindings, PcComBindingPlace place) {
    m_bindings = std::move(bindings);
    if (m_pcCom && place == PcComBindingPlace::Appended) {
        BindingList pc = PcComBindings(Store(), *m_pcCom);
        m_bindings.insert(m_bindings.end(), pc.begin(), pc.end());
    }
    SetTabOrderAlongBindings();
    ConnectCheckedEdits();
}

void CPageView::SetTabOrderAlongBindings() {
    QWidget* previous = nullptr;
    auto chain = [&](QWidget* w) {
        if (!w) return;
        if (previous) setTabOrder(previous, w);
        previous = w;
    };
    if (m_tabChain.empty()) {
        for (const Binding& b : m_bindings) chain(Control(b.id));
    } else {
        for (int id : m_tabChain) chain(Control(id));
        // The PC COM group's fields after the page's own.
        for (int id : {kComPortBoxId, kBaudBoxId, m_pcCom ? m_pcCom->setSystemTime : 0}) chain(Control(id));
    }
    if (m_pcCom) {
        chain(Control(m_pcCom->send));
        chain(Control(m_pcCom->retrieve));
    }
}

void CPageView::SetTabChain(const std::vector<int>& ids) {
    m_tabChain = ids;
    SetTabOrderAlongBindings();
}

void CPageView::OnInitialUpdate() {
    UpdateData(false);
    OnUpdate();
    if (m_pcCom) FillComPortBox();
}

bool CPageView::UpdateData(bool save) {
    return DoDataExchange(save);
}

bool CPageView::DoDataExchange(bool save) {
    if (!save) {
        LoadControls();
        return true;
    }
    return SaveControls();
}

void CPageView::LoadControls() {
    // Values are copied out under the lock and shown after it is released: setting a
    // checked field's text may show message boxes, and no box may wait on the lock.
    std::vector<Value> values;
    values.reserve(m_bindings.size());
    {
        auto lock = Doc().LockStore();
        for (const Binding& b : m_bindings) values.push_back(ReadStore(b));
    }
    for (size_t i = 0; i < m_bindings.size(); ++i) {
        QWidget* w = Control(m_bindings[i].id);
        if (!w) continue;
        if (auto* check = qobject_cast<QCheckBox*>(w)) {
            check->setChecked(values[i].checked);
        } else {
            SetControlText(w, values[i].text);
        }
    }
}

bool CPageView::SaveControls() {
    std::vector<Parsed> parsed;
    parsed.reserve(m_bindings.size());
    const Binding* failed = nullptr;
    for (const Binding& b : m_bindings) {
        QWidget* w = Control(b.id);
        if (!w) {
            parsed.emplace_back();  // a binding without its control stores nothing
            continue;
        }
        std::optional<Parsed> value = ReadControl(b, w);
        if (!value) {
            failed = &b;
            break;
        }
        parsed.push_back(std::move(*value));
    }
    {
        auto lock = Doc().LockStore();
        for (size_t i = 0; i < parsed.size(); ++i)
            if (Control(m_bindings[i].id)) WriteStore(m_bindings[i], parsed[i]);
    }
    if (!failed) return true;

    // The bindings before the bad field are stored; it and those after it keep their
    // previous values.
    Messages().ShowModal(kPromptCaption, CoreText(NumericPrompt(*NumericKindOf(failed->kind))),
                         BoxIcon::Warning);
    QWidget* w = Control(failed->id);
    w->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->selectAll();
    if (auto* box = qobject_cast<QComboBox*>(w))
        if (QLineEdit* field = FieldEdit(box)) field->selectAll();
    return false;
}

void CPageView::ConnectCheckedEdits() {
    if (!PageChecksEdits(m_pageNumber)) return;
    for (const Binding& b : m_bindings) {
        auto* edit = qobject_cast<QLineEdit*>(Control(b.id));
        if (!edit || m_editChecks.contains(b.id)) continue;
        const FieldCheck check = CheckOfBinding(Store(), b);
        if (check == FieldCheck::None) continue;
        m_editChecks.insert(b.id, check);
        connect(edit, &QLineEdit::textChanged, this, [this, check, edit] { ReactToEditChange(check, edit); });
    }
}

FieldCheck CPageView::EditCheck(int id) const {
    return m_editChecks.value(id, FieldCheck::None);
}

void CPageView::ReactToEditChange(FieldCheck check, QLineEdit* edit) {
    FieldCheckResult result = ValidateFieldText(check, edit->text().toStdWString());
    for (const std::string& message : result.messages)
        Messages().ShowModal(CoreText(kErrorCaption), CoreText(message), BoxIcon::Error);
    if (!result.faulty) return;
    // Putting the shortened text back changes the field again, which checks it again.
    QString text = edit->text();
    text.chop(1);
    edit->setText(text);
    edit->setCursorPosition(static_cast<int>(text.size()));
}

void CPageView::FillComPortBox() {
    auto* box = ControlAs<QComboBox>(kComPortBoxId);
    if (!box) return;
    QStringList names;
    QString stored;
    {
        auto lock = Doc().LockStore();
        const PcLink& pc = Store().Pc;
        for (int n = 0; n < kComPortSlots; ++n)
            if (pc.ComPortAvailable[static_cast<size_t>(n)] == 1) names << QStringLiteral("COM%1").arg(n);
        for (const std::wstring& device : pc.SerialDevices) names << QString::fromStdWString(device);
        stored = QString::fromStdWString(pc.PcComPort);
    }
    ClearList(box);
    for (const QString& name : names) AddListItem(box, name);
    AddComPortHints(box);
    if (stored.isEmpty()) {
        if (box->count() > 0) box->setCurrentIndex(0);
        SetFieldText(box, box->count() > 0 ? box->itemText(0) : QString());
    } else {
        SetFieldText(box, stored);
    }
}

bool CPageView::SetProgress(int position) {
    if (!m_pcCom) return false;
    auto* bar = ControlAs<QProgressBar>(m_pcCom->progress);
    if (!bar) return false;
    bar->setValue(position);
    return true;
}

void CPageView::ApplyProfileHere() {
    const PageProfile& profile = ProfileOfPage(m_pageNumber);
    if (profile.showLogo)
        if (QWidget* logo = Control(kLogoId)) logo->setVisible(true);

    auto run = [this](const std::vector<FixedStep>& steps) {
        for (const FixedStep& step : steps) {
            for (int id : step.ids) {
                QWidget* w = Control(id);
                if (!w) continue;  // a control this page does not have (yet)
                switch (step.op) {
                    case FixedStep::Op::Hide:
                        w->setVisible(false);
                        break;
                    case FixedStep::Op::Disable:
                        w->setEnabled(false);
                        break;
                    case FixedStep::Op::DropSecondListItem:
                        if (auto* box = qobject_cast<QComboBox*>(w)) RemoveListItemAt(box, 1);
                        break;
                }
            }
        }
    };
    run(profile.before);
    for (const DeviceProfileRow& row : DeviceProfileTable(m_pageNumber)) {
        if (row.controlId == 0) break;
        QWidget* w = Control(row.controlId);
        if (!w || row.kind < 1 || row.kind > 3) continue;
        const bool flag = ProfileFlag(row);
        switch (profile.kinds[static_cast<size_t>(row.kind - 1)]) {
            case ProfileAction::ShowHide:
                w->setVisible(flag);
                break;
            case ProfileAction::EnableDisable:
                w->setEnabled(flag);
                break;
            case ProfileAction::EnableThenShow:
                w->setEnabled(flag);
                w->setVisible(flag);
                break;
        }
    }
    run(profile.after);
}

void CPageView::OnSend() {
    UpdateData(true);
    if (Doc().StartSend(Doc().StoredLinkTarget())) Site().TransferStarted(kSendBit);
}

void CPageView::OnRetrieve() {
    UpdateData(true);
    if (Doc().StartRetrieve(Doc().StoredLinkTarget())) Site().TransferStarted(kRetrieveBit);
}

}  // namespace brennic::gui

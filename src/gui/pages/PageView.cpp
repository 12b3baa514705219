/*
 * Builds a page's form from tables of control definitions and moves values between its controls
 * and the configuration store. BuildForm or BuildWideForm has to create the controls before
 * SetBindings or SetTabChain can find them by id. The binding list then drives the rest: loading,
 * saving, the default tab order, the checks while typing and the marking of user edits all walk
 * it. Loading, saving and filling the port list hold the store lock just long enough to copy
 * values, and dialogs open after it is released.
 */
#include "gui/pages/PageView.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/check/FieldCheck.h"
#include "core/check/NumericText.h"
#include "gui/pages/BindingValues.h"
#include "gui/pages/DeviceProfile.h"
#include "gui/pages/DropDownLists.h"
#include "gui/pages/EditChecks.h"
#include "gui/pages/PageNumbers.h"
#include "gui/pages/PcComGroup.h"
#include "gui/shared/CoreTexts.h"
#include "gui/shared/MessagePresenter.h"

namespace brennic::gui {

namespace {

const char* const kPromptCaption = "BrennicSetup";

}  // namespace

// The group's ids are looked up once here. An empty m_pcCom makes the later methods skip the
// buttons, the port list and the progress bar.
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
    // No groups go under the PC COM group in this layout, and the empty list also makes
    // MakeLinkColumn centre the logo.
    bottom->addLayout(MakeLinkColumn(builder, {}));
    rows->addLayout(bottom);
    rows->addStretch(1);
    FinishForm();
}

QVBoxLayout* CPageView::MakeLinkColumn(FormBuilder& builder, const std::vector<GroupDef>& underPcCom) {
    auto* right = new QVBoxLayout;
    if (m_pcCom) {
        right->addWidget(BuildPcComGroup(builder, *m_pcCom, this), 0, Qt::AlignRight);
        // BuildPcComGroup has to run first, because the two buttons are looked up among the
        // controls the builder has made.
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

// Gives a page that never calls SetBindings its PC COM bindings. When a page calls SetBindings
// afterwards with its own fields, that list replaces this one and the PC COM bindings are appended
// afresh.
void CPageView::FinishForm() {
    if (m_pcCom) SetBindings({});
}

// Replaces the list and derives the tab order and the signal connections from it. It may run more
// than once on a page, since the connect steps remember the ids they have handled. With InList the
// caller's list must name the PC COM fields itself, or they are neither loaded nor saved.
void CPageView::SetBindings(BindingList bindings, PcComBindingPlace place) {
    m_bindings = std::move(bindings);
    if (m_pcCom && place == PcComBindingPlace::Appended) {
        BindingList pc = PcComBindings(Store(), *m_pcCom);
        m_bindings.insert(m_bindings.end(), pc.begin(), pc.end());
    }
    SetTabOrderAlongBindings();
    ConnectCheckedEdits();
    ConnectUserEdits();
}

// Links each control to the last one that exists, so a missing id breaks nothing: for ids A, B, C
// with no control for B, the only call is setTabOrder(A, C). Send and Retrieve hold no value and
// so have no binding in PcComBindings; they are chained separately at the end.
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

// The fields are loaded before the virtual OnUpdate, so an override finds them filled. The port
// list comes last and sets the port text from the store once more.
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
    std::vector<ControlValue> values;
    values.reserve(m_bindings.size());
    {
        auto lock = Doc().LockStore();
        for (const Binding& b : m_bindings) values.push_back(ReadStore(b));
    }
    // The values run parallel to m_bindings, with an entry even for a binding without a control,
    // so one index serves both.
    for (size_t i = 0; i < m_bindings.size(); ++i) {
        if (QWidget* w = Control(m_bindings[i].id)) ShowValue(w, values[i]);
    }
}

// Parses the controls first, then writes the results under one lock. Reading stops at the first
// field that cannot be read: with five bindings and a bad third one, parsed holds two values and
// just those two are written. The message waits until the lock is released, then focus goes to the
// bad field with its text selected.
bool CPageView::SaveControls() {
    std::vector<StoreValue> parsed;
    parsed.reserve(m_bindings.size());
    const Binding* failed = nullptr;
    for (const Binding& b : m_bindings) {
        QWidget* w = Control(b.id);
        if (!w) {
            parsed.emplace_back();  // a binding without its control stores nothing
            continue;
        }
        std::optional<StoreValue> value = ReadControl(b, w);
        // Only a binding of a numeric kind may fail here, because the message below dereferences
        // NumericKindOf without testing it.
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
        if (QLineEdit* field = box->lineEdit()) field->selectAll();
    return false;
}

void CPageView::ConnectCheckedEdits() {
    if (!PageChecksEdits(m_pageNumber)) return;
    for (const Binding& b : m_bindings) {
        auto* edit = qobject_cast<QLineEdit*>(Control(b.id));
        // An id already in the table keeps its first check and connection; connecting it again
        // would show each message twice.
        if (!edit || m_editChecks.contains(b.id)) continue;
        const FieldCheck check = CheckOfBinding(Store(), b);
        if (check == FieldCheck::None) continue;
        m_editChecks.insert(b.id, check);
        connect(edit, &QLineEdit::textChanged, this, [this, check, edit] { ReactToEditChange(check, edit); });
    }
}

void CPageView::ConnectUserEdits() {
    // Only the signals of user input mark the document: typing (textEdited), a pick in a
    // list (activated) and a click on a box (clicked). Loading a page, refreshing it,
    // filling its lists and storing it on a page switch set the same controls from code,
    // which none of these signals report, so showing a configuration never marks it.
    for (const Binding& b : m_bindings) {
        // The port and speed choose the link, not the configuration.
        if (b.id == kComPortBoxId || b.id == kBaudBoxId || m_watchedEdits.contains(b.id)) continue;
        QWidget* w = Control(b.id);
        if (!w) continue;
        // Remembered so that a later SetBindings does not connect the same control again and
        // report one edit twice.
        m_watchedEdits.insert(b.id);
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            connect(edit, &QLineEdit::textEdited, this, &CPageView::NoteUserEdit);
        } else if (auto* box = qobject_cast<QComboBox*>(w)) {
            connect(box, &QComboBox::activated, this, &CPageView::NoteUserEdit);
            if (QLineEdit* field = box->lineEdit())
                connect(field, &QLineEdit::textEdited, this, &CPageView::NoteUserEdit);
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            connect(button, &QAbstractButton::clicked, this, &CPageView::NoteUserEdit);
        }
    }
}

void CPageView::NoteUserEdit() {
    // The flag is set before the site is told, so PageEdited already finds the document modified.
    Doc().SetModifiedFlag();
    Site().PageEdited();
}

FieldCheck CPageView::EditCheck(int id) const {
    return m_editChecks.value(id, FieldCheck::None);
}

// Shows the messages and, for a faulty text, removes the last character. The setText call emits
// textChanged, so this method runs again inside it: if a check faults "12xy" and "12x" but accepts
// "12", the field shrinks in two nested rounds. An empty field ends this at the latest, since
// setting an unchanged text emits no signal.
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
        // The slot index is the port number: slot 3 holding 1 is listed as COM3.
        for (int n = 0; n < kComPortSlots; ++n)
            if (pc.ComPortAvailable[static_cast<size_t>(n)] == 1) names << QStringLiteral("COM%1").arg(n);
        for (const std::wstring& device : pc.SerialDevices) names << QString::fromStdWString(device);
        stored = QString::fromStdWString(pc.PcComPort);
    }
    names << RememberedNetworkPorts();
    ClearList(box);
    for (const QString& name : names) AddListItem(box, name);
    // The hints belong to item indexes, so they are set once the list is complete.
    AddComPortHints(box);
    // A stored port is shown even when the list lacks it, such as an adapter that is unplugged.
    // With none stored the first item is taken, or an empty field when there are no items.
    if (stored.isEmpty()) {
        if (box->count() > 0) box->setCurrentIndex(0);
        box->setEditText(box->count() > 0 ? box->itemText(0) : QString());
    } else {
        box->setEditText(stored);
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
    ApplyProfile(m_pageNumber, m_controls);
}

void CPageView::OnSend() {
    if (Doc().StartSend(Doc().ShownLinkTarget())) Site().TransferStarted(kSendBit);
}

void CPageView::OnRetrieve() {
    // Read before SaveModified can open a dialog, so the retrieve uses the target that held at the
    // click.
    const LinkTarget target = Doc().ShownLinkTarget();
    // What the logger holds replaces the pages: unsaved changes are asked about first,
    // unless the retrieve would be refused anyway.
    if (Doc().IsLinkIdle() && !Site().SaveModified()) return;
    // Also reached when the link is busy, so that StartRetrieve does the refusing; the site hears
    // of a transfer only if one started.
    if (Doc().StartRetrieve(target)) Site().TransferStarted(kRetrieveBit);
}

}  // namespace brennic::gui

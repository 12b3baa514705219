// A page may start its drop-downs as stand-ins that make the box when it is needed. A
// stand-in must look, size, read and keep its text and list as the box it makes, and the
// box must land in its place: cell, tab order, name, state and the page's registry.

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QStyleFactory>
#include <QVBoxLayout>
#include <QtTest>
#include <functional>
#include <memory>

#include "GuiTestSupport.h"
#include "pages/DropDownSlot.h"
#include "pages/EditSlot.h"
#include "pages/FieldComboBox.h"
#include "pages/FormBuilder.h"
#include "pages/FormTables.h"

using namespace testing_gui;

namespace {

// The control's number in the registry. Box() and Edit() look it up, and the box is expected to
// carry it in decimal, "1104", as its object name.
constexpr int kId = 1104;

// A window with a field, a page drop-down (or field) made as a page with stand-ins makes
// it, and a field after it.
struct StandInWindow {
    explicit StandInWindow(ControlKind kind = ControlKind::Combo, int minChars = 0, bool standIn = true) {
        // The items are deliberately out of order. A plain combo lists COM1, COM2, 7 and a sorted
        // one 7, COM1, COM2, while the current item is COM1 in both, the first one given here.
        ControlDef def = MakeDef(kId, kind, {}, {QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("7")});
        def.minChars = minChars;
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        FormBuilder builder(registry);
        builder.SetStandIns(standIn);
        control = builder.MakeControl(def, &window);
        control->setAccessibleName(QStringLiteral("SIN2 COM"));
        layout->addWidget(control);
        layout->addWidget(after);
        QWidget::setTabOrder(before, control);
        QWidget::setTabOrder(control, after);
        layout->addStretch();
        window.resize(240, 120);
        window.show();
        // The result is kept for the tests to check, because a failing QVERIFY in here would only
        // leave the constructor and the test would run on.
        exposed = QTest::qWaitForWindowExposed(&window);
    }
    QComboBox* Box() const { return qobject_cast<QComboBox*>(registry.Find(kId)); }
    QLineEdit* Edit() const { return qobject_cast<QLineEdit*>(registry.Find(kId)); }

    ControlRegistry registry;
    // Must stay declared before the two fields, whose initialisers take its address. It owns them
    // and the control, and as it comes after the registry it is destroyed first, with its
    // children.
    QWidget window;
    QLineEdit* before = new QLineEdit(&window);
    QLineEdit* after = new QLineEdit(&window);
    QWidget* control = nullptr;
    bool exposed = false;
};

// Lets the stand-in's deferred deletion run.
void Settle() {
    // processEvents alone does not run deferred deletions posted at the same event loop level, so
    // they are sent explicitly. The call after it handles whatever else the swap has left in the
    // queue.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

}  // namespace

class StandInsTest : public QObject {
    Q_OBJECT

private slots:
    void aStandInLooksAndSizesAsItsBox_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("minChars");
        QTest::addColumn<bool>("sorted");
        QTest::newRow("empty") << QString() << true << 0 << false;
        QTest::newRow("an item's text") << QStringLiteral("COM2") << true << 0 << true;
        // 38 characters overflow a box in a window 240 pixels wide, so the picture also covers
        // where the text is cut off.
        QTest::newRow("wider than the box") << QStringLiteral("/dev/serial/by-id/usb-Logger_0042-if00") << true << 6
                                            << false;
        QTest::newRow("disabled") << QStringLiteral("9600") << false << 0 << false;
        QTest::newRow("control characters") << QStringLiteral("a\nb\tc\r\x01d\u2028e") << true << 0 << false;
    }
    void aStandInLooksAndSizesAsItsBox() {
        QFETCH(QString, text);
        QFETCH(bool, enabled);
        QFETCH(int, minChars);
        QFETCH(bool, sorted);
        const ControlKind kind = sorted ? ControlKind::SortedCombo : ControlKind::Combo;
        StandInWindow w(kind, minChars);
        StandInWindow plain(kind, minChars, false);
        QVERIFY(w.exposed && plain.exposed);
        // Without this check the test could pass for the wrong reason: had the builder made a real
        // box, the comparisons below would set a box against itself.
        QVERIFY(AsDropDownSlot(w.control));
        w.control->setEnabled(enabled);
        SetFieldText(w.control, text);
        QCOMPARE(w.control->sizeHint(), plain.control->sizeHint());
        QCOMPARE(w.control->minimumSizeHint(), plain.control->minimumSizeHint());
        QCOMPARE(w.control->sizePolicy(), plain.control->sizePolicy());
        const QRect placeBefore = w.control->geometry();
        const QImage before = w.control->grab().toImage();

        // Asking for the field makes the box and its line edit together; nothing else in this test
        // triggers the swap.
        QLineEdit* field = FieldEdit(w.control);
        QVERIFY(field);
        field->setCursorPosition(0);
        Settle();
        QComboBox* box = w.Box();
        QVERIFY(box);
        QCOMPARE(box->geometry(), placeBefore);
        QCOMPARE(box->isEnabled(), enabled);
        const QImage after = box->grab().toImage();
        QVERIFY(SamePicture(before, after, QStringLiteral("standin")));
    }

    // Whatever reaches the stand-in first, the box it makes takes its place and state.
    void aStandInMakesItsBoxWhenReached_data() {
        // Selects the case in the switch below. Ways 0 to 4 are things a user does and must make
        // the line edit too; way 5 is page code, which gets the box without it.
        QTest::addColumn<int>("way");
        QTest::newRow("Tab into it") << 0;
        QTest::newRow("the mouse enters") << 1;
        QTest::newRow("a click") << 2;
        QTest::newRow("a screen reader opens the list") << 3;
        QTest::newRow("text dragged over it") << 4;
        QTest::newRow("page code asks for the box") << 5;
    }
    void aStandInMakesItsBoxWhenReached() {
        QFETCH(int, way);
        StandInWindow w(ControlKind::SortedCombo);
        QVERIFY(w.exposed);
        QPointer<QWidget> standIn = w.control;
        QVERIFY(AsDropDownSlot(standIn));
        standIn->setToolTip(QStringLiteral("tip"));
        AddListItem(standIn, QStringLiteral("COM0"));
        SetFieldText(standIn, QStringLiteral("ABCDEF"));
        switch (way) {
            case 0:
                w.window.activateWindow();
                w.before->setFocus();
                QTest::keyClick(w.before, Qt::Key_Tab);
                break;
            case 1:
                SendEnter(standIn);
                break;
            case 2:
                // A third of the way across lies in the text part, well left of the arrow.
                SendPress(standIn, QPointF(standIn->width() / 3, standIn->height() / 2));
                break;
            case 3: {
                QAccessibleInterface* a = QAccessible::queryAccessibleInterface(standIn);
                QVERIFY(a);
                a->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
                break;
            }
            case 4:
                SendTextDrag(standIn, QStringLiteral("dropped"));
                break;
            case 5:
                QVERIFY(w.registry.FindAs<QComboBox>(kId));
                break;
        }
        QComboBox* box = w.Box();
        QVERIFY(box);
        // The screen reader's action opened the list; it is closed so that an open popup does not
        // disturb the focus checks further down.
        if (way == 3) box->hidePopup();
        Settle();
        QVERIFY(!standIn);  // gone from the page
        QCOMPARE(box->objectName(), QString::number(kId));
        QCOMPARE(box->parentWidget(), &w.window);
        QCOMPARE(w.window.layout()->indexOf(box), 1);
        QCOMPARE(box->accessibleName(), QStringLiteral("SIN2 COM"));
        QCOMPARE(box->toolTip(), QStringLiteral("tip"));
        QVERIFY(box->isVisible());
        QCOMPARE(FieldText(box), QStringLiteral("ABCDEF"));
        // The list as it went: sorted, the current item the first one the table gave.
        QCOMPARE(ListItems(box), (QStringList{"7", "COM0", "COM1", "COM2"}));
        // currentText() reads the line edit if there is one and the current item if not. In way 5
        // there is no line edit yet, so it gives COM1, while FieldText above still finds the
        // ABCDEF kept for the field.
        QCOMPARE(box->currentText(), way == 5 ? QStringLiteral("COM1") : QStringLiteral("ABCDEF"));
        // The typed text matches no item and must not move the current one. COM1 was at index 1 in
        // 7, COM1, COM2; adding COM0 before it makes that 2, and the index has to follow.
        QCOMPARE(box->itemText(box->currentIndex()), QStringLiteral("COM1"));
        if (way == 0) QVERIFY(box->hasFocus() || (box->lineEdit() && box->lineEdit()->hasFocus()));
        if (way != 5) QVERIFY(box->lineEdit());  // reached by the user: the field too
        // The tab order runs through the box where it ran through the stand-in.
        w.before->setFocus();
        QWidget* next = w.before->nextInFocusChain();
        QVERIFY(next == box || next->parentWidget() == box);
    }

    // A click through the window gives focus before it is delivered: the focus makes the
    // box, and the click still does what it does on a box.
    void aClickOnAStandInWorksAsOnTheBox_data() {
        QTest::addColumn<bool>("onArrow");
        QTest::newRow("on the arrow: the list opens") << true;
        QTest::newRow("in the field: the cursor goes there") << false;
    }
    void aClickOnAStandInWorksAsOnTheBox() {
        QFETCH(bool, onArrow);
        StandInWindow w;
        QVERIFY(w.exposed);
        w.window.activateWindow();
        // Focus is only given in an active window, and the focus is what makes the box here.
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        SetFieldText(w.control, QStringLiteral("ABCDEF"));
        // Six pixels from the right edge is on the arrow; a quarter of the width is inside the
        // text.
        const QPoint at = onArrow ? QPoint(w.control->width() - 6, w.control->height() / 2)
                                  : QPoint(w.control->width() / 4, w.control->height() / 2);
        QTest::mouseClick(w.control, Qt::LeftButton, Qt::NoModifier, at);
        QComboBox* box = w.Box();
        QVERIFY(box);
        QVERIFY(box->lineEdit());
        if (onArrow) {
            // The list may open only after further events, hence the retrying check.
            QTRY_VERIFY(box->view()->isVisible());
            box->hidePopup();
        } else {
            QVERIFY(box->hasFocus());
            // A quarter of the box's width lies beyond the first letter of ABCDEF, so a click that
            // reached the field cannot leave the cursor at 0.
            QVERIFY(box->lineEdit()->cursorPosition() > 0);
            QVERIFY(!box->view()->isVisible());
        }
        QCOMPARE(FieldText(box), QStringLiteral("ABCDEF"));
    }

    // A stand-in disabled only through its parent makes a box that follows the parent.
    void aBoxFollowsTheParentItsStandInWasDisabledThrough() {
        StandInWindow w;
        QVERIFY(w.exposed);
        auto* group = new QWidget(&w.window);
        w.control->setParent(group);
        group->setEnabled(false);
        QVERIFY(!w.control->isEnabled());
        QComboBox* box = w.registry.FindAs<QComboBox>(kId);
        QVERIFY(box && !box->isEnabled());
        group->setEnabled(true);
        // Guards against copying isEnabled() to the box with setEnabled(false): that would disable
        // the box in its own right, and it would stay disabled after the group came back.
        QVERIFY(box->isEnabled());
    }

    // List and text helpers leave a stand-in as they leave a box, and the box it makes
    // ends where the box made at once stands.
    void aStandInsListEndsAsTheBoxsList() {
        const QString longText(40000, QLatin1Char('x'));
        struct Step {
            const char* name;
            std::function<void(QWidget*)> act;
        };
        // The order matters, as each step works on what the earlier ones left: com0 must find COM0
        // already there, and the last three need the list just emptied.
        const std::vector<Step> steps{
            {"set", [](QWidget* b) { SetFieldText(b, QStringLiteral("typed")); }},
            {"add an item", [](QWidget* b) { AddListItem(b, QStringLiteral("COM0")); }},
            {"add an equal name", [](QWidget* b) { AddListItem(b, QStringLiteral("com0")); }},
            {"remove the first item", [](QWidget* b) { RemoveListItemAt(b, 0); }},
            {"remove past the end", [](QWidget* b) { RemoveListItemAt(b, 99); }},
            {"set long", [&](QWidget* b) { SetFieldText(b, longText); }},
            {"clear the list", [](QWidget* b) { ClearList(b); }},
            {"first item into an empty list", [](QWidget* b) { AddListItem(b, QStringLiteral("ttyUSB1")); }},
            {"one before it", [](QWidget* b) { AddListItem(b, QStringLiteral("ttyS0")); }},
            {"set again", [](QWidget* b) { SetFieldText(b, QStringLiteral("/dev/ttyS1")); }},
        };
        // The box is made after each number of steps: what it replays is what came since
        // the list was last cleared.
        for (ControlKind kind : {ControlKind::Combo, ControlKind::SortedCombo}) {
            for (size_t count = 1; count <= steps.size(); ++count) {
                StandInWindow lazy(kind);
                StandInWindow made(kind, 0, false);
                for (size_t i = 0; i < count; ++i) {
                    steps[i].act(lazy.control);
                    steps[i].act(made.control);
                    QVERIFY2(AsDropDownSlot(lazy.control), steps[i].name);
                    QCOMPARE(FieldText(lazy.control), FieldText(made.control));
                    QCOMPARE(ListItems(lazy.control), ListItems(made.control));
                    // Capitals are asked for while the items are lower case, as in ttyUSB1, so
                    // both controls must also agree on how case counts.
                    QCOMPARE(ListHoldsPrefix(lazy.control, QStringLiteral("TTY")),
                             ListHoldsPrefix(made.control, QStringLiteral("TTY")));
                }
                QComboBox* box = lazy.registry.FindAs<QComboBox>(kId);
                QVERIFY(box);
                const QString after = QString::fromLatin1(steps[count - 1].name);
                // QVERIFY2 is used for its message: it names the last step run before the box was
                // made.
                QVERIFY2(box->currentIndex() == made.Box()->currentIndex(), qPrintable(after));
                QVERIFY2(ListItems(box) == ListItems(made.control), qPrintable(after));
                QVERIFY2(FieldText(box) == FieldText(made.control), qPrintable(after));
            }
        }
    }

    // A field's stand-in: the same picture and size as the QLineEdit it makes, which shows
    // the text from its beginning.
    void aFieldStandInLooksAndSizesAsItsField_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("minChars");
        QTest::newRow("empty") << QString() << true << 0;
        QTest::newRow("an address") << QStringLiteral("01") << true << 4;
        QTest::newRow("wider than the field") << QStringLiteral("/dev/serial/by-id/usb-Logger_0042-if00") << true
                                              << 0;
        QTest::newRow("disabled") << QStringLiteral("9600") << false << 0;
        QTest::newRow("control characters") << QStringLiteral("a\nb\tc\r\x01d\u2028e") << true << 0;
    }
    void aFieldStandInLooksAndSizesAsItsField() {
        QFETCH(QString, text);
        QFETCH(bool, enabled);
        QFETCH(int, minChars);
        StandInWindow w(ControlKind::Edit, minChars);
        StandInWindow plain(ControlKind::Edit, minChars, false);
        QVERIFY(w.exposed && plain.exposed);
        QVERIFY(AsEditSlot(w.control));
        QCOMPARE(w.control->sizeHint(), plain.control->sizeHint());
        QCOMPARE(w.control->minimumSizeHint(), plain.control->minimumSizeHint());
        QCOMPARE(w.control->sizePolicy(), plain.control->sizePolicy());
        // The fixed limits count for the layout as much as the hints do, so a difference here
        // would shift the page when the field is made.
        QCOMPARE(w.control->minimumSize(), plain.control->minimumSize());
        QCOMPARE(w.control->maximumSize(), plain.control->maximumSize());
        w.control->setEnabled(enabled);
        AsEditSlot(w.control)->SetText(text);
        // The text comes back exactly as given, control characters included; they may affect the
        // drawing but not the value.
        QCOMPARE(AsEditSlot(w.control)->Text(), text);
        const QRect placeBefore = w.control->geometry();
        const QImage before = w.control->grab().toImage();

        // The field is asked for by code and so gets no focus, which would add a cursor and a
        // focus frame to the picture.
        QVERIFY(w.registry.FindAs<QLineEdit>(kId));
        Settle();
        QLineEdit* edit = w.Edit();
        QVERIFY(edit);
        QCOMPARE(edit->text(), text);
        QCOMPARE(edit->cursorPosition(), 0);
        QCOMPARE(edit->geometry(), placeBefore);
        QCOMPARE(edit->isEnabled(), enabled);
        const QImage after = edit->grab().toImage();
        QVERIFY(SamePicture(before, after, QStringLiteral("field-standin")));
    }

    void aFieldStandInMakesItsFieldWhenReached_data() {
        QTest::addColumn<int>("way");
        QTest::newRow("Tab into it: the text is selected") << 0;
        QTest::newRow("a click through the window: the cursor goes there") << 1;
        QTest::newRow("page code asks for the field") << 2;
    }
    void aFieldStandInMakesItsFieldWhenReached() {
        QFETCH(int, way);
        StandInWindow w(ControlKind::Edit);
        QVERIFY(w.exposed);
        w.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        QPointer<QWidget> standIn = w.control;
        AsEditSlot(standIn)->SetText(QStringLiteral("ABCDEF"));
        if (way == 0) {
            w.before->setFocus();
            QTest::keyClick(w.before, Qt::Key_Tab);
        } else if (way == 1) {
            // Four pixels from the right edge is past the last of the six letters, so the cursor
            // belongs at 6.
            QTest::mouseClick(standIn, Qt::LeftButton, Qt::NoModifier, QPoint(standIn->width() - 4, 8));
        } else {
            QVERIFY(w.registry.FindAs<QLineEdit>(kId));
        }
        QLineEdit* edit = w.Edit();
        QVERIFY(edit);
        Settle();
        QVERIFY(!standIn);
        QCOMPARE(edit->text(), QStringLiteral("ABCDEF"));
        QCOMPARE(edit->accessibleName(), QStringLiteral("SIN2 COM"));
        QCOMPARE(w.window.layout()->indexOf(edit), 1);
        // Entering a QLineEdit with Tab selects all its text, and the field must do so even though
        // it was made by that very focus change.
        if (way == 0) QCOMPARE(edit->selectedText(), QStringLiteral("ABCDEF"));
        if (way == 1) QCOMPARE(edit->cursorPosition(), 6);  // clicked after the text's end
        if (way != 2) QCOMPARE(QApplication::focusWidget(), edit);
        // Typing goes into the field.
        if (way == 1) {
            // Only tried after the click: there the cursor stands at 6 with nothing selected and G
            // is appended, while after Tab it would replace the whole selection.
            QTest::keyClicks(edit, QStringLiteral("G"));
            QCOMPARE(edit->text(), QStringLiteral("ABCDEFG"));
        }
        w.before->setFocus();
        QCOMPARE(w.before->nextInFocusChain(), edit);
    }

    void aScreenReaderHearsAFieldStandInAsTheField() {
        StandInWindow w(ControlKind::Edit);
        AsEditSlot(w.control)->SetText(QStringLiteral("01"));
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w.control);
        QVERIFY(a);
        QCOMPARE(a->role(), QAccessible::EditableText);
        QCOMPARE(a->text(QAccessible::Name), QStringLiteral("SIN2 COM"));
        QCOMPARE(a->text(QAccessible::Value), QStringLiteral("01"));
        QVERIFY(a->state().editable);
        QVERIFY(a->state().selectableText);
        // A screen reader reads a field's text through its text interface.
        QAccessibleTextInterface* text = a->textInterface();
        QVERIFY(text);
        QCOMPARE(text->characterCount(), 2);
        QCOMPARE(text->text(0, text->characterCount()), QStringLiteral("01"));
        QCOMPARE(text->cursorPosition(), 0);
        QCOMPARE(text->selectionCount(), 0);
        QVERIFY(!text->characterRect(1).isEmpty());
        QVERIFY(AsEditSlot(w.control));
        // Moving the cursor reaches for the field.
        text->setCursorPosition(1);
        QLineEdit* edit = w.Edit();
        QVERIFY(edit);
        QCOMPARE(edit->text(), QStringLiteral("01"));
        QCOMPARE(edit->cursorPosition(), 1);
    }

    // Right-to-left text is shown by the control itself, which lays it out in its own
    // direction; a stand-in or a box without its field would draw it from the left.
    void rightToLeftTextIsShownByTheControl() {
        // Four Hebrew letters, a space and two digits, so the text runs in both directions.
        const QString hebrew = QString::fromUtf8("\u05e9\u05dc\u05d5\u05dd 12");
        StandInWindow field(ControlKind::Edit);
        AsEditSlot(field.control)->SetText(hebrew);
        // Setting the text was enough to make the field; nobody asked the registry for it.
        QVERIFY(field.Edit());
        QCOMPARE(field.Edit()->text(), hebrew);
        StandInWindow box(ControlKind::Combo);
        SetFieldText(box.control, hebrew);
        QVERIFY(box.Box());
        QVERIFY(box.Box()->lineEdit());
        QCOMPARE(FieldText(box.Box()), hebrew);
        // A box made at once can also be without its line edit and draw the text itself, so the
        // same rule has to hold for it.
        StandInWindow plainBox(ControlKind::Combo, 0, false);
        SetFieldText(plainBox.control, hebrew);
        QVERIFY(plainBox.Box()->lineEdit());
        QCOMPARE(plainBox.Box()->lineEdit()->text(), hebrew);
        // In a right-to-left layout any text is.
        StandInWindow reversed(ControlKind::Combo, 0, false);
        // The direction changes after the box was made, so it has to be looked up when the text is
        // set and not remembered from the start.
        reversed.window.setLayoutDirection(Qt::RightToLeft);
        SetFieldText(reversed.control, QStringLiteral("9600"));
        QVERIFY(reversed.Box()->lineEdit());
        QCOMPARE(reversed.Box()->lineEdit()->text(), QStringLiteral("9600"));
    }

    // Where a stand-in is not held to its control's picture, the controls are made at
    // once: another style, a right-to-left layout, a style sheet.
    void controlsAreMadeAtOnceWhereAStandInWouldDiffer_data() {
        QTest::addColumn<int>("what");
        QTest::newRow("another style") << 0;
        QTest::newRow("right to left") << 1;
        QTest::newRow("a style sheet") << 2;
    }
    void controlsAreMadeAtOnceWhereAStandInWouldDiffer() {
        QFETCH(int, what);
        QWidget parent;
        std::unique_ptr<QStyle> windows(QStyleFactory::create(QStringLiteral("Windows")));
        if (what == 0) {
            QVERIFY(windows);
            parent.setStyle(windows.get());
        }
        // Applies to the whole application, not just to this parent.
        if (what == 1) QGuiApplication::setLayoutDirection(Qt::RightToLeft);
        if (what == 2) parent.setStyleSheet(QStringLiteral("QComboBox, QLineEdit { color: red; }"));
        ControlRegistry registry;
        FormBuilder builder(registry);
        builder.SetStandIns(true);
        QWidget* box = builder.MakeControl(MakeDef(1, ControlKind::Combo, {}, {QStringLiteral("A")}), &parent);
        QWidget* edit = builder.MakeControl(MakeDef(2, ControlKind::Edit, {}, {}), &parent);
        // Put back before the first check on the controls: a failing QVERIFY returns at once and
        // would leave the later tests running right to left.
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        QVERIFY(qobject_cast<QComboBox*>(box));
        QVERIFY(qobject_cast<QLineEdit*>(edit));
        // And under Fusion, left to right, they stand in.
        QWidget fusion;
        QVERIFY(AsStandIn(builder.MakeControl(MakeDef(3, ControlKind::Combo, {}, {QStringLiteral("A")}), &fusion)));
        QVERIFY(AsStandIn(builder.MakeControl(MakeDef(4, ControlKind::Edit, {}, {}), &fusion)));
    }

    void aScreenReaderHearsAStandInAsTheBox() {
        StandInWindow w;
        SetFieldText(w.control, QStringLiteral("9600"));
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w.control);
        QVERIFY(a);
        QCOMPARE(a->role(), QAccessible::ComboBox);
        QCOMPARE(a->text(QAccessible::Name), QStringLiteral("SIN2 COM"));
        QCOMPARE(a->text(QAccessible::Value), QStringLiteral("9600"));
        // As with the field, being read out must not make the box.
        QVERIFY(AsDropDownSlot(w.control));
    }
};

// Supplies main() with a QApplication and runs the slots. The moc output is included below because
// the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(StandInsTest)
#include "tst_standins.moc"

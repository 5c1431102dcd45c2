// Dialogs and forms with a place stored on a larger screen open inside the available area of the
// screen they land on, frame included; a resizable form larger than that area opens smaller. The
// forms larger than a small screen in the system's face (the cards, the deal entry) and the rules
// dialog that grows while it shows keep their frames and buttons inside that area, their fields
// scrolling; the person's, the organisation's, the subject's and the territorial parameters' cards are no
// wider than a netbook's screen. A card's boxes of several lines show whole lines.
#include "data/dicts/dicts.h"
#include "entry/deal_entry_settings.h"
#include "entry/ui/master0_frm.h"
#include "processing/ui/col_oper_list.h"
#include "processing/ui/group_sr_from.h"
#include "refbooks/ui/dh070100_blank_form.h"
#include "refbooks/ui/dh_objs_blank_form.h"
#include "refbooks/ui/dhparts_blank_lp_form.h"
#include "refbooks/ui/dhparts_blank_np_form.h"
#include "refbooks/ui/qx_label_box.h"
#include "refbooks/ui/start_db_form.h"
#include "shared/common_helper.h"
#include "shared/forms/ui/form_position.h"
#include "shared/settings_keys.h"
#include "shared/ui/screen_units.h"

#include "offscreen_screens.h"
#include "test_sandbox.h"
#include "when_open.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

namespace {

// A laptop's screen, a netbook's beside it, a small tablet's beside that, and the area a netbook's desktop
// leaves a window under its panel.
const QList<QRect> kScreens = {QRect(0, 0, 1366, 768), QRect(1366, 0, 1024, 600), QRect(2390, 0, 800, 480),
                               QRect(3190, 0, 1024, 560)};

const QString& Key() {
    static const QString key = SettingsKeys::Sub(QStringLiteral("ScreenAreaTest"));
    return key;
}

void Store(const QString& aName, int aTwips, const QString& aKey = Key()) {
    CommonHelper::instance().WriteSettingValue(aKey, aName, Value(int32_t(aTwips)));
}

enum class Form { PersonCard, OrganisationCard, SubjectCard, PlaceCard, DealEntry, Rules, FolderQuestion };

QString Describe(const QRect& r) { return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); }

QRect OnScreen(const QWidget& w) { return QRect(w.mapToGlobal(QPoint()), w.size()); }

// Scrolls aArea so that as much of aControl shows as its view can hold, its top left first.
void ScrollTo(QScrollArea& aArea, const QWidget& aControl) {
    const QRect r(aControl.mapTo(aArea.widget(), QPoint()), aControl.size());
    const QSize view = aArea.viewport()->size();
    QScrollBar* across = aArea.horizontalScrollBar();
    QScrollBar* down = aArea.verticalScrollBar();
    across->setValue(std::min(r.left(), std::max(across->value(), r.right() + 1 - view.width())));
    down->setValue(std::min(r.top(), std::max(down->value(), r.bottom() + 1 - view.height())));
}

// The part of aControl that shows through what holds it in aForm, on the screen.
QRect Seen(const QWidget& aControl, const QWidget& aForm) {
    QRect seen = OnScreen(aControl);
    for (const QWidget* holder = aControl.parentWidget(); holder; holder = holder->parentWidget()) {
        seen &= OnScreen(*holder);
        if (holder == &aForm) break;
    }
    return seen;
}

// As much of aControl as the views of the scrolling parts holding it can show.
QSize Showable(const QWidget& aControl, const QWidget& aForm) {
    QSize whole = aControl.size();
    for (const QWidget* holder = aControl.parentWidget(); holder && holder != &aForm; holder = holder->parentWidget())
        if (auto* scroll = qobject_cast<const QScrollArea*>(holder)) whole = whole.boundedTo(scroll->viewport()->size());
    return whole;
}

// What of a form the user cannot see or reach on a screen whose available area is aArea: its frame
// outside the area; a control (a field, a list, a button) that, scrolled into view where it stands in a
// scrolling part, shows less of itself than that part's view can hold, or lies outside the area.
QStringList OutOfReach(QWidget& aForm, const QRect& aArea) {
    QCoreApplication::processEvents();
    QStringList faults;
    if (!aArea.contains(aForm.frameGeometry())) faults << QStringLiteral("frame ") + Describe(aForm.frameGeometry());
    for (QWidget* control : aForm.findChildren<QWidget*>()) {
        const bool works = qobject_cast<QLineEdit*>(control) || qobject_cast<QComboBox*>(control) ||
                           qobject_cast<QAbstractButton*>(control) || qobject_cast<QPlainTextEdit*>(control);
        if (!works || !control->isVisible()) continue;
        for (QWidget* holder = control->parentWidget(); holder != &aForm; holder = holder->parentWidget())
            if (auto* scroll = qobject_cast<QScrollArea*>(holder)) ScrollTo(*scroll, *control);
        const QRect seen = Seen(*control, aForm);
        if (seen.size() != Showable(*control, aForm) || !aArea.contains(seen))
            faults << control->objectName() + QLatin1Char(' ') + Describe(OnScreen(*control)) + QStringLiteral(" seen as ") + Describe(seen);
    }
    return faults;
}

// The scrolling parts of aForm whose fields do not show across without scrolling.
QStringList ScrollAcross(const QWidget& aForm) {
    QStringList faults;
    for (const QScrollArea* scroll : aForm.findChildren<QScrollArea*>())
        if (scroll->isVisible() && scroll->horizontalScrollBar()->maximum() > 0)
            faults << scroll->objectName() + QStringLiteral(" scrolls across by %1").arg(scroll->horizontalScrollBar()->maximum());
    return faults;
}

// What aBox shows of its lines, row by row of its view, scrolled to aTop (-1: where it stands): the lines
// that show only in part, how many show whole and how many there are from its top line on.
struct LinesSeen {
    QStringList cut;
    int whole = 0;
    int left = 0;
};
LinesSeen SeenLines(QPlainTextEdit& aBox, int aTop = -1) {
    if (aTop >= 0) aBox.verticalScrollBar()->setValue(aTop);
    QCoreApplication::processEvents();
    // Each line of the text by its first character's position, and its height.
    QList<QPair<int, double>> lines;
    for (QTextBlock block = aBox.document()->begin(); block.isValid(); block = block.next())
        for (int i = 0; i < block.layout()->lineCount(); ++i)
            lines.append({block.position() + block.layout()->lineAt(i).textStart(), block.layout()->lineAt(i).height()});
    QList<int> rows(lines.size());
    for (int y = 0; y < aBox.viewport()->height(); ++y) {
        const int position = aBox.cursorForPosition(QPoint(0, y)).position();
        int line = 0;
        while (line + 1 < lines.size() && lines[line + 1].first <= position) ++line;
        ++rows[line];
    }
    LinesSeen seen;
    seen.left = int(lines.size()) - aBox.verticalScrollBar()->value();
    for (int line = 0; line < lines.size(); ++line) {
        // A pixel of a line's leading is no part of its letters.
        if (rows[line] >= lines[line].second - 1) ++seen.whole;
        else if (rows[line] > 1)
            seen.cut << QStringLiteral("line %1 of %2 px shows %3 px").arg(line).arg(lines[line].second).arg(rows[line]);
    }
    return seen;
}

// Stores aFrame (pixels: the frame's top-left corner; a resizable form's client area too) as the
// form's place and opens it; aLook sees it open (a grown rules dialog), then it is closed.
void OpenAt(Form aForm, const QRect& aFrame, const std::function<void(QWidget&)>& aLook) {
    const QRect twips = screenunits::PixelsToTwips(aFrame);
    const auto place = [&twips](const QString& aKey) {
        Store(QStringLiteral("Left"), twips.left(), aKey);
        Store(QStringLiteral("Top"), twips.top(), aKey);
        Store(QStringLiteral("Width"), twips.width(), aKey);
        Store(QStringLiteral("Height"), twips.height(), aKey);
    };
    const auto look = [&aLook](QWidget& f) {
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        aLook(f);
    };
    struct Card {
        Form form;
        const QString& name;
        bool (*execute)(QStringList&, const QString&, QWidget*);
    };
    const Card cards[] = {{Form::PersonCard, DHPartsBlankNpForm::kFormName, &DHPartsBlankNpForm::Execute},
                          {Form::OrganisationCard, DHPartsBlankLpForm::kFormName, &DHPartsBlankLpForm::Execute},
                          {Form::SubjectCard, DHObjsBlankForm::kFormName, &DHObjsBlankForm::Execute},
                          {Form::PlaceCard, DH070100BlankForm::kFormName, &DH070100BlankForm::Execute}};
    switch (aForm) {
    case Form::PersonCard:
    case Form::OrganisationCard:
    case Form::SubjectCard:
    case Form::PlaceCard:
        for (const Card& card : cards) {
            if (card.form != aForm) continue;
            place(SettingsKeys::Sub(card.name));
            const auto driver = testsupport::WhenOpen<RefBookCard>([&](RefBookCard& f) {
                look(f);
                f.CancelButton()->click();
            });
            QStringList values(DHPartsBlankNpForm::kValues);
            card.execute(values, QString(), nullptr);
        }
        return;
    case Form::DealEntry: {
        place(dealentrysettings::SettingsKey());
        Master0Frm form;
        const auto driver = testsupport::WhenOpen<Master0Frm>([&](Master0Frm& f) {
            f.theSSActiveTabs->setCurrentIndex(0);
            look(f);
            testsupport::Ui().pushAnswer(MsgAnswer::Yes);
            f.reject();
        });
        form.ShowModal();
        return;
    }
    case Form::Rules: {
        place(SettingsKeys::Sub(QStringLiteral("GroupSRFrom")));
        const auto driver = testsupport::WhenOpen<GroupSRFrom>([&](GroupSRFrom& f) {
            // Rows added to both lists while it shows.
            for (ColOperList* list : {f.theConds, f.theOpers})
                for (int i = 0; i < 9; ++i) list->findChild<QPushButton*>(QStringLiteral("theAdd"))->click();
            look(f);
            f.theCancel_Click();
        });
        TColOperItems opers, conds;
        GroupSRFrom::Execute(opers, conds);
        return;
    }
    case Form::FolderQuestion:
        QFAIL("The folder question has no stored place");
    }
}

// Opens aForm, with no place stored, as a window aOwner asks for; aLook sees it open, then it is closed.
void OpenOver(Form aForm, QWidget& aOwner, const std::function<void(QWidget&)>& aLook) {
    const auto look = [&aLook](QWidget& f) {
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        aLook(f);
    };
    switch (aForm) {
    case Form::FolderQuestion: {
        StartDBForm form(&aOwner);
        const auto driver = testsupport::WhenOpen<StartDBForm>([&](StartDBForm& f) {
            look(f);
            f.reject();
        });
        form.Execute();
        return;
    }
    case Form::Rules: {
        const auto driver = testsupport::WhenOpen<GroupSRFrom>([&](GroupSRFrom& f) {
            look(f);
            f.theCancel_Click();
        });
        TColOperItems opers, conds;
        GroupSRFrom::Execute(opers, conds, &aOwner);
        return;
    }
    default: {
        const auto driver = testsupport::WhenOpen<RefBookCard>([&](RefBookCard& f) {
            look(f);
            f.CancelButton()->click();
        });
        QStringList values(DHPartsBlankNpForm::kValues);
        if (aForm == Form::PersonCard) DHPartsBlankNpForm::Execute(values, QString(), &aOwner);
        else DHPartsBlankLpForm::Execute(values, QString(), &aOwner);
        return;
    }
    }
}

}  // namespace

class TestScreenArea : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { mxDicts::ConnectToDictsDataBase(); }
    void cleanupTestCase() { mxDicts::CloseDictsDataBase(); }
    void init() { testsupport::ClearUserSettings(); }

    void storedOnALargerScreen_data() {
        QTest::addColumn<bool>("resizable");  // its whole placement kept, else its place
        QTest::addColumn<QRect>("stored");    // pixels: a fixed dialog's frame, a form's client area
        QTest::addColumn<int>("screen");      // of kScreens
        QTest::newRow("dialog below the screen's bottom") << false << QRect(1200, 600, 700, 500) << 0;
        QTest::newRow("dialog above the screen's top") << false << QRect(300, -200, 700, 500) << 0;
        QTest::newRow("dialog past the netbook's right edge") << false << QRect(2000, 300, 700, 500) << 1;
        QTest::newRow("form larger than the screen") << true << QRect(60, 40, 1800, 1000) << 0;
        QTest::newRow("form larger than the netbook") << true << QRect(1400, 40, 1200, 900) << 1;
    }
    void storedOnALargerScreen() {
        QFETCH(bool, resizable);
        QFETCH(QRect, stored);
        QFETCH(int, screen);
        const QRect twips = screenunits::PixelsToTwips(stored);
        Store(QStringLiteral("Left"), twips.left());
        Store(QStringLiteral("Top"), twips.top());
        Store(QStringLiteral("Width"), twips.width());
        Store(QStringLiteral("Height"), twips.height());
        QDialog dialog;
        if (resizable) {
            dialog.setMinimumSize(300, 200);
            formposition::RestorePlacement(dialog, Key());
        } else {
            dialog.setFixedSize(stored.size());
            formposition::Restore(dialog, Key());
        }
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QRect area = QGuiApplication::screens().at(screen)->availableGeometry();
        const QRect frame = dialog.frameGeometry();
        QVERIFY2(area.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())));
    }

    // A form larger than the screen it opens on, with a place stored on a larger one, lies inside the
    // available area with every button in view, and each of its scrolling parts brings its farthest
    // field into view; the rules dialog so once rows were added to both its lists. On a netbook's screen
    // a card so marked is no wider than the area: its fields scroll down, never across.
    void formsOnASmallScreen_data() {
        QTest::addColumn<Form>("form");
        QTest::addColumn<QRect>("stored");  // pixels: the frame's top-left corner, a resizable form's size
        QTest::addColumn<int>("screen");    // of kScreens
        QTest::addColumn<bool>("across");   // whether its fields may scroll across
        QTest::newRow("person card, 1024x600") << Form::PersonCard << QRect(1400, 20, 0, 0) << 1 << false;
        QTest::newRow("person card, 1024x600, stored at its bottom right") << Form::PersonCard << QRect(2000, 400, 0, 0) << 1 << false;
        QTest::newRow("person card, 1024x560 under a panel") << Form::PersonCard << QRect(3200, 20, 0, 0) << 3 << false;
        QTest::newRow("person card, 800x480") << Form::PersonCard << QRect(2400, 100, 0, 0) << 2 << true;
        QTest::newRow("organisation card, 1024x560 under a panel") << Form::OrganisationCard << QRect(3200, 20, 0, 0) << 3 << false;
        QTest::newRow("organisation card, 800x480") << Form::OrganisationCard << QRect(2400, 100, 0, 0) << 2 << true;
        QTest::newRow("subject card, 1024x560 under a panel") << Form::SubjectCard << QRect(3200, 20, 0, 0) << 3 << false;
        QTest::newRow("subject card, 800x480") << Form::SubjectCard << QRect(2400, 300, 0, 0) << 2 << true;
        QTest::newRow("territorial parameters card, 1024x600") << Form::PlaceCard << QRect(1400, 20, 0, 0) << 1 << false;
        QTest::newRow("territorial parameters card, 1024x560 under a panel") << Form::PlaceCard << QRect(3200, 20, 0, 0) << 3 << false;
        QTest::newRow("territorial parameters card, 800x480") << Form::PlaceCard << QRect(2400, 300, 0, 0) << 2 << true;
        QTest::newRow("deal entry, 1024x600") << Form::DealEntry << QRect(1400, 20, 1000, 700) << 1 << true;
        QTest::newRow("deal entry, 800x480") << Form::DealEntry << QRect(2400, 20, 1000, 700) << 2 << true;
        QTest::newRow("rules growing, 1024x600") << Form::Rules << QRect(1500, 300, 0, 0) << 1 << true;
        QTest::newRow("rules growing, 800x480") << Form::Rules << QRect(2395, 100, 0, 0) << 2 << true;
    }
    void formsOnASmallScreen() {
        QFETCH(Form, form);
        QFETCH(QRect, stored);
        QFETCH(int, screen);
        QFETCH(bool, across);
        const QRect area = QGuiApplication::screens().at(screen)->availableGeometry();
        QStringList faults;
        bool looked = false;
        OpenAt(form, stored, [&](QWidget& f) {
            faults = OutOfReach(f, area);
            if (!across) faults << ScrollAcross(f);
            looked = true;
        });
        QVERIFY(looked);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

    // A box of several lines on a card is as high as whole lines of its font: a text of two lines shows
    // both whole with no scroll bar; a long text shows its first lines whole, and no line shows in part
    // at the top, scrolled down by its bar or followed by the caret down to its end.
    void linesShowWhole_data() {
        QTest::addColumn<Form>("form");
        QTest::newRow("subject card") << Form::SubjectCard;
        QTest::newRow("person card") << Form::PersonCard;
        QTest::newRow("organisation card") << Form::OrganisationCard;
    }
    void linesShowWhole() {
        QFETCH(Form, form);
        QString text;
        while (text.size() < 500) text += QStringLiteral("Болты стальные оцинкованные с шестигранной головкой, ГОСТ 7798-70; ");
        QStringList faults;
        int boxes = 0;
        OpenAt(form, QRect(20, 20, 0, 0), [&](QWidget& f) {
            for (QxLabelBox* box : f.findChildren<QxLabelBox*>()) {
                if (!box->TextBoxML->isVisible()) continue;
                ++boxes;
                QPlainTextEdit& lines = *box->TextBoxML;
                const auto look = [&](const LinesSeen& aSeen, const QString& aWhere) {
                    const QString where = box->objectName() + QLatin1Char(' ') + aWhere + QStringLiteral(": ");
                    if (aSeen.whole < std::min(2, aSeen.left)) faults << where + QStringLiteral("%1 lines whole").arg(aSeen.whole);
                    for (const QString& cut : aSeen.cut) faults << where + cut;
                };
                box->SetText(QStringLiteral("Болты стальные\r\nоцинкованные"));
                look(SeenLines(lines, 0), QStringLiteral("of two lines"));
                if (lines.verticalScrollBar()->maximum() > 0) faults << box->objectName() + QStringLiteral(" of two lines scrolls");
                box->SetText(text);
                for (int top = 0; top <= lines.verticalScrollBar()->maximum(); ++top)
                    look(SeenLines(lines, top), QStringLiteral("from line %1").arg(top));
                lines.setFocus();
                lines.moveCursor(QTextCursor::Start);
                for (int key = 1, was = -1; lines.textCursor().position() != was; ++key) {
                    was = lines.textCursor().position();
                    QTest::keyClick(&lines, Qt::Key_Down);
                    look(SeenLines(lines), QStringLiteral("after %1 lines down").arg(key));
                }
                // Typing at the end of a line that fills up keeps the text where it stands across.
                box->SetText(QString());
                for (int i = 0; i < 250; ++i) {
                    QTest::sendKeyEvent(QTest::Click, &lines, Qt::Key_unknown, text.at(i), Qt::NoModifier);
                    if (lines.horizontalScrollBar()->value() != 0) {
                        faults << box->objectName() + QStringLiteral(" scrolls across typing the %1th character").arg(i + 1);
                        break;
                    }
                }
            }
        });
        QVERIFY(boxes > 0);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

    // A form with no place stored opens centred on the screen of the window that asked for it, inside
    // that screen's available area.
    void opensOnItsOwnersScreen_data() {
        QTest::addColumn<Form>("form");
        QTest::addColumn<int>("screen");  // of kScreens, where the asking window stands
        QTest::newRow("folder question, 1024x600") << Form::FolderQuestion << 1;
        QTest::newRow("folder question, 800x480") << Form::FolderQuestion << 2;
        QTest::newRow("organisation card, 1024x600") << Form::OrganisationCard << 1;
        QTest::newRow("person card, 800x480") << Form::PersonCard << 2;
        QTest::newRow("rules, 1024x600") << Form::Rules << 1;
    }
    void opensOnItsOwnersScreen() {
        QFETCH(Form, form);
        QFETCH(int, screen);
        const QRect area = QGuiApplication::screens().at(screen)->availableGeometry();
        QWidget owner;
        owner.setGeometry(area.adjusted(20, 20, -area.width() / 2, -area.height() / 2));
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        QRect frame;
        OpenOver(form, owner, [&](QWidget& f) { frame = f.frameGeometry(); });
        QVERIFY2(area.contains(frame), qPrintable(Describe(frame)));
        const QPoint off = frame.center() - area.center();
        QVERIFY2(std::abs(off.x()) <= 1 && std::abs(off.y()) <= 1, qPrintable(Describe(frame)));
    }

    // On a screen smaller than the form, Tab round all its fields (from the buttons back to the first
    // field, too) shows each field it reaches as whole as its scrolling part can.
    void tabShowsEachField_data() {
        QTest::addColumn<Form>("form");
        QTest::addColumn<QRect>("stored");
        QTest::newRow("person card") << Form::PersonCard << QRect(2400, 100, 0, 0);
        QTest::newRow("deal entry") << Form::DealEntry << QRect(2400, 20, 1000, 700);
    }
    void tabShowsEachField() {
        QFETCH(Form, form);
        QFETCH(QRect, stored);
        QStringList faults;
        int fields = 0;
        OpenAt(form, stored, [&](QWidget& f) {
            QApplication::setActiveWindow(&f);
            for (int i = 0; i < 60; ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QCoreApplication::processEvents();
                const QWidget* field = QApplication::focusWidget();
                bool scrolls = false;
                for (const QWidget* holder = field->parentWidget(); holder != &f; holder = holder->parentWidget())
                    scrolls = scrolls || qobject_cast<const QScrollArea*>(holder);
                if (!scrolls) continue;
                ++fields;
                const QRect seen = Seen(*field, f);
                if (seen.size() != Showable(*field, f)) faults << field->objectName() + QStringLiteral(" seen as ") + Describe(seen);
            }
        });
        QVERIFY(fields > 20);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }
};

VELMORA_TEST_MAIN_PREPARED(TestScreenArea, testsupport::UseOffscreenScreens(kScreens))
#include "tst_screen_area.moc"

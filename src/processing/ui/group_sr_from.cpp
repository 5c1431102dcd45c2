#include "processing/ui/group_sr_from.h"

#include "processing/group_sr_rules_file.h"
#include "processing/ui/col_oper_item.h"
#include "processing/ui/col_oper_list.h"
#include "shared/common_calc.h"
#include "shared/file_dialogs.h"
#include "shared/file_look.h"
#include "shared/file_refusal.h"
#include "shared/forms/ui/form_position.h"
#include "shared/program_error.h"
#include "shared/settings_keys.h"
#include "shared/ui/painted_icon.h"
#include "shared/ui/screen_area.h"
#include "shared/ui/screen_units.h"

#include <QGroupBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScopedValueRollback>

#include <algorithm>
#include <utility>

namespace {

const QString kGroupSrFromModule = QStringLiteral("GroupSRFrom");
const QString kFilter = QStringLiteral("Файл правлил заполнения колонок ВЕнДР (*.vlmp)|*.vlmp|Все файлы|*");
const QString kSaveTitle = QStringLiteral("Сохранение правила заполнения колонок в файл");

// Client area width; the frames and the button strip span it.
constexpr int kGroupSrFromClientWidth = 11700;
constexpr int kFrameLeft = 120;
constexpr int kFrameWidth = 11460;
constexpr int kListLeft = 240;
constexpr int kListTop = 300;
constexpr int kStripHeight = 660;
constexpr int kFrameTop = 60;      // above each frame
constexpr int kFrameBottom = 240;  // under each list, within its frame

using screenunits::Px;
using screenunits::Py;
int TwipsY(int pixels) { return screenunits::PixelsToTwipsY(pixels); }

QString SettingsKey() { return SettingsKeys::Sub(QStringLiteral("GroupSRFrom")); }

// The heights (twips) two lists' rows may take of aRoom when they want aFirst and aSecond: where both
// fit, each what the other leaves; else a list that wants less than half keeps that and the other takes
// the rest, or each takes half. Never less than one row each.
std::pair<int, int> SharedRoom(int aRoom, int aFirst, int aSecond) {
    const int half = aRoom / 2;
    std::pair<int, int> room{half, aRoom - half};
    if (aFirst + aSecond <= aRoom) room = {aRoom - aSecond, aRoom - aFirst};
    else if (aFirst <= half) room = {aFirst, aRoom - aFirst};
    else if (aSecond <= half) room = {aRoom - aSecond, aSecond};
    const int row = ColOperItem::kHeightTwips;
    return {std::max(row, room.first), std::max(row, room.second)};
}

QPushButton* Button(const QString& aText, const char* aName, QWidget* aParent, int aLeft, int aWidth) {
    auto* b = new QPushButton(aText, aParent);
    b->setObjectName(QString::fromLatin1(aName));
    b->setGeometry(Px(aLeft), Py(120), Px(aWidth), Py(435));
    b->setAutoDefault(false);
    return b;
}

// A sheet whose rows take a value from an arrow.
QIcon DialogIcon() {
    return PaintedIcon(16, [](QPainter& p) {
        p.setPen(QPen(QColor(60, 60, 70), 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 1.5, 10, 13));
        p.setBrush(QColor(90, 160, 90));
        for (int r = 0; r < 3; ++r) p.drawRect(QRectF(3.5, 3.5 + r * 4, 6, 2));
        p.setPen(QPen(QColor(40, 90, 180), 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(15, 8), QPointF(11, 8));
        p.drawLine(QPointF(11, 8), QPointF(13, 6));
        p.drawLine(QPointF(11, 8), QPointF(13, 10));
    });
}

}  // namespace

GroupSRFrom::GroupSRFrom(QWidget* aParent)
    : QDialog(aParent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("GroupSRFrom"));
    setWindowTitle(QStringLiteral("Заполнение заданной колонки данными по указанным правилам"));
    setWindowIcon(DialogIcon());

    theCondsFrame = new QGroupBox(QStringLiteral(" В строках, в которых выполняются все условия, указанные ниже... "), this);
    theCondsFrame->setObjectName(QStringLiteral("theCondsFrame"));
    theConds = new ColOperList(theCondsFrame);
    theConds->setObjectName(QStringLiteral("theConds"));
    theConds->SetItemType(1);
    theConds->SetCaption(QStringLiteral("Список условий"));
    theConds->move(Px(kListLeft), Py(kListTop));

    theOpersFrame = new QGroupBox(QStringLiteral(" ... изменить колонки, указанные ниже: "), this);
    theOpersFrame->setObjectName(QStringLiteral("theOpersFrame"));
    theOpers = new ColOperList(theOpersFrame);
    theOpers->setObjectName(QStringLiteral("theOpers"));
    theOpers->SetItemType(0);
    theOpers->SetCaption(QStringLiteral("Список заполняемых колонок"));
    theOpers->move(Px(kListLeft), Py(kListTop));

    theButtons = new QWidget(this);
    theButtons->setObjectName(QStringLiteral("theButtons"));
    theOpen = Button(QStringLiteral("Заполнить из файла"), "theOpen", theButtons, kFrameLeft, 2175);
    theSaveAs = Button(QStringLiteral("Сохранить в файл"), "theSaveAs", theButtons, kFrameLeft + 2175 + 120, 2175);
    theOK = Button(QStringLiteral("Выполнить"), "theOK", theButtons, kFrameLeft + kFrameWidth - 1755 - 120 - 1755, 1755);
    theOK->setDefault(true);
    theCancel = Button(QStringLiteral("Отмена"), "theCancel", theButtons, kFrameLeft + kFrameWidth - 1755, 1755);
    // Widened where the system's font needs more room: the file buttons from the left, the answers
    // from the right.
    for (QPushButton* b : {theOpen, theSaveAs, theOK, theCancel})
        b->resize(std::max(b->width(), b->sizeHint().width()), b->height());
    theSaveAs->move(theOpen->geometry().right() + 1 + Px(120), theSaveAs->y());
    theCancel->move(Px(kFrameLeft + kFrameWidth) - theCancel->width(), theCancel->y());
    theOK->move(theCancel->x() - Px(120) - theOK->width(), theOK->y());

    const auto report = [this](void (GroupSRFrom::*handler)(), const char* name) {
        return [this, handler, name] {
            VM_PROC_BEGIN
            (this->*handler)();
            VM_PROC_REPORT(kGroupSrFromModule, QString::fromLatin1(name))
        };
    };
    connect(theOpen, &QPushButton::clicked, this, report(&GroupSRFrom::theOpen_Click, "theOpen_Click"));
    connect(theSaveAs, &QPushButton::clicked, this, report(&GroupSRFrom::theSaveAs_Click, "theSaveAs_Click"));
    connect(theOK, &QPushButton::clicked, this, report(&GroupSRFrom::theOK_Click, "theOK_Click"));
    connect(theCancel, &QPushButton::clicked, this, report(&GroupSRFrom::theCancel_Click, "theCancel_Click"));
    connect(theConds, &ColOperList::OnSizeChanged, this, report(&GroupSRFrom::RecalcSize, "theConds_OnSizeChanged"));
    connect(theOpers, &ColOperList::OnSizeChanged, this, report(&GroupSRFrom::RecalcSize, "theOpers_OnSizeChanged"));
    RecalcSize();
}

bool GroupSRFrom::Execute(TColOperItems& rOpers, TColOperItems& rConds, QWidget* aParent) {
    bool result = false;
    VM_PROC_BEGIN
    VM_STEP(100);
    GroupSRFrom form(aParent);
    VM_STEP(110);
    form.Prepare();
    VM_STEP(120);
    form.exec();
    VM_STEP(130);
    if (form.fResult) {
        TColOperItems opers = form.theOpers->GetItems();
        TColOperItems conds = form.theConds->GetItems();
        rOpers = opers;
        rConds = conds;
        result = true;
    }
    VM_PROC_REPORT(kGroupSrFromModule, QStringLiteral("Execute"))
    return result;
}

void GroupSRFrom::Prepare() {
    VM_PROC_BEGIN
    VM_STEP(100);
    theConds->Init();
    theOpers->Init();
    RecalcSize();
    fResult = false;
    VM_STEP(110);
    RestorePersistent();
    VM_PROC_END(kGroupSrFromModule, QStringLiteral("Prepare"))
}

void GroupSRFrom::RecalcSize() {
    // A list's size changing while the lists are given their room is laid out below.
    if (fFitting) return;
    const QScopedValueRollback<bool> fitting(fFitting, true);
    VM_PROC_BEGIN
    // The lists' rows share what the screen leaves the dialog (where it stands, frame included) beside
    // its frames and buttons: a list scrolls sooner rather than the dialog growing past the screen.
    const int around = 2 * (kFrameTop + kListTop + ColOperList::kScrollTopTwips + kFrameBottom) + kStripHeight;
    const int room = TwipsY(screenarea::Room(*this, frameGeometry()).height()) - around;
    const auto [conds, opers] = SharedRoom(room, theConds->WantedScrollHeightTwips(), theOpers->WantedScrollHeightTwips());
    theConds->SetScrollRoomTwips(conds);
    theOpers->SetScrollRoomTwips(opers);
    const int condsHeight = kListTop + TwipsY(theConds->height()) + kFrameBottom;
    theCondsFrame->setGeometry(Px(kFrameLeft), Py(kFrameTop), Px(kFrameWidth), Py(condsHeight));
    const int opersTop = kFrameTop + condsHeight + kFrameTop;
    const int opersHeight = kListTop + TwipsY(theOpers->height()) + kFrameBottom;
    theOpersFrame->setGeometry(Px(kFrameLeft), Py(opersTop), Px(kFrameWidth), Py(opersHeight));
    const int stripTop = opersTop + opersHeight;
    theButtons->setGeometry(0, Py(stripTop), Px(kGroupSrFromClientWidth), Py(kStripHeight));
    setFixedSize(Px(kGroupSrFromClientWidth), Py(stripTop + kStripHeight));
    // Grown while it shows: moved up as far as its bottom needs, inside the area.
    if (isVisible()) screenarea::PlaceFrameInside(*this, frameGeometry().topLeft());
    VM_PROC_END(kGroupSrFromModule, QStringLiteral("RecalcSize"))
}

bool GroupSRFrom::Validate() {
    VM_PROC_BEGIN
    VM_STEP(100);
    if (!theConds->Validate(QStringLiteral("В списке условий выполнения замены "))) return false;
    VM_STEP(110);
    return theOpers->Validate(QStringLiteral("В списке изменяемых колонок "));
    VM_PROC_END(kGroupSrFromModule, QStringLiteral("Validate"))
}

void GroupSRFrom::RestorePersistent() {
    VM_PROC_BEGIN
    formposition::Restore(*this, SettingsKey());
    VM_PROC_END(kGroupSrFromModule, QStringLiteral("RestorePersistent"))
}

void GroupSRFrom::StorePersistent() {
    VM_PROC_BEGIN
    formposition::Store(*this, SettingsKey());
    VM_PROC_END(kGroupSrFromModule, QStringLiteral("StorePersistent"))
}

void GroupSRFrom::theOK_Click() {
    VM_PROC_BEGIN
    VM_STEP(100);
    if (!Validate()) return;
    VM_STEP(110);
    fResult = true;
    StorePersistent();
    accept();
    VM_PROC_END(kGroupSrFromModule, QStringLiteral("theOK_Click"))
}

void GroupSRFrom::theCancel_Click() { reject(); }

void GroupSRFrom::reject() {
    fResult = false;
    try {
        StorePersistent();
    } catch (...) {
        // The position is a convenience; closing goes on.
    }
    QDialog::reject();
}

void GroupSRFrom::theSaveAs_Click() {
    VM_PROC_BEGIN
    VM_STEP(100);
    const QString path = mFileOpenSaveDialog::AskFileNameForSaving(
        QStringLiteral("Сохранить правила заполнения колонок в файл"), kFilter,
        // With its extension: saved under this name, the rules are listed by the load dialog's "*.vlmp".
        QStringLiteral("Правила заполнения колонок.vlmp"), quintptr(winId()), OFN_ENABLESIZING | OFN_LONGNAMES, QString());
    if (path.isEmpty()) return;
    VM_STEP(110);
    // Whatever stands there is replaced only when the user says so; what the system would not show
    // is neither asked about nor replaced unasked.
    const fileLook::Look target = fileLook::Through(path);
    if (target.IsRefused()) {
        mZvCommonCalc::ShowWarning(mFileRefusal::Text(mFileRefusal::Access::Read,
                                                      QStringLiteral("Правила заполнения колонок не сохранены: "), path,
                                                      target.error),
                                   kSaveTitle);
        return;
    }
    if (!target.IsAbsent() &&
        !mZvCommonCalc::AskYesNo(QStringLiteral("Файл \"") + path + QStringLiteral("\" уже существует.\r\nПерекрыть файл?"),
                                 kSaveTitle, mZvCommonCalc::kDefaultButton2))
        return;
    VM_STEP(120);
    // The rows are saved as they stand, unchecked. The old file is replaced only by a complete new one.
    QString error;
    if (!groupsr::SaveRulesFile(path, theConds->GetItems(), theOpers->GetItems(), error))
        mZvCommonCalc::ShowWarning(QStringLiteral("Не удалось записать файл \"%1\": %2").arg(path, error), kSaveTitle);
    VM_PROC_END(kGroupSrFromModule, QStringLiteral("theSaveAs_Click"))
}

void GroupSRFrom::theOpen_Click() {
    VM_PROC_BEGIN
    VM_STEP(100);
    const QString path = mFileOpenSaveDialog::AskFileNameForOpening(
        QStringLiteral("Укажите открываемый файл с правилами заполнения колонок"), kFilter, QString(), quintptr(winId()),
        OFN_ENABLESIZING | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST, QString());
    if (path.isEmpty()) return;
    VM_STEP(110);
    // The file loads whole or not at all: the lists change only after all of it was read.
    TColOperItems conds, opers;
    int unread = 0;
    QString why;
    if (!groupsr::LoadRulesFile(path, conds, opers, &unread, &why)) {
        // A file the system would not read is told as that, not as one that holds no rules.
        mZvCommonCalc::ShowWarning(
            unread != 0 ? mFileRefusal::Text(mFileRefusal::Access::Read,
                                             QStringLiteral("Правила заполнения колонок не загружены: "), path, unread,
                                             QStringLiteral("Списки правил остались прежними."))
                        : QStringLiteral("Файл \"") + path + QStringLiteral("\" загрузить не удалось") +
                              (why.isEmpty() ? QString() : QStringLiteral(": ") + why) + QLatin1Char('.'),
            windowTitle());
        return;
    }
    VM_STEP(120);
    theConds->Init(conds);
    theOpers->Init(opers);
    VM_PROC_END(kGroupSrFromModule, QStringLiteral("theOpen_Click"))
}

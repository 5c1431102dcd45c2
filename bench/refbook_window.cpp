// Not a benchmark: a window for trying the reference-book database's start and the labelled
// boxes by hand. At start it opens the reference-book database as the program does (a fresh
// profile gets the folder question), then shows a form of labelled boxes with a log of their events:
//   HOME=/tmp/fresh XDG_CONFIG_HOME=/tmp/fresh/.config XDG_DATA_HOME=/tmp/fresh/.local/share
//   build/bin/bench_refbook_window
// An empty Surname table gets five names, so that the drop-down grid has something to show.
#include "data/engine/db_engine_cursor.h"
#include "refbooks/dicts_heap.h"
#include "refbooks/ui/qx_label_box.h"
#include "refbooks/ui/qx_label_box_and_button.h"
#include "refbooks/ui/qx_label_box_drop_down.h"
#include "refbooks/ui/refbook_forms_ui.h"
#include "shared/program_error.h"
#include "shared/ui/qt_ui_service.h"
#include "shared/ui/screen_units.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// Each twip value is converted on its own axis, left and width horizontally, top and height
// vertically, so the form keeps its twip layout at the screen's resolution.
QRect Twips(int left, int top, int width, int height) {
    using namespace screenunits;
    return QRect(TwipsToPixelsX(left), TwipsToPixelsY(top), TwipsToPixelsX(width), TwipsToPixelsY(height));
}

class TryWindow : public QWidget {
public:
    // Every control is created with the window as its parent, and its position comes from a
    // running vertical offset in twips.
    TryWindow() {
        setWindowTitle(QStringLiteral("Справочники: проба полей ввода"));
        // Only the size of this rectangle is used: 9600 by 9000 twips.
        resize(Twips(0, 0, 9600, 9000).size());
        m_state = new QLabel(QStringLiteral("База справочников ещё не открыта."), this);
        m_state->setGeometry(Twips(240, 120, 9000, 600));
        m_state->setWordWrap(true);
        auto* open = new QPushButton(QStringLiteral("Открыть базу справочников"), this);
        open->setGeometry(Twips(240, 780, 3200, 375));
        connect(open, &QPushButton::clicked, this, [this] { OpenDatabase(); });

        // The current row's top in twips. Each row adds its box height plus a gap, for example the
        // 735-high name box followed by top += 855, which leaves 120 twips below it.
        int top = 1380;
        // Captures top by reference, so each caption lands beside the box that follows it, 45
        // twips lower to line up with the box's text.
        auto caption = [&](const QString& text) {
            auto* l = new QLabel(text, this);
            l->setGeometry(Twips(240, top + 45, 2200, 285));
        };
        caption(QStringLiteral("030 Наименование:"));
        m_name = new QxLabelBox(this);
        m_name->setGeometry(Twips(2520, top, 4470, 735));
        m_name->SetText(QStringLiteral("Общество с ограниченной ответственностью «Ромашка»"));
        Watch(m_name, QStringLiteral("Наименование"));
        top += 855;
        caption(QStringLiteral("050 ИНН (до 10):"));
        m_inn = new QxLabelBox(this);
        m_inn->setGeometry(Twips(2520, top, 4470, 315));
        m_inn->SetWordWrap(false);
        // Single line, at most ten characters, matching the caption's limit.
        m_inn->SetMaxLength(10);
        m_inn->SetText(QStringLiteral("7701234567"));
        Watch(m_inn, QStringLiteral("ИНН"));
        top += 435;
        caption(QStringLiteral("030 Страна (ОКСМ):"));
        m_country = new QxLabelBoxAndButton(this);
        m_country->setGeometry(Twips(2520, top, 4470, 315));
        m_country->SetWordWrap(false);
        m_country->SetTag(QStringLiteral("1"));
        // A click on the button logs itself, writes a fixed country text and marks the box
        // correct.
        connect(m_country, &QxLabelBoxAndButton::Click, this, [this] {
            Log(QStringLiteral("Страна: Click (выбор из справочника)"));
            m_country->SetText(QStringLiteral("643 – Российская Федерация"));
            m_country->SetCorrectly(true);
        });
        connect(m_country, &QxLabelBoxAndButton::Change, this, [this] { Log(QStringLiteral("Страна: Change «%1»").arg(m_country->Text())); });
        // The cards normalise a code when the focus leaves the control: three digits are a code.
        connect(m_country, &QxLabelBoxAndButton::LostFocus, this, [this] {
            const QString t = m_country->Text().trimmed();
            // The text counts as a code if it is empty or its first three characters parse to a
            // positive number. "643 – Российская Федерация" gives 643 and is accepted; "12" is too
            // short, and "abc" or "000" give 0, so both are marked wrong.
            const bool code = t.isEmpty() || (t.size() >= 3 && t.left(3).toInt() > 0);
            m_country->SetCorrectly(code);
            Log(QStringLiteral("Страна: LostFocus, %1").arg(code ? QStringLiteral("код верен") : QStringLiteral("код неверен (красный)")));
        });
        top += 435;
        caption(QStringLiteral("170 Регион:"));
        m_region = new QxLabelBoxAndButton(this);
        m_region->setGeometry(Twips(2520, top, 4470, 315));
        m_region->SetWordWrap(false);
        m_region->SetText(QStringLiteral("77 – г. Москва"));
        m_region->SetCorrectly(true);
        // Region starts disabled, and the Enabled check box keeps it opposite to the name and INN,
        // so both looks can be seen at once.
        m_region->SetEnabled(false);
        top += 435;
        caption(QStringLiteral("040 Фамилия:"));
        m_surname = new QxLabelBoxAndTDBGrid(this);
        m_surname->setGeometry(Twips(2520, top, 4470, 315));
        m_surname->SetWordWrap(false);
        // SelectValue logs the chosen key together with the text the box shows after the choice.
        connect(m_surname, &QxLabelBoxAndTDBGrid::SelectValue, this,
                [this](int key) { Log(QStringLiteral("Фамилия: SelectValue(%1), «%2»").arg(key).arg(m_surname->Text())); });
        top += 555;

        auto* enabled = new QCheckBox(QStringLiteral("Доступны для ввода (Enabled)"), this);
        enabled->setChecked(true);
        enabled->setGeometry(Twips(240, top, 4200, 285));
        // Turning the box off disables the name and INN and enables the region; country and
        // surname are never touched.
        connect(enabled, &QCheckBox::toggled, this, [this](bool on) {
            m_name->SetEnabled(on);
            m_inn->SetEnabled(on);
            m_region->SetEnabled(!on);
        });
        auto* wrap = new QCheckBox(QStringLiteral("Наименование с переносом слов (WordWrap)"), this);
        wrap->setChecked(true);
        wrap->setGeometry(Twips(4560, top, 4800, 285));
        connect(wrap, &QCheckBox::toggled, this, [this](bool on) { m_name->SetWordWrap(on); });
        top += 405;
        auto* wrong = new QCheckBox(QStringLiteral("ИНН неверен (Correctly = False)"), this);
        wrong->setGeometry(Twips(240, top, 4200, 285));
        // A checked box means Correctly is false, so the INN shows as wrong.
        connect(wrong, &QCheckBox::toggled, this, [this](bool on) { m_inn->SetCorrectly(!on); });
        top += 405;
        m_log = new QPlainTextEdit(this);
        m_log->setReadOnly(true);
        // The log fills the space left down to 8760 twips, whatever top has reached.
        m_log->setGeometry(Twips(240, top, 9000, 8760 - top));
        // In Qt, siblings created later stack above earlier ones, so raising the surname box puts
        // it above the check boxes and the log made after it.
        m_surname->raise();
    }

    // Runs from the button and from the start timer, so it may run more than once. Seeding happens
    // only while Surname is empty, so a second run adds no names. An exception is reported through
    // the error handler, and the window stays open.
    void OpenDatabase() {
        try {
            HeapDataBase& hdb = mxDictsHeap::HDB();
            // Initialize returning false means no folder was chosen; the state line says so and
            // nothing else is read.
            if (!hdb.Initialize()) {
                m_state->setText(QStringLiteral("База справочников не открыта (папка не выбрана)."));
                return;
            }
            QStringList tables;
            // Table names are listed in sqlite_master rowid order, which is their order of
            // creation.
            auto t = hdb.Database()->OpenSelect(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid"));
            for (; !t->Eof(); t->MoveNext()) tables << t->GetValue(0).text();
            auto names = hdb.OpenRs(QStringLiteral("Surname"), QStringLiteral("ID"));
            // A null record set skips seeding and still reports the tables.
            if (names && names->RecordCount() == 0) {
                for (const char* n : {"Дмитриев", "Антонов", "Васильев", "Борисов", "Григорьев"})
                    hdb.Database()->Execute(QStringLiteral("INSERT INTO Surname (Text) VALUES (?1)"), {Value(QString::fromUtf8(n))});
                Log(QStringLiteral("В пустую таблицу Surname добавлены пять фамилий для пробы."));
            }
            m_state->setText(QStringLiteral("Открыта база %1\nТаблицы: %2").arg(hdb.FileName(), tables.join(QStringLiteral(", "))));
        } catch (...) {
            mErrorHandling::ReportError(QStringLiteral("TryWindow"), QStringLiteral("OpenDatabase"), 0);
        }
    }

private:
    // Name is captured by value, so each box's log lines carry its own label after this call
    // returns.
    void Watch(QxLabelBox* box, const QString& name) {
        connect(box, &QxLabelBox::Change, this, [this, box, name] { Log(QStringLiteral("%1: Change «%2»").arg(name, box->Text())); });
        connect(box, &QxLabelBox::LostFocus, this, [this, name] { Log(QStringLiteral("%1: LostFocus").arg(name)); });
    }
    void Log(const QString& line) { m_log->appendPlainText(line); }

    QLabel* m_state;
    QxLabelBox* m_name;
    QxLabelBox* m_inn;
    QxLabelBoxAndButton* m_country;
    QxLabelBoxAndButton* m_region;
    QxLabelBoxAndTDBGrid* m_surname;
    QPlainTextEdit* m_log;
};

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // These names are set before the UI service, the forms and the window are made.
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setOrganizationName(QStringLiteral("Quorixa"));
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    // The UI service is installed before the forms are registered and the window is built. It is
    // removed last, after the heap is released.
    QtUiService ui;
    UiService::install(&ui);
    RegisterRefBookForms();
    int rc = 0;
    {
        TryWindow window;
        window.show();
        // The database opens 300 ms after the event loop starts, so the window is already shown
        // when any folder question appears. With the window as context, the call is dropped if the
        // window has gone.
        QTimer::singleShot(300, &window, [&] { window.OpenDatabase(); });
        rc = app.exec();
    }
    mxDictsHeap::Release();
    UiService::install(nullptr);
    return rc;
}

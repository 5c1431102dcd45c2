// Every dialog of the program shows its captions whole in the system's fonts: its size comes from
// what its texts need, not from the sizes it was drawn with in other fonts.
#include "data/dicts/dicts.h"
#include "data/dicts/ui/dict_select_form.h"
#include "export/ui/export_frm.h"
#include "mainwindow/ui/about_form2.h"
#include "mainwindow/ui/ask_lines_count_form.h"
#include "mainwindow/ui/care_overwrite_form.h"
#include "mainwindow/ui/clear_selected_lines_form.h"
#include "mainwindow/ui/org_data_form.h"
#include "processing/ui/checking_err_frm.h"
#include "processing/ui/group_sr_from.h"
#include "processing/ui/options_frm.h"
#include "processing/ui/round_sum_frm.h"
#include "refbooks/ui/start_db_form.h"
#include "shared/ui/ask_xml_notepad_form.h"
#include "dialog_texts.h"
#include "test_sandbox.h"

#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QLabel>

#include <functional>
#include <memory>

using DialogMaker = std::function<QDialog*()>;
// Registers the std::function type with Qt's meta-type system, so QTest::addColumn<DialogMaker>
// and QFETCH can carry a dialog factory inside each data row.
Q_DECLARE_METATYPE(DialogMaker)

class TestDialogCaptions : public QObject {
    Q_OBJECT
private slots:
    // The dictionaries' database is opened once for the whole run and closed in cleanupTestCase,
    // so every row builds its dialog while it is open.
    void initTestCase() { mxDicts::ConnectToDictsDataBase(); }
    void cleanupTestCase() { mxDicts::CloseDictsDataBase(); }

    // Each of the 13 dialogs is crossed with two point sizes, giving 26 rows named like "about
    // 9pt" or "dict select 11pt".
    void captionsShowWhole_data() {
        QTest::addColumn<DialogMaker>("make");
        QTest::addColumn<int>("pointSize");
        const QList<std::pair<const char*, DialogMaker>> dialogs = {
            {"about", [] { return new AboutForm2; }},
            {"ask lines count", [] { return new AskLinesCountForm; }},
            {"care overwrite",
             [] {
                 auto* f = new CareOverwriteForm;
                 // A long caption with a full path and a question is set in place of the form's
                 // own text, so the label must grow to show it whole.
                 f->theText->setText(QStringLiteral(
                     "Файл \"/home/user/Документы/Уведомление за 2019 год.xml\" открыт из другого места. "
                     "Сохранить таблицу под новым именем?"));
                 return f;
             }},
            {"clear selected lines", [] { return new ClearSelectedLinesForm; }},
            {"org data",
             [] {
                 // Sized as it is when it opens.
                 auto* f = new OrgDataForm;
                 f->adjustSize();
                 // Pinning the size to the hint keeps the layout from growing the form after
                 // show(), so a caption that does not fit at its opening size stays cut and is
                 // reported.
                 f->setFixedSize(f->sizeHint());
                 return f;
             }},
            {"checking errors", [] { return new CheckingErrFrm; }},
            {"group search and replace", [] { return new GroupSRFrom; }},
            {"round sums", [] { return new RoundSumFrm; }},
            {"options", [] { return new OptionsFrm; }},
            {"export", [] { return new ExportFrm; }},
            {"start db", [] { return new StartDBForm; }},
            {"ask xml notepad", [] { return new AskXmlNotepadForm; }},
            {"dict select", [] { return new DictSelectForm(mxDicts::kTnved); }},
        };
        // The usual desktop font and a larger one, as a user with poor sight sets it.
        for (int points : {9, 11})
            for (const auto& [name, make] : dialogs)
                QTest::newRow(qPrintable(QStringLiteral("%1 %2pt").arg(QLatin1String(name)).arg(points)))
                    << make << points;
    }
    void captionsShowWhole() {
        QFETCH(DialogMaker, make);
        QFETCH(int, pointSize);
        const QFont before = QApplication::font();
        QFont font = before;
        font.setPointSize(pointSize);
        // The application font is changed before make() runs, so every widget the factory creates
        // takes the row's point size; the previous font is kept in before.
        QApplication::setFont(font);
        std::unique_ptr<QDialog> dialog(make());
        dialog->show();
        // Waiting for the window to be exposed lets the layout settle, so the cut texts are
        // measured at the final size.
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        const QStringList cut = testsupport::CutTexts(*dialog);
        // The dialog is destroyed and the font restored before the verdict, because a failing
        // QVERIFY2 returns at once and would otherwise leave the next row with this row's font.
        dialog.reset();
        QApplication::setFont(before);
        // On failure the message lists every cut caption, joined by "; ".
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
    }
};

VELMORA_TEST_MAIN(TestDialogCaptions)
#include "tst_dialog_captions.moc"

/*
 * Builds the download-offer dialog: a question icon and wrapped text on top, the don't-ask check
 * box, then Yes and No pushed to the right. Callers read the public check box after exec; Yes is
 * the default button, so Enter accepts.
 */
#include "shared/ui/ask_xml_notepad_form.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

AskXmlNotepadForm::AskXmlNotepadForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint) {
    setObjectName(QStringLiteral("AskXmlNotepadForm"));
    setWindowTitle(QStringLiteral("Открыть сформированный файл"));

    auto* picture = new QLabel(this);
    // The icon takes the size the style gives message-box icons, so it matches the program's other
    // message boxes.
    const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, this).pixmap(side, side));
    picture->setAlignment(Qt::AlignTop);
    auto* question = new QLabel(
        QStringLiteral("Загрузить Microsoft XML Notepad (бесплатную программу просмотра файлов XML)?"), this);
    question->setWordWrap(true);
    // A word-wrapped label may otherwise be laid out narrow and tall; 460 pixels keeps the
    // question on a line or two.
    question->setMinimumWidth(460);

    theDontAskAgain = new QCheckBox(QStringLiteral("Больше не задавать этот вопрос"), this);
    // The controls carry fixed object names, by which they can be found with findChild.
    theDontAskAgain->setObjectName(QStringLiteral("theDontAskAgain"));
    theYes = new QPushButton(QStringLiteral("Да"), this);
    theYes->setObjectName(QStringLiteral("theYes"));
    theYes->setDefault(true);
    theNo = new QPushButton(QStringLiteral("Нет"), this);
    theNo->setObjectName(QStringLiteral("theNo"));
    connect(theYes, &QPushButton::clicked, this, &QDialog::accept);
    connect(theNo, &QPushButton::clicked, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(picture);
    top->addWidget(question, 1);
    auto* buttons = new QHBoxLayout;
    // The stretch takes all spare width, so both buttons stay at the right edge.
    buttons->addStretch(1);
    buttons->addWidget(theYes);
    buttons->addWidget(theNo);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(theDontAskAgain);
    layout->addLayout(buttons);
    // A fixed frame: the dialog keeps the size its contents need.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

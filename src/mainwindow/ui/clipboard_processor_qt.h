#pragma once
// The desktop's clipboard behind the clipboard processor: plain text only. Changed() follows the
// clipboard's own change signal, so the window can enable or disable its paste command.
#include "mainwindow/clipboard_processor_text.h"

#include <QObject>

class QtClipboardText : public QObject, public ClipboardText {
    Q_OBJECT
public:
    explicit QtClipboardText(QObject* parent = nullptr);
    bool HasText() const override;
    bool ReadText(QString& rText) const override;
    void WriteText(const QString& aText) override;

signals:
    void Changed();
};

/*
 * Adapts the application's QClipboard to ClipboardText for plain text only, and forwards its
 * dataChanged signal as Changed. Each call fetches the clipboard anew and treats a missing
 * clipboard as having no text.
 */
#include "mainwindow/ui/clipboard_processor_qt.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

QtClipboardText::QtClipboardText(QObject* parent) : QObject(parent) {
    if (QClipboard* cb = QGuiApplication::clipboard())
        connect(cb, &QClipboard::dataChanged, this, &QtClipboardText::Changed);
}

bool QtClipboardText::HasText() const {
    const QClipboard* cb = QGuiApplication::clipboard();
    const QMimeData* data = cb ? cb->mimeData() : nullptr;
    return data && data->hasText();
}

bool QtClipboardText::ReadText(QString& rText) const {
    // With no text, rText is left untouched and false tells the caller there is nothing to paste.
    if (!HasText()) return false;
    rText = QGuiApplication::clipboard()->text();
    return true;
}

void QtClipboardText::WriteText(const QString& aText) {
    if (QClipboard* cb = QGuiApplication::clipboard()) cb->setText(aText);
}

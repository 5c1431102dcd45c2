#pragma once
// The system clipboard as the clipboard processor sees it: plain text in, plain text out. The
// desktop's clipboard sits behind it in the widgets library; tests and benchmarks use the memory one.
#include <QString>

#include <optional>

class ClipboardText {
public:
    virtual ~ClipboardText() = default;
    virtual bool HasText() const = 0;
    // False when the clipboard holds no text or cannot be read.
    virtual bool ReadText(QString& rText) const = 0;
    virtual void WriteText(const QString& aText) = 0;
};

class MemoryClipboardText : public ClipboardText {
public:
    bool HasText() const override { return m_text.has_value(); }
    bool ReadText(QString& rText) const override {
        if (!m_text) return false;
        rText = *m_text;
        return true;
    }
    void WriteText(const QString& aText) override { m_text = aText; }
    void Clear() { m_text.reset(); }

private:
    std::optional<QString> m_text;
};

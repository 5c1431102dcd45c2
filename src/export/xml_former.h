#pragma once
// Forward-only XML text writer. Start tags are written late, once it is known whether the element
// gets children or text, so an element with neither becomes one self-closing tag. One element (or
// end tag) per line, CR LF line ends, windows-1251 output.
//
//   XmlFormer x;  x.IndentType = 1;  x.OutputType = 1;  x.FileName = path;
//   x.StartXml();  x.OpenNode("Файл");  x.AddAttribute("ВерсФорм", "5.01");  ...
//   x.FinishAllOpenNodes();  x.CloseFile();
//
// Misuse is refused with error 1001. A file is written through a temporary file beside it and
// takes its name only in CloseFile, so an existing file is never lost to a failed run, and a
// writer released before CloseFile leaves nothing behind.
#include "export/string_accumulator.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <vector>

class CheckedFile;

class XmlFormer {
public:
    static constexpr int kErrorNumber = 1001;
    static constexpr int kMaxNodes = 1024;
    static constexpr int kFlushSize = 4096;

    // Above 0: spaces per level; -1: one tab per level; otherwise no indentation.
    int32_t IndentType = 2;
    // Line breaks inside values and texts become one space.
    bool RemoveEOLs = true;
    // 0 memory (GetContent), 1 the file FileName, anything else: dropped.
    int32_t OutputType = 0;
    QString FileName;
    // The file's bits where there was none (as for CheckedFile; -1 a document's).
    int NewFileMode = -1;

    XmlFormer();
    ~XmlFormer();
    XmlFormer(const XmlFormer&) = delete;
    XmlFormer& operator=(const XmlFormer&) = delete;

    void StartXml();
    void OpenNode(const QString& aName);
    // An empty name closes whatever element is current.
    void CloseNode(const QString& aName = QString());
    void FinishAllOpenNodes();
    void InsertSimpleNode(const QString& aName, const QString& aText);
    void AddAttribute(const QString& aName, const QString& aValue);
    // Nothing for an empty value.
    void AddAttributeN(const QString& aName, const QString& aValue);
    // aSubstitute in place of an empty value.
    void AddAttributeE(const QString& aName, const QString& aValue, const QString& aSubstitute);
    void SetText(const QString& aText);
    QString GetContent() const;
    // Characters handed to the output since StartXml, buffered ones included.
    double Length() const { return m_length; }
    // Characters handed to the file so far (the buffer holds the rest).
    double FlushedLength() const { return m_flushed; }
    void CloseFile();

private:
    struct XmlFormerNode {
        QString Name;
        QString Attrs;
        QString Text;
        int32_t Depth = 0;
        bool HasSubnodes = false;
        bool Written = false;
    };
    enum class Shape { Opening, WithText, Empty };

    XmlFormerNode& Current() { return m_nodes[size_t(m_count - 1)]; }
    void FlushTop(XmlFormerNode& aNode, Shape aShape);
    void IndentSpace(int32_t aDepth, QString& rOut) const;
    // Appends aText escaped to rOut.
    void ShieldString(QStringView aText, QString& rOut) const;
    void WriteText(QStringView aText);
    void OpenOutputFile();
    void FlushFileBuffer();
    void DiscardFile();

    std::vector<XmlFormerNode> m_nodes;  // entries are reused, so their texts keep their room
    int32_t m_count = 0;
    int32_t m_level = 0;
    std::unique_ptr<StringAccumulator> m_buffer;
    std::unique_ptr<CheckedFile> m_file;
    QByteArray m_bytes;  // the buffer on its way to the file
    QString m_line;      // the piece being put together
    double m_length = 0;
    double m_flushed = 0;
};

/*
 * Builds an XML document element by element on a stack of open nodes, holding each start tag back
 * until the node's first child or its close decides its form: an opening tag, a tag with its text,
 * or a self-closing tag. Each finished line goes through WriteText into a string accumulator. In
 * memory mode the accumulator keeps it for GetContent. In file mode the accumulator is encoded to
 * windows-1251 and written whenever it reaches kFlushSize characters, and once more in CloseFile,
 * which then commits the file. StartXml must come first, since it creates the buffer that
 * WriteText needs.
 */
#include "export/xml_former.h"

#include "shared/checked_file.h"
#include "shared/cp1251.h"
#include "shared/file_refusal.h"
#include "shared/mx_globals.h"
#include "shared/program_error.h"
#include "shared/xml_chars.h"

namespace {

const QString kXmlFormerModule = QStringLiteral("XmlFormer");
constexpr QStringView kDeclaration = u"<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n";
constexpr QStringView kLineEnd = u"\r\n";
// The error numbers raised for a write with no buffer (before StartXml) and for a file the disk
// refused.
constexpr int kObjectNotSet = 91;
constexpr int kFileAccessError = 75;

// Every misuse refusal carries XmlFormer::kErrorNumber; only the description tells them apart.
[[noreturn]] void Refuse(const QString& aDescription) {
    mErrorHandling::Raise(XmlFormer::kErrorNumber, QString(), aDescription);
}

// The disk refused the file (room, rights, a failing disk): the user's to mend, told as every refusal
// of the disk is; the checked writer left an earlier file of the name as it was.
[[noreturn]] void RefuseFileWrite(const QString& aPath, int aErrno) {
    mFileRefusal::Raise(kFileAccessError, QString(), mxGlobals::kProgramName, mFileRefusal::Access::Write, aPath, aErrno,
                        mFileRefusal::WrittenFileOutcome(aPath));
}

// ASCII characters that escaping leaves alone (line breaks are decided per writer).
struct PlainAscii {
    bool plain[128] = {};
    // Marks 0x20 through 0x7F plain, then takes back the four characters that have entities and
    // adds the tab; every other control below 0x20, CR and LF included, stays false and so reaches
    // the switch in ShieldSpecial.
    constexpr PlainAscii() {
        for (int c = 0x20; c < 0x80; ++c) plain[c] = true;
        plain[int('&')] = plain[int('"')] = plain[int('<')] = plain[int('>')] = false;
        plain[0x09] = true;
    }
};
constexpr PlainAscii kPlainAscii;

// A decimal reference: U+20AC becomes "&#8364;".
void AppendCharRef(char32_t aCodePoint, QString& rOut) {
    rOut += QStringLiteral("&#");
    rOut += QString::number(uint(aCodePoint));
    rOut += QLatin1Char(';');
}

// Characters outside what the code page holds, and those XML 1.0 forbids, are no plain text.
void ShieldSpecial(QStringView aText, bool aRemoveEols, bool aAllMappable, QString& rOut) {
    // Walks UTF-16 code units one at a time; when aAllMappable is true, non-ASCII units that XML
    // allows go through without a code page lookup each.
    const char16_t* s = aText.utf16();
    const qsizetype n = aText.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i];
        if (c < 0x80) {
            if (kPlainAscii.plain[c]) {
                rOut += QChar(c);
                continue;
            }
            switch (c) {
            case u'&': rOut += QStringLiteral("&amp;"); break;
            case u'"': rOut += QStringLiteral("&quot;"); break;
            case u'<': rOut += QStringLiteral("&lt;"); break;
            case u'>': rOut += QStringLiteral("&gt;"); break;
            case u'\r':
                if (!aRemoveEols) {
                    rOut += QChar(c);
                } else {
                    // A CR LF pair becomes a single space because the LF after it is skipped, so
                    // "a\r\nb" gives "a b"; a lone LF is handled by the next case.
                    rOut += QLatin1Char(' ');
                    if (i + 1 < n && s[i + 1] == u'\n') ++i;
                }
                break;
            case u'\n': rOut += aRemoveEols ? QChar(u' ') : QChar(c); break;
            default: rOut += QLatin1Char(' ');  // a control character XML cannot carry
            }
            continue;
        }
        // A surrogate pair becomes one reference to the whole code point: U+1F600 gives
        // "&#128512;".
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(s[i + 1])) {
            AppendCharRef(QChar::surrogateToUcs4(c, s[i + 1]), rOut);
            ++i;
        } else if (QChar::isSurrogate(c)) {
            AppendCharRef(QChar::ReplacementCharacter, rOut);  // half a pair is no character
        } else if (xmlchars::Forbidden(c)) {
            rOut += QLatin1Char(' ');
        } else if (aAllMappable || cp1251::CanEncode(QStringView(&c, 1))) {
            rOut += QChar(c);
        } else {
            // Outside the code page: written as a reference, to be read back as the same
            // character.
            AppendCharRef(c, rOut);
        }
    }
}

}  // namespace

// Room for the deepest nesting allowed: OpenNode refuses past kMaxNodes before emplace_back, so
// the entries never move.
XmlFormer::XmlFormer() { m_nodes.reserve(kMaxNodes); }

XmlFormer::~XmlFormer() { DiscardFile(); }

// Nothing to do when no file was opened (memory mode, or nothing written yet).
void XmlFormer::DiscardFile() {
    if (!m_file) return;
    m_file->Cancel();
    m_file.reset();
}

void XmlFormer::StartXml() {
    VM_PROC_BEGIN
    VM_STEP(100);
    // Counters and buffer start afresh, so a writer can be started again, and nodes left open by
    // an earlier run are forgotten.
    m_count = 0;
    m_level = 0;
    m_length = 0;
    m_flushed = 0;
    m_buffer = std::make_unique<StringAccumulator>();
    VM_STEP(110);
    // The declaration is always the first text; in file mode this first write opens the file.
    WriteText(kDeclaration);
    VM_PROC_END(kXmlFormerModule, "StartXml")
}

void XmlFormer::OpenNode(const QString& aName) {
    VM_PROC_BEGIN
    VM_STEP(100);
    // A new child writes its parent's start tag now as a plain opening tag; the parent's Written
    // flag makes later children skip that step.
    if (m_count > 0) {
        XmlFormerNode& parent = Current();
        if (!parent.Text.isEmpty()) Refuse(QStringLiteral("No subnodes in text allowed."));
        parent.HasSubnodes = true;
        VM_STEP(110);
        FlushTop(parent, Shape::Opening);
    }
    VM_STEP(120);
    // Limit checked before the stack grows, so the entry count never goes past kMaxNodes.
    if (m_count + 1 > kMaxNodes) Refuse(QStringLiteral("Too many nested nodes."));
    // Entries are reused; truncate keeps each string's capacity for the next node at that depth.
    if (m_nodes.size() <= size_t(m_count)) m_nodes.emplace_back();
    XmlFormerNode& node = m_nodes[size_t(m_count++)];
    node.Name = aName;
    node.Attrs.truncate(0);
    node.Text.truncate(0);
    // Depth is taken before m_level grows, so the root has depth 0 and no indentation.
    node.Depth = m_level;
    node.HasSubnodes = false;
    node.Written = false;
    ++m_level;
    VM_PROC_END(kXmlFormerModule, "OpenNode")
}

void XmlFormer::CloseNode(const QString& aName) {
    VM_PROC_BEGIN
    VM_STEP(100);
    if (m_count == 0) Refuse(QStringLiteral("Disbalanced nodes."));
    XmlFormerNode& node = Current();
    // An empty name closes the current node whatever its name is.
    if (!aName.isEmpty() && aName != node.Name)
        Refuse(QStringLiteral("Nodes mismatch: <") + node.Name + QStringLiteral("> ... </") + aName + QStringLiteral(">."));
    VM_STEP(110);
    --m_level;
    // Written means a child already forced out the start tag, so only the end tag line is left;
    // otherwise the whole element goes out in one line, as <A x="1"/> with no text or <A
    // x="1">text</A>.
    if (node.Written) {
        m_line.truncate(0);
        IndentSpace(node.Depth, m_line);
        m_line += QStringLiteral("</");
        m_line += node.Name;
        m_line += QLatin1Char('>');
        m_line += kLineEnd;
        WriteText(m_line);
    } else {
        FlushTop(node, node.Text.isEmpty() ? Shape::Empty : Shape::WithText);
    }
    VM_STEP(120);
    // The node leaves the stack only after its text is out, so Current() still refers to it above.
    --m_count;
    VM_PROC_END(kXmlFormerModule, "CloseNode")
}

void XmlFormer::FinishAllOpenNodes() {
    VM_PROC_BEGIN
    while (m_count > 0) CloseNode();
    VM_PROC_END(kXmlFormerModule, "FinishAllOpenNodes")
}

void XmlFormer::InsertSimpleNode(const QString& aName, const QString& aText) {
    VM_PROC_BEGIN
    VM_STEP(100);
    // One line: <aName>aText</aName>, or <aName/> when aText is empty.
    OpenNode(aName);
    VM_STEP(110);
    SetText(aText);
    VM_STEP(120);
    CloseNode(aName);
    VM_PROC_END(kXmlFormerModule, "InsertSimpleNode")
}

void XmlFormer::AddAttribute(const QString& aName, const QString& aValue) {
    VM_PROC_BEGIN
    if (m_count == 0) Refuse(QStringLiteral("Missing start node."));
    XmlFormerNode& node = Current();
    // Only an opened child stops attributes; a text set earlier does not, since the start tag is
    // written no earlier than the close.
    if (node.HasSubnodes) Refuse(QStringLiteral("Attributes must be defined before text or subnodes set."));
    // The name goes in unescaped and the value escaped; each item ends with a blank that FlushTop
    // trims off the last one.
    node.Attrs += aName;
    node.Attrs += QStringLiteral("=\"");
    ShieldString(aValue, node.Attrs);
    node.Attrs += QStringLiteral("\" ");
    VM_PROC_END(kXmlFormerModule, "AddAttribute")
}

void XmlFormer::AddAttributeN(const QString& aName, const QString& aValue) {
    VM_PROC_BEGIN
    if (!aValue.isEmpty()) AddAttribute(aName, aValue);
    VM_PROC_END(kXmlFormerModule, "AddAttributeN")
}

void XmlFormer::AddAttributeE(const QString& aName, const QString& aValue, const QString& aSubstitute) {
    VM_PROC_BEGIN
    AddAttribute(aName, aValue.isEmpty() ? aSubstitute : aValue);
    VM_PROC_END(kXmlFormerModule, "AddAttributeE")
}

void XmlFormer::SetText(const QString& aText) {
    VM_PROC_BEGIN
    if (m_count == 0) Refuse(QStringLiteral("Missing start node."));
    XmlFormerNode& node = Current();
    if (node.HasSubnodes) Refuse(QStringLiteral("No text permitted on node with subdodes owned."));
    // Replaces any earlier text; it is kept raw and escaped only in FlushTop, and an empty text
    // leaves the element self-closing.
    node.Text = aText;
    VM_PROC_END(kXmlFormerModule, "SetText")
}

QString XmlFormer::GetContent() const {
    VM_PROC_BEGIN
    if (m_count > 0) Refuse(QStringLiteral("Not the all nodes are closed."));
    if (OutputType != 0) Refuse(QStringLiteral("Stream is not in-memory."));
    return m_buffer ? m_buffer->CurrentString() : QString();
    VM_PROC_END(kXmlFormerModule, "GetContent")
}

void XmlFormer::CloseFile() {
    VM_PROC_BEGIN
    if (!m_file) return;
    VM_STEP(100);
    if (m_count > 0) Refuse(QStringLiteral("Not the all nodes are closed."));
    VM_STEP(110);
    // The buffered remainder must reach the file before the commit.
    FlushFileBuffer();
    VM_STEP(120);
    if (!m_file->Commit()) {
        // The error number is read before the file object is released, and the raise follows, so
        // the writer holds no file afterwards.
        const int error = m_file->ErrorNumber();
        m_file.reset();
        RefuseFileWrite(FileName, error);
    }
    m_file.reset();
    VM_PROC_END(kXmlFormerModule, "CloseFile")
}

void XmlFormer::FlushTop(XmlFormerNode& aNode, Shape aShape) {
    // Returns at once for a tag already out, so OpenNode can call this for every child of a
    // parent.
    if (aNode.Written) return;
    VM_PROC_BEGIN
    m_line.truncate(0);
    IndentSpace(aNode.Depth, m_line);
    m_line += QLatin1Char('<');
    m_line += aNode.Name;
    // Attrs holds `name="value" ` items; only blanks at its ends are dropped.
    const QString& attrs = aNode.Attrs;
    // For Attrs `a="1" b="2" ` this gives `<N a="1" b="2">`.
    qsizetype first = 0, last = attrs.size();
    while (first < last && attrs[first] == QLatin1Char(' ')) ++first;
    while (last > first && attrs[last - 1] == QLatin1Char(' ')) --last;
    if (last > first) {
        m_line += QLatin1Char(' ');
        m_line += QStringView(attrs).mid(first, last - first);
    }
    switch (aShape) {
    case Shape::Opening: m_line += QLatin1Char('>'); break;
    case Shape::WithText:
        m_line += QLatin1Char('>');
        // The text is escaped here, so RemoveEOLs is read as it stands when the element is
        // written.
        ShieldString(aNode.Text, m_line);
        m_line += QStringLiteral("</");
        m_line += aNode.Name;
        m_line += QLatin1Char('>');
        break;
    case Shape::Empty: m_line += QStringLiteral("/>"); break;
    }
    m_line += kLineEnd;
    WriteText(m_line);
    aNode.Written = true;
    VM_PROC_END(kXmlFormerModule, "FlushTop")
}

void XmlFormer::IndentSpace(int32_t aDepth, QString& rOut) const {
    // IndentType 2 at depth 3 gives six spaces, -1 gives three tabs, and 0 or values below -1 give
    // none.
    if (aDepth <= 0) return;
    // Appended in place: a line's indentation makes no text of its own.
    if (IndentType > 0)
        rOut.resize(rOut.size() + qsizetype(aDepth) * IndentType, QLatin1Char(' '));
    else if (IndentType == -1)
        rOut.resize(rOut.size() + aDepth, QLatin1Char('\t'));
}

void XmlFormer::ShieldString(QStringView aText, QString& rOut) const {
    // Most values need nothing: find out in one pass and copy them whole.
    const char16_t* s = aText.utf16();
    const qsizetype n = aText.size();
    bool ascii = true;
    // At the first ASCII character that needs escaping, the whole text goes to ShieldSpecial,
    // which is told once whether the code page holds all of it.
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i];
        if (c < 0x80) {
            if (!kPlainAscii.plain[c]) {
                ShieldSpecial(aText, RemoveEOLs, cp1251::CanEncode(aText), rOut);
                return;
            }
        } else {
            ascii = false;
        }
    }
    // Plain ASCII only, or text the code page holds entirely, is appended whole; otherwise
    // ShieldSpecial turns the unmappable characters into references.
    if (ascii || cp1251::CanEncode(aText))
        rOut += aText;
    else
        ShieldSpecial(aText, RemoveEOLs, false, rOut);
}

void XmlFormer::WriteText(QStringView aText) {
    VM_PROC_BEGIN
    if (!m_buffer) mErrorHandling::Raise(kObjectNotSet, QString(), QStringLiteral("Object variable not set"));
    if (OutputType == 0) {
        m_buffer->Add(aText);
        // Length counts UTF-16 units; output types other than 0 and 1 neither store nor count
        // anything.
        m_length += double(aText.size());
    } else if (OutputType == 1) {
        VM_STEP(100);
        // The file is opened on the first write rather than in StartXml.
        if (!m_file) OpenOutputFile();
        VM_STEP(110);
        m_buffer->Add(aText);
        m_length += double(aText.size());
        // The buffer is flushed once it reaches the threshold, so it can run past kFlushSize by up
        // to one line.
        if (m_buffer->Length() >= kFlushSize) FlushFileBuffer();
    }
    VM_PROC_END(kXmlFormerModule, "WriteText")
}

void XmlFormer::OpenOutputFile() {
    VM_PROC_BEGIN
    if (FileName.isEmpty()) Refuse(QStringLiteral("Output file name is missing."));
    auto file = std::make_unique<CheckedFile>(FileName, NewFileMode);
    // On a failed open the raise comes before m_file is set, so no half-opened file stays with the
    // writer.
    if (!file->Open()) RefuseFileWrite(FileName, file->ErrorNumber());
    m_file = std::move(file);
    VM_PROC_END(kXmlFormerModule, "OpenOutputFile")
}

void XmlFormer::FlushFileBuffer() {
    VM_PROC_BEGIN
    if (!m_file || !m_buffer || m_buffer->Length() == 0) return;
    m_bytes.truncate(0);
    // The whole buffer is encoded in one call, with the XmlCharRef handling for characters the
    // code page lacks.
    cp1251::EncodeAppend(m_buffer->View(), cp1251::Unmappable::XmlCharRef, m_bytes);
    if (!m_file->Write(m_bytes)) {
        const int error = m_file->ErrorNumber();
        m_file.reset();
        RefuseFileWrite(FileName, error);
    }
    // Counted in characters before encoding, in the same units as m_length.
    m_flushed += m_buffer->Length();
    m_buffer->TrimLength(0);
    VM_PROC_END(kXmlFormerModule, "FlushFileBuffer")
}

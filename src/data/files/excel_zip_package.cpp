/*
 * Opens a workbook's zip archive through the checked file source and hands its entries out three
 * ways: as a pull XML reader (Part), as raw uncompressed bytes inflated ahead on a worker thread
 * (Bytes), or pushed block by block to a sink. Part and Bytes hold a reference to the package and
 * an open zip entry, so the package must outlive them. Every failure goes through Fail. When the
 * source recorded a read refused by the system in m_unread, Fail reports that refusal in place of
 * the zip or XML error that followed from it. Entry names are matched without case.
 */
#include "data/files/excel_zip_package.h"

#include "data/files/excel_sheet_reader.h"
#include "data/files/excel_zip_source.h"
#include "shared/utf8_text.h"

#include <QFile>

#include <algorithm>
#include <vector>

namespace excel {

ZipPackage::ZipPackage(const QString& fileName, bool aCheckConsistency) : m_fileName(fileName) {
    zip_error_t ze;
    zip_error_init(&ze);
    // When zip_open_from_source fails it does not take over the source, so the source is freed
    // here; on success the archive owns it.
    if (zip_source_t* source = CheckedZipSource(fileName, m_unread, &ze)) {
        m_zip = zip_open_from_source(source, ZIP_RDONLY | (aCheckConsistency ? ZIP_CHECKCONS : 0), &ze);
        if (!m_zip) zip_source_free(source);
    }
    // The error text is copied before zip_error_fini releases ze.
    const QString reason = m_zip ? QString() : QString::fromUtf8(zip_error_strerror(&ze));
    zip_error_fini(&ze);
    if (!m_zip) Fail(QStringLiteral("повреждённый архив книги (%1).").arg(reason));
}

ZipPackage::~ZipPackage() {
    if (m_zip) zip_discard(m_zip);
}

// When m_unread is nonzero the refusal is raised with that error number before the general read
// error is reached.
void ZipPackage::Fail(const QString& reason) const {
    // What broke off because the system refused a read is that refusal, not a broken workbook.
    if (const int unread = m_unread.load(); unread != 0) RaiseRefusedRead(m_fileName, unread);
    RaiseReadError(m_fileName, reason);
}

QStringList ZipPackage::PartNames() const {
    QStringList names;
    // Entries whose name zip_get_name cannot give are left out, so the list may be shorter than
    // the entry count.
    const zip_int64_t n = zip_get_num_entries(m_zip, 0);
    for (zip_int64_t i = 0; i < n; ++i)
        if (const char* name = zip_get_name(m_zip, zip_uint64_t(i), 0)) names << QString::fromUtf8(name);
    return names;
}

void ZipPackage::ReadPartBytes(const QString& name, const std::function<void(const char*, int)>& aSink) const {
    // A missing part fails here just like an unreadable one, unlike OpenPart and OpenBytes, which
    // return nullptr for it.
    zip_file_t* file = zip_fopen(m_zip, name.toUtf8().constData(), ZIP_FL_NOCASE);
    if (!file) Fail(QStringLiteral("часть \"%1\" книги не читается (%2).").arg(name, QString::fromUtf8(zip_strerror(m_zip))));
    // One 64 KiB buffer is reused for every block, so the pointer the sink gets is valid only
    // during that call.
    std::vector<char> buffer(1 << 16);
    zip_int64_t n = 0;
    while ((n = zip_fread(file, buffer.data(), buffer.size())) > 0) aSink(buffer.data(), int(n));
    // The error text is taken before zip_fclose frees the entry, and the entry is closed before
    // Fail, which does not return.
    const QString error = n < 0 ? QString::fromUtf8(zip_file_strerror(file)) : QString();
    zip_fclose(file);
    if (!error.isEmpty()) Fail(QStringLiteral("часть \"%1\" книги не читается (%2).").arg(name, error));
}

// Returns nullptr only for a missing part; any other failure raises. When stat gives no size,
// m_size stays 0 and ConsumedShare reads as 1.
std::unique_ptr<ZipPackage::Part> ZipPackage::OpenPart(const QString& name) const {
    // The UTF-8 name is kept because it is also given to the XML reader as the document's URL.
    const QByteArray n = name.toUtf8();
    const zip_int64_t index = zip_name_locate(m_zip, n.constData(), ZIP_FL_NOCASE);
    if (index < 0) return nullptr;
    // The Part is made before the entry is opened, so if a later Fail throws, its destructor
    // closes whatever was already opened.
    auto part = std::make_unique<Part>(*this, name);
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) part->m_size = st.size;
    part->m_file = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
    if (!part->m_file)
        Fail(QStringLiteral("часть \"%1\" книги не читается (%2).").arg(name, QString::fromUtf8(zip_strerror(m_zip))));
    // The reader pulls its bytes through Part::Read with the part as context, and XML_PARSE_NONET
    // keeps it from fetching anything over the network.
    part->m_reader = xmlReaderForIO(&Part::Read, nullptr, part.get(), n.constData(), nullptr, XML_PARSE_NONET);
    if (!part->m_reader) Fail(QStringLiteral("часть \"%1\" книги не читается.").arg(name));
    // The handler keeps the first parser error on the part, and Part::Next reports it.
    xmlTextReaderSetStructuredErrorHandler(part->m_reader, &Part::OnError, part.get());
    return part;
}

// Same lookup and stat as OpenPart, but no XML reader; the worker thread starts only at the first
// Next.
std::unique_ptr<ZipPackage::Bytes> ZipPackage::OpenBytes(const QString& name) const {
    const zip_int64_t index = zip_name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_NOCASE);
    if (index < 0) return nullptr;
    std::unique_ptr<Bytes> bytes(new Bytes(*this, name));
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) bytes->m_size = st.size;
    bytes->m_file = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
    if (!bytes->m_file)
        Fail(QStringLiteral("часть \"%1\" книги не читается (%2).").arg(name, QString::fromUtf8(zip_strerror(m_zip))));
    return bytes;
}

// Stops the worker before closing the entry, since the worker reads m_file. m_stop is set under
// the mutex so the wait predicate in Inflate cannot miss it.
ZipPackage::Bytes::~Bytes() {
    if (m_worker.joinable()) {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        m_worker.join();
    }
    if (m_file) zip_fclose(m_file);
}

// Worker loop that fills the ring of kBlocks blocks in order, waiting while every block is handed
// over and not given back. Example: with 4 blocks filled, m_filled is 4 and it waits until Next
// gives one back. A read of 0 (end) or below (error) is the last block, and the worker returns
// after publishing it.
void ZipPackage::Bytes::Inflate() {
    for (int w = 0;; w = (w + 1) % kBlocks) {
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [&] { return m_stop || m_filled < kBlocks; });
            if (m_stop) return;
        }
        Block& block = m_blocks[size_t(w)];
        // Block buffers are allocated once, on first use, and reused round the ring.
        if (!block.data) block.data.reset(new char[kBlockSize]);
        // Reads outside the lock so the reader can use the other blocks meanwhile. Block w is not
        // yet counted in m_filled, so the reader does not look at it.
        const zip_int64_t n = zip_fread(m_file, block.data.get(), kBlockSize);
        {
            std::lock_guard lock(m_mutex);
            block.size = n < 0 ? -1 : int(n);
            if (n < 0) m_error = QString::fromUtf8(zip_file_strerror(m_file));
            ++m_filled;
        }
        m_changed.notify_all();
        if (n <= 0) return;
    }
}

// Hands out the current block in pieces of at most aMaxSize. A block goes back to the worker only
// on the call after its last byte went out, so the returned pointer stays valid until then.
// Example: a 262144-byte block read with aMaxSize 100000 gives 100000, 100000 and 62144, and the
// next call moves to the following block.
int ZipPackage::Bytes::Next(const char*& rData, int aMaxSize) {
    // Once the end or a failure was met, every later call returns that same 0 or -1 without
    // waiting on the worker.
    if (m_end <= 0) return m_end;
    if (!m_worker.joinable()) m_worker = std::thread(&Bytes::Inflate, this);
    std::unique_lock lock(m_mutex);
    if (m_giveBack) {
        m_giveBack = false;
        m_readBlock = (m_readBlock + 1) % kBlocks;
        m_readOffset = 0;
        --m_filled;
        m_changed.notify_all();
    }
    // Waits until the worker has handed over the block at m_readBlock.
    m_changed.wait(lock, [&] { return m_filled > 0; });
    const Block& block = m_blocks[size_t(m_readBlock)];
    // A size of 0 or -1 is the worker's last block; it is stored in m_end for the calls that
    // follow.
    if (block.size <= 0) return m_end = block.size;
    const int n = std::min(aMaxSize, block.size - m_readOffset);
    rData = block.data.get() + m_readOffset;
    m_readOffset += n;
    m_giveBack = m_readOffset == block.size;
    m_consumed += zip_uint64_t(n);
    return n;
}

QString ZipPackage::Bytes::ErrorText() const {
    std::lock_guard lock(m_mutex);
    return m_error;
}

// m_size stays 0 when stat gave no size, which reads as finished; min caps the share at 1 when
// more bytes came than stat reported.
double ZipPackage::Bytes::ConsumedShare() const {
    return m_size == 0 ? 1.0 : std::min(1.0, double(m_consumed) / double(m_size));
}

// The reader, which reads through m_file, is freed before the entry is closed.
ZipPackage::Part::~Part() {
    if (m_reader) xmlFreeTextReader(m_reader);
    if (m_file) zip_fclose(m_file);
}

// I/O callback of the XML reader. It reads straight from the zip entry and counts the bytes for
// ConsumedShare. On a zip error it keeps the error text as the first error, unless one is already
// kept, and returns -1 so the reader fails.
int ZipPackage::Part::Read(void* ctx, char* buffer, int len) {
    auto* part = static_cast<Part*>(ctx);
    const zip_int64_t n = zip_fread(part->m_file, buffer, zip_uint64_t(len));
    if (n < 0) {
        if (part->m_firstError.isEmpty()) part->m_firstError = QString::fromUtf8(zip_file_strerror(part->m_file));
        return -1;
    }
    part->m_consumed += zip_uint64_t(n);
    return int(n);
}

// Only the first error is kept, with its line, so the message names where parsing first went
// wrong, not the errors that follow from it.
void ZipPackage::Part::OnError(void* ctx, xmlErrorPtr error) {
    auto* part = static_cast<Part*>(ctx);
    if (part->m_firstError.isEmpty() && error && error->message)
        part->m_firstError =
            QStringLiteral("%1 (строка %2)").arg(QString::fromUtf8(error->message).trimmed()).arg(error->line);
}

// xmlTextReaderRead gives 1 for a node, 0 at the end and -1 on error. The error raises with the
// first recorded message, or a generic one when none was recorded.
bool ZipPackage::Part::Next() {
    const int r = xmlTextReaderRead(m_reader);
    if (r == 1) return true;
    if (r == 0) return false;
    m_package.Fail(QStringLiteral("ошибка в части \"%1\" книги: %2")
                       .arg(m_name, m_firstError.isEmpty() ? QStringLiteral("неверный XML") : m_firstError));
}

double ZipPackage::Part::ConsumedShare() const {
    return m_size == 0 ? 1.0 : std::min(1.0, double(m_consumed) / double(m_size));
}

// Walks every attribute, so when the local name occurs more than once the last match wins; an
// absent attribute gives an empty string.
QString ZipPackage::Part::Attribute(const char* local) {
    QString value;
    Attributes([&](const xmlChar* n, const xmlChar* v) {
        if (Is(n, local)) value = utf8::ToQString(Str(v));
    });
    return value;
}

// Collects text, CDATA and whitespace nodes at any depth until the end tag at the starting depth,
// so the text inside nested elements is kept. An empty element such as <t/> gives an empty string
// without moving the reader.
void ZipPackage::Part::ReadText(std::string& rText) {
    rText.clear();
    if (IsEmptyElement()) return;
    const int depth = Depth();
    while (Next()) {
        const int type = Type();
        if (type == XML_READER_TYPE_END_ELEMENT && Depth() == depth) return;
        if (type == XML_READER_TYPE_TEXT || type == XML_READER_TYPE_CDATA || type == XML_READER_TYPE_WHITESPACE ||
            type == XML_READER_TYPE_SIGNIFICANT_WHITESPACE) {
            if (const xmlChar* v = xmlTextReaderConstValue(m_reader)) rText.append(Str(v));
        }
    }
}

// Joins the text of every <t> below the item, directly or inside runs, until the item's end tag.
// Example: <si><r><t>ab</t></r><r><t>c</t></r></si> gives "abc".
void ZipPackage::Part::ReadStringItem(std::string& rText) {
    rText.clear();
    if (IsEmptyElement()) return;
    const int depth = Depth();
    std::string piece;
    while (Next()) {
        if (Type() == XML_READER_TYPE_END_ELEMENT && Depth() == depth) return;
        // ReadText consumes the whole <rPh>, so the <t> inside it is never matched by the branch
        // below.
        if (IsStart("rPh")) {
            ReadText(piece);  // phonetic reading: not part of the text
        } else if (IsStart("t")) {
            ReadText(piece);
            rText += piece;
        }
    }
}

}  // namespace excel

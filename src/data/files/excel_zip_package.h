#pragma once
// A zip package (.xlsx, .xlsm) and its XML parts, read node by node. The parts are outside XML:
// no network, no entity substitution, no DTD loading.
#include <libxml/xmlreader.h>
#include <zip.h>

#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <memory>
#include <string>

namespace excel {

inline const char* Str(const xmlChar* s) { return reinterpret_cast<const char*>(s); }
inline bool Is(const xmlChar* name, const char* expected) { return name && std::strcmp(Str(name), expected) == 0; }

class ZipPackage {
public:
    // Raises the read error of the file when it is no zip archive (aCheckConsistency: or when its
    // central directory and local headers disagree).
    explicit ZipPackage(const QString& fileName, bool aCheckConsistency = false);
    ~ZipPackage();
    ZipPackage(const ZipPackage&) = delete;
    ZipPackage& operator=(const ZipPackage&) = delete;

    class Part;
    class Bytes;
    // The part of that name (compared without case), nullptr when there is none; raises when it cannot be read.
    std::unique_ptr<Part> OpenPart(const QString& name) const;
    QStringList PartNames() const;
    // The raw bytes of the part of that name (compared without case), nullptr when there is none;
    // raises when it cannot be opened.
    std::unique_ptr<Bytes> OpenBytes(const QString& name) const;
    // Hands the bytes of a part to aSink block by block; raises when the part is missing or broken.
    void ReadPartBytes(const QString& name, const std::function<void(const char* data, int size)>& aSink) const;
    // Raises the read error with aReason, or the refusal of a read the system refused on the way.
    [[noreturn]] void Fail(const QString& reason) const;

private:
    QString m_fileName;
    zip_t* m_zip = nullptr;
    // The error number of the first read of the file the system refused; 0 while none was.
    std::atomic<int> m_unread{0};
};

// The uncompressed bytes of one part. A worker thread inflates blocks ahead of the reader, so
// inflating and parsing overlap; nothing else may use the package while the part is read.
class ZipPackage::Bytes {
public:
    ~Bytes();
    Bytes(const Bytes&) = delete;
    Bytes& operator=(const Bytes&) = delete;

    // The next bytes, at most aMaxSize, valid until the next call; 0 at the end, -1 for a broken
    // part (then ErrorText says why).
    int Next(const char*& rData, int aMaxSize);
    QString ErrorText() const;
    const QString& Name() const { return m_name; }
    [[noreturn]] void Fail(const QString& reason) const { m_package.Fail(reason); }
    // Share of the part read so far, 0..1.
    double ConsumedShare() const;

private:
    friend class ZipPackage;
    Bytes(const ZipPackage& package, const QString& name) : m_package(package), m_name(name) {}
    void Inflate();

    static constexpr int kBlocks = 4;
    static constexpr int kBlockSize = 1 << 18;
    struct Block {
        std::unique_ptr<char[]> data;
        int size = 0;  // -1: the part broke here
    };

    const ZipPackage& m_package;
    QString m_name;
    zip_file_t* m_file = nullptr;
    zip_uint64_t m_size = 0;
    zip_uint64_t m_consumed = 0;

    std::array<Block, kBlocks> m_blocks;
    std::thread m_worker;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_filled = 0;  // blocks the worker has handed over and the reader has not given back
    bool m_stop = false;
    QString m_error;
    // The reader's side.
    int m_readBlock = 0;
    int m_readOffset = 0;
    bool m_giveBack = false;  // the block read last is done with at the next call
    int m_end = 1;            // 0 or -1 once the end was met
};

class ZipPackage::Part {
public:
    Part(const ZipPackage& package, const QString& name) : m_package(package), m_name(name) {}
    ~Part();
    Part(const Part&) = delete;
    Part& operator=(const Part&) = delete;

    // Next node; false at the end of the part. A broken part raises.
    bool Next();
    int Type() const { return xmlTextReaderNodeType(m_reader); }
    int Depth() const { return xmlTextReaderDepth(m_reader); }
    const xmlChar* LocalName() const { return xmlTextReaderConstLocalName(m_reader); }
    bool IsStart(const char* local) const { return Type() == XML_READER_TYPE_ELEMENT && Is(LocalName(), local); }
    bool IsEnd(const char* local) const { return Type() == XML_READER_TYPE_END_ELEMENT && Is(LocalName(), local); }
    bool IsEmptyElement() const { return xmlTextReaderIsEmptyElement(m_reader) == 1; }
    // Share of the part read so far, 0..1.
    double ConsumedShare() const;

    // Calls f(localName, value) for every attribute of the element the reader stands on.
    template <typename F>
    void Attributes(F f) {
        if (xmlTextReaderMoveToFirstAttribute(m_reader) != 1) return;
        do {
            f(xmlTextReaderConstLocalName(m_reader), xmlTextReaderConstValue(m_reader));
        } while (xmlTextReaderMoveToNextAttribute(m_reader) == 1);
        xmlTextReaderMoveToElement(m_reader);
    }
    QString Attribute(const char* local);
    // The text content of the element the reader stands on, up to its end.
    void ReadText(std::string& rText);
    // The text of a string item (<si> or <is>): its <t> elements, directly or in runs, without phonetic runs.
    void ReadStringItem(std::string& rText);

private:
    friend class ZipPackage;
    static int Read(void* ctx, char* buffer, int len);
    static void OnError(void* ctx, xmlErrorPtr error);

    const ZipPackage& m_package;
    QString m_name;
    zip_file_t* m_file = nullptr;
    xmlTextReaderPtr m_reader = nullptr;
    zip_uint64_t m_size = 0;
    zip_uint64_t m_consumed = 0;
    QString m_firstError;
};

}  // namespace excel

/*
 * Builds a libzip function source over CheckedReadFile, so that libzip reads the workbook through
 * it. A refused open, read, seek or stat stores the system error number in the caller's atomic,
 * and only the first refusal is kept there. libzip gets its own error code through the source's
 * zip_error_t. Each source allocates its own state, which is deleted by the ZIP_SOURCE_FREE
 * command.
 */
#include "data/files/excel_zip_source.h"

#include "shared/checked_read.h"

#include <QFile>

#include <cerrno>
#include <limits>
#include <sys/stat.h>

namespace excel {

namespace {

struct ZipSourceFile {
    ZipSourceFile(const QString& aPath, std::atomic<int>& rUnread) : file(aPath), unread(rUnread) {
        zip_error_init(&error);
    }
    ~ZipSourceFile() { zip_error_fini(&error); }

    CheckedReadFile file;
    std::atomic<int>& unread;
    zip_error_t error;
};

// A call the system refused: libzip learns it as aZipCode, the package as the system's error number.
zip_int64_t RefusedZipCall(ZipSourceFile& rSource, int aZipCode, int aErrno) {
    // The exchange succeeds only while the stored value is 0, so only the first refusal is kept
    // and later ones leave it alone.
    int none = 0;
    rSource.unread.compare_exchange_strong(none, aErrno);
    zip_error_set(&rSource.error, aZipCode, aErrno);
    return -1;
}

zip_int64_t OnZipSourceCall(void* aUserData, void* aData, zip_uint64_t aLength, zip_source_cmd_t aCommand) {
    ZipSourceFile& s = *static_cast<ZipSourceFile*>(aUserData);
    switch (aCommand) {
    case ZIP_SOURCE_OPEN:
        return s.file.Open() ? 0 : RefusedZipCall(s, ZIP_ER_OPEN, s.file.ErrorNumber());
    case ZIP_SOURCE_READ: {
        // Each read asks for at most INT_MAX bytes; a shorter count is still a valid answer for a
        // read.
        const qint64 length = qint64(std::min<zip_uint64_t>(aLength, std::numeric_limits<int>::max()));
        const qint64 n = s.file.Read(static_cast<char*>(aData), length);
        return n < 0 ? RefusedZipCall(s, ZIP_ER_READ, s.file.ErrorNumber()) : zip_int64_t(n);
    }
    case ZIP_SOURCE_CLOSE:
        s.file.Close();
        return 0;
    case ZIP_SOURCE_SEEK: {
        const zip_int64_t to = zip_source_seek_compute_offset(zip_uint64_t(s.file.Position()), zip_uint64_t(s.file.Size()),
                                                              aData, aLength, &s.error);
        // A bad seek request has already been recorded in s.error by the helper, so it returns -1
        // without touching the atomic.
        if (to < 0) return -1;
        return s.file.Seek(to) ? 0 : RefusedZipCall(s, ZIP_ER_SEEK, s.file.ErrorNumber());
    }
    case ZIP_SOURCE_TELL:
        return zip_int64_t(s.file.Position());
    case ZIP_SOURCE_STAT: {
        zip_stat_t* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, aData, aLength, &s.error);
        if (!st) return -1;
        struct stat fs {};
        // The size and modification time come from stat of the path, not from the open handle.
        if (::stat(QFile::encodeName(s.file.Path()).constData(), &fs) != 0) return RefusedZipCall(s, ZIP_ER_READ, errno);
        zip_stat_init(st);
        st->size = zip_uint64_t(fs.st_size);
        st->mtime = fs.st_mtime;
        st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        return zip_int64_t(sizeof(*st));
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&s.error, aData, aLength);
    case ZIP_SOURCE_FREE:
        // FREE is the last command libzip sends; the state deletes itself, and its destructor
        // finishes the error.
        delete &s;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        // The bitmap lists exactly the commands handled above; anything else falls to default.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_SEEK,
                                              ZIP_SOURCE_TELL, ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                              ZIP_SOURCE_SUPPORTS, -1);
    default:
        zip_error_set(&s.error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

}  // namespace

zip_source_t* CheckedZipSource(const QString& aPath, std::atomic<int>& rUnread, zip_error_t* rError) {
    auto* file = new ZipSourceFile(aPath, rUnread);
    zip_source_t* source = zip_source_function_create(OnZipSourceCall, file, rError);
    // If the source cannot be made, libzip never took the state, so it is deleted here.
    if (!source) delete file;
    return source;
}

}  // namespace excel

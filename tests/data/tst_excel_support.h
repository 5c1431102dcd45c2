#pragma once
// Parts of .xlsx packages for the Excel tests: read one, put one in.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <zip.h>

namespace excelsupport {

// The bytes of a part; empty when the package or the part cannot be read.
inline QByteArray PartOf(const QString& xlsx, const char* part) {
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(xlsx).constData(), ZIP_RDONLY, &error);
    if (!z) return {};
    QByteArray data;
    zip_stat_t st;
    if (zip_stat(z, part, 0, &st) == 0) {
        data.resize(qsizetype(st.size));
        if (zip_file_t* f = zip_fopen(z, part, 0)) {
            data.resize(qsizetype(zip_fread(f, data.data(), st.size)));
            zip_fclose(f);
        }
    }
    zip_discard(z);
    return data;
}

// Puts data into the package as that part (a part of that name is replaced); false when it cannot.
inline bool PutPart(const QString& xlsx, const char* part, const QByteArray& data) {
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(xlsx).constData(), 0, &error);
    if (!z) return false;
    zip_source_t* src = zip_source_buffer(z, data.constData(), zip_uint64_t(data.size()), 0);
    const bool added = src && zip_file_add(z, part, src, ZIP_FL_OVERWRITE) >= 0;
    if (!added) zip_source_free(src);
    return zip_close(z) == 0 && added;
}

}  // namespace excelsupport

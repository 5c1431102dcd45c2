#pragma once
// A workbook's file as libzip reads it, through the checked reader: a read the system refused is
// known with its error number, so the workbook is told as unread, not as a broken archive.
#include <zip.h>

#include <QString>

#include <atomic>

namespace excel {

// A source of the file at aPath for zip_open_from_source; the error number of the first call the
// system refused goes to rUnread, which must outlive the source. nullptr (rError set) when it
// cannot be made.
zip_source_t* CheckedZipSource(const QString& aPath, std::atomic<int>& rUnread, zip_error_t* rError);

}  // namespace excel

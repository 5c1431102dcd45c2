#pragma once
// Rules files of the column fill ("*.vlmp"): the conditions and operations as XML in windows-1251,
//   <?xml version="1.0" encoding="windows-1251"?>CR LF
//   <VelmoraSR><Conds><Cond Column=".." Condition=".." StrValue=".."/>...</Conds>
//   <Opers><Oper Column=".." StrValue=".."/>...</Opers></VelmoraSR>CR LF
// with the body on one line. Files are outside input: read without network, entities or DTD; one
// that begins with a byte-order mark is read in the encoding the mark names (shared/xml_encoding.h).
#include "processing/col_oper_item.h"

#include <QByteArray>
#include <QString>

namespace groupsr {

// The file's bytes; characters that windows-1251 lacks become character references.
QByteArray RulesToXml(const TColOperItems& aConds, const TColOperItems& aOpers);

// Writes the file through the checked writer: the old file stays whole unless the new one is
// complete. False with the reason in rError, also before writing for a list longer than a file
// holds (1000 items: what the load takes).
bool SaveRulesFile(const QString& aPath, const TColOperItems& aConds, const TColOperItems& aOpers,
                   QString& rError);

// Reads a whole rules file: true with both lists, or false with both left alone when the file
// cannot be read (*rUnread: the system's error number of the refused call; 0 when the file was read
// and is no rules file), is no well-formed XML, has a DTD, a root other than VelmoraSR, lacks Conds or
// Opers or has one without elements (or with more than 1000), or has a Column or
// Condition that is not a whole number. Elements of other names than Cond and Oper, and items whose
// Column names no table column (1..96), give items without a column. *rWhy: why a file that was read
// is refused, where a reader says it (a byte-order mark over text in another encoding), to follow the
// file's name; empty otherwise.
bool LoadRulesFile(const QString& aPath, TColOperItems& rConds, TColOperItems& rOpers, int* rUnread = nullptr,
                   QString* rWhy = nullptr);
// The same from the file's bytes.
bool RulesFromXml(const QByteArray& aContent, TColOperItems& rConds, TColOperItems& rOpers, QString* rWhy = nullptr);

}  // namespace groupsr

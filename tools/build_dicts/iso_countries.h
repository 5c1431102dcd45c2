#pragma once
// ОКСМ rows made from Debian's iso-codes: ISO 3166-1 numeric codes with the Russian names it ships.
#include "csv_list.h"

// Builds the list Code;ShortName;FullName from iso_3166-1.json and the Russian catalogue iso_3166-1.mo,
// then applies the rows of `extra` (same columns) on top: a row there replaces or adds its code.
bool MakeCountryList(const QString& jsonPath, const QString& moPath, const CsvList& extra, CsvList& rList,
                     QString& rError);

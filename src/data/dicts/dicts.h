#pragma once
// Read access to the seven classifiers of the classifier database "ZvDealDicts.mdb" in the program folder:
// checks that a code is listed, the name of a code, and each classifier's table for the picker.
//
// The database is opened read-only and stays open until CloseDictsDataBase. Each table is read into
// memory on the first call of its accessor and kept until the database is closed; checks and lookups then
// cost one hash lookup. Failures (no database, a table, index or field missing) are raised as program
// errors; a code that is not listed is no failure.
#include "data/dicts/dicts_recordset.h"
#include "data/dicts/dicts_schema.h"

#include <QString>

#include <string_view>

namespace mxDicts {

// (Re)opens the classifier database of the program folder.
void ConnectToDictsDataBase();
// (Re)opens the given classifier database file.
void ConnectToDictsDataBase(const QString& aFileName);
// Forgets the tables and closes the database; nothing happens when nothing is open.
void CloseDictsDataBase();

// The cached tables, in code order.
const DictRecordset& GetTnvedRS();
const DictRecordset& GetOkvedRS();
const DictRecordset& GetOkpRS();
const DictRecordset& GetOkeiRS();
const DictRecordset& GetOksmRS();
const DictRecordset& GetRegionRS();
const DictRecordset& GetDealCondRS();
// The table of a dictionary kind through its accessor; nullptr for a kind outside 1..7.
const DictRecordset* GetRecordsetByKind(int aDictType);

// True when the code, exactly as passed, is listed; otherwise false with the message in rErrorText.
bool CheckTnvedByDict(const QString& aCode, QString& rErrorText);
bool CheckOkvedByDict(const QString& aCode, QString& rErrorText);
bool CheckOkpByDict(const QString& aCode, QString& rErrorText);
bool CheckOkeiByDict(const QString& aCode, QString& rErrorText);
bool CheckOksmByDict(const QString& aCode, QString& rErrorText);
bool CheckRegionByDict(const QString& aCode, QString& rErrorText);
// Whether a code of digits given as its bytes is listed in the dictionary of kind aDictType (the data
// check's quick test; false also for a code of anything but 1 to 17 digits, which the tests above
// then answer).
bool IsDigitCodeListed(int aDictType, std::string_view aDigits);
// True when the code has the form of a delivery-terms code: three Latin letters, blanks around it and
// letter case aside. Reads no table and never fails.
bool CheckDealCondByDict(const QString& aCode, QString& rErrorText);

// The name of a listed code (the empty text when its name is empty); for a code that is not listed the
// empty text with the message in rErrorText.
QString GetTextByCodeTnved(const QString& aCode, QString& rErrorText);
QString GetTextByCodeOkved(const QString& aCode, QString& rErrorText);
QString GetTextByCodeOKP(const QString& aCode, QString& rErrorText);
QString GetTextByCodeOkei(const QString& aCode, QString& rErrorText);
QString GetTextByCodeOksm(const QString& aCode, QString& rErrorText);
QString GetTextByCodeRegion(const QString& aCode, QString& rErrorText);
QString GetTextByCodeDealCond(const QString& aCode, QString& rErrorText);

} // namespace mxDicts

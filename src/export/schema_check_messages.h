#pragma once
// The texts of the schema check's findings: the kinds a user meets (a value against a pattern, a
// list or a length, an attribute or element missing or out of place, a file that is not
// well-formed XML) in Russian, naming the element, attribute and value; any other message as
// libxml2 gives it.
#include <QString>

struct _xmlError;

namespace mxSchemaCheck {

QString FindingText(const _xmlError& aError);

// A notification has no document type declaration: the check refuses a file with one before any
// of its declarations is read.
QString DoctypeRefusalText();

}  // namespace mxSchemaCheck

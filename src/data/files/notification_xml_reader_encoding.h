#pragma once
// A table decoder of windows-1251 for the notification reader. Notifications are written in that
// encoding; the system converter the parser picks for it costs about a fifth of the whole parse, the
// table a fraction of that. The table is made from the system converter itself, so both give the
// same text and stop at the same bytes.
#include <libxml/parser.h>

#include <cstddef>

namespace notification_xml {

// Where the XML declaration at the start of a file ends (after "?>"), or 0 when the file does not
// start with one.
size_t DeclarationEnd(const char* data, size_t size);
// Once the parser has read the declaration alone: when it declared windows-1251 and the parser
// took the system converter for it, puts the table decoder in its place. True when it did.
bool UseTableDecoder(xmlParserCtxtPtr ctxt);

}  // namespace notification_xml

#pragma once
// Reads a notification XML file for printing, in one forward pass with libxml2's streaming reader
// (no tree, no network, no entities, no DTD): the title part, then per deal its section 1А, its
// subjects (section 1Б) and its participants (sections 2 and 3), each handed over as one block as
// soon as it is complete, so a printer can lay out pages while the file is still being read.
#include <QString>

#include <functional>
#include <vector>

struct PrintField {
    QString code;   // the form's line code ("010", "220.1"); empty for the title part's fields
    QString label;  // a short name of the field
    QString value;
};

struct PrintBlock {
    enum class Kind { Title, Deal, Subject, Organisation, Person };
    Kind kind = Kind::Title;
    QString heading;
    std::vector<PrintField> fields;
};

namespace mxNotificationPrint {

// Reads aFile, calling aOnBlock for every block in the file's order; aRecipient heads the title part.
// False with a description in rError when the file cannot be read, is not well-formed or is no
// notification (*rUnread: the system's error number of a read it refused, else 0); blocks read
// before a fault further on have been handed over already.
bool ReadBlocks(const QString& aFile, const QString& aRecipient,
                const std::function<void(const PrintBlock&)>& aOnBlock, QString& rError, int* rUnread = nullptr);

// The same, the file being read on a worker thread a few blocks ahead while aOnBlock works on the
// calling thread. A failure raised in aOnBlock stops the reading and goes on up.
bool ReadBlocksAhead(const QString& aFile, const QString& aRecipient,
                     const std::function<void(const PrintBlock&)>& aOnBlock, QString& rError, int* rUnread = nullptr);

}  // namespace mxNotificationPrint

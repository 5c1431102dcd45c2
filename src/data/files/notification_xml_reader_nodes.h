#pragma once
// The elements the notification reader knows, as a tree from the root "Файл": what each one does at
// its start, where its attributes go and what it ends. The reader walks the tree with a stack, so an
// element is found by comparing its local name with its parent's children; unknown elements and all
// below them are skipped.
#include "data/taxpayer/org_data.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace notification_xml {

// What an element starts before its attributes are read.
enum class StartKind { Nothing, Document, Taxpayer, Deal, SubjectType, Subject, Participant, PersonInnText };
// Where its attributes go.
enum class Target { Header, Deal, SubjectType, Subject, Participant };
// What its end finishes.
enum class EndKind { Nothing, Deal, PersonInnText };

struct AttrTarget {
    const char* name = "";  // local name, UTF-8
    int column = 0;         // table column (deal, subject, participant rows)
    QString OrgData::*text = nullptr;
    int32_t OrgData::*number = nullptr;
};

// The reader marks the attributes of an element it has taken in one 64-bit word.
constexpr size_t kMaxAttrs = 64;

struct Node {
    const char* name = "";  // local name, UTF-8
    StartKind start = StartKind::Nothing;
    Target target = Target::Header;
    EndKind end = EndKind::Nothing;
    std::vector<AttrTarget> attrs;
    std::vector<Node> children;

    // The child of that local name (UTF-8, NUL-terminated), or nullptr for an element the reader skips.
    const Node* Child(const char* localName) const;
    // The attribute target of that local name, or nullptr. The search starts at rNext, which then
    // points after the target found: attributes in the usual order cost one comparison each.
    const AttrTarget* Attr(const char* localName, size_t& rNext) const;
};

// The root element "Файл".
const Node& Root();
// The name of the root element, UTF-8.
extern const char* const kRootName;

}  // namespace notification_xml

#pragma once
// What the notification reader does at the start of each element it knows, keyed by the element's
// path from the root ("\Файл\Документ\СвНП").
#include "data/files/notification_xml_reader.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace notification_xml {

// What an element starts before its attributes are read.
enum class StartKind { Nothing, Document, Deal, SubjectType, Subject, Participant, PersonInnText };
// Where its attributes go.
enum class Target { Header, Deal, SubjectType, Subject, Participant };

struct AttrTarget {
    QByteArray name;  // local name, UTF-8
    int column = 0;   // table column (deal, subject, participant rows)
    QString OrgData::*text = nullptr;
    int32_t OrgData::*number = nullptr;
};

struct PathAction {
    StartKind start = StartKind::Nothing;
    Target target = Target::Header;
    std::vector<AttrTarget> attrs;
};

// The action of an element path, or nullptr for a path the reader ignores.
const PathAction* FindPathAction(const QString& path);

// Paths the reader tests at the end of an element.
QString DealPath();
QString PersonInnPath();
QString RootName();

}  // namespace notification_xml

#pragma once
// What the raw table tests share: an event log and small file helpers.
#include "data/document/raw_table.h"

#include <QFile>
#include <QStringList>

#include <csignal>
#include <sys/resource.h>

namespace rawtabletest {

// The events of a table as "1".."9", progress start with its text ("5:..."), while the log lives.
class EventLog : public QObject {
public:
    explicit EventLog(RawTable& t) {
        connect(&t, &RawTable::OnModifiedChanged, this, [this] { events << "1"; });
        connect(&t, &RawTable::OnRebind, this, [this] { events << "2"; });
        connect(&t, &RawTable::OnRowsCountChanged, this, [this] { events << "3"; });
        connect(&t, &RawTable::OnRowsContentChanged, this, [this] { events << "4"; });
        connect(&t, &RawTable::OnProgressStart, this, [this](const QString& s) { events << "5:" + s; });
        connect(&t, &RawTable::OnProgressChange, this, [this](double r) {
            events << "6";
            rates << r;
        });
        connect(&t, &RawTable::OnProgressStop, this, [this] { events << "7"; });
        connect(&t, &RawTable::OnClearErrors, this, [this] { events << "8"; });
        connect(&t, &RawTable::OnErrorsCountChanged, this, [this] { events << "9"; });
    }
    // The log without the error-count relays, whose number depends on the error store.
    QStringList withoutCounts() const {
        QStringList l = events;
        l.removeAll("9");
        return l;
    }
    void clear() {
        events.clear();
        rates.clear();
    }
    QStringList events;
    QList<double> rates;
};

inline void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

inline QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Files written while it lives fail beyond aBytes, the way they fail on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 aBytes) {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit small = m_saved;
        small.rlim_cur = rlim_t(aBytes);
        m_set = setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_saved); }
    bool isSet() const { return m_set; }

private:
    rlimit m_saved{};
    bool m_set = false;
};

// The cells 1..n of a row joined by "|".
inline QString RowText(RawTable& t, int row, int n = 4) {
    QStringList cells;
    for (int c = 1; c <= n; ++c) cells << t.GetCell(row, c);
    return cells.join('|');
}

}  // namespace rawtabletest

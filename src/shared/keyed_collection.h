#pragma once
// An ordered list of items, each stored under an optional unique text key. Keys match without
// regard to letter case; the order is the order of adding.
#include "shared/program_error.h"

#include <QHash>
#include <QString>

#include <utility>
#include <vector>

template <class T>
class KeyedCollection {
    struct Entry {
        QString key;
        T value;
    };

public:
    qsizetype count() const { return qsizetype(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }

    // Adds at the end; a key already in use raises error 457 and adds nothing.
    void add(T item, const QString& key = QString()) {
        if (!key.isEmpty()) {
            const QString folded = fold(key);
            if (m_index.contains(folded))
                mErrorHandling::Raise(457, QString(),
                                      QStringLiteral("This key is already associated with an element of this collection"));
            m_index.insert(folded, count());
        }
        m_items.push_back({key, std::move(item)});
    }

    bool contains(const QString& key) const { return !key.isEmpty() && m_index.contains(fold(key)); }
    // The item under the key, or nullptr.
    const T* find(const QString& key) const {
        const qsizetype i = indexOf(key);
        return i < 0 ? nullptr : &m_items[size_t(i)].value;
    }
    T* find(const QString& key) {
        const qsizetype i = indexOf(key);
        return i < 0 ? nullptr : &m_items[size_t(i)].value;
    }
    // Position (from 0) of the item under the key, or -1.
    qsizetype indexOf(const QString& key) const {
        if (key.isEmpty()) return -1;
        return m_index.value(fold(key), -1);
    }

    const T& at(qsizetype i) const { return m_items.at(size_t(i)).value; }
    T& operator[](qsizetype i) { return m_items.at(size_t(i)).value; }
    const QString& keyAt(qsizetype i) const { return m_items.at(size_t(i)).key; }

    void removeAt(qsizetype i) {
        m_items.erase(m_items.begin() + i);
        reindex();
    }
    bool remove(const QString& key) {
        const qsizetype i = indexOf(key);
        if (i < 0) return false;
        removeAt(i);
        return true;
    }
    void clear() {
        m_items.clear();
        m_index.clear();
    }

    // Range-for over the items in order.
    class const_iterator {
    public:
        explicit const_iterator(const Entry* entry) : m_entry(entry) {}
        const T& operator*() const { return m_entry->value; }
        const_iterator& operator++() {
            ++m_entry;
            return *this;
        }
        bool operator!=(const const_iterator& other) const { return m_entry != other.m_entry; }

    private:
        const Entry* m_entry;
    };
    const_iterator begin() const { return const_iterator(m_items.data()); }
    const_iterator end() const { return const_iterator(m_items.data() + m_items.size()); }

private:
    static QString fold(const QString& key) { return key.toCaseFolded(); }
    void reindex() {
        m_index.clear();
        for (qsizetype i = 0; i < count(); ++i)
            if (!m_items[size_t(i)].key.isEmpty()) m_index.insert(fold(m_items[size_t(i)].key), i);
    }

    std::vector<Entry> m_items;
    QHash<QString, qsizetype> m_index;
};

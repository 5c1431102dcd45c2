#pragma once
// Reads a notification XML file back into the program: the title page into a taxpayer record and
// every deal into rows of the table's layout, one row per deal subject.
//
// The file is parsed as outside input: no network, no entity substitution, no DTD loading, so a file
// that declares an external entity never makes us read another file.
#include "data/taxpayer/org_data.h"
#include "data/document/utf8_row.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

class SAXContentHandler {
public:
    // Raised (low 16 bits) inside a callback, ends the reading quietly as if the file had ended.
    static constexpr int kErrQuietStop = 2611;

    SAXContentHandler();
    ~SAXContentHandler();
    SAXContentHandler(const SAXContentHandler&) = delete;
    SAXContentHandler& operator=(const SAXContentHandler&) = delete;

    // The record built from the file; made afresh at the start of the document.
    OrgData fOrgData;
    // Called once the file has proved to be a notification with something to take (root "Файл",
    // its "Документ", and in it the taxpayer part "СвНП" or a deal), before that is read.
    std::function<void()> fOnNotificationStart;
    // The rows of one deal, one per subject in the file's order, when the deal's element ends; valid
    // during the call only.
    std::function<void(std::span<const Utf8Row>)> fOnDealRows;
    // Share of the file read so far, 0..1, after every block read.
    std::function<void(double)> fOnProgress;

    // Reads the whole file. Gives false with a message when the file cannot be read, is not well-formed
    // XML, is no notification or holds neither a taxpayer part nor a deal; the rows of the deals that
    // ended before the fault have been handed over already. A failure of a callback is raised with its
    // number and a trace through the failing operation.
    bool RunParsing(const QString& fileName, QString& rErrorMessage);

    // The file got as far as its "Документ".
    bool NotificationStarted() const;
    // The file held the taxpayer part "СвНП": only then fOrgData is the file's title page.
    bool TaxpayerPartRead() const;
    // Rows handed to fOnDealRows during the last RunParsing.
    int64_t RowsRead() const;

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};

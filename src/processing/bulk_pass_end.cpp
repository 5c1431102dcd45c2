// How the union of deal subjects and the sums per deal end their runs.
#include "processing/data_processor.h"

#include "data/document/err_storage.h"
#include "data/document/raw_table.h"
#include "shared/common_calc.h"
#include "shared/mx_utils.h"

#include <QCoreApplication>

void DataProcessor::LeaveRowPass() {
    HoldRowCells(0, nullptr);
    Table->EndRowWalk();
    Table->errStorage()->LockNotifications = false;
    // A step undone while the count was locked restored a count nobody was told.
    Table->errStorage()->AnnounceErrorsCount();
}

void DataProcessor::ShowBulkResult(const QString& aText, const QString& aTitle) {
    emit OnProgressStop();
    emit OnRefresh();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    mZvCommonCalc::ShowInformation(aText, aTitle);
}

QString DataProcessor::InRowsPhrase(int32_t aCount) {
    return QStringLiteral("В ") + mxUtils::DeclineNumber(aCount, QStringLiteral("строке"), QStringLiteral("строках"),
                                                         QStringLiteral("строках"));
}

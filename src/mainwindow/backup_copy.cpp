/*
 * Builds the name proposed for the document's backup copy and tells whether a chosen path is the
 * document's own file. Files are compared by identity first, and cleaned absolute paths are
 * compared only when that fails.
 */
#include "mainwindow/backup_copy.h"

#include "shared/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace backupcopy {

QString ProposedName(const QString& aDocument) {
    if (aDocument.isEmpty()) return QString();
    QString folder, name, extension, whole;
    mZvFilesOld::SplitFileName(aDocument, folder, name, extension, whole);
    return folder + name + QStringLiteral("_копия") + (extension.isEmpty() ? QString() : "." + extension);
}

bool IsDocumentFile(const QString& aPath, const QString& aDocument) {
    if (aPath.isEmpty() || aDocument.isEmpty()) return false;
    std::error_code error;
    // equivalent sets the error when it cannot compare the two files, such as when a path does not
    // exist. Only then are the cleaned absolute paths compared, so two missing names still match
    // when they spell the same path.
    const bool same = std::filesystem::equivalent(QFile::encodeName(aPath).toStdString(),
                                                  QFile::encodeName(aDocument).toStdString(), error);
    if (!error) return same;
    return QDir::cleanPath(QFileInfo(aPath).absoluteFilePath()) ==
           QDir::cleanPath(QFileInfo(aDocument).absoluteFilePath());
}

}  // namespace backupcopy

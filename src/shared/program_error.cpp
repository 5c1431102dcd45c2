#include "shared/program_error.h"

#include "shared/ui_service.h"

#include <new>

ProgramError::ProgramError(int number, QString source, QString description)
    : m_number(number), m_source(std::move(source)), m_description(std::move(description)),
      m_what(m_description.toStdString()) {}

void ProgramError::setUserMessage(const QString& title, const QString& text) {
    m_userTitle = title;
    m_userText = text;
}

namespace mErrorHandling {

namespace {
// Numbers for failures that did not come as program errors.
constexpr int kOutOfMemory = 7;
constexpr int kInternalError = 51;
}  // namespace

void Raise(int number, const QString& source, const QString& description) {
    throw ProgramError(number, source, description);
}

void RaiseForUser(int number, const QString& source, const QString& title, const QString& text) {
    ProgramError e(number, source, text);
    e.setUserMessage(title, text);
    throw e;
}

QString ProgramName() { return QStringLiteral("Velmora"); }

QString BuildTraceDescription(const QString& module, const QString& procedure, int statement,
                              const QString& extra, const QString& source, const QString& oldDescription) {
    QString frame = QStringLiteral("[") + ProgramName();
    frame += module.isEmpty() ? QStringLiteral("::?") : QStringLiteral("::") + module;
    if (!procedure.isEmpty()) frame += QLatin1Char('.') + procedure;
    if (statement != 0) frame += QStringLiteral(" (") + QString::number(statement) + QLatin1Char(')');
    frame += QLatin1Char(']');
    if (!extra.isEmpty()) frame += QStringLiteral(" {") + extra + QLatin1Char('}');
    if (!source.isEmpty()) frame += QStringLiteral("\r\n[") + source + QLatin1Char(']');
    const bool startsWithLineEnd =
        !oldDescription.isEmpty() && (oldDescription.front() == QLatin1Char('\r') || oldDescription.front() == QLatin1Char('\n'));
    if (!startsWithLineEnd) frame += QStringLiteral("\r\n");
    return frame + oldDescription;
}

ProgramError CurrentError() {
    try {
        throw;
    } catch (const ProgramError& e) {
        return e;
    } catch (const std::bad_alloc&) {
        return ProgramError(kOutOfMemory, QString(), QStringLiteral("Out of memory"));
    } catch (const std::exception& e) {
        return ProgramError(kInternalError, QString(), QString::fromLocal8Bit(e.what()));
    } catch (...) {
        return ProgramError(kInternalError, QString(), QStringLiteral("Unknown error"));
    }
}

void ReRaiseWithTrace(const QString& module, const QString& procedure, int statement, const QString& extra) {
    const ProgramError e = CurrentError();
    ProgramError traced(e.number(), QString(),
                        BuildTraceDescription(module, procedure, statement, extra, e.source(), e.description()));
    traced.setUserMessage(e.userTitle(), e.userText());
    throw traced;
}

void ReportError(const QString& module, const QString& procedure, int statement, const QString& extra) {
    try {
        const ProgramError e = CurrentError();
        const QString text =
            BuildTraceDescription(module, procedure, statement, extra, e.source(), e.description());
        UiService& ui = UiService::instance();
        ui.restoreDefaultCursor();
        ui.closeSplash();
        if (!e.userText().isEmpty()) ui.messageBox(MsgIcon::Warning, e.userTitle(), e.userText(), MsgButtons::Ok);
        else ui.showProgramError(text, e.source(), e.number());
    } catch (...) {
        // Reporting never fails.
    }
}

}  // namespace mErrorHandling

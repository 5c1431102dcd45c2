#include "shared/ui_service.h"

namespace {
UiService* g_installed = nullptr;

// Without a screen nobody can answer: every question gets its default (closing) answer.
class HeadlessUiService : public UiService {
public:
    MsgAnswer messageBox(MsgIcon, const QString& title, const QString& text, MsgButtons buttons) override {
        qWarning("%s: %s", qUtf8Printable(title), qUtf8Printable(text));
        return UiService::closingAnswer(buttons);
    }
};
}  // namespace

UiService::~UiService() = default;

MsgAnswer UiService::closingAnswer(MsgButtons buttons) {
    switch (buttons) {
    case MsgButtons::Ok: return MsgAnswer::Ok;
    case MsgButtons::YesNo: return MsgAnswer::No;
    default: return MsgAnswer::Cancel;
    }
}

void UiService::showProgramError(const QString& text, const QString&, int) {
    restoreDefaultCursor();
    messageBox(MsgIcon::Critical, QStringLiteral("Сбой программы"), text, MsgButtons::Ok);
}

UiService& UiService::instance() {
    static HeadlessUiService headless;
    return g_installed ? *g_installed : headless;
}

void UiService::install(UiService* service) { g_installed = service; }

MsgAnswer ScriptedUiService::messageBox(MsgIcon icon, const QString& title, const QString& text, MsgButtons buttons) {
    shown.append({icon, title, text, buttons});
    if (!m_answers.empty()) {
        const MsgAnswer a = m_answers.front();
        m_answers.pop_front();
        return a;
    }
    return closingAnswer(buttons);
}

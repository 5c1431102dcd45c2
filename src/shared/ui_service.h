#pragma once
// The one door from program logic to the user's screen. The core never opens a window itself:
// it asks this service, which the widgets library implements and tests replace with a script.
#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <memory>

enum class MsgIcon { None, Information, Warning, Critical, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
// Values as the platform's message boxes answer them.
enum class MsgAnswer { Ok = 1, Cancel = 2, Yes = 6, No = 7 };

class UiService {
public:
    virtual ~UiService();

    // A modal message box; closing it counts as Cancel (or No / OK where there is no Cancel).
    virtual MsgAnswer messageBox(MsgIcon icon, const QString& title, const QString& text, MsgButtons buttons) = 0;
    // The program error box: trace text, source and number of the error.
    virtual void showProgramError(const QString& text, const QString& source, int number);
    virtual void closeSplash() {}

    // Application-wide mouse pointer.
    virtual void setBusyCursor(bool busy) { m_busy = busy; }
    virtual bool busyCursor() const { return m_busy; }
    virtual void restoreDefaultCursor() { setBusyCursor(false); }

    // The answer of a box closed without pressing a button.
    static MsgAnswer closingAnswer(MsgButtons buttons);

    static UiService& instance();
    // Installs a service (ownership stays with the caller); nullptr goes back to the headless one.
    static void install(UiService* service);

private:
    bool m_busy = false;
};

// Headless stand-in: answers from a script and records what was shown.
class ScriptedUiService : public UiService {
public:
    struct Shown {
        MsgIcon icon;
        QString title;
        QString text;
        MsgButtons buttons;
    };

    void pushAnswer(MsgAnswer answer) { m_answers.push_back(answer); }
    MsgAnswer messageBox(MsgIcon icon, const QString& title, const QString& text, MsgButtons buttons) override;

    QList<Shown> shown;
    int splashClosed = 0;

private:
    std::deque<MsgAnswer> m_answers;
};

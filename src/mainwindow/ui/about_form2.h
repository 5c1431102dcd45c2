#pragma once
// "О программе": the version over the program's picture; any click closes it.
#include <QDialog>

class QLabel;

class AboutForm2 : public QDialog {
    Q_OBJECT
public:
    explicit AboutForm2(QWidget* parent = nullptr);

    // Shows the window modally with "Версия: " and the version.
    void Execute(const QString& aVersion);

    QLabel* theVersion = nullptr;
    QLabel* theMaker = nullptr;
    QLabel* theContact = nullptr;
    QLabel* theWeb = nullptr;
    QLabel* thePhaseText = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* AddLabel(const QString& name, int leftTwips, int topTwips, double points, bool bold, bool italic,
                     const QColor& colour);
};

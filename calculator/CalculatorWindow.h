#pragma once

#include "calculator/base/CalcEngine.h"

#include <QFont>
#include <QList>
#include <QMainWindow>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// Numdeck's window "Orvelle": a two-line display over five rows of keys,
// everything scaled with the window's size.
class CalculatorWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit CalculatorWindow(QWidget *parent = nullptr);

    CalcEngine engine;
    // The smallest window: every caption fits its key at a readable size.
    static constexpr int MinimumWidth = 360;
    static constexpr int MinimumHeight = 300;

    QWidget *client;
    QFrame *PaneRow1;
    QLineEdit *edDisplay1;
    QLineEdit *edDisplay;
    QWidget *PaneRow2, *PaneRow3, *PaneRow4, *PaneRow5, *PaneRow6;
    QLabel *PenM;
    QPushButton *gBtnBack, *gBtnCE, *gBtnC;
    QPushButton *gBtnMC, *gBtn7, *gBtn8, *gBtn9, *gBtnCH, *gBtnSqrt, *gBtnLN;
    QPushButton *gBtnMR, *gBtn4, *gBtn5, *gBtn6, *gBtnSH, *gBtnSqr, *gBtnSin;
    QPushButton *gBtnMS, *gBtn1, *gBtn2, *gBtn3, *gBtnJH, *gBtnFZ, *gBtnCos;
    QPushButton *gBtnM, *gBtn0, *gBtnd, *gBtnZF, *gBtnJiaH, *gBtnDY, *gBtnQY;

    QAction *actCopy;
    QAction *actPaste;
    QAction *actQuit;
    QAction *actGroupDigits;
    QAction *actAbout;

    // The key of a caption.
    QPushButton *key(CalcKey k) const;
    // Presses a key and shows the new state.
    void pressKey(CalcKey k);

    // The largest font size from 5 to 1000 at which text fits into
    // maxWidth x maxHeight pixels in the caption font; 4 when even 5 does not.
    int FitFontSize(const QString &text, int maxWidth, int maxHeight) const;
    // Places and sizes everything for the window's present size.
    void FormResize();
    // The row and column units of the present size.
    int rowUnit() const { return (height() - 155) / 6; }
    int columnUnit() const { return (width() - 98) / 7; }
    // The caption font (bold 宋体, or the nearest CJK serif installed).
    QFont captionFont(int pointSize) const;

    void copyClick();
    void pasteClick();
    void groupDigitsClick();
    void aboutClick();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct RowItem
    {
        QWidget *holder; // nullptr for the rightmost key of the row
        QWidget *item;
    };
    QPushButton *newKey(CalcKey k, const char *name, const char *kind);
    QWidget *newRow(const char *name, QList<QWidget *> items, QList<RowItem> &row);
    void ShowState();

    QList<RowItem> m_rows[5];
    QList<QPair<CalcKey, QPushButton *>> m_keys;
    QStringList m_families;
};

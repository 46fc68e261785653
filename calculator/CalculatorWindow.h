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

    // The key of a caption.
    QPushButton *key(CalcKey k) const;
    // Presses a key and shows the new state.
    void pressKey(CalcKey k);

    // The largest font size from 5 to 1000 at which text fits into
    // maxWidth x maxHeight pixels in the caption font; 4 when even 5 does not.
    int fitFontSize(const QString &text, int maxWidth, int maxHeight) const;
    // Places and sizes everything for the window's present size.
    void placeWidgets();
    // The row and column units of the present size.
    int rowUnit() const { return (height() - 155) / 6; }
    int columnUnit() const { return (width() - 98) / 7; }
    // The caption font (bold 宋体, or the nearest CJK serif installed).
    QFont captionFont(int pointSize) const;

    void copyClick();
    void pasteClick();
    void groupDigitsClick();
    // F1: the calculator's page of the user's guide.
    void helpClick();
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
    void showState();

    QWidget *m_client = nullptr;
    QFrame *m_displayPanel = nullptr;
    QLineEdit *m_expression = nullptr;
    QLineEdit *m_display = nullptr;
    QWidget *m_keyRow1 = nullptr, *m_keyRow2 = nullptr, *m_keyRow3 = nullptr, *m_keyRow4 = nullptr, *m_keyRow5 = nullptr;
    QLabel *m_memoryMark = nullptr;
    QPushButton *m_back = nullptr, *m_clearEntry = nullptr, *m_clear = nullptr;
    QPushButton *m_memoryClear = nullptr, *m_digit7 = nullptr, *m_digit8 = nullptr, *m_digit9 = nullptr, *m_divide = nullptr, *m_sqrt = nullptr, *m_ln = nullptr;
    QPushButton *m_memoryRecall = nullptr, *m_digit4 = nullptr, *m_digit5 = nullptr, *m_digit6 = nullptr, *m_multiply = nullptr, *m_square = nullptr, *m_sin = nullptr;
    QPushButton *m_memoryStore = nullptr, *m_digit1 = nullptr, *m_digit2 = nullptr, *m_digit3 = nullptr, *m_subtract = nullptr, *m_reciprocal = nullptr, *m_cos = nullptr;
    QPushButton *m_memoryAdd = nullptr, *m_digit0 = nullptr, *m_point = nullptr, *m_sign = nullptr, *m_add = nullptr, *m_equals = nullptr, *m_percent = nullptr;

    QAction *m_copy = nullptr;
    QAction *m_paste = nullptr;
    QAction *m_quit = nullptr;
    QAction *m_groupDigits = nullptr;
    QAction *m_help = nullptr;
    QAction *m_about = nullptr;

    QList<RowItem> m_rows[5];
    QList<QPair<CalcKey, QPushButton *>> m_keys;
    QStringList m_families;
};

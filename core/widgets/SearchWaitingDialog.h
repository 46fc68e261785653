#pragma once

#include <QDialog>

class QLabel;
class QTimer;

// "稍候": the small window shown while a long step runs.
class SearchWaitingDialog : public QDialog
{
    Q_OBJECT
public:
    explicit SearchWaitingDialog(QWidget *parent = nullptr);
    void setHint(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer *m_spin;
    int m_phase = 0;

    QLabel *m_hint = nullptr;
};

// Shows the wait window with the text ("正在查询，请稍候..." for an empty one),
// borderless, on top, centred on the main window; non-modal.
void ShowSearchWaiting(const QString &text);
// Repaints it now, while the caller keeps the event loop busy.
void RefreshSearchWaiting();
// Frees it, if it exists.
void CloseSearchWaiting();
// The window while it is shown; for tests.
SearchWaitingDialog *SearchWaitingWindow();

#pragma once

#include <QDialog>

class QComboBox;
class QPushButton;

// Changes the class of one attachment.
class AnnexCategoryEditor : public QDialog
{
    Q_OBJECT
public:
    AnnexCategoryEditor(QWidget *parent, qint64 id);

    // Stores the chosen class; false (with its message) when that failed.
    bool save();
    QString chosen() const;

private:
    qint64 m_id;

    QComboBox *m_classBox = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_exitButton = nullptr;
};

// Opens the class dialog for the attachment modally; true when its class was
// changed, the new class then in *name.
bool ShowAnnexCategoryEditor(QWidget *parent, qint64 id, QString *name = nullptr);

#pragma once

#include "contacts/base/PhoneBookStore.h"

#include <QDialog>
#include <QHash>

class QComboBox;
class QLineEdit;
class QPushButton;

// "添加电话簿": the card on which a contact is added or changed.
class PhoneBookEditor : public QDialog
{
    Q_OBJECT
public:
    // id 0 adds a contact, preselecting the class given (when it is a class).
    PhoneBookEditor(qint64 id, const QString &defaultClass, QWidget *parent = nullptr);

    QComboBox *cmbClientStye;
    QComboBox *SLMan;
    QLineEdit *UName;
    QLineEdit *MoveTel;
    QLineEdit *HomeTel;
    QLineEdit *ComTel;
    QLineEdit *Fax;
    QLineEdit *Email;
    QLineEdit *ComName;
    QLineEdit *ComAdd;
    QLineEdit *QQ;
    QLineEdit *MSN;
    QLineEdit *WWH;
    QLineEdit *UC;
    QLineEdit *BirthDay;
    QLineEdit *Note;
    QPushButton *BtnSaveClose;
    QPushButton *rBtnSaveNew;
    QPushButton *rBtnExit;

    // Stores the card; false (the user told) when a check or the database refused.
    bool store();
    qint64 contactId() const { return m_id; }

private:
    void clearFields();
    PhoneContact contact() const;

    qint64 m_id;
    QString m_defaultClass;
    QHash<QString, QLineEdit *> m_edits; // by TelNote column
};

// Opens the card modally for the contact (0 for a new one).
void ShowPhoneBookEditor(QWidget *parent, qint64 id, const QString &defaultClass);

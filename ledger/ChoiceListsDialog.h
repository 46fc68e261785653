#pragma once

#include <QDialog>

class QTreeWidget;
class QListWidget;
class QPushButton;
class QMenu;

// "设置基础数据": the values of each enumeration.
class ChoiceListsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ChoiceListsDialog(QWidget *parent = nullptr);

    QTreeWidget *tvEnumItem;
    QListWidget *lbEnumValue;
    QPushButton *BtnNew;
    QPushButton *BtnEdit;
    QPushButton *BtnCancel;
    QPushButton *BtnExit;
    QMenu *PopupMenu1;

    void BtnNewClick();
    void BtnEditClick();
    void BtnCancelClick();
    bool selectEnumeration(qint64 itemId);

private:
    void loadValues();
    qint64 currentItemId() const;
    QString currentEnumName() const;
};

void ShowSetEnumValues(QWidget *parent);

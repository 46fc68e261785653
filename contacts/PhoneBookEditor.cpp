#include "contacts/PhoneBookEditor.h"

#include "core/widgets/BrowseEdit.h"
#include "core/platform/InputMethodPolicy.h"
#include "core/db/DataModule.h"
#include "core/widgets/DialogParts.h"
#include "core/widgets/EnterNavigation.h"
#include "core/widgets/PickLists.h"
#include "core/platform/MessageBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

PhoneBookEditor::PhoneBookEditor(qint64 id, const QString &defaultClass, QWidget *parent)
    : QDialog(parent), m_id(id), m_defaultClass(defaultClass)
{
    setObjectName(QStringLiteral("frmPhoneBookEdit"));
    setWindowTitle(QStringLiteral("添加电话簿"));
    cmbClientStye = new QComboBox(this);
    cmbClientStye->setObjectName(QStringLiteral("cmbClientStye"));
    SLMan = new QComboBox(this);
    SLMan->setObjectName(QStringLiteral("SLMan"));

    // Field, label, preferred input method on entering it.
    struct Field
    {
        QLineEdit **edit;
        const char *column;
        const char16_t *label;
        bool ime;
    };
    const Field fields[] = {
        {&UName, "UName", u"姓    名", true},       {&MoveTel, "MoveTel", u"手机号码", false},
        {&HomeTel, "HomeTel", u"家庭电话", false},   {&ComTel, "ComTel", u"公司电话", false},
        {&Fax, "Fax", u"传真号码", false},           {&Email, "Email", u"电子邮件", false},
        {&ComName, "ComName", u"公司名称", true},    {&ComAdd, "ComAdd", u"公司地址", true},
        {&QQ, "QQ", u"QQ 号", false},                {&MSN, "MSN", u"MSN 号", false},
        {&WWH, "WWH", u"淘宝旺旺", false},           {&UC, "UC", u"新浪UC号", false},
        {&BirthDay, "BirthDay", u"生    日", false}, {&Note, "Note", u"说    明", true},
    };
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("分    类"), this), 0, 0);
    grid->addWidget(cmbClientStye, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("所 有 人"), this), 0, 2);
    grid->addWidget(SLMan, 0, 3);
    int at = 2;
    for (const Field &f : fields) {
        auto *e = new QLineEdit(this);
        const QString column = QString::fromLatin1(f.column);
        e->setObjectName(column);
        e->setMaxLength(column == QLatin1String("ComAdd") || column == QLatin1String("Note") ? 250
                        : column == QLatin1String("Email") || column == QLatin1String("ComName") ? 200
                        : column.endsWith(QLatin1String("Tel")) ? 100
                                                                 : 50);
        SetImeOnEnter(e, f.ime);
        *f.edit = e;
        m_edits.insert(column, e);
        const bool wide = column == QLatin1String("ComName") || column == QLatin1String("ComAdd")
                          || column == QLatin1String("Note");
        if (wide && at % 2)
            ++at;
        grid->addWidget(new QLabel(QString::fromUtf16(f.label), this), at / 2, (at % 2) * 2);
        grid->addWidget(e, at / 2, (at % 2) * 2 + 1, 1, wide ? 3 : 1);
        at += wide ? 2 : 1;
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    rBtnSaveNew = NewButton(this, QStringLiteral("保存新添"), QStringLiteral("rBtnSaveNew"));
    BtnSaveClose = NewButton(this, QStringLiteral("保存"), QStringLiteral("BtnSaveClose"));
    rBtnExit = NewButton(this, QStringLiteral("退出"), QStringLiteral("rBtnExit"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(DialogButtonRow({rBtnSaveNew, BtnSaveClose, rBtnExit}));

    connect(BtnSaveClose, &QPushButton::clicked, this, [this] {
        if (store())
            accept();
    });
    connect(rBtnSaveNew, &QPushButton::clicked, this, [this] {
        if (!store())
            return;
        clearFields();
        SelectComboItem(cmbClientStye, m_defaultClass);
        m_id = 0;
        UName->setFocus();
    });
    connect(rBtnExit, &QPushButton::clicked, this, &QDialog::reject);
    EnterNavigation::install(this);

    try {
        Database &db = MainDb();
        FillCombo(cmbClientStye, EnumValueItems(db, EnumRelation));
        FillCombo(SLMan, OperatorItems(db));
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("读取数据失败！"));
    }
    clearFields();
    if (m_id < 1) {
        SelectComboItem(cmbClientStye, m_defaultClass);
    } else {
        rBtnSaveNew->hide();
        try {
            if (const auto c = LoadPhoneContact(MainDb(), m_id)) {
                SelectComboItem(cmbClientStye, c->value(QStringLiteral("Class")));
                SelectComboItem(SLMan, c->value(QStringLiteral("SYR")));
                for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it)
                    it.value()->setText(c->value(it.key()));
            }
        } catch (const DbError &) {
            ShowNotice(this, QStringLiteral("读取数据失败！"));
        }
    }
    resize(520, sizeHint().height());
}

void PhoneBookEditor::clearFields()
{
    cmbClientStye->setCurrentIndex(-1);
    SLMan->setCurrentIndex(-1);
    for (QLineEdit *e : std::as_const(m_edits))
        e->clear();
}

PhoneContact PhoneBookEditor::contact() const
{
    PhoneContact c;
    c.insert(QStringLiteral("Class"), cmbClientStye->currentText());
    c.insert(QStringLiteral("SYR"), SLMan->currentText());
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it)
        c.insert(it.key(), it.value()->text());
    return c;
}

bool PhoneBookEditor::store()
{
    const PhoneContact c = contact();
    if (const auto problem = CheckPhoneContact(c)) {
        ShowNotice(this, problem->message);
        QWidget *focus = problem->field == QLatin1String("Class") ? static_cast<QWidget *>(cmbClientStye)
                         : problem->field == QLatin1String("SYR") ? static_cast<QWidget *>(SLMan)
                                                                  : UName;
        focus->setFocus();
        return false;
    }
    try {
        m_id = SavePhoneContact(MainDb(), m_id, c);
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("保存失败！"));
        return false;
    }
    ShowNotice(this, QStringLiteral("保存成功！"));
    return true;
}

void ShowPhoneBookEditor(QWidget *parent, qint64 id, const QString &defaultClass)
{
    PhoneBookEditor card(id, defaultClass, parent);
    card.exec();
}

/*
 * The card for adding or changing one phone-book contact. Each text field is registered in m_edits
 * under its column name. contact() builds a PhoneContact map from the two combos and m_edits, and
 * loading fills m_edits from a stored map the same way. store() checks the map with
 * CheckPhoneContact, saves it with SavePhoneContact, and keeps the returned id in m_id for the
 * next save.
 */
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
    m_class = new QComboBox(this);
    m_class->setObjectName(QStringLiteral("cmbClientStye"));
    m_owner = new QComboBox(this);
    m_owner->setObjectName(QStringLiteral("SLMan"));

    // Field, label, preferred input method on entering it.
    struct Field
    {
        // This points at the member that receives the created edit, such as m_name.
        QLineEdit **edit;
        const char *column;
        const char16_t *label;
        bool ime;
    };
    const Field fields[] = {
        {&m_name, "UName", u"姓    名", true},       {&m_mobile, "MoveTel", u"手机号码", false},
        {&m_homeTel, "HomeTel", u"家庭电话", false},   {&m_workTel, "ComTel", u"公司电话", false},
        {&m_fax, "Fax", u"传真号码", false},           {&m_email, "Email", u"电子邮件", false},
        {&m_company, "ComName", u"公司名称", true},    {&m_companyAddress, "ComAdd", u"公司地址", true},
        {&m_qq, "QQ", u"QQ 号", false},                {&m_msn, "MSN", u"MSN 号", false},
        {&m_wangwang, "WWH", u"淘宝旺旺", false},           {&m_uc, "UC", u"新浪UC号", false},
        {&m_birthday, "BirthDay", u"生    日", false}, {&m_note, "Note", u"说    明", true},
    };
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("分    类"), this), 0, 0);
    grid->addWidget(m_class, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("所 有 人"), this), 0, 2);
    grid->addWidget(m_owner, 0, 3);
    // at counts half-rows of a grid with two label/field pairs per row, starting at 2 because row
    // 0 holds the combos. The row is at / 2 and the label column is (at % 2) * 2.
    int at = 2;
    for (const Field &f : fields) {
        auto *e = new QLineEdit(this);
        const QString column = QString::fromLatin1(f.column);
        e->setObjectName(column);
        // MoveTel, HomeTel and ComTel end in "Tel" and get 100. ComAdd and Note get 250, Email and
        // ComName 200, and the rest, such as Fax, 50.
        e->setMaxLength(column == QLatin1String("ComAdd") || column == QLatin1String("Note") ? 250
                        : column == QLatin1String("Email") || column == QLatin1String("ComName") ? 200
                        : column.endsWith(QLatin1String("Tel")) ? 100
                                                                 : 50);
        SetImeOnEnter(e, f.ime);
        *f.edit = e;
        m_edits.insert(column, e);
        const bool wide = column == QLatin1String("ComName") || column == QLatin1String("ComAdd")
                          || column == QLatin1String("Note");
        // A wide field must start in the left pair and spans three columns. For example, BirthDay
        // takes 16 (row 8, left), so Note arrives at 17, moves to 18 and fills row 9, leaving row
        // 8's right half empty.
        if (wide && at % 2)
            ++at;
        grid->addWidget(new QLabel(QString::fromUtf16(f.label), this), at / 2, (at % 2) * 2);
        grid->addWidget(e, at / 2, (at % 2) * 2 + 1, 1, wide ? 3 : 1);
        at += wide ? 2 : 1;
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    m_saveNew = NewButton(this, QStringLiteral("保存新添"), QStringLiteral("rBtnSaveNew"));
    m_save = NewButton(this, QStringLiteral("保存"), QStringLiteral("BtnSaveClose"));
    m_exit = NewButton(this, QStringLiteral("退出"), QStringLiteral("rBtnExit"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(DialogButtonRow({m_saveNew, m_save, m_exit}));

    // 保存 closes the card only after a successful store.
    connect(m_save, &QPushButton::clicked, this, [this] {
        if (store())
            accept();
    });
    connect(m_saveNew, &QPushButton::clicked, this, [this] {
        if (!store())
            return;
        // The card is reset for another contact. m_id goes back to 0 because store() has just set
        // it to the new row's id, and the next store must add, not update.
        clearFields();
        SelectComboItem(m_class, m_defaultClass);
        m_id = 0;
        m_name->setFocus();
    });
    connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);
    EnterNavigation::install(this);

    try {
        Database &db = MainDb();
        FillCombo(m_class, EnumValueItems(db, EnumRelation));
        FillCombo(m_owner, OperatorItems(db));
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("读取数据失败！"));
    }
    // Both combos are emptied (index -1) before the default class or the stored values are
    // applied.
    clearFields();
    if (m_id < 1) {
        SelectComboItem(m_class, m_defaultClass);
    } else {
        m_saveNew->hide();
        try {
            if (const auto c = LoadPhoneContact(MainDb(), m_id)) {
                // The combos are matched by the stored text, and each edit gets the map entry of
                // its column.
                SelectComboItem(m_class, c->value(QStringLiteral("Class")));
                SelectComboItem(m_owner, c->value(QStringLiteral("SYR")));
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
    m_class->setCurrentIndex(-1);
    m_owner->setCurrentIndex(-1);
    for (QLineEdit *e : std::as_const(m_edits))
        e->clear();
}

PhoneContact PhoneBookEditor::contact() const
{
    PhoneContact c;
    c.insert(QStringLiteral("Class"), m_class->currentText());
    c.insert(QStringLiteral("SYR"), m_owner->currentText());
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it)
        c.insert(it.key(), it.value()->text());
    return c;
}

bool PhoneBookEditor::store()
{
    const PhoneContact c = contact();
    if (const auto problem = CheckPhoneContact(c)) {
        ShowNotice(this, problem->message);
        // Focus goes to the combo the check named, and to the name field for any other field.
        QWidget *focus = problem->field == QLatin1String("Class") ? static_cast<QWidget *>(m_class)
                         : problem->field == QLatin1String("SYR") ? static_cast<QWidget *>(m_owner)
                                                                  : m_name;
        focus->setFocus();
        return false;
    }
    try {
        // From here on, contactId() and later stores refer to the saved row.
        m_id = SavePhoneContact(MainDb(), m_id, c);
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("保存失败！"));
        return false;
    }
    // The notice is shown also before 保存 closes the card.
    ShowNotice(this, QStringLiteral("保存成功！"));
    return true;
}

void ShowPhoneBookEditor(QWidget *parent, qint64 id, const QString &defaultClass)
{
    PhoneBookEditor card(id, defaultClass, parent);
    card.exec();
}

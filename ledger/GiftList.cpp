#include "ledger/GiftList.h"

#include "core/BrowseEdit.h"
#include "core/DataModule.h"
#include "core/PickLists.h"
#include "core/WindowHost.h"
#include "core/WindowKeys.h"
#include "core/platform/MessageBox.h"
#include "core/widgets/EntryGrid.h"
#include "ledger/GiftBalance.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Cells spelt alike in both kinds' tables.
const QString FName = QStringLiteral("EnterName");
const QString FPresent = QStringLiteral("SLP");
const QString FValue = QStringLiteral("LPJZ");
const QString FReceiver = QStringLiteral("SLMan");

// The grid's columns, in order; the cells carry the kind's column names.
enum GiftColumn { CName, COccasion, CRelation, CDate, CAmount, CPresent, CValue, CReceiver, CNote, GiftColumnCount };

QVector<EntryColumn> giftColumns(const GiftKind &k)
{
    using C = EntryColumn;
    QVector<EntryColumn> cols(GiftColumnCount);
    cols[CName] = {FName, QStringLiteral("姓名"), C::Text, 90, 100, C::ImeOn, C::ImeOn};
    cols[COccasion] = {k.occasion, QStringLiteral("酒席类型"), C::Pick, 80};
    cols[CRelation] = {k.relation, QStringLiteral("往来关系"), C::Pick, 80};
    // Both lists head their dates as received.
    cols[CDate] = {k.date, QStringLiteral("收礼日期"), C::Date, 90};
    cols[CAmount] = {k.amount, QStringLiteral("礼金"), C::Amount, 80, 0, C::ImeOff, C::ImeOff, true, false, true};
    cols[CPresent] = {FPresent, QStringLiteral("礼品"), C::Text, 90, 50, C::ImeOn};
    // Keys typed in 礼品价值 switch the input method on, as the window always did.
    cols[CValue] = {FValue, QStringLiteral("礼品价值"), C::Amount, 80, 0, C::ImeOff, C::ImeOn, false, true};
    cols[CReceiver] = {FReceiver, k.person, C::Pick, 80};
    cols[CNote] = {k.note, QStringLiteral("说明"), C::Text, 160, 255, C::ImeOn};
    return cols;
}

std::optional<Money> moneyOf(const QVariant &v)
{
    if (!v.isValid())
        return std::nullopt;
    return v.value<Money>();
}

QVariant moneyVariant(const std::optional<Money> &m)
{
    return m ? m->toVariant() : QVariant();
}

} // namespace

GiftListWindow::GiftListWindow(const GiftKind &kind, QWidget *parent)
    : QWidget(parent), m_kind(kind)
{
    setObjectName(kind.listName);
    setWindowTitle(kind.caption);
    setAttribute(Qt::WA_DeleteOnClose);

    CBJEJC = new QCheckBox(QStringLiteral("礼金自动继承"), this);
    CBJEJC->setObjectName(QStringLiteral("CBJEJC"));
    CBJEJC->setChecked(true);
    CBWLGX = new QCheckBox(QStringLiteral("往来关系自动继承"), this);
    CBWLGX->setObjectName(QStringLiteral("CBWLGX"));
    CBWLGX->setChecked(true);
    CDSCSR = new QCheckBox(kind.generateText(), this);
    CDSCSR->setObjectName(QStringLiteral("CDSCSR"));
    auto *lbInType = new QLabel(kind.categoryText(), this);
    cmbInType = new QComboBox(this);
    cmbInType->setObjectName(QStringLiteral("cmbInType"));
    cmbInType->setMinimumWidth(120);
    cmbInType->setEnabled(false);
    if (kind.receiptOption) {
        cbSJ = new QCheckBox(QStringLiteral("打印收据"), this);
        cbSJ->setObjectName(QStringLiteral("cbSJ"));
    }

    auto *options = new QHBoxLayout;
    options->addWidget(CBJEJC);
    options->addWidget(CBWLGX);
    options->addSpacing(12);
    options->addWidget(CDSCSR);
    options->addWidget(lbInType);
    options->addWidget(cmbInType);
    if (cbSJ) {
        options->addSpacing(12);
        options->addWidget(cbSJ);
    }
    options->addStretch();

    m_model = new EntryGridModel(giftColumns(kind), this);
    DBAdvGrid1 = new EntryGrid(m_model, this);
    DBAdvGrid1->setObjectName(QStringLiteral("DBAdvGrid1"));
    DBAdvGrid1->setContextMenuPolicy(Qt::CustomContextMenu);

    rBtnAdd = NewButton(this, QStringLiteral("添加"), QStringLiteral("rBtnAdd"));
    rBtnEdit = NewButton(this, QStringLiteral("修改"), QStringLiteral("rBtnEdit"));
    rBtnDel = NewButton(this, QStringLiteral("删除"), QStringLiteral("rBtnDel"));
    rBtnSave = NewButton(this, QStringLiteral("保存"), QStringLiteral("rBtnSave"));
    rBtnCancel = NewButton(this, QStringLiteral("取消"), QStringLiteral("rBtnCancel"));
    rBtnExit = NewButton(this, QStringLiteral("退出"), QStringLiteral("rBtnExit"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {rBtnAdd, rBtnEdit, rBtnDel, rBtnSave, rBtnCancel, rBtnExit})
        buttons->addWidget(b);
    AddStandardButtonKeys(this, {rBtnAdd, rBtnEdit, rBtnDel, rBtnSave, rBtnCancel, rBtnExit});
    AddControlKey(this, CBJEJC, QKeySequence(Qt::ALT | Qt::Key_J));
    AddControlKey(this, CBWLGX, QKeySequence(Qt::ALT | Qt::Key_G));
    AddControlKey(this, CDSCSR, QKeySequence(Qt::ALT | Qt::Key_R));
    if (cbSJ)
        AddControlKey(this, cbSJ, QKeySequence(Qt::ALT | Qt::Key_P));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction *print = PopupMenu1->addAction(QStringLiteral("打印收据"));
    print->setObjectName(QStringLiteral("N1"));
    QAction *preview = PopupMenu1->addAction(QStringLiteral("打印预览"));
    preview->setObjectName(QStringLiteral("N2"));
    QAction *design = PopupMenu1->addAction(QStringLiteral("设计模板"));
    design->setObjectName(QStringLiteral("N3"));
    connect(print, &QAction::triggered, this, [this] { printReceipt(ReportAction::Print); });
    connect(preview, &QAction::triggered, this, [this] { printReceipt(ReportAction::Preview); });
    connect(design, &QAction::triggered, this, [this] { printReceipt(ReportAction::Design); });
    connect(DBAdvGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu1->popup(DBAdvGrid1->viewport()->mapToGlobal(p)); });

    lblSameOccasion = new QLabel(this);
    lblSameOccasion->setObjectName(QStringLiteral("lblSameOccasion"));
    lblSameOccasion->setStyleSheet(QStringLiteral("color: #a05a00;"));
    buttons->insertWidget(0, lblSameOccasion);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(options);
    layout->addWidget(DBAdvGrid1, 1);
    layout->addLayout(buttons);
    resize(900, 480);

    connect(rBtnAdd, &QPushButton::clicked, this, &GiftListWindow::rBtnAddClick);
    connect(rBtnEdit, &QPushButton::clicked, this, &GiftListWindow::rBtnEditClick);
    connect(rBtnDel, &QPushButton::clicked, this, &GiftListWindow::rBtnDelClick);
    connect(rBtnSave, &QPushButton::clicked, this, &GiftListWindow::rBtnSaveClick);
    connect(rBtnCancel, &QPushButton::clicked, this, &GiftListWindow::rBtnCancelClick);
    connect(rBtnExit, &QPushButton::clicked, this, [this] { CloseTaskWindow(this); });
    connect(CDSCSR, &QCheckBox::toggled, this, [this](bool on) {
        cmbInType->setEnabled(on);
        cmbInType->setCurrentIndex(on && cmbInType->count() > 0 ? 0 : -1);
    });
    connect(DBAdvGrid1, &EntryGrid::lastColumnEnter, this, &GiftListWindow::onLastColumnEnter);
    connect(DBAdvGrid1, &EntryGrid::currentRowChanged, this, &GiftListWindow::onCurrentRowChanged);
    connect(m_model, &EntryGridModel::rowEdited, this, &GiftListWindow::onRowEdited);

    try {
        Database &db = MainDb();
        m_model->column(COccasion).pickItems = PickTexts(EnumValueItems(db, EnumOccasion));
        m_model->column(CRelation).pickItems = PickTexts(EnumValueItems(db, EnumRelation));
        m_model->column(CReceiver).pickItems = PickTexts(OperatorItems(db));
        FillCombo(cmbInType, CategoryItems(db, kind.categoryType));
        cmbInType->setCurrentIndex(-1);
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("读取数据失败！"));
    }
    setEntering(false);
    rBtnAddClick();
}

void GiftListWindow::setEntering(bool on)
{
    DBAdvGrid1->setEntering(on);
    rBtnAdd->setEnabled(!on);
    rBtnEdit->setEnabled(!on);
    rBtnDel->setEnabled(!on);
    rBtnSave->setEnabled(on);
    rBtnCancel->setEnabled(on);
    updateMarks();
}

void GiftListWindow::updateMarks()
{
    m_model->setMarks(DBAdvGrid1->currentIndex().row(), m_pendingNew ? m_pendingRow : -1);
}

GiftRecord GiftListWindow::rowRecord(int row) const
{
    GiftRecord g;
    g.inId = m_model->rowKey(row);
    g.enterName = m_model->value(row, FName).toString();
    g.occasion = m_model->value(row, m_kind.occasion).toString();
    g.relation = m_model->value(row, m_kind.relation).toString();
    const QDate d = m_model->value(row, m_kind.date).toDate();
    if (d.isValid())
        g.date = QDateTime(d, QTime(0, 0));
    g.amount = moneyOf(m_model->value(row, m_kind.amount));
    g.present = m_model->value(row, FPresent).toString();
    g.presentValue = moneyOf(m_model->value(row, FValue));
    g.receiver = m_model->value(row, FReceiver).toString();
    g.note = m_model->value(row, m_kind.note).toString();
    return g;
}

void GiftListWindow::writeRecord(int row, const GiftRecord &g)
{
    QVector<QVariant> v(m_model->columnCount());
    v[CName] = g.enterName;
    v[COccasion] = g.occasion;
    v[CRelation] = g.relation;
    v[CDate] = g.date.isValid() ? QVariant(g.date.date()) : QVariant();
    v[CAmount] = moneyVariant(g.amount);
    v[CPresent] = g.present;
    v[CValue] = moneyVariant(g.presentValue);
    v[CReceiver] = g.receiver;
    v[CNote] = g.note;
    m_model->setRowValues(row, v);
    m_model->setRowKey(row, g.inId);
}

QVariantMap GiftListWindow::receiptFields(int row) const
{
    // The receipt's template reads the columns of a gift received; a gift given
    // is handed over under the same names.
    const GiftKind &r = GiftKind::received();
    const GiftRecord g = rowRecord(row);
    return {{r.key, g.inId},
            {FName, g.enterName},
            {r.occasion, g.occasion},
            {r.relation, g.relation},
            {r.date, g.date.isValid() ? g.date.date().toString(QStringLiteral("yyyy-MM-dd")) : QString()},
            {r.amount, g.amount ? g.amount->toString(2) : QString()},
            {FPresent, g.present},
            {FValue, g.presentValue ? g.presentValue->toString(2) : QString()},
            {FReceiver, g.receiver},
            {r.note, g.note}};
}

bool GiftListWindow::storePending()
{
    // A cell that holds no value (an impossible date, too many decimals) is
    // refused before anything is stored.
    if (!DBAdvGrid1->commitEditor())
        return false;
    if (m_pendingRow < 0)
        return true;
    const int row = m_pendingRow;
    GiftStore store(MainDb(), m_kind);
    GiftRecord gift = rowRecord(row);
    const bool isNew = m_pendingNew;
    const IncomeOption income{CDSCSR->isChecked(), cmbInType->currentIndex() >= 0 ? cmbInType->currentText() : QString()};
    IncomeOutcome outcome;
    try {
        if (!isNew && store.hasGenerated(gift.inId) && !income.generate) {
            ShowNotice(this, GiftRules::lockedEditMessage(m_kind));
            return false;
        }
        const QString refused = GiftRules::checkListRow(gift, income, m_kind);
        if (!refused.isEmpty()) {
            ShowNotice(this, refused);
            return false;
        }
        GiftRules::normaliseListRow(gift);
        outcome = store.store(gift, income);
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("保存失败！"));
        return false;
    }
    writeRecord(row, gift);
    m_pendingRow = -1;
    m_pendingNew = false;
    m_pendingTouched = false;
    updateMarks();

    if (cbSJ && cbSJ->isChecked() && isNew)
        PrintInMoneyReceipt(this, receiptFields(row), ReportAction::Print);
    if (outcome == IncomeOutcome::NoCategory)
        ShowNotice(this, GiftRules::noCategoryMessage(m_kind));
    else if (outcome == IncomeOutcome::NoAmount)
        ShowNotice(this, GiftRules::noAmountMessage(m_kind));
    return true;
}

void GiftListWindow::onLastColumnEnter(int row)
{
    const GiftRecord typed = rowRecord(row);
    if (GiftRules::isZeroOrEmpty(typed.amount) && GiftRules::isBlank(typed.present)) {
        DBAdvGrid1->goToCell(row, CAmount);
        return;
    }
    if (GiftRules::isBlank(typed.enterName)) {
        DBAdvGrid1->goToCell(row, CName);
        return;
    }
    if (m_pendingRow >= 0 && m_pendingRow != row) {
        // Another row is in editing: storing it comes first.
        if (!storePending())
            return;
    }
    if (m_pendingRow == row && !storePending())
        return;
    const GiftRecord next = GiftRules::carryOver(rowRecord(row), CBJEJC->isChecked(), CBWLGX->isChecked());
    const int newRow = m_model->appendRow();
    writeRecord(newRow, next);
    m_pendingRow = newRow;
    m_pendingNew = true;
    m_pendingTouched = false;
    m_moving = true;
    DBAdvGrid1->goToCell(newRow, CName);
    m_moving = false;
    updateMarks();
}

void GiftListWindow::onRowEdited(int row)
{
    if (!DBAdvGrid1->entering())
        return;
    if (m_pendingRow == row) {
        m_pendingTouched = true;
        updateSameOccasionHint(row);
        return;
    }
    if (m_pendingRow < 0) {
        // Typing into a stored row while entering starts editing it.
        m_pendingRow = row;
        m_pendingNew = false;
        m_pendingTouched = true;
        m_original = m_snapshotRow == row ? m_snapshot : m_model->rowValues(row);
        updateSameOccasionHint(row);
    }
}

void GiftListWindow::updateSameOccasionHint(int row)
{
    const GiftRecord g = rowRecord(row);
    int count = 0;
    try {
        count = SameOccasionGifts(MainDb(), m_kind, g.enterName, g.occasion, g.date.date(), g.inId);
    } catch (const DbError &) {
        // Only a note: the row is stored as ever.
    }
    lblSameOccasion->setText(SameOccasionHint(g.enterName, g.occasion, g.date.date(), count));
}

void GiftListWindow::onCurrentRowChanged(int current, int previous)
{
    lblSameOccasion->clear();
    if (!m_moving && previous >= 0 && previous == m_pendingRow) {
        if (m_pendingNew && !m_pendingTouched) {
            // A new row nobody typed into is dropped.
            m_moving = true;
            m_pendingRow = -1;
            m_pendingNew = false;
            m_model->removeRowAt(previous);
            m_moving = false;
            if (current > previous)
                --current;
        } else if (m_pendingTouched && !storePending()) {
            m_moving = true;
            DBAdvGrid1->goToCell(previous, DBAdvGrid1->currentIndex().column());
            m_moving = false;
            updateMarks();
            return;
        } else if (!m_pendingTouched) {
            m_pendingRow = -1;
        }
    }
    if (current >= 0 && current < m_model->rowCount()) {
        m_snapshotRow = current;
        m_snapshot = m_model->rowValues(current);
    }
    updateMarks();
}

void GiftListWindow::rBtnAddClick()
{
    if (DBAdvGrid1->entering())
        return;
    const int row = m_model->appendRow();
    m_pendingRow = row;
    m_pendingNew = true;
    m_pendingTouched = false;
    setEntering(true);
    DBAdvGrid1->setFocus();
    m_moving = true;
    DBAdvGrid1->goToCell(row, 0);
    m_moving = false;
    updateMarks();
}

void GiftListWindow::rBtnEditClick()
{
    const int row = DBAdvGrid1->currentIndex().row();
    if (row < 0 || row >= m_model->rowCount())
        return;
    try {
        if (GiftStore(MainDb(), m_kind).hasGenerated(m_model->rowKey(row)) && !CDSCSR->isChecked()) {
            ShowNotice(this, GiftRules::lockedEditMessage(m_kind));
            return;
        }
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("读取数据失败！"));
        return;
    }
    m_pendingRow = row;
    m_pendingNew = false;
    m_pendingTouched = true;
    m_original = m_model->rowValues(row);
    setEntering(true);
    DBAdvGrid1->setFocus();
    m_moving = true;
    DBAdvGrid1->goToCell(row, qMax(0, DBAdvGrid1->currentIndex().column()));
    m_moving = false;
}

void GiftListWindow::rBtnDelClick()
{
    const int row = DBAdvGrid1->currentIndex().row();
    if (row < 0 || row >= m_model->rowCount())
        return;
    if (!AskYesNo(this, QStringLiteral("确定要删除吗？")))
        return;
    if (row == m_pendingRow && m_pendingNew) {
        rBtnCancelClick();
        return;
    }
    try {
        GiftStore(MainDb(), m_kind).remove(m_model->rowKey(row));
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("删除失败！"));
        return;
    }
    m_moving = true;
    m_model->removeRowAt(row);
    m_moving = false;
    if (m_pendingRow > row)
        --m_pendingRow;
    updateMarks();
}

void GiftListWindow::rBtnSaveClick()
{
    if (!DBAdvGrid1->commitEditor())
        return;
    if (m_pendingRow >= 0 && !storePending())
        return;
    setEntering(false);
}

void GiftListWindow::rBtnCancelClick()
{
    DBAdvGrid1->dropEditor();
    DBAdvGrid1->setEntering(false);
    m_moving = true;
    if (m_pendingRow >= 0) {
        if (m_pendingNew)
            m_model->removeRowAt(m_pendingRow);
        else
            m_model->setRowValues(m_pendingRow, m_original);
    }
    m_moving = false;
    m_pendingRow = -1;
    m_pendingNew = false;
    m_pendingTouched = false;
    setEntering(false);
}

void GiftListWindow::printReceipt(ReportAction action)
{
    int row = DBAdvGrid1->currentIndex().row();
    if (action != ReportAction::Design) {
        if (m_model->rowCount() == 0 || (m_pendingRow >= 0 && m_pendingNew))
            return;
        if (row < 0 || row >= m_model->rowCount())
            row = m_model->rowCount() - 1;
    }
    PrintInMoneyReceipt(this, row >= 0 && row < m_model->rowCount() ? receiptFields(row) : QVariantMap(), action);
}

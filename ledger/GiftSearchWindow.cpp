#include "ledger/GiftSearchWindow.h"

#include "core/BrowseEdit.h"
#include "core/CommonRoutines.h"
#include "core/DataModule.h"
#include "core/EnterNavigation.h"
#include "core/PickLists.h"
#include "core/SearchWaiting.h"
#include "core/WindowHost.h"
#include "core/WindowKeys.h"
#include "core/platform/Clock.h"
#include "core/platform/MessageBox.h"
#include "core/platform/Printer.h"
#include "core/widgets/AmountEdit.h"
#include "core/search/ExportGrid.h"
#include "ledger/GiftKind.h"
#include "ledger/GiftRules.h"
#include "ledger/InMoney.h"
#include "ledger/InMoneyCard.h"
#include "ledger/OutMoney.h"
#include "core/search/SearchGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

const QString WaitText = QStringLiteral("正在执行查询，请稍候...");

// Switches the preferred input method on whenever one of the text boxes is entered.
class ImeOnFocus : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn)
            ActivateIme(DefaultImeName());
        return QObject::eventFilter(watched, event);
    }
};

QLabel *label(QWidget *parent, const QString &text)
{
    return new QLabel(text, parent);
}

bool isReceived(const GiftSearchKind &kind)
{
    return kind.table == GiftKind::received().table;
}

} // namespace

GiftSearchWindow::GiftSearchWindow(const GiftSearchKind &kind, QWidget *parent)
    : QWidget(parent),
      m_kind(kind),
      m_giftKind(isReceived(kind) ? GiftKind::received() : GiftKind::given()),
      m_card(isReceived(kind) ? &ShowInMoneyCard : &ShowOutMoney),
      m_otherCard(isReceived(kind) ? &ShowOutMoney : &ShowInMoneyCard)
{
    const bool received = isReceived(kind);
    setWindowTitle(m_kind.caption);
    setAttribute(Qt::WA_DeleteOnClose);

    const QDate today = AppClock().today();
    CBDate = new QCheckBox(kind.columns()[3].header, this);
    CBDate->setObjectName(QStringLiteral("CBDate"));
    DateBegin = new QDateEdit(today, this);
    DateBegin->setObjectName(QStringLiteral("DateBegin"));
    DateEnd = new QDateEdit(today, this);
    DateEnd->setObjectName(QStringLiteral("DateEnd"));
    for (QDateEdit *d : {DateBegin, DateEnd}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
        d->setEnabled(false);
    }
    auto named = [this](auto *w, const char *name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    cmbClientStye = named(new QComboBox(this), "cmbClientStye");
    cmbClientName = named(new QComboBox(this), "cmbClientName");
    SLMan = named(new QComboBox(this), "SLMan");
    edEnterName = named(new QLineEdit(this), "edEnterName");
    edNote = named(new QLineEdit(this), "edNote");
    SLP = named(new QLineEdit(this), "SLP");
    edMoney1 = named(new AmountEdit(this), "edMoney1");
    edMoney2 = named(new AmountEdit(this), "edMoney2");
    for (AmountEdit *e : {edMoney1, edMoney2})
        e->setErrorMessage(AmountCriterionMessage());
    RzRadioButton1 = named(new QRadioButton(QStringLiteral("精确查询"), this), "RzRadioButton1");
    RBBlur = named(new QRadioButton(QStringLiteral("模糊查询"), this), "RBBlur");
    RBBlur->setChecked(true);
    auto *imeOn = new ImeOnFocus(this);
    for (QLineEdit *e : {edEnterName, edNote, SLP})
        e->installEventFilter(imeOn);

    rBtnSearch = NewButton(this, QStringLiteral("查询"), QStringLiteral("rBtnSearch"));
    BtnPrint = NewButton(this, QStringLiteral("打印"), QStringLiteral("BtnPrint"));
    BtnPrint->setEnabled(false);
    rBtnExit = NewButton(this, QStringLiteral("退出"), QStringLiteral("rBtnExit"));

    auto *criteria = new QGridLayout;
    criteria->addWidget(CBDate, 0, 0);
    auto *dates = new QHBoxLayout;
    dates->addWidget(DateBegin, 1);
    dates->addWidget(label(this, QStringLiteral("至")));
    dates->addWidget(DateEnd, 1);
    criteria->addLayout(dates, 0, 1);
    criteria->addWidget(label(this, QStringLiteral("往来关系")), 0, 2);
    criteria->addWidget(cmbClientStye, 0, 3);
    criteria->addWidget(label(this, QStringLiteral("酒席类型")), 0, 4);
    criteria->addWidget(cmbClientName, 0, 5);
    criteria->addWidget(label(this, QStringLiteral("姓    名")), 1, 0);
    criteria->addWidget(edEnterName, 1, 1);
    criteria->addWidget(label(this, QStringLiteral("说    明")), 1, 2);
    criteria->addWidget(edNote, 1, 3);
    criteria->addWidget(label(this, QStringLiteral("礼    品")), 1, 4);
    criteria->addWidget(SLP, 1, 5);
    criteria->addWidget(label(this, QStringLiteral("礼    金")), 2, 0);
    auto *amounts = new QHBoxLayout;
    amounts->addWidget(edMoney1, 1);
    amounts->addWidget(label(this, QStringLiteral("至")));
    amounts->addWidget(edMoney2, 1);
    criteria->addLayout(amounts, 2, 1);
    criteria->addWidget(label(this, received ? QStringLiteral("收 礼 人") : QStringLiteral("送 礼 人")), 2, 2);
    criteria->addWidget(SLMan, 2, 3);
    auto *mode = new QHBoxLayout;
    mode->addWidget(RzRadioButton1);
    mode->addWidget(RBBlur);
    criteria->addLayout(mode, 2, 4, 1, 2);
    criteria->setColumnStretch(1, 2);
    criteria->setColumnStretch(3, 1);
    criteria->setColumnStretch(5, 1);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(rBtnSearch);
    buttons->addWidget(BtnPrint);
    buttons->addWidget(rBtnExit);
    buttons->addStretch();
    auto *top = new QHBoxLayout;
    top->addLayout(criteria, 1);
    top->addSpacing(8);
    top->addLayout(buttons);

    m_model = new SearchResultModel(m_kind.columns(), m_kind.key, this);
    m_grid = new SearchGrid(m_model, this);
    DBAdvGrid1 = m_grid->view();
    DBAdvGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    AddLeaveKeys(DBAdvGrid1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    connect(DBAdvGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        const QModelIndex at = DBAdvGrid1->indexAt(pos);
        if (at.isValid())
            m_grid->selectRow(at.row());
        PopupMenu1->popup(DBAdvGrid1->viewport()->mapToGlobal(pos));
    });
    connect(DBAdvGrid1, &QTableView::doubleClicked, this, &GiftSearchWindow::editCurrent);
    connect(m_grid, &SearchGrid::headerClicked, this, &GiftSearchWindow::sortByColumn);
    connect(CBDate, &QCheckBox::toggled, this, [this](bool on) {
        DateBegin->setEnabled(on);
        DateEnd->setEnabled(on);
    });
    connect(rBtnSearch, &QPushButton::clicked, this, [this] { rBtnSearchClick(); });
    connect(BtnPrint, &QPushButton::clicked, this, &GiftSearchWindow::printGrid);
    connect(rBtnExit, &QPushButton::clicked, this, [this] { CloseTaskWindow(this); });
    AddStandardButtonKeys(this, {rBtnSearch, BtnPrint, rBtnExit});
    EnterNavigation::install(this);

    try {
        Database &db = MainDb();
        FillCombo(cmbClientStye, EnumValueItems(db, EnumRelation));
        FillCombo(cmbClientName, EnumValueItems(db, EnumOccasion));
        QList<PickItem> receivers{PickItem{}};
        receivers += OperatorItems(db);
        FillCombo(SLMan, receivers);
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("读取数据失败！"));
    }
    // Nothing chosen yet: the two enumerations have no empty entry to go back to.
    cmbClientStye->setCurrentIndex(-1);
    cmbClientName->setCurrentIndex(-1);
    SLMan->setCurrentIndex(0);
    edEnterName->setFocus();
    resize(780, 520);
}

GridFooter *GiftSearchWindow::footer() const
{
    return m_grid->footer();
}

GiftCriteria GiftSearchWindow::criteria() const
{
    GiftCriteria c;
    if (CBDate->isChecked()) {
        c.from = DateBegin->date();
        c.to = DateEnd->date();
    }
    c.relation = cmbClientStye->currentText();
    c.occasion = cmbClientName->currentText();
    c.name = edEnterName->text();
    c.note = edNote->text();
    c.present = SLP->text();
    c.amountFrom = edMoney1->text();
    c.amountTo = edMoney2->text();
    c.receiver = SLMan->currentText();
    c.exact = RzRadioButton1->isChecked();
    return c;
}

bool GiftSearchWindow::rBtnSearchClick()
{
    QString error;
    const auto statement = GiftSearchStatement(m_kind, criteria(), &error);
    if (!statement) {
        ShowNotice(this, error);
        return false;
    }
    m_statement = statement;
    m_sort.reset();
    m_grid->showSort(-1, false);
    return runStatement(*statement, 0);
}

bool GiftSearchWindow::runStatement(const SearchStatement &statement, qint64 selectKey)
{
    ShowSearchWaiting(WaitText);
    RefreshSearchWaiting();
    try {
        m_grid->showResult(RunSearch(MainDb(), statement, m_kind.amount), m_kind.amount, selectKey);
    } catch (const DbError &) {
        CloseSearchWaiting();
        m_grid->clear();
        BtnPrint->setEnabled(false);
        ShowNotice(this, QStringLiteral("查询出错！"));
        return false;
    }
    CloseSearchWaiting();
    BtnPrint->setEnabled(hasRows());
    setWindowTitle(m_kind.countCaption(m_model->rowCount()));
    return true;
}

void GiftSearchWindow::sortByColumn(int column)
{
    if (!m_statement || column < 0 || column >= m_model->columns().size())
        return;
    const bool descending = m_sort.click(column);
    runStatement(m_statement->orderedBy(m_model->columns(), column, descending), 0);
    m_grid->showSort(column, descending);
}

void GiftSearchWindow::reread(qint64 selectKey)
{
    if (m_statement)
        runStatement(m_statement->orderedBy(m_model->columns(), m_sort.column(), m_sort.descending()), selectKey);
}

bool GiftSearchWindow::hasRows() const
{
    return m_model->rowCount() > 0;
}

void GiftSearchWindow::editCurrent()
{
    if (!hasRows() || m_grid->currentRow() < 0)
        return;
    const qint64 key = m_model->keyAt(m_grid->currentRow());
    m_card(this, key, QString(), QString());
    reread(key);
}

void GiftSearchWindow::deleteCurrent()
{
    if (!hasRows() || m_grid->currentRow() < 0)
        return;
    if (!AskYesNo(this, QStringLiteral("确定要删除吗？")))
        return;
    const int row = m_grid->currentRow();
    try {
        // The gift and its generated record go together or not at all.
        GiftStore(MainDb(), m_giftKind).remove(m_model->keyAt(row));
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("删除失败！"));
        return;
    }
    reread(m_model->keyAt(row + 1) ? m_model->keyAt(row + 1) : m_model->keyAt(row - 1));
}

void GiftSearchWindow::addForThisPerson()
{
    if (!hasRows() || m_grid->currentRow() < 0)
        return;
    const QVariantMap row = m_model->rowFields(m_grid->currentRow());
    m_otherCard(this, 0, row.value(QStringLiteral("EnterName")).toString().trimmed(),
                row.value(m_kind.relation).toString().trimmed());
}

QAction *GiftSearchWindow::addMenuItem(const QString &text, const char *name, const std::function<void()> &run)
{
    QAction *a = PopupMenu1->addAction(text);
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, run);
    return a;
}

QString GiftSearchWindow::exportToExcel()
{
    return ExportGridToExcel(m_kind.caption, DBAdvGrid1);
}

void GiftSearchWindow::printGrid()
{
    if (!hasRows())
        return;
    // The grid as shown: its headers, its rows, the footer's total.
    QString html = QStringLiteral("<html><body><h3 align=\"center\">%1</h3>"
                                  "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\"><tr>")
                       .arg(m_kind.caption.toHtmlEscaped());
    const int columns = m_model->columnCount();
    for (int c = 0; c < columns; ++c)
        html += QStringLiteral("<th>%1</th>").arg(m_model->headerData(c, Qt::Horizontal).toString().toHtmlEscaped());
    html += QStringLiteral("</tr>");
    auto cells = [&](auto text) {
        html += QStringLiteral("<tr>");
        for (int c = 0; c < columns; ++c) {
            const bool right = m_model->columns()[c].kind == ColumnKind::Money;
            html += QStringLiteral("<td%1>%2</td>")
                        .arg(right ? QStringLiteral(" align=\"right\"") : QString(), text(c).toHtmlEscaped());
        }
        html += QStringLiteral("</tr>");
    };
    for (int row = 0; row < m_model->rowCount(); ++row)
        cells([&](int c) { return m_model->index(row, c).data().toString(); });
    const QStringList totals = footer()->texts();
    cells([&](int c) { return c < totals.size() ? totals[c] : QString(); });
    html += QStringLiteral("</table></body></html>");
    QTextDocument doc;
    doc.setHtml(html);
    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(12, 12, 12, 12),
                             QPageLayout::Millimeter);
    AppPrinter().preview(this, doc, layout, windowTitle());
}


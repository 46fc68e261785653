/*
 * Builds one of five charts from the ledger and gift data, shows it in a chart view, and renders
 * it to a picture for saving or printing. The combo box index is read as a Kind, which also
 * indexes the title table. Each change of that index, and the 统计 button, calls rebuild. rebuild
 * asks ChartData for bars or slices, makes a fresh QChart with barChart or pieChart, and swaps it
 * into the view. savePng and print both render the current chart through picture.
 */
#include "ledger/ChartsWindow.h"
#include "core/widgets/BrowseEdit.h"
#include "core/db/DataModule.h"
#include "core/widgets/WindowHost.h"
#include "core/widgets/WindowKeys.h"
#include "core/widgets/InputGuards.h"
#include "core/platform/base/Clock.h"
#include "core/platform/FileDialog.h"
#include "core/platform/MessageBox.h"
#include "core/search/ExportGrid.h"
#include "ledger/base/ChartData.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QColor>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLogValueAxis>
#include <QPageLayout>
#include <QPageSize>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QTextDocument>
#include <QToolTip>
#include <QUrl>
#include <QValueAxis>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Indexed by Kind, so the entries must stay in the enum's order. The combo box is filled from this
// table in the same order, which keeps combo index and Kind in step.
const char *const Titles[] = {"收支按月", "收入按类别", "支出按类别", "礼金按年", "礼金按往来关系"};

// Whole amounts have no decimals and others have two: 1200.0 gives "1200" and 12.5 gives "12.50".
QString amountText(double v)
{
    return QString::number(v, 'f', v == std::floor(v) ? 0 : 2);
}

// One pair of bars is made per ChartBar, from the sets first and second. While filling them, the
// loop keeps top, the largest value, and bottom, the smallest positive value, with 0 meaning none
// found yet. Both of these size the value axis.
QChart *barChart(const QString &title, const QVector<ChartBar> &bars, const QString &first, const QString &second)
{
    auto *chart = new QChart;
    chart->setTitle(title);
    auto *a = new QBarSet(first);
    auto *b = new QBarSet(second);
    QStringList labels;
    double top = 0, bottom = 0;
    for (const ChartBar &bar : bars) {
        const double x = bar.first.toDouble(), y = bar.second.toDouble();
        *a << x;
        *b << y;
        top = std::max({top, x, y});
        for (double v : {x, y})
            if (v > 0 && (bottom == 0 || v < bottom))
                bottom = v;
        labels << bar.label;
    }
    auto *series = new QBarSeries;
    series->append(a);
    series->append(b);
    // Every bar carries its amount: above it, upright when the bars are many,
    // and in a tooltip when the mouse rests on it.
    series->setLabelsVisible(true);
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    series->setLabelsFormat(QStringLiteral("@value"));
    // Qt's default of 6 significant digits would shorten amounts of seven digits or more, so 15
    // keeps them whole.
    series->setLabelsPrecision(15);
    for (QBarSet *set : {a, b})
        set->setLabelColor(QColor(0x33, 0x33, 0x33)); // above the bar, on the chart's white
    if (bars.size() > 4)
        series->setLabelsAngle(-90);
    // The index is checked against the set's size before the set is read. Leaving a bar, or an
    // index out of range, hides the tooltip.
    QObject::connect(series, &QBarSeries::hovered, chart, [](bool on, int index, QBarSet *set) {
        if (on && index >= 0 && index < set->count())
            QToolTip::showText(QCursor::pos(), set->label() + QStringLiteral("：") + amountText(set->at(index)));
        else
            QToolTip::hideText();
    });
    chart->addSeries(series);
    auto *x = new QBarCategoryAxis;
    x->append(labels);
    if (labels.size() > 6)
        x->setLabelsAngle(-90);
    chart->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    if (NeedsLogScale(bars)) {
        // One amount far above the others: a logarithmic axis keeps the others
        // readable; the axis says so.
        auto *y = new QLogValueAxis;
        y->setBase(10);
        y->setLabelFormat(QStringLiteral("%.0f"));
        // The range runs from the power of ten at or below the smallest positive amount to the
        // power of ten at or above three times the largest. With 5 and 30000, floor(log10 5) = 0
        // gives 1, and log10 90000 ≈ 4.95 rounds up to 5, giving 100000.
        y->setRange(std::pow(10.0, std::floor(std::log10(bottom))), std::pow(10.0, std::ceil(std::log10(top * 3))));
        y->setMinorTickCount(0);
        y->setTitleText(QStringLiteral("对数刻度"));
        chart->addAxis(y, Qt::AlignLeft);
        series->attachAxis(y);
    } else {
        auto *y = new QValueAxis;
        // Room above the tallest bar for its label.
        y->setRange(0, top > 0 ? top * 1.15 : 10);
        // This widens the range to round tick values. With no positive amount, the axis spans 0 to
        // 10 instead of having no height.
        y->applyNiceNumbers();
        y->setLabelFormat(QStringLiteral("%.0f"));
        chart->addAxis(y, Qt::AlignLeft);
        series->attachAxis(y);
    }
    chart->legend()->setAlignment(Qt::AlignBottom);
    return chart;
}

// Each share is a percentage of the sum of all values, with one decimal: 300 and 100 give 75.0%
// and 25.0%. A total of zero gives every slice 0% rather than dividing by zero.
QChart *pieChart(const QString &title, const QVector<ChartSlice> &slices)
{
    auto *chart = new QChart;
    chart->setTitle(title);
    auto *series = new QPieSeries;
    // A smaller pie leaves room around it for the labels outside it.
    series->setPieSize(0.55);
    Money total;
    for (const ChartSlice &s : slices)
        total += s.value;
    QStringList legendTexts;
    for (const ChartSlice &s : slices) {
        const double share = total.isZero() ? 0 : 100.0 * s.value.toDouble() / total.toDouble();
        // The slice's label is short; the legend has the amount as well.
        QPieSlice *slice = series->append(QStringLiteral("%1 %2%").arg(s.label).arg(share, 0, 'f', 1),
                                          s.value.toDouble());
        // Slices under 3% draw no outside label, so tiny slices don't pile labels on each other;
        // the legend still lists them.
        slice->setLabelVisible(share >= 3);
        slice->setLabelArmLengthFactor(0.12);
        legendTexts << QStringLiteral("%1 %2 (%3%)").arg(s.label, s.value.toString()).arg(share, 0, 'f', 1);
    }
    chart->addSeries(series);
    chart->legend()->setAlignment(Qt::AlignRight);
    // Legend markers come in slice order, so the i-th marker gets the i-th slice's longer text
    // with its amount.
    const QList<QLegendMarker *> markers = chart->legend()->markers(series);
    for (int i = 0; i < markers.size() && i < legendTexts.size(); ++i)
        markers[i]->setLabel(legendTexts[i]);
    return chart;
}

} // namespace

ChartsWindow::ChartsWindow(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmCharts"));
    setWindowTitle(QStringLiteral("统计图表"));

    m_chartChoice = new QComboBox(this);
    m_chartChoice->setObjectName(QStringLiteral("cmbChart"));
    for (const char *t : Titles)
        m_chartChoice->addItem(QString::fromUtf8(t));
    const QDate today = AppClock().today();
    // The period starts as the current year so far, from 1 January to today.
    m_from = new QDateEdit(QDate(today.year(), 1, 1), this);
    m_from->setObjectName(QStringLiteral("DateBegin"));
    m_to = new QDateEdit(today, this);
    m_to->setObjectName(QStringLiteral("DateEnd"));
    for (QDateEdit *d : {m_from, m_to}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
        MakeSingleTabStop(d);
    }
    m_showButton = NewButton(this, QStringLiteral("统计"), QStringLiteral("btnShow"));
    m_savePngButton = NewButton(this, QStringLiteral("保存图片"), QStringLiteral("btnSavePng"));
    m_printButton = NewButton(this, QStringLiteral("打印"), QStringLiteral("btnPrint"));
    m_exitButton = NewButton(this, QStringLiteral("退出"), QStringLiteral("btnExit"));

    auto *criteria = new QHBoxLayout;
    criteria->addWidget(new QLabel(QStringLiteral("图表"), this));
    criteria->addWidget(m_chartChoice);
    criteria->addSpacing(12);
    criteria->addWidget(new QLabel(QStringLiteral("日期从"), this));
    criteria->addWidget(m_from);
    criteria->addWidget(new QLabel(QStringLiteral("到"), this));
    criteria->addWidget(m_to);
    criteria->addStretch();

    m_view = new QChartView(this);
    m_view->setObjectName(QStringLiteral("chartView"));
    m_view->setRenderHint(QPainter::Antialiasing);
    m_emptyNote = new QLabel(this);
    m_emptyNote->setObjectName(QStringLiteral("lblEmpty"));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(ButtonRow({m_showButton, m_savePngButton, m_printButton, m_exitButton}));
    layout->addLayout(criteria);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_emptyNote);
    resize(820, 540);

    // Changing a date alone leaves the chart as it is until 统计 is pressed.
    connect(m_showButton, &QPushButton::clicked, this, &ChartsWindow::rebuild);
    connect(m_chartChoice, &QComboBox::currentIndexChanged, this, &ChartsWindow::rebuild);
    connect(m_savePngButton, &QPushButton::clicked, this, &ChartsWindow::savePng);
    connect(m_printButton, &QPushButton::clicked, this, [this] { print(ReportAction::Preview); });
    connect(m_exitButton, &QPushButton::clicked, this, [this] { CloseTaskWindow(this); });
    AddStandardButtonKeys(this, {m_exitButton});
    rebuild();
}

ChartsWindow::Kind ChartsWindow::currentKind() const
{
    // The index is clamped, so an unselected combo (index -1) reads as the first kind and never
    // runs past the title table.
    return Kind(qBound(0, m_chartChoice->currentIndex(), KindCount - 1));
}

// Setting the index that is already current emits no currentIndexChanged, so that case rebuilds
// directly. For any other kind, the signal does the rebuild.
void ChartsWindow::showChart(Kind kind)
{
    if (m_chartChoice->currentIndex() == kind)
        rebuild();
    else
        m_chartChoice->setCurrentIndex(kind);
}

void ChartsWindow::rebuild()
{
    const Kind kind = currentKind();
    // Only the three ledger charts use the date range. The gift charts span every record, so for
    // them the dates are disabled and left out of the title.
    const bool period = kind == AccountsMonthly || kind == IncomeCategories || kind == ExpenseCategories;
    m_from->setEnabled(period);
    m_to->setEnabled(period);
    const QDate from = m_from->date(), to = m_to->date();
    const QString range = QStringLiteral("（%1 至 %2）").arg(from.toString(QStringLiteral("yyyy-MM-dd")),
                                                            to.toString(QStringLiteral("yyyy-MM-dd")));
    const QString title = QString::fromUtf8(Titles[kind]) + (period ? range : QString());
    QChart *chart = nullptr;
    bool empty = false;
    try {
        Database &db = MainDb();
        switch (kind) {
        case AccountsMonthly: {
            const auto bars = AccountsByMonth(db, from, to);
            // For the monthly chart, "empty" means every pair is zero. The other kinds count as
            // empty only when no bars or slices come back.
            empty = std::all_of(bars.begin(), bars.end(),
                                [](const ChartBar &b) { return b.first.isZero() && b.second.isZero(); });
            chart = barChart(title, bars, QStringLiteral("收入"), QStringLiteral("支出"));
            break;
        }
        case IncomeCategories:
        case ExpenseCategories: {
            const auto slices = AccountsByCategory(db, kind == IncomeCategories, from, to);
            empty = slices.isEmpty();
            chart = pieChart(title, slices);
            break;
        }
        case GiftsYearly:
        case GiftsByRelation: {
            // The leading :: reaches the free function, because inside the class the name
            // GiftsByRelation is the enum value.
            const auto bars = kind == GiftsYearly ? GiftsByYear(db) : ::GiftsByRelation(db);
            empty = bars.isEmpty();
            chart = barChart(title, bars, QStringLiteral("收礼"), QStringLiteral("送礼"));
            break;
        }
        default:
            break;
        }
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("数据读取失败！"));
    }
    if (!chart)
        chart = new QChart;
    // setChart releases the chart it replaces without deleting it, so the old chart is deleted
    // here, after the view holds the new one.
    QChart *old = m_view->chart();
    m_view->setChart(chart);
    delete old;
    m_emptyNote->setText(empty ? QStringLiteral("所选范围内没有记录。") : QString());
}

QImage ChartsWindow::picture() const
{
    // The image is at least 640 by 400 even when the view is smaller. It is filled white because
    // an ARGB image starts transparent. An empty target rectangle scales the chart's scene
    // rectangle into the whole image.
    QImage image(m_view->size().expandedTo(QSize(640, 400)), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    m_view->chart()->scene()->render(&p, QRectF(), m_view->chart()->sceneBoundingRect());
    return image;
}

QString ChartsWindow::savePng()
{
    const QString name = m_chartChoice->currentText() + AppClock().now().toString(QStringLiteral("-yyyyMMdd-HHmmss"))
                         + QStringLiteral(".png");
    QString path = AskSaveFileName(this, QStringLiteral("保存图片"), ExportFolder(), name,
                                   QStringLiteral("PNG 图片 (*.png)"));
    if (path.isEmpty())
        return {};
    // The extension is appended when the chosen name lacks it, so the file always ends in .png.
    if (!path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
        path += QStringLiteral(".png");
    if (!picture().save(path, "PNG")) {
        ShowNotice(this, QStringLiteral("图片保存失败！\n") + QDir::toNativeSeparators(path), MsgIcon::Critical);
        return {};
    }
    // The written file is readable and writable by its owner only.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return path;
}

// The picture is embedded as an image resource named chart.png, which the HTML shows 900 pixels
// wide. The page is landscape A4 with 12 mm margins, and the chart title fills both text
// arguments.
bool ChartsWindow::print(ReportAction action)
{
    QTextDocument doc;
    doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("chart.png")), picture());
    doc.setHtml(QStringLiteral("<p align=\"center\"><img src=\"chart.png\" width=\"900\"></p>"));
    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(12, 12, 12, 12),
                             QPageLayout::Millimeter);
    return PrintReportDocument(this, doc, layout, m_chartChoice->currentText(), m_chartChoice->currentText(), action);
}

ChartsWindow *ShowCharts(QWidget *parent, ChartsWindow::Kind kind)
{
    // The constructor has already drawn the default chart; showChart switches to the requested
    // kind or redraws it.
    auto *w = new ChartsWindow(parent);
    w->showChart(kind);
    ShowTaskWindow(w);
    return w;
}

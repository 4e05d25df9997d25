// TForm5: the ROM Information dialog: its widgets, the list of the last check, Rescan, the clipboard
// copy and where the dialog stands.
#include "TForm5.h"

#include "DialogHelpers.h"
#include "WindowPlace.h"

#include "RomInfo.h"
#include "Settings.h"

#include <QAction>
#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>

namespace {

const QColor GreyText(160, 160, 160);
const QColor RedText(255, 0, 0);

// The top-left corner that centres size over outer; halves are rounded towards zero.
QPoint CentredOver(const QRect& outer, const QSize& size)
{
    // For the width, an outer of 400 and a size of 439 give -39 / 2 = -19, so the corner lies 19
    // pixels left of outer. A size larger than outer thus sticks out on both sides.
    return {outer.x() + (outer.width() - size.width()) / 2, outer.y() + (outer.height() - size.height()) / 2};
}

} // namespace

// A fixed dialog border: a caption and a close button, nothing to minimise or maximise.
TForm5::TForm5(TEngine& engine, TCatalog& catalog, const TSettings& settings, QWidget& browser,
               QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                         Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      FEngine(engine), FCatalog(catalog), FSettings(settings), FBrowser(browser)
{
    setObjectName(QStringLiteral("TForm5"));
    setWindowTitle(QStringLiteral("ROM Information"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    // Set before CreateWidgets, because lblWarn's bold font starts from a copy of the font in
    // force at that moment.
    setFont(font);
    setFixedSize(ClientWidth, ClientHeight);
    CreateWidgets();
    ConnectWidgets();
}

// Everything stands at fixed places that fit the fixed client size: the list ends at 102 + 140 =
// 242, above the warning at 245, and the right edges lie at 8 + 423 = 431, 8 pixels inside
// ClientWidth.
void TForm5::CreateWidgets()
{
    // Makes one titled box with a label and an edit and hands all three back through the reference
    // parameters. Only the label is named from name; the edits get their object names after each
    // call.
    const auto group = [this](QGroupBox*& box, const QString& title, int top, QLabel*& label,
                              QLineEdit*& edit, const QString& name) {
        box = new QGroupBox(title, this);
        box->setGeometry(8, top, 423, 44);
        label = new QLabel(box);
        label->setObjectName(QStringLiteral("lbl") + name);
        label->setGeometry(10, 19, 90, 17);
        edit = new QLineEdit(box);
        edit->setGeometry(104, 19, 311, 17);
        edit->setReadOnly(true);
        edit->setFrame(false);
        // A read-only edit, not a label: a long path can be scrolled through and copied.
        edit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    };
    group(FMainGroup, QStringLiteral("Main ROM"), 4, lblFileName, Edit1, QStringLiteral("FileName"));
    Edit1->setObjectName(QStringLiteral("Edit1"));
    group(FParentGroup, QStringLiteral("Parent"), 52, lblParentName, Edit2, QStringLiteral("ParentName"));
    Edit2->setObjectName(QStringLiteral("Edit2"));

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setGeometry(8, 102, 423, 140);
    ListView1->setRootIsDecorated(false);
    ListView1->setItemsExpandable(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setSortingEnabled(false);
    ListView1->header()->setSectionsClickable(false);
    ListView1->header()->setSectionsMovable(false);
    ListView1->header()->setStretchLastSection(false);
    ListView1->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Size (Bytes)"),
                                QStringLiteral("CRC32"), QStringLiteral("Status")});
    // The columns take 405 of the list's 423 pixels; the rest is not filled, as the last section
    // does not stretch.
    const int widths[] = {80, 75, 75, 175};
    for (int column = 0; column < 4; ++column)
        ListView1->setColumnWidth(column, widths[column]);
    for (const int column : {1, 2})
        ListView1->headerItem()->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);

    Copytoclipboard1 = new QAction(QStringLiteral("Copy result to clipboard"), ListView1);
    Copytoclipboard1->setObjectName(QStringLiteral("Copytoclipboard1"));
    ListView1->addAction(Copytoclipboard1);
    // The view's own action list becomes its context menu, so adding the action to the view is all
    // the menu needs.
    ListView1->setContextMenuPolicy(Qt::ActionsContextMenu);

    lblWarn = new QLabel(this);
    lblWarn->setObjectName(QStringLiteral("lblWarn"));
    // Room for two lines: the set's and the parent's archive may both be damaged.
    lblWarn->setGeometry(8, 245, 423, 28);
    lblWarn->setWordWrap(true);
    lblWarn->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont bold = lblWarn->font();
    bold.setBold(true);
    lblWarn->setFont(bold);
    QPalette red = lblWarn->palette();
    red.setColor(QPalette::WindowText, RedText);
    lblWarn->setPalette(red);

    btnRescan = new QPushButton(QStringLiteral("&Rescan"), this);
    btnRescan->setObjectName(QStringLiteral("btnRescan"));
    btnRescan->setGeometry(8, 276, 75, 25);
    // Keeps Enter with BitBtn1, the default button, even while Rescan has the focus.
    btnRescan->setAutoDefault(false);
    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(356, 276, 75, 25);
    BitBtn1->setDefault(true);
}

void TForm5::ConnectWidgets()
{
    connect(btnRescan, &QPushButton::clicked, this, &TForm5::btnRescanClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm5::BitBtn1Click);
    connect(Copytoclipboard1, &QAction::triggered, this, &TForm5::Copytoclipboard1Click);
    // Escape closes the dialog as OK does (QDialog's reject).
}

// Takes the folder that each later CheckRomInfo hands on, so it has to come before the first
// check. With Language 1 the name labels and path edits get the Japanese font; the list keeps the
// dialog's font.
void TForm5::FormCreate(const QString& listFolder)
{
    FListFolder = listFolder;
    if (FSettings.Language == 1)
        for (QWidget* widget : {static_cast<QWidget*>(lblFileName), static_cast<QWidget*>(lblParentName),
                                static_cast<QWidget*>(Edit1), static_cast<QWidget*>(Edit2)})
            widget->setFont(JapaneseFont(widget->font()));
    CentreOverBrowser();
}

void TForm5::CentreOverBrowser()
{
    move(CentredOver(FBrowser.frameGeometry(), frameGeometry().size()));
}

void TForm5::CheckRomInfo(int game)
{
    // The leading :: picks the free function; without it the name would mean this method. The
    // report is stored whole, and other methods work from it: FillList, the clipboard copy and
    // InfoGame.
    FReport = ::CheckRomInfo(FEngine, FCatalog, FSettings.RomPaths, FListFolder, game);
    lblFileName->setText(FReport.SetName);
    lblParentName->setText(FReport.ParentName);
    Edit1->setText(FReport.SetZip);
    Edit2->setText(FReport.ParentZip);
    // The start of a path says most about where it is.
    Edit1->setCursorPosition(0);
    Edit2->setCursorPosition(0);
    lblWarn->setText(FReport.Warning);
    FillList();
}

void TForm5::FillList()
{
    // clear deletes the old items. The new ones have no parent until addTopLevelItems hands them
    // to the tree, which then owns them; one call inserts them all together.
    ListView1->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(FReport.Files.size()));
    for (const TRomInfo& file : FReport.Files) {
        auto* item = new QTreeWidgetItem(RomInfoRowTexts(file));
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        switch (RomInfoRowColour(file.Status)) {
        case TRomInfoColour::Normal:
            break;
        case TRomInfoColour::Grey:
            for (int column = 0; column < 4; ++column)
                item->setForeground(column, GreyText);
            break;
        case TRomInfoColour::Red:
            for (int column = 0; column < 4; ++column)
                item->setForeground(column, RedText);
            break;
        }
        items << item;
    }
    ListView1->addTopLevelItems(items);
}

void TForm5::ShowRomInfo(int game)
{
    // The check comes first, so that the dialog opens already filled; exec returns only when it is
    // closed.
    CheckRomInfo(game);
    PlaceForShowing();
    exec();
}

void TForm5::PlaceForShowing()
{
    // A dialog the user has moved keeps its place between showings, as long as it shares the
    // browser's monitor.
    if (MonitorOf(*this) != MonitorOf(FBrowser))
        CentreOverBrowser();
    const bool onTop = FSettings.AlwaysOnTop;
    if (onTop) {
        // The main window stays above the other programs, without taking the focus.
        if (QWidget* main = parentWidget(); main && main->isVisible())
            main->raise();
    }
    // Entered only when the flag differs from the setting, so an unchanged setting does not cost a
    // new window.
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) != onTop) {
        // A new flag makes Qt create the window anew, hidden; its place is kept by hand.
        const QPoint at = pos();
        const bool wasVisible = isVisible();
        setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
        move(at);
        if (wasVisible)
            show();
    }
    // Comes after the moves above, so that it works on the final place.
    FitOnScreen(*this);
    if (!onTop)
        raise();
}

void TForm5::btnRescanClick()
{
    // Checks the game of the last report again, so a check must have run before; ShowRomInfo sees
    // to that by checking before it opens the dialog.
    CheckRomInfo(InfoGame());
}

void TForm5::BitBtn1Click()
{
    accept();
}

void TForm5::Copytoclipboard1Click()
{
    // Works from the stored report, so it does not matter which row is selected.
    QGuiApplication::clipboard()->setText(RomInfoClipboardText(FReport.Files));
}

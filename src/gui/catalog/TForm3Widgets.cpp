// TForm3: building the ROM Browser's controls and joining their signals to the handlers.
#include "BrowserIcons.h"
#include "TForm3.h"
#include "TRomListView.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The filter boxes and the search box stand out from the window on a light grey.
const QColor FilterColor(238, 238, 238);

// Makes one of the top row's filter boxes, owned by parent and still empty. The fixed width keeps
// a long entry from widening the row; rows caps how many entries the open list shows before it
// scrolls.
QComboBox* MakeFilterBox(QWidget* parent, const char* name, int width, int rows)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(false);
    box->setFixedWidth(width);
    box->setMaxVisibleItems(rows);
    // A palette, not a style sheet: a style sheet has the box drawn with a fresh palette on every
    // paint, and the style then caches a pixmap under a new key each time, which the process
    // keeps (about 7 KB a paint of the three boxes, for as long as it runs).
    QPalette palette = box->palette();
    palette.setColor(QPalette::Button, FilterColor);
    box->setPalette(palette);
    return box;
}

// Makes a read-only field of the Game Info box, showing "--" until other text is set. Without
// frame and background it looks like a label, yet its text can be selected and copied.
QLineEdit* MakeInfoEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(QStringLiteral("--"), parent);
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(true);
    edit->setFrame(false);
    edit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    return edit;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    // A push button in a dialog is auto-default unless told otherwise and would take over the
    // Enter key when it gets the focus. Switched off, Enter stays with btnOK, which CreateWidgets
    // makes the default.
    button->setAutoDefault(false);
    button->setMinimumWidth(75);
    return button;
}
} // namespace

// Builds the controls from top to bottom and stores the ones used later in members. It has to run
// before ConnectWidgets, which uses these pointers and the list's selection model. Apart from
// PopupMenu3's entry, nothing is joined to a handler yet, so filling a control here starts no
// handler.
void TForm3::CreateWidgets()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    FTabs = new QTabWidget(this);
    FTabs->setStyleSheet(QStringLiteral("QTabBar::tab { width: 120px; }"));
    auto* page = new QWidget(FTabs);
    FTabs->addTab(page, QStringLiteral("Rom Browser"));
    outer->addWidget(FTabs, 1);

    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(6, 6, 6, 6);
    pageLayout->setSpacing(6);

    // Top row, anchored right.
    auto* top = new QHBoxLayout;
    top->setSpacing(4);
    top->addStretch(1);
    cmbChip = MakeFilterBox(page, "cmbChip", 120, 12);
    cmbMaker = MakeFilterBox(page, "cmbMaker", 192, 12);
    cmbSystem = MakeFilterBox(page, "cmbSystem", 205, 15);
    FMagnifier = new QLabel(page);
    FMagnifier->setPixmap(MakeMagnifierIcon().pixmap(16, 16));
    edtSearch = new QLineEdit(page);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    // QLineEdit cuts text set by code to this length too, not only typed text. After each edit by
    // the user LimitSearchTyping is told the new length.
    edtSearch->setMaxLength(SearchTypingLimit);
    edtSearch->setFixedWidth(150);
    QPalette searchPalette = edtSearch->palette();
    searchPalette.setColor(QPalette::Base, FilterColor);
    edtSearch->setPalette(searchPalette);
    btnResetSearch = new QToolButton(page);
    btnResetSearch->setObjectName(QStringLiteral("btnResetSearch"));
    btnResetSearch->setAutoRaise(true);
    btnResetSearch->setIcon(MakeResetIcon());
    btnResetSearch->setToolTip(QStringLiteral("Reset the filters and the search"));
    top->addWidget(cmbChip);
    top->addWidget(cmbMaker);
    top->addWidget(cmbSystem);
    top->addSpacing(4);
    top->addWidget(FMagnifier);
    top->addWidget(edtSearch);
    top->addWidget(btnResetSearch);
    pageLayout->addLayout(top);

    ListView1 = new TRomListView(page);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    // The view does not take ownership of the model. setModel also creates the selection model
    // that ConnectWidgets listens to, so setting another model later would leave those connections
    // on the old one.
    ListView1->setModel(&FBrowser.Model());
    ListView1->setIconSize(QSize(16, 16));
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    ListView1->header()->setContextMenuPolicy(Qt::CustomContextMenu);
    ListView1->header()->setSortIndicatorShown(true);
    // The header has sections only once the model is set, so the widths come after setModel.
    // DesignWidths needs an entry for each column below ColumnCount.
    for (int c = 0; c < TRomTableModel::ColumnCount; ++c)
        ListView1->header()->resizeSection(c, TRomTableModel::DesignWidths[static_cast<size_t>(c)]);
    // Gives the list's type-ahead its search. keyboardSearch takes the result as a model row, so
    // ViewList has to be in the order of the model's rows; a negative result leaves the current
    // row as it is.
    ListView1->FindPrefix = [this](const QString& text, int startRow, bool wrap) {
        return FindTitlePrefix(FBrowser.ViewList(), text, startRow, wrap);
    };
    pageLayout->addWidget(ListView1, 1);

    gbxInfo = new QGroupBox(QStringLiteral("Game Info"), page);
    gbxInfo->setObjectName(QStringLiteral("gbxInfo"));
    // The bold font meant for the title would pass down to the child widgets; the second rule sets
    // them back to normal weight.
    gbxInfo->setStyleSheet(
        QStringLiteral("QGroupBox { font-weight: bold; } QGroupBox * { font-weight: normal; }"));
    auto* info = new QGridLayout(gbxInfo);
    info->setContentsMargins(8, 4, 8, 4);
    info->setVerticalSpacing(2);
    edtDesc = MakeInfoEdit(gbxInfo, "edtDesc");
    edtManu = MakeInfoEdit(gbxInfo, "edtManu");
    edtSystem = MakeInfoEdit(gbxInfo, "edtSystem");
    edtHard = MakeInfoEdit(gbxInfo, "edtHard");
    info->addWidget(edtDesc, 0, 0);
    info->addWidget(edtManu, 1, 0);
    info->addWidget(new QLabel(QStringLiteral("System:"), gbxInfo), 0, 1);
    info->addWidget(new QLabel(QStringLiteral("Hardware:"), gbxInfo), 1, 1);
    info->addWidget(edtSystem, 0, 2);
    info->addWidget(edtHard, 1, 2);
    info->setColumnStretch(0, 1);
    info->setColumnStretch(2, 1);
    gbxInfo->setEnabled(false);
    pageLayout->addWidget(gbxInfo);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Show"), page));
    ComboBox3 = new QComboBox(page);
    ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    // Adding the first entry to the empty box moves its index from -1 to 0 and emits
    // currentIndexChanged; ComboBox3Change is not connected yet and does not hear it.
    ComboBox3->addItems({QStringLiteral("All Sets"), QStringLiteral("Available Sets Only"),
                         QStringLiteral("Bad/Missing Sets Only")});
    bottom->addWidget(ComboBox3);
    bottom->addStretch(1);
    btnOptions = MakeButton(page, "btnOptions", QStringLiteral("&Options..."));
    btnRescan = MakeButton(page, "btnRescan", QStringLiteral("&Rescan"));
    btnAudit = MakeButton(page, "btnAudit", QStringLiteral("&Audit..."));
    btnOK = MakeButton(page, "btnOK", QStringLiteral("OK"));
    btnCancel = MakeButton(page, "btnCancel", QStringLiteral("Cancel"));
    btnOK->setDefault(true);
    for (QPushButton* button : {btnOptions, btnRescan, btnAudit, btnOK, btnCancel})
        bottom->addWidget(button);
    pageLayout->addLayout(bottom);

    // The status bar's panels are placed by hand on every resize (LayoutStatusBar).
    StatusBar1 = new QWidget(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    // The height follows the font: with a text height of 13 pixels the bar is 21 pixels high. Its
    // children are in no layout, so they take their height from it in LayoutStatusBar.
    StatusBar1->setFixedHeight(fontMetrics().height() + 8);
    FPanel0 = new QLabel(StatusBar1);
    FPanel0->setObjectName(QStringLiteral("StatusPanel0"));
    FPanel0->setAlignment(Qt::AlignCenter);
    FPanel0->setFrameShape(QFrame::StyledPanel);
    FPanel1 = new QLabel(StatusBar1);
    FPanel1->setObjectName(QStringLiteral("StatusPanel1"));
    FPanel1->setAlignment(Qt::AlignCenter);
    FPanel1->setFrameShape(QFrame::StyledPanel);
    ProgressBar1 = new QProgressBar(StatusBar1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setValue(0);
    outer->addWidget(StatusBar1);

    PopupMenu3 = new QMenu(this);
    PopupMenu3->addAction(QStringLiteral("Reset listview arrangement"), this, &TForm3::popResetClick);
    CreateActions();
}

// Creates the actions whose triggered signals ConnectWidgets joins later. PopupMenu1 holds the
// same QAction objects as the window, so a change to an action's text or enabled state shows in
// the menu too.
void TForm3::CreateActions()
{
    const auto make = [this](const char* name, const QString& text, const QKeySequence& key) {
        auto* action = new QAction(text, this);
        action->setObjectName(QLatin1String(name));
        if (!key.isEmpty()) {
            action->setShortcut(key);
            action->setShortcutContext(Qt::WindowShortcut);
        }
        // A shortcut works only for an action that belongs to a widget. Search, Reset search and
        // actHidden go into no menu here, so this call is what makes their keys work.
        addAction(action);
        return action;
    };
    actSetFocusToSearch =
        make("actSetFocusToSearch", QStringLiteral("Search"), QKeySequence(Qt::Key_Backspace));
    actResetSearch = make("actResetSearch", QStringLiteral("Reset search"), QKeySequence(Qt::Key_Delete));
    actHidden = make("actHidden", QString(), QKeySequence(Qt::Key_F1));
    actAuditRom = make("actAuditRom", QStringLiteral("&Audit ROM Set..."), QKeySequence());
    actAddFilterSystem = make("actAddFilterSystem", QStringLiteral("Filter by System"), QKeySequence());
    actResetPlayCount = make("actResetPlayCount", QStringLiteral("&Reset Play Count"), QKeySequence());
    PopupMenu1 = new QMenu(this);
    PopupMenu1->addAction(actAuditRom);
    PopupMenu1->addAction(actAddFilterSystem);
    PopupMenu1->addAction(actResetPlayCount);
}

void TForm3::ConnectWidgets()
{
    // A start() while the timer is running begins the 10 ms anew, so several starts in quick
    // succession end in one Timer1Timer.
    FTimer1.setSingleShot(true);
    FTimer1.setInterval(10);
    connect(&FTimer1, &QTimer::timeout, this, &TForm3::Timer1Timer);
    // textChanged comes for typed text and for text set by code; textEdited, joined next, comes
    // only for the user's edits.
    connect(edtSearch, &QLineEdit::textChanged, this, &TForm3::edtSearchChange);
    connect(edtSearch, &QLineEdit::textEdited, this,
            [this](const QString& text) { LimitSearchTyping(text.size()); });
    // The button goes through the action, so a click and the Delete key end in the same
    // actResetSearchExecute.
    connect(btnResetSearch, &QToolButton::clicked, actResetSearch, &QAction::trigger);
    // The three filter boxes share FilterBoxChange; the member pointer tells it which field of
    // TViewFilter the box stands for. currentIndexChanged also comes when code fills or clears a
    // box, with -1 for a cleared one.
    connect(cmbMaker, &QComboBox::currentIndexChanged, this,
            [this](int i) { FilterBoxChange(cmbMaker, &TViewFilter::MakerFilter, MakerPlaceholder, i); });
    connect(cmbSystem, &QComboBox::currentIndexChanged, this,
            [this](int i) { FilterBoxChange(cmbSystem, &TViewFilter::SystemFilter, SystemPlaceholder, i); });
    connect(cmbChip, &QComboBox::currentIndexChanged, this,
            [this](int i) { FilterBoxChange(cmbChip, &TViewFilter::ChipFilter, ChipPlaceholder, i); });
    connect(ComboBox3, &QComboBox::currentIndexChanged, this, &TForm3::ComboBox3Change);

    connect(ListView1->header(), &QHeaderView::sectionClicked, this, &TForm3::ListView1ColumnClick);
    connect(ListView1->header(), &QHeaderView::customContextMenuRequested, this, &TForm3::HeaderContextPopup);
    connect(ListView1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TForm3::ListView1SelectItem);
    connect(ListView1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TForm3::UpdateActions);
    connect(ListView1, &QAbstractItemView::doubleClicked, this, &TForm3::ListView1DblClick);
    connect(ListView1, &QWidget::customContextMenuRequested, this, &TForm3::ListView1ContextPopup);
    // A model reset drops the header's arrow in some styles; it is drawn again after each one.
    connect(&FBrowser.Model(), &QAbstractItemModel::modelReset, this, &TForm3::DrawSortArrow);

    connect(btnOK, &QPushButton::clicked, this, &TForm3::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TForm3::reject);
    connect(btnRescan, &QPushButton::clicked, this, &TForm3::btnRescanClick);
    connect(btnAudit, &QPushButton::clicked, this, &TForm3::btnAuditClick);
    connect(btnOptions, &QPushButton::clicked, this, &TForm3::btnOptionsClick);

    connect(actSetFocusToSearch, &QAction::triggered, this, &TForm3::actSetFocusToSearchExecute);
    connect(actResetSearch, &QAction::triggered, this, &TForm3::actResetSearchExecute);
    connect(actHidden, &QAction::triggered, this, &TForm3::actHiddenExecute);
    connect(actAuditRom, &QAction::triggered, this, &TForm3::actAuditRomExecute);
    connect(actAddFilterSystem, &QAction::triggered, this, &TForm3::actAddFilterSystemExecute);
    connect(actResetPlayCount, &QAction::triggered, this, &TForm3::actResetPlayCountExecute);

    connect(&FRescan, &TRescanRunner::StateStored, this, &TForm3::RescanStateStored);
    connect(&FRescan, &TRescanRunner::Progress, this, &TForm3::RescanProgress);
    connect(&FRescan, &TRescanRunner::Finished, this, &TForm3::RescanFinished);

    // The list type is written out because the widgets are of different classes, which a bare
    // brace list could not reduce to one type. The form's eventFilter then sees the events of
    // these widgets before they do.
    for (QObject* watched :
         std::initializer_list<QObject*>{edtSearch, cmbChip, cmbMaker, cmbSystem, ComboBox3, StatusBar1,
                                         edtDesc, edtManu, edtSystem, edtHard})
        watched->installEventFilter(this);
}

// Places the panels and the progress bar in StatusBar1 from the widths that TRomBrowser works out
// for its current width. Panel 1 starts where panel 0 ends.
void TForm3::LayoutStatusBar()
{
    const int margin = 2; // design pixels are Qt's logical pixels
    const TStatusLayout layout = TRomBrowser::LayoutStatusBar(StatusBar1->width(), margin);
    const int height = StatusBar1->height();
    FPanel0->setGeometry(0, 0, layout.Widths[0], height);
    FPanel1->setGeometry(layout.Widths[0], 0, layout.Widths[1], height);
    // The margin is taken off above and below: a 21-pixel bar gives a progress bar of 17 pixels at
    // y 2.
    ProgressBar1->setGeometry(layout.ProgressLeft, margin, layout.ProgressWidth, height - 2 * margin);
}

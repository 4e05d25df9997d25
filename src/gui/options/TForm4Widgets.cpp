// TForm4: building the Options dialog's controls at their design places and joining their signals
// to the handlers.
#include "TForm4.h"

#include "Settings.h"
#include "TFolderItemDelegate.h"
#include "TOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QTabWidget>
#include <QTimeEdit>
#include <QToolButton>

namespace {

// The widget belongs to the parent given here and is deleted with it, so the plain pointers kept
// in the members need no delete. The place counts from that parent's corner: {10, 20} in GroupBox1
// is measured from the group, not from the page.
template <typename T> T* Make(QWidget* parent, const char* name, const QRect& place)
{
    auto* widget = new T(parent);
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(place);
    return widget;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text, const QRect& place)
{
    auto* button = Make<QPushButton>(parent, name, place);
    button->setText(text);
    // A push button in a QDialog is auto-default by itself: with the focus on it, it would take
    // over the Enter key. Switched off here, Enter stays with btnOK, which CreateWidgets makes the
    // default.
    button->setAutoDefault(false);
    return button;
}

QCheckBox* MakeCheckBox(QWidget* parent, const char* name, const QString& text, const QRect& place)
{
    auto* box = Make<QCheckBox>(parent, name, place);
    box->setText(text);
    return box;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const QRect& place)
{
    auto* label = Make<QLabel>(parent, name, place);
    label->setText(text);
    return label;
}

QGroupBox* MakeGroup(QWidget* parent, const char* name, const QString& title, const QRect& place)
{
    auto* group = Make<QGroupBox>(parent, name, place);
    group->setTitle(title);
    return group;
}

// The tick interval serves as the page step too, so Page Up and Page Down move the handle from
// tick to tick. With a maximum of 100 and an interval of 10 there are eleven ticks, and Page Down
// at 30 moves by 10.
QSlider* MakeTrackBar(QWidget* parent, const char* name, int maximum, int tickInterval, const QRect& place)
{
    auto* bar = Make<QSlider>(parent, name, place);
    bar->setOrientation(Qt::Horizontal);
    bar->setRange(0, maximum);
    bar->setTickPosition(QSlider::TicksBelow);
    bar->setTickInterval(tickInterval);
    bar->setPageStep(tickInterval);
    return bar;
}

} // namespace

// The page control has to exist before the two page functions run, since they make their pages
// inside it. ConnectWidgets uses the pointers set here and so has to come later. The places are
// fixed: 6 + 422 leaves 6 pixels to the client width of 434, and Cancel ends at the same edge, 353
// + 75 = 428. Qt's Tab order starts out as the order of creation, so moving a line can change it.
void TForm4::CreateWidgets()
{
    PageControl1 = Make<QTabWidget>(this, "PageControl1", {6, 6, 422, 398});
    TabSheet1 = CreateDirectoriesPage();
    TabSheet2 = CreateMiscPage();
    PageControl1->addTab(TabSheet1, QStringLiteral("Directories"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Misc."));

    btnDefault = MakeButton(this, "btnDefault", QStringLiteral("Defaults"), {8, 412, 75, 25});
    btnOK = MakeButton(this, "btnOK", QStringLiteral("OK"), {272, 412, 75, 25});
    btnOK->setDefault(true);
    // Esc closes the dialog as Cancel does (QDialog's reject).
    BitBtn2 = MakeButton(this, "BitBtn2", QStringLiteral("Cancel"), {353, 412, 75, 25});
}

// Fills the GroupBox1, GroupBox2 and related members and hands back the page, which is not yet a
// tab: CreateWidgets adds it and gives it its title.
QWidget* TForm4::CreateDirectoriesPage()
{
    // Made inside the page control, so that the dialog's font applies from the start.
    auto* page = new QWidget(PageControl1);
    page->setObjectName(QStringLiteral("TabSheet1"));

    GroupBox1 = MakeGroup(page, "GroupBox1", QStringLiteral("ROM Directories"), {6, 4, 404, 164});
    ListBox1 = Make<QListWidget>(GroupBox1, "ListBox1", {10, 20, 300, 134});
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Folder paths can be wider than the list. They are not shortened with dots (ElideNone below),
    // so the rest is reached by scrolling sideways, pixel by pixel.
    ListBox1->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ListBox1->setTextElideMode(Qt::ElideNone);
    FFolderDelegate = new TFolderItemDelegate(FFolders, ListBox1);
    ListBox1->setItemDelegate(FFolderDelegate);
    // A scroll area gets its mouse events through its viewport. A filter on ListBox1 itself would
    // miss the presses and moves that the drag handlers need.
    ListBox1->viewport()->installEventFilter(this);

    btnAdd = MakeButton(GroupBox1, "btnAdd", QStringLiteral("&Add..."), {318, 20, 76, 25});
    btnDelete = MakeButton(GroupBox1, "btnDelete", QStringLiteral("&Delete"), {318, 50, 76, 25});
    BitBtn1 = Make<QToolButton>(GroupBox1, "BitBtn1", {318, 102, 24, 24});
    BitBtn1->setArrowType(Qt::UpArrow);
    BitBtn3 = Make<QToolButton>(GroupBox1, "BitBtn3", {318, 130, 24, 24});
    BitBtn3->setArrowType(Qt::DownArrow);

    GroupBox2 =
        MakeGroup(page, "GroupBox2", QStringLiteral("WAV Output Directory and Options"), {6, 172, 404, 196});
    Edit1 = Make<QLineEdit>(GroupBox2, "Edit1", {10, 22, 300, 23});
    // The folder comes from the picker only.
    Edit1->setReadOnly(true);
    Button3 = MakeButton(GroupBox2, "Button3", QStringLiteral("&Browse..."), {318, 21, 76, 25});
    CheckBox9 = MakeCheckBox(GroupBox2, "CheckBox9",
                             QStringLiteral("Enable custom naming scheme (only when a list file exists)"),
                             {10, 52, 384, 20});
    Edit2 = Make<QLineEdit>(GroupBox2, "Edit2", {10, 76, 340, 23});
    // Disabled, the field takes the button face colour.
    QPalette palette = Edit2->palette();
    // Changing the Disabled group alone leaves the enabled field's colours as they were. The
    // palette is a copy, so nothing shows until it is set back.
    palette.setColor(QPalette::Disabled, QPalette::Base, palette.color(QPalette::Button));
    Edit2->setPalette(palette);
    // Focus events go to the line edit itself, so this filter sits on the widget and not on a
    // viewport. The same eventFilter serves the folder list, so it has to tell the two by the
    // watched object.
    Edit2->installEventFilter(this);
    Label2 = MakeLabel(GroupBox2, "Label2", QStringLiteral(".wav"), {356, 79, 38, 17});
    QFont bold = Label2->font();
    bold.setBold(true);
    Label2->setFont(bold);
    ListBox2 = Make<QListWidget>(GroupBox2, "ListBox2", {10, 106, 384, 80});
    ListBox2->addItems({QStringLiteral("%ZIP = ZIP file name"), QStringLiteral("%GDSC = Game description"),
                        QStringLiteral("%TNUM = Track number"), QStringLiteral("%SDSC = Song description"),
                        QStringLiteral("%ORDR = Song order in the list")});
    // For reading only.
    ListBox2->setSelectionMode(QAbstractItemView::NoSelection);
    // Without a focus policy the list is skipped by Tab, and a click on it leaves the focus where
    // it was. The user can look up a placeholder while typing in Edit2 without leaving the field.
    ListBox2->setFocusPolicy(Qt::NoFocus);
    return page;
}

// The radio groups, sliders and time fields are made here without their settings; what they show
// comes later, when the dialog loads them. The page is returned for CreateWidgets to add as a tab.
QWidget* TForm4::CreateMiscPage()
{
    // Made inside the page control, so that the dialog's font applies from the start.
    auto* page = new QWidget(PageControl1);
    page->setObjectName(QStringLiteral("TabSheet2"));

    GroupBox3 = MakeGroup(page, "GroupBox3", QStringLiteral("Display Options"), {6, 2, 404, 112});
    CheckBox3 = MakeCheckBox(GroupBox3, "CheckBox3", QStringLiteral("&Peaks in VU meter"), {12, 18, 186, 20});
    CheckBox5 =
        MakeCheckBox(GroupBox3, "CheckBox5", QStringLiteral("&Hexadecimal song number"), {12, 38, 186, 20});
    // Radio buttons exclude each other among those with the same parent. The box of their own
    // keeps this pair apart from the language pair in RadioGroup2; on one common parent, choosing
    // a language would clear the scroll choice.
    RadioGroup1 = MakeGroup(GroupBox3, "RadioGroup1", QStringLiteral("Texts scroll"), {206, 10, 188, 44});
    rbOnce = Make<QRadioButton>(RadioGroup1, "rbOnce", {10, 18, 70, 20});
    rbOnce->setText(QStringLiteral("Once"));
    rbContinuously = Make<QRadioButton>(RadioGroup1, "rbContinuously", {84, 18, 100, 20});
    rbContinuously->setText(QStringLiteral("Continuously"));
    Label7 = MakeLabel(GroupBox3, "Label7", QStringLiteral("Refresh rate:"), {12, 62, 104, 20});
    // A maximum of 2 gives three positions, 0 to 2; TrackBar3 below has five, 0 to 4. With an
    // interval of 1 there is a tick at each position.
    TrackBar2 = MakeTrackBar(GroupBox3, "TrackBar2", 2, 1, {120, 60, 120, 22});
    Label8 = MakeLabel(GroupBox3, "Label8", QString(), {248, 62, 60, 20});
    Label10 = MakeLabel(GroupBox3, "Label10", QStringLiteral("Text scroll speed:"), {12, 86, 104, 20});
    TrackBar3 = MakeTrackBar(GroupBox3, "TrackBar3", 4, 1, {120, 84, 120, 22});
    Label9 = MakeLabel(GroupBox3, "Label9", QString(), {248, 86, 60, 20});

    GroupBox4 = MakeGroup(page, "GroupBox4", QStringLiteral("Sound Options"), {6, 118, 404, 142});
    CheckBox1 =
        MakeCheckBox(GroupBox4, "CheckBox1", QStringLiteral("&Normalize output volume"), {12, 18, 380, 19});
    CheckBox6 = MakeCheckBox(GroupBox4, "CheckBox6",
                             QStringLiteral("&Reset normalization state between songs"), {12, 37, 380, 19});
    CheckBox11 = MakeCheckBox(GroupBox4, "CheckBox11",
                              QStringLiteral("Use fi&xed volume setting when specified in a .lst file"),
                              {12, 56, 380, 19});
    Label4 = MakeLabel(GroupBox4, "Label4", QStringLiteral("Sample rate:"), {12, 82, 76, 20});
    ComboBox1 = Make<QComboBox>(GroupBox4, "ComboBox1", {92, 80, 80, 23});
    // The rows keep the order of ValidSampleRates, so a row's index is also the index in that
    // table. The text is the bare number, with the unit in Label3, and can be turned back into the
    // rate.
    for (const int rate : ValidSampleRates)
        ComboBox1->addItem(QString::number(rate));
    Label3 = MakeLabel(GroupBox4, "Label3", QStringLiteral("Hz"), {178, 82, 30, 20});
    Label5 = MakeLabel(GroupBox4, "Label5", QStringLiteral("Stereo mix:"), {12, 111, 76, 20});
    TrackBar1 = MakeTrackBar(GroupBox4, "TrackBar1", 100, 10, {88, 106, 250, 28});
    Label6 = MakeLabel(GroupBox4, "Label6", QString(), {344, 111, 50, 20});

    CheckBox4 = MakeCheckBox(page, "CheckBox4", QStringLiteral("&Set"), {16, 266, 48, 20});
    EditDateTime1 = Make<QTimeEdit>(page, "EditDateTime1", {66, 265, 64, 22});
    EditDateTime1->setDisplayFormat(QStringLiteral("mm:ss"));
    // The format shows no hours, so the range stops at 59:59, which is 3599 seconds; a longer time
    // could not be read in the field.
    EditDateTime1->setTimeRange(QTime(0, 0, 0), QTime(0, 59, 59));
    Label1 = MakeLabel(page, "Label1", QStringLiteral("for default track length"), {136, 266, 150, 20});

    CheckBox7 = MakeCheckBox(page, "CheckBox7", QStringLiteral("&Fade out for                 seconds"),
                             {16, 290, 230, 20});
    // The left edge and the width are placeholders, worked out below from the caption. The top of
    // 289 and the height of 22 are final and are read back there.
    EditDateTime2 = Make<QTimeEdit>(page, "EditDateTime2", {0, 289, 0, 22});
    EditDateTime2->setDisplayFormat(QStringLiteral("ss"));
    // The limits are passed as the seconds of a QTime, so they have to lie between 0 and 59; with
    // 60 the time would be invalid.
    EditDateTime2->setTimeRange(QTime(0, 0, TOptions::MinFadeOutSeconds),
                                QTime(0, 0, TOptions::MaxFadeOutSeconds));
    // The picker sits in the gap that the blanks leave in the check box's caption.
    const QFontMetrics metrics(CheckBox7->font());
    // Where the caption's text begins: the check box's left edge, the style's indicator and the
    // space after it. With an indicator of 13 and a spacing of 6 this is 16 + 13 + 6 = 35.
    const int textLeft = CheckBox7->x() +
                         style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, CheckBox7) +
                         style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, CheckBox7);
    // Measured without the ampersand of the caption, which marks the shortcut key and is not
    // drawn.
    const int gapLeft = textLeft + metrics.horizontalAdvance(QStringLiteral("Fade out for"));
    // The count has to match the blanks between "for" and "seconds" in the caption of CheckBox7;
    // change both together.
    const int gapWidth = metrics.horizontalAdvance(QString(17, QLatin1Char(' ')));
    // Leaves 3 pixels free on either side of the gap. With gapLeft 95 and a gap of 51 the field
    // runs from 98 with a width of 45, ending at 143 where the gap ends at 146. It is measured
    // once, with the font the check box has now.
    EditDateTime2->setGeometry(gapLeft + 3, EditDateTime2->y(), gapWidth - 6, EditDateTime2->height());
    // The field overlaps the check box, which is its sibling. It has to lie on top, or a click in
    // the gap would toggle the box instead of reaching the time.
    EditDateTime2->raise();

    CheckBox8 =
        MakeCheckBox(page, "CheckBox8", QStringLiteral("&Minimize to system tray"), {16, 313, 262, 19});
    CheckBox10 = MakeCheckBox(page, "CheckBox10", QStringLiteral("&Attach the main window on other windows"),
                              {16, 332, 262, 19});
    CheckBox12 =
        MakeCheckBox(page, "CheckBox12", QStringLiteral("Allow multiple instances"), {16, 351, 262, 19});
    RadioGroup2 = MakeGroup(page, "RadioGroup2", QStringLiteral("Language"), {286, 290, 124, 60});
    rbJapanese = Make<QRadioButton>(RadioGroup2, "rbJapanese", {12, 18, 100, 18});
    rbJapanese->setText(QStringLiteral("Japanese"));
    rbEnglish = Make<QRadioButton>(RadioGroup2, "rbEnglish", {12, 37, 100, 18});
    rbEnglish->setText(QStringLiteral("English"));
    return page;
}

// To be called once, after CreateWidgets: a second call would join the signals again and run the
// handlers twice for one click.
void TForm4::ConnectWidgets()
{
    connect(btnOK, &QPushButton::clicked, this, &TForm4::btnOKClick);
    // Cancel needs no handler of its own: reject ends in done, which this class overrides, so
    // closing this way passes through there as well.
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnDefault, &QPushButton::clicked, this, &TForm4::btnDefaultClick);
    connect(btnAdd, &QPushButton::clicked, this, &TForm4::btnAddClick);
    connect(btnDelete, &QPushButton::clicked, this, &TForm4::btnDeleteClick);
    connect(BitBtn1, &QToolButton::clicked, this, &TForm4::BitBtn1Click);
    connect(BitBtn3, &QToolButton::clicked, this, &TForm4::BitBtn3Click);
    connect(Button3, &QPushButton::clicked, this, &TForm4::Button3Click);
    // Also sent when the program changes the list, not just on a user's choice; the row is -1 when
    // no row is current.
    connect(ListBox1, &QListWidget::currentRowChanged, this, &TForm4::ListBox1CurrentRowChanged);
    // toggled, unlike clicked, is also sent when the program changes the box, so loading the
    // settings can run the handler too. It is not sent when the state stays the same.
    connect(CheckBox9, &QCheckBox::toggled, this, &TForm4::CheckBox9Click);
    connect(CheckBox4, &QCheckBox::toggled, this, &TForm4::CheckBox4Click);
    // Sent for dragging, keys and setValue alike, but not when the new value equals the old one.
    connect(TrackBar1, &QSlider::valueChanged, this, &TForm4::TrackBar1Change);
    connect(TrackBar2, &QSlider::valueChanged, this, &TForm4::TrackBar2Change);
    connect(TrackBar3, &QSlider::valueChanged, this, &TForm4::TrackBar3Change);
}

// TForm4: the Options dialog: the ROM and WAV folders with the naming scheme, and the display and
// sound options, on two pages.
#pragma once

#include "TFolderList.h"
#include "TOptionsValues.h"

#include <QCursor>
#include <QDialog>
#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;
class QTimeEdit;
class QToolButton;
class QWidget;
class TFolderItemDelegate;
class TOptions;

class TForm4 : public QDialog
{
    Q_OBJECT

public:
    static constexpr int ClientWidth = 434;
    static constexpr int ClientHeight = 443;

    // Asks the user for a folder: caption, the folder it starts in; an empty result is a cancel.
    using TFolderPicker =
        std::function<QString(QWidget* parent, const QString& caption, const QString& startFolder)>;

    // owner is the main window: the dialog stays above it and opens on its monitor.
    explicit TForm4(QWidget* owner);
    ~TForm4() override;

    // The creation step, once the settings are read: the logic the dialog works through, the folder
    // the pickers start in (the executable's), its place, its page and its fonts.
    void FormCreate(TOptions& options, const QString& appDir);

    // Loads every control from the settings and shows the dialog modally; true when OK closed it.
    // When the dialog is open already it is only brought forward (false).
    bool ShowModal();
    // The same without modality, from the tray menu; OK applies and closes it as well.
    void ShowNonModal();

    // The platform's folder picker by default.
    void SetFolderPicker(TFolderPicker picker) { FFolderPicker = std::move(picker); }
    // What the controls hold now.
    TOptionsValues Values() const;
    const TFolderList& FolderList() const { return FFolders; }

protected:
    void done(int result) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateWidgets();
    QWidget* CreateDirectoriesPage();
    QWidget* CreateMiscPage();
    void ConnectWidgets();
    TOptions& Options() const;

    // Before each showing: placement, controls, the topmost rule.
    void FormShow();
    void PlaceOnMainMonitor();
    void LoadDirectories(const TOptionsValues& values);
    void LoadMisc(const TOptionsValues& values);
    void FillFolderList();
    void UpdateScrollExtent();

    void btnOKClick();
    void btnDefaultClick();
    void btnAddClick();
    void btnDeleteClick();
    void BitBtn1Click();
    void BitBtn3Click();
    void Button3Click();
    void ListBox1CurrentRowChanged(int row);
    void CheckBox9Click();
    void CheckBox4Click();
    void TrackBar1Change();
    void TrackBar2Change();
    void TrackBar3Change();
    // The naming scheme field lost the focus: checked once the click that took it has ended.
    void Edit2Exit();
    // True when the scheme may stay; otherwise says so and brings the text of the entry back.
    bool CheckScheme();

    // The list's own mouse handling is replaced: a press selects and starts a drag.
    void ListBox1MouseDown(const QPoint& at);
    void ListBox1MouseMove(const QPoint& at);
    void ListBox1MouseUp(const QPoint& at);
    int RowAt(const QPoint& at) const;
    // A chosen folder, or an empty text; a folder the settings file could not keep is refused.
    QString PickFolder(const QString& caption, bool romFolder);

    TOptions* FOptions = nullptr;
    QString FAppDir;
    TFolderPicker FFolderPicker;
    TFolderList FFolders;
    int FLoadedSampleRate = 0;
    // Set when the scheme field gets the focus, cleared once its text has been checked.
    bool FSchemeEntered = false;
    QCursor Save_Cursor;

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* btnDefault = nullptr;

    // Page "Directories"
    QGroupBox* GroupBox1 = nullptr;
    QListWidget* ListBox1 = nullptr;
    TFolderItemDelegate* FFolderDelegate = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnDelete = nullptr;
    QToolButton* BitBtn1 = nullptr;
    QToolButton* BitBtn3 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* Button3 = nullptr;
    QCheckBox* CheckBox9 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLabel* Label2 = nullptr;
    QListWidget* ListBox2 = nullptr;

    // Page "Misc."
    QGroupBox* GroupBox3 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QCheckBox* CheckBox5 = nullptr;
    QGroupBox* RadioGroup1 = nullptr;
    QRadioButton* rbOnce = nullptr;
    QRadioButton* rbContinuously = nullptr;
    QLabel* Label7 = nullptr;
    QSlider* TrackBar2 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label10 = nullptr;
    QSlider* TrackBar3 = nullptr;
    QLabel* Label9 = nullptr;
    QGroupBox* GroupBox4 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox6 = nullptr;
    QCheckBox* CheckBox11 = nullptr;
    QLabel* Label4 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label5 = nullptr;
    QSlider* TrackBar1 = nullptr;
    QLabel* Label6 = nullptr;
    QCheckBox* CheckBox4 = nullptr;
    QTimeEdit* EditDateTime1 = nullptr;
    QLabel* Label1 = nullptr;
    QCheckBox* CheckBox7 = nullptr;
    QTimeEdit* EditDateTime2 = nullptr;
    QCheckBox* CheckBox8 = nullptr;
    QCheckBox* CheckBox10 = nullptr;
    QCheckBox* CheckBox12 = nullptr;
    QGroupBox* RadioGroup2 = nullptr;
    QRadioButton* rbJapanese = nullptr;
    QRadioButton* rbEnglish = nullptr;
};

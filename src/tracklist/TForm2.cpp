// TForm2: the Track List window.
#include "TForm2.h"

// Sets up a tool window that belongs to its owner and is reused: ShowWindow also raises it, for
// when it is already open but covered, and CloseWindow only hides it, as WA_DeleteOnClose is not
// set.
TForm2::TForm2(QWidget* owner) : QWidget(owner, Qt::Tool)
{
    setObjectName(QStringLiteral("TForm2"));
    setWindowTitle(QStringLiteral("Track List"));
    resize(388, 198);
}

void TForm2::MakeVisible(int) {}

void TForm2::RepaintList() { update(); }

void TForm2::SetGainLabel(const QString&) {}

void TForm2::ShowWarning(const QString&) {}

bool TForm2::IsWindowVisible() const { return isVisible(); }

void TForm2::FocusList() { setFocus(); }

void TForm2::PlaySelectedEntry() {}

void TForm2::ShowWindow()
{
    show();
    raise();
}

void TForm2::CloseWindow() { close(); }

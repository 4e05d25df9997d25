// InstanceRequests: the running instance's answers to the requests of other starts.
#include "InstanceRequests.h"

#include "TForm1.h"
#include "TForm3.h"
#include "TForm4.h"
#include "TForm5.h"
#include "TOstrelApp.h"
#include "TSingleInstance.h"
#include "TWindowHost.h"

namespace {

// Brings this instance forward for a second start, by the rule of which window wins.
void ComeForward(QWidget* main, QWidget* browser, QWidget* options, QWidget* info)
{
    QWidget* window = nullptr;
    switch (ChooseWindowToRaise(main->windowTitle() == InstanceName, browser->isVisible(),
                                options->isVisible(), info->isVisible())) {
    case TRaiseTarget::None:
        return;
    case TRaiseTarget::Main:
        window = main;
        break;
    case TRaiseTarget::Browser:
        window = browser;
        break;
    case TRaiseTarget::Options:
        window = options;
        break;
    case TRaiseTarget::Info:
        window = info;
        break;
    }
    window->raise();
    window->activateWindow();
    QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : window;
    if (owner->isMinimized()) {
        owner->showNormal();
        window->raise();
        window->activateWindow();
    }
}

} // namespace

void AnswerOtherStarts(TSingleInstance& instance, TWindowHost& host, const TForms& forms)
{
    QWidget* main = &forms.Main;
    QWidget* browser = &forms.RomBrowser;
    QWidget* options = &forms.Options;
    QWidget* info = &forms.RomInfo;
    QObject::connect(&instance, &TSingleInstance::ComeForwardRequested, main,
                     [=] { ComeForward(main, browser, options, info); });
    QObject::connect(&instance, &TSingleInstance::CatalogueChangedReported, &host,
                     &TWindowHost::CatalogueFilesChanged);
}

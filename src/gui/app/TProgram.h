// TProgram: the whole program, built in its fixed order: the application, its six windows and the
// root that joins them; destroyed in the reverse order. main() and the tests build it the same way.
#pragma once

#include "TForm1.h"
#include "TForm2.h"
#include "TForm3.h"
#include "TForm4.h"
#include "TForm5.h"
#include "TForm6.h"
#include "TOstrelApp.h"
#include "TWindowHost.h"

#include <QPoint>

#include <optional>

struct TProgram
{
    // mainAt: where the main window stands until the settings say otherwise.
    TProgram(TEngine& engine, const QString& appDir, bool allowMultiInstance = false,
             std::optional<QPoint> mainAt = std::nullopt)
        : App(engine, appDir, allowMultiInstance),
          Form1(App.Settings, App.Player, App.Player.Texts, App.Meter),
          Form2(App.Player, App.Settings, &Form1), Form3(App.Catalog, App.Settings, engine, &Form1),
          Form4(&Form1), Form5(engine, App.Catalog, App.Settings, Form3, &Form1),
          Form6(App.MixerControl, App.Settings, &Form1)
    {
        if (mainAt)
            Form1.move(*mainAt);
        Host.emplace(App, Forms());
    }

    TForms Forms() { return TForms{Form1, Form2, Form3, Form4, Form5, Form6}; }

    TOstrelApp App;
    TForm1 Form1;
    TForm2 Form2;
    TForm3 Form3;
    TForm4 Form4;
    TForm5 Form5;
    TForm6 Form6;
    // Goes first; a test may end it early to see what the shutdown leaves.
    std::optional<TWindowHost> Host;
};

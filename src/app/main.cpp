// Entry point of Ostrel.
#include "TForm1.h"
#include "TForm2.h"
#include "TForm3.h"
#include "TForm4.h"
#include "TForm5.h"
#include "TForm6.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TForm1 form1;
    TForm2 form2(&form1);
    TForm3 form3(&form1);
    TForm4 form4(&form1);
    TForm5 form5(&form1);
    TForm6 form6(&form1);
    form1.show();
    return app.exec();
}

// TForms: the program's six windows, in the order of their creation.
#pragma once

class TForm1;
class TForm2;
class TForm3;
class TForm4;
class TForm5;
class TForm6;

struct TForms
{
    TForm1& Main; // the player
    TForm2& TrackList;
    TForm3& RomBrowser;
    TForm4& Options;
    TForm5& RomInfo;
    TForm6& Mixer;
};

// InstanceRequests: what the running instance does for other starts of the program.
#pragma once

#include "TForms.h"

class TSingleInstance;
class TWindowHost;

// A second start brings the window that the single-instance rule names forward; a command line
// import has the catalogue read again. Both arrive on the GUI thread.
void AnswerOtherStarts(TSingleInstance& instance, TWindowHost& host, const TForms& forms);

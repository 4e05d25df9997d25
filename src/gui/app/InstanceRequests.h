// InstanceRequests: what the running instance does for other starts of the program.
#pragma once

class TSingleInstance;
class TWindowHost;

// A second start brings the window that the single-instance rule names forward (TWindowHost::
// ComeForward); a command line import has the catalogue read again. Both arrive on the GUI thread.
void AnswerOtherStarts(TSingleInstance& instance, TWindowHost& host);

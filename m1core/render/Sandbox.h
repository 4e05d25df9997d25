// Sandbox: the confinement the renderer process puts itself in before it reads any music.
#pragma once

#include <string>

// Bounds memory and file sizes, forbids new privileges and installs a seccomp filter that leaves
// only reading and writing the already open control socket, memory management and leaving.
// Returns false with the reason when any part cannot be applied.
bool EnterSandbox(std::string* error);

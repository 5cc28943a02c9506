// The canopy reflections tool's program body, shared by the Windows entry and
// the native tests.
#pragma once

// Starts the application, creates the main form, runs the message loop; an
// exception of the form library that escapes shows with the application's
// exception display. Returns the program's exit code, always 0.
int RunProgram();
